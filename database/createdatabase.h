#pragma once

#include <QString>

// Creation of the program's own SQLite files (module modCreateDatabaseDAO).
// Each creator refuses a path where a file already exists (that file is left
// as it is) and builds the whole file in one transaction: when a step fails,
// the new file is removed again, so no half-built file is left behind.

// A new, empty measurement database (".ov3") with the sixteen base tables,
// their keys, the twenty relations (cascading deletes) and the indexes of the
// relations' child columns. It has no InfoDB and none of the later tables:
// run UpgradeAccessSchema on it afterwards. True when everything was created.
bool CreateAccessDatabase(const QString &path);

// A new, empty template file ("Template.tp8") with `Machine`, `Point`,
// `Direction`, `MachDesc` and the relations `PointMachine`, `DirectionPoint`.
// A failure is shown under the title "CreateTemplate"; the result says whether
// the file was created.
bool CreateTemplateDatabase(const QString &path);

// The connection registry "Orvanta.dat" at `path` (normally
// ProgramFile("Orvanta.dat")): tables `Server`, `Register`, `Setting`, `Code`,
// the relation `SerReg`, the four server kinds, the demonstration database
// (`RegisterID` 1, ProgramFolder() + "/Data/DemoOrvanta.ov3"), the report text
// templates and the 64 inspection codes. False when the file exists or a step failed.
bool CreateSettingsDatabase(const QString &path);

// The same at ProgramFile("Orvanta.dat").
bool CreateSettingsDatabase();

// The demonstration database's path: ProgramFolder() + "/Data/DemoOrvanta.ov3".
QString DemoDatabasePath();
