/*
 * Builds route trees by reading rows with ReadRouteTree, turning them into a flat node list with
 * RouteTreeNodes and hanging each node under the parent its key names. FillWhole replaces the tree
 * and creates the root "R"; the machine and point fills extend an existing tree and return early
 * when the node they build on is absent. Both paths end in AddMissing, which looks nodes up by
 * key, so repeating a lower fill adds no duplicates.
 */
#include "routes/ui/routetreewidget.h"

#include "database/connection.h"
#include "database/routestore.h"
#include "database/ui/hierarchytreewidget.h"
#include "routes/routetree.h"

#include <QApplication>
#include <QTreeWidget>

namespace {

// Shows the wait pointer for the lifetime of the object, so the early returns in the fills restore
// it too. Without a QApplication it does nothing.
class RoutetreewidgetBusyPointer
{
public:
    RoutetreewidgetBusyPointer() : m_active(qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr)
    {
        if (m_active)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~RoutetreewidgetBusyPointer()
    {
        if (m_active)
            QApplication::restoreOverrideCursor();
    }
    // Override cursors form a stack; a copy would restore twice for one set.
    RoutetreewidgetBusyPointer(const RoutetreewidgetBusyPointer &) = delete;
    RoutetreewidgetBusyPointer &operator=(const RoutetreewidgetBusyPointer &) = delete;

private:
    bool m_active;
};

bool IsTriaxialPicture(int picture)
{
    // The three consecutive pictures from TriaxialX on count, and the excluded one, which is
    // tested separately.
    return (picture >= RoutePicture::TriaxialX && picture <= RoutePicture::TriaxialX + 2)
        || picture == RoutePicture::TriaxialExcluded;
}

QTreeWidgetItem *AddNode(QTreeWidget *tree, QTreeWidgetItem *parent, const QString &key, const QString &text,
                         int picture, const QString &tag)
{
    auto *item = new QTreeWidgetItem;
    item->setText(0, text);
    item->setData(0, TreeNodeKeyRole, key);
    SetTreeNodePicture(item, picture);
    if (!tag.isEmpty())
        SetRouteNodeTag(item, tag);
    if (parent)
        parent->addChild(item);
    else
        tree->addTopLevelItem(item);
    return item;
}

// Adds the nodes that are missing, each as the last child of its parent.
void AddMissing(QTreeWidget *tree, const QVector<RouteTreeNode> &nodes, bool tagTriaxialPoints = true)
{
    // Parents must come before their children in `nodes`: a node whose parent is not in the tree
    // yet is dropped, and so is what hangs below it.
    for (const RouteTreeNode &node : nodes) {
        if (FindTreeNode(tree, node.Key) != nullptr)
            continue;
        QTreeWidgetItem *parent = FindTreeNode(tree, node.ParentKey);
        if (parent == nullptr)
            continue;
        QTreeWidgetItem *item = AddNode(tree, parent, node.Key, node.Text, node.Picture, node.Tag);
        // A triaxial direction marks its parent point. This is reached only for a direction added
        // just now, since one already present was skipped above.
        if (tagTriaxialPoints && node.Key.startsWith(QLatin1Char('D')) && IsTriaxialPicture(node.Picture))
            SetRouteNodeTag(parent, TriaxialTag());
        if (node.Key.startsWith(QLatin1Char('M')))
            item->setExpanded(false);
    }
}

// `byKey` selects the instrument variant: it sets the order of the read, keeps the levels read
// before a failure, and leaves the points untagged.
void FillWhole(DbConnection &connection, QTreeWidget *tree, qint32 routeKey, const QString &routeName, bool byKey)
{
    if (routeKey == 0)
        return;
    RoutetreewidgetBusyPointer busy;
    // The instrument tree keeps the levels read before a read that failed;
    // the route editor's tree shows its root alone then.
    RouteTreeRows readSoFar;
    auto rows = ReadRouteTree(connection, RouteTreeScope::Route, routeKey, byKey, &readSoFar);
    const bool partial = !rows && byKey;
    // Cleared only after the read, so the old tree stays in place while the database is busy.
    tree->clear();
    // After a failed read with `byKey` false this is false, so the root gets the ordinary route
    // picture; with `byKey` true it depends on whether any plants were read.
    const bool empty = partial ? readSoFar.Plants.isEmpty() : rows && rows->Plants.isEmpty();
    QTreeWidgetItem *root = AddNode(tree, nullptr, QStringLiteral("R"), routeName,
                                    empty ? RoutePicture::EmptyRoute : RoutePicture::Route, QString());
    if (rows || partial) {
        QVector<RouteTreeNode> nodes = RouteTreeNodes(rows ? *rows : readSoFar);
        // The instrument trees keep a vibration point's tag empty: only the
        // route editor marks the points of triaxial directions.
        if (byKey)
            for (RouteTreeNode &node : nodes)
                if (node.Key.startsWith(QLatin1Char('S')))
                    node.Tag.clear();
        // Passing false here matters as much as clearing the tags above: otherwise AddMissing
        // would tag the points again from their triaxial directions.
        AddMissing(tree, nodes, !byKey);
    }
    root->setExpanded(true);
    for (int i = 0; i < root->childCount(); ++i)
        root->child(i)->setExpanded(true);
    tree->setCurrentItem(root);
}

} // namespace

QString RouteNodeTag(const QTreeWidgetItem *item)
{
    return item ? item->data(0, RouteTagRole).toString() : QString();
}

void SetRouteNodeTag(QTreeWidgetItem *item, const QString &tag)
{
    if (item)
        item->setData(0, RouteTagRole, tag);
}

int RouteNodePicture(const QTreeWidgetItem *item)
{
    // An item without a stored picture also gives 0, because an invalid variant converts to 0.
    return item ? item->data(0, TreePictureRole).toInt() : 0;
}

void FillRouteTree(DbConnection &connection, QTreeWidget *tree, qint32 routeKey, const QString &routeName)
{
    FillWhole(connection, tree, routeKey, routeName, false);
}

void FillInstrumentRouteTree(DbConnection &connection, QTreeWidget *tree, qint32 routeKey, const QString &routeName)
{
    FillWhole(connection, tree, routeKey, routeName, true);
}

void FillRouteTreeMachines(DbConnection &connection, QTreeWidget *tree, qint32 plantRouteKey, const QString &plantName)
{
    if (plantRouteKey == 0)
        return;
    QTreeWidgetItem *root = FindTreeNode(tree, QStringLiteral("R"));
    if (root == nullptr)
        return;
    RoutetreewidgetBusyPointer busy;
    const QString plantKey = QStringLiteral("F") + QString::number(plantRouteKey);
    QTreeWidgetItem *plant = FindTreeNode(tree, plantKey);
    // The plant is added before its machines are read, for example as "F7" for key 7, so it stays
    // in the tree even if that read fails. A new plant goes last under the root, whatever its
    // place in the route.
    if (plant == nullptr)
        plant = AddNode(tree, root, plantKey, plantName, RoutePicture::Plant, QString());
    const auto rows = ReadRouteTree(connection, RouteTreeScope::Plant, plantRouteKey);
    if (!rows)
        return;
    AddMissing(tree, RouteTreeNodes(*rows));
    root->setExpanded(true);
    plant->setExpanded(true);
}

void FillRouteTreePoints(DbConnection &connection, QTreeWidget *tree, qint32 machineRouteKey)
{
    if (machineRouteKey == 0)
        return;
    // Checked before reading, since without the machine node AddMissing would have nowhere to put
    // the points.
    if (FindTreeNode(tree, QStringLiteral("M") + QString::number(machineRouteKey)) == nullptr)
        return;
    RoutetreewidgetBusyPointer busy;
    const auto rows = ReadRouteTree(connection, RouteTreeScope::Machine, machineRouteKey);
    if (rows)
        AddMissing(tree, RouteTreeNodes(*rows));
}
