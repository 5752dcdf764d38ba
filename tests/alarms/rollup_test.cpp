/*
 * Checks how alarm states get from measurements into the FlagAlarm columns of Direction, Point,
 * Machine and Plant. The tests fill the AlarmDb fixture's database, run the full roll-up or the
 * evaluation of a single direction, and read the flags back. State 0 means no result, 1 fine, 2
 * warning and 3 danger, so a parent takes the maximum of what lies below it. A separate
 * AlarmStatus record tells whether the stored states are out of date. Later tests compare the bulk
 * reads and the roll-up with plainer queries on the same data.
 */
#include "alarmfixture.h"

#include "alarms/alarmrollup.h"
#include "alarms/alarmstatus.h"
#include "alarms/directionalarm.h"
#include "alarms/manualpointalarm.h"
#include "database/alarmdata.h"
#include "database/manualentry.h"
#include "common/mainwindowstate.h"
#include "common/settingsstore.h"
#include "readok.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <random>
#include <vector>

// The flags above the direction are preset to 3, 1 and 2 around an expected state of 2, which
// covers the three cases of raising: a higher point stays 3, a lower machine becomes 2, an equal
// plant stays 2. The roll-up differs here: it also lowers stored states.
TEST_F(AlarmDb, EvaluationReadsTheNewestOrdinaryRowsAndRaisesOnlyUpwards)
{
    const qint32 plant = AddPlant(), machine = AddMachine(plant), point = AddPoint(machine);
    const qint32 d = AddDirection(point);
    AddSpectrum(d, 100, 5.0f);               // warning
    AddSpectrum(d, 200, 50.0f, 0, 1);        // newer coast-down: ignored
    AddSpectrum(d, 300, 50.0f, 0, 0, 9);     // newer raw-voltage row: ignored
    AddEnvelope(d, 90, 0.1f);
    AddEnvelope(d, 400, 5.0f, 1);            // envelope of another kind: ignored
    SetFlag("Point", "PointID", point, 3);
    SetFlag("Machine", "MachineID", machine, 1);
    SetFlag("Plant", "PlantID", plant, 2);

    double date = -1;
    EXPECT_EQ(ReadOk(EvaluateDirectionAlarm(db, d, true, date, true)), 2);
    // The returned date is the later of the two rows graded, 100 for the spectrum against 90 for
    // the envelope.
    EXPECT_EQ(date, 100);
    EXPECT_EQ(Flag("Direction", "DirectionID", d), 2);
    EXPECT_EQ(Flag("Point", "PointID", point), 3);
    EXPECT_EQ(Flag("Machine", "MachineID", machine), 2);
    EXPECT_EQ(Flag("Plant", "PlantID", plant), 2);

    // No such direction: 0, the date untouched.
    date = 7;
    EXPECT_EQ(ReadOk(EvaluateDirectionAlarm(db, 99999, true, date, true)), 0);
    EXPECT_EQ(date, 7);

    // Imperial display: the stored levels are converted, the state stays.
    EXPECT_EQ(ReadOk(EvaluateDirectionAlarm(db, d, false, date, false)), 2);
}

// The expected states can be traced upwards. Machine m1 takes 3 from p1, whose directions have 3
// and 1; m2 takes 2 from its manual-entry point, as p3 and the point without directions have 0;
// plant A takes the 3 of m1. Plant B has just a direction without levels and ends at 0 in spite of
// its 50.0 reading.
TEST_F(AlarmDb, RollUpGivesEachLevelTheHighestStateBelowIt)
{
    const qint32 plantA = AddPlant(), plantB = AddPlant(QStringLiteral("B"));
    const qint32 m1 = AddMachine(plantA), m2 = AddMachine(plantA), m3 = AddMachine(plantB);
    const qint32 p1 = AddPoint(m1), p2 = AddPoint(m1), p3 = AddPoint(m2);
    const qint32 empty = AddPoint(m2);                                        // vibration point, no directions
    const qint32 temperature = AddPoint(m2, QStringLiteral("2"), 90, 70);     // manual-entry point
    const qint32 pB = AddPoint(m3);
    const qint32 danger = AddDirection(p1), ok = AddDirection(p1), warning = AddDirection(p2);
    const qint32 unmeasured = AddDirection(p3), noLevels = AddDirection(pB, 0, 0, 0, 0, 0, 0);
    AddSpectrum(danger, 10, 1.0f);
    AddSpectrum(danger, 20, 2.0f, 0.5f);
    AddEnvelope(danger, 25, 1.2f);   // envelope danger
    AddSpectrum(ok, 20, 2.0f);
    AddSpectrum(warning, 20, 5.0f);
    AddSpectrum(noLevels, 20, 50.0f);
    // The older 95 is above the limit of 90 and would give 3; the newest, 75, lies between 70 and
    // 90 and gives 2.
    AddManualValue(temperature, 10, 95);
    AddManualValue(temperature, 20, 75); // newest: warning
    // Stale states from before.
    SetFlag("Plant", "PlantID", plantB, 3);
    // This direction and the point below must fall to 0, as must plant B: the roll-up stores 0
    // where nothing gives a state, it does not leave the old one standing.
    SetFlag("Direction", "DirectionID", unmeasured, 2);
    SetFlag("Point", "PointID", empty, 1);

    std::vector<float> fractions;
    AlarmRollUpHooks hooks;
    int busy = 0;
    hooks.ShowBusy = [&busy](bool shown) { busy += shown ? 1 : -1; };
    hooks.Progress = [&fractions](float f, const QString &text) {
        fractions.push_back(f);
        EXPECT_EQ(text, QStringLiteral("Upgrading database alarms status"));
    };
    ASSERT_TRUE(UpdateAlarmsStatus(db, hooks));
    EXPECT_EQ(busy, 0);
    EXPECT_EQ(LastAlarmRollUpCounts().Directions, 5);
    EXPECT_EQ(LastAlarmRollUpCounts().ManualPoints, 1);
    // Five directions and one manual-entry point make six steps, and progress is given as the
    // steps finished so far: 0/6 first, 5/6 last. A direction without measurements or levels
    // counts as a step too.
    ASSERT_EQ(fractions.size(), 6u);
    EXPECT_EQ(fractions.front(), 0.0f);
    EXPECT_FLOAT_EQ(fractions.back(), 5.0f / 6.0f);

    EXPECT_EQ(Flag("Direction", "DirectionID", danger), 3);
    EXPECT_EQ(Flag("Direction", "DirectionID", ok), 1);
    EXPECT_EQ(Flag("Direction", "DirectionID", warning), 2);
    EXPECT_EQ(Flag("Direction", "DirectionID", unmeasured), 0);
    EXPECT_EQ(Flag("Direction", "DirectionID", noLevels), 0);
    EXPECT_EQ(Flag("Point", "PointID", p1), 3);
    EXPECT_EQ(Flag("Point", "PointID", p2), 2);
    EXPECT_EQ(Flag("Point", "PointID", p3), 0);
    EXPECT_EQ(Flag("Point", "PointID", empty), 0);
    EXPECT_EQ(Flag("Point", "PointID", temperature), 2);
    EXPECT_EQ(Flag("Machine", "MachineID", m1), 3);
    EXPECT_EQ(Flag("Machine", "MachineID", m2), 2);
    EXPECT_EQ(Flag("Machine", "MachineID", m3), 0);
    EXPECT_EQ(Flag("Plant", "PlantID", plantA), 3);
    EXPECT_EQ(Flag("Plant", "PlantID", plantB), 0);

    // The single-direction evaluation agrees with the roll-up.
    double date = 0;
    EXPECT_EQ(ReadOk(EvaluateDirectionAlarm(db, danger, true, date, false)), 3);
    EXPECT_EQ(date, 25);
    EXPECT_EQ(ReadOk(RaiseManualPointAlarm(db, temperature, false, date)), 2);
    EXPECT_EQ(date, 20);

    // A second roll-up of unchanged data writes nothing.
    ASSERT_TRUE(UpdateAlarmsStatus(db, AlarmRollUpHooks()));
    EXPECT_EQ(LastAlarmRollUpCounts().RowsWritten, 0);
}

// The first roll-up stores 3 for a and 2 for b, then a newer reading outdates the 3. A roll-up
// stopped during its walk must leave the whole set as it was, because states from half a walk
// would mix old and new ones.
TEST_F(AlarmDb, StoppedRollUpKeepsTheOldStatesAndMarksThemStale)
{
    const qint32 plant = AddPlant(), machine = AddMachine(plant), point = AddPoint(machine);
    const qint32 a = AddDirection(point), b = AddDirection(point);
    AddSpectrum(a, 10, 8.0f);
    AddSpectrum(b, 10, 5.0f);
    ASSERT_TRUE(UpdateAlarmsStatus(db, AlarmRollUpHooks()));
    ASSERT_TRUE(StoreAlarmStatusAt(db, false, 1000.5));
    ASSERT_EQ(Flag("Plant", "PlantID", plant), 3);

    AddSpectrum(a, 20, 1.0f); // now fine; the states are stale
    AlarmRollUpHooks hooks;
    int rows = 0;
    // Relies on ProcessEvents being called at least twice in a walk over two directions; with
    // fewer calls no stop would be requested and the roll-up would return true.
    hooks.ProcessEvents = [&rows] {
        if (++rows == 2)
            AbortRequested = true; // Escape during the walk
    };
    AbortRequested = true; // left over from before: cleared at the start
    EXPECT_FALSE(UpdateAlarmsStatus(db, hooks));
    EXPECT_EQ(Flag("Direction", "DirectionID", a), 3);
    EXPECT_EQ(Flag("Direction", "DirectionID", b), 2);
    EXPECT_EQ(Flag("Point", "PointID", point), 3);
    EXPECT_EQ(Flag("Plant", "PlantID", plant), 3);
    const auto record = ReadAlarmStatus(db);
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->FlagMustUpdate);
    EXPECT_EQ(record->LastUpdate, 1000.5);

    AbortRequested = false;
    ASSERT_TRUE(UpdateAlarmsStatus(db, AlarmRollUpHooks()));
    EXPECT_EQ(Flag("Direction", "DirectionID", a), 1);
    // With a down at 1, the 2 of b is the highest state left, so the plant falls from 3 to 2.
    EXPECT_EQ(Flag("Plant", "PlantID", plant), 2);
}

// Two kinds of failure are kept apart here. An empty value or level costs just that direction its
// state, and the roll-up still succeeds; a missing table makes the roll-up itself return false,
// with the stored states untouched and the record marked stale.
TEST_F(AlarmDb, FailedRollUpMarksStaleAndChangesNoState)
{
    const qint32 plant = AddPlant(), machine = AddMachine(plant), point = AddPoint(machine);
    const qint32 a = AddDirection(point), damaged = AddDirection(point);
    AddSpectrum(a, 10, 8.0f);
    // Same 8.0 reading as a, which gets 3, so a 0 for this direction comes from the emptied BC
    // column and not from the value. The direction emptyLevel works the same way through its
    // OverallW level.
    AddSpectrum(damaged, 10, 8.0f);
    // A newest row with an empty value: that direction raises nothing, the rest completes.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Data SET BC = NULL WHERE DirectionID = ?"), {damaged}));
    const qint32 emptyLevel = AddDirection(point);
    AddSpectrum(emptyLevel, 10, 8.0f);
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Direction SET OverallW = NULL WHERE DirectionID = ?"), {emptyLevel}));
    ASSERT_TRUE(UpdateAlarmsStatus(db, AlarmRollUpHooks()));
    EXPECT_EQ(Flag("Direction", "DirectionID", damaged), 0);
    EXPECT_EQ(Flag("Direction", "DirectionID", emptyLevel), 0);
    double date = 0;
    EXPECT_EQ(ReadOk(EvaluateDirectionAlarm(db, emptyLevel, true, date, false)), 0);
    EXPECT_EQ(Flag("Direction", "DirectionID", a), 3);
    // Sets a state the measurements do not give: a roll-up that wrote its results would turn this
    // 1 back into 3, so the check after the failure can tell the difference.
    SetFlag("Direction", "DirectionID", a, 1);
    // A database whose measurement tables are gone fails before it writes anything.
    ASSERT_TRUE(db.Execute(QStringLiteral("DROP TABLE EnvelopeData")));
    EXPECT_FALSE(UpdateAlarmsStatus(db, AlarmRollUpHooks()));
    EXPECT_EQ(Flag("Direction", "DirectionID", a), 1);
    const auto record = ReadAlarmStatus(db);
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->FlagMustUpdate);
    // Still 0 in spite of the successful roll-up above: this test does not call
    // StoreAlarmStatusAt, which is what puts a date into the record.
    EXPECT_EQ(record->LastUpdate, 0);

    DbConnection closed;
    EXPECT_FALSE(UpdateAlarmsStatus(closed, AlarmRollUpHooks()));
}

// The walk hands control to ProcessEvents, and there the connection may be pointed at another
// database. Both files have a plant with key 1, so states worked out from the first would fit a
// row of the second. The roll-up has to notice the change and write neither states nor a record.
TEST_F(AlarmDb, DatabaseSwitchedDuringTheRollUpGetsNothing)
{
    const qint32 plant = AddPlant(), machine = AddMachine(plant), point = AddPoint(machine);
    AddSpectrum(AddDirection(point), 10, 8.0f);
    AddSpectrum(AddDirection(point), 10, 8.0f);
    const QString other = TestScratchFolder(QStringLiteral("other")) + QStringLiteral("/b.ov3");
    ASSERT_TRUE(CreateAccessDatabase(other));
    UpgradeAccessSchema(other);
    {
        DbConnection b;
        ASSERT_TRUE(b.OpenSqlite(other));
        // Gives the other database a plant with the same key as the first one's. Readings of 8.0
        // mean state 3, so a state written there by mistake would show as 3 in place of 0.
        ASSERT_TRUE(b.Insert(QStringLiteral("Plant"), {{QStringLiteral("Name"), QStringLiteral("B")}}));
    }
    AlarmRollUpHooks hooks;
    bool switched = false;
    hooks.ProcessEvents = [&] {
        if (!switched) {
            switched = true;
            db.Close();
            db.OpenSqlite(other); // the user picked another database meanwhile
        }
    };
    EXPECT_FALSE(UpdateAlarmsStatus(db, hooks));
    EXPECT_EQ(Flag("Plant", "PlantID", plant), 0); // plant B: key 1 as well
    EXPECT_FALSE(ReadAlarmStatus(db));              // nothing recorded in the other database
}

TEST_F(AlarmDb, AlarmStatusRecordMovesBetweenItsStates)
{
    EXPECT_FALSE(ReadAlarmStatus(db));
    ASSERT_TRUE(MarkAlarmStatusStale(db));
    auto record = ReadAlarmStatus(db);
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->FlagMustUpdate);
    EXPECT_EQ(record->LastUpdate, 0);
    ASSERT_TRUE(StoreAlarmStatusAt(db, false, 46000.25));
    record = ReadAlarmStatus(db);
    EXPECT_FALSE(record->FlagMustUpdate);
    EXPECT_EQ(record->LastUpdate, 46000.25);
    ASSERT_TRUE(MarkAlarmStatusStale(db));
    record = ReadAlarmStatus(db);
    EXPECT_TRUE(record->FlagMustUpdate);
    EXPECT_EQ(record->LastUpdate, 46000.25); // the last roll-up's date stays
    // Storing and marking change the one record in place; a second row would leave open which of
    // them ReadAlarmStatus takes.
    EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT count(*) FROM AlarmStatus"))->toInt(), 1);

    ASSERT_TRUE(db.Execute(QStringLiteral("DROP TABLE AlarmStatus")));
    EXPECT_FALSE(ReadAlarmStatus(db));
    EXPECT_FALSE(MarkAlarmStatusStale(db));
}

// ReadAlarmRollUpDirectionsWithNewest fetches the hierarchy together with the newest rows,
// NewestMeasurementReader looks them up for one direction at a time. Both must agree on the row
// chosen and on Found, Missing or Damaged, or the same data could get two different states.
TEST_F(AlarmDb, TheOneReadOfNewestRowsFindsWhatTheDirectionReadsFind)
{
    const qint32 plant = AddPlant(), machine = AddMachine(plant), point = AddPoint(machine);
    std::vector<qint32> directions;
    auto direction = [&] { return directions.emplace_back(AddDirection(point)); };
    const qint32 plain = direction();
    AddSpectrum(plain, 100, 5.0f, 0.25f);
    // Stored after the row of date 100 but older, so a read that took the last stored row without
    // comparing dates would return 1.0 here.
    AddSpectrum(plain, 50, 1.0f);
    AddEnvelope(plain, 90, 0.1f);
    const qint32 skipped = direction(); // newer rows of another kind or unit are passed over
    AddSpectrum(skipped, 100, 2.0f);
    AddSpectrum(skipped, 200, 50.0f, 0, 1);
    AddSpectrum(skipped, 300, 50.0f, 0, 0, 9);
    AddEnvelope(skipped, 90, 0.3f);
    AddEnvelope(skipped, 400, 5.0f, 1);
    direction(); // nothing measured
    const qint32 envelopeOnly = direction();
    AddEnvelope(envelopeOnly, 10, 0.7f);
    // The intact row of date 100 is no fallback: an empty value in the newest row makes the result
    // Damaged, since an older reading would otherwise pass for the current state.
    const qint32 damaged = direction(); // the newest spectrum has an empty total, the envelope an empty value
    AddSpectrum(damaged, 100, 2.0f);
    AddSpectrum(damaged, 200, 2.0f);
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Data SET TotalPeakA = NULL WHERE DirectionID = ? AND MeasDate = 200"),
                           {damaged}));
    AddEnvelope(damaged, 30, 0.2f);
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE EnvelopeData SET TotalRMSA = NULL WHERE DirectionID = ?"), {damaged}));
    // The expected values are 7.0 and 0.6. A join on the newest date alone would return this
    // direction more than once, which the comparison of sizes below would catch.
    const qint32 tied = direction(); // two rows on the newest date: one result, the one stored last
    AddSpectrum(tied, 100, 3.0f, 0.1f);
    AddSpectrum(tied, 100, 7.0f, 0.2f);
    AddEnvelope(tied, 90, 0.4f);
    AddEnvelope(tied, 90, 0.6f);
    // SQLite lets text stand in a numeric column and sorts it after all numbers, so 'x' counts as
    // the newest date; it has no numeric value and gives Damaged.
    const qint32 textDate = direction(); // a date that is not a number
    AddSpectrum(textDate, 100, 2.0f);
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Data SET MeasDate = 'x' WHERE DirectionID = ?"), {textDate}));

    const auto read = ReadAlarmRollUpDirectionsWithNewest(db);
    ASSERT_TRUE(read);
    ASSERT_TRUE(*read);
    const auto hierarchy = ReadOk(ReadAlarmRollUpDirections(db));
    ASSERT_EQ((*read)->size(), hierarchy.size());
    NewestMeasurementReader reader(db);
    for (const AlarmRollUpDirectionNewest &d : **read) {
        SCOPED_TRACE(d.Direction.DirectionID);
        const auto same = std::find_if(hierarchy.cbegin(), hierarchy.cend(), [&](const AlarmRollUpDirection &h) {
            return h.DirectionID == d.Direction.DirectionID;
        });
        ASSERT_NE(same, hierarchy.cend());
        EXPECT_EQ(d.Direction.PointID, same->PointID);
        EXPECT_EQ(d.Direction.MachineID, same->MachineID);
        EXPECT_EQ(d.Direction.PlantID, same->PlantID);
        EXPECT_EQ(d.Direction.Settings.Complete, same->Settings.Complete);
        EXPECT_EQ(d.Direction.Settings.AlarmUnit, same->Settings.AlarmUnit);
        EXPECT_EQ(d.Direction.Settings.Levels.OverallW, same->Settings.Levels.OverallW);
        NewestSpectrumValues s;
        NewestEnvelopeValue e;
        EXPECT_EQ(d.SpectrumRead, reader.ReadSpectrum(d.Direction.DirectionID, s));
        EXPECT_EQ(d.EnvelopeRead, reader.ReadEnvelope(d.Direction.DirectionID, e));
        if (d.SpectrumRead == NewestRowResult::Found) {
            EXPECT_EQ(d.Spectrum.MeasDate, s.MeasDate);
            EXPECT_EQ(d.Spectrum.BC, s.BC);
            EXPECT_EQ(d.Spectrum.TotalRMSV, s.TotalRMSV);
            EXPECT_EQ(d.Spectrum.TotalPeakV, s.TotalPeakV);
        }
        if (d.EnvelopeRead == NewestRowResult::Found) {
            EXPECT_EQ(d.Envelope.MeasDate, e.MeasDate);
            EXPECT_EQ(d.Envelope.Value, e.Value);
        }
    }
    // The cases above are all there: found, passed over, missing and damaged.
    auto of = [&](qint32 id) {
        return *std::find_if((*read)->cbegin(), (*read)->cend(),
                             [id](const AlarmRollUpDirectionNewest &d) { return d.Direction.DirectionID == id; });
    };
    // Fixed numbers, because agreement alone would also hold if both ways of reading were wrong
    // alike. For skipped, 2.0 and 0.3 are the rows of dates 100 and 90, not the newer ones of 200,
    // 300 and 400.
    EXPECT_EQ(of(plain).Spectrum.MeasDate, 100);
    EXPECT_EQ(of(skipped).Spectrum.TotalRMSV, 2.0f);
    EXPECT_EQ(of(skipped).Envelope.Value, 0.3f);
    EXPECT_EQ(of(envelopeOnly).SpectrumRead, NewestRowResult::Missing);
    EXPECT_EQ(of(damaged).SpectrumRead, NewestRowResult::Damaged);
    EXPECT_EQ(of(damaged).EnvelopeRead, NewestRowResult::Damaged);
    EXPECT_EQ(of(textDate).SpectrumRead, NewestRowResult::Damaged);
    EXPECT_EQ(of(tied).Spectrum.TotalRMSV, 7.0f);
    EXPECT_EQ(of(tied).Envelope.Value, 0.6f);
}

// EXPLAIN QUERY PLAN makes SQLite describe how it would run a statement. An index name in that
// text shows the index is used; TEMP B-TREE would mean a separate sorting step, whose cost grows
// with the number of rows. Renaming an index means changing its name here too.
TEST_F(AlarmDb, NewestRowReadsUseTheIndexes)
{
    struct Statement
    {
        QString sql;
        const char *index;
    } const statements[] = {
        {NewestMeasurementReader::SpectrumStatement(), "Data_DirectionKindDate"},
        {NewestMeasurementReader::EnvelopeStatement(), "EnvelopeData_DirectionDate"},
        {NewestMeasurementReader::SpectrumStatement(NewestRowFilter::AnyUnit), "Data_DirectionKindDate"},
        {NewestMeasurementReader::EnvelopeStatement(NewestRowFilter::AnyUnit), "EnvelopeData_DirectionDate"},
        {NewestMeasurementReader::ManualValueStatement(), "MEData_PointDate"},
    };
    for (const Statement &s : statements) {
        SCOPED_TRACE(s.sql.toStdString());
        const auto plan = db.Select(QStringLiteral("EXPLAIN QUERY PLAN ") + s.sql + QStringLiteral(" LIMIT 1"), {1});
        ASSERT_TRUE(plan);
        QString text;
        for (const auto &row : plan->rows)
            text += row.last().toString() + QLatin1Char('\n');
        EXPECT_TRUE(text.contains(QLatin1String(s.index))) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String("TEMP B-TREE"))) << text.toStdString();
    }
    // The roll-up's read finds every newest row through the same indexes,
    // without reading a measurement row.
    const QStringList rollUp = AlarmRollUpNewestStatements();
    // Position matters below: the first two statements take no parameter and have no index
    // prescribed, the last two take one and must be answered from a covering index, that is from
    // the index alone. A reordered or longer list needs rollUpIndexes and the i < 2 test changed
    // with it.
    ASSERT_EQ(rollUp.size(), 4);
    const char *const rollUpIndexes[] = {nullptr, nullptr, "COVERING INDEX Data_DirectionKindDate",
                                         "COVERING INDEX EnvelopeData_DirectionDate"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(rollUp.at(i).toStdString());
        const auto plan = i < 2 ? db.Select(QStringLiteral("EXPLAIN QUERY PLAN ") + rollUp.at(i))
                                : db.Select(QStringLiteral("EXPLAIN QUERY PLAN ") + rollUp.at(i), {1});
        ASSERT_TRUE(plan);
        QString text;
        for (const auto &row : plan->rows)
            text += row.last().toString() + QLatin1Char('\n');
        if (rollUpIndexes[i]) {
            EXPECT_TRUE(text.contains(QLatin1String(rollUpIndexes[i]))) << text.toStdString();
        }
        EXPECT_FALSE(text.contains(QLatin1String("TEMP B-TREE"))) << text.toStdString();
    }
}

// Two graph entries of the same machine: tagged has three directions linked through GDirection,
// bare has none. The latter must give 0 although the machine has a direction in state 3, so the
// state comes from the links and not from the machine.
TEST_F(AlarmDb, GraphMachineStateIsTheHighestTaggedDirection)
{
    const qint32 plant = AddPlant(), machine = AddMachine(plant), point = AddPoint(machine);
    const qint32 graph = Add(QStringLiteral("GraphDatabase"), {{QStringLiteral("GGName"), QStringLiteral("G")}});
    const qint32 gplant = Add(QStringLiteral("GPlant"), {{QStringLiteral("GGID"), graph}, {QStringLiteral("PlantID"), plant}});
    const qint32 tagged = Add(QStringLiteral("GMachine"), {{QStringLiteral("GPID"), gplant}, {QStringLiteral("MachineID"), machine}});
    const qint32 bare = Add(QStringLiteral("GMachine"), {{QStringLiteral("GPID"), gplant}, {QStringLiteral("MachineID"), machine}});
    // The highest state stands in the middle, so taking the first or the last row would give 1 or
    // 2 and fail.
    const int states[] = {1, 3, 2};
    for (int state : states) {
        const qint32 d = AddDirection(point);
        SetFlag("Direction", "DirectionID", d, state);
        Add(QStringLiteral("GDirection"), {{QStringLiteral("GMID"), tagged}, {QStringLiteral("DirectionID"), d}});
    }
    EXPECT_EQ(ReadOk(GetGraphMachineAlarm(db, tagged)), 3);
    EXPECT_EQ(ReadOk(GetGraphMachineAlarm(db, bare)), 0);
}

// A read the database refuses is its error, never "no alarm levels".
TEST_F(AlarmDb, RefusedReadsAreErrorsNotStateZero)
{
    const qint32 plant = AddPlant(), machine = AddMachine(plant), point = AddPoint(machine);
    const qint32 d = AddDirection(point);
    const qint32 temperature = AddPoint(machine, QStringLiteral("2"), 90, 70);
    // Both readings mean danger: 8.0 for the direction, and 95 against the limit of 90 for the
    // point. A read error turned into state 0 would therefore hide a real alarm.
    AddSpectrum(d, 10, 8.0f);
    AddManualValue(temperature, 10, 95);
    ASSERT_TRUE(db.Execute(QStringLiteral("DROP TABLE EnvelopeData")));
    ASSERT_TRUE(db.Execute(QStringLiteral("DROP TABLE MEData")));
    double date = 7;
    const auto direction = EvaluateDirectionAlarm(db, d, true, date, true);
    // The spectrum table is still there and its row alone would give 3, but without the envelope
    // table the state cannot be settled, so the call gives an error and leaves date at 7.
    ASSERT_FALSE(direction);
    EXPECT_TRUE(DbErrorText(direction.Error()).contains(QLatin1String("EnvelopeData"), Qt::CaseInsensitive));
    EXPECT_EQ(date, 7);
    EXPECT_FALSE(RaiseManualPointAlarm(db, temperature, true, date));
    EXPECT_FALSE(ReadDirectionAlarmSettings(db, -1).Error().IsSet()); // a missing row is no error
    ASSERT_TRUE(db.Execute(QStringLiteral("DROP TABLE GDirection")));
    EXPECT_FALSE(GetGraphMachineAlarm(db, 1));
}

// The states are written where the stored value differs (an empty one always
// does) and only there; a row that is not named gets 0.
TEST_F(AlarmDb, StatesAreWrittenWhereTheStoredValueDiffers)
{
    const qint32 plant = AddPlant(), machine = AddMachine(plant), point = AddPoint(machine);
    struct
    {
        const char *name;
        QVariant stored;
        std::optional<int> named;
        int expected;
        bool written;
    } const cases[] = {
        {"empty, named 0", QVariant(), 0, 0, true},
        {"empty, not named", QVariant(), std::nullopt, 0, true},
        {"0, not named", 0, std::nullopt, 0, false},
        {"2, named 2", 2, 2, 2, false},
        {"3, not named", 3, std::nullopt, 0, true},
        {"1, named 3", 1, 3, 3, true},
        {"2, named 1", 2, 1, 1, true},
        {"0, named 1", 0, 1, 1, true},
    };
    AlarmStateTables states;
    std::vector<qint32> directions;
    qint32 expectedWritten = 0;
    for (const auto &c : cases) {
        const qint32 d = AddDirection(point);
        ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Direction SET FlagAlarm = ? WHERE DirectionID = ?"), {c.stored, d}));
        if (c.named)
            states.Direction.insert(d, *c.named);
        directions.push_back(d);
        // Six of the eight cases count as written: the two empty ones and the four whose stored
        // number differs from the expected one.
        expectedWritten += c.written ? 1 : 0;
    }
    states.Point.insert(point, 3);
    states.Machine.insert(machine, 3);
    states.Plant.insert(plant, 3);
    SetFlag("Point", "PointID", point, 3);
    SetFlag("Machine", "MachineID", machine, 3);
    SetFlag("Plant", "PlantID", plant, 2);
    states.Direction.insert(999999, 2); // no such row: nothing

    const auto written = WriteAlarmStates(db, states);
    ASSERT_TRUE(written.HasValue());
    // Point and machine already hold 3 and add nothing, the plant goes from 2 to 3, and the id
    // 999999 matches no row: 6 + 1 = 7.
    EXPECT_EQ(*written, expectedWritten + 1); // the plant
    for (size_t i = 0; i < directions.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(Flag("Direction", "DirectionID", directions[i]), cases[i].expected);
    }
    EXPECT_EQ(Flag("Plant", "PlantID", plant), 3);
    // In SQL a comparison of NULL with a number is not true, so a plain FlagAlarm <> 0 would pass
    // over empty rows and leave them empty.
    EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM Direction WHERE FlagAlarm IS NULL"))->toInt(), 0);
    // Nothing differs any more.
    EXPECT_EQ(*WriteAlarmStates(db, states), 0);
}

// The roll-up over a generated hierarchy stores exactly the states of a
// straightforward walk: each direction graded from its newest ordinary
// spectrum (kind 0, unit code up to 8) and newest ordinary envelope, each
// found by its own plain query (the newest date; of rows on that date the one
// stored last), no state for a direction with an empty setting or an empty
// value in a row read, each manual-entry point from its newest value, and
// each point, machine and plant the highest state below it. The data mixes
// ties on the newest date, rows of other kinds and units, empty values,
// directions without levels and stale stored states (empty ones too).
TEST_F(AlarmDb, RollUpStoresTheStatesOfAStraightforwardWalkOnGeneratedData)
{
    // A fixed seed repeats the data from run to run. It may still differ between standard
    // libraries, which are free in how their distributions use the generator, and between
    // compilers, which may evaluate arguments in another order. Checks on the generated amounts
    // are therefore loose lower bounds.
    std::mt19937 random(48);
    auto chance = [&random](double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; };
    auto number = [&random](float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); };
    auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const QVariant stored[] = {QVariant(), 0, 1, 2, 3};
    auto staleState = [&] { return stored[pick(0, 4)]; };

    ASSERT_TRUE(db.BeginTransaction());
    for (int p = 0; p < 3; ++p) {
        const qint32 plant = AddPlant(QStringLiteral("P%1").arg(p));
        ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Plant SET FlagAlarm = ? WHERE PlantID = ?"), {staleState(), plant}));
        for (int m = 0; m < 3; ++m) {
            const qint32 machine = AddMachine(plant);
            ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Machine SET FlagAlarm = ? WHERE MachineID = ?"),
                                   {staleState(), machine}));
            for (int pt = 0; pt < 4; ++pt) {
                qint32 point = 0;
                if (chance(0.2)) {
                    // A manual-entry point: limits (some not set) and values on distinct dates.
                    point = AddPoint(machine, QStringLiteral("2"), chance(0.8) ? 90 : 0, chance(0.8) ? 70 : 0,
                                     chance(0.5) ? 5 : 0, chance(0.5) ? 10 : 0);
                    // The dates cannot meet: v = 0 gives 10 to 12, v = 1 gives 13 to 15, v = 2
                    // gives 16 to 18. The walk below depends on this, as its query for manual
                    // values sorts by date alone and has no rule for ties.
                    const int values = pick(0, 3);
                    for (int v = 0; v < values; ++v)
                        AddManualValue(point, 10 + v * 3 + pick(0, 2), number(0, 100));
                } else {
                    point = AddPoint(machine);
                }
                ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Point SET FlagAlarm = ? WHERE PointID = ?"),
                                       {staleState(), point}));
                // Runs for manual-entry points as well, so a point can have both values and
                // directions. A count of 0 also leaves some vibration points with nothing below
                // them.
                const int directions = pick(0, 4);
                for (int d = 0; d < directions; ++d) {
                    const bool noLevels = chance(0.1);
                    // The level ranges come in pairs that meet but do not overlap, such as 2 to 5
                    // and 5 to 9, so the second level of a pair is not below the first.
                    const qint32 direction =
                        noLevels ? AddDirection(point, 0, 0, 0, 0, 0, 0)
                                 : AddDirection(point, number(2, 5), number(5, 9), number(1, 3), number(3, 6),
                                                number(0.2f, 0.6f), number(0.6f, 1.2f), pick(0, 3),
                                                std::array<int, 6>{0, 1, 2, 50, 51, 52}[pick(0, 5)]);
                    if (chance(0.08)) {
                        ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Direction SET NarrowAL2 = NULL WHERE DirectionID = ?"),
                                               {direction}));
                    }
                    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Direction SET FlagAlarm = ? WHERE DirectionID = ?"),
                                           {staleState(), direction}));
                    // Dates from a short range: rows often share the newest date.
                    const int spectra = pick(0, 6);
                    for (int s = 0; s < spectra; ++s) {
                        AddSpectrum(direction, pick(1, 5), number(0, 10), number(0, 8), chance(0.15) ? 1 : 0,
                                    chance(0.15) ? 9 : pick(0, 8));
                        // MAX(DataID) finds the row just added. The emptied value matters only if
                        // that row ends up as the newest ordinary one; in an older or passed-over
                        // row it must have no effect.
                        if (chance(0.05)) {
                            ASSERT_TRUE(db.Execute(
                                QStringLiteral("UPDATE Data SET TotalRMSD = NULL WHERE DataID = (SELECT MAX(DataID) FROM Data)")));
                        }
                    }
                    const int envelopes = pick(0, 4);
                    for (int e = 0; e < envelopes; ++e) {
                        AddEnvelope(direction, pick(1, 5), number(0, 1.5f), chance(0.15) ? 1 : 0);
                        if (chance(0.05)) {
                            ASSERT_TRUE(db.Execute(QStringLiteral(
                                "UPDATE EnvelopeData SET TotalRMSA = NULL WHERE DataID = (SELECT MAX(DataID) FROM EnvelopeData)")));
                        }
                    }
                }
            }
        }
    }
    ASSERT_TRUE(db.Commit());

    // The straightforward walk.
    const bool metric = AlarmUnitsMetric();
    // A missing key starts at 0 through operator[], so std::max works from the first child on. A
    // row that no direction or manual value leads to gets no key, and differing() expects 0 for
    // it.
    std::map<qint32, int> direction, point, machine, plant;
    const auto hierarchy = ReadOk(ReadAlarmRollUpDirections(db));
    ASSERT_GT(hierarchy.size(), 50);
    int graded = 0, ties = 0;
    for (const AlarmRollUpDirection &d : hierarchy) {
        const auto s = db.Select(QStringLiteral("SELECT MeasDate, BC, TotalRMSD, TotalRMSV, TotalRMSA, TotalPeakD, "
                                                "TotalPeakV, TotalPeakA FROM Data WHERE DirectionID = ? AND FlagByte = 0 "
                                                "AND UnitCode <= 8 AND MeasDate IS NOT NULL "
                                                "ORDER BY MeasDate DESC, DataID DESC LIMIT 1"),
                                 {d.DirectionID});
        const auto e = db.Select(QStringLiteral("SELECT MeasDate, TotalRMSA FROM EnvelopeData WHERE DirectionID = ? "
                                                "AND FlagByte = 0 AND MeasDate IS NOT NULL "
                                                "ORDER BY MeasDate DESC, DataID DESC LIMIT 1"),
                                 {d.DirectionID});
        ASSERT_TRUE(s && e);
        // The comparison yields 0 or 1, so the sum counts directions with a tie on the newest
        // date, not rows.
        ties += db.SelectValue(QStringLiteral("SELECT COUNT(*) > 1 FROM Data WHERE DirectionID = ? AND FlagByte = 0 AND "
                                              "UnitCode <= 8 AND MeasDate = (SELECT MAX(MeasDate) FROM Data WHERE "
                                              "DirectionID = ? AND FlagByte = 0 AND UnitCode <= 8)"),
                               {d.DirectionID, d.DirectionID})
                    ->toInt();
        bool damaged = false;
        std::optional<NewestSpectrumValues> spectrum;
        std::optional<NewestEnvelopeValue> envelope;
        if (!s->IsEmpty()) {
            const auto &r = s->rows.first();
            damaged = std::any_of(r.cbegin(), r.cend(), [](const QVariant &v) { return v.isNull(); });
            spectrum = NewestSpectrumValues{r[0].toDouble(), r[1].toFloat(), r[2].toFloat(), r[3].toFloat(),
                                            r[4].toFloat(),  r[5].toFloat(), r[6].toFloat(), r[7].toFloat()};
        }
        if (!e->IsEmpty()) {
            const auto &r = e->rows.first();
            damaged = damaged || r[1].isNull();
            envelope = NewestEnvelopeValue{r[0].toDouble(), r[1].toFloat()};
        }
        // An empty value in either row costs the direction its whole state, even when the other
        // row alone would mean danger. A row that was not found is different: it is passed as an
        // unset optional, and the other one can still be graded.
        const int state = !d.Settings.Complete || damaged ? 0 : GradeDirectionAlarm(d.Settings, spectrum, envelope, metric);
        graded += state > 0;
        direction[d.DirectionID] = state;
        point[d.PointID] = std::max(point[d.PointID], state);
        machine[d.MachineID] = std::max(machine[d.MachineID], state);
        plant[d.PlantID] = std::max(plant[d.PlantID], state);
    }
    for (const AlarmRollUpManualPoint &m : ReadOk(ReadAlarmRollUpManualPoints(db))) {
        const auto value = db.Select(
            QStringLiteral("SELECT MEValue FROM MEData WHERE PointID = ? ORDER BY MeasDate DESC LIMIT 1"), {m.PointID});
        ASSERT_TRUE(value);
        const int state = value->IsEmpty() ? 0 : ManualValueAlarmState(value->rows.first()[0].toFloat(), m.Limits);
        // Goes through std::max, as directions of the same point may already have given it a
        // higher state.
        point[m.PointID] = std::max(point[m.PointID], state);
        machine[m.MachineID] = std::max(machine[m.MachineID], state);
        plant[m.PlantID] = std::max(plant[m.PlantID], state);
    }
    // The data has what the walk must tell apart.
    EXPECT_GT(graded, 20);
    EXPECT_GT(ties, 10);

    struct Table
    {
        const char *name, *key;
        const std::map<qint32, int> &expected;
    } const tables[] = {{"Direction", "DirectionID", direction},
                        {"Point", "PointID", point},
                        {"Machine", "MachineID", machine},
                        {"Plant", "PlantID", plant}};
    // Rows whose stored state is not the expected one (empty ones included).
    auto differing = [&] {
        qint32 count = 0;
        for (const Table &t : tables) {
            const auto rows = db.Select(
                QStringLiteral("SELECT %1, FlagAlarm FROM %2").arg(QLatin1String(t.key), QLatin1String(t.name)));
            EXPECT_TRUE(rows);
            for (const auto &r : rows->rows) {
                const auto it = t.expected.find(r[0].toInt());
                const int expected = it == t.expected.end() ? 0 : it->second;
                // Adds 1 for an empty flag even where 0 is expected, matching the rule by which
                // the roll-up decides what to write; without that the count could not equal
                // RowsWritten.
                count += r[1].isNull() || r[1].toInt() != expected;
            }
        }
        return count;
    };
    // Taken before the roll-up, since it predicts the number of writes. Equality then shows that
    // the roll-up does not write rows which already hold the right state.
    const qint32 stale = differing();
    EXPECT_GT(stale, 50);

    ASSERT_TRUE(UpdateAlarmsStatus(db, AlarmRollUpHooks()));
    EXPECT_EQ(LastAlarmRollUpCounts().RowsWritten, stale);
    EXPECT_EQ(differing(), 0);
    for (const Table &t : tables) {
        SCOPED_TRACE(t.name);
        for (const auto &[key, state] : t.expected)
            EXPECT_EQ(Flag(t.name, t.key, key), state) << key;
    }
    // A second roll-up finds nothing to write.
    ASSERT_TRUE(UpdateAlarmsStatus(db, AlarmRollUpHooks()));
    EXPECT_EQ(LastAlarmRollUpCounts().RowsWritten, 0);
}
