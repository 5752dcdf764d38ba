#pragma once

// The openers of the route windows ("ShowRouteEdit", "ShowFilterEdit",
// "ShowRouteFilter", "ShowInspectionCodes", the manual entry window's
// "ShowManualEntryTransfer", the external parameters window's
// "ExternalToFile", the manual-points route view's "ShowManualPointRoute")
// and the collection settings windows of the Lumex collector, the
// Brisel meter and the Tremo K8 and K9 collectors as settings
// panels (SettingsPanels of common/capabilities.h) of the hierarchy and
// route editors, and the manual-entry trend window's services
// (RegisterManualEntryTrend).
void RegisterRouteCommands();
// The Lumex, Brisel, Tremo K9 and Tremo K8 windows as settings panels (part of RegisterRouteCommands).
void ProvideCollectionSettingPanels();
// The manual-entry point settings window (frmMESetting) as the settings panel
// SettingsPanelKind::ManualEntry (part of RegisterRouteCommands).
void ProvideManualSettingPanel();

// After a settings window of the hierarchy stored settings that the alarm
// states follow from: the stored states are marked stale, the alarm band is
// refreshed (AlarmStatusService) and the hierarchy editor reads its list again
// (SettingsPanelHost).
void HierarchySettingsStored();

// Hides the collection settings windows that are shown (before the default
// instrument is chosen anew); nothing is saved and pending edits stay.
void HideCollectionSettingsDialogs();
