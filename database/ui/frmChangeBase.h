#pragma once

#include <QDialog>

class DbConnection;
class QPushButton;
class QTreeWidget;

// The change window: the registered databases, the current one marked
// (picture 27). Mark (a double click or Change) moves the mark to the
// selected row; OK makes the marked registration (or, with no row marked,
// the selected one) the current database through SwitchToRegisteredDatabase
// (database/registrations.h) and closes; a failed test open leaves the window
// open and nothing changed. Cancel (Esc) closes and changes nothing. The tree
// date filter goes off at every OK.
class frmChangeBase : public QDialog
{
    Q_OBJECT
public:
    // `settings`: the connection registry; null: CurrentDatabase's.
    explicit frmChangeBase(QWidget *parent = nullptr, DbConnection *settings = nullptr);

    void cmdChange_Click(); // Mark
    void cmdFinish_Click(); // OK: the switch
    void cmdCancel_Click();
    void lvListView_ColumnClick(int column);

    QTreeWidget *lvListView;
    QPushButton *cmdChange;
    QPushButton *cmdFinish;
    QPushButton *cmdCancel;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    DbConnection &Settings() const;

    DbConnection *m_settings = nullptr;
    bool m_sortDescending = false;
};

// The opener of "butDChange" and of a click on the status band's database
// panel: the window modally over the main window, then the command bar's
// states, whichever way it closed.
void ShowChangeDatabase();
