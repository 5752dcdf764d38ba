#pragma once

#include "app/commandbarstate.h"

#include <QString>

#include <functional>

// The start-up sequence that runs under the splash window, and its counterpart
// CloseDatabases.

// Draws one progress step on the splash window: the bar filled to `fraction`
// (0 to 1) with `text` centred on it, then lets pending events run.
using StartupProgress = std::function<void(float fraction, const QString &text)>;

// The state of the current measurement database as the start-up and the database
// switches leave it; read by the command-bar state.
struct DatabaseStatus
{
    bool open = false;     // the database-open flag
    bool readOnly = false; // it refused a test write
    QString displayName;
    QString databaseName;
    QString serverName;
};
const DatabaseStatus &CurrentDatabaseStatus();
void SetCurrentDatabaseStatus(const DatabaseStatus &status);

// The inputs of UpdateCommandBarState from the program's present state.
CommandBarInputs CurrentCommandBarInputs();

// The steps of the start-up sequence, in order: message table, INI settings, unit
// texts, program-wide flags, template database (created when missing, brought to
// the current schema every time), connection registry (created when missing, with
// "Database"/"OrvDatabaseId" = "1"), the current measurement database, and the
// command-bar state, which loads the main window. Each step is announced through
// `progress` with its translated text and percentage (10, 20, 25, [30, 70,] 80, 90,
// 95, 100). A step that fails does not stop the sequence: the program comes up
// without a database and the status band names what failed.
void RunStartupSequence(const StartupProgress &progress);

// Closes every child window, the message table, the measurement database and the
// connection registry (the main window's unload, the update check).
void CloseDatabases();
