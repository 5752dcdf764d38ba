#pragma once

#include "alarms/closingprotocol.h"
#include "instruments/k9/routeexport.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class CommonDialogRunner;
class PictureBox;
class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TransferReports;

// The K9 route-file window (a child window of the main window): the routes of
// the database, the tree and counts of the selected one, "To file" writes it
// into a route file on any disk, "From file" reads a measured route file back
// into the database and shows what was stored. Closing prints the transfer
// report when asked and follows the alarm closing protocol. The K8 window
// (frmVADIZO8TransferFile) is this one with the K8 family and writer.
class frmVOVIZE9TransferFile : public QWidget
{
    Q_OBJECT
public:
    explicit frmVOVIZE9TransferFile(QWidget *parent = nullptr);

    // The records of the shown route (UpDateStatistics).
    qint32 RouteRecordCount = 0;
    // "Settings"/"Unit": 0 metric, otherwise imperial.
    quint8 UnitSetting = 0;

    // What tests replace: dialogs, questions, messages, reports, the
    // information window, the route editor and the closing routines.
    CommonDialogRunner *Dialogs = nullptr;
    std::function<bool(const QString &question)> AskYesNo;
    std::function<void(const QString &text)> ShowMessage;
    std::function<void(const QString &report)> ShowReport;
    std::function<void(const QStringList &problems)> ShowUnloadInformation;
    std::function<void(qint32 routeId)> EditRoute;
    AlarmClosingProtocol Alarms;
    TransferReports *Reports = nullptr;

    void Load();
    void lvListRoute_Click();
    void lvListRoute_DblClick();
    qint32 UpDateStatistics();
    void CmdLoad_Click();
    void cmdUnLoad_Click();
    // Writes route `routeId` into a file the user names.
    void TransferROUTE2VOVIZE9(qint32 routeId, const QString &routeName);
    // The save dialog; true with the chosen path in `fileName`.
    bool ChooseRouteFileName(QString &fileName);
    // The closing protocol (report, alarm states, the window's place under
    // PlaceSection()); runs once.
    void RunClosing();

    QTreeWidget *lvListRoute = nullptr;
    QTreeWidget *tvRoute = nullptr;
    QLabel *picInfo = nullptr;
    PictureBox *picProg1 = nullptr;
    QCheckBox *Check1 = nullptr;
    QCheckBox *ckAutoReport = nullptr;
    QPushButton *cmdUnLoad = nullptr;
    QPushButton *CmdLoad = nullptr;
    QPushButton *cmdExit = nullptr;

protected:
    // The window of the route files of `family`.
    frmVOVIZE9TransferFile(QWidget *parent, const RouteFileFamily &family);
    void closeEvent(QCloseEvent *event) override;
    // The window's caption.
    virtual QString Caption() const;
    // The settings section that keeps the window's place at its close.
    virtual QString PlaceSection() const;
    // The save dialog's title and the name of its filter ("VOVIZE9 Route file", "VOVIZE9 Route File").
    virtual QString RouteFileTitle() const;
    virtual QString RouteFileFilterName() const;
    // Writes the shown route into the file at `path` (the user agreed to
    // replace it).
    virtual RouteExportResult WriteRoute(const std::vector<RouteNodeEntry> &nodes, const RouteFileIdentity &identity,
                                         const QString &path, const std::function<void(qint32)> &progress);
    const RouteFileFamily &Family() const { return m_family; }

private:
    void DrawProgress(float fraction);
    void EnableButtons(bool enabled);
    const RouteFileFamily &m_family;
    bool m_closed = false;
};

// The one window: opens it as a child window of the main window, or brings
// the open one forward.
frmVOVIZE9TransferFile *ShowVovizE9FileTransfer();

// Registers the K9 route commands of the main window.
void RegisterK9Commands();
