#pragma once

#include "common/decoderesult.h"
#include "common/writeoutcome.h"
#include "database/connection.h"
#include "database/measurementlists.h"
#include "database/measurementrecords.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QIODevice;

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

// One row of a transfer file's table Data, as DecodeTransferFile returns it.
struct TransferFileRecord
{
    qint32 RecordID = 0; // the row's key in the file
    qint32 Kind = 0;     // its FlagByte as stored (TransferKind)
    // The row's columns. Starts as a copy of the options' Defaults: a column
    // that is missing or null leaves the field as it is there; FlagByte is
    // always the Defaults' (the stored kind is Kind).
    MeasurementRecord Measurement;
    double Band1Val = 0; // route rows (kind 4): DatabaseID of the route's database
    double Band2Val = 0; // route rows (kind 4): number of items of the route
    double Band3Val = 0; // route rows (kinds 4, 81, 82): DirectionID of the measured direction
};

// Called about every 50 ms while the Access reader runs for a window, with
// the program's events running in between (the window stays usable): the
// milliseconds since the reader started and its time limit. False ends the
// reader at once and refuses the file as cancelled.
using AccessReadWait = std::function<bool(qint64 elapsedMs, qint64 limitMs)>;

struct TransferFileOptions : DecodeOptions
{
    // Set: an Access file's reader is waited for with the events running.
    AccessReadWait Waiting;
    // Refuse an SQLite file whose records could not be removed once
    // imported: one that holds triggers or whose Data is a view.
    bool RefuseUnwritable = false;
    // Kinds to return; empty: every kind. Rows of other kinds are counted as
    // read and skipped, without a warning.
    QList<qint32> Kinds;
    // Only the row of this RecordID is read (others are neither read nor counted).
    std::optional<qint32> RecordID;
    // Only rows whose MeasDate lies in [MeasDateFrom, MeasDateTo] (day serials)
    // are read when both are set (others are neither read nor counted).
    std::optional<double> MeasDateFrom, MeasDateTo;
    // What each record starts from (see TransferFileRecord::Measurement).
    MeasurementRecord Defaults;
    // SQLite files: only these columns are read (besides RecordID and
    // FlagByte, which always are); the others leave their fields as in
    // Defaults and their checks are not made. Empty: every column.
    QStringList Columns;
};

// Decodes the rows of a transfer file in RecordID order. Record numbers in
// warnings are RecordIDs (-1 where the row has none); offsets are always -1
// (a database file has no byte positions to show). Progress counts rows: total
// the rows selected, called before the first and after each.
// Refused, with the reason, when the file is missing, is neither an SQLite nor
// an Access file, cannot be read, or has no table Data with RecordID and
// FlagByte columns. A row without a RecordID or a FlagByte is skipped with a
// warning. A spectrum, time signal or envelope (kinds 0, 81, 82) whose
// Specdata holds fewer 32-bit values than NoLines, a coast-down record (kind 1)
// with fewer than NoLines points of 12 bytes, or a NoLines below 0 or above
// 4,194,304, is kept with a warning: the readers of stored values treat the
// missing ones as 0 and refuse such a count. Rows an Access file's ".deleted"
// list names are not read.
DecodeResult<TransferFileRecord> DecodeTransferFile(const QString &path, const TransferFileOptions &options);
// The same from a device open for reading: a file device is read through its
// file name (so an Access file's ".deleted" list applies); any other device is
// read to its end and decoded from a private temporary copy.
DecodeResult<TransferFileRecord> DecodeTransferFile(QIODevice &device, const TransferFileOptions &options);
// The same from the file's bytes (through a private temporary copy).
DecodeResult<TransferFileRecord> DecodeTransferFile(const QByteArray &bytes, const TransferFileOptions &options);

// A measurement date as the list of a transfer file shows it: the short date
// of the system's locale and, when the time is not midnight, the time as
// hh:mm:ss.
QString GeneralDateText(double serial);

// Lists the notes, spectra and coast-down records: key letter + RecordID, icons
// 20 ("K"), 14 ("R"), 24 ("B"), 32 ("A"), text the measurement date, column 1
// the Destination (" " when null). Other kinds are skipped. True when the table
// has rows (even if none is listed). On a file that cannot be read: false and
// `list` untouched. `report`, when given, receives the decode's report: the
// refusal's reason, the rows read and skipped (other kinds and damaged rows)
// and the warnings.
// An SQLite file that holds triggers, or whose Data is a view, is refused (its
// records could be stored but never removed from it). `waiting`: as
// TransferFileOptions::Waiting.
bool FillTransferFileList(const QString &path, MeasurementList &list, DecodeReport *report = nullptr,
                          const AccessReadWait &waiting = {});
// The picture of a record of that list by its TransferKind.
qint32 TransferRecordPicture(qint32 kind);

// One item per route of the file (distinct Unit, Band1Val, Band2Val of the
// kind-4 rows): text the route name, columns "Total" (Band2Val), "Measured"
// (number of its rows), hidden "DatabaseID" (Band1Val). Icon 2 and tag "" for a
// route of `registerId`, else icon 39 and tag "X". False for a blank path, a
// file without route spectra or one that cannot be read; `report`, when
// given, receives the decode's report (the refusal's reason).
bool FillRouteFileSummary(const QString &path, qint32 registerId, MeasurementList &list,
                          DecodeReport *report = nullptr);
// The picture of a route of that list: 2 for one of this database, else 39.
qint32 TransferRoutePicture(bool ofThisDatabase);

// Appends the record as a new row of an existing SQLite transfer file (kind 0
// or 1; other kinds are written as 0). Refused, with the file unchanged, when
// the file is missing or is not one of ours (an Access file is never written),
// or a value does not fit (Unit over 20 characters, Destination over 255);
// Failed when the file cannot be opened or written.
WriteOutcome ExportMeasurementToFile(const QString &path, const MeasurementRecord &record);

// Reads row `recordId` into `record`: FlagByte only for kinds 0, 1 and 81 (other
// kinds keep the caller's), every other column that can be read. False (record
// untouched) when the row or the file cannot be found or read.
bool ReadTransferFileRecord(qint32 recordId, const QString &path, MeasurementRecord &record);

// The time-signal row (kind 81) whose MeasDate falls on the same second as
// `measDate`; FlagByte becomes 81 and the columns are read as above (the
// record passed in is what a missing column keeps). Of several in that second
// (collectors store spectra of several directions within one second), the
// one whose Destination equals the passed record's is taken first; among
// equals, the nearest RecordID after `spectrumRecordId`, then the nearest
// before it.
bool FindTransferFileTimeSignal(double measDate, const QString &path, MeasurementRecord &record,
                                qint32 spectrumRecordId = 0);

// Deletes row `recordId` (an Access file: remembers it as deleted). True when
// the row existed and is gone. An SQLite file is written only when it is a
// plain transfer file: opened with trusted_schema off, it is refused (nothing
// written, `reason` says why) when it holds triggers, its Data is a view or
// lacks RecordID and FlagByte.
bool DeleteTransferFileRecord(qint32 recordId, const QString &path, QString *reason = nullptr);

// A transfer file as the window that lists it holds it, from its listing on:
// listing, reading a record, the time-signal search and the removal of an
// imported record all go through it, so that the file is read once rather
// than once a record. An SQLite file stays open on one connection; its time
// signals' keys, dates and destinations are held from the listing, the rows
// themselves read by key. An Access file is read whole, blobs included, by one
// run of the reader, and held. Either is read again only when the file
// changes on disk (its size or time of change, or its write-ahead log's); a
// record this handle removes from an SQLite file is no such change. From its
// first removal on, an SQLite file is held in SQLite's write-ahead log with
// normal synchronisation (a removal is an append to the log, not a wait for
// the disk; it survives the program's end at any moment, while a power cut
// can take back those since the last checkpoint); when the handle gives the
// file up (destroyed, or the file listed again or changed on disk) the log
// is checkpointed and the file returned to the rollback journal, so that it
// is again the one file it was. A file left in the log by a program that
// ended first opens as SQLite recovers it, and is returned to the rollback
// journal when a handle that could write it gives it up (not while another
// connection holds it open). The routines below that take a path each use a
// handle of their own for one call.
class TransferFileHandle
{
public:
    explicit TransferFileHandle(const QString &path);
    ~TransferFileHandle();
    TransferFileHandle(const TransferFileHandle &) = delete;
    TransferFileHandle &operator=(const TransferFileHandle &) = delete;

    const QString &Path() const;
    // FillTransferFileList: always reads the file afresh; `waiting` serves
    // this reading only.
    bool Fill(MeasurementList &list, DecodeReport *report = nullptr, const AccessReadWait &waiting = {});
    // ReadTransferFileRecord, FindTransferFileTimeSignal, DeleteTransferFileRecord.
    bool Read(qint32 recordId, MeasurementRecord &record);
    bool FindTimeSignal(double measDate, MeasurementRecord &record, qint32 spectrumRecordId = 0);
    bool Delete(qint32 recordId, QString *reason = nullptr);
    // DecodeTransferFile.
    DecodeResult<TransferFileRecord> Decode(const TransferFileOptions &options);

private:
    struct Held;
    std::unique_ptr<Held> d;
};

// The note text of a kind-2 or kind-3 record (Specdata as UTF-16LE).
QString TransferNoteText(const MeasurementRecord &record);

// Reads table `table` of an Access file whole (blobs included) through the
// reader program beside this one ("orvanta-mdbreader"), in a process of its
// own limited to about 10 s a megabyte of file (at least 10 s) and 1 GB of
// memory. Values keep their types: whole numbers, reals, dates as day
// serials, text, blobs whole, a Yes/No column -1 or 0. False with `error`
// naming the file when it cannot be read, the reader cannot be started,
// crashed, ran out of time (it is then killed) or answered with something
// that cannot be read.
// With `waiting` set the reader is waited for with the program's events
// running and `waiting` asked about every 50 ms; its false kills the reader
// (`error` says the reading was cancelled).
bool ReadAccessTable(const QString &path, const QString &table, DbRows &rows, QString &error,
                     const AccessReadWait &waiting = {});

// Test seams: another reader program (empty: the one beside this program),
// and another time limit in milliseconds (0: by the file's size).
void SetAccessReaderProgram(const QString &program);
void SetAccessReaderTimeLimit(int milliseconds);
