/*
 * Checks the two spectrum block converters against hand-worked numbers, damaged input and random
 * bytes. One helper packs float lists into raw bytes, `run` passes them to SpectrumOverallValues
 * behind a padded start, and `lineAt` reads converted floats back. The coast-down tests call
 * ConvertSpectrumBlob directly. Both converters write into an array that the caller has already
 * sized, so the tests allocate it first, and an array that is too small makes the call fail.
 */
#include "common/bytereaders.h"
#include "common/spectrumblock.h"

#include <QRandomGenerator>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

QByteArray floats(const std::vector<float> &values, int pad = 0)
{
    // The pad bytes move the data to a non-zero start. A converter that ignored its start offset
    // would read 0x55 bytes and miss the expected values.
    QByteArray b(pad, '\x55');
    for (float v : values)
        b.append(reinterpret_cast<const char *>(&v), 4); // the test machine is little-endian
    return b;
}

float lineAt(const QByteArray &b, int i)
{
    return *ReadSingleAt(b, 4 * qint64(i));
}

struct Result {
    bool ok;
    qint16 unit;
    qint32 count;
    QByteArray velocity;
    SpectrumOverall overall;
};

Result run(const std::vector<float> &lines, qint16 unit, qint16 detection, float spacing)
{
    // The input begins at byte 8 and the output holds exactly four bytes per line, so there is no
    // slack at the end of either array. The unit travels both ways through `r.unit`, because the
    // converter may replace it.
    Result r{};
    r.unit = unit;
    r.velocity = QByteArray(int(4 * lines.size()), '\0');
    r.ok = SpectrumOverallValues(floats(lines, 8), 8, qint32(lines.size()), r.unit, detection, r.velocity, r.count,
                                 spacing, r.overall);
    return r;
}

} // namespace

TEST(SpectrumBlock, OneLineWorkedExamples)
{
    const double s2 = std::sqrt(2.0);
    {
        SCOPED_TRACE("mm/s");
        const Result r = run({1.0f}, 2, 0, 0.5f);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.count, 1);
        EXPECT_EQ(lineAt(r.velocity, 0), 1.0f);
        EXPECT_EQ(r.overall.ValuePeakMaxV, 1.0f);
        EXPECT_EQ(r.overall.FreqPeakMaxV, 0.0f);
        EXPECT_FLOAT_EQ(r.overall.TotalRMSV, 1.0f);
        EXPECT_NEAR(r.overall.TotalPeakV, 1.414214, 1e-6);
        EXPECT_NEAR(r.overall.TotalRMSD, 0.3183099, 1e-7);
        EXPECT_NEAR(r.overall.TotalPeakD, 0.3183099 * s2, 1e-6);
        EXPECT_NEAR(r.overall.TotalRMSA, 3.14159265358 / 9810, 1e-9);
    }
    {
        SCOPED_TRACE("g");
        const Result r = run({1.0f}, 1, 0, 0.5f);
        ASSERT_TRUE(r.ok);
        EXPECT_NEAR(r.overall.TotalRMSA, 1.0, 1e-7);
        // 1 g is 9810 mm/s2; divided by pi, the angular frequency at 0.5 Hz, it becomes 3122.62
        // mm/s.
        EXPECT_NEAR(lineAt(r.velocity, 0), 3122.62, 0.01);
        EXPECT_NEAR(r.overall.TotalRMSV, 3122.62, 0.01);
    }
    {
        SCOPED_TRACE("P-P");
        const Result r = run({2.828427f}, 2, 2, 1.0f);
        // 2.828427 is 2 sqrt(2), the ratio of peak-to-peak to RMS, so the stored line is the RMS
        // value 1.
        EXPECT_NEAR(lineAt(r.velocity, 0), 1.0, 1e-6);
    }
    {
        SCOPED_TRACE("thou");
        const Result r = run({1.0f}, 8, 0, 0.5f);
        ASSERT_TRUE(r.ok);
        // Thou comes back as 7, the code of mils; one of either is 0.0254 mm.
        EXPECT_EQ(r.unit, 7);
        EXPECT_NEAR(r.overall.TotalRMSD, 0.0254, 1e-8);
        EXPECT_NEAR(lineAt(r.velocity, 0), 0.0254 * 3.14159265358, 1e-7);
    }
    {
        SCOPED_TRACE("mV");
        const Result r = run({7.0f}, 9, 1, 1.0f);
        // For unit 9 just the detection is converted: 7 / sqrt(2) lands in both the velocity line
        // and the displacement total, with no frequency factor.
        EXPECT_NEAR(lineAt(r.velocity, 0), 7.0 / s2, 1e-5);
        EXPECT_NEAR(r.overall.TotalRMSD, 7.0 / s2, 1e-5);
    }
}

TEST(SpectrumBlock, TotalsAndHighestLineOverSeveralLines)
{
    // Lines at 1 and 2 Hz: displacement 1/2pi and 2/4pi, velocity 1 and 2.
    const Result r = run({1.0f, 2.0f, 2.0f}, 2, 0, 1.0f);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.overall.ValuePeakMaxV, 2.0f);
    EXPECT_EQ(r.overall.FreqPeakMaxV, 1.0f); // the first of the two equal lines
    // Totals are roots of summed squares: sqrt(1 + 4 + 4) = 3.
    EXPECT_NEAR(r.overall.TotalRMSV, 3.0, 1e-6);
    const double d0 = 1 / 6.28318530716, d1 = 2 / (2 * 6.28318530716), d2 = 2 / (3 * 6.28318530716);
    EXPECT_NEAR(r.overall.TotalRMSD, std::sqrt(d0 * d0 + d1 * d1 + d2 * d2), 1e-7);

    const Result zeros = run({0, 0, 0}, 2, 0, 1.0f);
    ASSERT_TRUE(zeros.ok);
    EXPECT_EQ(zeros.overall.ValuePeakMaxV, 0.0f);
    EXPECT_EQ(zeros.overall.FreqPeakMaxV, 0.0f);
    EXPECT_EQ(zeros.overall.TotalPeakA, 0.0f);

    // An unknown unit keeps the previous line's values (none before the first line).
    const Result unknown = run({5.0f, 6.0f}, 12, 0, 1.0f);
    ASSERT_TRUE(unknown.ok);
    EXPECT_EQ(lineAt(unknown.velocity, 1), 0.0f);
    EXPECT_EQ(unknown.overall.TotalRMSV, 0.0f);
}

TEST(SpectrumBlock, BadBlocksFailWithoutReadingOutside)
{
    qint16 unit = 2;
    qint32 count = 0;
    SpectrumOverall overall;
    QByteArray out(12, '\0');
    const QByteArray in = floats({1, 2, 3}).left(10); // ends inside line 2
    EXPECT_FALSE(SpectrumOverallValues(in, 0, 3, unit, 0, out, count, 1, overall));
    EXPECT_EQ(lineAt(out, 0), 1.0f);
    EXPECT_EQ(lineAt(out, 1), 2.0f);

    QByteArray tooSmall(4, '\0');
    EXPECT_FALSE(SpectrumOverallValues(floats({1, 2}), 0, 2, unit, 0, tooSmall, count, 1, overall));
    EXPECT_FALSE(SpectrumOverallValues(floats({1}), 0, -1, unit, 0, out, count, 1, overall));
    EXPECT_FALSE(SpectrumOverallValues(floats({1}), -4, 1, unit, 0, out, count, 1, overall));
    // Four bytes times this count does not fit in 32 bits, so a size check in 32-bit arithmetic
    // could wrap and accept it.
    EXPECT_FALSE(SpectrumOverallValues(floats({1}), 0, 0x7FFFFFFF, unit, 0, out, count, 1, overall));
    // 3e38 m/s times 1000 is beyond the float range of about 3.4e38, and the call has to report
    // that as a failure.
    unit = 3;
    EXPECT_FALSE(SpectrumOverallValues(floats({3e38f}), 0, 1, unit, 0, out, count, 1, overall)); // overflow
}

TEST(SpectrumBlock, CoastDownLayouts)
{
    // Layout 0: speed, amplitude, phase; layout 1 and 2: 20-byte records of two channels.
    const QByteArray one = floats({10, 2, 45, 0, 3, 90}, 40);
    QByteArray out(24, '\0');
    ASSERT_TRUE(ConvertSpectrumBlob(one, 40, 0, 2, 2, out));
    EXPECT_EQ(lineAt(out, 0), 10.0f);
    EXPECT_EQ(lineAt(out, 1), 2.0f);
    EXPECT_EQ(lineAt(out, 2), 45.0f);
    EXPECT_EQ(lineAt(out, 4), 3.0f);

    const QByteArray two = floats({10, 1, 11, 2, 22, 20, 3, 33, 4, 44}, 40);
    // From the record 10, 1, 11, 2, 22 layout 1 takes 1 and 11, and layout 2 takes 2 and 22; both
    // share the speed. The output has three floats per record, so index 3 is the second speed.
    ASSERT_TRUE(ConvertSpectrumBlob(two, 40, 1, 2, 2, out));
    EXPECT_EQ(lineAt(out, 1), 1.0f);
    EXPECT_EQ(lineAt(out, 2), 11.0f);
    EXPECT_EQ(lineAt(out, 3), 20.0f);
    EXPECT_EQ(lineAt(out, 4), 3.0f);
    ASSERT_TRUE(ConvertSpectrumBlob(two, 40, 2, 2, 2, out));
    EXPECT_EQ(lineAt(out, 1), 2.0f);
    EXPECT_EQ(lineAt(out, 2), 22.0f);
    EXPECT_EQ(lineAt(out, 5), 44.0f);
}

TEST(SpectrumBlock, CoastDownUnits)
{
    struct Case {
        qint16 unit;
        float speed, amplitude;
        double expected;
    };
    // The speed acts as the frequency in Hz, so `w` is the angular frequency at 10. For example,
    // 100 um is 0.1 mm and becomes 6.28 mm/s. Units 0 and 1 divide by it and must give 0 at speed
    // 0.
    const double w = 10 * 6.28318530716;
    const Case cases[] = {
        {0, 10, 1000, 1000 / w}, {0, 0, 1000, 0},          {1, 10, 1, 9810 / w}, {1, 0, 1, 0},
        {2, 10, 3, 3},           {9, 10, 3, 3},            {3, 10, 0.5f, 500},   {4, 10, 1, 25.4},
        {5, 10, 100, w * 0.1},   {6, 10, 0.001f, w * 0.001}, {7, 10, 1, w * 0.0254}, {8, 10, 1, w * 0.0254},
        {11, 10, 4, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.unit);
        QByteArray out(12, '\0');
        ASSERT_TRUE(ConvertSpectrumBlob(floats({c.speed, c.amplitude, 7}), 0, 0, 1, c.unit, out));
        // The lower limit of 1.0 leaves a tolerance of 1e-5 where the expected value is 0.
        EXPECT_NEAR(lineAt(out, 1), c.expected, 1e-5 * std::max(1.0, std::fabs(c.expected)));
        EXPECT_EQ(lineAt(out, 2), 7.0f);
    }
}

TEST(SpectrumBlock, CoastDownBadInput)
{
    QByteArray out(24, '\0');
    const QByteArray in = floats({10, 1, 2, 20, 3}); // second record cut short
    EXPECT_FALSE(ConvertSpectrumBlob(in, 0, 0, 2, 2, out));
    EXPECT_EQ(lineAt(out, 1), 1.0f);
    // The speed 20 of the cut record could still be read, yet nothing of it is stored: an
    // incomplete record leaves its output untouched.
    EXPECT_EQ(lineAt(out, 3), 0.0f);
    EXPECT_FALSE(ConvertSpectrumBlob(floats({1, 2, 3}), 0, 3, 1, 2, out)); // unknown layout
    EXPECT_FALSE(ConvertSpectrumBlob(floats({1, 2, 3}), 0, 0, -1, 2, out));
    QByteArray small(8, '\0');
    EXPECT_FALSE(ConvertSpectrumBlob(floats({1, 2, 3}), 0, 0, 1, 2, small));
}

TEST(SpectrumBlock, RandomBlocksUnderTheSanitizers)
{
    QRandomGenerator rng(99);
    for (int round = 0; round < 500; ++round) {
        QByteArray in(int(rng.bounded(64)), '\0');
        for (char &c : in)
            c = char(rng.bounded(256));
        QByteArray out(int(rng.bounded(64)), '\0');
        // Upper bounds are exclusive: start runs from -8 to 63 and count from -2 to 19, so valid
        // and invalid blocks are mixed.
        const qint32 start = qint32(rng.bounded(-8, 64));
        const qint32 count = qint32(rng.bounded(-2, 20));
        qint16 unit = qint16(rng.bounded(-1, 12));
        qint32 outCount = 0;
        SpectrumOverall overall;
        const int size = out.size();
        // The results are ignored, since either outcome is allowed for random bytes. The unit is
        // passed by reference, so the second call gets whatever the first left in it.
        SpectrumOverallValues(in, start, count, unit, qint16(rng.bounded(3)), out, outCount, 1.0f, overall);
        ConvertSpectrumBlob(in, start, qint16(rng.bounded(4)), count, unit, out);
        EXPECT_EQ(out.size(), size);
    }
}
