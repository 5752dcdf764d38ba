/*
 * Builds route rows through the store's add functions, then deletes, renames, flags or orders them
 * and compares both the returned result and the rows left in the route tables. The fixture
 * supplies the open database and three routes, weekly, pumps and imported, which hold nothing
 * below their Route row until a test adds to them. Many tests begin with AddM1, which puts machine
 * m1 into a route and returns the key of its route plant, so later counts rest on what m1 holds:
 * five points and five directions. Where an operation must leave no trace, RouteRows is taken
 * before and after.
 */
#include "routefixture.h"

#include "routes/routetree.h"

#include <QDateTime>

// The route store against a real measurement database, read back with plain
// SQL on the same file.

using RouteStore = RouteDatabase;

TEST_F(RouteStore, AddingAMachineCopiesEveryPointAndDirectionIncluded)
{
    qint32 rfid = 0;
    qint32 rmid = 0;
    ASSERT_EQ(AddMachineToRoute(db, weekly, m1, plantA, rfid, &rmid), RouteAddition::Added);
    // A new plant or machine gets index 1000000, far above the 1, 2, ... that SaveRouteOrder hands
    // out, so it sorts behind siblings already put in order.
    EXPECT_EQ(Value(QStringLiteral("SELECT RFIndex FROM RPlant WHERE RFID = ?"), {rfid}).toInt(), 1000000);
    EXPECT_EQ(Value(QStringLiteral("SELECT RMIndex FROM RMachine WHERE RMID = ?"), {rmid}).toInt(), 1000000);
    // Five points of four kinds; the value points get no directions.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM RPoint WHERE RMID = ?"), {rmid}), 5);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM RPoint INNER JOIN RDirection ON RPoint.RPID = "
                                   "RDirection.RPID WHERE RPoint.PointID IN (?, ?, ?)"),
                    {pointP, pointT, pointZ}),
              0);
    // Two directions under point V and three under the triaxial point make the five.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM RDirection")), 5);
    // These two queries count rows that break the rule, hence 0. A zero flag marks an excluded
    // row, so fresh copies need a nonzero one. Points and directions start at index 0, unlike the
    // plants and machines above them.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM RPoint WHERE RPSpBoolean = 0 OR RPIndex <> 0")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM RDirection WHERE RDSpBoolean = 0 OR RDIndex <> 0")), 0);

    // A second machine of the plant reuses its route plant.
    qint32 again = 0;
    ASSERT_EQ(AddMachineToRoute(db, weekly, m2, plantA, again), RouteAddition::Added);
    EXPECT_EQ(again, rfid);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM RPlant")), 1);
}

// The check covers the whole route, not one plant: m1 sits under plantA and is still refused when
// asked for under plantB.
TEST_F(RouteStore, AMachineAlreadyInTheRouteIsRefusedAndNothingIsWritten)
{
    AddM1(weekly);
    const qint64 before = RouteRows();
    // 77 is a marker. It shows that a refusal leaves the caller's variable alone instead of
    // clearing it.
    qint32 rfid = 77;
    EXPECT_EQ(AddMachineToRoute(db, weekly, m1, plantB, rfid), RouteAddition::Already);
    EXPECT_EQ(rfid, 77);
    EXPECT_EQ(RouteRows(), before);
}

TEST_F(RouteStore, AddingAPlantAddsOnlyItsMissingMachines)
{
    qint32 rfid = 0;
    // A plant without machines is a success that writes nothing: no empty route plant appears, and
    // rfid stays 0.
    ASSERT_TRUE(AddPlantToRoute(db, weekly, plantB, rfid)); // no machines
    EXPECT_EQ(rfid, 0);
    EXPECT_EQ(RouteRows(), 0);

    const qint32 first = AddM1(weekly);
    // The route plant made for m1 is reused, m1 is skipped and only m2 is added, so both machines
    // end up with one row.
    ASSERT_TRUE(AddPlantToRoute(db, weekly, plantA, rfid));
    EXPECT_EQ(rfid, first);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM RMachine WHERE MachineID = ?"), {m1}), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM RMachine WHERE MachineID = ?"), {m2}), 1);
}

// RAISE(ABORT) in SQLite undoes only the statement that fired the trigger. The rows of earlier
// inserts disappear only if the addition runs as one transaction and rolls back.
TEST_F(RouteStore, AFailureMidwayLeavesNothingOfTheAddition)
{
    // The last direction of the plant cannot be written.
    ASSERT_TRUE(db.Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON RDirection WHEN NEW.DirectionID = %1 "
                                          "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                               .arg(dirM2)));
    // The failure comes after a route plant was needed, yet rfid must still read 0, or the caller
    // would hold the key of a row that was rolled back.
    qint32 rfid = 0;
    EXPECT_FALSE(AddPlantToRoute(db, weekly, plantA, rfid));
    EXPECT_TRUE(db.LastError().IsSet());
    EXPECT_EQ(rfid, 0);
    EXPECT_EQ(RouteRows(), 0);
    EXPECT_EQ(AddMachineToRoute(db, weekly, m2, plantA, rfid), RouteAddition::Failed);
    EXPECT_EQ(RouteRows(), 0);
}

TEST_F(RouteStore, AFailedDeleteKeepsEveryRow)
{
    AddM1(weekly);
    const qint64 before = RouteRows();
    ASSERT_TRUE(db.Execute(QStringLiteral(
        "CREATE TRIGGER keep BEFORE DELETE ON RMachine BEGIN SELECT RAISE(ABORT, 'kept'); END")));
    // Whatever the delete had already removed when the trigger fired must be back afterwards.
    EXPECT_FALSE(DeleteRoute(db, weekly));
    EXPECT_TRUE(db.LastError().IsSet());
    EXPECT_EQ(RouteRows(), before);
    // RouteRows does not count the Route table, as it is 0 while the fixture's three routes exist,
    // so the route's own row is checked separately.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Route WHERE RRID = ?"), {weekly}), 1);
}

TEST_F(RouteStore, DeletesTakeEverythingBelowAndAnswerForTheRowItself)
{
    const qint32 rfid = AddM1(weekly);
    AddM1(pumps);
    const qint32 rmid = Value(QStringLiteral("SELECT RMID FROM RMachine WHERE RFID = ?"), {rfid}).toInt();
    const qint32 rpid =
        Value(QStringLiteral("SELECT RPID FROM RPoint WHERE RMID = ? AND PointID = ?"), {rmid, pointV}).toInt();

    // The deletes climb from point to machine to route, so at each step there are still rows below
    // for the delete to take along.
    EXPECT_TRUE(DeleteRoutePoint(db, rpid));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM RDirection WHERE RPID = ?"), {rpid}), 0);
    EXPECT_TRUE(DeleteRouteMachine(db, rmid));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM RPoint WHERE RMID = ?"), {rmid}), 0);
    EXPECT_TRUE(DeleteRoute(db, weekly));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM RPlant WHERE RRID = ?"), {weekly}), 0);
    // The other definition keeps its rows.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM RDirection")), 5);

    // False has two meanings, told apart by LastError: unset here because no row had that key, set
    // when the database refused the delete.
    EXPECT_FALSE(DeleteRoute(db, 9999));
    EXPECT_FALSE(db.LastError().IsSet());
    EXPECT_TRUE(DeleteRoute(db, imported)); // empty: the Route row alone
}

TEST_F(RouteStore, NamesAreBoundAsTypedAndRefusedWhenBlankOrTooLong)
{
    struct Case
    {
        QString name;
        // Rows the insert and the rename should each report: 1 when the name is accepted, 0 when
        // it is refused.
        qint64 rows;
    };
    const Case cases[] = {
        {QStringLiteral("O'Brien's \"Pumps\"; DROP TABLE Route"), 1},
        {QStringLiteral("  Mixed Case  "), 1},
        {QString(255, QLatin1Char('x')), 1},
        {QString(256, QLatin1Char('x')), 0},
        {QStringLiteral("   "), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.left(20).toStdString());
        qint32 key = 0;
        const auto rows = InsertRoute(db, c.name, RouteKind::Filter, &key);
        // A refused name is still a present result holding 0, so an empty result is left to mean a
        // database failure.
        ASSERT_TRUE(rows);
        EXPECT_EQ(*rows, c.rows);
        if (c.rows == 1) {
            EXPECT_EQ(Value(QStringLiteral("SELECT RRName FROM Route WHERE RRID = ?"), {key}).toString(), c.name);
        }
        // The route just inserted already bears this name, so an accepted rename also shows that
        // two routes may share one.
        const auto renamed = RenameRoute(db, weekly, c.name);
        ASSERT_TRUE(renamed);
        EXPECT_EQ(*renamed, c.rows);
    }
    // The last two names were refused, so weekly keeps the last accepted one, the 255 characters,
    // which is also the longest allowed.
    EXPECT_EQ(Value(QStringLiteral("SELECT RRName FROM Route WHERE RRID = ?"), {weekly}).toString(),
              QString(255, QLatin1Char('x')));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Route")), 3 + 3);
    EXPECT_EQ(*RenameRoute(db, 9999, QStringLiteral("x")), 0);
}

TEST_F(RouteStore, IncludeFlagsChangeOneRowOrTheDirectionInEveryRoute)
{
    AddM1(weekly);
    AddM1(pumps);
    AddM1(imported);
    // True stores 0 in the flag column, the value the tree shows as excluded, and false stores a
    // nonzero one. Direction H occurs once in each of the three routes, hence 3 rows.
    EXPECT_EQ(*SetDirectionIncludedInRoutes(db, dirH, true), 3);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM RDirection WHERE DirectionID = ? AND RDSpBoolean = 0"), {dirH}),
              3);
    const qint32 rdid = Value(QStringLiteral("SELECT MIN(RDID) FROM RDirection WHERE DirectionID = ?"), {dirH}).toInt();
    EXPECT_EQ(*SetRouteDirectionIncluded(db, rdid, false), 1);
    EXPECT_NE(Value(QStringLiteral("SELECT RDSpBoolean FROM RDirection WHERE RDID = ?"), {rdid}).toInt(), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM RDirection WHERE DirectionID = ? AND RDSpBoolean = 0"), {dirH}),
              2);
    const qint32 rpid = Value(QStringLiteral("SELECT MIN(RPID) FROM RPoint WHERE PointID = ?"), {pointP}).toInt();
    EXPECT_EQ(*SetRoutePointIncluded(db, rpid, true), 1);
    // Point P is in three routes, but the call takes a route point key, so only one row changes.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM RPoint WHERE RPSpBoolean = 0")), 1);
    EXPECT_EQ(*SetRoutePointIncluded(db, 9999, true), 0);
}

TEST_F(RouteStore, OrderNumbersOneLevelOfSiblings)
{
    const qint32 rfid = AddM1(weekly);
    qint32 again = 0;
    AddMachineToRoute(db, weekly, m2, plantA, again);
    const auto keys = db.Select(QStringLiteral("SELECT RMID FROM RMachine WHERE RFID = ? ORDER BY RMID"), {rfid});
    ASSERT_TRUE(keys && keys->Count() == 2);
    const qint32 first = keys->rows[0][0].toInt(), second = keys->rows[1][0].toInt();
    // The keys are passed against their own order, so the result cannot come from key order by
    // chance. Numbers follow the position in the list, from 1.
    ASSERT_TRUE(SaveRouteOrder(db, QLatin1Char('M'), {second, first}));
    EXPECT_EQ(Value(QStringLiteral("SELECT RMIndex FROM RMachine WHERE RMID = ?"), {second}).toInt(), 1);
    EXPECT_EQ(Value(QStringLiteral("SELECT RMIndex FROM RMachine WHERE RMID = ?"), {first}).toInt(), 2);
    EXPECT_FALSE(SaveRouteOrder(db, QLatin1Char('R'), {}));

    const auto tree = ReadRouteTree(db, RouteTreeScope::Route, weekly);
    ASSERT_TRUE(tree);
    ASSERT_EQ(tree->Machines.size(), 2);
    EXPECT_EQ(tree->Machines[0].Key, second);
}

TEST_F(RouteStore, ListsOfEachMode)
{
    struct Case
    {
        int mode;
        QVector<qint32> keys;
    };
    const Case cases[] = {
        {RouteListMode::FilterChooser, {weekly, pumps}},
        {RouteListMode::Routes, {weekly, imported}},
        {RouteListMode::Filters, {pumps}},
        {2, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        const auto list = ReadRouteList(db, c.mode);
        ASSERT_TRUE(list);
        QVector<qint32> keys;
        for (const RouteListRow &row : *list)
            keys << row.RRID;
        // The comparison includes the order of the rows. Mode 2 is none of the named modes and
        // yields an empty list, not a failure.
        EXPECT_EQ(keys, c.keys);
    }
}

TEST_F(RouteStore, TheLatestMeasurementDayOfAFilterDropsTheTime)
{
    EXPECT_EQ(LastRouteMeasurementDate(db, pumps), 0);
    AddM1(pumps);
    EXPECT_EQ(LastRouteMeasurementDate(db, pumps), 0);
    // A measurement of the other machine of a plant the filter holds counts too.
    Spectrum(dirM2, 46000.75);
    // Written last but dated earlier, so the newest date must win, not the newest row. 46000.75
    // becomes 46000; rounding would give 46001.
    Spectrum(dirH, 45990.25);
    EXPECT_EQ(LastRouteMeasurementDate(db, pumps), 46000);
    EXPECT_EQ(LastRouteMeasurementDate(db, 0), 0);
}

TEST_F(RouteStore, TreeRowsInRouteOrderAndInDirectionKeyOrder)
{
    const qint32 rfid = AddM1(weekly);
    const qint32 rmid = Value(QStringLiteral("SELECT RMID FROM RMachine WHERE RFID = ?"), {rfid}).toInt();
    const qint32 rpid =
        Value(QStringLiteral("SELECT RPID FROM RPoint WHERE RMID = ? AND PointID = ?"), {rmid, pointV}).toInt();
    const auto rdids = db.Select(QStringLiteral("SELECT RDID FROM RDirection WHERE RPID = ? ORDER BY RDID"), {rpid});
    ASSERT_TRUE(rdids && rdids->Count() == 2);
    // Swaps the two directions, so that stored order and key order differ and the two readings
    // below can be told apart.
    ASSERT_TRUE(SaveRouteOrder(db, QLatin1Char('D'), {rdids->rows[1][0].toInt(), rdids->rows[0][0].toInt()}));

    auto directionsOfV = [&](bool byKey) {
        const auto tree = ReadRouteTree(db, RouteTreeScope::Machine, rmid, byKey);
        QVector<qint32> keys;
        // The machine scope also returns the directions of the triaxial point; the parent key
        // keeps only those of V.
        for (const RouteTreeRow &d : tree->Directions)
            if (d.ParentKey == rpid)
                keys << d.HierarchyKey;
        return keys;
    };
    EXPECT_EQ(directionsOfV(false), (QVector<qint32>{dirV, dirH}));
    EXPECT_EQ(directionsOfV(true), (QVector<qint32>{dirH, dirV}));
}
