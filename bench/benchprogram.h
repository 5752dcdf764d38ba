#pragma once

// What the benchmarks that start the whole program share: a fresh program
// folder and settings under `home`, and the entry's hooks that answer its
// questions at once.

#include "app/entry.h"
#include "common/programfolder.h"
#include "common/ui/frmSelectLanguage.h"

#include <QFile>
#include <QPushButton>
#include <QString>

#include <cstdio>

inline EntryHooks FreshBenchProgram(const QString &home)
{
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/config")));
    SetProgramFolderOverride(QString());
    SetSettingsStoreOverride(QString());
    EntryHooks hooks;
    hooks.askLanguage = [](frmSelectLanguage &window) { window.Command1->click(); };
    hooks.messageWarning = [](const QString &, const QString &) {};
    hooks.fatalMessage = [](const QString &text) { std::fprintf(stderr, "%s\n", qPrintable(text)); };
    return hooks;
}

// Starts the program with `hooks` to its main window; false, with a line on
// stderr, where it did not start.
inline bool StartBenchProgram(const EntryHooks &hooks)
{
    if (Main(hooks) && MainFrame())
        return true;
    std::fprintf(stderr, "The program did not start.\n");
    return false;
}
