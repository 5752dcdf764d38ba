#include "database/overviewdata.h"

#include "database/measurementcommon.h"
#include "database/measurementdates.h"

namespace {

// The measurement of machine `machine` that HasSpectra looks for, as two
// EXISTS conditions whose day begins at `day`: a bound day (HasSpectra) or
// the note day of each NotePad row (the day list). Both are column names or
// "?", never data.
QString MeasuredOnDayCondition(const QString &machine, const QString &day)
{
    return QStringLiteral("(EXISTS (SELECT 1 FROM Point, Direction, Data WHERE Point.MachineID = %1 AND "
                          "Direction.PointID = Point.PointID AND Data.DirectionID = Direction.DirectionID AND "
                          "Data.FlagByte = 0 AND Data.MeasDate >= %2 AND Data.MeasDate < %2 + 1) OR "
                          "EXISTS (SELECT 1 FROM Point, MEData WHERE Point.MachineID = %1 AND "
                          "MEData.PointID = Point.PointID AND MEData.MeasDate >= %2 AND MEData.MeasDate < %2 + 1))")
        .arg(machine, day);
}

} // namespace

DbResult<bool> HasSpectra(DbConnection &db, qint32 machineId, double day)
{
    const QString sql = QStringLiteral("SELECT Machine.MachineID FROM Machine WHERE Machine.MachineID = ? AND ") +
                        MeasuredOnDayCondition(QStringLiteral("Machine.MachineID"), QStringLiteral("?"));
    // Asked for each machine the list view's tree shows: kept prepared.
    const auto rows = MeasurementSelect(db, sql, {machineId, day, day, day, day});
    if (!rows)
        return FailureOf(db);
    return !rows->IsEmpty();
}

DbResult<QVector<double>> ReadMeasuredNoteDays(DbConnection &db, qint32 machineId, qint32 limit)
{
    QVariantList values{machineId};
    QString sql = QStringLiteral("SELECT NotePad.NoteDate FROM NotePad WHERE NotePad.MachineID = ?");
    if (limit < 1) {
        // Only the newest note day is examined.
        sql += QStringLiteral(" AND NotePad.NoteDate = (SELECT MAX(NoteDate) FROM NotePad WHERE MachineID = ?)");
        values << machineId;
        limit = 1;
    }
    sql += QStringLiteral(" AND ") +
           MeasuredOnDayCondition(QStringLiteral("NotePad.MachineID"), QStringLiteral("NotePad.NoteDate")) +
           QStringLiteral(" ORDER BY NotePad.NoteDate DESC LIMIT ?");
    values << limit;
    // Read at each machine chosen in the list view: kept prepared.
    const auto rows = MeasurementSelect(db, sql, values);
    if (!rows)
        return FailureOf(db);
    QVector<double> days;
    days.reserve(rows->Count());
    for (const auto &r : rows->rows)
        days << r.at(0).toDouble();
    return days;
}
