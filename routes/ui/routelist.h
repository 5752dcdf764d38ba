#pragma once

#include <QString>
#include <QtGlobal>

class DbConnection;
class QTreeWidget;
class QTreeWidgetItem;

// The one list of routes and filters (a QTreeWidget without decoration, in
// report form): column 0 the name ("Route Name" in mode 3, "Filter Name" in
// modes 1 and 4), column 1 the kind ("Filter", or "Route" for kinds 1 and 2),
// column 2 "TypeID" (hidden) the kind of editor that edits the row ("4" for a
// filter, "2" for a route). Each item's key, "R" + RRID, is in Qt::UserRole;
// its picture index in TreePictureRole (2 for every definition). Mode 1
// (the filter chooser) begins with the row "R0" for no filter: the
// database's display name, kind "No Filter", picture 1.
//
// Modes as RouteListMode (database/routestore.h). Columns and items are
// replaced; the rows come in RRID order and the first one is selected. A
// failed read leaves the columns (and "R0") without definitions.
void FillRouteList(DbConnection &connection, QTreeWidget *list, int mode, bool yieldEvents = false);

// The key of a list item ("R12"; "" for none) and its RRID (0 for "R0" or none).
QString RouteListKey(const QTreeWidgetItem *item);
qint32 RouteListRRID(const QTreeWidgetItem *item);
// The editor kind of the item's hidden column (2 or 4; 0 when empty).
quint8 RouteListEditorKind(const QTreeWidgetItem *item);
QTreeWidgetItem *FindRouteListItem(const QTreeWidget *list, const QString &key);
// Sets the picture of every item to 2 and of the item of `key` to `marked`.
void MarkRouteListItem(QTreeWidget *list, const QString &key, int marked);
