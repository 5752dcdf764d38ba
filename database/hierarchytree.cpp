/*
 * Turns rows of the plant, machine, point and direction tables into the nodes of the tree and the
 * entries of the direction list, for the whole hierarchy (route key 0) or for one route. Each
 * level is read by its own function, and a node carries its own key and its parent's key, so the
 * levels fit together by key text. When the main query of a list fails the result is nullopt,
 * which differs from an empty list. Sibling order and alarm states are handled here too, with the
 * table chosen by the letter of the node key.
 */
#include "database/hierarchytree.h"

#include "common/mainwindowstate.h"
#include "database/connection.h"
#include "database/hierarchykeys.h"
#include "database/hierarchytransaction.h"
#include "database/measurementcommon.h"
#include "database/measurementdates.h"
#include "database/sqldialect.h"

namespace {

// For the statements that do not go through TreeQuery: the text is adapted to the connection's SQL
// dialect and run directly.
std::optional<DbRows> Query(DbConnection &connection, const QString &sql, const QVariantList &values)
{
    return connection.Select(AdaptSqlDialect(sql, connection), values);
}

// The reads a tree expansion runs, kept prepared between expansions.
std::optional<DbRows> TreeQuery(DbConnection &connection, const QString &sql, const QVariantList &values)
{
    return MeasurementSelect(connection, Adapted(connection, sql), values);
}

// A null key becomes 0, so callers cannot tell the two apart. The value is read as 64 bits and
// then narrowed to 32.
qint32 ToKey(const QVariant &value)
{
    return value.isNull() ? 0 : static_cast<qint32>(value.toLongLong());
}

// A null name gives an empty text, so it can be joined into a path without a test.
QString NameText(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

int IntOrZero(const QVariant &value)
{
    return value.isNull() ? 0 : value.toInt();
}

// A direction from a row of DirectionID, Name, PointID, Triaxial, TriaxialNo, FlagAlarm.
HierarchyNodeRow DirectionRow(const QVector<QVariant> &r)
{
    // The cells are taken by position, so each query that feeds this function must select the six
    // columns in exactly this order. ReadTreePoints and ReadTreeDirections both do.
    HierarchyNodeRow row;
    row.Id = ToKey(r.at(0));
    row.ParentId = ToKey(r.at(2));
    row.Key = MakeTreeNodeKey(QLatin1Char('D'), row.Id);
    // The parent letter is fixed here, while ReadTreePoints takes a point's letter from
    // PointKeyLetter. The two keys match only for a kind of point whose letter is S.
    row.ParentKey = MakeTreeNodeKey(QLatin1Char('S'), row.ParentId);
    row.Text = NameText(r.at(1));
    const bool triaxial = IntOrZero(r.at(3)) != 0;
    row.Picture = DirectionPicture(triaxial, IntOrZero(r.at(4)));
    row.AlarmState = IntOrZero(r.at(5));
    // -1 marks a direction outside a triaxial group, which leaves 0 free as a number within one.
    // Triaxial 1 with TriaxialNo 2 gives 2, Triaxial 1 with a null number gives 0, and Triaxial 0
    // gives -1 whatever the number column holds.
    row.TriaxialNo = triaxial ? IntOrZero(r.at(4)) : -1;
    return row;
}

} // namespace

// One of three statements is chosen. Without a route the date filter is not consulted and the
// plants come in their own tree order; with a route they come in the order of the route's places.
// The three select the same columns in the same order, so one loop can read them all.
std::optional<QVector<HierarchyNodeRow>> ReadTreePlants(DbConnection &connection, qint32 routeKey,
                                                        const TreeDateFilterState &dateFilter)
{
    QString sql;
    QVariantList values;
    if (routeKey == 0) {
        sql = QStringLiteral("SELECT Plant.PlantID, Plant.Name, Plant.FlagAlarm FROM Plant ORDER BY Plant.TreeOrder, Plant.PlantID");
    } else if (!dateFilter.Enabled) {
        sql = QStringLiteral("SELECT Plant.PlantID, Plant.Name, Plant.FlagAlarm FROM Plant INNER JOIN RPlant ON "
                             "Plant.PlantID = RPlant.PlantID WHERE RPlant.RRID = ? ORDER BY RPlant.RFIndex, RPlant.RFID");
        values << routeKey;
    } else {
        // One row per route place of a plant that has a spectrum on the day
        // (grouped, so a day with many measurements still gives one row).
        values << routeKey;
        // The route key is already in `values` when SqlDateDay receives the list, so it stays the
        // first parameter and matches RRID = ?. The pieces are joined with no space around the day
        // condition, so that text has to bring its own separators. RFIndex and RFID are in the
        // grouping because the ORDER BY needs them, and they keep two places of one plant as
        // separate groups.
        sql = QStringLiteral("SELECT Plant.PlantID, Plant.Name, Plant.FlagAlarm FROM Plant INNER JOIN RPlant ON "
                             "Plant.PlantID = RPlant.PlantID INNER JOIN Machine ON Plant.PlantID = Machine.PlantID INNER JOIN Point ON "
                             "Machine.MachineID = Point.MachineID INNER JOIN Direction ON Point.PointID = "
                             "Direction.PointID INNER JOIN Data ON Direction.DirectionID = Data.DirectionID WHERE "
                             "RPlant.RRID = ? AND")
            + SqlDateDay(QStringLiteral("Data.MeasDate"), dateFilter.Day, values)
            + QStringLiteral("GROUP BY RPlant.RFIndex, RPlant.RFID, Plant.PlantID, Plant.Name, Plant.FlagAlarm ORDER BY "
                             "RPlant.RFIndex, RPlant.RFID");
    }
    auto rows = TreeQuery(connection, sql, values);
    if (!rows)
        return std::nullopt;
    QVector<HierarchyNodeRow> result;
    // Only neighbouring repeats are dropped: the ids 5, 5, 7, 5 give 5, 7, 5. As the start value
    // is 0, a first row whose key is null or 0 is dropped as well.
    qint32 previous = 0;
    for (qsizetype i = 0; i < rows->Count(); ++i) {
        const qint32 id = ToKey(rows->rows.at(i).at(0));
        if (id == previous)
            continue;
        previous = id;
        HierarchyNodeRow row;
        row.Id = id;
        row.Key = MakeTreeNodeKey(QLatin1Char('I'), id);
        // Plants are the top level here, so their parent is a fixed key and ParentId keeps its
        // default.
        row.ParentKey = QStringLiteral("R");
        row.Text = NameText(rows->rows.at(i).at(1));
        row.AlarmState = IntOrZero(rows->rows.at(i).at(2));
        row.Picture = TreePicture::Plant;
        result << row;
    }
    return result;
}

// The result has three states: true, false, and nullopt for a test that could not be made.
// ReadTreeMachines relies on the difference, since it hides a machine only on a definite false.
std::optional<bool> MachineHasDataOnDay(DbConnection &connection, qint32 machineKey, double day)
{
    QVariantList values{machineKey};
    // The join with RMachine counts a measurement once for each route place of the machine: 3
    // measurements and 2 places give 6. The number therefore serves only for the comparison with
    // zero. A machine without a route place counts 0.
    const QString sql =
        QStringLiteral("SELECT COUNT(*) FROM Machine INNER JOIN Point ON Machine.MachineID = Point.MachineID INNER "
                       "JOIN RMachine ON Machine.MachineID = RMachine.MachineID INNER JOIN Direction ON Point.PointID "
                       "= Direction.PointID INNER JOIN Data ON Direction.DirectionID = Data.DirectionID WHERE "
                       "Machine.MachineID = ? AND")
        + SqlDateDay(QStringLiteral("Data.MeasDate"), day, values);
    auto rows = Query(connection, sql, values);
    // COUNT without a GROUP BY yields one row even when nothing matches, so an empty result is
    // treated like a failed query and not as "no data".
    if (!rows || rows->IsEmpty())
        return std::nullopt;
    return rows->rows.at(0).value(0).toLongLong() > 0;
}

// The date filter works here with and without a route, unlike in ReadTreePlants. It is not part of
// the statement: each machine read is tested by a query of its own, so the cost grows with the
// number of machines in the plant.
std::optional<QVector<HierarchyNodeRow>> ReadTreeMachines(DbConnection &connection, qint32 plantKey, qint32 routeKey,
                                                          const TreeDateFilterState &dateFilter)
{
    QString sql;
    QVariantList values;
    if (routeKey == 0) {
        sql = QStringLiteral("SELECT Machine.MachineID, Machine.PlantID, Machine.Name, Machine.FlagAlarm FROM Machine WHERE "
                             "Machine.PlantID = ? ORDER BY Machine.TreeOrder, Machine.MachineID");
        values << plantKey;
    } else {
        // RMachine has no route key of its own in this join; the route is reached through RPlant
        // by RFID. The order is that of the machine's place in the route, not Machine.TreeOrder.
        sql = QStringLiteral("SELECT Machine.MachineID, Machine.PlantID, Machine.Name, Machine.FlagAlarm FROM Machine INNER JOIN "
                             "RMachine ON Machine.MachineID = RMachine.MachineID INNER JOIN RPlant ON RPlant.RFID = "
                             "RMachine.RFID WHERE RPlant.RRID = ? AND Machine.PlantID = ? ORDER BY RMachine.RMIndex, "
                             "RMachine.RMID");
        // The order follows the question marks: the route comes before the plant.
        values << routeKey << plantKey;
    }
    auto rows = TreeQuery(connection, sql, values);
    if (!rows)
        return std::nullopt;
    QVector<HierarchyNodeRow> result;
    for (qsizetype i = 0; i < rows->Count(); ++i) {
        HierarchyNodeRow row;
        row.Id = ToKey(rows->rows.at(i).at(0));
        row.ParentId = ToKey(rows->rows.at(i).at(1));
        if (dateFilter.Enabled) {
            // A failing test keeps the machine.
            const std::optional<bool> has = MachineHasDataOnDay(connection, row.Id, dateFilter.Day);
            if (has && !*has)
                continue;
        }
        row.Key = MakeTreeNodeKey(QLatin1Char('M'), row.Id);
        row.ParentKey = MakeTreeNodeKey(QLatin1Char('I'), row.ParentId);
        row.Text = NameText(rows->rows.at(i).at(2));
        row.AlarmState = IntOrZero(rows->rows.at(i).at(3));
        row.Picture = TreePicture::Machine;
        result << row;
    }
    return result;
}

// Points and directions are read with one query each and merged in memory, instead of one
// direction query for each point. The result is flat, and a vibration point is followed directly
// by its directions. If only the direction query fails, the points are still returned without
// them.
std::optional<QVector<HierarchyNodeRow>> ReadTreePoints(DbConnection &connection, qint32 machineKey, qint32 routeKey)
{
    QString pointSql;
    QString directionSql;
    QVariantList values;
    if (routeKey == 0) {
        pointSql = QStringLiteral("SELECT Point.PointID, Point.MachineID, Point.Name, Point.FlagKey, Point.FlagAlarm FROM Point WHERE "
                                  "Point.MachineID = ? ORDER BY Point.TreeOrder, Point.PointID");
        directionSql = QStringLiteral(
            "SELECT Direction.DirectionID, Direction.Name, Direction.PointID, Direction.Triaxial, Direction.TriaxialNo, "
            "Direction.FlagAlarm "
            "FROM Direction INNER JOIN Point ON Direction.PointID = Point.PointID WHERE Point.MachineID = ? ORDER BY "
            "Direction.PointID, Direction.TreeOrder, Direction.DirectionID");
        // Both statements run with this one list, so they must keep the same question marks in the
        // same order. A parameter added to one of them needs its counterpart in the other.
        values << machineKey;
    } else {
        pointSql = QStringLiteral(
            "SELECT Point.PointID, Point.MachineID, Point.Name, Point.FlagKey, Point.FlagAlarm FROM RPlant INNER JOIN "
            "Plant ON "
            "RPlant.PlantID = Plant.PlantID INNER JOIN Machine ON Plant.PlantID = Machine.PlantID INNER JOIN Point ON "
            "Machine.MachineID = Point.MachineID INNER JOIN RMachine ON Machine.MachineID = RMachine.MachineID AND "
            "RPlant.RFID = RMachine.RFID INNER JOIN RPoint ON RMachine.RMID = RPoint.RMID AND Point.PointID = "
            "RPoint.PointID WHERE RPlant.RRID = ? AND Point.MachineID = ? ORDER BY RPoint.RPIndex, RPoint.RPID");
        // A direction belongs to the route only while its RDSpBoolean is non-zero; a row with 0 or
        // null is left out. The order is by place in the route and not by point, which the
        // grouping below makes harmless.
        directionSql = QStringLiteral(
            "SELECT Direction.DirectionID, Direction.Name, Direction.PointID, Direction.Triaxial, Direction.TriaxialNo, "
            "Direction.FlagAlarm "
            "FROM Direction INNER JOIN RDirection ON Direction.DirectionID = RDirection.DirectionID INNER JOIN RPoint "
            "ON RPoint.RPID = RDirection.RPID INNER JOIN RMachine ON RMachine.RMID = RPoint.RMID INNER JOIN RPlant ON "
            "RPlant.RFID = RMachine.RFID INNER JOIN Point ON Direction.PointID = Point.PointID WHERE "
            "RDirection.RDSpBoolean <> 0 AND RPlant.RRID = ? AND Point.MachineID = ? ORDER BY RDirection.RDIndex, "
            "RDirection.RDID");
        values << routeKey << machineKey;
    }
    auto points = TreeQuery(connection, pointSql, values);
    if (!points)
        return std::nullopt;
    // The hash has no order of its own, but it does not need one: the points query gives the order
    // of the points, and each vector keeps the order of the direction query. Points 7 and 9 with
    // directions a and b of 7 and c of 9 come out as 7, a, b, 9, c.
    QHash<qint32, QVector<HierarchyNodeRow>> directionsOfPoint;
    if (!points->IsEmpty()) {
        auto directions = TreeQuery(connection, directionSql, values);
        if (directions) {
            for (const auto &r : std::as_const(directions->rows)) {
                const HierarchyNodeRow row = DirectionRow(r);
                directionsOfPoint[row.ParentId] << row;
            }
        }
    }
    QVector<HierarchyNodeRow> result;
    result.reserve(points->Count());
    for (const auto &r : std::as_const(points->rows)) {
        HierarchyNodeRow row;
        row.Id = ToKey(r.at(0));
        row.ParentId = ToKey(r.at(1));
        // The kind read from FlagKey decides the key letter, the picture and whether directions
        // are listed, so it is worked out once for the row.
        const int kind = PointKindFromFlagKey(r.at(3));
        row.Key = MakeTreeNodeKey(PointKeyLetter(kind), row.Id);
        row.ParentKey = MakeTreeNodeKey(QLatin1Char('M'), row.ParentId);
        row.Text = NameText(r.at(2));
        row.AlarmState = IntOrZero(r.at(4));
        row.Picture = PointPicture(kind);
        result << row;
        // Directions of other kinds of point were read with the rest but are not shown. value()
        // gives an empty vector for a point without directions and adds nothing to the hash.
        if (kind == PointKind::Vibration)
            result << directionsOfPoint.value(row.Id);
    }
    return result;
}

// Gives the directions of a single point in tree order, whatever route is chosen. The columns must
// stay in the order that DirectionRow reads.
std::optional<QVector<HierarchyNodeRow>> ReadTreeDirections(DbConnection &connection, qint32 pointKey)
{
    auto rows = connection.Select(QStringLiteral("SELECT DirectionID, Name, PointID, Triaxial, TriaxialNo, FlagAlarm FROM Direction "
                                                 "WHERE Direction.PointID = ? ORDER BY Direction.TreeOrder, "
                                                 "Direction.DirectionID"),
                                  {pointKey});
    if (!rows)
        return std::nullopt;
    QVector<HierarchyNodeRow> result;
    for (const auto &r : std::as_const(rows->rows))
        result << DirectionRow(r);
    return result;
}

namespace {

// A cell of a direction list query's row (each column looked up by name once
// a query, not once a row); a column the query lacks is null.
QVariant ListCell(const QVector<QVariant> &r, int column)
{
    // value() is used instead of at(), so a row shorter than expected also gives a null cell.
    return column < 0 ? QVariant() : r.value(column);
}

// A key as the key texts carry it: no negative numbers.
qint32 ListKey(const QVector<QVariant> &r, int column)
{
    // Null and negative keys both end as 0: -3 gives 0, and 12 stays 12.
    return std::max<qint32>(0, ToKey(ListCell(r, column)));
}

// The direction list's rows of the machine's points whose FlagKey is not "0".
std::optional<QVector<DirectionListRow>> ReadDirectionListPoints(DbConnection &connection, qint32 machineKey,
                                                                 bool withTexts)
{
    // FlagKey is compared as text with a bound "0"; a null FlagKey does not satisfy <> in SQL, so
    // such a point is left out. The statement has no ORDER BY, so the rows come as the database
    // delivers them and each carries its TreeOrder in Order.
    QVector<DirectionListRow> rows;
    const QString sep = QStringLiteral("\\");
    auto points = TreeQuery(connection,
                            QStringLiteral("SELECT ")
                                + (withTexts ? QStringLiteral("Machine.Name AS MName, Point.Name AS PName, ") : QString())
                                + QStringLiteral("Point.PointID, Point.FlagKey, Point.TreeOrder AS PTreeOrder FROM "
                                                 "Machine INNER JOIN Point ON Machine.MachineID = Point.MachineID WHERE "
                                                 "Point.FlagKey <> ? AND Machine.MachineID = ?"),
                            {QStringLiteral("0"), machineKey});
    if (!points)
        return std::nullopt;
    // Without texts the two name columns are not selected; their positions are then not used,
    // because the loop reads them only under `withTexts`.
    const int pointId = points->ColumnIndex(QStringLiteral("PointID"));
    const int pointMachine = points->ColumnIndex(QStringLiteral("MName"));
    const int pointName = points->ColumnIndex(QStringLiteral("PName"));
    const int pointOrder = points->ColumnIndex(QStringLiteral("PTreeOrder"));
    const int pointKind = points->ColumnIndex(QStringLiteral("FlagKey"));
    for (const QVector<QVariant> &r : std::as_const(points->rows)) {
        DirectionListRow row;
        row.Id = ListKey(r, pointId);
        row.Letter = QLatin1Char('H');
        if (withTexts) {
            row.Key = MakeTreeNodeKey(row.Letter, row.Id);
            row.Text = NameText(ListCell(r, pointMachine)) + sep + NameText(ListCell(r, pointName));
        }
        // The number is carried as text: a TreeOrder of 12 gives "12", and a null one gives "0".
        row.Order = QString::number(ListCell(r, pointOrder).toLongLong());
        row.Picture = TreePicture::ManualEntryPoint;
        row.PointKind = ListCell(r, pointKind).toString().trimmed();
        rows << row;
    }
    return rows;
}

// The direction list's rows; `withTexts` also reads the names and makes each
// row's key and name text. With `resume` a direction query that fails leaves
// the directions out and the points are still read; without, it gives nullopt.
std::optional<QVector<DirectionListRow>> ReadDirectionList(DbConnection &connection, qint32 machineKey,
                                                           qint32 routeKey, bool withTexts, bool resume)
{
    // Machine key 0 stands for no machine and gives an empty list without a query, so the caller
    // sees success and not nullopt.
    QVector<DirectionListRow> result;
    if (machineKey == 0)
        return result;
    // The aliases keep the three Name columns apart. They also move DirectionID from position 0 to
    // position 3, which is why the cells below are found by column name and not by a fixed
    // position.
    const QString directionNames = withTexts ? QStringLiteral("Machine.Name AS MName, Point.Name AS PName, "
                                                              "Direction.Name AS DName, ")
                                             : QString();
    QString sql;
    QVariantList values;
    if (routeKey == 0) {
        // Each direction with a measurement once: a look-up in the index on
        // DirectionID a direction, not a row a measurement.
        sql = QStringLiteral("SELECT ") + directionNames
            + QStringLiteral(
                  "Direction.DirectionID FROM Machine INNER JOIN Point ON Machine.MachineID = Point.MachineID INNER "
                  "JOIN Direction ON Point.PointID = Direction.PointID WHERE Machine.MachineID = ? AND EXISTS (SELECT 1 "
                  "FROM Data WHERE Data.DirectionID = Direction.DirectionID) ORDER BY Point.TreeOrder, Point.PointID, "
                  "Direction.TreeOrder, Direction.DirectionID");
        values << machineKey;
    } else {
        // The route's tables are walked from plant to direction, and the extra conditions on
        // MachineID and PointID require the route entries to agree with the hierarchy itself. As
        // in the branch without a route, a direction without any measurement is left out.
        sql = QStringLiteral("SELECT ") + directionNames
            + QStringLiteral(
                  "Direction.DirectionID FROM RPlant INNER JOIN RMachine ON RPlant.RFID = RMachine.RFID INNER JOIN "
                  "Machine ON Machine.MachineID = RMachine.MachineID INNER JOIN RPoint ON RMachine.RMID = RPoint.RMID "
                  "INNER JOIN Point ON Point.PointID = RPoint.PointID AND Machine.MachineID = Point.MachineID INNER "
                  "JOIN RDirection ON RPoint.RPID = RDirection.RPID INNER JOIN Direction ON Direction.DirectionID = "
                  "RDirection.DirectionID AND Point.PointID = Direction.PointID WHERE RDirection.RDSpBoolean <> 0 AND "
                  "RMachine.MachineID = ? AND RPlant.RRID = ? AND EXISTS (SELECT 1 FROM Data WHERE "
                  "Data.DirectionID = Direction.DirectionID) ORDER BY RPoint.RPIndex, RPoint.RPID, RDirection.RDIndex, "
                  "RDirection.RDID");
        // The machine comes before the route here, the reverse of ReadTreePoints, because the
        // question marks stand in that order.
        values << machineKey << routeKey;
    }
    auto directions = TreeQuery(connection, sql, values);
    if (!directions && !resume)
        return std::nullopt;
    // An empty result takes the place of the failed one, so the code below needs no special case:
    // its loop runs zero times and the points are still added.
    if (!directions)
        directions.emplace();
    const QString sep = QStringLiteral("\\");
    const QString directionOrder = QStringLiteral("1");
    const int directionId = directions->ColumnIndex(QStringLiteral("DirectionID"));
    const int directionMachine = directions->ColumnIndex(QStringLiteral("MName"));
    const int directionPoint = directions->ColumnIndex(QStringLiteral("PName"));
    const int directionName = directions->ColumnIndex(QStringLiteral("DName"));
    result.reserve(directions->Count());
    for (const QVector<QVariant> &r : std::as_const(directions->rows)) {
        DirectionListRow row;
        row.Id = ListKey(r, directionId);
        row.Letter = QLatin1Char('D');
        if (withTexts) {
            row.Key = MakeTreeNodeKey(row.Letter, row.Id);
            // Machine, point and direction names are joined by backslashes: Fan, DE and V give
            // Fan\DE\V. A null name leaves its place empty but keeps the separators.
            row.Text = NameText(ListCell(r, directionMachine)) + sep + NameText(ListCell(r, directionPoint)) + sep
                + NameText(ListCell(r, directionName));
        }
        // Each direction gets the same Order; their sequence is that of the query, kept by the
        // order in which they are appended.
        row.Order = directionOrder;
        row.Picture = TreePicture::ListDirection;
        result << row;
    }
    // The points follow after the directions. If reading them fails, the directions alone are
    // returned, whatever `resume` says; ReadDirectionListPointEntries is the call that reports
    // such a failure as nullopt.
    if (auto points = ReadDirectionListPoints(connection, machineKey, withTexts))
        result << *points;
    return result;
}

} // namespace

std::optional<QVector<DirectionListRow>> ReadDirectionListRows(DbConnection &connection, qint32 machineKey,
                                                               qint32 routeKey)
{
    return ReadDirectionList(connection, machineKey, routeKey, true, true);
}

// Leaves Key and Text unset, which spares reading the names; Id and Letter still identify the row,
// as they are what the key is made from. Here a failed direction query gives nullopt, while
// ReadDirectionListRows goes on with the points.
std::optional<QVector<DirectionListRow>> ReadDirectionListEntries(DbConnection &connection, qint32 machineKey,
                                                                  qint32 routeKey)
{
    return ReadDirectionList(connection, machineKey, routeKey, false, false);
}

std::optional<QVector<DirectionListRow>> ReadDirectionListPointEntries(DbConnection &connection, qint32 machineKey)
{
    // The same answer for key 0 as in ReadDirectionList: an empty list, no query.
    if (machineKey == 0)
        return QVector<DirectionListRow>();
    return ReadDirectionListPoints(connection, machineKey, false);
}

// A failed query also gives false, so the return value alone does not prove that the point has no
// triaxial direction.
bool PointHasTriaxial(DbConnection &connection, qint32 pointKey)
{
    auto value = connection.SelectValue(QStringLiteral("SELECT COUNT(*) FROM Direction WHERE Direction.PointID = ? AND "
                                                       "Direction.Triaxial IS NOT NULL AND Direction.Triaxial <> 0"),
                                        {pointKey});
    return value && value->toLongLong() > 0;
}

// Numbers the rows from 1 in the order given: the keys 30, 10, 20 get TreeOrder 1, 2, 3. Siblings
// that are not in the list keep their old number, so the caller should pass the complete set. An
// unknown letter is refused before a transaction is opened.
bool SaveSiblingOrder(DbConnection &connection, QChar letter, const QVector<qint32> &keysInOrder)
{
    QString table;
    QString keyColumn;
    if (!TreeLetterTable(letter, &table, &keyColumn))
        return false;
    HierarchyTransaction transaction(connection);
    for (qsizetype k = 0; k < keysInOrder.size(); ++k) {
        // Returning early destroys the scope without Commit, which rolls back the numbers already
        // written if this scope began the transaction. Within a caller's transaction that decision
        // stays with the caller.
        if (!connection.Update(table, {{QStringLiteral("TreeOrder"), static_cast<qint32>(k + 1)}},
                               keyColumn + QStringLiteral(" = ?"), {keysInOrder.at(k)}))
            return false;
    }
    return transaction.Commit();
}

// A key that has no row is absent from the hash, so callers must expect missing entries. An empty
// key list gives an empty hash without a query, while one failed chunk discards the whole result.
// A key given twice still has one entry.
std::optional<QHash<qint32, AlarmStateRow>> ReadAlarmStates(DbConnection &connection, QChar letter,
                                                           const QVector<qint32> &keys)
{
    QString table;
    QString keyColumn;
    if (!TreeLetterTable(letter, &table, &keyColumn))
        return std::nullopt;
    const bool direction = letter == QLatin1Char('D');
    QHash<qint32, AlarmStateRow> result;
    // Each key takes one question mark, so the chunk size limits the parameters of a statement.
    // 900 keys are read in three queries of 400, 400 and 100.
    constexpr qsizetype kChunk = 400;
    for (qsizetype start = 0; start < keys.size(); start += kChunk) {
        const qsizetype n = std::min(kChunk, keys.size() - start);
        QStringList marks;
        QVariantList values;
        for (qsizetype i = 0; i < n; ++i) {
            marks << QStringLiteral("?");
            values << keys.at(start + i);
        }
        // Only a marker for each key goes into the text, while the keys themselves are bound. The
        // table and column names come from TreeLetterTable. The two triaxial columns are added for
        // directions only, at positions 2 and 3, which the loop below reads.
        const QString sql = QStringLiteral("SELECT %1, FlagAlarm%2 FROM %3 WHERE %1 IN (%4)")
                                .arg(keyColumn, direction ? QStringLiteral(", Triaxial, TriaxialNo") : QString(), table,
                                     marks.join(QLatin1Char(',')));
        auto rows = connection.Select(sql, values);
        if (!rows)
            return std::nullopt;
        for (const auto &r : rows->rows) {
            AlarmStateRow state;
            state.State = IntOrZero(r.value(1));
            // Outside a triaxial group, and for other letters, TriaxialNo keeps the default of
            // AlarmStateRow. The test of `direction` comes first because the columns 2 and 3 are
            // not selected for other tables.
            if (direction && IntOrZero(r.value(2)) != 0)
                state.TriaxialNo = IntOrZero(r.value(3));
            result.insert(ToKey(r.value(0)), state);
        }
    }
    return result;
}

// Gives the points of every kind, with a null name as an empty text. There is no ORDER BY, so a
// caller that needs a certain order has to sort.
std::optional<QVector<MachinePointName>> ReadMachinePointNames(DbConnection &connection, qint32 machineKey)
{
    auto rows = Query(connection,
                      QStringLiteral("SELECT Point.PointID, Point.Name FROM Machine INNER JOIN Point ON "
                                     "Machine.MachineID = Point.MachineID WHERE Point.MachineID = ?"),
                      {machineKey});
    if (!rows)
        return std::nullopt;
    QVector<MachinePointName> result;
    for (qsizetype i = 0; i < rows->Count(); ++i)
        result << MachinePointName{ToKey(rows->rows.at(i).value(0)), NameText(rows->rows.at(i).value(1))};
    return result;
}

// Assigning freshly built records resets every field, including any added later. The readers above
// get the date filter as an argument, so nodes already read stay as they are until the tree is
// read again.
void ResetTreeFilters()
{
    CurrentFilter = CurrentFilterRecord{};
    TreeDateFilter = TreeDateFilterState{};
}
