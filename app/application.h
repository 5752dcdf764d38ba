#pragma once

class frmMain;

// The application after the program entry has prepared it (QApplication created,
// program folder seeded, per-user "General" keys written, default hierarchy names
// read, the first-run INI file written and the language chosen, the INI version test
// run).

// Registers every subsystem's commands, creates the main window, runs the start-up
// sequence under the splash window, shows the main window, refreshes the alarm band
// and shows the notices (the tip of the day or the new-service-pack message, and the
// release notes while "Options"/"Show Beta at Startup" is 1). Returns the main
// window; the program then lives in the event loop until the main window ends it.
frmMain *StartApplication();

// Deletes the main window after the event loop has ended.
void FinishApplication();

// StartApplication, the event loop, FinishApplication; returns the loop's exit code.
int RunApplication();

// The main window of this run (null before StartApplication and after FinishApplication).
frmMain *MainWindow();
