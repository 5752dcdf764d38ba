/*
 * Checks the conversions between stored RMS velocity in mm/s and the units, detections and
 * decibels shown to the user. Small tables of hand-worked values pin down the functions for single
 * values. The array versions are then compared bit for bit with ConvertLineAmplitude, so that
 * function is the reference for them. SelectOverallValue is called with preset outputs to show
 * which it writes. The last test depends on a stored setting, so the order of its steps matters.
 */
#include "common/settingsstore.h"
#include "common/types.h"
#include "common/units.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <iterator>
#include <limits>
#include <vector>

TEST(Units, NamesOfEveryCode)
{
    // The position in this array is the unit code that the other tables use, so 5 is um and 9 is
    // mV.
    const char *units[] = {"mm/s2", "g", "mm/s", "m/s", "inch/s", "um", "mm", "mils", "thou", "mV"};
    for (int code = 0; code <= 9; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(UnitTextByCode(code), QString::fromLatin1(units[code]));
        EXPECT_EQ(UnitText(quint8(code)), QString::fromLatin1(units[code]));
    }
    EXPECT_TRUE(UnitTextByCode(-1).isEmpty());
    EXPECT_TRUE(UnitTextByCode(10).isEmpty());
    EXPECT_EQ(DetectionText(0), QStringLiteral("RMS"));
    // Codes 50 to 52 name the same detections as 0 to 2; 3 and 53 are the first codes past each
    // group.
    EXPECT_EQ(DetectionText(50), QStringLiteral("RMS"));
    EXPECT_EQ(DetectionText(51), QStringLiteral("Peak"));
    EXPECT_EQ(DetectionText(2), QStringLiteral("P-P"));
    EXPECT_EQ(DetectionText(52), QStringLiteral("P-P"));
    EXPECT_TRUE(DetectionText(3).isEmpty());
    EXPECT_TRUE(DetectionText(53).isEmpty());
}

TEST(Units, ConvertLineAmplitudeTable)
{
    struct Case {
        float amplitude, frequency;
        int unit, detection;
        float sensitivity;
        double expected;
    };
    // The input is 1 mm/s at 100 Hz, with angular frequency 628.3185. Acceleration is 628.3185 /
    // 9810 = 0.0640488 g, displacement 1000 / 628.3185 = 1.59155 um, and that over 25.4 gives
    // 0.0626594 mils. For mV the value is divided by the sensitivity if that is positive: 50 / 100
    // = 0.5, while 0 and -3 leave 50 undivided.
    const Case cases[] = {
        {1, 100, 1, 0, 0, 0.0640488},
        {1, 100, 5, 0, 0, 1.59155},
        {1, 100, 7, 0, 0, 0.0626594},
        {1, 100, 8, 0, 0, 0.0626594}, // thou converts as mils
        {1, 100, 4, 0, 0, 0.0393701},
        {1, 100, 2, 2, 0, 2.828427},
        {1, 100, 2, 51, 0, 1.414214},
        {1, 100, 2, 0, 0, 1.0},
        {50, 100, 9, 0, 100, 0.5},
        {50, 100, 9, 1, 0, 70.71068},
        {50, 100, 9, 0, -3, 50.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "unit " << c.unit << " detection " << c.detection);
        EXPECT_NEAR(ConvertLineAmplitude(c.amplitude, c.frequency, c.unit, quint8(c.detection), c.sensitivity),
                    c.expected, std::fabs(c.expected) * 2e-6);
    }
    // Frequency 0, units that are not display units and unknown detections give the floor.
    for (int unit : {0, 2, 3, 6, 12})
        EXPECT_EQ(ConvertLineAmplitude(5, 0, unit, 0, 0), AmplitudeFloor);
    // These codes have names but are no display units here, so they give the floor even at a valid
    // frequency.
    for (int unit : {0, 3, 6})
        EXPECT_EQ(ConvertLineAmplitude(1, 100, unit, 0, 0), AmplitudeFloor);
    EXPECT_EQ(ConvertLineAmplitude(1, 100, 2, 7, 0), AmplitudeFloor);
    EXPECT_EQ(ConvertLineAmplitude(-1, 100, 2, 0, 0), AmplitudeFloor);
}

TEST(Units, ArrayConversionGivesTheValuesOfOneLineAtATime)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // The values cover zero of both signs, a negative, NaN, infinity and numbers close to both
    // ends of the float range, where a faster array path could part from the single-line one.
    const float lines[] = {3, 0, 1, -1, 2.5f, 1e-30f, nan, inf, -0.0f, 7e30f, 0.25f, 1e-45f};
    const qsizetype count = qsizetype(std::size(lines));
    for (int unit = 0; unit <= 12; ++unit) {
        for (int detection : {0, 1, 2, 51, 7}) {
            for (float sensitivity : {0.0f, 100.0f, -3.0f}) {
                for (float spacing : {0.125f, 1e-45f, 0.0f, -0.0f, -2.0f, nan, inf}) {
                    SCOPED_TRACE(testing::Message() << "unit " << unit << " detection " << detection
                                                    << " sensitivity " << sensitivity << " spacing " << spacing);
                    // The sentinel at `end` stays as it was.
                    std::vector<float> out(size_t(count), -7.0f);
                    ConvertLineAmplitudes(lines, 0, count - 1, spacing, unit, quint8(detection), sensitivity,
                                          out.data());
                    EXPECT_EQ(out.back(), -7.0f);
                    for (qsizetype g = 0; g < count - 1; ++g) {
                        const float one = ConvertLineAmplitude(lines[g], float(double(g) * spacing), unit,
                                                               quint8(detection), sensitivity);
                        // Comparing bytes is stricter than ==, which would reject two equal NaNs
                        // and accept 0.0 for -0.0.
                        EXPECT_EQ(std::memcmp(&out[size_t(g)], &one, sizeof one), 0) << "line " << g;
                    }
                    // A range from line 2 leaves the lines before it alone.
                    std::vector<float> part(size_t(count), -7.0f);
                    ConvertLineAmplitudes(lines, 2, count, spacing, unit, quint8(detection), sensitivity,
                                          part.data());
                    EXPECT_EQ(part[0], -7.0f);
                    EXPECT_EQ(part[1], -7.0f);
                    EXPECT_EQ(std::memcmp(&part[2], &out[2], sizeof(float) * size_t(count - 3)), 0);
                }
            }
        }
    }
}

// Each line at a frequency of its own (a curve's running sum of the spacing),
// also written over the amplitudes themselves.
TEST(Units, ArrayConversionAtOwnFrequenciesGivesTheValuesOfOneLineAtATime)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const float lines[] = {3, 0, 1, -1, 2.5f, 1e-30f, nan, inf, -0.0f, 7e30f, 0.25f, 1e-45f};
    const float frequencies[] = {0, 0.1f + 0.1f + 0.1f, 1e-45f, 100, -2, nan, inf, 6400.0001f, -0.0f, 12.5f, 3e38f, 0.3f};
    const qsizetype count = qsizetype(std::size(lines));
    for (int unit = 0; unit <= 12; ++unit) {
        for (int detection : {0, 1, 2, 51, 7}) {
            for (float sensitivity : {0.0f, 100.0f, -3.0f}) {
                SCOPED_TRACE(testing::Message() << "unit " << unit << " detection " << detection << " sensitivity "
                                                << sensitivity);
                // The sentinel after `count - 1` lines stays as it was.
                std::vector<float> out(size_t(count), -7.0f);
                // One line fewer than the array holds is converted here, while the in-place call
                // below converts all of them.
                ConvertLineAmplitudesAt(lines, frequencies, count - 1, unit, quint8(detection), sensitivity, out.data());
                EXPECT_EQ(out.back(), -7.0f);
                std::vector<float> inPlace(std::begin(lines), std::end(lines));
                // Source and target are the same array, so an amplitude must be read before its
                // own result is written. The reference values below come from `lines`, which stays
                // unchanged.
                ConvertLineAmplitudesAt(inPlace.data(), frequencies, count, unit, quint8(detection), sensitivity,
                                        inPlace.data());
                for (qsizetype g = 0; g < count; ++g) {
                    const float one = ConvertLineAmplitude(lines[g], frequencies[g], unit, quint8(detection), sensitivity);
                    if (g < count - 1)
                        EXPECT_EQ(std::memcmp(&out[size_t(g)], &one, sizeof one), 0) << "line " << g;
                    EXPECT_EQ(std::memcmp(&inPlace[size_t(g)], &one, sizeof one), 0) << "line " << g << " in place";
                }
            }
        }
    }
}

TEST(Units, ZeroAmplitudeIsTakenAsTheFloorWithoutChangingTheCallersData)
{
    SpectrumLineArray lines{0.0f};
    EXPECT_EQ(ConvertLineAmplitude(lines[0], 10, 2, 0, 0), AmplitudeFloor);
    EXPECT_EQ(lines[0], 0.0f);
    // The zero is raised to the floor before the unit conversion, so the result is the converted
    // floor, 1e-18 * 62.83 / 9810 g, and not the floor itself.
    const float g = ConvertLineAmplitude(lines[0], 10, 1, 0, 0);
    EXPECT_NEAR(g, 1e-18 * 62.8318530716 / 9810, 1e-27);
    EXPECT_GT(g, 0.0f);
}

TEST(Units, SelectOverallValueTable)
{
    // Totals: RMSD, RMSV, RMSA, PeakD, PeakV, PeakA.
    const float t[6] = {0.01f, 2.0f, 0.3f, 0.02f, 3.0f, 0.5f};
    struct Case {
        bool metric;
        int kind;
        int detection;
        int unitIn;
        int unitOut;
        int detectionOut;
        const char *unitText;
        double expected;
    };
    // Kinds 1 and 2 follow the metric flag, kind 3 gives g either way, and kind 5 keeps the unit
    // passed in. Detections 50 to 52 come back as 0 to 2. Peak-to-peak is twice the peak total:
    // 0.02 mm * 2 * 1000 / 25.4 = 1.5748 mils.
    const Case cases[] = {
        {true, 0, 51, 0, 2, 1, "mm/s", 3.0},
        {true, 1, 0, 0, 2, 0, "mm/s", 2.0},
        {false, 1, 0, 0, 4, 0, "inch/s", 2.0 / 25.4},
        {false, 2, 2, 0, 7, 2, "mils", 0.02 * 2 * 1000 / 25.4},
        {true, 2, 50, 0, 5, 0, "um", 10.0},
        {true, 3, 0, 0, 1, 0, "g", 0.3},
        {false, 3, 52, 0, 1, 2, "g", 1.0},
        {true, 5, 0, 0, 0, 0, "mm/s2", 0.3 * 9810},
        {true, 5, 2, 3, 3, 2, "m/s", 3.0 * 2 / 1000},
        {true, 5, 1, 6, 6, 1, "mm", 0.02},
        {true, 5, 0, 8, 8, 0, "thou", 0.01 * 1000 / 25.4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " detection " << c.detection);
        quint8 detection = quint8(c.detection);
        // No case expects a negative value, so -1 left in place shows that nothing was written.
        float value = -1;
        qint32 unit = c.unitIn;
        QString unitText, detectionText;
        SelectOverallValue(c.metric, c.kind, detection, t[0], t[1], t[2], t[3], t[4], t[5], value, unit, unitText,
                           detectionText, 0, QString());
        EXPECT_EQ(detection, c.detectionOut);
        EXPECT_EQ(unit, c.unitOut);
        EXPECT_EQ(unitText, QString::fromLatin1(c.unitText));
        EXPECT_EQ(detectionText, DetectionText(detection));
        EXPECT_NEAR(value, c.expected, std::fabs(c.expected) * 1e-6);
    }
}

TEST(Units, SelectOverallValueRawUnitAndUnwrittenValues)
{
    quint8 detection = 0;
    float value = -1;
    qint32 unit = 0;
    QString unitText, detectionText;
    // Kind 9 takes the first total, the RMS displacement slot, as the raw reading and sets the
    // unit to 9. A raw unit of "mm/s" is shown as mV, whereas "V" and an empty text are passed on.
    SelectOverallValue(true, 9, detection, 4, 5, 6, 7, 8, 9, value, unit, unitText, detectionText, 0,
                       QStringLiteral("mm/s"));
    EXPECT_EQ(unit, 9);
    EXPECT_EQ(unitText, QStringLiteral("mV"));
    EXPECT_EQ(value, 4.0f);
    // A sensitivity of 2 divides the raw total: 4 / 2 = 2.
    SelectOverallValue(true, 9, detection, 4, 5, 6, 7, 8, 9, value, unit, unitText, detectionText, 2, QString());
    EXPECT_TRUE(unitText.isEmpty());
    EXPECT_EQ(value, 2.0f);
    SelectOverallValue(true, 9, detection, 4, 5, 6, 7, 8, 9, value, unit, unitText, detectionText, 0,
                       QStringLiteral("V"));
    EXPECT_EQ(unitText, QStringLiteral("V"));

    // The text still holds "V" from the call before, so finding it empty shows that an unknown
    // unit clears it. The value is left as the caller had it.
    value = -1;
    unit = 12;
    SelectOverallValue(true, 5, detection, 4, 5, 6, 7, 8, 9, value, unit, unitText, detectionText, 0, QString());
    EXPECT_EQ(unit, 12);
    EXPECT_TRUE(unitText.isEmpty());
    EXPECT_EQ(value, -1.0f);
    // An unknown detection is handed back unchanged and selects no total, so the value stays at
    // -1.
    detection = 7;
    SelectOverallValue(true, 1, detection, 4, 5, 6, 7, 8, 9, value, unit, unitText, detectionText, 0, QString());
    EXPECT_EQ(detection, 7);
    EXPECT_EQ(value, -1.0f);
}

TEST(Units, DecibelsAndBack)
{
    struct Case {
        float amplitude;
        float dB;
    };
    // The scale is 20 log10(amplitude) + 100: 0.001 gives -60 + 100 = 40 dB.
    const Case cases[] = {{1.0f, 100.0f}, {0.001f, 40.0f}, {0.1f, 80.0f}, {10.0f, 120.0f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.amplitude);
        EXPECT_NEAR(AmplitudeToDb(c.amplitude), c.dB, 1e-4);
        EXPECT_NEAR(DbToAmplitude(c.dB), c.amplitude, c.amplitude * 1e-6);
    }
    // 0.00001 is the amplitude at 0 dB. Zero and negative amplitudes have no logarithm and also
    // give 0 dB.
    EXPECT_EQ(AmplitudeToDb(0.00001f), 0.0f);
    EXPECT_EQ(AmplitudeToDb(0.0f), 0.0f);
    EXPECT_EQ(AmplitudeToDb(-3.0f), 0.0f);
    EXPECT_NEAR(DbToAmplitude(0.0f), 0.00001f, 1e-12);
    // 900 dB would be 10^40, beyond the float range, and gives 0. 870 dB is 10^38.5, about
    // 3.16e38, and still fits.
    EXPECT_EQ(DbToAmplitude(900.0f), 0.0f);
    EXPECT_GT(DbToAmplitude(870.0f), 0.0f);
}

TEST(Units, BriselAmplitudesToStoredVelocity)
{
    struct Case {
        int code;
        float value, frequency;
        double expected;
    };
    const double s2 = std::sqrt(2.0);
    // From code 1 to 24 the codes come in threes: RMS, peak, peak-to-peak, with divisors 1,
    // sqrt(2) and 2 sqrt(2). 159.155 um at 1 Hz is 0.159155 * 2 pi = 1 mm/s. Acceleration in g is
    // scaled by 1560.71 / frequency, and frequency 0 gives 0. That constant is not 9810 / (2 pi) =
    // 1561.31, which the line conversions use, and the tolerance here is tight enough to tell them
    // apart.
    const Case cases[] = {
        {0, 3.5f, 10, 3.5},
        {1, 3.5f, 10, 3.5},
        {2, 1.4142135f, 10, 1.0},
        {3, 2.828427f, 10, 1.0},
        {4, 159.155f, 1, 1.0},
        {5, 159.155f, 1, 1.0 / s2},
        {6, 159.155f, 1, 1.0 / (2 * s2)},
        {7, 0.159155f, 1, 1.0},   // mm displacement: 1000 um
        {8, 0.159155f, 1, 1.0 / s2},
        {9, 0.159155f, 1, 1.0 / (2 * s2)},
        {10, 0.001f, 0, 1.0},     // m/s: 1 mm/s
        {11, 0.001f, 0, 1.0 / s2},
        {12, 0.001f, 0, 1.0 / (2 * s2)},
        {14, 1.0f, 1560.71f, 1.0 / s2},
        {14, 1.0f, 0, 0.0},
        {17, 1.0f, 5, 25.4 / s2},
        {20, 159.155f, 1, 25.4 / s2},
        {21, 159.155f, 1, 25.4 / (2 * s2)},
        {23, 159.155f, 1, 25.4 / s2},
        {25, 21.5f, 3, 21.5},     // temperatures and speeds pass unchanged
        {13, 1.0f, 1560.71f, 1.0},
        {13, 1.0f, 0, 0.0},
        {15, 1.0f, 0, 0.0},
        {16, 1.0f, 5, 25.4},
        {18, 1.0f, 5, 25.4 / (2 * s2)},
        {19, 159.155f, 1, 25.4},
        {22, 159.155f, 1, 25.4},
        {24, 159.155f, 1, 25.4 / (2 * s2)},
        {30, 7.0f, 1, 7.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        // The fixed 1e-5 is needed for the cases that expect 0, where a relative tolerance would
        // vanish.
        EXPECT_NEAR(ConvertAmplitude(c.code, c.value, c.frequency), c.expected, 1e-5 + std::fabs(c.expected) * 1e-6);
    }
}

TEST(Units, ConvertByUnitSettingFollowsTheUnitSetting)
{
    // These checks expect metric results, so they must run before Unit is saved as "1" below.
    EXPECT_NEAR(ConvertByUnitSetting(25.4f, 10, 1, 0), 25.4, 1e-5);
    EXPECT_NEAR(ConvertByUnitSetting(1.0f, 10, 2, 0), 15.9155, 1e-4);
    EXPECT_NEAR(ConvertByUnitSetting(1560.71f, 1, 3, 0), 1.0, 1e-6);
    EXPECT_NEAR(ConvertByUnitSetting(1.0f, 10, 1, 51), std::sqrt(2.0), 1e-6);
    EXPECT_NEAR(ConvertByUnitSetting(1.0f, 10, 1, 52), 2 * std::sqrt(2.0), 1e-6);
    SaveSetting(QStringLiteral("Settings"), QStringLiteral("Unit"), QStringLiteral("1"));
    // With Unit at "1", 25.4 mm/s reads as 1 inch/s, and kind 0 behaves like kind 1. Displacement
    // turns from um into mils: 25.4 mm/s at 10 Hz is 404.25 um, or 15.9155 mils. Acceleration
    // stays in g under both settings.
    EXPECT_NEAR(ConvertByUnitSetting(25.4f, 10, 1, 0), 1.0, 1e-6);
    EXPECT_NEAR(ConvertByUnitSetting(25.4f, 10, 0, 0), 1.0, 1e-6);
    EXPECT_NEAR(ConvertByUnitSetting(25.4f, 10, 2, 0), 15.9155, 1e-4);
    EXPECT_NEAR(ConvertByUnitSetting(1560.71f, 1, 3, 0), 1.0, 1e-6);
    for (const char *unit : {"0", "1"}) {
        SaveSetting(QStringLiteral("Settings"), QStringLiteral("Unit"), QString::fromLatin1(unit));
        // Displacement at 0 Hz would divide by zero and gives 0 instead, as does the unknown kind
        // 9, under either setting.
        EXPECT_EQ(ConvertByUnitSetting(5, 0, 2, 0), 0.0f);
        EXPECT_EQ(ConvertByUnitSetting(5, 10, 9, 0), 0.0f);
    }
}
