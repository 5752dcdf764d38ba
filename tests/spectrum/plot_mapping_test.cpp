// Coordinate mapping, curve readers, the keyboard step and the range rules.
#include "plot_parts.h"
#include "spectrum/plotgeometry.h"

#include "common/units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>

namespace {

// A plot area of 8900 x 5250 in a 10000 x 6000 picture, 0.1 Hz and 0.002 mm/s
// per twip, the range starting at 100 Hz.
PlotAxes Axes()
{
    // The numbers depend on each other: 10000 - 700 - 400 = 8900 wide and 6000 - 300 - 450 = 5250
    // high, with the bottom edge at 5550. The width covers 890 Hz, so the range ends at 990, and
    // the full height is 10.5 mm/s. Changing one means recomputing the expected positions in the
    // tests.
    PlotAxes a;
    a.Start = 100;
    a.MarginLeft = 700;
    a.MarginRight = 400;
    a.MarginTop = 300;
    a.MarginBottom = 450;
    a.ScaleWidth = 10000;
    a.ScaleHeight = 6000;
    a.PlotHeight = 5250;
    a.HzPerX = 0.1f;
    a.UnitsPerY = 0.002f;
    return a;
}

// Each spectrum line holds its own number and the lines are 1 Hz apart, so a value read back tells
// which line, or which mix of two, it came from.
WindowParts Mapped()
{
    WindowParts s;
    s.View.FStart = 100;
    s.View.FEnd = 990;
    s.Record.SpecLBanda = 1;
    s.View.TipUnit = UnitCode::MmPerS;
    s.Record.SpectrumLines = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    s.Record.TimeSamples = {0.5f, 1, -1, 20};
    s.Record.TimeStep = 0.01f;
    return s;
}

// Nearest: halves to even, saturating at 32 bits, 0 for NaN.
TEST(PlotMapping, NearestHalvesToEvenAndSaturates)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double value;
        qint32 nearest;
    };
    // Adding one half and cutting would fail here: 0.49999999999999994 + 0.5 rounds to 1 in a
    // double. 2147483647.5 would round to the even 2147483648, one more than 32 bits hold, so it
    // saturates. 4503599627370497 is 2^52 + 1, where doubles have no fractions left.
    const Case cases[] = {
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {-0.5, 0},
        {-1.5, -2},
        {-2.5, -2},
        {0.49999999999999994, 0}, // the largest double below one half
        {1234.5000000001, 1235},
        {2147483646.5, 2147483646},
        {2147483647.5, std::numeric_limits<qint32>::max()},
        {-2147483648.5, std::numeric_limits<qint32>::min()},
        {4503599627370497.0, std::numeric_limits<qint32>::max()},
        {-1e300, std::numeric_limits<qint32>::min()},
        {inf, std::numeric_limits<qint32>::max()},
        {-inf, std::numeric_limits<qint32>::min()},
        {nan, 0},
    };
    for (const Case &c : cases) {
        // Seventeen digits keep 0.49999999999999994 from being reported as 0.5.
        SCOPED_TRACE(testing::Message() << std::setprecision(17) << c.value);
        EXPECT_EQ(Nearest(c.value), c.nearest);
    }
}

TEST(PlotMapping, XAndYStayInsideThePlotArea)
{
    const WindowParts s = Mapped();
    const PlotAxes a = Axes();
    const CurveSource spectrum = SpectrumCurve(s.View, s.Record);
    const CurveSource time = TimeSignalCurve(s.Record);
    struct Case
    {
        double f, x;
    };
    // 150 Hz is 50 Hz past the start, 500 twips at 0.1 Hz each, so 700 + 500 = 1200. Frequencies
    // outside the range stop at the edges, 700 and 10000 - 400 = 9600, and NaN goes to the left
    // one.
    for (const Case &c : {Case{100, 700}, Case{150, 1200}, Case{50, 700}, Case{2000, 9600}, Case{NAN, 700}}) {
        SCOPED_TRACE(c.f);
        EXPECT_NEAR(MapX(a, c.f), c.x, 1e-3);
    }
    // The way back from MapX: 500 twips right of the margin are 50 Hz.
    EXPECT_FLOAT_EQ(ValueAtX(a, 1200), 150.0f);
    EXPECT_DOUBLE_EQ(MapCurveY(a, spectrum, 0, false, 1), 5550);     // zero on the bottom edge
    EXPECT_DOUBLE_EQ(MapCurveY(a, spectrum, 5, false, 1), 5550 - 2500);
    EXPECT_DOUBLE_EQ(MapCurveY(a, spectrum, 11, false, 1), 300);     // above full scale: top edge
    EXPECT_DOUBLE_EQ(MapCurveY(a, spectrum, 500, false, 1), 5550);   // outside the lines: 0
    EXPECT_DOUBLE_EQ(MapCurveY(a, spectrum, 5, true, 9), 5550);      // unknown cursor mode: 0
    // The zero line of a signal is at 300 + 2625 = 2925, and the sample 0.5 stands 250 twips above
    // it. At 0.03 s the sample is 20, or 10000 twips, hence the clamp; 1.0 s would be sample 100
    // of a signal that has four.
    EXPECT_NEAR(MapTimeY(a, time, 0), 300 + 5250 / 2.0 - 0.5 / 0.002, 1e-3);
    EXPECT_DOUBLE_EQ(MapTimeY(a, time, 0.03), 300);             // clamped at the top
    EXPECT_DOUBLE_EQ(MapTimeY(a, time, 1.0), 300 + 5250 / 2.0); // outside the signal: the zero line

    // The axes of a drawn geometry.
    SpectrumPlotGeometry g;
    g.MarginLeft = 700;
    g.HzPerX = 0.1f;
    g.ScaleWidth = 10000;
    // The start of the range is handed over separately from the geometry. The result must agree
    // with the 150 Hz case above.
    EXPECT_NEAR(MapX(AxesOf(g, 100), 150), 1200, 1e-3);

    // Before any drawing (scales 0) every mapper gives an edge, never a division by zero.
    PlotAxes fresh;
    fresh.ScaleWidth = 10000;
    fresh.ScaleHeight = 6000;
    EXPECT_DOUBLE_EQ(MapX(fresh, 300), 0);
    // The margins are 0 as well, so the bottom edge is the full height of the picture.
    EXPECT_DOUBLE_EQ(MapCurveY(fresh, spectrum, 3, false, 1), 6000);
    EXPECT_TRUE(std::isfinite(MapTimeY(fresh, time, 0)));
    EXPECT_TRUE(std::isfinite(MapX(PlotAxes(), 300)));
}

TEST(PlotMapping, ReadersByCursorMode)
{
    WindowParts s = Mapped();
    float out = -1;
    // The curve source is made anew for each call, so later changes to the unit or the lines in s
    // take effect. The call also writes the frequency of the reading to out.
    auto spectrum = [&](float f, int mode) { return ReadCurveValue(SpectrumCurve(s.View, s.Record), f, out, mode); };
    // Mode 1: halves to the even line.
    EXPECT_FLOAT_EQ(spectrum(2.5f, 1), 2.0f);
    EXPECT_FLOAT_EQ(spectrum(3.5f, 1), 4.0f);
    EXPECT_FLOAT_EQ(out, 3.5f);
    // Mode 2: exactly on a line gives the line; between lines the straight line.
    EXPECT_FLOAT_EQ(spectrum(6.0f, 2), 6.0f);
    EXPECT_FLOAT_EQ(spectrum(6.25f, 2), 6.25f);
    // An unknown mode reads 0.
    EXPECT_FLOAT_EQ(spectrum(6.25f, 7), 0.0f);
    // The nearest line is converted with the asked frequency, not the line's own.
    s.View.TipUnit = UnitCode::G;
    const float atAsked = spectrum(4.4f, 1);
    EXPECT_FLOAT_EQ(atAsked, ConvertLineAmplitude(4, 4.4f, UnitCode::G, 0, 0));
    // Makes sure the check before it can fail: if both frequencies converted to the same
    // amplitude, it would prove nothing.
    EXPECT_NE(atAsked, ConvertLineAmplitude(4, 4.0f, UnitCode::G, 0, 0));
    // Mode 0: the peak estimate and its frequency.
    s.View.TipUnit = UnitCode::MmPerS;
    s.Record.SpectrumLines = {0, 1, 2, 4, 2, 1, 0.5f};
    EXPECT_NEAR(spectrum(3.2f, 0), std::sqrt(24.0f), 1e-5);
    EXPECT_FLOAT_EQ(out, 3.0f);
    // An envelope in dB reads dB in every mode.
    s.View.EnvelopeUnit = 1;
    s.Record.EnvelopeLineSpacing = 1;
    s.Record.EnvelopeLines = {0, 60, 70, 68, 0};
    auto envelope = [&](float f, int mode) { return ReadCurveValue(EnvelopeCurve(s.View, s.Record), f, out, mode); };
    EXPECT_FLOAT_EQ(envelope(2, 1), 70.0f);
    EXPECT_GT(envelope(2, 0), 70.0f);
    // The upper bound catches dB numbers joined as if they were amplitudes: the root of 60² + 70²
    // + 68² is about 114.6.
    EXPECT_LT(envelope(2, 0), 80.0f);
}

TEST(PlotMapping, KeyboardStep)
{
    WindowParts s = Mapped();
    s.View.TypeGrafic = SpectrumPlotKind::Spectrum;
    s.View.Cursor = 500;
    struct Case
    {
        float direction;
        bool fast;
        int mode;
        float expected;
    };
    for (const Case &c : {Case{1, false, 1, 501}, Case{-1, true, 0, 490}, Case{1, true, 2, 501}, Case{1, false, 2, 500.1f},
                          Case{0.5f, false, 1, 500}, Case{1, false, 5, 100}}) {
        SCOPED_TRACE(c.mode);
        EXPECT_FLOAT_EQ(ChangeManualCursor(s.View, s.Record, c.direction, c.fast, c.mode), c.expected);
    }
    // The cursor stands on the end of the range already, so even a fast step leaves it there.
    s.View.Cursor = 990;
    EXPECT_FLOAT_EQ(ChangeManualCursor(s.View, s.Record, 1, true, 1), 990.0f);
    // A kind of plot that has no cursor range gives 0.
    s.View.TypeGrafic = 0;
    EXPECT_FLOAT_EQ(ChangeManualCursor(s.View, s.Record, 1, true, 1), 0.0f);
}

TEST(PlotMapping, RangeRules)
{
    struct Case
    {
        const char *name;
        float start, end, spacing, max;
        float expStart, expEnd;
    };
    // A range keeps at least 20 lines. 100 to 105 keeps its end and starts at 105 - 20 = 85; from
    // 0 there is no room below, so the end moves to 20. The highest frequency takes precedence:
    // with 15 Hz the range stays shorter than 20 lines.
    const Case spectrum[] = {
        {"narrow range widened downwards", 100, 105, 1, 800, 85, 105},
        {"from 0 widened upwards", 0, 10, 1, 800, 0, 20},
        {"cut at the highest frequency", 0, 10, 1, 15, 0, 15},
        {"end above the highest frequency", -3, 900, 1, 800, 0, 800},
    };
    for (const Case &c : spectrum) {
        SCOPED_TRACE(c.name);
        const auto r = LimitSpectrumRange(c.start, c.end, c.spacing, c.max, false);
        ASSERT_TRUE(r);
        EXPECT_FLOAT_EQ(r->Start, c.expStart);
        EXPECT_FLOAT_EQ(r->End, c.expEnd);
    }
    const Case envelope[] = {
        {"ends moved down onto lines", 11, 101, 1.25f, 500, 10, 100},
        {"start on a line stays", 10, 101, 1.25f, 500, 10, 100},
    };
    for (const Case &c : envelope) {
        SCOPED_TRACE(c.name);
        const auto r = LimitEnvelopeRange(c.start, c.end, c.spacing, c.max);
        ASSERT_TRUE(r);
        EXPECT_FLOAT_EQ(r->Start, c.expStart);
        EXPECT_FLOAT_EQ(r->End, c.expEnd);
    }
    auto t = LimitTimeRange(0.00123f, 5, 0.001f, 1);
    ASSERT_TRUE(t);
    EXPECT_FLOAT_EQ(t->Start, 0.001f);
    EXPECT_FLOAT_EQ(t->End, 1.0f);
    // Five samples are too few; the range grows to 20 samples, 0.02 s, and upwards because it
    // starts at 0.
    t = LimitTimeRange(0, 0.005f, 0.001f, 1);
    EXPECT_FLOAT_EQ(t->Start, 0.0f); // never before the signal
    EXPECT_NEAR(t->End, 0.02f, 1e-7);
    // Without a usable spacing, 0 or NaN, there are no lines to count, and the rules return no
    // range at all.
    EXPECT_FALSE(LimitSpectrumRange(0, 10, 0, 800, false));
    EXPECT_FALSE(LimitEnvelopeRange(0, 10, NAN, 800));
    EXPECT_FALSE(LimitTimeRange(0, 1, 0, 1));
}

} // namespace

namespace {

TEST(PlotMapping, ShownRangeBeforeARedraw)
{
    struct Case
    {
        const char *name;
        quint8 kind;
        float start, end;
        float expStart, expEnd;
        float timeSpan = 1; // 0: no time signal loaded
    };
    // Spectrum: 1 Hz lines up to 800 Hz; envelope: 1.25 Hz lines up to 500 Hz;
    // time signal: 0.001 s samples over 1 s.
    const Case cases[] = {
        {"spectrum start cut to a line, end kept", SpectrumPlotKind::Spectrum, 10.6f, 100.3f, 10, 100.3f},
        {"spectrum start below 0, end past the span", SpectrumPlotKind::Spectrum, -5, 900, 0, 800},
        {"spectrum narrower than 20 lines widened down", SpectrumPlotKind::Spectrum, 795, 800, 780, 800},
        {"spectrum narrower than 20 lines at 0 widened up", SpectrumPlotKind::Spectrum, 0, 5, 0, 20},
        {"envelope both ends cut to lines", SpectrumPlotKind::Envelope, 11, 101, 10, 100},
        {"envelope end not a number", SpectrumPlotKind::Envelope, 0, NAN, 0, 500},
        {"time signal ends on samples", SpectrumPlotKind::TimeSignal, 0.0104f, 0.5006f, 0.01f, 0.5f},
        {"another kind unchanged", 9, -5, 900, -5, 900},
        {"time signal without a record keeps its range", SpectrumPlotKind::TimeSignal, 0, 80000, 0, 80000, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WindowParts s;
        s.View.TypeGrafic = c.kind;
        s.View.SpectrumSpan = 800;
        s.Record.SpecLBanda = 1;
        s.View.EnvelopeSpan = 500;
        s.Record.EnvelopeLineSpacing = 1.25f;
        s.Record.TimeSpan = c.timeSpan;
        s.Record.TimeStep = 0.001f;
        // Picks the pair of range fields that belongs to the kind. Kind 9 has none and falls to
        // the spectrum's pair, which must then come back untouched.
        float *start = c.kind == SpectrumPlotKind::Envelope     ? &s.View.EnvelopeStart
                       : c.kind == SpectrumPlotKind::TimeSignal ? &s.View.TimeStart
                                                                : &s.View.FStart;
        float *end = c.kind == SpectrumPlotKind::Envelope     ? &s.View.EnvelopeEnd
                     : c.kind == SpectrumPlotKind::TimeSignal ? &s.View.TimeEnd
                                                              : &s.View.FEnd;
        *start = c.start;
        *end = c.end;
        // The copy is taken after the last change to the record, to show that normalising alters
        // the view and leaves the measured data alone.
        const SpectrumRecord record = s.Record;
        NormaliseShownRange(s.View, s.Record);
        EXPECT_NEAR(*start, c.expStart, 1e-5);
        EXPECT_NEAR(*end, c.expEnd, 1e-5);
        EXPECT_TRUE(s.Record == record);
    }
}

} // namespace
