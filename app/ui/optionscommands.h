#pragma once

// Registers the commands of the options, the about window, the update check,
// the tip of the day, the default instrument and the new-version notice
// ("ShowOptions", "ShowAbout", "CheckForUpdate", "CheckServicePackSilently",
// "ShowTipOfTheDay", "ShowDefaultInstrument", "ShowBetaRelease"), and
// provides the start-up notices (StartupNotices, common/capabilities.h).
void RegisterOptionsCommands();

// The about window, modal over the main window.
void ShowAboutWindow();
