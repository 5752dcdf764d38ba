#pragma once

// Provides the alarm windows to the other subsystems (common/capabilities.h):
// the alarm settings panel of the hierarchy editor (SettingsPanels,
// SettingsPanelKind::Alarm), the ISO 10816 chart (SeverityChart) and the
// modeless bearing-condition gauge (BearingGauge) of the spectrum windows.
void ProvideAlarmWindows();
