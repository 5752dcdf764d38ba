/*
 * Grades a measuring direction by comparing its newest spectrum and envelope values with its alarm
 * levels. EvaluateDirectionAlarm reads the settings and both rows, hands them to
 * GradeDirectionAlarm and, on request, raises the stored flags. The same unit kind and metric flag
 * go into the measured value and into the levels, so both sides of a comparison are in one unit.
 */
#include "alarms/directionalarm.h"

#include "common/usersettings.h"
#include "common/types.h"
#include "common/units.h"

#include <algorithm>

namespace {

// Compares one value with its pair of levels in use (not set: 9999, never
// reached); returns true at the danger level, raises `state` to 2 at the warning level.
bool ReachesDanger(float value, float warning, float danger, int &state)
{
    // At danger `state` is left alone, so a caller must act on the returned true. Otherwise
    // `state` can only rise, and a later value below its warning does not undo an earlier one.
    const int reached = AlarmLevelState(value, warning, danger);
    if (reached == AlarmState::Danger)
        return true;
    if (reached == AlarmState::Warning)
        state = std::max(state, static_cast<int>(AlarmState::Warning));
    return false;
}

// AlarmUnit as the grading uses it: anything but displacement and acceleration is velocity.
qint32 GradedUnitKind(quint8 alarmUnit)
{
    if (alarmUnit == AlarmUnitKind::Displacement || alarmUnit == AlarmUnitKind::Acceleration)
        return alarmUnit;
    return AlarmUnitKind::Velocity;
}

} // namespace

float DirectionOverallValue(const DirectionAlarmSettings &levels, const NewestSpectrumValues &spectrum, bool metric)
{
    const qint32 kind = GradedUnitKind(levels.AlarmUnit);
    quint8 detection = levels.AlarmAverage;
    // Folding comes before the range check: 51 becomes 1 (Peak), whereas without it 51 would
    // exceed the highest base code and end as RMS. A code such as 60 does end as RMS.
    if (detection >= DetectionCode::Rms50 && detection <= DetectionCode::PeakToPeak50)
        detection = static_cast<quint8>(detection - DetectionCode::Rms50);
    if (detection > DetectionCode::PeakToPeak)
        detection = DetectionCode::Rms;
    float value = 0;
    // Outputs that SelectOverallValue requires; only the value is used.
    qint32 unitCode = 0;
    QString unitText;
    QString detectionText;
    SelectOverallValue(metric, kind, detection, spectrum.TotalRMSD, spectrum.TotalRMSV, spectrum.TotalRMSA,
                       spectrum.TotalPeakD, spectrum.TotalPeakV, spectrum.TotalPeakA, value, unitCode, unitText,
                       detectionText, 0.0f, QString());
    return value;
}

int GradeDirectionAlarm(const DirectionAlarmSettings &levels, const std::optional<NewestSpectrumValues> &spectrum,
                        const std::optional<NewestEnvelopeValue> &envelope, bool metric)
{
    const AlarmLevels inUse = AlarmLevelsInUse(levels.Levels, {GradedUnitKind(levels.AlarmUnit), metric, false});
    // Tests the levels as stored. One set level is enough to go on, so a direction with only
    // overall levels and only an envelope row is graded 1.
    if (!levels.Levels.AnySet() || (!spectrum && !envelope))
        return AlarmState::NoLevels;

    int state = AlarmState::Ok;
    if (spectrum) {
        // Overall at warning sets state 2 and the checks go on; a bearing condition at danger then
        // still returns 3.
        if (ReachesDanger(DirectionOverallValue(levels, *spectrum, metric), inUse.OverallW, inUse.OverallD, state))
            return AlarmState::Danger;
        if (ReachesDanger(spectrum->BC, inUse.OverallWg, inUse.OverallDg, state))
            return AlarmState::Danger;
    }
    if (envelope && ReachesDanger(envelope->Value, inUse.NARROWAL1, inUse.NARROWAL2, state))
        return AlarmState::Danger;
    return state;
}

double NewestAlarmDate(const std::optional<NewestSpectrumValues> &spectrum,
                       const std::optional<NewestEnvelopeValue> &envelope)
{
    // A missing row counts as date 0, so the other row's date wins.
    const double date1 = spectrum ? spectrum->MeasDate : 0.0;
    const double date2 = envelope ? envelope->MeasDate : 0.0;
    return date1 > date2 ? date1 : date2;
}

bool AlarmUnitsMetric()
{
    return UserSettings::Instance().Get(UserKey::DisplayUnits) == UnitSystem::Metric;
}

DbResult<int> EvaluateDirectionAlarm(DbConnection &db, qint32 directionId, bool metric, double &date, bool raise)
{
    const auto settings = ReadDirectionAlarmSettings(db, directionId);
    if (!settings)
        return settings.Error();
    // No row for the direction, or an empty level column. `date` has not been written yet and
    // keeps the caller's value.
    if (!*settings || !(*settings)->Complete)
        return AlarmState::NoLevels;
    NewestMeasurementReader reader(db);
    std::optional<NewestSpectrumValues> spectrum;
    std::optional<NewestEnvelopeValue> envelope;
    NewestSpectrumValues s;
    NewestEnvelopeValue e;
    using Result = NewestMeasurementReader::Result;
    const Result spectrumRead = reader.ReadSpectrum(directionId, s);
    if (spectrumRead == Result::Failed)
        return reader.Error();
    // A damaged newest row ends the grading even if the other row could be read. A row that is
    // merely absent leaves its optional empty, and the other one decides alone.
    if (spectrumRead == Result::Damaged)
        return AlarmState::NoLevels;
    if (spectrumRead == Result::Found)
        spectrum = s;
    const Result envelopeRead = reader.ReadEnvelope(directionId, e);
    if (envelopeRead == Result::Failed)
        return reader.Error();
    if (envelopeRead == Result::Damaged)
        return AlarmState::NoLevels;
    if (envelopeRead == Result::Found)
        envelope = e;
    const int state = GradeDirectionAlarm(**settings, spectrum, envelope, metric);
    // Set before the flags are raised, so `date` is already changed when raising fails and the
    // error is returned.
    date = NewestAlarmDate(spectrum, envelope);
    if (raise && !RaiseDirectionAlarmPath(db, directionId, state))
        return FailureOf(db);
    return state;
}
