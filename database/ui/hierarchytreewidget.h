#pragma once

#include <QIcon>
#include <QList>
#include <QStringList>
#include <QTreeWidgetItem>
#include <QVariant>
#include <QString>
#include <QtGlobal>

#include <functional>

class DbConnection;
class QComboBox;
class QTreeWidget;

// Fills the hierarchy trees and lists of the windows from the reads of
// database/hierarchytree.h. Nodes carry their TreeNodeKey ("R", "I12", "M7",
// "S3", "D40" ...) in TreeNodeKeyRole of column 0 and their picture index
// (1-based, of the main window's tree image list) in TreePictureRole; the
// icon is the image provider's picture of that index.
//
// The tree is filled level by level on demand: the root and the plants when
// a window loads, a plant's machines and a machine's points with their
// directions when the user clicks the node (which must be the tree's current
// node: a node that already has children is not read again). Every routine
// shows the busy pointer while it reads, reports nothing, and leaves a level
// empty when its query fails; a node whose parent is missing or whose key is
// already in the tree is left out. The nodes a fill adds come with the
// pictures of their stored alarm states (read with their rows) when alarm
// pictures are shown; nodes already in the tree keep theirs (SetTreeAlarmIcons
// renews every node). The tree's key index is kept up to date as nodes come
// and go, so a fill costs in proportion to the nodes it adds.

constexpr int TreeNodeKeyRole = Qt::UserRole;
constexpr int TreePictureRole = Qt::UserRole + 1;

// The pictures of the tree image list by index; the main window installs its
// provider. Without one, nodes get no icon (the index is still stored).
void SetTreeImageProvider(std::function<QIcon(int index)> provider);
QIcon TreeImage(int index);


// The node key of an item ("" for none) and the item of a key (nullptr when
// missing).
QString TreeNodeKeyOf(const QTreeWidgetItem *item);
QTreeWidgetItem *FindTreeNode(const QTreeWidget *tree, const QString &nodeKey);
// Sets the picture index and its icon.
void SetTreeNodePicture(QTreeWidgetItem *item, int picture);
// The same with the picture's icon given (a list of many rows with one
// picture looks it up once).
void SetTreeNodePicture(QTreeWidgetItem *item, int picture, const QIcon &icon);

// Replaces every top-level row of a flat list with `rows` (taken over): the
// selection is cleared as QTreeWidget::clear clears it, then the old rows go
// in one removal and the new ones come in one insertion. Unlike clear(), the
// model is not reset, so the header keeps its measured size and the view
// lays out the rows once.
void ReplaceTopLevelItems(QTreeWidget *list, const QList<QTreeWidgetItem *> &rows);

// A row of a flat list made in one step. Its texts, the alignments of its
// columns (a table the list keeps, 0 for a column of the view's own
// alignment) and a few values of other roles are held as given and answered
// from there: a QTreeWidgetItem stores each value in a list of its column and
// role, one allocation at a time. Setting any value afterwards works as on
// any item.
class ListRowItem : public QTreeWidgetItem
{
public:
    struct Value
    {
        int Column = 0;
        int Role = 0;
        QVariant Data;
    };
    ListRowItem(QStringList texts, const int *alignments, int alignmentCount, QList<Value> values = {});

    QVariant data(int column, int role) const override;
    void setData(int column, int role, const QVariant &value) override;

private:
    QStringList m_texts;
    const int *m_alignments = nullptr;
    int m_alignmentCount = 0;
    QList<Value> m_values;
};

// Gives a list a horizontal header that measures each label once. Qt's own
// header measures every visible label again each time it lays out its
// sections, and a header whose last section stretches does that after every
// change of the list's rows. A label is measured again once its text, font,
// size hint or sort mark changes, or the header's font or style; a label with
// an icon is measured each time, as before. The header keeps the settings of
// the one it replaces; call this before the columns are sized or hidden.
void UseMeasuredHeader(QTreeWidget *list);

// Gives a list a delegate that measures each cell's contents once: a list
// with rows of one height measures its first row again after every change of
// rows, and its cells (a point's name, a date, a unit, a level) come again
// from list to list. A cell is measured again when what it shows changes
// (text, font, icon, alignment, check mark) or the list's style, style sheet,
// font or locale changes; a cell of a size hint of its own answers that.
void UseMeasuredCells(QTreeWidget *list);

// Clears the tree, adds the root "R" (text: root name, picture 1; in route
// mode "root - route" and " [day]" while the tree date filter is on,
// picture 2; "No connection to " before it when three reads failed), selects
// it, and adds the plants under it. After each failed read the current
// database is reconnected (ReconnectCurrentDatabase), whichever connection
// the tree reads.
void FillTreePlants(DbConnection &connection, QTreeWidget *tree, const QString &rootName, qint32 routeKey,
                    const QString &routeName);

// Adds the machines of plant `plantKey` under "I" + PlantID unless the
// current node already has children. A key of 0 does nothing.
void FillTreeMachines(DbConnection &connection, QTreeWidget *tree, qint32 plantKey, qint32 routeKey);

// Adds the points of machine `machineKey` under "M" + MachineID with the key
// letter and picture of their kind, each vibration point with its directions,
// unless the current node already has children. A key of 0 does nothing.
void FillTreePoints(DbConnection &connection, QTreeWidget *tree, qint32 machineKey, qint32 routeKey);

// The band trees' loaders of machine `machineKey` under its "M" node, in the
// route's order when `routeKey` is not 0, with the stored alarm pictures;
// nothing when the key is 0 or the current node already has children.
// LoadBandPoints adds the vibration points only ("S", no directions: the band
// view lists them apart); LoadBandDefinitions adds every point, the
// directions of the vibration points and under them their enabled bands
// ("B" + ID, pictured by the band's stored state).
void LoadBandPoints(DbConnection &connection, QTreeWidget *tree, qint32 machineKey, qint32 routeKey);
void LoadBandDefinitions(DbConnection &connection, QTreeWidget *tree, qint32 machineKey, qint32 routeKey);

// Puts the directions of one point back under its "S" node (after the node
// was moved), in TreeOrder; sets no alarm pictures.
void FillTreeDirections(DbConnection &connection, qint32 pointKey, QTreeWidget *tree);

// Gives every node the picture of its stored alarm state when the per-user
// setting "AlarmStatus"/"Enable" (default "1") is "1"; otherwise changes
// nothing. A node whose row cannot be read keeps its picture.
void SetTreeAlarmIcons(DbConnection &connection, QTreeWidget *tree);

// Stores the order now shown among the current node and its siblings
// (TreeOrder 1..n). Nothing for the root or an unknown letter. False when the
// order could not be stored (nothing changed then).
bool SaveTreeOrder(DbConnection &connection, QTreeWidget *tree);

// Fills a two-column list (a QTreeWidget without decoration): column 1
// "Selected directions" (message 535, nine tenths of the width), column 2
// "Order" (hidden), sorted by the order text. Rows: the machine's measured
// directions ("D" keys, order "1") then its non-vibration points ("H" keys,
// order = TreeOrder as text); the first row becomes current. A machine key
// of 0 leaves the two columns and no rows.
void FillDirectionList(DbConnection &connection, QTreeWidget *list, qint32 machineKey, qint32 routeKey);

// Lists the names of the machine's points except `excludedPointId`, each with
// its PointID as item data. True when the machine has a point (even if that
// is the excluded one), false when it has none or the read failed.
bool FillGearPointCombo(DbConnection &connection, qint32 machineKey, qint32 excludedPointId, QComboBox *combo);

// The graphic overview editor's tree. Every node has a check box (added
// clear; the fills never change it) and an index (GraphNodeIndexRole) from a
// counter the tree keeps: the root 1, then each added node the next number,
// which the editor uses as the index of the node's tag. Nodes: "R" the root
// (picture 1), "I" plants (3), "M" machines (4), under a machine its
// manual-entry points "H" (41) and the directions of its points "D" (6).
constexpr int GraphNodeIndexRole = Qt::UserRole + 2;
int GraphNodeIndex(const QTreeWidgetItem *item); // 0 for none
QTreeWidgetItem *FindGraphNode(const QTreeWidget *tree, int index);

// Clears the tree and adds the root (text `rootText`, with "No connection
// to " before it when the plants cannot be read) and the plants in
// TreeOrder, PlantID; the root becomes the current node and is expanded.
void FillGraphTreePlants(DbConnection &connection, QTreeWidget *tree, const QString &rootText);
// Adds the machines of the plant under "I" + PlantID, unless the current
// node already has children or the key is 0. A failed read adds nothing.
void FillGraphTreeMachines(DbConnection &connection, QTreeWidget *tree, qint32 plantId);
// Adds the nodes of ReadGraphTreePoints under "M" + MachineID, unless the
// current node already has children or the key is 0.
void FillGraphTreePoints(DbConnection &connection, QTreeWidget *tree, qint32 machineId);
