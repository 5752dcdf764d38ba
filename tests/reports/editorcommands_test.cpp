#include "common/machinewindowsync.h"
#include "editorfixture.h"
#include "filemode.h"
#include "reports/ui/frmnotepad.h"
#include "reports/ui/frmtexteditor.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>

using namespace editortest;

namespace {

using C = EditorCommand;

// Both tables, key by key: the menu item and the tool key of each command.
struct Row
{
    C command;
    // A null pointer means that the command has no such key in that window.
    const char *editorItem, *editorTool, *notesItem, *notesTool;
};
// A new key in either table needs an entry here too, or the size check in the table test fails.
// FormatFont has two rows because the notes menu reaches it by two items.
const Row kRows[] = {
    {C::FileOpen, "miFOpen", "btnOpen", "mnuOpen", "tlbOpen"},
    {C::FileSaveAs, "miFSaveAs", "btnSaveAs", "mnuSaveAs", "tlbSaveAs"},
    {C::FilePrint, "miFPrint", "btnPrint", "mnuPrint", "tlbPrint"},
    {C::FilePrintPreview, "miFPrintPreview", "btnPrintPreview", "mnuPrintPreview", "tlbPrintPreview"},
    {C::Close, "miFExit", nullptr, "mnuCLose", nullptr},
    {C::EditUndo, "miEUndo", "btnUndo", "mnuUndo", "tlbUndo"},
    {C::EditRedo, "miERedo", "btnRedo", "mnuRedo", "tlbRedo"},
    {C::EditCut, "miECut", "btnCut", "mnuCut", "tlbCut"},
    {C::EditCopy, "miECopy", "btnCopy", "mnuCopy", "tlbCopy"},
    {C::EditPaste, "miEPaste", "btnPaste", "mnuPaste", "tlbPaste"},
    {C::EditClear, "miEClear", nullptr, "mnuClear", nullptr},
    {C::InsertDate, "milDate", "btnDate", "mnuDate", "tlbDate"},
    {C::InsertTime, "milTime", "btnTime", "mnuTime", "tlbTime"},
    {C::InsertPictureFile, "milPicture", "btnPicture", "mnuPicture", "tlbPicture"},
    {C::FormatFont, "miFFont", "btnColor", "mnuFont", "tlbColor"},
    {C::FormatFont, nullptr, nullptr, "mnuColor", nullptr},
    {C::FormatBold, "miFBold", "btnBold", "mnuBold", "tlbBold"},
    {C::FormatItalic, "miFItalic", "btnItalic", "mnuItalic", "tlbItalic"},
    {C::FormatUnderline, "miFUnderline", "btnUnderline", "mnuUnderline", "tlbUnderline"},
    {C::AlignLeft, "miFLeft", "btnLeft", "mnuLeft", "tlbLeft"},
    {C::AlignCenter, "miFCenter", "btnCenter", "mnuCenter", "tlbCenter"},
    {C::AlignRight, "miFRight", "btnRight", "mnuRight", "tlbRight"},
    {C::FormatBullets, "miFBullets", "btnBullets", "mnuBullets", "tlbBullets"},
    {C::SaveContents, nullptr, "btnSaveContents", nullptr, "tlbSaveContents"},
    {C::Balancing, nullptr, nullptr, nullptr, "tlbBalancing"},
};

// Gives each test a fresh text box of 13 characters on top of the database fixture. In "one two
// three" the words lie at positions 0 to 3, 4 to 7 and 8 to 13, which the selections below rely
// on.
class Commands : public EditorDatabase
{
protected:
    void SetUp() override
    {
        EditorDatabase::SetUp();
        box.setPlainText(QStringLiteral("one two three"));
    }
    // Selects from one position up to the other; equal positions give a bare caret. The cursor
    // works on the document alone, so it must be set on the box before a command can see it.
    void Select(int from, int to)
    {
        QTextCursor c(box.document());
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        box.setTextCursor(c);
    }
    QTextEdit box;
};

} // namespace

TEST(EditorCommandTables, EveryKeyExactlyAndNothingElse)
{
    // Keys are counted, not rows, since one row can give a table up to two keys.
    int editorKeys = 0, notesKeys = 0;
    for (const Row &r : kRows) {
        for (const char *key : {r.editorItem, r.editorTool}) {
            if (key == nullptr)
                continue;
            SCOPED_TRACE(key);
            ++editorKeys;
            EXPECT_EQ(FindEditorCommand(TextEditorCommandTable(), QString::fromLatin1(key)), r.command);
            // The lookup is case-sensitive: "btnOpen" is a key and "btnopen" is not. Lower case
            // alters each editor key, as each holds a capital.
            EXPECT_FALSE(FindEditorCommand(TextEditorCommandTable(), QString::fromLatin1(key).toLower()));
            EXPECT_FALSE(FindEditorCommand(NotePadCommandTable(), QString::fromLatin1(key)));
        }
        for (const char *key : {r.notesItem, r.notesTool}) {
            if (key == nullptr)
                continue;
            SCOPED_TRACE(key);
            ++notesKeys;
            EXPECT_EQ(FindEditorCommand(NotePadCommandTable(), QString::fromLatin1(key)), r.command);
            EXPECT_FALSE(FindEditorCommand(NotePadCommandTable(), QString::fromLatin1(key).toUpper()));
        }
    }
    // Each counted key was looked up above, so an entry that has no row here shows up as a larger
    // table.
    EXPECT_EQ(TextEditorCommandTable().size(), editorKeys);
    EXPECT_EQ(NotePadCommandTable().size(), notesKeys);
    EXPECT_FALSE(FindEditorCommand(TextEditorCommandTable(), QString()));
    EXPECT_FALSE(FindEditorCommand(TextEditorCommandTable(), QStringLiteral("miESelectAll"))); // the pop-up menu only
}

TEST_F(Commands, TogglesAlignmentAndBullets)
{
    Select(4, 13); // "two three", then make "two" bold: mixed
    FormatBold(box);
    // This covers "one", and the call before covered "two three". The space at position 3 lies in
    // neither selection and stays plain, which is why the whole text reads as mixed.
    Select(0, 3);
    FormatBold(box);
    // An empty value stands for a mixed selection, and value_or(false) makes that fail as well.
    EXPECT_TRUE(ReadSelectionAttributes(box).Bold.value_or(false));
    Select(0, 13);
    EXPECT_FALSE(ReadSelectionAttributes(box).Bold.has_value()); // mixed
    Select(0, 7);
    // Two toggles must end in a definite "not italic", not in an empty value.
    FormatItalic(box);
    FormatItalic(box);
    EXPECT_EQ(ReadSelectionAttributes(box).Italic, std::optional<bool>(false));
    FormatUnderline(box);
    EXPECT_EQ(ReadSelectionAttributes(box).Underline, std::optional<bool>(true));

    // The order matters: 3 and -1 are outside the known requests and must leave the alignment of
    // the row before, centre and then right.
    const struct
    {
        int request;
        std::optional<Qt::Alignment> expected;
    } aligns[] = {{1, Qt::AlignHCenter}, {3, Qt::AlignHCenter}, {2, Qt::AlignRight}, {-1, Qt::AlignRight}, {0, Qt::AlignLeft}};
    for (const auto &a : aligns) {
        SCOPED_TRACE(a.request);
        FormatAlign(box, a.request);
        EXPECT_EQ(ReadSelectionAttributes(box).Alignment, a.expected);
    }

    // Paragraph ends take one position each, so the three letters span 0 to 5.
    box.setPlainText(QStringLiteral("a\nb\nc"));
    Select(0, 1);
    FormatBullets(box); // one bulleted, two not: mixed
    Select(0, 5);
    EXPECT_FALSE(ReadSelectionAttributes(box).Bulleted);
    // On a mixed selection the first call puts bullets on all three paragraphs; only the next one
    // takes them off.
    FormatBullets(box);
    EXPECT_TRUE(ReadSelectionAttributes(box).Bulleted);
    FormatBullets(box);
    // Both are checked, since a paragraph can leave its list and still keep an indent.
    for (QTextBlock b = box.document()->begin(); b.isValid(); b = b.next()) {
        EXPECT_EQ(b.textList(), nullptr);
        EXPECT_EQ(b.blockFormat().indent(), 0);
    }
}

TEST_F(Commands, InsertsAndTheFontDialog)
{
    Select(4, 7);
    InsertDate(box);
    // One of the two spaces was already there and the other comes with the date, which is inserted
    // with a space on either side in place of "two".
    EXPECT_TRUE(box.toPlainText().startsWith(QStringLiteral("one  ")));
    EXPECT_TRUE(box.toPlainText().endsWith(QStringLiteral("  three")));
    EXPECT_FALSE(box.toPlainText().contains(QStringLiteral("two")));
    // A single undo brings "two" back, so removing the selection and inserting the date must form
    // one undo step.
    EditUndo(box);
    EXPECT_EQ(box.toPlainText(), QStringLiteral("one two three"));
    Select(0, 4);
    EditClear(box);
    EXPECT_EQ(box.toPlainText(), QStringLiteral("two three"));

    // The picture goes in directly; the clipboard keeps what it held.
    QApplication::clipboard()->setText(QStringLiteral("kept on the clipboard"));
    // The picture is made here as a real PNG file, so that decoding it is part of the test.
    const QString picture = TestScratchFolder(QStringLiteral("pic")) + QStringLiteral("/p.png");
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    dialogs.chosenFile = picture;
    InsertPictureFile(box, nullptr);
    // Qt holds an inline image as one object replacement character in the text. The RTF check
    // after it shows that the picture data is written out too.
    EXPECT_TRUE(box.document()->toRawText().contains(QChar::ObjectReplacementCharacter));
    EXPECT_TRUE(WriteRtf(*box.document()).contains("\\pngblip"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("kept on the clipboard"));
    // A file that is no picture inserts nothing and is named.
    dialogs.chosenFile = WriteFile(TestScratchFolder(QStringLiteral("pic")) + QStringLiteral("/no.bmp"), "no picture");
    const QString before = box.document()->toRawText();
    InsertPictureFile(box, nullptr);
    EXPECT_EQ(box.document()->toRawText(), before);
    // Exactly one warning, so the valid picture before it raised none.
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(dialogs.chosenFile));

    // Mixed colours read as black; the chosen font and colour go to the selection.
    box.setPlainText(QStringLiteral("red blue"));
    Select(0, 3);
    QTextCharFormat red;
    red.setForeground(Qt::red);
    box.textCursor().mergeCharFormat(red);
    Select(0, 8);
    // The dialog is cancelled, yet it still records what it was offered: black for the mix of red
    // and plain text, and sizes from 5 to 72. The text must keep its red.
    dialogs.fontAnswer.Confirmed = false;
    FormatFont(box, nullptr);
    EXPECT_EQ(dialogs.font.Color, 0u);
    EXPECT_EQ(dialogs.font.MinSize, 5);
    EXPECT_EQ(dialogs.font.MaxSize, 72);
    EXPECT_EQ(box.document()->firstBlock().begin().fragment().charFormat().foreground().color(), QColor(Qt::red));
    dialogs.fontAnswer = FontDialogAnswer{};
    dialogs.fontAnswer.Confirmed = true;
    dialogs.fontAnswer.FaceName = QStringLiteral("DejaVu Sans");
    dialogs.fontAnswer.Italic = true;
    // Sizes are in tenths of a point here, so 140 becomes 14 points in the text.
    dialogs.fontAnswer.PointSize = 140;
    dialogs.fontAnswer.Color = 0xFF0000; // blue as 0x00BBGGRR
    FormatFont(box, nullptr);
    // Gathers the text of the fragments visited. Without it the loop could pass on an empty block,
    // or miss a part that lost its formatting.
    QString covered;
    for (auto it = box.document()->firstBlock().begin(); !it.atEnd(); ++it) {
        const QTextCharFormat f = it.fragment().charFormat();
        SCOPED_TRACE(it.fragment().text().toStdString());
        EXPECT_TRUE(f.fontItalic());
        EXPECT_EQ(f.fontPointSize(), 14);
        EXPECT_EQ(f.foreground().color(), QColor(Qt::blue));
        covered += it.fragment().text();
    }
    EXPECT_EQ(covered, QStringLiteral("red blue"));
}

TEST_F(Commands, OpenAndSaveAs)
{
    const QString folder = TestScratchFolder(QStringLiteral("files"));
    // Plain text: UTF-8 when valid, Windows-1252 otherwise, at the caret.
    Select(4, 4);
    // The bytes C3 A9 are a valid UTF-8 pair and read as é. In the next file EF is followed by a
    // plain "v", which is not valid UTF-8, so it is read as Windows-1252 and gives ï.
    dialogs.chosenFile = WriteFile(folder + QStringLiteral("/u.txt"), "caf\xc3\xa9 ");
    FileOpen(box, nullptr);
    EXPECT_EQ(dialogs.file.Title, QStringLiteral("Open Document..."));
    EXPECT_EQ(dialogs.file.DefaultExt, QStringLiteral("RTF"));
    dialogs.chosenFile = WriteFile(folder + QStringLiteral("/w.txt"), "na\xefve ");
    FileOpen(box, nullptr);
    // The second file lands after the first because the caret is left behind the inserted text.
    EXPECT_EQ(box.toPlainText(), QStringLiteral("one café naïve two three"));
    // RTF replaces the selection with its formatting.
    Select(0, 3);
    dialogs.chosenFile = WriteFile(folder + QStringLiteral("/b.rtf"), "{\\rtf1\\ansi {\\b BOLD}}");
    FileOpen(box, nullptr);
    EXPECT_TRUE(box.toPlainText().startsWith(QStringLiteral("BOLD café")));
    EXPECT_GE(box.document()->firstBlock().begin().fragment().charFormat().fontWeight(), QFont::Bold);
    // Broken RTF and a missing file insert nothing and are named.
    const QString text = box.toPlainText();
    // The braces are never closed. The text read up to that point must not reach the document, so
    // the command has to know that the file is whole before it inserts.
    dialogs.chosenFile = WriteFile(folder + QStringLiteral("/broken.rtf"), "{\\rtf1\\ansi {\\b cut off");
    FileOpen(box, nullptr);
    dialogs.chosenFile = folder + QStringLiteral("/gone.rtf");
    FileOpen(box, nullptr);
    EXPECT_EQ(box.toPlainText(), text);
    // Two warnings in all: the three files opened before these raised none.
    ASSERT_EQ(warnings.size(), 2);
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("broken.rtf")));
    EXPECT_TRUE(warnings[1].contains(QStringLiteral("gone.rtf")));

    // Save As writes the whole document, replacing an older file.
    const QString saved = WriteFile(folder + QStringLiteral("/saved.rtf"), "old");
    dialogs.chosenFile = saved;
    {
        // A file of the user's: the mode a new file gets, not a private one.
        ScopedUmask mask(022);
        FileSaveAs(box, nullptr);
    }
    // 0666 without the bits of mask 022 is 0644. A file created as private and then moved into
    // place would show 0600 instead.
    EXPECT_EQ(FileModeBits(saved), mode_t(0644));
    EXPECT_EQ(QFileInfo(dialogs.file.FileName).fileName(), QStringLiteral("Machine notes"));
    EXPECT_EQ(dialogs.file.InitDir, ProgramFolder());
    // Reading the file back compares the text and not the RTF bytes, and shows that nothing of
    // "old" is left.
    QTextDocument back;
    ReadRtf(back, ReadFile(saved));
    EXPECT_EQ(back.toPlainText(), text);
    // An empty file name is how the dialog reports a cancel. The file gets new contents first, so
    // an unwanted write would be seen.
    dialogs.chosenFile.clear(); // cancelled: nothing written
    WriteFile(saved, "kept");
    FileSaveAs(box, nullptr);
    EXPECT_EQ(ReadFile(saved), QByteArray("kept"));
}

TEST_F(Commands, NotesWindowRunsItsInstalledCommands)
{
    double day = 45051;
    ASSERT_TRUE(SaveDayNote(db(), a, day, PlainTextToRtf(QStringLiteral("note of May"))).IsWritten());
    // The window's tools act through installed commands, so these are in place before the window
    // is made.
    InstallNoteEditorCommands();
    // A failed ASSERT returns from the test at once; the destructor takes the commands out on that
    // path too. It is declared before the window and therefore runs after the window is destroyed.
    struct Uninstall
    {
        ~Uninstall() { SetNoteEditorCommands({}, {}); }
    } uninstall;
    NotepadShown = true;
    frmNotePad window;
    window.Load();
    SyncMachineWindows(a);
    // The remaining steps need this note in the window, so the test stops here if it did not load.
    ASSERT_EQ(window.rtfBoxNotes()->toPlainText(), QStringLiteral("note of May"));

    window.rtfBoxNotes()->selectAll();
    window.ToolClick(QStringLiteral("tlbBold"));
    window.rtfBoxNotes()->selectAll();
    EXPECT_EQ(ReadSelectionAttributes(*window.rtfBoxNotes()).Bold, std::optional<bool>(true));
    // The bold tool was run by its key; this one goes through its QAction, so both ways into the
    // commands are covered.
    window.Tool(QStringLiteral("tlbCenter"))->trigger();
    EXPECT_EQ(ReadSelectionAttributes(*window.rtfBoxNotes()).Alignment, std::optional<Qt::Alignment>(Qt::AlignHCenter));
    EXPECT_TRUE(window.ContentsChanged());
    window.ToolClick(QStringLiteral("tlbPrintPreview"));
    EXPECT_EQ(printing.shown, 1);
    EXPECT_TRUE(printing.document.TextDocument().toPlainText().contains(QStringLiteral("note of May")));
    EXPECT_FALSE(window.Tool(QStringLiteral("tlbBalancing"))->isEnabled()); // no record, no printer

    // The shown day's balancing report, once the day has a record and the printer is there.
    FakeBalancingPrinter printer;
    // The service is given the address of a local object, so it is withdrawn below as soon as the
    // report has been made.
    ProvideService<BalancingReportPrinter>(&printer);
    ASSERT_TRUE(db().Execute(QStringLiteral("UPDATE NotePad SET BalancingData = ?, IsBalancing = 1 WHERE MachineID = ?"),
                             {QByteArray("QM"), a}));
    // The record was written straight to the database, so the window has to read its state again
    // before the tool can become enabled.
    window.RefreshNotepadState();
    EXPECT_TRUE(window.Tool(QStringLiteral("tlbBalancing"))->isEnabled());
    window.Tool(QStringLiteral("tlbBalancing"))->trigger();
    WithdrawService<BalancingReportPrinter>(&printer);
    // "QM" is not a balancing file that can be read, so the report is expected to carry the error
    // text. It is still shown, which takes the count from 1 to 2.
    EXPECT_EQ(printer.errors, 1);
    EXPECT_EQ(printer.error, QStringLiteral("ERROR: File found is not Tremo K9 balancing file"));
    EXPECT_EQ(printer.reportDate, day);
    EXPECT_EQ(printing.shown, 2);

    // The all-notes view: formatting does nothing, Save As writes all notes.
    window.PanelClick(7);
    ASSERT_TRUE(window.AllNotesView());
    const QString all = window.rtfBoxAll()->toPlainText();
    window.rtfBoxAll()->selectAll();
    window.ToolClick(QStringLiteral("tlbItalic"));
    // value_or(true) makes an empty value fail too: the selection must be plainly not italic.
    EXPECT_FALSE(ReadSelectionAttributes(*window.rtfBoxAll()).Italic.value_or(true));
    const QString file = TestScratchFolder(QStringLiteral("notes")) + QStringLiteral("/all.rtf");
    dialogs.chosenFile = file;
    window.ToolClick(QStringLiteral("tlbSaveAs"));
    // Spaces and line ends at both ends are left out of the comparison. The check after it makes
    // sure that the two texts do not match merely by being empty.
    EXPECT_EQ(RtfToPlainText(ReadFile(file)).trimmed(), all.trimmed());
    EXPECT_TRUE(all.contains(QStringLiteral("note of May")));
    window.PanelClick(7);
    window.close();
}
