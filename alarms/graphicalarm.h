#pragma once

#include "database/dbresult.h"

#include <QtGlobal>

class DbConnection;

// The alarm states of the graphic overview's lamps, worked out afresh from
// the newest measurements of the tagged directions (not from the stored
// FlagAlarm values), with the AlarmState values of alarms/directionalarm.h.
//
// A direction's state is the higher of two: its overall value (the spectrum
// total its AlarmUnit and AlarmAverage select, DirectionOverallValue) against
// OverallW/OverallD, and its bearing condition BC against OverallWg/OverallDg.
// A pair with neither level set gives 0; otherwise 1, at least 2 at or above a
// set warning level, 3 at or above a set danger level (also when the danger
// level lies below the warning level). Envelope levels do not count. Levels
// follow the imperial rule of common/alarmlevels.h (`metric` false: velocity
// and displacement overall levels and values in inch units; acceleration and
// bearing condition never convert). The newest measurement is the newest
// ordinary spectrum in a vibration unit (NewestMeasurementReader).
//
// A direction without a row, with an empty level column, without such a
// measurement or whose newest row has an empty value gives 0. A statement the
// database refuses gives its error. Nothing is written.

// One direction by its DirectionID.
DbResult<int> DirectionGraphicAlarmState(DbConnection &db, qint32 directionId, bool metric);

// A machine tag (GMID): the highest state of the direction tags on the
// machine's picture (manual-entry point tags do not count); 0 without any.
// The walk ends at the first direction in danger.
DbResult<int> MachineGraphicAlarmState(DbConnection &db, qint32 gmid, bool metric);

// A plant tag (GPID): the highest state of the machine tags on the plant's
// picture; 0 without any. The walk ends at the first machine in danger.
DbResult<int> PlantGraphicAlarmState(DbConnection &db, qint32 gpid, bool metric);
