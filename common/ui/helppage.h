#pragma once

#include <QString>

class QWidget;

// The program's help pages: HTML files installed with the defaults and copied
// into the program folder's "Help" folder, shown in the desktop's browser.

// The full path of the help page `page` (a file name such as "Contents.html").
QString HelpPageFile(const QString &page);

// Opens the help page `page` in the browser (through common/desktopopener.h).
// A page that is missing, or that no program of the desktop opens, is named in
// a warning over the main window. False when the page was not opened.
bool OpenHelpPage(const QString &page);

// F1 opens the help page of the window in front (the page set on the window
// holding the focus, or on a window around it), else the contents page. These
// mark the windows for the main window's F1 handling (frmMain).
// The help page F1 opens in `window` (a file name such as "Routes.html").
void SetHelpPage(QWidget *window, const QString &page);
// `window` answers F1 itself (its own key handling opens its page).
void SetAnswersHelpKey(QWidget *window);
// The page set on `widget` or the nearest widget around it, up to its
// top-level window; empty when none has one. `answersItself` tells whether one
// of them answers F1 itself.
QString HelpPageAround(const QWidget *widget, bool *answersItself = nullptr);
