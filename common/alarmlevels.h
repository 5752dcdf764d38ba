#pragma once

#include <QtGlobal>

// The six alarm levels of a measuring direction and the one rule by which a
// level turns from its stored form into the form a window shows and back.
//
// Stored form (the Direction row): the overall pair in the metric unit of the
// direction's AlarmUnit (velocity mm/s, displacement um, acceleration g), the
// bearing-condition pair in g, the envelope pair in gE. A level of 0 or 9999
// means "not set" and is never reached.
//
// Shown form: the unit of the values a window shows beside the level. Under
// imperial units velocity and displacement overall levels are divided by 25.4
// (inch/s, mils); acceleration is g in both systems and never converts, nor do
// the bearing-condition (g) and envelope (gE) pairs. An envelope pair shown in
// dB goes through AmplitudeToDb. A level that is not set passes every
// conversion as "not set".

// The stored level that stands for "not set" (a stored 0 means the same).
constexpr float AlarmLevelNotSet = 9999.0f;

// True when a level counts as set: a finite number other than 0 and 9999.
bool AlarmLevelIsSet(float level);

// The level as the judging of a value compares against it: a level that is
// not set becomes 9999, so that a danger level of 0 is never reached.
float AlarmLevelInUse(float level);

// The alarm state of `value` against a warning and a danger level given in
// the value's own form: 0 when neither level is set, 3 at or above a set
// danger level, 2 at or above a set warning level, 1 below. The one grading
// of a value against two levels; every reader of an alarm state calls it.
int AlarmLevelState(float value, float warning, float danger);

// The three pairs, in the order of the trend plots.
enum class AlarmQuantity { Overall = 0, BearingCondition = 1, Envelope = 2 };

struct AlarmLevels
{
    float OverallW = 0;  // overall warning
    float OverallD = 0;  // overall danger
    float OverallWg = 0; // bearing-condition warning, g
    float OverallDg = 0; // bearing-condition danger, g
    float NARROWAL1 = 0; // envelope warning, gE (column NarrowAL1)
    float NARROWAL2 = 0; // envelope danger, gE (column NarrowAL2)

    // One level by quantity and line (danger false: the warning level).
    float Level(AlarmQuantity quantity, bool danger) const;
    float &Level(AlarmQuantity quantity, bool danger);
    float Warning(AlarmQuantity quantity) const { return Level(quantity, false); }
    float Danger(AlarmQuantity quantity) const { return Level(quantity, true); }

    // True when at least one of the six is set.
    bool AnySet() const;

    bool operator==(const AlarmLevels &) const = default;
};

// What the shown form depends on: the direction's AlarmUnit (an
// AlarmUnitKind), the unit system and whether envelope levels are in dB.
struct AlarmLevelUnits
{
    qint32 AlarmUnit = 0;
    bool Metric = true;
    bool EnvelopeInDb = false;
};

// True when overall levels of `alarmUnit` convert under imperial units:
// velocity (0, 1) and displacement (2); acceleration and every other kind never.
bool AlarmUnitConvertsImperial(qint32 alarmUnit);

// One level, stored -> shown. A level that is not set comes back unchanged.
float AlarmLevelShown(float stored, AlarmQuantity quantity, const AlarmLevelUnits &units);
// One level, shown -> stored (the inverse). A level that is not set stays as
// given (0 or 9999), except that an envelope level held in dB is stored as 0;
// a negative level or one that is not a number is stored as 0 (not set).
float AlarmLevelStored(float shown, AlarmQuantity quantity, const AlarmLevelUnits &units);

// All six at once.
AlarmLevels AlarmLevelsShown(const AlarmLevels &stored, const AlarmLevelUnits &units);
AlarmLevels AlarmLevelsStored(const AlarmLevels &shown, const AlarmLevelUnits &units);

// The six levels shown and then in use (AlarmLevelInUse): what a value read
// under `units` is judged against.
AlarmLevels AlarmLevelsInUse(const AlarmLevels &stored, const AlarmLevelUnits &units);
