#pragma once

class QMessageBox;
class QString;
class QWidget;

// The width the title bar of the top-level window `window` needs to show the
// whole window title as the window manager draws it: the title in the window
// manager's title font at the desktop's resolution (the X resources' Xft.dpi
// or the X screen's own), beside the bar's picture and buttons as the window
// manager lays them out (openbox: read from its configuration and theme;
// otherwise a bold sans serif of 8 points, the picture left, three buttons
// right, the title centred).
int TitleBarWidth(const QWidget *window);
// The same for `title` in place of the window's own.
int TitleBarWidth(const QWidget *window, const QString &title);

// Widens the top-level window `window`, when it is narrower, to the width its
// title bar needs to show the whole window title (TitleBarWidth), at most the
// screen's width: a window of a fixed size gets that fixed width, a window
// laid out by a layout that width as its minimum. A window whose title fits
// keeps its size.
void WidenToTitle(QWidget *window);

// Makes the message box `box`, which takes its width from its text and its
// buttons as it shows, at least as wide as its title bar needs
// (TitleBarWidth). Called as the box starts to show, before it sizes itself.
void WidenMessageBoxToTitle(QMessageBox *box);
