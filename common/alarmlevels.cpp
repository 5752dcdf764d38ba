#include "common/alarmlevels.h"

#include "common/types.h"
#include "common/units.h"

#include <cmath>

bool AlarmLevelIsSet(float level)
{
    return std::isfinite(level) && level != 0.0f && level != AlarmLevelNotSet;
}

int AlarmLevelState(float value, float warning, float danger)
{
    const bool w = AlarmLevelIsSet(warning), d = AlarmLevelIsSet(danger);
    if (!w && !d)
        return 0;
    if (d && value >= danger)
        return 3;
    if (w && value >= warning)
        return 2;
    return 1;
}

float AlarmLevelInUse(float level)
{
    return AlarmLevelIsSet(level) ? level : AlarmLevelNotSet;
}

float AlarmLevels::Level(AlarmQuantity quantity, bool danger) const
{
    return const_cast<AlarmLevels *>(this)->Level(quantity, danger);
}

float &AlarmLevels::Level(AlarmQuantity quantity, bool danger)
{
    switch (quantity) {
    case AlarmQuantity::Overall: return danger ? OverallD : OverallW;
    case AlarmQuantity::BearingCondition: return danger ? OverallDg : OverallWg;
    case AlarmQuantity::Envelope: break;
    }
    return danger ? NARROWAL2 : NARROWAL1;
}

bool AlarmLevels::AnySet() const
{
    for (float level : {OverallW, OverallD, OverallWg, OverallDg, NARROWAL1, NARROWAL2}) {
        if (AlarmLevelIsSet(level))
            return true;
    }
    return false;
}

bool AlarmUnitConvertsImperial(qint32 alarmUnit)
{
    return alarmUnit == AlarmUnitKind::Velocity0 || alarmUnit == AlarmUnitKind::Velocity
        || alarmUnit == AlarmUnitKind::Displacement;
}

float AlarmLevelShown(float stored, AlarmQuantity quantity, const AlarmLevelUnits &units)
{
    if (!AlarmLevelIsSet(stored))
        return stored;
    switch (quantity) {
    case AlarmQuantity::Overall:
        if (!units.Metric && AlarmUnitConvertsImperial(units.AlarmUnit))
            return static_cast<float>(stored / MmPerInch);
        return stored;
    case AlarmQuantity::BearingCondition:
        return stored;
    case AlarmQuantity::Envelope:
        return units.EnvelopeInDb ? AmplitudeToDb(stored) : stored;
    }
    return stored;
}

float AlarmLevelStored(float shown, AlarmQuantity quantity, const AlarmLevelUnits &units)
{
    if (!std::isfinite(shown) || shown < 0.0f)
        return 0.0f;
    const bool inDb = quantity == AlarmQuantity::Envelope && units.EnvelopeInDb;
    if (!AlarmLevelIsSet(shown))
        return inDb ? 0.0f : shown;
    switch (quantity) {
    case AlarmQuantity::Overall:
        if (!units.Metric && AlarmUnitConvertsImperial(units.AlarmUnit))
            return static_cast<float>(shown * MmPerInch);
        return shown;
    case AlarmQuantity::BearingCondition:
        return shown;
    case AlarmQuantity::Envelope:
        return inDb ? DbToAmplitude(shown) : shown;
    }
    return shown;
}

namespace {

template <typename Convert>
AlarmLevels EachLevel(const AlarmLevels &from, Convert convert)
{
    AlarmLevels to;
    for (AlarmQuantity q : {AlarmQuantity::Overall, AlarmQuantity::BearingCondition, AlarmQuantity::Envelope}) {
        for (bool danger : {false, true})
            to.Level(q, danger) = convert(from.Level(q, danger), q);
    }
    return to;
}

} // namespace

AlarmLevels AlarmLevelsShown(const AlarmLevels &stored, const AlarmLevelUnits &units)
{
    return EachLevel(stored, [&units](float v, AlarmQuantity q) { return AlarmLevelShown(v, q, units); });
}

AlarmLevels AlarmLevelsStored(const AlarmLevels &shown, const AlarmLevelUnits &units)
{
    return EachLevel(shown, [&units](float v, AlarmQuantity q) { return AlarmLevelStored(v, q, units); });
}

AlarmLevels AlarmLevelsInUse(const AlarmLevels &stored, const AlarmLevelUnits &units)
{
    return EachLevel(stored,
                     [&units](float v, AlarmQuantity q) { return AlarmLevelInUse(AlarmLevelShown(v, q, units)); });
}
