// The narrow-band modules: reference frequencies, slot texts, band values,
// band trends and the NarrowBand rows.

#include "band_fixture.h"

#include "database/narrowband.h"
#include "spectrum/bandgrid.h"
#include "spectrum/bandreference.h"
#include "spectrum/bandtrend.h"
#include "spectrum/bandvalues.h"

#include <cmath>

using namespace bandtest;

namespace {

// One row of the reference table, looked up by its code. Frequencies are compared as text, so the
// number of decimals counts as well: three for the machine's rows, two for the fixed 1 Hz.
struct ReferenceCase
{
    int code;
    const char *label;
    const char *frequency;
};

TEST_F(BandTest, ReferenceTableOfTheFixtureMachineFollowsItsKinematics)
{
    BandReferenceTable table;
    GetBandFrequency(F.Db(), F.machine.toInt(), F.point.toInt(), table, 0);
    // Worked from the fixture: the belt's 7.855 fits 3.142 x 100 x 25 / 1000, and the pole pass 50
    // fits 4 poles x (25 - 12.5) Hz of slip, 25 Hz being 2 x 50 / 4. Row 12 is the point's own
    // speed, 50 Hz, yet carries the label of the shaft it refers to. An unset multiplier (row 4)
    // reads 0.000, while rows 18, 31 and 32 have no text at all.
    const ReferenceCase cases[] = {
        {1, "RPM", "25.000"},   {2, "RPMs", "12.500"}, {3, "Mult1", "50.000"}, {4, "", "0.000"},
        {8, "LF", "50.000"},    {9, "PP", "50.000"},   {10, "RBP", "350.000"}, {11, "Belt", "7.855"},
        {12, "RPM", "50.000"},  {13, "GM", "1000.000"}, {16, "BPFI1", "275.000"}, {17, "BPFO1", "175.000"},
        {18, "", ""},           {30, "Fixed(1Hz)", "1.00"}, {31, "", ""},      {32, "", ""},
    };
    for (const ReferenceCase &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(table.Row(c.code).Label, QLatin1String(c.label));
        EXPECT_EQ(table.Row(c.code).FrequencyText, QLatin1String(c.frequency));
    }
    EXPECT_EQ(table.FindLabel(QStringLiteral("RPM")), 1); // the first of equal labels
    // The search is case-sensitive, and a label that is not found gives 0. An empty label gives -1
    // instead, so the two outcomes stay apart.
    EXPECT_EQ(table.FindLabel(QStringLiteral("rpm")), 0);
    EXPECT_EQ(table.FindLabel(QString()), -1);
    EXPECT_FALSE(table.Labels().contains(QString()));
}

// The fallback of 25 Hz equals the speed the fixture had stored, so rows that use it come back
// with their usual numbers: 2 x 25 = 50 and 3.5 x 50 = 175.
TEST_F(BandTest, FallbackSpeedStandsInForAStoredPrimarySpeedOfZeroOnly)
{
    ASSERT_TRUE(F.Db().Execute(QStringLiteral("UPDATE Machine SET ValueRPM = 0")));
    BandReferenceTable table;
    GetBandFrequency(F.Db(), F.machine.toInt(), F.point.toInt(), table, 25);
    EXPECT_EQ(table.Row(1).FrequencyText, QStringLiteral("25.000"));
    EXPECT_EQ(table.Row(12).FrequencyText, QStringLiteral("50.000"));
    EXPECT_EQ(table.Row(17).FrequencyText, QStringLiteral("175.000"));
    EXPECT_EQ(table.Row(13).FrequencyText, QStringLiteral("0.000")); // the gear row keeps the stored speed

    // Machine key 0 matches no machine. The call must then leave the caller's table as it was
    // instead of clearing it, which the label put in beforehand shows.
    BandReferenceTable untouched;
    untouched.Row(5).Label = QStringLiteral("kept");
    GetBandFrequency(F.Db(), 0, F.point.toInt(), untouched, 25);
    EXPECT_EQ(untouched.Row(5).Label, QStringLiteral("kept"));
}

TEST(BandNumbers, SlotTextsReadTheirLeadingNumber)
{
    // Comma and dot both serve as the decimal separator, and reading stops at the first character
    // that no longer fits: "1.5.2" gives 1.5 and " 7x" gives 7. A text without a leading number
    // gives 0.
    const std::pair<const char *, float> cases[] = {{"12,5", 12.5f}, {"12.5", 12.5f}, {"1.5.2", 1.5f},
                                                    {"abc", 0.0f},   {"", 0.0f},      {" 7x", 7.0f},
                                                    {"-2,25", -2.25f}};
    for (const auto &[text, value] : cases) {
        SCOPED_TRACE(text);
        EXPECT_FLOAT_EQ(ReadBandNumber(QLatin1String(text)), value);
    }
}

TEST(BandValues, RmsSumsTheConvertedLinesOfTheRangeInTheSpacingsResolution)
{
    std::vector<float> lines(500, 0.0f);
    // The filled stretch is wider than the range under test, so a range one line too long at
    // either end would change the sum.
    for (int i = 395; i <= 408; ++i)
        lines[size_t(i)] = float(i); // each line tells its index
    // 100.3 ± 0.5 Hz at 0.25 Hz: lines round(399.2) = 399 .. round(403.2) = 403.
    const float expected = std::sqrt(399.f * 399 + 400.f * 400 + 401.f * 401 + 402.f * 402 + 403.f * 403);
    EXPECT_NEAR(GetBandRMS(100.3f, 0.5f, lines, 0.25f, 2, 0), expected, 1e-2);
    EXPECT_NEAR(GetBandRMS(100.0f, 0.0f, lines, 0.25f, 2, 0), 400.0f, 1e-3); // one line is a range
    EXPECT_EQ(GetBandRMS(100.0f, 1.0f, lines, 0.0f, 2, 0), 0.0f);            // spacing 0
    EXPECT_EQ(GetBandRMS(500.0f, 1.0f, lines, 0.25f, 2, 0), 0.0f);           // past the last line
    EXPECT_EQ(GetBandRMS(100.0f, 1.0f, {}, 0.25f, 2, 0), 0.0f);
    EXPECT_NEAR(GetBandRMS(100.0f, 0.0f, lines, 0.25f, 2, 1), 400.0f * std::sqrt(2.0f), 1e-2); // peak detection
}

// One way of placing a band's centre. The calc values seen here are 0 for calculated, 1 for
// defined and 2 for measured; type uses the row codes of the reference table, such as 8 for line
// frequency, 9 for pole pass and 30 for the fixed 1 Hz.
struct CentreCase
{
    const char *name;
    BandCentreRule rule;
    qint16 calc;
    qint16 type;
    float measSpeed;
    float savedSpeed;
    float shaftSpeed;
    float expectedCentre;
};

TEST(BandValues, EachSpeedSourcePlacesTheCentre)
{
    // A peak at line 404 (101 Hz) with equal neighbours: refined exactly onto it.
    const std::vector<float> lines = BandFixture::PeakLines(404, 10.0f, 1000);
    // Worked values: measured in a trend is measured speed x multiplier, 30 x 2 = 60; the list
    // rule scales the stored centre, 100 x 30 / 50 = 60, and keeps 100 when the point speed is 0.
    // A saved speed gives 50.5 x 2 = 101 or 100 x 50.5 / 50 = 101. Without one, the list rule
    // stays at 100, because the peak is (101 - 100) / 0.25 = 4 lines away and it looks only two
    // lines around.
    const CentreCase cases[] = {
        {"defined", BandCentreRule::Trend, 1, 1, 30, -1, 50, 100},
        {"calculated within the gap", BandCentreRule::Trend, 0, 1, 30, -1, 50, 101},
        {"calculated, line frequency", BandCentreRule::Trend, 0, 8, 30, -1, 50, 100},
        {"calculated near saved speed x M", BandCentreRule::Trend, 0, 1, 30, 50.5f, 50, 101},
        {"measured, trend", BandCentreRule::Trend, 2, 1, 30, -1, 50, 60},
        {"measured without speed, trend", BandCentreRule::Trend, 2, 1, 0, -1, 50, 0},
        {"measured, fixed 1 Hz", BandCentreRule::Trend, 2, 30, 30, -1, 50, 100},
        {"measured, appended baseline", BandCentreRule::AppendedBaseline, 2, 1, 0, -1, 50, 44},
        {"measured, list", BandCentreRule::List, 2, 1, 30, -1, 50, 60},
        {"measured, list, point speed 0", BandCentreRule::List, 2, 1, 30, -1, 0, 100},
        {"calculated, list, peak out of two lines", BandCentreRule::List, 0, 1, 30, -1, 50, 100},
        {"calculated, list, at F x saved / S", BandCentreRule::List, 0, 1, 30, 50.5f, 50, 101},
        {"calculated, list, pole pass stays", BandCentreRule::List, 0, 9, 30, -1, 50, 100},
        {"alarms ignore the source", BandCentreRule::Alarms, 1, 1, 30, 50.5f, 50, 101},
    };
    for (const CentreCase &c : cases) {
        SCOPED_TRACE(c.name);
        BandParameters band;
        // The nominal centre agrees with multiplier x shaft speed, 2 x 50 = 100 Hz. A gap of 2 Hz
        // spans 98 to 102 Hz and so takes in the peak at 101 Hz.
        band.Freq = 100;
        band.Gap = 2;
        band.Multiply = 2;
        band.ShaftSpeed = c.shaftSpeed;
        band.LF = 50;
        band.CalcType = c.calc;
        band.DefectNo = c.type;
        BandSpectrum s;
        // The spectrum holds a pointer to the lines, so the vector must outlive it.
        s.Lines = &lines;
        s.LineSpacing = 0.25f;
        s.Unit = 2;
        s.MeasSpeed = c.measSpeed;
        s.SavedSpeed = c.savedSpeed;
        // The last argument, 22, shows up only in the appended baseline case, where the measured
        // speed is 0: 22 x 2 = 44.
        EXPECT_NEAR(BandCentre(band, s, c.rule, 22), c.expectedCentre, 1e-3);
    }
}

TEST(BandValues, GapNotAboveTheSpacingTakesThePeakValue)
{
    const std::vector<float> lines = BandFixture::PeakLines(404, 10.0f, 1000);
    BandSpectrum s;
    s.Lines = &lines;
    s.LineSpacing = 0.25f;
    s.Unit = 2;
    // The peak value is the root of the summed squares of the top line and its two neighbours,
    // here 10, 5 and 5.
    const float peak = std::sqrt(100.0f + 25.0f + 25.0f);
    EXPECT_NEAR(BandValueAt(101, 0.25f, s), peak, 1e-3);
    EXPECT_NEAR(BandValueAt(101, 0, s), peak, 1e-3);
    EXPECT_NEAR(BandValueAt(101, 0.5f, s), GetBandRMS(101, 0.5f, lines, 0.25f, 2, 0), 1e-6);
}

BandTrendRequest DefinedBand(const QVariant &direction, qint32 limit)
{
    BandTrendRequest r;
    r.DirectionID = direction.toInt();
    r.Limit = limit;
    r.Band.Freq = 101;
    r.Band.Gap = 0.5f;
    r.Band.Multiply = 1;
    r.Band.CalcType = 1;
    r.Band.DefectNo = 1;
    return r;
}

TEST_F(BandTest, TrendTakesTheNewestSpectraAndTheBaselineOverTheOldest)
{
    // Six ordinary spectra, the oldest a baseline with the highest band value;
    // a coast-down and a raw-voltage spectrum never take part.
    std::vector<qint32> ids;
    // Dates rise with k, so ids[5] is the newest. Peak heights are 50, 1, 2, 3, 4 and 5, which
    // gives each spectrum a band value of its own.
    for (int k = 0; k < 6; ++k)
        ids.push_back(F.AddSpectrum(F.dirH, 46000 + k, BandFixture::PeakLines(404, k == 0 ? 50.0f : float(k)), 0.25f,
                                    k == 0));
    // Both carry later dates and a higher peak than the rest, so taking in either of them would
    // show in the order and in the maximum. Flag byte 1 marks the coast-down, unit 9 the raw
    // voltage.
    F.AddSpectrum(F.dirH, 46010, BandFixture::PeakLines(404, 99), 0.25f, false, 1);
    F.AddSpectrum(F.dirH, 46011, BandFixture::PeakLines(404, 99), 0.25f, false, 0, 9);

    BandTrend trend;
    ASSERT_TRUE(GetBandTrend(F.Db(), DefinedBand(F.dirH, 3), trend));
    ASSERT_EQ(trend.Count, 3);
    // Points are counted from 1 and entry 0 is not a point, hence one element more than Count. The
    // newest three are ids[5], ids[4] and ids[3]; the baseline ids[0] takes the place of ids[3].
    ASSERT_EQ(trend.Points.size(), 4u);
    EXPECT_EQ(trend.Points[1].DataID, ids[5]);
    EXPECT_EQ(trend.Points[2].DataID, ids[4]);
    EXPECT_EQ(trend.Points[3].DataID, ids[0]); // the baseline over the oldest read
    EXPECT_TRUE(trend.Points[3].Baseline);
    // The gap is kept in tenths: 0.5 Hz becomes 5.
    EXPECT_EQ(trend.Points[1].GapTenths, 5);
    EXPECT_EQ(trend.Points[1].CentreText, QStringLiteral("101.000"));
    EXPECT_DOUBLE_EQ(trend.Points[1].MeasDate, 46005);
    EXPECT_DOUBLE_EQ(trend.Points[1].TransDate, 46006);
    EXPECT_FLOAT_EQ(trend.Maximum, trend.Points[3].Value);

    // A smaller baseline: the maximum is taken again over what is shown.
    ASSERT_TRUE(F.Db().Execute(QStringLiteral("UPDATE Data SET BaseLine = 0 WHERE DataID = ?"), {ids[0]}));
    // ids[1] has a peak of only 1. It displaces ids[3] with its peak of 3, and the maximum must
    // come from ids[5] with its peak of 5.
    ASSERT_TRUE(F.Db().Execute(QStringLiteral("UPDATE Data SET BaseLine = 255 WHERE DataID = ?"), {ids[1]}));
    BandTrend second;
    ASSERT_TRUE(GetBandTrend(F.Db(), DefinedBand(F.dirH, 3), second));
    EXPECT_EQ(second.Points[3].DataID, ids[1]);
    EXPECT_FLOAT_EQ(second.Maximum, second.Points[1].Value);

    BandTrend all;
    ASSERT_TRUE(GetBandTrend(F.Db(), DefinedBand(F.dirH, 0), all));
    EXPECT_EQ(all.Count, 6);
}

TEST_F(BandTest, TrendOfADirectionWithoutSpectraLeavesTheCallersSeries)
{
    BandTrend trend;
    // A value put in beforehand shows that the false return leaves the series alone.
    trend.Maximum = 7;
    EXPECT_FALSE(GetBandTrend(F.Db(), DefinedBand(F.dirV, 24), trend));
    EXPECT_EQ(trend.Maximum, 7);
    // 0 is a proper answer meaning that there is no such spectrum; -1 would appear only if the
    // result held no value.
    EXPECT_EQ(GetLatestDataID(F.Db(), F.dirV.toInt()).ValueOr(-1), 0);
    EXPECT_EQ(GetBaselineDataID(F.Db(), F.dirV.toInt()).ValueOr(-1), 0);
}

TEST_F(BandTest, DamagedSpectraGiveValueZeroAtTheNominalCentre)
{
    const qint32 shortBlob = F.AddSpectrum(F.dirH, 46000, BandFixture::PeakLines(404, 5), 0.25f);
    // The row now claims 4000 lines while its data still holds 600.
    ASSERT_TRUE(F.Db().Execute(QStringLiteral("UPDATE Data SET NoLines = 4000 WHERE DataID = ?"), {shortBlob}));
    F.AddSpectrum(F.dirH, 46001, BandFixture::PeakLines(404, 5), 0.0f); // spacing 0
    BandTrendRequest r = DefinedBand(F.dirH, 24);
    // A calculated centre would normally follow the peak. With a spacing of 0 there is no
    // frequency scale to search, so the centre text must stay at the band's own 101 Hz. That
    // spectrum is the newer one and therefore point 1.
    r.Band.CalcType = 0;
    BandTrend trend;
    ASSERT_TRUE(GetBandTrend(F.Db(), r, trend));
    ASSERT_EQ(trend.Count, 2);
    EXPECT_EQ(trend.Points[1].Value, 0.0f);
    EXPECT_EQ(trend.Points[1].CentreText, QStringLiteral("101.000"));
    EXPECT_GT(trend.Points[2].Value, 0.0f); // the missing lines read as 0, the peak is still there
}

TEST_F(BandTest, LatestAndBaselineKeys)
{
    F.AddSpectrum(F.dirH, 46000, BandFixture::PeakLines(404, 5), 0.25f, true);
    const qint32 newest = F.AddSpectrum(F.dirH, 46002, BandFixture::PeakLines(404, 5), 0.25f);
    // Raw voltage again: although it is the newest row, it must not be taken as the latest
    // spectrum.
    F.AddSpectrum(F.dirH, 46003, BandFixture::PeakLines(404, 5), 0.25f, false, 0, 9);
    EXPECT_EQ(GetLatestDataID(F.Db(), F.dirH.toInt()).ValueOr(0), newest);
    EXPECT_NE(GetBaselineDataID(F.Db(), F.dirH.toInt()).ValueOr(0), 0);
}

// Only slot 0 is filled in. The other 31 keep their defaults, which read back as the name "-" and
// a speed source of -1.
NarrowBandSlots SomeSlots()
{
    NarrowBandSlots s;
    s[0].BandName = QStringLiteral("1X");
    s[0].Multiply = 1;
    s[0].Gap = 1;
    s[0].Warning = 2;
    s[0].Danger = 3;
    s[0].SpeedCalcID = 1;
    s[0].SpeedTypeID = 12;
    s[0].BandEnable = true;
    return s;
}

TEST_F(BandTest, SavingTwiceKeepsThirtyTwoRowsAndTheirKeys)
{
    const qint32 d = F.dirH.toInt();
    ASSERT_TRUE(SaveNarrowBands(F.Db(), {d}, SomeSlots()));
    const auto first = ReadNarrowBands(F.Db(), d);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->size(), 32u);
    EXPECT_EQ((*first)[0].BandName, QStringLiteral("1X"));
    EXPECT_TRUE((*first)[0].BandEnable);
    EXPECT_EQ((*first)[1].BandName, QStringLiteral("-"));
    EXPECT_EQ((*first)[1].SpeedCalcID, -1);

    NarrowBandSlots changed = SomeSlots();
    // The last slot is changed to show that a second save reaches the whole set. Equal keys before
    // and after mean that rows are updated in place, not deleted and inserted again.
    changed[31].BandName = QStringLiteral("last");
    ASSERT_TRUE(SaveNarrowBands(F.Db(), {d}, changed));
    const auto second = ReadNarrowBands(F.Db(), d);
    ASSERT_EQ(second->size(), 32u);
    for (size_t i = 0; i < 32; ++i)
        EXPECT_EQ((*second)[i].ID, (*first)[i].ID);
    EXPECT_EQ((*second)[31].BandName, QStringLiteral("last"));
}

TEST_F(BandTest, ADirectionWithSomeRowsGetsItsMissingSlotsAtTheSave)
{
    const qint32 d = F.dirH.toInt();
    // Five rows with only a direction and a name; the remaining columns fall back on the table's
    // defaults.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(F.Db().Insert(QStringLiteral("NarrowBand"), {{QStringLiteral("DirectionID"), d},
                                                                {QStringLiteral("BandName"), QStringLiteral("old")}}));
    // Reading slots fills the set up to 32 without storing anything: an entry that has no row yet
    // carries ID 0. The save then has to insert 27 rows and keep the keys of the five.
    const auto bandSlots = ReadNarrowBandSlots(F.Db(), d);
    ASSERT_TRUE(bandSlots);
    EXPECT_EQ((*bandSlots)[4].BandName, QStringLiteral("old"));
    EXPECT_EQ((*bandSlots)[5].ID, 0);
    EXPECT_EQ((*bandSlots)[5].BandName, QStringLiteral("-"));
    const qint32 fifth = (*bandSlots)[4].ID;
    ASSERT_TRUE(SaveNarrowBands(F.Db(), {d}, SomeSlots()));
    const auto rows = ReadNarrowBands(F.Db(), d);
    ASSERT_EQ(rows->size(), 32u);
    EXPECT_EQ((*rows)[4].ID, fifth);
}

TEST_F(BandTest, ARefusedSaveStoresNothing)
{
    const qint32 v = F.dirV.toInt();
    NarrowBandSlots bad = SomeSlots();
    bad[20].BandName = QString(300, QLatin1Char('x')); // longer than the column
    EXPECT_FALSE(SaveNarrowBands(F.Db(), {F.dirH.toInt(), v}, bad));
    // Slots 0 to 19 are valid and direction H comes first in the list, yet no row of either
    // direction remains: the save is all or nothing over slots and directions.
    EXPECT_EQ(F.Db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM NarrowBand"))->toInt(), 0);

    ASSERT_TRUE(SaveNarrowBands(F.Db(), {F.dirH.toInt(), v, F.dirA.toInt()}, SomeSlots()));
    // 3 directions x 32 slots = 96 rows.
    EXPECT_EQ(F.Db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM NarrowBand"))->toInt(), 96);
    const qint32 key = ReadNarrowBands(F.Db(), v)->front().ID;
    EXPECT_TRUE(DeleteBand(F.Db(), key));
    // The row is already gone, and a delete that removes nothing reports false.
    EXPECT_FALSE(DeleteBand(F.Db(), key));
}

TEST_F(BandTest, TheUpgradedTableHasItsColumnsAndDefaults)
{
    const auto info = F.Db().Select(QStringLiteral("PRAGMA table_info(NarrowBand)"));
    ASSERT_TRUE(info);
    QStringList columns;
    QHash<QString, QString> defaults;
    // In SQLite's table_info, column 1 is the name and column 4 the default as SQL text. A text
    // default comes with its quote marks, so these are removed before comparing.
    for (const auto &row : info->rows) {
        columns << row.at(1).toString();
        defaults.insert(row.at(1).toString(), row.at(4).toString().remove(QLatin1Char('\'')));
    }
    EXPECT_EQ(columns.join(QLatin1Char(',')),
              QStringLiteral("ID,DirectionID,BandName,Multiply,Value,Gap,Warning,Danger,SpeedCalcID,SpeedTypeID,"
                             "BandEnable"));
    EXPECT_EQ(defaults.value(QStringLiteral("Multiply")), QStringLiteral("1"));
    EXPECT_EQ(defaults.value(QStringLiteral("Gap")), QStringLiteral("1"));
    EXPECT_EQ(defaults.value(QStringLiteral("SpeedCalcID")), QStringLiteral("-1"));
    EXPECT_EQ(defaults.value(QStringLiteral("SpeedTypeID")), QStringLiteral("-1"));
}

} // namespace
