#pragma once

class frmMain;

// Runs the program after the entry has prepared it (QApplication created, program
// folder seeded, the first-run INI file and language chosen): creates the main
// window, records the program's folder, version and service pack, loads the default
// hierarchy names, runs the start-up sequence under the splash window, shows the main
// window, refreshes the alarm band, shows the notices (tip of the day or the
// new-service-pack message, the release notes) and then runs the event loop until the
// main window ends the program. Returns the event loop's exit code.
int RunApplication();

// The main window of this run (null before RunApplication created it).
frmMain *MainWindow();
