#pragma once

#include <QString>
#include <QStringList>

// The program folder: where the INI file, the message table, the template, the
// connection registry and the scratch and report files live. It is the user's
// data folder (e.g. ~/.local/share/Orvanta), created on first use and filled
// from the read-only defaults installed beside the program.

// The program folder, without a trailing slash; created when missing.
QString ProgramFolder();

// Makes ProgramFolder() answer `folder` (tests); an empty text restores the default.
void SetProgramFolderOverride(const QString &folder);

// The per-user settings store: an INI file in the user's configuration folder
// (e.g. ~/.config/Orvanta/Settings.ini), shared with the installer.
QString SettingsStoreFile();

// Makes SettingsStoreFile() answer `file` (tests); an empty text restores the default.
void SetSettingsStoreOverride(const QString &file);

// The folder of read-only defaults installed beside the program ("resources").
QString DefaultsFolder();

// The name of the lock file in the program folder that the running program
// holds (QLockFile) from its start to its end: the service-pack installer
// replaces nothing while a live process holds it.
QString ProgramLockFileName();

// The service-pack installer: the "Patchrun" program installed beside this
// one (nothing downloaded is ever run).
QString InstallerProgram();

// Full path of `fileName` inside the program folder.
QString ProgramFile(const QString &fileName);

// Copies every file of the defaults folder that is missing in the program
// folder into it (never overwrites a file the user already has). Each copy
// appears whole or not at all (common/atomicfile.h). Returns false when a
// file could not be copied; `failures` then gets, for each, its path and the
// reason on the next line.
bool SeedProgramFolder(QStringList *failures = nullptr);
