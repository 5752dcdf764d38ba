#pragma once

#include "instruments/brisel/ui/briselwindowparts.h"
#include "instruments/brisel/briselbalancing.h"
#include "instruments/brisel/briselframe.h"
#include "instruments/brisel/briselmeter.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>

class DbConnection;
class PictureBox;
class QCheckBox;
class QLabel;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;
class SerialPortBox;
class frmBRISELBalancing;

// The window of the Brisel meter: connects to it over USB and shows which
// meter it is, lists the database's routes with the tree and item count of
// the chosen one, loads a route into the meter, unloads its measurements,
// sets its clock, lists the meter's balancing reports. Closing is refused while a transfer runs; after an upload
// that brought measurements the alarm states are recomputed or marked stale.
class frmBRISELTRansfer : public QDialog
{
    Q_OBJECT
public:
    explicit frmBRISELTRansfer(QWidget *parent = nullptr);
    ~frmBRISELTRansfer() override;

    // Connects (USBConnection) and lists the routes; the opener calls it once
    // the window is shown.
    void Load();

    // Opens the meter: the port chosen by hand ("Brisel"/"Port") first, else
    // the meter found among the ports; then Connect2BRISEL. When no meter is
    // found the message points to the port list.
    void USBConnection();
    // A port chosen in cmbPort (also through "Other device…"): kept, and the
    // meter connected on it.
    void OnPortChosen(int index);
    void Connect2BRISEL();
    void Refresh_NoUSB();
    void Refresh_NoBRISEL();
    void ShowJX_Serial();
    void ShowJX_Serial_Version(const QString &routeText);
    void DrawProgressBar(double fraction, const QString &text = QStringLiteral("*"));
    void RouteListClicked();
    void SetClock();
    void TransferROUTE2JX(qint32 routeId, const QString &routeName);
    void TransferJX2ROUTE();
    // Widens the window to show the route's tree, or narrows it again.
    void ToggleDetails();
    // The route's machines and measurements counted from tvRoute into
    // picInfo; MeasurementItems = vibration + temperature + speed items.
    void UpDateStatistics();
    // A click on column `column` of the route list: sorted by it, the
    // order turning at each click (the first one descending).
    void SortRouteList(int column);

    // "Show balancing": every slot of both procedures read from the meter
    // (three-point first, each kind in slot order) into the balancing list.
    void Proceed_ALL_BAL();
    // One slot each; true when a report was listed.
    bool Proceed_BAL1(quint8 slot);
    bool Proceed_BAL3(quint8 slot);

    // State read by the tests and the transfers.
    BriselDevice Device;
    BriselMeterState Meter;
    bool AbortRequested = false;
    bool Busy = false;
    qint32 TransferredMeasurements = 0;
    qint32 TransferredSpectra = 0;
    double TransferDate = 0;
    bool MetricUnits = true;
    qint32 MeasurementItems = 0;
    QString StatusText() const;
    Qt::SortOrder RouteSortOrder = Qt::AscendingOrder;
    // The balancing list while it is open.
    QPointer<frmBRISELBalancing> Balancing;

    // What the window shows the user; tests replace them.
    BriselWindowServices Services = DefaultBriselWindowServices(this);
    std::function<QString(const QString &report, const QString &question, bool cancelEnabled)> ShowReport;

    // The ports, with "Other device…": shows the meter's port, and lets the
    // user choose it when it is not found.
    SerialPortBox *cmbPort = nullptr;
    QPushButton *cmdOpen = nullptr;
    QPushButton *cmdTryAgain = nullptr;
    QPushButton *CmdLoad = nullptr;
    QPushButton *cmdUnLoad = nullptr;
    QPushButton *cmdAbort = nullptr;
    QPushButton *CmdSincroClock = nullptr;
    QPushButton *cmdExit = nullptr;
    QPushButton *Command1 = nullptr; // shows or hides the route's details
    QCheckBox *Check1 = nullptr;
    QCheckBox *ckAutoReport = nullptr;
    QTreeWidget *lvListRoute = nullptr;
    QTreeWidget *tvRoute = nullptr;
    PictureBox *picJX_LCD = nullptr;
    PictureBox *picProg1 = nullptr;
    QLabel *picInfo = nullptr;
    QLabel *cmdShowBalancing = nullptr; // a link: bold under the pointer
    QStatusBar *StatusBar1 = nullptr;
    QLabel *StatusPicture = nullptr; // panel 1's picture
    QLabel *StatusPanel1 = nullptr;  // panel 1: the window's state
    QLabel *StatusPanel2 = nullptr;  // panel 2: how to stop a transfer

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DbConnection *Db() const;
    void DrawPanel(const QStringList &lines);
    // Panel 1's text alone.
    void SetStatus(const QString &text);
    // The transfer states: panel 1 `text` with the ready picture, panel 2 `hint`.
    void SetTransferStatus(const QString &text, const QString &hint);
    void BusyState();
    void ReadyState();
    bool HasRoutes() const;
    // `details` (lines, each after a line break) follow the message.
    void CommunicationError(bool noUsb, qint32 routeMessage, const QString &details = QString());
    bool ListBalancing(BriselBalancingKind kind, quint8 slot);
};

// "ShowBriselTransfer": opens the window.
void RegisterBriselCommands();
