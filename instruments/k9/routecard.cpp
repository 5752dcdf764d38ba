/*
 * Finds, lists, checks, renames, deletes and writes route files in a memory card's route folder.
 * CardRouteFolder gives the folder the other functions take; ListCardRouteFiles fills rows from
 * file headers, and CheckCardRouteFile later adds the record counts that Icon() draws on. Rename,
 * delete and write build their path through CardRouteFilePath, where an empty result means the
 * name was rejected. No state is kept between calls, so the disk is asked again each time.
 */
#include "instruments/k9/routecard.h"

#include "common/messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString CardRouteFolder(const QString &cardRoot)
{
    QDir root(cardRoot);
    for (const QString &entry : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (entry.compare(QStringLiteral("Route"), Qt::CaseInsensitive) == 0)
            return root.filePath(entry);
    // The path is returned although nothing exists there and no folder is created; listing it then
    // gives nothing, and WriteRouteToCard reports the missing folder.
    return root.filePath(QStringLiteral("Route"));
}

int CardRouteFile::Icon() const
{
    // This comes first because validation stops at a damaged header, before it compares the
    // database, so neither "this" nor "another" would be true.
    if (Check.Result == RouteFileCheck::DamagedHeader)
        return 2;
    const bool other = Check.Result == RouteFileCheck::OtherDatabase;
    // WrongRecords stays 0 until CheckCardRouteFile has run, so a fresh row shows 1 or 6; another
    // database's file with 3 wrong records then changes from 6 to 8.
    if (WrongRecords > 0)
        return other ? 8 : 7;
    return other ? 6 : 1;
}

std::optional<QList<CardRouteFile>> ListCardRouteFiles(const QString &folder, const RouteDatabaseIdentity &database,
                                                       const RouteFileFamily &family)
{
    QDir dir(folder);
    // An unreadable folder gives nullopt, while a readable one without route files gives an empty
    // list; callers can tell the two apart.
    if (!dir.exists() || !dir.isReadable())
        return std::nullopt;
    QList<CardRouteFile> files;
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        if (!name.endsWith(family.UpperSuffix(), Qt::CaseInsensitive))
            continue;
        CardRouteFile file;
        file.Name = name;
        file.Check = ValidateRouteFile(dir.filePath(name), database, family);
        // Files with a damaged header pass this filter on purpose of the list: they stay visible
        // with icon 2.
        if (file.Check.Result == RouteFileCheck::NotRouteFile || file.Check.Result == RouteFileCheck::Unreadable)
            continue;
        files << file;
    }
    return files;
}

bool CheckCardRouteFile(const QString &folder, CardRouteFile &file)
{
    const QString path = QDir(folder).filePath(file.Name);
    // Validation leaves RecordCount unset for a damaged header, so there is no count to walk the
    // records with.
    if (file.Check.Result == RouteFileCheck::DamagedHeader)
        return false;
    // Counted into a local, so a failed read leaves the row's earlier Measured and WrongRecords as
    // they were.
    qint32 wrong = 0;
    const auto measured = CountRouteFileRecords(path, file.Check.RecordCount, wrong);
    if (!measured)
        return false;
    file.Measured = *measured;
    file.WrongRecords = wrong;
    return true;
}

QString CardRouteFilePath(const QString &folder, const QString &name, const RouteFileFamily &family)
{
    if (!IsRouteCardFileName(name, family))
        return {};
    return QDir(folder).filePath(name);
}

QString CardFileNameIgnoringCase(const QString &folder, const QString &name)
{
    // Hidden and system files are included because they occupy a name too, though a plain file
    // listing would leave them out.
    for (const QString &entry : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return {};
}

WriteOutcome RenameCardRouteFile(const QString &folder, const QString &oldName, QString newName,
                                 const RouteFileFamily &family)
{
    // Trimming precedes the suffix test: " pump1 " becomes "pump1.QMR", while "pump1.qmr" keeps
    // its own extension. A blank name gets no suffix, so it is still empty at the check below.
    newName = newName.trimmed();
    if (!newName.isEmpty() && !newName.endsWith(family.UpperSuffix(), Qt::CaseInsensitive))
        newName += family.UpperSuffix();
    const QString from = CardRouteFilePath(folder, oldName, family);
    const QString to = CardRouteFilePath(folder, newName, family);
    if (newName.isEmpty() || to.isEmpty())
        return WriteOutcome::Refused(
            GetMessageText(QStringLiteral("A route file name has at most 8 letters or digits before \"%1\"."), 10083)
                .arg(family.UpperSuffix()));
    if (from.isEmpty() || !QFileInfo::exists(from))
        return WriteOutcome::Refused(GetMessageText(QStringLiteral("The file %1 is not on the card."), 10084).arg(oldName));
    // The file's own name in other letter case is taken too.
    if (!CardFileNameIgnoringCase(folder, newName).isEmpty())
        return WriteOutcome::Refused(GetMessageText(QStringLiteral("The card holds a file %1 already."), 10085).arg(newName));
    QFile file(from);
    // QFile::rename does not overwrite an existing target, so a file that appears after the check
    // above makes this fail. The object form is used because errorString() then holds the reason.
    if (!file.rename(to))
        return WriteOutcome::Failed(file.errorString());
    return WriteOutcome::Written();
}

WriteOutcome DeleteCardRouteFile(const QString &folder, const QString &name, const RouteFileFamily &family)
{
    const QString path = CardRouteFilePath(folder, name, family);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return WriteOutcome::Refused(GetMessageText(QStringLiteral("The file %1 is not on the card."), 10084).arg(name));
    QFile file(path);
    if (!file.remove())
        return WriteOutcome::Failed(file.errorString());
    return WriteOutcome::Written();
}

RouteExportResult WriteRouteToCard(DbConnection &db, DbConnection &registry, const std::vector<RouteNodeEntry> &nodes,
                                   const RouteItemOptions &options, const RouteFileIdentity &identity,
                                   const QString &folder, const QString &fileName, bool replace, bool nameAdjusted,
                                   const std::function<void(qint32)> &progress, const RouteFileFamily &family)
{
    const QString path = CardRouteFilePath(folder, fileName, family);
    if (path.isEmpty() || !QFileInfo(folder).isDir()) {
        // Assembly keeps its default status Assembled here although nothing was assembled; the
        // failed Write is what marks the result as not written.
        RouteExportResult result;
        result.Write = WriteOutcome::Failed(path.isEmpty() ? GetMessageText(QStringLiteral("The route name gives no card file name."), 14713)
                                                           : GetMessageText(QStringLiteral("The card has no route folder."), 14714));
        result.Report = RouteFileSaveError() + QStringLiteral("\r\n") + result.Write.Reason;
        return result;
    }
    return ExportRouteFile(db, registry, nodes, options, identity, path, replace, nameAdjusted, progress);
}
