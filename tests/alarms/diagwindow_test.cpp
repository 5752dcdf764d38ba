/*
 * Drives the machine diagnosis window and its alarm constants window through their handlers and
 * widgets, against a real SQLite file. The fixture opens that file a second time as the
 * application's current database, puts a fake in place of the printing service and then builds the
 * window. Tests pick a machine in the tree, run the report handler and read back the message
 * lines, the button states and the document the fake received. The abort flag, the details hook
 * and the current database are global, so teardown puts them back before the next test runs.
 */
#include "diagnosisfixture.h"
#include "windowfakes.h"

#include "alarms/diagnosis/ui/frmDiag.h"
#include "alarms/diagnosis/ui/frmDiagDetails.h"
#include "common/capabilities.h"
#include "common/mainwindowstate.h"
#include "database/currentdatabase.h"
#include "database/ui/hierarchytreewidget.h"
#include "reports/reportdocument.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// True when the picture holds a pixel of the progress block's colour.
bool ShowsProgressBlock(const QLabel *box)
{
    // A label without a picture gives a null image of size zero, so both loops are skipped and the
    // answer is false.
    const QImage image = box->pixmap().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == QColor(0, 0, 0xC0))
                return true;
    return false;
}

} // namespace

// Holds one window per test. The base fixture supplies the database file and its plant, machine
// and directions; this class adds the global state the window works on.
class DiagWindow : public DiagnosisRunDb
{
protected:
    void SetUp() override
    {
        // The base part runs first because the lines below need its path. If the open fails, the
        // assertion leaves this method at once and the window pointer stays null.
        DiagnosisRunDb::SetUp();
        ASSERT_TRUE(CurrentDatabase.Connection->OpenSqlite(path));
        CurrentDatabase.IsOpen = true;
        CurrentDatabase.OrvantaName = QStringLiteral("Root");
        // The fake is registered before the window exists, so that a report raises its counter and
        // lands in its document.
        ProvideService<ReportPrinting>(&printing);
        window = new frmDiag;
    }
    void TearDown() override
    {
        // The hook is static and may hold a reference to a local variable of the finished test, so
        // it must not outlive that test.
        frmDiag::SetDetailsHook({});
        // The window goes while the service and the connection are still there. Deleting a null
        // pointer does nothing, which covers a setup that stopped early.
        delete window.data();
        AbortRequested = false;
        WithdrawService<ReportPrinting>(&printing);
        CurrentDatabase.Connection->Close();
        CurrentDatabase.IsOpen = false;
        DiagnosisRunDb::TearDown();
    }
    // Selects the node in code and then calls the click handler directly, so no mouse event or
    // visible window is needed. A missing key ends only this helper; the calling test carries on
    // with the failure recorded.
    void Click(const QString &key)
    {
        QTreeWidgetItem *node = FindTreeNode(window->tvTreeView(), key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        window->tvTreeView()->setCurrentItem(node);
        window->tvTreeView_NodeClick();
    }
    // Works for machines of the fixture's plant only. The plant comes first because clicking it
    // fills in its machine nodes, and the second lookup needs them.
    void SelectMachine(qint32 id)
    {
        Click(QStringLiteral("I%1").arg(plant));
        Click(QStringLiteral("M%1").arg(id));
    }
    // Splitting keeps empty parts, so even an empty message gives one entry and first() and last()
    // have something to return.
    QStringList Lines() const { return window->txtMessage()->toPlainText().split(QLatin1Char('\n')); }

    FakePrinting printing;
    // Turns null by itself when the window is destroyed elsewhere, which keeps teardown from
    // deleting it twice.
    QPointer<frmDiag> window;
};

TEST_F(DiagWindow, TreeClicksChooseTheMachine)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Machine Diagnosis"));
    EXPECT_TRUE(window->optReportType(1)->isChecked());
    EXPECT_FALSE(window->CheckNotepad()->isChecked());
    EXPECT_FALSE(window->cmdPrint()->isEnabled());
    EXPECT_FALSE(window->cmdInfo()->isEnabled());
    EXPECT_TRUE(window->cmdCancel()->isEnabled());
    EXPECT_EQ(window->txtMessage()->toPlainText(), QStringLiteral("No machine selected"));
    EXPECT_TRUE(QFileInfo::exists(AlarmConstantsFile()));

    // A plant alone fills in its machines but does not count as a choice, so printing stays
    // disabled until the machine node is clicked.
    Click(QStringLiteral("I%1").arg(plant));
    EXPECT_NE(FindTreeNode(window->tvTreeView(), QStringLiteral("M%1").arg(machine)), nullptr);
    EXPECT_FALSE(window->cmdPrint()->isEnabled());
    Click(QStringLiteral("M%1").arg(machine));
    EXPECT_TRUE(window->cmdPrint()->isEnabled());
    EXPECT_TRUE(window->cmdInfo()->isEnabled());
    EXPECT_EQ(window->txtMessage()->toPlainText(), QStringLiteral("Machine:Fan"));
    // Going back to the root must drop the machine chosen before, not just leave its buttons
    // enabled.
    Click(QStringLiteral("R"));
    EXPECT_FALSE(window->cmdPrint()->isEnabled());
    EXPECT_FALSE(window->cmdInfo()->isEnabled());
    EXPECT_EQ(window->txtMessage()->toPlainText(), QStringLiteral("No machine selected"));
}

// Expanding or collapsing any node acts on the selected node and leaves the
// selection where it is.
TEST_F(DiagWindow, ExpandingOrCollapsingANodeKeepsTheSelectedMachine)
{
    const qint32 mill = AddPlant(QStringLiteral("Mill"));
    AddDiagMachine(mill, QStringLiteral("Crusher"));
    // The fixture's window was built before the second plant was added, so a new one is needed to
    // show it.
    delete window.data();
    window = new frmDiag;
    window->show();
    // Real mouse clicks depend on item rectangles, which need a window that is laid out and on
    // screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QTreeWidget *tree = window->tvTreeView();
    auto click = [tree](const QString &key, bool onArrow) {
        QTreeWidgetItem *node = FindTreeNode(tree, key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        tree->scrollToItem(node);
        const QRect r = tree->visualItemRect(node);
        // The arrow lies in the indentation left of the item's rectangle. With a left edge of 40
        // and an indentation of 20 the click lands at x = 30.
        const QPoint at = onArrow ? QPoint(r.left() - tree->indentation() / 2, r.center().y()) : r.center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    };
    click(QStringLiteral("I%1").arg(mill), false); // fills and selects the other plant
    click(QStringLiteral("I%1").arg(plant), false);
    click(QStringLiteral("M%1").arg(machine), false);
    ASSERT_TRUE(window->cmdPrint()->isEnabled());
    const QString machineText = window->txtMessage()->toPlainText();
    ASSERT_EQ(machineText, QStringLiteral("Machine:Fan"));
    QTreeWidgetItem *other = FindTreeNode(tree, QStringLiteral("I%1").arg(mill));
    QTreeWidgetItem *own = FindTreeNode(tree, QStringLiteral("I%1").arg(plant));
    // A node without children has no arrow to click, so the other plant must have been filled by
    // the earlier click.
    ASSERT_TRUE(other && own && other->childCount() > 0);
    // The table is filled in before any arrow is clicked, so both entries for the other plant
    // start from the same state: if it is expanded now, they expect collapsed and then expanded
    // again. The machine's own plant has to start expanded.
    const struct
    {
        QTreeWidgetItem *node;
        QString key;
        bool expandedAfter;
    } steps[] = {
        {other, QStringLiteral("I%1").arg(mill), !other->isExpanded()},
        {other, QStringLiteral("I%1").arg(mill), other->isExpanded()},
        {own, QStringLiteral("I%1").arg(plant), false}, // the selected machine's own plant
        {own, QStringLiteral("I%1").arg(plant), true},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.key.toStdString() + (step.expandedAfter ? " expanded" : " collapsed"));
        click(step.key, true);
        EXPECT_EQ(step.node->isExpanded(), step.expandedAfter);
        // Collapsing the machine's own plant hides its row, yet the machine must remain the
        // current item.
        EXPECT_EQ(TreeNodeKeyOf(tree->currentItem()), QStringLiteral("M%1").arg(machine));
        EXPECT_TRUE(window->cmdPrint()->isEnabled());
        EXPECT_TRUE(window->cmdInfo()->isEnabled());
        EXPECT_EQ(window->txtMessage()->toPlainText(), machineText);
    }
}

TEST_F(DiagWindow, AMissingBaselineLeadsToThePreviousMeasurements)
{
    SelectMachine(machine);
    // Option 0 asks for the baseline comparison; the window opens with option 1 checked.
    window->optReportType(0)->setChecked(true);
    window->cmdPrint_Click();
    const QStringList lines = Lines();
    EXPECT_EQ(lines.first(), QStringLiteral("Machine:Fan"));
    const qsizetype missing = lines.indexOf(QStringLiteral("BaseLine spectrum not defined!!"));
    // An absent line gives -1 and a first line gives 0. Ruling out both makes the lookup of the
    // line before it valid.
    ASSERT_GT(missing, 0);
    EXPECT_EQ(lines.at(missing - 1), QStringLiteral("Error reading BaseLine spectrum for P1/V"));
    EXPECT_EQ(lines.at(missing + 1), QStringLiteral("Retrieving information from database..."));
    EXPECT_TRUE(lines.contains(QStringLiteral("Retrieving previous measurement...")));
    EXPECT_EQ(lines.last(), QStringLiteral("Report successfully created!"));
    EXPECT_FALSE(window->BaselineAvailable());
    EXPECT_TRUE(window->PreviousAvailable());
    EXPECT_EQ(window->LastResults().size(), 3u);
    EXPECT_EQ(printing.shown, 1);
    const QString report = printing.document.TextDocument().toPlainText();
    EXPECT_TRUE(report.contains(QStringLiteral("DEFECT FREQUENCY TABLE - PREVIOUS MEASUREMENTS")));
    EXPECT_TRUE(window->cmdPrint()->isEnabled());
    EXPECT_TRUE(window->cmdInfo()->isEnabled());
    EXPECT_TRUE(window->cmdCancel()->isEnabled());
    EXPECT_FALSE(window->IsRunning());
    EXPECT_FALSE(ShowsProgressBlock(window->picProg1()));

    // With a baseline on every direction no previous run takes place, and the
    // previous results of the first report are gone.
    StoredSpectrumRow baseline;
    baseline.date = 45990;
    baseline.baseline = true;
    // One baseline row for d2 is enough to turn the second report into a baseline report. The same
    // window is used again on purpose, to show that nothing of the first run is left.
    AddSpectrumRow(d2, baseline);
    window->cmdPrint_Click();
    EXPECT_TRUE(window->BaselineAvailable());
    EXPECT_FALSE(window->PreviousAvailable());
    EXPECT_TRUE(window->PreviousResults().empty());
    EXPECT_FALSE(Lines().contains(QStringLiteral("Retrieving previous measurement...")));
    // The counter adds up over the whole test, so the second report brings it from 1 to 2.
    EXPECT_EQ(printing.shown, 2);
    const QString second = printing.document.TextDocument().toPlainText();
    EXPECT_TRUE(second.contains(QStringLiteral("DEFECT FREQUENCY TABLE - BASE LINE MEASUREMENTS")));
    EXPECT_FALSE(second.contains(QStringLiteral("PREVIOUS")));
}

TEST_F(DiagWindow, AMachineWithoutMeasurementsGetsNoReport)
{
    // The machine is added after the window was built. It still shows up because its node is
    // created when the plant is clicked.
    const qint32 empty = AddDiagMachine(plant, QStringLiteral("Idle"));
    AddDiagDirection(AddDiagPoint(empty, QStringLiteral("P9")), QStringLiteral("H"));
    SelectMachine(empty);
    window->cmdPrint_Click();
    const QStringList lines = Lines();
    // The next check reads the last line but one, so there must be at least two.
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines.at(lines.size() - 2), QStringLiteral("Machine not have measurement!"));
    EXPECT_EQ(lines.last(), QStringLiteral("ERROR! Diagnosis aborted!"));
    EXPECT_EQ(printing.shown, 0);
    // An aborted run has to enable the buttons again and clear the progress block, just as a
    // successful one does.
    EXPECT_TRUE(window->cmdPrint()->isEnabled());
    EXPECT_TRUE(window->cmdCancel()->isEnabled());
    EXPECT_FALSE(ShowsProgressBlock(window->picProg1()));
}

TEST_F(DiagWindow, TheProgressBlockMovesAndClosingAsksToAbort)
{
    // The window is never shown in this test, so it gets its preferred size by hand before the
    // timer handler draws.
    window->resize(window->sizeHint());
    window->Timer1_Timer();
    EXPECT_TRUE(ShowsProgressBlock(window->picProg1()));
    // Cleared first, so that a true value afterwards can only come from the cancel click.
    AbortRequested = false;
    window->cmdCancel_Click();
    EXPECT_TRUE(AbortRequested);
    AbortRequested = false;
}

TEST_F(DiagWindow, ConstantsWindowOfTheSelectedMachine)
{
    SelectMachine(machine);
    // Stays 0 if the hook is never called, so the comparison below also proves that the constants
    // window was reached.
    qint32 shown = 0;
    frmDiag::SetDetailsHook([&shown](frmDiagDetails &details) { shown = details.MachineID(); });
    window->cmdInfo_Click();
    EXPECT_EQ(shown, machine);
}

TEST_F(DiagWindow, ConstantsWindowLevels)
{
    // Sets two levels of the third direction to 0 before the window loads, so that its labels can
    // be told apart from those of the first.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Direction SET NarrowAL1 = 0, NarrowAL2 = 0 WHERE DirectionID = ?"),
                           {d3}));
    LoadAlarmConstants();
    frmDiagDetails details;
    // The machine is set before Form_Load, which fills the title and the direction list for it.
    details.setMachineID(machine);
    details.Form_Load();
    EXPECT_EQ(details.windowTitle(), QStringLiteral("Alarm Constants definition - Fan"));
    EXPECT_TRUE(details.Combo1()->isEnabled());
    ASSERT_EQ(details.Combo1()->count(), 3);
    EXPECT_EQ(details.Combo1()->itemText(1), QStringLiteral("P1/V"));
    // The window is not on screen, so isVisible() would be false here; isVisibleTo() asks whether
    // the picture would show along with its window.
    EXPECT_TRUE(details.lblPicture()->isVisibleTo(&details));
    auto text = [&details](const QString &name) { return details.Label(name)->text(); };
    struct Case
    {
        const char *label, *value;
    };
    // The warning and danger labels agree with a factor times the overall levels of 4.00 and 8.00:
    // 0.80 gives 3.20 and 6.40, 0.10 gives 0.40 and 0.80, and 0.05 gives 0.20 and 0.40.
    const Case first[] = {{"lblUnit", "mm/s RMS"}, {"lblTotalLevelW", "4.00"}, {"lblTotalLevel", "8.00"},
                          {"lblBCW", "3.00"},      {"lblBC", "6.00"},         {"lblENVW", "0.50"},
                          {"lblENV", "1.00"},      {"lblShaftSpeed1", "0.80"}, {"lblW1", "3.20"},
                          {"lblD1", "6.40"},       {"lblLF1", "0.10"},        {"lblLF2", "0.10"},
                          {"lblW4", "0.40"},       {"lblD4", "0.80"},         {"lblW5", "0.40"},
                          {"lblD5", "0.80"},       {"lblBSF", "0.05"},        {"lblW11", "0.20"},
                          {"lblD14", "0.40"},      {"lblW9", "0.80"}};
    for (const Case &c : first)
        EXPECT_EQ(text(QLatin1String(c.label)), QLatin1String(c.value)) << c.label;

    // The third direction has no overall and no envelope levels.
    details.Combo1()->setCurrentIndex(2);
    // Changing the list index alone refreshes the labels, without another Form_Load. With an
    // overall level of 0 the labels derived from it drop to 0.00, while the bearing level keeps
    // its 3.00.
    const Case third[] = {{"lblTotalLevelW", "0.00"}, {"lblTotalLevel", "0.00"}, {"lblBCW", "3.00"},
                          {"lblENVW", "0.00"},        {"lblENV", "0.00"},        {"lblW1", "0.00"},
                          {"lblD14", "0.00"}};
    for (const Case &c : third)
        EXPECT_EQ(text(QLatin1String(c.label)), QLatin1String(c.value)) << c.label;

    frmDiagDetails none;
    // An id without a machine leaves the list empty and disabled. The overall level reads 0.00,
    // but the factor 0.80 is still shown because it does not depend on a machine.
    none.setMachineID(machine + 100);
    none.Form_Load();
    EXPECT_EQ(none.windowTitle(), QStringLiteral("Alarm Constants definition"));
    EXPECT_FALSE(none.Combo1()->isEnabled());
    EXPECT_EQ(none.Combo1()->count(), 0);
    EXPECT_EQ(none.Label(QStringLiteral("lblUnit"))->text(), QString());
    EXPECT_EQ(none.Label(QStringLiteral("lblTotalLevelW"))->text(), QStringLiteral("0.00"));
    EXPECT_EQ(none.Label(QStringLiteral("lblW1"))->text(), QString());
    EXPECT_EQ(none.Label(QStringLiteral("lblShaftSpeed1"))->text(), QStringLiteral("0.80"));
}
