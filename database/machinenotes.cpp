/*
 * Keeps the notes of machines by day, the balancing files stored on the same rows, and the report
 * texts and inspection code names of the settings database. Note dates are serial day numbers cut
 * to whole days by NoteDay, because rows are found by comparing NoteDate for equality. The
 * functions that write notes or balancing files look up the day's row and then update it by rowid
 * or insert a new one in the same transaction. Added text goes through AppendToDayNote, which
 * rebuilds the note in a QTextDocument or extends a large one in place. Some readers also change
 * the date passed to them, to tell the caller which day was really read.
 */
#include "database/machinenotes.h"

#include "common/messages.h"
#include "common/rtf.h"
#include "database/connection.h"
#include "database/currentdatabase.h"
#include "database/hierarchytransaction.h"
#include "database/measurementcommon.h"

#include <QFile>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

namespace {

// Second entry, after the leading 0, of the list ListNoteDates gives for MachineID 0.
constexpr double kNoMachineListDate = 25914; // 12 December 1970

// Taken from the local clock. Code that compares it with a stored day passes it through NoteDay
// first.
double NowSerial()
{
    return DateTimeToSerial(QDateTime::currentDateTime());
}

QString DayText(double day)
{
    return SerialToDateTime(day).date().toString(Qt::ISODate);
}

QString MachineDay(qint32 machineId, double day)
{
    return QStringLiteral("machine %1 on %2").arg(machineId).arg(DayText(day));
}

WriteOutcome Failed(DbConnection &db, const QString &what)
{
    return WriteOutcome::Failed(QStringLiteral("%1: %2").arg(what, DbErrorText(FailureOf(db))));
}

// From this size on, a plain line is added to a stored note without reading
// the note; smaller notes are read whole, which also settles whether they hold
// any text before the line.
constexpr qsizetype kInPlaceNoteSize = 64 * 1024;

const QString kSelectDay = QStringLiteral(
    "SELECT rowid, Notes FROM NotePad WHERE MachineID = ? AND NoteDate = ?");
// Whether the day has its note, without reading the note itself (it may hold
// a picture of several hundred kilobytes).
const QString kSelectDayRowId = QStringLiteral(
    "SELECT rowid FROM NotePad WHERE MachineID = ? AND NoteDate = ?");

// The note row of the machine and day: its rowid and note; no row: nullopt
// inside the optional. Failure: the outer optional empty.
struct DayRow
{
    qint64 RowId = 0;
    QVariant Notes;
};
std::optional<std::optional<DayRow>> FindDayRow(DbConnection &db, qint32 machineId, double day,
                                                bool withNotes = true)
{
    // Kept prepared: every stored measurement looks up its machine's day.
    const auto rows = MeasurementSelect(db, withNotes ? kSelectDay : kSelectDayRowId, {machineId, day});
    if (!rows)
        return std::nullopt;
    if (rows->IsEmpty())
        return std::optional<DayRow>();
    // Without `withNotes` the Notes member stays an invalid QVariant whatever the row holds, so
    // such a result answers only whether the row exists and where.
    return std::optional<DayRow>(
        DayRow{rows->rows[0].value(0).toLongLong(), withNotes ? rows->rows[0].value(1) : QVariant()});
}

// `day` must already be a whole day: a value with a fraction would be stored as it is, and
// FindDayRow would not find the row again by its day. The caller commits.
bool InsertNote(DbConnection &db, qint32 machineId, double day, const QByteArray &notes)
{
    return MeasurementInsert(db, QStringLiteral("NotePad"), {{QStringLiteral("MachineID"), machineId},
                                                            {QStringLiteral("NoteDate"), day},
                                                            {QStringLiteral("Notes"), notes}});
}

// Names only the note and its date, so a balancing record on the same row keeps its data and its
// mark.
bool UpdateNote(DbConnection &db, qint64 rowId, double day, const QByteArray &notes)
{
    return db.Update(QStringLiteral("NotePad"), {{QStringLiteral("Notes"), notes}, {QStringLiteral("NoteDate"), day}},
                     QStringLiteral("rowid = ?"), {rowId});
}

// The append protocol on a document: old note, a paragraph break when there
// is something to add, the addition. `insert` puts the addition at the cursor.
// A blank addition creates the day's empty note, or gives `existing` when the
// day has its note.
//
// `inPlace` may add the text to a large stored note without reading it (a
// note with a picture is costly to read and write whole for each added line):
// it gives the new note's bytes, or nothing when the note must be read.
template <typename Insert, typename InPlace>
WriteOutcome AppendToDayNote(DbConnection &db, qint32 machineId, double date, bool blank, Insert insert,
                             InPlace inPlace,
                             const WriteOutcome &existing = WriteOutcome::Refused(
                                 GetMessageText(QStringLiteral("The note line is blank: nothing to add."), 14355)))
{
    if (machineId == 0)
        return WriteOutcome::Refused(GetMessageText(QStringLiteral("The note belongs to no machine."), 14345));
    // An infinite or NaN date comes out of NoteDay as NaN, so the one test that follows catches
    // both.
    const double day = NoteDay(date);
    if (!std::isfinite(day))
        return WriteOutcome::Refused(GetMessageText(QStringLiteral("The note has no date."), 14346));
    HierarchyTransaction transaction(db);
    // For a blank addition only the row's existence matters, so its note, possibly a large one, is
    // not fetched.
    const auto found = FindDayRow(db, machineId, day, !blank);
    if (!found)
        return Failed(db, GetMessageText(QStringLiteral("The note of %1 could not be read"), 14662).arg(MachineDay(machineId, day)));
    // Decided before a document is built. `existing` lets callers differ: by default a day that
    // has its note is a refusal, while EnsureDayNote passes Written because the note being there
    // is all it wants.
    if (blank) {
        // Every stored measurement gives its machine a note for the day.
        if (found->has_value())
            return existing;
        if (!InsertNote(db, machineId, day, EmptyNoteRtf()) || !transaction.Commit())
            return Failed(db, GetMessageText(QStringLiteral("The note of %1 was not stored"), 14663).arg(MachineDay(machineId, day)));
        return WriteOutcome::Written();
    }
    QTextDocument buffer;
    QTextCursor cursor(&buffer);
    if (found->has_value()) {
        const QByteArray stored = (*found)->Notes.toByteArray();
        // Example: a plain line added to a stored note of 70000 bytes is offered to `inPlace`
        // first, while with 10000 bytes (below 65536) the note is read whole at once. When
        // `inPlace` gives nothing, control falls through to the whole read below.
        if (stored.size() >= kInPlaceNoteSize) {
            if (const std::optional<QByteArray> notes = inPlace(stored)) {
                if (!UpdateNote(db, (*found)->RowId, day, *notes) || !transaction.Commit())
                    return Failed(db, GetMessageText(QStringLiteral("The note of %1 was not stored"), 14663).arg(MachineDay(machineId, day)));
                return WriteOutcome::Written();
            }
        }
        // A Null note or one of white space has nothing to read in, but the paragraph break after
        // this block is still inserted, so the addition starts on the second paragraph.
        if (!stored.trimmed().isEmpty()) {
            // The note is written back whole from the document, so whatever the reader could not
            // take in would be lost. For that reason a single warning is enough to refuse, and at
            // this point nothing has been written.
            const RtfReadResult read = IsRtf(stored) ? InsertRtf(cursor, stored) : RtfReadResult{};
            if (!read.IsRtf || !read.Warnings.isEmpty())
                return WriteOutcome::Refused(
                    GetMessageText(QStringLiteral("The stored note of %1 cannot be read as rich text; it was left as it was and "
                                                  "nothing was added."), 14771)
                        .arg(MachineDay(machineId, day)));
            // Puts the break and the addition behind everything the stored note brought in.
            cursor.movePosition(QTextCursor::End);
        }
        // A note of the day, empty or not, takes the text on a line of its own.
        cursor.insertBlock();
    }
    // For a day without a row the document is still empty here, so the addition begins on the
    // first line.
    insert(cursor);
    const QByteArray notes = WriteRtf(buffer);
    const bool ok = found->has_value() ? UpdateNote(db, (*found)->RowId, day, notes)
                                       : InsertNote(db, machineId, day, notes);
    if (!ok)
        return Failed(db, GetMessageText(QStringLiteral("The note of %1 was not stored"), 14663).arg(MachineDay(machineId, day)));
    if (!transaction.Commit())
        return Failed(db, GetMessageText(QStringLiteral("The note of %1 was not stored"), 14663).arg(MachineDay(machineId, day)));
    return WriteOutcome::Written();
}

} // namespace

// Turns a serial date into the key of its day: 45000.75 gives 45000. A value that is not finite
// becomes NaN, which equals nothing, itself included, so callers test with isfinite before they
// search or compare.
double NoteDay(double date)
{
    return std::isfinite(date) ? std::floor(date) : std::nan("");
}

QByteArray EmptyNoteRtf()
{
    // The same bytes every time: made once (each new day of a machine asks).
    static const QByteArray empty = PlainTextToRtf(QString());
    return empty;
}

// Gives the dates the notepad offers. With notes the list is 0 followed by the days, newest first:
// notes on 45003 and 45010 give 0, 45010, 45003. A machine without notes gets today alone, and its
// plant and machine names stay empty, because the join returns no row to take them from.
DbResult<NoteDateList> ListNoteDates(DbConnection &db, qint32 machineId)
{
    NoteDateList list;
    if (machineId == 0) {
        list.Dates = {0, kNoMachineListDate};
        return list;
    }
    // Read at each machine the notepad follows: kept prepared, the names
    // taken from the first row only, the dates by position.
    static const QString sql =
        QStringLiteral("SELECT Plant.Name, Machine.Name, NotePad.NoteDate FROM (Plant INNER JOIN Machine ON "
                       "Plant.PlantID = Machine.PlantID) INNER JOIN NotePad ON Machine.MachineID = "
                       "NotePad.MachineID WHERE NotePad.MachineID = ? ORDER BY NotePad.NoteDate DESC");
    bool first = true;
    // The callback runs once per row, so `first` is still true afterwards exactly when the machine
    // has no note. That is what the test below the failure check relies on.
    const bool ran = MeasurementEachRow(db, sql, {machineId}, [&](const MeasurementRowAt &row) {
        if (first) {
            first = false;
            list.PlantName = row.Text(0).value_or(QString());
            list.MachineName = row.Text(1).value_or(QString());
            list.Dates << 0;
        }
        list.Dates << NoteDay(row.Double(2).value_or(0.0));
    });
    if (!ran)
        return FailureOf(db);
    if (first)
        list.Dates = {NoteDay(NowSerial())};
    return list;
}

// `noteDate` is both input and output: 0 asks for the newest note, another value for that day, and
// afterwards it holds the day of the row that was read. The reply tells the cases apart: empty
// bytes for MachineID 0 (date untouched), one space when no row was found, null bytes when the
// row's note is Null.
DbResult<QByteArray> ReadMachineNotes(DbConnection &db, qint32 machineId, double &noteDate)
{
    if (machineId == 0)
        return QByteArray("");
    std::optional<DbRows> rows;
    // NaN is unequal to 0, so a missing date enters this branch and is turned away there instead
    // of being read as "newest".
    if (noteDate != 0) {
        const double day = NoteDay(noteDate);
        if (!std::isfinite(day))
            return MissingRow(GetMessageText(QStringLiteral("A note without a date cannot be read."), 14780));
        rows = MeasurementSelect(
            db, QStringLiteral("SELECT Notes, NoteDate FROM NotePad WHERE MachineID = ? AND NoteDate = ?"),
            {machineId, day});
    } else {
        rows = MeasurementSelect(
            db, QStringLiteral("SELECT Notes, NoteDate FROM NotePad WHERE MachineID = ? ORDER BY NoteDate DESC LIMIT 1"),
            {machineId});
    }
    if (!rows)
        return FailureOf(db);
    // The date moves to the present moment even when another day was asked for. DayNoteHoldsText
    // depends on this to notice that its day has no row.
    if (rows->IsEmpty()) {
        noteDate = NowSerial();
        return QByteArray(" ");
    }
    noteDate = NoteDay(rows->rows[0].value(1).toDouble());
    const QVariant notes = rows->rows[0].value(0);
    return notes.isNull() ? QByteArray() : notes.toByteArray();
}

// Finds the note to show, in a fixed order: the day asked for, then today's note, then a blank one
// dated now. A date of 0 goes straight to the newest note, and without one to the blank. Unlike
// ReadMachineNotes it leaves the caller's date alone and returns the day in the result.
DbResult<ShownDayNote> ReadShownDayNote(DbConnection &db, qint32 machineId, double noteDate)
{
    ShownDayNote shown;
    if (machineId == 0) {
        shown.Notes = QByteArray("");
        shown.Date = noteDate;
        return shown;
    }
    static const QString newest = QStringLiteral(
        "SELECT Notes, NoteDate, IsBalancing FROM NotePad WHERE MachineID = ? ORDER BY NoteDate DESC LIMIT 1");
    static const QString ofDay =
        QStringLiteral("SELECT Notes, NoteDate, IsBalancing FROM NotePad WHERE MachineID = ? AND NoteDate = ?");
    // The right-hand part runs only when the day still has no row.
    static const QString ofDayElseToday = ofDay + QStringLiteral(" UNION ALL ") + ofDay + QStringLiteral(" LIMIT 1");
    // The first row is all that is read: one step of a kept statement.
    std::optional<ShownDayNote> found;
    // Fills `found` only when a row arrives, so an empty `found` after a successful run means that
    // there was no row.
    const auto take = [&found](const MeasurementRowAt &row) {
        ShownDayNote &note = found.emplace();
        note.Date = NoteDay(row.Raw(1).toDouble());
        const QVariant notes = row.Raw(0);
        note.Notes = notes.isNull() ? QByteArray() : notes.toByteArray();
        note.IsBalancing = row.Raw(2).toInt() > 0;
    };
    // False when the statement failed. A file that could not be upgraded
    // (opened read-only) may keep no balancing marks: its notes are read all
    // the same.
    const auto select = [&db, &take](const QString &sql, const QVariantList &values) {
        // No row and a failed statement both make MeasurementFirstRow return false. The
        // connection's error separates them, and without an error the empty result counts as
        // success.
        if (MeasurementFirstRow(db, sql, values, take) || !db.LastError().IsSet())
            return true;
        // With the column present, the failure has another cause and is reported instead of
        // retried.
        if (db.TableColumns(QStringLiteral("NotePad")).contains(QStringLiteral("IsBalancing"), Qt::CaseInsensitive))
            return false;
        // Works on a copy because replace changes the string in place. It swaps every occurrence,
        // so both halves of the combined statement are covered, and the literal 0 keeps the column
        // positions that `take` reads by.
        QString without = sql;
        return MeasurementFirstRow(db, without.replace(QStringLiteral("IsBalancing"), QStringLiteral("0")), values, take)
            || !db.LastError().IsSet();
    };
    // Remains 0 unless the day asked for had no row. It is used again at the end, so the blank
    // note carries the same moment that was used to look for today's note.
    double now = 0;
    bool ran = false;
    if (noteDate != 0) {
        const double day = NoteDay(noteDate);
        if (!std::isfinite(day))
            return MissingRow(GetMessageText(QStringLiteral("A note without a date cannot be read."), 14780));
        ran = select(ofDay, {machineId, day});
        if (ran && !found) {
            now = NowSerial();
            // When the day asked for is today, a second search would look for the same row again.
            // Otherwise the values follow the two halves of the statement: asked for 45000 on day
            // 45010, they are machine, 45000, machine, 45010.
            if (NoteDay(now) != day)
                ran = select(ofDayElseToday, {machineId, day, machineId, NoteDay(now)});
        }
    } else {
        ran = select(newest, {machineId});
    }
    if (!ran)
        return FailureOf(db);
    if (!found) {
        shown.Notes = QByteArray(" ");
        shown.Date = now != 0 ? now : NowSerial();
        return shown;
    }
    return *found;
}

// Replaces the whole note of the day with the given bytes, without reading or checking the old
// ones; the append functions are the ones that preserve them.
WriteOutcome SaveDayNote(DbConnection &db, qint32 machineId, double &noteDate, const QByteArray &notes)
{
    if (machineId == 0)
        return WriteOutcome::Refused(GetMessageText(QStringLiteral("The note belongs to no machine."), 14345));
    if (!std::isfinite(noteDate))
        return WriteOutcome::Refused(GetMessageText(QStringLiteral("The note has no date."), 14346));
    HierarchyTransaction transaction(db);
    const auto found = FindDayRow(db, machineId, NoteDay(noteDate));
    if (!found)
        return Failed(db, GetMessageText(QStringLiteral("The note of %1 could not be read"), 14662).arg(MachineDay(machineId, noteDate)));
    bool ok;
    if (found->has_value()) {
        ok = UpdateNote(db, (*found)->RowId, NoteDay(noteDate), notes);
    } else {
        // A date of 0 has no day of its own, so a new row goes under the present day.
        const double date = noteDate == 0 ? NowSerial() : noteDate;
        ok = InsertNote(db, machineId, NoteDay(date), notes);
        if (ok && transaction.Commit()) {
            // Handed back only after the commit, so a failed save leaves the caller's date as it
            // was.
            noteDate = date;
            return WriteOutcome::Written();
        }
    }
    if (!ok || !transaction.Commit())
        return Failed(db, GetMessageText(QStringLiteral("The note of %1 was not stored"), 14663).arg(MachineDay(machineId, noteDate)));
    return WriteOutcome::Written();
}

// Passing `blank` as true means neither callback is ever called, so both are empty. A missing
// machine or date is still refused.
WriteOutcome EnsureDayNote(DbConnection &db, qint32 machineId, double noteDate)
{
    return AppendToDayNote(
        db, machineId, noteDate, true, [](QTextCursor &) {}, [](const QByteArray &) { return std::optional<QByteArray>(); },
        WriteOutcome::Written());
}

WriteOutcome AppendMachineNote(DbConnection &db, qint32 machineId, double date, QString &text)
{
    // `text` belongs to the caller: one of nothing but white space comes back empty. The call
    // still goes on, since a blank line creates the day's empty note.
    if (text.trimmed().isEmpty())
        text.clear();
    const QString added = text;
    // Encoded once for both callbacks, which capture it by reference. They run before
    // AppendToDayNote returns, so the locals outlive them.
    const QByteArray bytes = added.toUtf8();
    return AppendToDayNote(
        db, machineId, date, added.isEmpty(),
        [&bytes](QTextCursor &cursor) {
            InsertRtf(cursor, bytes); // an RTF document merged, any other text as plain text
        },
        [&added, &bytes](const QByteArray &stored) {
            // An RTF addition has to be merged into the document, so only plain text may be added
            // without reading the stored note.
            return IsRtf(bytes) ? std::optional<QByteArray>() : AppendParagraphsToRtf(stored, added);
        });
}

WriteOutcome AppendMachineNote(DbConnection &db, qint32 machineId, double date, const QTextDocument &document)
{
    // A picture leaves no readable text but appears in the raw text as an object replacement
    // character, so a document holding only a picture is not blank.
    const bool blank = document.toPlainText().trimmed().isEmpty() && !document.toRawText().contains(QChar::ObjectReplacementCharacter);
    const QByteArray rtf = WriteRtf(document);
    // The addition is always RTF here, so there is no shortcut for large notes and the stored note
    // is read whole.
    return AppendToDayNote(
        db, machineId, date, blank, [&rtf](QTextCursor &cursor) { InsertRtf(cursor, rtf); },
        [](const QByteArray &) { return std::optional<QByteArray>(); });
}

// Tells whether the day's note already contains `text`, comparing both without white space so that
// line breaks and reflowed paragraphs do not matter. "Bearing replaced" is found in a note that
// breaks the line between the two words. Upper and lower case still count.
DbResult<bool> DayNoteHoldsText(DbConnection &db, qint32 machineId, double date, const QString &text)
{
    const auto withoutBlanks = [](const QString &from) {
        QString out;
        out.reserve(from.size());
        for (const QChar c : from) {
            if (!c.isSpace())
                out += c;
        }
        return out;
    };
    const QString wanted = withoutBlanks(text);
    const double day = NoteDay(date);
    // An empty search text is contained in every string and would report a match. Day 0, which
    // also results from a date such as 0.4, would make ReadMachineNotes return the newest note
    // instead of the one asked for.
    if (machineId == 0 || wanted.isEmpty() || !std::isfinite(day) || day == 0)
        return false;
    // A separate variable, because ReadMachineNotes overwrites it and `day` is needed for the
    // comparison afterwards.
    double noteDate = day;
    const DbResult<QByteArray> note = ReadMachineNotes(db, machineId, noteDate);
    if (!note)
        return note.Error();
    // A different day means the note was missing. If the day is today the test passes, but the
    // reply is then one space, in which nothing can be found.
    if (NoteDay(noteDate) != day)
        return false;
    return withoutBlanks(RtfToPlainText(*note)).contains(wanted);
}

// ---------------------------------------------------------------- balancing records

DbResult<bool> HasBalancingRecord(DbConnection &db, qint32 machineId, double date)
{
    if (machineId == 0)
        return false;
    const double day = NoteDay(date);
    if (!std::isfinite(day))
        return false;
    const auto rows = MeasurementSelect(
        db, QStringLiteral("SELECT IsBalancing FROM NotePad WHERE MachineID = ? AND NoteDate = ?"), {machineId, day});
    if (!rows)
        return FailureOf(db);
    // A day without a row and a Null mark both count as no balancing record.
    return !rows->IsEmpty() && rows->rows[0].value(0).toInt() > 0;
}

WriteOutcome StoreBalancingFile(DbConnection &db, const QString &path, qint32 machineId, double date)
{
    if (machineId == 0)
        return WriteOutcome::Refused(GetMessageText(QStringLiteral("The balancing record belongs to no machine."), 14347));
    const double day = NoteDay(date);
    if (!std::isfinite(day))
        return WriteOutcome::Refused(GetMessageText(QStringLiteral("The balancing record has no date."), 14348));
    QFile file(path);
    // A file that does not exist is refused, while one that exists but cannot be opened is a
    // failure with the system's reason.
    if (path.isEmpty() || !file.exists())
        return WriteOutcome::Refused(GetMessageText(QStringLiteral("There is no balancing file %1."), 14349).arg(path));
    if (!file.open(QIODevice::ReadOnly))
        return WriteOutcome::Failed(GetMessageText(QStringLiteral("The balancing file %1 cannot be read: %2"), 14665).arg(path, file.errorString()));
    QByteArray bytes = file.readAll();
    // Must come before the 0 byte is appended, since after that the array is never empty.
    if (bytes.isEmpty())
        return WriteOutcome::Refused(GetMessageText(QStringLiteral("The balancing file %1 is empty."), 14350).arg(path));
    bytes.append('\0'); // the stored form: the file and one 0 byte
    // A database upgraded without the column has no place for the record.
    if (!db.TableColumns(QStringLiteral("NotePad")).contains(QStringLiteral("BalancingData"), Qt::CaseInsensitive))
        return WriteOutcome::Refused(
            GetMessageText(QStringLiteral("This database keeps no balancing records (its NotePad table has no BalancingData column)."), 14666));
    // Opened only now, so the file is read and all refusals are settled before the database is
    // locked up in a transaction.
    HierarchyTransaction transaction(db);
    const auto found = FindDayRow(db, machineId, day);
    if (!found)
        return Failed(db, GetMessageText(QStringLiteral("The note of %1 could not be read"), 14662).arg(MachineDay(machineId, day)));
    bool ok;
    // An existing row keeps its note text. A new row is inserted without one, and a later append
    // treats a Null note as blank. Such a row also appears among the machine's note dates.
    if (found->has_value())
        ok = db.Update(QStringLiteral("NotePad"),
                       {{QStringLiteral("BalancingData"), bytes}, {QStringLiteral("IsBalancing"), 1}},
                       QStringLiteral("rowid = ?"), {(*found)->RowId});
    else
        ok = db.Insert(QStringLiteral("NotePad"), {{QStringLiteral("MachineID"), machineId},
                                                   {QStringLiteral("NoteDate"), day},
                                                   {QStringLiteral("BalancingData"), bytes},
                                                   {QStringLiteral("IsBalancing"), 1}});
    if (!ok || !transaction.Commit())
        return Failed(db, GetMessageText(QStringLiteral("The balancing record of %1 was not stored"), 14667).arg(MachineDay(machineId, day)));
    return WriteOutcome::Written();
}

// Returns the record as stored, including the 0 byte that StoreBalancingFile added: a file of 1200
// bytes comes back as 1201. `found` is false for a missing row and for a row without data. The
// IsBalancing mark is not consulted, so a record whose mark was cleared can still be read.
DbResult<QByteArray> ReadBalancingData(DbConnection &db, qint32 machineId, double date, bool &found)
{
    found = false;
    if (machineId == 0)
        return QByteArray();
    const double day = NoteDay(date);
    if (!std::isfinite(day))
        return QByteArray();
    const auto rows = db.Select(
        QStringLiteral("SELECT BalancingData FROM NotePad WHERE MachineID = ? AND NoteDate = ? LIMIT 1"),
        {machineId, day});
    if (!rows)
        return FailureOf(db);
    if (rows->IsEmpty())
        return QByteArray();
    const QByteArray bytes = rows->rows[0].value(0).toByteArray();
    found = !bytes.isEmpty();
    return bytes;
}

// The result is never empty: when there is no balancing day, or the query fails, it holds
// NoBalancingDay alone. Callers have to check for that value before using the first entry as a
// day.
QList<double> GetBalancingList(DbConnection &db, qint32 machineId)
{
    const QList<double> none{NoBalancingDay};
    if (machineId == 0)
        return none;
    const auto rows = db.Select(QStringLiteral("SELECT NoteDate FROM NotePad WHERE MachineID = ? AND IsBalancing > 0 "
                                               "ORDER BY NoteDate DESC"),
                                {machineId});
    if (!rows || rows->IsEmpty())
        return none;
    QList<double> days;
    for (const auto &row : rows->rows)
        days << std::floor(row.value(0).toDouble());
    return days;
}

// Takes the day off the balancing list but leaves BalancingData in the row. False covers a day
// without a row as well as a failed read or update.
bool ClearBalancingFlag(DbConnection &db, qint32 machineId, double date)
{
    const double day = NoteDay(date);
    if (machineId == 0 || !std::isfinite(day))
        return false;
    const auto found = FindDayRow(db, machineId, day);
    if (!found || !found->has_value())
        return false;
    return db.Update(QStringLiteral("NotePad"), {{QStringLiteral("IsBalancing"), 0}}, QStringLiteral("rowid = ?"),
                     {(*found)->RowId});
}

// ---------------------------------------------------------------- report texts

QString ReportTextColumn(int number)
{
    // The position in this table is the report text's number and differs from the digit in the
    // name: 4 is Body2, 5 is Header3 and 12 is Header10. The names are spliced into SQL, where a
    // column cannot be a bound value, so they must come from this fixed list.
    static const char *const columns[] = {"Header1", "Body1",   "Header2", "Body2",   "Header3",  "Header4",
                                          "Header5", "Header6", "Header7", "Header8", "Header9", "Header10"};
    if (number < 1 || number > 12)
        return QString();
    return QLatin1String(columns[number - 1]);
}

namespace {

// Adds the columns Header4..Header10 that an older registry lacks.
void AddMissingReportColumns(DbConnection &registry)
{
    const QStringList have = registry.TableColumns(QStringLiteral("Setting"));
    // No columns means there is no Setting table to extend, or it could not be read.
    if (have.isEmpty())
        return;
    // Number 6 is Header4 and 12 is Header10; the five columns before them are taken as given.
    for (int number = 6; number <= 12; ++number) {
        const QString column = ReportTextColumn(number);
        if (!have.contains(column, Qt::CaseInsensitive))
            registry.Execute(QStringLiteral("ALTER TABLE Setting ADD COLUMN %1 TEXT COLLATE NOCASE").arg(column));
    }
    // Adding a column may be refused, for instance on a read-only file. That is tolerated here,
    // and clearing the error keeps it from being reported as the failure of a later step.
    registry.ClearError();
}

} // namespace

DbResult<QByteArray> ReadReportText(DbConnection &registry, int number)
{
    AddMissingReportColumns(registry);
    const QString column = ReportTextColumn(number);
    if (column.isEmpty())
        return QByteArray();
    // Read again because the columns may not have been added. A column that is still absent reads
    // as an empty text, not as an error.
    const QStringList have = registry.TableColumns(QStringLiteral("Setting"));
    if (!have.contains(column, Qt::CaseInsensitive))
        return QByteArray();
    const auto rows = registry.Select(QStringLiteral("SELECT %1 FROM Setting LIMIT 1").arg(column));
    if (!rows)
        return FailureOf(registry);
    if (rows->IsEmpty())
        return QByteArray();
    return rows->rows[0].value(0).toByteArray();
}

DbResult<QByteArray> ReadReportText(int number)
{
    // CurrentDatabase.SettingsDatabase must be set before this is called, as it is dereferenced
    // here; the same holds for the other overloads that take no connection.
    return ReadReportText(*CurrentDatabase.SettingsDatabase, number);
}

WriteOutcome SaveReportText(DbConnection &registry, int number, const QByteArray &rtf)
{
    const QString column = ReportTextColumn(number);
    if (column.isEmpty())
        return WriteOutcome::Refused(GetMessageText(QStringLiteral("There is no report text %1."), 14351).arg(number));
    AddMissingReportColumns(registry);
    // The texts live in the first row of Setting, the one ReadReportText reads. Its rowid
    // addresses the update, and no row is created when the table is empty. An empty text is stored
    // as Null.
    const auto rows = registry.Select(QStringLiteral("SELECT rowid FROM Setting LIMIT 1"));
    if (!rows)
        return Failed(registry, GetMessageText(QStringLiteral("The report texts could not be read"), 14668));
    if (rows->IsEmpty())
        return WriteOutcome::Refused(
            GetMessageText(QStringLiteral("The report texts have no row to store report text %1 in."), 13701).arg(number));
    // Report texts are memo (text) columns: the RTF is 7-bit text.
    if (!registry.Update(QStringLiteral("Setting"), {{column, rtf.isEmpty() ? QVariant() : QVariant(QString::fromLatin1(rtf))}}, QStringLiteral("rowid = ?"),
                         {rows->rows[0].value(0)}))
        return Failed(registry, GetMessageText(QStringLiteral("Report text %1 was not stored"), 14669).arg(number));
    return WriteOutcome::Written();
}

WriteOutcome SaveReportText(int number, const QByteArray &rtf)
{
    return SaveReportText(*CurrentDatabase.SettingsDatabase, number, rtf);
}

QString GetInspectionCodeName(DbConnection &registry, qint32 codeNo)
{
    if (codeNo <= 0)
        return QString();
    const auto name = registry.SelectValue(QStringLiteral("SELECT CodeName FROM Code WHERE CodeNo = ?"), {codeNo});
    // A failed query and an unknown code both give an empty name, so the result cannot tell them
    // apart.
    return name ? name->toString().trimmed() : QString();
}

QString GetInspectionCodeName(qint32 codeNo)
{
    return GetInspectionCodeName(*CurrentDatabase.SettingsDatabase, codeNo);
}

// ---------------------------------------------------------------- notes history

DbResult<QVector<double>> ListNoteDays(DbConnection &db, qint32 machineId, double fromDay, int limit, bool descending)
{
    // The values must be added in the order of their placeholders: machine, first day, limit.
    QVariantList values{machineId};
    QString sql = QStringLiteral("SELECT NoteDate FROM NotePad WHERE MachineID = ?");
    // NaN or infinity means no lower bound. The bound is used as given, so 45000.5 leaves out the
    // note of day 45000.
    if (std::isfinite(fromDay)) {
        sql += QStringLiteral(" AND NoteDate >= ?");
        values << fromDay;
    }
    sql += descending ? QStringLiteral(" ORDER BY NoteDate DESC") : QStringLiteral(" ORDER BY NoteDate ASC");
    // Zero or a negative limit returns all days. The limit applies after sorting: of the days
    // 45000, 45003 and 45010, a limit of 2 gives 45000 and 45003 ascending, but 45010 and 45003
    // descending.
    if (limit > 0) {
        sql += QStringLiteral(" LIMIT ?");
        values << limit;
    }
    const auto rows = db.Select(sql, values);
    if (!rows)
        return FailureOf(db);
    QVector<double> days;
    days.reserve(rows->Count());
    for (const auto &row : rows->rows)
        days << NoteDay(row.value(0).toDouble());
    return days;
}

// ---------------------------------------------------------------- note import

DbResult<qint32> FindMachineByNames(DbConnection &db, const QString &plantName, const QString &machineName)
{
    // The machine name is bound first because its condition comes first, the reverse of the
    // parameter order. When several machines match, the lowest PlantID and then the lowest
    // MachineID wins, so repeated imports reach the same machine.
    const auto rows = db.Select(QStringLiteral("SELECT Machine.MachineID FROM Machine INNER JOIN Plant ON "
                                               "Plant.PlantID = Machine.PlantID WHERE Machine.Name = ? AND "
                                               "Plant.Name = ? ORDER BY Plant.PlantID, Machine.MachineID LIMIT 1"),
                                {machineName, plantName});
    if (!rows)
        return FailureOf(db);
    // 0 means no such machine, which the note functions above refuse as "no machine".
    return rows->IsEmpty() ? 0 : rows->rows[0].value(0).toInt();
}
