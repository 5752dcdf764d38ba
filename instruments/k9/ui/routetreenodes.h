#pragma once

#include "instruments/k9/routeitems.h"

#include <QString>
#include <QtGlobal>

#include <vector>

class QTreeWidget;

// The route tree of a transfer window (routes/ui/routetreewidget.h) as the
// route writers take it: every node in tree order with its kind letter,
// hierarchy key and "left out" mark.
std::vector<RouteNodeEntry> RouteNodesOfTree(const QTreeWidget *tree);

// What the statistics panel of the route windows counts.
struct RouteTreeCounts
{
    qint32 Machines = 0, Vibration = 0, Temperature = 0, Speed = 0, ManualEntry = 0;
    qint32 Records() const { return Vibration + Temperature + Speed + ManualEntry; }
};
RouteTreeCounts CountRouteTree(const QTreeWidget *tree);
// The panel's lines: "Machines to measure :n", "", "Vibration measurements :n",
// "Temperature measurement :n", "Speed measurement :n" and, with
// `manualEntryLine`, "Manual entry point :n".
QString RouteTreeCountsText(const RouteTreeCounts &counts, bool manualEntryLine = true);
