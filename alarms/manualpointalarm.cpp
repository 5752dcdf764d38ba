/*
 * Delegates to ManualLimitState, passing value and limits on unchanged.
 */
#include "alarms/manualpointalarm.h"

int ManualValueAlarmState(float value, const ManualAlarmLimits &limits)
{
    return ManualLimitState(value, limits);
}
