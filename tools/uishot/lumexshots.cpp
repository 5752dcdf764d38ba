// The Lumex windows as the main window opens them, for the screenshot tool:
// the serial transfer window on the port of a simulated collector that stays
// silent (the warning it gives once its attentions are spent, then the window
// with its port list offered again), and the memory-card window at the place
// it takes when it has none kept.
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "instruments/lumex/ui/frmRouteTransfer.h"
#include "instruments/lumex/ui/frmTransferLXCardRoute.h"
#include "simulatedlumex.h"
#include "tools/uishot/startupnotices.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <functional>

namespace {

void LumexshotsSettle(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

bool LumexshotsScreen(const QString &path)
{
    return QGuiApplication::primaryScreen()->grabWindow(0).save(path);
}

} // namespace

bool GrabLumexWindows(const QStringList &paths, const std::function<bool(const QString &)> &grab)
{
    if (paths.size() < 2)
        return false;
    CloseStartupNotices();
    SimulatedLumex lumex;
    lumex.SetSilent(true);
    lumex.Start();
    UserSettings::Instance().Set(UserKey::SerialDevices, lumex.DevicePath());
    UserSettings::Instance().Set(UserKey::PXSerialPort, lumex.DevicePath());

    // The warning comes from inside the connection's wait: a timer takes the
    // picture and answers it.
    bool warned = false;
    bool ok = true;
    QTimer watch;
    watch.setInterval(200);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box == nullptr || warned)
            return;
        warned = true;
        LumexshotsSettle(500);
        ok = LumexshotsScreen(paths.at(0)) && ok;
        box->accept();
    });
    watch.start();
    RunCommand(QStringLiteral("ShowLumexRouteTransfer"));
    QElapsedTimer clock;
    clock.start();
    while (!warned && clock.elapsed() < 40000)
        LumexshotsSettle(200);
    watch.stop();
    ok = warned && ok;
    QPointer<frmRouteTransfer> window;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *transfer = qobject_cast<frmRouteTransfer *>(w); transfer != nullptr && transfer->isVisible())
            window = transfer;
    }
    ok = window != nullptr && grab(paths.at(1)) && ok;
    if (window != nullptr) {
        window->Closing = {};
        window->close();
    }
    LumexshotsSettle(300);
    lumex.Stop();

    if (paths.size() > 2) {
        // The card window with no kept place, opened by its command.
        UserSettings::Instance().Set(UserKey::LumexCardWindowLeft, 0.0);
        UserSettings::Instance().Set(UserKey::LumexCardWindowTop, 0.0);
        bool shot = false;
        QTimer::singleShot(1200, [&] {
            ok = LumexshotsScreen(paths.at(2)) && ok;
            shot = true;
            if (auto *card = qobject_cast<frmTransferLXCardRoute *>(QApplication::activeModalWidget())) {
                card->Alarms = {};
                card->close();
            }
        });
        RunCommand(QStringLiteral("ShowLumexCardRouteTransfer"));
        ok = shot && ok;
    }
    return ok;
}
