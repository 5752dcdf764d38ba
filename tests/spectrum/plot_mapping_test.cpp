// Coordinate mapping, curve readers, the keyboard step and the range rules.
#include "spectrum/plotgeometry.h"

#include "common/units.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

SpectrumWindowState Mapped()
{
    SpectrumWindowState s;
    s.Geometry.MarginLeft = 700;
    s.Geometry.MarginRight = 400;
    s.Geometry.MarginTop = 300;
    s.Geometry.MarginBottom = 450;
    s.Geometry.PlotWidth = 8900;  // 10000 wide
    s.Geometry.PlotHeight = 5250; // 6000 high
    s.Geometry.HzPerX = 0.1f;
    s.Geometry.UnitsPerY = 0.002f;
    s.FStart = 100;
    s.FEnd = 990;
    s.SpecLBanda = 1;
    s.TipUnit = UnitCode::MmPerS;
    s.SpectrumLines = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    s.TimeSamples = {0.5f, 1, -1, 20};
    s.TimeStep = 0.01f;
    return s;
}

TEST(PlotMapping, XAndYStayInsideThePlotArea)
{
    SpectrumWindowState s = Mapped();
    struct Case
    {
        double f, x;
    };
    for (const Case &c : {Case{100, 700}, Case{150, 1200}, Case{50, 700}, Case{2000, 9600}, Case{NAN, 700}}) {
        SCOPED_TRACE(c.f);
        EXPECT_NEAR(GetX_SP(s, c.f, 10000), c.x, 1e-3);
    }
    EXPECT_DOUBLE_EQ(GetY_SP(s, 0, 6000, false, 1), 5550);     // zero on the bottom edge
    EXPECT_DOUBLE_EQ(GetY_SP(s, 5, 6000, false, 1), 5550 - 2500);
    EXPECT_DOUBLE_EQ(GetY_SP(s, 11, 6000, false, 1), 300);     // above full scale: top edge
    EXPECT_DOUBLE_EQ(GetY_SP(s, 500, 6000, false, 1), 5550);   // outside the lines: 0
    EXPECT_DOUBLE_EQ(GetY_SP(s, 5, 6000, true, 9), 5550);      // unknown cursor mode: 0
    EXPECT_NEAR(GetY_TS(s, 0, 6000), 300 + 5250 / 2.0 - 0.5 / 0.002, 1e-3);
    EXPECT_DOUBLE_EQ(GetY_TS(s, 0.03, 6000), 300);             // clamped at the top
    EXPECT_DOUBLE_EQ(GetY_TS(s, 1.0, 6000), 300 + 5250 / 2.0); // outside the signal: the zero line

    // Before any drawing (scales 0) every mapper gives an edge, never a division by zero.
    SpectrumWindowState fresh;
    fresh.SpectrumLines = s.SpectrumLines;
    EXPECT_DOUBLE_EQ(GetX_SP(fresh, 300, 10000), 0);
    EXPECT_DOUBLE_EQ(GetY_SP(fresh, 3, 6000, false, 1), 6000);
    EXPECT_TRUE(std::isfinite(GetY_TS(fresh, 0, 6000)));
}

TEST(PlotMapping, ReadersByCursorMode)
{
    SpectrumWindowState s = Mapped();
    float out = -1;
    // Mode 1: halves to the even line.
    EXPECT_FLOAT_EQ(GetValue_SP(s, 2.5f, out, 1), 2.0f);
    EXPECT_FLOAT_EQ(GetValue_SP(s, 3.5f, out, 1), 4.0f);
    EXPECT_FLOAT_EQ(out, 3.5f);
    // Mode 2: exactly on a line gives the line; between lines the straight line.
    EXPECT_FLOAT_EQ(GetValue_SP(s, 6.0f, out, 2), 6.0f);
    EXPECT_FLOAT_EQ(GetValue_SP(s, 6.25f, out, 2), 6.25f);
    EXPECT_FLOAT_EQ(GetValue_SP(s, 6.25f, out, 7), 0.0f);
    // The nearest line is converted with the asked frequency, not the line's own.
    s.TipUnit = UnitCode::G;
    const float atAsked = GetValue_SP(s, 4.4f, out, 1);
    EXPECT_FLOAT_EQ(atAsked, ConvertLineAmplitude(4, 4.4f, UnitCode::G, 0, 0));
    EXPECT_NE(atAsked, ConvertLineAmplitude(4, 4.0f, UnitCode::G, 0, 0));
    // Mode 0: the peak estimate and its frequency.
    s.TipUnit = UnitCode::MmPerS;
    s.SpectrumLines = {0, 1, 2, 4, 2, 1, 0.5f};
    EXPECT_NEAR(GetValue_SP(s, 3.2f, out, 0), std::sqrt(24.0f), 1e-5);
    EXPECT_FLOAT_EQ(out, 3.0f);
    // An envelope in dB reads dB in every mode.
    s.EnvelopeUnit = 1;
    s.EnvelopeLineSpacing = 1;
    s.EnvelopeLines = {0, 60, 70, 68, 0};
    EXPECT_FLOAT_EQ(GetValue_EN(s, 2, out, 1), 70.0f);
    EXPECT_GT(GetValue_EN(s, 2, out, 0), 70.0f);
    EXPECT_LT(GetValue_EN(s, 2, out, 0), 80.0f);
}

TEST(PlotMapping, KeyboardStep)
{
    SpectrumWindowState s = Mapped();
    s.TypeGrafic = SpectrumPlotKind::Spectrum;
    s.Cursor = 500;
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
        EXPECT_FLOAT_EQ(ChangeManualCursor(s, c.direction, c.fast, c.mode), c.expected);
    }
    s.Cursor = 990;
    EXPECT_FLOAT_EQ(ChangeManualCursor(s, 1, true, 1), 990.0f);
    s.TypeGrafic = 0;
    EXPECT_FLOAT_EQ(ChangeManualCursor(s, 1, true, 1), 0.0f);
}

TEST(PlotMapping, RangeRules)
{
    struct Case
    {
        const char *name;
        float start, end, spacing, max;
        float expStart, expEnd;
    };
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
    t = LimitTimeRange(0, 0.005f, 0.001f, 1);
    EXPECT_FLOAT_EQ(t->Start, 0.0f); // never before the signal
    EXPECT_NEAR(t->End, 0.02f, 1e-7);
    EXPECT_FALSE(LimitSpectrumRange(0, 10, 0, 800, false));
    EXPECT_FALSE(LimitEnvelopeRange(0, 10, NAN, 800));
    EXPECT_FALSE(LimitTimeRange(0, 1, 0, 1));
}

} // namespace
