#pragma once

#include "instruments/k9/ui/frmVOVIZE9TransferRoute.h"

class QAction;
class QLabel;
class QMenu;

// The K8 card window (modal over the main window): the card window with the
// K8 family and setup. The K8 collector's card, found by its label "VADIZO8"
// or its serial number or picked in the drive list, with the ".k8r" files of
// its folder "Route"; Load writes the selected route onto the card
// (TransferROUTE2VADIZO8), Unload reads a measured card file into the
// database and shows the K8 unload summary. Besides the common window: a
// check shows a wait panel, and the card list offers the file menu (Delete,
// Rename, Show Route info, Hide popup) on a right click. The place is stored
// under "VADIZO8_4".
class frmVADIZO8TransferRoute : public frmVOVIZE9TransferRoute
{
    Q_OBJECT
public:
    frmVADIZO8TransferRoute(QWidget *parent, VolumeQueries &volumes);

    // The window state under the names the K8 window gives it.
    bool &CardPresent = CardReady;
    bool &CardActionsEnabled = CardFilesPresent; // the list holds a usable file
    bool &LoadAllowed = LoadEnabled;             // a route is listed and the card was there when it was chosen
    bool &LoadInProgress = FormLoading;          // the window is loading: a drive change waits
    std::function<void(const QString &drive)> &ShowDriveInformation = ShowDrive;

    bool FindVADIZO8Drive() { return FindVOVIZE9Drive(); }
    void TransferROUTE2VADIZO8(qint32 routeId, const QString &routeName) { TransferROUTE2VOVIZE9(routeId, routeName); }
    using frmVOVIZE9TransferRoute::Drive1_Change;
    // The drive list's current entry.
    void Drive1_Change();
    // Sorts the card list by `column`, the order turning at each click.
    void lvListVADIZO8_ColumnClick(int column);
    bool DetailsShown() const { return IsWide(); }

    QTreeWidget *&lvListVADIZO8 = lvListVOVIZE9;
    QLabel *picInit = nullptr; // the wait panel of a check
    QMenu *mnuFile = nullptr;  // the card list's pop-up menu
    QAction *mnuDelete = nullptr;
    QAction *mnuRename = nullptr;
    QAction *mnuRoute = nullptr;
    QAction *mnuHide = nullptr;

protected:
    RouteExportResult WriteRoute(const std::vector<RouteNodeEntry> &nodes, const RouteFileIdentity &identity,
                                 const QString &folder, const QString &name, bool replace, bool adjusted,
                                 const std::function<void(qint32)> &progress) override;
    void ShowCheckWait(bool shown) override;
};

// Opens the window modally over the main window.
void ShowVadizO8RouteTransfer();
