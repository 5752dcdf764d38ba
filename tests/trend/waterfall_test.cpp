// The waterfall engine: loading the newest spectra, scales, zoom, the cursor
// lines by mouse and keys, and the drawing's layout.
#include "trend_fixture.h"

#include "common/plotcanvas.h"
#include "common/units.h"
#include "database/measurementheader.h"
#include "database/measurementwriters.h"
#include "database/spectrumstore.h"
#include "trend/waterfall.h"

#include <QImage>

#include <cmath>
#include <limits>

using namespace trendtest;

namespace {

// A spectrum of `lines` lines of `spacing` Hz, all `level` mm/s RMS but line
// `peakLine`, which holds `peak`.
MeasurementRecord Spectrum(double date, int lines, float spacing, float level, int peakLine = -1, float peak = 0)
{
    MeasurementRecord r;
    r.MeasDate = date;
    r.TransDate = date;
    r.UnitCode = 2;
    r.MeasSpeed = 25;
    r.NoLines = lines;
    r.BandWidth = spacing;
    r.TotalRMSD = 0.01f;
    r.TotalRMSV = 1;
    r.TotalRMSA = 0.2f;
    r.TotalPeakV = 1.4f;
    std::vector<float> values(size_t(lines), level);
    if (peakLine >= 0 && peakLine < lines)
        values[size_t(peakLine)] = peak;
    r.SpecData = FloatBlob(values);
    return r;
}

class WaterfallLoad : public testing::Test
{
protected:
    void SetUp() override
    {
        F.Open();
    }
    void TearDown() override { CloseCurrentDatabase(); }

    qint32 Add(MeasurementRecord r, const QVariant &direction)
    {
        EXPECT_TRUE(IsWritten(SaveSpectrumData(F.Db(), direction.toInt(), r)));
        return F.Db().SelectValue(QStringLiteral("SELECT max(DataID) FROM Data"))->toInt();
    }

    Fixture F;
};

WaterfallData LoadSpectra(DbConnection &db, const QVariant &direction, bool metric = true,
                          WaterfallUnitChoice choice = {})
{
    WaterfallData d;
    EXPECT_TRUE(getWaterfallArray(db, direction.toInt(), metric, choice, d));
    FinishWaterfallLoad(d);
    return d;
}

} // namespace

TEST_F(WaterfallLoad, TakesTheTenNewestOrdinarySpectraNewestFirst)
{
    std::vector<qint32> ids;
    for (int k = 0; k < 12; ++k)
        ids.push_back(Add(Spectrum(kFirstDate + k, 400, 2.5f, 0.1f, 100, 1.0f + k), F.dirH));
    // A coast-down record and a row in the raw sensor unit, both newer: never taken.
    MeasurementRecord coast = Spectrum(kFirstDate + 20, 400, 2.5f, 0.1f);
    coast.FlagByte = 1;
    const qint32 coastId = Add(coast, F.dirH);
    ASSERT_TRUE(F.Db().Execute(QStringLiteral("UPDATE Data SET FlagByte = 1 WHERE DataID = ?"), {coastId}));
    MeasurementRecord raw = Spectrum(kFirstDate + 21, 400, 2.5f, 0.1f);
    raw.UnitCode = 9;
    const qint32 rawId = Add(raw, F.dirH);
    ASSERT_TRUE(F.Db().Execute(QStringLiteral("UPDATE Data SET UnitCode = 9 WHERE DataID = ?"), {rawId}));

    const WaterfallData d = LoadSpectra(F.Db(), F.dirH);
    ASSERT_EQ(d.TraceCount, 10);
    for (int k = 1; k <= 10; ++k) {
        SCOPED_TRACE(k);
        const WaterfallTrace &t = d.Trace(k);
        EXPECT_EQ(t.DataID, ids[size_t(12 - k)]);
        EXPECT_DOUBLE_EQ(t.MeasDate, kFirstDate + 12 - k);
        EXPECT_EQ(t.NoLines, 400);
        EXPECT_EQ(t.UnitLabel, QStringLiteral("mm/s"));
        EXPECT_EQ(t.Header.DirectionName, QStringLiteral("Horizontal"));
        // Point 0 lies at 0 Hz with the floor of the conversion.
        EXPECT_FLOAT_EQ(t.Amplitudes[0], AmplitudeFloor);
    }
    EXPECT_FLOAT_EQ(d.FreqRange, 1000);
    EXPECT_FLOAT_EQ(d.AmplMax, 12); // the newest spectrum's peak
    EXPECT_FLOAT_EQ(d.AmplFullScale, 15);
    EXPECT_EQ(d.MachineID, F.machine.toInt());
    EXPECT_EQ(d.UnitCaption, QStringLiteral("mm/s"));
    EXPECT_EQ(d.DetectionCaption, QStringLiteral("RMS"));
}

TEST_F(WaterfallLoad, UnitAndDetectionOfTheWindowsChoice)
{
    // Stored line 100 holds 1 mm/s RMS: point 101, at 252.5 Hz.
    Add(Spectrum(kFirstDate, 400, 2.5f, 0.1f, 100, 1.0f), F.dirH);
    const double w = 6.28318530716 * 252.5;
    struct Case
    {
        bool metric;
        WaterfallUnitChoice choice;
        const char *unit, *detection;
        double value;
    };
    const Case cases[] = {
        {true, {false, 0, 0}, "mm/s", "RMS", 1.0},
        {false, {false, 0, 0}, "inch/s", "RMS", 1.0 / 25.4},
        {true, {true, 1, 0}, "mm/s", "RMS", 1.0},
        {false, {true, 1, 0}, "inch/s", "RMS", 1.0 / 25.4},
        {true, {true, 2, 2}, "um", "P-P", 1.0 / w * 1000 * 2 * std::sqrt(2.0)},
        {false, {true, 2, 0}, "mils", "RMS", 1.0 / w * 1000 / 25.4},
        {true, {true, 3, 1}, "g", "Peak", w / 9810 * std::sqrt(2.0)},
        {false, {true, 3, 0}, "g", "RMS", w / 9810},
        // Only the detection chosen: the unit the direction gives stays.
        {true, {true, 0, 1}, "mm/s", "Peak", std::sqrt(2.0)},
        {false, {true, 0, 1}, "inch/s", "Peak", std::sqrt(2.0) / 25.4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.unit) + " " + c.detection + (c.metric ? " metric" : " imperial"));
        const WaterfallData d = LoadSpectra(F.Db(), F.dirH, c.metric, c.choice);
        ASSERT_EQ(d.TraceCount, 1);
        EXPECT_EQ(d.UnitCaption, QString::fromLatin1(c.unit));
        EXPECT_EQ(d.DetectionCaption, QString::fromLatin1(c.detection));
        EXPECT_NEAR(d.Trace(1).Amplitudes[101], c.value, 1e-5 * c.value);
        EXPECT_EQ(d.MetricUnits, c.metric);
    }
}

// Every line of a trace is the one-line conversion of the stored line at
// BandWidth x j Hz, to the bit, for spacings whose products round.
TEST_F(WaterfallLoad, EveryLineIsTheOneLineConversion)
{
    std::vector<float> stored(800);
    for (size_t j = 0; j < stored.size(); ++j)
        stored[j] = j % 97 == 0 ? 0.0f : 0.01f + 0.37f * float(std::sin(double(j) * 0.11)) * float(std::sin(double(j) * 0.11));
    for (const float spacing : {2.5f, 0.3125f, 1.17f, 0.0999f}) {
        MeasurementRecord r = Spectrum(kFirstDate + double(spacing), int(stored.size()), spacing, 0.0f);
        r.SpecData = FloatBlob(stored);
        Add(r, F.dirH);
    }
    const WaterfallUnitChoice choices[] = {{false, 0, 0}, {true, 2, 2}, {true, 3, 1}, {true, 1, 0}};
    // A window loads again into the traces it holds: their storage, still
    // holding the lines of the load before, gives the same traces.
    WaterfallData reused;
    for (const bool metric : {true, false})
        for (const WaterfallUnitChoice &choice : choices) {
            const WaterfallData d = LoadSpectra(F.Db(), F.dirH, metric, choice);
            ASSERT_EQ(d.TraceCount, 4);
            ASSERT_TRUE(getWaterfallArray(F.Db(), F.dirH.toInt(), metric, choice, reused));
            FinishWaterfallLoad(reused);
            EXPECT_EQ(reused.AmplMax, d.AmplMax);
            for (int k = 1; k <= WaterfallPlanes; ++k) {
                EXPECT_EQ(reused.Trace(k).Amplitudes, d.Trace(k).Amplitudes) << k;
                EXPECT_EQ(reused.Trace(k).PeakLine, d.Trace(k).PeakLine) << k;
            }
            for (int k = 1; k <= d.TraceCount; ++k) {
                const WaterfallTrace &t = d.Trace(k);
                SCOPED_TRACE(testing::Message() << "metric " << metric << " unit " << t.UnitCode << " detection "
                                                << int(t.AlarmAverage) << " spacing " << t.BandWidth);
                StoredSpectrum read;
                ASSERT_TRUE(ReadSpectrumData(F.Db(), t.DataID, read));
                ASSERT_GE(t.NoLines, qint32(stored.size()));
                for (qint32 j = 0; j < t.NoLines; ++j) {
                    const float expected =
                        ConvertLineAmplitude(read.Lines[size_t(j)], t.Frequency(j), t.UnitCode, t.AlarmAverage, 1.0f);
                    ASSERT_EQ(t.Amplitudes[size_t(j)], expected) << "line " << j;
                }
            }
        }
}

TEST_F(WaterfallLoad, DirectionWithoutSpectraGivesTheDefaults)
{
    const WaterfallData d = LoadSpectra(F.Db(), F.dirV);
    EXPECT_EQ(d.TraceCount, 0);
    EXPECT_FLOAT_EQ(d.FreqRange, 1000);
    EXPECT_FLOAT_EQ(d.AmplFullScale, 1.0f);
    EXPECT_EQ(d.MachineID, 0);
    EXPECT_TRUE(d.UnitCaption.isEmpty());
    EXPECT_TRUE(d.DetectionCaption.isEmpty());
}

namespace {

// The fields of a header a waterfall trace shows or passes on.
void ExpectSameWaterfallHeader(const SpectrumHeader &got, const SpectrumHeader &want)
{
    EXPECT_DOUBLE_EQ(got.MeasDate, want.MeasDate);
    EXPECT_EQ(got.PlantName, want.PlantName);
    EXPECT_EQ(got.MachineName, want.MachineName);
    EXPECT_EQ(got.PointName, want.PointName);
    EXPECT_EQ(got.DirectionName, want.DirectionName);
    EXPECT_EQ(got.DirectionID, want.DirectionID);
    EXPECT_EQ(got.MachineID, want.MachineID);
    EXPECT_FLOAT_EQ(got.TotalRMSV, want.TotalRMSV);
    EXPECT_FLOAT_EQ(got.TotalPeakA, want.TotalPeakA);
    EXPECT_FLOAT_EQ(got.OverallValue, want.OverallValue);
    EXPECT_EQ(got.OverallUnitText, want.OverallUnitText);
    EXPECT_EQ(got.OverallDetectionText, want.OverallDetectionText);
    EXPECT_FLOAT_EQ(got.MeasSpeed, want.MeasSpeed);
    EXPECT_FLOAT_EQ(got.Levels.OverallW, want.Levels.OverallW);
    EXPECT_EQ(got.ShaftSpeedSource, want.ShaftSpeedSource);
    EXPECT_EQ(got.Kinematics.GearZ1, want.Kinematics.GearZ1);
}

} // namespace

// Each trace holds the header the one-row reader gives for its key, although
// the rows' keys run against their dates and their totals differ.

TEST_F(WaterfallLoad, EachTraceHoldsTheHeaderOfItsOwnRow)
{
    // Keys rise while the dates fall: the newest spectrum has the lowest key.
    for (int k = 0; k < 6; ++k) {
        MeasurementRecord r = Spectrum(kFirstDate + 10 - k, 400, 2.5f, 0.1f);
        r.TotalRMSV = 1.0f + float(k);
        r.TotalPeakA = 0.5f * float(k);
        r.MeasSpeed = 20.0f + float(k);
        Add(r, F.dirH);
    }
    const WaterfallData d = LoadSpectra(F.Db(), F.dirH);
    ASSERT_EQ(d.TraceCount, 6);
    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE(k);
        SpectrumHeader want;
        ASSERT_TRUE(ReadSpectrumHeader(F.Db(), d.Trace(k).DataID, true, want));
        ExpectSameWaterfallHeader(d.Trace(k).Header, want);
        EXPECT_FLOAT_EQ(d.Trace(k).Header.TotalRMSV, 1.0f + float(k - 1));
    }

    // A key asked twice gets its row twice; a missing key gets none.
    const std::vector<qint32> keys{d.Trace(2).DataID, 999999, d.Trace(2).DataID, d.Trace(1).DataID};
    std::vector<std::optional<SpectrumHeader>> headers;
    ASSERT_TRUE(ReadSpectrumHeaders(F.Db(), keys, true, headers));
    ASSERT_EQ(headers.size(), keys.size());
    ASSERT_TRUE(headers[0] && headers[2] && headers[3]);
    EXPECT_FALSE(headers[1]);
    ExpectSameWaterfallHeader(*headers[0], d.Trace(2).Header);
    ExpectSameWaterfallHeader(*headers[2], d.Trace(2).Header);
    ExpectSameWaterfallHeader(*headers[3], d.Trace(1).Header);
}

TEST_F(WaterfallLoad, DamagedAndOddRowsGiveTheValidTraces)
{
    Add(Spectrum(kFirstDate + 0, 400, 2.5f, 0.1f), F.dirH);          // 1000 Hz
    Add(Spectrum(kFirstDate + 1, 1600, 2.5f, 0.1f), F.dirH);         // 4000 Hz: another span
    const qint32 noSpacing = Add(Spectrum(kFirstDate + 2, 400, 2.5f, 0.1f), F.dirH);
    ASSERT_TRUE(F.Db().Execute(QStringLiteral("UPDATE Data SET BandWidth = 0 WHERE DataID = ?"), {noSpacing}));
    const qint32 shortBlob = Add(Spectrum(kFirstDate + 3, 400, 2.5f, 0.2f), F.dirH);
    ASSERT_TRUE(F.Db().Execute(QStringLiteral("UPDATE Data SET SpecData = ? WHERE DataID = ?"),
                               {FloatBlob(std::vector<float>(100, 0.2f)), shortBlob}));
    MeasurementRecord bad = Spectrum(kFirstDate + 4, 400, 2.5f, 0.1f);
    std::vector<float> values(400, std::numeric_limits<float>::quiet_NaN());
    values[10] = 0;
    bad.SpecData = FloatBlob(values);
    Add(bad, F.dirH);
    MeasurementRecord pairs = Spectrum(kFirstDate + 5, 20, 0, 0); // a peak-pair list
    pairs.SpecData = FloatBlob({5, 100, 3, 200, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    Add(pairs, F.dirH);

    const WaterfallData d = LoadSpectra(F.Db(), F.dirH);
    ASSERT_EQ(d.TraceCount, 6);
    EXPECT_TRUE(d.Trace(1).IsPeakList);
    EXPECT_EQ(d.Trace(1).NoLines, 0);
    EXPECT_FALSE(d.Trace(1).Empty());
    for (float a : d.Trace(2).Amplitudes)
        EXPECT_FALSE(std::isnan(a)); // unreadable values read as 0
    EXPECT_EQ(d.Trace(3).NoLines, 400); // the missing lines read as 0
    EXPECT_FLOAT_EQ(d.Trace(3).Amplitudes[50], 0.2f);
    EXPECT_FLOAT_EQ(d.Trace(3).Amplitudes[200], AmplitudeFloor);
    EXPECT_EQ(d.Trace(4).NoLines, 0); // no spacing: no points
    EXPECT_FLOAT_EQ(d.FreqRange, 4000);

    // The engine draws all of them on a tiny and on a usual picture.
    WaterfallView view;
    ResetWaterfallZoom(view, d);
    for (const QSize size : {QSize(3, 2), QSize(500, 300)}) {
        QImage image(size, QImage::Format_RGB32);
        PlotCanvas canvas(&image);
        WaterfallLayout layout;
        DrawGraphWaterfall(canvas, d, view, SpectraWaterfallStyle(), WaterfallTarget::Screen, layout);
        EXPECT_TRUE(std::isfinite(layout.FreqPerTwip));
    }
}

namespace {

// A Data row written column by column, its blob given as bytes.
struct RawSpectrumRow
{
    double MeasDate;
    int NoLines;
    float BandWidth;
    QByteArray Blob; // null: no blob
    float TotalRMSV, MeasSpeed, BC;
    const char *Unit;
    int FlagByte = 0, UnitCode = 2, FlagLong = 0;
};

// Little-endian 32-bit floats, each given by its four bytes.
QByteArray Bytes(std::initializer_list<quint32> words)
{
    QByteArray blob;
    for (const quint32 w : words)
        for (int b = 0; b < 4; ++b)
            blob.append(char((w >> (8 * b)) & 0xFF));
    return blob;
}

qint32 InsertRawSpectrum(DbConnection &db, const QVariant &direction, const QVariant &point, const RawSpectrumRow &r)
{
    EXPECT_TRUE(db.Execute(
        QStringLiteral("INSERT INTO Data (DirectionID, PointID, MeasDate, TransDate, Sensitivity, BC, Unit, MeasSpeed, "
                       "UnitCode, BandWidth, NoLines, TotalRMSD, TotalRMSV, TotalRMSA, TotalPeakD, TotalPeakV, "
                       "TotalPeakA, BaseLine, FlagByte, FlagLong, Specdata) "
                       "VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, 0.01, ?, 0.2, 0.03, ?, 0.4, 0, ?, ?, ?)"),
        {direction, point, r.MeasDate, r.MeasDate, r.BC, QString::fromLatin1(r.Unit), r.MeasSpeed, r.UnitCode,
         r.BandWidth, r.NoLines, r.TotalRMSV, 1.4 * r.TotalRMSV, r.FlagByte, r.FlagLong,
         r.Blob.isNull() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(r.Blob)}));
    return db.SelectValue(QStringLiteral("SELECT max(DataID) FROM Data"))->toInt();
}

} // namespace

// Rows written column by column, their dates against their keys, of other
// line counts, spacings, totals, speeds and unit texts, one blob shorter than
// its lines and one missing: each trace holds its own row's header and the
// stored lines one place on (point 0 at 0 Hz is the floor), a line not above
// 0 at the floor; the rows that are no ordinary spectrum are passed over.
TEST_F(WaterfallLoad, RowsWrittenColumnByColumnGiveTheirOwnTraces)
{
    const float lo = AmplitudeFloor;
    constexpr quint32 one = 0x3F800000, two = 0x40000000, half = 0x3F000000, minusHalf = 0xBF000000,
                      quarter = 0x3E800000, three = 0x40400000, zero = 0;
    struct Case
    {
        RawSpectrumRow row;
        std::vector<float> points; // empty: not loaded
        int trace;                 // 0: not loaded
    };
    const Case cases[] = {
        {{kFirstDate + 2, 5, 2.5f, Bytes({one, two, zero, minusHalf, half}), 1.5f, 24, 0.1f, "mm/s"},
         {lo, 1.0f, 2.0f, lo, lo}, 3},
        {{kFirstDate + 4, 6, 1.25f, Bytes({half, quarter, three, one, two, one}), 3, 25, 0.2f, "mm/s"},
         {lo, 0.5f, 0.25f, 3.0f, 1.0f, 2.0f}, 1},
        // Eight lines claimed, two stored: the others read as 0.
        {{kFirstDate + 1, 8, 2.5f, Bytes({two, one}), 0.5f, 23, 0.3f, "in/s"}, {lo, 2.0f, 1.0f, lo, lo, lo, lo, lo}, 4},
        {{kFirstDate + 3, 4, 5.0f, Bytes({quarter, quarter, one, half}), 2, 26, 0.4f, "mm/s", 0, 2, 2},
         {lo, 0.25f, 0.25f, 1.0f}, 2},
        // A coast-down record and a row in the raw sensor unit, both newer.
        {{kFirstDate + 9, 4, 2.5f, Bytes({one, one, one, one}), 9, 25, 0, "mm/s", 1}, {}, 0},
        {{kFirstDate + 8, 4, 2.5f, Bytes({one, one, one, one}), 9, 25, 0, "mV", 0, 9}, {}, 0},
    };
    std::vector<qint32> ids;
    for (const Case &c : cases)
        ids.push_back(InsertRawSpectrum(F.Db(), F.dirH, F.point, c.row));

    // A window loads again into the traces it holds.
    WaterfallData d;
    for (const bool reload : {false, true}) {
        SCOPED_TRACE(reload ? "loaded again into the same traces" : "first load");
        ASSERT_TRUE(getWaterfallArray(F.Db(), F.dirH.toInt(), true, {}, d));
        FinishWaterfallLoad(d);
        ASSERT_EQ(d.TraceCount, 4);
        for (size_t i = 0; i < std::size(cases); ++i) {
            const Case &c = cases[i];
            if (c.trace == 0)
                continue;
            SCOPED_TRACE(c.trace);
            const WaterfallTrace &t = d.Trace(c.trace);
            EXPECT_EQ(t.DataID, ids[i]);
            EXPECT_DOUBLE_EQ(t.MeasDate, c.row.MeasDate);
            EXPECT_EQ(t.NoLines, c.row.NoLines);
            EXPECT_FLOAT_EQ(t.BandWidth, c.row.BandWidth);
            EXPECT_EQ(t.Amplitudes, c.points);
            EXPECT_FLOAT_EQ(t.Header.TotalRMSV, c.row.TotalRMSV);
            EXPECT_FLOAT_EQ(t.Header.OverallValue, c.row.TotalRMSV); // velocity RMS, metric
            EXPECT_FLOAT_EQ(t.Header.MeasSpeed, c.row.MeasSpeed);
            EXPECT_FLOAT_EQ(t.Header.BC, c.row.BC);
            EXPECT_EQ(t.Header.Unit, QString::fromLatin1(c.row.Unit));
            EXPECT_EQ(t.Header.ShaftSpeedSource, c.row.FlagLong);
            EXPECT_EQ(t.UnitLabel, QStringLiteral("mm/s"));
            EXPECT_EQ(t.DetectionLabel, QStringLiteral("RMS"));
            SpectrumHeader want;
            ASSERT_TRUE(ReadSpectrumHeader(F.Db(), t.DataID, true, want));
            ExpectSameWaterfallHeader(t.Header, want);
            EXPECT_EQ(t.Header.Kinematics, want.Kinematics);
            EXPECT_EQ(t.Header.PointName, QStringLiteral("P1"));
        }
        // The highest line above 1.5 Hz of the newest: stored line 2 (3.0), point 3.
        EXPECT_EQ(d.Trace(1).PeakLine, 2);
        EXPECT_FLOAT_EQ(d.AmplMax, 3.0f);
        EXPECT_FLOAT_EQ(d.FreqRange, 20.0f); // 8 x 2.5 Hz
        EXPECT_EQ(d.MachineID, F.machine.toInt());
        for (int k = 5; k <= WaterfallPlanes; ++k)
            EXPECT_TRUE(d.Trace(k).Empty() && d.Trace(k).Amplitudes.empty() && d.Trace(k).DataID == 0) << k;
    }

    // A row without its blob ends the load there: the newer traces stay
    // loaded, its own keeps its header without points, the older ones only
    // their keys.
    const qint32 newer = InsertRawSpectrum(F.Db(), F.dirV, F.point,
                                           {kFirstDate + 5, 3, 2.5f, Bytes({one, two, half}), 1, 25, 0, "mm/s"});
    const qint32 missing =
        InsertRawSpectrum(F.Db(), F.dirV, F.point, {kFirstDate + 4, 3, 2.5f, QByteArray(), 2, 25, 0, "mm/s"});
    const qint32 older = InsertRawSpectrum(F.Db(), F.dirV, F.point,
                                           {kFirstDate + 3, 3, 2.5f, Bytes({one, one, one}), 3, 25, 0, "mm/s"});
    EXPECT_FALSE(getWaterfallArray(F.Db(), F.dirV.toInt(), true, {}, d));
    ASSERT_EQ(d.TraceCount, 3);
    EXPECT_EQ(d.Trace(1).DataID, newer);
    EXPECT_EQ(d.Trace(1).Amplitudes, std::vector<float>({lo, 1.0f, 2.0f}));
    EXPECT_EQ(d.Trace(1).Header.DirectionName, QStringLiteral("Vertical"));
    EXPECT_EQ(d.Trace(2).DataID, missing);
    EXPECT_DOUBLE_EQ(d.Trace(2).MeasDate, kFirstDate + 4);
    EXPECT_FLOAT_EQ(d.Trace(2).Header.TotalRMSV, 2);
    EXPECT_EQ(d.Trace(2).NoLines, 0);
    EXPECT_TRUE(d.Trace(2).Amplitudes.empty());
    EXPECT_EQ(d.Trace(3).DataID, older);
    EXPECT_TRUE(d.Trace(3).Empty());
    EXPECT_TRUE(d.Trace(3).Amplitudes.empty());
    EXPECT_FLOAT_EQ(d.FreqRange, 7.5f);
    EXPECT_FLOAT_EQ(d.AmplMax, 2.0f);
}

TEST_F(WaterfallLoad, EnvelopeSpectraInDecibels)
{
    F.AddRisingTrend(); // eight envelope spectra of 100 lines of 0.01 gE, 0.5 Hz apart
    WaterfallData d;
    ASSERT_TRUE(getEnvelopeWaterfallArray(F.Db(), F.dirH.toInt(), true, true, d));
    FinishWaterfallLoad(d);
    ASSERT_EQ(d.TraceCount, kMeasurements);
    EXPECT_EQ(d.Trace(1).DataID, F.envelopeIds.back());
    EXPECT_FLOAT_EQ(d.Trace(1).Amplitudes[5], AmplitudeToDb(0.01f));
    EXPECT_FLOAT_EQ(d.AmplMax, AmplitudeToDb(0.01f));
    EXPECT_FLOAT_EQ(d.FreqRange, 50);
    EXPECT_FLOAT_EQ(d.AmplFullScale, 100);

    WaterfallData linear;
    ASSERT_TRUE(getEnvelopeWaterfallArray(F.Db(), F.dirH.toInt(), true, false, linear));
    EXPECT_FLOAT_EQ(linear.Trace(1).Amplitudes[5], 0.01f);
    // Each envelope trace holds the header the one-row reader gives for its key.
    for (int k = 1; k <= d.TraceCount; ++k) {
        SCOPED_TRACE(k);
        SpectrumHeader want;
        ASSERT_TRUE(ReadEnvelopeHeader(F.Db(), d.Trace(k).DataID, 1, true, want));
        ExpectSameWaterfallHeader(d.Trace(k).Header, want);
    }
}

TEST(WaterfallScale, AmplitudeScaleTexts)
{
    struct Case
    {
        float fullScale;
        const char *texts[6];
    };
    const Case cases[] = {
        {2, {"0.0", "0.4", "0.8", "1.2", "1.6", "2.0"}},
        {0.05f, {"0.0000", "0.0100", "0.0200", "0.0300", "0.0400", "0.0500"}},
        {0.5f, {"0.000", "0.100", "0.200", "0.300", "0.400", "0.500"}},
        {2000, {"0.0 K", "0.4 K", "0.8 K", "1.2 K", "1.6 K", "2.0 K"}},
        {0, {"0", "0", "0", "0", "0", "0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fullScale);
        for (int i = 0; i <= 5; ++i)
            EXPECT_EQ(FormatRangeW(float(i) / 5.0f * c.fullScale, c.fullScale), QString::fromLatin1(c.texts[i]));
    }
    EXPECT_EQ(FormatRangeW(0.01f, 0.02f), QStringLiteral("0.010"));
    EXPECT_EQ(FormatRangeW(0.01f, std::nextafter(0.02f, 1.0f)), QStringLiteral("0.0100"));
}

TEST(WaterfallZoom, HalvesDownTo100HzAndDoublesBack)
{
    WaterfallView v;
    v.FreqMax = 1000;
    std::vector<float> shown;
    for (int i = 0; i < 5; ++i) {
        ZoomWaterfall(v, 1000, true);
        shown.push_back(v.FreqMax);
    }
    for (int i = 0; i < 5; ++i) {
        ZoomWaterfall(v, 1000, false);
        shown.push_back(v.FreqMax);
    }
    EXPECT_EQ(shown, (std::vector<float>{500, 250, 125, 62.5f, 62.5f, 125, 250, 500, 1000, 1000}));
    v.OffsetX = 100;
    ZoomWaterfall(v, 1000, true);
    ZoomWaterfallDefault(v, 1000);
    EXPECT_FLOAT_EQ(v.ZoomIn, 1);
    EXPECT_FLOAT_EQ(v.FreqMax, 1000);
    EXPECT_FLOAT_EQ(v.OffsetX, WaterfallOffsetX);
    EXPECT_FLOAT_EQ(v.OffsetY, WaterfallOffsetY);
    // Ranges of 100 Hz or less do not zoom in.
    WaterfallView small;
    ZoomWaterfall(small, 100, true);
    EXPECT_FLOAT_EQ(small.ZoomIn, 1);
}

TEST(WaterfallSelection, UpAndDownStayWithinTheLoadedTraces)
{
    WaterfallView v;
    for (int i = 0; i < 5; ++i)
        StepSelectedTrace(v, 1, 3);
    EXPECT_EQ(v.SelectedTrace, 3);
    for (int i = 0; i < 5; ++i)
        StepSelectedTrace(v, -1, 3);
    EXPECT_EQ(v.SelectedTrace, 1);
}

namespace {

// Traces of `lines` lines at 1 Hz on the planes 1..count, drawn on a picture.
struct DrawnWaterfall
{
    WaterfallData data;
    WaterfallView view;
    WaterfallLayout layout;
    QImage image{QSize(600, 400), QImage::Format_RGB32};

    DrawnWaterfall(int count, int lines, float spacing = 1)
    {
        for (int k = 1; k <= count; ++k) {
            WaterfallTrace &t = data.Traces[size_t(k)];
            t.MeasDate = kFirstDate + 10 - k;
            t.BandWidth = spacing;
            t.NoLines = lines;
            t.Amplitudes.assign(size_t(lines), 0.1f);
        }
        data.TraceCount = qint16(count);
        data.FreqRange = float(lines) * spacing;
        data.AmplMax = 1;
        FinishWaterfallLoad(data);
        data.UnitCaption = QStringLiteral("mm/s");
        data.DetectionCaption = QStringLiteral("RMS");
        ResetWaterfallZoom(view, data);
    }
    void Draw(const WaterfallStyle &style = SpectraWaterfallStyle())
    {
        PlotCanvas canvas(&image);
        DrawGraphWaterfall(canvas, data, view, style, WaterfallTarget::Screen, layout);
    }
    // The twips x of frequency f on the selected plane.
    double X(double f) const
    {
        return layout.MarginLeft + f / layout.FreqPerTwip + (view.SelectedTrace - 1) * view.OffsetX / 10;
    }
};

} // namespace

TEST(WaterfallDrawing, LayoutDateLabelsAndSelectedTrace)
{
    DrawnWaterfall w(4, 400, 2.5f);
    w.Draw();
    EXPECT_FLOAT_EQ(w.layout.MarginTop, WaterfallOffsetY);
    EXPECT_NEAR(w.layout.FreqPerTwip, 1000 / (600 * 15 - w.layout.MarginLeft - w.layout.MarginRight), 1e-4);
    int labels = 0;
    for (int k = 1; k <= WaterfallPlanes; ++k)
        labels += w.layout.DateLabels[size_t(k)].isEmpty() ? 0 : 1;
    EXPECT_EQ(labels, 4);
    EXPECT_EQ(w.layout.DateLabelAt(w.layout.DateLabels[3].center()), 3);
    EXPECT_EQ(w.layout.SelectedTraceDrawn, 1);
    // A selected plane without a spectrum leaves the trace the cursor reads.
    w.view.SelectedTrace = 6;
    w.Draw();
    EXPECT_EQ(w.layout.SelectedTraceDrawn, 1);
    // The handle sits on the back plane's origin.
    EXPECT_NEAR(w.layout.Handle.center().x(), w.layout.MarginLeft + 0.9 * WaterfallOffsetX, 1e-3);
}

TEST(WaterfallDrawing, ANarrowPeakSurvivesTheColumnReduction)
{
    // 12,800 lines on a 600-pixel picture: about 25 lines a pixel column.
    DrawnWaterfall w(1, 12800, 0.25f);
    w.data.Traces[1].Amplitudes[7001] = 0.9f;
    w.Draw();
    const double x = w.X(7001 * 0.25);
    const double top = w.layout.H - w.layout.MarginBottom - 0.9f / w.layout.AmplPerTwip;
    const int px = int(x / 15), py = int(top / 15);
    bool found = false;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            found = found || QColor(w.image.pixel(px + dx, py + dy)) == QColor(0, 0, 255);
    EXPECT_TRUE(found) << "the peak's top is drawn in the highlight colour";
}

// The cursor stands 1 Hz left of the frequency under the pointer, taken in
// whole Hz (halves to even), in every waterfall: the windows' and the pane's.
TEST(WaterfallCursor, MouseTakesTheLineOneHzLeftOfThePointerInWholeHz)
{
    DrawnWaterfall w(2, 400);
    w.Draw();
    const WaterfallStyle spectra = SpectraWaterfallStyle();
    const struct
    {
        double hz; // under the pointer
        qint32 line;
    } oneHz[] = {{10, 9}, {10.4, 9}, {12.6, 12}, {1, 0}, {0.6, 0}};
    for (const WaterfallStyle &style : {spectra, EnvelopeWaterfallStyle(false), PaneWaterfallStyle()})
        for (const auto &c : oneHz) {
            SCOPED_TRACE(c.hz);
            EXPECT_EQ(WaterfallMouseLine(w.data, w.view, w.layout, style, w.X(c.hz)), c.line);
        }
    // On the selected (second) plane the shift is taken off.
    w.view.SelectedTrace = 2;
    w.Draw();
    EXPECT_EQ(WaterfallMouseLine(w.data, w.view, w.layout, spectra, w.X(37)), 36);
    // Left of the origin (less than 0.5 Hz after the 1 Hz), right of the last line at zoom 1: no cursor.
    EXPECT_FALSE(WaterfallMouseLine(w.data, w.view, w.layout, spectra, w.X(0.4)));
    EXPECT_FALSE(WaterfallMouseLine(w.data, w.view, w.layout, spectra, w.X(-5)));
    EXPECT_FALSE(WaterfallMouseLine(w.data, w.view, w.layout, spectra, w.X(402)));
    // At zoom 0.5 the cursor holds at line NoLines x 0.5; the pane at 0.5 x (NoLines - 1).
    ZoomWaterfall(w.view, w.data.FreqRange, true);
    w.Draw();
    EXPECT_EQ(WaterfallMouseLine(w.data, w.view, w.layout, spectra, w.X(390)), 200);
    EXPECT_EQ(WaterfallMouseLine(w.data, w.view, w.layout, PaneWaterfallStyle(), w.X(390)), 200); // 199.5 to even
    // The envelope window never passes the last line.
    w.view.ZoomIn = 1;
    w.Draw();
    EXPECT_EQ(WaterfallMouseLine(w.data, w.view, w.layout, EnvelopeWaterfallStyle(false), w.X(402)), 399);

    // Lines of 0.25 Hz: the whole hertz decides, not the nearest line.
    DrawnWaterfall fine(1, 400, 0.25f);
    fine.Draw();
    for (const auto &[hz, line] : {std::pair{10.6, 40}, std::pair{10.4, 36}, std::pair{5.0, 16}}) {
        SCOPED_TRACE(hz);
        EXPECT_EQ(WaterfallMouseLine(fine.data, fine.view, fine.layout, spectra, fine.X(hz)), line);
    }

    WaterfallCursor c;
    ASSERT_TRUE(PlaceWaterfallCursor(w.data, w.view, w.layout, spectra, 12, c));
    EXPECT_TRUE(c.Visible);
    EXPECT_TRUE(c.Text.startsWith(QStringLiteral("12.0 Hz\r\n0.1000 mm/s RMS")));
    w.view.FreqUnitChange = false;
    ASSERT_TRUE(PlaceWaterfallCursor(w.data, w.view, w.layout, spectra, 12, c));
    EXPECT_TRUE(c.Text.startsWith(QStringLiteral("720 RPM")));
    // The depth line runs from the front plane to the tenth.
    EXPECT_NEAR(c.Line2.dx(), 0.9 * WaterfallOffsetX, 1e-3);
    EXPECT_FALSE(PlaceWaterfallCursor(w.data, w.view, w.layout, spectra, 400, c));
    EXPECT_FALSE(c.Visible);
}

TEST(WaterfallCursor, KeysStepWithinTheLimits)
{
    DrawnWaterfall w(1, 400);
    w.Draw();
    const WaterfallStyle spectra = SpectraWaterfallStyle(), pane = PaneWaterfallStyle();
    bool shown = true;
    struct Case
    {
        const WaterfallStyle *style;
        float zoom;
        qint32 from;
        int direction;
        qint32 to;
        bool shown;
    };
    const Case cases[] = {
        {&spectra, 1, 1, 2, 0, false},     // line 0 is never shown by the keys
        {&spectra, 1, 399, 1, 400, false}, // past the last line: hidden
        {&spectra, 1, 400, 2, 399, true},  // and back
        {&spectra, 0.5f, 200, 1, 200, true},
        {&pane, 1, 1, 2, 1, true},         // the pane stops at line 1
        {&pane, 0.5f, 200, 1, 200, true},  // and at 0.5 x 399 = 199.5 -> 200
        {&pane, 1, 398, 1, 399, true},
        {&pane, 1, 399, 1, 399, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " dir " << c.direction << " zoom " << c.zoom);
        w.view.ZoomIn = c.zoom;
        EXPECT_EQ(WaterfallKeyLine(w.data, w.view, w.layout, *c.style, c.from, c.direction, &shown), c.to);
        EXPECT_EQ(shown, c.shown);
    }
}
