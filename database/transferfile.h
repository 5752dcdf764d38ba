#pragma once

#include "database/connection.h"
#include "database/measurementlists.h"
#include "database/measurementrecords.h"

#include <QString>

// The transfer file: ".tr3" files of single measurements and notes (exported
// and imported) and ".tr4" route transfer files (read only), each one table
// `Data` (layout: database/exportdatabase.h, created by CreateExportDatabase).
//
// Files this program writes are SQLite files. Files written by other
// installations are Access (Jet) files: they are read through mdbtools' libmdb
// and never written; a row "deleted" from such a file is remembered in a list
// beside it (the file's path + ".deleted", one RecordID a line) and no longer
// read. Every routine opens the file, does one thing and closes it again.
// Columns a routine does not know are ignored; a column that is missing or null
// leaves its record field as it was.

// Record kinds (FlagByte) of a transfer file.
namespace TransferKind {
constexpr qint32 Spectrum = 0;     // "K"
constexpr qint32 CoastDown = 1;    // "R"
constexpr qint32 NoteB = 2;        // "B", text in Specdata as UTF-16LE
constexpr qint32 NoteA = 3;        // "A"
constexpr qint32 RouteSpectrum = 4; // ".tr4"
constexpr qint32 TimeSignal = 81;
constexpr qint32 Envelope = 82;
} // namespace TransferKind

// What kind of file a path holds.
enum class TransferFileFormat { Missing, Sqlite, Access, Unknown };
TransferFileFormat DetectTransferFileFormat(const QString &path);

// Lists the notes, spectra and coast-down records: key letter + RecordID, icons
// 20 ("K"), 14 ("R"), 24 ("B"), 32 ("A"), text the measurement date, column 1
// the Destination (" " when null). Other kinds are skipped and counted in
// `skipped`. True when the table has rows (even if none is listed). On a file
// that cannot be read: false, `list` untouched and `error` says why.
bool FillTransferFileList(const QString &path, MeasurementList &list, QString *error = nullptr,
                          qint32 *skipped = nullptr);

// One item per route of the file (distinct Unit, Band1Val, Band2Val of the
// kind-4 rows): text the route name, columns "Total" (Band2Val), "Measured"
// (number of its rows), hidden "DatabaseID" (Band1Val). Icon 2 and tag "" for a
// route of `registerId`, else icon 39 and tag "X". False for a blank path, a
// file without route spectra or one that cannot be read.
bool FillRouteFileSummary(const QString &path, qint32 registerId, MeasurementList &list);

// Appends the record as a new row of an existing SQLite transfer file (kind 0
// or 1; other kinds are written as 0). False, with the file unchanged, when the
// file is missing, is not one of ours, or a value does not fit (Unit over 20
// characters, Destination over 255).
bool ExportMeasurementToFile(const QString &path, const MeasurementRecord &record);

// Reads row `recordId` into `record`: FlagByte only for kinds 0, 1 and 81 (other
// kinds keep the caller's), every other column that can be read. False (record
// untouched) when the row or the file cannot be found or read.
bool ReadTransferFileRecord(qint32 recordId, const QString &path, MeasurementRecord &record);

// The time-signal row (kind 81) whose MeasDate falls on the same second as
// `measDate`; FlagByte becomes 81 and the columns are read as above.
bool FindTransferFileTimeSignal(double measDate, const QString &path, MeasurementRecord &record);

// Deletes row `recordId` (an Access file: remembers it as deleted). True when
// the row existed and is gone.
bool DeleteTransferFileRecord(qint32 recordId, const QString &path);

// The note text of a kind-2 or kind-3 record (Specdata as UTF-16LE).
QString TransferNoteText(const MeasurementRecord &record);

// Reads table `table` of an Access file whole (blobs included). False with
// `error` set when the file cannot be read or the reader is not built in.
bool ReadAccessTable(const QString &path, const QString &table, DbRows &rows, QString &error);
