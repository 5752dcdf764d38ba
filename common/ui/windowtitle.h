#pragma once

class QWidget;

// The width the title bar of the top-level window `window` needs to show the
// whole window title beside the bar's picture and buttons (the title in the
// wider of the window's bold font and the desktop's bold sans serif, in
// which window managers write titles).
int TitleBarWidth(const QWidget *window);

// Widens the top-level window `window`, when it is narrower, to the width its
// title bar needs to show the whole window title beside the bar's picture and
// buttons (the title measured as TitleBarWidth does); a window laid out by a
// layout gets that width as its minimum.
void WidenToTitle(QWidget *window);
