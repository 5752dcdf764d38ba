#include "database/templatelibrary.h"
#include "common/messages.h"

#include "common/programfolder.h"
#include "database/connection.h"
#include "database/createdatabase.h"
#include "database/hierarchypicture.h"
#include "database/machinecopy.h"
#include "database/upgradeaccess.h"

#include <QDir>
#include <QFileInfo>

namespace {

void TemplatelibrarySetReason(QString *reason, const QString &text)
{
    if (reason)
        *reason = text;
}

QString TemplatelibraryFileName(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

bool Open(DbConnection &db, const QString &path, DbOpenMode mode, QString *reason)
{
    if (!IsTemplateFile(path, reason))
        return false;
    if (!db.OpenSqlite(path, mode)) {
        TemplatelibrarySetReason(reason, GetMessageText(QStringLiteral("The template file %1 cannot be opened: %2"), 14339)
                              .arg(TemplatelibraryFileName(path), db.LastError().description));
        return false;
    }
    return true;
}

bool Failed(const DbConnection &db, const QString &path, QString *reason)
{
    TemplatelibrarySetReason(reason, GetMessageText(QStringLiteral("The template file %1: %2"), 14645).arg(TemplatelibraryFileName(path), db.LastError().description));
    return false;
}

bool Gone(const QString &path, qint32 machineId, QString *reason)
{
    TemplatelibrarySetReason(reason, GetMessageText(QStringLiteral("The template file %1 holds no template %2."), 14644).arg(TemplatelibraryFileName(path)).arg(machineId));
    return false;
}

QString Canonical(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

std::optional<QVector<TemplateEntry>> ReadTemplateList(const QString &path, QString *reason)
{
    DbConnection db;
    if (!Open(db, path, DbOpenMode::ReadOnly, reason))
        return std::nullopt;
    auto rows = db.Select(QStringLiteral("SELECT MachineID, Name, Note FROM Machine ORDER BY MachineID"));
    if (!rows) {
        Failed(db, path, reason);
        return std::nullopt;
    }
    QVector<TemplateEntry> list;
    for (const auto &r : std::as_const(rows->rows))
        list.append({r.value(0).toInt(), r.value(1).toString(), r.value(2).toString()});
    return list;
}

std::optional<TemplateRecord> ReadTemplateRecord(const QString &path, qint32 machineId, QString *reason)
{
    DbConnection db;
    if (!Open(db, path, DbOpenMode::ReadOnly, reason))
        return std::nullopt;
    auto rows = db.Select(QStringLiteral("SELECT Name, Note, MachPicture FROM Machine WHERE MachineID = ?"), {machineId});
    if (!rows) {
        Failed(db, path, reason);
        return std::nullopt;
    }
    if (rows->IsEmpty()) {
        Gone(path, machineId, reason);
        return std::nullopt;
    }
    const auto &r = rows->rows.first();
    return TemplateRecord{r.value(0).toString(), r.value(1).toString(), r.value(2).toByteArray()};
}

bool UpdateTemplateRecord(const QString &path, qint32 machineId, const QString &name, const QString &note,
                          const QByteArray &picture, QString *reason)
{
    DbConnection db;
    if (!Open(db, path, DbOpenMode::ReadWrite, reason))
        return false;
    DbValues values;
    if (!picture.isEmpty())
        values << qMakePair(QStringLiteral("MachPicture"), QVariant(picture));
    if (!note.trimmed().isEmpty())
        values << qMakePair(QStringLiteral("Note"), QVariant(note));
    if (!name.trimmed().isEmpty())
        values << qMakePair(QStringLiteral("Name"), QVariant(name));
    if (values.isEmpty())
        return true;
    qint64 changed = 0;
    if (!db.Update(QStringLiteral("Machine"), values, QStringLiteral("MachineID = ?"), {machineId}, &changed))
        return Failed(db, path, reason);
    return changed == 1 || Gone(path, machineId, reason);
}

bool SaveTemplateNameAndNote(const QString &path, qint32 machineId, const QString &name, const QString &note,
                             QString *reason)
{
    DbConnection db;
    if (!Open(db, path, DbOpenMode::ReadWrite, reason))
        return false;
    qint64 changed = 0;
    if (!db.Update(QStringLiteral("Machine"), {{QStringLiteral("Name"), name}, {QStringLiteral("Note"), note}},
                   QStringLiteral("MachineID = ?"), {machineId}, &changed))
        return Failed(db, path, reason);
    return changed == 1 || Gone(path, machineId, reason);
}

bool SaveTemplatePicture(const QString &path, qint32 machineId, const QString &pictureFile, QString *reason)
{
    DbConnection db;
    if (!Open(db, path, DbOpenMode::ReadWrite, reason))
        return false;
    if (SaveMachinePicture(db, machineId, pictureFile) >= 0)
        return true;
    if (db.LastError().IsSet())
        return Failed(db, path, reason);
    TemplatelibrarySetReason(reason, GetMessageText(QStringLiteral("The picture file %1 could not be read."), 14681).arg(TemplatelibraryFileName(pictureFile)));
    return false;
}

bool RemoveTemplate(const QString &path, qint32 machineId, QString *reason)
{
    DbConnection db;
    if (!Open(db, path, DbOpenMode::ReadWrite, reason))
        return false;
    return DeleteTemplateMachine(db, machineId) || Failed(db, path, reason);
}

bool SameFile(const QString &a, const QString &b)
{
    return Canonical(a) == Canonical(b);
}

bool CheckTemplateExportTarget(const QString &path, const QString &libraryPath, const QString &openDatabasePath,
                               QString *reason, bool *isLibrary)
{
    if (isLibrary)
        *isLibrary = SameFile(path, libraryPath);
    if (SameFile(path, libraryPath)) {
        TemplatelibrarySetReason(reason, GetMessageText(QStringLiteral("Can not be copied on itself"), 339));
        return false;
    }
    if ((!openDatabasePath.isEmpty() && SameFile(path, openDatabasePath))
        || SameFile(path, ProgramFile(QStringLiteral("Orvanta.dat")))) {
        TemplatelibrarySetReason(reason, GetMessageText(QStringLiteral("%1 is a database of the program, not a template file."), 14682).arg(TemplatelibraryFileName(path)));
        return false;
    }
    if (QFileInfo::exists(path) && !IsTemplateFile(path, reason))
        return false;
    return true;
}

bool PrepareTemplateFile(const QString &path, QString *reason)
{
    if (!QFileInfo::exists(path)) {
        DbError error;
        if (!CreateTemplateDatabase(path, &error)) {
            TemplatelibrarySetReason(reason, GetMessageText(QStringLiteral("The template file %1 could not be created: %2"), 14683)
                                  .arg(TemplatelibraryFileName(path), error.description));
            return false;
        }
    }
    DbError error;
    if (!UpgradeAccessSchema(path, &error)) {
        TemplatelibrarySetReason(reason, GetMessageText(QStringLiteral("The template file %1: %2"), 14645).arg(TemplatelibraryFileName(path), error.description));
        return false;
    }
    return true;
}
