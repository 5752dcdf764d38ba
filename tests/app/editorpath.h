#pragma once

#include "database/currentdatabase.h"
#include "database/ui/hierarchytreewidget.h"
#include "machine/ui/frmDatabaseEdit.h"

#include <QTreeWidgetItem>

// Selects point `pointId` in the hierarchy editor as a user reaches it: its
// plant and machine first, each of which reads the level below into the
// tree; the point's node key begins with the letter of its kind. False when
// a level is not found.
inline bool SelectPointInEditor(frmDatabaseEdit *editor, qint32 pointId)
{
    const auto row = CurrentDatabase.Connection->Select(
        QStringLiteral("SELECT Machine.PlantID, Point.MachineID FROM Point INNER JOIN Machine ON "
                       "Machine.MachineID = Point.MachineID WHERE Point.PointID = ?"),
        {pointId});
    if (!row || row->rows.isEmpty())
        return false;
    const QVariantList &keys = row->rows.first();
    if (!editor->SelectNode(QStringLiteral("I%1").arg(keys.value(0).toInt()))
        || !editor->SelectNode(QStringLiteral("M%1").arg(keys.value(1).toInt())))
        return false;
    QTreeWidgetItem *machine = FindTreeNode(editor->tvTreeView, QStringLiteral("M%1").arg(keys.value(1).toInt()));
    for (int i = 0; machine && i < machine->childCount(); ++i)
        if (TreeNodeKeyOf(machine->child(i)).mid(1).toInt() == pointId)
            return editor->SelectNode(TreeNodeKeyOf(machine->child(i)));
    return false;
}

// Selects direction `id` as a user reaches it, its point first (a direction
// found only below its machine is selected all the same).
inline bool SelectDirectionInEditor(frmDatabaseEdit *editor, qint32 id)
{
    const auto point =
        CurrentDatabase.Connection->SelectValue(QStringLiteral("SELECT PointID FROM Direction WHERE DirectionID = ?"), {id});
    if (!point || !point->isValid())
        return false;
    SelectPointInEditor(editor, point->toInt());
    return editor->SelectNode(QStringLiteral("D%1").arg(id));
}
