/*
 * Drives the rich text editor window through machine descriptions, report texts and template
 * descriptions, and checks what it shows, stores and warns about. A test sets the type of contents
 * and the machine or report text number first, then calls the matching Reface routine, which loads
 * the text by those values. Typed text reaches storage through a save, a close or a switch of
 * machine. A fake opener with its command bar takes the place of the main window and records
 * popped bands and tool states. DescriptionShown, GraphViewActive and the user settings live
 * outside the window and outlast it.
 */
#include "common/commandbarcontrol.h"
#include "common/machinewindowsync.h"
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "database/machinedescription.h"
#include "editorfixture.h"
#include "common/messages.h"
#include "reports/printersettings.h"
#include "reports/ui/frmtexteditor.h"
#include "shippedmessages.h"
#include "windowfakes.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

using namespace editortest;

namespace {

// The main window as far as the editor's context menus need it: a command bar
// that records the states of the tools, and the bands popped up.
class PopupBar : public CommandBarControl
{
public:
    // Bands and tools are reported as present whatever their name, so a lookup cannot turn the
    // popup code away before it sets any state.
    bool HasBand(const QString &) const override { return true; }
    bool HasTool(const QString &, const QString &) const override { return true; }
    void ShowBand(const QString &, bool) override {}
    bool IsBandShown(const QString &) const override { return true; }
    QString Caption(const QString &, const QString &) const override { return {}; }
    void SetCaption(const QString &, const QString &, const QString &) override {}
    QString ToolTip(const QString &, const QString &) const override { return {}; }
    void SetToolTip(const QString &, const QString &, const QString &) override {}
    QString Text(const QString &, const QString &) const override { return {}; }
    void SetText(const QString &, const QString &, const QString &) override {}
    // value() gives a default state for a tool that was never set and adds no entry, so reading
    // leaves the record as it was.
    bool IsVisible(const QString &band, const QString &tool) const override { return tools.value(band + tool).Visible; }
    // The first write of either flag makes the entry; the other flag then keeps its default until
    // it is set too.
    void SetVisible(const QString &band, const QString &tool, bool on) override { tools[band + tool].Visible = on; }
    bool IsEnabled(const QString &band, const QString &tool) const override { return tools.value(band + tool).Enabled; }
    void SetEnabled(const QString &band, const QString &tool, bool on) override { tools[band + tool].Enabled = on; }
    bool IsChecked(const QString &, const QString &) const override { return false; }
    void SetChecked(const QString &, const QString &, bool) override {}
    void RecalcLayout() override { ++layouts; }
    // The key is the two names joined without a separator, e.g. "popHeader" and "butHDate" give
    // "popHeaderbutHDate"; a test that reads it must join them the same way.
    QHash<QString, PopupToolState> tools; // band + tool
    int layouts = 0;
};

class PopupOpener : public QuietWindowOpener
{
public:
    // Hands out the address of a member, so the opener must outlive whatever still uses the bar.
    CommandBarControl *CommandTools() override { return &bar; }
    void PopUpBand(const QString &band) override { popped << band; }
    PopupBar bar;
    QStringList popped;
};

// The window is an object of the test's own, made anew for each test, and not the shared one that
// frmTextEditor::Instance() gives.
class TextEditor : public EditorDatabase
{
protected:
    void SetUp() override
    {
        // The database and the opener come before the window, so both are in place for anything
        // the window asks of them from its constructor on.
        EditorDatabase::SetUp();
        SetWindowOpener(&opener);
        window = new frmTextEditor();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the window goes while the opener and the database are still there.
        // The opener is a member of the fixture, so the global pointer to it is cleared before the
        // fixture dies.
        delete window;
        SetWindowOpener(nullptr);
        EditorDatabase::TearDown();
    }
    QByteArray StoredDescription(qint32 machine)
    {
        // Asks the database and not the window. A missing row and a null description both come
        // back as an empty array, which differs from the single blank of a newly made row.
        return db().SelectValue(QStringLiteral("SELECT Description FROM MachDesc WHERE MachineID = ?"), {machine})
            .value_or(QVariant())
            .toByteArray();
    }
    QString Shown() const { return window->rtfBoxNotes()->toPlainText(); }
    void Type(const QString &text)
    {
        // textCursor() returns a copy, so the moved cursor has to be set back before the
        // insertion. The text goes in through the box as an edit, which is what marks the contents
        // as changed.
        QTextCursor c = window->rtfBoxNotes()->textCursor();
        c.movePosition(QTextCursor::End);
        window->rtfBoxNotes()->setTextCursor(c);
        window->rtfBoxNotes()->insertPlainText(text);
    }
    void OpenDescription(qint32 machine)
    {
        // The flag, the type and the machine are set before the load, because RefaceDescription
        // takes no arguments and works from what was set. Type 2 is the machine description.
        DescriptionShown = true;
        window->setTypeContents(2);
        window->setNrMach(machine);
        window->RefaceDescription();
    }
    bool On(const char *key) const { return window->Tool(QString::fromLatin1(key))->isEnabled(); }

    frmTextEditor *window = nullptr;
    PopupOpener opener;
};

} // namespace

TEST_F(TextEditor, DescriptionsFollowTheMachineAndAreStoredOnSwitchAndClose)
{
    OpenDescription(a);
    EXPECT_TRUE(window->IsOpen());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Description - Pump A"));
    EXPECT_EQ(window->PositionKey(), QStringLiteral("Description"));
    EXPECT_EQ(Shown(), QStringLiteral(" ")); // the missing row made, holding a blank
    // The new row holds the bare blank and no RTF, so the stored bytes can be compared directly
    // here; after an edit they have to go through RtfToPlainText.
    EXPECT_EQ(StoredDescription(a), QByteArray(" "));
    EXPECT_FALSE(window->ContentsChanged());

    Type(QStringLiteral("bearing replaced"));
    EXPECT_TRUE(window->ContentsChanged());
    SyncMachineWindows(a); // the same machine: pending edits stay
    EXPECT_TRUE(Shown().contains(QStringLiteral("bearing replaced")));
    SyncMachineWindows(b); // another machine: stored first, then the next loaded
    EXPECT_TRUE(RtfToPlainText(StoredDescription(a)).contains(QStringLiteral("bearing replaced")));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Description - Fan B"));
    EXPECT_EQ(window->LoadedMachID(), b);
    EXPECT_FALSE(window->ContentsChanged());

    Type(QStringLiteral("fan text"));
    window->move(100, 50);
    window->close();
    EXPECT_FALSE(DescriptionShown);
    // Closing stores the text and then forgets the loaded machine; 0 stands for none.
    EXPECT_EQ(window->LoadedMachID(), 0);
    EXPECT_TRUE(RtfToPlainText(StoredDescription(b)).contains(QStringLiteral("fan text")));
    // The place is stored in twips at 15 to the pixel: 100 pixels from the left give 1500.
    EXPECT_EQ(UserSettings::Instance().PositionTwips(QStringLiteral("Description"), UserSettings::Edge::Left, 0), 1500);
    // One row for each of the two machines opened: the saves changed the rows made on loading and
    // added none.
    EXPECT_EQ(Sqlite(path, QStringLiteral("SELECT count(*) FROM MachDesc")), QStringLiteral("2"));

    // Closed and not shown: a synchronisation neither loads nor stores.
    SyncMachineWindows(a);
    EXPECT_EQ(window->NrMach(), a);
    EXPECT_FALSE(window->IsOpen());

    // A damaged stored description is named when it is shown.
    ASSERT_TRUE(SaveMachineDescription(db(), b, "{\\rtf1\\ansi {\\b cut off").IsWritten());
    window->close();
    OpenDescription(b);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("machine %1").arg(b)));
    // Showing a damaged text does not count as an edit.
    EXPECT_FALSE(window->ContentsChanged());
    window->close();
    // The next part counts warnings from none again.
    warnings.clear();

    // A failed save keeps the text marked as edited and says which machine.
    OpenDescription(a);
    // The row of this machine exists since the first opening, so the save is an update and runs
    // into the trigger. Reading stays possible.
    ASSERT_TRUE(db().Execute(QStringLiteral(
        "CREATE TRIGGER Locked BEFORE UPDATE ON MachDesc BEGIN SELECT RAISE(ABORT, 'locked'); END")));
    Type(QStringLiteral(" lost?"));
    window->ToolClick(QStringLiteral("btnSaveContents"));
    EXPECT_TRUE(window->ContentsChanged());
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("machine %1").arg(a)));
}

TEST_F(TextEditor, ADatabaseThatTakesNoWritesShowsItsDescriptionsReadOnly)
{
    // The same file is opened again without write access. No description has been opened yet, so
    // MachDesc is still empty.
    db().Close();
    ASSERT_TRUE(db().OpenSqlite(path, DbOpenMode::ReadOnly));
    OpenDescription(a);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Description - Pump A (read-only)"));
    // The blank is shown although no row could be made for it; the count below confirms that the
    // file got none.
    EXPECT_EQ(Shown(), QStringLiteral(" "));
    EXPECT_TRUE(window->rtfBoxNotes()->isReadOnly());
    EXPECT_EQ(Sqlite(path, QStringLiteral("SELECT count(*) FROM MachDesc")), QStringLiteral("0"));
    window->close();

    // A row that cannot be made names the machine and the file.
    db().Close();
    // The trigger can only be created on a connection that writes, hence the second reopening.
    ASSERT_TRUE(db().OpenSqlite(path));
    // Only inserts fail here: the description of this machine has no row yet, so opening it tries
    // to make one and gets the raised text as the database's error.
    ASSERT_TRUE(db().Execute(QStringLiteral(
        "CREATE TRIGGER Full BEFORE INSERT ON MachDesc BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END")));
    OpenDescription(b);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("Fan B"))) << warnings[0].toStdString();
    EXPECT_TRUE(warnings[0].contains(QDir::toNativeSeparators(path))) << warnings[0].toStdString();
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("disk is full"))) << warnings[0].toStdString();
}

TEST_F(TextEditor, NoMachineAndTheGraphicOverview)
{
    // Machine 0 means no machine: the title has no name part, the box is hidden and the editing
    // menus are off, while the File menu stays usable.
    OpenDescription(0);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Description"));
    // isVisibleTo tells whether the box would show if the window did, so it can be asked before
    // show().
    EXPECT_FALSE(window->rtfBoxNotes()->isVisibleTo(window));
    for (const char *menu : {"mnuEdit", "mnuInsert", "mnuFormat"})
        EXPECT_FALSE(window->Menu(QString::fromLatin1(menu))->isEnabled()) << menu;
    EXPECT_TRUE(window->Menu(QStringLiteral("mnuFile"))->isEnabled());
    for (const char *key : {"btnOpen", "btnSaveAs", "btnPrint", "btnBold", "btnSaveContents", "btnDate"})
        EXPECT_FALSE(On(key)) << key;
    window->show();
    EXPECT_FALSE(window->rtfBoxNotes()->isVisibleTo(window));
    window->resize(700, 400); // a resize shows the box again
    // The resize takes effect on the box only once its event has been delivered.
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->rtfBoxNotes()->isVisibleTo(window));
    window->close();

    OpenDescription(a);
    Type(QStringLiteral("pending"));
    // The flag is raised with an edit pending. The window learns of it at the next Reface, so the
    // same machine is set and refreshed.
    GraphViewActive = true;
    window->setNrMach(a);
    window->RefaceDescription(); // refresh: read-only now
    EXPECT_TRUE(window->rtfBoxNotes()->isReadOnly());
    EXPECT_TRUE(On("btnSaveAs"));
    EXPECT_TRUE(On("btnPrint")); // P: a machine and no report text
    for (const char *key : {"btnOpen", "btnUndo", "btnPaste", "btnDate", "btnBold", "btnSaveContents"})
        EXPECT_FALSE(On(key)) << key;
    // With the graphic overview active a right click pops up nothing, so the recorded list stays
    // empty.
    window->BoxRightClick();
    EXPECT_TRUE(opener.popped.isEmpty());
    SyncMachineWindows(b); // loads the next machine without storing the pending text
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Description - Fan B"));
    // Pump A still has the blank of its new row: the pending text was dropped on the switch,
    // whereas an editable description would have been stored first.
    EXPECT_EQ(StoredDescription(a), QByteArray(" "));
    // Lowered again for the right click below and because the flag outlives this test.
    GraphViewActive = false;
    window->BoxRightClick();
    EXPECT_EQ(opener.popped, QStringList{QStringLiteral("popDescription")});
}

TEST_F(TextEditor, ReportTextsAreStoredOnlyWhenEditedWithoutPrinterIndents)
{
    // The bytes as they stand before the editor touches them; the comparison after the close shows
    // that opening and closing alone writes nothing.
    const QByteArray before = ReadReportText(registry(), 2).Value();
    ASSERT_FALSE(before.isEmpty());
    DescriptionShown = true;
    window->setTypeContents(7);
    window->setNrHeader(2);
    window->RefaceHeader();
    EXPECT_EQ(window->NrMach(), 1); // set by the opening: the editing tools count as enabled
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Design body"));
    EXPECT_EQ(window->PositionKey(), QStringLiteral("ReportHeader"));
    EXPECT_FALSE(window->ContentsChanged());
    EXPECT_TRUE(On("btnBold"));
    EXPECT_FALSE(On("btnPrint")); // P needs no report text
    EXPECT_FALSE(On("btnDate"));  // I: report texts 1, 3 and 5 only
    window->close();
    EXPECT_EQ(ReadReportText(registry(), 2).Value(), before); // not rewritten

    ASSERT_TRUE(SaveReportText(registry(), 12, PlainTextToRtf(QStringLiteral("header ten"))).IsWritten());
    window->setTypeContents(8);
    window->setNrHeader(12);
    window->RefaceHeader();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Header editor"));
    Type(QStringLiteral(" edited"));
    window->ToolClick(QStringLiteral("btnSaveContents"));
    const QByteArray saved = ReadReportText(registry(), 12).Value();
    EXPECT_TRUE(RtfToPlainText(saved).contains(QStringLiteral("edited")));
    // \li1440 is an RTF left indent of 1440 twips, one inch. If it got into the stored text it
    // would become part of the report text itself.
    EXPECT_FALSE(saved.contains("\\li1440")); // the printer margins frame the view only
    EXPECT_FALSE(window->ContentsChanged());

    // The number and the type may be set in either order, as long as both are there before
    // RefaceHeader.
    window->setNrHeader(3);
    window->setTypeContents(3);
    window->RefaceHeader();
    EXPECT_TRUE(On("btnDate"));
}

// A registry whose Setting table has no row stores no report text: the save
// says so in the words of the shipped message table and the text stays edited.
TEST_F(TextEditor, AReportTextWithoutARegistryRowIsSaidNotStored)
{
    const ShippedMessagesInEnglish shipped;
    ASSERT_TRUE(shipped.Loaded());
    // With the table emptied the save finds no row to put the text in, though the registry itself
    // is open and takes writes.
    ASSERT_TRUE(registry().Execute(QStringLiteral("DELETE FROM Setting")));
    window->setTypeContents(8);
    window->setNrHeader(12);
    window->RefaceHeader();
    Type(QStringLiteral(" edited"));
    window->ToolClick(QStringLiteral("btnSaveContents"));
    EXPECT_TRUE(window->ContentsChanged());
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings[0],
              QStringLiteral("Report text 12 was not stored. The report texts have no row to store report text 12 in."));
    // The warning above is these two texts joined by a blank, with %1 replaced by 12 in both: the
    // first says what failed, the second why.
    for (const auto &[number, text] : {std::pair{13700, "Report text %1 was not stored."},
                                       std::pair{13701, "The report texts have no row to store report text %1 in."}})
        EXPECT_EQ(GetMessageText(QString(), number), QLatin1String(text)) << number;
}

TEST_F(TextEditor, HeaderPopupTable)
{
    window->setTypeContents(3);
    struct Case
    {
        int header;
        const char *enabled;  // tools enabled, in the order of the table
        bool totalShown;
    } cases[] = {
        {1, "butHDate butHTime butHDBas", false},
        {2, "butHMNam butHMPic butHMDes butHMPar butHNote butHNDat butHTotal", true},
        {12, "butHDate butHTime butHMNam butHMPic butHMDes butHMPar butHDBas", false},
        {4, "butHNote butHNDat", false},
        {40, "butHNote butHNDat", true}, // outside 1..12: all shown, enabled states kept
    };
    // The order of the cases counts. Number 40 lies outside the table and changes no enabled
    // state, so the butHNote and butHNDat expected for it are those left by case 4 before it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.header);
        window->setNrHeader(static_cast<quint8>(c.header));
        window->RefaceHeader();
        // Emptied for each case, so that the list compared below holds the one band of this right
        // click.
        opener.popped.clear();
        window->BoxRightClick();
        EXPECT_EQ(opener.popped, QStringList{QStringLiteral("popHeader")});
        const auto state = [this](const char *tool) {
            return opener.bar.tools.value(QStringLiteral("popHeader") + QString::fromLatin1(tool));
        };
        QStringList enabled;
        for (const char *tool : {"butHDate", "butHTime", "butHMNam", "butHMPic", "butHMDes", "butHMPar", "butHNote",
                                 "butHNDat", "butHTotal", "butHDBas"}) {
            // butHTotal is checked for being shown only. Its enabled state is left out of the
            // collected list and removed from the expected one, so the table may name it without
            // effect.
            if (QString::fromLatin1(tool) == QLatin1String("butHTotal"))
                EXPECT_EQ(state(tool).Visible, c.totalShown);
            else
                EXPECT_TRUE(state(tool).Visible) << tool;
            if (state(tool).Enabled && QString::fromLatin1(tool) != QLatin1String("butHTotal"))
                enabled << QString::fromLatin1(tool);
        }
        // The names in the table stand in the order in which the loop above asks for the tools, so
        // the two lists can be compared without sorting.
        QStringList expected = QString::fromLatin1(c.enabled).split(QLatin1Char(' '));
        expected.removeAll(QStringLiteral("butHTotal"));
        EXPECT_EQ(enabled, expected);
    }
    // At least one new layout for each of the five cases; more are allowed.
    EXPECT_GE(opener.bar.layouts, 5);
    // The band is chosen from the type at the moment of the click, so no Reface is needed after
    // the change.
    window->setTypeContents(2);
    opener.popped.clear();
    window->BoxRightClick();
    EXPECT_EQ(opener.popped, QStringList{QStringLiteral("popDescription")});

    // A placeholder tool's text replaces the selection, trimmed.
    window->rtfBoxNotes()->selectAll();
    window->InsertText(QStringLiteral("  [MNam] "));
    EXPECT_EQ(Shown(), QStringLiteral("[MNam]"));
}

TEST_F(TextEditor, FormatMarksFollowTheSelection)
{
    OpenDescription(a);
    window->rtfBoxNotes()->setPlainText(QStringLiteral("plain bold"));
    QTextCursor c(window->rtfBoxNotes()->document());
    // "plain " takes positions 0 to 5, so 6 to 10 selects just "bold".
    c.setPosition(6);
    c.setPosition(10, QTextCursor::KeepAnchor);
    window->rtfBoxNotes()->setTextCursor(c);
    window->ToolClick(QStringLiteral("btnBold"));
    const auto checked = [this](const char *item) { return window->MenuItem(QString::fromLatin1(item))->isChecked(); };
    EXPECT_TRUE(checked("miFBold"));

    window->ToolClick(QStringLiteral("btnCenter"));
    window->rtfBoxNotes()->selectAll(); // plain and bold: mixed
    // A mixed selection shows the mark as set although part of it is regular; still the next click
    // makes all of it bold and does not clear it.
    EXPECT_TRUE(checked("miFBold"));
    EXPECT_FALSE(checked("miFItalic"));
    EXPECT_TRUE(checked("miFCenter"));
    EXPECT_FALSE(checked("miFBullets"));
    window->ToolClick(QStringLiteral("btnBold")); // mixed: all bold
    // The first fragment begins with "plain", the part that was regular before the click, so its
    // weight shows that the whole selection was taken.
    EXPECT_TRUE(window->rtfBoxNotes()->document()->firstBlock().begin().fragment().charFormat().fontWeight() >= QFont::Bold);
    window->ToolClick(QStringLiteral("btnBold")); // all bold: all regular
    EXPECT_FALSE(checked("miFBold"));
    // Tool keys are compared with their letter case; if "btnbold" were accepted, the click would
    // set bold again.
    window->ToolClick(QStringLiteral("btnbold")); // another letter case: nothing
    EXPECT_FALSE(checked("miFBold"));
    EXPECT_EQ(window->StatusPanel()->text(), QStringLiteral("Paper size : ") + PrinterSettings().PaperName);
    EXPECT_EQ(window->Tool(QStringLiteral("btnOpen"))->toolTip(), QStringLiteral("File"));
}

TEST_F(TextEditor, PlaceIsKeptOnTheScreenAndSizeAtTheMinimum)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    UserSettings &settings = UserSettings::Instance();
    using Edge = UserSettings::Edge;
    const struct
    {
        int storedLeft;
        int expectedX;
    } cases[] = {
        {screen.width() * 15 * 2, qRound(0.95 * screen.width())}, // off to the right: kept at 95 %
        {1500, 100},
        {-300, -20}, // negative places stay
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.storedLeft);
        // Written before the opening, which is when the window takes its place. It has to be
        // written for each case, since closing the window stores its current place over it.
        settings.SetPositionTwips(QStringLiteral("Description"), Edge::Left, c.storedLeft);
        OpenDescription(a);
        EXPECT_EQ(window->x(), c.expectedX);
        window->close();
    }
    // 1000 twips are about 67 pixels, well under the least size, so the opening has to raise both
    // values.
    settings.SetPositionTwips(QStringLiteral("Description"), Edge::Width, 1000);
    settings.SetPositionTwips(QStringLiteral("Description"), Edge::Height, 1000);
    OpenDescription(a);
    EXPECT_EQ(window->width(), 530);  // 7950 twips
    // 3280 / 15 is 218.67, rounded up to 219; 7950 / 15 is 530 exactly.
    EXPECT_EQ(window->height(), 219); // 3280 twips
    // The least size also holds for a later resize and not just for the stored values.
    window->resize(100, 100);
    EXPECT_EQ(window->width(), 530);
    window->close();
}

// At its default size (the stored width of a first start, raised to the
// least one) the editor's tool bar shows all its buttons: none is left to
// the tool bar's overflow arrow.
TEST_F(TextEditor, TheToolBarShowsEveryButtonAtTheDefaultWidth)
{
    OpenDescription(a);
    window->show();
    QApplication::processEvents();
    // Its frame at the least width of 7950 twips; a window manager's border
    // takes a few pixels of it.
    EXPECT_EQ(window->frameGeometry().width(), 530);
    auto *bar = window->findChild<QToolBar *>(QStringLiteral("Toolbar1"));
    ASSERT_NE(bar, nullptr);
    // Qt gives the overflow arrow this object name. The button may exist and be hidden, so its
    // visibility is tested and not its absence.
    const QList<QToolButton *> overflow = bar->findChildren<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
    for (const QToolButton *extension : overflow)
        EXPECT_FALSE(extension->isVisible());
    int buttons = 0;
    for (QAction *action : bar->actions()) {
        if (action->isSeparator())
            continue;
        QWidget *button = bar->widgetForAction(action);
        ASSERT_NE(button, nullptr) << action->objectName().toStdString();
        EXPECT_TRUE(button->isVisible()) << action->objectName().toStdString();
        // Being visible is not enough: a button could still reach past the right edge of the bar
        // and be cut off.
        EXPECT_LE(button->geometry().right(), bar->contentsRect().right()) << action->objectName().toStdString();
        ++buttons;
    }
    // Guards the loop itself: with actions missing from the bar it would pass with fewer buttons
    // to look at.
    EXPECT_EQ(buttons, 21);
    window->close();
}

TEST_F(TextEditor, TemplateDescriptionsAndTheirFailures)
{
    const QString file = TestScratchFolder(QStringLiteral("template")) + QStringLiteral("/Template.tp8");
    ASSERT_TRUE(CreateTemplateDatabase(file));
    {
        // A block of its own, so that this connection is gone before the editor opens the file.
        DbConnection t;
        ASSERT_TRUE(t.OpenSqlite(file));
        ASSERT_TRUE(t.Execute(QStringLiteral("INSERT INTO Machine (MachineID, Name) VALUES (7, 'Fan template')")));
        // The description row is made here with a blank, so the saves below are updates of an
        // existing row.
        ASSERT_TRUE(t.Execute(QStringLiteral("INSERT INTO MachDesc (MachineID, Description) VALUES (7, ' ')")));
    }
    window->setTypeContents(4);
    window->setTemplateDBName(file);
    window->setNrMach(7);
    window->RefaceTemplateDescription();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Template description -Fan template"));
    EXPECT_EQ(window->PositionKey(), QStringLiteral("TemplateDescription"));
    Type(QStringLiteral("template text"));
    window->close();
    // Read back from the file by its path, so the text has really left the window.
    EXPECT_TRUE(RtfToPlainText(ReadTemplateMachineDescription(file, 7).Description).contains(QStringLiteral("template text")));

    // A failed save keeps the edit and names the file.
    window->RefaceTemplateDescription();
    Type(QStringLiteral(" more"));
    ASSERT_EQ(Sqlite(file, QStringLiteral("CREATE TRIGGER Locked BEFORE UPDATE ON MachDesc BEGIN "
                                          "SELECT RAISE(ABORT, 'locked'); END;")),
              QString());
    window->SaveEditorContents();
    EXPECT_TRUE(window->ContentsChanged());
    ASSERT_FALSE(warnings.isEmpty());
    EXPECT_TRUE(warnings.last().contains(file));

    // A machine the file does not hold: the text stays, the message names the file.
    warnings.clear();
    // The file holds machine 7 only. The load of 99 fails and leaves the text shown before in the
    // box.
    window->setNrMach(99);
    window->RefaceTemplateDescription();
    EXPECT_TRUE(Shown().contains(QStringLiteral("more")));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(file));
}

TEST_F(TextEditor, ReportTextPreviewHasItsPlaceholdersFilled)
{
    double day = 45051; // 5 May 2023
    ASSERT_TRUE(SaveDayNote(db(), a, day, PlainTextToRtf(QStringLiteral("newest note text"))).IsWritten());
    ASSERT_TRUE(SaveReportText(registry(), 5, PlainTextToRtf(QStringLiteral("Machine [MNam] of [MPar]: [Note]"))).IsWritten());
    window->setTypeContents(3);
    window->setNrHeader(5);
    window->setNrMach(a);
    window->RefaceHeader();
    // True asks for the preview, which counts as shown; false further down counts as printed.
    window->FilePrint(true);
    EXPECT_EQ(printing.shown, 1);
    const QString pdf = TestScratchFolder(QStringLiteral("pdf")) + QStringLiteral("/report.pdf");
    ASSERT_TRUE(printing.document.WritePdf(pdf).IsWritten());
    QProcess p;
    // The text is taken out of the finished PDF by the pdftotext program, with "-" for standard
    // output. simplified() turns line breaks into blanks, so a wrapped line cannot break the
    // comparison.
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput()).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("Machine Pump A of Plant A: newest note text"))) << text.toStdString();
    // The placeholders are filled for the print only; the text in the box keeps them and can be
    // used for another machine.
    EXPECT_TRUE(RtfToPlainText(WriteRtf(*window->rtfBoxNotes()->document())).contains(QStringLiteral("[MNam]")));

    // A description prints as it stands; Print sends it to the printer.
    window->setNrHeader(0);
    // Before this the report text number goes back to 0, so that the print takes the description
    // and not a report text.
    OpenDescription(b);
    window->FilePrint(false);
    EXPECT_EQ(printing.printed, 1);
}

TEST_F(TextEditor, PopupRoutinesReachTheOneWindow)
{
    RegisterTextEditorCommands();
    // The commands stay registered beyond the test, so a destructor takes them out again,
    // whichever way the test body is left.
    struct Unregister
    {
        ~Unregister()
        {
            for (const char *name : {"EditUndo", "EditRedo", "EditCut", "EditCopy", "EditPaste", "EditClear",
                                     "EditSelectAll", "InsertText"})
                UnregisterCommand(QStringLiteral("frmTextEditor.") + QString::fromLatin1(name));
        }
    } unregister;
    // The commands work on this shared window and not on the fixture's own, so the checks have to
    // look here.
    frmTextEditor &one = frmTextEditor::Instance();
    one.rtfBoxNotes()->setPlainText(QStringLiteral("abc"));
    EXPECT_TRUE(RunCommand(QStringLiteral("frmTextEditor.EditSelectAll")));
    EXPECT_TRUE(one.rtfBoxNotes()->textCursor().hasSelection());
    EXPECT_TRUE(RunCommand(QStringLiteral("frmTextEditor.EditClear")));
    EXPECT_EQ(one.rtfBoxNotes()->toPlainText(), QString());
    CommandArgument text;
    text.text = QStringLiteral("[Date]");
    EXPECT_TRUE(RunCommand(QStringLiteral("frmTextEditor.InsertText"), text));
    EXPECT_EQ(one.rtfBoxNotes()->toPlainText(), QStringLiteral("[Date]"));
    EXPECT_TRUE(RunCommand(QStringLiteral("frmTextEditor.EditUndo")));
    EXPECT_NE(one.rtfBoxNotes()->toPlainText(), QStringLiteral("[Date]"));
    // Deleted in the test body, while the database and the opener of the fixture are still in
    // place.
    delete &one;
}

TEST(TextEditorService, TheDescriptionServiceOpensAMachinesDescriptionModeless)
{
    // Cleared first, so that the service found below can only come from the registration.
    ProvideService<DescriptionEditor>(nullptr);
    RegisterTextEditorCommands();
    DescriptionEditor *service = TheService<DescriptionEditor>();
    ASSERT_NE(service, nullptr);
    DescriptionShown = false;
    // This test has no database fixture, so it opens the description of no machine.
    service->ShowMachineDescription(0);
    frmTextEditor &one = frmTextEditor::Instance();
    EXPECT_TRUE(DescriptionShown);
    EXPECT_EQ(one.TypeContents(), 2);
    EXPECT_EQ(one.NrMach(), 0);
    EXPECT_TRUE(one.isVisible());
    EXPECT_FALSE(one.isModal());
    ProvideService<DescriptionEditor>(nullptr);
    delete &one;
    DescriptionShown = false;
}
