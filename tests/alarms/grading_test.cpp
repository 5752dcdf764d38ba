/*
 * Checks the grading rules on plain values, without a database. Small builders turn short number
 * lists into the level and spectrum structures, and tables of named cases run them through the
 * direction and manual point graders. Grades run from 0 for nothing to judge, through 1 for normal
 * and 2 for warning, to 3 for danger. The direction cases also cover units and detection, and a
 * separate test covers the date reported with an alarm.
 */
#include "alarms/directionalarm.h"
#include "alarms/manualpointalarm.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Filled by position, and what is left out stays 0: Totals{3, 5} means an RMS velocity of 3 and a
// peak velocity of 5. A field inserted in the middle would shift the numbers in the tables below.
struct Totals
{
    float rmsV = 0, peakV = 0, rmsD = 0, peakD = 0, rmsA = 0, peakA = 0, bc = 0;
};

// The date matters only to the date test; the grading cases keep the default.
NewestSpectrumValues Spectrum(const Totals &t, double date = 100)
{
    NewestSpectrumValues s;
    s.MeasDate = date;
    s.TotalRMSV = t.rmsV;
    s.TotalPeakV = t.peakV;
    s.TotalRMSD = t.rmsD;
    s.TotalPeakD = t.peakD;
    s.TotalRMSA = t.rmsA;
    s.TotalPeakA = t.peakA;
    s.BC = t.bc;
    return s;
}

// Takes three pairs of warning and danger: overall, bearing and envelope. The defaults stand for
// velocity with RMS detection, so a case names unit and detection only when it is about them.
DirectionAlarmSettings Levels(float ow, float od, float bw, float bd, float ew, float ed, quint8 unit = 1,
                              quint8 detection = 50)
{
    DirectionAlarmSettings l;
    l.AlarmUnit = unit;
    l.AlarmAverage = detection;
    l.Levels = AlarmLevels{ow, od, bw, bd, ew, ed};
    return l;
}

// An empty optional means that no row was measured, which is not the same as a measured 0: the
// first cannot be graded, the second is below the levels.
struct GradeCase
{
    const char *name;
    DirectionAlarmSettings levels;
    std::optional<Totals> spectrum;
    std::optional<float> envelope;
    bool metric;
    int expected;
};

} // namespace

TEST(DirectionAlarmGrading, TableOfLevelsValuesAndUnits)
{
    // Counts as no level at all, just like 0.
    const float unset = 9999;
    // One usable level and one measured row are enough for grade 1, even if they do not belong
    // together. For peak-to-peak a peak of 4 counts as 8 and passes the danger level of 7.1, and a
    // displacement peak of 0.03 becomes 60 µm, between 50 and 100. The two velocity cases in
    // different systems share a grade because 71.12, 177.8 and 76.2 divided by 25.4 give 2.8, 7
    // and 3, in the same order.
    const GradeCase cases[] = {
        {"all levels 0", Levels(0, 0, 0, 0, 0, 0), Totals{50, 70, 1, 1, 5, 7, 9}, 9.0f, true, 0},
        {"all levels 9999", Levels(unset, unset, unset, unset, unset, unset), Totals{50}, 9.0f, true, 0},
        {"levels set, nothing measured", Levels(4.5f, 7.1f, 3, 6, 0.5f, 1), std::nullopt, std::nullopt, true, 0},
        {"only envelope levels, only a spectrum", Levels(0, 0, 0, 0, 0.5f, 1), Totals{50}, std::nullopt, true, 1},
        {"only overall levels, only an envelope", Levels(4.5f, 7.1f, 0, 0, 0, 0), std::nullopt, 5.0f, true, 1},
        {"below warning", Levels(4.5f, 7.1f, 3, 6, 0.5f, 1), Totals{4.4f, 0, 0, 0, 0, 0, 2.9f}, 0.4f, true, 1},
        {"overall equal to warning", Levels(4.5f, 7.1f, 3, 6, 0.5f, 1), Totals{4.5f}, 0.1f, true, 2},
        {"overall equal to danger", Levels(4.5f, 7.1f, 3, 6, 0.5f, 1), Totals{7.1f}, 0.1f, true, 3},
        {"overall danger, the rest low", Levels(4.5f, 7.1f, 3, 6, 0.5f, 1), Totals{8, 0, 0, 0, 0, 0, 0.1f}, 0.1f, true, 3},
        {"overall warning and bearing danger", Levels(4.5f, 7.1f, 3, 6, 0.5f, 1), Totals{5, 0, 0, 0, 0, 0, 6}, 0.1f, true, 3},
        {"bearing warning only", Levels(4.5f, 7.1f, 3, 6, 0.5f, 1), Totals{1, 0, 0, 0, 0, 0, 3}, 0.1f, true, 2},
        {"envelope equal to danger", Levels(4.5f, 7.1f, 3, 6, 0.5f, 1), Totals{1}, 1.0f, true, 3},
        {"envelope warning keeps 2", Levels(4.5f, 7.1f, 3, 6, 0.5f, 1), Totals{5}, 0.1f, true, 2},
        // Levels in the wrong order: danger decides wherever it is reached.
        {"warning above danger, between", Levels(7.1f, 4.5f, 0, 0, 0, 0), Totals{5}, std::nullopt, true, 3},
        {"warning above danger, below both", Levels(7.1f, 4.5f, 0, 0, 0, 0), Totals{4}, std::nullopt, true, 1},
        // An unset level is never reached, whatever the value.
        {"huge displacement, overall unset, envelope set", Levels(0, 0, 0, 0, 0.5f, 1, 2, 50), Totals{0, 0, 10, 14},
         std::nullopt, true, 1},
        {"value above 9999 against unset levels", Levels(unset, 0, 0, 0, 0.5f, 1), Totals{20000}, 0.1f, true, 1},
        // Imperial: velocity and displacement levels are divided by 25.4, acceleration never.
        {"imperial velocity", Levels(71.12f, 177.8f, 0, 0, 0, 0), Totals{76.2f}, std::nullopt, false, 2},
        {"metric velocity, same direction", Levels(71.12f, 177.8f, 0, 0, 0, 0), Totals{76.2f}, std::nullopt, true, 2},
        {"imperial displacement", Levels(50.8f, 127, 0, 0, 0, 0, 2, 50), Totals{0, 0, 0.06f}, std::nullopt, false, 2},
        {"imperial acceleration stays in g", Levels(0.5f, 1, 0, 0, 0, 0, 3, 50), Totals{0, 0, 0, 0, 0.7f}, std::nullopt,
         false, 2},
        {"metric acceleration", Levels(0.5f, 1, 0, 0, 0, 0, 3, 50), Totals{0, 0, 0, 0, 1.0f}, std::nullopt, true, 3},
        {"alarm unit 0 is velocity", Levels(4.5f, 7.1f, 0, 0, 0, 0, 0, 0), Totals{5}, std::nullopt, true, 2},
        // Detection picks the total: RMS, peak, twice the peak.
        {"peak detection", Levels(4.5f, 7.1f, 0, 0, 0, 0, 1, 51), Totals{3, 5}, std::nullopt, true, 2},
        {"peak detection, 1-code", Levels(4.5f, 7.1f, 0, 0, 0, 0, 1, 1), Totals{3, 5}, std::nullopt, true, 2},
        {"peak-to-peak detection", Levels(4.5f, 7.1f, 0, 0, 0, 0, 1, 52), Totals{3, 4}, std::nullopt, true, 3},
        {"displacement um peak-to-peak", Levels(50, 100, 0, 0, 0, 0, 2, 52), Totals{0, 0, 0.01f, 0.03f}, std::nullopt,
         true, 2},
        {"unknown detection counts as RMS", Levels(4.5f, 7.1f, 0, 0, 0, 0, 1, 77), Totals{5, 9}, std::nullopt, true, 2},
    };
    for (const GradeCase &c : cases) {
        // Names the case in a failure message, as all of them share the one expectation below.
        SCOPED_TRACE(c.name);
        std::optional<NewestSpectrumValues> spectrum;
        if (c.spectrum)
            spectrum = Spectrum(*c.spectrum);
        std::optional<NewestEnvelopeValue> envelope;
        if (c.envelope)
            envelope = NewestEnvelopeValue{100, *c.envelope};
        EXPECT_EQ(GradeDirectionAlarm(c.levels, spectrum, envelope, c.metric), c.expected);
    }
}

TEST(DirectionAlarmGrading, NewestDateOfTheTwoRows)
{
    // The later date wins whichever row it comes from: 200 against 150 stays 200, against 250 it
    // becomes 250. With neither row the date is 0.
    const auto s = std::optional<NewestSpectrumValues>(Spectrum(Totals{}, 200));
    EXPECT_EQ(NewestAlarmDate(s, NewestEnvelopeValue{150, 0}), 200);
    EXPECT_EQ(NewestAlarmDate(s, NewestEnvelopeValue{250, 0}), 250);
    EXPECT_EQ(NewestAlarmDate(std::nullopt, NewestEnvelopeValue{150, 0}), 150);
    EXPECT_EQ(NewestAlarmDate(std::nullopt, std::nullopt), 0);
}

TEST(ManualPointGrading, DangerIncludesItsLimitWarningDoesNot)
{
    // The limits are listed as danger high, warning high, danger low, warning low. Going up, 80 is
    // still normal, 81 is a warning and 100 is already danger; going down, 20, 19 and 10 do the
    // same. A limit of 0 is switched off, which is why -50 stays normal when only danger high is
    // set.
    struct Case
    {
        const char *name;
        ManualAlarmLimits limits;
        float value;
        int expected;
    } const cases[] = {
        {"no limits", {0, 0, 0, 0}, 500, 0},
        {"inside", {100, 80, 10, 20}, 50, 1},
        {"at warning high", {100, 80, 10, 20}, 80, 1},
        {"above warning high", {100, 80, 10, 20}, 81, 2},
        {"at danger high", {100, 80, 10, 20}, 100, 3},
        {"at warning low", {100, 80, 10, 20}, 20, 1},
        {"below warning low", {100, 80, 10, 20}, 19, 2},
        {"at danger low", {100, 80, 10, 20}, 10, 3},
        {"only danger high, far below", {100, 0, 0, 0}, -50, 1},
        {"only danger high, above", {100, 0, 0, 0}, 150, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ManualValueAlarmState(c.value, c.limits), c.expected);
    }
}
