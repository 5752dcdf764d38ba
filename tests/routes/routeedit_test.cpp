/*
 * Drives the route editor, the filter chooser, its calendar and the transfer report through direct
 * handler calls and synthetic Qt events, then compares the widgets with the rows in the database.
 * The RouteEditor fixture takes its hierarchy and route keys from RouteDatabase and gathers
 * warnings through a hook, so that tests can count them. Program settings, the current filter, the
 * date filter and the window opener are process-wide, so the fixture puts them into a known state
 * around the tests. A click that opens a modal window does not return until that window closes, so
 * whatever must act inside it is scheduled before the click.
 */
#include "routefixture.h"

#include "focuswalk.h"
#include "windowfakes.h"

#include "common/capabilities.h"
#include "common/mainwindowstate.h"
#include "common/programsettings.h"
#include "common/ui/warning.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/hierarchytree.h"
#include "database/ui/hierarchytreewidget.h"
#include "routes/routetree.h"
#include "routes/ui/frmRouteEdit.h"
#include "routes/ui/frmRouteFilter.h"
#include "common/ui/frmCalendar.h"
#include "routes/ui/frmRouteTransferError.h"
#include "routes/ui/routelist.h"
#include "routes/ui/routetreewidget.h"
#include "routes/ui/routewindows.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>

// The route editor and the filter chooser driven the way their users and
// openers drive them, headless, on the route fixture database.

namespace {

// Counts the two calls that applying a filter is expected to make and answers the rest with
// nothing. The test that installs it declares it before its dialogs, so it outlives them.
class RecordingOpener : public WindowOpener
{
public:
    QObject *ActiveChildWindow() const override { return nullptr; }
    void ShowAsChildWindow(QObject *) override {}
    void RefreshAllForms() override {}
    void CloseAllWindows() override { ++closed; }
    void UpdateCommandBarState() override { ++updated; }
    QObject *OwnerWindow() const override { return nullptr; }
    int closed = 0;
    int updated = 0;
};

QTreeWidgetItem *NodeWithText(QTreeWidget *tree, const QString &text, QChar letter)
{
    // The iterator walks parents before children and also reaches collapsed nodes, so callers need
    // not expand the tree, but a node must already have been created to be found.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->text(0) == text && TreeNodeKeyOf(*it).startsWith(letter))
            return *it;
    }
    return nullptr;
}

} // namespace

class RouteEditor : public RouteDatabase
{
protected:
    void SetUp() override
    {
        // The base builds the database and assigns the keys, so it has to run before anything that
        // uses them.
        RouteDatabase::SetUp();
        // The hook captures this fixture, which is why TearDown has to clear it before the object
        // is destroyed.
        SetWarningHook([this](const QString &text) { warnings << text; });
        ProgramSettings.DefaultInstrument = 0;
        CurrentFilter = CurrentFilterRecord{};
        TreeDateFilter = TreeDateFilterState{};
        // This name becomes the first part of the tree's root text, as in "Plant base - Pumps".
        CurrentDatabase.OrvantaName = QStringLiteral("Plant base");
    }
    void TearDown() override
    {
        SetWarningHook(nullptr);
        // The opener may point to a local of the test body that has just ended, so the global
        // pointer must not survive into the next test.
        SetWindowOpener(nullptr);
        CurrentFilter = CurrentFilterRecord{};
        TreeDateFilter = TreeDateFilterState{};
    }

    // The editor on route `route`, with machine M1 added through the database tree.
    std::unique_ptr<frmRouteEdit> EditorWithM1(qint32 route, quint8 type = 2)
    {
        // Type 2 is used here for routes; type 4 gives the window titled "Edit filter".
        auto editor = std::make_unique<frmRouteEdit>(type, nullptr, &db);
        editor->setRouteID(route);
        editor->UpdateRoute();
        QTreeWidgetItem *plant = NodeWithText(editor->tvTreeView, QStringLiteral("A"), QLatin1Char('I'));
        // Setting the current item only moves the selection, so the click handler is called by
        // hand afterwards. M1 is looked up after the plant's handler has run; keep that order.
        editor->tvTreeView->setCurrentItem(plant);
        editor->tvTreeView_NodeClick();
        editor->tvTreeView->setCurrentItem(NodeWithText(editor->tvTreeView, QStringLiteral("M1"), QLatin1Char('M')));
        editor->tvTreeView_NodeClick();
        editor->cmdAddMachine_Click();
        return editor;
    }

    // Texts in the order they were raised. GoogleTest creates a new fixture object for each test,
    // so the list starts empty and a size of 1 means one warning in the whole test.
    QStringList warnings;
};

TEST_F(RouteEditor, AddSelectsTheNewDefinitionByKeyAndCancelStoresNothing)
{
    // Of the fixture's three definitions, Weekly, Pumps and Imported, the filter editor lists just
    // Pumps.
    frmRouteEdit editor(4, nullptr, &db);
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Edit filter"));
    ASSERT_EQ(editor.lvRoute->topLevelItemCount(), 1); // filters only

    // Replaces the name prompt, so no input window waits for a user. The quotes in the name check
    // that it reaches the database and comes back unchanged.
    editor.AskNewName = [](const QString &initial) {
        EXPECT_EQ(initial, QStringLiteral("New Filter"));
        return QStringLiteral("Aa 'quoted'");
    };
    // A sort by name puts the new filter first: it is still the one selected.
    editor.lvRoute_ColumnClick(0);
    // "Aa" sorts before "Pumps", so selecting the last row, or keeping a row number from before
    // the insertion, would pick the wrong filter.
    editor.cmdAdd_Click();
    ASSERT_EQ(editor.lvRoute->topLevelItemCount(), 2);
    EXPECT_EQ(editor.lvRoute->currentItem()->text(0), QStringLiteral("Aa 'quoted'"));
    // An invalid QVariant also converts to 0, so the row count of 4 below is what confirms that
    // the filter was really stored: three from the fixture plus this one.
    EXPECT_EQ(Value(QStringLiteral("SELECT RRDir FROM Route WHERE RRName = ?"), {QStringLiteral("Aa 'quoted'")}).toInt(), 0);
    ASSERT_EQ(editor.tvRoute->topLevelItemCount(), 1);
    EXPECT_EQ(RouteNodePicture(editor.tvRoute->topLevelItem(0)), 34);

    editor.AskNewName = [](const QString &) { return kEditItemCancel; };
    editor.cmdAdd_Click();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Route")), 4);
    // A name the column cannot hold is refused with a message.
    editor.AskNewName = [](const QString &) { return QString(300, QLatin1Char('n')); };
    editor.cmdAdd_Click();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Route")), 4);
    // The single warning belongs to the overlong name; neither the successful addition nor the
    // cancelled one may add to it.
    EXPECT_EQ(warnings.size(), 1);
}

TEST_F(RouteEditor, AddingMachinesFillsTheTreeAndCountsFollowTheInstrument)
{
    auto editor = EditorWithM1(weekly);
    ASSERT_NE(NodeWithText(editor->tvRoute, QStringLiteral("M1"), QLatin1Char('M')), nullptr);
    // M1 has five points: V, X, P, T and Z. Instrument 0 counts only the vibration points V and X,
    // which gives 2, while instruments 2 and 3 count all five. The machine count in Label3 and the
    // direction count in Label4 do not depend on the instrument; the 5 directions are H and V of
    // point V plus the three of the triaxial group.
    struct Case
    {
        qint16 instrument;
        QString points;
    };
    // V and X are vibration points; P (process), T, Z.
    const Case cases[] = {{0, QStringLiteral("2")}, {1, QStringLiteral("4")}, {2, QStringLiteral("5")},
                          {3, QStringLiteral("5")}};
    for (const Case &c : cases) {
        ProgramSettings.DefaultInstrument = c.instrument;
        // The counts are not bound to the setting, so they are recomputed after the global has
        // changed.
        editor->UpDateStatistics();
        EXPECT_EQ(editor->Label3->text(), QStringLiteral("1"));
        EXPECT_EQ(editor->Label6->text(), c.points) << c.instrument;
        EXPECT_EQ(editor->Label4->text(), QStringLiteral("5"));
    }

    // The same machine again: the message, and the tree as it was.
    editor->cmdAddMachine_Click();
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().contains(QStringLiteral("already exist")));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM RMachine")), 1);

    // The whole plant adds M2 at the end of the plant's machines.
    editor->tvTreeView->setCurrentItem(NodeWithText(editor->tvTreeView, QStringLiteral("A"), QLatin1Char('I')));
    // M1 is already in the route, so adding the plant must skip it and append M2: two children,
    // not three.
    editor->cmdAddMachine_Click();
    QTreeWidgetItem *plant = NodeWithText(editor->tvRoute, QStringLiteral("A"), QLatin1Char('F'));
    // Stops the test on a wrong count, because child(1) would be null and is dereferenced next.
    ASSERT_EQ(plant->childCount(), 2);
    EXPECT_EQ(plant->child(1)->text(0), QStringLiteral("M2"));
}

// The route's tree shows a long machine or point name whole, as the
// database tree beside it does: its column as wide as its names, the tree
// scrolling sideways to reach them.
TEST_F(RouteEditor, TheRouteTreeShowsLongNamesWhole)
{
    const QString machine = QStringLiteral("Cooling Water Pump P-101");
    // The names are changed before the editor is built, so that its trees read the long ones.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Machine SET Name = ? WHERE Name = 'M1'"), {machine}));
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Point SET Name = 'Bearing temperature of the drive end' WHERE Name = 'P'")));
    frmRouteEdit editor(2, nullptr, &db);
    editor.setRouteID(weekly);
    editor.UpdateRoute();
    editor.tvTreeView->setCurrentItem(NodeWithText(editor.tvTreeView, QStringLiteral("A"), QLatin1Char('I')));
    editor.tvTreeView_NodeClick();
    editor.tvTreeView->setCurrentItem(NodeWithText(editor.tvTreeView, machine, QLatin1Char('M')));
    editor.tvTreeView_NodeClick();
    editor.cmdAddMachine_Click();
    editor.show();
    // Rows under collapsed parents have an empty visual rectangle, so the tree is shown, expanded
    // and given a pass of events before anything is measured.
    editor.tvRoute->expandAll();
    QApplication::processEvents();
    QTreeWidget *tree = editor.tvRoute;
    ASSERT_NE(NodeWithText(tree, machine, QLatin1Char('M')), nullptr);
    int names = 0;
    const QAbstractItemModel *model = tree->model();
    // A std::function is used because the lambda calls itself to descend into each row's children.
    std::function<void(const QModelIndex &)> rows = [&](const QModelIndex &parent) {
        for (int r = 0; r < model->rowCount(parent); ++r) {
            const QModelIndex index = model->index(r, 0, parent);
            EXPECT_GE(tree->visualRect(index).width(), tree->sizeHintForIndex(index).width())
                << index.data().toString().toStdString();
            ++names;
            rows(index);
        }
    };
    rows(QModelIndex());
    // Guards against a walk that met no rows and therefore passed without comparing anything.
    EXPECT_GT(names, 4);
    // A maximum above 0 means the content is wider than the viewport, so the column was not
    // squeezed to fit.
    EXPECT_GT(tree->horizontalScrollBar()->maximum(), 0) << "the long point name is reached by scrolling";
}

TEST_F(RouteEditor, CtrlClickTogglesWithTheClicksOwnModifiers)
{
    auto editor = EditorWithM1(weekly);
    editor->tvRoute->expandAll();
    editor->show();
    QTreeWidgetItem *h = NodeWithText(editor->tvRoute, QStringLiteral("H"), QLatin1Char('D'));
    ASSERT_NE(h, nullptr);
    // Taken after expanding and showing, since the rectangle of a hidden node is empty and the
    // click would miss H.
    const QPoint at = editor->tvRoute->visualItemRect(h).center();

    // Ctrl travels only in the mouse event; no key press comes before it, so the toggle cannot
    // rely on a remembered key state.
    QTest::mouseClick(editor->tvRoute->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
    EXPECT_EQ(RouteNodePicture(h), 33);
    // An excluded direction carries the suffix "Ex" on its tag and 0 in RDSpBoolean, and it leaves
    // the count in Label4, which drops from 5 to 4.
    EXPECT_EQ(RouteNodeTag(h), QString::number(dirH) + QStringLiteral("Ex"));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM RDirection WHERE DirectionID = ? AND RDSpBoolean = 0"), {dirH}), 1);
    EXPECT_EQ(editor->cmdRemove->text(), QStringLiteral("Include"));
    EXPECT_EQ(editor->Label4->text(), QStringLiteral("4"));
    // Each caption of the action button fits it, between its neighbours.
    for (const QString &caption : {QStringLiteral("Remove"), QStringLiteral("Exclude"), QStringLiteral("Include")}) {
        editor->cmdRemove->setText(caption);
        EXPECT_GE(editor->cmdRemove->width(), editor->cmdRemove->sizeHint().width()) << caption.toStdString();
    }
    EXPECT_LT(editor->cmdAddMachine->geometry().right(), editor->cmdRemove->x());
    EXPECT_LT(editor->cmdRemove->geometry().right(), editor->cmdUp->x());
    EXPECT_GE(editor->cmdAddMachine->x(), editor->tvTreeView->x());

    // A Ctrl key-up that never came: a plain click selects and toggles nothing.
    editor->setCtrlHeld(true);
    QTest::mouseClick(editor->tvRoute->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(RouteNodePicture(h), 33);
    EXPECT_FALSE(editor->CtrlFlag());
    EXPECT_FALSE(editor->cmdUp->isEnabled());

    // The action button includes it again.
    editor->cmdRemove_Click();
    EXPECT_EQ(RouteNodePicture(h), 6);
    // Any nonzero value means included, so the test does not insist on a particular one.
    EXPECT_NE(Value(QStringLiteral("SELECT RDSpBoolean FROM RDirection WHERE DirectionID = ?"), {dirH}).toInt(), 0);
}

TEST_F(RouteEditor, ATriaxialMemberTogglesItsGroupInEveryRoute)
{
    // Puts the same machine into a second route, to show that the toggle reaches beyond the route
    // on display.
    AddM1(pumps);
    auto editor = EditorWithM1(weekly);
    QTreeWidgetItem *y = NodeWithText(editor->tvRoute, QStringLiteral("Y"), QLatin1Char('D'));
    ASSERT_NE(y, nullptr);
    editor->tvRoute->setCurrentItem(y);
    editor->AddRemoveItem();
    for (const char *name : {"X", "Y", "Z"})
        EXPECT_EQ(RouteNodePicture(NodeWithText(editor->tvRoute, QLatin1String(name), QLatin1Char('D'))), 92) << name;
    // The group's three directions have consecutive keys and occur in two routes, so 3 x 2 = 6
    // rows must be excluded.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM RDirection WHERE DirectionID BETWEEN ? AND ? AND RDSpBoolean = 0"),
                    {triaxial, triaxial + 2}),
              6);
    editor->AddRemoveItem();
    EXPECT_EQ(RouteNodePicture(NodeWithText(editor->tvRoute, QStringLiteral("Z"), QLatin1Char('D'))), 82);
    // The process point with a PointID equal to a member's key is not touched.
    EXPECT_EQ(RouteNodePicture(NodeWithText(editor->tvRoute, QStringLiteral("P"), QLatin1Char('H'))), 53);
}

TEST_F(RouteEditor, AFailedStoreLeavesTheTreeAndNamesTheItem)
{
    auto editor = EditorWithM1(weekly);
    // Created after M1 has been added, so building the route succeeds and only the later updates
    // of RPoint fail.
    ASSERT_TRUE(db.Execute(QStringLiteral(
        "CREATE TRIGGER frozen BEFORE UPDATE ON RPoint BEGIN SELECT RAISE(ABORT, 'read-only'); END")));
    QTreeWidgetItem *p = NodeWithText(editor->tvRoute, QStringLiteral("P"), QLatin1Char('H'));
    editor->tvRoute->setCurrentItem(p);
    editor->tvRoute_NodeClick();
    editor->cmdRemove_Click();
    EXPECT_EQ(RouteNodePicture(p), 53);
    // The tag is still the bare key without "Ex": a node must not show a state that the database
    // refused.
    EXPECT_EQ(RouteNodeTag(p), QString::number(pointP));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().contains(QStringLiteral("P")));
    EXPECT_TRUE(warnings.first().contains(QStringLiteral("read-only")));

    // Reordering is refused the same way.
    editor->setCtrlHeld(true);
    editor->cmdDown_Click();
    // P stands at index 2 behind V and X, with T and Z after it. There is room to move down, so
    // staying put is due to the refused store.
    EXPECT_EQ(p->parent()->indexOfChild(p), 2);
}

TEST_F(RouteEditor, ReorderingMovesAmongSiblingsAndStoresTheOrder)
{
    auto editor = EditorWithM1(weekly);
    int beeps = 0;
    // Counts the beeps, so the test can tell a refused move at the edge from a click that is
    // ignored.
    editor->Beep = [&beeps] { ++beeps; };
    QTreeWidgetItem *v = NodeWithText(editor->tvRoute, QStringLiteral("V"), QLatin1Char('S'));
    QTreeWidgetItem *x = NodeWithText(editor->tvRoute, QStringLiteral("X"), QLatin1Char('S'));
    editor->tvRoute->setCurrentItem(x);
    editor->cmdUp_Click(); // without Ctrl: nothing
    EXPECT_EQ(x->parent()->indexOfChild(x), 1);

    editor->setCtrlHeld(true);
    editor->cmdUp_Click();
    EXPECT_EQ(x->parent()->indexOfChild(x), 0);
    // The move must carry the whole subtree and the node's tag along, not just its text.
    EXPECT_EQ(x->childCount(), 3);
    EXPECT_EQ(RouteNodeTag(x), TriaxialTag());
    // The stored positions count from 1 while the tree's child index counts from 0, so X at index
    // 0 is stored as 1 and V as 2.
    EXPECT_EQ(Value(QStringLiteral("SELECT RPIndex FROM RPoint WHERE PointID = ?"), {pointX}).toInt(), 1);
    EXPECT_EQ(Value(QStringLiteral("SELECT RPIndex FROM RPoint WHERE PointID = ?"), {pointV}).toInt(), 2);
    // X is already first, so this move has nowhere to go and beeps.
    editor->cmdUp_Click();
    EXPECT_EQ(beeps, 1);
    // A direction of a triaxial point does not move, and does not beep.
    editor->tvRoute->setCurrentItem(x->child(1));
    editor->cmdDown_Click();
    EXPECT_EQ(beeps, 1);
    // The route shown again keeps the new order.
    editor->lvRoute_Click();
    // Showing the route again may replace the nodes, so the machine is looked up anew instead of
    // going through x.
    QTreeWidgetItem *machine = NodeWithText(editor->tvRoute, QStringLiteral("M1"), QLatin1Char('M'));
    EXPECT_EQ(machine->child(0)->text(0), QStringLiteral("X"));
    Q_UNUSED(v);
}

TEST_F(RouteEditor, RemovingTheOnlyMachineTakesThePlant)
{
    auto editor = EditorWithM1(weekly);
    // Answers the confirmation with yes, so no question window blocks the test.
    editor->AskYesNo = [](const QString &) { return true; };
    editor->tvRoute->setCurrentItem(NodeWithText(editor->tvRoute, QStringLiteral("M1"), QLatin1Char('M')));
    editor->tvRoute_NodeClick();
    editor->cmdRemove_Click();
    EXPECT_EQ(editor->tvRoute->topLevelItem(0)->childCount(), 0);
    // Sums the plant, machine, point and direction rows of all routes. Only Weekly had any here,
    // so 0 means that removing the machine cleared every level, including its plant.
    EXPECT_EQ(RouteRows(), 0);
    EXPECT_FALSE(editor->cmdRemove->isEnabled());
    EXPECT_EQ(editor->Label3->text(), QStringLiteral("0"));
}

TEST_F(RouteEditor, FilterChooserAppliesOnlyOnOk)
{
    RecordingOpener opener;
    SetWindowOpener(&opener);
    AddM1(pumps);
    {
        frmRouteFilter dialog(nullptr, &db);
        QTreeWidgetItem *none = dialog.lvRoute->topLevelItem(0);
        EXPECT_EQ(RouteListKey(none), QStringLiteral("R0"));
        EXPECT_EQ(none->data(0, TreePictureRole).toInt(), 27);
        EXPECT_FALSE(dialog.cmdShow->isEnabled());
        EXPECT_FALSE(dialog.Check1->isEnabled());
        EXPECT_EQ(dialog.lblDate->text(), QStringLiteral("(none)"));
        // List rows are keyed by "R" followed by the definition's key; "R0" is the row for no
        // filter.
        dialog.lvRoute->setCurrentItem(FindRouteListItem(dialog.lvRoute, QStringLiteral("R") + QString::number(pumps)));
        dialog.cmdChange_Click();
        // Change only records the choice in the dialog. The global filter takes it over on OK, as
        // the checks after this block show.
        EXPECT_EQ(dialog.PendingKey(), pumps);
        dialog.close(); // the close box applies nothing
    }
    EXPECT_EQ(CurrentFilter.RRID, 0);
    EXPECT_EQ(opener.closed, 0);

    frmRouteFilter dialog(nullptr, &db);
    dialog.lvRoute->setCurrentItem(FindRouteListItem(dialog.lvRoute, QStringLiteral("R") + QString::number(pumps)));
    dialog.cmdChange_Click();
    // "Specify date" on a filter without measurements: the day stays "(none)"
    // and OK applies day 0.
    EXPECT_EQ(dialog.lblDate->text(), QStringLiteral("(none)"));
    dialog.show();
    // The mouse events below need a window that is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(dialog.Check1, Qt::LeftButton);
    ASSERT_TRUE(dialog.Check1->isChecked());
    EXPECT_TRUE(dialog.Command1->isEnabled());
    EXPECT_EQ(dialog.lblDate->text(), QStringLiteral("(none)"));
    QTest::mouseClick(dialog.cmdFinish, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(CurrentFilter.RRID, pumps);
    EXPECT_EQ(CurrentFilter.Name, QStringLiteral("Pumps"));
    EXPECT_TRUE(TreeDateFilter.Enabled);
    EXPECT_EQ(TreeDateFilter.Day, 0);
    // Applying a filter closes the open windows and refreshes the command bar, once each.
    EXPECT_EQ(opener.closed, 1);
    EXPECT_EQ(opener.updated, 1);

    // The trees follow the applied filter: on day 0 the filter's root and no
    // plant below it; the plant's machines are none on that day either.
    QTreeWidget tree;
    FillTreePlants(db, &tree, CurrentDatabase.OrvantaName, CurrentFilter.RRID, CurrentFilter.Name);
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    // Day 0 is 30 December 1899. The expected text is formatted with the same default locale, so
    // the test does not depend on the machine's date format.
    EXPECT_EQ(tree.topLevelItem(0)->text(0),
              QStringLiteral("Plant base - Pumps [%1]")
                  .arg(QLocale().toString(QDate(1899, 12, 30), QLocale::ShortFormat)));
    EXPECT_EQ(tree.topLevelItem(0)->childCount(), 0);
    auto machines = ReadTreeMachines(db, plantA, CurrentFilter.RRID, TreeDateFilter);
    // Separates a failed read from a successful one that found no machines, and protects the
    // dereference below.
    ASSERT_TRUE(machines);
    EXPECT_TRUE(machines->isEmpty());
    // Switching the date off is enough to bring the plant back; the day itself can stay as it is.
    TreeDateFilter.Enabled = false;
    tree.clear();
    FillTreePlants(db, &tree, CurrentDatabase.OrvantaName, CurrentFilter.RRID, CurrentFilter.Name);
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), QStringLiteral("Plant base - Pumps"));
    // Only plant A appears, because M1 is the filter's one machine and plant B has none in it.
    EXPECT_EQ(tree.topLevelItem(0)->childCount(), 1);

    // Opening a database resets both.
    ResetTreeFilters();
    EXPECT_EQ(CurrentFilter.RRID, 0);
    EXPECT_FALSE(TreeDateFilter.Enabled);
    EXPECT_EQ(TreeDateFilter.Day, 0);
}

TEST_F(RouteEditor, TheCalendarOpensBesideItsButtonWithTheBottomsLevel)
{
    AddM1(pumps);
    frmRouteFilter dialog(nullptr, &db);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.lvRoute->setCurrentItem(FindRouteListItem(dialog.lvRoute, QStringLiteral("R") + QString::number(pumps)));
    dialog.cmdChange_Click();
    QTest::mouseClick(dialog.Check1, Qt::LeftButton);
    ASSERT_TRUE(dialog.Command1->isEnabled());
    // Measured in screen coordinates, to be comparable with the calendar's frame, and before the
    // click, which blocks while the calendar is open.
    const QRect button(dialog.Command1->mapToGlobal(QPoint(0, 0)), dialog.Command1->size());
    QRect frame;
    // Runs inside the calendar's own event loop. Without it the click below would never return. A
    // failed ASSERT leaves only this lambda, so the check for an empty frame afterwards stops the
    // test itself.
    QTimer::singleShot(0, [&frame] {
        auto *calendar = qobject_cast<frmCalendar *>(QApplication::activeModalWidget());
        ASSERT_NE(calendar, nullptr);
        EXPECT_TRUE(calendar->isVisible());
        QApplication::processEvents();
        frame = calendar->frameGeometry();
        calendar->reject();
    });
    QTest::mouseClick(dialog.Command1, Qt::LeftButton);
    ASSERT_FALSE(frame.isEmpty());
    // The frame, title bar included, ends level with the button, right of it.
    EXPECT_GT(frame.height(), dialog.Command1->height());
    EXPECT_EQ(frame.bottom(), button.bottom());
    // QRect::right() is the last pixel inside the rectangle. A button at x = 100 that is 24 wide
    // has right() 123, so the calendar starts at 124.
    EXPECT_EQ(frame.left(), button.right() + 1);
}

namespace {

// Runs `use` on the modal window of class T once it is shown and active
// (it may be shown by a click that waits until it closes).
template <typename T>
void WhenModalShown(const std::function<void(T *)> &use)
{
    // The function returns before the window exists, so the timer lives on the heap and disposes
    // of itself. For the same reason the lambda holds its own copy of `use`.
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, use] {
        auto *window = qobject_cast<T *>(QApplication::activeModalWidget());
        // With modal windows stacked, only the topmost is looked at, so a poll for another class
        // keeps waiting. Being visible is not enough, because focus checks need the window to be
        // active.
        if (window == nullptr || !window->isVisible() || QApplication::activeWindow() != window)
            return;
        // Stopped before `use` runs: that call may open another modal window, whose event loop
        // would let the timer fire again and run it twice.
        poll->stop();
        poll->deleteLater();
        use(window);
    });
    poll->start();
}

} // namespace

// The filter chooser opened by its command over the main window: whenever it
// becomes active again, after the calendar and after the route editor over it
// have closed, the list has the focus, so Enter runs Change on the row chosen
// by the arrow keys instead of pressing the button that opened them again.
// (A window manager gives the chooser back its activation when a window over
// it closes: the "wm" run.)
TEST_F(RouteEditor, TheFilterListTakesTheFocusWheneverTheChooserBecomesActive)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "a window's activation comes from a window manager";
    AddM1(pumps);
    // ShowRouteFilter takes no database argument, so the global connection is opened on the
    // fixture's file.
    ASSERT_TRUE(CurrentDatabase.Connection->OpenSqlite(path));
    MdiWindowOpener main;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main.Main));
    // Set at the very end of the callback. It stays false if the chooser never became active or an
    // ASSERT left the callback early.
    bool checked = false;
    WhenModalShown<frmRouteFilter>([&](frmRouteFilter *dialog) {
        // Closes the chooser on every way out of the callback, including a failed ASSERT;
        // otherwise ShowRouteFilter would wait forever.
        const auto close = qScopeGuard([dialog] { dialog->close(); });
        QTreeWidget *list = dialog->lvRoute;
        EXPECT_TRUE(list->hasFocus());
        const auto clickRow = [list](qint32 rrid) {
            QTreeWidgetItem *row = FindRouteListItem(list, QStringLiteral("R") + QString::number(rrid));
            ASSERT_NE(row, nullptr);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row).center());
        };
        const auto backWithTheFocusOnTheList = [dialog, list] {
            // Activation comes back from the window manager some time after the upper window
            // closes, so it is waited for before the focus is examined.
            EXPECT_TRUE(QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; }));
            QApplication::processEvents();
            EXPECT_EQ(QApplication::focusWidget(), list);
        };
        // The day: "Specify date" on the filter, the calendar closed by Esc.
        clickRow(pumps);
        QTest::mouseClick(dialog->cmdChange, Qt::LeftButton);
        ASSERT_EQ(dialog->PendingKey(), pumps);
        QTest::mouseClick(dialog->Check1, Qt::LeftButton);
        ASSERT_TRUE(dialog->Command1->isEnabled());
        int calendars = 0;
        // Registered before the click that opens the calendar, since that click returns only when
        // the calendar has closed.
        WhenModalShown<frmCalendar>([&calendars](frmCalendar *calendar) {
            ++calendars;
            QTest::keyClick(calendar, Qt::Key_Escape);
        });
        QTest::mouseClick(dialog->Command1, Qt::LeftButton);
        ASSERT_EQ(calendars, 1);
        backWithTheFocusOnTheList();
        // Home to "No Filter", Enter: Change takes it; no calendar opens again.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The pending key goes from pumps to 0, which shows that Enter ran Change on the first
        // row. Had it pressed the calendar's button, the chooser would not be the topmost modal
        // window.
        EXPECT_EQ(dialog->PendingKey(), 0);
        EXPECT_EQ(QApplication::activeModalWidget(), dialog);

        // The route editor on the filter, closed by its close box.
        clickRow(pumps);
        int editors = 0;
        WhenModalShown<frmRouteEdit>([&editors](frmRouteEdit *editor) {
            ++editors;
            editor->close();
        });
        QTest::mouseClick(dialog->cmdShow, Qt::LeftButton);
        ASSERT_EQ(editors, 1);
        backWithTheFocusOnTheList();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The pending key was still 0 after the row was clicked, so the change to pumps comes from
        // this Enter.
        EXPECT_EQ(dialog->PendingKey(), pumps);
        EXPECT_EQ(QApplication::activeModalWidget(), dialog);
        checked = true;
    });
    ShowRouteFilter();
    EXPECT_TRUE(checked);
    CurrentDatabase.Connection->Close();
}

TEST(RouteTransferReport, AnswersByTheWayTheDialogEnds)
{
    {
        frmRouteTransferError dialog;
        // The answer starts as "CANCEL" and the close box leaves it so, whereas Esc sets "Cancel".
        // The difference in case tells the two endings apart, so comparisons must respect it.
        EXPECT_EQ(dialog.RetValue(), QStringLiteral("CANCEL"));
        dialog.show();
        dialog.close();
        EXPECT_EQ(dialog.RetValue(), QStringLiteral("CANCEL"));
    }
    {
        frmRouteTransferError dialog;
        dialog.cmdOK_Click();
        EXPECT_EQ(dialog.RetValue(), QStringLiteral("OK"));
    }
    {
        frmRouteTransferError dialog;
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_EQ(dialog.RetValue(), QStringLiteral("Cancel"));
    }
    {
        frmRouteTransferError dialog;
        // With the Cancel button disabled, Esc must neither close the dialog nor change its
        // answer.
        dialog.cmdCancel->setEnabled(false);
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.RetValue(), QStringLiteral("CANCEL"));
        EXPECT_TRUE(dialog.Text1->isReadOnly());
    }
}

TEST(RouteOpeners, TheMainWindowsRouteToolsReachTheirWindows)
{
    // The registry is process-wide, so it is emptied first to make sure the names found below come
    // from RegisterRouteCommands, and emptied again at the end for the tests that follow.
    ResetCommandRegistry();
    RegisterRouteCommands();
    for (const char *name :
         {"ShowRouteEdit", "ShowFilterEdit", "ShowRouteFilter", "ShowInspectionCodes", "ExternalToFile"})
        EXPECT_TRUE(IsCommandRegistered(QLatin1String(name))) << name;
    // The hierarchy editor's collection settings of the Lumex, Brisel, K9 and K8 are provided.
    for (SettingsPanelKind kind : {SettingsPanelKind::LumexRoute, SettingsPanelKind::BriselRoute,
                                   SettingsPanelKind::VovizE9Route, SettingsPanelKind::VadizO8Route})
        EXPECT_TRUE(HasService<SettingsPanels>(ServiceKey(kind)));
    ResetCommandRegistry();
    ResetServices();
}

TEST_F(RouteEditor, CtrlIsSeenWhicheverControlHasTheFocus)
{
    auto editor = EditorWithM1(weekly);
    const std::vector<QWidget *> visited = ForEachTabStop(editor.get(), [&](QWidget *) {
        // The key goes to whichever child has the focus, not to the editor, so the editor has to
        // notice Ctrl from any of its controls.
        QTest::keyPress(QApplication::focusWidget(), Qt::Key_Control);
        EXPECT_TRUE(editor->CtrlFlag());
        EXPECT_TRUE(editor->cmdUp->isEnabled());
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Control);
        EXPECT_FALSE(editor->CtrlFlag());
        EXPECT_FALSE(editor->cmdDown->isEnabled());
    });
    // Makes sure the walk really reached both trees, since a walk that skipped them would pass
    // without testing them.
    EXPECT_NE(std::find(visited.begin(), visited.end(), editor->tvRoute), visited.end());
    EXPECT_NE(std::find(visited.begin(), visited.end(), editor->tvTreeView), visited.end());
}
