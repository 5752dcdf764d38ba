#pragma once

#include "alarms/closingprotocol.h"
#include "common/usersettings.h"
#include "instruments/k9/routecard.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class FolderStatusBar;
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

// What sets one collector's card window apart from the other's: the family of
// its route files, its own texts, the settings section of its place and the
// few rules in which the two windows differ (frmVOVIZE9TransferRoute::K9Setup
// gives the K9's).
struct RouteCardWindowSetup
{
    const RouteFileFamily *Family = nullptr; // nullptr: the K9's
    // The window's caption, the card box's title and the tool tips of Load and Unload.
    QString Caption, CardTitle, LoadTip, UnloadTip;
    QString PlaceSection = QStringLiteral("VOVIZE9_4");
    TextKey Folder = UserKey::K9RouteCardFolder; // the folder last chosen as a card
    // A new name keeps only letters, digits and the family's name characters.
    bool RenameKeepsNameCharacters = false;
    // The first click on a list's column sorts it up (else down).
    bool FirstSortAscending = false;
};

// The K9 card window (modal over the main window): the collector's card,
// found by its label "VOVIZE9" or its serial number, with the route files of
// its folder "Route"; the routes of the database with the tree and counts of
// the selected one. Load writes the selected route onto the card, Unload
// reads a measured card file into the database; Check File, Delete and
// Rename work on the selected card file (Delete and Rename also on a file
// whose header is damaged); Info checks the file, then shows it in the route
// file viewer (RouteFileViewer, common/capabilities.h), which a double click
// on a card file opens without the check; a double click on a route opens
// the route editor. Questions default to No. Drive1 chooses another removable drive by
// hand; Browse picks a folder holding a copy of a card (its "Route" folder
// or the folder above it), which Drive1 then lists as written and offers
// again at the next opening when no card is found. Details shows or hides
// the tree and counts of the selected route (11385 or 7620 twips wide). The
// status bar names the route folder beside an open folder, or "(None)"
// beside a question mark; each card file shows the picture of what it is
// (CardRouteFileIcon, common/programicons.h).
// The window opens narrow and centred over the main window, and stores its
// place under "VOVIZE9_4" when it closes. The K8 card window is this window
// with the K8 setup (RouteCardWindowSetup).
class frmVOVIZE9TransferRoute : public QDialog
{
    Q_OBJECT
public:
    frmVOVIZE9TransferRoute(QWidget *parent, VolumeQueries &volumes);
    const RouteFileFamily &Family() const;

    QString CardDrive;      // the card's mount point, "" without a card
    QString CardVolumeName;
    QString CardDriveType;  // "Removable" for a card
    bool CardReady = false;
    bool CardFilesPresent = false;
    bool LoadEnabled = false;
    bool FormLoading = false; // a drive change does nothing while set
    quint8 UnitSystem = 0;
    qint32 RouteRecordCount = 0;

    // What tests replace: questions, messages, the name dialog, reports, the
    // information window and the closing routines.
    std::function<bool(const QString &question)> AskYesNo; // No is the default answer (overwrite a card file)
    std::function<bool(const QString &question)> AskYesByDefault; // Yes is the default answer (delete, other database)
    std::function<void(const QString &text)> ShowMessage;  // an error
    std::function<void(const QString &text)> ShowWarning;  // a name adjusted or taken, a file without errors
    std::function<void(const QString &report)> ShowReport;
    std::function<QString(const QString &offered)> AskName; // kEditItemCancel when cancelled
    std::function<void(const QStringList &problems)> ShowUnloadInformation;
    std::function<void(const QString &text)> ShowInformation; // Image1's system text
    std::function<void(const QString &drive)> ShowDrive;       // Image2's drive information
    // Info: the route file viewer; empty uses the RouteFileViewer service.
    std::function<void(const QString &path)> ShowRouteInformation;
    // A double click on a route: the route editor.
    std::function<void(qint32 routeId)> EditRoute;
    AlarmClosingProtocol Alarms;
    TransferReports *Reports = nullptr;

    void Load();
    // Finds the card: true with CardDrive, CardVolumeName and CardDriveType set.
    bool FindVOVIZE9Drive();
    // The type text of the volume of `drvpath` in `outType` ("Removable",
    // "HDD", ...); returns its volume name.
    QString ShowDriveType(const QString &drvpath, QString &outType);
    // A drive chosen in Drive1 (an entry of its list): a removable drive is
    // taken as the card whatever its name, a folder that is no mounted root
    // as a copy of a card, anything else gives the no-card state.
    void Drive1_Change(const QString &entry);
    // Browse: the folder dialog from the folder chosen last; the folder
    // picked becomes Drive1's entry and is chosen.
    void cmdBrowse_Click();
    // The folder dialog behind Browse (tests replace it): "" when cancelled.
    std::function<QString(const QString &start)> PickFolder;
    // Narrow (7620 twips) or wide (11385 twips, with the route's tree and counts).
    void cmdRouteDetails_Click();
    bool IsWide() const { return m_wide; }
    void Image1_Click();
    void Image2_Click();
    // Lists the route files of `folderspec`; false when it cannot be opened.
    bool ShowFileList(const QString &folderspec);
    QString RouteFolder() const;
    // The listed files, in list order.
    QList<CardRouteFile> Files() const;
    qint32 UpDateStatistics();
    void lvListRoute_Click();
    void CmdLoad_Click();
    void TransferROUTE2VOVIZE9(qint32 routeId, const QString &routeName);
    void cmdUnLoad_Click();
    // Re-checks the selected file; its wrong records (-1 when it cannot be read).
    qint32 CheckRoute(bool inFlag);
    // Info: the route file viewer on the selected file.
    void cmdFileInfo_Click();
    void cmdDelete_Click();
    void cmdRename_Click();
    // The route editor on the selected route; the route list is filled again.
    void lvListRoute_DblClick();
    // The route file viewer on the selected usable card file, without a check.
    void lvListVOVIZE9_DblClick();
    void RunClosing();

    QComboBox *Drive1 = nullptr;
    QPushButton *cmdBrowse = nullptr;
    QPushButton *cmdRouteDetails = nullptr;
    QToolButton *Image1 = nullptr;
    QToolButton *Image2 = nullptr;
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
    FolderStatusBar *StatusBar1 = nullptr; // the folder with picture 3, or "(None)" with picture 4
    QLabel *StatusText = nullptr;          // its text

protected:
    frmVOVIZE9TransferRoute(QWidget *parent, VolumeQueries &volumes, const RouteCardWindowSetup &setup);
    // The K9's setup.
    static RouteCardWindowSetup K9Setup();
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;
    // Writes the route onto the card (the card writer of the family).
    virtual RouteExportResult WriteRoute(const std::vector<RouteNodeEntry> &nodes, const RouteFileIdentity &identity,
                                         const QString &folder, const QString &name, bool replace, bool adjusted,
                                         const std::function<void(qint32)> &progress);
    // Shown while a file is checked; nothing here.
    virtual void ShowCheckWait(bool shown) { Q_UNUSED(shown); }
    // The selected file: a usable one, or with `anyFile` one with a damaged header too (-1 none).
    int SelectedFile(bool anyFile = false) const;
    void ShowRouteFile(int file);
    RouteCardWindowSetup m_setup;

private:
    QTreeWidgetItem *RowOfFile(int file) const;
    void NoCard();
    void ShowStatus(const QString &folder); // "" shows "(None)"
    // Drive1's entry for a folder chosen as a card, added to the list when new.
    void OfferFolder(const QString &folder);
    void ShowWidth(bool wide);
    void ApplyFileButtons();
    void DrawProgress(float fraction);
    VolumeQueries &m_volumes;
    QList<CardRouteFile> m_files;
    bool m_closed = false;
    bool m_wide = false;
    bool m_cardIsFolder = false; // the card is a copy on disk
};
