/*
 * Reads and stores the RTF description of a machine, either on a connection the caller holds or in
 * a template file that is opened and closed within the call. Both save functions end in
 * StoreDescription, which checks the machine, finds its description row and then updates or
 * inserts inside one transaction. The look-ups return nested optionals: an empty outer one is a
 * failed read, an empty inner one a missing row, so callers test the outer one before they touch
 * the inner one. Error texts are taken from the connection, which is why they are built before it
 * is closed.
 */
#include "database/machinedescription.h"
#include "common/messages.h"

#include "database/connection.h"
#include "database/hierarchytransaction.h"

#include <QDir>

namespace {

// Serves three cases: the row made by the first read, the reply of a database that takes no
// writes, and a Null description in a template file.
const QByteArray kBlankDescription(" ");

// The name of machine `machineId`, nothing when it has no row; the outer
// optional is empty when the read failed.
std::optional<std::optional<QString>> MachineName(DbConnection &db, qint32 machineId)
{
    const auto rows = db.Select(QStringLiteral("SELECT Name FROM Machine WHERE MachineID = ?"), {machineId});
    if (!rows)
        return std::nullopt;
    if (rows->IsEmpty())
        return std::optional<QString>();
    // A Null name becomes an empty string inside a filled inner optional, so a machine without a
    // name still counts as existing.
    return std::optional<QString>(rows->rows[0].value(0).toString());
}

// The rowid and description of the machine's MachDesc row, nothing when it
// has none; the outer optional is empty when the read failed.
struct DescriptionRow
{
    // Lets the later update address exactly the row that was read.
    qint64 RowId = 0;
    QVariant Description;
};
std::optional<std::optional<DescriptionRow>> FindDescriptionRow(DbConnection &db, qint32 machineId)
{
    const auto rows = db.Select(QStringLiteral("SELECT rowid, Description FROM MachDesc WHERE MachineID = ? LIMIT 1"),
                                {machineId});
    if (!rows)
        return std::nullopt;
    if (rows->IsEmpty())
        return std::optional<DescriptionRow>();
    return std::optional<DescriptionRow>(DescriptionRow{rows->rows[0].value(0).toLongLong(), rows->rows[0].value(1)});
}

// Updates when the look-up found a row and inserts otherwise, so `row` must come from the same
// transaction as this write. It does not commit; that is left to the caller.
bool WriteDescription(DbConnection &db, const std::optional<DescriptionRow> &row, qint32 machineId,
                      const QByteArray &description)
{
    // A non-null value: an empty document is stored as no bytes, never as Null.
    const QVariant value = description.isNull() ? QVariant(QByteArray("", 0)) : QVariant(description);
    if (row)
        return db.Update(QStringLiteral("MachDesc"), {{QStringLiteral("Description"), value}}, QStringLiteral("rowid = ?"),
                         {row->RowId});
    return db.Insert(QStringLiteral("MachDesc"),
                     {{QStringLiteral("MachineID"), machineId}, {QStringLiteral("Description"), value}});
}

QString MachinedescriptionEngineText(const DbConnection &db)
{
    return DbErrorText(FailureOf(db));
}

// Look-up and write on an open connection, in one transaction.
WriteOutcome StoreDescription(DbConnection &db, qint32 machineId, const QByteArray &description, const QString &where)
{
    // Spans both look-ups and the write. Each return ahead of Commit lets the transaction go out
    // of scope uncommitted.
    HierarchyTransaction transaction(db);
    const auto name = MachineName(db, machineId);
    // The location and the engine's text are filled in by one arg call, so a percent sign followed
    // by a digit inside a path is not taken for the next placeholder.
    if (!name)
        return WriteOutcome::Failed(GetMessageText(QStringLiteral("The description of machine %1 in %2 could not be read: %3"), 14657)
                                        .arg(machineId)
                                        .arg(where, MachinedescriptionEngineText(db)));
    if (!name->has_value())
        return WriteOutcome::Refused(
            GetMessageText(QStringLiteral("%1 holds no machine %2: its description was not stored."), 14658).arg(where).arg(machineId));
    const auto row = FindDescriptionRow(db, machineId);
    // The order of the operands matters: `*row` may be dereferenced only after `!row` was ruled
    // out, and Commit runs only when the write succeeded. All three failures share one message,
    // with the engine's text telling them apart.
    if (!row || !WriteDescription(db, *row, machineId, description) || !transaction.Commit())
        return WriteOutcome::Failed(GetMessageText(QStringLiteral("The description of machine %1 was not stored in %2: %3"), 14659)
                                        .arg(machineId)
                                        .arg(where, MachinedescriptionEngineText(db)));
    return WriteOutcome::Written();
}

QString TemplateName(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Opens the template file; a file that is not a template (no tables
// Machine and MachDesc) is refused with its name.
bool OpenTemplate(DbConnection &db, const QString &path, DbOpenMode mode, QString &reason)
{
    // On success the connection stays open and the caller has to close it. On failure `reason` is
    // filled and the caller has nothing to close.
    if (!db.OpenSqlite(path, mode)) {
        reason = GetMessageText(QStringLiteral("The template file %1 cannot be opened: %2"), 14339).arg(TemplateName(path), MachinedescriptionEngineText(db));
        return false;
    }
    if (!db.TableExists(QStringLiteral("Machine")) || !db.TableExists(QStringLiteral("MachDesc"))) {
        reason = GetMessageText(QStringLiteral("%1 is not a machine template file."), 14340).arg(TemplateName(path));
        db.Close();
        return false;
    }
    return true;
}

} // namespace

DbResult<MachineDescription> ReadMachineDescription(DbConnection &db, qint32 machineId)
{
    if (machineId == 0)
        return MachineDescription();
    // Needed although this is a read: a machine without a description row gets one further down,
    // and the look-up and that insert belong together.
    HierarchyTransaction transaction(db);
    const auto name = MachineName(db, machineId);
    if (!name)
        return FailureOf(db);
    if (!name->has_value())
        return MissingRow(GetMessageText(QStringLiteral("Machine %1 does not exist."), 14338).arg(machineId));
    const auto row = FindDescriptionRow(db, machineId);
    if (!row)
        return FailureOf(db);
    MachineDescription read;
    read.MachineName = **name;
    // A row whose Description is Null gives empty bytes here, not the blank; the blank stands for
    // a missing row.
    if (row->has_value()) {
        read.Description = (*row)->Description.toByteArray();
        return read;
    }
    // A database that takes no writes shows the blank; the row is made by the first save.
    if (db.IsReadOnly()) {
        read.Description = kBlankDescription;
        return read;
    }
    // Passing nullopt as the row forces the insert, which is right because the look-up above found
    // none.
    if (!WriteDescription(db, std::nullopt, machineId, kBlankDescription) || !transaction.Commit()) {
        // The engine's error is copied first because SetError replaces it. The number is kept and
        // only the text is reworded, so callers that look at the number still see the original
        // cause.
        const DbError error = db.LastError();
        db.SetError(error.number, GetMessageText(QStringLiteral("The description of machine \"%1\" could not be made in %2: %3"), 14341)
                                      .arg(read.MachineName, db.FilePath().isEmpty() ? QStringLiteral("the database")
                                                                                     : QDir::toNativeSeparators(db.FilePath()),
                                           error.description));
        return FailureOf(db);
    }
    read.Description = kBlankDescription;
    return read;
}

WriteOutcome SaveMachineDescription(DbConnection &db, qint32 machineId, const QByteArray &description)
{
    if (machineId == 0)
        return WriteOutcome::Refused(GetMessageText(QStringLiteral("The description belongs to no machine."), 14342));
    // The last argument becomes the subject of the refusal. With the English text and machine 7 it
    // reads "The database holds no machine 7: its description was not stored."
    return StoreDescription(db, machineId, description, GetMessageText(QStringLiteral("The database"), 14660));
}

TemplateMachineDescription ReadTemplateMachineDescription(const QString &templatePath, qint32 machineId)
{
    TemplateMachineDescription result;
    DbConnection db;
    if (!OpenTemplate(db, templatePath, DbOpenMode::ReadOnly, result.Reason))
        return result;
    // The inner join needs both rows, so a missing machine and a missing description give the same
    // empty result and the same reason.
    const auto rows = db.Select(QStringLiteral("SELECT Machine.Name, MachDesc.Description FROM MachDesc INNER JOIN "
                                               "Machine ON MachDesc.MachineID = Machine.MachineID "
                                               "WHERE MachDesc.MachineID = ? LIMIT 1"),
                                {machineId});
    if (!rows) {
        result.Reason = GetMessageText(QStringLiteral("The template file %1 cannot be read: %2"), 14343).arg(TemplateName(templatePath), MachinedescriptionEngineText(db));
    } else if (rows->IsEmpty()) {
        result.Reason = GetMessageText(QStringLiteral("The template file %1 holds no description of machine %2."), 14344)
                            .arg(TemplateName(templatePath))
                            .arg(machineId);
    } else {
        const QVariant description = rows->rows[0].value(1);
        result.Found = true;
        result.MachineName = rows->rows[0].value(0).toString();
        result.Description = description.isNull() ? kBlankDescription : description.toByteArray();
    }
    db.Close();
    return result;
}

WriteOutcome SaveTemplateMachineDescription(const QString &templatePath, qint32 machineId,
                                            const QByteArray &description)
{
    DbConnection db;
    QString reason;
    if (!OpenTemplate(db, templatePath, DbOpenMode::ReadWrite, reason))
        return WriteOutcome::Failed(reason);
    // The outcome is held in a local so that the file can be closed before returning.
    // StoreDescription's transaction has already ended by then.
    const WriteOutcome stored =
        StoreDescription(db, machineId, description, GetMessageText(QStringLiteral("The template file %1"), 14661).arg(TemplateName(templatePath)));
    db.Close();
    return stored;
}
