// The diagnosis windows for the screenshot tool: the diagnosis window after a
// full report of the demonstration pump, the print preview holding that report,
// and the alarm constants window of the pump.
#include "alarms/diagnosis/ui/frmDiag.h"
#include "alarms/diagnosis/ui/frmDiagDetails.h"
#include "app/entry.h"
#include "database/currentdatabase.h"
#include "database/hierarchylookup.h"
#include "database/ui/hierarchytreewidget.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPixmap>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>

namespace {

bool SaveScreen(const QString &path)
{
    QEventLoop loop;
    QTimer::singleShot(800, &loop, &QEventLoop::quit);
    loop.exec();
    return QGuiApplication::primaryScreen()->grabWindow(0).save(path);
}

bool GrabDiagnosis(QWidget *main, const QStringList &paths)
{
    if (paths.size() < 3)
        return false;
    const auto machine = FindMachineByNamePrefix(*CurrentDatabase.Connection, QStringLiteral("Cooling Water Pump"));
    if (!machine)
        return false;
    bool ok = true;
    auto *window = new frmDiag(main);
    window->show();
    window->move(160, 120);
    // Open the plant of the pump, then pick the pump.
    for (QTreeWidgetItemIterator it(window->tvTreeView()); *it; ++it)
        if (TreeNodeKeyOf(*it).startsWith(QLatin1Char('I'))) {
            window->tvTreeView()->setCurrentItem(*it);
            window->tvTreeView_NodeClick();
            if (QTreeWidgetItem *node = FindTreeNode(window->tvTreeView(), QStringLiteral("M%1").arg(*machine)))
                window->tvTreeView()->setCurrentItem(node);
        }
    window->tvTreeView()->expandAll();
    window->tvTreeView_NodeClick();
    window->optReportType(0)->setChecked(true);
    // The preview is modal: grab it once it shows, then close it.
    QTimer::singleShot(2500, [&ok, path = paths.at(1)] {
        ok = SaveScreen(path) && ok;
        if (QWidget *preview = QApplication::activeModalWidget())
            preview->close();
    });
    window->cmdPrint_Click();
    ok = SaveScreen(paths.at(0)) && ok;
    {
        frmDiagDetails details(main);
        details.setMachineID(*machine);
        details.Form_Load();
        details.show();
        details.move(140, 100);
        ok = SaveScreen(paths.at(2)) && ok;
    }
    window->close();
    return ok;
}

} // namespace

int RunDiagnosisShots(QWidget *main, const QStringList &paths)
{
    const bool ok = GrabDiagnosis(main, paths);
    EndProgram();
    return ok ? 0 : 1;
}
