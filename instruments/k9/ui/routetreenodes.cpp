/*
 * Flattens a route tree into a list of nodes, tallies that list by kind letter, and formats the
 * tallies as panel text. Counting goes through the same flattened list that callers can fetch, so
 * both see the same kinds and exclusion marks.
 */
#include "instruments/k9/ui/routetreenodes.h"

#include "common/messages.h"
#include "database/ui/hierarchytreewidget.h"
#include "routes/routetree.h"
#include "routes/ui/routetreewidget.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

std::vector<RouteNodeEntry> RouteNodesOfTree(const QTreeWidget *tree)
{
    std::vector<RouteNodeEntry> nodes;
    if (tree == nullptr)
        return nodes;
    // The iterator's constructor takes a non-const tree; the loop itself only reads items. Without
    // filter flags it also visits hidden and collapsed ones.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(tree)); *it; ++it) {
        const QString key = (*it)->data(0, TreeNodeKeyRole).toString();
        const QString tag = RouteNodeTag(*it);
        // An empty key becomes a null QChar, which keeps the node in the list but matches no kind
        // when counting.
        nodes.push_back({key.isEmpty() ? QChar() : key.at(0), RouteTagKey(tag), RouteTagExcluded(tag)});
    }
    return nodes;
}

RouteTreeCounts CountRouteTree(const QTreeWidget *tree)
{
    RouteTreeCounts c;
    for (const RouteNodeEntry &node : RouteNodesOfTree(tree)) {
        const QChar k = node.Kind.toUpper();
        // Machines are tested before the exclusion mark, so an excluded M still counts while an
        // excluded D does not.
        if (k == QLatin1Char('M'))
            ++c.Machines;
        else if (node.Excluded)
            continue;
        else if (k == QLatin1Char('D'))
            ++c.Vibration;
        else if (k == QLatin1Char('T'))
            ++c.Temperature;
        else if (k == QLatin1Char('Z'))
            ++c.Speed;
        else if (k == QLatin1Char('H'))
            ++c.ManualEntry;
    }
    return c;
}

QString RouteTreeCountsText(const RouteTreeCounts &c, bool manualEntryLine)
{
    auto line = [](const char *text, qint32 number, qint32 count) {
        return GetMessageText(QLatin1String(text), number) + QStringLiteral(" :") + QString::number(count);
    };
    QStringList lines{line("Machines to measure", 9036, c.Machines), QString(),
                      line("Vibration measurements", 9037, c.Vibration),
                      line("Temperature measurement", 9038, c.Temperature), line("Speed measurement", 9039, c.Speed)};
    // Leaving this line out changes only the text; Records() still includes manual entries.
    if (manualEntryLine)
        lines << line("Manual entry point", 4006, c.ManualEntry);
    return lines.join(QLatin1Char('\n'));
}
