/*
 * Lets the user pick another registered database through a mark that is kept as a row's picture
 * rather than in a field. The constructor fills the list from the registry that Settings()
 * selects. Change then repaints the pictures, and OK reads them back to find the row whose key
 * goes to SwitchToRegisteredDatabase. ShowChangeDatabase runs the window modally and refreshes the
 * command bar after it.
 */
#include "database/ui/frmChangeBase.h"

#include "common/messages.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/hierarchytree.h"
#include "database/registrations.h"
#include "database/ui/hierarchytreewidget.h"
#include "database/ui/registeredlists.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

frmChangeBase::frmChangeBase(QWidget *parent, DbConnection *settings) : QDialog(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("frmChangeBase"));
    setWindowFlags((windowFlags() | Qt::WindowMaximizeButtonHint) & ~(Qt::WindowMinimizeButtonHint | Qt::WindowContextHelpButtonHint));
    setSizeGripEnabled(true);
    // Centred by its frame, title bar included.
    CentreOuter(this, parent);
    lvListView = new QTreeWidget(this);
    lvListView->setObjectName(QStringLiteral("lvListView"));
    lvListView->setGeometry(8, 8, 460, 230);
    lvListView->header()->setSectionsClickable(true);
    auto button = [this](const char *name, int top) {
        auto *b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(480, top, 96, 30);
        return b;
    };
    cmdChange = button("cmdChange", 8);
    cmdFinish = button("cmdFinish", 46);
    cmdCancel = button("cmdCancel", 84);

    setWindowTitle(GetMessageText(QStringLiteral("Change active database"), 113));
    cmdChange->setText(GetMessageText(QStringLiteral("Change"), 38));
    cmdFinish->setText(GetMessageText(QStringLiteral("Ok"), 114));
    cmdCancel->setText(GetMessageText(QStringLiteral("Cancel"), 115));

    connect(cmdChange, &QPushButton::clicked, this, [this] { cmdChange_Click(); });
    connect(cmdFinish, &QPushButton::clicked, this, [this] { cmdFinish_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // The mouse press has already made the clicked row current, so cmdChange_Click, which reads
    // currentItem(), marks the row under the pointer.
    connect(lvListView, &QTreeWidget::itemDoubleClicked, this, [this] { cmdChange_Click(); });
    connect(lvListView->header(), &QHeaderView::sectionClicked, this, [this](int c) { lvListView_ColumnClick(c); });

    resize(590, 246);
    FillRegisteredDatabaseList(lvListView, Settings());
}

DbConnection &frmChangeBase::Settings() const
{
    return m_settings != nullptr ? *m_settings : *CurrentDatabase.SettingsDatabase;
}

void frmChangeBase::cmdChange_Click()
{
    if (lvListView->topLevelItemCount() == 0)
        return;
    // Rows are first all set back to the plain picture, so at most one ends up marked. With no
    // current row the old mark is gone too, and OK then has no row to switch to.
    for (int i = 0; i < lvListView->topLevelItemCount(); ++i)
        SetTreeNodePicture(lvListView->topLevelItem(i), kDatabasePicture);
    if (QTreeWidgetItem *selected = lvListView->currentItem())
        SetTreeNodePicture(selected, kMarkedDatabasePicture);
}

void frmChangeBase::cmdFinish_Click()
{
    BusyPointer busy;
    // This stands before the checks, so the filter is off even when the list is empty or the
    // switch fails.
    TreeDateFilter.Enabled = false;
    if (lvListView->topLevelItemCount() == 0)
        return;
    for (int i = 0; i < lvListView->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = lvListView->topLevelItem(i);
        // The marked row wins over the selected one: with row 2 marked and row 5 selected, row 2
        // becomes current and is the one switched to. With no mark the selection stays as it is.
        if (RegisteredListPicture(item) == kMarkedDatabasePicture) {
            lvListView->setCurrentItem(item);
            break;
        }
    }
    QTreeWidgetItem *chosen = lvListView->currentItem();
    if (chosen == nullptr)
        return;
    if (!SwitchToRegisteredDatabase(RegisteredListKey(chosen)))
        return;
    accept();
}

void frmChangeBase::cmdCancel_Click()
{
    reject();
}

void frmChangeBase::lvListView_ColumnClick(int column)
{
    SortRegisteredList(lvListView, column, m_sortDescending);
}

void frmChangeBase::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    LayoutRegisteredListWindow(this, lvListView, {cmdCancel, cmdChange, cmdFinish});
}

void ShowChangeDatabase()
{
    {
        // The inner block destroys the window before the command bar is updated.
        frmChangeBase window(MainWindowOwner());
        window.exec();
    }
    if (WindowOpener *opener = TheWindowOpener())
        opener->UpdateCommandBarState();
}
