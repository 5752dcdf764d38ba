#pragma once

#include "database/measurementrecords.h"

#include <QRectF>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

class PlotCanvas;

// Computations and painting of the trend plots (overall value, bearing
// condition, envelope), free of widgets so that the window, the clipboard copy
// and the tests share them. Positions are twips (1/1440 inch) inside the plot
// picture, y downwards; point k (1 = oldest) of n sits in the middle of the
// k-th of n equal slots across the plot area.

namespace TrendPlot {
constexpr int Overall = 1;
constexpr int Bearing = 2;
constexpr int Envelope = 3;
} // namespace TrendPlot

// Levels are in the unit of their plot (AlarmLevelsShown, common/alarmlevels.h);
// one of 0 or 9999, or one that is not a finite number, is not set (AlarmLevelIsSet).

// Plot geometry written by every paint that finds points.
struct TrendPlotGeometry
{
    double L = 0;  // PlotLeftMargin
    double R = 0;  // PlotRightMargin
    double T = 0;  // PlotTopMargin
    double Bm = 0; // PlotBottomMargin
    qint32 W = 0;  // plot-area width
    qint32 H = 0;  // plot-area height
    float XScale = 0; // measurements per twip
    float YScale = 0; // value units per twip
    double ScaleWidth = 0;
    double ScaleHeight = 0;
    double B() const { return ScaleHeight - Bm; } // y of the X axis
};

// x of point k (1-based); the left margin when the scale is 0.
double TrendSlotX(const TrendPlotGeometry &g, int k);
// y of value v; the X axis when the scale is 0.
double TrendValueY(const TrendPlotGeometry &g, float v);
// y of alarm level v on the zero line T + H of the alarm-line code.
double TrendLevelY(const TrendPlotGeometry &g, float v);
// The level at y (the inverse of TrendLevelY); never below 0.
float TrendLevelAtY(const TrendPlotGeometry &g, double y);
// The point whose slot holds x (the nearest point centre): 0 left of the plot
// area or without points, `count` right of it.
int TrendIndexAtX(const TrendPlotGeometry &g, double x, int count);

// Marker colour (0x00BBGGRR) of a value: black when neither level is set,
// otherwise green, yellow at or above a set warning, red at or above a set
// danger level. A level that is not set never colours a point.
quint32 TrendMarkerColour(float value, float warning, float danger);

// The point (1-based) of points[1..count] whose MeasDate equals `date`, else the
// nearest within 50000 days (equal distances: the newer); `count` when none.
int NearestDateIndex(const std::vector<TrendPoint> &points, int count, double date);

// Where a plot stands under the tool bar (top TB, area A high) for a layout.
struct TrendPlotPlace
{
    bool Shown = false;
    double Top = 0;
    double Height = 0;
};
TrendPlotPlace PlacePlot(int tipDesen, int plot, double tb, double a);

// The buttons and active plot of a layout 0..6; nullopt for other values.
struct TrendLayout
{
    bool Pressed[3] = {false, false, false};
    quint8 Active = 1;
};
std::optional<TrendLayout> LayoutOfTipDesen(int tipDesen);
// The layout of three pressed states (all released gives 0).
int TipDesenFromButtons(bool overall, bool bearing, bool envelope);

// Caption text of an alarm level (kind an AlarmUnitKind, 1 for bearing
// condition and envelope).
QString FormatAlarmLabel(float value, int kind, bool metric);

// Limits of an alarm-line drag: `candidate` is the pointer's y in the
// picture; `otherY` the y of the partner level (danger for a warning line,
// warning for a danger line), `otherSet` whether that level is set. With the
// partner not set the line stays inside the plot area (never below the zero
// line, so the level never turns negative).
double AlarmDragY(bool warningLine, double candidate, double otherY, bool otherSet, const TrendPlotGeometry &g);

// The raw full scale of a full-scale drag d twips below the press.
float RangeDragRaw(float fullScale, float yScale, qint32 d);

// Day serial (days since 30 December 1899) to date-time, local time.
QString TrendShortDate(double serial);
QString TrendLongTime(double serial);
QString TrendLongDate(double serial);

// What one plot needs to be painted.
struct TrendPlotInput
{
    int Plot = TrendPlot::Overall;
    const std::vector<TrendPoint> *Points = nullptr; // 1-based
    int Count = 0;
    float Max = 0;
    float FullScale = 0;
    float Warning = 0; // the plot's pair of levels, in the plot's unit
    float Danger = 0;
    QString HeadUnit;      // t1 of the heading
    QString HeadDetection; // t2
    QString ScaleUnit;     // unit of the automatic scale label
    QString Name;          // plot name of the range label
    bool ShowGrid = true;
    bool ShowAlarm = true;
    // A picture of the plot (copy, report, spreadsheet) keeps both lines of
    // its date labels: its bottom margin is raised to hold them.
    bool WholeDateLabels = false;
    int FirstDotWidth = 2;
    int LineWidth = 2;
    quint32 ColorTrend = 255;
    quint32 ColorTrendBack = 0xFFFFFF;
    quint32 ColorAxisBack = 0xFFFFFF;
    quint32 ColorAxisFont = 0;
    quint32 ColorGrid = 0x808080;
};

// What a paint found and laid out.
struct TrendPlotResult
{
    TrendPlotGeometry Geometry;
    bool AnyPoints = false;
    bool AlarmLevelsSet = false;
    bool RangeFixed = false;
    QString AutoScaleText; // the automatic full scale with its unit
    QString RangeLabel;    // " [Auto] ", " [Fixed] " or " [No data] " with the plot name
    // Marker squares, index k = point k (element 0 unused); empty rectangle:
    // the point is not drawn (outside the plot area, negative or not a number).
    std::vector<QRectF> Markers;
    std::vector<quint32> MarkerColours;
    int BaselineIndex = 0; // newest drawn baseline point, 0 none
};

// Paints one plot on `canvas` (twips): background, alarm zones, trend line with
// its squares, margins, heading, axes, frame and range label, and the baseline
// mark. Points whose value is below 0 or not a number are left out of the line;
// a full scale or plot size of 0 draws no trend and divides by nothing.
TrendPlotResult PaintTrendPlot(PlotCanvas &canvas, const TrendPlotInput &in);

// The cursor line of point k on a painted plot.
void PaintTrendCursor(PlotCanvas &canvas, const TrendPlotGeometry &g, int k, quint32 colour);
