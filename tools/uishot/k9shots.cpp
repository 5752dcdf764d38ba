// The K9 route-file window for the screenshot tool: the demonstration
// database's routes with the first one's tree and counts; then the unload
// information of a sample unload.

#include "common/ui/windowregistry.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/hierarchytree.h"
#include "database/routestore.h"
#include "instruments/k9/routeunloadstate.h"
#include "instruments/k9/ui/frmVOVIZE9ShowMess.h"
#include "instruments/k9/ui/frmVOVIZE9TransferFile.h"
#include "instruments/k9/ui/frmVOVIZE9TransferRoute.h"
#include "instruments/k9/routeexport.h"
#include "foldervolumes.h"
#include "tools/uishot/shotroute.h"
#include "tools/uishot/startupnotices.h"

#include <QDir>
#include <QTemporaryDir>

#include <QApplication>
#include <QTreeWidget>

#include <functional>

bool GrabK9Windows(const QStringList &paths, const std::function<bool(const QString &)> &grab)
{
    if (paths.isEmpty())
        return false;
    AddShotRoute(*CurrentDatabase.Connection, QStringLiteral("Daily round"));
    // The start-up notice and tip would cover the window.
    CloseStartupNotices();
    frmVOVIZE9TransferFile *window = ShowVovizE9FileTransfer();
    window->tvRoute->expandAll();
    bool ok = grab(paths.at(0));
    if (paths.size() > 1) {
        RouteUnloadStatistics.TotalRecords = 24;
        RouteUnloadStatistics.MeasuredRecords = 9;
        RouteUnloadStatistics.Spectrum = {7, 6, 1};
        RouteUnloadStatistics.TimeSignal = {2, 2, 0};
        RouteUnloadStatistics.Envelope = {3, 3, 0};
        RouteUnloadStatistics.Temperature = {1, 1, 0};
        RouteUnloadStatistics.ManualEntry = {1, 0, 0};
        auto *info = new frmVOVIZE9ShowMess(window);
        info->setAttribute(Qt::WA_DeleteOnClose);
        info->Load({QStringLiteral("Record 5 (Motor NDE V): the spectrum was not stored: its overall values are 0.")});
        info->show();
        info->move(window->mapToGlobal(QPoint(60, 60)));
        ok = grab(paths.at(1)) && ok;
        info->close();
    }
    RouteUnloadStatistics = {};
    UnloadWindow(window); // its MDI frame too
    if (paths.size() > 2) {
        // The card window over a folder mounted as the collector's card.
        QTemporaryDir folder;
        FolderVolumes volumes;
        const QString card = volumes.Add(folder.path() + QStringLiteral("/VOVIZE9"), DriveTypeCode::Removable,
                                         QStringLiteral("VOVIZE9"));
        QDir(card).mkpath(QStringLiteral("Route"));
        frmVOVIZE9TransferRoute route(nullptr, volumes);
        route.ShowReport = [](const QString &) {};
        route.ShowMessage = [](const QString &) {};
        route.ShowWarning = [](const QString &) {};
        route.show();
        route.Load();
        route.CmdLoad_Click();
        route.tvRoute->expandAll();
        ok = grab(paths.at(2)) && ok;
        if (paths.size() > 3) { // the wide window: Details shows the route's tree and counts
            route.cmdRouteDetails_Click();
            ok = grab(paths.at(3)) && ok;
        }
        route.close();
    }
    return ok;
}
