#pragma once

// Registers the openers of the database change, registration and creation
// windows: "ShowChangeDatabase" (the tool "butDChange" and the status band's
// database panel), "ShowRegistration" ("butDRegistration"),
// "ShowRegistrationFromStatusBar" (the status band's server panel) and
// "ShowCreateDatabase" ("butDCreate"), "ShowDatabaseMaintenance"
// ("butDMaintenanceDatabase") and "ShowMoveDatabase" ("butDExportDatabase").
void RegisterDatabaseCommands();
