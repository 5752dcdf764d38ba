/*
 * Connects the route windows to the rest of the program through commands and services instead of
 * direct calls. RegisterRouteCommands binds command names to window openers and publishes one
 * panel provider for each collection settings window, keyed by SettingsPanelKind. Callers then
 * look a provider up by kind and ask it for its window, which is built at the first request that
 * allows creation. HideCollectionSettingsDialogs takes the same path without creating anything,
 * while HierarchySettingsStored passes a stored change on to the alarm service and the open panel
 * hosts.
 */
#include "routes/ui/routewindows.h"

#include "common/capabilities.h"
#include "common/ui/windowregistry.h"
#include "common/windowopener.h"
#include "routes/manual/ui/frmExternalParam.h"
#include "routes/manual/ui/frmMESetting.h"
#include "routes/manual/ui/frmMETransfer.h"
#include "routes/manual/ui/frmMETrend.h"
#include "routes/manual/ui/frmMainViewRoute.h"
#include "routes/ui/frmRouteSetting.h"
#include "routes/ui/frmRouteSettingBRISEL.h"
#include "routes/ui/frmTremoRouteSetting.h"
#include "routes/ui/frmRouteEdit.h"
#include "routes/ui/frmRouteFilter.h"
#include "routes/ui/frmRouteInspectionCode.h"

#include <QPointer>
#include <QWidget>

namespace {

// One window of each kind for the whole program, created on first use, a
// tool window of the main window.
template <typename Window>
class CollectionPanelProvider : public SettingsPanels
{
public:
    // With `create` false this is a pure lookup: the result is null while no usable window exists,
    // so callers have to test it.
    QObject *SettingsPanel(bool create) override
    {
        // An unloaded window may still exist as an object. Dropping the pointer here makes the
        // next creating call build a fresh window instead of handing out the unloaded one.
        if (m_window && IsUnloaded(m_window))
            m_window = nullptr;
        if (!m_window && create) {
            QWidget *owner = nullptr;
            // Without an opener, or when its owner is not a QWidget, `owner` stays null and the
            // window is built without one.
            if (WindowOpener *opener = TheWindowOpener())
                owner = qobject_cast<QWidget *>(opener->OwnerWindow());
            m_window = new Window(nullptr, owner);
        }
        return m_window.data();
    }

private:
    // QPointer turns null by itself when the window is deleted elsewhere, so no dangling pointer
    // is returned.
    QPointer<Window> m_window;
};

} // namespace

void ProvideCollectionSettingPanels()
{
    // The registry is given the addresses of these providers, so they are static and outlive this
    // call. Constructing them builds no window yet.
    static CollectionPanelProvider<frmRouteSetting> lumex;
    static CollectionPanelProvider<frmRouteSettingBRISEL> brisel;
    static CollectionPanelProvider<frmVOVIZE9RouteSetting> k9;
    static CollectionPanelProvider<frmVADIZO8RouteSetting> k8;
    ProvideService<SettingsPanels>(&lumex, ServiceKey(SettingsPanelKind::LumexRoute));
    ProvideService<SettingsPanels>(&brisel, ServiceKey(SettingsPanelKind::BriselRoute));
    ProvideService<SettingsPanels>(&k9, ServiceKey(SettingsPanelKind::VovizE9Route));
    ProvideService<SettingsPanels>(&k8, ServiceKey(SettingsPanelKind::VadizO8Route));
}

void ProvideManualSettingPanel()
{
    static CollectionPanelProvider<frmMESetting> manual;
    ProvideService<SettingsPanels>(&manual, ServiceKey(SettingsPanelKind::ManualEntry));
}

void RegisterRouteCommands()
{
    RegisterCommand(QStringLiteral("ShowRouteEdit"), std::function<void()>([] { ShowRouteEditor(2); }));
    RegisterCommand(QStringLiteral("ShowFilterEdit"), std::function<void()>([] { ShowRouteEditor(4); }));
    RegisterCommand(QStringLiteral("ShowRouteFilter"), std::function<void()>(ShowRouteFilter));
    RegisterCommand(QStringLiteral("ShowInspectionCodes"), std::function<void()>(ShowInspectionCodes));
    RegisterCommand(QStringLiteral("ShowManualEntryTransfer"), std::function<void()>(ShowManualEntryTransfer));
    RegisterCommand(QStringLiteral("ExternalToFile"), std::function<void()>(ShowExternalParam));
    RegisterCommand(QStringLiteral("ShowManualPointRoute"), std::function<void()>(ShowManualPointRoute));
    ProvideCollectionSettingPanels();
    RegisterManualEntryTrend();
    ProvideManualSettingPanel();
}

void HierarchySettingsStored()
{
    // The states are marked stale before the band is refreshed, so the refresh already finds the
    // mark. Without an alarm service only the item lists are read again.
    if (AlarmStatusService *alarms = TheService<AlarmStatusService>()) {
        alarms->MarkAlarmStatusStale();
        alarms->RefreshAlarmStatusBand();
    }
    for (QWidget *w : OpenWindowsWith<SettingsPanelHost>())
        As<SettingsPanelHost>(w)->RefreshItemList();
}

void HideCollectionSettingsDialogs()
{
    for (SettingsPanelKind kind : {SettingsPanelKind::LumexRoute, SettingsPanelKind::BriselRoute,
                                   SettingsPanelKind::VovizE9Route, SettingsPanelKind::VadizO8Route}) {
        // Passing false keeps this from building a window merely to hide it. The ManualEntry panel
        // is not in the list and stays as it is.
        if (SettingsPanels *provider = TheService<SettingsPanels>(ServiceKey(kind)))
            if (auto *w = qobject_cast<QWidget *>(provider->SettingsPanel(false)))
                w->hide();
    }
}
