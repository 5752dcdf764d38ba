/*
 * Creates waterfall windows, pops up their menu and registers the two unit commands. The commands
 * look up the active child window when they run, not when they are registered, so one registration
 * serves windows opened later.
 */
#include "trend/ui/waterfallwindows.h"

#include "common/capabilities.h"
#include "common/windowopener.h"
#include "trend/ui/frmtrend.h"
#include "trend/ui/frmwaterfall.h"
#include "trend/ui/trendwindows.h"

namespace {

QObject *WaterfallwindowsActiveChild()
{
    WindowOpener *o = TheWindowOpener();
    return o ? o->ActiveChildWindow() : nullptr;
}

// The direction is set before the window is shown, so it does not appear without one. With no
// window opener it is shown on its own.
template <typename W>
W *ShowWindow(W *w, qint32 directionId)
{
    w->setDirectionID(directionId);
    if (WindowOpener *o = TheWindowOpener())
        o->ShowAsChildWindow(w);
    else
        w->show();
    return w;
}

void ToggleFrequencyUnit(QObject *window)
{
    if (WaterfallFrequencyUnit *w = As<WaterfallFrequencyUnit>(window))
        w->setFreqUnitChange(!w->FreqUnitChange());
}

} // namespace

frmWaterfall *OpenWaterfallWindow(qint32 directionId)
{
    return ShowWindow(new frmWaterfall, directionId);
}

frmWaterfallENV *OpenEnvelopeWaterfallWindow(qint32 directionId)
{
    return ShowWindow(new frmWaterfallENV, directionId);
}

void PopupWaterfallBand(const QString &band, const QStringList &tools)
{
    for (const QString &tool : tools)
        SetBandToolState(band, tool, BandToolState::Enabled, true);
    if (WindowOpener *o = TheWindowOpener())
        o->UpdateCommandBarState();
    PopupBand(band);
}

void RegisterWaterfallCommands()
{
    RegisterCommand(QStringLiteral("ToggleWaterfallRpmHz"), std::function<void()>([] {
                        QObject *w = WaterfallwindowsActiveChild();
                        // A qobject_cast of null gives null, so the command does nothing without
                        // an active child. An active envelope window is passed over here, having
                        // its own command below.
                        if (qobject_cast<frmWaterfall *>(w) != nullptr || qobject_cast<frmTrend *>(w) != nullptr)
                            ToggleFrequencyUnit(w);
                    }));
    RegisterCommand(QStringLiteral("ToggleEnvelopeWaterfallRpmHz"), std::function<void()>([] {
                        QObject *w = WaterfallwindowsActiveChild();
                        if (qobject_cast<frmWaterfallENV *>(w) != nullptr)
                            ToggleFrequencyUnit(w);
                    }));
}
