/*
 * Checks how the record, bearing, path and picture functions carry data to and from a real SQLite
 * file, and what they leave behind on missing rows, NULL columns and oversized text. Each test
 * builds its own tree with the fixture helpers, then mixes library calls with raw SQL that puts
 * columns into special states. Many of those UPDATE statements have no WHERE because the table
 * holds a single row at that point. Rows and records keep their state from step to step within a
 * test, so the steps cannot be reordered freely.
 */
#include "database/hierarchypicture.h"
#include "database/hierarchyrecords.h"
#include "hierarchyfixture.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

namespace {
using HierarchyRecords = HierarchyDatabase;
} // namespace

// TEST_F takes its first argument as both fixture class and suite name, which is why the fixture
// is aliased above: the tests get a suite name of their own without a new class.
TEST_F(HierarchyRecords, MachineKinematicsRoundTripWithTheDefaultsOfANewMachine)
{
    const qint32 machine = Machine(Plant(), QStringLiteral("Fan"));
    MachineKinematicsRecord r;
    ASSERT_TRUE(ReadMachineKinematics(db, machine, r));
    EXPECT_EQ(r.Name, QStringLiteral("Fan"));
    EXPECT_EQ(r.ValueRPM, 50.0F);
    EXPECT_EQ(r.ValueRPMs, 1.0F);
    EXPECT_EQ(r.MachSpeedRef, 2.0F);
    EXPECT_EQ(r.BeltInCoef, 2);
    EXPECT_EQ(r.DriverDia, 10.0F);
    EXPECT_EQ(r.BeltLen, 100.0F);
    // Array indexes start at 0 while the labels and columns count from 1: LblMult[0] holds
    // "Multiply1", and column LblMult3 is read into LblMult[2].
    EXPECT_EQ(r.MultCoef[4], 1.0F);
    EXPECT_EQ(r.LblMult[0], QStringLiteral("Multiply1"));
    EXPECT_EQ(r.LblDriverDefFreq, QStringLiteral("Belt"));

    r.Name = QStringLiteral("Fan 2");
    r.ValueRPM = 24.75F;
    // 0.333 has no exact binary form, so the exact comparison after reading back shows that the
    // column returns the very same float.
    r.ValueRPMs = 0.333F;
    r.MachSpeedRef = 1;
    r.NosOfPole = 4;
    r.RefSpeedMult[2] = 6;
    r.MultCoef[2] = 2.5F;
    r.LblMult[2] = QStringLiteral("Belt x2.5");
    ASSERT_TRUE(SaveMachineKinematics(db, machine, r));
    MachineKinematicsRecord back;
    ASSERT_TRUE(ReadMachineKinematics(db, machine, back));
    EXPECT_EQ(back.Name, r.Name);
    EXPECT_EQ(back.ValueRPM, r.ValueRPM);
    EXPECT_EQ(back.ValueRPMs, r.ValueRPMs);
    EXPECT_EQ(back.MachSpeedRef, 1.0F);
    EXPECT_EQ(back.NosOfPole, 4.0F);
    EXPECT_EQ(back.RefSpeedMult[2], 6);
    EXPECT_EQ(back.MultCoef[2], 2.5F);
    EXPECT_EQ(back.LblMult[2], r.LblMult[2]);

    // A label too long for its column is refused and nothing is written.
    MachineKinematicsRecord bad = back;
    // The new name would be acceptable by itself. Finding "Fan 2" afterwards shows that one
    // refused label, 13 characters here, stops the whole save and not just its own column.
    bad.Name = QStringLiteral("Renamed");
    bad.LblRPM = QStringLiteral("Thirteen char");
    EXPECT_FALSE(SaveMachineKinematics(db, machine, bad));
    EXPECT_TRUE(db.LastError().IsSet());
    ASSERT_TRUE(ReadMachineKinematics(db, machine, back));
    EXPECT_EQ(back.Name, QStringLiteral("Fan 2"));

    // A missing row leaves the record; a null multiplier label reads " ";
    // a null required column is a failure that leaves the record.
    MachineKinematicsRecord untouched;
    untouched.Name = QStringLiteral("mine");
    // The test has one machine, so machine + 1 is a key without a row.
    EXPECT_FALSE(ReadMachineKinematics(db, machine + 1, untouched));
    EXPECT_FALSE(SaveMachineKinematics(db, machine + 1, r));
    EXPECT_EQ(untouched.Name, QStringLiteral("mine"));
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Machine SET LblMult3 = NULL")));
    ASSERT_TRUE(ReadMachineKinematics(db, machine, back));
    EXPECT_EQ(back.LblMult[2], QStringLiteral(" "));
    // The row exists and its name is readable, yet `untouched` must still say "mine": the caller's
    // record may change only when the entire read succeeds.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Machine SET ValueLF = NULL")));
    EXPECT_FALSE(ReadMachineKinematics(db, machine, untouched));
    EXPECT_EQ(untouched.Name, QStringLiteral("mine"));
}

// A point's speed is its coefficient times a machine speed picked by PointSpeedRef: 0 takes
// ValueRPM, 1 takes ValueRPM times ValueRPMs.
TEST_F(HierarchyRecords, PointSpeedFollowsItsReference)
{
    const qint32 machine = Machine(Plant());
    const qint32 point = Point(machine);
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Machine SET ValueRPM = 25, ValueRPMs = 0.5, LblRPM = 'Motor', "
                                          "LblRPMs = 'Fan'")));
    PointSpeedRecord s;
    ASSERT_TRUE(ReadPointSpeed(db, point, s));
    EXPECT_EQ(s.PointSpeed, 25.0F);
    EXPECT_EQ(s.PointSpeedLabel, QStringLiteral("Motor"));

    // 25 * 0.5 * 2 = 25, the same speed as before, so it is the label and the reference that show
    // the switch to the second speed. The label is now the point's own, not the machine's "Fan".
    ASSERT_TRUE(SavePointSpeed(db, point, 2.0F, 1, QStringLiteral("Out shaft")));
    ASSERT_TRUE(ReadPointSpeed(db, point, s));
    EXPECT_EQ(s.PointSpeed, 25.0F);
    EXPECT_EQ(s.PointSpeedLabel, QStringLiteral("Out shaft"));
    EXPECT_EQ(s.PointSpeedRef, 1);

    // With reference 0 a label with text is not stored and the column keeps "Out shaft", while a
    // blank label does overwrite it, as a single space.
    ASSERT_TRUE(SavePointSpeed(db, point, 1.0F, 0, QStringLiteral("ignored")));
    EXPECT_EQ(Value(QStringLiteral("SELECT lblPointSpeed FROM Point")).toString(), QStringLiteral("Out shaft"));
    ASSERT_TRUE(SavePointSpeed(db, point, 1.5F, 0, QStringLiteral("   ")));
    EXPECT_EQ(Value(QStringLiteral("SELECT lblPointSpeed FROM Point")).toString(), QStringLiteral(" "));

    // Reference 3 selects neither machine speed. The read still succeeds but leaves speed and
    // label alone, which the preset 7 and "kept" make visible.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Point SET PointSpeedRef = 3")));
    s.PointSpeed = 7;
    s.PointSpeedLabel = QStringLiteral("kept");
    ASSERT_TRUE(ReadPointSpeed(db, point, s));
    EXPECT_EQ(s.PointSpeed, 7.0F);
    EXPECT_EQ(s.PointSpeedLabel, QStringLiteral("kept"));

    // Unlike the other record reads, a missing point does change the record: speed goes to 0 and
    // the label to one space, while ValueRPM keeps its 99.
    s.ValueRPM = 99;
    EXPECT_FALSE(ReadPointSpeed(db, point + 1, s));
    EXPECT_EQ(s.PointSpeed, 0.0F);
    EXPECT_EQ(s.PointSpeedLabel, QStringLiteral(" "));
    EXPECT_EQ(s.ValueRPM, 99.0F);
    EXPECT_FALSE(SavePointSpeed(db, point + 1, 1.0F, 0, QString()));
}

// The last argument of SavePointBearings is a place counted from 1, so 2 saves b[1]; 0 saves all
// of them.
TEST_F(HierarchyRecords, BearingsReadWithTheirGeometryAndSaveOneOrAll)
{
    const qint32 point = Point(Machine(Plant()));
    PointBearings b;
    ASSERT_TRUE(ReadPointBearings(db, point, b));
    for (const PointBearingRecord &r : b) {
        EXPECT_EQ(r.BearProducer, QStringLiteral("-"));
        EXPECT_EQ(r.BearType, QStringLiteral("-"));
        EXPECT_EQ(r.CoefBPFO, 0.0);
        EXPECT_TRUE(r.BearInner);
        EXPECT_EQ(r.NosOfBalls, 0.0F);
    }

    // Known answer: BPFO 3.6, BPFI 5.4, FTF 0.4, BSF 2.4.
    PointBearingRecord inner;
    // The ball count is 3.6 + 5.4 = 9 and BallPitchCos is (5.4 - 3.6) / 9 = 0.2. FTF then fits (1
    // - 0.2) / 2 = 0.4, and BSF fits (1 - 0.04) / (2 * 0.2) = 2.4 with a ratio of 0.2, which
    // leaves a CosAngle of 1.
    inner.CoefBPFO = 3.6;
    inner.CoefBPFI = 5.4;
    inner.CoefFTF = 0.4;
    inner.CoefBSF = 2.4;
    // The copy is taken before deriving, so both start from the same four coefficients and differ
    // only in BearInner. For the outer one the Coef values become 0.6 and 2.6, while the Stored
    // values keep the 0.4 and 2.4 it was given.
    PointBearingRecord outer = inner;
    outer.BearInner = false;
    DeriveBearingGeometry(inner);
    DeriveBearingGeometry(outer);
    EXPECT_NEAR(inner.BallPitchCos, 0.2, 1e-6);
    EXPECT_NEAR(inner.BallPitchRatio, 0.2, 1e-6);
    EXPECT_NEAR(inner.CosAngle, 1.0, 1e-6);
    EXPECT_NEAR(inner.NosOfBalls, 9.0, 1e-5);
    EXPECT_NEAR(inner.CoefFTF, 0.4, 1e-6);
    EXPECT_NEAR(inner.StoredBSF, 2.4, 1e-5);
    EXPECT_NEAR(outer.CoefFTF, 0.6, 1e-6);
    EXPECT_NEAR(outer.CoefBSF, 2.6, 1e-5);
    EXPECT_NEAR(outer.StoredFTF, 0.4, 1e-6);
    EXPECT_NEAR(outer.StoredBSF, 2.4, 1e-5);

    b[1] = outer;
    b[1].BearProducer = QStringLiteral("SKF");
    b[1].BearType = QStringLiteral("6205");
    // This change sits outside the saved place, so b[2] must still read "-" afterwards.
    b[2].BearProducer = QStringLiteral("changed");
    ASSERT_TRUE(SavePointBearings(db, point, b, 2));
    PointBearings back;
    ASSERT_TRUE(ReadPointBearings(db, point, back));
    EXPECT_EQ(back[1].BearProducer, QStringLiteral("SKF"));
    EXPECT_FALSE(back[1].BearInner);
    // Getting both 0.6 and 0.4 back shows that the outer-race conversion is neither lost nor
    // applied twice on the way through the database.
    EXPECT_NEAR(back[1].CoefFTF, 0.6, 1e-5);
    EXPECT_NEAR(back[1].StoredFTF, 0.4, 1e-5);
    EXPECT_EQ(back[2].BearProducer, QStringLiteral("-"));
    // There is no place 7: the call reports success and writes nothing, so the "changed" still
    // waiting in b[2] does not reach the row.
    ASSERT_TRUE(SavePointBearings(db, point, b, 7));
    ASSERT_TRUE(ReadPointBearings(db, point, back));
    EXPECT_EQ(back[2].BearProducer, QStringLiteral("-"));

    // A maker too long for its column: the save says so and writes nothing.
    b[0].BearProducer = QString(26, QLatin1Char('m'));
    // A valid change in a later bearing than the refused one; it must not be written either.
    b[3].BearType = QStringLiteral("kept?");
    EXPECT_FALSE(SavePointBearings(db, point, b, 0));
    ASSERT_TRUE(ReadPointBearings(db, point, back));
    EXPECT_EQ(back[3].BearType, QStringLiteral("-"));
    EXPECT_FALSE(SavePointBearings(db, point + 1, b, 0));
    EXPECT_FALSE(ReadPointBearings(db, point + 1, back));
}

// The two flags of SaveDirectionSettings choose what is written: the first the alarm settings, the
// second the collection settings.
TEST_F(HierarchyRecords, DirectionSettingsRoundTripWithTheirReadRules)
{
    const qint32 point = Point(Machine(Plant()));
    const qint32 d = Direction(point);
    DirectionSettingsRecord r;
    ASSERT_TRUE(ReadDirectionSettings(db, d, r));
    EXPECT_EQ(r.AlarmUnit, 1);
    EXPECT_EQ(r.AlarmAverage, 50);
    EXPECT_EQ(r.RSampleNos, 4);
    EXPECT_EQ(r.RFmax, 3200.0F);
    EXPECT_EQ(r.RResolution, 0.5F);
    EXPECT_EQ(r.NarrowAL3, 1);
    EXPECT_EQ(r.NarrowAL6, 255.0F);
    EXPECT_EQ(r.RCollectEnv_FRange, 255);
    EXPECT_EQ(r.REVIV_SP_HI_PASS, 2);
    EXPECT_EQ(r.REVIV_Speed_Teeth, 1);
    EXPECT_EQ(r.REVIV_UnitName, QString(32, QLatin1Char(' ')));

    r.Levels.OverallW = 4.5F;
    r.Levels.OverallD = 7.1F;
    // 256 is one above the largest sample count that survives; it comes back as 255.
    r.RSampleNos = 256;
    r.REVIV_Transducer = 4;
    r.REVIV_UnitName = QStringLiteral("Probe");
    r.RCollectBC = true;
    ASSERT_TRUE(SaveDirectionSettings(db, d, r, true, true));
    DirectionSettingsRecord back;
    ASSERT_TRUE(ReadDirectionSettings(db, d, back));
    EXPECT_EQ(back.Levels.OverallW, 4.5F);
    EXPECT_EQ(back.Levels.OverallD, 7.1F);
    EXPECT_EQ(back.RSampleNos, 255);
    EXPECT_TRUE(back.RCollectBC);
    EXPECT_EQ(back.REVIV_Transducer, 4);
    // The unit name is padded with spaces to 32 characters: 5 letters and 27 spaces.
    EXPECT_EQ(back.REVIV_UnitName, QStringLiteral("Probe") + QString(27, QLatin1Char(' ')));

    // Changing to the triaxial transducer leaves the four transducer columns.
    back.REVIV_Transducer = 3;
    back.REVIV_UnitName = QStringLiteral("Other");
    // REVIV_SP_Window is not one of the four kept columns, so it must be saved although the
    // transducer change beside it is not.
    back.REVIV_SP_Window = 2;
    ASSERT_TRUE(SaveDirectionSettings(db, d, back, false, true));
    ASSERT_TRUE(ReadDirectionSettings(db, d, back));
    EXPECT_EQ(back.REVIV_Transducer, 4);
    EXPECT_TRUE(back.REVIV_UnitName.startsWith(QStringLiteral("Probe")));
    EXPECT_EQ(back.REVIV_SP_Window, 2);

    // A SET clause with the values the next read must give.
    struct ReadCase
    {
        const char *update;
        qint16 sampleNos;
        qint16 narrowAl3;
        quint8 freqRange;
    };
    // The cases run on the same row and build on each other: the third still reads the 3 samples
    // set by the second. A sample count of 0 reads as 8, and a NULL frequency range as 2. Halves
    // round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, and a NULL NarrowAL3 gives 0.
    const ReadCase cases[] = {{"RSampleNos = 0, NarrowAL3 = 2.5", 8, 2, 2},
                              {"RSampleNos = 3, NarrowAL3 = 3.5, REVIV_FreqRange = NULL", 3, 4, 2},
                              {"NarrowAL3 = NULL, REVIV_FreqRange = 5", 3, 0, 5}};
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.update);
        ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Direction SET %1").arg(QLatin1String(c.update))));
        ASSERT_TRUE(ReadDirectionSettings(db, d, back));
        EXPECT_EQ(back.RSampleNos, c.sampleNos);
        EXPECT_EQ(back.NarrowAL3, c.narrowAl3);
        EXPECT_EQ(back.REVIV_FreqRange, c.freqRange);
    }
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Direction SET REVIV_UnitName = NULL")));
    ASSERT_TRUE(ReadDirectionSettings(db, d, back));
    EXPECT_EQ(back.REVIV_UnitName, QString(32, QLatin1Char(' ')));
    // An empty sensitivity reads as 0, not as the 100 a new direction gets.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Direction SET REVIV_TransSensitivity = NULL")));
    // The preset 55 tells an assigned 0 from a field the read skipped.
    back.REVIV_TransSensitivity = 55;
    ASSERT_TRUE(ReadDirectionSettings(db, d, back));
    EXPECT_EQ(back.REVIV_TransSensitivity, 0.0);

    // Missing row or a null required column: false, record untouched.
    DirectionSettingsRecord untouched;
    untouched.Levels.OverallW = 123;
    EXPECT_FALSE(ReadDirectionSettings(db, d + 50, untouched));
    EXPECT_FALSE(SaveDirectionSettings(db, d + 50, r, true, true));
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Direction SET RFmax = NULL")));
    EXPECT_FALSE(ReadDirectionSettings(db, d, untouched));
    EXPECT_EQ(untouched.Levels.OverallW, 123.0F);
    // Asked for the empty columns, the read lists them and keeps the field.
    DirectionNullColumns empty;
    untouched.RFmax = 900;
    // Passing the set changes the contract: a NULL in a required column no longer fails the read
    // but is reported by name, and the field keeps the caller's 900.
    ASSERT_TRUE(ReadDirectionSettings(db, d, untouched, &empty));
    EXPECT_EQ(untouched.RFmax, 900.0F);
    EXPECT_TRUE(empty.contains(QStringLiteral("RFmax")));
    EXPECT_FALSE(empty.contains(QStringLiteral("RResolution")));

    // An empty alarm column is a level that was never set.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Direction SET RFmax = 100, OverallD = NULL, AlarmUnit = NULL, "
                                          "NarrowAL2 = NULL")));
    ASSERT_TRUE(ReadDirectionSettings(db, d, back));
    EXPECT_EQ(back.Levels.OverallD, 0.0F);
    EXPECT_EQ(back.Levels.NARROWAL2, 0.0F);
    EXPECT_EQ(back.AlarmUnit, 0);
    // NULLs from earlier steps are still in the row: NarrowAL3 from the last read case, then the
    // unit name and the sensitivity. REVIV_FreqRange was set to 5 in that case, so it is not
    // listed.
    ASSERT_TRUE(ReadDirectionSettings(db, d, back, &empty));
    // The columns emptied above, and RFmax no longer.
    EXPECT_EQ(empty, (DirectionNullColumns{QStringLiteral("OverallD"), QStringLiteral("AlarmUnit"),
                                           QStringLiteral("NarrowAL2"), QStringLiteral("NarrowAL3"),
                                           QStringLiteral("REVIV_TransSensitivity"), QStringLiteral("REVIV_UnitName")}));
}

// Alarm unit and averaging belong to a triaxial group as a whole, while levels and collection
// settings belong to one direction.
TEST_F(HierarchyRecords, AlarmUnitAndDetectionGoToTheWholeTriaxialGroupOnly)
{
    const qint32 machine = Machine(Plant());
    const qint32 a = Point(machine, QStringLiteral("A"));
    const qint32 b = Point(machine, QStringLiteral("B"));
    const qint32 x = Triaxial(a);
    const qint32 neighbour = Direction(b);
    // The row checks below rely on consecutive keys: x to x + 2 for the group on point A, then x +
    // 3 on point B.
    ASSERT_EQ(neighbour, x + 3);
    DirectionSettingsRecord r;
    // Saving through the middle member shows that sharing reaches both the member before it and
    // the one after it.
    ASSERT_TRUE(ReadDirectionSettings(db, x + 1, r));
    r.AlarmUnit = 3;
    r.AlarmAverage = 52;
    r.Levels.OverallW = 2;
    ASSERT_TRUE(SaveDirectionSettings(db, x + 1, r, true, false));
    auto rows = db.Select(QStringLiteral("SELECT DirectionID, AlarmUnit, AlarmAverage, OverallW FROM Direction ORDER BY DirectionID"));
    ASSERT_TRUE(rows && rows->Count() == 4);
    // Columns are AlarmUnit, AlarmAverage and OverallW. Just the saved member gets the level 2,
    // and the last row, the neighbour, keeps the defaults.
    const double expected[4][3] = {{3, 52, 0}, {3, 52, 2}, {3, 52, 0}, {1, 50, 0}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows->rows[i][1].toDouble(), expected[i][0]);
        EXPECT_EQ(rows->rows[i][2].toDouble(), expected[i][1]);
        EXPECT_EQ(rows->rows[i][3].toDouble(), expected[i][2]);
    }
    // The neighbour pretending to be place 2 of a group starting at x + 1
    // shares nothing with point A.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Direction SET Triaxial = 1, TriaxialNo = 2 WHERE DirectionID = ?"), {neighbour}));
    ASSERT_TRUE(ReadDirectionSettings(db, neighbour, r));
    r.AlarmUnit = 2;
    ASSERT_TRUE(SaveDirectionSettings(db, neighbour, r, true, false));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Direction WHERE AlarmUnit = 2")), 1);
    // Collection only touches no other member.
    ASSERT_TRUE(ReadDirectionSettings(db, x, r));
    r.RFmax = 1000;
    ASSERT_TRUE(SaveDirectionSettings(db, x, r, false, true));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Direction WHERE RFmax = 1000")), 1);
    // With both flags off there is nothing to write, and that counts as success.
    EXPECT_TRUE(SaveDirectionSettings(db, x, r, false, false));
}

TEST_F(HierarchyRecords, DirectionNamesAndPath)
{
    const qint32 plant = Plant(QStringLiteral("North"));
    const qint32 machine = Machine(plant, QStringLiteral("Pump"));
    const qint32 point = Point(machine, QStringLiteral("P1"));
    const qint32 d = Direction(point, QStringLiteral("H"));
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Machine SET ValueRPM = 50, ValueRPMs = 0.5")));
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Point SET PointSpeedRef = 0, PointSpeedCoef = 2")));
    EXPECT_EQ(GetDirectionNames(db, d), QStringLiteral("North\\Pump\\P1\\H"));
    DirectionPath path;
    ASSERT_TRUE(GetDirectionPath(db, d, path));
    // Reference 0 gives 50 * 2 = 100; reference 1, set further down, gives 50 * 0.5 * 2 = 50.
    EXPECT_EQ(path.PointSpeed, 100.0F);
    EXPECT_EQ(path.PlantID, plant);
    EXPECT_EQ(path.MachineID, machine);
    EXPECT_EQ(path.PointID, point);
    EXPECT_EQ(path.DirectionName, QStringLiteral("H"));
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Point SET PointSpeedRef = 1")));
    ASSERT_TRUE(GetDirectionPath(db, d, path));
    EXPECT_EQ(path.PointSpeed, 50.0F);
    // The machine's second speed is read only for a point that refers to it.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Machine SET ValueRPMs = NULL")));
    DirectionPath unread;
    EXPECT_FALSE(GetDirectionPath(db, d, unread));
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Point SET PointSpeedRef = 0")));
    ASSERT_TRUE(GetDirectionPath(db, d, path));
    EXPECT_EQ(path.PointSpeed, 100.0F);

    // A failed lookup gives an empty string from GetDirectionNames, and leaves the caller's path
    // as it was in GetDirectionPath.
    DirectionPath kept;
    kept.PointName = QStringLiteral("kept");
    EXPECT_EQ(GetDirectionNames(db, d + 1), QString());
    EXPECT_FALSE(GetDirectionPath(db, d + 1, kept));
    EXPECT_EQ(kept.PointName, QStringLiteral("kept"));
    // A direction whose machine row is gone is not found either.
    ASSERT_TRUE(db.Execute(QStringLiteral("PRAGMA foreign_keys=OFF")));
    ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM Machine")));
    EXPECT_EQ(GetDirectionNames(db, d), QString());
    EXPECT_FALSE(GetDirectionPath(db, d, kept));
}

TEST_F(HierarchyRecords, MachinePicturesAreStoredWholeAndAnUnreadableFileKeepsThem)
{
    const qint32 machine = Machine(Plant());
    // An odd starting value, so that the 0 below can only come from the read: a machine without a
    // picture reports size 0.
    qint32 size = -7;
    EXPECT_TRUE(ReadMachinePicture(db, machine, size).isNull());
    EXPECT_EQ(size, 0);

    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "PNG"));
    const QString file = TestScratchFolder(QStringLiteral("pictures")) + QStringLiteral("/machine.png");
    {
        // The inner scope closes the file, which flushes its bytes to disk before
        // SaveMachinePicture reads it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(png);
    }
    // The result is the number of bytes stored, equal to the file's size, so the picture goes in
    // without being encoded again.
    EXPECT_EQ(SaveMachinePicture(db, machine, file), png.size());
    QImage back = ReadMachinePicture(db, machine, size);
    EXPECT_EQ(size, png.size());
    EXPECT_EQ(back.size(), QSize(40, 30));

    // -1 means nothing was stored, for an unreadable file as for an unknown machine. The earlier
    // picture stays in place.
    EXPECT_EQ(SaveMachinePicture(db, machine, file + QStringLiteral(".missing")), -1);
    EXPECT_FALSE(ReadMachinePicture(db, machine, size).isNull());
    EXPECT_EQ(size, png.size());
    EXPECT_EQ(SaveMachinePicture(db, machine + 1, file), -1);

    // Bytes that are no picture: no picture, with their size.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Machine SET MachPicture = ?"), {QByteArray("not a picture")}));
    EXPECT_TRUE(ReadMachinePicture(db, machine, size).isNull());
    EXPECT_EQ(size, 13);

    // An empty file name is a request to clear the picture: it returns 0, not -1, and the next
    // read finds none.
    EXPECT_EQ(SaveMachinePicture(db, machine, QString()), 0);
    EXPECT_TRUE(ReadMachinePicture(db, machine, size).isNull());
    EXPECT_EQ(size, 0);
    size = 5;
    // Key 0 is no machine, and `size` stays at 5. That differs from a machine without a picture,
    // where it is set to 0.
    EXPECT_TRUE(ReadMachinePicture(db, 0, size).isNull());
    EXPECT_EQ(size, 5);

    // A picture wider than the largest area comes back six inches wide.
    QImage large(3000, 2000, QImage::Format_RGB32);
    large.fill(Qt::red);
    // The resolution has to be set before saving, since the PNG carries it to the loader. At 96
    // dpi the image is 31.25 inches wide; six inches are 6 * 96 = 576 pixels, and the height
    // follows in proportion, 2000 * 576 / 3000 = 384. The tolerance of 1 absorbs rounding, as 3780
    // dots per metre is slightly over 96 dpi.
    large.setDotsPerMeterX(3780); // 96 dpi
    large.setDotsPerMeterY(3780);
    QByteArray bmp;
    QBuffer b2(&bmp);
    b2.open(QIODevice::WriteOnly);
    ASSERT_TRUE(large.save(&b2, "PNG"));
    const QImage scaled = LoadPictureFromField(bmp);
    EXPECT_NEAR(scaled.width(), 576, 1);
    EXPECT_NEAR(scaled.height(), 384, 1);
}
