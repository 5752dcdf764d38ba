#include "alarms/graphicalarm.h"

#include "alarms/directionalarm.h"
#include "common/alarmlevels.h"
#include "common/types.h"
#include "database/alarmdata.h"

#include <algorithm>

namespace {

// One pair of levels in use against its value: 0 when neither is set.
int PairState(float value, float warning, float danger)
{
    if (warning == AlarmLevelNotSet && danger == AlarmLevelNotSet)
        return AlarmState::NoLevels;
    int state = AlarmState::Ok;
    if (value >= warning)
        state = AlarmState::Warning;
    if (value >= danger)
        state = AlarmState::Danger;
    return state;
}

// The overall value a lamp compares with its overall levels: the grading's
// (DirectionOverallValue) for the quantities 0 to 3 and the detections 0
// (RMS), 50, 51 and 52, and 0 for any other AlarmUnit or AlarmAverage, where
// the grading falls back to velocity and RMS. Such a lamp is green (1) while
// an overall level is set, whatever was measured.
float LampOverallValue(const DirectionAlarmSettings &settings, const NewestSpectrumValues &spectrum, bool metric)
{
    const bool unitInTable = settings.AlarmUnit <= AlarmUnitKind::Acceleration;
    const quint8 detection = settings.AlarmAverage;
    const bool detectionInTable = detection == DetectionCode::Rms
        || (detection >= DetectionCode::Rms50 && detection <= DetectionCode::PeakToPeak50);
    return unitInTable && detectionInTable ? DirectionOverallValue(settings, spectrum, metric) : 0.0f;
}

DbResult<int> GradeTaggedDirection(NewestMeasurementReader &reader, qint32 directionId,
                                   const DirectionAlarmSettings &settings, bool metric)
{
    if (!settings.Complete)
        return AlarmState::NoLevels;
    NewestSpectrumValues spectrum;
    switch (reader.ReadSpectrum(directionId, spectrum)) {
    case NewestRowResult::Found:
        break;
    case NewestRowResult::Failed:
        return reader.Error();
    default:
        return AlarmState::NoLevels;
    }
    // The overall level's unit is the one the value is taken in.
    const qint32 unit = settings.AlarmUnit == AlarmUnitKind::Displacement || settings.AlarmUnit == AlarmUnitKind::Acceleration
        ? settings.AlarmUnit
        : AlarmUnitKind::Velocity;
    const AlarmLevels inUse = AlarmLevelsInUse(settings.Levels, {unit, metric, false});
    return std::max(PairState(LampOverallValue(settings, spectrum, metric), inUse.OverallW, inUse.OverallD),
                    PairState(spectrum.BC, inUse.OverallWg, inUse.OverallDg));
}

// The highest state of `items` by `stateOf`, ending at the first danger; the
// first failure ends the walk.
template <typename Items, typename StateOf>
DbResult<int> HighestState(const Items &items, StateOf stateOf)
{
    int highest = AlarmState::NoLevels;
    for (const auto &item : items) {
        DbResult<int> state = stateOf(item);
        if (!state)
            return state;
        highest = std::max(highest, *state);
        if (highest >= AlarmState::Danger)
            break;
    }
    return highest;
}

DbResult<int> MachineState(DbConnection &db, NewestMeasurementReader &reader, qint32 gmid, bool metric)
{
    auto directions = ReadGraphMachineDirections(db, gmid);
    if (!directions)
        return directions.Error();
    return HighestState(*directions, [&](const GraphTaggedDirection &d) {
        return GradeTaggedDirection(reader, d.DirectionID, d.Settings, metric);
    });
}

} // namespace

DbResult<int> DirectionGraphicAlarmState(DbConnection &db, qint32 directionId, bool metric)
{
    auto settings = ReadDirectionAlarmSettings(db, directionId);
    if (!settings)
        return settings.Error();
    if (!settings->has_value())
        return AlarmState::NoLevels;
    NewestMeasurementReader reader(db);
    return GradeTaggedDirection(reader, directionId, **settings, metric);
}

DbResult<int> MachineGraphicAlarmState(DbConnection &db, qint32 gmid, bool metric)
{
    NewestMeasurementReader reader(db);
    return MachineState(db, reader, gmid, metric);
}

DbResult<int> PlantGraphicAlarmState(DbConnection &db, qint32 gpid, bool metric)
{
    auto machines = ReadGraphPlantMachines(db, gpid);
    if (!machines)
        return machines.Error();
    NewestMeasurementReader reader(db);
    return HighestState(*machines, [&](qint32 gmid) { return MachineState(db, reader, gmid, metric); });
}
