/*
 * Checks how alarm levels are converted between the form they are stored in and the form shown to
 * a user, and which values count as no level at all. A table of quantities, each with its unit and
 * expected conversion, drives the first test through both unit systems and back. The second test
 * pins the values at the edge of "set", and the third passes six levels at once through the shown,
 * in-use and stored forms. The tests share only the constant table, so they can run in any order.
 */
#include "common/alarmlevels.h"
#include "common/types.h"
#include "common/units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct Quantity
{
    const char *name;
    AlarmQuantity quantity;
    qint32 alarmUnit;
    // Passed to the units for both bearing and envelope rows, but only an envelope is expected to
    // change with it.
    bool inDb;
    bool convertsImperial; // divided by 25.4 under imperial units
};

// The bearing and envelope rows carry velocity or displacement units on purpose: the unit that
// scales an overall level must leave these two alone.
const Quantity kQuantities[] = {
    {"overall velocity, unit 0", AlarmQuantity::Overall, AlarmUnitKind::Velocity0, false, true},
    {"overall velocity", AlarmQuantity::Overall, AlarmUnitKind::Velocity, false, true},
    {"overall displacement", AlarmQuantity::Overall, AlarmUnitKind::Displacement, false, true},
    {"overall acceleration", AlarmQuantity::Overall, AlarmUnitKind::Acceleration, false, false},
    {"overall raw voltage", AlarmQuantity::Overall, AlarmUnitKind::RawVoltage, false, false},
    {"bearing condition", AlarmQuantity::BearingCondition, AlarmUnitKind::Velocity, false, false},
    {"bearing condition, envelope in dB", AlarmQuantity::BearingCondition, AlarmUnitKind::Velocity, true, false},
    {"envelope", AlarmQuantity::Envelope, AlarmUnitKind::Displacement, false, false},
    {"envelope in dB", AlarmQuantity::Envelope, AlarmUnitKind::Velocity, true, false},
};

} // namespace

// Every quantity in both unit systems: a set level converts by 25.4 only for
// imperial velocity and displacement (dB for an envelope on its dB scale),
// "not set" passes every conversion, and a level comes back from its shown form.
TEST(AlarmLevelUnits, EveryQuantityBothSystemsAndTheRoundTrip)
{
    for (const Quantity &q : kQuantities) {
        for (bool metric : {true, false}) {
            SCOPED_TRACE(testing::Message() << q.name << (metric ? ", metric" : ", imperial"));
            const AlarmLevelUnits units{q.alarmUnit, metric, q.inDb};

            for (float stored : {4.5f, 71.12f, 0.0125f, 250.0f}) {
                SCOPED_TRACE(stored);
                float expected = stored;
                // The dB case comes first and ignores `metric`, so an envelope in dB is expected
                // to show the same number in both systems.
                if (q.inDb && q.quantity == AlarmQuantity::Envelope)
                    expected = AmplitudeToDb(stored);
                else if (!metric && q.convertsImperial)
                    expected = float(stored / 25.4);
                const float shown = AlarmLevelShown(stored, q.quantity, units);
                EXPECT_FLOAT_EQ(shown, expected);
                // Even the smallest level must stay set once converted: 0.0125 / 25.4 is about
                // 0.0005.
                EXPECT_TRUE(AlarmLevelIsSet(shown));
                // The tolerance scales with the level, 0.005 at 250, because the trip there and
                // back rounds in float.
                EXPECT_NEAR(AlarmLevelStored(shown, q.quantity, units), stored, 2e-5f * stored);
            }

            for (float unset : {0.0f, AlarmLevelNotSet}) {
                SCOPED_TRACE(unset);
                const float shown = AlarmLevelShown(unset, q.quantity, units);
                // Compared exactly, since an unset value must pass through with no arithmetic done
                // on it.
                EXPECT_EQ(shown, unset);
                EXPECT_FALSE(AlarmLevelIsSet(AlarmLevelStored(shown, q.quantity, units)));
                EXPECT_EQ(AlarmLevelInUse(shown), AlarmLevelNotSet);
            }
        }
    }
}

TEST(AlarmLevelUnits, WhatCountsAsSet)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // 9999 is a single marker and not an upper limit: 9998.9 and 10000 on either side of it are
    // both set.
    struct Case { float level; bool set; } const cases[] = {
        {0, false}, {9999, false}, {nan, false}, {inf, false}, {0.001f, true}, {9998.9f, true}, {10000, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(AlarmLevelIsSet(c.level), c.set);
        // NaN is expected to become AlarmLevelNotSet; returned as it is, it would fail here, as
        // NaN never equals itself.
        EXPECT_EQ(AlarmLevelInUse(c.level), c.set ? c.level : AlarmLevelNotSet);
    }
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_FALSE((AlarmLevels{0, 9999, 0, 0, 9999, 0}.AnySet()));
    EXPECT_TRUE((AlarmLevels{0, 0, 0, 0, 0, 0.5f}.AnySet()));
}

// Stored 9999 divided by 25.4 would be a real level of 393.66: it must not be.
TEST(AlarmLevelUnits, SixAtOnceKeepNamesAndNotSet)
{
    // In member order: OverallW, OverallD, OverallWg, OverallDg, NARROWAL1, NARROWAL2. Imperial
    // velocity turns 127 into 127 / 25.4 = 5.
    const AlarmLevels stored{127, 9999, 3, 0, 0.5f, 0};
    const AlarmLevels shown = AlarmLevelsShown(stored, {AlarmUnitKind::Velocity, false, true});
    EXPECT_FLOAT_EQ(shown.OverallW, 5.0f);
    EXPECT_EQ(shown.OverallD, 9999.0f);
    EXPECT_EQ(shown.OverallWg, 3.0f);
    EXPECT_EQ(shown.OverallDg, 0.0f);
    EXPECT_FLOAT_EQ(shown.NARROWAL1, AmplitudeToDb(0.5f));
    EXPECT_EQ(shown.NARROWAL2, 0.0f);
    EXPECT_EQ(shown.Warning(AlarmQuantity::Envelope), shown.NARROWAL1);
    EXPECT_EQ(shown.Danger(AlarmQuantity::BearingCondition), shown.OverallDg);

    // Unlike the shown form, which keeps 0 and 9999 apart, the in-use form turns both into
    // AlarmLevelNotSet.
    const AlarmLevels inUse = AlarmLevelsInUse(stored, {AlarmUnitKind::Velocity, false, false});
    EXPECT_EQ(inUse.OverallD, AlarmLevelNotSet);
    EXPECT_EQ(inUse.OverallDg, AlarmLevelNotSet); // a bearing level of 0 is never reached
    EXPECT_EQ(inUse.NARROWAL2, AlarmLevelNotSet);

    // Needs the same units that produced `shown`, or 5 would not return to 127 nor the dB value to
    // 0.5.
    const AlarmLevels back = AlarmLevelsStored(shown, {AlarmUnitKind::Velocity, false, true});
    EXPECT_FLOAT_EQ(back.OverallW, 127.0f);
    EXPECT_EQ(back.OverallD, 9999.0f);
    EXPECT_NEAR(back.NARROWAL1, 0.5f, 1e-5f);
    EXPECT_EQ(back.NARROWAL2, 0.0f);
}
