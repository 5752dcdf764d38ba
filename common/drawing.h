#pragma once

#include "common/plotcanvas.h"
#include "common/types.h"

#include <QString>
#include <QtGlobal>

// Drawing routines shared by many windows; each draws on a PlotCanvas, so the
// same call serves the screen, a copy and a page.

// The percentage bar of long operations: clears the canvas to white, writes
// `caption` centred in `barColor` ("*" writes the fraction as a whole percentage,
// capped at 100, e.g. "50%"), then fills the part done (from the left, or from the
// right when `rightToLeft` is non-zero) so that the text turns white where the bar
// covers it. A fraction of 0 or less fills nothing; above 1 fills the whole box.
void DrawProgressBar(PlotCanvas &canvas, float fraction, const QString &caption, quint32 barColor, qint16 rightToLeft);

// One spectrum as a curve of straight segments in box pixels: line t (from
// firstFrequency / spacing on) at x = left margin + n / k, with k lines a pixel
// over the width less the left margin, and y = H - bottom margin - amplitude / r
// (r = fullScale / H; above the top is drawn at 0). Amplitudes go through
// ConvertLineAmplitude (unit, detection, sensitivity); `spectrum` is not changed.
// With both margins non-zero the axes are drawn in black first. The canvas's scale
// is restored afterwards. Returns false, having drawn nothing of the curve, when
// the spacing or full scale is 0, the box has no room, or the range is empty; the
// curve stops (false) at the first line outside the array. `pointCount`, when
// given, receives the number of curve points drawn.
bool DrawSpectrumCurve(PlotCanvas &canvas, const SpectrumLineArray &spectrum, float firstFrequency, float lastFrequency,
                       float fullScale, quint8 detection, qint32 unit, float spacing, quint8 lineWidth,
                       quint32 backColor, quint32 curveColor, qint16 clear, float leftMargin, float bottomMargin,
                       float sensitivity, qint32 *pointCount = nullptr);

// The text of the percentage bar: `caption`, or for "*" the fraction as a whole
// percentage capped at 100 followed by "%".
QString ProgressBarText(float fraction, const QString &caption);

// Front view of a rolling bearing: outer and inner ring and `count` shaded balls
// sized by `ratio` (ball diameter / pitch diameter), in the canvas's own units.
// Ratio 0, count 0, count above 150 or a geometry that cannot be drawn give a
// diagonal cross on the cleared canvas instead. Returns true when the bearing was drawn.
bool DrawBearingSketch(PlotCanvas &canvas, float ratio, float count);
