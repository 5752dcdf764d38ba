/*
 * Runs the SELECT statements behind the report windows, turns their rows into small structs, and
 * takes a transfer batch off its list with one UPDATE. The reads send their SQL through Select,
 * which fits the text to the connected database, and test the result before touching a row: no
 * result becomes FailureOf(db), while an empty one is a normal answer. Rows are read by column
 * name, so a name in the SQL and the name in the reading code must change together. No state is
 * kept between calls, and EraseTransferBatch alone opens a transaction.
 */
#include "database/reportqueries.h"

#include "database/connection.h"
#include "database/measurementcommon.h"
#include "database/sqldialect.h"

#include <cmath>

namespace {

// Only the SQL text is adapted. The values are bound as given, so their order must match the
// question marks in the text.
std::optional<DbRows> Select(DbConnection &db, const QString &sql, const QVariantList &values)
{
    return db.Select(AdaptSqlDialect(sql, db), values);
}

QString Text(const DbRows &rows, qsizetype r, const QString &column)
{
    // A null name becomes an empty text, so its row still appears in the result.
    const QVariant v = rows.Value(r, column);
    return v.isNull() ? QString() : v.toString();
}

} // namespace

DbResult<QList<TransferBatchRow>> ReadTransferBatch(DbConnection &db, double transDate)
{
    QVariantList values;
    // The key follows TreeOrder at each level because siblings may share a TreeOrder; it keeps
    // their rows together and the order stable. The inner joins leave out a Data row whose
    // direction, point, machine or plant is missing.
    const QString sql =
        QStringLiteral("SELECT Plant.Name AS PlantName, Machine.Name AS MachineName, Point.Name AS PointName, "
                       "Direction.Name AS DirectionName, Data.TransDate, Data.DataID, Data.BandWidth, "
                       "Plant.TreeOrder, Plant.PlantID, Machine.TreeOrder, Machine.MachineID, Point.TreeOrder, "
                       "Point.PointID, Direction.TreeOrder, Direction.DirectionID "
                       "FROM (((Data INNER JOIN Direction ON Data.DirectionID = Direction.DirectionID) "
                       "INNER JOIN Point ON Direction.PointID = Point.PointID) "
                       "INNER JOIN Machine ON Point.MachineID = Machine.MachineID) "
                       "INNER JOIN Plant ON Machine.PlantID = Plant.PlantID WHERE")
        + BoundDateEquals(QStringLiteral("Data.TransDate"), transDate, values)
        + QStringLiteral(" AND Data.FlagByte=0 ORDER BY Plant.TreeOrder, Plant.PlantID, Machine.TreeOrder, "
                         "Machine.MachineID, Point.TreeOrder, Point.PointID, Direction.TreeOrder, "
                         "Direction.DirectionID, Data.DataID");
    const auto rows = Select(db, sql, values);
    if (!rows)
        return FailureOf(db);
    QList<TransferBatchRow> batch;
    batch.reserve(rows->Count());
    for (qsizetype r = 0; r < rows->Count(); ++r) {
        TransferBatchRow row;
        row.DataID = rows->Value(r, QStringLiteral("DataID")).toInt();
        row.TransDate = rows->Value(r, QStringLiteral("TransDate")).toDouble();
        row.PlantName = Text(*rows, r, QStringLiteral("PlantName"));
        row.MachineName = Text(*rows, r, QStringLiteral("MachineName"));
        row.PointName = Text(*rows, r, QStringLiteral("PointName"));
        row.DirectionName = Text(*rows, r, QStringLiteral("DirectionName"));
        batch << row;
    }
    return batch;
}

DbResult<qint64> EraseTransferBatch(DbConnection &db, double transDate)
{
    // An erased batch holds negative dates, so a negative argument would match it and turn the
    // sign back: -45210.5 would become 45210.5 and the batch would return to the list. Zero has no
    // sign to change, and NaN or infinity names no moment. All of these answer 0 without opening a
    // transaction.
    if (!std::isfinite(transDate) || transDate <= 0.0)
        return qint64(0);
    if (!db.BeginTransaction())
        return FailureOf(db);
    QVariantList values;
    // The row keeps the moment of its transfer: 45210.5 becomes -45210.5, which no longer equals
    // the batch date, so a second call changes 0 rows.
    const QString sql = QStringLiteral("UPDATE Data SET TransDate = -TransDate WHERE")
        + BoundDateEquals(QStringLiteral("TransDate"), transDate, values);
    qint64 changed = 0;
    if (!db.Execute(sql, values, &changed)) {
        // The error is copied before Rollback, because that is another call on the same connection
        // and could replace the error the caller needs.
        const DbError error = FailureOf(db);
        db.Rollback();
        return error;
    }
    if (!db.Commit()) {
        const DbError error = FailureOf(db);
        db.Rollback();
        return error;
    }
    return changed;
}

DbResult<QList<UnmeasuredMachine>> ReadUnmeasuredMachines(DbConnection &db, qint32 routeKey, double chosenDate)
{
    // The newest Data row of every machine in one pass: the machines joined
    // outward to their rows, grouped by machine. A machine without points,
    // directions or rows keeps a null maximum.
    const QString newest =
        QStringLiteral("LEFT JOIN (SELECT Point.MachineID AS MID, Max(Data.MeasDate) AS Newest "
                       "FROM (Point INNER JOIN Direction ON Point.PointID = Direction.PointID) "
                       "INNER JOIN Data ON Direction.DirectionID = Data.DirectionID GROUP BY Point.MachineID) N "
                       "ON N.MID = Machine.MachineID ");
    QVariantList values;
    QString sql;
    // Key 0 selects the whole tree. With a route, RMachine must match on RFID as well as
    // MachineID; on MachineID alone, the rows of other routes would match too and list a machine
    // more than once.
    if (routeKey != 0) {
        sql = QStringLiteral("SELECT Plant.PlantID, Machine.MachineID, Machine.Name AS MName, Plant.Name AS PName, "
                             "N.Newest FROM ((Plant INNER JOIN Machine ON Plant.PlantID = Machine.PlantID) "
                             "INNER JOIN RPlant ON Plant.PlantID = RPlant.PlantID) "
                             "INNER JOIN RMachine ON (RPlant.RFID = RMachine.RFID) AND "
                             "(Machine.MachineID = RMachine.MachineID) ")
            + newest
            + QStringLiteral("WHERE RPlant.RRID = ? AND (N.Newest IS NULL OR N.Newest <= ?) "
                             "ORDER BY RPlant.RFIndex, RPlant.RFID, RMachine.RMIndex, RMachine.RMID");
        // The route key is bound first because its question mark comes first in the WHERE clause;
        // the joined subquery binds nothing.
        values << routeKey << chosenDate;
    } else {
        sql = QStringLiteral("SELECT Plant.PlantID, Machine.MachineID, Machine.Name AS MName, Plant.Name AS PName, "
                             "N.Newest FROM (Plant INNER JOIN Machine ON Plant.PlantID = Machine.PlantID) ")
            + newest
            + QStringLiteral("WHERE (N.Newest IS NULL OR N.Newest <= ?) "
                             "ORDER BY Plant.TreeOrder, Plant.PlantID, Machine.TreeOrder, Machine.MachineID");
        // The comparison includes the chosen moment itself: with 45000.0 a newest date of 45000.0
        // is listed, while 45000.25, later on the same day, is not.
        values << chosenDate;
    }
    const auto rows = Select(db, sql, values);
    if (!rows)
        return FailureOf(db);
    QList<UnmeasuredMachine> machines;
    machines.reserve(rows->Count());
    for (qsizetype r = 0; r < rows->Count(); ++r) {
        UnmeasuredMachine m;
        m.PlantID = rows->Value(r, QStringLiteral("PlantID")).toInt();
        m.MachineID = rows->Value(r, QStringLiteral("MachineID")).toInt();
        m.PlantName = Text(*rows, r, QStringLiteral("PName"));
        m.MachineName = Text(*rows, r, QStringLiteral("MName"));
        const QVariant newestDate = rows->Value(r, QStringLiteral("Newest"));
        m.Measured = !newestDate.isNull();
        m.NewestMeasDate = m.Measured ? newestDate.toDouble() : 0.0;
        machines << m;
    }
    return machines;
}

DbResult<double> ReadNewestSpectrumDate(DbConnection &db, qint32 directionId)
{
    const auto rows = Select(db,
                             QStringLiteral("SELECT Max(Data.MeasDate) AS Newest FROM Data WHERE Data.DirectionID = ? "
                                            "AND Data.FlagByte=0 AND Data.UnitCode <= 9"),
                             {directionId});
    if (!rows)
        return FailureOf(db);
    // Max over no matching rows still yields one row, holding null, so a direction without a
    // spectrum is caught by the isNull test. The IsEmpty test keeps Value from being asked for a
    // row that is not there.
    const QVariant v = rows->IsEmpty() ? QVariant() : rows->Value(0, QStringLiteral("Newest"));
    return v.isNull() ? 0.0 : v.toDouble();
}

namespace {

QList<ReportMachine> MachinesOf(const DbRows &rows)
{
    QList<ReportMachine> machines;
    machines.reserve(rows.Count());
    for (qsizetype r = 0; r < rows.Count(); ++r) {
        ReportMachine m;
        m.MachineID = rows.Value(r, QStringLiteral("MachineID")).toInt();
        m.PlantName = Text(rows, r, QStringLiteral("PlantName"));
        m.MachineName = Text(rows, r, QStringLiteral("MachineName"));
        machines << m;
    }
    return machines;
}

// The text ends in a blank so that a caller can append WHERE or ORDER BY directly. Its column
// names are the ones MachinesOf reads. The inner join also leaves out a machine whose plant is
// missing.
const QString kReportMachineSelect =
    QStringLiteral("SELECT Plant.Name AS PlantName, Machine.Name AS MachineName, Machine.MachineID "
                   "FROM Plant INNER JOIN Machine ON Plant.PlantID = Machine.PlantID ");

} // namespace

DbResult<QList<ReportMachine>> ReadReportMachines(DbConnection &db)
{
    const auto rows = Select(db,
                             kReportMachineSelect +
                                 QStringLiteral("ORDER BY Plant.TreeOrder, Plant.PlantID, Machine.TreeOrder, "
                                                "Machine.MachineID"),
                             {});
    if (!rows)
        return FailureOf(db);
    return MachinesOf(*rows);
}

DbResult<std::optional<ReportMachine>> ReadReportMachine(DbConnection &db, qint32 machineId)
{
    const auto rows = Select(db, kReportMachineSelect + QStringLiteral("WHERE Machine.MachineID = ?"), {machineId});
    if (!rows)
        return FailureOf(db);
    // A missing machine is a successful answer with an empty optional inside, so a caller tests
    // the result first and then the optional.
    const QList<ReportMachine> machines = MachinesOf(*rows);
    return machines.isEmpty() ? std::optional<ReportMachine>() : std::optional<ReportMachine>(machines.first());
}

DbResult<qint64> CountDirections(DbConnection &db)
{
    const auto rows = Select(db, QStringLiteral("SELECT Count(*) AS N FROM Direction"), {});
    if (!rows)
        return FailureOf(db);
    return rows->IsEmpty() ? qint64(0) : rows->Value(0, QStringLiteral("N")).toLongLong();
}

DbResult<QList<ReportDirection>> ReadMachineReportDirections(DbConnection &db, qint32 machineId)
{
    // EXISTS looks for a Data row without joining Data, so a direction with 500 measurements still
    // gives one row. CASE turns the answer into 1 or 0, which can be read as a number whatever
    // form the database gives a truth value.
    const auto rows = Select(
        db,
        QStringLiteral("SELECT Direction.DirectionID, CASE WHEN EXISTS (SELECT Data.DirectionID FROM Data "
                       "WHERE Data.DirectionID = Direction.DirectionID) THEN 1 ELSE 0 END AS Measured "
                       "FROM (Machine INNER JOIN Point ON Machine.MachineID = Point.MachineID) "
                       "INNER JOIN Direction ON Point.PointID = Direction.PointID WHERE Machine.MachineID = ? "
                       "ORDER BY Point.TreeOrder, Point.PointID, Direction.TreeOrder, Direction.DirectionID"),
        {machineId});
    if (!rows)
        return FailureOf(db);
    QList<ReportDirection> directions;
    directions.reserve(rows->Count());
    for (qsizetype r = 0; r < rows->Count(); ++r) {
        ReportDirection d;
        d.DirectionID = rows->Value(r, QStringLiteral("DirectionID")).toInt();
        d.Measured = rows->Value(r, QStringLiteral("Measured")).toInt() != 0;
        directions << d;
    }
    return directions;
}
