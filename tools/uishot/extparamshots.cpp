// The external parameters window for the screenshot tool: a route of two
// machines of the demonstration plant with three process points, selected in
// the window; then page 1 of its printed route form.
#include "common/capabilities.h"
#include "common/ui/windowregistry.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/hierarchyedit.h"
#include "database/hierarchytree.h"
#include "database/manualentry.h"
#include "database/measurementcommon.h"
#include "database/routestore.h"
#include "database/ui/hierarchytreewidget.h"
#include "reports/reportdocument.h"
#include "routes/manual/ui/frmExternalParam.h"
#include "routes/ui/routelist.h"
#include "tools/uishot/startupnotices.h"

#include <QApplication>
#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>

namespace {

// A route of the first two machines of the first plant, each with process points.
qint32 ProcessRoute(DbConnection &db)
{
    const auto plants = ReadTreePlants(db, 0, TreeDateFilterState{});
    if (!plants || plants->isEmpty())
        return 0;
    const qint32 plant = plants->first().Id;
    const auto machines = ReadTreeMachines(db, plant, 0, TreeDateFilterState{});
    if (!machines || machines->isEmpty())
        return 0;
    qint32 route = 0;
    if (!InsertRoute(db, QStringLiteral("Process round"), RouteKind::Route, &route))
        return 0;
    const double now = DateTimeToSerial(QDateTime::currentDateTime());
    struct Process
    {
        const char *name, *unit;
        float value;
    };
    const Process points[][2] = {{{"Lube oil pressure", "bar", 4.6f}, {"Cooling water flow", "m3/h", 12.5f}},
                                 {{"Suction pressure", "bar", 1.2f}, {nullptr, nullptr, 0}}};
    for (qsizetype m = 0; m < std::min<qsizetype>(2, machines->size()); ++m) {
        const qint32 machine = machines->at(m).Id;
        for (const Process &p : points[m]) {
            if (!p.name)
                continue;
            qint32 point = 0;
            if (!AddPoint(db, machine, QString::fromUtf8(p.name), point, 1))
                return 0;
            ManualPointSettingsWrite settings;
            settings.UnitStr = QString::fromUtf8(p.unit);
            settings.ProcessFlag = 1;
            SaveManualPointSettings(db, point, settings);
            SaveManualValue(db, point, p.value, now - 7, now - 7);
        }
        qint32 rfid = 0;
        AddMachineToRoute(db, route, machine, plant, rfid);
    }
    return route;
}

} // namespace

bool GrabExternalParam(const QStringList &paths, const std::function<bool(const QString &)> &grab)
{
    if (paths.isEmpty())
        return false;
    const qint32 route = ProcessRoute(*CurrentDatabase.Connection);
    if (route == 0)
        return false;
    // The start-up notice and tip would cover the window.
    CloseStartupNotices();
    ShowExternalParam();
    const QList<frmExternalParam *> open = OpenWindowsOf<frmExternalParam>();
    if (open.isEmpty())
        return false;
    frmExternalParam *window = open.first();
    window->move(120, 120);
    QTreeWidgetItem *item = FindRouteListItem(window->lvListRoute, QStringLiteral("R%1").arg(route));
    if (!item)
        return false;
    window->lvListRoute->setCurrentItem(item);
    window->lvListRoute_Click();
    // The route's plants and machines open, their points' directions closed.
    window->tvRoute->expandAll();
    for (QTreeWidgetItemIterator it(window->tvRoute); *it; ++it)
        if (!QStringLiteral("RFM").contains(TreeNodeKeyOf(*it).left(1)))
            (*it)->setExpanded(false);
    bool ok = grab(paths.first());
    if (paths.size() > 1) {
        // The form as the preview would show it, page 1 at 96 dots per inch.
        ReportPrinting *printing = TheService<ReportPrinting>();
        if (!printing || !window->PrintValori())
            return false;
        const ReportDocument &form = printing->PreviewDocument();
        const QSizeF page = form.PageSize().sizePoints() * (96.0 / 72.0);
        QImage image(page.toSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        form.PaintPage(painter, 0);
        painter.end();
        ok = image.save(paths.at(1)) && ok;
    }
    window->close();
    return ok;
}
