#pragma once

#include "common/ui/sizeddialog.h"
#include "database/maintenance.h"

#include <QDate>
#include <QDialog>
#include <QString>
#include <QVector>

#include <functional>

class DbConnection;
class PictureBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

// The maintenance window ("Database maintenance"): thins the current
// database by date, by number or by route transfer (database/maintenance.h),
// prints a transfer's report, and updates the statistics of an SQL Server
// database or repairs and compacts a database file. Works on
// CurrentDatabase's connection; nothing is stored when it closes.
//
// A run that deleted anything marks the alarm status stale and refreshes the
// alarm band (the AlarmStatusService). A read-only database refuses every
// deletion and the repair with a message, before anything runs. The repair
// closes the current database and re-opens it (OpenServer, closing the other
// windows, this one included).
class frmMaintenance : public SizedDialog
{
    Q_OBJECT
public:
    explicit frmMaintenance(QWidget *parent = nullptr);
    ~frmMaintenance() override;

    // The limit date of the by-date mode (a day serial; today - 90 days at
    // opening) and the transfer date of each entry of Combo1 (0: "(none)").
    double StartDate = 0;
    QVector<double> TransferDates;

    void RefreshCtrl();
    void FillListTransferDates(DbConnection &db);
    void Delete0();
    void Delete1();
    void Delete2();

    void Option1_Click(int index);
    void Label1_Click();
    void Label2_Click();
    void cmdCalendar1_Click();
    void cmdOk_Click();
    void Command1_Click();
    void cmdCancel_Click();
    void cmdUpdate_Click();

    // Replaceable (tests): the Yes/No question (true: Yes; No is the
    // default button), a message box without an icon, a warning box with the
    // exclamation mark, the calendar (the date picked, or the one given when
    // closed).
    std::function<bool(const QString &question)> AskYesNo;
    std::function<void(const QString &text)> ShowMessage;
    std::function<void(const QString &text)> ShowProblem;
    std::function<QDate(const QDate &start)> PickStartDate;

    QLabel *lblCaption1, *lblCaption2, *lblCaption3;
    QRadioButton *Option1[3];
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6;
    QLabel *lblStart;
    QLineEdit *txtStartDate;
    QPushButton *cmdCalendar1;
    QCheckBox *Check1, *Check2;
    QLabel *lblCheck1, *lblCheck2;
    QLineEdit *txtNoRecords;
    QScrollBar *UpDown1;
    QComboBox *Combo1;
    QPushButton *Command1;
    QPushButton *cmdOk, *cmdCancel, *cmdUpdate;
    PictureBox *picProgress;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Shared by the three modes: refusal of a read-only database, busy
    // state, the run, "Done", the summary and the alarm status.
    void RunMode(const std::function<MaintenanceOutcome(DbConnection &, const MaintenanceProgress &)> &mode);
    void DrawProgress(float fraction, const QString &text);
    void SetBusy(bool busy);
    bool RefuseReadOnly();
    double SelectedTransferDate() const;
};

// The opener of "butDMaintenanceDatabase": the window modally over the main window.
void ShowDatabaseMaintenance();
