/*
 * Stores and reads routes and filters in the tables Route, RPlant, RMachine, RPoint and
 * RDirection, each level below Route holding its parent's key and the key of the plant, machine,
 * point or direction it stands for. Changes of several rows run inside a HierarchyTransaction,
 * which undoes them unless Commit is reached, so an early return is enough to abandon the work.
 * ReadRouteTree answers flat lists for the levels, to be linked through Key and ParentKey. The
 * last functions write collection settings to all directions of a machine or to a triaxial group.
 */
#include "database/routestore.h"

#include "common/messages.h"
#include "database/connection.h"
#include "database/hierarchykeys.h"
#include "database/hierarchyrecords.h"
#include "database/hierarchytransaction.h"
#include "database/measurementcommon.h"

#include <QHash>

#include <cmath>

namespace {

// New plants and machines follow the siblings whose order was stored.
constexpr qint32 kNewRowIndex = 1000000;
// The Boolean true of a Yes/No column.
constexpr int kTrue = -1;

// Adapts the text to the connected database before it runs, so the statements in this file can be
// written in one dialect. nullopt means the read failed; no match gives an empty result.
std::optional<DbRows> Read(DbConnection &db, const QString &sql, const QVariantList &values = {})
{
    return MeasurementSelect(db, Adapted(db, sql), values);
}

// `rows` receives the number of rows changed. Callers that pass it can tell a key that does not
// exist (0 rows) from a failed statement (false).
bool Run(DbConnection &db, const QString &sql, const QVariantList &values, qint64 *rows = nullptr)
{
    return MeasurementExecute(db, sql, values, rows);
}

// Null becomes 0, so a key of 0 is read as "none" and a null Yes/No column as false.
qint32 RoutestoreInt(const QVariant &value)
{
    return value.isNull() ? 0 : value.toInt();
}

// A blank name, or one the column cannot hold, is refused before anything is written.
bool RouteNameAccepted(DbConnection &db, const QString &name)
{
    // Trimming serves the test only; an accepted name is stored with its outer blanks. A refusal
    // leaves its reason on the connection, since InsertRoute and RenameRoute answer it with 0 rows
    // and not with an error result.
    if (name.trimmed().isEmpty()) {
        db.SetError(DbErrorNumber::ZeroLengthText, GetMessageText(QStringLiteral("The name is empty."), 14083));
        return false;
    }
    // A name of exactly RouteNameLength characters still passes.
    if (name.size() > RouteNameLength) {
        db.SetError(DbErrorNumber::FieldTooSmall,
                    GetMessageText(QStringLiteral("The name is longer than 255 characters."), 14084));
        return false;
    }
    return true;
}

// The table and key column of a route-tree letter; false for another letter.
bool RouteTableOf(QChar letter, QString *table, QString *key, QString *index)
{
    // Table and column names cannot be bound as values, so they come from these literals and never
    // from a caller's text. Four letters share RPoint. For an unknown letter the three outputs
    // stay untouched.
    switch (letter.unicode()) {
    case 'F': *table = QStringLiteral("RPlant"); *key = QStringLiteral("RFID"); *index = QStringLiteral("RFIndex"); return true;
    case 'M': *table = QStringLiteral("RMachine"); *key = QStringLiteral("RMID"); *index = QStringLiteral("RMIndex"); return true;
    case 'S':
    case 'H':
    case 'T':
    case 'Z': *table = QStringLiteral("RPoint"); *key = QStringLiteral("RPID"); *index = QStringLiteral("RPIndex"); return true;
    case 'D': *table = QStringLiteral("RDirection"); *key = QStringLiteral("RDID"); *index = QStringLiteral("RDIndex"); return true;
    default: return false;
    }
}

// Deletes children first; the parent's own delete counts.
bool DeleteInOrder(DbConnection &db, const QStringList &childDeletes, const QString &ownDelete, qint32 key)
{
    // Leaving the function before Commit ends this scope and takes back the child rows already
    // deleted.
    HierarchyTransaction transaction(db);
    for (const QString &sql : childDeletes) {
        // The one key is bound to each statement, so a child delete must contain exactly one
        // question mark, however deep its subqueries go.
        if (!Run(db, sql, {key}))
            return false;
    }
    qint64 rows = 0;
    if (!Run(db, ownDelete, {key}, &rows))
        return false;
    if (!transaction.Commit())
        return false;
    // The count is looked at after the commit, so false means either a failed statement or that
    // the row itself did not exist.
    return rows == 1;
}

// These three selects give the keys of one level for deleting the level below it. They are put
// into larger statements in parentheses, and each brings the single question mark that
// DeleteInOrder binds.
const QString kDirectionsOfPoints = QStringLiteral("SELECT RPID FROM RPoint WHERE RMID = ?");
const QString kPointsOfMachines = QStringLiteral("SELECT RMID FROM RMachine WHERE RFID = ?");
const QString kMachinesOfPlants = QStringLiteral("SELECT RFID FROM RPlant WHERE RRID = ?");

// The rows of a machine added to a route, in one transaction of the caller.
RouteAddition AddMachineRows(DbConnection &db, qint32 rrid, qint32 machineId, qint32 plantId, qint32 &rfid,
                             qint32 *rmidOut)
{
    // The test covers the whole route, whichever of its plant rows holds the machine. It comes
    // before the first insert, so the answer Already means that this call wrote nothing.
    const auto member = Read(db,
                             QStringLiteral("SELECT RMachine.RMID FROM RPlant INNER JOIN RMachine ON RPlant.RFID = "
                                            "RMachine.RFID WHERE RPlant.RRID = ? AND RMachine.MachineID = ?"),
                             {rrid, machineId});
    if (!member)
        return RouteAddition::Failed;
    if (!member->IsEmpty())
        return RouteAddition::Already;

    // If the route holds the plant more than once, the row with the lowest RFID is used, so
    // repeated calls add to the same one.
    const auto plant = Read(db, QStringLiteral("SELECT RFID FROM RPlant WHERE RRID = ? AND PlantID = ? ORDER BY RFID"),
                            {rrid, plantId});
    if (!plant)
        return RouteAddition::Failed;
    qint64 plantKey = plant->IsEmpty() ? 0 : RoutestoreInt(plant->rows.first().value(0));
    // The insert runs only when no plant row was found, and it then puts the new key into
    // plantKey. The large index places the row last: after stored positions 1, 2 and 3 it sorts
    // fourth, and a second new plant with the same index follows it by its higher RFID.
    if (plantKey == 0
        && !MeasurementInsert(db, QStringLiteral("RPlant"),
                              {{QStringLiteral("RRID"), rrid},
                               {QStringLiteral("PlantID"), plantId},
                               {QStringLiteral("RFIndex"), kNewRowIndex}},
                              QStringLiteral("RFID"), plantKey))
        return RouteAddition::Failed;

    qint64 machineKey = 0;
    // The machine row needs the plant key from the step above, and its own new key is the parent
    // of the points below. The inserts must therefore run from the top of the tree downwards.
    if (!MeasurementInsert(db, QStringLiteral("RMachine"),
                           {{QStringLiteral("RFID"), plantKey},
                            {QStringLiteral("MachineID"), machineId},
                            {QStringLiteral("RMIndex"), kNewRowIndex},
                            {QStringLiteral("RMSpBoolean"), kTrue}},
                           QStringLiteral("RMID"), machineKey))
        return RouteAddition::Failed;

    // A new route machine receives all points and directions of the stored machine, each marked as
    // included. Both lists are read in tree order, and that order decides the sequence of the
    // inserts below.
    const auto points =
        Read(db, QStringLiteral("SELECT PointID FROM Point WHERE MachineID = ? ORDER BY TreeOrder, PointID"), {machineId});
    const auto directions = Read(db,
                                 QStringLiteral("SELECT Direction.DirectionID, Direction.PointID FROM Direction INNER "
                                                "JOIN Point ON Direction.PointID = Point.PointID WHERE Point.MachineID "
                                                "= ? ORDER BY Direction.TreeOrder, Direction.DirectionID"),
                                 {machineId});
    if (!points || !directions)
        return RouteAddition::Failed;
    // One statement fetches the directions of all points, and the hash sorts them out by PointID,
    // which saves a query for each point. Appending keeps the tree order within a point.
    QHash<qint32, QVector<qint32>> directionsOfPoint;
    for (const auto &row : directions->rows)
        directionsOfPoint[RoutestoreInt(row.value(1))].append(RoutestoreInt(row.value(0)));

    for (const auto &row : points->rows) {
        const qint32 pointId = RoutestoreInt(row.value(0));
        qint64 pointKey = 0;
        // No RPIndex is written here. ReadRouteTree sorts points with equal indexes by RPID, so
        // with rising keys the order of insertion becomes the order shown.
        if (!MeasurementInsert(db, QStringLiteral("RPoint"),
                               {{QStringLiteral("RMID"), machineKey},
                                {QStringLiteral("PointID"), pointId},
                                {QStringLiteral("RPSpBoolean"), kTrue}},
                               QStringLiteral("RPID"), pointKey))
            return RouteAddition::Failed;
        // For a point without directions value() gives an empty list, so the point is added alone.
        // Using value() also avoids creating an entry in the hash, which operator[] would do.
        for (qint32 directionId : directionsOfPoint.value(pointId)) {
            if (!MeasurementInsert(db, QStringLiteral("RDirection"),
                                   {{QStringLiteral("RPID"), pointKey},
                                    {QStringLiteral("DirectionID"), directionId},
                                    {QStringLiteral("RDSpBoolean"), kTrue}}))
                return RouteAddition::Failed;
        }
    }
    // The keys are handed out after the last insert has worked, so a failed call leaves both
    // outputs as they were.
    rfid = static_cast<qint32>(plantKey);
    if (rmidOut)
        *rmidOut = static_cast<qint32>(machineKey);
    return RouteAddition::Added;
}

// The four leading columns every route tree level reads: key, parent, hierarchy key, name.
RouteTreeRow TreeRowOf(const QVector<QVariant> &row)
{
    // The columns are taken by position. A SELECT that feeds this function must start with these
    // four, and what belongs to a single level, such as the flags of points and directions, begins
    // at column 4.
    RouteTreeRow r;
    r.Key = RoutestoreInt(row.value(0));
    r.ParentKey = RoutestoreInt(row.value(1));
    r.HierarchyKey = RoutestoreInt(row.value(2));
    r.Name = row.value(3).toString();
    return r;
}

// The argument says `excluded`, so true writes 0 and false writes 1. New rows are stored with
// kTrue, which is -1; both forms count as included because the readers test for "not 0". A
// comparison with 1 would miss the new rows.
DbResult<qint64> SetIncluded(DbConnection &db, const QString &sql, qint32 key, bool excluded)
{
    qint64 rows = 0;
    if (!Run(db, sql, {excluded ? 0 : 1, key}, &rows))
        return FailureOf(db);
    return rows;
}

} // namespace

DbResult<qint64> InsertRoute(DbConnection &connection, const QString &name, qint32 kind, qint32 *newKey)
{
    // A refused name answers 0 rows with its reason set on the connection, a failed write answers
    // an error, and success answers 1.
    if (!RouteNameAccepted(connection, name))
        return qint64(0);
    HierarchyTransaction transaction(connection);
    qint64 key = 0;
    if (!MeasurementInsert(connection, QStringLiteral("Route"),
                           {{QStringLiteral("RRName"), name}, {QStringLiteral("RRDir"), kind}},
                           QStringLiteral("RRID"), key))
        return FailureOf(connection);
    if (!transaction.Commit())
        return FailureOf(connection);
    // The key is passed on after the commit, so a caller does not receive the key of a row that
    // was rolled back.
    if (newKey)
        *newKey = static_cast<qint32>(key);
    return qint64(1);
}

DbResult<qint64> RenameRoute(DbConnection &connection, qint32 rrid, const QString &name)
{
    // The answer 0 has two causes: the name was refused, which sets an error on the connection, or
    // no route has this key.
    if (!RouteNameAccepted(connection, name))
        return qint64(0);
    qint64 rows = 0;
    if (!Run(connection, QStringLiteral("UPDATE Route SET RRName = ? WHERE RRID = ?"), {name, rrid}, &rows))
        return FailureOf(connection);
    return rows;
}

bool DeleteRouteDirection(DbConnection &connection, qint32 rdid)
{
    // A direction is the lowest level and has no children, so the list of child deletes is empty.
    return DeleteInOrder(connection, {}, QStringLiteral("DELETE FROM RDirection WHERE RDID = ?"), rdid);
}

bool DeleteRoutePoint(DbConnection &connection, qint32 rpid)
{
    // The directions go first: they are found through RPID, and removing the point before them
    // would leave rows that point to nothing.
    return DeleteInOrder(connection, {QStringLiteral("DELETE FROM RDirection WHERE RPID = ?")},
                         QStringLiteral("DELETE FROM RPoint WHERE RPID = ?"), rpid);
}

bool DeleteRouteMachine(DbConnection &connection, qint32 rmid)
{
    // The directions are found through the points of the machine, so they must be deleted while
    // those points still exist.
    return DeleteInOrder(connection,
                         {QStringLiteral("DELETE FROM RDirection WHERE RPID IN (") + kDirectionsOfPoints
                              + QLatin1Char(')'),
                          QStringLiteral("DELETE FROM RPoint WHERE RMID = ?")},
                         QStringLiteral("DELETE FROM RMachine WHERE RMID = ?"), rmid);
}

bool DeleteRoutePlant(DbConnection &connection, qint32 rfid)
{
    // The subquery finds the machine rows of the plant. It is used by both the direction and the
    // point delete, so both must run before the RMachine rows go.
    const QString machines = QStringLiteral("(") + kPointsOfMachines + QLatin1Char(')');
    return DeleteInOrder(connection,
                         {QStringLiteral("DELETE FROM RDirection WHERE RPID IN (SELECT RPID FROM RPoint WHERE RMID IN ")
                              + machines + QLatin1Char(')'),
                          QStringLiteral("DELETE FROM RPoint WHERE RMID IN ") + machines,
                          QStringLiteral("DELETE FROM RMachine WHERE RFID = ?")},
                         QStringLiteral("DELETE FROM RPlant WHERE RFID = ?"), rfid);
}

bool DeleteRoute(DbConnection &connection, qint32 rrid)
{
    // Each text wraps the one before it, so a single question mark, the route key, is left at the
    // core. Take route 7 with plant row 3, machine row 12 and point row 40: `plants` gives 3,
    // `machines` 12 and `points` 40. The deletes then remove the directions of 40, the points of
    // 12, the machines of 3, the plants of 7 and finally the route.
    const QString plants = QStringLiteral("(") + kMachinesOfPlants + QLatin1Char(')');
    const QString machines = QStringLiteral("(SELECT RMID FROM RMachine WHERE RFID IN ") + plants + QLatin1Char(')');
    const QString points = QStringLiteral("(SELECT RPID FROM RPoint WHERE RMID IN ") + machines + QLatin1Char(')');
    return DeleteInOrder(connection,
                         {QStringLiteral("DELETE FROM RDirection WHERE RPID IN ") + points,
                          QStringLiteral("DELETE FROM RPoint WHERE RMID IN ") + machines,
                          QStringLiteral("DELETE FROM RMachine WHERE RFID IN ") + plants,
                          QStringLiteral("DELETE FROM RPlant WHERE RRID = ?")},
                         QStringLiteral("DELETE FROM Route WHERE RRID = ?"), rrid);
}

RouteAddition AddMachineToRoute(DbConnection &connection, qint32 rrid, qint32 machineId, qint32 plantId,
                                qint32 &rfid, qint32 *rmid)
{
    HierarchyTransaction transaction(connection);
    // Works on a copy, so the caller's rfid changes only once the rows are committed. With Already
    // or Failed it keeps its old value.
    qint32 plantKey = rfid;
    const RouteAddition result = AddMachineRows(connection, rrid, machineId, plantId, plantKey, rmid);
    if (result != RouteAddition::Added)
        return result; // the scope rolls back what was written
    if (!transaction.Commit())
        return RouteAddition::Failed;
    rfid = plantKey;
    return result;
}

bool AddPlantToRoute(DbConnection &connection, qint32 rrid, qint32 plantId, qint32 &rfid)
{
    // The machines are read before the transaction begins. A plant without machines gives an empty
    // list; the call then returns true after an empty commit, with no row added and rfid
    // unchanged.
    const auto machines =
        Read(connection, QStringLiteral("SELECT MachineID FROM Machine WHERE PlantID = ? ORDER BY TreeOrder, MachineID"),
             {plantId});
    if (!machines)
        return false;
    HierarchyTransaction transaction(connection);
    qint32 plantKey = rfid;
    for (const auto &row : machines->rows) {
        // Already is accepted, so adding a plant that is partly in the route fills in the missing
        // machines. Failed gives up the whole plant, including machines added earlier in this
        // loop.
        if (AddMachineRows(connection, rrid, RoutestoreInt(row.value(0)), plantId, plantKey, nullptr) == RouteAddition::Failed)
            return false;
    }
    if (!transaction.Commit())
        return false;
    rfid = plantKey;
    return true;
}

DbResult<qint64> SetRouteDirectionIncluded(DbConnection &connection, qint32 rdid, bool excluded)
{
    // The number answered is 0 when no row has this RDID, which differs from a failed statement.
    return SetIncluded(connection, QStringLiteral("UPDATE RDirection SET RDSpBoolean = ? WHERE RDID = ?"), rdid,
                       excluded);
}

DbResult<qint64> SetRoutePointIncluded(DbConnection &connection, qint32 rpid, bool excluded)
{
    // Only the flag of the point is written; the flags of the directions below it stay as they
    // are.
    return SetIncluded(connection, QStringLiteral("UPDATE RPoint SET RPSpBoolean = ? WHERE RPID = ?"), rpid, excluded);
}

DbResult<qint64> SetDirectionIncludedInRoutes(DbConnection &connection, qint32 directionId, bool excluded)
{
    // The condition uses the DirectionID and not the key of one route row, so the flag changes in
    // all routes and filters that hold the direction, and the count can be above 1.
    return SetIncluded(connection, QStringLiteral("UPDATE RDirection SET RDSpBoolean = ? WHERE DirectionID = ?"),
                       directionId, excluded);
}

bool SaveRouteOrder(DbConnection &connection, QChar letter, const QVector<qint32> &keysInOrder)
{
    QString table, key, index;
    // An unknown letter is refused before the transaction starts, since there is no table to write
    // to.
    if (!RouteTableOf(letter, &table, &key, &index))
        return false;
    // The placeholders are filled in the order table, index column, key column. The two question
    // marks remain for the position and the key.
    const QString sql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(table, index, key);
    HierarchyTransaction transaction(connection);
    for (qsizetype i = 0; i < keysInOrder.size(); ++i) {
        // Positions start at 1 and follow the list: keys 30, 10, 20 give row 30 the index 1, row
        // 10 the index 2 and row 20 the index 3. A key that matches no row is passed over without
        // an error, while a failed statement takes back the whole order.
        if (!Run(connection, sql, {qint32(i + 1), keysInOrder[i]}))
            return false;
    }
    return transaction.Commit();
}

// ---------------------------------------------------------------- reads

DbResult<QVector<RouteListRow>> ReadRouteList(DbConnection &connection, int mode)
{
    QString where;
    // The kind of a row is in RRDir: 0 is a filter, 1 and 2 are routes. The chooser for filters
    // thus also offers kind 1, but leaves out kind 2.
    switch (mode) {
    case RouteListMode::FilterChooser: where = QStringLiteral("RRDir = 1 OR RRDir = 0"); break;
    case RouteListMode::Routes: where = QStringLiteral("RRDir = 1 OR RRDir = 2"); break;
    case RouteListMode::Filters: where = QStringLiteral("RRDir = 0"); break;
    // An unknown mode gives an empty list and asks the database nothing.
    default: return QVector<RouteListRow>();
    }
    // The statement keeps its letter case: only the names it reads are data.
    const auto rows = connection.Select(QStringLiteral("SELECT RRID, RRName, RRDir FROM Route WHERE ") + where
                                        + QStringLiteral(" ORDER BY RRID"));
    if (!rows)
        return FailureOf(connection);
    QVector<RouteListRow> list;
    list.reserve(rows->rows.size());
    for (const auto &row : rows->rows)
        list.append(RouteListRow{RoutestoreInt(row.value(0)), row.value(1).toString(), RoutestoreInt(row.value(2))});
    return list;
}

DbResult<RouteTreeRows> ReadRouteTree(DbConnection &connection, RouteTreeScope scope, qint32 key, bool directionsByKey,
                                      RouteTreeRows *readSoFar)
{
    // The joins from a level up to the row the scope names, and its condition.
    QString toMachine, toPlant, machineWhere, pointWhere;
    // Each scope fills in the joins and the condition so that the statements below differ only in
    // these parts and each bind `key` once. For a route, the join to RMachine must come before the
    // one to RPlant, because the second refers to the first.
    switch (scope) {
    case RouteTreeScope::Route:
        toPlant = QStringLiteral(" INNER JOIN RPlant ON RMachine.RFID = RPlant.RFID");
        machineWhere = QStringLiteral(" WHERE RPlant.RRID = ?");
        toMachine = QStringLiteral(" INNER JOIN RMachine ON RPoint.RMID = RMachine.RMID") + toPlant;
        pointWhere = machineWhere;
        break;
    case RouteTreeScope::Plant:
        machineWhere = QStringLiteral(" WHERE RMachine.RFID = ?");
        toMachine = QStringLiteral(" INNER JOIN RMachine ON RPoint.RMID = RMachine.RMID");
        pointWhere = machineWhere;
        break;
    // Points hold the machine's key themselves, so this scope needs no joins. The machine
    // condition stays empty because the machine level is not read.
    case RouteTreeScope::Machine:
        pointWhere = QStringLiteral(" WHERE RPoint.RMID = ?");
        break;
    }

    RouteTreeRows tree;
    // A failed level: what was read above it goes to `readSoFar`.
    auto failed = [&]() -> DbResult<RouteTreeRows> {
        // The lists are filled from the top level down, so a caller that passes `readSoFar` gets
        // the levels read before the failure and can still use them.
        if (readSoFar != nullptr)
            *readSoFar = tree;
        return FailureOf(connection);
    };
    // Plants are read for a whole route only. In the other scopes tree.Plants stays empty, and so
    // does tree.Machines in the Machine scope.
    if (scope == RouteTreeScope::Route) {
        const auto plants = Read(connection,
                                 QStringLiteral("SELECT RPlant.RFID, RPlant.RRID, RPlant.PlantID, Plant.Name FROM Plant "
                                                "INNER JOIN RPlant ON Plant.PlantID = RPlant.PlantID WHERE RPlant.RRID "
                                                "= ? ORDER BY RPlant.RFIndex, RPlant.RFID"),
                                 {key});
        if (!plants)
            return failed();
        for (const auto &row : plants->rows) {
            tree.Plants.append(TreeRowOf(row));
        }
    }
    if (scope != RouteTreeScope::Machine) {
        // The inner join to Machine drops a route row whose machine no longer exists; the other
        // levels do the same with their own tables. Sorting by the parent key first keeps the
        // children of one parent together, in their route order.
        const auto machines =
            Read(connection,
                 QStringLiteral("SELECT RMachine.RMID, RMachine.RFID, RMachine.MachineID, Machine.Name FROM Machine "
                                "INNER JOIN RMachine ON Machine.MachineID = RMachine.MachineID")
                     + toPlant + machineWhere
                     + QStringLiteral(" ORDER BY RMachine.RFID, RMachine.RMIndex, RMachine.RMID"),
                 {key});
        if (!machines)
            return failed();
        for (const auto &row : machines->rows) {
            tree.Machines.append(TreeRowOf(row));
        }
    }
    const auto points =
        Read(connection,
             QStringLiteral("SELECT RPoint.RPID, RPoint.RMID, RPoint.PointID, Point.Name, Point.FlagKey, "
                            "RPoint.RPSpBoolean FROM Point INNER JOIN RPoint ON Point.PointID = RPoint.PointID")
                 + toMachine + pointWhere + QStringLiteral(" ORDER BY RPoint.RMID, RPoint.RPIndex, RPoint.RPID"),
             {key});
    if (!points)
        return failed();
    for (const auto &row : points->rows) {
        RouteTreeRow r = TreeRowOf(row);
        r.PointKind = PointKindFromFlagKey(row.value(4));
        // Column 5 is the flag of the route row. Null is read as 0 and therefore as not included.
        r.Included = RoutestoreInt(row.value(5)) != 0;
        tree.Points.append(r);
    }
    // Within a point the directions come either by DirectionID or in the order stored for the
    // route. The point key stays the first sort column in both cases, so the directions of a point
    // remain together.
    const QString order = directionsByKey ? QStringLiteral(" ORDER BY RDirection.RPID, Direction.DirectionID")
                                          : QStringLiteral(" ORDER BY RDirection.RPID, RDirection.RDIndex, RDirection.RDID");
    const auto directions =
        Read(connection,
             QStringLiteral("SELECT RDirection.RDID, RDirection.RPID, RDirection.DirectionID, Direction.Name, "
                            "Direction.Triaxial, Direction.TriaxialNo, RDirection.RDSpBoolean FROM Direction INNER "
                            "JOIN RDirection ON Direction.DirectionID = RDirection.DirectionID INNER JOIN RPoint ON "
                            "RDirection.RPID = RPoint.RPID")
                 + toMachine + pointWhere + order,
             {key});
    if (!directions)
        return failed();
    for (const auto &row : directions->rows) {
        RouteTreeRow r = TreeRowOf(row);
        // Columns 4 to 6 exist at this level only. Triaxial and TriaxialNo come from the direction
        // itself, the included flag from its row in the route, so the same direction can be
        // included in one route and not in another.
        r.Triaxial = RoutestoreInt(row.value(4)) != 0;
        r.TriaxialNo = RoutestoreInt(row.value(5));
        r.Included = RoutestoreInt(row.value(6)) != 0;
        tree.Directions.append(r);
    }
    return tree;
}

double LastRouteMeasurementDate(DbConnection &connection, qint32 rrid)
{
    if (rrid <= 0)
        return 0;
    const auto value = Read(connection,
                            QStringLiteral("SELECT MAX(Data.MeasDate) AS MaxDate FROM Plant INNER JOIN RPlant ON "
                                           "Plant.PlantID = RPlant.PlantID INNER JOIN Machine ON Plant.PlantID = "
                                           "Machine.PlantID INNER JOIN Point ON Machine.MachineID = Point.MachineID "
                                           "INNER JOIN Direction ON Point.PointID = Direction.PointID INNER JOIN Data "
                                           "ON Direction.DirectionID = Data.DirectionID WHERE RPlant.RRID = ?"),
                            {rrid});
    // MAX over no rows gives one row with null, so null is the usual sign of "not measured". A
    // failed read also answers 0, and the caller cannot tell the two apart from the value.
    if (!value || value->IsEmpty() || value->rows.first().value(0).isNull())
        return 0;
    bool ok = false;
    const double date = value->rows.first().value(0).toDouble(&ok);
    // The time of day is cut off: 45210.73 becomes 45210, the start of that day.
    return ok ? std::floor(date) : 0;
}

DbResult<QVector<qint32>> TriaxialGroupMembers(DbConnection &connection, qint32 directionId)
{
    const auto rows =
        Read(connection, QStringLiteral("SELECT Triaxial, TriaxialNo FROM Direction WHERE DirectionID = ?"), {directionId});
    if (!rows)
        return FailureOf(connection);
    // A direction that does not exist and one that is not triaxial both give an empty list, which
    // is not an error.
    if (rows->IsEmpty() || RoutestoreInt(rows->rows.first().value(0)) == 0)
        return QVector<qint32>();
    // TriaxialNo is the place of the direction in its group, counted from 0, so subtracting it
    // leads to the first member. Direction 42 with TriaxialNo 2 gives 40, 41 and 42, and so does
    // direction 40 with TriaxialNo 0. This relies on the three keys being consecutive; the rows of
    // the other two are not read here.
    const qint32 first = directionId - RoutestoreInt(rows->rows.first().value(1));
    return QVector<qint32>{first, first + 1, first + 2};
}

DbResult<bool> DirectionInAnyRoute(DbConnection &connection, qint32 directionId)
{
    const auto rows =
        Read(connection, QStringLiteral("SELECT COUNT(*) FROM RDirection WHERE DirectionID = ?"), {directionId});
    // COUNT gives a row even when the answer is 0, so an empty result is treated as a failure and
    // not as "in no route".
    if (!rows || rows->IsEmpty())
        return FailureOf(connection);
    return RoutestoreInt(rows->rows.first().value(0)) > 0;
}

DbResult<bool> DirectionIsTriaxial(DbConnection &connection, qint32 directionId)
{
    const auto rows = Read(connection, QStringLiteral("SELECT Triaxial FROM Direction WHERE DirectionID = ?"), {directionId});
    if (!rows)
        return FailureOf(connection);
    // A direction that does not exist answers false, the same as one that is not triaxial.
    return !rows->IsEmpty() && RoutestoreInt(rows->rows.first().value(0)) != 0;
}

DbResult<QVector<qint32>> MachineDirectionsOf(DbConnection &connection, qint32 directionId)
{
    // The first read climbs from the direction to its machine, the second comes down to all
    // directions of that machine, the given one included.
    const auto machine = Read(connection,
                              QStringLiteral("SELECT Machine.MachineID FROM Machine INNER JOIN Point ON "
                                             "Machine.MachineID = Point.MachineID INNER JOIN Direction ON "
                                             "Point.PointID = Direction.PointID WHERE Direction.DirectionID = ?"),
                              {directionId});
    if (!machine)
        return FailureOf(connection);
    if (machine->IsEmpty())
        return QVector<qint32>();
    const auto rows = Read(connection,
                           QStringLiteral("SELECT Direction.DirectionID FROM Point INNER JOIN Direction ON "
                                          "Point.PointID = Direction.PointID WHERE Point.MachineID = ? ORDER BY "
                                          "Direction.DirectionID"),
                           {RoutestoreInt(machine->rows.first().value(0))});
    if (!rows)
        return FailureOf(connection);
    QVector<qint32> keys;
    for (const auto &row : rows->rows)
        keys.append(RoutestoreInt(row.value(0)));
    return keys;
}

void CopyCollectionPart(DirectionSettingsRecord &to, const DirectionSettingsRecord &from)
{
    // The copy is made field by field, so whatever is not listed keeps the value it had in `to`. A
    // new collection field must be added here, or it will not be carried over.
    to.RCollectBC = from.RCollectBC;
    to.RCollectTime = from.RCollectTime;
    to.RFmax = from.RFmax;
    to.RResolution = from.RResolution;
    to.RSampleNos = from.RSampleNos;
    to.RTransdID = from.RTransdID;
    to.NarrowAL3 = from.NarrowAL3;
    to.NarrowAL4 = from.NarrowAL4;
    to.NarrowAL5 = from.NarrowAL5;
    to.NarrowAL6 = from.NarrowAL6;
    to.RCollectEnv_FRange = from.RCollectEnv_FRange;
    to.REVIV_FreqRange = from.REVIV_FreqRange;
    to.REVIV_Resolution = from.REVIV_Resolution;
    to.REVIV_Transducer = from.REVIV_Transducer;
    to.REVIV_TransType = from.REVIV_TransType;
    to.REVIV_TransSensitivity = from.REVIV_TransSensitivity;
    to.REVIV_UnitName = from.REVIV_UnitName;
    to.REVIV_Trans_Power = from.REVIV_Trans_Power;
    to.REVIV_SP_HI_PASS = from.REVIV_SP_HI_PASS;
    to.REVIV_SP_Sync = from.REVIV_SP_Sync;
    to.REVIV_Tacho_Speed = from.REVIV_Tacho_Speed;
    to.REVIV_MeasureRPM = from.REVIV_MeasureRPM;
    to.REVIV_SP_AverageType = from.REVIV_SP_AverageType;
    to.REVIV_SP_Window = from.REVIV_SP_Window;
    to.REVIV_Speed_Teeth = from.REVIV_Speed_Teeth;
    to.TotalHPF = from.TotalHPF;
    to.SpectraHPF = from.SpectraHPF;
    to.TotalLPF = from.TotalLPF;
}

MachineCollectionWrite SaveMachineCollectionSettings(DbConnection &connection, qint32 directionId,
                                                     const std::function<void(DirectionSettingsRecord &)> &apply,
                                                     qint32 *failedDirection)
{
    // Cleared at the start so that an old value is not taken for the result. If the call fails and
    // this is still 0, the cause was not a single direction but the read of the list or the final
    // commit.
    if (failedDirection)
        *failedDirection = 0;
    const auto directions = MachineDirectionsOf(connection, directionId);
    if (!directions)
        return MachineCollectionWrite::Failed;
    // An empty list means the direction has no machine to be found, and this is reported apart
    // from a database failure.
    if (directions->isEmpty())
        return MachineCollectionWrite::NoMachine;
    // All directions of the machine are saved or none: each return inside the loop leaves this
    // scope without Commit.
    HierarchyTransaction transaction(connection);
    for (qint32 key : *directions) {
        DirectionSettingsRecord record;
        if (!ReadDirectionSettings(connection, key, record)) {
            if (failedDirection)
                *failedDirection = key;
            // A failure may leave no error on the connection. The caller then gets NoCurrentRecord
            // with the direction's key as its text, while an error already set is kept.
            if (!connection.LastError().IsSet())
                connection.SetError(DbErrorNumber::NoCurrentRecord, QString::number(key));
            return MachineCollectionWrite::Failed;
        }
        // `apply` changes the record just read, so a field it does not touch is written back with
        // the direction's own stored value. It runs once for each direction and must not depend on
        // being called only once.
        apply(record);
        if (!SaveDirectionSettings(connection, key, record, false, true)) {
            if (failedDirection)
                *failedDirection = key;
            if (!connection.LastError().IsSet())
                connection.SetError(DbErrorNumber::NoCurrentRecord, QString::number(key));
            return MachineCollectionWrite::Failed;
        }
    }
    return transaction.Commit() ? MachineCollectionWrite::Written : MachineCollectionWrite::Failed;
}

bool SaveTriaxialGroupCollection(DbConnection &connection, qint32 directionId, const TriaxialGroupCollection &group)
{
    const auto members = TriaxialGroupMembers(connection, directionId);
    if (!members)
        return false;
    // REVIV_Transducer is a fixed 3 in the text and has no entry in `values`. The other columns
    // are bound in the order written here, so a new column needs its value at the same place in
    // the list below.
    QString sql = QStringLiteral(
        "UPDATE Direction SET REVIV_FreqRange = ?, REVIV_SP_Sync = ?, RSampleNos = ?, REVIV_Tacho_Speed = ?, "
        "REVIV_MeasureRPM = ?, REVIV_SP_Window = ?, REVIV_SP_HI_PASS = ?, REVIV_SP_AverageType = ?, "
        "REVIV_Transducer = 3, REVIV_Resolution = ?");
    // A sample number of 256 is stored as 255, and other numbers go in unchanged. The envelope
    // field NarrowAL3 follows the same rule.
    QVariantList values{group.FreqRange, group.SpSync, group.SampleNos == 256 ? 255 : group.SampleNos,
                        group.TachoSpeed, group.MeasureRPM, group.SpWindow, group.SpHiPass, group.SpAverageType,
                        group.Resolution};
    // Columns and values are added together and before the WHERE clause. Without an envelope both
    // columns stay out of the statement and keep what is stored.
    if (group.Envelope) {
        sql += QStringLiteral(", NarrowAL6 = ?, NarrowAL3 = ?");
        values << DbConnection::ToSingle(group.NarrowAL6) << (group.NarrowAL3 == 256 ? 255 : group.NarrowAL3);
    }
    sql += QStringLiteral(" WHERE DirectionID = ?");
    HierarchyTransaction transaction(connection);
    // Each member gets its own copy of the values, with its key at the end where the question mark
    // of the WHERE clause stands. Appending to the shared list would leave the keys of earlier
    // members in it. For a direction that is not triaxial the list is empty: nothing is written
    // and the result is that of the commit.
    for (qint32 member : *members) {
        QVariantList bound = values;
        bound << member;
        if (!Run(connection, sql, bound))
            return false;
    }
    return transaction.Commit();
}
