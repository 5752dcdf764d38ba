#pragma once

#include <QList>
#include <QtGlobal>

class DbConnection;
class QComboBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// The lists of registered databases (ReadRegisteredDatabases,
// database/registrations.h) in the windows.
//
// FillRegisteredDatabaseList fills a report list: columns "Orvanta Name",
// "Database server name", "Server name" (0.4, 0.3 and 0.25 of the list's
// width) and the hidden "RegisterID" and "ServerID"; one row per
// registration, keyed "A" + RegisterID (TreeNodeKeyRole), with picture 27
// (TreePictureRole, database/ui/hierarchytreewidget.h) on the row of the
// current database (CurrentDatabase.RegisterID) and picture 1 on the others.
// The row at the selected position stays selected (the position, not the
// registration). A list sorted by a header click (SortRegisteredList) is
// sorted again the same way. A registry that cannot be read leaves it empty.
void FillRegisteredDatabaseList(QTreeWidget *list, DbConnection &settings);

// Clears `combo` and adds one entry per registration: its display name, with
// its RegisterID as item data. A registry that cannot be read leaves it empty.
void FillDatabaseCombo(QComboBox *combo, DbConnection &settings);

// The picture of the current (or chosen) database's row, and of the others.
constexpr int kMarkedDatabasePicture = 27;
constexpr int kDatabasePicture = 1;

// The RegisterID of a row (its hidden column); 0 for none.
qint32 RegisteredListKey(const QTreeWidgetItem *item);
// The picture index of a row.
int RegisteredListPicture(const QTreeWidgetItem *item);

// A header click: the clicked column becomes the sort key and the order
// flips (`descending` holds it; the first click of a list sorts descending).
// Sorting compares the column's texts, and the refills keep it.
void SortRegisteredList(QTreeWidget *list, int column, bool &descending);

// The resize rule of the registration windows: the buttons keep one column at
// the right (left edge at the client's right minus W minus W/6, W the width
// of the first button), the list fills the rest less W/2 and 100 twips of the
// height, and its three visible columns take 0.4, 0.3 and 0.25 of its width.
void LayoutRegisteredListWindow(QWidget *window, QTreeWidget *list, const QList<QPushButton *> &buttons);

// The main window, owner of the registration windows; null before it exists.
QWidget *MainWindowOwner();

// The busy pointer from construction to the end of the scope.
class BusyPointer
{
public:
    BusyPointer();
    ~BusyPointer();
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;
};
