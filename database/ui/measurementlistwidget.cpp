#include "database/ui/measurementlistwidget.h"

#include "database/measurementlists.h"
#include "database/ui/hierarchytreewidget.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVector>

#include <algorithm>
#include <cmath>

void ShowMeasurementList(QTreeWidget *list, const MeasurementList &items)
{
    list->clear();
    QStringList headers;
    for (const MeasurementListColumn &c : items.Columns)
        headers << c.Text;
    list->setColumnCount(static_cast<int>(headers.size()));
    list->setHeaderLabels(headers);
    for (int c = 0; c < items.Columns.size(); ++c) {
        list->setColumnHidden(c, items.Columns[c].Width == 0);
        if (items.Columns[c].Width > 0)
            list->setColumnWidth(c, static_cast<int>(std::lround(items.Columns[c].Width / 15.0)));
    }
    QVector<Qt::Alignment> alignments;
    for (const MeasurementListColumn &c : items.Columns)
        alignments << (c.RightAligned ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    if (QTreeWidgetItem *header = list->headerItem()) {
        for (int c = 0; c < alignments.size(); ++c)
            header->setTextAlignment(c, alignments[c]);
    }
    for (const MeasurementListItem &m : items.Items) {
        auto *item = new QTreeWidgetItem(list);
        item->setText(0, m.Text);
        for (int c = 0; c < m.SubItems.size(); ++c)
            item->setText(c + 1, m.SubItems[c]);
        for (int c = 0; c < alignments.size(); ++c)
            item->setTextAlignment(c, alignments[c]);
        item->setData(0, TreeNodeKeyRole, m.Key);
        if (m.Icon >= 0)
            SetTreeNodePicture(item, m.Icon);
        if (!m.ToolTip.isEmpty())
            item->setToolTip(0, m.ToolTip);
    }
    if (items.Selected >= 0 && items.Selected < list->topLevelItemCount()) {
        QTreeWidgetItem *selected = list->topLevelItem(items.Selected);
        list->setCurrentItem(selected);
        selected->setSelected(true);
    }
    // The widths are made for a smaller font than ours: once the list has
    // rows, each shown column takes the width its heading and its texts need
    // (the icon with the date and time, the value, the unit with its
    // detection), so that the first columns stand whole in a narrow list.
    if (items.Items.isEmpty())
        return;
    QHeaderView *header = list->header();
    for (int c = 0; c < list->columnCount(); ++c) {
        if (list->isColumnHidden(c))
            continue;
        const int texts = static_cast<const QAbstractItemView *>(list)->sizeHintForColumn(c);
        const int heading = list->isHeaderHidden() ? 0 : header->sectionSizeHint(c);
        list->setColumnWidth(c, std::max(texts, heading));
    }
}
