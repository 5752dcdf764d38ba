// The Brisel window for the screenshot tool: a simulated meter on a
// pseudo-terminal, listed as the one FTDI port with a "JX" serial, holding a
// route of the demonstration database; the window connected to it with the
// database's first route chosen. Further pictures: the balancing list read
// from the meter's balancing records, and the machine picker.
#include "tools/uishot/briselshots.h"

#include "app/entry.h"
#include "common/bytecodec.h"
#include "database/currentdatabase.h"
#include "database/hierarchytree.h"
#include "database/routestore.h"
#include "instruments/brisel/briselmeter.h"
#include "instruments/brisel/ui/frmBRISELBalancing.h"
#include "instruments/brisel/ui/frmBRISELTRansfer.h"
#include "instruments/brisel/ui/frmBRISEL_DBTree.h"
#include "instruments/serial/ui/serialportbox.h"
#include "simulatedbrisel.h"

#include <QDateTime>
#include <QMessageBox>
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

// A route of the demonstration plant, so that the window shows its tree and counts.
void AddShotRoute()
{
    if (!CurrentDatabase.Connection)
        return;
    DbConnection &db = *CurrentDatabase.Connection;
    const auto plants = ReadTreePlants(db, 0, TreeDateFilterState{});
    qint32 route = 0, rfid = 0;
    if (plants && !plants->isEmpty() && InsertRoute(db, QStringLiteral("Weekly pumps"), RouteKind::Route, &route))
        AddPlantToRoute(db, route, plants->first().Id, rfid);
}

// The window widened, with the first route chosen and its tree open.
void ShowShotRoute(frmBRISELTRansfer *window)
{
    window->ToggleDetails();
    if (window->lvListRoute->topLevelItemCount() > 0) {
        window->lvListRoute->setCurrentItem(window->lvListRoute->topLevelItem(0));
        window->RouteListClicked();
        window->tvRoute->expandAll();
    }
}

// Closes the window without its closing steps, and stops the meter.
void CloseShotWindow(frmBRISELTRansfer *window, SimulatedBrisel &meter)
{
    window->Services.Closing = {};
    window->reject();
    Settle(300);
    delete window;
    meter.Stop();
}

// The meter holds a route of the open database: 24 records, 17 measured.
void HoldShotRoute(SimulatedBrisel &meter)
{
    QByteArray header(8, '\0');
    BufferCursor = 0;
    PutInt32(CurrentDatabase.RegisterID, header);
    PutInt16(24, header);
    PutInt16(17, header);
    meter.SetRouteHeader(header + "Weekly pumps");
    meter.SetVersion("2.14");
}

bool GrabBriselWindow(QWidget *main, const QStringList &paths)
{
    if (paths.isEmpty())
        return false;
    SimulatedBrisel meter;
    HoldShotRoute(meter);
    meter.ListAsMeter(QStringLiteral("JX004711"));
    SimulatedBrisel::BalancingRuns single;
    single.Seconds = BriselClockSeconds(QDateTime::currentDateTime().addDays(-3));
    single.Amplitude = {7.8f, 11.2f, 1.35f};
    single.Phase = {48.0f, 112.5f, 51.0f};
    single.Speed = {24.6f};
    single.Mass = {21.4f, 10.0f, 1.2f};
    single.Angle = {228.0f, 0.0f, 233.0f};
    single.RunDone = {1, 1, 1};
    meter.SetBalancingRecord(34, 0, SimulatedBrisel::SinglePlaneRecord(single));
    single.Seconds -= 86400 * 12;
    single.SpeedUnit = 27;
    single.Amplitude = {5.1f, 6.3f, 0.9f};
    meter.SetBalancingRecord(34, 1, SimulatedBrisel::SinglePlaneRecord(single));
    SimulatedBrisel::BalancingRuns three;
    three.Seconds = BriselClockSeconds(QDateTime::currentDateTime().addDays(-1));
    three.VibUnit = 1;
    three.SpeedUnit = 27;
    three.Amplitude = {9.4f, 8.1f, 11.7f, 7.6f, 1.1f};
    three.Speed = {24.8f};
    three.Mass = {0.0f, 15.0f, 15.0f, 15.0f};
    three.RunDone = {1, 1, 1, 1, 1};
    three.CorrectionMass = 18.6f;
    three.CorrectionAngle = 137.0f;
    meter.SetBalancingRecord(35, 0, SimulatedBrisel::ThreePointRecord(three));
    meter.Start();

    AddShotRoute();
    auto *window = new frmBRISELTRansfer(main);
    window->setModal(false);
    window->show();
    window->move(150, 120);
    window->Load();
    ShowShotRoute(window);
    Settle(800);
    bool ok = QGuiApplication::primaryScreen()->grabWindow(0).save(paths.at(0));
    if (ok && paths.size() > 1) {
        window->Proceed_ALL_BAL();
        if (window->Balancing) {
            window->Balancing->move(200, 90);
            Settle(800);
            ok = QGuiApplication::primaryScreen()->grabWindow(0).save(paths.at(1));
            if (ok && paths.size() > 2) {
                auto *picker = new frmBRISEL_DBTree(window->Balancing);
                picker->Load();
                picker->show();
                picker->move(560, 110);
                if (QTreeWidgetItem *plant = picker->tvTreeView->topLevelItemCount() > 0
                        ? picker->tvTreeView->topLevelItem(0)->child(0)
                        : nullptr) {
                    picker->tvTreeView->setCurrentItem(plant);
                    picker->NodeChosen();
                    plant->setExpanded(true);
                    if (plant->childCount() > 0) {
                        picker->tvTreeView->setCurrentItem(plant->child(0));
                        picker->NodeChosen();
                    }
                }
                Settle(800);
                ok = QGuiApplication::primaryScreen()->grabWindow(0).save(paths.at(2));
                delete picker;
            }
            delete window->Balancing;
        }
    }
    CloseShotWindow(window, meter);
    return ok;
}

// The meter on a pseudo-terminal the system lists as no meter: the window
// finds none and says so, the port list is opened, then the meter is chosen
// through "Other device…".
bool GrabBriselPortChoice(QWidget *main, const QStringList &paths)
{
    if (paths.size() < 2)
        return false;
    SimulatedBrisel meter;
    HoldShotRoute(meter);
    meter.Start();

    auto *window = new frmBRISELTRansfer(main);
    window->setModal(false);
    QString problem;
    window->Services.ShowError = [&problem](const QString &text) { problem = text; };
    AddShotRoute();
    window->show();
    window->move(150, 120);
    window->Load();
    ShowShotRoute(window);
    // The message the window gave, below it, and the port list opened.
    auto *box = new QMessageBox(QMessageBox::Critical, window->windowTitle(), problem, QMessageBox::Ok, main);
    box->setModal(false);
    box->move(150, 600);
    box->show();
    window->cmbPort->showPopup();
    Settle(800);
    bool ok = QGuiApplication::primaryScreen()->grabWindow(0).save(paths.at(0));
    window->cmbPort->hidePopup();
    delete box;

    window->cmbPort->AskDevicePath = [&meter](const QString &) { return meter.DevicePath(); };
    window->cmbPort->setCurrentIndex(window->cmbPort->OtherDeviceIndex());
    emit window->cmbPort->activated(window->cmbPort->OtherDeviceIndex());
    Settle(800);
    ok = ok && QGuiApplication::primaryScreen()->grabWindow(0).save(paths.at(1));
    CloseShotWindow(window, meter);
    return ok;
}

} // namespace

int RunBriselShots(QWidget *main, const QStringList &paths)
{
    const bool ok = !paths.isEmpty() && paths.first() == QLatin1String("--port")
        ? GrabBriselPortChoice(main, paths.mid(1))
        : GrabBriselWindow(main, paths);
    EndProgram();
    return ok ? 0 : 1;
}
