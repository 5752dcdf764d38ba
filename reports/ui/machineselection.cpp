/*
 * Lets the user pick machines for a report by moving nodes of a hierarchy tree into a flat,
 * ordered list. Tree nodes, list entries and drags out of the tree are identified by string keys,
 * a letter and a number, where "I" marks a plant and "M" a machine; the machine IDs are read back
 * out of those keys. The list widget itself holds the choice, so its rows are read afresh on each
 * request and no second copy has to be kept in step. The two views leave the contents of a drag
 * and the verdict on a drop to the panel, which also emits CountChanged.
 */
#include "reports/ui/machineselection.h"

#include "common/machinewindowsync.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/ui/warning.h"
#include "database/currentdatabase.h"
#include "database/ui/hierarchytreewidget.h"
#include "reports/ui/frmnotepad.h"
#include "common/ui/treekeys.h"

#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMimeData>

namespace {

constexpr int kMachinePicture = 4;

// The tree drags machine nodes only, under the panel's own type.
class SelectionTree : public QTreeWidget
{
public:
    explicit SelectionTree(QWidget *parent)
        : QTreeWidget(parent)
    {
        setDragEnabled(true);
        setDragDropMode(QAbstractItemView::DragOnly);
    }

protected:
    QStringList mimeTypes() const override { return {QString::fromLatin1(kMachineNodeMime)}; }
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override
    {
        // Null data makes the view start no drag at all, so a plant or the root cannot even be
        // picked up.
        return items.size() == 1 ? MachineSelectionPanel::NodeDragData(items.first()) : nullptr;
    }
};

// The list takes machine nodes of its panel's tree and moves its own entries.
class SelectionList : public QTreeWidget
{
public:
    SelectionList(QWidget *parent, MachineSelectionPanel *panel)
        : QTreeWidget(parent)
        , m_panel(panel)
    {
        setDragEnabled(true);
        setAcceptDrops(true);
        setDropIndicatorShown(true);
        setDragDropMode(QAbstractItemView::DragDrop);
    }

protected:
    QStringList mimeTypes() const override
    {
        // Both types must be named here: the base drag handlers called below turn away data whose
        // formats the view does not list.
        return {QString::fromLatin1(kMachineNodeMime), QString::fromLatin1(kMachineEntryMime)};
    }
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override
    {
        return items.size() == 1 ? MachineSelectionPanel::EntryDragData(indexOfTopLevelItem(items.first())) : nullptr;
    }
    // Enter, move and drop are judged by the same AcceptsDrop, so the cursor shown during the drag
    // agrees with what the drop then does.
    bool Accepts(const QDropEvent *event) const { return m_panel->AcceptsDrop(event->mimeData(), event->source()); }
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        if (Accepts(event))
            QTreeWidget::dragEnterEvent(event);
        else
            event->ignore();
    }
    void dragMoveEvent(QDragMoveEvent *event) override
    {
        if (!Accepts(event)) {
            event->ignore();
            return;
        }
        QTreeWidget::dragMoveEvent(event);
        // The base handler can leave the event ignored where its own rules allow no drop. The
        // panel takes a drop on empty space too, so the event is accepted again after the base
        // call.
        event->acceptProposedAction();
    }
    void dropEvent(QDropEvent *event) override
    {
        if (!m_panel->DropOnList(event->mimeData(), event->position().toPoint(), event->source())) {
            event->ignore();
            return;
        }
        // After a drag that ends as a move, the source view removes its selected rows. MoveEntry
        // has just selected the moved entry, so a move result here would delete it.
        event->setDropAction(Qt::CopyAction); // the list rebuilds itself; nothing is taken away
        event->accept();
    }

private:
    MachineSelectionPanel *m_panel;
};

} // namespace

MachineSelectionPanel::MachineSelectionPanel(QWidget *owner)
    : QObject(owner)
{
    tvTreeView = new SelectionTree(owner);
    tvTreeView->setObjectName(QStringLiteral("tvTreeView"));
    tvTreeView->setHeaderHidden(true);
    List2 = new SelectionList(owner, this);
    List2->setObjectName(QStringLiteral("List2"));
    List2->setRootIsDecorated(false);
    List2->setHeaderLabels({GetMessageText(QStringLiteral("Selected machines"), 392)});
    List2->header()->setStretchLastSection(true);

    auto chosen = [this](QTreeWidgetItem *) { TreeNodeChosen(tvTreeView->currentItem()); };
    connect(tvTreeView, &QTreeWidget::itemPressed, this, chosen);
    NodeClickByKeys(tvTreeView, chosen);
    connect(tvTreeView, &QTreeWidget::itemExpanded, this, chosen);
    connect(tvTreeView, &QTreeWidget::itemCollapsed, this, chosen);
    connect(tvTreeView, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *) { AddMachineNode(tvTreeView->currentItem()); });
    connect(List2, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *) { RemoveSelected(); });
    connect(List2, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { EntryClicked(item); });
}

// The layout is returned without a parent; the caller has to install it in a window or another
// layout.
QLayout *MachineSelectionPanel::SideBySide(int listWidth)
{
    auto *lists = new QHBoxLayout;
    tvTreeView->setFixedSize(205, 153);
    List2->setFixedSize(listWidth, 153);
    // A long name scrolls sideways instead of being cut.
    for (QTreeWidget *list : {tvTreeView, List2}) {
        // The stretch set in the constructor has to go first, because a stretched last section
        // ignores its resize mode and would stay as wide as the view.
        list->header()->setStretchLastSection(false);
        list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    }
    lists->addWidget(tvTreeView);
    lists->addWidget(List2);
    return lists;
}

void MachineSelectionPanel::FillTree()
{
    FillReportTree(tvTreeView);
}

void MachineSelectionPanel::TreeNodeChosen(QTreeWidgetItem *node)
{
    LoadPlantMachines(tvTreeView, node);
}

void FillReportTree(QTreeWidget *tree)
{
    // Without an open database the tree is left as it is, not cleared.
    if (!CurrentDatabase.Connection)
        return;
    FillTreePlants(*CurrentDatabase.Connection, tree, CurrentDatabase.OrvantaName, CurrentFilter.RRID,
                   CurrentFilter.Name);
}

void LoadPlantMachines(QTreeWidget *tree, QTreeWidgetItem *node)
{
    // The key carries the plant's number behind the letter: "I12" passes the test below and loads
    // the machines of plant 12, while "M12" returns at once.
    const QString key = TreeNodeKeyOf(node);
    if (!key.startsWith(QLatin1Char('I')) || !CurrentDatabase.Connection)
        return;
    if (tree->currentItem() != node)
        tree->setCurrentItem(node);
    FillTreeMachines(*CurrentDatabase.Connection, tree, key.mid(1).toInt(), CurrentFilter.RRID);
}

bool MachineSelectionPanel::AddMachineNode(QTreeWidgetItem *node)
{
    const QString key = TreeNodeKeyOf(node);
    // The two ancestors are required because the entry's text is built from the names of the plant
    // and the root above the machine.
    if (!key.startsWith(QLatin1Char('M')) || node->parent() == nullptr || node->parent()->parent() == nullptr)
        return false;
    // Duplicates are found by key, not by text, so two machines with the same path can both be
    // listed.
    if (Keys().contains(key)) {
        ShowPlainMessage(qobject_cast<QWidget *>(parent()),
                         GetMessageText(QStringLiteral("This machine is already in list"), 390) + QStringLiteral(" !"));
        return false;
    }
    // The path is copied when the machine is added, for example "Root\Plant\Pump"; a later change
    // of a tree node's text does not reach the entry.
    const QString text = node->parent()->parent()->text(0) + QLatin1Char('\\') + node->parent()->text(0)
        + QLatin1Char('\\') + node->text(0);
    auto *entry = new QTreeWidgetItem(List2, QStringList{text});
    entry->setData(0, KeyRole, key);
    entry->setIcon(0, TreeImage(kMachinePicture));
    // Emitted once the entry has its key, so a receiver that reads MachineIDs already finds the
    // new machine.
    emit CountChanged(Count());
    return true;
}

bool MachineSelectionPanel::AcceptsDrop(const QMimeData *data, const QObject *source) const
{
    if (data == nullptr)
        return false;
    // Several report windows can be open at once and their panels share these MIME types. Only the
    // source widget tells this panel's own tree from another one, and a drag from another program
    // has a null source.
    if (data->hasFormat(QString::fromLatin1(kMachineNodeMime)))
        return source == tvTreeView;
    return data->hasFormat(QString::fromLatin1(kMachineEntryMime)) && source == List2;
}

bool MachineSelectionPanel::DropOnList(const QMimeData *data, const QPoint &at, const QObject *source)
{
    if (!AcceptsDrop(data, source))
        return false;
    if (data->hasFormat(QString::fromLatin1(kMachineNodeMime))) {
        // The drag holds the key and not a pointer, so the node is looked up in the tree again at
        // the drop.
        const QString key = QString::fromUtf8(data->data(QString::fromLatin1(kMachineNodeMime)));
        AddMachineNode(FindTreeNode(tvTreeView, key));
        // True means that the drop was of the right kind, even when AddMachineNode refused the
        // machine as already listed.
        return true;
    }
    const int from = data->data(QString::fromLatin1(kMachineEntryMime)).toInt();
    // The position is in viewport coordinates, which itemAt expects; below the last entry it gives
    // null and the order stays as it was.
    QTreeWidgetItem *target = List2->itemAt(at);
    emit CountChanged(Count());
    if (target != nullptr)
        MoveEntry(from, List2->indexOfTopLevelItem(target));
    return true;
}

QMimeData *MachineSelectionPanel::EntryDragData(int row)
{
    auto *data = new QMimeData;
    // The row travels as decimal text, row 3 as "3", and DropOnList turns it back with toInt. It
    // is a position and not a key, so it fits only as long as the list is unchanged during the
    // drag.
    data->setData(QString::fromLatin1(kMachineEntryMime), QByteArray::number(row));
    return data;
}

QMimeData *MachineSelectionPanel::NodeDragData(const QTreeWidgetItem *node)
{
    if (!TreeNodeKeyOf(node).startsWith(QLatin1Char('M')))
        return nullptr;
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(kMachineNodeMime), TreeNodeKeyOf(node).toUtf8());
    return data;
}

void MachineSelectionPanel::MoveEntry(int from, int to)
{
    const int n = Count();
    // Both rows must exist before anything is taken out, since an entry taken with no valid place
    // to go would be lost from the list.
    if (from == to || from < 0 || to < 0 || from >= n || to >= n)
        return;
    QTreeWidgetItem *moved = List2->takeTopLevelItem(from);
    // `to` needs no correction after the removal. With A B C D, moving 0 to 2 leaves B C D and
    // gives B C A D; moving 3 to 1 gives A D B C. In both cases the entry ends up at row `to`.
    List2->insertTopLevelItem(to, moved);
    List2->setCurrentItem(moved);
    QCoreApplication::processEvents();
    List2->scrollToItem(moved);
}

void MachineSelectionPanel::RemoveSelected()
{
    if (QTreeWidgetItem *entry = List2->currentItem()) {
        // Forgetting the key lets the machine windows follow again when the same machine is added
        // back and clicked; otherwise EntryClicked would take it for a repeated click.
        if (entry->data(0, KeyRole).toString() == m_lastClicked)
            m_lastClicked.clear();
        // Deleting the item also takes it out of the list, so Count() below is already the new
        // number.
        delete entry;
    }
    emit CountChanged(Count());
    if (frmNotePad::Exists() && frmNotePad::Instance().isVisible())
        frmNotePad::Instance().close();
}

void MachineSelectionPanel::EntryClicked(QTreeWidgetItem *entry)
{
    if (entry == nullptr)
        return;
    const QString key = entry->data(0, KeyRole).toString();
    // Compared by key, so moving the entry to another row does not count as a new click. Clicks on
    // M7, M7, M9, M7 sync the windows to 7, 9 and 7.
    if (key == m_lastClicked)
        return;
    SyncMachineWindows(key.mid(1).toInt());
    m_lastClicked = key;
}

QList<qint32> MachineSelectionPanel::MachineIDs() const
{
    QList<qint32> ids;
    for (const QString &key : Keys())
        ids << key.mid(1).toInt();
    return ids;
}

QStringList MachineSelectionPanel::Keys() const
{
    QStringList keys;
    for (int i = 0; i < List2->topLevelItemCount(); ++i)
        keys << List2->topLevelItem(i)->data(0, KeyRole).toString();
    return keys;
}

qint32 MachineSelectionPanel::SelectedTreeNumber() const
{
    // The letter is dropped unseen, so "I5" and "M5" both give 5 and the caller cannot tell a
    // plant from a machine. Use SelectedMachineOf where only a machine will do: it gives 0 for
    // "I5".
    return TreeNodeKeyOf(tvTreeView->currentItem()).mid(1).toInt();
}

qint32 SelectedMachineOf(const QTreeWidget *tree)
{
    const QString key = TreeNodeKeyOf(tree->currentItem());
    return key.startsWith(QLatin1Char('M')) ? key.mid(1).toInt() : 0;
}
