/*
 * Fills the list and the combo box of registered databases, and keeps a list's layout, sort order
 * and selected position through refills. A fill reads the registrations afresh and puts the
 * RegisterID into a hidden column, from which a row's key is read back, or into the combo's item
 * data. The chosen sort lives in two dynamic properties of the list widget: a header click writes
 * them and the next fill applies them.
 */
#include "database/ui/registeredlists.h"

#include "common/messages.h"
#include "common/ui/headerwidths.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/registrations.h"
#include "database/ui/hierarchytreewidget.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

namespace {

void SetVisibleColumnWidths(QTreeWidget *list)
{
    // The list's own width, known before it is first shown (its viewport's is not).
    const int width = list->width() - 2 * list->frameWidth();
    // The shares add up to 0.95, so a twentieth is left over: an inner width of 398 gives 159, 119
    // and 99, fractions cut off.
    const double shares[3] = {0.4, 0.3, 0.25};
    for (int c = 0; c < 3; ++c)
        list->setColumnWidth(c, static_cast<int>(width * shares[c]));
    WidenSectionsToLabels(list->header());
}

} // namespace

// The sort a header click chose, kept on the list for its refills.
constexpr char kSortColumn[] = "orvantaSortColumn";
constexpr char kSortOrder[] = "orvantaSortOrder";

void FillRegisteredDatabaseList(QTreeWidget *list, DbConnection &settings)
{
    list->setRootIsDecorated(false);
    list->setColumnCount(5);
    list->setHeaderLabels({GetMessageText(QStringLiteral("Orvanta Name"), 10038),
                           GetMessageText(QStringLiteral("Database server name"), 596),
                           GetMessageText(QStringLiteral("Server name"), 547), QStringLiteral("RegisterID"),
                           QStringLiteral("ServerID")});
    list->setColumnHidden(3, true);
    list->setColumnHidden(4, true);
    SetVisibleColumnWidths(list);

    QTreeWidgetItem *selected = list->currentItem();
    // clear() deletes the items, so the row number is taken before it and the pointer is not used
    // afterwards.
    const int selectedRow = selected != nullptr ? list->indexOfTopLevelItem(selected) : -1;
    list->clear();
    const auto rows = ReadRegisteredDatabases(settings);
    if (!rows)
        return;
    for (const RegisteredDatabase &r : *rows) {
        auto *item = new QTreeWidgetItem(list, {r.OrvantaName, r.Name, r.ServerName, QString::number(r.RegisterID),
                                                QString::number(r.ServerID)});
        item->setData(0, TreeNodeKeyRole, QStringLiteral("A") + QString::number(r.RegisterID));
        SetTreeNodePicture(item, r.RegisterID == CurrentDatabase.RegisterID ? kMarkedDatabasePicture : kDatabasePicture);
    }
    // A list sorted by a header click stays sorted through every refill.
    const QVariant column = list->property(kSortColumn);
    // Without a stored column no header was clicked yet, and the rows stay in the order they were
    // read.
    if (column.isValid())
        list->sortItems(column.toInt(), Qt::SortOrder(list->property(kSortOrder).toInt()));
    // Comes after the sort, because the position counts in the sorted order. When fewer rows came
    // back and the position is past the end, no row is made current.
    if (selectedRow >= 0 && selectedRow < list->topLevelItemCount())
        list->setCurrentItem(list->topLevelItem(selectedRow));
}

void FillDatabaseCombo(QComboBox *combo, DbConnection &settings)
{
    combo->clear();
    const auto rows = ReadRegisteredDatabases(settings);
    if (!rows)
        return;
    for (const RegisteredDatabase &r : *rows)
        combo->addItem(r.OrvantaName, r.RegisterID);
}

qint32 RegisteredListKey(const QTreeWidgetItem *item)
{
    return item != nullptr ? item->text(3).toInt() : 0;
}

int RegisteredListPicture(const QTreeWidgetItem *item)
{
    return item != nullptr ? item->data(0, TreePictureRole).toInt() : 0;
}

void SortRegisteredList(QTreeWidget *list, int column, bool &descending)
{
    // Flipped before use, so a caller that starts with false gets a descending first click; it
    // must keep the variable between clicks. Texts are compared, so "10" comes before "9" when
    // ascending.
    descending = !descending;
    // Sorted at each click and each refill; the view's own sorting stays
    // off, and switching it off here would also make the header unclickable.
    const Qt::SortOrder order = descending ? Qt::DescendingOrder : Qt::AscendingOrder;
    list->setProperty(kSortColumn, column);
    list->setProperty(kSortOrder, int(order));
    list->sortItems(column, order);
}

void LayoutRegisteredListWindow(QWidget *window, QTreeWidget *list, const QList<QPushButton *> &buttons)
{
    if (buttons.isEmpty())
        return;
    const int w = buttons.first()->width();
    const int clientWidth = window->width();
    const int clientHeight = window->height();
    // These two are the list's right and bottom edges, not its size; the resize below takes its
    // position off. In a window 500 wide with buttons 80 wide and the list at x 8, the right edge
    // is 380, the list becomes 372 wide and the buttons start at 407.
    const int listWidth = clientWidth - w - w / 2;
    const int listHeight = clientHeight - 7; // 100 twips
    // A window made too small leaves the controls where they were.
    if (listWidth <= 0 || listHeight <= list->y())
        return;
    for (QPushButton *b : buttons)
        b->move(clientWidth - w - w / 6, b->y());
    list->resize(listWidth - list->x(), listHeight - list->y());
    SetVisibleColumnWidths(list);
}

QWidget *MainWindowOwner()
{
    WindowOpener *opener = TheWindowOpener();
    return qobject_cast<QWidget *>(opener != nullptr ? opener->OwnerWindow() : nullptr);
}

BusyPointer::BusyPointer()
{
    // Qt keeps override cursors on a stack, so nested objects work and the normal pointer returns
    // with the outermost one's end.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyPointer::~BusyPointer()
{
    QGuiApplication::restoreOverrideCursor();
}
