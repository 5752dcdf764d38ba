// The manual-points route view for the screenshot tool: three manual points
// of the demonstration plant's first machine, a route holding that machine,
// its route file written and opened in the view, one value typed.
#include "common/ui/windowregistry.h"
#include "common/windowopener.h"
#include "common/usersettings.h"
#include "database/currentdatabase.h"
#include "database/routestore.h"
#include "routes/manual/manualroutefile.h"
#include "routes/manual/ui/frmInfoManualRoute.h"
#include "routes/manual/ui/frmMainViewRoute.h"
#include "tools/uishot/manualshots.h"
#include "tools/uishot/startupnotices.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QLineEdit>
#include <QElapsedTimer>

#include <functional>

namespace {

// Spins the event loop for at least `ms` milliseconds, so that windows just shown are laid out and
// painted before a picture. The 20 caps how long one pass may spend on events. With `ms` at 0 or
// below nothing is processed.
void Pump(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

bool GrabManualRouteView(QWidget *main, const QStringList &paths, const std::function<bool(const QString &)> &grab)
{
    if (paths.isEmpty())
        return false;
    DbConnection &db = *CurrentDatabase.Connection;
    std::optional<ManualDemoPoint> demo;
    // Each pass overwrites `demo`, so after the loop it holds the third point; only its plant and
    // machine are used below. One point that can't be found or added ends the run.
    for (const auto &[name, kind] : {std::pair{"Lube oil pressure", 1}, std::pair{"Bearing oil temperature", 2},
                                     std::pair{"Seal water pressure", 1}})
        if (!(demo = FindOrAddManualDemoPoint(db, QString::fromLatin1(name), kind)))
            return false;
    qint32 route = 0, rfid = 0;
    // A failed insert counts as 0 and stops here. `||` runs the insert first, so `route` is filled
    // before the machine is added to it.
    if (InsertRoute(db, QStringLiteral("Weekly oil and water rounds"), RouteKind::Route, &route).ValueOr(0) != 1
        || AddMachineToRoute(db, route, demo->MachineID, demo->PlantID, rfid) != RouteAddition::Added)
        return false;
    ManualRouteFileHeader header;
    header.DatabaseID = CurrentDatabase.RegisterID;
    header.DataBaseName = QStringLiteral("Demonstration plant");
    header.RouteID = route;
    header.RouteName = QStringLiteral("Weekly oil and water rounds");
    header.Written = QDateTime::currentDateTime();
    const QString file = QDir::temp().filePath(QStringLiteral("orvanta-weekly-rounds.mpr"));
    if (WriteManualRouteFile(db, header, file) != ManualRouteWrite::Written)
        return false;
    // The view below is handed no path, so the setting has to be in place before Form_Load().
    UserSettings::Instance().Set(UserKey::ManualRoute, file);

    // The start-up notice and tip would cover the window.
    CloseStartupNotices();
    auto *view = new frmMainViewRoute(main);
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->Form_Load();
    view->show();
    view->activateWindow();
    Pump(200);
    view->txtMeasure->setText(QStringLiteral("4.35"));
    view->cmdNext_Click(); // writes the value, shows record 2
    // Back to the first record, so that the picture shows the value just entered.
    view->cmdPrev_Click();
    bool ok = grab(paths.first());
    if (paths.size() > 1) {
        // `info` lives on the stack with `view` as its parent, and closing `view` deletes it with
        // its children. This block must therefore end before view->close().
        frmInfoManualRoute info(view);
        info.show();
        info.move(view->geometry().center() - QPoint(info.width() / 2, info.height() / 2));
        Pump(200);
        ok = grab(paths.at(1)) && ok;
        info.close();
    }
    view->close();
    return ok;
}
