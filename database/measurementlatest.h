#pragma once

#include "database/alarmdata.h"
#include "database/dbresult.h"
#include "database/hierarchyrecords.h"
#include "database/measurementrecords.h"

#include <QHash>
#include <QVector>

#include <optional>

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
// its sensitivity) and the newest envelope spectrum of the direction (a
// value of -1 where none was found), with the direction's levels. True when
// the reads ran, whether or not a measurement was found; the database's error
// when a statement failed (the fields read until then are kept): a failure
// never reads as "no levels".
DbResult<bool> ReadTrendValues(DbConnection &db, qint32 directionId, bool metric, LatestValues &values);

// The same for Data row `dataId` (kind 0, unit 0..9) and EnvelopeData row
// `dataId`, judged against the levels of `directionId`.
DbResult<bool> ReadTrendValuesOfRecord(DbConnection &db, qint32 directionId, qint32 dataId, bool metric,
                                       LatestValues &values);

// What the measurement lists read of one direction of a machine, in a few
// statements for the whole machine: its path as GetDirectionPath reads it
// (Placed false where a column of it is empty), its alarm settings, and,
// from ReadMachineLatestValues, what ReadTrendValues answers (Found) and
// reads (the values read as missing, -1, until a row sets them).
struct MachineDirectionValues
{
    bool Placed = false;
    DirectionPath Path;
    DirectionAlarmSettings Settings;
    bool Found = false;
    LatestValues Values;
};

// Every direction of the machine that has a path (its plant, machine and
// point rows present), by DirectionID, each with its newest ordinary spectrum
// and newest envelope spectrum, as ReadTrendValues reads them one direction at
// a time; with `pointId` not 0 only the directions of that point of the
// machine. On an SQLite file only: std::nullopt on any other connection or when
// a statement failed (the caller then reads each direction on its own). With
// `envelopes` false the newest envelope spectra are not read: Envelope stays
// as missing and Found tells of the ordinary spectrum alone.
std::optional<QHash<qint32, MachineDirectionValues>> ReadMachineLatestValues(DbConnection &db, qint32 machineId,
                                                                             bool metric, qint32 pointId = 0,
                                                                             bool envelopes = true);
// The same of the whole machine, its directions read once for this and for
// its direction list: `measured` takes the directions that hold a
// measurement (a Data row of any kind) in the order of the direction list
// without a route, as ReadDirectionListEntries gives them, when the machine's
// plant row is present (the directions then all come). Empty when the read
// failed or gave no direction.
std::optional<QHash<qint32, MachineDirectionValues>> ReadMachineLatestValues(DbConnection &db, qint32 machineId,
                                                                             bool metric, QVector<qint32> &measured);

// The measurements of the machine on the day that starts at `day`, as
// ReadTrendValuesOfRecord reads them one at a time: the directions (path and
// settings), each ordinary spectrum of the day (kind 0, unit 0..9) by its
// DataID with its overall and bearing values, and the first envelope spectrum
// of the day of each direction (oldest first, then by DataID) by its
// DirectionID with its envelope value. SQLite only, std::nullopt as above.
struct MachineDayValues
{
    QHash<qint32, MachineDirectionValues> Directions;
    QHash<qint32, LatestValues> Spectra;
    QHash<qint32, LatestValues> Envelopes;
};
std::optional<MachineDayValues> ReadMachineDayValues(DbConnection &db, qint32 machineId, double day, bool metric);

// Writes the six levels to the Direction row as given (stored form, no
// conversion). False when there is no such row, the error when the database
// refused the write.
DbResult<bool> SaveDirectionAlarmLimits(DbConnection &db, qint32 directionId, const AlarmLevels &levels);

// True when a Direction row with that key exists.
bool DirectionExists(DbConnection &db, qint32 directionId);
