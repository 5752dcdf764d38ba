#pragma once

#include "database/hierarchyeditdata.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QtGlobal>

#include <vector>

class PlotCanvas;

// The trend plot of the values of one manual-entry point, free of widgets so
// that the window, its report picture and the benchmark share it.
//
// Every value gets an equal slot whatever its date: row 0 (the newest) sits
// in the rightmost slot, row n - 1 (the oldest) in the leftmost. The vertical
// axis runs from RangeLO on the bottom edge of the plot area to RangeHI on its
// top edge. All lengths are twips from the picture's top-left corner, y
// downwards.

struct ManualTrendGeometry
{
    double L = 0, R = 0, T = 0, B = 0; // left, right, top and bottom margins
    double Width = 0, Height = 0;      // the picture
    int Count = 0;                     // values; 0 before any drawing with values
    float RangeLO = 0, Range = 0;      // RangeHI - RangeLO
    double HalfSlot = 0;               // x of a slot's left edge from its value: -W / (2 n)
    int Decimals = 3;                  // of the value format (read-out and report)
    double W() const { return Width - L - R; }
    double H() const { return Height - T - B; }
    double Right() const { return Width - R; }  // right edge of the plot area
    double Bottom() const { return Height - B; } // bottom edge of the plot area
};

// x of row i: the centre of the i-th slot from the right edge, R - (i + 1/2) W / n;
// a single value at Width / 2 + L - R.
double ManualTrendX(const ManualTrendGeometry &g, int row);
// y of a value: Bottom - (v - RangeLO) H / Range. Values outside the range lie
// beyond the plot area (not clipped). A range of 0 puts every value on the
// bottom edge.
double ManualTrendY(const ManualTrendGeometry &g, float value);
// The row under x for a drag: n - round((x - L) n / W), halves to even. Not
// limited: left of the oldest value or right of the plot area it gives a row
// outside 0 .. n - 1. A plot without width gives -1.
int ManualTrendRowAt(const ManualTrendGeometry &g, double x);

// The value axis of a display range (RangeHI - RangeLO): the step chooses how
// many divisions the axis gets (range / step rounded, halves to even) and the
// decimals of the value format. A range whose division count rounds to 0 gets
// one division; a negative range (an inverted display range) a negative count,
// which labels RangeLO alone.
struct ManualValueAxis
{
    double Step = 100000;
    int Decimals = 0;
    int Divisions = 1;
};
ManualValueAxis ManualValueDivision(float range);

// A value in the value format (`decimals` decimals, the system locale's decimal sign).
QString ManualValueText(double value, int decimals);

// Marker colour (0x00BBGGRR) of an AlarmState: red 3, yellow 2, green 1, black otherwise.
quint32 ManualStateColour(int state);
// "Danger", "Warning", "OK" (translated), empty for no limits.
QString ManualStateText(int state);

struct ManualTrendInput
{
    const QList<ManualValueRow> *Rows = nullptr; // newest first
    const QList<quint8> *States = nullptr;       // one AlarmState per row
    float RangeHI = 0, RangeLO = 0;
    float DangerHI = 0, AlertHI = 0, AlertLO = 0, DangerLO = 0; // 0 = not set
    bool ShowAlarm = true, ShowGrid = true;
    QString UnitStr;
    quint32 ColorTrendRMS = 0xFF0000, ColorTrendBack = 0xFFFFFF, ColorAxisBack = 0xFFFFFF, ColorAxisFont = 0,
            ColorGrid = 0xC0C0C0;
    // Screen: 120-twip framed markers painted over everything (they stand
    // for the window's marker controls); report: 100-twip filled squares
    // drawn with the values, under the margins.
    bool Screen = true;
};

struct ManualTrendResult
{
    ManualTrendGeometry Geometry;
    std::vector<QRectF> Markers; // row i (twips); the 120-twip square of each value
    int BaselineRow = -1;        // the oldest value marked as baseline, -1 none
};

// Paints the trend on the whole canvas: margins, alarm bands (when ShowAlarm
// and a limit is set) or the plain background, the trend line and markers,
// margins over what spills out, value axis, date and time rows, frame and unit.
// Without values it clears the canvas and lays out nothing (Count 0). A
// picture no wider or higher than its margins gets the margins only.
ManualTrendResult PaintManualTrendPlot(PlotCanvas &canvas, const ManualTrendInput &in);
