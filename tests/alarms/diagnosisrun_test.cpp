/*
 * Checks the reading of stored measurements and the diagnosis runs built on it, against a small
 * SQLite database filled by each test. The first half calls the single readers: previous
 * measurement, history, direction list, details and multiplier speeds. The second half calls
 * DiagnoseMachine and compares both the result records and the progress lines, which show how far
 * a run came. Several tests close the shared connection to look at the file from outside and open
 * it again at the end.
 */
#include "diagnosisfixture.h"

#include "alarms/diagnosis/alarmconstants.h"
#include "common/mainwindowstate.h"
#include "database/diagnosisdata.h"
#include "readok.h"

#include <QCryptographicHash>

#include <algorithm>
#include <QFile>
#include <QFileInfo>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// Reads the whole file into memory and hashes it. A file that cannot be opened gives an empty
// array.
QByteArray FileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

// ---------------------------------------------------------------- readers

TEST_F(DiagnosisDb, PreviousSpectrumAndHistorySkipCoastDownsAndRawSpectra)
{
    // Three directions cover the cases of many measurements, a single one and none.
    const qint32 plant = AddPlant(), machine = AddDiagMachine(plant), point = AddDiagPoint(machine, QStringLiteral("P1"));
    const qint32 many = AddDiagDirection(point, QStringLiteral("H")), one = AddDiagDirection(point, QStringLiteral("V"));
    const qint32 none = AddDiagDirection(point, QStringLiteral("A"));
    // The four values that decide whether a row counts as an ordinary measurement, and what it
    // would add to the history.
    struct Row
    {
        double date;
        int flagByte, unitCode;
        float rmsV;
    };
    // Keeps the record ids by date, so that an expected id can be named by the day of its
    // measurement.
    std::map<double, qint32> ids;
    // A flag byte of 1 marks a coast-down and unit code 9 a raw spectrum. These rows carry 9.0, a
    // value found in no ordinary row, so one that slipped through would show at once.
    for (const Row &r : {Row{10, 0, 2, 1.0f}, Row{11, 1, 2, 9.0f}, Row{12, 0, 2, 2.0f}, Row{13, 0, 9, 9.0f},
                         Row{14, 0, 2, 3.0f}, Row{15, 1, 2, 9.0f}}) {
        StoredSpectrumRow s;
        s.date = r.date;
        s.flagByte = r.flagByte;
        s.unitCode = r.unitCode;
        s.rmsV = r.rmsV;
        ids[r.date] = AddSpectrumRow(many, s);
    }
    AddSpectrumRow(one);
    // Skipping days 15 and 13 leaves 14 as the last ordinary measurement and 12 as the one before
    // it. Counting rows from the end without the filter would give day 14.
    EXPECT_EQ(ReadOk(GetPreviousDataID(db, many)), ids[12]);
    // A single measurement has no predecessor. The answer is then id 0, the same as for a
    // direction without measurements, and not a failed read.
    EXPECT_EQ(ReadOk(GetPreviousDataID(db, one)), 0);
    EXPECT_EQ(ReadOk(GetPreviousDataID(db, none)), 0);

    // The limit of 7 is higher than the number of ordinary rows, so the three that exist come
    // back, oldest first.
    const QList<TrendPoint> history = ReadOk(GetOverallHistory(db, many, 7, true));
    ASSERT_EQ(history.size(), 3);
    const std::pair<double, float> expected[] = {{10, 1.0f}, {12, 2.0f}, {14, 3.0f}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(history[i].MeasDate, expected[i].first) << i;
        EXPECT_FLOAT_EQ(history[i].Value, expected[i].second) << i;
    }
    // With a limit of 2 the oldest value drops out, yet the order stays ascending: the newest rows
    // are chosen first and then given by date.
    const QList<TrendPoint> two = ReadOk(GetOverallHistory(db, many, 2, true));
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two[0].MeasDate, 12);
    EXPECT_EQ(two[1].MeasDate, 14);
    EXPECT_TRUE(ReadOk(GetOverallHistory(db, none, 7, true)).isEmpty());
}

// The same list is asked for by tree and by route, first through SQLite and then through ODBC, and
// must agree in both.
TEST_F(DiagnosisDb, DirectionListInTreeOrderOrRouteOrder)
{
    const qint32 plant = AddPlant(), machine = AddDiagMachine(plant);
    // The tree orders run against the order of creation, so a list sorted by id would fail.
    const qint32 p1 = AddDiagPoint(machine, QStringLiteral("P1"), 2), p2 = AddDiagPoint(machine, QStringLiteral("P2"), 1);
    const qint32 h1 = AddDiagDirection(p1, QStringLiteral("H"), 4, 8, 2);
    const qint32 v1 = AddDiagDirection(p1, QStringLiteral("V"), 4, 8, 1);
    const qint32 h2 = AddDiagDirection(p2, QStringLiteral("H"));
    // Has no measurement and must therefore be missing from the list.
    const qint32 unmeasured = AddDiagDirection(p2, QStringLiteral("A"));
    Q_UNUSED(unmeasured);
    // Two measurements each, to show that a direction is still listed once and not once for each
    // of its rows.
    for (qint32 d : {h1, v1, h2}) {
        AddSpectrumRow(d);
        StoredSpectrumRow newer;
        newer.date = 46001;
        AddSpectrumRow(d, newer);
    }
    // Joins the list into one string, so that a single comparison covers its members and their
    // order.
    auto names = [](const QList<DirectionListEntry> &list) {
        QStringList out;
        for (const DirectionListEntry &e : list)
            out << e.PointName + QLatin1Char('/') + e.DirectionName;
        return out.join(QLatin1Char(' '));
    };
    // Route 0 means no route, which gives the tree order: P2 has order 1, and within P1 the
    // direction V comes before H.
    const auto tree = ReadOk(ListMachineDirections(db, machine, 0));
    EXPECT_EQ(names(tree), QStringLiteral("P2/H P1/V P1/H"));
    ASSERT_EQ(tree.size(), 3);
    EXPECT_EQ(tree[0].DirectionID, h2);
    EXPECT_EQ(tree[0].PointID, p2);
    EXPECT_EQ(tree[0].MachineName, QStringLiteral("Fan"));

    // A route that collects P1/H before P2/H and leaves P1/V out.
    const qint32 route = Add(QStringLiteral("Route"), {{QStringLiteral("RRName"), QStringLiteral("R")}});
    // The route is a chain of tables in which each row points to the one above: plant, machine,
    // point, direction. A break in it would leave the route without directions.
    const qint32 rf = Add(QStringLiteral("RPlant"), {{QStringLiteral("RRID"), route}, {QStringLiteral("PlantID"), plant}});
    const qint32 rm = Add(QStringLiteral("RMachine"), {{QStringLiteral("RFID"), rf}, {QStringLiteral("MachineID"), machine}});
    auto routePoint = [&](qint32 point, int index) {
        return Add(QStringLiteral("RPoint"), {{QStringLiteral("RMID"), rm}, {QStringLiteral("PointID"), point},
                                              {QStringLiteral("RPIndex"), index}});
    };
    // A direction can belong to a route without having its spectrum collected; the last argument
    // is that choice.
    auto routeDirection = [&](qint32 rp, qint32 direction, bool collected) {
        Add(QStringLiteral("RDirection"), {{QStringLiteral("RPID"), rp}, {QStringLiteral("DirectionID"), direction},
                                           {QStringLiteral("RDIndex"), 1}, {QStringLiteral("RDSpBoolean"), collected}});
    };
    // The route visits P1 before P2, the reverse of the tree, so the result shows which of the two
    // orders was used.
    const qint32 rp1 = routePoint(p1, 1), rp2 = routePoint(p2, 2);
    routeDirection(rp1, h1, true);
    routeDirection(rp1, v1, false);
    routeDirection(rp2, h2, true);
    EXPECT_EQ(names(ReadOk(ListMachineDirections(db, machine, route))), QStringLiteral("P1/H P2/H"));
    // Machine 0 and an id that does not exist both give an empty list from a read that succeeded.
    EXPECT_TRUE(ReadOk(ListMachineDirections(db, 0, 0)).isEmpty());
    EXPECT_TRUE(ReadOk(ListMachineDirections(db, machine + 1, 0)).isEmpty());

    // Through ODBC the route is kept (the joins become comma joins).
    db.Close();
    // Without the driver the test ends here and is reported as skipped; the checks above have run
    // by then.
    if (!RegisterOdbcSource(QStringLiteral("DiagTest")))
        GTEST_SKIP() << "the SQLite ODBC driver (libsqliteodbc) is not installed";
#if defined(__SANITIZE_ADDRESS__)
    // From here on, memory allocated on this thread and never released is not reported as a leak.
    __lsan_disable();
#endif
    {
        // The inner block ends the life of this connection before the fixture opens the same file
        // again.
        DbConnection odbc;
        ASSERT_TRUE(odbc.OpenOdbc(QStringLiteral("DSN=DiagTest"))) << odbc.LastError().description.toStdString();
        odbc.SetConnectionString(QStringLiteral("DSN=DiagTest"));
        EXPECT_EQ(names(ReadOk(ListMachineDirections(odbc, machine, route))), QStringLiteral("P1/H P2/H"));
        EXPECT_EQ(names(ReadOk(ListMachineDirections(odbc, machine, 0))), QStringLiteral("P2/H P1/V P1/H"));
        odbc.Close();
    }
    // Gives the fixture back the open connection it had before the ODBC part.
    ASSERT_TRUE(db.OpenSqlite(path));
}

// Reads one measurement by its id with the data of its machine and point, and checks how the speed
// source and the unit are translated on the way.
TEST_F(DiagnosisDb, DetailsOfAMeasurement)
{
    const qint32 plant = AddPlant(QStringLiteral("Works")), machine = AddDiagMachine(plant);
    const qint32 point = AddDiagPoint(machine, QStringLiteral("P1"));
    const qint32 direction = AddDiagDirection(point, QStringLiteral("H"));
    struct Case
    {
        const char *name;
        bool speedOption;
        int source, expectedSource;
        int unitCode, expectedAlarmUnit;
    };
    // The speed option changes source 1 into 3 and leaves 2 and 4 alone. Unit code 2 becomes alarm
    // unit 1, while 9 passes through as it is.
    const Case cases[] = {{"calculated", false, 1, 1, 2, 1},
                          {"speed option makes calculated defined", true, 1, 3, 2, 1},
                          {"speed option keeps measured", true, 2, 2, 2, 1},
                          {"speed option keeps saved", true, 4, 4, 2, 1},
                          {"raw sensor unit", false, 1, 1, 9, 9}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The option is stored with the machine, not with the measurement, so it is set anew for
        // each case. -1 is the value for true.
        ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Machine SET FlagLogic = ? WHERE MachineID = ?"),
                               {c.speedOption ? -1 : 0, machine}));
        StoredSpectrumRow s;
        s.speedSource = c.source;
        s.unitCode = c.unitCode;
        // Saved speed, measured speed and machine speed are three different numbers, so a mix-up
        // of columns cannot pass unseen.
        s.savedSpeed = 24.5f;
        s.measSpeed = 24.6f;
        // Rows of earlier cases stay in the table with the same date. They do no harm because the
        // details are read by id.
        const qint32 id = AddSpectrumRow(direction, s);
        DiagnosisDetails d;
        ASSERT_TRUE(ReadDiagnosisDetails(db, id, true, d));
        EXPECT_EQ(d.Header.ShaftSpeedSource, c.expectedSource);
        EXPECT_EQ(d.Header.AlarmUnit, c.expectedAlarmUnit);
        EXPECT_FLOAT_EQ(d.SavedSpeed, 24.5f);
        EXPECT_FLOAT_EQ(d.Header.MeasSpeed, 24.6f);
        // 25 Hz of the machine times the point's coefficient of 1. It is the same in each case,
        // whatever the speed source.
        EXPECT_FLOAT_EQ(d.Header.PointShaftSpeed, 25);
        EXPECT_EQ(d.Header.PlantName, QStringLiteral("Works"));
        EXPECT_EQ(d.Header.Kinematics.Bearings[0].BearType, QStringLiteral("6205"));
    }
    // Filled beforehand with values no row contains, to show that a failed read leaves the
    // caller's record as it was.
    DiagnosisDetails untouched;
    untouched.SavedSpeed = 7;
    untouched.Header.PointName = QStringLiteral("kept");
    for (qint32 missing : {0, 999999}) {
        EXPECT_FALSE(ReadDiagnosisDetails(db, missing, true, untouched));
        EXPECT_EQ(untouched.SavedSpeed, 7);
        EXPECT_EQ(untouched.Header.PointName, QStringLiteral("kept"));
    }
}

// A multiplier counts only when it has both a reference and a coefficient other than 0; the three
// slots cover the valid case and each way of being switched off.
TEST_F(DiagnosisDb, MultiplierSpeedsOfAMachine)
{
    const qint32 plant = AddPlant(), machine = AddDiagMachine(plant);
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Machine SET RefSpeedMult1 = 1, MultCoef1 = 2.5, LblMult1 = 'Fan', "
                                          "RefSpeedMult2 = 3, MultCoef2 = 0, LblMult2 = 'Off', RefSpeedMult3 = 0, "
                                          "MultCoef3 = 4, LblMult3 = 'None' WHERE MachineID = ?"),
                           {machine}));
    // The first slot gives 2.5 x 25 Hz = 62.5 Hz, with three decimals in its text. The other two
    // lose their labels as well, although the database holds 'Off' and 'None'.
    const auto m = GetMultiplierSpeeds(db, machine);
    EXPECT_EQ(m[0].Label, QStringLiteral("Fan"));
    EXPECT_FLOAT_EQ(m[0].Speed, 62.5f);
    EXPECT_EQ(m[0].SpeedText, QStringLiteral("62.500"));
    for (size_t k : {1u, 2u}) {
        EXPECT_TRUE(m[k].Label.isEmpty()) << k;
        EXPECT_EQ(m[k].SpeedText, QStringLiteral("0.000")) << k;
    }
    // A machine that does not exist gives slots without label or speed and no error.
    const auto missing = GetMultiplierSpeeds(db, machine + 1);
    EXPECT_TRUE(missing[0].Label.isEmpty());
    EXPECT_EQ(missing[0].Speed, 0.0f);
}

// ---------------------------------------------------------------- runs

TEST_F(DiagnosisDb, NoMachineOrNoMeasurementEndsTheRun)
{
    const qint32 plant = AddPlant(), machine = AddDiagMachine(plant);
    // The direction exists but has no measurement row, which is a different case from a machine
    // without directions.
    AddDiagDirection(AddDiagPoint(machine, QStringLiteral("P1")), QStringLiteral("H"));
    DiagnosisResults results(2);
    LineSink sink;
    EXPECT_FALSE(DiagnoseMachine(db, 0, results, sink, DataChoice::Last));
    // This is the only line, so the machine id is checked before the message about reading the
    // database is given.
    EXPECT_EQ(sink.lines, QStringList{QStringLiteral("No machine selected. Aborting.")});
    sink.lines.clear();
    EXPECT_FALSE(DiagnoseMachine(db, machine, results, sink, DataChoice::Last));
    // Here the run has begun to read, and ends before any direction is analysed.
    EXPECT_EQ(sink.lines, (QStringList{QStringLiteral("Retrieving information from database..."),
                                       QStringLiteral("Machine not have measurement!")}));
}

// The full path of a successful run: progress lines, overall values, defect bands, labels of the
// highest lines, and a database left unchanged.
TEST_F(DiagnosisRunDb, TheLastMeasurementsOfThreeDirections)
{
    // Taken before the run, to be compared with the file afterwards.
    const QByteArray before = FileHash(path);
    DiagnosisResults results;
    LineSink sink;
    ASSERT_TRUE(DiagnoseMachine(db, machine, results, sink, DataChoice::Last));
    // The order shows the stages: the directions are analysed first, and the highest lines and the
    // alarms follow once for the whole machine.
    EXPECT_EQ(sink.lines, (QStringList{QStringLiteral("Retrieving information from database..."),
                                       QStringLiteral("Analysing direction P1/H"), QStringLiteral("Analysing direction P1/V"),
                                       QStringLiteral("Analysing direction P2/H"),
                                       QStringLiteral("Retrieving spectrum highest lines.."),
                                       QStringLiteral("Calculating alarms..")}));
    ASSERT_EQ(results.size(), 3u);
    const DiagnosisResultRecord &r = results[0];
    EXPECT_TRUE(r.Valid);
    EXPECT_EQ(r.DirectionID, d1);
    EXPECT_EQ(r.MachineID, machine);
    EXPECT_EQ(r.PlantName, QStringLiteral("Works"));
    // The newer of the two stored days, so the baseline row of day 46000 was passed over.
    EXPECT_EQ(r.MeasDate, 46010);
    EXPECT_FLOAT_EQ(r.OverallValue, 5.0f);
    // State 2 is a warning: 5.0 lies between the levels 4 and 8.
    EXPECT_EQ(r.OverallState, 2);
    EXPECT_FLOAT_EQ(r.BCValue, 2.5f);
    // The envelope value is the direction's newest envelope measurement.
    EXPECT_FLOAT_EQ(r.EnvelopeValue, 0.7f);
    // 0.7 lies between the envelope levels 0.5 and 1.0 and is graded in the same way.
    EXPECT_EQ(r.EnvelopeState, 2);
    EXPECT_EQ(r.UnitName, QStringLiteral("mm/s"));
    EXPECT_FLOAT_EQ(r.BandWidth, 0.25f);
    EXPECT_FALSE(r.PeakListStored);
    EXPECT_EQ(r.Defect(1).Name, QStringLiteral("ShaftSpeed"));
    // With the levels 4 and 8 of this direction, the shaft speed band gets 0.8 of each, 3.2 and
    // 6.4. The peak of 4.0 lies between them, hence state 2 below.
    EXPECT_FLOAT_EQ(r.Defect(1).Warning, 3.2f);
    EXPECT_FLOAT_EQ(r.Defect(1).Danger, 6.4f);
    EXPECT_EQ(r.Defect(1).Kind, 1);
    EXPECT_EQ(r.Defect(1).State, 2);
    EXPECT_FLOAT_EQ(r.Defect(13).Warning, 0.2f);
    // The highest lines, largest first, labelled.
    EXPECT_NEAR(r.HighestLines[0].Frequency, 24.75f, 0.01);
    // The frequency of 24.75 Hz is the peak found, not the nominal 25 Hz of the machine.
    EXPECT_EQ(r.HighestLines[0].Label, QStringLiteral("ShaftSpeed"));
    // The neighbours of the first peak also have an amplitude of 2.0 but are not listed, so the
    // list holds peaks and not simply the largest lines.
    EXPECT_NEAR(r.HighestLines[1].Frequency, 49.5f, 0.01);
    EXPECT_EQ(r.HighestLines[1].Label, QStringLiteral("X2 ShaftSpeed"));
    // No peak within two lines of 3 x 25 Hz: the line is the 3rd multiple of
    // 1X, and the multiplier of 3 x 25 Hz, scaled to the 1X found (24.75 Hz).
    EXPECT_EQ(r.HighestLines[2].Label, QStringLiteral("[X 3] ShaftSpeed (Fan)"));
    EXPECT_EQ(r.HighestLines[2].Kind, 1);
    EXPECT_FLOAT_EQ(r.HighestLines[2].Order, 3);
    // 5.4 x 24.75 Hz is 133.65 Hz, and the nearest line of the 0.25 Hz grid is 133.75 Hz, where
    // the fixture puts a peak of 0.8.
    EXPECT_EQ(r.HighestLines[3].Label, QStringLiteral("BPFI[1]"));
    // Index 5 because the peak of 0.6 at 89 Hz comes before it. 99 Hz is 4 x 24.75 Hz, and its
    // warning level of 0.8 is a fifth of the overall level 4.
    EXPECT_EQ(r.HighestLines[5].Label, QStringLiteral("[X 4] ShaftSpeed"));
    EXPECT_FLOAT_EQ(r.HighestLines[5].Order, 4);
    EXPECT_FLOAT_EQ(r.HighestLines[5].Warning, 0.8f);
    // A direction without levels: every band level 9999, nothing graded.
    EXPECT_EQ(results[2].Defect(1).Warning, 9999.0f);
    // State 0 stands for not graded, which differs from state 1 for a value below its levels.
    EXPECT_EQ(results[2].Defect(1).State, 0);
    EXPECT_EQ(results[2].OverallState, 0);
    // Only P1/H has an envelope measurement; the other directions keep 0.
    EXPECT_EQ(results[1].EnvelopeValue, 0.0f);
    // Nothing was written.
    db.Close();
    // Compared after the connection is closed, so that nothing it still held is missing from the
    // file.
    EXPECT_EQ(FileHash(path), before);
    ASSERT_TRUE(db.OpenSqlite(path));
}

// A baseline run needs a baseline for each direction and gives up at the first one without, while
// a run on the previous measurements of the same machine succeeds.
TEST_F(DiagnosisRunDb, AMissingBaselineStopsTheBaselineRun)
{
    DiagnosisResults results;
    LineSink sink;
    EXPECT_FALSE(DiagnoseMachine(db, machine, results, sink, DataChoice::Baseline));
    // The error is the last line, so neither the search for the highest lines nor the alarm stage
    // followed.
    EXPECT_EQ(sink.lines.last(), QStringLiteral("Error reading BaseLine spectrum for P1/V"));
    EXPECT_TRUE(sink.lines.contains(QStringLiteral("Retrieving BaseLine information...")));
    // The array has its full size from the start. P1/H is filled, P1/V is left invalid, and P2/H
    // was never reached and still has direction id 0.
    ASSERT_EQ(results.size(), 3u);
    EXPECT_TRUE(results[0].Valid);
    EXPECT_EQ(results[0].MeasDate, 46000);
    EXPECT_FALSE(results[1].Valid);
    EXPECT_EQ(results[2].DirectionID, 0);

    // The same array goes into the next run with the remains of the failed one in it, and must
    // come out completely refilled.
    sink.lines.clear();
    ASSERT_TRUE(DiagnoseMachine(db, machine, results, sink, DataChoice::Previous));
    EXPECT_TRUE(sink.lines.contains(QStringLiteral("Retrieving previous measurement...")));
    for (const DiagnosisResultRecord &r : results) {
        EXPECT_TRUE(r.Valid);
        EXPECT_EQ(r.MeasDate, 46000);
        // This holds for P1/H too: its envelope value belongs to day 46010 and is not shown with
        // the measurement of day 46000.
        EXPECT_EQ(r.EnvelopeValue, 0.0f);
    }
}

// In a run on the last measurements a bad direction costs only its own record: an error line is
// written, the others are still analysed and the result stays true.
TEST_F(DiagnosisRunDb, UnreadableSpectraAndUnknownSpeedsLeaveTheirRecordInvalid)
{
    // P1/V's newest spectrum has no lines stored; P2/H's machine speed is unknown.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Data SET SpecData = NULL WHERE DirectionID = ? AND MeasDate = 46010"),
                           {d2}));
    // Dated after the other rows, so the run picks this one as the last measurement of P1/H.
    StoredSpectrumRow pairs;
    pairs.date = 46020;
    pairs.noLines = 20;
    // A stored peak list holds pairs of amplitude and frequency, such as 4 mm/s at 24.75 Hz, and
    // zeros fill the unused places. The 20 values are thus ten pairs and not 20 spectrum lines.
    const float list[20] = {4, 24.75f, 2, 49.5f, 1, 74.25f, 0.5f, 99, 0.8f, 133.75f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    pairs.blob = EncodeStoredValues(list, 20);
    AddSpectrumRow(d1, pairs);
    DiagnosisResults results;
    LineSink sink;
    ASSERT_TRUE(DiagnoseMachine(db, machine, results, sink, DataChoice::Last));
    EXPECT_TRUE(sink.lines.contains(QStringLiteral("Error reading spectrum for P1/V")));
    EXPECT_TRUE(results[0].Valid);
    // The flag tells that the spectrum was rebuilt from a list of peaks and not read line by line.
    EXPECT_TRUE(results[0].PeakListStored);
    // A lone line of the expanded list: its value is found within a line of it.
    EXPECT_NEAR(results[0].Defect(1).Frequency, 24.75f, 0.26);
    EXPECT_TRUE(results[0].Defect(1).ValueFound);
    EXPECT_FALSE(results[1].Valid);
    // An invalid record must hold no peaks, so that nothing of another direction can appear under
    // its name.
    for (const DiagnosisPeakLine &line : results[1].HighestLines) {
        EXPECT_TRUE(line.Label.isEmpty());
        EXPECT_EQ(line.Amplitude, 0.0f);
    }
    // The machine speed is still known at this point. It is removed only by the update that
    // follows.
    EXPECT_TRUE(results[2].Valid);

    // A speed of 0 counts as unknown. Without it the defect frequencies have nothing to be
    // calculated from.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Machine SET ValueRPM = 0 WHERE MachineID = ?"), {machine}));
    sink.lines.clear();
    ASSERT_TRUE(DiagnoseMachine(db, machine, results, sink, DataChoice::Last));
    EXPECT_TRUE(sink.lines.contains(QStringLiteral("Can't determine the shaft speed for P2/H")));
    EXPECT_FALSE(results[2].Valid);
    // The record was valid after the first run, so the empty name shows that old results do not
    // survive in a reused array.
    EXPECT_TRUE(results[2].Defect(1).Name.isEmpty());
}

// A direction that holds only a coast-down record (no ordinary spectrum, no
// envelope) keeps its envelope levels in the run's record, as every other
// direction does.
TEST_F(DiagnosisRunDb, ADirectionWithoutMeasurementsKeepsItsEnvelopeLevels)
{
    // Tree order 3 puts the new point behind P1 and P2, so P1/H keeps index 0 for the comparison
    // at the end.
    const qint32 point = AddDiagPoint(machine, QStringLiteral("P3"), 3);
    const qint32 bare = AddDiagDirection(point, QStringLiteral("A"));
    StoredSpectrumRow coastDown;
    // The flag makes this a coast-down, which the search for ordinary spectra passes over. The
    // direction thus has a data row but nothing to diagnose.
    coastDown.flagByte = 1;
    AddSpectrumRow(bare, coastDown);
    DiagnosisResults results;
    LineSink sink;
    // The return value is left aside, as only the record of the bare direction matters here.
    DiagnoseMachine(db, machine, results, sink, DataChoice::Last);
    // Looked up by id and not by position, so the test does not depend on where the run places
    // such a direction.
    const auto found = std::find_if(results.begin(), results.end(),
                                    [bare](const DiagnosisResultRecord &r) { return r.DirectionID == bare; });
    // Has to stop the test here, because the end iterator must not be dereferenced below.
    ASSERT_NE(found, results.end());
    EXPECT_FLOAT_EQ(found->EnvelopeW, 0.5f);
    EXPECT_FLOAT_EQ(found->EnvelopeD, 1.0f);
    // A measured direction has the same level, so the bare one is treated no differently.
    EXPECT_FLOAT_EQ(results[0].EnvelopeW, 0.5f);
}
