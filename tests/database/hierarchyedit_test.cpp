/*
 * Checks adding, renaming and deleting in the hierarchy of plants, machines, points and
 * directions, using the shared database fixture directly. Each test builds its own rows with the
 * fixture's helpers, calls the edit functions and then counts or reads rows with plain SQL. The
 * delete tests look in two directions: everything below the deleted item must go, and rows of
 * neighbouring items must stay. Triggers make single statements fail on purpose, to show that a
 * change of several rows is done completely or not at all.
 */
#include "database/hierarchyedit.h"
#include "hierarchyfixture.h"

namespace {
using HierarchyEdit = HierarchyDatabase;

// Too long for a name column: adding or renaming with it is turned down.
const QString kLong = QString(256, QLatin1Char('n'));
} // namespace

TEST_F(HierarchyEdit, AddsEveryLevelWithItsStartingValues)
{
    // The quotes in the name would break a statement put together from text, so this shows that
    // the name arrives unchanged.
    const qint32 plant = Plant(QStringLiteral("Pump 'B' house"));
    ASSERT_GT(plant, 0);
    EXPECT_EQ(Value(QStringLiteral("SELECT Name FROM Plant WHERE PlantID = ?"), {plant}).toString(),
              QStringLiteral("Pump 'B' house"));
    EXPECT_EQ(Value(QStringLiteral("SELECT TreeOrder FROM Plant WHERE PlantID = ?"), {plant}).toInt(), kNewTreeOrder);

    const qint32 machine = Machine(plant);
    auto m = db.Select(QStringLiteral("SELECT * FROM Machine WHERE MachineID = ?"), {machine});
    ASSERT_TRUE(m && m->Count() == 1);
    EXPECT_EQ(m->Value(0, QStringLiteral("LblRPM")).toString(), QStringLiteral("Primary RPM"));
    // Labels are stored with at most 12 characters: Secondary RPM becomes Secondary RP, and Line
    // Frequency becomes Line Frequen. Primary RPM has 11 and stays whole.
    EXPECT_EQ(m->Value(0, QStringLiteral("LblRPMs")).toString(), QStringLiteral("Secondary RP"));
    EXPECT_EQ(m->Value(0, QStringLiteral("LblLF")).toString(), QStringLiteral("Line Frequen"));
    EXPECT_EQ(m->Value(0, QStringLiteral("LblMult5")).toString(), QStringLiteral("Multiply5"));
    EXPECT_EQ(m->Value(0, QStringLiteral("MachSpeedRef")).toInt(), 2);
    EXPECT_EQ(m->Value(0, QStringLiteral("BeltInCoef")).toInt(), 2);
    // A single space, not an empty text. The comparison is exact, so the two are not
    // interchangeable here.
    EXPECT_EQ(m->Value(0, QStringLiteral("Note")).toString(), QStringLiteral(" "));
    EXPECT_TRUE(m->Value(0, QStringLiteral("MachPicture")).isNull());

    // What a point of each kind must hold after it is added. The flag ascii selects the function
    // that writes the unit without the degree sign.
    struct KindCase
    {
        int kind;
        bool ascii;
        const char *flagKey;
        QString bearType1;
        double coefFtf2;
    };
    const KindCase cases[] = {{0, false, "0", QStringLiteral(" "), 0},
                              {1, false, "1", QStringLiteral("\u00B0C"), 100},
                              {2, true, "2", QStringLiteral("C"), 100},
                              {3, false, "3", QStringLiteral("RPM"), 5000},
                              {7, false, "0", QStringLiteral("0"), 0}}; // kind 7: the schema's defaults stay
    for (const KindCase &c : cases) {
        SCOPED_TRACE(c.kind);
        qint32 point = 0;
        // The kind is the last argument of both functions, and the new key comes back through
        // point. The kind 2 case expects a plain C, where the kind 1 case through AddPoint expects
        // the degree sign in front.
        ASSERT_TRUE(c.ascii ? AddPointAsciiUnit(db, machine, QStringLiteral("P"), point, c.kind)
                            : AddPoint(db, machine, QStringLiteral("P"), point, c.kind));
        auto p = db.Select(QStringLiteral("SELECT * FROM Point WHERE PointID = ?"), {point});
        ASSERT_TRUE(p && p->Count() == 1);
        EXPECT_EQ(p->Value(0, QStringLiteral("FlagKey")).toString(), QLatin1String(c.flagKey));
        EXPECT_EQ(p->Value(0, QStringLiteral("BearType1")).toString(), c.bearType1);
        EXPECT_EQ(p->Value(0, QStringLiteral("CoefFTF2")).toDouble(), c.coefFtf2);
        // This and the checks below hold for all kinds, also for kind 7, which has no starting
        // values of its own.
        EXPECT_EQ(p->Value(0, QStringLiteral("LblPointSpeed")).toString(), QStringLiteral("Shaft speed"));
        EXPECT_EQ(p->Value(0, QStringLiteral("PointSpeedCoef")).toDouble(), 1.0);
        EXPECT_NE(p->Value(0, QStringLiteral("BearInner4")).toInt(), 0);
    }
}

TEST_F(HierarchyEdit, RefusesBadNamesAndMissingParentsWithoutLeavingRows)
{
    const qint32 plant = Plant();
    const qint32 machine = Machine(plant);
    const qint32 point = Point(machine);
    // A value no row can have. All seven refused calls get the same variable, so the one check
    // after them proves that none of them wrote to it.
    qint32 key = -5;
    EXPECT_FALSE(AddPlant(db, QString(), key));
    EXPECT_EQ(db.LastError().number, DbErrorNumber::ZeroLengthText);
    EXPECT_FALSE(AddPlant(db, kLong, key));
    EXPECT_EQ(db.LastError().number, DbErrorNumber::FieldTooSmall);
    // No parent has the key 9999, so this call and the two after it would leave rows that belong
    // to nothing.
    EXPECT_FALSE(AddMachine(db, 9999, QStringLiteral("M"), key));
    EXPECT_FALSE(AddPoint(db, 9999, QStringLiteral("P"), key, 0));
    EXPECT_FALSE(AddDirection(db, 9999, QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z"), 1, key));
    // A group needs all three names, and here the second one is empty. The next call gives 2 where
    // the group calls give 1, and is turned down as well.
    EXPECT_FALSE(AddDirection(db, point, QStringLiteral("X"), QString(), QStringLiteral("Z"), 1, key));
    EXPECT_FALSE(AddDirection(db, point, QStringLiteral("X"), QString(), QString(), 2, key));
    EXPECT_EQ(key, -5);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Plant")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Machine")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Point")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Direction")), 0);

    // A group whose third row is refused leaves no row of the group.
    ASSERT_TRUE(db.Execute(QStringLiteral("CREATE TRIGGER refuse_z BEFORE INSERT ON Direction WHEN NEW.TriaxialNo = 2 "
                                          "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    // The trigger lets the rows with TriaxialNo 0 and 1 in and stops number 2. A count of zero
    // therefore shows that the first two were taken back.
    EXPECT_FALSE(AddDirection(db, point, QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z"), 1, key));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Direction")), 0);
}

TEST_F(HierarchyEdit, AddsSingleAndTriaxialDirections)
{
    const qint32 point = Point(Machine(Plant()));
    const qint32 single = Direction(point, QStringLiteral("Axial"));
    const qint32 x = Triaxial(point);
    // Triaxial returns the key of the group's first row. The three rows get consecutive keys, and
    // deleting a group relies on that.
    EXPECT_EQ(x, single + 1);
    auto rows = db.Select(QStringLiteral("SELECT DirectionID, Name, Triaxial, TriaxialNo, REVIV_Transducer, "
                                         "REVIV_SP_HI_PASS, RSampleNos, RFmax, AlarmAverage, NarrowAL6, TreeOrder "
                                         "FROM Direction ORDER BY DirectionID"));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->Count(), 4);
    const int expected[4][6] = {{single, 0, 0, 0, 2, 0}, {x, 1, 0, 3, 2, 0}, {x + 1, 1, 1, 3, 1, 0}, {x + 2, 1, 2, 3, 1, 0}};
    const char *names[4] = {"Axial", "X", "Y", "Z"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The name sits in column 1 of the result but in its own array here. From column 2 on, the
        // result index is therefore one ahead of the index in expected: rows[i][4] is compared
        // with expected[i][3].
        EXPECT_EQ(rows->rows[i][0].toInt(), expected[i][0]);
        EXPECT_EQ(rows->rows[i][1].toString(), QLatin1String(names[i]));
        EXPECT_EQ(rows->rows[i][2].toInt(), expected[i][1]);
        EXPECT_EQ(rows->rows[i][3].toInt(), expected[i][2]);
        EXPECT_EQ(rows->rows[i][4].toInt(), expected[i][3]);
        EXPECT_EQ(rows->rows[i][5].toInt(), expected[i][4]);
        // From here on the values are the same for a single direction and for each row of a group.
        EXPECT_EQ(rows->rows[i][6].toInt(), 4);
        EXPECT_EQ(rows->rows[i][7].toDouble(), 3200.0);
        EXPECT_EQ(rows->rows[i][8].toDouble(), 50.0);
        EXPECT_EQ(rows->rows[i][9].toDouble(), 255.0);
        EXPECT_EQ(rows->rows[i][10].toInt(), kNewTreeOrder);
    }
}

TEST_F(HierarchyEdit, RenamesExactlyOneRow)
{
    const qint32 plant = Plant();
    const qint32 machine = Machine(plant);
    const qint32 point = Point(machine);
    const qint32 direction = Direction(point);
    const QString name = QStringLiteral("Pump 'B' outlet");
    EXPECT_TRUE(RenamePlant(db, plant, name));
    EXPECT_TRUE(RenameMachine(db, machine, name));
    EXPECT_TRUE(RenamePoint(db, point, name));
    EXPECT_TRUE(RenameDirection(db, direction, name));
    // Each table holds one row, so the query needs no condition.
    for (const char *table : {"Plant", "Machine", "Point", "Direction"})
        EXPECT_EQ(Value(QStringLiteral("SELECT Name FROM %1").arg(QLatin1String(table))).toString(), name) << table;
    // No plant has this key. The update would change nothing, and that must be reported as a
    // failure.
    EXPECT_FALSE(RenamePlant(db, plant + 100, QStringLiteral("Other")));
    EXPECT_FALSE(RenameMachine(db, machine, QString()));
    EXPECT_FALSE(RenamePoint(db, point, kLong));
    // The refused long name must leave the earlier one in place.
    EXPECT_EQ(Value(QStringLiteral("SELECT Name FROM Point")).toString(), name);
}

TEST_F(HierarchyEdit, DeletePlantTakesEverythingBelowAndReferringToIt)
{
    const qint32 plant = Plant();
    const qint32 keep = Plant(QStringLiteral("Kept"));
    // A complete second branch with its own measurement. A delete that reaches too far would take
    // some of these rows and change the counts below.
    const qint32 keptDirection = Direction(Point(Machine(keep)));
    const qint32 machine = Machine(plant);
    const qint32 point = Point(machine);
    const qint32 manual = Point(machine, QStringLiteral("Temp"), 1);
    const qint32 single = Direction(point);
    const qint32 x = Triaxial(point);
    const double date = 45000.5;
    // The dependent rows are spread over the single direction and the members of the group, so
    // skipping one of them would leave a row behind.
    Spectrum(single, date);
    Spectrum(single, date, "TimeSignalData");
    Spectrum(x + 2, date, "EnvelopeData");
    Spectrum(keptDirection, date);
    ASSERT_TRUE(db.Insert(QStringLiteral("NarrowBand"), {{QStringLiteral("DirectionID"), x + 1}}));
    // Each insert hands back its new key, which the next one uses as its parent. This gives a
    // picture chain from the database down to a direction and a manual-entry point.
    QVariant gg, gp, gm;
    ASSERT_TRUE(db.Insert(QStringLiteral("GraphDatabase"), {{QStringLiteral("GGName"), QStringLiteral("G")}}, &gg));
    ASSERT_TRUE(db.Insert(QStringLiteral("GPlant"), {{QStringLiteral("GGID"), gg}, {QStringLiteral("PlantID"), plant}}, &gp));
    ASSERT_TRUE(db.Insert(QStringLiteral("GMachine"), {{QStringLiteral("GPID"), gp}, {QStringLiteral("MachineID"), machine}}, &gm));
    ASSERT_TRUE(db.Insert(QStringLiteral("GDirection"), {{QStringLiteral("GMID"), gm}, {QStringLiteral("DirectionID"), x}}));
    ASSERT_TRUE(db.Insert(QStringLiteral("MEData"), {{QStringLiteral("PointID"), manual}}));
    ASSERT_TRUE(db.Insert(QStringLiteral("GMEData"), {{QStringLiteral("GMID"), gm}, {QStringLiteral("PointID"), manual}}));
    ASSERT_TRUE(db.Insert(QStringLiteral("NotePad"), {{QStringLiteral("MachineID"), machine}}));
    ASSERT_TRUE(db.Insert(QStringLiteral("MachDesc"), {{QStringLiteral("MachineID"), machine}}));
    // The same kind of chain for a route: RPlant, RMachine, RPoint and RDirection each hold the
    // key of the row above.
    QVariant route, rf, rm, rp;
    ASSERT_TRUE(db.Insert(QStringLiteral("Route"), {{QStringLiteral("RRName"), QStringLiteral("R1")}}, &route));
    ASSERT_TRUE(db.Insert(QStringLiteral("RPlant"), {{QStringLiteral("RRID"), route}, {QStringLiteral("PlantID"), plant}}, &rf));
    ASSERT_TRUE(db.Insert(QStringLiteral("RMachine"), {{QStringLiteral("RFID"), rf}, {QStringLiteral("MachineID"), machine}}, &rm));
    ASSERT_TRUE(db.Insert(QStringLiteral("RPoint"), {{QStringLiteral("RMID"), rm}, {QStringLiteral("PointID"), point}}, &rp));
    ASSERT_TRUE(db.Insert(QStringLiteral("RDirection"), {{QStringLiteral("RPID"), rp}, {QStringLiteral("DirectionID"), x}}));

    EXPECT_TRUE(DeletePlant(db, plant));
    for (const char *table : {"Machine", "Point", "Direction", "Data", "NarrowBand", "MEData", "RPlant", "RDirection"}) {
        SCOPED_TRACE(table);
        // One row is expected in the four tables where the kept branch has a row of its own, and
        // none in the others.
        const qint64 expected = QLatin1String(table) == QLatin1String("Machine") || QLatin1String(table) == QLatin1String("Point")
                || QLatin1String(table) == QLatin1String("Direction") || QLatin1String(table) == QLatin1String("Data")
            ? 1
            : 0;
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))), expected);
    }
    for (const char *table : {"TimeSignalData", "EnvelopeData", "GDirection", "GMEData", "NotePad", "MachDesc",
                              "GPlant", "GMachine", "RMachine", "RPoint"})
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))), 0) << table;
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Plant WHERE PlantID = ?"), {keep}), 1);
    // Deleting a plant that is already gone returns false with no error set. A caller can tell
    // this from a failed statement by looking at LastError.
    EXPECT_FALSE(DeletePlant(db, plant));
    EXPECT_FALSE(db.LastError().IsSet());
}

TEST_F(HierarchyEdit, TriaxialGroupGoesTogetherAndNeverReachesANeighbour)
{
    const qint32 machine = Machine(Plant());
    const qint32 a = Point(machine, QStringLiteral("A"));
    const qint32 b = Point(machine, QStringLiteral("B"));
    const qint32 x = Triaxial(a);
    Spectrum(x + 1, 45000.25);
    ASSERT_TRUE(db.Insert(QStringLiteral("NarrowBand"), {{QStringLiteral("DirectionID"), x + 2}}));
    // Starts at -1 so that a place the function did not fill would be noticed.
    qint32 keys[3] = {-1, -1, -1};
    // Starts from the middle of the group. The row's TriaxialNo is 1, so the group begins at (x +
    // 1) - 1 = x, and the keys come back in the order of their places.
    EXPECT_TRUE(DeleteDirection(db, x + 1, keys));
    EXPECT_EQ(keys[0], x);
    EXPECT_EQ(keys[1], x + 1);
    EXPECT_EQ(keys[2], x + 2);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Direction")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM NarrowBand")), 0);

    // Point B's direction claims place 2 of a group whose first key would be
    // one of point A's directions: only B's own row goes.
    const qint32 ax = Triaxial(a);
    const qint32 stray = Direction(b);
    // The case depends on these numbers. With place 2, the group of stray would start at (ax + 3)
    // - 2 = ax + 1, so ax + 1 and ax + 2 would be deleted if the point were not compared too.
    ASSERT_EQ(stray, ax + 3);
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Direction SET Triaxial = 1, TriaxialNo = 2 WHERE DirectionID = ?"), {stray}));
    EXPECT_TRUE(DeleteDirection(db, stray, keys));
    // A place whose row was not deleted is reported as 0.
    EXPECT_EQ(keys[0], 0);
    EXPECT_EQ(keys[1], 0);
    EXPECT_EQ(keys[2], stray);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Direction WHERE PointID = ?"), {a}), 3);

    // A row in the middle of B's group that belongs to point A stays with A.
    const qint32 bx = Triaxial(b);
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Direction SET PointID = ? WHERE DirectionID = ?"), {a, bx + 1}));
    EXPECT_TRUE(DeleteDirection(db, bx, keys));
    EXPECT_EQ(keys[0], bx);
    EXPECT_EQ(keys[1], 0);
    EXPECT_EQ(keys[2], bx + 2);
    // Point A's own three directions and the one moved over from B.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Direction WHERE PointID = ?"), {a}), 4);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Direction WHERE PointID = ?"), {b}), 0);
    // Removes the moved row, so that the last part starts with just A's group of three.
    ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM Direction WHERE DirectionID = ?"), {bx + 1}));

    // A single direction, a Null Triaxial, and a key without a row.
    const qint32 lone = Direction(b);
    // A Null must be read as not belonging to a group, just like 0.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Direction SET Triaxial = NULL WHERE DirectionID = ?"), {lone}));
    EXPECT_TRUE(DeleteDirection(db, lone, keys));
    // Keys are positive, so a sum of 0 means that all three places are 0: a single direction
    // reports no group keys, although it was deleted.
    EXPECT_EQ(keys[0] + keys[1] + keys[2], 0);
    EXPECT_FALSE(DeleteDirection(db, 99999, keys));
    EXPECT_EQ(keys[0] + keys[1] + keys[2], 0);

    // A point with a group and a single direction loses all four.
    Direction(a);
    // B has no directions left by now, so the count over the whole table can be 0 once A's four
    // are gone.
    EXPECT_TRUE(DeletePoint(db, a));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Direction")), 0);
}

TEST_F(HierarchyEdit, ARefusedStatementRollsTheWholeDeleteBack)
{
    const qint32 plant = Plant();
    const qint32 machine = Machine(plant);
    // This point and its direction can be deleted without trouble. Their rows show whether work
    // done before the failing statement is undone.
    Direction(Point(machine, QStringLiteral("First")));
    Point(machine, QStringLiteral("Blocked"));
    ASSERT_TRUE(db.Execute(QStringLiteral("CREATE TRIGGER keep_blocked BEFORE DELETE ON Point WHEN OLD.Name = 'Blocked' "
                                          "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    EXPECT_FALSE(DeleteMachine(db, machine));
    // Unlike a key without a row, a failing statement leaves its error for the caller, even after
    // the rollback.
    EXPECT_TRUE(db.LastError().IsSet());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Point")), 2);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Direction")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Machine")), 1);
    // The connection is usable afterwards, outside any transaction.
    EXPECT_TRUE(RenamePlant(db, plant, QStringLiteral("Still here")));
    // A second connection sees committed data only. If the failed delete had left its transaction
    // open, the new name would not be visible here.
    DbConnection other;
    ASSERT_TRUE(other.OpenSqlite(path));
    EXPECT_EQ(other.SelectValue(QStringLiteral("SELECT Name FROM Plant"))->toString(), QStringLiteral("Still here"));
}
