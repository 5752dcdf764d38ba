// The K8 card window for the screenshot tool: a copy of the collector's card
// on disk picked with Browse, the demonstration database's routes, one route loaded
// onto the card and measured by the tests' collector stand-in; then the route
// file viewer on that file.

#include "database/currentdatabase.h"
#include "database/hierarchytree.h"
#include "database/routestore.h"
#include "instruments/k8/route/ui/frmRouteShow.h"
#include "instruments/k8/route/ui/frmVADIZO8TransferRoute.h"
#include "common/bytecodec.h"
#include "common/windowopener.h"
#include "foldervolumes.h"
#include "routecollector.h"
#include "tools/uishot/shotroute.h"
#include "tools/uishot/startupnotices.h"

#include <QApplication>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <functional>

bool GrabK8RouteWindows(const QStringList &paths, const std::function<bool(const QString &)> &grab)
{
    if (paths.isEmpty())
        return false;
    AddShotRoute(*CurrentDatabase.Connection, QStringLiteral("Pumps"));
    CloseStartupNotices();
    // No card in the machine: a copy of one on disk, picked with Browse.
    QTemporaryDir folder;
    FolderVolumes volumes;
    const QString copy = folder.path() + QStringLiteral("/K8 card copy");
    QDir(copy).mkpath(QStringLiteral("Route"));
    frmVADIZO8TransferRoute route(nullptr, volumes);
    route.ShowReport = [](const QString &) {};
    route.ShowMessage = [](const QString &) {};
    route.ShowWarning = [](const QString &) {};
    route.PickFolder = [copy](const QString &) { return copy; };
    route.show();
    route.Load();
    route.cmdBrowse->click();
    route.lvListRoute_Click();
    route.CmdLoad_Click();
    // The collector measures the first record.
    QString measured;
    for (const CardRouteFile &f : route.Files()) {
        const QString path = QDir(route.RouteFolder()).filePath(f.Name);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        CollectorMeasurement m;
        m.Record = 1, m.Seconds = DateToSeconds(46010.4), m.Value = 3.2f, m.Speed = 24.6f;
        const QByteArray bytes = MeasureRouteFile(file.readAll(), {m});
        file.close();
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(bytes);
        measured = path;
    }
    route.ShowFileList(route.RouteFolder());
    route.CheckRoute(false);
    route.cmdRouteDetails_Click();
    route.tvRoute->expandAll();
    bool ok = grab(paths.at(0));
    if (paths.size() > 1 && !measured.isEmpty()) {
        auto *viewer = new frmRouteShow(&route);
        viewer->setAttribute(Qt::WA_DeleteOnClose);
        viewer->setRouteFileName(measured);
        viewer->show();
        ok = grab(paths.at(1)) && ok;
        viewer->close();
    }
    route.close();
    return ok;
}
