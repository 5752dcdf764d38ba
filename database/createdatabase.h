#pragma once

#include "common/atomicfile.h"
#include "database/connection.h"

#include <QString>

#include <functional>

// Creation of the program's own SQLite files (module modCreateDatabaseDAO).
// Each creator refuses a path where a file already exists (that file is left
// as it is) and builds the whole file under a temporary name in the same
// folder (common/atomicfile.h): the file appears under its name complete, or
// not at all, also when the program is killed on the way.

// Builds a new SQLite file at `path` whole or not at all. `build` fills the
// temporary file whose path it gets (opening and closing its own
// connections; on failure it sets `error`); the file is then synced and given
// its name. A file already at `path` is kept (the build fails) or, with
// Existing::Replace, replaced. False with `error` (the database's or the
// system's reason) when anything failed; nothing is then left behind.
using DatabaseFileBuild = std::function<bool(const QString &temporaryPath, DbError &error)>;
bool BuildDatabaseFile(const QString &path, const DatabaseFileBuild &build, FileUnderConstruction::Existing existing,
                       DbError *error = nullptr);

// A new, empty measurement database (".ov3") with the sixteen base tables,
// their keys, the twenty relations (cascading deletes) and the indexes of the
// relations' child columns. It has no InfoDB and none of the later tables:
// run UpgradeAccessSchema on it afterwards. True when everything was created.
bool CreateAccessDatabase(const QString &path, DbError *error = nullptr);

// The same base tables, relations and indexes in the empty SQLite file at
// `path` (a file under construction), in one transaction. False with `error`.
bool CreateAccessTables(const QString &path, DbError &error);

// The base tables as CreateAccessTables makes them, with the columns that
// UpgradeAccessSchema adds to them already in place (a new file to be
// upgraded at once: the upgrade then only adds the later tables).
bool CreateCurrentAccessTables(const QString &path, DbError &error);

// A new, empty template file ("Template.tp8") with `Machine`, `Point`,
// `Direction`, `MachDesc` and the relations `PointMachine`, `DirectionPoint`.
// A failure is shown under the title "CreateTemplate" with the file's name
// and the database's reason, unless the caller takes the reason in `error`
// to report it itself; the result says whether the file was created.
bool CreateTemplateDatabase(const QString &path, DbError *error = nullptr);

// The connection registry "Orvanta.dat" at `path` (normally
// ProgramFile("Orvanta.dat")): tables `Server`, `Register`, `Setting`, `Code`,
// the relation `SerReg`, the four server kinds, the demonstration database
// (`RegisterID` 1, ProgramFolder() + "/Data/DemoOrvanta.ov3"), the report text
// templates and the 64 inspection codes. False when the file exists (unless
// `existing` is Replace) or a step failed, with the reason in `error`.
bool CreateSettingsDatabase(const QString &path, DbError *error = nullptr,
                            FileUnderConstruction::Existing existing = FileUnderConstruction::Existing::Keep);

// The same at ProgramFile("Orvanta.dat").
bool CreateSettingsDatabase();

// The demonstration database's path: ProgramFolder() + "/Data/DemoOrvanta.ov3".
QString DemoDatabasePath();
