/*
 * Turns the K9 card window into the K8 one through a setup record, a few hooks and two overrides,
 * and adds a wait panel and a right-click menu to the card list. The menu entries lead to the same
 * handlers as the window's buttons and take their enabled state from them. Writing a route passes
 * through WriteRoute to the K8 writer, with the database connection and settings current at that
 * time.
 */
#include "instruments/k8/route/ui/frmVADIZO8TransferRoute.h"

#include "common/messages.h"
#include "common/cardlocator.h"
#include "database/currentdatabase.h"
#include "instruments/k8/route/k8routefiles.h"
#include "instruments/k8/route/ui/frmRouteShow.h"
#include "instruments/k8/route/ui/frmVADIZO8ShowMess.h"
#include "instruments/k9/ui/routetransferflow.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Runs while the base class's arguments are being prepared, before any part of the window exists,
// so it is a free function that uses no members. Family keeps only a pointer to the object
// K8RouteFiles refers to.
RouteCardWindowSetup Vadizo8CardWindowSetup()
{
    RouteCardWindowSetup setup;
    setup.Family = &K8RouteFiles();
    setup.Caption = GetMessageText(QStringLiteral("TREMO K8 Route Transfer"), 9528);
    setup.CardTitle = GetMessageText(QStringLiteral("TREMO K8 Card"), 9531);
    setup.LoadTip = GetMessageText(QStringLiteral("Load the selected route from the database to TREMO K8"), 9529);
    setup.UnloadTip =
        GetMessageText(QStringLiteral("Unload the selected measured route from TREMO K8 to the database"), 9530);
    setup.PlaceSection = QStringLiteral("VADIZO8_4");
    setup.Folder = UserKey::K8RouteCardFolder;
    setup.RenameKeepsNameCharacters = true;
    setup.FirstSortAscending = true;
    return setup;
}

} // namespace

frmVADIZO8TransferRoute::frmVADIZO8TransferRoute(QWidget *parent, VolumeQueries &volumes)
    : frmVOVIZE9TransferRoute(parent, volumes, Vadizo8CardWindowSetup())
{
    setObjectName(QStringLiteral("frmVADIZO8TransferRoute"));
    // A child of the card list, so it lies over the list and its position is relative to it. It
    // stays hidden until ShowCheckWait.
    picInit = new QLabel(lvListVADIZO8);
    picInit->setAlignment(Qt::AlignCenter);
    picInit->setStyleSheet(QStringLiteral("background: #ffffe0; border: 1px solid #806000;"));
    picInit->setGeometry(20, 40, 220, 84);
    picInit->hide();

    mnuFile = new QMenu(QStringLiteral("Menu"), this);
    mnuDelete = mnuFile->addAction(GetMessageText(QStringLiteral("Delete"), 118));
    mnuRename = mnuFile->addAction(GetMessageText(QStringLiteral("Rename"), 119));
    mnuRoute = mnuFile->addAction(QStringLiteral("Show Route info"));
    mnuHide = mnuFile->addAction(QStringLiteral("Hide popup")); // only closes the menu
    connect(mnuDelete, &QAction::triggered, this, &frmVADIZO8TransferRoute::cmdDelete_Click);
    connect(mnuRename, &QAction::triggered, this, &frmVADIZO8TransferRoute::cmdRename_Click);
    connect(mnuRoute, &QAction::triggered, this, &frmVADIZO8TransferRoute::cmdFileInfo_Click);
    // The menu pops up on a right click in the card list.
    lvListVADIZO8->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lvListVADIZO8, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // An empty list has no file to act on, so no menu opens.
        if (lvListVADIZO8->topLevelItemCount() == 0)
            return;
        // The items follow the buttons they stand for.
        mnuDelete->setEnabled(cmdDelete->isEnabled());
        mnuRename->setEnabled(cmdRename->isEnabled());
        mnuRoute->setEnabled(cmdFileInfo->isEnabled());
        // For a scroll area such as this list, Qt reports the point in viewport coordinates.
        // Mapping it through the list itself would misplace the menu by the height of the header.
        mnuFile->popup(lvListVADIZO8->viewport()->mapToGlobal(at));
    });

    ShowUnloadInformation = [](const QStringList &problems) {
        ShowVadizO8UnloadInformation(RouteWindowOwner(), problems);
    };
    // The route information opens over this window, while the unload summary above goes over
    // whatever RouteWindowOwner returns.
    ShowRouteInformation = [this](const QString &path) { ShowRouteFileInformation(path, this); };
    picInit->setText(GetMessageText(QStringLiteral("Please wait"), 564) + QStringLiteral("!\n")
                     + GetMessageText(QStringLiteral("Checking Route File"), 9316) + QStringLiteral("...\n")
                     + GetMessageText(QStringLiteral("This can take some time"), 9330) + QStringLiteral("..."));
}

RouteExportResult frmVADIZO8TransferRoute::WriteRoute(const std::vector<RouteNodeEntry> &nodes,
                                                      const RouteFileIdentity &identity, const QString &folder,
                                                      const QString &name, bool replace, bool adjusted,
                                                      const std::function<void(qint32)> &progress)
{
    // The :: selects the free function over the member of the same name. The card target carries
    // the folder, the name and both flags, where the file window passes a full path.
    return ::TransferROUTE2VADIZO8(*CurrentDatabase.Connection, *CurrentDatabase.SettingsDatabase, nodes, UnitSystem,
                                   identity, K8RouteTarget::OnCard(folder, name, replace, adjusted), progress);
}

void frmVADIZO8TransferRoute::ShowCheckWait(bool shown)
{
    picInit->setVisible(shown);
    // Handling the waiting events now lets the panel be painted even if the caller carries on
    // without returning to the event loop. Other waiting events, such as clicks, are delivered
    // here too, so slots may run inside this call.
    if (shown)
        QCoreApplication::processEvents();
}

void frmVADIZO8TransferRoute::Drive1_Change()
{
    // Calls the base class's overload with the drive's text. The using declaration in the class is
    // what keeps that overload visible beside this one.
    Drive1_Change(Drive1->currentText());
}

void frmVADIZO8TransferRoute::lvListVADIZO8_ColumnClick(int column)
{
    // Sends the header's own signal, so whatever is connected to a user's click runs here in the
    // same way and the sort order is not tracked twice.
    emit lvListVADIZO8->header()->sectionClicked(column);
}

void ShowVadizO8RouteTransfer()
{
    frmVADIZO8TransferRoute window(RouteWindowOwner(), SystemVolumeQueries());
    // Modal from its first showing: exec() on a window already shown blocks nothing.
    window.setModal(true);
    window.show();
    // Loading runs with the window already on screen. The exec after it holds this function until
    // the window closes, which keeps the stack object alive for as long as it is in use.
    window.Load();
    window.exec();
}
