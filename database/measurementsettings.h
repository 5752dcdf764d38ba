#pragma once

#include <QString>
#include <QtGlobal>

class DbConnection;

// Settings of one stored measurement changed after it was written: baseline
// flags, the sensor unit name and sensitivity of a raw-voltage spectrum, the
// measured and saved shaft speed (Hz) and the ShaftSpeedSource code (1 to 4).
//
// Baseline flags: any non-zero value is set (null is not). The setters keep at
// most one baseline spectrum, time signal and envelope spectrum per direction
// and one baseline manual value per point; a set flag is stored as 1 (the
// column is an unsigned byte).

// Each returns true exactly when one row changed (false for a missing row).
bool SetDataMeasSpeed(DbConnection &db, qint32 dataId, float speed);
bool SetEnvelopeMeasSpeed(DbConnection &db, qint32 dataId, float speed);
bool SetDataSpeedSource(DbConnection &db, qint32 dataId, qint32 code);
bool SetEnvelopeSpeedSource(DbConnection &db, qint32 dataId, qint32 code);
bool SetDataSavedSpeed(DbConnection &db, qint32 dataId, float speed);
bool SetEnvelopeSavedSpeed(DbConnection &db, qint32 dataId, float speed);

// The saved speed of the row; -1 when the row is missing, the value null or the
// read fails; 0 when none was ever saved.
float ReadSavedSpeed(DbConnection &db, qint32 dataId);
float ReadEnvelopeSavedSpeed(DbConnection &db, qint32 dataId);

bool ReadDataBaseline(DbConnection &db, qint32 dataId);
bool ReadEnvelopeBaseline(DbConnection &db, qint32 dataId);
bool ReadMEBaseline(DbConnection &db, qint32 dataId);

// Clears the baselines of the direction's spectra and time signals; with `set`
// makes spectrum `dataId` and the direction's time signal of the same date the
// baseline. True when the setting step ran (set and no failure), false otherwise.
bool SetDataBaseline(DbConnection &db, qint32 dataId, qint32 directionId, bool set);
// Clears the direction's envelope baselines; with `set` marks `dataId`. True
// exactly when the last statement changed one row.
bool SetEnvelopeBaseline(DbConnection &db, qint32 dataId, qint32 directionId, bool set);
// Clears the point's manual-value baselines; with `set` marks `dataId`. True
// when the setting step completed.
bool SetMEBaseline(DbConnection &db, qint32 dataId, qint32 pointId, bool set);

// Unit name (null: empty) and sensitivity (null: 0) of Data row `dataId`; false
// with the outputs untouched when there is no row.
bool ReadDataSensitivity(DbConnection &db, qint32 dataId, QString &unitName, float &sensitivity);
// Writes them; false when there is no row or the values do not fit. The name
// goes as given to a server database; an empty name is Null in a database file.
bool SaveDataSensitivity(DbConnection &db, qint32 dataId, const QString &unitName, float sensitivity);
