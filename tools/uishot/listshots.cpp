// The measurement list pictures of orv_uishot: the latest values of the
// demonstration cooling-water pump and its list of the newest measurement day,
// and the trend value report of its defect direction written as PDF.

#include "database/currentdatabase.h"
#include "database/hierarchylookup.h"
#include "database/measurementcommon.h"
#include "reports/reportdocument.h"
#include "reports/totalvaluereport.h"
#include "trend/ui/frmtrend.h"
#include "trend/ui/frmtrendlist.h"
#include "trend/ui/measurementlistwindows.h"
#include "trend/ui/trendwindows.h"
#include "common/windowopener.h"

#include <QCoreApplication>
#include <QMdiSubWindow>

#include <cmath>
#include <functional>

// "orv_uishot --lists latest.png day.png total.pdf": the list window with the
// pump's latest values, the same window with its newest day, and the printed
// total value report of that day as PDF.
bool GrabMeasurementLists(const QStringList &paths, const std::function<bool(const QString &)> &grab)
{
    if (paths.size() < 3)
        return false;
    const auto machine = FindMachineByNamePrefix(*CurrentDatabase.Connection, QStringLiteral("Cooling Water Pump"));
    if (!machine)
        return false;
    frmTrendList *list = TheMeasurementList(true);
    if (WindowOpener *o = TheWindowOpener())
        o->ShowAsChildWindow(list);
    const QRect place(0, 0, 1100, 520);
    if (auto *frame = qobject_cast<QMdiSubWindow *>(list->parentWidget()))
        frame->setGeometry(place);
    list->setMachineID(*machine);
    list->lvList_Click(0);
    QCoreApplication::processEvents();
    bool ok = grab(paths.at(0));
    const double day = std::floor(list->Rows().isEmpty() ? 0 : list->Rows().first().Date);
    list->RefreshLISTByDate(day);
    QCoreApplication::processEvents();
    ok = grab(paths.at(1)) && ok;
    ReportDocument report;
    list->PrintValori(report);
    ok = report.WritePdf(paths.at(2)).IsWritten() && ok;
    list->close();
    return ok;
}
