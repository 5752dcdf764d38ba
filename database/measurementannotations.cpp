/*
 * Stores and reads the marks and comments of measurement rows, and takes a transfer off the list
 * by negating its date. Every write of marks or comments ends in UpdateRow, which sets one column
 * of the row with the given DataID and turns the result into a WriteOutcome. Marks pass through
 * SaveLabels on the way, for the Oracle length check and the UTF-8 encoding, and comments through
 * SaveComments, for trimming. ChangeLabelDetails wraps a read, the caller's change and such a
 * write in one transaction.
 */
#include "database/measurementannotations.h"
#include "common/messages.h"

#include "database/connection.h"
#include "database/hierarchytransaction.h"
#include "database/measurementcommon.h"

namespace {

// One column of one measurement row.
WriteOutcome UpdateRow(DbConnection &db, const QString &table, qint32 dataId, const QString &column,
                       const QVariant &value)
{
    qint64 changed = 0;
    // A database error is answered first, because `changed` says something about the row only when
    // the statement ran.
    if (!db.Update(table, {{column, value}}, QStringLiteral("DataID = ?"), {dataId}, &changed))
        return WriteOutcomeOfDbError(db.LastError());
    if (changed == 0)
        return WriteOutcome::Refused(GetMessageText(QStringLiteral("Measurement %1 does not exist."), 14352).arg(dataId));
    return WriteOutcome::Written();
}

// The Oracle column of the marks is a VARCHAR2 (255); the other servers keep a long column.
constexpr qsizetype kOracleLabelDetailsLength = 255;

WriteOutcome SaveLabels(DbConnection &db, const QString &table, qint32 dataId, const QString &text)
{
    // Checked before any statement is sent, so a refused list leaves the stored marks as they are.
    if (db.ServerKindOf() == ServerKind::Oracle && text.size() > kOracleLabelDetailsLength)
        return WriteOutcome::Refused(
            GetMessageText(QStringLiteral("The marks of measurement %1 take more than the %2 characters their column holds."), 14670)
                .arg(dataId)
                .arg(kOracleLabelDetailsLength));
    // The marks are handed over as bytes, not as text; ChangeLabelDetails turns the column back
    // through StoredText.
    return UpdateRow(db, table, dataId, QStringLiteral("LabelDetails"), text.toUtf8());
}

QString MarkTableName(MarkTable table)
{
    // The name is pasted into SQL text, so it comes from these fixed strings and never from a
    // caller's text. There is no default label, and anything but the two named tables ends at
    // Data.
    switch (table) {
    case MarkTable::TimeSignalData:
        return QStringLiteral("TimeSignalData");
    case MarkTable::EnvelopeData:
        return QStringLiteral("EnvelopeData");
    case MarkTable::Data:
        break;
    }
    return QStringLiteral("Data");
}

// `sql` selects the UserComments of one row by its DataID; callers pass a text
// kept for their table (the kept statement finds it again by its address).
QString ReadComments(DbConnection &db, const QString &sql, qint32 dataId)
{
    // Stays empty unless the callback runs, and the result of the read is not looked at, so ""
    // does not tell a row without a comment from one that could not be read.
    QString comments;
    MeasurementFirstRow(db, sql, {dataId},
                        [&comments](const MeasurementRowAt &row) {
                            comments = row.Text(0).value_or(QString()).trimmed();
                        });
    return comments;
}

WriteOutcome SaveComments(DbConnection &db, const QString &table, qint32 dataId, const QString &text)
{
    // A text of blanks only is stored as an empty one, so clearing a comment is an ordinary write.
    return UpdateRow(db, table, dataId, QStringLiteral("UserComments"), text.trimmed());
}

} // namespace

WriteOutcome SaveDataLabelDetails(DbConnection &db, qint32 dataId, const QString &text)
{
    return SaveLabels(db, QStringLiteral("Data"), dataId, text);
}
WriteOutcome SaveEnvelopeLabelDetails(DbConnection &db, qint32 dataId, const QString &text)
{
    return SaveLabels(db, QStringLiteral("EnvelopeData"), dataId, text);
}
WriteOutcome SaveTimeSignalLabelDetails(DbConnection &db, qint32 dataId, const QString &text)
{
    return SaveLabels(db, QStringLiteral("TimeSignalData"), dataId, text);
}

WriteOutcome ChangeLabelDetails(DbConnection &db, MarkTable table, qint32 dataId, const LabelDetailsChange &change,
                                QString *stored)
{
    const QString name = MarkTableName(table);
    // Opened before the select, so that the list handed to `change` and the list written back
    // belong to the same transaction. Every return above Commit leaves it uncommitted.
    HierarchyTransaction transaction(db);
    const auto rows = db.Select(QStringLiteral("SELECT LabelDetails, DataID FROM %1 WHERE DataID = ?").arg(name), {dataId});
    if (!rows)
        return WriteOutcomeOfDbError(db.LastError());
    if (rows->IsEmpty())
        return WriteOutcome::Refused(GetMessageText(QStringLiteral("Measurement %1 does not exist."), 14352).arg(dataId));
    // `change` must hold a callable, since calling an empty std::function throws. It runs once,
    // only for a row that exists, and while the transaction is open, so its running time adds to
    // that of the transaction.
    const QString list = change(StoredText(rows->Value(0, QStringLiteral("LabelDetails"))));
    const WriteOutcome saved = SaveLabels(db, name, dataId, list);
    if (!saved.IsWritten())
        return saved;
    if (!transaction.Commit())
        return WriteOutcomeOfDbError(db.LastError());
    // Set only after the commit, so the caller's copy does not get ahead of the database.
    if (stored != nullptr)
        *stored = list;
    return saved;
}

QString ReadDataComments(DbConnection &db, qint32 dataId)
{
    static const QString sql = QStringLiteral("SELECT UserComments FROM Data WHERE DataID = ?");
    return ReadComments(db, sql, dataId);
}
QString ReadEnvelopeComments(DbConnection &db, qint32 dataId)
{
    static const QString sql = QStringLiteral("SELECT UserComments FROM EnvelopeData WHERE DataID = ?");
    return ReadComments(db, sql, dataId);
}
WriteOutcome SaveDataComments(DbConnection &db, qint32 dataId, const QString &text)
{
    return SaveComments(db, QStringLiteral("Data"), dataId, text);
}
WriteOutcome SaveEnvelopeComments(DbConnection &db, qint32 dataId, const QString &text)
{
    return SaveComments(db, QStringLiteral("EnvelopeData"), dataId, text);
}

bool NegateTransferDate(DbConnection &db, double transferDate)
{
    // Stored dates are doubles: the transfer is matched within the equal-date
    // tolerance rather than through a fifteen-digit text, and a transfer of
    // many rows is reported as done.
    if (!std::isfinite(transferDate) || transferDate <= 0.0)
        return false;
    QVariantList values;
    const QString sql = QStringLiteral("UPDATE Data SET TransDate = -TransDate WHERE")
        + BoundDateEquals(QStringLiteral("TransDate"), transferDate, values);
    qint64 changed = 0;
    // Once 45000.25 has become -45000.25, a second call with the same date finds no row and
    // answers false.
    return db.Execute(sql, values, &changed) && changed > 0;
}
