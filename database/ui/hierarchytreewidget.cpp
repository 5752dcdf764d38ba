#include "database/ui/hierarchytreewidget.h"

#include "common/messages.h"
#include "common/usersettings.h"
#include "database/connection.h"
#include "database/hierarchykeys.h"
#include "database/hierarchytree.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QHeaderView>
#include <QLocale>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cmath>

namespace {

std::function<QIcon(int)> &ImageProvider()
{
    static std::function<QIcon(int)> provider;
    return provider;
}

std::function<void()> &ReconnectHook()
{
    static std::function<void()> hook;
    return hook;
}

class BusyPointer
{
public:
    BusyPointer()
    {
        if (qobject_cast<QApplication *>(QCoreApplication::instance()))
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            m_active = false;
    }
    ~BusyPointer()
    {
        if (m_active)
            QApplication::restoreOverrideCursor();
    }
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;

private:
    bool m_active = true;
};

QTreeWidgetItem *NewNode(const QString &key, const QString &text, int picture)
{
    auto *item = new QTreeWidgetItem;
    item->setText(0, text);
    item->setData(0, TreeNodeKeyRole, key);
    SetTreeNodePicture(item, picture);
    return item;
}

// Keys of the nodes in the tree, for finding parents and refusing duplicates.
QHash<QString, QTreeWidgetItem *> NodeIndex(const QTreeWidget *tree)
{
    QHash<QString, QTreeWidgetItem *> index;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(tree)); *it; ++it)
        index.insert(TreeNodeKeyOf(*it), *it);
    return index;
}

void AddRows(QTreeWidget *tree, const QVector<HierarchyNodeRow> &rows)
{
    QHash<QString, QTreeWidgetItem *> index = NodeIndex(tree);
    for (const HierarchyNodeRow &row : rows) {
        QTreeWidgetItem *parent = index.value(row.ParentKey);
        if (!parent || index.contains(row.Key))
            continue;
        QTreeWidgetItem *item = NewNode(row.Key, row.Text, row.Picture);
        parent->addChild(item);
        index.insert(row.Key, item);
    }
}

bool CurrentHasChildren(const QTreeWidget *tree)
{
    const QTreeWidgetItem *current = tree->currentItem();
    return current && current->childCount() > 0;
}

QString ShortDate(double day)
{
    const QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(day)));
    return QLocale().toString(date, QLocale::ShortFormat);
}

} // namespace

void SetTreeImageProvider(std::function<QIcon(int)> provider)
{
    ImageProvider() = std::move(provider);
}

QIcon TreeImage(int index)
{
    return ImageProvider() ? ImageProvider()(index) : QIcon();
}

void SetTreeReconnectHook(std::function<void()> reconnect)
{
    ReconnectHook() = std::move(reconnect);
}

QString TreeNodeKeyOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, TreeNodeKeyRole).toString() : QString();
}

QTreeWidgetItem *FindTreeNode(const QTreeWidget *tree, const QString &nodeKey)
{
    if (!tree)
        return nullptr;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(tree)); *it; ++it) {
        if (TreeNodeKeyOf(*it) == nodeKey)
            return *it;
    }
    return nullptr;
}

void SetTreeNodePicture(QTreeWidgetItem *item, int picture)
{
    if (!item)
        return;
    item->setData(0, TreePictureRole, picture);
    item->setIcon(0, TreeImage(picture));
}

void FillTreePlants(DbConnection &connection, QTreeWidget *tree, const QString &rootName, qint32 routeKey,
                    const QString &routeName)
{
    if (!tree)
        return;
    BusyPointer busy;
    tree->clear();
    const TreeDateFilterState filter = TreeDateFilter;
    std::optional<QVector<HierarchyNodeRow>> plants;
    int reconnections = 0;
    while (true) {
        plants = ReadTreePlants(connection, routeKey, filter);
        if (plants)
            break;
        if (ReconnectHook())
            ReconnectHook()();
        ++reconnections;
        if (reconnections >= 3)
            break;
    }
    QString text = reconnections >= 3 && !plants ? GetMessageText(QStringLiteral("No connection to"), 534) + QLatin1Char(' ')
                                                 : QString();
    text += rootName;
    if (routeKey != 0) {
        text += QStringLiteral(" - ") + routeName;
        if (filter.Enabled)
            text += QStringLiteral(" [") + ShortDate(filter.Day) + QLatin1Char(']');
    }
    QTreeWidgetItem *root = NewNode(QStringLiteral("R"), text,
                                    routeKey != 0 ? TreePicture::RouteRoot : TreePicture::DatabaseRoot);
    tree->addTopLevelItem(root);
    tree->setCurrentItem(root);
    if (plants && !plants->isEmpty()) {
        AddRows(tree, *plants);
        tree->expandItem(root);
    }
    SetTreeAlarmIcons(connection, tree);
}

void FillTreeMachines(DbConnection &connection, QTreeWidget *tree, qint32 plantKey, qint32 routeKey)
{
    if (!tree || plantKey == 0 || CurrentHasChildren(tree))
        return;
    BusyPointer busy;
    if (auto machines = ReadTreeMachines(connection, plantKey, routeKey, TreeDateFilter))
        AddRows(tree, *machines);
    SetTreeAlarmIcons(connection, tree);
}

void FillTreePoints(DbConnection &connection, QTreeWidget *tree, qint32 machineKey, qint32 routeKey)
{
    if (!tree || machineKey == 0 || CurrentHasChildren(tree))
        return;
    BusyPointer busy;
    if (auto points = ReadTreePoints(connection, machineKey, routeKey))
        AddRows(tree, *points);
    SetTreeAlarmIcons(connection, tree);
}

void FillTreeDirections(DbConnection &connection, qint32 pointKey, QTreeWidget *tree)
{
    if (!tree)
        return;
    if (auto directions = ReadTreeDirections(connection, pointKey))
        AddRows(tree, *directions);
}

void SetTreeAlarmIcons(DbConnection &connection, QTreeWidget *tree)
{
    if (!tree || UserSettings::Instance().Get(UserKey::AlarmStatusEnable) != 1)
        return;
    // One read per table for all nodes of that level, not one per node.
    QHash<QChar, QVector<qint32>> keysOfTable;
    QVector<QPair<QTreeWidgetItem *, QPair<QChar, qint32>>> nodes;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        QChar letter;
        qint32 key = 0;
        if (!ParseTreeNodeKey(TreeNodeKeyOf(*it), &letter, &key) || !TreeLetterTable(letter, nullptr, nullptr))
            continue;
        const QChar table = (letter == QLatin1Char('H') || letter == QLatin1Char('T') || letter == QLatin1Char('Z'))
            ? QLatin1Char('S')
            : letter;
        keysOfTable[table] << key;
        nodes << qMakePair(*it, qMakePair(letter, key));
    }
    QHash<QChar, QHash<qint32, AlarmStateRow>> states;
    for (auto it = keysOfTable.cbegin(); it != keysOfTable.cend(); ++it) {
        if (auto read = ReadAlarmStates(connection, it.key(), it.value()))
            states.insert(it.key(), *read);
    }
    for (const auto &node : nodes) {
        const QChar letter = node.second.first;
        const QChar table = (letter == QLatin1Char('H') || letter == QLatin1Char('T') || letter == QLatin1Char('Z'))
            ? QLatin1Char('S')
            : letter;
        const auto tableStates = states.constFind(table);
        if (tableStates == states.cend())
            continue;
        const auto row = tableStates->constFind(node.second.second);
        if (row == tableStates->cend())
            continue;
        const int picture = AlarmStatePicture(letter, row->State, row->TriaxialNo);
        if (picture > 0)
            SetTreeNodePicture(node.first, picture);
    }
}

bool SaveTreeOrder(DbConnection &connection, QTreeWidget *tree)
{
    if (!tree)
        return false;
    QTreeWidgetItem *current = tree->currentItem();
    QChar letter;
    qint32 key = 0;
    if (!current || !ParseTreeNodeKey(TreeNodeKeyOf(current), &letter, &key)
        || !TreeLetterTable(letter, nullptr, nullptr))
        return false;
    QVector<qint32> keys;
    QTreeWidgetItem *parent = current->parent();
    const int count = parent ? parent->childCount() : tree->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem *sibling = parent ? parent->child(i) : tree->topLevelItem(i);
        QChar siblingLetter;
        qint32 siblingKey = 0;
        if (!ParseTreeNodeKey(TreeNodeKeyOf(sibling), &siblingLetter, &siblingKey))
            continue;
        keys << siblingKey;
    }
    return SaveSiblingOrder(connection, letter, keys);
}

void FillDirectionList(DbConnection &connection, QTreeWidget *list, qint32 machineKey, qint32 routeKey)
{
    if (!list)
        return;
    BusyPointer busy;
    list->clear();
    list->setColumnCount(2);
    list->setHeaderLabels({GetMessageText(QStringLiteral("Selected directions"), 535), QStringLiteral("Order")});
    list->setRootIsDecorated(false);
    list->setColumnWidth(0, list->width() * 9 / 10);
    list->setColumnWidth(1, 0);
    list->setColumnHidden(1, true);
    if (machineKey == 0)
        return;
    auto rows = ReadDirectionListRows(connection, machineKey, routeKey);
    if (!rows)
        return;
    for (const DirectionListRow &row : *rows) {
        QTreeWidgetItem *item = NewNode(row.Key, row.Text, row.Picture);
        item->setText(1, row.Order);
        list->addTopLevelItem(item);
    }
    list->sortItems(1, Qt::AscendingOrder);
    if (list->topLevelItemCount() > 0)
        list->setCurrentItem(list->topLevelItem(0));
}

bool FillGearPointCombo(DbConnection &connection, qint32 machineKey, qint32 excludedPointId, QComboBox *combo)
{
    if (!combo)
        return false;
    combo->clear();
    auto points = ReadMachinePointNames(connection, machineKey);
    if (!points || points->isEmpty())
        return false;
    for (const MachinePointName &point : *points) {
        if (point.PointID != excludedPointId)
            combo->addItem(point.Name, point.PointID);
    }
    return true;
}
