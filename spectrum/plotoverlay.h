#pragma once

#include "common/plotcanvas.h"
#include "spectrum/spectrumplot.h"
#include "spectrum/spectrumstate.h"

// The layer painted over the kept plot image: cursor lines and shapes, the
// harmonic and sideband lines, the peak-estimate marker, the speed cursor and
// the read-out labels of a window's SpectrumOverlays. The plot image is drawn
// once per redraw (Desenare); moving a cursor only changes the overlay state
// and repaints this layer over the same image, so the curve is never redrawn.
// The same routine paints the overlays into the clipboard copy and onto a page.

// Paints the look of a label into the canvas over (left, top, width, height):
// the opaque background, a single black border, and the caption centred line
// by line (CR removed, at most 50 lines). A blank caption paints no text. The
// canvas's font is restored afterwards.
void PaintLabel(PlotCanvas &canvas, double left, double top, double width, double height, const OverlayLabel &label);

// Paints every visible element of `overlays` (lines, then shapes, then labels).
void PaintSpectrumOverlays(PlotCanvas &canvas, const SpectrumOverlays &overlays);

// The drawing routine of a spectrum window: Desenare with the current
// program-wide settings on `canvas`, then what the redraw settled (shown
// range, highest frequency of a peak-pair spectrum, narrow-band levels, plot
// geometry) stored in `state`. Returns whether a plot was drawn.
bool DrawSpectrumWindowPlot(PlotCanvas &canvas, SpectrumWindowState &state, quint8 mode);
// The same with given settings; `result` (optional) receives the full result.
bool DrawSpectrumWindowPlot(PlotCanvas &canvas, SpectrumWindowState &state, quint8 mode, const PlotSettings &settings,
                            PlotResult *result = nullptr);
