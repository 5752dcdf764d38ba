// The route windows for the screenshot tool: the route editor on a route of
// the demonstration plant (one direction excluded, the pump's points shown)
// and the Tremo K9 collection settings of the pump's drive-end bearing.
#include "app/entry.h"
#include "common/capabilities.h"
#include "common/programsettings.h"
#include "database/connection.h"
#include "database/currentdatabase.h"
#include "database/hierarchylookup.h"
#include "database/hierarchytree.h"
#include "database/routestore.h"
#include "database/ui/hierarchytreewidget.h"
#include "routes/ui/frmRouteEdit.h"
#include "routes/ui/frmTremoRouteSetting.h"
#include "routes/ui/routetreewidget.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// Runs an event loop for 800 ms first, so that windows just shown or moved are painted before the
// picture is taken. The whole screen is grabbed, not one window, so whatever lies on top is in the
// picture. False when the file cannot be written.
bool RouteshotsSave(const QString &path)
{
    QEventLoop loop;
    QTimer::singleShot(800, &loop, &QEventLoop::quit);
    loop.exec();
    return QGuiApplication::primaryScreen()->grabWindow(0).save(path);
}

// Puts a route into the database for the pictures and deletes it again at the end. The result is
// true only when both pictures were saved.
bool GrabRouteWindows(QWidget *main, const QStringList &paths)
{
    if (paths.size() < 2)
        return false;
    DbConnection &db = *CurrentDatabase.Connection;
    const auto plants = ReadTreePlants(db, 0, TreeDateFilterState{});
    if (!plants || plants->isEmpty())
        return false;
    qint32 route = 0;
    if (!InsertRoute(db, QStringLiteral("Weekly round"), RouteKind::Route, &route))
        return false;
    qint32 rfid = 0;
    if (!AddPlantToRoute(db, route, plants->first().Id, rfid))
        return false;
    ProgramSettings.DefaultInstrument = 2;

    // A failed picture only clears this flag: the second one is still tried, and the windows and
    // the route are still cleared away.
    bool ok = true;
    auto *editor = new frmRouteEdit(2, main);
    editor->setRouteID(route);
    editor->UpdateRoute();
    editor->show();
    editor->move(80, 80);
    // The name alone does not decide: the node's key must also begin with M. The loop does not
    // stop at a match, so the last one counts.
    QTreeWidgetItem *pump = nullptr;
    for (QTreeWidgetItemIterator it(editor->tvRoute); *it; ++it) {
        if ((*it)->text(0).startsWith(QStringLiteral("Cooling Water Pump")) && TreeNodeKeyOf(*it).startsWith(QLatin1Char('M')))
            pump = *it;
    }
    if (pump) {
        pump->setExpanded(true);
        for (int i = 0; i < pump->childCount(); ++i)
            pump->child(i)->setExpanded(true);
        // The second child of the pump's first child is used, hence the two count checks.
        // AddRemoveItem takes no argument, so the item has to be current before the call.
        if (pump->childCount() > 0 && pump->child(0)->childCount() > 1) {
            editor->tvRoute->setCurrentItem(pump->child(0)->child(1));
            editor->AddRemoveItem();
        }
    }
    ok = RouteshotsSave(paths.at(0)) && ok;

    const auto direction = FindDirectionByNames(db, QStringLiteral("Cooling Water Pump"), QStringLiteral("Pump DE"),
                                                QStringLiteral("H"));
    if (direction) {
        auto *k9 = new frmVOVIZE9RouteSetting(nullptr, main);
        k9->ShowSettingsOf(*direction);
        k9->show();
        k9->move(520, 60);
        ok = RouteshotsSave(paths.at(1)) && ok;
        k9->close();
    } else {
        ok = false;
    }
    // The editor goes before the route it shows is deleted.
    editor->close();
    delete editor;
    DeleteRoute(db, route);
    return ok;
}

} // namespace

int RunRouteShots(QWidget *main, const QStringList &paths)
{
    const bool ok = GrabRouteWindows(main, paths);
    EndProgram();
    return ok ? 0 : 1;
}
