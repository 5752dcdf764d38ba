/*
 * Pins down how measurement list rows are made, first by calling the rule functions with plain
 * numbers, then by building whole lists from the fixture's database. The rule tests fix the states
 * 0 to 3, the level texts, the icons and colours, and the SQL day condition. The database tests
 * read a machine's keys, hand them to a row builder and compare kind, order, text, IDs and cells
 * of the resulting rows. Day rows are built from a machine and a day without a key list, and their
 * IDs are also fed to the baseline marking. Several tests change the database or the default
 * locale before building, so the order of statements inside a test matters.
 */
#include "measurementlist_fixture.h"

#include "common/formats.h"
#include "database/baselinemarks.h"
#include "database/manualvalues.h"
#include "database/measurementdates.h"
#include "reports/measurementlist.h"

#include <QLocale>

using namespace trendtest;

namespace {

// ------------------------------------------------------------------ rules without a database

TEST(MeasurementListRules, StateOfVibrationValues)
{
    // State 0 means neither level is set, 1 a set level that is not reached, 2 warning reached, 3
    // danger reached. Both 0 and 9999 count as unset, each level on its own: 3 with levels 0 and
    // 7.1 is 1, not 0, because danger still counts.
    const struct
    {
        float value, warning, danger;
        int state;
    } cases[] = {
        {5, 0, 0, 0},          {5, 9999, 9999, 0},    {5, 0, 9999, 0}, // no level set
        {0, 4.5f, 7.1f, 1},    {4.5f, 4.5f, 7.1f, 2}, {7.1f, 4.5f, 7.1f, 3}, // equality reaches a level
        {10000, 4.5f, 7.1f, 3}, {4.49f, 4.5f, 7.1f, 1},
        {3, 0, 7.1f, 1},       {8, 0, 7.1f, 3},       // an unset level is never reached
        {5, 4.5f, 9999, 2},    {5, 4.5f, 0, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " " << c.warning << " " << c.danger);
        // The level pair is passed twice, as stored and as shown, and is equal in this loop. The
        // check after it separates the two: 4.5 / 25.4 is about 0.177 and 7.1 / 25.4 about 0.280,
        // so 0.2 lies between them and gives 2, where the stored 4.5 would have given 1.
        EXPECT_EQ(VibrationLevelState(c.value, c.warning, c.danger, c.warning, c.danger), c.state);
    }
    // Judged in the shown unit, set or not by the stored level.
    EXPECT_EQ(VibrationLevelState(0.2f, 4.5f, 7.1f, 4.5f / 25.4f, 7.1f / 25.4f), 2);
}

// Each row kind has its own rule for when a level prints as a number and when as "(none)". The
// four cells are warning high, danger high, warning low and danger low; the vibration kinds take
// two levels and leave the low cells at "(none)".
TEST(MeasurementListRules, LevelCells)
{
    using Cells = std::array<QString, 4>;
    const QString n = QStringLiteral("(none)");
    auto c = [](const char *a, const char *b, const char *x, const char *y) {
        return Cells{QString::fromLatin1(a), QString::fromLatin1(b), QString::fromLatin1(x), QString::fromLatin1(y)};
    };
    // Overall levels are printed as they stand, so even the values 0 and 9999, which count as
    // unset for the state, appear as numbers.
    EXPECT_EQ(OverallLevelCells(0, 9999), c("0.00", "9999.00", "(none)", "(none)"));
    // 4.5 / 25.4 is 0.177..., rounded to two decimals.
    EXPECT_EQ(OverallLevelCells(4.5f / 25.4f, 1.0f), c("0.18", "1.00", "(none)", "(none)"));
    // For bearing levels 9999 is hidden but 0 is still printed.
    EXPECT_EQ(BearingLevelCells(9999, 0), c("(none)", "0.00", "(none)", "(none)"));
    // Envelope levels hide both unset values, unlike the two kinds above.
    EXPECT_EQ(EnvelopeLevelCells(0, 9999), c("(none)", "(none)", "(none)", "(none)"));
    EXPECT_EQ(EnvelopeLevelCells(0.5f, 1), c("0.50", "1.00", "(none)", "(none)"));
    // Manual: danger high, warning high, danger low, warning low in; W HI, D HI, W LO, D LO out.
    EXPECT_EQ(ManualLevelCells(0, 0, 0, 0), c("0.00", "0.00", "0.00", "0.00"));
    // Four zeros print as 0.00, but once one limit is set the remaining zeros turn into "(none)".
    // The 10 goes in first as danger high and comes out second.
    EXPECT_EQ(ManualLevelCells(10, 0, 0, 0), c("(none)", "10.00", "(none)", "(none)"));
    EXPECT_EQ(ManualLevelCells(100, 80, 10, 20), c("80.00", "100.00", "20.00", "10.00"));
}

TEST(MeasurementListRules, ManualStatesAndIconsAndColours)
{
    // Manual limits treat equality differently from vibration levels: danger is reached at
    // equality, as 10 against a danger high or a danger low of 10 gives 3, while a warning has to
    // be passed, as 80 against a warning high of 80 stays 1 and 80.5 gives 2. The low limits work
    // downwards, so 19.5 under a warning low of 20 is 2.
    const struct
    {
        float value;
        ManualAlarmLimits limits; // danger high, warning high, danger low, warning low
        int state;
    } cases[] = {
        {10, {10, 0, 0, 0}, 3},   {9.99f, {10, 0, 0, 0}, 1}, {80, {100, 80, 10, 20}, 1},
        {80.5f, {100, 80, 10, 20}, 2}, {10, {100, 80, 10, 20}, 3}, {19.5f, {100, 80, 10, 20}, 2},
        {5, {0, 0, 0, 0}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ManualLimitState(c.value, c.limits), c.state);
    }
    // Icons are indexed by state. The numbers do not rise evenly with the state, so they cannot be
    // computed from a base icon. The point kind picks the set for manual rows only; vibration rows
    // pass 0 here.
    const struct
    {
        ValueRowKind kind;
        int pointKind;
        int icons[4];
    } sets[] = {
        {ValueRowKind::Overall, 0, {6, 52, 51, 50}},   {ValueRowKind::Bearing, 0, {31, 28, 29, 30}},
        {ValueRowKind::Envelope, 0, {57, 60, 59, 58}}, {ValueRowKind::Manual, 1, {53, 56, 55, 54}},
        {ValueRowKind::Manual, 2, {66, 65, 63, 64}},   {ValueRowKind::Manual, 3, {67, 70, 68, 69}},
    };
    for (const auto &s : sets)
        for (int state = 0; state < 4; ++state) {
            SCOPED_TRACE(testing::Message() << char(s.kind) << s.pointKind << " " << state);
            EXPECT_EQ(ListStateIcon(s.kind, state, s.pointKind), s.icons[state]);
        }
    // States 0 and 1 share a colour, so only the icon tells a row without levels from one below
    // its levels. The same numbers appear as decimal text in the last cell of the built rows.
    EXPECT_EQ(ListStateColour(0), 16777215);
    EXPECT_EQ(ListStateColour(1), 16777215);
    EXPECT_EQ(ListStateColour(2), 8454143);
    EXPECT_EQ(ListStateColour(3), 8421631);
}

TEST(MeasurementListRules, DayConditionKeepsDecimalPointsUnderADecimalComma)
{
    // Under this locale a number formatted for display gets a decimal comma, and 46007,25 inside
    // an SQL text would read as two values. The condition must therefore be written independently
    // of the default locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(GetSQLDate(QStringLiteral("Data.MeasDate"), 46007),
              QStringLiteral(" Data.MeasDate >= 46007 AND Data.MeasDate <46008 "));
    // The range is one day long from the given moment, not from its midnight: 46007.25 runs up to,
    // but not including, 46008.25.
    EXPECT_EQ(GetSQLDate(QStringLiteral("MEData.MeasDate"), 46007.25),
              QStringLiteral(" MEData.MeasDate >= 46007.25 AND MEData.MeasDate <46008.25 "));
    // A field text that is not a plain column name gives a condition that no row meets, so the
    // query remains valid SQL and returns nothing.
    EXPECT_EQ(GetSQLDate(QStringLiteral("x; DROP TABLE Data"), 1), QStringLiteral(" 1=0 "));
    QVariantList values;
    // This overload writes placeholders and hands the two bounds back in the order of the question
    // marks, so they must be bound in that order.
    EXPECT_EQ(GetSQLDate(QStringLiteral("MeasDate"), 46007, values), QStringLiteral(" MeasDate >= ? AND MeasDate <? "));
    EXPECT_EQ(values, (QVariantList{46007.0, 46008.0}));
    // The default locale belongs to the whole process; left on German it would carry over into the
    // tests that run afterwards.
    QLocale::setDefault(QLocale::c());
}

// ------------------------------------------------------------------ builds on the fixture

class MeasurementListBuild : public ListTest
{
protected:
    // Reads the machine's keys for route 0 and builds the newest-value rows from them, as two
    // separate steps. The builder needs a path to fill, so a local one is used and copied out only
    // when the caller asks for it.
    QList<MeasurementListRow> Latest(const MeasurementListOptions &options, MeasurementListPath *path = nullptr)
    {
        MeasurementListPath p;
        // A failed key read becomes an empty list, so the calling test fails on missing rows
        // instead of on an empty optional.
        const QStringList keys = ReadMeasurementListKeys(F.Db(), F.machine.toInt(), 0).value_or(QStringList());
        auto rows = BuildLatestValueRows(F.Db(), keys, options, F.machine.toInt(), p);
        if (path)
            *path = p;
        return rows;
    }
    // The keys joined by blanks.
    static QString Keys(const QList<MeasurementListRow> &rows)
    {
        // A key is the row's kind letter followed by its position in the list, counted from 1, so
        // comparing one string checks number, kind and order of the rows together.
        QStringList keys;
        for (const auto &r : rows)
            keys << r.Key();
        return keys.join(QLatin1Char(' '));
    }
};

TEST_F(MeasurementListBuild, LatestValuesOfAMachine)
{
    MeasurementListPath path;
    const QList<MeasurementListRow> rows = Latest({}, &path);
    ASSERT_EQ(Keys(rows), (QStringLiteral("V1 B2 E3 M4 M5 M6")));
    // The cells run date, value, unit, warning high, danger high, warning low, danger low, two
    // cells not compared here, and the colour. Icon and colour follow from the state: 8.000 is
    // over the danger level 7.10, giving state 3, icon 50 and 8421631; 90.000 lies between 80 and
    // 100, giving state 2, icon 55 and 8454143.
    const struct
    {
        const char *text;
        int icon;
        const char *cells[10];
    } expected[] = {
        {"P1/Horizontal", 50, {"", "8.000", "mm/s RMS", "4.50", "7.10", "(none)", "(none)", "", "", "8421631"}},
        {"P1/Horizontal", 29, {"", "0.800", "gBC", "0.50", "1.00", "(none)", "(none)", "", "", "8454143"}},
        {"P1/Horizontal", 57, {"", "0.400", "gEN", "(none)", "(none)", "(none)", "(none)", "", "", "16777215"}},
        {"Pressure", 55, {"", "90.000", "bar", "80.00", "100.00", "20.00", "10.00", "", "", "8454143"}},
        {"Bearing temp", 66, {"", "61.500", "\u00B0C", "0.00", "0.00", "0.00", "0.00", "", "", "16777215"}},
        {"Shaft", 70, {"", "1500.000", "RPM", "(none)", "1800.00", "(none)", "(none)", "", "", "16777215"}},
    };
    // The overall and bearing rows share one spectrum and so one DataID, while the envelope row
    // has a record of its own. For manual rows the second ID is a point, not a direction.
    const qint32 keys[6][2] = {{F.dataIds.back(), F.dirH.toInt()},    {F.dataIds.back(), F.dirH.toInt()},
                               {F.envelopeIds.back(), F.dirH.toInt()}, {F.manualIds[0], F.process.toInt()},
                               {F.manualIds[1], F.temperature.toInt()}, {F.manualIds[2], F.speed.toInt()}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const MeasurementListRow &r = rows[i];
        EXPECT_EQ(r.Text, QString::fromUtf8(expected[i].text));
        EXPECT_EQ(r.Icon, expected[i].icon);
        // The date cell is checked against the row's own date, which is why the table leaves it
        // blank.
        EXPECT_EQ(r.Cells[0], ListShortDate(r.Date));
        for (int c = 1; c < 10; ++c) {
            if (c != 7 && c != 8) {
                EXPECT_EQ(r.Cells[c], QString::fromUtf8(expected[i].cells[c])) << "cell " << c + 1;
            }
        }
        EXPECT_EQ(r.DataID(), keys[i][0]);
        EXPECT_EQ(r.KeyID(), keys[i][1]);
    }
    EXPECT_DOUBLE_EQ(rows[0].Date, kFirstDate + kMeasurements - 1);
    // The newest-value list keeps the time of day of a manual value; the day list does not.
    EXPECT_DOUBLE_EQ(rows[3].Date, kLastDay + 0.9);
    EXPECT_EQ(path.PlantName, QStringLiteral("Plant 1"));
    EXPECT_EQ(path.MachineName, QStringLiteral("Fan"));
    // DirectionID takes the ID of the last key in the list, which here is a point.
    EXPECT_EQ(path.DirectionID, F.speed.toInt());
}

TEST_F(MeasurementListBuild, SwitchesVariantsAndImperialLevels)
{
    MeasurementListOptions noBearing;
    noBearing.ShowBearingRows = false;
    noBearing.ShowManualRows = false;
    EXPECT_EQ(Keys(Latest(noBearing)), (QStringLiteral("V1 E2"))); // the numbers close up

    MeasurementListOptions none;
    none.ShowOverallRows = none.ShowBearingRows = none.ShowEnvelopeRows = none.ShowManualRows = false;
    MeasurementListPath path;
    EXPECT_TRUE(Latest(none, &path).isEmpty());
    EXPECT_EQ(path.MachineName, QStringLiteral("Fan")); // still read

    // The hidden lists ignore the switches; the several-machine report keeps
    // the MachineID in cell 10 and shows no icons.
    MeasurementListOptions report = none;
    report.Variant = MeasurementListVariant::SeveralMachines;
    const auto rows = Latest(report);
    ASSERT_EQ(rows.size(), 6);
    for (const auto &r : rows) {
        EXPECT_EQ(r.Icon, -1);
        EXPECT_EQ(r.Cells[9], F.machine.toString());
    }
    EXPECT_EQ(rows[5].KeyID(), F.speed.toInt());

    // Imperial display: velocity levels by 25.4, the value in inch/s;
    // acceleration levels never.
    ASSERT_TRUE(F.Db().Execute(QStringLiteral("UPDATE Direction SET OverallW = 25.4 WHERE DirectionID = ?"), {F.dirH}));
    // The warning level was just set to 25.4 so that it shows as exactly 1.00 inch/s; the danger
    // level 7.1 becomes 0.28.
    MeasurementListOptions imperial;
    imperial.Metric = false;
    auto r = Latest(imperial);
    EXPECT_EQ(r[0].Cells[2], QStringLiteral("inch/s RMS"));
    EXPECT_EQ(r[0].Cells[3], QStringLiteral("1.00"));
    EXPECT_EQ(r[0].Cells[4], FormatNumber(7.1f / 25.4f, 2));
    EXPECT_EQ(r[1].Cells[3], QStringLiteral("0.50")); // bearing condition stays in g
    // With this alarm unit the overall value is shown in g, so the same stored 25.4 is no longer
    // divided.
    ASSERT_TRUE(F.Db().Execute(QStringLiteral("UPDATE Direction SET AlarmUnit = 3 WHERE DirectionID = ?"), {F.dirH}));
    r = Latest(imperial);
    EXPECT_EQ(r[0].Cells[3], QStringLiteral("25.40"));
    EXPECT_EQ(r[0].Cells[2], QStringLiteral("g RMS"));
}

TEST_F(MeasurementListBuild, LostDirectionsAndPointsWithoutValuesGiveNoRows)
{
    const QStringList keys = ReadMeasurementListKeys(F.Db(), F.machine.toInt(), 0).value_or(QStringList());
    // A key is a letter and an ID: D for a direction, and H, T and Z for the process, temperature
    // and speed points.
    ASSERT_EQ(keys, (QStringList{QStringLiteral("D%1").arg(F.dirH.toInt()), QStringLiteral("H%1").arg(F.process.toInt()),
                                 QStringLiteral("T%1").arg(F.temperature.toInt()),
                                 QStringLiteral("Z%1").arg(F.speed.toInt())}));
    MeasurementListPath path;
    // Unknown IDs, an unknown letter, a letter without a number and an empty key are each passed
    // over without ending the build.
    const QStringList odd{QStringLiteral("D999999"), QStringLiteral("H999999"), QStringLiteral("Q1"),
                          QStringLiteral("D"), QString()};
    EXPECT_TRUE(BuildLatestValueRows(F.Db(), odd, {}, 0, path).isEmpty());
    EXPECT_TRUE(ReadMeasurementListKeys(F.Db(), 0, 0)->isEmpty());
    // A direction whose spectra are all coast-down records keeps its envelope row only.
    ASSERT_TRUE(F.Db().Execute(QStringLiteral("UPDATE Data SET FlagByte = 1")));
    // Overall and bearing rows both come from Data, the envelope row from EnvelopeData, so only
    // that one survives, and its number closes up to 1.
    EXPECT_EQ(Keys(BuildLatestValueRows(F.Db(), {QStringLiteral("D%1").arg(F.dirH.toInt())}, {}, 0, path)),
              QStringLiteral("E1"));
}

// The direction list and the newest values read with the machine's
// directions read once give the keys and rows of the two reads on their own,
// also where the shared read has no directions to give.
TEST_F(MeasurementListBuild, DirectionsReadOnceForTheListAndItsValues)
{
    QVariant lonely, quiet, quietPoint;
    ASSERT_TRUE(F.Db().Insert(QStringLiteral("Machine"),
                              {{QStringLiteral("PlantID"), F.plant}, {QStringLiteral("Name"), QStringLiteral("Lonely")}},
                              &lonely));
    // This machine has a point but no direction, so the shared read finds nothing to return.
    ASSERT_TRUE(F.Db().Insert(QStringLiteral("Point"), {{QStringLiteral("MachineID"), lonely},
                                                        {QStringLiteral("Name"), QStringLiteral("Flow")},
                                                        {QStringLiteral("FlagKey"), QStringLiteral("1")}}));
    // A machine whose one direction has no measurement.
    ASSERT_TRUE(F.Db().Insert(QStringLiteral("Machine"),
                              {{QStringLiteral("PlantID"), F.plant}, {QStringLiteral("Name"), QStringLiteral("Quiet")}},
                              &quiet));
    ASSERT_TRUE(F.Db().Insert(QStringLiteral("Point"),
                              {{QStringLiteral("MachineID"), quiet}, {QStringLiteral("Name"), QStringLiteral("P")}},
                              &quietPoint));
    ASSERT_TRUE(F.Db().Insert(QStringLiteral("Direction"),
                              {{QStringLiteral("PointID"), quietPoint}, {QStringLiteral("Name"), QStringLiteral("H")}}));
    // A direction of the fixture's machine with no measurement, one point before the directions by its order text.
    ASSERT_TRUE(F.Db().Insert(QStringLiteral("Direction"),
                              {{QStringLiteral("PointID"), F.point}, {QStringLiteral("Name"), QStringLiteral("Unused")}}));
    ASSERT_TRUE(F.Db().Execute(QStringLiteral("UPDATE Point SET TreeOrder = 0 WHERE PointID = ?"), {F.speed}));
    MeasurementListOptions imperial, byItem;
    imperial.Metric = false;
    byItem.ReadItemByItem = true;
    // Latest is null when the values were not read, either because reading item by item was asked
    // for or because the machine is 0. A machine without directions or measurements still gets a
    // non-null, if empty, result, so null must not be taken to mean "no values".
    const struct
    {
        const char *name;
        qint32 machine, route;
        MeasurementListOptions options;
        bool latest; // newest values read
    } cases[] = {
        {"the fixture's machine", F.machine.toInt(), 0, {}, true},
        {"imperial", F.machine.toInt(), 0, imperial, true},
        {"item by item", F.machine.toInt(), 0, byItem, false},
        {"a route", F.machine.toInt(), 1, {}, true},
        {"no directions", lonely.toInt(), 0, {}, true},
        {"no measured direction", quiet.toInt(), 0, {}, true},
        {"machine 0", 0, 0, {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const MeasurementListRead once = ReadMeasurementListAndLatest(F.Db(), c.machine, c.route, c.options);
        const auto keys = ReadMeasurementListKeys(F.Db(), c.machine, c.route);
        // The two reads must agree on success or failure before their lists can be compared;
        // value_or alone would make a failed read look like an empty list.
        ASSERT_EQ(once.Keys.has_value(), keys.has_value());
        EXPECT_EQ(once.Keys.value_or(QStringList()), keys.value_or(QStringList()));
        ASSERT_EQ(once.Latest != nullptr, c.latest);
        MeasurementListPath pathOnce, pathApart;
        const QStringList listed = keys.value_or(QStringList());
        // The same keys are built with and without the shared values. Where once.Latest is null,
        // the builder has to read for itself and still give the same rows.
        EXPECT_EQ(Keys(BuildLatestValueRows(F.Db(), listed, c.options, c.machine, pathOnce, {}, once.Latest)),
                  Keys(BuildLatestValueRows(F.Db(), listed, c.options, c.machine, pathApart)));
        EXPECT_EQ(pathOnce.DirectionName, pathApart.DirectionName);
    }
    // The fixture's machine lists the speed point first ("0" before "1"), then its measured direction.
    EXPECT_EQ(ReadMeasurementListAndLatest(F.Db(), F.machine.toInt(), 0, {}).Keys->mid(0, 2),
              (QStringList{QStringLiteral("Z%1").arg(F.speed.toInt()), QStringLiteral("D%1").arg(F.dirH.toInt())}));
}

TEST_F(MeasurementListBuild, DayListAcrossBothMidnightsUnderADecimalComma)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The day includes its own midnight and excludes the next one. Of the three spectra added to
    // this direction only the one with value 2 may appear, as row V7.
    const qint32 atMidnight = F.AddSpectrum(F.dirV, kLastDay, 2);
    F.AddSpectrum(F.dirV, kLastDay + 1, 3);       // the next day's midnight
    F.AddSpectrum(F.dirV, kLastDay - 1e-6, 4);    // just before the day
    const qint32 earlier = F.AddSpectrum(F.dirH, kLastDay + 0.1, 5); // a second spectrum of H that day
    ASSERT_TRUE(F.Db().Execute(QStringLiteral("UPDATE EnvelopeData SET BaseLine = 1 WHERE DataID = ?"),
                               {F.envelopeIds.back()}));
    ASSERT_TRUE(F.Db().Execute(QStringLiteral("UPDATE Data SET BaseLine = 1 WHERE DataID = ?"), {earlier}));
    MeasurementListPath path;
    const auto rows = BuildDayRows(F.Db(), F.machine.toInt(), kLastDay, {}, path);
    QLocale::setDefault(QLocale::c());

    // The first direction has two spectra that day and gives two groups of V, B and E; the second
    // gives V and B; the manual points follow after the directions.
    ASSERT_EQ(Keys(rows), (QStringLiteral("V1 B2 E3 V4 B5 E6 V7 B8 M9 M10 M11")));
    EXPECT_EQ(rows[0].DataID(), earlier); // the older spectrum of the day first
    EXPECT_EQ(rows[0].Text, QStringLiteral("P1/Horizontal [BL]"));
    EXPECT_EQ(rows[1].Text, QStringLiteral("P1/Horizontal [BL]"));
    // The envelope row sets its mark right after the name with the blank behind it, unlike the two
    // rows above.
    EXPECT_EQ(rows[2].Text, QStringLiteral("P1/Horizontal[BL] "));
    EXPECT_EQ(rows[3].DataID(), F.dataIds.back());
    EXPECT_EQ(rows[3].Text, QStringLiteral("P1/Horizontal"));
    EXPECT_EQ(rows[6].DataID(), atMidnight);
    EXPECT_EQ(rows[6].Cells[1], QStringLiteral("2.000"));
    // Manual rows: the newest value of the day, dated with the day; RPM x 60.
    EXPECT_EQ(rows[8].Text, QStringLiteral("Pressure"));
    EXPECT_EQ(rows[8].Cells[1], QStringLiteral("90.000"));
    EXPECT_EQ(rows[8].DataID(), F.manualIds[0]);
    // The stored time of day is dropped here, while the newest-value list shows the same reading
    // at kLastDay + 0.9.
    EXPECT_DOUBLE_EQ(rows[8].Date, kLastDay);
    EXPECT_EQ(rows[10].Cells[1], QStringLiteral("1500.000"));
    EXPECT_EQ(rows[10].Icon, 70);
    EXPECT_EQ(path.MachineName, QStringLiteral("Fan"));

    // A day without measurements, and machine 0: no rows.
    EXPECT_TRUE(BuildDayRows(F.Db(), F.machine.toInt(), kLastDay + 30, {}, path).isEmpty());
    EXPECT_TRUE(BuildDayRows(F.Db(), 0, kLastDay, {}, path).isEmpty());
}

TEST_F(MeasurementListBuild, ManualValuesAndPointNames)
{
    ManualValueReading reading;
    // The count works both ways: on entry it limits the rows returned, on return it holds how many
    // values the point has. Asking for 1 gives one row and a count of 3, so it has to be set again
    // before each call.
    qint32 count = 1;
    ASSERT_TRUE(ReadManualValues(F.Db(), F.process.toInt(), count, reading));
    EXPECT_EQ(count, 3);
    ASSERT_EQ(reading.Rows.size(), 1);
    EXPECT_EQ(reading.Rows[0].DataID, F.manualIds[0]);
    // 90 lies above the warning of 80 and below the danger of 100.
    EXPECT_EQ(reading.States, QList<quint8>{2});
    count = 0;
    ASSERT_TRUE(ReadManualValues(F.Db(), F.speed.toInt(), count, reading));
    EXPECT_FLOAT_EQ(float(reading.Rows[0].MEValue), 1500);
    EXPECT_FLOAT_EQ(reading.DangerHI, 1800);
    EXPECT_EQ(reading.UnitStr, QStringLiteral("RPM"));
    // A process point in "RPM" keeps its numbers.
    ASSERT_TRUE(F.Db().Execute(QStringLiteral("UPDATE Point SET BearType1 = 'RPM' WHERE PointID = ?"), {F.process}));
    count = 0;
    ASSERT_TRUE(ReadManualValues(F.Db(), F.process.toInt(), count, reading));
    // The factor of 60 hangs on the kind of point, not on its unit text; otherwise this value
    // would read 5400.
    EXPECT_FLOAT_EQ(float(reading.Rows[0].MEValue), 90);
    count = 5;
    // An unknown point returns false and also resets the count, so a caller's old 5 does not
    // survive.
    EXPECT_FALSE(ReadManualValues(F.Db(), 999999, count, reading));
    EXPECT_EQ(count, 0);

    PointNames names;
    ASSERT_TRUE(GetPointNames(F.Db(), F.speed.toInt(), names));
    EXPECT_EQ(names.PointName, QStringLiteral("Shaft"));
    EXPECT_EQ(names.MachineID, F.machine.toInt());
    // A failed lookup clears the point name but leaves MachineID as it was, so callers must go by
    // the return value and not by the ID.
    EXPECT_FALSE(GetPointNames(F.Db(), 999999, names));
    EXPECT_TRUE(names.PointName.isEmpty());
    EXPECT_EQ(names.MachineID, F.machine.toInt()); // kept
}

TEST_F(MeasurementListBuild, BaselinesMarkedInOneTransaction)
{
    // Gives the direction two spectra on the same day, so that one call is asked to mark both of
    // them.
    const qint32 earlier = F.AddSpectrum(F.dirH, kLastDay + 0.1, 5);
    MeasurementListPath path;
    const auto rows = BuildDayRows(F.Db(), F.machine.toInt(), kLastDay, {}, path);
    QList<BaselineMark> marks;
    for (const auto &r : rows)
        marks.push_back({QChar(QLatin1Char(char(r.Kind))), r.DataID(), r.KeyID()});
    // An envelope row gone meanwhile: nothing is marked, the failing row is named.
    QList<BaselineMark> broken = marks;
    // The bad mark goes in at index 1, behind a valid one, so a change has already been made when
    // the failure comes. The return value is the index of the failing mark, and the valid mark
    // before it must be undone too.
    broken.insert(1, {QLatin1Char('E'), 999999, F.dirH.toInt()});
    const QStringList before = F.Sqlite3(QStringLiteral("SELECT DataID FROM Data WHERE BaseLine <> 0"));
    EXPECT_EQ(MarkBaselines(F.Db(), broken), 1);
    EXPECT_EQ(F.Sqlite3(QStringLiteral("SELECT DataID FROM Data WHERE BaseLine <> 0")), before);

    // -1 means that every mark was stored; 0 or more would be the index of the one that failed.
    EXPECT_EQ(MarkBaselines(F.Db(), marks), -1);
    // One baseline spectrum for the direction: the later of the day's two.
    EXPECT_EQ(F.Sqlite3(QStringLiteral("SELECT DataID FROM Data WHERE BaseLine <> 0")),
              QStringList{QString::number(F.dataIds.back())});
    EXPECT_EQ(F.Sqlite3(QStringLiteral("SELECT DataID FROM EnvelopeData WHERE BaseLine <> 0")),
              QStringList{QString::number(F.envelopeIds.back())});
    // Manual baselines are kept per point, so each of the three points holds one of its own. The
    // query helper returns a row's columns joined by "|".
    EXPECT_EQ(F.Sqlite3(QStringLiteral("SELECT PointID, DataID FROM MEData WHERE BaseLine <> 0 ORDER BY PointID")),
              (QStringList{QStringLiteral("%1|%2").arg(F.process.toInt()).arg(F.manualIds[0]),
                           QStringLiteral("%1|%2").arg(F.temperature.toInt()).arg(F.manualIds[1]),
                           QStringLiteral("%1|%2").arg(F.speed.toInt()).arg(F.manualIds[2])}));
    Q_UNUSED(earlier);
}

} // namespace
