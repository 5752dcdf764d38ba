// The overview windows of orv_uishot on the demonstration database: the quick
// view showing a direction of the cooling-water pump, the list view with the
// pump's days, and the view loader with a selection.

#include "common/ui/windowregistry.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/hierarchylookup.h"
#include "database/ui/hierarchytreewidget.h"
#include "tools/uishot/startupnotices.h"
#include "views/ui/frmlistview.h"
#include "views/ui/frmquickview.h"
#include "views/ui/frmviewload.h"

#include <QApplication>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <functional>

namespace {

// Clicks the node of `key` as the user would, opening it to show its children.
QTreeWidgetItem *ClickNode(QTreeWidget *tree, const QString &key)
{
    QTreeWidgetItem *node = FindTreeNode(tree, key);
    if (node == nullptr)
        return nullptr;
    tree->setCurrentItem(node);
    emit tree->itemClicked(node, 0);
    node->setExpanded(true);
    return node;
}

// Clicks every plant until the machine's node is in the tree, then the machine.
QTreeWidgetItem *ReachMachine(QTreeWidget *tree, qint32 machineId)
{
    const QString machineKey = QStringLiteral("M") + QString::number(machineId);
    QTreeWidgetItem *root = tree->topLevelItem(0);
    for (int i = 0; root != nullptr && i < root->childCount() && FindTreeNode(tree, machineKey) == nullptr; ++i)
        ClickNode(tree, TreeNodeKeyOf(root->child(i)));
    return ClickNode(tree, machineKey);
}

// The first direction node under a machine node.
QTreeWidgetItem *FirstDirection(QTreeWidgetItem *machine)
{
    for (int p = 0; machine != nullptr && p < machine->childCount(); ++p) {
        QTreeWidgetItem *point = machine->child(p);
        for (int d = 0; d < point->childCount(); ++d) {
            if (TreeNodeKeyOf(point->child(d)).startsWith(QLatin1Char('D')))
                return point->child(d);
        }
    }
    return nullptr;
}

} // namespace

// "orv_uishot --overview quickview.png listview.png viewload.png": the quick
// view with the pump's first direction clicked; the list view with the pump's
// days and its newest day chosen; the view loader holding the direction, its
// newest spectrum and envelope spectrum, showing the direction's measurements.
bool GrabOverviewWindows(const QStringList &paths, const std::function<bool(const QString &)> &grab)
{
    if (paths.size() < 3)
        return false;
    const auto machine = FindMachineByNamePrefix(*CurrentDatabase.Connection, QStringLiteral("Cooling Water Pump"));
    if (!machine)
        return false;
    // The start-up notice and tip would cover the windows.
    CloseStartupNotices();
    frmQuickView *quick = OpenQuickView();
    QTreeWidget *tree = quick->tvTreeView();
    QTreeWidgetItem *machineNode = ReachMachine(tree, *machine);
    if (QTreeWidgetItem *direction = FirstDirection(machineNode)) {
        direction->parent()->setExpanded(true);
        ClickNode(tree, TreeNodeKeyOf(direction));
    }
    QApplication::processEvents();
    bool ok = grab(paths.at(0));
    UnloadWindow(quick);

    frmListView *list = OpenListView();
    ReachMachine(list->tvTreeView(), *machine);
    if (QTreeWidgetItem *day = list->lvList()->topLevelItem(1)) {
        list->lvList()->setCurrentItem(day);
        list->DayChosen();
    }
    QApplication::processEvents();
    ok = grab(paths.at(1)) && ok;
    UnloadWindow(list);

    frmViewLoad *loader = OpenViewLoad();
    QTreeWidgetItem *direction = FirstDirection(ReachMachine(loader->tvTreeView(), *machine));
    if (direction != nullptr) {
        direction->parent()->setExpanded(true);
        ClickNode(loader->tvTreeView(), TreeNodeKeyOf(direction));
        loader->AddTreeNodeToSelection();
        for (const char *kind : {"SP", "EN"}) {
            QTreeWidget *measurements = loader->List1();
            for (int i = 0; i < measurements->topLevelItemCount(); ++i) {
                if (TreeNodeKeyOf(measurements->topLevelItem(i)).startsWith(QLatin1String(kind))) {
                    measurements->setCurrentItem(measurements->topLevelItem(i));
                    loader->AddMeasurementToSelection();
                    break;
                }
            }
        }
    }
    QApplication::processEvents();
    ok = grab(paths.at(2)) && ok;
    loader->close();
    return ok;
}
