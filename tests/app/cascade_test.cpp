// Window > Cascade as the user gives it, on the machine plots of View >
// Machine plots: every window keeps a usable size inside the client area, and
// the window laid over it leaves a part of its title bar in sight.
#include "demoprogram.h"
#include "app/ui/commandbar.h"
#include "database/currentdatabase.h"
#include "database/hierarchytree.h"
#include "database/ui/hierarchytreewidget.h"
#include "trend/ui/frmtrendspecview.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// The demonstration machine with the most machine plots.
qint32 CascadeBusiestMachine()
{
    qint32 best = 0;
    size_t most = 0;
    if (auto rows = CurrentDatabase.Connection->Select(QStringLiteral("SELECT MachineID FROM Machine")))
        for (const QVariantList &row : rows->rows) {
            const auto entries = ReadDirectionListRows(*CurrentDatabase.Connection, row.value(0).toInt(), 0);
            if (entries && size_t(entries->size()) > most) {
                most = size_t(entries->size());
                best = row.value(0).toInt();
            }
        }
    return best;
}

QTreeWidgetItem *CascadeNode(QTreeWidget *tree, const QString &key)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (TreeNodeKeyOf(*it) == key)
            return *it;
    return nullptr;
}

} // namespace

TEST(Cascade, EveryMachinePlotKeepsAUsableSizeAndItsTitleInSight)
{
    DemoProgram program;
    frmMain &main = program.Main();
    ASSERT_TRUE(CurrentDatabase.IsOpen);
    const qint32 machine = CascadeBusiestMachine();
    ASSERT_GT(machine, 0);
    const auto machinePlant =
        CurrentDatabase.Connection->SelectValue(QStringLiteral("SELECT PlantID FROM Machine WHERE MachineID = ?"), {machine});
    ASSERT_TRUE(machinePlant);
    CommandBar *bar = main.ABar2();

    // View > Machine plots: the launcher, the machine chosen in its tree, Show.
    bar->ToolAction(QStringLiteral("popView"), QStringLiteral("butVMachinePlots"))->trigger();
    frmTrendSpecView *launcher = nullptr;
    for (QWidget *w : QApplication::allWidgets())
        if (auto *l = qobject_cast<frmTrendSpecView *>(w); l && !launcher)
            launcher = l;
    ASSERT_NE(launcher, nullptr);
    QTreeWidgetItem *plant = CascadeNode(launcher->Tree(), QStringLiteral("I%1").arg(machinePlant->toInt()));
    ASSERT_NE(plant, nullptr);
    launcher->Tree()->setCurrentItem(plant);
    launcher->tvTreeView_NodeClick();
    QTreeWidgetItem *node = CascadeNode(launcher->Tree(), QStringLiteral("M%1").arg(machine));
    ASSERT_NE(node, nullptr);
    launcher->Tree()->setCurrentItem(node);
    launcher->tvTreeView_NodeClick();
    ASSERT_GE(launcher->ListKeys().size(), 5);
    launcher->cmdShow_Click();
    QApplication::processEvents();

    QMdiArea *area = main.MdiArea();
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *w : area->subWindowList(QMdiArea::StackingOrder))
        if (w->isVisible() && !w->isMinimized())
            windows.append(w);
    ASSERT_GE(windows.size(), 20); // the demonstration pump has 23

    // Window > Cascade.
    bar->ToolAction(QStringLiteral("popWindow"), QStringLiteral("butWArrCascade"))->trigger();
    QApplication::processEvents();
    windows.clear();
    for (QMdiSubWindow *w : area->subWindowList(QMdiArea::StackingOrder))
        if (w->isVisible() && !w->isMinimized())
            windows.append(w);
    const QRect client = area->viewport()->rect();
    for (int i = 0; i < windows.size(); ++i) {
        QMdiSubWindow *w = windows[i];
        SCOPED_TRACE(w->windowTitle().toStdString() + " #" + std::to_string(i));
        const QRect frame = w->geometry();
        EXPECT_TRUE(client.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                            << frame.height();
        EXPECT_GE(frame.width(), client.width() / 2);
        EXPECT_GE(frame.height(), client.height() / 2);
        ASSERT_NE(w->widget(), nullptr);
        EXPECT_GE(w->widget()->height(), client.height() / 3);
        // The window laid over it next leaves a piece of its title bar in sight.
        if (i + 1 < windows.size()) {
            const int titleY = frame.y() + std::max(1, w->widget()->y() / 2);
            const QRect next = windows[i + 1]->geometry();
            EXPECT_TRUE(!next.contains(frame.x() + 2, titleY) || !next.contains(frame.right() - 2, titleY))
                << frame.x() << "," << frame.y() << " under " << next.x() << "," << next.y();
            EXPECT_NE(frame.topLeft(), next.topLeft());
        }
    }
}
