/*
 * Saves, reads, deletes, grades and lists manually entered values of measuring points, and checks
 * the effect on the tables MEData, NotePad, Point, Machine and Plant. The functions under test
 * work through the fixture's connection, while most results are read by a separate sqlite3 process
 * from the file, so those checks see only what was committed. Each test creates its points with
 * the limits it needs and then saves values at dates counted from kDay. Which value is the newest
 * depends on these dates, and the alarm state and the order of the grid follow from it.
 */
#include "common/bytecodec.h"
#include "database/manualentry.h"
#include "measurement_fixture.h"

#include <QProcess>

namespace {

// Manual-entry points on the fixture's machine, read back with sqlite3 from the file.
class ManualEntry : public MeasurementDb
{
protected:
    // Stores the four limits in columns with other names: danger high in CoefBSF1, warning high in
    // CoefFTF1, danger low in CoefBPFI1 and warning low in CoefBPFO1. The kind goes to FlagKey and
    // the unit to BearType1. The insert is checked with EXPECT because ASSERT cannot be used in a
    // function that returns a value; after a failure the id is 0.
    qint32 AddManualPoint(const QString &kind, const QString &unit, float dangerHigh, float warningHigh,
                          float dangerLow, float warningLow)
    {
        QVariant key;
        EXPECT_TRUE(db.Insert(QStringLiteral("Point"), {{QStringLiteral("MachineID"), machine},
                                                        {QStringLiteral("Name"), QStringLiteral("Manual ") + kind},
                                                        {QStringLiteral("FlagKey"), kind},
                                                        {QStringLiteral("BearType1"), unit},
                                                        {QStringLiteral("CoefBSF1"), double(dangerHigh)},
                                                        {QStringLiteral("CoefFTF1"), double(warningHigh)},
                                                        {QStringLiteral("CoefBPFI1"), double(dangerLow)},
                                                        {QStringLiteral("CoefBPFO1"), double(warningLow)},
                                                        {QStringLiteral("CoefFTF2"), 200.0},
                                                        {QStringLiteral("CoefBSF2"), 0.0}},
                              &key));
        return key.toInt();
    }
    // Needs the sqlite3 program on the search path and waits up to ten seconds for it. Only
    // standard output is returned, so a statement without rows, a failed start and an SQL error
    // all give an empty string.
    QString Sqlite(const QString &sql)
    {
        QProcess p;
        p.start(QStringLiteral("sqlite3"), {path, sql});
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    // Joins from the point up to its plant and returns the three flags in that order, for example
    // "2,3,2" for point 2, machine 3 and plant 2.
    QString Flags(qint32 pointId)
    {
        return Sqlite(QStringLiteral("SELECT Point.FlagAlarm || ',' || Machine.FlagAlarm || ',' || Plant.FlagAlarm "
                                     "FROM Point JOIN Machine ON Machine.MachineID = Point.MachineID JOIN Plant ON "
                                     "Plant.PlantID = Machine.PlantID WHERE PointID = %1")
                          .arg(pointId));
    }
    // Machine and plant are the fixture's own, so the point must belong to them, as those from
    // AddManualPoint do. A failing ASSERT leaves only this helper and not the calling test.
    void SetFlags(qint32 pointId, int pointFlag, int machineFlag, int plantFlag)
    {
        ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Point SET FlagAlarm = ? WHERE PointID = ?"), {pointFlag, pointId}));
        ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Machine SET FlagAlarm = ? WHERE MachineID = ?"),
                               {machineFlag, machine}));
        ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Plant SET FlagAlarm = ? WHERE PlantID = ?"), {plantFlag, plant}));
    }
};

// A quarter of a day is exact in binary, so dates such as kDay + 2 print as 46002.25 without a
// rounding tail.
constexpr double kDay = 46000.25;

TEST_F(ManualEntry, SavingOverASameDateValueOverwritesItWithoutANewNote)
{
    const qint32 p = AddManualPoint(QStringLiteral("2"), QStringLiteral("\u00B0C"), 0, 0, 0, 0);
    ASSERT_TRUE(SaveManualValue(db, p, 41.5f, kDay, kDay + 1).IsWritten());
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT count(*) FROM NotePad WHERE MachineID = %1").arg(machine)), QStringLiteral("1"));
    // Empties the notes so that the count further down shows whether the second save wrote a new
    // one. A DELETE prints nothing, hence the empty result.
    ASSERT_TRUE(Sqlite(QStringLiteral("DELETE FROM NotePad")).isEmpty());

    // Within 1e-10 day is the same date: the row is overwritten, no note comes.
    ASSERT_TRUE(SaveManualValue(db, p, 43.25f, kDay + 5e-11, kDay + 2).IsWritten());
    // Doubles near 46000 lie about 7.3e-12 apart, so kDay + 5e-11 is a different number and a
    // plain comparison would have added a second row. The transfer date changes along with the
    // value: kDay + 2 gives 46002.25.
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT MEValue || ',' || TransDate FROM MEData WHERE PointID = %1").arg(p)),
              QStringLiteral("43.25,%1").arg(kDay + 2, 0, 'f', 2));
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT count(*) FROM NotePad")), QStringLiteral("0"));

    // Another date adds a row.
    ASSERT_TRUE(SaveManualValue(db, p, 44.0f, kDay + 1, kDay + 2).IsWritten());
    // The inner query sorts by date before the values are joined. The first row keeps its
    // overwritten value, and the new one follows.
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT group_concat(MEValue) FROM (SELECT MEValue FROM MEData WHERE PointID = "
                                    "%1 ORDER BY MeasDate)")
                         .arg(p)),
              QStringLiteral("43.25,44.0"));
    EXPECT_FLOAT_EQ(ReadLastManualValue(db, p), 44.0f);
    EXPECT_EQ(ReadLastManualDate(db, p), DateToSeconds(kDay + 1));
}

TEST_F(ManualEntry, AValueForAPointThatIsGoneIsRefusedAndMinusNinetyNineIsAReading)
{
    // No point has this id. The save must leave neither a value nor a note behind, and it must
    // give a reason.
    const WriteOutcome saved = SaveManualValue(db, 999999, 1.0f, kDay, kDay);
    EXPECT_TRUE(saved.IsRefused());
    EXPECT_FALSE(saved.Reason.isEmpty());
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT count(*) FROM MEData")), QStringLiteral("0"));
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT count(*) FROM NotePad")), QStringLiteral("0"));
    // No value: -1 and date 0.
    EXPECT_EQ(ReadLastManualValue(db, 999999), -1.0f);
    EXPECT_EQ(ReadLastManualDate(db, 999999), 0);
    // -99 (a route file's mark for "not measured") is a value like any other here.
    const qint32 p = AddManualPoint(QStringLiteral("2"), QStringLiteral("\u00B0C"), 0, 0, 0, 0);
    ASSERT_TRUE(SaveManualValue(db, p, -99.0f, kDay, kDay).IsWritten());
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT MEValue FROM MEData WHERE PointID = %1").arg(p)), QStringLiteral("-99.0"));
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT count(*) FROM NotePad WHERE MachineID = %1").arg(machine)),
              QStringLiteral("1"));
    EXPECT_FLOAT_EQ(ReadLastManualValue(db, p), -99.0f);
}

TEST_F(ManualEntry, DeleteRemovesExactlyTheNamedValue)
{
    const qint32 p = AddManualPoint(QStringLiteral("1"), QStringLiteral("bar"), 0, 0, 0, 0);
    ASSERT_TRUE(SaveManualValue(db, p, 1.0f, kDay, kDay).IsWritten());
    ASSERT_TRUE(SaveManualValue(db, p, 2.0f, kDay + 1, kDay).IsWritten());
    const qint32 first = Sqlite(QStringLiteral("SELECT DataID FROM MEData WHERE MEValue = 1")).toInt();
    EXPECT_TRUE(DeleteManualValue(db, first));
    // The row is already gone, so the same call reports false the second time, and the other value
    // stays.
    EXPECT_FALSE(DeleteManualValue(db, first));
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT group_concat(MEValue) FROM MEData")), QStringLiteral("2.0"));
}

// The states rank from 1 inside the limits through 2 for warning to 3 for danger, with 0 for no
// value. Each of the three flags becomes the larger of its stored value and the new state, each on
// its own: state 2 over 1, 3, 0 gives 2, 3, 2. The cases also fix the edges: a value equal to
// danger high (100) is danger, while one equal to warning low (20) is still inside.
TEST_F(ManualEntry, RaisingTheNewestStateNeverLowersPointMachineOrPlant)
{
    // Warning high 80, danger high 100, warning low 20, danger low 10.
    const qint32 p = AddManualPoint(QStringLiteral("1"), QStringLiteral("bar"), 100, 80, 10, 20);
    struct Case
    {
        const char *name;
        float newest;
        int point, machine, plant; // stored before
        int state;
        const char *after;
    } const cases[] = {
        {"warning raises point and plant, machine higher stays", 80.5f, 1, 3, 0, 2, "2,3,2"},
        {"danger raises all", 100.0f, 0, 0, 0, 3, "3,3,3"},
        {"inside limits lowers nothing", 50.0f, 3, 2, 2, 1, "3,2,2"},
        {"at warning low is inside", 20.0f, 0, 0, 0, 1, "1,1,1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM MEData")));
        // 1.0 lies below danger low (10) and would give state 3. A lower result therefore shows
        // that the newest value was graded and not this one.
        ASSERT_TRUE(SaveManualValue(db, p, 1.0f, kDay - 1, kDay).IsWritten()); // an older value
        ASSERT_TRUE(SaveManualValue(db, p, c.newest, kDay, kDay).IsWritten());
        // Set after the saves, so the flags hold exactly the case's values when the call begins.
        SetFlags(p, c.point, c.machine, c.plant);
        double date = 0;
        const auto state = RaiseManualPointAlarm(db, p, true, date);
        ASSERT_TRUE(state);
        EXPECT_EQ(*state, c.state);
        EXPECT_DOUBLE_EQ(date, kDay);
        EXPECT_EQ(Flags(p), QString::fromLatin1(c.after));
    }
    // Without values: state 0, date 0, nothing written.
    ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM MEData")));
    SetFlags(p, 0, 0, 0);
    // Starts at a value other than 0, so the check below proves that the call sets the date even
    // when it finds no reading.
    double date = 5;
    EXPECT_EQ(*RaiseManualPointAlarm(db, p, true, date), 0);
    EXPECT_EQ(date, 0);
    EXPECT_EQ(Flags(p), QStringLiteral("0,0,0"));
}

TEST_F(ManualEntry, TheValueGridShowsStatesBaselineAndNewestFirst)
{
    // Only danger high is set. The limits of 0 do not count: 25 is above a warning high of 0 and
    // is still expected as inside.
    const qint32 p = AddManualPoint(QStringLiteral("3"), QStringLiteral("RPM"), 30, 0, 0, 0);
    // Values are stored per second and shown per minute: 25 * 60 = 1500 and 31 * 60 = 1860,
    // against a danger limit of 30 * 60 = 1800.
    ASSERT_TRUE(SaveManualValue(db, p, 25.0f, kDay, kDay).IsWritten());     // 1500 RPM: inside
    ASSERT_TRUE(SaveManualValue(db, p, 31.0f, kDay + 1, kDay).IsWritten()); // 1860 RPM: danger
    ASSERT_TRUE(SaveManualValue(db, p, 20.0f, kDay + 2, kDay).IsWritten()); // the baseline
    const qint32 baseline = Sqlite(QStringLiteral("SELECT DataID FROM MEData WHERE MEValue = 20")).toInt();
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE MEData SET BaseLine = 1 WHERE DataID = ?"), {baseline}));

    MeasurementList list;
    // The result has two levels: the outer one tells whether the table could be read, the inner
    // one whether the grid was built. The rows come in the reverse of the saving order: 20, 31,
    // 25.
    ASSERT_TRUE(*ManualValueGrid(db, p, list));
    ASSERT_EQ(list.Columns.size(), 6);
    EXPECT_EQ(list.Columns.at(3).Width, 0);
    ASSERT_EQ(list.Items.size(), 3);
    const MeasurementListItem &newest = list.Items.at(0);
    EXPECT_EQ(newest.Key, QStringLiteral("HP%1").arg(baseline));
    // The baseline has an icon of its own, 27. The other rows show their state: 54 for the danger
    // value and 56 for the one inside the limits.
    EXPECT_EQ(newest.Icon, 27);
    EXPECT_EQ(newest.SubItems.at(1), QStringLiteral("RPM"));
    EXPECT_EQ(newest.SubItems.at(4), QStringLiteral("BASELINE"));
    EXPECT_EQ(list.Items.at(1).Icon, 54);
    EXPECT_TRUE(list.Items.at(1).SubItems.at(0).startsWith(QStringLiteral("1860")));
    EXPECT_EQ(list.Items.at(2).Icon, 56);
    EXPECT_TRUE(list.Items.at(2).SubItems.at(4).isEmpty());

    // Point 0 and a point without values: no rows.
    EXPECT_FALSE(*ManualValueGrid(db, 0, list));
    // Point 0 leaves the caller's list alone, so the three rows from before are still there. An
    // existing point without values clears it.
    EXPECT_EQ(list.Items.size(), 3);
    ASSERT_TRUE(*ManualValueGrid(db, AddManualPoint(QStringLiteral("1"), QStringLiteral("bar"), 0, 0, 0, 0), list));
    EXPECT_TRUE(list.Items.isEmpty());
    // A table the database cannot read is an error, not an empty list.
    ASSERT_TRUE(db.Execute(QStringLiteral("ALTER TABLE MEData RENAME TO MEDataElsewhere")));
    EXPECT_FALSE(ManualValueGrid(db, p, list));
}

TEST_F(ManualEntry, TheUnitListHoldsEachManualUnitOnceInTheDatabasesOrder)
{
    AddManualPoint(QStringLiteral("2"), QStringLiteral("\u00B0C"), 0, 0, 0, 0);
    AddManualPoint(QStringLiteral("1"), QStringLiteral("bar"), 0, 0, 0, 0);
    AddManualPoint(QStringLiteral("1"), QStringLiteral("bar"), 0, 0, 0, 0);
    AddManualPoint(QStringLiteral("1"), QStringLiteral("   "), 0, 0, 0, 0);
    AddManualPoint(QStringLiteral("3"), QStringLiteral("RPM"), 0, 0, 0, 0);
    // BearType1 of this point holds a bearing and no unit. With FlagKey 0 it is not a manual
    // point, so its text must stay out of the list.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Point SET BearType1 = '6205', FlagKey = '0' WHERE PointID = ?"),
                           {point}));
    // The second "bar" and the unit of blanks are dropped. The order ignores case, since "bar"
    // comes before "RPM", and the degree sign sorts after the letters.
    EXPECT_EQ(ReadManualUnitList(db), (QStringList{QStringLiteral("bar"), QStringLiteral("RPM"),
                                                   QStringLiteral("\u00B0C")}));
}

} // namespace
