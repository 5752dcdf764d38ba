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
    // Read at each machine chosen in the list view: the two texts made once,
    // so that their kept statements are found again by the text's address.
    static const QString measured = QStringLiteral(" AND ")
        + MeasuredOnDayCondition(QStringLiteral("NotePad.MachineID"), QStringLiteral("NotePad.NoteDate"))
        + QStringLiteral(" ORDER BY NotePad.NoteDate DESC LIMIT ?");
    static const QString newestSql =
        QStringLiteral("SELECT NotePad.NoteDate FROM NotePad WHERE NotePad.MachineID = ? AND NotePad.NoteDate = "
                       "(SELECT MAX(NoteDate) FROM NotePad WHERE MachineID = ?)")
        + measured;
    static const QString daysSql = QStringLiteral("SELECT NotePad.NoteDate FROM NotePad WHERE NotePad.MachineID = ?")
        + measured;
    QVariantList values{machineId};
    if (limit < 1) {
        // Only the newest note day is examined.
        values << machineId;
        limit = 1;
    }
    values << limit;
    QVector<double> days;
    const bool ran = MeasurementEachRow(db, values.size() == 3 ? newestSql : daysSql, values,
                                        [&days](const MeasurementRowAt &row) { days << row.Double(0).value_or(0.0); });
    if (!ran)
        return FailureOf(db);
    return days;
}
