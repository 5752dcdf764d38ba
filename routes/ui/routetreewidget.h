#pragma once

#include <QString>
#include <QtGlobal>

class DbConnection;
class QTreeWidget;
class QTreeWidgetItem;

// Route trees on tree widgets: nodes carry their RouteTreeNodeKey in
// TreeNodeKeyRole, their picture in TreePictureRole (database/ui/
// hierarchytreewidget.h, whose key index finds nodes by key) and their tag in
// RouteTagRole. The transfer windows walk the nodes in tree order and take
// the included directions and points from keys, pictures and tags.
//
// The lower fills only add what is missing: a node already in the tree keeps
// its text, picture, tag and place, and the fill still goes on below it.
// Every fill shows the busy pointer while it reads and reports nothing: a
// level whose read fails stays empty.

constexpr int RouteTagRole = Qt::UserRole + 2;

QString RouteNodeTag(const QTreeWidgetItem *item);
void SetRouteNodeTag(QTreeWidgetItem *item, const QString &tag);
int RouteNodePicture(const QTreeWidgetItem *item);

// Empties the tree and shows route `routeKey` under the root "R" named
// `routeName` (picture 34 while the route has no plant): its plants with
// their machines, points and directions in route order; the root and plants
// expanded, the machines collapsed, the root selected. Key 0 leaves the tree
// as it is.
void FillRouteTree(DbConnection &connection, QTreeWidget *tree, qint32 routeKey, const QString &routeName);
// The same with each point's directions in DirectionID order (the K8, K9,
// Lumex card and manual-measurement transfer windows). A level whose read
// fails stays empty, the levels above it shown (the root alone, picture 34,
// when the plants cannot be read).
void FillInstrumentRouteTree(DbConnection &connection, QTreeWidget *tree, qint32 routeKey, const QString &routeName);
// Adds route plant `plantRouteKey` (RFID) under the root, named `plantName`,
// and whatever of its machines is missing, each made visible. Key 0 does nothing.
void FillRouteTreeMachines(DbConnection &connection, QTreeWidget *tree, qint32 plantRouteKey, const QString &plantName);
// Adds what is missing of the points and directions of route machine
// `machineRouteKey` (RMID) under its node. Key 0 does nothing.
void FillRouteTreePoints(DbConnection &connection, QTreeWidget *tree, qint32 machineRouteKey);
