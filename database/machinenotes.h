#pragma once

#include "common/writeoutcome.h"
#include "database/dbresult.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVector>
#include <QtGlobal>

class DbConnection;
class QTextDocument;

// Machine day notes: at most one NotePad row per machine and day, its Notes an
// RTF document kept as bytes. A day is the whole part of a date serial (the
// time of day dropped); rows are found by exact equality with it. The same row
// carries the day's balancing record (IsBalancing, BalancingData).
//
// Every operation takes the open connection of the current measurement
// database. A MachineID of 0 stands for no machine: nothing is read or written.
// Look-up and insert run in one transaction, so one machine and day never get
// two notes.

// The day of a date serial (floor); NaN and infinities give NaN.
double NoteDay(double date);

// The note days of a machine, positions as the notes window counts them.
struct NoteDateList
{
    // MachineID 0: {0, 25914}. Notes: {0, newest day, ..., oldest day}.
    // No note: {today}.
    QVector<double> Dates;
    QString MachineName; // filled only when the machine has notes
    QString PlantName;
};
DbResult<NoteDateList> ListNoteDates(DbConnection &db, qint32 machineId);

// The note of `noteDate`'s day, or with `noteDate` 0 the newest note. Found:
// the RTF bytes and `noteDate` := that day. None: " " and `noteDate` := now
// (`now` a date serial; NowSerial() by default). A stored null gives a null
// QByteArray. MachineID 0: an empty text, `noteDate` unchanged.
DbResult<QByteArray> ReadMachineNotes(DbConnection &db, qint32 machineId, double &noteDate);

// The note the notes window shows for `noteDate`'s day, with the found row's
// balancing mark (IsBalancing above 0; false when no row is found): the day's
// note as ReadMachineNotes gives it; for a day without a note, today's note
// (Date := today); with no note for today either, " " and Date := now. With
// `noteDate` 0 the newest note, else " " and now. What is shown is read by
// one statement: a day found without its row is read again together with
// today. MachineID 0: an empty text, Date = `noteDate`.
struct ShownDayNote
{
    QByteArray Notes;
    double Date = 0; // the row's day; a date serial of now when none was found
    bool IsBalancing = false;
};
DbResult<ShownDayNote> ReadShownDayNote(DbConnection &db, qint32 machineId, double noteDate);

// Replaces (or adds) the note of the machine and day. A new row for
// `noteDate` 0 goes under today, and `noteDate` becomes now.
// Refused for machine 0 or a date that is not a number; Failed when the
// database refused the write (nothing changed).
WriteOutcome SaveDayNote(DbConnection &db, qint32 machineId, double &noteDate, const QByteArray &notes);

// Adds an empty RTF note for the day when it has none; an existing note stays
// byte for byte.
WriteOutcome EnsureDayNote(DbConnection &db, qint32 machineId, double noteDate);

// Appends `text` to the note of the day, creating the note when there is none:
// the old note, a paragraph break, then the text. A text that is an RTF
// document is merged with its formatting; any other text goes in as plain
// text. A text that is blank after trimming becomes empty (in the caller's
// variable too) and adds nothing; the day's note is still created.
// Written: added (or the note created). Refused: machine 0, no date, a blank
// text for a day that has its note already, or a stored note that cannot be
// read as rich text (it is left as it was; the reason names machine and day).
// Failed: the database could not be read or written (nothing changed).
WriteOutcome AppendMachineNote(DbConnection &db, qint32 machineId, double date, QString &text);
// The same for a rich-text document (merged with its formatting).
WriteOutcome AppendMachineNote(DbConnection &db, qint32 machineId, double date, const QTextDocument &document);

// Whether the machine's note of the day of `date` holds `text` as written,
// compared without regard to blanks and line breaks (the note's paragraphs
// may wrap an appended line anew). False for machine 0, a blank text, a date
// that is not a day and a day without a note; the database's error when the
// note cannot be read.
DbResult<bool> DayNoteHoldsText(DbConnection &db, qint32 machineId, double date, const QString &text);

// The empty note of a new day: an RTF document without text.
QByteArray EmptyNoteRtf();

// ---------------------------------------------------------------- balancing records

// True when the machine's note row of that day exists and its IsBalancing is
// above 0. Machine 0: false without a query.
DbResult<bool> HasBalancingRecord(DbConnection &db, qint32 machineId, double date);

// Stores the file at `path` in the day's note row (creating the row without a
// note): BalancingData := the file's bytes and one 0 byte, IsBalancing := 1.
// The row's note stays. Refused: machine 0, no file at the path, a file that
// cannot be read or is empty, a database whose NotePad has no BalancingData
// column. Failed: the database refused the write.
WriteOutcome StoreBalancingFile(DbConnection &db, const QString &path, qint32 machineId, double date);

// The stored bytes of the day's balancing record (whatever IsBalancing says);
// `found` is true when the row exists and holds bytes.
DbResult<QByteArray> ReadBalancingData(DbConnection &db, qint32 machineId, double date, bool &found);

// The day a balancing list holds when a machine has no balancing record.
constexpr double NoBalancingDay = 25914; // 12 December 1970

// The days of the machine's balancing records (IsBalancing above 0), newest
// first; the single NoBalancingDay when there is none, for machine 0 and
// when the query fails.
QList<double> GetBalancingList(DbConnection &db, qint32 machineId);

// Clears the balancing mark of the machine's note of that day: IsBalancing
// := 0; the note's text and its BalancingData stay. False when there is no
// such note or the write failed.
bool ClearBalancingFlag(DbConnection &db, qint32 machineId, double date);

// ---------------------------------------------------------------- report texts

// Report text numbers 1..12 name the columns Header1, Body1, Header2, Body2,
// Header3 and Header4..Header10 of the one row of Setting in the connection
// registry. The column name of a number; empty outside 1..12.
QString ReportTextColumn(int number);

// The RTF of report text `number`: empty when the table has no row, the number
// is outside 1..12 or the column is null. Adds the missing columns
// Header4..Header10 first (a registry that cannot be written keeps them missing
// and reads what it has).
DbResult<QByteArray> ReadReportText(DbConnection &registry, int number);
// On CurrentDatabase.SettingsDatabase.
DbResult<QByteArray> ReadReportText(int number);

// Stores report text `number`. Refused: the number is outside 1..12, or the
// table has no row (nothing stored). Failed: the registry refused the write.
WriteOutcome SaveReportText(DbConnection &registry, int number, const QByteArray &rtf);
WriteOutcome SaveReportText(int number, const QByteArray &rtf);

// The name of inspection code `codeNo` (trimmed); empty for codes of 0 or
// below, unknown codes, null names and failures.
QString GetInspectionCodeName(DbConnection &registry, qint32 codeNo);
QString GetInspectionCodeName(qint32 codeNo);

// ---------------------------------------------------------------- notes history

// The note days of a machine in date order (newest first when `descending`):
// only days from `fromDay` on when it is a number, at most `limit` when above 0.
DbResult<QVector<double>> ListNoteDays(DbConnection &db, qint32 machineId, double fromDay, int limit,
                                       bool descending);

// ---------------------------------------------------------------- note import

// The machine named `machineName` in the plant named `plantName` (names
// compared as the columns compare them); of several, the one of the lowest
// PlantID, then the lowest MachineID. 0 when none matches. The names are
// bound values of the query.
DbResult<qint32> FindMachineByNames(DbConnection &db, const QString &plantName, const QString &machineName);
