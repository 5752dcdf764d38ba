#pragma once

#include "alarms/closingprotocol.h"
#include "common/driveinfo.h"
#include "instruments/lumex/lumexcard.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

class PictureBox;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QStatusBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TransferReports;

// The Lumex memory-card window (modal over the main window): the routes on
// the card chosen with "Select Card" (a card reader's volume or a folder the
// card was copied into) beside the routes of the database. Unload imports
// the measurements of the selected card route (then shows the statistics),
// Info shows what the route's files hold, Delete removes the route from the
// card. "Details" shows the tree and counts of the selected database route.
// Closing prints the transfer report when asked and brings the alarm states
// up to date, or marks them stale.
class frmTransferLXCardRoute : public QDialog
{
    Q_OBJECT
public:
    explicit frmTransferLXCardRoute(QWidget *parent = nullptr, VolumeQueries &volumes = SystemVolumeQueries());

    // Window state.
    QString CardPath;
    double TransferDate = 0;
    QList<LumexCard::CardRouteEntry> CardRouteTable;

    // What tests replace: the card choice (false: cancelled; else the folder
    // and the volume label), questions, messages and the small windows.
    std::function<bool(QString &path, QString &label)> ChooseCard;
    std::function<bool(const QString &question)> AskYesNo;
    std::function<void(const QString &title, const QString &text, bool critical)> ShowMessage;
    std::function<void(qint16 listIndex)> ShowRouteInfo;
    std::function<void(qint16 listIndex)> ShowTransferReport;
    std::function<void(qint32 routeId)> EditRoute;
    AlarmClosingProtocol Alarms;
    TransferReports *Reports = nullptr;

    void Load();
    void Activate();
    // The card chosen anew (cancelled: nothing changes).
    void cmdSelect_Click();
    // Reads the card at `path` and fills the card route list (also after a deletion).
    void ReadCard(const QString &path);
    qint16 FillRouteStructure(const QString &inPath);
    bool ShowFileList(qint16 inErrorNumber);
    void cmdUnLoad_Click();
    void TransferLX2Route(qint16 routeIndex);
    void cmdFileInfo_Click();
    void cmdDelete_Click();
    qint16 DeleteRoute(const QString &inPath);
    void cmdRouteDetails_Click();
    void lvListRouteLX_Click();
    void lvListRouteLX_ColumnClick(int column);
    void lvListRoute_Click();
    void lvListRoute_DblClick();
    void tvRoute_NodeClick(QTreeWidgetItem *node);
    qint32 UpDateStatistics();
    void RunClosing();

    // The route table position of a row of the card list (kept across sorting).
    qint16 EntryOfRow(const QTreeWidgetItem *row) const;
    // The small icon number of a row: 1 can be unloaded, 2 cannot, 7 another database.
    static int RowIcon(const QTreeWidgetItem *row);
    static QString RowTag(const QTreeWidgetItem *row);
    QString StatusPanel(int panel) const;

    QGroupBox *Frame1 = nullptr;
    QLabel *lblUnitType = nullptr, *lblDRIVE_Label = nullptr, *lblUnitName = nullptr, *lblDRIVE_Name = nullptr;
    QToolButton *Image2 = nullptr;
    QToolButton *Image1 = nullptr;
    QToolButton *cmdUnLoad = nullptr;
    QPushButton *cmdRouteDetails = nullptr;
    QTreeWidget *lvListRouteLX = nullptr;
    QTreeWidget *lvListRoute = nullptr;
    PictureBox *picProg1 = nullptr;
    QPushButton *cmdSelect = nullptr, *cmdFileInfo = nullptr, *cmdDelete = nullptr, *cmdExit = nullptr;
    QCheckBox *Check1 = nullptr, *ckAutoReport = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QLabel *StatusPanel1 = nullptr, *StatusPanel2 = nullptr;
    QFrame *picInit = nullptr;
    QLabel *picInfo = nullptr;
    QTreeWidget *tvRoute = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void DrawProgress(double fraction, const QString &text = QStringLiteral("*"));
    void ShowCardState();
    void SetDetailsShown(bool shown);
    // The window's first place, once it has its size.
    void Place();
    VolumeQueries &m_volumes;
    QString m_deleteCause;
    bool m_closed = false;
    bool m_detailsShown = false;
    bool m_placed = false; // placed again once shown, with its frame
    Qt::SortOrder m_cardOrder = Qt::DescendingOrder;
    Qt::SortOrder m_routeOrder = Qt::DescendingOrder;
};

// Shows the window modal over the main window ("ShowLumexCardRouteTransfer").
void ShowLumexCardRouteTransfer();
// Registers that opener.
void RegisterLumexCardCommands();
