// The Brisel window for the screenshot tool: a simulated meter on a
// pseudo-terminal, listed as the one FTDI port with a "JX" serial, holding a
// route of the demonstration database; the window connected to it with the
// database's first route chosen.
#include "tools/uishot/briselshots.h"

#include "app/entry.h"
#include "common/bytecodec.h"
#include "database/currentdatabase.h"
#include "instruments/brisel/ui/frmBRISELTRansfer.h"
#include "simulatedbrisel.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>

namespace {

void Settle(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

bool GrabBriselWindow(QWidget *main, const QStringList &paths)
{
    if (paths.isEmpty())
        return false;
    SimulatedBrisel meter;
    QByteArray header(8, '\0');
    BufferCursor = 0;
    PutInt32(CurrentDatabase.RegisterID, header);
    PutInt16(24, header);
    PutInt16(17, header);
    meter.SetRouteHeader(header + "Weekly pumps");
    meter.SetVersion("2.14");
    meter.ListAsMeter(QStringLiteral("JX004711"));
    meter.Start();

    auto *window = new frmBRISELTRansfer(main);
    window->setModal(false);
    window->show();
    window->move(150, 120);
    window->Load();
    window->ToggleDetails();
    if (window->lvListRoute->topLevelItemCount() > 0) {
        window->lvListRoute->setCurrentItem(window->lvListRoute->topLevelItem(0));
        window->RouteListClicked();
        window->tvRoute->expandAll();
    }
    Settle(800);
    const bool ok = QGuiApplication::primaryScreen()->grabWindow(0).save(paths.at(0));
    window->Services.Closing = {};
    window->reject();
    Settle(300);
    delete window;
    meter.Stop();
    return ok;
}

} // namespace

int RunBriselShots(QWidget *main, const QStringList &paths)
{
    const bool ok = GrabBriselWindow(main, paths);
    EndProgram();
    return ok ? 0 : 1;
}
