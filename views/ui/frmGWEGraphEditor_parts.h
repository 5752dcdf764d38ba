// What the parts of the graphic overview editor (frmGWEGraphEditor.cpp and
// frmGWEGraphEditor_tags.cpp) share: twips, colours, node keys and the
// current database. For those files only.

#pragma once

#include "database/currentdatabase.h"
#include "database/hierarchykeys.h"
#include "database/ui/hierarchytreewidget.h"

#include <QColor>
#include <QString>
#include <QTreeWidgetItem>

namespace graph_editor_detail {

inline constexpr double kTw = 15.0; // twips per screen pixel
inline const char *const kNodeMime = "application/x-orvanta-graph-node";
inline constexpr int kKnownCheckRole = Qt::UserRole + 3;

inline QColor ToColor(qint32 bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

inline qint32 FromColor(const QColor &c)
{
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

inline bool SameText(const QTreeWidgetItem *a, const QTreeWidgetItem *b)
{
    return a && b && a->text(0) == b->text(0);
}

inline QChar KeyLetter(const QTreeWidgetItem *node)
{
    const QString key = TreeNodeKeyOf(node);
    return key.isEmpty() ? QChar() : key.at(0);
}

inline qint32 KeyNumber(const QTreeWidgetItem *node)
{
    QChar letter;
    qint32 key = 0;
    ParseTreeNodeKey(TreeNodeKeyOf(node), &letter, &key);
    return key;
}

inline DbConnection &Db()
{
    return *CurrentDatabase.Connection;
}

} // namespace graph_editor_detail
