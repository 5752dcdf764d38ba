#include "alarms/manualpointalarm.h"

#include "alarms/directionalarm.h"

namespace {

constexpr float kFarAbove = 1e37f;
constexpr float kFarBelow = -1e37f;

} // namespace

int ManualValueAlarmState(float value, const ManualAlarmLimits &limits)
{
    if (limits.DangerHigh == 0 && limits.WarningHigh == 0 && limits.DangerLow == 0 && limits.WarningLow == 0)
        return AlarmState::NoLevels;
    const float dh = limits.DangerHigh == 0 ? kFarAbove : limits.DangerHigh;
    const float wh = limits.WarningHigh == 0 ? kFarAbove : limits.WarningHigh;
    const float dl = limits.DangerLow == 0 ? kFarBelow : limits.DangerLow;
    const float wl = limits.WarningLow == 0 ? kFarBelow : limits.WarningLow;
    if (value >= dh || value <= dl)
        return AlarmState::Danger;
    if (value > wh || value < wl)
        return AlarmState::Warning;
    return AlarmState::Ok;
}

DbResult<int> EvaluateManualPointAlarm(DbConnection &db, qint32 pointId, double &date, bool raise)
{
    const auto limits = ReadManualAlarmLimits(db, pointId);
    if (!limits)
        return limits.Error();
    NewestMeasurementReader reader(db);
    NewestManualValue newest;
    const auto read = reader.ReadManualValue(pointId, newest);
    if (read == NewestMeasurementReader::Result::Failed)
        return reader.Error();
    if (read != NewestMeasurementReader::Result::Found) {
        date = 0;
        return AlarmState::NoLevels;
    }
    date = newest.MeasDate;
    const int state = *limits ? ManualValueAlarmState(newest.Value, **limits) : AlarmState::NoLevels;
    if (raise && !RaisePointAlarmPath(db, pointId, state))
        return FailureOf(db);
    return state;
}
