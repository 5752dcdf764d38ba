// The print preview and list pictures of orv_uishot: the print preview of the
// total value report of the demonstration plant with its strip (print, page
// setup, the pages, zoom, PDF), and the spectrum window opened by a double
// click on a row of the cooling-water pump's measurement list, after the
// mouse button is released, as a user sees it.

#include "common/capabilities.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/hierarchylookup.h"
#include "reports/ui/frmreporttotal.h"
#include "reports/ui/machineselection.h"
#include "trend/ui/frmtrendlist.h"
#include "trend/ui/measurementlistwindows.h"
#include "tools/uishot/reportshots.h"
#include "tools/uishot/startupnotices.h"

#include <QApplication>
#include <QCheckBox>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace {

// A mouse event on `target` at `at`, delivered as the window system would.
void SendMouse(QWidget *target, QEvent::Type type, QPoint at)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, at, target->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
}

} // namespace

// "orv_uishot --preview preview.png listspectrum.png"
bool GrabPreviewAndListSpectrum(QWidget *main, const QStringList &paths,
                                const std::function<bool(const QString &)> &grab)
{
    if (paths.size() < 2 || !CurrentDatabase.Connection)
        return false;
    CloseStartupNotices();
    bool ok = true;
    {
        // The total value report of the first plant's machines, shown in the
        // preview; the picture is taken while the preview runs, then it closes.
        frmReportTotal window(main);
        ChooseFirstReportMachines(*window.Selection, 3);
        window.Check2->setChecked(true);
        ReportPrinting *printing = TheService<ReportPrinting>();
        if (printing == nullptr)
            return false;
        window.PrintValori();
        bool grabbed = false;
        QTimer::singleShot(1500, [&] {
            grabbed = grab(paths.at(0));
            if (QWidget *preview = QApplication::activeModalWidget())
                preview->close();
        });
        printing->ShowPreview();
        ok = grabbed && ok;
    }
    {
        const auto machine = FindMachineByNamePrefix(*CurrentDatabase.Connection, QStringLiteral("Cooling Water Pump"));
        if (!machine)
            return false;
        frmTrendList *list = TheMeasurementList(true);
        if (WindowOpener *o = TheWindowOpener())
            o->ShowAsChildWindow(list);
        list->setMachineID(*machine);
        QCoreApplication::processEvents();
        QTreeWidget *rows = list->lvList();
        if (rows->topLevelItemCount() == 0)
            return false;
        const QPoint at = rows->visualItemRect(rows->topLevelItem(0)).center();
        // Click, then double-click and release, as the user's hand does.
        SendMouse(rows->viewport(), QEvent::MouseButtonPress, at);
        SendMouse(rows->viewport(), QEvent::MouseButtonRelease, at);
        SendMouse(rows->viewport(), QEvent::MouseButtonPress, at);
        SendMouse(rows->viewport(), QEvent::MouseButtonDblClick, at);
        SendMouse(rows->viewport(), QEvent::MouseButtonRelease, at);
        QCoreApplication::processEvents();
        ok = grab(paths.at(1)) && ok;
    }
    return ok;
}
