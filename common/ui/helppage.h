#pragma once

#include <QString>

// The program's help pages: HTML files installed with the defaults and copied
// into the program folder's "Help" folder, shown in the desktop's browser.

// The full path of the help page `page` (a file name such as "Contents.html").
QString HelpPageFile(const QString &page);

// Opens the help page `page` in the browser (through common/desktopopener.h).
// A page that is missing, or that no program of the desktop opens, is named in
// a warning over the main window. False when the page was not opened.
bool OpenHelpPage(const QString &page);
