#pragma once

#include "common/alarmlevels.h"
#include "database/dbresult.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <QtGlobal>

#include <optional>

class DbConnection;

// Data access of the alarm states: a direction's alarm settings, the newest
// rows the grading reads, the limits and newest values of manual-entry
// points, the FlagAlarm column of the hierarchy rows and the alarm status
// record. Readers answer the value or the database's error
// (database/dbresult.h); a row that is not there is no error.

// ---------------------------------------------------------------- a direction's settings

struct DirectionAlarmSettings
{
    quint8 AlarmUnit = 0;    // AlarmUnitKind: 0/1 velocity, 2 displacement, 3 acceleration (255: outside a byte)
    quint8 AlarmAverage = 0; // DetectionCode as stored, 0/50 RMS, 1/51 Peak, 2/52 P-P
    AlarmLevels Levels;      // as stored
    bool Complete = true;    // false when one of the eight columns was empty (read as 0)
};

// The settings of a direction; std::nullopt inside when there is no such row.
DbResult<std::optional<DirectionAlarmSettings>> ReadDirectionAlarmSettings(DbConnection &db, qint32 directionId);
// The settings from the eight columns "AlarmUnit, AlarmAverage" and
// AlarmLevelColumns() at position `first` of a row, as ReadDirectionAlarmSettings reads them.
DirectionAlarmSettings DirectionAlarmSettingsOfRow(const QVector<QVariant> &row, int first);

// ---------------------------------------------------------------- newest rows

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

// The newest value of a manual-entry point (MEData) and its date.
struct NewestManualValue
{
    double MeasDate = 0;
    float Value = 0;
};

// What a newest-row read found: the row, no row, a row with an empty value
// in a column read (damaged), or a statement the database refused (failed;
// the reader's Error() says why).
enum class NewestRowResult { Found, Missing, Damaged, Failed };

// Which rows count as the newest:
// - Graded: what the grading reads, an ordinary spectrum in a vibration unit
//   (kind 0, UnitCode 0..8) and an ordinary envelope (kind 0);
// - AnyUnit: the last values a route download sends to the Brisel meter, an
//   ordinary spectrum whatever its unit and an envelope whatever its kind.
enum class NewestRowFilter { Graded, AnyUnit };

// The newest-row reads of the grading, prepared once and reused for many
// directions and points (the roll-up). Each read uses the index on direction
// (point), kind and date and fetches one row without the blobs.
class NewestMeasurementReader
{
public:
    explicit NewestMeasurementReader(DbConnection &db, NewestRowFilter filter = NewestRowFilter::Graded);
    ~NewestMeasurementReader();
    NewestMeasurementReader(const NewestMeasurementReader &) = delete;
    NewestMeasurementReader &operator=(const NewestMeasurementReader &) = delete;

    using Result = NewestRowResult;
    Result ReadSpectrum(qint32 directionId, NewestSpectrumValues &values);
    Result ReadEnvelope(qint32 directionId, NewestEnvelopeValue &value);
    Result ReadManualValue(qint32 pointId, NewestManualValue &value);
    // Why the last read failed.
    const DbError &Error() const { return m_error; }

    // The statements the reads run (for the query-plan check).
    static QString SpectrumStatement(NewestRowFilter filter = NewestRowFilter::Graded);
    static QString EnvelopeStatement(NewestRowFilter filter = NewestRowFilter::Graded);
    static QString ManualValueStatement();

private:
    struct Queries;
    Queries *m_queries;
    NewestRowFilter m_filter;
    DbError m_error;
};

// ---------------------------------------------------------------- manual-entry points

// The four limits of a manual-entry point, columns of its own row: danger
// high CoefBSF1, warning high CoefFTF1, danger low CoefBPFI1, warning low
// CoefBPFO1; a limit of exactly 0 (or an empty column) is not set.
struct ManualAlarmLimits
{
    float DangerHigh = 0;
    float WarningHigh = 0;
    float DangerLow = 0;
    float WarningLow = 0;
};

// The state of one value against the limits: 0 when all four are 0;
// otherwise, with unset limits out of reach, 3 at or above danger high or at
// or below danger low, 2 above warning high or below warning low, else 1.
// (The danger comparisons include the limit, the warning comparisons do not.)
int ManualLimitState(float value, const ManualAlarmLimits &limits);

// The limits of a point; std::nullopt inside when there is no such row.
DbResult<std::optional<ManualAlarmLimits>> ReadManualAlarmLimits(DbConnection &db, qint32 pointId);

// ---------------------------------------------------------------- the whole hierarchy

// Every direction under a plant, with its place and settings (one joined read).
struct AlarmRollUpDirection
{
    qint32 DirectionID = 0;
    qint32 PointID = 0;
    qint32 MachineID = 0;
    qint32 PlantID = 0;
    DirectionAlarmSettings Settings;
};
DbResult<QVector<AlarmRollUpDirection>> ReadAlarmRollUpDirections(DbConnection &db);

// A direction of the roll-up with its newest rows, as NewestMeasurementReader
// reads them (Found, Missing or Damaged; values only when Found).
struct AlarmRollUpDirectionNewest
{
    AlarmRollUpDirection Direction;
    NewestRowResult SpectrumRead = NewestRowResult::Missing;
    NewestSpectrumValues Spectrum;
    NewestRowResult EnvelopeRead = NewestRowResult::Missing;
    NewestEnvelopeValue Envelope;
};

// Every direction under a plant with its place, settings and newest spectrum
// and envelope rows (SQLite files), in one read transaction: the directions
// in one statement, then each kind's newest rows a direction at a time
// through the index on direction, kind and date, which carries the values
// (no measurement row is read). A direction that cannot be graded (a setting
// empty or no level set) has no rows read (Missing). std::nullopt inside on
// other connections: they read the newest rows direction by direction
// (NewestMeasurementReader).
DbResult<std::optional<QVector<AlarmRollUpDirectionNewest>>> ReadAlarmRollUpDirectionsWithNewest(DbConnection &db);

// The statements of that read: the directions, the newest spectrum rows and
// the newest envelope rows of a direction (for the query-plan check).
QStringList AlarmRollUpNewestStatements();

// Every manual-entry point (FlagKey not "0") under a plant, with its limits.
struct AlarmRollUpManualPoint
{
    qint32 PointID = 0;
    qint32 MachineID = 0;
    qint32 PlantID = 0;
    ManualAlarmLimits Limits;
};
DbResult<QVector<AlarmRollUpManualPoint>> ReadAlarmRollUpManualPoints(DbConnection &db);

// The state (FlagAlarm) each row should hold, by key; a row not named gets 0.
struct AlarmStateTables
{
    QHash<qint32, int> Direction, Point, Machine, Plant;
};

// Writes FlagAlarm of every direction, point, machine and plant whose stored
// value differs from `states` (an empty stored value always differs), in one
// transaction. The number of rows written, or the error (nothing written).
DbResult<qint32> WriteAlarmStates(DbConnection &db, const AlarmStateTables &states);

// Raises FlagAlarm of the direction and of its point, machine and plant to
// `state` where the stored value is lower or empty. Nothing for a state of 0
// or an incomplete path. False when a statement failed (the steps before it stay).
bool RaiseDirectionAlarmPath(DbConnection &db, qint32 directionId, int state);
// The same from a point upwards (point, machine, plant).
bool RaisePointAlarmPath(DbConnection &db, qint32 pointId, int state);

// The highest stored FlagAlarm of the directions placed on machine picture
// `gmid` of the graphic overview (table GDirection); 0 when there are none.
DbResult<int> GetGraphMachineAlarm(DbConnection &db, qint32 gmid);

// The graphic overview's tag lists that the graphic alarm states walk, in the
// order the rows are stored; nothing is written.
//
// The directions tagged on machine picture `gmid` (table GDirection) that are
// still in the hierarchy, each with its alarm settings; a tag whose direction
// is gone is left out (it has no measurement either).
struct GraphTaggedDirection
{
    qint32 DirectionID = 0;
    DirectionAlarmSettings Settings;
};
DbResult<QVector<GraphTaggedDirection>> ReadGraphMachineDirections(DbConnection &db, qint32 gmid);

// The GMIDs of the machine tags on plant picture `gpid` (table GMachine).
DbResult<QVector<qint32>> ReadGraphPlantMachines(DbConnection &db, qint32 gpid);

// True when the database holds plants and no alarm status record: its states
// were never rolled up.
DbResult<bool> AlarmStatesNeverRolledUp(DbConnection &db);

// ---------------------------------------------------------------- the alarm status record

// The single row of table AlarmStatus, which tells whether the stored alarm
// states (FlagAlarm) are stale and when the last complete roll-up was
// recorded. Only the first row (lowest AlarmID) is read or written; the first
// write creates it.
struct AlarmStatusRecord
{
    double LastUpdate = 0;      // day serial of the last recorded roll-up; 0 never
    bool FlagMustUpdate = true; // the stored states are stale
};

// The record; std::nullopt when there is no row or the table cannot be read.
// An empty LastUpdate reads as 0, an empty FlagMustUpdate as stale.
std::optional<AlarmStatusRecord> ReadAlarmStatus(DbConnection &db);

// Records that the stored states are stale (a new row gets LastUpdate 0).
// False when the write failed.
bool MarkAlarmStatusStale(DbConnection &db);

// Records a roll-up at `lastUpdate` (day serial) with FlagMustUpdate =
// `mustUpdate`. False when the write failed.
bool StoreAlarmStatusAt(DbConnection &db, bool mustUpdate, double lastUpdate);
