#pragma once

#include "common/writeoutcome.h"
#include "database/dbresult.h"
#include "database/manualvalues.h"
#include "database/measurementlists.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

class DbConnection;

// The one place that writes and deletes manual values (MEData rows of a
// process, temperature or speed point) and raises a point's stored alarm
// state from its newest value. The readers of values, settings and names are
// in database/manualvalues.h; the baseline flag in database/measurementsettings.h
// (ReadMEBaseline, SetMEBaseline).

// Stores one value of the point at `measDate`. A row of the point at that
// date (within 1e-10 day) is overwritten (value and TransDate), and nothing
// else happens; otherwise a row is added and the point's machine gets an empty
// note for the day when it has none. Refused when the point does not exist
// (nothing stored); Failed when the database refused the value's write.
WriteOutcome SaveManualValue(DbConnection &db, qint32 pointId, float value, double measDate, double transDate);

// Deletes one MEData row: true when exactly one row went.
bool DeleteManualValue(DbConnection &db, qint32 dataId);

// The newest value of the point; -1 when it has none (or the read fails).
float ReadLastManualValue(DbConnection &db, qint32 pointId);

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
// Point 0 or a failed read gives no columns and no rows (false).
bool ManualValueGrid(DbConnection &db, qint32 pointId, MeasurementList &list);

// The state (0..3) of the point's newest value (0 when it has none or no
// row); `date` receives that value's date (0 when none). With `write`,
// FlagAlarm of the point, its machine and its plant is raised to the state
// where lower, never lowered. A read or write the database refused gives its
// error (`date` unchanged).
DbResult<int> RaiseManualPointAlarm(DbConnection &db, qint32 pointId, bool write, double &date);
