// The order of a peak list: the largest candidates first, ties and whatever
// the selection leaves behind the first N entries exactly as the
// one-position-at-a-time selection (a swap whenever a later entry is strictly
// larger) leaves them. The transfer report prints up to 100 rows, so entries
// beyond N are read too.
#include "spectrum/peaklist.h"

#include "common/units.h"
#include "spectrum/peaksearch.h"

#include "common/types.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr qint32 MmPerS = UnitCode::MmPerS;

std::string Dump(const PeakList &list)
{
    std::string s;
    char buffer[64];
    for (size_t i = 0; i < list.PeakAmplitude.size(); ++i) {
        std::snprintf(buffer, sizeof buffer, "{%a, %a}, ", double(list.PeakFrequency[i]),
                      double(list.PeakAmplitude[i]));
        s += buffer;
    }
    return s;
}

// Same floats bit for bit (NaN included).
bool SameFloats(const std::vector<float> &a, const std::vector<float> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0)
            return false;
    }
    return true;
}

struct Entry
{
    float Frequency, Amplitude;
};

TEST(PeakOrder, ListsOfWorkedSpectra)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float r21 = float(std::sqrt(21.0)), r30 = float(std::sqrt(30.0));
    const float r3 = float(std::sqrt(3.0));
    struct Case
    {
        const char *name;
        bool envelope; // else a spectrum in mm/s RMS, which keeps its lines apart from 0
        qint32 count;
        SpectrumLineArray lines;
        std::vector<Entry> expected; // index 0 .. n
    };
    const Case cases[] = {
        // Two equal peaks (lines 3 and 7) before a larger one: the first pass
        // moves the peak of line 3 behind the one of line 7, which then
        // comes first among the equal ones.
        {"equal peaks change places",
         true,
         30,
         {0, 0.5f, 1, 4, 2, 0, 1, 4, 2, 0, 1, 5, 2, 0},
         {{0, 0}, {2 * (11 - 1.0f / 7), r30}, {14, r21}, {6, r21}, {2, 0.5f}, {0, 0}, {0, 0}, {0, 0},
          {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
        // All lines equal: every line is a candidate of the same height and
        // line 1 walks down the list one place a pass.
        {"flat envelope",
         true,
         30,
         {1, 1, 1, 1, 1, 1, 1, 1},
         {{0, 0}, {4, r3}, {6, r3}, {8, r3}, {10, r3}, {12, r3}, {2, 1}, {0, 0}}},
        {"flat spectrum",
         false,
         30,
         {1, 1, 1, 1, 1, 1, 1, 1},
         {{0, 0}, {3, 0x1.bb67aep+0f}, {8, 0x1.bb67acp+0f}, {12, 0x1.bb67acp+0f}, {2, 1}, {0, 0}, {0, 0}, {0, 0}}},
        // Falling lines with one peak: fewer candidates than asked for; line 1
        // (0 here) keeps its frequency behind the peak.
        {"fewer candidates than asked",
         true,
         5,
         {0, 0, 9, 8, 7, 6, 9, 1, 0.5f, 0.25f},
         {{0, 0}, {0x1.34b4b4p+2f, 0x1.8154bep+3f}, {0x1.733334p+3f, 0x1.5b9be6p+3f}, {0, 0}, {0, 0}, {0, 0},
          {2, 0}, {0, 0}, {0, 0}, {0, 0}}},
        // Line 1 the largest, a peak on the last counted line (n - 1) and one
        // on the top line n, which is never a candidate.
        {"peaks at the ends",
         true,
         30,
         {0, 9, 1, 0.5f, 1, 3, 1, 5, 2},
         {{0, 0}, {2, 9}, {0x1.b6db6ep+3f, 0x1.5e8adep+2f}, {10, 0x1.a8872ap+1f}, {0, 0}, {0, 0}, {0, 0}, {0, 0},
          {0, 0}}},
        {"a rising end is no candidate",
         true,
         30,
         {0, 1, 0.5f, 2, 1, 3, 9},
         {{0, 0}, {6, 0x1.2548ecp+1f}, {2, 1}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
        // Two asked for out of five: the rest stays as the two passes left it.
        {"rest after two passes",
         true,
         2,
         {0, 0.5f, 1, 3, 1, 2, 4, 2, 1, 2, 1, 5, 1, 3, 1, 0},
         {{0, 0}, {0x1.6p+4f, 0x1.4c8dc2p+2f}, {0x1.8p+3f, 0x1.3988e2p+2f}, {0, 0}, {0, 0}, {0, 0}, {2, 0.5f}, {0, 0},
          {0, 0}, {0x1.2p+4f, 0x1.3988e2p+1f}, {0, 0}, {0x1.8p+2f, 0x1.a8872ap+1f}, {0, 0}, {0x1.ap+4f, 0x1.a8872ap+1f},
          {0, 0}, {0, 0}}},
        {"line 1 below zero",
         true,
         30,
         {0, -1, 0, 0, 1, 3, 1, 0, 2, 0},
         {{0, 0}, {10, 0x1.a8872ap+1f}, {16, 2}, {4, 0x1.e5eb8ap-27f}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {2, -1}, {0, 0}}},
        {"line 1 not a number",
         true,
         30,
         {0, nan, 1, 3, 1, 0, 1, 2, 0},
         {{0, 0}, {2, nan}, {6, 0x1.a8872ap+1f}, {14, 0x1.1e377ap+1f}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
        {"one line", true, 30, {4}, {{0, 0}}},
        {"two lines", true, 30, {4, 3}, {{0, 0}, {2, 3}}},
        {"three lines", true, 30, {4, 3, 5}, {{0, 0}, {2, 3}, {0, 0}}},
        {"none asked",
         true,
         0,
         {0, 1, 3, 1, 3, 2},
         {{0, 0}, {2, 1}, {4, 0x1.a8872ap+1f}, {0, 0}, {0x1.0cccccp+3f, 0x1.deeea2p+1f}, {0, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PeakList list;
        if (c.envelope)
            BuildEnvelopePeakList(c.count, c.lines, 2.0f, list);
        else
            BuildPeakList(c.count, c.lines, 2.0f, MmPerS, DetectionCode::Rms, list);
        std::vector<float> f, a;
        for (const Entry &e : c.expected) {
            f.push_back(e.Frequency);
            a.push_back(e.Amplitude);
        }
        EXPECT_TRUE(SameFloats(list.PeakFrequency, f) && SameFloats(list.PeakAmplitude, a)) << Dump(list);
    }
}

// Every position in turn against every later one: the plain form of the
// ordering, for arrays small enough.
void OrderByEveryPair(qint32 count, std::vector<float> &amplitude, std::vector<float> &frequency)
{
    const qsizetype n = qsizetype(amplitude.size()) - 1;
    for (qsizetype d = 1; d <= qsizetype(count) && d <= n - 1; ++d) {
        for (qsizetype a = d + 1; a <= n - 1; ++a) {
            if (amplitude[size_t(a)] > amplitude[size_t(d)]) {
                std::swap(amplitude[size_t(a)], amplitude[size_t(d)]);
                std::swap(frequency[size_t(a)], frequency[size_t(d)]);
            }
        }
    }
}

TEST(PeakOrder, SameAsEveryPositionAgainstEveryLaterOne)
{
    // Few distinct values, so that ties, runs of empty entries, signed zeros,
    // values below zero, infinities and NaNs meet in every arrangement.
    const float values[] = {0.0f, 0.0f, 0.0f, -0.0f, 1, 1, 2, 2, 3, 0.5f, -1,
                            std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
    std::mt19937 random(12345);
    for (int round = 0; round < 3000; ++round) {
        const size_t size = size_t(random() % 90);
        const qint32 count = qint32(random() % 100);
        // Some rounds without the rarer values, as real lists are.
        const size_t kinds = round % 3 == 0 ? 9 : std::size(values);
        std::vector<float> amplitude(size), frequency(size);
        for (size_t i = 0; i < size; ++i) {
            amplitude[i] = values[random() % kinds];
            // Most entries of a list are no candidate: +0 and +0.
            const unsigned kind = random() % 8;
            frequency[i] = amplitude[i] == 0 && kind < 6 ? (kind == 0 ? -0.0f : 0.0f) : float(i);
        }
        std::vector<float> expectedAmplitude = amplitude, expectedFrequency = frequency;
        OrderByEveryPair(count, expectedAmplitude, expectedFrequency);
        OrderPeakCandidates(count, amplitude, frequency);
        ASSERT_TRUE(SameFloats(amplitude, expectedAmplitude) && SameFloats(frequency, expectedFrequency))
            << "round " << round << ", " << size << " entries, " << count << " asked for";
    }
}

// The list by testing every line in turn and ordering by every pair: the
// plain form of both builders, for spectra small enough.
PeakList ListByEveryLine(qint32 count, const SpectrumLineArray &lines, float spacing, bool envelope)
{
    std::vector<float> w(lines.size(), 0.0f);
    for (size_t g = 1; g < lines.size(); ++g)
        w[g] = envelope ? lines[g] : ConvertLineAmplitude(lines[g], float(double(g) * spacing), MmPerS, 0, 1.0f);
    const float rightNudge = envelope ? 1e-9f : 1e-7f;
    const qsizetype n = qsizetype(w.size()) - 1;
    PeakList list;
    list.PeakFrequency.assign(size_t(n + 1), 0.0f);
    list.PeakAmplitude.assign(size_t(n + 1), 0.0f);
    if (n < 1)
        return list;
    list.PeakFrequency[1] = spacing;
    list.PeakAmplitude[1] = w[1];
    for (qsizetype k = 2; k <= n - 1; ++k) {
        float &c = w[size_t(k)], &r = w[size_t(k + 1)], &l = w[size_t(k - 1)];
        if (!(c >= r && c >= l))
            continue;
        r = r == 0.0f ? 1e-8f : r;
        l = l == 0.0f ? 1e-8f : l;
        l = l == c ? l - 1e-9f : l;
        l = l < 0 ? 1e-8f : l;
        r = r == c ? r - rightNudge : r;
        r = r < 0 ? 1e-8f : r;
        const float delta = PeakLineOffset(c / r, c / l);
        list.PeakFrequency[size_t(k)] = float(double(spacing) * (double(k) + double(delta)));
        list.PeakAmplitude[size_t(k)] = float(std::sqrt(double(l) * l + double(c) * c + double(r) * r));
    }
    OrderByEveryPair(count, list.PeakAmplitude, list.PeakFrequency);
    return list;
}

TEST(PeakOrder, ListsSameAsTestingEveryLine)
{
    // Lines of few values, so that flat runs, runs of zeros, plateaus and
    // neighbouring candidates meet in every arrangement; some just below
    // others by the nudges a candidate gives its neighbours (1e-7, 1e-9).
    const float values[] = {0, 0, 1, 1, 2, 3, 0.5f, -1, 1.0f - 1e-7f, 1e-8f, 1e-8f - 1e-9f};
    std::mt19937 random(54321);
    for (int round = 0; round < 3000; ++round) {
        const size_t size = size_t(random() % 70);
        const qint32 count = qint32(random() % 40);
        const bool envelope = round % 2 == 0;
        SpectrumLineArray lines(size);
        for (float &v : lines)
            v = values[random() % std::size(values)];
        PeakList list;
        if (envelope)
            BuildEnvelopePeakList(count, lines, 2.0f, list);
        else
            BuildPeakList(count, lines, 2.0f, MmPerS, DetectionCode::Rms, list);
        if (lines.empty())
            continue;
        const PeakList expected = ListByEveryLine(count, lines, 2.0f, envelope);
        ASSERT_TRUE(SameFloats(list.PeakAmplitude, expected.PeakAmplitude)
                    && SameFloats(list.PeakFrequency, expected.PeakFrequency))
            << "round " << round << ", " << size << " lines, " << count << " asked for";
    }
}

} // namespace

namespace {

TEST(PeakOrder, HighestPeaksSameAsTheFrontOfTheWholeList)
{
    // Lines of few values (ties between candidates, plateaus, the nudges'
    // neighbours, lines at or below 0 and beyond any float) in every display
    // unit, including those that scale by the line's frequency; counts around
    // the number of lines and of candidates.
    const float values[] = {0,    0,    1,    1,     2,    3,   0.5f, -1, 1.0f - 1e-7f, 1e-8f,
                            1e-9f, 4e-7f, 2.5f, 1e-20f, std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    const qint32 units[] = {UnitCode::MmPerS, UnitCode::InchPerS, UnitCode::G, UnitCode::Um, UnitCode::Mils,
                            UnitCode::MilliVolt};
    std::mt19937 random(777);
    for (int round = 0; round < 4000; ++round) {
        const size_t size = size_t(random() % (round % 4 == 0 ? 2000 : 120));
        const qint32 count = qint32(random() % 50) - 2;
        const qint32 unit = units[random() % std::size(units)];
        const quint8 detection = quint8(random() % 3);
        // Some rounds without the rarer values, as real spectra are.
        const size_t kinds = round % 3 == 0 ? std::size(values) : 8;
        const float spacing = round % 5 == 0 ? 0.125f : 2.0f;
        SpectrumLineArray lines(size);
        for (float &v : lines)
            v = values[random() % kinds];
        PeakList whole, highest;
        BuildPeakList(count, lines, spacing, unit, detection, whole);
        BuildHighestPeaks(count, lines, spacing, unit, detection, highest);
        if (lines.empty()) {
            EXPECT_TRUE(highest.PeakAmplitude.empty());
            continue;
        }
        const size_t kept = std::min(size_t(std::max(count, 0)) + 1, whole.PeakAmplitude.size());
        whole.PeakAmplitude.resize(kept);
        whole.PeakFrequency.resize(kept);
        ASSERT_TRUE(SameFloats(highest.PeakAmplitude, whole.PeakAmplitude)
                    && SameFloats(highest.PeakFrequency, whole.PeakFrequency))
            << "round " << round << ", " << size << " lines, " << count << " asked for, unit " << unit << "\n"
            << Dump(highest) << "\n"
            << Dump(whole);
    }
}

TEST(PeakOrder, HighestPeaksOfMeasuredLookingSpectra)
{
    // Long spectra as instruments give them: a low ripple with peaks standing
    // out (some of them flat-topped over two or three equal lines, some just
    // 1e-8 above the ripple, some as tall as each other), at the front and in
    // blocks of their own, or a slope with small peaks, in three display units.
    struct Shape
    {
        const char *name;
        float base, slope, ripple, peak; // slope: rise a line
        int every, flat;
    };
    const Shape shapes[] = {
        {"peaks every 198 lines", 0.05f, 0, 0.02f, 2.0f, 198, 1},
        {"flat-topped peaks", 0.05f, 0, 0.02f, 2.0f, 150, 3},
        {"peaks of equal height close together", 0.05f, 0, 0.02f, 1.0f, 7, 2},
        {"peaks just above the ripple", 0.05f, 0, 1e-8f, 1e-8f, 90, 1},
        {"tiny lines", 2e-9f, 0, 1e-9f, 3e-8f, 64, 2},
        {"no peaks", 0.05f, 0, 0.02f, 0.0f, 100000, 1},
        // Most blocks' largest line is their last, rising into the next.
        {"small peaks on a rising slope", 0, 1e-4f, 0, 0.005f, 500, 1},
    };
    const qint32 units[] = {UnitCode::MmPerS, UnitCode::G, UnitCode::Um};
    for (const Shape &shape : shapes) {
        for (const qint32 unit : units) {
            SCOPED_TRACE(std::string(shape.name) + ", unit " + std::to_string(unit));
            SpectrumLineArray lines(12806, 0.0f);
            for (size_t j = 1; j <= 12800; ++j) {
                lines[j] = shape.base + shape.slope * float(j) + shape.ripple * float(std::sin(double(j) * 0.37));
                if (int(j) % shape.every < shape.flat)
                    lines[j] += shape.peak * float(1 + (j / size_t(shape.every)) % 3);
            }
            PeakList whole, highest;
            BuildPeakList(20, lines, 0.125f, unit, DetectionCode::Rms, whole);
            BuildHighestPeaks(20, lines, 0.125f, unit, DetectionCode::Rms, highest);
            whole.PeakAmplitude.resize(21);
            whole.PeakFrequency.resize(21);
            EXPECT_TRUE(SameFloats(highest.PeakAmplitude, whole.PeakAmplitude)
                        && SameFloats(highest.PeakFrequency, whole.PeakFrequency))
                << Dump(highest) << "\n"
                << Dump(whole);
        }
    }
}

} // namespace
