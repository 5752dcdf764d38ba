#pragma once

#include "spectrum/bandtrend.h"

#include <QRectF>
#include <QString>
#include <QtGlobal>

#include <vector>

class PlotCanvas;

// The plot of a band trend, free of widgets so that the window, its copy and
// the report share it. Positions are twips from the picture's top-left corner,
// y downwards. The plot area is cut into N + 1 equal slots: slot 0 at the right
// edge holds the newest measurement (position 1), slot s holds position s + 1,
// and the leftmost slot (N) stays empty.

struct BandPlotGeometry
{
    double L = 0, M = 0, T = 0, B = 0; // left, right, top and bottom margins
    double Width = 0, Height = 0;      // the picture
    int Slots = 0;                     // N + 1; 0 before any series
    float FullScale = 0;
    int Decimals = 3; // of the value axis' number format; the cursor read-out uses it
    double W() const { return Width - L - M; }
    double H() const { return Height - T - B; }
    double R() const { return Width - M; }
    double E() const { return Height - B; }
};

// x of the centre of slot s: R - (s + 1/2) W / S.
double BandSlotX(const BandPlotGeometry &g, int slot);
// y of value v: E - v / (F / H); the bottom edge when the full scale is 0.
double BandValueY(const BandPlotGeometry &g, float value);
// The slot under x for a drag: S - round((x - L) S / W), halves to even. Right
// of the newest centre it gives 0; over the empty leftmost slot N or more.
int BandSlotAtX(const BandPlotGeometry &g, double x);

// The value axis of full scale F: the division step (0 for none) and the
// decimals of its labels; the division count is F / step rounded (halves to
// even), at least 1.
struct BandValueAxis
{
    double Step = 0;
    int Decimals = 3;
    int Divisions = 1;
};
BandValueAxis BandValueDivision(float fullScale);

// Marker colour (0x00BBGGRR) of an AlarmState: red 3, yellow 2, green 1, black otherwise.
quint32 BandStateMarkerColour(int state);

struct BandPlotInput
{
    const BandTrend *Trend = nullptr; // [0] empty, 1 .. Count newest first
    std::vector<int> States;          // AlarmState of each position (0 .. Count)
    float FullScale = 0;
    float AlarmW = 0, AlarmD = 0; // the band's levels, band unit
    bool ShowAlarm = true, ShowGrid = true;
    QString UnitStr, BandName;
    quint32 ColorTrendRMS = 0xFF0000, ColorTrendBack = 0xFFFFFF, ColorAxisBack = 0xFFFFFF, ColorAxisFont = 0,
            ColorGrid = 0xC0C0C0;
    bool Screen = true; // screen: 120-twip framed markers; copy: 100-twip filled squares
};

struct BandPlotResult
{
    BandPlotGeometry Geometry;
    std::vector<QRectF> Markers; // index k = position k (element 0 unused)
    int BaselinePosition = 0;    // the oldest baseline point, 0 none
};

// Paints the band trend on the whole canvas: margins, alarm zones (or the
// plain background), the line and markers, value axis, dates and times, frame
// and title "UnitStr (BandName)". With no trend (Slots 0) it paints nothing.
BandPlotResult PaintBandTrendPlot(PlotCanvas &canvas, const BandPlotInput &in);
