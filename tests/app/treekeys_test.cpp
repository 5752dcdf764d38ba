// The hierarchy trees of the windows, each opened by its command on the
// demonstration database: a node reached with the arrow keys is chosen as a
// click on it chooses it.
#include "demoprogram.h"
#include "database/routestore.h"
#include "database/ui/hierarchytreewidget.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTextEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>
#include <gtest/gtest.h>

namespace {

// The tree of `window` named `name`; else its first tree without a header.
QTreeWidget *TreeKeysTree(QWidget *window, const char *name)
{
    const QList<QTreeWidget *> trees = window->findChildren<QTreeWidget *>();
    for (QTreeWidget *tree : trees)
        if (tree->objectName() == QLatin1String(name))
            return tree;
    for (QTreeWidget *tree : trees)
        if (tree->isHeaderHidden())
            return tree;
    return nullptr;
}

// Runs `inspect` once on the shown window of class `className` (none is
// shown before `open`) as soon as its tree is filled (a modal one while it is
// shown), then closes it; true when it was seen.
bool TreeKeysWhenFilled(const char *className, const char *treeName, const std::function<void(QWidget *)> &inspect,
                        const std::function<void()> &open)
{
    bool seen = false;
    bool busy = false;
    QTimer poll;
    poll.setInterval(30);
    auto look = [&] {
        if (seen || busy)
            return;
        for (QWidget *w : QApplication::allWidgets()) {
            if (!w->isVisible() || qstrcmp(w->metaObject()->className(), className) != 0)
                continue;
            QTreeWidget *tree = TreeKeysTree(w, treeName);
            if (tree == nullptr || tree->topLevelItemCount() == 0)
                continue;
            seen = true;
            busy = true;
            QPointer<QWidget> window(w);
            inspect(w);
            busy = false;
            // Closed as a user closes it: a child window by its frame.
            if (auto *frame = window ? qobject_cast<QMdiSubWindow *>(window->parentWidget()) : nullptr)
                frame->close();
            else if (window)
                window->close();
            return;
        }
    };
    QObject::connect(&poll, &QTimer::timeout, look);
    poll.start();
    open();
    QTest::qWaitFor([&] { look(); return seen; }, 3000);
    poll.stop();
    return seen;
}

// What a user sees of `window`: the nodes of `tree`, and each other
// control's kind, name, whether it is shown and enabled, and its text; each
// other list's rows.
QStringList TreeKeysLook(QWidget *window, const QTreeWidget *tree)
{
    QStringList look{window->windowTitle()};
    // The tree's nodes (a plant's machines are read when it is chosen), open
    // or not.
    QString nodes;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(tree)); *it; ++it)
        nodes += TreeNodeKeyOf(*it) + QLatin1Char(' ');
    look << nodes;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (w == tree || tree->isAncestorOf(w))
            continue;
        QString text;
        if (auto *label = qobject_cast<QLabel *>(w))
            text = label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            text = button->text() + (button->isChecked() ? QStringLiteral(" [x]") : QString());
        else if (auto *line = qobject_cast<QLineEdit *>(w))
            text = line->text();
        else if (auto *edit = qobject_cast<QTextEdit *>(w))
            text = edit->toPlainText();
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
            text = plain->toPlainText();
        else if (auto *status = qobject_cast<QStatusBar *>(w))
            text = status->currentMessage();
        else if (auto *view = qobject_cast<QAbstractItemView *>(w); view && view->model()) {
            const QAbstractItemModel *model = view->model();
            for (int r = 0; r < model->rowCount() && r < 50; ++r)
                text += model->index(r, 0).data().toString() + QLatin1Char('|');
        } else if (!w->isWindow()) {
            // A frame or panel: whether it is shown is what counts.
        }
        look << QStringLiteral("%1 %2 %3%4 %5")
                    .arg(QLatin1String(w->metaObject()->className()), w->objectName())
                    .arg(w->isVisibleTo(window) ? QLatin1Char('V') : QLatin1Char('-'))
                    .arg(w->isEnabled() ? QLatin1Char('E') : QLatin1Char('-'))
                    .arg(text);
    }
    return look;
}

// The first node under `parent` (the top level when null) whose key begins
// with `letter`.
QTreeWidgetItem *TreeKeysFirst(QTreeWidget *tree, QTreeWidgetItem *parent, QChar letter)
{
    const int count = parent != nullptr ? parent->childCount() : tree->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem *node = parent != nullptr ? parent->child(i) : tree->topLevelItem(i);
        if (TreeNodeKeyOf(node).startsWith(letter))
            return node;
    }
    return nullptr;
}

struct TreeKeysCase
{
    const char *tool;   // the command that opens the window
    const char *window; // its class
    const char *tree;   // the tree's name
    // The first plant's first machine is chosen; with `plantOnly`, the
    // first plant (a tree whose plants open only when their box is checked).
    bool plantOnly = false;
};

// How the window looks once its first machine is chosen: by clicks on the
// root, the first plant and its first machine, or by the keys (Home, Down to
// the plant, Right to open it, Down to the machine).
QStringList TreeKeysChooseMachine(frmMain &main, const TreeKeysCase &c, bool keys, QStringList *opened)
{
    QStringList look;
    const bool seen = TreeKeysWhenFilled(
        c.window, c.tree,
        [&](QWidget *window) {
            QApplication::processEvents();
            QTreeWidget *tree = TreeKeysTree(window, c.tree);
            ASSERT_NE(tree, nullptr);
            ASSERT_GT(tree->topLevelItemCount(), 0);
            if (opened != nullptr)
                *opened = TreeKeysLook(window, tree);
            QTreeWidgetItem *root = tree->topLevelItem(0);
            if (keys) {
                window->activateWindow();
                tree->setFocus();
                QTest::keyClick(tree, Qt::Key_Home);
                QTest::keyClick(tree, Qt::Key_Down);
                QApplication::processEvents();
                QTreeWidgetItem *plant = tree->currentItem();
                ASSERT_NE(plant, nullptr);
                ASSERT_TRUE(TreeNodeKeyOf(plant).startsWith(QLatin1Char('I'))) << TreeNodeKeyOf(plant).toStdString();
                if (!c.plantOnly) {
                    QTest::keyClick(tree, Qt::Key_Right);
                    QTest::keyClick(tree, Qt::Key_Down);
                }
            } else {
                auto click = [tree](QTreeWidgetItem *node) {
                    tree->scrollToItem(node);
                    QApplication::processEvents();
                    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
                };
                click(root);
                QTreeWidgetItem *plant = TreeKeysFirst(tree, root, QLatin1Char('I'));
                ASSERT_NE(plant, nullptr);
                click(plant);
                if (!c.plantOnly) {
                    QTreeWidgetItem *machine = TreeKeysFirst(tree, plant, QLatin1Char('M'));
                    ASSERT_NE(machine, nullptr);
                    click(machine);
                }
            }
            QApplication::processEvents();
            ASSERT_NE(tree->currentItem(), nullptr);
            EXPECT_TRUE(TreeNodeKeyOf(tree->currentItem()).startsWith(QLatin1Char(c.plantOnly ? 'I' : 'M')))
                << TreeNodeKeyOf(tree->currentItem()).toStdString();
            look = TreeKeysLook(window, tree);
        },
        [&] { main.ABar2_ToolClick(QString::fromLatin1(c.tool)); });
    EXPECT_TRUE(seen) << c.window;
    main.CloseAllWindows();
    QApplication::processEvents();
    return look;
}

} // namespace

// Every window whose hierarchy tree acts on a node click: the machine chosen
// with the keys leaves the window as a click on it leaves it, and that is not
// how the window opened.
TEST(TreeKeys, EachTreeChoosesTheNodeTheKeysReachAsAClickDoes)
{
    DemoProgram program;
    frmMain &main = program.Main();
    ASSERT_TRUE(CurrentDatabase.IsOpen);
    // A route, so that the route editor's database tree reads a plant's
    // machines when the plant is chosen.
    const auto route = InsertRoute(*CurrentDatabase.Connection, QStringLiteral("Round 1"), RouteKind::Route, nullptr);
    ASSERT_TRUE(route);
    ASSERT_EQ(*route, 1);
    const TreeKeysCase cases[] = {
        {"butVMachinePlots", "frmTrendSpecView", "tvTreeView"},
        {"butRMachineReport", "frmHistoryReport", "tvTreeView"},
        {"butRMachineDesc", "frmMachineReport", "tvTreeView"},
        {"butRJobReport", "frmJobReport", "tvTreeView"},
        {"butRBalancing", "frmK8BalancingReport", "tvTreeView"},
        {"butRDiag", "frmDiag", "tvTreeView"},
        {"butVSelection", "frmViewLoad", "tvTreeView"},
        {"butVListView", "frmListView", "tvTreeView"},
        {"butVQuickView", "frmQuickView", "tvTreeView"},
        {"butTBEdit", "frmDatabaseEdit", "tvTreeView"},
        {"butTotalReport", "frmReportTotal", "tvTreeView"},
        {"butGraphViewEditor", "frmGWEGraphEditor", "TvData", true},
        {"butDRouteEdit", "frmRouteEdit", "tvTreeView"},
    };
    for (const TreeKeysCase &c : cases) {
        SCOPED_TRACE(c.window);
        QStringList opened;
        const QStringList clicked = TreeKeysChooseMachine(main, c, false, &opened);
        const QStringList keyed = TreeKeysChooseMachine(main, c, true, nullptr);
        EXPECT_FALSE(clicked.isEmpty());
        EXPECT_NE(clicked, opened) << "a click on a machine changes nothing";
        QStringList differ;
        for (const QString &line : keyed)
            if (!clicked.contains(line))
                differ << QStringLiteral("keys:   ") + line;
        for (const QString &line : clicked)
            if (!keyed.contains(line))
                differ << QStringLiteral("clicks: ") + line;
        EXPECT_TRUE(differ.isEmpty()) << differ.join(QLatin1Char('\n')).toStdString();
    }
}
