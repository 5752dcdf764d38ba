#pragma once

#include <QDate>
#include <QDialog>
#include <QString>

#include <array>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

// The manual-points route view ("Manual Points RouteView"): a manual-
// measurement route file (".mpr") filled in by hand, record by record. Each
// entry goes into the in-memory record (manualroute.h) and into the file as
// soon as its box is left, and before another record is shown: the value
// measured, the route's date (through the calendar) and time, and a comment
// on the first record of each machine. Texts are fixed English.
class frmMainViewRoute : public QDialog
{
    Q_OBJECT

public:
    explicit frmMainViewRoute(QWidget *parent = nullptr);
    ~frmMainViewRoute() override;

    std::array<QLineEdit *, 3> txtRouteList{}; // plant, machine, point
    QLineEdit *txtRecord = nullptr;
    QLabel *lblRouteName = nullptr;
    QLineEdit *txtMeasure = nullptr;
    QLineEdit *txtLastMeas = nullptr;
    QLineEdit *txtUnit = nullptr;
    QLineEdit *txtDate = nullptr;
    QPushButton *cmdChangeDate = nullptr;
    QLineEdit *txtTime = nullptr;
    QPlainTextEdit *txtComments = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *picMeasType = nullptr;
    QPushButton *cmdPrev = nullptr;
    QPushButton *cmdNext = nullptr;
    QLabel *Label8 = nullptr;
    QLabel *Label9 = nullptr;
    QPushButton *cmdInfo = nullptr;
    QPushButton *cmdCancel = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QLabel *StatusPanel1 = nullptr;
    QAction *mnuOpenRouteFile = nullptr;
    QAction *mnuInfo = nullptr;
    QAction *mnuExit = nullptr;

    // What the window does as it loads: the remembered file opened when it
    // still passes the check.
    void Form_Load();

    // The file check: 0 a route file (`records` set), 99 another file, 2 no
    // path or a file that cannot be read, 3 a Records value that is no whole
    // number from 0 to 32767.
    quint8 GetRouteFileInfoManual(const QString &path, qint16 &records) const;
    void FillControls();
    void InitControls();
    void UpdateRecordNew(qint32 n);

    // The menu's "Open route file".
    void mnuOpenRouteFile_Click();
    void cmdNext_Click();
    void cmdPrev_Click();
    // Home: the first record, End: the last; true when `key` is one of them.
    bool RecordKey(int key);
    // Home and End: entries not yet written go to their own record first.
    void GoToFirstRecord();
    void GoToLastRecord();
    void cmdChangeDate_Click();
    void ShowRouteInfo();

    // Writes what the value, time and comment boxes hold and their records
    // do not yet (as leaving each box does).
    void CommitEntries();

    // Replaceable in tests: the open-file dialog (start folder and name; the
    // chosen path, empty when cancelled), the calendar (start date; the date
    // it closed on), messages, and the information window.
    std::function<QString(const QString &folder, const QString &name)> ChooseRouteFile;
    std::function<QDate(const QDate &start)> ChooseDate;
    std::function<void(const QString &text)> ShowMessage;
    std::function<void()> ShowInfoWindow;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Opens `path` when it passes the check (the setting then remembers it);
    // false, with any message shown, when it does not.
    bool openChecked(const QString &path);
    void setEditable(bool editable);
    void measureEdited(const QString &text);
    // The value box's entry into its record; `evenUnchanged` for the box's
    // own leave, which writes the number it holds whether or not it changed.
    void commitValue(bool evenUnchanged = false);
    void commitTime();
    void commitComment();
    void showState(qint32 n);
    void refused(const QString &why);

    QString m_lastGoodValue; // the value box's last accepted text
    QString m_shownValue;    // what the value box showed for the record
    QString m_lastGoodTime;  // the time box's text as shown or last written
    qint32 m_shownRecord = 0; // the record the boxes belong to (0: none)
    bool m_committing = false;
};

// The manual-points route view, modal over the main window.
void ShowManualPointRoute();
