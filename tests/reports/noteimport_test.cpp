/*
 * Imports tagged text files into the notes of a test database and checks the stored notes, the
 * outcome and the messages. Each test writes or copies its import file into a scratch folder and
 * passes it to ImportNotes directly or through the import window with a prepared file choice.
 * Stored notes are read back with sqlite3 from the database file, not through the connection that
 * wrote them. The cases cover appending to a day's note, syntax errors that let the import go on,
 * and failures that must leave nothing behind.
 */
#include "editorfixture.h"
#include "reports/noteimport.h"
#include "reports/ui/frmimport.h"
#include "common/messages.h"
#include "messageboxes.h"

#include <QDir>
#include <QImage>
#include <QProgressBar>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>

using namespace editortest;

namespace {

class NoteImport : public EditorDatabase
{
protected:
    void SetUp() override
    {
        EditorDatabase::SetUp();
        // The import file and the files it names are copied together, subfolder included, because
        // the names in it are relative to its folder.
        folder = TestScratchFolder(QStringLiteral("import"));
        QDir().mkpath(folder + QStringLiteral("/sub"));
        for (const char *name : {"notes.imp", "note.txt", "sub/note.rtf"})
            ASSERT_TRUE(QFile::copy(FixturePath(QStringLiteral("noteimport/") + QString::fromLatin1(name)),
                                    folder + QLatin1Char('/') + QString::fromLatin1(name)));
        // The picture is generated here and not copied, so it must exist before the fixture file
        // is imported.
        QImage picture(30, 20, QImage::Format_RGB32);
        picture.fill(Qt::green);
        ASSERT_TRUE(picture.save(folder + QStringLiteral("/picture.png")));
    }
    // The note of a machine and day as sqlite3 reads it from the file, as text.
    QString StoredNote(qint32 machine, double day)
    {
        // The note is fetched as hex so that its RTF bytes pass through the tool's text output
        // unchanged.
        const QString hex = Sqlite(path, QStringLiteral("SELECT hex(Notes) FROM NotePad WHERE MachineID = %1 AND NoteDate = %2")
                                             .arg(machine)
                                             .arg(day));
        return RtfToPlainText(QByteArray::fromHex(hex.toLatin1()));
    }
    // Counts the notes of all machines and days; a test starts from 0.
    QString NoteCount() { return Sqlite(path, QStringLiteral("SELECT count(*) FROM NotePad")); }
    // Returns the path of the written file, ready for ImportNotes or the file dialog's answer.
    QString Imp(const char *name, const QByteArray &text)
    {
        return WriteFile(folder + QLatin1Char('/') + QString::fromLatin1(name), text);
    }

    QString folder;
    // Day numbers from 30 December 1899; 45047 is 1 May 2023, so 45049 is 3 May.
    const double may3 = 45049, may4 = 45050;
};

} // namespace

TEST_F(NoteImport, FixtureIsAppendedAndReadsBack)
{
    QVector<int> progress;
    const NoteImportOutcome outcome =
        ImportNotes(db(), folder + QStringLiteral("/notes.imp"), [&](int p) { progress << p; });
    ASSERT_TRUE(outcome.Imported) << outcome.Failure.toStdString();
    // Five appended entries end as two notes, because entries for the same machine and day are
    // joined into one.
    EXPECT_EQ(outcome.Appended, 5);
    EXPECT_EQ(outcome.Skipped, 1);
    ASSERT_EQ(outcome.SyntaxErrors.size(), 1);
    // A tag without its closing bracket is reported with the text of its line, yet the import as a
    // whole succeeds.
    EXPECT_TRUE(outcome.SyntaxErrors[0].contains(QStringLiteral("16: [PLANT Missing bracket")));
    EXPECT_EQ(outcome.FilesRead.size(), 3);
    EXPECT_EQ(progress.first(), 0);
    EXPECT_EQ(progress.value(1), 5);
    EXPECT_EQ(progress.value(2), 8);
    EXPECT_EQ(progress.last(), 100);

    EXPECT_EQ(StoredNote(a, may3), QStringLiteral("Bearing noise at the drive end\n  [ALARM] kept as note text"));
    const QString fan = StoredNote(b, may3);
    EXPECT_TRUE(fan.startsWith(QStringLiteral("Fan belt loose\nText file line 1\nline 2 café\n")))
        << fan.toStdString();
    EXPECT_TRUE(fan.contains(QStringLiteral("Rich bold entry")));
    EXPECT_EQ(NoteCount(), QStringLiteral("2"));
    // The picture is embedded in the stored note, the bold of the RTF kept.
    QTextDocument doc;
    // No date is needed in the query: of the two notes only one belongs to this machine.
    const QByteArray hex = Sqlite(path, QStringLiteral("SELECT hex(Notes) FROM NotePad WHERE MachineID = %1").arg(b)).toLatin1();
    ReadRtf(doc, QByteArray::fromHex(hex));
    // Qt keeps an embedded picture in the text as this one character.
    EXPECT_TRUE(doc.toRawText().contains(QChar::ObjectReplacementCharacter));
    EXPECT_TRUE(doc.find(QStringLiteral("bold")).charFormat().fontWeight() >= QFont::Bold);

    const QString message = NoteImportMessage(outcome);
    EXPECT_TRUE(message.contains(QStringLiteral("[PLANT Missing bracket")));
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(folder + QStringLiteral("/sub/note.rtf"))));
}

TEST_F(NoteImport, AFailingImportStoresNoneOfItsEntries)
{
    // Each file holds a good entry, "first", ahead of the part that fails, so a note count of 0
    // shows that the entry was taken back. Where the failure must name a line, it is the line of
    // the failing tag: the FILE tag is the sixth line, the wrong DATE the fifth.
    const struct
    {
        const char *name;
        QByteArray text;
        const char *named; // what the failure must name
    } cases[] = {
        {"a missing FILE", "[PLANT] Plant A\r\n[MACHINE] Pump A\r\n[DATE] 2023-05-04\r\n[NOTE]\r\nfirst\r\n[FILE] missing.txt\r\n",
         "line 6"},
        {"a DATE that is no date", "[PLANT] Plant A\r\n[MACHINE] Pump A\r\n[NOTE]\r\nfirst\r\n[DATE] tomorrow\r\n", "line 5"},
        {"a path outside the folder", "[PLANT] Plant A\r\n[MACHINE] Pump A\r\n[NOTE]\r\nfirst\r\n[FILE] ../outside.txt\r\n",
         "outside"},
        {"damaged RTF after an appended entry",
         "[PLANT] Plant A\r\n[MACHINE] Pump A\r\n[DATE] 2023-05-04\r\n[NOTE]\r\nfirst\r\n[RTF] broken.rtf\r\n", "broken.rtf"},
    };
    // Both groups stay open, so the RTF ends in the middle of its text.
    WriteFile(folder + QStringLiteral("/broken.rtf"), "{\\rtf1\\ansi {\\b cut");
    // This file does exist, so the refusal is about where it lies and not about a missing file.
    WriteFile(folder + QStringLiteral("/../outside.txt"), "outside");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = Imp("failing.imp", c.text);
        const NoteImportOutcome outcome = ImportNotes(db(), file);
        EXPECT_FALSE(outcome.Imported);
        EXPECT_TRUE(outcome.Failure.contains(QString::fromLatin1(c.named))) << outcome.Failure.toStdString();
        EXPECT_TRUE(outcome.Failure.contains(QDir::toNativeSeparators(file)));
        EXPECT_EQ(NoteCount(), QStringLiteral("0"));
    }

    // The window: Transfer asks for the file, shows the message, progress back to 0.
    frmImport window;
    // The prepared answer of the file dialog; it must be set before Transfer asks.
    dialogs.chosenFile = Imp("failing.imp", cases[0].text);
    window.Transfer();
    EXPECT_EQ(dialogs.file.Title, QStringLiteral("Select an import File"));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("Error: ")));
    EXPECT_EQ(window.ProgressBar1()->value(), 0);
}

// The final message as the window shows it: a clean import under the
// program's title, syntax errors under "Transfer Error", both with the
// exclamation icon; an import that stopped under "Error" with the critical icon.
TEST_F(NoteImport, TheWindowsMessagesCarryTheirTitlesAndIcons)
{
    // Without the hook the messages open as real boxes, whose icon and title can be read.
    SetWarningHook({});
    const struct
    {
        const char *name;
        QByteArray text;
        QMessageBox::Icon icon;
        QString title;
        QString starts;
    } cases[] = {
        {"a clean import", "[PLANT] Plant A\r\n[MACHINE] Pump A\r\n", QMessageBox::Warning, ProgramTitle(),
         QStringLiteral("       Transfer OK !")},
        {"a syntax error", "[PLANT Plant A\r\n", QMessageBox::Warning, QStringLiteral("Transfer Error"),
         QStringLiteral("In time of transferring, the following error occurred: \r\n")},
        {"a DATE that is no date", "[PLANT] Plant A\r\n[DATE] tomorrow\r\n", QMessageBox::Critical,
         QStringLiteral("Error"), QStringLiteral("Error")},
    };
    frmImport window;
    window.show();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.chosenFile = Imp("shown.imp", c.text);
        // Must exist before the click, which returns only once the box is answered. A new one for
        // each case keeps the count at one.
        AnsweredMessageBoxes boxes;
        QTest::mouseClick(window.Command1(), Qt::LeftButton);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].Icon, c.icon);
        EXPECT_EQ(boxes.shown[0].Title, c.title);
        EXPECT_TRUE(boxes.shown[0].Text.startsWith(c.starts)) << boxes.shown[0].Text.toStdString();
    }
}

TEST_F(NoteImport, TagsSectionsAndDefaults)
{
    // Mixes CR, CRLF and LF, each of which ends a line. A blank after the bracket makes the line
    // note text, a MACHINE tag closes the running note, and the end of the file closes the last
    // one. With no DATE given, both notes are stored under day 0.
    const QString file = Imp("rules.imp",
                             "[PLANT] Plant A\r[MACHINE] Pump A\r\n"
                             "[NOTE]\nbefore any date\n[ plant] not a tag: note text\n[MACHINE] Fan B\n"
                             "[NOTE]\r\nat the end of the file");
    const NoteImportOutcome outcome = ImportNotes(db(), file);
    ASSERT_TRUE(outcome.Imported) << outcome.Failure.toStdString();
    EXPECT_EQ(StoredNote(a, 0), QStringLiteral("before any date\n[ plant] not a tag: note text"));
    EXPECT_EQ(StoredNote(b, 0), QStringLiteral("at the end of the file"));
    EXPECT_EQ(NoteImportMessage(outcome), QStringLiteral("       Transfer OK !         "));

    // Nothing to import: OK and nothing changed; two entries for one day make one note.
    EXPECT_TRUE(ImportNotes(db(), Imp("empty.imp", "")).Imported);
    EXPECT_EQ(NoteCount(), QStringLiteral("2"));
    // Tags work without a blank after the bracket, and both entries go below the text already
    // stored for day 0.
    ASSERT_TRUE(ImportNotes(db(), Imp("twice.imp", "[PLANT]Plant A\n[MACHINE]Pump A\n[NOTE]\nsecond\n[NOTE]\nthird\n")).Imported);
    EXPECT_EQ(StoredNote(a, 0), QStringLiteral("before any date\n[ plant] not a tag: note text\nsecond\nthird"));
    // A name holding an apostrophe is looked up as written.
    ASSERT_TRUE(db().Execute(QStringLiteral("UPDATE Machine SET Name = 'Pump A''s twin' WHERE MachineID = ?"), {b}));
    const NoteImportOutcome quoted = ImportNotes(db(), Imp("quote.imp", "[PLANT]Plant A\n[MACHINE]Pump A's twin\n[NOTE]\nquoted\n"));
    EXPECT_EQ(quoted.Appended, 1);
    // Only the end is compared, since the first import already left text in this machine's day 0
    // note.
    EXPECT_TRUE(StoredNote(b, 0).endsWith(QStringLiteral("quoted")));
}
