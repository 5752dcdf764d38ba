#pragma once

#include "common/messages.h"

#include <QString>

#include <functional>

class QMainWindow;
class frmSelectLanguage;

// What the program entry shows modally, replaceable by tests: the first-run
// language window (default: exec()), the message table's translation box and
// row-count warning (default: a modal input box and a warning box).
struct EntryHooks
{
    std::function<void(frmSelectLanguage &)> askLanguage;
    TranslationPromptHook translationPrompt;
    MessageWarningHook messageWarning;
    // Why the program cannot start (default: an error box).
    std::function<void(const QString &)> fatalMessage;
    // Runs the start-up sequence and shows the main window (default:
    // StartApplication, the splash window's sequence and frmMain). The window
    // returned is owned by the entry until EndProgram.
    std::function<QMainWindow *()> startMainWindow;
};

// The program entry. At every start: writes per-user "General"/"ServicePack",
// "AppPath" (the program folder) and "Version", reads the default hierarchy
// names, sets the schema version, and fills the program folder with the
// defaults it lacks. On the first run (no "Orvanta.ini" in the program
// folder) writes the default INI file and asks for the language. Then loads
// runs the INI version test, reads "dBScale" and starts the application: the
// start-up sequence under the splash window (message table, INI settings,
// databases) and the main window.
// Returns false when the program cannot go on (the INI file cannot be
// written); the user has been told why.
bool Main(const EntryHooks &hooks = {});

// The main window shown by Main (null before and after the run).
QMainWindow *MainFrame();

// Shutdown: closes the main window and releases the message table.
void EndProgram();
