#pragma once

#include "common/inisettings.h"
#include "common/messages.h"

#include <QMainWindow>

// A main window for the program entry's tests (EntryHooks::startMainWindow):
// the first steps of the splash window's sequence, and a plain frame.
inline QMainWindow *StartPlainFrame()
{
    LoadMessageTable();
    ReadIniSettings();
    auto *window = new QMainWindow;
    window->setWindowTitle(ProgramTitle());
    window->show();
    return window;
}
