#pragma once

#include "alarms/closingprotocol.h"
#include "instruments/lumex/lumexlink.h"
#include "instruments/lumex/lumexroutes.h"
#include "instruments/serial/instrumentseriallink.h"
#include "instruments/serial/ui/serialportbox.h"

#include <QDialog>
#include <QString>

#include <functional>

class PictureBox;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QStatusBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// Transfer with the Lumex route collector over its serial line: the routes
// held in the collector (lvListLX) beside the routes of the database
// (lvListRoute). Load sends a database route to the collector, Unload brings
// the measurements of a collector route into the database, Delete route
// erases one in the collector; the information button shows the collector's
// transducers.
//
// The window owns the serial link. A connection waits for the collector's
// answer for as long as it takes: until it answers, another port is chosen
// (which connects there) or the window is closed. Every wait lets the window
// run: Escape stops the running exchange once connected, closing ends a wait
// first and is refused while a transfer runs. Closing prints the transfer report when
// asked and, after anything was stored, runs the alarm-status step.
class frmRouteTransfer : public QDialog
{
    Q_OBJECT
    InstrumentSerialLink m_port;
    LumexLink m_link{m_port};

public:
    explicit frmRouteTransfer(QWidget *parent = nullptr);
    ~frmRouteTransfer() override;

    // Connects once the window is shown (the opening's last step); tests
    // turn it off and call ConectPX themselves.
    bool ConnectWhenShown = true;
    // What the window asks and tells; tests replace them.
    std::function<bool(const QString &text)> AskYesNo;
    std::function<void(const QString &text)> ShowMessage;
    // The report window: the text, a question (may be empty), Cancel enabled;
    // the answer ("OK", "Cancel" or "CANCEL").
    std::function<QString(const QString &report, const QString &question, bool cancelEnabled)> ShowReport;
    std::function<void()> ShowInfo; // frmLXInfo, modal
    std::function<void(qint32 rrid)> EditRoute; // the route editor on a route
    std::function<void(quint8 alarmKind, double transDate, qint32 rows)> PrintTransferReport;
    AlarmClosingProtocol Closing;

    // State.
    bool &StopRequested;
    bool TransferBusy = false;
    bool Connected = false;
    bool FormLoading = false;
    qint32 StoredCount = 0;
    double TransferDate = 0;
    bool MetricUnits = true;
    bool QuickRouteMode = false;
    qint16 MeasuredTotal = 0;
    LumexInstrumentInfo InstrumentInfo;
    RouteLocationTables NameTables;
    QString SpectrumCaption, TimeSignalCaption, EnvelopeCaption;
    QString ProgressCaption, ElapsedCaption, RemainingCaption;

    // The serial link and the lists.
    void Check_port();
    void ConectPX();
    void ShowLXList();
    void CheckIfExist_ListLXInListROUTE();
    void ActivateROUTE2LX_Transfer();
    void ActivateLX2ROUTE_Transfer();
    void TransferROUTE2LX(qint32 routeId, QString &routeName);
    void TransferLX2Route(const QString &routeName);

    // The buttons, as their clicks run them.
    void cmdDeleteRoute_Click();
    void CmdLoad_Click();
    void cmdUnLoad_Click();
    void cmdInfo_Click();
    void lvListRoute_DblClick();

    // Controls.
    PictureBox *picProg1 = nullptr;
    PictureBox *picProg2 = nullptr;
    QGroupBox *Frame1 = nullptr;
    QLabel *lblInfo = nullptr;
    QPushButton *cmdInfo = nullptr;
    QToolButton *Image2 = nullptr;
    QLabel *Shape1 = nullptr; // the named-list mark
    QGroupBox *Frame2 = nullptr;
    SerialPortBox *Combo1 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *imgSfaeMode = nullptr; // pointing at it shows lblSafeMode
    QLabel *lblSafeMode = nullptr;
    QToolButton *cmdUnLoad = nullptr;
    QToolButton *CmdLoad = nullptr;
    QTreeWidget *lvListLX = nullptr;
    QTreeWidget *lvListRoute = nullptr;
    QPushButton *cmdDeleteRoute = nullptr;
    QCheckBox *ckAutoReport = nullptr;
    QCheckBox *Check1 = nullptr;
    QPushButton *cmdTerminare = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QLabel *StatusPicture = nullptr; // panel 1's picture
    QLabel *StatusText = nullptr;    // panel 1's text
    QLabel *StatusHint = nullptr;    // panel 2

    // Where a list item keeps its tag ("X": made for another database, or
    // already in the collector).
    static constexpr int RowTagRole = Qt::UserRole + 2;
    static QString RowTag(const QTreeWidgetItem *item);

    InstrumentSerialLink &SerialLink() { return m_port; }
    LumexLink &Link() { return m_link; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Escape: StopRequested while connected. True for Escape.
    bool StopKey(const QKeyEvent *event);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void SetStatus(const QString &text, int picture, const QString &hint = QString());
    void SetReady();
    void SetBusy(const QString &text);
    void DrawBar(PictureBox *box, float fraction, const QString &text, bool fromRight = false);
    void OnPortChosen(int index);
    void SortList(QTreeWidget *list, int column, bool &ascending);
    void MarkItem(QTreeWidgetItem *item, bool marked);
    void FillRoutes();
    void SizeColumns();
    void RunClosing();
    void EndOfWait();
    bool ListInstrumentRoutes();

    bool m_connecting = false;
    bool m_reconnect = false;
    bool m_closePending = false;
    bool m_closed = false;
    bool m_started = false;
    bool m_lxAscending = true;
    bool m_routeAscending = true;
};

// Registers the openers "ShowLumexRouteTransfer" (the Lumex transfer window,
// modeless over the main window) and "ShowLumexRouteFileTransfer" (the route
// transfer file window).
void RegisterLumexSerialCommands();
