#pragma once

#include "alarms/closingprotocol.h"
#include "instruments/k9/routecard.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class PictureBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TransferReports;
class VolumeQueries;

// The K8 card window (modal over the main window): the K8 collector's card,
// found by its label "VADIZO8" or its serial number or picked in the drive
// list, with the ".k8r" files of its folder "Route"; the routes of the
// database with the tree and counts of the selected one ("Details"). Load
// writes the selected route onto the card (TransferROUTE2VADIZO8), Unload
// reads a measured card file into the database; Check File, Delete, Rename
// and Info (the route file viewer) work on the selected card file. Closing
// prints the transfer report when asked and follows the alarm protocol.
class frmVADIZO8TransferRoute : public QDialog
{
    Q_OBJECT
public:
    frmVADIZO8TransferRoute(QWidget *parent, VolumeQueries &volumes);

    QString CardDrive;      // the card's mount point, "" without a card
    QString CardVolumeName;
    QString CardDriveType;  // "Removable" for a card
    bool CardPresent = false;
    bool CardActionsEnabled = false; // the list holds a usable file
    bool LoadAllowed = false;        // a route is listed and the card was there when it was chosen
    bool LoadInProgress = false;     // the window is loading: a drive change waits
    quint8 UnitSystem = 0;
    qint32 RouteRecordCount = 0;

    // What tests replace: questions, messages, the name dialog, reports and
    // the windows this one opens, and the closing routines.
    std::function<bool(const QString &question)> AskYesNo;
    std::function<void(const QString &text)> ShowMessage;
    std::function<void(const QString &report)> ShowReport;
    std::function<QString(const QString &offered)> AskName; // kEditItemCancel when cancelled
    std::function<void(const QStringList &problems)> ShowUnloadInformation;
    std::function<void(const QString &path)> ShowRouteInformation;
    std::function<void(const QString &drive)> ShowDriveInformation;
    std::function<void(qint32 routeId)> EditRoute;
    AlarmClosingProtocol Alarms;
    TransferReports *Reports = nullptr;

    void Load();
    // Finds the card: true with CardDrive, CardVolumeName and CardDriveType set.
    bool FindVADIZO8Drive();
    // The type text of `drive` ("Removable", "HDD", ...) into `typeText`; the
    // volume label is returned.
    QString ShowDriveType(const QString &drive, QString &typeText);
    // The drive list's choice (the root of its current entry).
    void Drive1_Change();
    // Lists the route files of `folder`; false when it cannot be opened.
    bool ShowFileList(const QString &folder);
    QString RouteFolder() const;
    // The listed files, in list order.
    QList<CardRouteFile> Files() const;
    qint32 UpDateStatistics();
    void lvListRoute_Click();
    void lvListRoute_DblClick();
    void CmdLoad_Click();
    void TransferROUTE2VADIZO8(qint32 routeId, const QString &routeName);
    void cmdUnLoad_Click();
    // Checks the selected file; its wrong records (-1 when it cannot be read).
    qint32 CheckRoute(bool inFlag);
    void cmdFileInfo_Click();
    void lvListVADIZO8_DblClick();
    void cmdDelete_Click();
    void cmdRename_Click();
    void cmdRouteDetails_Click();
    void lvListVADIZO8_ColumnClick(int column);
    void RunClosing();
    bool DetailsShown() const;

    QComboBox *Drive1 = nullptr;
    QLabel *lblDRIVE_Name = nullptr;
    QLabel *lblDRIVE_Type = nullptr;
    QToolButton *Image2 = nullptr;
    QTreeWidget *lvListVADIZO8 = nullptr;
    QTreeWidget *lvListRoute = nullptr;
    QTreeWidget *tvRoute = nullptr;
    QLabel *picInfo = nullptr;
    QLabel *picInit = nullptr;
    PictureBox *picProg1 = nullptr;
    QToolButton *cmdUnLoad = nullptr;
    QToolButton *CmdLoad = nullptr;
    QPushButton *cmdRouteDetails = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdFileInfo = nullptr;
    QPushButton *cmdRename = nullptr;
    QPushButton *cmdCheckRoute = nullptr;
    QPushButton *cmdExit = nullptr;
    QCheckBox *Check1 = nullptr;
    QCheckBox *ckAutoReport = nullptr;
    QLabel *StatusBar1 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;

private:
    int SelectedFile() const;
    QTreeWidgetItem *ItemOf(int file) const;
    void ShowCardState(bool present);
    void ApplyCardButtons();
    void ApplyItemButtons();
    void DrawProgress(float fraction);
    void SetFileIcon(QTreeWidgetItem *row, const CardRouteFile &file);
    VolumeQueries &m_volumes;
    QList<CardRouteFile> m_files;
    bool m_closed = false;
};

// Opens the window modally over the main window.
void ShowVadizO8RouteTransfer();
