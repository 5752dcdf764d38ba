#pragma once

#include "common/writeoutcome.h"
#include "database/dbresult.h"
#include "database/manualvalues.h"
#include "database/measurementlists.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

class DbConnection;

// The one place that writes and deletes manual values (MEData rows of a
// process, temperature or speed point) and raises a point's stored alarm
// state from its newest value. The readers of values, settings and names are
// in database/manualvalues.h; the baseline flag in database/measurementsettings.h
// (ReadMEBaseline, SetMEBaseline).

// The value a manual-measurement route file writes for a point not measured
// yet. It marks nothing in the database: a reading of -99 is stored as any other.
constexpr float UnmeasuredValue = -99.0f;

// Whether a new manual value makes sure its machine has a note of the day.
enum class ManualValueDayNote { Ensure, None };

// Stores one value of the point at `measDate`. A row of the point at that
// date (within 1e-10 day) is overwritten (value and TransDate), and nothing
// else happens; otherwise a row is added and, with ManualValueDayNote::Ensure,
// the point's machine gets an empty note for the day when it has none (the
// route-file unloads pass None: they decide on the note themselves). Refused
// when the point does not exist (nothing stored); Failed when the database
// refused the value's write.
WriteOutcome SaveManualValue(DbConnection &db, qint32 pointId, float value, double measDate, double transDate,
                             ManualValueDayNote dayNote = ManualValueDayNote::Ensure);

// Deletes one MEData row: true when exactly one row went.
bool DeleteManualValue(DbConnection &db, qint32 dataId);

// The newest value of the point; -1 when it has none (or the read fails).
float ReadLastManualValue(DbConnection &db, qint32 pointId);
// The same, telling a read the database refused (its error) from a point
// without a value (-1).
DbResult<float> ReadLastManualValueChecked(DbConnection &db, qint32 pointId);

// Seconds1980 of the newest value's date; 0 when the point has none.
qint32 ReadLastManualDate(DbConnection &db, qint32 pointId);

// The distinct units (BearType1, as stored) of the manual-entry points
// (FlagKey not "0"), ascending, without empty or blank texts.
QStringList ReadManualUnitList(DbConnection &db);

// The values list of a manual-entry point, newest first, in one read of the
// values with their baseline flags: columns "Date Time", "Value", "Unit" and
// three of width 0 ("A", "B" the sort text, "Baseline"); key "HP" + DataID,
// text short date "-" short time, the value with the decimals of the display
// range, the unit, "X", the sort text, "BASELINE" or empty. Icon by state:
// 56 inside, 55 warning, 54 danger, 53 no limits; 27 for the baseline.
// Point 0 gives false and no list (the window keeps what it shows); a read
// the database refused gives its error.
DbResult<bool> ManualValueGrid(DbConnection &db, qint32 pointId, MeasurementList &list);
// The picture of a row of that list: its baseline's, or its state's.
qint32 ManualValuePicture(int state, bool baseline);

// The state (0..3) of the point's newest value (0 when it has none or no
// row); `date` receives that value's date (0 when none). With `write`,
// FlagAlarm of the point, its machine and its plant is raised to the state
// where lower, never lowered. A read or write the database refused gives its
// error (`date` unchanged).
DbResult<int> RaiseManualPointAlarm(DbConnection &db, qint32 pointId, bool write, double &date);

// ---------------------------------------------------------------- filled route files

// One measured record of a filled manual-measurement route file.
struct ManualRouteValue
{
    qint32 Record = 0; // its number in the file
    qint32 PointID = 0;
    float Value = 0;
    QString Comment;   // for the point's machine; blank: none
};

// What StoreManualRouteValues did, by record number.
struct ManualRouteStore
{
    qint32 Stored = 0;
    QList<qint32> Existing;   // the point had a value at that date already: kept
    QList<qint32> NoPoint;    // no manual-entry point has that PointID: nothing stored
    QList<qint32> Failed;     // the database refused the value: not stored
    QList<qint32> NoteFailed; // the value is stored; its comment did not reach the note
    QString Error;            // the database's reason for the first refused value
    qint32 Stopped = 0;       // the record at which the database itself refused: none after it tried
    QString StopReason;       // the database's reason for that refusal
};

// Stores the values of a filled route file, all at `measDate`, each on its
// own: a record whose value the database refuses (a broken rule of its
// column) is skipped and the values stored before it stay. The first refusal
// of the database itself (a full disk, a read-only file, a lost connection:
// not a rule of the row's columns) ends the storing there, in Stopped, with
// its reason in StopReason. A value goes only to a manual-entry point (kind 1, 2
// or 3) and never overwrites one of its point at that date; the comment of a
// stored value is appended to its machine's note of that day.
ManualRouteStore StoreManualRouteValues(DbConnection &db, double measDate, double transDate,
                                        const QList<ManualRouteValue> &values);

// ---------------------------------------------------------------- point settings

// The longest unit text a manual-entry point keeps (BearType1).
constexpr int ManualUnitLength = 25;

// FlagByte (process flag of a kind "1" point) and Z2ID (speed sensor) of the
// point's row; false with both untouched when there is no row or the read fails.
bool ReadManualPointFlags(DbConnection &db, qint32 pointId, quint8 &flagByte, quint8 &z2id);

// What the settings dialog writes, in storage units (°C, Hz, the process
// point's own unit). Numbers are written only with WriteNumbers; the three
// kind settings only when given.
struct ManualPointSettingsWrite
{
    QString UnitStr;
    bool WriteNumbers = true;
    float AHiD = 0, AHiW = 0, ALoW = 0, ALoD = 0, RangeHI = 0, RangeLO = 0;
    std::optional<quint8> ProcessFlag; // FlagByte, kind "1"
    std::optional<float> Z1;           // emissivity, kind "2"
    std::optional<quint8> Z2ID;        // sensor, kind "3"
};
// Writes the settings into the point's row. Refused (nothing written) when
// the row is gone or the unit is longer than ManualUnitLength; Failed when the
// database refused the write.
WriteOutcome SaveManualPointSettings(DbConnection &db, qint32 pointId, const ManualPointSettingsWrite &settings);
