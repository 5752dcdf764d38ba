#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

class DbConnection;
class QTextCursor;

// Report placeholders: "[" four letters "]", recognised in any letter case,
// filled for one machine and one note day:
//   [DATE] today (long date)        [TIME] now (short time)
//   [MNAM] machine name             [MDES] machine short description
//   [MPAR] plant name               [MPIC] machine picture (scaled as stored pictures are)
//   [NOTE] the day's note (rich)    [NDAT] the note day (long date)
//   [NTOT] the machine's total-value table (rich, from the TotalValueTables service)
//   [DBAS] the database's display name, then " " and CurrentFilter's name when a filter is applied
// Any other bracketed text stays as it is; so does [MPIC] for a machine
// without a picture.

struct ReportFillOutcome
{
    bool Ok = true;
    QString Reason; // when not Ok: why the filling stopped (what was filled stays)
};

// Inserts the report text `templateRtf` at `target` and fills its
// placeholders for `machineId` and `noteDate`. The note is read (and
// `noteDate` changed as ReadMachineNotes changes it: 0 becomes the newest
// note's day, a day without a note becomes now) only when the template holds
// [NOTE] or [NDAT]. Only the inserted text is scanned, and the scan goes on
// behind each value, so a value holding a placeholder is never filled again.
// Paragraph indents of the inserted text become 0. The cursor ends behind the
// inserted text. A failure (the database, the total-value table) stops the
// filling; the placeholders not reached stay.
ReportFillOutcome ReplaceReportFields(DbConnection &db, QByteArrayView templateRtf, QTextCursor &target,
                                      qint32 machineId, double &noteDate);

// The notes history of a machine: for each selected note day, in date order
// (newest first when `descending`), a paragraph break and `templateRtf`
// filled for that day. Modes: 0 every note; 1 the first `count` notes (0: all);
// 2 the notes of the last `count` months of 30 days (the day count × 30 days
// before today included). AbortRequested is cleared first and polled after
// each note. Every note row is taken, an empty note as well. No note: the
// translated "No notes !!!" (message 537) is inserted and `found` is false.
ReportFillOutcome FillNotesHistory(DbConnection &db, qint32 machineId, quint8 mode, qint32 count, bool descending,
                                   QTextCursor &target, QByteArrayView templateRtf, bool &found);

// The value of a plain-text placeholder as shown: [DATE] and [NDAT] dates.
QString ReportLongDate(double dateSerial);
