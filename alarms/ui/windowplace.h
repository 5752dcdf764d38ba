#pragma once

#include <QRect>
#include <QString>

class QWidget;

// Places of the small alarm windows, kept in twips in the per-user section
// "Position" under the window's prefix ("frmISO", "frmBearingAlarm").
// Twips are screen pixels of 15 twips (96 to the inch).

int TwipsToPixels(double twips);
double PixelsToTwips(int pixels);

// The place stored under `prefix` in twips; `defaults` holds the left, top,
// width and height of a missing key (or of one that is no number). Width and
// height are read only `withSize`. A left or top beyond 95 % of the screen's
// width or height is pulled back there, and one so far negative that nothing
// of the window would be on the screen becomes 0.
QRect StoredWindowPlaceTwips(const QString &prefix, QRect defaults, bool withSize);

// Writes the window's left and top (and, with `withSize`, width and height)
// under `prefix`, in twips.
void StoreWindowPlace(const QWidget *window, const QString &prefix, bool withSize);
