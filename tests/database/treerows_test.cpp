// Replacing the rows of a flat list without resetting its model: the list
// must end as QTreeWidget::clear() followed by addTopLevelItems leaves it
// (rows, current row, selection, scroll position, the signals its users see
// and the pixels), over rounds of generated rows.

#include "database/ui/hierarchytreewidget.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPixmap>
#include <QScrollBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kTreeRowsColumns = 11;

// The rows of round `round`: `count` rows of text and numbers, some with a
// picture, the alignments the measurement list uses.
QList<QTreeWidgetItem *> TreeRowsOfRound(int round, int count, const QIcon &picture)
{
    QList<QTreeWidgetItem *> rows;
    for (int r = 0; r < count; ++r) {
        auto *item = new QTreeWidgetItem;
        item->setText(0, QStringLiteral("Point %1/%2").arg(round).arg(r));
        if ((r + round) % 3 != 0)
            item->setIcon(0, picture);
        for (int c = 1; c < kTreeRowsColumns; ++c)
            item->setText(c, QString::number(round * 1.25 + r * 0.5 + c, 'f', c % 4));
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        item->setData(0, TreeNodeKeyRole, QStringLiteral("D%1").arg(r));
        rows << item;
    }
    return rows;
}

struct TreeRowsList
{
    std::unique_ptr<QTreeWidget> list = std::make_unique<QTreeWidget>();
    QStringList signalsSeen;

    explicit TreeRowsList(bool uniform)
    {
        list->setColumnCount(kTreeRowsColumns);
        list->setRootIsDecorated(false);
        list->setUniformRowHeights(uniform);
        list->setAlternatingRowColors(true);
        list->resize(420, 260);
        list->setColumnHidden(8, true);
        QObject::connect(list.get(), &QTreeWidget::currentItemChanged, [this](QTreeWidgetItem *now, QTreeWidgetItem *was) {
            signalsSeen << QStringLiteral("current %1 <- %2").arg(now ? now->text(0) : QStringLiteral("-"),
                                                                  was ? was->text(0) : QStringLiteral("-"));
        });
        QObject::connect(list.get(), &QTreeWidget::itemSelectionChanged, [this] {
            signalsSeen << QStringLiteral("selection");
        });
        list->show();
    }

    QStringList State() const
    {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = list->topLevelItem(i);
            QStringList cells;
            for (int c = 0; c < kTreeRowsColumns; ++c)
                cells << item->text(c);
            out << cells.join(QLatin1Char('|')) + (item->isSelected() ? QStringLiteral(" selected") : QString());
        }
        out << QStringLiteral("current %1").arg(list->currentItem() ? list->currentItem()->text(0) : QStringLiteral("-"));
        out << QStringLiteral("scroll %1 of %2").arg(list->verticalScrollBar()->value()).arg(list->verticalScrollBar()->maximum());
        return out;
    }
};

} // namespace

TEST(TreeRows, ReplacingRowsEndsAsClearingAndAddingDoes)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::darkCyan);
    const QIcon picture(pixmap);
    for (const bool uniform : {true, false}) {
        SCOPED_TRACE(uniform ? "uniform rows" : "rows of their own heights");
        TreeRowsList before(uniform), after(uniform);
        // Row counts of the rounds: empty, a few, more than the list shows, one, none again.
        const int counts[] = {0, 5, 40, 1, 0, 12, 40};
        for (int round = 0; round < int(std::size(counts)); ++round) {
            SCOPED_TRACE(round);
            // What a user leaves behind: a row chosen further down, the list scrolled.
            for (TreeRowsList *l : {&before, &after}) {
                if (l->list->topLevelItemCount() > 3)
                    l->list->setCurrentItem(l->list->topLevelItem(l->list->topLevelItemCount() - 2));
                l->list->verticalScrollBar()->setValue(l->list->verticalScrollBar()->maximum());
                QApplication::processEvents();
                l->signalsSeen.clear();
            }
            before.list->clear();
            before.list->addTopLevelItems(TreeRowsOfRound(round, counts[round], picture));
            ReplaceTopLevelItems(after.list.get(), TreeRowsOfRound(round, counts[round], picture));
            EXPECT_EQ(after.signalsSeen.join(QLatin1Char('\n')).toStdString(),
                      before.signalsSeen.join(QLatin1Char('\n')).toStdString());
            EXPECT_EQ(after.State().join(QLatin1Char('\n')).toStdString(), before.State().join(QLatin1Char('\n')).toStdString());
            for (TreeRowsList *l : {&before, &after}) {
                if (l->list->topLevelItemCount() > 0) {
                    const QSignalBlocker block(l->list.get());
                    l->list->setCurrentItem(l->list->topLevelItem(0));
                }
                QApplication::processEvents();
            }
            EXPECT_EQ(after.State().join(QLatin1Char('\n')).toStdString(), before.State().join(QLatin1Char('\n')).toStdString());
            EXPECT_TRUE(after.list->grab().toImage() == before.list->grab().toImage()) << "the pixels differ";
        }
    }
}
