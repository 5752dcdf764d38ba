#pragma once

#include <QtGlobal>

#include <optional>

class DbConnection;

// The alarm state of a manual-entry point (process, temperature or speed
// point: Point.FlagKey not "0") from its newest manual value, as the roll-up
// reads it. The four limits live in columns of the point's own row: danger
// high CoefBSF1, warning high CoefFTF1, danger low CoefBPFI1, warning low
// CoefBPFO1; a limit of exactly 0 is not set.

struct ManualAlarmLimits
{
    float DangerHigh = 0;
    float WarningHigh = 0;
    float DangerLow = 0;
    float WarningLow = 0;
};

// The state of one value: 0 when all four limits are 0; otherwise, with
// unset limits out of reach, 3 at or above danger high or at or below danger
// low, 2 above warning high or below warning low, else 1. (The danger
// comparisons include the limit, the warning comparisons do not.)
int ManualValueAlarmState(float value, const ManualAlarmLimits &limits);

// The newest value of the point (by MeasDate) and its date. std::nullopt
// when the read failed; `found` false when the point has no value.
struct NewestManualValue
{
    double MeasDate = 0;
    float Value = 0;
};

// Reads the limits of a point; std::nullopt when there is no row or it fails.
std::optional<ManualAlarmLimits> ReadManualAlarmLimits(DbConnection &db, qint32 pointId);

// The state of the point's newest value (0 when it has none or no row);
// `date` receives that value's date (0 when none). With `raise`, FlagAlarm of
// the point, its machine and its plant is raised to the state where lower.
// Failing steps are skipped; nothing is reported.
int EvaluateManualPointAlarm(DbConnection &db, qint32 pointId, double &date, bool raise);

// The newest-value statement (one row wanted) for the query-plan check.
QString NewestManualValueStatement();
