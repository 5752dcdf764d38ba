#pragma once

#include "database/connection.h"
#include "database/dbresult.h"

#include <QString>
#include <QVector>
#include <QtGlobal>

#include <functional>
#include <optional>

// Thinning a measurement database: the three deletion modes of the
// maintenance window.
//
// Every mode runs as a handful of set-based statements inside one
// transaction: a statement the database refuses rolls the whole run back,
// so a run either completes or leaves the database exactly as it was, and
// the outcome names the step that failed.
//
// Working marks (`FlagLogic`), as the modes leave them:
// - `NotePad`: the keep mark of a note (non-zero: the note is never deleted).
//   Delete by date and delete by number reset every note to 0 and then mark
//   (-1) the notes they spare; delete by route transfer only reads the mark.
// - `Data`, `TimeSignalData`, `EnvelopeData`: after delete by number every
//   remaining row holds 1 (kept). Delete by date reads the 1s of time signals
//   and envelope spectra as a reason to keep their machine's note of that day.
// - `MEData`: after delete by number every remaining row holds 0.
// Marks are written only on rows whose mark changes.
//
// Baselines (`BaseLine` not 0) of the three spectrum tables are never
// deleted; manual values have no such protection. Dates are day serials.

// The five figures of a run: the rows deleted from each table.
struct MaintenanceFigures
{
    qint32 Spectra = 0;      // Data
    qint32 TimeSignals = 0;  // TimeSignalData
    qint32 Envelopes = 0;    // EnvelopeData
    qint32 ManualValues = 0; // MEData
    qint32 Notes = 0;        // NotePad
    bool AnyDeleted() const { return Spectra != 0 || TimeSignals != 0 || Envelopes != 0 || ManualValues != 0 || Notes != 0; }
};

struct MaintenanceOutcome
{
    bool Done = false;          // false: rolled back, nothing changed
    MaintenanceFigures Figures; // all 0 unless Done
    QString FailedStep;         // the step that failed (translated), empty when Done
    DbError Error;              // the database's reason
};

// Called after each step with the fraction of the run done (0 to 1).
using MaintenanceProgress = std::function<void(float fraction)>;

// Deletes what the route transfer of `transDate` brought: the spectra, time
// signals and envelope spectra whose TransDate equals it (within 1e-10 day)
// except baselines, every manual value with that TransDate, and the
// unmarked notes of every machine dated on the transfer's day.
MaintenanceOutcome DeleteByTransfer(DbConnection &db, double transDate, const MaintenanceProgress &progress = {});

// Deletes every spectrum, time signal and envelope spectrum (baselines
// excepted) and every manual value measured on or before the day nearest
// `startDate` (halves to even; a measurement stamped at that day's midnight
// goes). With `deleteNotes` it also deletes the notes dated on or before the
// day of `startDate`, except those of a machine and day that holds a
// baseline spectrum or a time signal or envelope spectrum marked 1; without
// it no note goes. Either way every note's mark is reset first.
MaintenanceOutcome DeleteByDate(DbConnection &db, double startDate, bool deleteNotes,
                                const MaintenanceProgress &progress = {});

// Keeps the newest `keepCount` rows (0 or more) of each direction in each of
// Data, TimeSignalData and EnvelopeData, newest by MeasDate, of equal dates
// the higher key, and every baseline; rows of a direction that has no
// Direction row keep only their baselines. Keeps the newest `keepCount`
// manual values of each point whose kind (FlagKey) is not "0"; manual values
// of other points, or of no point, all stay. With `deleteNotes` the notes of
// every machine and day without a remaining spectrum, time signal or
// envelope spectrum go. A negative count deletes nothing (not Done, with a
// failed step).
MaintenanceOutcome DeleteByNumber(DbConnection &db, qint32 keepCount, bool deleteNotes,
                                  const MaintenanceProgress &progress = {});

// The keep count typed into the window: a whole number from 0 to
// 2147483647 (blanks around it allowed); std::nullopt for anything else.
std::optional<qint32> ParseKeepCount(const QString &text);

// The distinct transfer dates of ordinary spectra (FlagByte 0, TransDate
// above 0), newest first.
DbResult<QVector<double>> ReadTransferDates(DbConnection &db);

// ---------------------------------------------------------------- the file as a whole

// The result of a repair and compaction of a database file.
struct RepairOutcome
{
    bool Done = false;
    double InitialBytes = 0;
    double FinalBytes = 0;
    // Why not: the integrity check's first lines for a damaged file (the
    // file is then unchanged), else the failing step's reason.
    QString Reason;
    bool Damaged = false; // the integrity check failed or the file is no database
};

// Checks the SQLite file at `path` (PRAGMA integrity_check) and, when it is
// sound, compacts it: VACUUM INTO a file under construction beside it, which
// is synced and then renamed over it. No connection of the program may hold
// the file meanwhile. A journal left beside the file by an interrupted
// transaction is never rolled back here. Temporary files are removed on every path; the file is
// replaced only by a complete, synced copy.
// `progress` hears 0.3 after the check, 0.7 after the copy and 1 at the end.
RepairOutcome RepairDatabaseFile(const QString &path, const MaintenanceProgress &progress = {});
