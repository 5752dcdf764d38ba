#pragma once

#include "database/alarmdata.h"

#include <QtGlobal>

class DbConnection;

// The alarm state of a manual-entry point (process, temperature or speed
// point: Point.FlagKey not "0") from its newest manual value, as the roll-up
// reads it. The four limits (ManualAlarmLimits, database/alarmdata.h) live in
// columns of the point's own row; a limit of exactly 0 is not set.

// The state of one value: 0 when all four limits are 0; otherwise, with
// unset limits out of reach, 3 at or above danger high or at or below danger
// low, 2 above warning high or below warning low, else 1. (The danger
// comparisons include the limit, the warning comparisons do not.)
int ManualValueAlarmState(float value, const ManualAlarmLimits &limits);

// The state of the point's newest value, raised into the stored states:
// RaiseManualPointAlarm of database/manualentry.h.
