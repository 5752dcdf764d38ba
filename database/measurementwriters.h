#pragma once

#include "common/writeoutcome.h"
#include "database/machinenotes.h"
#include "database/measurementrecords.h"

#include <functional>
#include <optional>

class DbConnection;

// The measurement writers: each stores one MeasurementRecord as a row of its
// table for a direction, replacing the row of the same direction (and, in Data,
// the same kind) whose MeasDate lies within 1e-10 day of the record's.
//
// Each answers with a WriteOutcome (common/writeoutcome.h):
// - Written: the row is stored (and the note step, where there is one, did
//   what it had to).
// - Refused: nothing of the measurement was stored because of what it holds:
//   a MeasDate of 0, negative or not a number (it could never be told apart or
//   found again; no note either), a kind the writer does not store, a value
//   too long for its column, a direction that does not exist.
// - Failed: the look-up or the save failed in the database; also when the row
//   was stored but the note step failed (the reason says so). The database's
//   error stays in the connection's LastError().
// A record whose BC is -1 (or not a number) gets BC 0 in the caller's copy too
// (with KeepNotMeasured a BC of -1 stays, and a null SpecData is stored as Null);
// the note step sets a blank Destination to the empty text.

// Data: spectra with their overall values (kind 0) and coast-down records
// (kind 1). Kinds other than 0 and 1 are refused: nothing stored, no note. A
// kind-0 record with TotalRMSD, TotalRMSV or TotalRMSA equal to 0 (or not a
// number) is refused too, unless KeepZeroOverall, but its note line is still
// appended (a failing note step makes it Failed). FlagLong is the record's (2, measured speed,
// unless the caller says otherwise); a blank Unit is replaced by the
// translated name of UnitCode (empty names are stored as null); a Unit longer
// than its column (10 characters) is stored cut to the column.
//
// What a caller has just looked up itself, inside the same open transaction
// and with nothing written since that could change the answer; the writer
// then does not ask again. Left false, the writer looks up as it always does.
// - NoRowToReplace: the table holds no row of the direction (and, in Data,
//   the kind) at the record's date: the writer inserts.
// - DayNoteThere: the direction belongs to a machine that holds its note of
//   the record's day: a blank note line has nothing to add.
struct KnownBeforeWrite
{
    bool NoRowToReplace = false;
    bool DayNoteThere = false;
};

WriteOutcome SaveSpectrumData(DbConnection &db, qint32 directionId, MeasurementRecord &record,
                              KnownBeforeWrite known = {});

// Whether SaveSpectrumData of a record with a blank note line, given `known`,
// writes at most its one row in one statement: no look-up before it and no
// note step after it that could write. A caller storing nothing else for the
// record needs no savepoint around it: a statement is stored whole or not at all.
bool SpectrumSaveIsOneStatement(const KnownBeforeWrite &known);

// TimeSignalData: written whatever its values; Unit, FlagLong and FlagByte are
// not touched, no note line is appended.
WriteOutcome SaveTimeSignalData(DbConnection &db, qint32 directionId, MeasurementRecord &record,
                                KnownBeforeWrite known = {});

// EnvelopeData: written whatever its values. Unit is the record's
// EnvelopeUnit, or when that is blank the stored form's unit "gE" (whatever
// unit a window shows, whatever Unit holds); FlagLong is the record's; the
// note line is appended.
WriteOutcome SaveEnvelopeData(DbConnection &db, qint32 directionId, MeasurementRecord &record,
                              KnownBeforeWrite known = {});

// The machine of a direction (joined through its point): 0 when the
// direction or its point or machine is missing, nullopt when the read failed.
std::optional<qint32> MachineOfDirection(DbConnection &db, qint32 directionId);

// Whether a Failed outcome of SaveSpectrumData or SaveEnvelopeData stored the
// row and failed only in its note step (no transaction of the caller's was
// open, so the row stays stored).
bool StoredWithoutNote(const WriteOutcome &outcome);

// The unit text stored with every envelope spectrum.
QString StoredEnvelopeUnit();

// The note step: AppendMachineNote of database/machinenotes.h, unless another
// appender is installed below.
using MachineNoteAppender =
    std::function<WriteOutcome(DbConnection &, qint32 machineId, double date, QString &text)>;


// The note step of the writers calls the appender installed here (the machine
// notes module may install its own); an empty function restores the default.
void SetMachineNoteAppender(MachineNoteAppender appender);
