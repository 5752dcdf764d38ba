#include "alarms/manualpointalarm.h"

#include "alarms/directionalarm.h"

int ManualValueAlarmState(float value, const ManualAlarmLimits &limits)
{
    return ManualLimitState(value, limits);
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
