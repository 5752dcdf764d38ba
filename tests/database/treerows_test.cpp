// Replacing the rows of a flat list without resetting its model: the list
// must end as QTreeWidget::clear() followed by addTopLevelItems leaves it
// (rows, current row, selection, scroll position, the signals its users see
// and the pixels), over rounds of generated rows.

#include "database/ui/hierarchytreewidget.h"

#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QImage>
#include <QPixmap>
#include <QScrollBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The row builder, the lists and the loops that read them back share this count. The tests hide
// column 8 and write into column 10 of a row that has ten texts, so a smaller count would take
// those cases away.
constexpr int kTreeRowsColumns = 11;

// The rows of round `round`: `count` rows of text and numbers, some with a
// picture, the alignments the measurement list uses.
QList<QTreeWidgetItem *> TreeRowsOfRound(int round, int count, const QIcon &picture)
{
    // The items have no tree yet, so the caller owns them until they are put into a list. An item
    // can belong to one tree only, which is why two lists under comparison each need a call of
    // their own.
    QList<QTreeWidgetItem *> rows;
    for (int r = 0; r < count; ++r) {
        auto *item = new QTreeWidgetItem;
        item->setText(0, QStringLiteral("Point %1/%2").arg(round).arg(r));
        // The gap moves with the round: in round 0 rows 0 and 3 have no picture, in round 1 rows 2
        // and 5. The same position thus gains or loses its picture from one round to the next.
        if ((r + round) % 3 != 0)
            item->setIcon(0, picture);
        // Text lengths vary by column and round. Round 1, row 2, column 3 gives 1.25 + 1 + 3 with
        // three decimals, "5.250"; column 4 of that row has none and reads "6".
        for (int c = 1; c < kTreeRowsColumns; ++c)
            item->setText(c, QString::number(round * 1.25 + r * 0.5 + c, 'f', c % 4));
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        // The key depends on the row alone, so row 2 is "D2" in every round although its texts
        // differ.
        item->setData(0, TreeNodeKeyRole, QStringLiteral("D%1").arg(r));
        rows << item;
    }
    return rows;
}

// A plain square picture of one colour.
QIcon TreeRowsPicture(Qt::GlobalColor colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

// A list together with a log of its signals. The connected lambdas hold the address of this
// object, so it has to stay where it was constructed.
struct TreeRowsList
{
    std::unique_ptr<QTreeWidget> list = std::make_unique<QTreeWidget>();
    QStringList signalsSeen;

    // `uniform` selects whether the view takes one height for all rows or asks for each row's own.
    // Everything else is fixed here, so two lists made with the same flag start out equal.
    explicit TreeRowsList(bool uniform)
    {
        list->setColumnCount(kTreeRowsColumns);
        list->setRootIsDecorated(false);
        list->setUniformRowHeights(uniform);
        list->setAlternatingRowColors(true);
        list->resize(420, 260);
        list->setColumnHidden(8, true);
        // Either item may be null, when nothing was or becomes current, and is then logged as "-".
        // The text is copied at the moment of the signal because the items may be deleted before
        // the log is compared.
        QObject::connect(list.get(), &QTreeWidget::currentItemChanged, [this](QTreeWidgetItem *now, QTreeWidgetItem *was) {
            signalsSeen << QStringLiteral("current %1 <- %2").arg(now ? now->text(0) : QStringLiteral("-"),
                                                                  was ? was->text(0) : QStringLiteral("-"));
        });
        QObject::connect(list.get(), &QTreeWidget::itemSelectionChanged, [this] {
            signalsSeen << QStringLiteral("selection");
        });
        list->show();
    }

    // Gives what a user could tell about the list as lines of text, so that a failed comparison
    // prints the row that differs. It reads the items and not the screen, so the hidden column is
    // covered as well.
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
        // The maximum is logged beside the value: two lists can stand at the same value while one
        // of them has a wrong scroll range.
        out << QStringLiteral("scroll %1 of %2").arg(list->verticalScrollBar()->value()).arg(list->verticalScrollBar()->maximum());
        return out;
    }
};

} // namespace

TEST(TreeRows, ReplacingRowsEndsAsClearingAndAddingDoes)
{
    const QIcon picture = TreeRowsPicture(Qt::darkCyan);
    // Both height modes run the full series, because the view works out row positions, and with
    // them the scroll range, differently in each.
    for (const bool uniform : {true, false}) {
        SCOPED_TRACE(uniform ? "uniform rows" : "rows of their own heights");
        // The names do not mean earlier and later: `before` is the reference filled by clear() and
        // addTopLevelItems, `after` is the list filled by ReplaceTopLevelItems. Both live through
        // all rounds, so each replacement meets what the last round left.
        TreeRowsList before(uniform), after(uniform);
        // Row counts of the rounds: empty, a few, more than the list shows, one, none again.
        const int counts[] = {0, 5, 40, 1, 0, 12, 40};
        // What counts is the step from one number to the next: none to none, 0 to 5, growth to 40,
        // a drop to 1, then to none, and growth again from an empty list.
        for (int round = 0; round < int(std::size(counts)); ++round) {
            SCOPED_TRACE(round);
            // What a user leaves behind: a row chosen further down, the list scrolled.
            for (TreeRowsList *l : {&before, &after}) {
                // The second row from the end becomes current: index 3 of 5 rows, 38 of 40. With
                // one row or none, the choice made at the end of the last round stands.
                if (l->list->topLevelItemCount() > 3)
                    l->list->setCurrentItem(l->list->topLevelItem(l->list->topLevelItemCount() - 2));
                // Scrolling comes after the choice, since making an item current can scroll the
                // list by itself.
                l->list->verticalScrollBar()->setValue(l->list->verticalScrollBar()->maximum());
                QApplication::processEvents();
                // Cleared last, after the pending events have run, so the log compared below holds
                // only what the replacement itself emits.
                l->signalsSeen.clear();
            }
            before.list->clear();
            before.list->addTopLevelItems(TreeRowsOfRound(round, counts[round], picture));
            ReplaceTopLevelItems(after.list.get(), TreeRowsOfRound(round, counts[round], picture));
            EXPECT_EQ(after.signalsSeen.join(QLatin1Char('\n')).toStdString(),
                      before.signalsSeen.join(QLatin1Char('\n')).toStdString());
            // Compared before any event is processed, so code that reads the list straight after
            // the call finds the same there too. The second comparison further down is of the
            // settled layout.
            EXPECT_EQ(after.State().join(QLatin1Char('\n')).toStdString(), before.State().join(QLatin1Char('\n')).toStdString());
            for (TreeRowsList *l : {&before, &after}) {
                if (l->list->topLevelItemCount() > 0) {
                    // Silences the list's own signals, so users of the list would hear nothing of
                    // this choice. The selection model is a separate object and still notifies the
                    // view, which therefore paints the new current row.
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

// A list whose header measures each label once must size and draw its header
// as Qt's own header does, whatever changes between two layouts: the rows,
// a label's text, the header's font, the sort mark, a style sheet.
TEST(TreeRows, AMeasuredHeaderSizesItsLabelsAsQtsOwnDoes)
{
    // One of the two lists under comparison. The constructor's flag is the only difference between
    // them; each later setting is made by the same calls on both.
    struct Header
    {
        std::unique_ptr<QTreeWidget> list = std::make_unique<QTreeWidget>();
        explicit Header(bool measured)
        {
            // Done before the columns, labels and hidden column are set, so that those calls reach
            // the header the list will go on using.
            if (measured)
                UseMeasuredHeader(list.get());
            list->setColumnCount(4);
            list->setHeaderLabels({QStringLiteral("Point"), QStringLiteral("Date"), QStringLiteral("Value"),
                                   QStringLiteral("Unit")});
            list->setColumnHidden(3, true);
            list->resize(420, 200);
            list->show();
        }
        // Not a passive read: it first resizes the sections to their contents, because label
        // measurements show only in the sizes they lead to. The widths stay, so the picture taken
        // afterwards is drawn with them.
        QStringList State() const
        {
            QHeaderView *header = list->header();
            header->resizeSections(QHeaderView::ResizeToContents);
            QStringList out{QStringLiteral("hint %1x%2").arg(header->sizeHint().width()).arg(header->sizeHint().height()),
                            QStringLiteral("height %1").arg(header->height())};
            // A hidden section reports size 0, so column 3 reads 0 until the step that shows it.
            for (int c = 0; c < header->count(); ++c)
                out << QStringLiteral("section %1: %2").arg(c).arg(header->sectionSize(c));
            out << QStringLiteral("header shown %1, viewport %2x%3").arg(header->isVisible()).arg(list->viewport()->width()).arg(list->viewport()->height());
            return out;
        }
    };
    const QIcon picture = TreeRowsPicture(Qt::darkCyan);
    Header plain(false), measured(true);
    // QTreeView turns both settings on for the header it makes itself, while a bare QHeaderView
    // starts with both off. State() names neither, so they are checked here.
    EXPECT_EQ(measured.list->header()->sectionsMovable(), plain.list->header()->sectionsMovable());
    EXPECT_EQ(measured.list->header()->stretchLastSection(), plain.list->header()->stretchLastSection());
    // The steps build on each other and their order matters. Rows 2 and 5 can be chosen because
    // the replacement before left 12 rows, and the style sheet and fonts stay in force for all
    // later steps.
    const std::vector<std::pair<const char *, std::function<void(QTreeWidget *)>>> steps{
        {"as made", [](QTreeWidget *) {}},
        {"rows replaced", [&](QTreeWidget *l) { ReplaceTopLevelItems(l, TreeRowsOfRound(1, 12, picture)); }},
        {"a longer label",
         [](QTreeWidget *l) { l->headerItem()->setText(1, QStringLiteral("Date of the measurement")); }},
        {"the header's font", [](QTreeWidget *l) {
             QFont font = l->header()->font();
             font.setPointSize(font.pointSize() + 6);
             l->header()->setFont(font);
         }},
        {"a label's own font", [](QTreeWidget *l) {
             // This font goes to the header item and so to the label of column 2 alone, unlike the
             // step before, which changes the font of the whole header widget.
             QFont font = l->font();
             font.setBold(true);
             l->headerItem()->setFont(2, font);
         }},
        {"the sort mark", [](QTreeWidget *l) {
             // Only the header's mark is set. Sorting is not enabled on the list, so the rows keep
             // their order and any difference comes from the room and drawing of the mark.
             l->header()->setSortIndicatorShown(true);
             l->header()->setSortIndicator(2, Qt::AscendingOrder);
         }},
        {"a style sheet", [](QTreeWidget *l) { l->setStyleSheet(QStringLiteral("QHeaderView::section { padding: 9px; }")); }},
        {"a hidden column shown", [](QTreeWidget *l) { l->setColumnHidden(3, false); }},
        {"rows replaced again", [&](QTreeWidget *l) { ReplaceTopLevelItems(l, TreeRowsOfRound(2, 12, picture)); }},
        {"a row chosen", [](QTreeWidget *l) { l->setCurrentItem(l->topLevelItem(2)); }},
        {"rows replaced under the chosen row", [&](QTreeWidget *l) {
             // Row 2 is still current when its rows are taken away. Making row 0 current
             // afterwards gives both lists a definite current row again.
             ReplaceTopLevelItems(l, TreeRowsOfRound(4, 12, picture));
             l->setCurrentItem(l->topLevelItem(0));
         }},
        {"sections marked for the chosen row", [](QTreeWidget *l) {
             l->header()->setHighlightSections(true);
             l->setCurrentItem(l->topLevelItem(5));
         }},
        {"the list widened", [](QTreeWidget *l) { l->resize(560, 200); }},
        {"rows replaced in the wider list", [&](QTreeWidget *l) { ReplaceTopLevelItems(l, TreeRowsOfRound(3, 3, picture)); }},
        {"a column hidden", [](QTreeWidget *l) { l->setColumnHidden(1, true); }},
        {"the list narrowed", [](QTreeWidget *l) { l->resize(300, 200); }},
    };
    for (const auto &[name, change] : steps) {
        SCOPED_TRACE(name);
        for (Header *h : {&plain, &measured})
            change(h->list.get());
        // A scroll bar that comes or goes takes a second pass of the events.
        for (int pass = 0; pass < 2; ++pass)
            QApplication::processEvents();
        // State() has to run before the pictures are taken: it brings both headers to their
        // content widths, and a wrong measurement then shifts pixels as well as numbers.
        EXPECT_EQ(measured.State().join(QLatin1Char('\n')).toStdString(), plain.State().join(QLatin1Char('\n')).toStdString());
        EXPECT_TRUE(measured.list->grab().toImage() == plain.list->grab().toImage()) << "the pixels differ";
    }
}

// A row made in one step must show, answer and change as a row given the same
// values cell by cell: its texts, alignments and values of other roles, the
// signals of a later change, the pixels of the list.
TEST(TreeRows, ARowMadeInOneStepIsARowLikeAnyOther)
{
    const QIcon picture = TreeRowsPicture(Qt::darkMagenta);
    // 0 means no alignment: the loop for the plain rows skips it, so those cells have no value of
    // that role at all. The table has static lifetime and so outlives every row built with it.
    static const int alignments[4] = {0, Qt::AlignHCenter | Qt::AlignVCenter, Qt::AlignRight | Qt::AlignVCenter, 0};
    TreeRowsList cellByCell(true), oneStep(true);
    for (TreeRowsList *l : {&cellByCell, &oneStep}) {
        // Logs the cells and the exact roles of each change, so a one-step row that announces a
        // wider range or another set of roles than a plain item fails. The pointer is captured by
        // value, as the loop variable ends with each turn.
        QObject::connect(l->list->model(), &QAbstractItemModel::dataChanged,
                         [l](const QModelIndex &from, const QModelIndex &to, const QList<int> &roles) {
                             QStringList names;
                             for (int role : roles)
                                 names << QString::number(role);
                             l->signalsSeen << QStringLiteral("changed %1,%2 to %3,%4 (%5)")
                                                   .arg(from.row()).arg(from.column()).arg(to.row()).arg(to.column())
                                                   .arg(names.join(QLatin1Char(' ')));
                         });
    }
    QList<QTreeWidgetItem *> plainRows, heldRows;
    for (int r = 0; r < 9; ++r) {
        QStringList texts;
        // Rows 0, 3 and 6 get 11 texts, rows 1, 4 and 7 get 10, rows 2, 5 and 8 get 9. The missing
        // cells must answer as cells never set.
        for (int c = 0; c < kTreeRowsColumns - (r % 3); ++c) // some rows shorter than the list
            texts << QStringLiteral("r%1c%2").arg(r).arg(c * 7.5);
        auto *plain = new QTreeWidgetItem;
        for (int c = 0; c < texts.size(); ++c)
            plain->setText(c, texts.at(c));
        for (int c = 0; c < 4; ++c)
            if (alignments[c] != 0)
                plain->setTextAlignment(c, alignments[c]);
        plain->setData(0, TreeNodeKeyRole, QStringLiteral("D%1").arg(r));
        plain->setData(1, Qt::UserRole, 46000.25 + r);
        // Takes the texts, the alignments and the further values as column, role and value in one
        // go. They must equal what the plain row was given above; for row 3 these are "D3" and
        // 46003.25.
        auto *held = new ListRowItem(texts, alignments, 4,
                                     {{0, TreeNodeKeyRole, QStringLiteral("D%1").arg(r)}, {1, Qt::UserRole, 46000.25 + r}});
        // Pictures are set afterwards on both kinds of row, so even rows also show that a one-step
        // row accepts a role it was not built with.
        if (r % 2 == 0) {
            plain->setIcon(0, picture);
            held->setIcon(0, picture);
        }
        plainRows << plain;
        heldRows << held;
    }
    // Asks six roles of every cell, 9 × 11 × 6 = 594 lines, once through the item and once through
    // the model, as code may take either way. Validity is logged too, since an absent value and an
    // empty text look alike as strings.
    const auto answers = [](const TreeRowsList &l) {
        QStringList out;
        for (int r = 0; r < l.list->topLevelItemCount(); ++r)
            for (int c = 0; c < kTreeRowsColumns; ++c)
                for (int role : {int(Qt::DisplayRole), int(Qt::EditRole), int(Qt::TextAlignmentRole), int(Qt::UserRole),
                                 int(TreeNodeKeyRole + 0), int(Qt::ToolTipRole)}) {
                    const QVariant item = l.list->topLevelItem(r)->data(c, role);
                    const QVariant model = l.list->model()->index(r, c).data(role);
                    out << QStringLiteral("%1,%2/%3: %4 %5 | %6").arg(r).arg(c).arg(role)
                               .arg(item.isValid()).arg(item.toString(), model.toString());
                }
        return out.join(QLatin1Char('\n')).toStdString();
    };
    // Row 1 has ten texts, columns 0 to 9, so writing column 10 goes past its end. Column 2
    // replaces an alignment the table gave, column 3 adds one where the table has 0.
    const auto change = [](QTreeWidget *list) {
        QTreeWidgetItem *row = list->topLevelItem(1);
        row->setText(2, QStringLiteral("new text"));
        row->setText(kTreeRowsColumns - 1, QStringLiteral("past its texts"));
        row->setTextAlignment(2, Qt::AlignLeft | Qt::AlignVCenter);
        row->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        row->setData(1, Qt::UserRole, 47000.5);
        row->setToolTip(0, QStringLiteral("a tip"));
        list->topLevelItem(2)->setTextAlignment(1, Qt::AlignLeft); // the other rows keep the list's table
    };
    // Both lists are filled by the same call, so a difference can come only from how the rows were
    // made.
    ReplaceTopLevelItems(cellByCell.list.get(), plainRows);
    ReplaceTopLevelItems(oneStep.list.get(), heldRows);
    // The first row current, as the measurement list marks it.
    for (TreeRowsList *l : {&cellByCell, &oneStep})
        l->list->setCurrentItem(l->list->topLevelItem(0));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "as made" : "changed");
        if (round == 1) {
            for (TreeRowsList *l : {&cellByCell, &oneStep}) {
                // Filling the lists and choosing the first row has already logged signals; without
                // this they would be mixed with those of the change.
                l->signalsSeen.clear();
                change(l->list.get());
            }
            EXPECT_EQ(oneStep.signalsSeen.join(QLatin1Char('\n')).toStdString(),
                      cellByCell.signalsSeen.join(QLatin1Char('\n')).toStdString());
        }
        QApplication::processEvents();
        EXPECT_EQ(answers(oneStep), answers(cellByCell));
        EXPECT_EQ(oneStep.State().join(QLatin1Char('\n')).toStdString(), cellByCell.State().join(QLatin1Char('\n')).toStdString());
        EXPECT_TRUE(oneStep.list->grab().toImage() == cellByCell.list->grab().toImage()) << "the pixels differ";
    }
}

// A list whose delegate measures each cell once and lays its text out once
// must size and draw its rows and columns as the plain delegate does, as
// rows come again, texts change, the list's style sheet or font changes, a
// row is selected, a cell has colours of its own, a column is centred and
// the list is disabled.
TEST(TreeRows, MeasuredCellsSizeAsThePlainDelegateDoes)
{
    const QIcon picture = TreeRowsPicture(Qt::darkGreen);
    TreeRowsList plain(true), measured(true);
    UseMeasuredCells(measured.list.get());
    // Resizes each column to its contents and then reads the width, which makes the delegate's
    // size hints visible as numbers. The pictures compared afterwards are drawn with these widths.
    const auto sizes = [](const TreeRowsList &l) {
        QStringList out;
        for (int c = 0; c < kTreeRowsColumns; ++c) {
            l.list->resizeColumnToContents(c);
            out << QStringLiteral("column %1: %2").arg(c).arg(l.list->columnWidth(c));
        }
        for (int r = 0; r < l.list->topLevelItemCount(); ++r)
            out << QStringLiteral("row %1: %2").arg(r).arg(l.list->visualItemRect(l.list->topLevelItem(r)).height());
        return out.join(QLatin1Char('\n')).toStdString();
    };
    // The steps add up within a round. "The same rows again" brings new items with equal values,
    // so a kept measurement may be met again by an item it was not taken from.
    const std::vector<std::pair<const char *, std::function<void(QTreeWidget *, int)>>> steps{
        {"rows", [&](QTreeWidget *l, int round) { ReplaceTopLevelItems(l, TreeRowsOfRound(round, 6, picture)); }},
        {"the same rows again", [&](QTreeWidget *l, int round) { ReplaceTopLevelItems(l, TreeRowsOfRound(round, 6, picture)); }},
        {"a longer text", [](QTreeWidget *l, int) {
             l->topLevelItem(0)->setText(0, QStringLiteral("A much longer name of a point than before"));
         }},
        {"a taller font in a row", [](QTreeWidget *l, int) {
             // Row 0 is chosen on purpose: with uniform row heights the view takes the height of
             // all rows from the first one, so a taller font further down could go unnoticed.
             QFont font = l->font();
             font.setPointSize(font.pointSize() + 8);
             l->topLevelItem(0)->setFont(1, font);
         }},
        {"a style sheet", [](QTreeWidget *l, int) { l->setStyleSheet(QStringLiteral("QTreeView::item { padding: 7px; }")); }},
        {"another style sheet", [](QTreeWidget *l, int) { l->setStyleSheet(QStringLiteral("QTreeView::item { padding: 1px; }")); }},
        {"the list's font", [](QTreeWidget *l, int) {
             QFont font = l->font();
             font.setPointSize(font.pointSize() + 3);
             l->setFont(font);
         }},
        {"no style sheet", [](QTreeWidget *l, int) { l->setStyleSheet(QString()); }},
        {"a row selected", [](QTreeWidget *l, int) { l->topLevelItem(1)->setSelected(true); }},
        {"a cell's own colours", [](QTreeWidget *l, int) {
             l->topLevelItem(2)->setForeground(4, QColor(Qt::darkRed));
             l->topLevelItem(3)->setBackground(5, QColor(Qt::yellow));
         }},
        {"a centred column", [](QTreeWidget *l, int) {
             for (int r = 0; r < l->topLevelItemCount(); ++r)
                 l->topLevelItem(r)->setTextAlignment(6, Qt::AlignCenter);
         }},
        {"the list disabled", [](QTreeWidget *l, int) { l->setEnabled(false); }},
        {"the list enabled again", [](QTreeWidget *l, int) { l->setEnabled(true); }},
    };
    // The second round does not start fresh: new rows replace a selected one, and the list's font
    // is still 3 points larger from the round before.
    for (int round = 0; round < 2; ++round) {
        for (const auto &[name, change] : steps) {
            SCOPED_TRACE(name);
            for (TreeRowsList *l : {&plain, &measured})
                change(l->list.get(), round);
            for (int pass = 0; pass < 2; ++pass)
                QApplication::processEvents();
            EXPECT_EQ(sizes(measured), sizes(plain));
            EXPECT_TRUE(measured.list->grab().toImage() == plain.list->grab().toImage()) << "the pixels differ";
        }
    }
}

// A hierarchy tree whose delegate lays its texts out once draws as with the
// plain delegate: nodes on three levels with and without pictures, expanded
// and collapsed, a chosen node, a longer name, a node in bold.
TEST(TreeRows, AHierarchyTreeWithMeasuredCellsDrawsAsThePlainDelegateDoes)
{
    const QIcon plantPicture = TreeRowsPicture(Qt::darkBlue), machinePicture = TreeRowsPicture(Qt::darkMagenta);
    struct Tree
    {
        std::unique_ptr<QTreeWidget> tree = std::make_unique<QTreeWidget>();
        explicit Tree(bool measured, const QIcon &plant, const QIcon &machine)
        {
            // Done while the tree is empty and not yet shown, so every node is drawn through the
            // chosen delegate from the start.
            if (measured)
                UseMeasuredCells(tree.get());
            tree->setHeaderHidden(true);
            tree->resize(260, 300);
            auto *root = new QTreeWidgetItem(tree.get(), {QStringLiteral("Demo database")});
            for (int p = 0; p < 3; ++p) {
                auto *plantNode = new QTreeWidgetItem(root, {QStringLiteral("Plant %1").arg(p)});
                plantNode->setIcon(0, plant);
                for (int m = 0; m < 4; ++m) {
                    auto *machineNode = new QTreeWidgetItem(plantNode, {QStringLiteral("Machine %1.%2").arg(p).arg(m)});
                    // Machines 0 and 2 of each plant have a picture, 1 and 3 and all points have
                    // none, so neighbouring texts start at different offsets.
                    if (m % 2 == 0)
                        machineNode->setIcon(0, machine);
                    new QTreeWidgetItem(machineNode, {QStringLiteral("Point P%1").arg(m)});
                }
            }
            // Plants 0 and 2 start open, plant 1 and all machines closed, which leaves something
            // for the later expanding steps to open.
            tree->expandItem(root);
            tree->expandItem(root->child(0));
            tree->expandItem(root->child(2));
            tree->show();
        }
        // Finds a node by position under the single root; a negative `machine` asks for the plant
        // itself. Node(2, 2) is "Machine 2.2", Node(1, -1) is "Plant 1". A plant outside 0 to 2
        // would give a null node to go on from.
        QTreeWidgetItem *Node(int plant, int machine) const
        {
            QTreeWidgetItem *node = tree->topLevelItem(0)->child(plant);
            return machine < 0 ? node : node->child(machine);
        }
    };
    Tree plain(false, plantPicture, machinePicture), measured(true, plantPicture, machinePicture);
    // Order matters here: plant 1 is opened before its machines 3 and 0 are changed, and machine 2
    // of plant 0 turns bold while that plant is still open. Otherwise the changes would not be on
    // screen to compare.
    const std::vector<std::pair<const char *, std::function<void(const Tree &)>>> steps{
        {"as made", [](const Tree &) {}},
        {"a machine chosen", [](const Tree &t) { t.tree->setCurrentItem(t.Node(0, 1)); }},
        {"another machine chosen", [](const Tree &t) { t.tree->setCurrentItem(t.Node(2, 2)); }},
        {"a plant expanded", [](const Tree &t) { t.tree->expandItem(t.Node(1, -1)); }},
        {"a machine expanded", [](const Tree &t) { t.tree->expandItem(t.Node(1, 3)); }},
        {"a longer name", [](const Tree &t) {
             t.Node(1, 0)->setText(0, QStringLiteral("A machine whose name runs past the tree's edge"));
         }},
        {"a node in bold", [](const Tree &t) {
             QFont font = t.tree->font();
             font.setBold(true);
             t.Node(0, 2)->setFont(0, font);
         }},
        {"a plant collapsed", [](const Tree &t) { t.tree->collapseItem(t.Node(0, -1)); }},
    };
    for (const auto &[name, change] : steps) {
        SCOPED_TRACE(name);
        for (const Tree *t : {&plain, &measured})
            change(*t);
        for (int pass = 0; pass < 2; ++pass)
            QApplication::processEvents();
        // Pixels are the only check in this test, so a wrong row height or text offset shows up
        // only where it moves something inside the visible 260 by 300 area.
        EXPECT_TRUE(measured.tree->grab().toImage() == plain.tree->grab().toImage()) << "the pixels differ";
    }
}
