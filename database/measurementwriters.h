#pragma once

#include "database/measurementrecords.h"

#include <functional>

class DbConnection;

// The measurement writers: each stores one MeasurementRecord as a row of its
// table for a direction, replacing the row of the same direction (and, in Data,
// the same kind) whose MeasDate lies within 1e-10 day of the record's.
//
// The result is true when the measurement was stored or had nothing to store,
// false when storing failed (a failed look-up or save, a missing direction for
// the note step). A record whose BC is -1 (or not a number) gets BC 0 in the
// caller's copy too; the note step sets a blank Destination to the empty text.
// A record whose MeasDate is 0, negative or not a number is refused (false,
// nothing stored, no note): it could never be told apart or found again.

// Data: spectra with their overall values (kind 0) and coast-down records
// (kind 1). Kinds other than 0 and 1 store nothing, append no note and give
// true (kinds outside 0..255 give false). A kind-0 record with TotalRMSD,
// TotalRMSV or TotalRMSA equal to 0 (or not a number) stores nothing but still
// appends its note line. FlagLong becomes 2 (measured speed); a blank Unit is
// replaced by the translated name of UnitCode (empty names are stored as null).
bool SaveSpectrumData(DbConnection &db, qint32 directionId, MeasurementRecord &record);

// TimeSignalData: always written; Unit, FlagLong and FlagByte are not touched,
// no note line is appended.
bool SaveTimeSignalData(DbConnection &db, qint32 directionId, MeasurementRecord &record);

// EnvelopeData: always written. Unit is always the stored form's unit "gE"
// (whatever unit a window shows), FlagLong 2, and the note line is appended.
bool SaveEnvelopeData(DbConnection &db, qint32 directionId, MeasurementRecord &record);

// The unit text stored with every envelope spectrum.
QString StoredEnvelopeUnit();

// Appends `text` as a new last line of the machine's note of the day of `date`
// (NotePad row of MachineID and the whole-day serial), creating the day's note
// when there is none. A text that is blank after trimming becomes empty (in the
// caller's variable); machine 0 does nothing more. Failures are swallowed.
// The note is kept as rich text: a new note is "{\rtf1\ansi ...}" and a line is
// added as a paragraph before the closing brace; a note that is not rich text
// gets the line after a CR LF.
using MachineNoteAppender = std::function<void(DbConnection &, qint32 machineId, double date, QString &text)>;
void AppendMachineNote(DbConnection &db, qint32 machineId, double date, QString &text);

// The note step of the writers calls the appender installed here (the machine
// notes module may install its own); an empty function restores the default.
void SetMachineNoteAppender(MachineNoteAppender appender);
