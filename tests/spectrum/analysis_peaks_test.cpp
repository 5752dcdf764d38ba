// Peak interpolation, peak searches, peak lists and the shaft-speed estimate
// on worked examples; the line arrays are never changed.
#include "spectrum/peakinterpolation.h"
#include "spectrum/peaklist.h"
#include "spectrum/peaksearch.h"
#include "spectrum/shaftspeed.h"

#include "common/types.h"
#include "common/units.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr qint32 AnalysisPeaksMmPerS = UnitCode::MmPerS;

// Lines with the three given values at k - 1, k, k + 1 and small ones elsewhere.
SpectrumLineArray Three(int k, float l, float c, float r, int size = 40)
{
    SpectrumLineArray lines(size_t(size), 0.01f);
    lines[size_t(k - 1)] = l;
    lines[size_t(k)] = c;
    lines[size_t(k + 1)] = r;
    return lines;
}

TEST(PeakInterpolation, WorkedExamples)
{
    struct Case
    {
        const char *name;
        float l, c, r;
        bool found;
        float offset;     // lines
        float correction; // Draw / line k
    };
    const Case cases[] = {
        {"equal ratios of 2", 2, 4, 2, true, 0, 1},
        {"flat top to the right", 1, 4, 4, true, 0.5f, 1.17810f},
        {"ratios 1.5 and 4", 1.5f, 6, 4, true, 0.2f, 1.02620f},
        {"ratios 4 and 1.5", 4, 6, 1.5f, true, -0.2f, 1.02620f},
        {"larger ratio of exactly 2", 1, 4, 2, true, 0, 1},
        {"very small left neighbour, flat top", 0.0001f, 4, 4, true, 0.5f, 1.17810f},
        {"left neighbour equal", 4, 4, 1, false, 0, 0},
        {"right neighbour larger", 1, 4, 5, false, 0, 0},
    };
    const float df = 1.25f;
    const int k = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SpectrumLineArray lines = Three(k, c.l, c.c, c.r);
        const float asked = (k + 0.3f) * df;
        const PeakEstimate p = AlgoritmOrv(lines, df, asked, AnalysisPeaksMmPerS, 0, 0, -7.0f);
        EXPECT_EQ(p.Found, c.found);
        if (!c.found) {
            EXPECT_EQ(p.Frequency, asked);
            EXPECT_FLOAT_EQ(p.Amplitude, c.c);
            EXPECT_EQ(p.Draw, -7.0f); // the caller's value stays
            continue;
        }
        EXPECT_NEAR(p.Frequency, (k + c.offset) * df, 1e-4);
        EXPECT_NEAR(p.Draw / c.c, c.correction, 1e-4);
        EXPECT_NEAR(p.Amplitude, std::sqrt(c.l * c.l + c.c * c.c + c.r * c.r), 1e-4);
    }
}

TEST(PeakInterpolation, NearestLineAndEdges)
{
    const float df = 1.0f;
    // q = 7.5 goes to line 8, q = 6.5 to line 6 (halves to even).
    SpectrumLineArray lines = Three(8, 1, 4, 2);
    EXPECT_TRUE(AlgoritmOrv(lines, df, 7.5f, AnalysisPeaksMmPerS, 0, 0).Found);
    lines = Three(6, 1, 4, 2);
    EXPECT_TRUE(AlgoritmOrv(lines, df, 6.5f, AnalysisPeaksMmPerS, 0, 0).Found);

    // Zero neighbours count as 1e-10 but the array keeps its zeros.
    lines.assign(20, 0.0f);
    lines[5] = 3;
    const SpectrumLineArray before = lines;
    const PeakEstimate p = AlgoritmOrv(lines, df, 5, AnalysisPeaksMmPerS, 0, 0);
    EXPECT_TRUE(p.Found);
    EXPECT_FLOAT_EQ(p.Frequency, 5.0f);
    EXPECT_EQ(lines, before);
    EXPECT_EQ(AlgoritmOrv_EN(lines, df, 5, 0).Frequency, 5.0f);
    EXPECT_EQ(lines, before);

    // Outside the array, spacing 0, NaN: no peak, no read past the end.
    for (float f : {25.0f, 20.0f, -3.0f, NAN}) {
        SCOPED_TRACE(f);
        const PeakEstimate e = AlgoritmOrv(lines, df, f, AnalysisPeaksMmPerS, 0, 0);
        EXPECT_FALSE(e.Found);
        if (!std::isnan(f)) {
            EXPECT_EQ(e.Frequency, f);
        }
    }
    EXPECT_FALSE(AlgoritmOrv(lines, 0, 5, AnalysisPeaksMmPerS, 0, 0).Found);
    EXPECT_FALSE(AlgoritmOrv(SpectrumLineArray(), df, 5, AnalysisPeaksMmPerS, 0, 0).Found);
}

// The first and the last line: the missing neighbour counts as 0 and its ratio
// as 0, so the offset is -0.5 line (the frequency then below 0 gives 0 Hz) or
// +0.5 line, the correction that of half a line and the sum of squares that of
// the two lines there. A spectrum line is taken as a maximum whatever its
// neighbour; an envelope line must still top it.
TEST(PeakInterpolation, FirstAndLastLineAsIfAMaximum)
{
    constexpr float halfLine = 1.17809725f; // 0.5 pi (1 - 0.25) / sin(0.5 pi)
    const float df = 1.25f;
    struct Case
    {
        const char *name;
        bool envelope;
        int k;             // 0 or 19 of 20 lines
        float line, other; // line k and its one neighbour
        bool found;
        float frequency;
    };
    const Case cases[] = {
        {"spectrum, first line above its neighbour", false, 0, 4, 2, true, 0},
        {"spectrum, first line below its neighbour", false, 0, 4, 5, true, 0},
        {"spectrum, last line above its neighbour", false, 19, 4, 2, true, 19.5f * df},
        {"spectrum, last line below its neighbour", false, 19, 4, 5, true, 19.5f * df},
        {"envelope, first line above its neighbour", true, 0, 4, 2, true, 0},
        {"envelope, first line below its neighbour", true, 0, 4, 5, false, 0},
        {"envelope, last line above its neighbour", true, 19, 4, 2, true, 19.5f * df},
        {"envelope, last line equal to its neighbour", true, 19, 4, 4, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SpectrumLineArray lines(20, 0.01f);
        lines[size_t(c.k)] = c.line;
        lines[size_t(c.k == 0 ? 1 : 18)] = c.other;
        const float asked = (float(c.k) + (c.k == 0 ? 0.3f : -0.3f)) * df;
        const PeakEstimate p = c.envelope ? AlgoritmOrv_EN(lines, df, asked, 0, -7.0f)
                                          : AlgoritmOrv(lines, df, asked, AnalysisPeaksMmPerS, 0, 0, -7.0f);
        EXPECT_EQ(p.Found, c.found);
        if (!c.found) {
            EXPECT_EQ(p.Frequency, asked);
            EXPECT_FLOAT_EQ(p.Amplitude, c.line);
            EXPECT_EQ(p.Draw, -7.0f);
            continue;
        }
        // Spectrum lines compare in the display unit (a line at 0 Hz gives
        // its floor there), envelope lines as held.
        const int o = c.k == 0 ? 1 : 18;
        const float line = c.envelope ? c.line : ConvertLineAmplitude(c.line, float(c.k) * df, AnalysisPeaksMmPerS, 0, 0);
        const float other = c.envelope ? c.other : ConvertLineAmplitude(c.other, float(o) * df, AnalysisPeaksMmPerS, 0, 0);
        EXPECT_FLOAT_EQ(p.Frequency, c.frequency);
        EXPECT_FLOAT_EQ(p.Draw, line * halfLine);
        EXPECT_FLOAT_EQ(p.Amplitude, std::sqrt(line * line + other * other));
    }

    // A single line has no neighbour: no offset, no correction, at 0 Hz.
    const PeakEstimate one = AlgoritmOrv_EN(SpectrumLineArray(1, 3.0f), df, 0.4f, 0);
    EXPECT_TRUE(one.Found);
    EXPECT_EQ(one.Frequency, 0.0f);
    EXPECT_FLOAT_EQ(one.Draw, 3.0f);
    EXPECT_FLOAT_EQ(one.Amplitude, 3.0f);

    // An envelope held in dB: 70 dB over 60 dB at the last line.
    SpectrumLineArray db(20, 10.0f);
    db[19] = 70;
    db[18] = 60;
    for (const PeakEstimate &p : {AlgoritmOrv_EN_DB(db, df, 19 * df), AlgoritmOrv_EN(db, df, 19 * df, 1)}) {
        EXPECT_TRUE(p.Found);
        EXPECT_FLOAT_EQ(p.Frequency, 19.5f * df);
        EXPECT_FLOAT_EQ(p.Draw, 70 * halfLine);
        const double a = 0.00001 * std::pow(10.0, 70 / 20.0), b = 0.00001 * std::pow(10.0, 60 / 20.0);
        EXPECT_NEAR(p.Amplitude, 20 * std::log10(std::sqrt(a * a + b * b) / 0.00001), 1e-3);
    }
}

TEST(PeakInterpolation, EnvelopeInDecibels)
{
    struct Case
    {
        const char *name;
        float l, c, r;
        float offset, amplitude, draw;
    };
    const Case cases[] = {
        {"60 70 68 dB", 60, 70, 68, 0.3281f, 72.38f, 75.07f},
        {"50 70 70 dB", 50, 70, 70, 0.5f, 73.03f, 82.47f},
        {"60 70 62 dB", 60, 70, 62, 0.0001f, 71.00f, 70.0f},
    };
    const float df = 0.5f;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SpectrumLineArray lines = Three(12, c.l, c.c, c.r);
        for (const PeakEstimate &p : {AlgoritmOrv_EN_DB(lines, df, 12 * df), AlgoritmOrv_EN(lines, df, 12 * df, 1)}) {
            EXPECT_TRUE(p.Found);
            EXPECT_NEAR(p.Frequency, (12 + c.offset) * df, 1e-3);
            EXPECT_NEAR(p.Amplitude, c.amplitude, 0.01);
            EXPECT_NEAR(p.Draw, c.draw, 0.01);
        }
    }
    // On a slope: the stored dB value of the line and the asked frequency.
    const SpectrumLineArray slope = Three(12, 60, 70, 71);
    const PeakEstimate p = AlgoritmOrv_EN_DB(slope, df, 6.1f, 3.0f);
    EXPECT_FALSE(p.Found);
    EXPECT_EQ(p.Frequency, 6.1f);
    EXPECT_EQ(p.Amplitude, 70.0f);
    EXPECT_EQ(p.Draw, 3.0f);
    // Linear envelope: amplitudes as held.
    const PeakEstimate lin = AlgoritmOrv_EN(Three(12, 2, 4, 2), df, 6, 0);
    EXPECT_NEAR(lin.Amplitude, std::sqrt(24.0f), 1e-5);
}

TEST(PeakSearch, FindPeakNearKeepsTheLineSpacingsResolution)
{
    // 0.25 Hz lines, start 24.5 Hz: lines 96..100 are searched.
    SpectrumLineArray lines(400, 0.1f);
    lines[95] = 50; // outside the window
    lines[98] = 1;
    lines[99] = 4;
    lines[100] = 3;
    const SpectrumLineArray before = lines;
    float f = 24.5f;
    PeakSearchResult r = FindPeakNear(lines, f, 0.25f, AnalysisPeaksMmPerS, 0);
    ASSERT_TRUE(r.found());
    EXPECT_NEAR(r.Frequency, 24.75f + 0.25f * 2.0f / 7.0f, 1e-4);
    EXPECT_EQ(lines, before);

    // A fine spectrum: 0.0625 Hz lines around 100.3 Hz still form a window.
    SpectrumLineArray fine(3200, 0.1f);
    fine[1604] = 2;
    fine[1605] = 6;
    fine[1606] = 2;
    f = 100.3f;
    r = FindPeakNear(fine, f, 0.0625f, AnalysisPeaksMmPerS, 0);
    ASSERT_TRUE(r.found());
    EXPECT_NEAR(r.Frequency, 1605 * 0.0625f, 1e-4);

    // Start 0: the highest line of the whole array first, written back.
    f = 0;
    r = FindPeakNear(lines, f, 0.25f, AnalysisPeaksMmPerS, 0);
    EXPECT_FLOAT_EQ(f, 95 * 0.25f);
    EXPECT_TRUE(r.found());

    // The highest line at the window's lower edge with a higher one below: no peak.
    f = 24.0f + 2 * 0.25f; // window 94..98, highest 95 (edge) -> 96 is the lower edge
    SpectrumLineArray edge(400, 0.1f);
    edge[95] = 10;
    edge[96] = 5;
    f = 24.5f;
    r = FindPeakNear(edge, f, 0.25f, AnalysisPeaksMmPerS, 0);
    EXPECT_EQ(r.Outcome, PeakSearchOutcome::NotMaximum);
    EXPECT_EQ(r.Frequency, -1.0f);

    // Spacing 0, all zeros, empty array.
    f = 24.5f;
    r = FindPeakNear(lines, f, 0, AnalysisPeaksMmPerS, 0);
    EXPECT_EQ(r.Outcome, PeakSearchOutcome::EmptyRange);
    EXPECT_EQ(r.Frequency, 24.5f);
    SpectrumLineArray zeros(100, 0.0f);
    r = FindPeakNear(zeros, f, 0.25f, AnalysisPeaksMmPerS, 0);
    EXPECT_FALSE(r.found());
    f = 0;
    r = FindPeakNear(SpectrumLineArray(), f, 0.25f, AnalysisPeaksMmPerS, 0);
    EXPECT_EQ(r.Outcome, PeakSearchOutcome::EmptyRange);
    EXPECT_EQ(f, 0.0f);
}

TEST(PeakSearch, FindPeakInToleranceAndGetPeakValueAt)
{
    SpectrumLineArray lines(200, 0.1f);
    lines[40] = 2;
    lines[41] = 8;
    lines[42] = 6;
    const float refined = (41 + 2.0f / 7.0f) * 0.25f;
    EXPECT_NEAR(FindPeakInTolerance(lines, 10.1f, 0.25f, AnalysisPeaksMmPerS, 0, 0.5f), refined, 1e-4);
    EXPECT_EQ(FindPeakInTolerance(lines, 10.1f, 0.25f, AnalysisPeaksMmPerS, 0, 0), 10.1f);
    EXPECT_EQ(FindPeakInTolerance(lines, 30.0f, 0.25f, AnalysisPeaksMmPerS, 0, 0.5f), 30.0f);
    EXPECT_EQ(FindPeakInTolerance(lines, 10.1f, 0, AnalysisPeaksMmPerS, 0, 0.5f), 10.1f);

    float value = -1, freq = -1;
    EXPECT_TRUE(GetPeakValueAt(lines, 41 * 0.25f, 0.25f, value, freq, AnalysisPeaksMmPerS, 0));
    EXPECT_NEAR(value, std::sqrt(4.0f + 64.0f + 36.0f), 1e-4);
    EXPECT_NEAR(freq, refined, 1e-4);
    EXPECT_FALSE(GetPeakValueAt(lines, 40 * 0.25f, 0.25f, value, freq, AnalysisPeaksMmPerS, 0));
    EXPECT_FLOAT_EQ(value, 2.0f);
    EXPECT_FLOAT_EQ(freq, 10.0f);

    // Outside the array (below 0, past the end), spacing 0: nothing read.
    for (float f : {-5.0f, 50.0f, 1e9f, NAN}) {
        SCOPED_TRACE(f);
        EXPECT_FALSE(GetPeakValueAt(lines, f, 0.25f, value, freq, AnalysisPeaksMmPerS, 0));
        EXPECT_EQ(value, 0.0f);
    }
    EXPECT_FALSE(GetPeakValueAt(lines, 10, 0, value, freq, AnalysisPeaksMmPerS, 0));
    EXPECT_EQ(freq, 10.0f);

    // The last lines: the upper neighbour counts as 0, then a0 / 10000.
    SpectrumLineArray tail(10, 0.1f);
    tail[8] = 5;
    EXPECT_TRUE(GetPeakValueAt(tail, 8, 1, value, freq, AnalysisPeaksMmPerS, 0));
    EXPECT_NEAR(value, std::sqrt(25.0f + 0.01f + 0.0005f * 0.0005f), 1e-4);
}

TEST(PeakList, CandidatesInterpolatedAndSorted)
{
    // Envelope lines: peaks 1 4 2 at 5, 1 4 3 at 10, 1 4 4 1 at 15/16.
    SpectrumLineArray env(24, 0.0f);
    env[1] = 0.5f;
    env[4] = 1; env[5] = 4; env[6] = 2;
    env[9] = 1; env[10] = 4; env[11] = 3;
    env[14] = 1; env[15] = 4; env[16] = 4; env[17] = 1;
    const SpectrumLineArray before = env;
    PeakList list;
    BuildEnvelopePeakList(30, env, 2.0f, list);
    EXPECT_EQ(env, before);
    ASSERT_EQ(list.PeakFrequency.size(), 24u);
    EXPECT_EQ(list.PeakAmplitude[0], 0.0f);
    EXPECT_EQ(list.PeakAmplitude[23], 0.0f);
    // Largest first: the two flat-top candidates (sqrt 33), then 1 4 3 (sqrt 26), then sqrt 21.
    EXPECT_NEAR(list.PeakAmplitude[1], std::sqrt(33.0f), 1e-4);
    EXPECT_NEAR(list.PeakAmplitude[2], std::sqrt(33.0f), 1e-4);
    EXPECT_NEAR(list.PeakFrequency[1], 15.5f * 2, 1e-4);
    EXPECT_NEAR(list.PeakFrequency[2], 15.5f * 2, 1e-4);
    EXPECT_NEAR(list.PeakAmplitude[3], std::sqrt(26.0f), 1e-4);
    EXPECT_NEAR(list.PeakFrequency[3], (10 + 2.0f / 7.0f) * 2, 1e-4);
    EXPECT_NEAR(list.PeakAmplitude[4], std::sqrt(21.0f), 1e-4);
    EXPECT_FLOAT_EQ(list.PeakFrequency[4], 10.0f);
    // Line 1 is always a candidate with its own amplitude.
    EXPECT_FLOAT_EQ(list.PeakAmplitude[5], 0.5f);
    EXPECT_FLOAT_EQ(list.PeakFrequency[5], 2.0f);

    // Spectrum: converted to peak detection; a zero line stays 0 in the caller's array.
    SpectrumLineArray sp(10, 0.01f);
    sp[3] = 0.5f;
    sp[4] = 1;
    sp[5] = 0.5f;
    sp[7] = 0;
    const SpectrumLineArray spBefore = sp;
    BuildPeakList(3, sp, 10.0f, AnalysisPeaksMmPerS, DetectionCode::Peak, list);
    EXPECT_EQ(sp, spBefore);
    EXPECT_NEAR(list.PeakAmplitude[1], std::sqrt(2.0) * std::sqrt(1.5), 1e-5);
    EXPECT_FLOAT_EQ(list.PeakFrequency[1], 40.0f);

    // An empty array leaves the list as it was; N above the candidates is harmless.
    BuildPeakList(3, SpectrumLineArray(), 10.0f, AnalysisPeaksMmPerS, 0, list);
    EXPECT_EQ(list.PeakAmplitude.size(), 10u);
    BuildEnvelopePeakList(1000, env, 2.0f, list);
    EXPECT_NEAR(list.PeakAmplitude[1], std::sqrt(33.0f), 1e-4);
}

TEST(ShaftSpeed, EstimateSaysWhenTheWindowHeldNoPeak)
{
    SpectrumLineArray lines(400, 0.1f);
    lines[98] = 1;
    lines[99] = 4;
    lines[100] = 3;
    float speed = 7; // a positive start is replaced by the real shaft speed
    auto e = EstimateShaftSpeed(1, speed, 24.5f, lines, 0.25f, AnalysisPeaksMmPerS, 0);
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->Calculated);
    EXPECT_FLOAT_EQ(speed, 24.5f);
    EXPECT_NEAR(e->Speed, 24.75f + 0.25f * 2.0f / 7.0f, 1e-4);

    speed = 0; // the highest line of the whole spectrum first
    e = EstimateShaftSpeed(2, speed, 24.5f, lines, 0.25f, AnalysisPeaksMmPerS, 0);
    EXPECT_FLOAT_EQ(speed, 24.75f);
    EXPECT_TRUE(e->Calculated);

    // A slope: the start speed, not marked as calculated.
    SpectrumLineArray slope(400, 0.1f);
    slope[95] = 10;
    slope[96] = 5;
    speed = 1;
    e = EstimateShaftSpeed(1, speed, 24.5f, slope, 0.25f, AnalysisPeaksMmPerS, 0);
    EXPECT_FALSE(e->Calculated);
    EXPECT_FLOAT_EQ(e->Speed, 24.5f);
    // Nothing to search (a spacing of 0; a start at the last line, 100 Hz of
    // 400 lines 0.25 Hz apart, whose window ends below its start): the start
    // speed is the calculated speed.
    speed = 1;
    e = EstimateShaftSpeed(1, speed, 24.5f, lines, 0, AnalysisPeaksMmPerS, 0);
    EXPECT_TRUE(e->Calculated);
    EXPECT_FLOAT_EQ(e->Speed, 24.5f);
    speed = 1;
    e = EstimateShaftSpeed(1, speed, 100.0f, lines, 0.25f, AnalysisPeaksMmPerS, 0);
    EXPECT_TRUE(e->Calculated);
    EXPECT_FLOAT_EQ(e->Speed, 100.0f);

    speed = 13; // envelope: the given speed, no search
    e = EstimateShaftSpeed(3, speed, 24.5f, lines, 0.25f, AnalysisPeaksMmPerS, 0);
    EXPECT_EQ(e->Speed, 13.0f);
    EXPECT_FALSE(EstimateShaftSpeed(0, speed, 24.5f, lines, 0.25f, AnalysisPeaksMmPerS, 0));
}

TEST(ShaftSpeed, ClampAndZoomWindow)
{
    EXPECT_EQ(ClampShaftSpeed(-3, 100), 0.0f);
    EXPECT_EQ(ClampShaftSpeed(130, 100), 100.0f);
    EXPECT_EQ(ClampShaftSpeed(NAN, 100), 0.0f);
    EXPECT_EQ(ClampShaftSpeed(42, 100), 42.0f);

    struct Case
    {
        float speed, df, max, start, end;
    };
    for (const Case &c : {Case{50.3f, 1, 400, 40, 60}, Case{3, 1, 400, 0, 20}, Case{395, 1, 400, 380, 400},
                          Case{50, 0, 400, 0, 400}}) {
        SCOPED_TRACE(c.speed);
        const SpeedZoom z = SpeedZoomWindow(c.speed, c.df, c.max);
        EXPECT_FLOAT_EQ(z.Start, c.start);
        EXPECT_FLOAT_EQ(z.End, c.end);
    }
}

} // namespace
