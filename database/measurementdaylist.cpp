/*
 * Reads what a machine or a point measured within one day, with one SELECT for each question. The
 * readers share one path: a fixed SELECT text, the day condition and the sort order are joined and
 * run as a single statement. A failed statement comes back as the connection's error, while a day
 * without rows is a successful, empty answer. Columns are picked by position, so a SELECT list and
 * the indexes that read it must change together.
 */
#include "database/measurementdaylist.h"

#include "database/connection.h"
#include "database/measurementcommon.h"
#include "database/measurementdates.h"

namespace {

// `select` (ending in its WHERE conditions and " AND"), the day condition of
// `dateColumn`, then `order`; through the dialect adapter.
std::optional<DbRows> SelectOfDay(DbConnection &db, const QString &select, QVariantList values,
                                  const QString &dateColumn, double day, const QString &order)
{
    // GetSQLDate appends its two bounds behind the caller's values, so each "?" of `select` must
    // stand before those of the date. For machine 5 and day 38000, ReadDaySpectra binds 5, 0,
    // 38000, 38001. The condition brings a space at both ends, which is why `select` may end in a
    // bare AND.
    const QString sql = select + GetSQLDate(dateColumn, day, values) + order;
    return MeasurementSelect(db, Adapted(db, sql), values);
}

} // namespace

DbResult<QVector<DaySpectrum>> ReadDaySpectra(DbConnection &db, qint32 machineId, double day)
{
    const auto rows = SelectOfDay(
        db,
        QStringLiteral("SELECT Machine.MachineID, Point.PointID, Direction.DirectionID, Data.DataID, Data.MeasDate, "
                       "Data.FlagByte FROM Machine INNER JOIN Point ON Machine.MachineID = Point.MachineID INNER "
                       "JOIN Direction ON Point.PointID = Direction.PointID INNER JOIN Data ON "
                       "Direction.DirectionID = Data.DirectionID WHERE Machine.MachineID = ? AND Data.FlagByte = ? "
                       "AND"),
        {machineId, 0}, QStringLiteral("Data.MeasDate"), day,
        QStringLiteral("ORDER BY Point.TreeOrder, Point.PointID, Direction.TreeOrder, Direction.DirectionID, "
                       "Data.MeasDate, Data.DataID"));
    if (!rows)
        return FailureOf(db);
    QVector<DaySpectrum> result;
    result.reserve(rows->Count());
    // Columns 2 to 4 are DirectionID, DataID and MeasDate, the member order of DaySpectrum that
    // the braces rely on.
    for (const QVector<QVariant> &r : rows->rows)
        result.push_back({r.value(2).toInt(), r.value(3).toInt(), r.value(4).toDouble()});
    return result;
}

DbResult<std::optional<qint32>> ReadDayEnvelope(DbConnection &db, qint32 machineId, qint32 directionId, double day)
{
    const auto rows = SelectOfDay(
        db,
        QStringLiteral("SELECT Machine.MachineID, Point.PointID, Direction.DirectionID, EnvelopeData.DataID, "
                       "EnvelopeData.MeasDate FROM Machine INNER JOIN Point ON Machine.MachineID = Point.MachineID "
                       "INNER JOIN Direction ON Point.PointID = Direction.PointID INNER JOIN EnvelopeData ON "
                       "Direction.DirectionID = EnvelopeData.DirectionID WHERE Machine.MachineID = ? AND "
                       "Direction.DirectionID = ? AND"),
        {machineId, directionId}, QStringLiteral("EnvelopeData.MeasDate"), day,
        QStringLiteral("ORDER BY EnvelopeData.MeasDate, EnvelopeData.DataID"));
    if (!rows)
        return FailureOf(db);
    if (rows->IsEmpty())
        return std::optional<qint32>();
    // The sort puts the oldest first and, at equal dates, the lowest DataID; column 3 is that
    // DataID.
    return std::optional<qint32>(rows->rows.first().value(3).toInt());
}

DbResult<QVector<DayManualPoint>> ReadDayManualPoints(DbConnection &db, qint32 machineId, double day)
{
    const auto rows = SelectOfDay(
        db,
        QStringLiteral("SELECT Machine.MachineID, MEData.PointID, Point.PointID, Point.FlagKey FROM Machine INNER "
                       "JOIN Point ON Machine.MachineID = Point.MachineID INNER JOIN MEData ON Point.PointID = "
                       "MEData.PointID WHERE Machine.MachineID = ? AND"),
        {machineId}, QStringLiteral("MEData.MeasDate"), day, QStringLiteral("ORDER BY Point.TreeOrder, Point.PointID"));
    if (!rows)
        return FailureOf(db);
    QVector<DayManualPoint> result;
    for (const QVector<QVariant> &r : rows->rows) {
        const qint32 point = r.value(2).toInt();
        // The join gives one row per manual value and the sort keeps the rows of a point together,
        // so comparing with the last entry is enough: rows 7, 7, 9 give the points 7 and 9.
        if (!result.isEmpty() && result.back().PointID == point)
            continue;
        result.push_back({point, r.value(3).toString().trimmed()});
    }
    return result;
}

DbResult<std::optional<ManualValueRow>> ReadDayManualValue(DbConnection &db, qint32 pointId, double day)
{
    const auto rows = SelectOfDay(
        db, QStringLiteral("SELECT MEValue, DataID, MeasDate, BaseLine FROM MEData WHERE PointID = ? AND"), {pointId},
        QStringLiteral("MeasDate"), day, QStringLiteral("ORDER BY MeasDate DESC, DataID DESC"));
    if (!rows)
        return FailureOf(db);
    if (rows->IsEmpty())
        return std::optional<ManualValueRow>();
    // The descending sort makes the first row the newest; at equal dates the highest DataID wins.
    const QVector<QVariant> &r = rows->rows.first();
    ManualValueRow v;
    // A null value reads as 0. Others pass through single precision, so a stored 0.1 comes back as
    // about 0.100000001.
    v.MEValue = r.value(0).isNull() ? 0.0 : double(r.value(0).toFloat());
    v.DataID = r.value(1).toInt();
    v.MeasDate = r.value(2).toDouble();
    v.BaseLine = r.value(3).toInt() != 0;
    return std::optional<ManualValueRow>(v);
}
