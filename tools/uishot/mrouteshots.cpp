// The manual-points route view for the screenshot tool: three process points
// added to the demonstration plant's cooling water pump, a route holding that
// machine, its route file written and opened in the view, one value typed.
#include "common/ui/windowregistry.h"
#include "common/windowopener.h"
#include "common/usersettings.h"
#include "database/currentdatabase.h"
#include "database/hierarchyedit.h"
#include "database/hierarchylookup.h"
#include "database/hierarchyrecords.h"
#include "database/manualentry.h"
#include "database/measurementcommon.h"
#include "database/routestore.h"
#include "routes/manual/manualroutefile.h"
#include "routes/manual/ui/frmInfoManualRoute.h"
#include "routes/manual/ui/frmMainViewRoute.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QLineEdit>
#include <QElapsedTimer>

#include <functional>

namespace {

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
    const auto direction =
        FindDirectionByNames(db, QStringLiteral("Cooling Water Pump"), QStringLiteral("Pump DE"), QStringLiteral("H"));
    DirectionPath where;
    if (!direction || !GetDirectionPath(db, *direction, where))
        return false;
    const qint32 machine = where.MachineID;
    const double now = DateTimeToSerial(QDateTime::currentDateTime());
    const struct
    {
        const char *name, *unit;
        float last;
    } points[] = {{"Lube oil pressure", "bar", 4.2f}, {"Bearing oil temperature", "\u00B0C", 61.5f},
                  {"Cooling water flow", "m\u00B3/h", 118.0f}};
    for (const auto &p : points) {
        qint32 point = 0;
        if (!AddPoint(db, machine, QString::fromUtf8(p.name), point, 1))
            return false;
        ManualPointSettingsWrite settings;
        settings.UnitStr = QString::fromUtf8(p.unit);
        settings.ProcessFlag = 1;
        SaveManualPointSettings(db, point, settings);
        SaveManualValue(db, point, p.last, now - 7, now - 7);
    }
    qint32 route = 0, rfid = 0;
    if (InsertRoute(db, QStringLiteral("Weekly oil and water rounds"), RouteKind::Route, &route).ValueOr(0) != 1
        || AddMachineToRoute(db, route, machine, where.PlantID, rfid) != RouteAddition::Added)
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
    UserSettings::Instance().Set(UserKey::ManualRoute, file);

    // The start-up notice and tip would cover the window.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && (WindowClassName(w) == "frmBetaRelease" || WindowClassName(w) == "frmTip"))
            w->close();
    auto *view = new frmMainViewRoute(main);
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->Form_Load();
    view->show();
    view->activateWindow();
    Pump(200);
    view->txtMeasure->setText(QStringLiteral("4.35"));
    view->cmdNext_Click(); // writes the value, shows record 2
    view->cmdPrev_Click();
    bool ok = grab(paths.first());
    if (paths.size() > 1) {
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
