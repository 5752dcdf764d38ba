#pragma once

#include "database/dbresult.h"
#include "database/measurementrecords.h"

class DbConnection;

// The newest values of a direction judged against its alarm levels (the
// levels in use follow trendseries.h; envelope values never in dB here).
struct LatestValues
{
    TrendPoint Overall;   // Value -1 (other fields kept) when no Data row of kind 0, unit 0..9
    TrendPoint Bearing;   // untouched when no Data row was found
    TrendPoint Envelope;  // Value -1 (other fields kept) when no envelope row
    QString DetectionText; // written only when a Data row was found
    QString UnitText;
    quint8 AlarmUnit = 0;
    quint8 AlarmAverage = 0;
    AlarmLevels Levels;   // as stored (all 0 for a direction without a row)

    // The envelope levels in use: NARROWAL1 and NARROWAL2, 9999 when not set.
    float EnvelopeWarning() const { return AlarmLevelInUse(Levels.NARROWAL1); }
    float EnvelopeDanger() const { return AlarmLevelInUse(Levels.NARROWAL2); }
};

// The newest ordinary spectrum (a raw-voltage row in its own unit divided by
// its sensitivity) and the newest envelope spectrum of the direction. True
// when either was found; the database's error when a statement failed (the
// fields read until then are kept): a failure never reads as "no levels".
DbResult<bool> ReadTrendValues(DbConnection &db, qint32 directionId, bool metric, LatestValues &values);

// The same for Data row `dataId` (kind 0, unit 0..9) and EnvelopeData row
// `dataId`, judged against the levels of `directionId`.
DbResult<bool> ReadTrendValuesOfRecord(DbConnection &db, qint32 directionId, qint32 dataId, bool metric,
                                       LatestValues &values);

// Writes the six levels to the Direction row as given (stored form, no
// conversion). False when there is no such row, the error when the database
// refused the write.
DbResult<bool> SaveDirectionAlarmLimits(DbConnection &db, qint32 directionId, const AlarmLevels &levels);

// True when a Direction row with that key exists.
bool DirectionExists(DbConnection &db, qint32 directionId);
