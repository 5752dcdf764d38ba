#include "database/measurementfiles.h"

#include "database/connection.h"
#include "database/measurementcommon.h"

namespace {

QString TableName(StoredFileTable table)
{
    return table == StoredFileTable::Envelope ? QStringLiteral("EnvelopeData") : QStringLiteral("Data");
}

// The kind condition of the table, its value appended to `values`.
QString KindCondition(StoredFileTable table, QVariantList &values)
{
    if (table == StoredFileTable::Envelope)
        return QString();
    values << (table == StoredFileTable::CoastDown ? 1 : 0);
    return QStringLiteral(" AND FlagByte = ?");
}

} // namespace

QString StoredMeasurementDirectionStatement(StoredFileTable table, double date, QVariantList &values)
{
    QString sql = QStringLiteral("SELECT DirectionID FROM %1 WHERE").arg(TableName(table));
    sql += BoundDateEquals(QStringLiteral("MeasDate"), date, values);
    sql += KindCondition(table, values);
    sql += QStringLiteral(" ORDER BY DataID");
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

DbResult<bool> MeasurementStoredAt(DbConnection &db, StoredFileTable table, qint32 directionId, double date)
{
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
    if (rows->IsEmpty())
        return 0;
    return rows->rows.at(0).value(0).toInt();
}

WriteOutcome SaveStoredFileComments(DbConnection &db, StoredFileTable table, qint32 directionId, double date,
                                    const QString &text)
{
    QVariantList values{text.trimmed().left(255), directionId};
    QString sql = QStringLiteral("UPDATE %1 SET UserComments = ? WHERE DirectionID = ? AND").arg(TableName(table));
    sql += BoundDateEquals(QStringLiteral("MeasDate"), date, values);
    sql += KindCondition(table, values);
    qint64 changed = 0;
    if (!MeasurementExecute(db, sql, values, &changed))
        return WriteOutcomeOfDbError(db.LastError());
    if (changed == 0)
        return WriteOutcome::Refused(QStringLiteral("The measurement is not stored."));
    return WriteOutcome::Written();
}
