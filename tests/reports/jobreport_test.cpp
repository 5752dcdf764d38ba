/*
 * Checks the job, history and description reports at two levels: the assembly functions that fill
 * a text document, and the windows whose buttons edit the report texts and send the result to a
 * fake preview. The fixture adds machines, day notes and report texts 1 to 5, and hooks the text
 * editor so that opening it leaves a string instead of a modal window. Tests that need the real
 * editor clear that hook and drive it from a zero timer, which fires inside the button's blocking
 * call. Previewing from a window sets the global AbortRequested, so these tests reset it before
 * they end.
 */
#include "reportwindowsfixture.h"

#include "messageboxes.h"
#include "pdfpages.h"

#include "common/machinewindowsync.h"
#include "common/messages.h"
#include "common/rtf.h"
#include "database/machinenotes.h"
#include "database/machinedescription.h"
#include "database/ui/hierarchytreewidget.h"
#include "reports/reportassembly.h"
#include "reports/ui/frmhistoryreport.h"
#include "reports/ui/frmjobreport.h"
#include "reports/ui/frmmachinereport.h"
#include "reports/ui/frmtexteditor.h"
#include "reports/ui/machineselection.h"
#include "reports/ui/reportwindowparts.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>
#include <QTimer>
#include <QAction>
#include <QTreeWidget>

namespace {

using namespace reportwindowstest;

// Notes, descriptions and report texts are stored as RTF, so the tests convert their plain strings
// before saving or assembling.
QByteArray Rtf(const QString &text)
{
    return PlainTextToRtf(text);
}

// Machines Pump A (notes on days 45000 and 45010) and Fan B (no notes) of
// Plant A, plus Motor C and Gear D for the list orders.
class JobReport : public ReportWindowsDatabase
{
protected:
    // The base set-up has to run first: the lines below use its plant, its machine a and both open
    // connections.
    void SetUp() override
    {
        ReportWindowsDatabase::SetUp();
        c = AddMachine(plant, QStringLiteral("Motor C"));
        d = AddMachine(plant, QStringLiteral("Gear D"));
        for (auto [day, text] : {std::pair{45000.0, "old bearing noise"}, std::pair{45010.0, "new bearing fitted"}}) {
            double date = day;
            ASSERT_TRUE(SaveDayNote(db(), a, date, Rtf(QString::fromLatin1(text))).IsWritten());
        }
        // Texts 1 and 2 are header and body of the job report, 3 and 4 those of the history
        // report, and 5 is the header of the description report. The words in brackets are fields
        // that the assembly replaces for each machine or note.
        ASSERT_TRUE(SaveReportText(registry(), 1, Rtf(QStringLiteral("JOB HEAD [MNAM]"))).IsWritten());
        ASSERT_TRUE(SaveReportText(registry(), 2, Rtf(QStringLiteral("Body of [MNAM]: [NOTE]"))).IsWritten());
        ASSERT_TRUE(SaveReportText(registry(), 3, Rtf(QStringLiteral("HISTORY HEAD [MNAM]"))).IsWritten());
        ASSERT_TRUE(SaveReportText(registry(), 4, Rtf(QStringLiteral("On [NDAT]: [NOTE]"))).IsWritten());
        ASSERT_TRUE(SaveReportText(registry(), 5, Rtf(QStringLiteral("DESCRIPTION HEAD [MNAM] [MDES]"))).IsWritten());
        // Records content type, header number and machine for each opened editor: the job window's
        // header button on Pump A leaves "3/1/" followed by the machine's key.
        SetTextEditorModalHook([this](frmTextEditor &editor) {
            edited << QStringLiteral("%1/%2/%3").arg(editor.TypeContents()).arg(editor.NrHeader()).arg(editor.NrMach());
        });
        // Joins the window synchronisation in the notepad's role, so a machine chosen in a report
        // window arrives in synced without a real notepad.
        JoinMachineWindowSync(MachineWindowRole::Notepad, &syncTarget,
                              {[] { return false; }, {}, {}, [this](qint32 id) { synced << id; }, {}, {}});
    }
    // Undoes the set-up in reverse: the sync and the editor hook refer to members of this class,
    // so they go before the base closes the databases.
    void TearDown() override
    {
        LeaveMachineWindowSync(&syncTarget);
        SetTextEditorModalHook({});
        ReportWindowsDatabase::TearDown();
    }
    // The tree node of a machine, its plant's machines loaded.
    static QTreeWidgetItem *MachineNode(QTreeWidget *tree, qint32 plantId, qint32 machineId)
    {
        // Tree keys are a letter and the row's key: "I" for a plant, "M" for a machine. The plant
        // must be found and its machines loaded before a machine can be looked up.
        QTreeWidgetItem *plantNode = FindTreeNode(tree, QStringLiteral("I%1").arg(plantId));
        EXPECT_NE(plantNode, nullptr);
        tree->setCurrentItem(plantNode);
        LoadPlantMachines(tree, plantNode);
        return FindTreeNode(tree, QStringLiteral("M%1").arg(machineId));
    }
    // Reads the text back from the document the fake preview received, so it covers the printed
    // result and works after the report window is gone.
    QString PreviewText() { return PdfText(printing.document); }

    qint32 c = 0, d = 0;
    QObject syncTarget;
    QList<qint32> synced;
    QStringList edited;
};

// The machines are passed as Fan B, then Pump A, and the report has to keep that order. Pump A has
// notes on days 45000 and 45010, of which just the later may appear.
TEST_F(JobReport, EachMachineWithItsNewestNoteOrNone)
{
    QTextDocument buffer;
    const ReportAssemblyOutcome outcome =
        AssembleJobReport(db(), buffer, Rtf(QStringLiteral("JOB HEAD [MNAM]")),
                          Rtf(QStringLiteral("Body of [MNAM]: [NOTE]")), {b, a});
    EXPECT_TRUE(outcome.Ok());
    PrintReportBuffer(printing.document, buffer, true);
    const QString text = PreviewText();
    // indexOf gives -1 for a missing text. As head must be at least 0 and each position greater
    // than the one before, the comparisons also prove that the three texts are there.
    const qsizetype head = text.indexOf(QStringLiteral("JOB HEAD"));
    const qsizetype none = text.indexOf(QStringLiteral("No notes !!!"));
    const qsizetype pump = text.indexOf(QStringLiteral("Body of Pump A: new bearing fitted"));
    EXPECT_GE(head, 0);
    EXPECT_LT(head, none);  // Fan B first, without notes and without body
    EXPECT_LT(none, pump);
    EXPECT_FALSE(text.contains(QStringLiteral("Body of Fan B")));
    EXPECT_FALSE(text.contains(QStringLiteral("old bearing noise")));
}

// Runs the history assembly through its three ways of choosing notes, then the description
// assembly with a missing description, a stored one and an unknown machine.
TEST_F(JobReport, HistoryAndDescriptionReports)
{
    struct Case
    {
        quint8 mode;
        qint32 count;
        QStringList shown, absent;
    };
    // Mode 0 takes the whole history, mode 1 the newest count notes, and mode 2 those of the last
    // count months. With mode 1 and count 1, the note of day 45010 stays and that of day 45000
    // drops out.
    const QList<Case> cases = {
        {0, 0, {QStringLiteral("new bearing fitted"), QStringLiteral("old bearing noise")}, {}},
        {1, 1, {QStringLiteral("new bearing fitted")}, {QStringLiteral("old bearing noise")}},
        {2, 1, {QStringLiteral("No notes !!!")}, {QStringLiteral("bearing")}}, // both notes are older than a month
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.mode);
        QTextDocument buffer;
        EXPECT_TRUE(AssembleHistoryReport(db(), buffer, Rtf(QStringLiteral("HISTORY HEAD [MNAM]")),
                                          Rtf(QStringLiteral("On [NDAT]: [NOTE]")), a, k.mode, k.count)
                        .Ok());
        const QString text = buffer.toPlainText();
        EXPECT_TRUE(text.startsWith(QStringLiteral("HISTORY HEAD Pump A")));
        for (const QString &s : k.shown)
            EXPECT_TRUE(text.contains(s)) << s.toStdString();
        for (const QString &s : k.absent)
            EXPECT_FALSE(text.contains(s)) << s.toStdString();
    }
    // A machine without description gets the header and a blank; one with a
    // description gets it after the header, and [MDES] is the short note.
    QTextDocument buffer;
    EXPECT_TRUE(AssembleDescriptionReport(db(), buffer, Rtf(QStringLiteral("HEAD [MNAM] [MDES]")), b).Ok());
    // The exact comparison pins the blank that stands in for the missing description, on its own
    // line after the header.
    EXPECT_EQ(buffer.toPlainText(), QStringLiteral("HEAD Fan B short note\n "));
    ASSERT_TRUE(SaveMachineDescription(db(), a, Rtf(QStringLiteral("Full description of the pump"))).IsWritten());
    EXPECT_TRUE(AssembleDescriptionReport(db(), buffer, Rtf(QStringLiteral("HEAD [MNAM]")), a).Ok());
    // The buffer still held Fan B's report before this call. An exact match shows that the
    // assembly replaces the contents and does not append to them.
    EXPECT_EQ(buffer.toPlainText(), QStringLiteral("HEAD Pump A\nFull description of the pump"));
    // A machine that is gone is named; the header still stands.
    const ReportAssemblyOutcome gone = AssembleDescriptionReport(db(), buffer, Rtf(QStringLiteral("HEAD")), 9999);
    // The outcome reports the failure, yet the buffer is filled, so a caller must look at Ok() and
    // not at whether there is text.
    EXPECT_FALSE(gone.Ok());
    EXPECT_TRUE(buffer.toPlainText().startsWith(QStringLiteral("HEAD")));
}

// The duplicate is told in a plain box over the report window: the program
// title, the text and an OK button, no icon.
TEST_F(JobReport, ADuplicateMachineIsToldInAPlainOkBoxOverItsWindow)
{
    SetWarningHook({}); // the boxes themselves (the fixture's tear-down clears it too)
    frmJobReport window;
    MachineSelectionPanel &p = *window.Selection;
    QTreeWidgetItem *pump = MachineNode(p.tvTreeView, plant, a);
    ASSERT_TRUE(p.AddMachineNode(pump));
    // Created after the first add, so the single box it holds belongs to the refused duplicate.
    AnsweredMessageBoxes boxes;
    EXPECT_FALSE(p.AddMachineNode(pump));
    ASSERT_EQ(boxes.shown.size(), 1u);
    const AnsweredMessageBoxes::Shown &box = boxes.shown.front();
    EXPECT_EQ(box.Text, QStringLiteral("This machine is already in list !"));
    EXPECT_EQ(box.Title, ProgramTitle());
    EXPECT_EQ(box.Icon, QMessageBox::NoIcon);
    EXPECT_EQ(box.Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // The owner is the report window and not the panel inside it, which keeps the box in front of
    // the right window.
    EXPECT_EQ(box.Owner, &window);
    EXPECT_EQ(p.Count(), 1);
}

// Follows one list from empty to filled and back, through adding by node and by drop; the buttons
// must be enabled exactly while it has entries.
TEST_F(JobReport, ListAddsRefusesDuplicatesAndIgnoresPlants)
{
    frmJobReport window;
    MachineSelectionPanel &p = *window.Selection;
    EXPECT_FALSE(window.cmdPrint->isEnabled());
    EXPECT_FALSE(window.cmdHeader->isEnabled());
    QTreeWidgetItem *root = p.tvTreeView->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    struct Case
    {
        QString what;
        QTreeWidgetItem *node;
        bool added;
    };
    QTreeWidgetItem *pump = MachineNode(p.tvTreeView, plant, a);
    // The order matters: the last case is refused because the one before it has already put the
    // same node in the list.
    const QList<Case> cases = {
        {QStringLiteral("root"), root, false},
        {QStringLiteral("plant"), FindTreeNode(p.tvTreeView, QStringLiteral("I%1").arg(plant)), false},
        {QStringLiteral("machine"), pump, true},
        {QStringLiteral("same machine"), pump, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what.toStdString());
        EXPECT_EQ(p.AddMachineNode(k.node), k.added);
    }
    // One warning for four adds: the root and the plant are passed over silently, and just the
    // duplicate is told to the user.
    EXPECT_EQ(warnings, QStringList{QStringLiteral("This machine is already in list !")});
    ASSERT_EQ(p.Count(), 1);
    // An entry shows the whole path from the root, joined by backslashes, so machines of the same
    // name in different plants can be told apart.
    EXPECT_EQ(p.List2->topLevelItem(0)->text(0), root->text(0) + QStringLiteral("\\Plant A\\Pump A"));
    EXPECT_TRUE(window.cmdPrint->isEnabled());
    EXPECT_TRUE(window.cmdBody->isEnabled());

    // A drop from the tree appends wherever it lands; a drop of the same machine is refused.
    std::unique_ptr<QMimeData> fan(MachineSelectionPanel::NodeDragData(MachineNode(p.tvTreeView, plant, b)));
    EXPECT_TRUE(p.DropOnList(fan.get(), QPoint(1, 1), p.tvTreeView));
    EXPECT_EQ(p.MachineIDs(), (QList<qint32>{a, b}));
    // True means that the drop was accepted as a machine from the tree, not that an entry was
    // added: the count stays at 2 and a second warning appears.
    EXPECT_TRUE(p.DropOnList(fan.get(), QPoint(1, 1), p.tvTreeView));
    EXPECT_EQ(p.Count(), 2);
    EXPECT_EQ(warnings.size(), 2);
    // Plants do not drag; drops from elsewhere are refused.
    EXPECT_EQ(MachineSelectionPanel::NodeDragData(root), nullptr);
    // The same data that was accepted from the tree is refused when no source widget is given.
    EXPECT_FALSE(p.DropOnList(fan.get(), QPoint(1, 1), nullptr));
    // Carries a valid machine key, but as plain text. The panel must go by its own data format and
    // not by text that looks like a key.
    QMimeData text;
    text.setText(QStringLiteral("M%1").arg(c));
    EXPECT_FALSE(p.DropOnList(&text, QPoint(1, 1), p.tvTreeView));

    // Removing the last entries disables the buttons again.
    p.List2->setCurrentItem(p.List2->topLevelItem(0));
    p.RemoveSelected();
    // After the first removal the second entry has moved up to row 0, so the same index selects
    // it.
    p.List2->setCurrentItem(p.List2->topLevelItem(0));
    p.RemoveSelected();
    p.RemoveSelected(); // nothing selected
    EXPECT_EQ(p.Count(), 0);
    EXPECT_FALSE(window.cmdPrint->isEnabled());
    EXPECT_FALSE(window.cmdHeader->isEnabled());
}

// A dragged entry ends at the index of the entry it is dropped on, and the others close up around
// it. The list is rebuilt for each case, so the cases do not build on each other.
TEST_F(JobReport, EntriesMoveOntoTheEntryTheyAreDroppedOn)
{
    frmJobReport window;
    window.resize(600, 400);
    // The window must be shown at a size that leaves room below four entries, because the drop
    // points come from the real layout of the list.
    window.show();
    MachineSelectionPanel &p = *window.Selection;
    struct Case
    {
        int from, to; // 0-based; -1: below the last entry
        QList<int> order;
    };
    // Dragging 0 onto 2 takes entry 0 out, leaving 1, 2, 3, and puts it back at index 2: 1, 2, 0,
    // 3. Dragging 3 onto 1 gives 0, 3, 1, 2. A drop on itself or below the last entry leaves the
    // order alone.
    const QList<Case> cases = {
        {0, 2, {1, 2, 0, 3}}, {3, 1, {0, 3, 1, 2}}, {1, 1, {0, 1, 2, 3}}, {1, -1, {0, 1, 2, 3}}, {2, 0, {2, 0, 1, 3}},
    };
    const QList<qint32> machines = {a, b, c, d};
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << k.from << " onto " << k.to);
        p.List2->clear();
        for (qint32 m : machines)
            ASSERT_TRUE(p.AddMachineNode(MachineNode(p.tvTreeView, plant, m)));
        // Lets the view lay out the new entries before their rectangles are read.
        QCoreApplication::processEvents();
        // For -1 the point lies two pixels above the lower edge of the viewport, in the empty area
        // under the entries.
        const QPoint at = k.to >= 0 ? p.List2->visualItemRect(p.List2->topLevelItem(k.to)).center()
                                    : QPoint(5, p.List2->viewport()->height() - 2);
        // The data of a list entry carries its row, not its machine, and the list is named as the
        // source, which makes this a move and not an add.
        std::unique_ptr<QMimeData> entry(MachineSelectionPanel::EntryDragData(k.from));
        EXPECT_TRUE(p.DropOnList(entry.get(), at, p.List2));
        QList<qint32> expected;
        for (int i : k.order)
            expected << machines[i];
        EXPECT_EQ(p.MachineIDs(), expected);
    }
}

TEST_F(JobReport, ClicksSyncOnceAndPreviewClosesTheWindow)
{
    auto *window = new frmJobReport;
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Turns null when the window is deleted, which is how the test can see that closing really
    // destroyed it.
    QPointer<frmJobReport> alive(window);
    window->show();
    MachineSelectionPanel &p = *window->Selection;
    ASSERT_TRUE(p.AddMachineNode(MachineNode(p.tvTreeView, plant, b)));
    ASSERT_TRUE(p.AddMachineNode(MachineNode(p.tvTreeView, plant, a)));
    // The list holds Fan B in row 0 and Pump A in row 1. Clicking 0, 0, 1, 0 must announce b, a,
    // b: the repeated click on row 0 sends nothing.
    for (int row : {0, 0, 1, 0})
        p.EntryClicked(p.List2->topLevelItem(row));
    EXPECT_EQ(synced, (QList<qint32>{b, a, b}));

    // Fan B was the entry clicked last, but the editor must get Pump A, because the buttons take
    // the machine from the tree's current node.
    p.tvTreeView->setCurrentItem(FindTreeNode(p.tvTreeView, QStringLiteral("M%1").arg(a)));
    window->cmdHeader_Click();
    window->cmdBody_Click();
    EXPECT_EQ(edited, (QStringList{QStringLiteral("3/1/%1").arg(a), QStringLiteral("3/2/%1").arg(a)}));
    EXPECT_TRUE(DescriptionShown);

    window->cmdPrint_Click();
    EXPECT_EQ(printing.shown, 1);
    // Closing such a window just posts its deletion, and no event loop runs here to carry it out.
    // After this call window and p are dangling and must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_FALSE(DescriptionShown);
    EXPECT_TRUE(AbortRequested);
    // Closing the window set this global flag; left on, it would carry over into the next test.
    AbortRequested = false;
    const QString text = PreviewText();
    // Fan B was added first, so its line without notes comes before the body for Pump A.
    EXPECT_LT(text.indexOf(QStringLiteral("No notes !!!")), text.indexOf(QStringLiteral("Body of Pump A")));
}

// The history window's Header and Details buttons open the editor on a
// report text and on the machine's description; a text its table refuses is
// said not stored and the editor stays open with what was typed, whether it
// was closed by "Close and save" or by its close box. Once the table takes it,
// the same closing stores it and closes the editor.
TEST_F(JobReport, ATextNotStoredKeepsTheEditorOpenWithItsText)
{
    // Removes the fixture's recording hook, so the buttons below open the real editor and block
    // until it closes.
    SetTextEditorModalHook({});
    const struct
    {
        bool description;
        bool closeBox;
    } cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.description ? "description" : "report text 3")
                                        << (c.closeBox ? ", close box" : ", Close and save"));
        frmHistoryReport window;
        window.show();
        QTreeWidgetItem *pump = MachineNode(window.tvTreeView, plant, a);
        window.tvTreeView->setCurrentItem(pump);
        window.NodeChosen(pump);
        // Descriptions live in the measurement database and report texts in the registry, so the
        // refusal has to be set up on the matching connection and table.
        DbConnection &store = c.description ? db() : registry();
        const QString table = c.description ? QStringLiteral("MachDesc") : QStringLiteral("Setting");
        // Differs between the two ways of closing, so the second case on the same table can't pass
        // on the text the first one stored.
        const QString typed = QStringLiteral(" typed before closing %1").arg(c.closeBox);
        warnings.clear();
        // Shows that the timer's code ran to its end. A fatal assertion in the lambda leaves just
        // the lambda, and this flag then makes the test fail below.
        bool ran = false;
        // Has to be queued before the click: the click does not return while the editor is open,
        // and the timer fires in the event loop that runs meanwhile.
        QTimer::singleShot(0, [&] {
            frmTextEditor &editor = frmTextEditor::Instance();
            ASSERT_TRUE(editor.isVisible());
            // The cursor goes to the end first, so the typed text is appended and endsWith can
            // check it later.
            QTextCursor end(editor.rtfBoxNotes()->document());
            end.movePosition(QTextCursor::End);
            editor.rtfBoxNotes()->setTextCursor(end);
            editor.rtfBoxNotes()->insertPlainText(typed);
            // Both triggers are needed, as the store may add a new row or change an existing one.
            // Either way RAISE(ABORT) fails the statement, like a write that the database turns
            // down.
            for (const char *when : {"INSERT", "UPDATE"})
                ASSERT_TRUE(store.Execute(QStringLiteral("CREATE TRIGGER Refuse%1 BEFORE %1 ON %2 BEGIN SELECT "
                                                         "RAISE(ABORT, 'the file is locked'); END")
                                              .arg(QLatin1String(when), table)));
            const auto closeEditor = [&] {
                if (c.closeBox)
                    editor.close();
                else
                    editor.findChild<QAction *>(QStringLiteral("miFExit"))->trigger();
                // Lets events posted by the closing run before the editor's state is looked at.
                QCoreApplication::processEvents();
            };
            closeEditor();
            EXPECT_TRUE(editor.isVisible());
            ASSERT_EQ(warnings.size(), 1);
            EXPECT_TRUE(warnings[0].contains(QStringLiteral("was not stored"))) << warnings[0].toStdString();
            EXPECT_TRUE(editor.rtfBoxNotes()->toPlainText().endsWith(typed));
            // The text must still count as changed; otherwise the next closing would have no
            // reason to store it.
            EXPECT_TRUE(editor.ContentsChanged());
            // With the triggers gone the same closing can succeed, which proves that the earlier
            // refusal left the editor in a working state.
            for (const char *when : {"INSERT", "UPDATE"})
                ASSERT_TRUE(store.Execute(QStringLiteral("DROP TRIGGER Refuse%1").arg(QLatin1String(when))));
            ran = true;
            closeEditor();
            if (editor.isVisible()) { // never left open: the test's own way out
                ADD_FAILURE() << "the editor stayed open once the text could be stored";
                editor.hide();
            }
        });
        (c.description ? window.Command2 : window.cmdHeader)->click();
        EXPECT_TRUE(ran);
        EXPECT_FALSE(frmTextEditor::Instance().isVisible());
        // Still the one warning from the refused attempt: the closing that succeeded adds none.
        EXPECT_EQ(warnings.size(), 1);
        // Reads the text back from its table, since a closed editor alone does not prove that it
        // was stored.
        const QByteArray stored = c.description ? ReadMachineDescription(db(), a).Value().Description
                                                : ReadReportText(registry(), 3).Value();
        EXPECT_TRUE(RtfToPlainText(stored).contains(typed)) << RtfToPlainText(stored).toStdString();
    }
}

// Takes the history window from its first state through choosing a machine, choosing notes,
// stepping onto a plant and back, to the preview.
TEST_F(JobReport, HistoryWindowChoosesAMachineAndItsNotes)
{
    frmHistoryReport window;
    EXPECT_TRUE(window.Option1[0]->isChecked());
    EXPECT_EQ(window.txtNumber->value(), 24);
    EXPECT_EQ(window.txtMonth->value(), 3);
    EXPECT_FALSE(window.txtNumber->isEnabled());
    // The window is not shown in this test, so isVisible would be false for its children in any
    // case; isHidden tells whether the widget itself was hidden.
    EXPECT_TRUE(window.Frame1->isHidden());
    EXPECT_FALSE(window.Label4->isHidden());
    EXPECT_FALSE(window.cmdPreview->isEnabled());

    QTreeWidgetItem *pump = MachineNode(window.tvTreeView, plant, a);
    window.tvTreeView->setCurrentItem(pump);
    // Called directly with the node, as a choice in the tree would do, so the result does not
    // depend on signals.
    window.NodeChosen(pump);
    EXPECT_FALSE(window.Frame1->isHidden());
    EXPECT_TRUE(window.Label4->isHidden());
    EXPECT_EQ(window.Text1->text(), QStringLiteral("short note"));
    EXPECT_EQ(window.lblMachineName->text(), QStringLiteral("Pump A"));
    EXPECT_TRUE(window.cmdPreview->isEnabled());

    window.Option1[1]->click();
    // Each number field is enabled with its own option, so choosing by count leaves the months
    // locked.
    EXPECT_TRUE(window.txtNumber->isEnabled());
    EXPECT_FALSE(window.txtMonth->isEnabled());
    window.txtNumber->setValue(1);
    window.Command2_Click();
    ASSERT_EQ(edited.size(), 1);
    // Type 2 is the machine's description, in contrast to the 3 of the report texts. The number in
    // between is left open here.
    EXPECT_TRUE(edited.first().startsWith(QStringLiteral("2/")));
    EXPECT_TRUE(edited.first().endsWith(QStringLiteral("/%1").arg(a)));

    // A plant after a machine hides the frame; the choice of notes stays.
    QTreeWidgetItem *plantNode = FindTreeNode(window.tvTreeView, QStringLiteral("I%1").arg(plant));
    window.tvTreeView->setCurrentItem(plantNode);
    window.NodeChosen(plantNode);
    EXPECT_TRUE(window.Frame1->isHidden());
    EXPECT_FALSE(window.cmdPreview->isEnabled());
    EXPECT_TRUE(window.Option1[1]->isChecked());

    window.tvTreeView->setCurrentItem(pump);
    window.NodeChosen(pump);
    window.cmdPreview_Click();
    EXPECT_EQ(printing.shown, 1);
    const QString text = PreviewText();
    EXPECT_TRUE(text.contains(QStringLiteral("HISTORY HEAD Pump A")));
    EXPECT_TRUE(text.contains(QStringLiteral("new bearing fitted")));
    // Option 1 with a count of 1 was set before the detour over the plant and still holds, so the
    // older note stays out.
    EXPECT_FALSE(text.contains(QStringLiteral("old bearing noise")));
    AbortRequested = false;
}

// The rows cover notes that might be skipped as empty. All 95 must be printed: 70 empty or blank,
// 24 with text and one with a picture.
TEST_F(JobReport, HistoryPrintsEveryDayNoteOnWholePages)
{
    // Fan B: 70 day notes that transfers left empty (no text, or blanks), 24
    // with a paragraph of several lines and a line of its own each, and one
    // with a picture only: every note row is printed with its day.
    const QImage picture = [] {
        QImage image(24, 16, QImage::Format_RGB32);
        image.fill(QColor(0, 128, 0));
        return image;
    }();
    // Days 45100 to 45169, clear of the later blocks, so no note replaces another. Even steps
    // create a row without text, odd ones store nothing but blanks and a line break.
    for (int i = 0; i < 70; ++i) {
        const double day = 45100 + i;
        if (i % 2 == 0) {
            ASSERT_TRUE(EnsureDayNote(db(), b, day).IsWritten());
        } else {
            double date = day;
            ASSERT_TRUE(SaveDayNote(db(), b, date, Rtf(QStringLiteral("   \n "))).IsWritten());
        }
    }
    for (int i = 0; i < 24; ++i) {
        double date = 45300 + i;
        ASSERT_TRUE(SaveDayNote(db(), b, date,
                                Rtf(QStringLiteral("Visit %1: walked the route along the fans of the cooling tower, "
                                                   "listened at every bearing housing, read the oil levels of both "
                                                   "gearboxes and found the belt guard of drive %1 loose again, as "
                                                   "on the visit before; tightened it and wrote the order for a new "
                                                   "clamp.\nEntry %1 last line")
                                        .arg(i)))
                        .IsWritten());
    }
    {
        // The picture goes in through a document and WriteRtf, since the plain-text helper can't
        // carry one.
        QTextDocument note;
        QTextCursor cursor(&note);
        InsertPicture(cursor, picture);
        double date = 45400;
        ASSERT_TRUE(SaveDayNote(db(), b, date, WriteRtf(note)).IsWritten());
    }
    // The body text starts with "On " once for each note, and neither the header nor the notes
    // contain it with a capital O, so the count equals the notes printed.
    const auto printedNotes = [](const QString &text) { return text.count(QStringLiteral("On ")); };
    const struct
    {
        // A count of 0 under option 1 means no limit, so it gives the same 95 notes as option 0,
        // while a count of 2 gives two.
        int option, count, notes;
    } cases[] = {{0, 0, 95}, {1, 2, 2}, {1, 0, 95}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.option << " " << c.count);
        frmHistoryReport window;
        QTreeWidgetItem *fan = MachineNode(window.tvTreeView, plant, b);
        window.tvTreeView->setCurrentItem(fan);
        window.NodeChosen(fan);
        window.Option1[c.option]->click();
        window.txtNumber->setValue(c.count);
        window.cmdPreview_Click();
        const QString text = PreviewText();
        EXPECT_EQ(printedNotes(text), c.notes);
        // The page layout is checked once, for the full history; the other cases are about the
        // number of notes.
        if (c.option != 0)
            continue;
        const PdfPages pages = PrintedPages(printing.document, QStringLiteral("history"));
        EXPECT_GE(pages.PageCount(), 3);
        ExpectNoPageFaults(pages, PageRules());
        // Each visit once, its paragraph whole across the page ends.
        for (int i = 0; i < 24; ++i) {
            SCOPED_TRACE(i);
            int visits = 0, last = 0;
            for (const PdfLine &line : pages.lines) {
                // Adds 1 for each line that matches. The colon keeps visit 1 from also matching
                // visits 10 to 19.
                visits += line.text.contains(QStringLiteral("Visit %1:").arg(i));
                // The whole line must be equal, so a last line run together with other text would
                // not be counted.
                last += line.text == QStringLiteral("Entry %1 last line").arg(i);
            }
            EXPECT_EQ(visits, 1);
            EXPECT_EQ(last, 1);
        }
    }
    AbortRequested = false;
}

// Follows an edit the whole way: the button opens the editor on the stored text, the save action
// writes it, and the next report is printed from what was written.
TEST_F(JobReport, HeaderAndBodyButtonsEditTheTextsThatTheNextReportPrints)
{
    // The program's own modal editor, run as the buttons run it.
    SetTextEditorModalHook({});
    frmJobReport window;
    window.show();
    MachineSelectionPanel &p = *window.Selection;
    ASSERT_TRUE(p.AddMachineNode(MachineNode(p.tvTreeView, plant, a)));
    const struct
    {
        // A pointer to the window's click method, so header and body go through the same steps.
        void (frmJobReport::*click)();
        int number;
        const char *before, *caption, *added;
    } cases[] = {{&frmJobReport::cmdHeader_Click, 1, "JOB HEAD [MNAM]", "Header editor", " for the night shift"},
                 {&frmJobReport::cmdBody_Click, 2, "Body of [MNAM]: [NOTE]", "Design body", " checked by Anna"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        bool edited = false;
        QTimer::singleShot(0, [&] {
            frmTextEditor &editor = frmTextEditor::Instance();
            EXPECT_TRUE(editor.isVisible());
            EXPECT_EQ(editor.windowModality(), Qt::ApplicationModal);
            EXPECT_EQ(editor.windowTitle(), QString::fromLatin1(c.caption));
            // The stored text is converted back from RTF with its fields unreplaced; trimming
            // drops a line end the conversion may leave.
            EXPECT_EQ(editor.rtfBoxNotes()->toPlainText().trimmed(), QString::fromLatin1(c.before));
            QTextCursor end(editor.rtfBoxNotes()->document());
            end.movePosition(QTextCursor::End);
            editor.rtfBoxNotes()->setTextCursor(end);
            editor.rtfBoxNotes()->insertPlainText(QString::fromLatin1(c.added));
            auto *save = editor.findChild<QAction *>(QStringLiteral("btnSaveContents"));
            EXPECT_NE(save, nullptr);
            if (save)
                save->trigger();
            // Read while the editor is still open, so the text found here was stored by the save
            // action and not by the closing.
            const DbResult<QByteArray> stored = ReadReportText(c.number);
            EXPECT_TRUE(RtfToPlainText(stored.ValueOr(QByteArray())).contains(QString::fromLatin1(c.added)));
            edited = true;
            // Closing ends the modal run, which lets the click below return.
            editor.close();
        });
        (window.*c.click)();
        EXPECT_TRUE(edited);
        EXPECT_FALSE(frmTextEditor::Instance().isVisible());
    }
    window.cmdPrint_Click();
    const QString text = PreviewText();
    EXPECT_TRUE(text.contains(QStringLiteral("for the night shift"))) << text.toStdString();
    // The addition was typed after the note field, so in the print it must follow the note and not
    // merely occur somewhere.
    const qsizetype body = text.indexOf(QStringLiteral("Body of Pump A: new bearing fitted"));
    EXPECT_GE(body, 0);
    EXPECT_GT(text.indexOf(QStringLiteral("checked by Anna")), body);
    AbortRequested = false;
}

// Makes both reports long enough to need more than one page, then checks the page breaks and
// margins of the printed result.
TEST_F(JobReport, JobAndDescriptionReportsOnPagesInsideTheMargins)
{
    // A job of 40 machines with a note each, and a description of 80 lines.
    frmJobReport job;
    MachineSelectionPanel &p = *job.Selection;
    QTreeWidgetItem *plantNode = FindTreeNode(p.tvTreeView, QStringLiteral("I%1").arg(plant));
    QList<qint32> machines;
    for (int i = 1; i <= 40; ++i) {
        const qint32 m = AddMachine(plant, QStringLiteral("Conveyor drive %1").arg(i), 100 + i);
        double date = 45020;
        ASSERT_TRUE(SaveDayNote(db(), m, date, Rtf(QStringLiteral("Belt tension checked on drive %1").arg(i))).IsWritten());
        machines << m;
    }
    p.tvTreeView->setCurrentItem(plantNode);
    // The plant's machines are loaded after the 40 have been added to the database, so the lookups
    // below find a node for each of them.
    LoadPlantMachines(p.tvTreeView, plantNode);
    for (qint32 m : machines)
        ASSERT_TRUE(p.AddMachineNode(FindTreeNode(p.tvTreeView, QStringLiteral("M%1").arg(m))));
    job.cmdPrint_Click();
    // The document is read before the next preview, because the fake's document is used again for
    // the description below.
    PdfPages pages = PrintedPages(printing.document, QStringLiteral("job"));
    EXPECT_GE(pages.PageCount(), 2);
    ExpectNoPageFaults(pages, PageRules());

    QStringList lines;
    for (int i = 1; i <= 80; ++i)
        lines << QStringLiteral("Line %1 of the description of the pump and its foundation").arg(i);
    ASSERT_TRUE(SaveMachineDescription(db(), a, Rtf(lines.join(QLatin1Char('\n')))).IsWritten());
    frmMachineReport description;
    QTreeWidgetItem *pump = MachineNode(description.tvTreeView, plant, a);
    description.tvTreeView->setCurrentItem(pump);
    description.NodeChosen(pump);
    description.cmdPrint_Click();
    pages = PrintedPages(printing.document, QStringLiteral("description"));
    EXPECT_GE(pages.PageCount(), 2);
    ExpectNoPageFaults(pages, PageRules());
    // Each of the 80 lines is short enough to stay on one printed line and begins with "Line ", so
    // a lost or repeated one would change the count.
    int described = 0;
    for (const PdfLine &line : pages.lines)
        described += line.text.startsWith(QStringLiteral("Line "));
    EXPECT_EQ(described, 80);
    AbortRequested = false;
}

// Checks that Escape leaves the description window open, then its header button and a report from
// a header whose RTF is cut off.
TEST_F(JobReport, DescriptionWindowIgnoresEscape)
{
    frmMachineReport window;
    window.show();
    EXPECT_FALSE(window.cmdPrint->isEnabled());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the key at once, so the next line already sees its effect. A QDialog left
    // to its default handling would close on Escape.
    QCoreApplication::sendEvent(&window, &escape);
    EXPECT_TRUE(window.isVisible());

    QTreeWidgetItem *fan = MachineNode(window.tvTreeView, plant, b);
    window.tvTreeView->setCurrentItem(fan);
    window.NodeChosen(fan);
    EXPECT_TRUE(window.cmdHeader->isEnabled());
    window.cmdHeader_Click();
    // Type 3 with number 5: the header of the description report, opened for Fan B.
    EXPECT_EQ(edited, QStringList{QStringLiteral("3/5/%1").arg(b)});
    // A damaged header keeps what can be read; the report is still shown.
    ASSERT_TRUE(SaveReportText(registry(), 5, QByteArray("{\\rtf1\\ansi DESC HEAD [MNAM] {\\b")).IsWritten());
    window.cmdPrint_Click();
    EXPECT_EQ(printing.shown, 1);
    EXPECT_TRUE(PreviewText().contains(QStringLiteral("DESC HEAD Fan B")));
    // The preview closes this window too. It lives on the stack and is not deleted by that, so it
    // can still be asked.
    EXPECT_FALSE(window.isVisible());
    AbortRequested = false;
}

} // namespace
