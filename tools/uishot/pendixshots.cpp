// The balancer transfer window for the screenshot tool: a simulated balancer
// on a pseudo-terminal holding a two-channel spectrum with its time signal and
// two single-channel spectra, listed beside the demonstration database's tree
// opened at the cooling-water pump. A second picture shows the window after
// two transfers (rows marked, the summary), a third the port list with
// "Other device…" open.
#include "tools/uishot/pendixshots.h"

#include "app/entry.h"
#include "common/usersettings.h"
#include "database/currentdatabase.h"
#include "database/hierarchylookup.h"
#include "database/ui/hierarchytreewidget.h"
#include "instruments/pendix/ui/frmTransPX.h"
#include "simulatedpendix.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QTreeWidgetItemIterator>

#include <cmath>

namespace {

// Runs a nested event loop for the given time, so timers, input from the device and painting go on
// while the caller waits. The timer is tied to `loop` and can't fire after it is gone.
void PendixshotsSettle(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Setting the current item doesn't emit itemClicked, so the signal is sent by hand. `node` must
// not be null.
void Click(frmTransPX &window, QTreeWidgetItem *node)
{
    window.tvTreeView->setCurrentItem(node);
    emit window.tvTreeView->itemClicked(node, 0);
    node->setExpanded(true);
}

// The number of paths decides how many of the three pictures are taken, and a failed one skips
// those after it. The first two share one window connected to the simulator; the third uses a new
// window after the simulator has stopped.
bool GrabPendixWindow(QWidget *main, const QStringList &paths)
{
    if (paths.isEmpty())
        return false;
    SimulatedPendix pendix;
    auto wave = [](int channel, int line) {
        const float peak = (line % 100 == 24) ? 4.0f : 0.0f;
        return 0.05f + peak / float(channel + 1) + 0.02f * float(std::sin(line * 0.37));
    };
    pendix.AddFile('F', QStringLiteral("FAN DE 2024-03-11 09:15:02"),
                   SimulatedPendix::SpectrumFile(2, 3200, 800, 2, 2, 1.2f, 0.9f, 24.6f, wave));
    // Carries the same name as the 'F' entry above; the two later spectra have no 'T' entry.
    pendix.AddFile('T', QStringLiteral("FAN DE 2024-03-11 09:15:02"),
                   SimulatedPendix::TimeSignalFile(24.6f, 2, 2, 1.2f, 0.9f,
                                                   [](int i) { return float(std::sin(i * 0.15)); }));
    pendix.AddFile('F', QStringLiteral("PUMP NDE 2024-03-11 09:31:40"),
                   SimulatedPendix::SpectrumFile(1, 6400, 1000, 2, 2, 2.4f, 0, 49.2f, wave));
    pendix.AddFile('F', QStringLiteral("ROTOR 3 2024-03-12 14:02:55"),
                   SimulatedPendix::SpectrumFile(1, 1600, 400, 1, 1, 0.3f, 0, 12.5f, wave));
    pendix.Start();
    // Stored before the window is created, because the window is handed no device here.
    UserSettings::Instance().Set(UserKey::SerialDevices, pendix.DevicePath());
    UserSettings::Instance().Set(UserKey::PXSerialPort, pendix.DevicePath());
    UserSettings::Instance().Set(UserKey::PXColector, 0);

    auto *window = new frmTransPX(main);
    window->setModal(false);
    window->resize(900, 560);
    window->show();
    window->move(150, 120);
    QElapsedTimer clock;
    clock.start();
    // Waits in steps of 100 ms for the first row, for about 20 seconds at most. Running out of
    // time isn't handled here: the row count is tested again before the first picture is saved.
    while (window->ListView1->topLevelItemCount() == 0 && clock.elapsed() < 20000)
        PendixshotsSettle(100);
    // The tree opened at the cooling-water pump's directions.
    const auto direction = FindDirectionByNames(*CurrentDatabase.Connection, QStringLiteral("Cooling Water Pump"),
                                                QStringLiteral("Pump DE"), QStringLiteral("H"));
    // The plants are gathered first and clicked afterwards, so the iterator is finished before a
    // click can change the tree.
    QList<QTreeWidgetItem *> plants;
    for (QTreeWidgetItemIterator it(window->tvTreeView); *it; ++it) {
        if (TreeNodeKeyOf(*it).startsWith(QLatin1Char('I')))
            plants << *it;
    }
    for (QTreeWidgetItem *plant : plants) {
        Click(*window, plant);
        // The children are counted after the plant was clicked, so machines added by that click
        // are seen too.
        for (int m = 0; m < plant->childCount(); ++m) {
            if (plant->child(m)->text(0).startsWith(QStringLiteral("Cooling Water Pump")))
                Click(*window, plant->child(m));
        }
    }
    // Without the direction or its node the run goes on, and the tree stays as the clicks above
    // left it.
    if (direction) {
        if (QTreeWidgetItem *node = FindTreeNode(window->tvTreeView, QStringLiteral("D%1").arg(*direction))) {
            node->parent()->setExpanded(true);
            window->tvTreeView->setCurrentItem(node);
            window->tvTreeView->scrollToItem(node);
        }
    }
    window->ListView1->setCurrentItem(window->ListView1->topLevelItem(0));
    window->CheckButtonTransfer();
    PendixshotsSettle(800);
    // The row count is tested first, so an empty list saves no picture and makes the result false.
    bool ok = window->ListView1->topLevelItemCount() > 0
        && QGuiApplication::primaryScreen()->grabWindow(0).save(paths.at(0));
    if (ok && paths.size() > 1) {
        // Both channels of the first file into the selected direction.
        for (int i = 0; i < 2 && i < window->ListView1->topLevelItemCount(); ++i)
            window->TransferPX(frmTransPX::RowKey(window->ListView1->topLevelItem(i)));
        window->ListView1->setCurrentItem(window->ListView1->topLevelItem(0));
        window->CheckButtonTransfer();
        PendixshotsSettle(800);
        ok = QGuiApplication::primaryScreen()->grabWindow(0).save(paths.at(1));
    }
    // Emptied before reject(), so that nothing held in it can act on this close.
    window->Closing = {};
    window->reject();
    PendixshotsSettle(300);
    // The window goes before the simulator stops, so it never outlives the device it talks to. The
    // wait above lets pending events reach it first.
    delete window;
    pendix.Stop();
    if (ok && paths.size() > 2) {
        // Not connected: the port list open, "Other device…" last.
        UserSettings::Instance().Set(UserKey::PXSerialPort, QStringLiteral("none"));
        auto *ports = new frmTransPX(main);
        // Has to be cleared before show(), since this window is meant to appear unconnected.
        ports->ConnectWhenShown = false;
        ports->setModal(false);
        ports->resize(900, 560);
        ports->show();
        ports->move(150, 120);
        PendixshotsSettle(300);
        ports->Combo1->showPopup();
        PendixshotsSettle(800);
        // The open list is a window of its own, so the whole screen is taken rather than the
        // dialog alone.
        ok = QGuiApplication::primaryScreen()->grabWindow(0).save(paths.at(2));
        ports->Combo1->hidePopup();
        ports->Closing = {};
        ports->reject();
        PendixshotsSettle(300);
        delete ports;
    }
    return ok;
}

} // namespace

// The program is ended whether or not the pictures worked; by then the windows are deleted and the
// simulator is stopped. An empty path list gives 1.
int RunPendixShots(QWidget *main, const QStringList &paths)
{
    const bool ok = GrabPendixWindow(main, paths);
    EndProgram();
    return ok ? 0 : 1;
}
