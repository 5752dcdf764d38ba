/*
 * Fills a three-column tree widget with the rows of ReadRouteList and later answers questions
 * about them from the items alone, without another database read. FillRouteList writes two values
 * the other functions depend on: the key in Qt::UserRole of column 0 and the digit in hidden
 * column 2. RouteListRRID parses that key, while finding and marking compare it as text, so its
 * form must change everywhere together.
 */
#include "routes/ui/routelist.h"

#include "common/messages.h"
#include "database/connection.h"
#include "database/currentdatabase.h"
#include "database/routestore.h"
#include "database/ui/hierarchytreewidget.h"
#include "routes/ui/routewidgets.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QTreeWidget>

namespace {

constexpr int kDefinitionPicture = 2;
constexpr int kDatabasePicture = 1;

void SetPicture(QTreeWidgetItem *item, int picture)
{
    item->setData(0, TreePictureRole, picture);
    item->setIcon(0, TreeImage(picture));
}

} // namespace

void FillRouteList(DbConnection &connection, QTreeWidget *list, int mode, bool yieldEvents)
{
    list->clear();
    list->setRootIsDecorated(false);
    list->setColumnCount(3);
    const QString nameHeading = mode == RouteListMode::Routes ? RouteText("Route Name", 10032) : RouteText("Filter Name", 4003);
    list->setHeaderLabels({nameHeading, RouteText("Type", 533), QStringLiteral("TypeID")});
    // Name and type share the width evenly, whatever width the list has when
    // it is shown (a list filled before its window is laid out is narrow).
    list->setColumnHidden(2, true);
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list->header()->setSectionResizeMode(1, QHeaderView::Stretch);

    if (mode == RouteListMode::FilterChooser) {
        auto *none = new QTreeWidgetItem(list);
        none->setText(0, CurrentDatabase.OrvantaName);
        none->setText(1, RouteText("No Filter", 13));
        // This key gives RRID 0, the same as a null item, so code that must tell the two apart has
        // to compare the key.
        none->setData(0, Qt::UserRole, QStringLiteral("R0"));
        SetPicture(none, kDatabasePicture);
    }
    const auto rows = ReadRouteList(connection, mode);
    for (const RouteListRow &row : rows.ValueOr({})) {
        auto *item = new QTreeWidgetItem(list);
        item->setText(0, row.Name);
        item->setData(0, Qt::UserRole, QStringLiteral("R") + QString::number(row.RRID));
        // A row of another kind leaves columns 1 and 2 blank, and RouteListEditorKind then gives
        // 0, as it does for the "R0" row.
        if (row.Kind == RouteKind::Filter) {
            item->setText(1, RouteText("Filter", 11));
            item->setText(2, QStringLiteral("4"));
        } else if (row.Kind == RouteKind::Route || row.Kind == RouteKind::ReadOnlyRoute) {
            item->setText(1, RouteText("Route", 48));
            item->setText(2, QStringLiteral("2"));
        }
        SetPicture(item, kDefinitionPicture);
        // Events handled between rows can reach the list while it is partly filled, and `list`
        // must still exist afterwards.
        if (yieldEvents)
            QCoreApplication::processEvents();
    }
    if (list->topLevelItemCount() > 0)
        list->setCurrentItem(list->topLevelItem(0));
}

QString RouteListKey(const QTreeWidgetItem *item)
{
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

qint32 RouteListRRID(const QTreeWidgetItem *item)
{
    // "R12" becomes "12" and then 12; an empty key fails to parse, which toInt reports as 0.
    return RouteListKey(item).mid(1).toInt();
}

quint8 RouteListEditorKind(const QTreeWidgetItem *item)
{
    return item ? quint8(item->text(2).toUInt()) : 0;
}

QTreeWidgetItem *FindRouteListItem(const QTreeWidget *list, const QString &key)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (RouteListKey(list->topLevelItem(i)) == key)
            return list->topLevelItem(i);
    }
    return nullptr;
}

void MarkRouteListItem(QTreeWidget *list, const QString &key, int marked)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = list->topLevelItem(i);
        // Rewriting the whole list removes an earlier mark without having to remember it; a key
        // that matches nothing leaves no item marked.
        SetPicture(item, RouteListKey(item) == key ? marked : kDefinitionPicture);
    }
}
