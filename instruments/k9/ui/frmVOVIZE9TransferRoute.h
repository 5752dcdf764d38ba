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
class QLabel;
class QPushButton;
class QToolButton;
class QTreeWidget;
class TransferReports;
class VolumeQueries;

// The K9 card window (modal over the main window): the collector's card,
// found by its label "VOVIZE9" or its serial number, with the route files of
// its folder "Route"; the routes of the database with the tree and counts of
// the selected one. Load writes the selected route onto the card, Unload
// reads a measured card file into the database; Check File, Delete and
// Rename work on the selected card file; Info shows it in the route file
// viewer (RouteFileViewer, common/capabilities.h).
class frmVOVIZE9TransferRoute : public QDialog
{
    Q_OBJECT
public:
    frmVOVIZE9TransferRoute(QWidget *parent, VolumeQueries &volumes);

    QString CardDrive;      // the card's mount point, "" without a card
    QString CardVolumeName;
    QString CardDriveType;  // "Removable" for a card
    bool CardReady = false;
    bool CardFilesPresent = false;
    bool LoadEnabled = false;
    quint8 UnitSystem = 0;
    qint32 RouteRecordCount = 0;

    // What tests replace: questions, messages, the name dialog, reports, the
    // information window and the closing routines.
    std::function<bool(const QString &question)> AskYesNo;
    std::function<void(const QString &text)> ShowMessage;
    std::function<void(const QString &report)> ShowReport;
    std::function<QString(const QString &offered)> AskName; // kEditItemCancel when cancelled
    std::function<void(const QStringList &problems)> ShowUnloadInformation;
    AlarmClosingProtocol Alarms;
    TransferReports *Reports = nullptr;

    void Load();
    // Finds the card: true with CardDrive, CardVolumeName and CardDriveType set.
    bool FindVOVIZE9Drive();
    // Lists the route files of `folderspec`; false when it cannot be opened.
    bool ShowFileList(const QString &folderspec);
    QString RouteFolder() const;
    // The listed files, in list order.
    QList<CardRouteFile> Files() const { return m_files; }
    qint32 UpDateStatistics();
    void lvListRoute_Click();
    void CmdLoad_Click();
    void TransferROUTE2VOVIZE9(qint32 routeId, const QString &routeName);
    void cmdUnLoad_Click();
    // Re-checks the selected file; its wrong records (-1 when it cannot be read).
    qint32 CheckRoute(bool inFlag);
    void cmdDelete_Click();
    void cmdRename_Click();
    void RunClosing();

    QLabel *lblDRIVE_Name = nullptr;
    QLabel *lblDRIVE_Type = nullptr;
    QTreeWidget *lvListVOVIZE9 = nullptr;
    QTreeWidget *lvListRoute = nullptr;
    QTreeWidget *tvRoute = nullptr;
    QLabel *picInfo = nullptr;
    PictureBox *picProg1 = nullptr;
    QToolButton *cmdUnLoad = nullptr;
    QToolButton *CmdLoad = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdFileInfo = nullptr;
    QPushButton *cmdRename = nullptr;
    QPushButton *cmdCheckRoute = nullptr;
    QPushButton *cmdExit = nullptr;
    QCheckBox *Check1 = nullptr;
    QCheckBox *ckAutoReport = nullptr;
    QLabel *StatusText = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;

private:
    int SelectedFile() const;
    void ApplyFileButtons();
    void DrawProgress(float fraction);
    VolumeQueries &m_volumes;
    QList<CardRouteFile> m_files;
    bool m_closed = false;
};
