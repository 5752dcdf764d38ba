#include "common/ui/listcolumns.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

namespace {

class ColumnFractions : public QObject
{
public:
    ColumnFractions(QTreeWidget *list, const QList<double> &fractions, int wholeColumn)
        : QObject(list), m_list(list), m_fractions(fractions), m_whole(wholeColumn)
    {
        list->viewport()->installEventFilter(this);
        // Rows come one at a time: they are measured once, when the filling is done.
        m_later.setSingleShot(true);
        m_later.setInterval(0);
        connect(&m_later, &QTimer::timeout, this, &ColumnFractions::Fit);
        QAbstractItemModel *model = list->model();
        for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            connect(model, signal, &m_later, qOverload<>(&QTimer::start));
        connect(model, &QAbstractItemModel::modelReset, &m_later, qOverload<>(&QTimer::start));
        connect(model, &QAbstractItemModel::dataChanged, &m_later, qOverload<>(&QTimer::start));
        Fit();
    }

    void Fit()
    {
        const int width = m_list->viewport()->width();
        QHeaderView *header = m_list->header();
        QList<int> widths(m_fractions.size(), -1);
        int total = 0;
        for (int c = 0; c < m_fractions.size() && c < m_list->columnCount(); ++c) {
            if (m_fractions[c] <= 0 || m_list->isColumnHidden(c)
                || header->sectionResizeMode(c) == QHeaderView::ResizeToContents)
                continue;
            // Never narrower than its heading.
            widths[c] = std::max(int(width * m_fractions[c]), header->sectionSizeHint(c));
            if (c == m_whole)
                widths[c] = std::max(widths[c], WidestText(c));
            total += widths[c];
        }
        // Headings wider than their share are taken from the names' column,
        // down to what its own texts need, so that the columns stay in sight.
        if (m_whole >= 0 && m_whole < widths.size() && widths[m_whole] > 0 && total > width)
            widths[m_whole] = std::max(widths[m_whole] - (total - width),
                                       std::max(WidestText(m_whole), header->sectionSizeHint(m_whole)));
        for (int c = 0; c < widths.size(); ++c)
            if (widths[c] >= 0 && m_list->columnWidth(c) != widths[c])
                m_list->setColumnWidth(c, widths[c]);
    }

    // The width the column's widest text needs, with its icon and the cell's margins.
    int WidestText(int column) const
    {
        const QFontMetrics metrics(m_list->font());
        const int icon = m_list->iconSize().isValid() ? m_list->iconSize().width()
                                                      : m_list->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, m_list);
        const int margin = 2 * m_list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_list) + 8;
        int widest = 0;
        for (int r = 0; r < m_list->topLevelItemCount(); ++r) {
            const QTreeWidgetItem *item = m_list->topLevelItem(r);
            widest = std::max(widest, metrics.horizontalAdvance(item->text(column))
                                          + (item->icon(column).isNull() ? 0 : icon + 4));
        }
        const int indent = column == 0 && m_list->rootIsDecorated() ? m_list->indentation() : 0;
        return widest == 0 ? 0 : widest + margin + indent;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            Fit();
        return QObject::eventFilter(watched, event);
    }

private:
    QTreeWidget *m_list;
    QList<double> m_fractions;
    int m_whole;
    QTimer m_later;
};

} // namespace

void KeepColumnFractions(QTreeWidget *list, const QList<double> &fractions, int wholeColumn)
{
    for (QObject *child : list->children())
        if (auto *old = dynamic_cast<ColumnFractions *>(child))
            delete old;
    new ColumnFractions(list, fractions, wholeColumn);
}
