#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QTreeWidget>

class QLayout;
class QMimeData;

// The machine choice of the report windows (the job report, the total value
// report and the spreadsheet report): the hierarchy tree of the current
// database under CurrentFilter (root, plants, and a plant's machines once it
// is clicked, expanded or collapsed), and the list "Selected machines" in
// report order. Machines come in by a double click or by dragging them from
// the tree (appended at the end wherever they are dropped; a plant or the
// root adds nothing), a machine already listed is refused with message 390;
// entries move by dragging inside the list (the moved entry takes the place
// of the one it is dropped on) and go by a double click, which also closes
// the notes window. Clicking an entry points the machine windows at it once.
// Drags carry the panel's own MIME types, so a drop from elsewhere does nothing.
//
// List entries: key "M" + MachineID (KeyRole of column 0), text
// "root\plant\machine", the machine picture.
class MachineSelectionPanel : public QObject
{
    Q_OBJECT
public:
    static constexpr int KeyRole = Qt::UserRole;

    explicit MachineSelectionPanel(QWidget *owner);

    QTreeWidget *tvTreeView = nullptr;
    QTreeWidget *List2 = nullptr;

    // The tree and the list side by side, the list `listWidth` pixels wide.
    QLayout *SideBySide(int listWidth);
    // Fills the tree: the root and the plants (FillTreePlants).
    void FillTree();
    // A click, press, expansion or collapse of `node`: a plant's machines
    // are added once.
    void TreeNodeChosen(QTreeWidgetItem *node);
    // Appends machine `node`; false (and nothing added) for another node or
    // a machine already listed, which is said.
    bool AddMachineNode(QTreeWidgetItem *node);
    // Moves the entry at `from` to the place of the entry at `to` (0-based);
    // the entries between shift by one towards the old place.
    void MoveEntry(int from, int to);
    // Removes the selected entry (none: nothing) and closes the notes window.
    void RemoveSelected();
    // A click on an entry: SyncMachineWindows when it is another entry than
    // the one clicked last.
    void EntryClicked(QTreeWidgetItem *entry);

    // Drops on the list: a machine node of this panel's tree is appended, an
    // entry of this list moves onto the entry at `at` (none there: nothing
    // changes). A drop of anything else, or from elsewhere, is refused (false).
    bool AcceptsDrop(const QMimeData *data, const QObject *source) const;
    bool DropOnList(const QMimeData *data, const QPoint &at, const QObject *source);
    // What a drag carries: a machine node (null for another node), an entry's row.
    static QMimeData *NodeDragData(const QTreeWidgetItem *node);
    static QMimeData *EntryDragData(int row);

    // The listed machines in list order.
    QList<qint32> MachineIDs() const;
    QStringList Keys() const;
    int Count() const { return List2->topLevelItemCount(); }
    // The number in the key of the tree's selected node (0 for the root).
    qint32 SelectedTreeNumber() const;

signals:
    // After every add, drop and removal.
    void CountChanged(int count);

private:
    QString m_lastClicked;
};

// The report windows' trees: the root and the plants of the current
// database under CurrentFilter; a plant node's machines, once.
void FillReportTree(QTreeWidget *tree);
void LoadPlantMachines(QTreeWidget *tree, QTreeWidgetItem *node);
// The MachineID of the tree's selected node when it is a machine; 0 otherwise.
qint32 SelectedMachineOf(const QTreeWidget *tree);

// The drag MIME types of the panel: a machine node of the tree, an entry of
// the list (its row as text).
inline constexpr char kMachineNodeMime[] = "application/x-orvanta-report-machine-node";
inline constexpr char kMachineEntryMime[] = "application/x-orvanta-report-machine-entry";
