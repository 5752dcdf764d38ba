/*
 * Looks up stored measurements by their date and kind, and writes comments to them. Each statement
 * is put together from a table name, a date range and a kind condition, and its values are
 * appended in the order of the "?" marks. A look-up that finds nothing answers 0 or false, apart
 * from a database error. For repeated look-ups by date a finder keeps the finished texts and
 * changes only the values.
 */
#include "database/measurementfiles.h"
#include "common/messages.h"

#include "database/connection.h"
#include "database/measurementcommon.h"
#include "database/measurementdates.h"
#include "database/sqlitestatements.h"

namespace {

QString TableName(StoredFileTable table)
{
    // Spectra and coast-down records share the table Data; KindCondition tells them apart.
    return table == StoredFileTable::Envelope ? QStringLiteral("EnvelopeData") : QStringLiteral("Data");
}

// The kind condition of the table, its value appended to `values`.
QString KindCondition(StoredFileTable table, QVariantList &values)
{
    // No condition and no value: the number of values must stay equal to the number of "?" marks.
    if (table == StoredFileTable::Envelope)
        return QString();
    values << (table == StoredFileTable::CoastDown ? 1 : 0);
    return QStringLiteral(" AND FlagByte = ?");
}

} // namespace

QString StoredMeasurementDirectionStatement(StoredFileTable table, double date, QVariantList &values)
{
    // Of several rows the one of the lowest key, without sorting: an aggregate
    // min() takes its other column from the row it picks. No row gives one of
    // nulls, read as 0 like no row.
    QString sql = QStringLiteral("SELECT DirectionID, min(DataID) FROM %1 WHERE").arg(TableName(table));
    // The date bounds are appended before the kind. StoredMeasurementFinder::Find repeats this
    // order by hand, so a change here must be made there too.
    sql += BoundDateEquals(QStringLiteral("MeasDate"), date, values);
    sql += KindCondition(table, values);
    return sql;
}

DbResult<qint32> FindStoredMeasurementDirection(DbConnection &db, StoredFileTable table, double date)
{
    QVariantList values;
    const QString sql = StoredMeasurementDirectionStatement(table, date, values);
    const auto rows = MeasurementSelect(db, sql, values);
    if (!rows)
        return FailureOf(db);
    if (rows->IsEmpty())
        return 0;
    return rows->rows.at(0).value(0).toInt();
}

DbResult<qint32> StoredMeasurementFinder::Find(StoredFileTable table, double date)
{
    // One text per kind, built at the first look-up. The dates stand in it as "?", so it fits each
    // later date.
    QString &sql = m_statements[static_cast<int>(table)];
    QVariantList values;
    if (sql.isEmpty()) {
        sql = StoredMeasurementDirectionStatement(table, date, values);
    } else {
        // The statement's values in its order: the date range, then the kind.
        values << date - kDateEqualTolerance << date + kDateEqualTolerance;
        // Called for the value it appends; its text is already in `sql`. A coast-down look-up at
        // 38000.5 binds 38000.4999999999, 38000.5000000001, 1.
        KindCondition(table, values);
    }
    if (const auto kept = KeptStatement::Of(m_db, sql, values)) {
        if (kept->Next()) {
            m_db.ClearError();
            return static_cast<qint32>(kept->Integer(0));
        }
        if (!kept->Failed()) {
            m_db.ClearError();
            return 0;
        }
        kept->Fail();
        if (kept->Locked())
            return FailureOf(m_db);
    }
    // Reached when no statement could be kept or its run failed without a lock; this builds text
    // and values anew.
    return FindStoredMeasurementDirection(m_db, table, date);
}

DbResult<bool> MeasurementStoredAt(DbConnection &db, StoredFileTable table, qint32 directionId, double date)
{
    // The direction comes first because its "?" stands before the date range.
    QVariantList values{directionId};
    QString sql = QStringLiteral("SELECT DataID FROM %1 WHERE DirectionID = ? AND").arg(TableName(table));
    sql += BoundDateEquals(QStringLiteral("MeasDate"), date, values);
    sql += KindCondition(table, values);
    const auto rows = MeasurementSelect(db, sql, values);
    if (!rows)
        return FailureOf(db);
    return !rows->IsEmpty();
}

DbResult<qint32> GetDirectionPointID(DbConnection &db, qint32 directionId)
{
    const auto rows = db.Select(QStringLiteral("SELECT PointID FROM Direction WHERE DirectionID = ?"), {directionId});
    if (!rows)
        return FailureOf(db);
    // 0 stands for a direction that does not exist; a null PointID also converts to 0.
    if (rows->IsEmpty())
        return 0;
    return rows->rows.at(0).value(0).toInt();
}

WriteOutcome SaveStoredFileComments(DbConnection &db, StoredFileTable table, qint32 directionId, double date,
                                    const QString &text)
{
    // Trimming comes before the cut, so leading blanks do not use up any of the 255 characters.
    QVariantList values{text.trimmed().left(255), directionId};
    QString sql = QStringLiteral("UPDATE %1 SET UserComments = ? WHERE DirectionID = ? AND").arg(TableName(table));
    sql += BoundDateEquals(QStringLiteral("MeasDate"), date, values);
    sql += KindCondition(table, values);
    qint64 changed = 0;
    if (!MeasurementExecute(db, sql, values, &changed))
        return WriteOutcomeOfDbError(db.LastError());
    // The statement ran but matched no row of this direction, date and kind, which is a refusal
    // and not a database error.
    if (changed == 0)
        return WriteOutcome::Refused(GetMessageText(QStringLiteral("The measurement is not stored."), 14353));
    return WriteOutcome::Written();
}
