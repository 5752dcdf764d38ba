/*
 * Binds five command names to two actions on the child window in front. Each action looks that
 * window up anew when its command runs, so registration stores no window pointer that could go
 * stale. Both then ask the window for its PlotMachineSource side and leave it alone when it has
 * none.
 */
#include "app/plotmachinecommands.h"

#include "common/capabilities.h"
#include "common/machinewindowsync.h"
#include "common/windowopener.h"
#include "database/ui/frmPictView.h"

#include <functional>
#include <initializer_list>

namespace {

// Null covers two cases: no window opener, or an opener that reports no active child window.
QObject *PlotMachineActiveWindow()
{
    WindowOpener *opener = TheWindowOpener();
    return opener != nullptr ? opener->ActiveChildWindow() : nullptr;
}

void ShowMachineDescriptionOfActiveWindow()
{
    DescriptionEditor *editor = TheService<DescriptionEditor>();
    if (editor == nullptr)
        return;
    // Shown on the machine it follows already, so nothing it holds is lost;
    // the window in front then moves it on through the companions' routine,
    // which saves an edited description first.
    editor->ShowMachineDescription(SyncedMachineId());
    if (PlotMachineSource *window = As<PlotMachineSource>(PlotMachineActiveWindow()))
        window->Refresh_Notepad();
}

// The windows whose tool bands carry "ShowTrendMachinePicture".
bool IsTrendLikeWindow(const QObject *window)
{
    const ChildWindowOfKind *w = As<ChildWindowOfKind>(window);
    if (w == nullptr)
        return false;
    // Naming a machine is not enough to pass: a MeasurementList window gives false here, so the
    // picture command does nothing on it.
    const ChildWindowKind kind = w->ChildKind();
    return kind == ChildWindowKind::Trend || kind == ChildWindowKind::ManualEntryTrend
        || kind == ChildWindowKind::BandTrend || kind == ChildWindowKind::Waterfall
        || kind == ChildWindowKind::EnvelopeWaterfall;
}

} // namespace

void RegisterPlotMachineCommands()
{
    // The routine is not told which of the four names ran, so its behaviour cannot differ between
    // them.
    for (const char *name : {"ShowSpectrumMachineDescription", "ShowTrendMachineDescription",
                             "ShowMeasurementListMachineDescription", "ShowBandListMachineDescription"})
        RegisterCommand(QString::fromLatin1(name), std::function<void()>(ShowMachineDescriptionOfActiveWindow));
    RegisterCommand(QStringLiteral("ShowTrendMachinePicture"), std::function<void()>([] {
                        QObject *active = PlotMachineActiveWindow();
                        if (!IsTrendLikeWindow(active))
                            return;
                        if (const PlotMachineSource *window = As<PlotMachineSource>(active))
                            ShowMachinePicture(window->PlotMachineID());
                    }));
}
