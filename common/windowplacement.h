#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

// Where floating windows go so that a window that has just opened is in sight.
// All rectangles are in one coordinate system (screen pixels).

// How many pixels of `r` none of `covers` hides; each hidden pixel counts
// once however many covers lie over it. 0 for an empty `r`.
qint64 VisiblePart(const QRect &r, const QList<QRect> &covers);

// The new top left of a floating window whose frame is `floating`, so that it
// hides as little as possible of `keep`: its place now when it hides nothing
// of `keep`; otherwise, of the places that lie inside `area` (its four
// corners, and flush against each edge of `keep` on the outside), the one
// that hides the least of `keep`, the nearest to where it is among equals.
// A floating window wider or taller than `area` starts at the area's left or
// top edge. No place covers what `keep` leaves in sight of the `others` (the
// other open windows); where every place that hides less would, the window
// stays where it is.
QPoint PlaceAside(const QRect &floating, const QRect &keep, const QRect &area, const QList<QRect> &others = {});
