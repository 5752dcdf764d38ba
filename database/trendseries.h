#pragma once

#include "database/measurementrecords.h"

#include <vector>

class DbConnection;

// Trend series of one direction and the alarm judgement of trend points.
//
// Levels in use: overall levels are stored metric; a stored 0 or 9999 is "not
// set" (9999 in use) in every unit system; other levels are divided by 25.4 for
// imperial display when the alarm unit is velocity or displacement (0, 1, 2),
// never for acceleration. Bearing-condition levels are used as stored. Envelope
// levels: 0 becomes 9999; in dB display every level but 9999 goes through
// AmplitudeToDb.

// The overall level in use for a stored level.
float OverallLevelInUse(float stored, bool metric, qint32 alarmUnit);
// The envelope level in use for a stored level.
float EnvelopeLevelInUse(float stored, bool inDb);

// Colour and status text of a point: no levels when both are 0 or both 9999;
// otherwise ok, warning at or above `warning`, danger at or above `danger`
// (danger decides). Texts are messages 114 "Ok", 181 "Warning", 182 "Danger".
void JudgeTrendPoint(TrendPoint &point, float warning, float danger);

// What ReadTrendSeries gives. Each series has bounds 0..count, element 0 empty,
// element 1 the oldest point read, element count the newest. A series that
// reads nothing keeps its array and maximum as passed and gets count 0.
struct TrendSeries
{
    std::vector<TrendPoint> Overall{TrendPoint()};
    std::vector<TrendPoint> Bearing{TrendPoint()};
    std::vector<TrendPoint> Envelope{TrendPoint()};
    qint32 OverallCount = 0;
    qint32 BearingCount = 0;
    qint32 EnvelopeCount = 0;
    float OverallMax = 0;
    float BearingMax = 0;
    float EnvelopeMax = 0;
    QString DetectionText; // written only when a Data row is read
    QString UnitText;      // written only when a Data row is read
    float OverallW = 0;    // as stored
    float OverallD = 0;
    float OverallWg = 0;
    float OverallDg = 0;
    quint8 AlarmUnit = 0;
    quint8 AlarmAverage = 0; // as stored (50..52 not normalised)
    float EnvelopeWarning = AlarmLevelNotSet; // in use
    float EnvelopeDanger = AlarmLevelNotSet;  // in use
};

// Reads the newest `overallCount` ordinary spectra (kind 0, unit 0..8) and the
// newest `envelopeCount` envelope spectra of the direction (0 or less: all),
// judged against the direction's levels. When none of the points read is a
// baseline and the direction has one, the baseline takes the oldest slot.
// `metric` selects metric display units; `envelopeInDb` shows envelope values
// and levels in dB. True when any series holds a point.
bool ReadTrendSeries(DbConnection &db, qint32 directionId, qint32 overallCount, qint32 envelopeCount, bool metric,
                     bool envelopeInDb, TrendSeries &series);

// The alarm settings of a direction used by the trend readers.
struct DirectionAlarmSettings
{
    quint8 AlarmUnit = 0;
    quint8 AlarmAverage = 0;
    DirectionAlarmLimits Levels;
};
// False (settings all 0) when the direction does not exist or cannot be read.
bool ReadDirectionAlarmSettings(DbConnection &db, qint32 directionId, DirectionAlarmSettings &settings);
