// Tools of the main window that follow the plot windows, on the
// demonstration database as the program starts on it: "Arrange machine
// plots" after the machine-plots viewer.
#include "demoprogram.h"
#include "app/ui/commandbar.h"
#include "common/ui/windowregistry.h"
#include "spectrum/ui/frmspectru.h"
#include "trend/ui/frmtrend.h"
#include "trend/ui/frmtrendspecview.h"

#include <QAction>
#include <QApplication>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

namespace {

QTreeWidgetItem *PlotToolsNode(QTreeWidget *tree, const QString &text)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == text)
            return *it;
    return nullptr;
}

} // namespace

TEST(PlotWindowTools, ArrangeMachinePlotsStaysUntilTheLastPlotWindowOfTheSetCloses)
{
    DemoProgram program;
    frmMain &main = program.Main();
    ASSERT_TRUE(CurrentDatabase.IsOpen);
    QAction *arrange = main.ABar2()->ToolAction(QStringLiteral("popWindow"), QStringLiteral("butWArrMachinePlots"));
    ASSERT_NE(arrange, nullptr);
    EXPECT_FALSE(arrange->isVisible());

    main.ABar2_ToolClick(QStringLiteral("butVMachinePlots"));
    QApplication::processEvents();
    const auto launchers = main.findChildren<frmTrendSpecView *>(); // owned by the main window
    ASSERT_EQ(launchers.size(), 1);
    frmTrendSpecView *launcher = launchers.first();
    // Down to the fan through the tree, as clicks take it.
    for (const char *name : {"Demo Plant", "Supply Fan F-201"}) {
        QTreeWidgetItem *node = PlotToolsNode(launcher->Tree(), QString::fromLatin1(name));
        ASSERT_NE(node, nullptr) << name;
        launcher->Tree()->setCurrentItem(node);
        launcher->tvTreeView_NodeClick();
    }
    ASSERT_GE(launcher->ListKeys().size(), 2);
    launcher->cmdShow_Click();
    QApplication::processEvents();
    const QList<frmTrend *> trends = OpenWindowsOf<frmTrend>();
    ASSERT_GE(trends.size(), 2);
    ASSERT_EQ(OpenWindowsOf<frmSpectru>().size(), trends.size());
    EXPECT_TRUE(arrange->isVisible());

    // Each trend window takes its spectrum window along; the tool stays while
    // any plot window of the set is open.
    for (qsizetype i = 0; i + 1 < trends.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(UnloadWindow(trends[i]));
        QApplication::processEvents();
        EXPECT_EQ(OpenWindowsOf<frmSpectru>().size(), trends.size() - i - 1);
        EXPECT_TRUE(arrange->isVisible());
    }
    ASSERT_TRUE(UnloadWindow(trends.last()));
    QApplication::processEvents();
    EXPECT_TRUE(OpenWindowsOf<frmSpectru>().isEmpty());
    EXPECT_FALSE(arrange->isVisible());
}
