#pragma once

#include "database/trendseries.h"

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

// A direction's levels are a DirectionAlarmSettings (database/trendseries.h):
// AlarmUnit (AlarmUnitKind: 0/1 velocity, 2 displacement, 3 acceleration),
// AlarmAverage (DetectionCode, 0/50 RMS, 1/51 Peak, 2/52 P-P) and the six
// levels as stored (common/alarmlevels.h).

// The newest ordinary spectrum row of a direction (kind 0, UnitCode 0..8),
// only what the grading needs: the date, BC (g) and the six totals (mm, mm/s, g).
struct NewestSpectrumValues
{
    double MeasDate = 0;
    float BC = 0;
    float TotalRMSD = 0;
    float TotalRMSV = 0;
    float TotalRMSA = 0;
    float TotalPeakD = 0;
    float TotalPeakV = 0;
    float TotalPeakA = 0;
};

// The newest ordinary envelope row: its date and its value (TotalRMSA, gE).
struct NewestEnvelopeValue
{
    double MeasDate = 0;
    float Value = 0;
};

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

// True when the per-user setting "Settings"/"Unit" (default 0) selects metric units.
bool AlarmUnitsMetric();

// The newest-row reads of the grading, prepared once and reused for many
// directions (the roll-up). Each read uses the index on direction, kind and
// date and fetches one row without the blobs.
class NewestMeasurementReader
{
public:
    explicit NewestMeasurementReader(DbConnection &db);
    ~NewestMeasurementReader();
    NewestMeasurementReader(const NewestMeasurementReader &) = delete;
    NewestMeasurementReader &operator=(const NewestMeasurementReader &) = delete;

    // What a read found: the row, no row, a row with an empty value in a
    // column read (damaged), or a statement the database refused (failed).
    enum class Result { Found, Missing, Damaged, Failed };
    Result ReadSpectrum(qint32 directionId, NewestSpectrumValues &values);
    Result ReadEnvelope(qint32 directionId, NewestEnvelopeValue &value);

    // The statements the reads run (for the query-plan check).
    static QString SpectrumStatement();
    static QString EnvelopeStatement();

private:
    struct Queries;
    Queries *m_queries;
};

// Reads the six levels and the alarm unit and detection of a direction.
// std::nullopt when there is no such row or the read failed.
std::optional<DirectionAlarmSettings> ReadDirectionAlarmLevels(DbConnection &db, qint32 directionId);

// Grades one direction from its newest rows against its levels under the
// setting "Settings"/"Unit". `date` receives the newest date (0 for none).
// With `raise`, FlagAlarm of the direction, its point, machine and plant is
// raised to the state where it is lower (never lowered; state 0 writes
// nothing). A direction without a row, or a read that fails, gives 0 and
// leaves `date` as it was; nothing is reported.
int EvaluateDirectionAlarm(DbConnection &db, qint32 directionId, double &date, bool raise);

// Raises FlagAlarm along the direction's path (direction, point, machine,
// plant) to `state` where the stored value is lower or empty. Nothing when the
// path is incomplete or the state is 0. Failing steps are skipped.
void RaiseDirectionAlarmPath(DbConnection &db, qint32 directionId, int state);

// The highest stored FlagAlarm of the directions placed on machine picture
// `gmid` of the graphic overview (table GDirection); 0 when there are none.
// std::nullopt when the read failed.
std::optional<int> GetGraphMachineAlarm(DbConnection &db, qint32 gmid);
