#pragma once

#include "common/rtf.h" // kTwipsPerPixel
#include "trend/runout.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <vector>

class PlotCanvas;
class QPainter;

// The drawings of a coast-down record: the Bode pair (phase plot above the
// amplitude plot, both against speed, with their axis strips) and the polar
// (Nyquist) plot. Each routine paints with a painter or on a PlotCanvas given to
// it, so the screen, the clipboard picture and the report picture are the same
// drawing. Positions are twips; a window pixel is kTwipsPerPixel twips.

// The eight plot colours (0x00BBGGRR, or 0x80000000 + a system colour index).
struct RunOutColours
{
    quint32 Grid = 0x808080;
    quint32 AmplFore = 0;
    quint32 FazaFore = 0;
    quint32 AmplBack = 0xFFFFFF;
    quint32 FazaBack = 0xFFFFFF;
    quint32 Cursor = 0x0000FF;
    quint32 AxisBack = 0xFFFF00;
    quint32 AxisFore = 0;
};

// What the Bode drawing needs besides the record.
struct BodeStyle
{
    int Divisions = 10;        // of the speed axis (NrGridX; the transfer-file window 20)
    bool ShowGrid = true;
    bool InHz = true;          // FrequencyInHz
    bool Drawn = true;         // a record is set (IDRunOut, or DateStorage for the transfer file)
    bool TransferLayout = false; // the transfer-file window's phase-axis strip
    double TopMargin = 312, BottomMargin = 312, LeftMargin = 600, RightMargin = 312;
    QString DegText;           // lblDeg
    QString UnitLabel;         // lblUnit ("mm/s" or " mm/s ")
    QString AverageLabel;      // lblAverage
    QString LongDate, LongTime; // lblDate's parts
};

// Where the pictures of the Bode view lie in the window's inner area, and the
// scale factors of the drawing.
struct BodeLayout
{
    QRectF Top, Faza, LeftA, LeftF, Centru, Ampl, Bottom, Right;
    double AmplSpeedScale = 0;  // twips per Hz
    double AmplValueScale = 0;  // twips per amplitude unit
    double PhaseSpeedScale = 0;
    double PhaseValueScale = 0; // twips per degree
    // The range-drag strip along the top of the amplitude plot (192 twips high).
    QRectF ChRange() const { return {Ampl.left(), Ampl.top(), Ampl.width(), 192}; }
};

// The Bode layout of a window `width` x `height` twips inside.
BodeLayout LayoutBode(double width, double height, const BodeStyle &style, const CoastDownCurve &curve);

// Paints the Bode view (backgrounds, frames, grids, ticks, labels and the two
// curves) at the layout's places. Without a record only the pictures'
// backgrounds are painted; without a usable speed scale (no points, or a first
// point at speed 0) the speed divisions and the curves are left out.
void DrawBode(QPainter &painter, const BodeLayout &layout, const CoastDownCurve &curve, const BodeStyle &style,
              const RunOutColours &colours);

// The Bode cursor: lines through both plots at x, the marks on the point's
// phase and amplitude, and the read-out centred on x in the centre strip.
struct BodeCursor
{
    bool Visible = false;
    double X = 0;          // twips inside the plots
    double PhaseY = 0, AmplitudeY = 0;
    QString Readout;
};
// The cursor for point `index` (lines at `lineSpeed`, Hz); hidden for index -1.
BodeCursor PlaceBodeCursor(const BodeLayout &layout, const CoastDownCurve &curve, int index, float lineSpeed,
                           const QString &readout);
void PaintBodeCursor(QPainter &painter, const BodeLayout &layout, const BodeCursor &cursor,
                     const RunOutColours &colours);
// The full-scale drag: the grey line across the amplitude plot at `y` (twips
// inside it) and the label with `text` whose right edge is at `x`.
void PaintRangeDrag(QPainter &painter, const BodeLayout &layout, double x, double y, const QString &text);

// The polar plot.
struct NyquistInput
{
    bool ShowGrid = true;
    // One mark per point (true: the point belongs to the shown subset); the
    // subset is drawn only when two or more points are marked.
    std::vector<bool> Marks;
    quint32 ForeColor = 0; // the picture's foreground colour
};
struct NyquistResult
{
    NyquistGeometry Geometry;
    bool Subset = false;
    float FullScale = 0.001f; // P: the rim's amplitude
    double K = 0;             // twips per amplitude unit
    std::vector<QPointF> Points; // centre of each point's marker, 0 .. NoLines (element NoLines the centre)
};
// Draws rim, scale bar, grid, axes, angle labels, the direction arrow and the
// points' polyline on a twips canvas of the picture's size.
NyquistResult DrawNyquistPlot(PlotCanvas &canvas, const CoastDownCurve &curve, const NyquistInput &input);

// The colour of a point's marker: hidden, black, green or red.
enum class MarkerColour { Hidden, Black, Green, Red };
constexpr double kMarkerSize = 75; // twips
// The marker under `at` (twips), the last drawn first; -1 none.
int NyquistMarkerAt(const NyquistResult &plot, const std::vector<MarkerColour> &markers, QPointF at);
// Paints the markers and the red line from the centre to the selected point.
void PaintNyquistMarkers(QPainter &painter, const NyquistResult &plot, const std::vector<MarkerColour> &markers,
                         int selected);
