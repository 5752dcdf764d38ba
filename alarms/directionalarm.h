#pragma once

#include "database/alarmdata.h"

#include <QtGlobal>

#include <optional>

class DbConnection;

// The alarm state of a measuring direction (module modAlarmStatus).
//
// AlarmState (byte): 0 no alarm level set, or nothing measured; 1 below
// warning (green); 2 at or above warning (yellow); 3 at or above danger (red).
// A value reaches a level when it is greater than or equal to it. A stored
// level of 0 or 9999 is "not set" and is never reached. Each hierarchy row
// stores in FlagAlarm the highest state below it.
namespace AlarmState {
constexpr int NoLevels = 0;
constexpr int Ok = 1;
constexpr int Warning = 2;
constexpr int Danger = 3;
} // namespace AlarmState

// A direction's levels are a DirectionAlarmSettings (database/alarmdata.h):
// AlarmUnit (AlarmUnitKind: 0/1 velocity, 2 displacement, 3 acceleration),
// AlarmAverage (DetectionCode, 0/50 RMS, 1/51 Peak, 2/52 P-P) and the six
// levels as stored (common/alarmlevels.h). The newest rows the grading reads
// come from NewestMeasurementReader (database/alarmdata.h).

// The overall value the overall levels refer to, in the unit that the
// imperial rule gives it: velocity mm/s (inch/s), displacement um (mils),
// acceleration g under both settings. Detection P-P is twice the peak total.
// An AlarmUnit other than 2 and 3 counts as velocity, an unknown detection as RMS.
float DirectionOverallValue(const DirectionAlarmSettings &levels, const NewestSpectrumValues &spectrum, bool metric);

// The grading rule. Each value is compared only when its row exists, and only
// with its levels that are set: a value at or above its set danger level gives
// 3 at once, at or above its set warning level at least 2, otherwise 1.
// All six levels unset, or neither row: 0. Overall levels follow the imperial
// rule (velocity and displacement levels divided by 25.4, acceleration never).
int GradeDirectionAlarm(const DirectionAlarmSettings &levels, const std::optional<NewestSpectrumValues> &spectrum,
                        const std::optional<NewestEnvelopeValue> &envelope, bool metric);

// The date of the newest measurement looked at: the spectrum's when it is
// later than the envelope's, otherwise the envelope's; 0 when neither exists.
double NewestAlarmDate(const std::optional<NewestSpectrumValues> &spectrum,
                       const std::optional<NewestEnvelopeValue> &envelope);

// True when the display unit setting (UserKey::DisplayUnits) is metric.
bool AlarmUnitsMetric();

// Grades one direction from its newest rows against its levels, in metric
// units or imperial ones (`metric`). `date` receives the newest date (0 for
// none). With `raise`, FlagAlarm of the direction, its point, machine and
// plant is raised to the state where it is lower (never lowered; state 0
// writes nothing). A direction without a row, with an empty level column or
// whose newest row has an empty value gives 0 and leaves `date` as it was. A
// read or write the database refused gives its error.
DbResult<int> EvaluateDirectionAlarm(DbConnection &db, qint32 directionId, bool metric, double &date, bool raise);
