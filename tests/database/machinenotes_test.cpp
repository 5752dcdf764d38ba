/*
 * Checks the notes kept per machine and day in the NotePad table, the balancing records that share
 * those rows, and the report texts and code names of the registry database. A date is a serial
 * number whose whole part is the day and whose fraction is the time; the calls take any time of
 * day and must end up at the row of the whole day. The tests write through the library or put rows
 * in directly, then compare the stored bytes, the row count and the outcome. Written, refused and
 * failed are kept apart throughout: the refusals come from unusable input or stored data, the
 * failures from the database.
 */
#include "common/rtf.h"
#include "database/createdatabase.h"
#include "database/machinenotes.h"
#include "measurement_fixture.h"

#include <QFile>
#include <QImage>
#include <QTextImageFormat>
#include <QLocale>
#include <QProcess>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// The machine's notes, as sqlite3 reads them from the file (the writes are on disk).
class MachineNotes : public MeasurementDb
{
protected:
    // Separates columns by | and rows by line breaks, and trims the whole output.
    QString Sqlite(const QString &sql)
    {
        QProcess p;
        p.start(QStringLiteral("sqlite3"), {path, sql});
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    // Matches NoteDate exactly, so the day must be a whole number such as 45049; 45049.5 would
    // find nothing. A null note and a failed query both come back as empty bytes.
    QByteArray Note(double day)
    {
        return db.SelectValue(QStringLiteral("SELECT Notes FROM NotePad WHERE MachineID = ? AND NoteDate = ?"),
                              {machine, day})
            .value_or(QVariant())
            .toByteArray();
    }
    // Counts the rows of all machines, so a note stored under a wrong machine shows up too.
    int Rows() { return Sqlite(QStringLiteral("SELECT count(*) FROM NotePad")).toInt(); }
    // Returns the path of a file holding the given bytes. The QFile is closed when the method
    // returns, so the content is on disk before the caller uses the path.
    QString File(const QByteArray &bytes)
    {
        const QString file = TestScratchFolder(QStringLiteral("bal")) + QStringLiteral("/run.qm4");
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return file;
    }
};

} // namespace

TEST_F(MachineNotes, AppendsMakeOneNotePerDayInOrder)
{
    // 3 May 2023 is day 45049.
    QString a = QStringLiteral("A"), b = QStringLiteral("B {x}"), blank = QStringLiteral("   ");
    // Both times fall on day 45049 and must share one row. The braces in the second text have a
    // meaning in RTF, so they come back intact only if they were escaped on the way in.
    EXPECT_TRUE(AppendMachineNote(db, machine, 45049.2, a).IsWritten());
    EXPECT_TRUE(AppendMachineNote(db, machine, 45049.9, b).IsWritten());
    // Blank text adds nothing to a day that has a note, so it is refused. The string is passed by
    // reference and is emptied all the same.
    EXPECT_TRUE(AppendMachineNote(db, machine, 45049.5, blank).IsRefused());
    EXPECT_EQ(blank, QString());
    EXPECT_EQ(Rows(), 1);
    EXPECT_EQ(RtfToPlainText(Note(45049)), QStringLiteral("A\nB {x}"));
    // 23:59 and 00:01 the next day are two notes.
    QString late = QStringLiteral("late"), early = QStringLiteral("early");
    // One minute is 1 / 1440 of a day. The first time lies just below 45050 and joins the note of
    // 45049, the second lies just above and starts a new one, so two rows are expected and not
    // three.
    EXPECT_TRUE(AppendMachineNote(db, machine, 45050 - 1.0 / 1440, late).IsWritten());
    EXPECT_TRUE(AppendMachineNote(db, machine, 45050 + 1.0 / 1440, early).IsWritten());
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT NoteDate FROM NotePad ORDER BY NoteDate")),
              QStringLiteral("45049.0\n45050.0"));
    // Blank on a new day: the day's note, empty.
    QString spaces = QStringLiteral("   ");
    EXPECT_TRUE(AppendMachineNote(db, machine, 45060, spaces).IsWritten());
    EXPECT_TRUE(IsRtf(Note(45060)));
    EXPECT_EQ(RtfToPlainText(Note(45060)), QString());
}

TEST_F(MachineNotes, RichTextAppendsKeepTheirFormatting)
{
    QString first = QStringLiteral("plain line");
    ASSERT_TRUE(AppendMachineNote(db, machine, 45049, first).IsWritten());
    // Entry 0 of the colour table is the empty one before the first semicolon, so \cf1 selects
    // red.
    QString rich = QStringLiteral(R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}{\colortbl ;\red255\green0\blue0;}\b\cf1 alarm\par})");
    ASSERT_TRUE(AppendMachineNote(db, machine, 45049, rich).IsWritten());
    QTextDocument doc;
    doc.setHtml(QStringLiteral("<p>from a <i>document</i></p>"));
    // This overload takes a whole document instead of a string, and its formatting must survive as
    // well.
    ASSERT_TRUE(AppendMachineNote(db, machine, 45049, doc).IsWritten());
    // The note is parsed into a fresh document, so any formatting found there can only come from
    // the stored bytes.
    QTextDocument stored;
    ReadRtf(stored, Note(45049));
    EXPECT_EQ(stored.toPlainText(), QStringLiteral("plain line\nalarm\nfrom a document"));
    // find() returns a cursor with the match selected, and charFormat() then gives the format of
    // the text found. The resulting colour is compared, not its number in the table, which a merge
    // may change.
    QTextCursor c = stored.find(QStringLiteral("alarm"));
    EXPECT_EQ(c.charFormat().foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
    EXPECT_TRUE(stored.find(QStringLiteral("document")).charFormat().fontItalic());
}

TEST_F(MachineNotes, UnreadableStoredNoteIsNeverOverwritten)
{
    const struct
    {
        const char *name;
        QByteArray stored;
    } cases[] = {
        {"not rich text", QByteArray("written by hand")},
        {"cut off", QByteArray("{\\rtf1\\ansi {\\b half")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs the day's row for itself, so the one from the case before is removed
        // first.
        ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM NotePad")));
        ASSERT_TRUE(db.Insert(QStringLiteral("NotePad"), {{QStringLiteral("MachineID"), machine},
                                                          {QStringLiteral("NoteDate"), 45049.0},
                                                          {QStringLiteral("Notes"), c.stored}}));
        QString text = QStringLiteral("more");
        const WriteOutcome outcome = AppendMachineNote(db, machine, 45049.5, text);
        EXPECT_TRUE(outcome.IsRefused());
        EXPECT_TRUE(outcome.Reason.contains(QStringLiteral("machine %1").arg(machine))) << outcome.Reason.toStdString();
        // The reason gives the day as a calendar date: 45049 is 2023-05-03.
        EXPECT_TRUE(outcome.Reason.contains(QStringLiteral("2023-05-03")));
        // The comparison is byte for byte, since text that cannot be parsed cannot be rebuilt once
        // it is replaced.
        EXPECT_EQ(Note(45049), c.stored);
    }
}

TEST_F(MachineNotes, LinesAddedToANoteWithALargePictureInPlace)
{
    // A note over 64 kB takes plain lines without being read whole; rich
    // text still merges; a large note cut off is left as it was.
    QTextDocument doc;
    // An irregular pattern compresses badly, which keeps the picture data large. It is computed
    // and not random, so each run gets the same note.
    QImage noise(200, 200, QImage::Format_RGB32);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            noise.setPixel(x, y, qRgb((x * 37 + y * 91) % 251, (x * y) % 253, (x ^ y) & 255));
    // The resource name must match the name set on the image format below, as that is how the
    // document finds the picture.
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("p")), noise);
    QTextCursor cursor(&doc);
    cursor.insertText(QStringLiteral("photo"));
    cursor.insertBlock();
    QTextImageFormat image;
    image.setName(QStringLiteral("p"));
    cursor.insertImage(image);
    double day = 45049;
    const QByteArray note = WriteRtf(doc);
    // A precondition of the test: a smaller note would not reach the path for large notes, and the
    // checks below would prove nothing about it.
    ASSERT_GT(note.size(), 64 * 1024);
    ASSERT_TRUE(SaveDayNote(db, machine, day, note).IsWritten());
    QString line = QStringLiteral("4.2 mm/s");
    ASSERT_TRUE(AppendMachineNote(db, machine, 45049.5, line).IsWritten());
    // The new line goes in just before the brace that closes the document, so everything up to
    // that brace must still be there unchanged. A note that had been parsed and written anew would
    // hardly keep the same bytes.
    EXPECT_TRUE(Note(45049).startsWith(note.left(note.lastIndexOf('}'))));
    QString rich = QStringLiteral(R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\i italic\par})");
    ASSERT_TRUE(AppendMachineNote(db, machine, 45049.5, rich).IsWritten());
    QTextDocument stored;
    ReadRtf(stored, Note(45049));
    EXPECT_EQ(stored.toPlainText(), QStringLiteral("photo\n\ufffc\n4.2 mm/s\nitalic"));
    EXPECT_TRUE(stored.find(QStringLiteral("italic")).charFormat().fontItalic());

    const QByteArray open = note.left(note.size() / 2); // cut off inside the picture
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE NotePad SET Notes = ?"), {open}));
    QString more = QStringLiteral("more");
    EXPECT_TRUE(AppendMachineNote(db, machine, 45049, more).IsRefused());
    // A line put at the end of this note would land inside the unfinished picture data, so the
    // append is refused and the bytes stay as they are.
    EXPECT_EQ(Note(45049), open);
}

TEST_F(MachineNotes, FailuresAreReportedAndChangeNothing)
{
    // The table is empty, so each of the four calls below has to insert a row and runs into the
    // trigger.
    ASSERT_TRUE(db.Execute(QStringLiteral(
        "CREATE TRIGGER Full BEFORE INSERT ON NotePad BEGIN SELECT RAISE(ABORT, 'disk full'); END")));
    QString text = QStringLiteral("x");
    double day = 45049;
    for (const WriteOutcome &o : {AppendMachineNote(db, machine, day, text), SaveDayNote(db, machine, day, "{\\rtf1 y}"),
                                  EnsureDayNote(db, machine, day),
                                  StoreBalancingFile(db, File("QM4"), machine, day)}) {
        EXPECT_TRUE(o.IsFailed());
        EXPECT_TRUE(o.Reason.contains(QStringLiteral("disk full"))) << o.Reason.toStdString();
    }
    EXPECT_EQ(Rows(), 0);
    // Machine 0 and no date are refused without a query.
    DbConnection closed;
    // The connection was never opened, so a query on it could only end in an error. Getting a
    // refusal instead shows that the machine number is checked first.
    EXPECT_TRUE(AppendMachineNote(closed, 0, day, text).IsRefused());
    EXPECT_TRUE(EnsureDayNote(closed, 0, day).IsRefused());
    EXPECT_TRUE(StoreBalancingFile(closed, File("x"), 0, day).IsRefused());
    EXPECT_FALSE(HasBalancingRecord(closed, 0, day).Value());
    // Starts as true, so the false expected below must have been set by the call.
    bool found = true;
    EXPECT_TRUE(ReadBalancingData(closed, 0, day, found).Value().isEmpty());
    EXPECT_FALSE(found);
    // With a valid machine the query is tried, and its error must reach the caller instead of
    // passing for a machine without notes.
    EXPECT_FALSE(ReadMachineNotes(closed, machine, day).HasValue());
}

TEST_F(MachineNotes, ReadListSaveAndEnsure)
{
    // No notes: the list holds today; reading gives " " and now.
    auto list = ListNoteDates(db, machine);
    ASSERT_TRUE(list.HasValue());
    ASSERT_EQ(list->Dates.size(), 1);
    const double today = std::floor(DateTimeToSerial(QDateTime::currentDateTime()));
    EXPECT_EQ(list->Dates[0], today);
    // The date goes in as the day asked for and comes back as the day shown. With no notes at all,
    // 45000 is replaced by the present time.
    double date = 45000;
    EXPECT_EQ(ReadMachineNotes(db, machine, date).Value(), QByteArray(" "));
    // 0.01 of a day is about 14 minutes, enough for the time between the two clock readings.
    EXPECT_NEAR(date, DateTimeToSerial(QDateTime::currentDateTime()), 0.01);

    double first = 44986.3, fifth = 44990.7; // 1 and 5 March 2023
    ASSERT_TRUE(SaveDayNote(db, machine, first, PlainTextToRtf(QStringLiteral("one"))).IsWritten());
    ASSERT_TRUE(SaveDayNote(db, machine, fifth, PlainTextToRtf(QStringLiteral("five"))).IsWritten());
    // A second save on the same day replaces the note and does not append to it, so "five" must be
    // gone afterwards.
    ASSERT_TRUE(SaveDayNote(db, machine, fifth, PlainTextToRtf(QStringLiteral("five again"))).IsWritten());
    list = ListNoteDates(db, machine);
    // A leading 0 comes before the days, which run from newest to oldest without their times:
    // 44990.7 is listed as 44990.
    EXPECT_EQ(list->Dates, (QVector<double>{0, 44990, 44986}));
    EXPECT_EQ(list->MachineName, QStringLiteral("Pump 1"));
    EXPECT_EQ(list->PlantName, QStringLiteral("Plant A"));
    // 0 asks for the newest note, and the variable then holds the day that was found.
    date = 0;
    EXPECT_EQ(RtfToPlainText(ReadMachineNotes(db, machine, date).Value()), QStringLiteral("five again"));
    EXPECT_EQ(date, 44990);
    date = 44986.99;
    EXPECT_EQ(RtfToPlainText(ReadMachineNotes(db, machine, date).Value()), QStringLiteral("one"));
    EXPECT_EQ(date, 44986);
    EXPECT_EQ(ListNoteDates(db, 0)->Dates, (QVector<double>{0, 25914}));

    // Ensure leaves an existing note byte for byte and adds an empty one.
    const QByteArray before = Note(44986);
    EXPECT_TRUE(EnsureDayNote(db, machine, 44986.5).IsWritten());
    // Comparing bytes also catches a note that was parsed and written again with the same text.
    EXPECT_EQ(Note(44986), before);
    EXPECT_TRUE(EnsureDayNote(db, machine, 44987).IsWritten());
    EXPECT_EQ(RtfToPlainText(Note(44987)), QString());
    // A note that is there but empty still takes the appended text on a line of its own.
    QString added = QStringLiteral("Added line");
    EXPECT_TRUE(AppendMachineNote(db, machine, 44987.25, added).IsWritten());
    // An empty note already has one empty paragraph, and the appended text becomes the second,
    // hence the leading line break.
    EXPECT_EQ(RtfToPlainText(Note(44987)), QStringLiteral("\nAdded line"));

    // SaveDayNote with day 0 stores under today and hands back now.
    double zero = 0;
    ASSERT_TRUE(SaveDayNote(db, machine, zero, PlainTextToRtf(QStringLiteral("today"))).IsWritten());
    EXPECT_EQ(std::floor(zero), today);
    EXPECT_EQ(RtfToPlainText(Note(today)), QStringLiteral("today"));
}

// The note the notes window shows for a day, with the balancing mark of the
// row it comes from; the rows are put in as another program would.
TEST_F(MachineNotes, TheNoteShownForADayAndItsBalancingMark)
{
    const double today = std::floor(DateTimeToSerial(QDateTime::currentDateTime()));
    struct Row
    {
        double day;
        QVariant notes;
        int balancing;
    } rows[] = {
        {44986, QByteArray("one"), 1},
        {44990, QByteArray("five"), 0},
        {44995, QVariant(QMetaType(QMetaType::QByteArray)), 2},
        {today, QByteArray("today's"), 1},
    };
    for (const Row &r : rows)
        ASSERT_TRUE(db.Insert(QStringLiteral("NotePad"), {{QStringLiteral("MachineID"), machine},
                                                          {QStringLiteral("NoteDate"), r.day},
                                                          {QStringLiteral("Notes"), r.notes},
                                                          {QStringLiteral("IsBalancing"), r.balancing}}));
    struct Case
    {
        const char *name;
        qint32 machine;
        double asked;
        const char *notes; // nullptr: a null note
        double date;       // -1: now
        bool balancing;
    };
    // A failed ASSERT leaves only this lambda, so the cases after it still run.
    const auto check = [&](const Case &c) {
        SCOPED_TRACE(c.name);
        const DbResult<ShownDayNote> shown = ReadShownDayNote(db, c.machine, c.asked);
        ASSERT_TRUE(shown.HasValue()) << DbErrorText(shown.Error()).toStdString();
        // A null QByteArray compares equal to an empty one, so EXPECT_EQ could not tell them apart
        // and isNull() is asked instead.
        if (c.notes == nullptr)
            EXPECT_TRUE(shown->Notes.isNull());
        else
            EXPECT_EQ(shown->Notes, QByteArray(c.notes));
        if (c.date < 0)
            EXPECT_NEAR(shown->Date, DateTimeToSerial(QDateTime::currentDateTime()), 0.01);
        else
            EXPECT_EQ(shown->Date, c.date);
        EXPECT_EQ(shown->IsBalancing, c.balancing);
    };
    // The row of the day asked for comes first, even if its note is null, and the row of today is
    // the fallback. 44988 has no row and therefore shows today's note with today's date and mark.
    // Without a machine the day comes back as asked, with an empty note.
    const Case withToday[] = {
        {"a day with its note, at a time of day", machine, 44986.7, "one", 44986, true},
        {"a day with its note, no balancing", machine, 44990, "five", 44990, false},
        {"a day stored without a note", machine, 44995.2, nullptr, 44995, true},
        {"a day without a note shows today's", machine, 44988, "today's", today, true},
        {"today", machine, today + 0.5, "today's", today, true},
        {"no day: the newest", machine, 0, "today's", today, true},
        {"no machine", 0, 44986, "", 44986, false},
    };
    for (const Case &c : withToday)
        check(c);
    // With today's row gone the fallback has nothing to show and gives a single space with the
    // present time. Asked for the newest, the call stops at 44995 although its note is null, and
    // does not go on to 44990.
    ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM NotePad WHERE NoteDate = ?"), {today}));
    const Case withoutToday[] = {
        {"a day without a note, none today", machine, 44988, " ", -1, false},
        {"today without a note", machine, today, " ", -1, false},
        {"no day: the newest", machine, 0, nullptr, 44995, true},
        {"a machine without notes", machine + 1, 0, " ", -1, false},
    };
    for (const Case &c : withoutToday)
        check(c);
    // NaN is no day and equals nothing, so it must give an error and not the note of some other
    // day.
    EXPECT_FALSE(ReadShownDayNote(db, machine, std::nan("")).HasValue());

    // A file that keeps no balancing marks (never upgraded) still shows its notes.
    ASSERT_TRUE(db.Execute(QStringLiteral("ALTER TABLE NotePad DROP COLUMN IsBalancing")));
    // The row was stored with the mark 1, but without the column the answer has to be false, not
    // an error.
    check({"a file without balancing marks", machine, 44986, "one", 44986, false});
    check({"the same, a day without a note", machine, 44988, " ", -1, false});
}

TEST_F(MachineNotes, DecimalCommaLocaleKeepsTheDayKey)
{
    // A default constructed QLocale takes over the current default, which is kept here to be put
    // back later.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QString text = QStringLiteral("komma");
    // EXPECT and not ASSERT, because leaving the test here would keep the German locale for the
    // tests that follow. In that locale 45049.75 is written 45049,75, so a date passed as
    // localized text would spoil the key.
    EXPECT_TRUE(AppendMachineNote(db, machine, 45049.75, text).IsWritten());
    QLocale::setDefault(previous);
    // typeof shows that the day is stored as a number; a text would look much the same in the
    // output but would not sort or compare like one.
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT NoteDate, typeof(NoteDate) FROM NotePad")), QStringLiteral("45049.0|real"));
}

TEST_F(MachineNotes, BalancingRecords)
{
    const QByteArray file("QM4\x01\x02", 5);
    struct Step
    {
        const char *name;
        // The steps run in order on one and the same row, each starting from what the one before
        // has left.
        std::function<void()> act;
        bool has, found;
        int rows;
    };
    QString note = QStringLiteral("kept note");
    const std::vector<Step> steps = {
        {"a note without record", [&] { ASSERT_TRUE(AppendMachineNote(db, machine, 45049.3, note).IsWritten()); }, false, false, 1},
        {"stored at 08:00, found at 23:59", [&] { ASSERT_TRUE(StoreBalancingFile(db, File(file), machine, 45049 + 8.0 / 24).IsWritten()); }, true, true, 1},
        {"withdrawn", [&] { ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE NotePad SET IsBalancing = 0"))); }, false, true, 1},
        {"stored again", [&] { ASSERT_TRUE(StoreBalancingFile(db, File(file + "more"), machine, 45049.1).IsWritten()); }, true, true, 1},
        {"no file", [&] { EXPECT_TRUE(StoreBalancingFile(db, QStringLiteral("/nonexistent/x.qm4"), machine, 45049).IsRefused()); }, true, true, 1},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        // 23.98 / 24 is 0.999, so this still falls on day 45049 although the record was stored in
        // the morning.
        EXPECT_EQ(HasBalancingRecord(db, machine, 45049 + 23.98 / 24).Value(), s.has);
        bool found = false;
        const QByteArray bytes = ReadBalancingData(db, machine, 45049.99, found).Value();
        EXPECT_EQ(found, s.found);
        EXPECT_EQ(Rows(), s.rows);
        if (found) {
            // One zero byte follows the content of the file, so the stored data is one byte longer
            // than the file.
            EXPECT_EQ(bytes.back(), '\0');
            EXPECT_TRUE(bytes.startsWith(file));
        }
    }
    // The last successful store held 5 + 4 bytes, and with the zero byte that makes 10. The
    // attempt with the missing file has changed neither the data nor the mark.
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT length(BalancingData), IsBalancing FROM NotePad")),
              QStringLiteral("%1|1").arg(file.size() + 5));
    EXPECT_EQ(RtfToPlainText(Note(45049)), QStringLiteral("kept note"));
    // A new day without a note: the row carries only the record.
    ASSERT_TRUE(StoreBalancingFile(db, File(file), machine, 45100).IsWritten());
    // Notes must be NULL, not an empty text; the length is 5 bytes and the closing zero.
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT Notes IS NULL, length(BalancingData) FROM NotePad WHERE NoteDate = 45100")),
              QStringLiteral("1|6"));
}

TEST(ReportTexts, OlderRegistryGainsTheMissingColumnsOnce)
{
    const QString file = TestScratchFolder(QStringLiteral("registry")) + QStringLiteral("/Orvanta.dat");
    DbConnection registry;
    ASSERT_TRUE(registry.OpenSqlite(file, DbOpenMode::CreateNew));
    // Only 5 columns here. The first read below brings the table to 12, and the reads after it
    // must not add more.
    ASSERT_TRUE(registry.Execute(QStringLiteral(
        "CREATE TABLE Setting (Header1 TEXT, Body1 TEXT, Header2 TEXT, Body2 TEXT, Header3 TEXT)")));
    ASSERT_TRUE(registry.Execute(QStringLiteral("CREATE TABLE Code (CodeNo INTEGER, CodeName TEXT)")));
    ASSERT_TRUE(registry.Execute(QStringLiteral("INSERT INTO Code VALUES (2, '  Loose belt  ')")));

    // No row yet: reads are empty, saves refused.
    EXPECT_EQ(ReadReportText(registry, 6).Value(), QByteArray());
    EXPECT_EQ(registry.TableColumns(QStringLiteral("Setting")).size(), 12);
    // A save fills in a row that is already there and does not make one, so an empty table means a
    // refusal.
    EXPECT_TRUE(SaveReportText(registry, 4, "{\\rtf1 x}").IsRefused());
    ASSERT_TRUE(registry.Execute(QStringLiteral("INSERT INTO Setting (Header1) VALUES ('{\\rtf1 h1}')")));
    EXPECT_EQ(ReadReportText(registry, 6).Value(), QByteArray());
    EXPECT_EQ(registry.TableColumns(QStringLiteral("Setting")).size(), 12);

    const QByteArray body = "{\\rtf1\\ansi body [Note]\\par}";
    // 12 is the highest number accepted; 13 is refused further down.
    for (int number : {4, 12}) {
        SCOPED_TRACE(number);
        EXPECT_TRUE(SaveReportText(registry, number, body).IsWritten());
        EXPECT_EQ(ReadReportText(registry, number).Value(), body);
    }
    // Saving the texts 4 and 12 must leave the one in Header1 alone.
    EXPECT_EQ(ReadReportText(registry, 1).Value(), QByteArray("{\\rtf1 h1}"));
    for (int number : {0, 13, -1}) {
        EXPECT_EQ(ReadReportText(registry, number).Value(), QByteArray());
        EXPECT_TRUE(SaveReportText(registry, number, body).IsRefused());
    }
    // The name is stored with blanks around it and comes back trimmed.
    EXPECT_EQ(GetInspectionCodeName(registry, 2), QStringLiteral("Loose belt"));
    for (int code : {0, -1, 65})
        EXPECT_EQ(GetInspectionCodeName(registry, code), QString());
    // Closed before the permissions change, so the later open is the one that meets the write
    // protection.
    registry.Close();

    // Read-only registry: reads what it has, a save fails with a reason.
    QFile::setPermissions(file, QFileDevice::ReadOwner);
    DbConnection readOnly;
    ASSERT_TRUE(readOnly.OpenSqlite(file, DbOpenMode::ReadOnly));
    EXPECT_EQ(ReadReportText(readOnly, 4).Value(), body);
    // Failed and not refused: the number is valid and the row exists, but the database does not
    // accept the write.
    EXPECT_TRUE(SaveReportText(readOnly, 4, "{\\rtf1 z}").IsFailed());
}
