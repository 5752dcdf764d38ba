#pragma once

#include <QStringList>

// Every test program puts a stand-in for the desktop's opener (xdg-open) first
// on its PATH before anything else runs, and names it as the browser: whatever
// a test hands to the desktop (a help page, a document, a spreadsheet, a web
// address), through QDesktopServices in this process or in a program it
// starts, reaches the stand-in, which writes it down and opens nothing. No
// association or program the machine has installed is asked or started.
void InstallStandInOpener();

// What the stand-in was handed so far, one entry a call (its arguments joined
// by spaces), oldest first; each test case starts with none.
QStringList StandInOpenerCalls();

// Waits up to `ms` for the stand-in to be handed an entry that ends with
// `tail` (the opener is started detached, so the record comes a little later).
bool WaitForStandInOpener(const QString &tail, int ms = 30000);

// Leaves the desktop session the tests run in out of them: no session bus is
// asked (nor started through the display) and no desktop's theme, style,
// scaling or font resolution is chosen by its name or by Qt's variables, so
// the windows are the same on a desktop, a server and in CI.
void LeaveTheDesktopSessionOut();

// Forgets what the stand-in was handed (at the start of each test case).
void ClearStandInOpener();
