#pragma once

#include "database/connection.h"
#include "database/schemadefinition.h"

#include <QString>

// The schema version of the measurement database that the program writes into
// `InfoDB` and expects there: "11".
QString CurrentSchemaVersion();

// Brings the SQLite measurement or template file at `path` to the current
// schema: adds the later columns (with their defaults), the tables AlarmStatus,
// MEData, GMEData, NarrowBand, TimeSignalData, EnvelopeData and InfoDB with
// their keys, relations and indexes, and writes the version rows. Every step
// whose object already exists, or whose table the file lacks, is skipped, so
// the routine may run again at any time. A missing, foreign or read-only file
// is left untouched. Reports nothing; the next version check tells the outcome.
//
// InfoDB is kept in insertion order: "Version", "Create", "Last Upgrade".
// An empty table gets the three rows; otherwise the first row takes the
// version and the third the time of this run, and rows missing from the three
// are appended, so a database never ends without its version. A template file
// (file name containing ".tp7" or ".tp8") keeps rows it already has. The rows
// are written in one transaction.
void UpgradeAccessSchema(const QString &path);
// The same; false with the database's reason in `error` when the file could
// not be opened or the run could not be written.
bool UpgradeAccessSchema(const QString &path, DbError *error);

// `tables` with the columns the upgrade adds to them appended, in the order
// it adds them. A file created with these needs no column added afterwards:
// adding a column makes SQLite read the whole schema again, which adds up
// over the forty-odd later columns.
QVector<TableDef> WithUpgradeColumns(QVector<TableDef> tables);

// The current local time as a day serial (days since 30 December 1899, the
// fraction the time of day), as text with a decimal point.
QString DaySerialTextNow();
