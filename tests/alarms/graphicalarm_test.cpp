/*
 * Checks the lamp states of the plant and machine pictures, which are worked out from stored
 * measurements each time they are asked for. The fixture tags a plant, machines and directions on
 * the pictures and inserts measurement rows by hand. One test grades single directions, one
 * compares the lamps with the alarm roll-up, and one follows the walk from plant to machine to
 * direction while a trace records the statements. State 0 means nothing to judge, 1 to 3 mean
 * normal, warning and danger, and a database error comes back as a failed result instead of a
 * state.
 */
#include "alarmfixture.h"
#include "alarms/directionalarm.h"
#include "alarms/graphicalarm.h"
#include "database/graphicrecords.h"
#include "statementtrace.h"

namespace {

// Keeps two kinds of id apart: plant and machines hold the database ids, while gpid and the value
// returned by TaggedMachine identify the entries on the pictures.
class GraphicAlarm : public AlarmDb
{
protected:
    void SetUp() override
    {
        AlarmDb::SetUp();
        plant = AddPlant();
        ASSERT_TRUE(AddPlantTag(db, plant, QStringLiteral("Plant"), {}).IsWritten());
        // The query has no condition, so it relies on the fixture tagging just one plant.
        gpid = db.SelectValue(QStringLiteral("SELECT GPID FROM GPlant"))->toInt();
    }
    // A machine tagged on the plant's picture; its GMID.
    qint32 TaggedMachine()
    {
        const qint32 machine = AddMachine(plant);
        // Remembered here because the caller gets only the picture id; right after a call,
        // machines.last() is the machine just made.
        machines << machine;
        // A fatal assertion cannot be used in a function that returns a value, so a failure here
        // is recorded and the helper goes on.
        EXPECT_TRUE(AddMachineTag(db, plant, machine, QStringLiteral("M"), {}).IsWritten());
        return db.SelectValue(QStringLiteral("SELECT GMID FROM GMachine WHERE MachineID = ?"), {machine})->toInt();
    }
    void Tag(qint32 gmid, qint32 direction)
    {
        // The tag is added by machine id, so the picture id is first translated back.
        const qint32 machine =
            db.SelectValue(QStringLiteral("SELECT MachineID FROM GMachine WHERE GMID = ?"), {gmid})->toInt();
        EXPECT_TRUE(AddDirectionTag(db, machine, direction, QStringLiteral("D"), {}).IsWritten());
    }
    // A newest ordinary row with the six totals and BC as given.
    void AddTotals(qint32 direction, double date, float rmsV, float rmsD, float rmsA, float peakV, float bc,
                   int unitCode = 2)
    {
        // The arguments come as velocity, displacement and acceleration RMS, then peak velocity
        // and bearing condition. The other two peaks are fixed at 0, so peak detection can be
        // tried with velocity only.
        Add(QStringLiteral("Data"), {{QStringLiteral("DirectionID"), direction},
                                    {QStringLiteral("MeasDate"), date},
                                    {QStringLiteral("FlagByte"), 0},
                                    {QStringLiteral("UnitCode"), unitCode},
                                    {QStringLiteral("BC"), bc},
                                    {QStringLiteral("TotalRMSD"), rmsD},
                                    {QStringLiteral("TotalRMSV"), rmsV},
                                    {QStringLiteral("TotalRMSA"), rmsA},
                                    {QStringLiteral("TotalPeakD"), 0.0},
                                    {QStringLiteral("TotalPeakV"), peakV},
                                    {QStringLiteral("TotalPeakA"), 0.0},
                                    {QStringLiteral("Specdata"), QByteArray(16, '\0')}});
    }
    qint32 plant = 0, gpid = 0;
    QVector<qint32> machines;
};

} // namespace

TEST_F(GraphicAlarm, DirectionStatesFollowOverallAndBearingConditionLevels)
{
    struct Case
    {
        const char *name;
        float ow, od, bw, bd, ew, ed;
        int unit, detection;
        float rmsV, rmsD, rmsA, peakV, bc;
        bool metric;
        int expected;
    };
    // A missing danger level acts as 9999: with a warning of 4.5 alone, 500 is a warning and 9999
    // is danger. Peak-to-peak turns a peak of 3 into 6, between 4.5 and 7.1. A displacement of
    // 0.05 counts as 50 µm and reaches a warning level of 40, while 0.039 counts as 39 and does
    // not. Envelope levels are left out here, so a direction with no others stays at 0.
    const Case cases[] = {
        {"levels unset", 0, 0, 0, 0, 0, 0, 1, 50, 50, 0, 0, 0, 50, true, 0},
        {"envelope levels only do not count", 0, 0, 0, 0, 0.5f, 1, 1, 50, 50, 0, 0, 0, 50, true, 0},
        {"below warning", 4.5f, 7.1f, 0, 0, 0, 0, 1, 50, 4.4f, 0, 0, 0, 0, true, 1},
        {"at warning", 4.5f, 7.1f, 0, 0, 0, 0, 1, 50, 4.5f, 0, 0, 0, 0, true, 2},
        {"at danger", 4.5f, 7.1f, 0, 0, 0, 0, 1, 50, 7.1f, 0, 0, 0, 0, true, 3},
        {"warning only, far above", 4.5f, 0, 0, 0, 0, 0, 1, 50, 500, 0, 0, 0, 0, true, 2},
        {"warning only, from 9999 up", 4.5f, 0, 0, 0, 0, 0, 1, 50, 9999, 0, 0, 0, 0, true, 3},
        {"danger only, below", 0, 7.1f, 0, 0, 0, 0, 1, 50, 5, 0, 0, 0, 0, true, 1},
        {"danger only, at", 0, 7.1f, 0, 0, 0, 0, 1, 50, 7.1f, 0, 0, 0, 0, true, 3},
        {"danger below warning", 7, 4, 0, 0, 0, 0, 1, 50, 5, 0, 0, 0, 0, true, 3},
        {"danger below warning, below both", 7, 4, 0, 0, 0, 0, 1, 50, 3, 0, 0, 0, 0, true, 1},
        {"bearing condition alone", 0, 0, 3, 6, 0, 0, 1, 50, 100, 0, 0, 0, 3, true, 2},
        {"the higher pair wins", 4.5f, 7.1f, 3, 6, 0, 0, 1, 50, 5, 0, 0, 0, 6, true, 3},
        {"peak detection", 4.5f, 7.1f, 0, 0, 0, 0, 1, 51, 1, 0, 0, 5, 0, true, 2},
        {"peak-to-peak doubles the peak", 4.5f, 7.1f, 0, 0, 0, 0, 1, 52, 1, 0, 0, 3, 0, true, 2},
        {"displacement in um", 40, 0, 0, 0, 0, 0, 2, 50, 0, 0.05f, 0, 0, 0, true, 2},
        {"imperial velocity", 4.5f, 7.1f, 0, 0, 0, 0, 1, 50, 4.6f, 0, 0, 0, 0, false, 2},
        {"imperial displacement", 40, 0, 0, 0, 0, 0, 2, 50, 0, 0.039f, 0, 0, 0, false, 1},
        // Acceleration is g in both systems: its levels are never divided.
        {"imperial acceleration", 2, 0, 0, 0, 0, 0, 3, 50, 0, 0, 1, 0, 0, false, 1},
        {"imperial bearing condition", 0, 0, 3, 6, 0, 0, 1, 50, 0, 0, 0, 0, 3, false, 2},
        // A quantity or detection outside the lamps' table: no overall value, so green.
        {"quantity 4", 4.5f, 7.1f, 0, 0, 0, 0, 4, 50, 500, 500, 500, 500, 0, true, 1},
        {"negative quantity", 4.5f, 7.1f, 0, 0, 0, 0, -1, 50, 500, 500, 500, 500, 0, true, 1},
        {"detection 53", 4.5f, 7.1f, 0, 0, 0, 0, 1, 53, 500, 0, 0, 500, 0, true, 1},
        {"detection 1", 4.5f, 7.1f, 0, 0, 0, 0, 1, 1, 500, 0, 0, 500, 0, true, 1},
        {"detection 0 is RMS", 4.5f, 7.1f, 0, 0, 0, 0, 1, 0, 7.1f, 0, 0, 0, 0, true, 3},
        {"quantity 0 is velocity", 4.5f, 7.1f, 0, 0, 0, 0, 0, 50, 7.1f, 0, 0, 0, 0, true, 3},
        {"outside the table, bearing condition still counts", 4.5f, 7.1f, 3, 6, 0, 0, 4, 50, 500, 0, 0, 0, 6,
         true, 3},
    };
    const qint32 point = AddPoint(AddMachine(plant));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a direction of its own, so rows of earlier cases cannot be taken for its
        // newest measurement.
        const qint32 d = AddDirection(point, c.ow, c.od, c.bw, c.bd, c.ew, c.ed, c.unit, c.detection);
        AddTotals(d, 45000, c.rmsV, c.rmsD, c.rmsA, c.peakV, c.bc);
        auto state = DirectionGraphicAlarmState(db, d, c.metric);
        // The result must be checked before it is read, as a failed one holds no state.
        ASSERT_TRUE(state) << DbErrorText(state.Error()).toStdString();
        EXPECT_EQ(*state, c.expected);
    }

    // No measurement, or only one in the sensor voltage unit: 0; the voltage
    // row does not hide an older vibration row.
    const qint32 d = AddDirection(point);
    EXPECT_EQ(*DirectionGraphicAlarmState(db, d, true), 0);
    // The row in unit 9 is the newest one, and its 100 would be far above the levels if it were
    // graded. The next row is a day older, yet it decides the state.
    AddTotals(d, 45001, 100, 0, 0, 0, 0, 9);
    EXPECT_EQ(*DirectionGraphicAlarmState(db, d, true), 0);
    AddTotals(d, 45000, 1, 0, 0, 0, 0);
    EXPECT_EQ(*DirectionGraphicAlarmState(db, d, true), 1);
    // A direction that is not there.
    EXPECT_EQ(*DirectionGraphicAlarmState(db, 999999, true), 0);
}

// The alarm roll-up grades a quantity or detection outside the table as
// velocity and RMS; the lamps take no overall value for it.
TEST_F(GraphicAlarm, TheRollUpKeepsItsOwnRuleForQuantitiesOutsideTheTable)
{
    const qint32 point = AddPoint(AddMachine(plant));
    for (const auto &[unit, detection] : {std::pair{4, 50}, std::pair{1, 53}}) {
        // Labels the two cases in a failure message: unit 4 with detection 50 reads 450, unit 1
        // with detection 53 reads 153.
        SCOPED_TRACE(unit * 100 + detection);
        const qint32 d = AddDirection(point, 4.5f, 7.1f, 0, 0, 0, 0, unit, detection);
        AddTotals(d, 45000, 8, 0, 0, 0, 0);
        double date = 0;
        auto rollUp = EvaluateDirectionAlarm(db, d, true, date, false);
        ASSERT_TRUE(rollUp);
        // The roll-up compares the RMS velocity of 8 with the danger level of 7.1 and gets 3. The
        // lamp has no overall value to compare and stays at 1.
        EXPECT_EQ(*rollUp, 3);
        EXPECT_EQ(*DirectionGraphicAlarmState(db, d, true), 1);
    }
}

TEST_F(GraphicAlarm, WalksStopAtTheFirstDangerAndReadNothingElse)
{
    // An empty plant picture, and a machine picture without direction tags.
    EXPECT_EQ(*PlantGraphicAlarmState(db, gpid, true), 0);
    // Tagging a machine is not enough to light a lamp: without direction tags both the machine and
    // the plant remain at 0.
    const qint32 first = TaggedMachine();
    EXPECT_EQ(*MachineGraphicAlarmState(db, first, true), 0);
    EXPECT_EQ(*PlantGraphicAlarmState(db, gpid, true), 0);

    // First machine: a warning, then a danger, then one more; two more machines.
    const qint32 p1 = AddPoint(machines[0]);
    qint32 ds[3];
    // The order of tagging matters, because the test expects the walk to meet the warning first,
    // then the danger, and never to reach the third direction.
    for (int i = 0; i < 3; ++i) {
        ds[i] = AddDirection(p1);
        Tag(first, ds[i]);
    }
    AddTotals(ds[0], 45000, 5, 0, 0, 0, 0);
    AddTotals(ds[1], 45000, 8, 0, 0, 0, 0);
    AddTotals(ds[2], 45000, 1, 0, 0, 0, 0);
    QVector<qint32> others;
    for (int m = 0; m < 2; ++m) {
        const qint32 gmid = TaggedMachine();
        others << gmid;
        // Relies on the TaggedMachine call just above having put its machine last in the list.
        const qint32 d = AddDirection(AddPoint(machines.last()));
        Tag(gmid, d);
        AddTotals(d, 45000, 1, 0, 0, 0, 0);
    }
    // A manual-entry point tag far beyond its limits does not count.
    const qint32 manual = AddPoint(machines[0], QStringLiteral("1"), 1, 1);
    ASSERT_TRUE(AddManualPointTag(db, machines[0], manual, QStringLiteral("Oil"), {}).IsWritten());
    AddManualValue(manual, 45000, 50);
    // SQLite counts the rows changed over this connection. Taken after the last insert, the number
    // must still be the same once all the states have been read.
    const qint64 before = db.SelectValue(QStringLiteral("SELECT total_changes()"))->toLongLong();

    // Installed after the setup, so that the statements of the helpers above do not enter the
    // counts.
    StatementTrace trace(db);
    ASSERT_TRUE(trace.Installed());
    auto state = PlantGraphicAlarmState(db, gpid, true);
    ASSERT_TRUE(state);
    // The plant takes the danger of its first machine, although the other two are normal.
    EXPECT_EQ(*state, 3);
    const QStringList run = trace.Take();
    // One machine's tag list, two newest-row reads (warning, then danger).
    EXPECT_EQ(StatementTrace::Reading(run, QStringLiteral("GDirection")), 1) << run.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(StatementTrace::Reading(run, QStringLiteral("Data")), 2) << run.join(QLatin1Char('\n')).toStdString();
    // The manual value is not merely ignored in the result; its table is never read.
    EXPECT_EQ(StatementTrace::Reading(run, QStringLiteral("MEData")), 0);
    EXPECT_EQ(*MachineGraphicAlarmState(db, first, true), 3);
    trace.Take();

    // The other machines' directions are green; nothing was written.
    for (qint32 gmid : others)
        EXPECT_EQ(*MachineGraphicAlarmState(db, gmid, true), 1);
    EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT total_changes()"))->toLongLong(), before);
    // Working out the lamps must not set the stored alarm flag either, even for the direction in
    // danger.
    EXPECT_EQ(Flag("Direction", "DirectionID", ds[1]), 0);

    // A failing statement reaches the caller.
    ASSERT_TRUE(db.Execute(QStringLiteral("DROP TABLE GDirection")));
    // Tests whether the call succeeded, not the state: a successful state of 0 would fail this
    // check, so an error cannot pass for an empty picture.
    EXPECT_FALSE(PlantGraphicAlarmState(db, gpid, true));
}
