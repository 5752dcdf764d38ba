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
// by line (CR removed, at most 50 lines), in Tahoma at the label's size. A
// blank caption paints no text. The canvas's font is restored afterwards.
void PaintLabel(PlotCanvas &canvas, double left, double top, double width, double height, const OverlayLabel &label);

// Sizes `label` (Width and Height, twips at 15 to the pixel) to its caption
// as PaintLabel writes it, with the same font: its widest line plus 6 pixels,
// its lines plus 2 pixels, each rounded up to whole pixels.
void SizeOverlayLabel(OverlayLabel &label);

// Paints every visible element of `overlays` (lines, then shapes, then labels).
void PaintSpectrumOverlays(PlotCanvas &canvas, const SpectrumOverlays &overlays);

// The plot geometry a drawing settled, with the places of the legend texts,
// the range handles and the full-range sign (imgFreqRange, only while more of
// the range can be shown) that the pointer is tested against.
SpectrumPlotGeometry GeometryOf(const PlotResult &result);

// What a window keeps of its screen drawing. Drawn: the corrected shown range
// of the kind, the highest frequency of a peak-pair spectrum and the adjusted
// narrow-band levels go to the view, the geometry to the drawing. Not drawn:
// the drawing keeps its last scales, marked not drawn.
void KeepScreenDrawing(const PlotResult &result, SpectrumView &view, SpectrumDrawing &drawing);
