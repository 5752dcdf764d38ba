#pragma once

#include <QString>
#include <QStringList>

class PlotCanvas;

// The extract of the vibration severity chart of ISO 10816-3: for four machine
// groups, each on a rigid and a flexible foundation, the overall velocity at
// which a machine passes from one evaluation zone to the next (green, light
// yellow, orange, red). Positions are twips from the top-left corner of the
// chart window's client area.

// The client size of the chart window, twips.
constexpr int IsoChartWidth = 4125;
constexpr int IsoChartHeight = 3975;

// The boundary values of the ladder, mm/s, top to bottom (one dotted line each).
inline constexpr double IsoBoundaries[7] = {1.4, 2.3, 2.8, 3.5, 4.5, 7.1, 11};

// The labels of the boundary lines: "1.4" ... "11" in metric units; under
// imperial units the inch/s values with three decimals ("0.055" ... "0.433"),
// written with `decimalPoint`.
QStringList IsoBoundaryLabels(bool imperial, const QString &decimalPoint = QStringLiteral("."));

// The group (1 to 4) whose area (header and columns, from top 300 down to the
// bottom of the chart) holds the point (x, y) in twips; 0 for none. Where two
// areas overlap the later group counts.
int IsoGroupAt(double x, double y);

// The fixed tooltip of group 1 to 4.
QString IsoGroupToolTip(int group);

// The texts the chart shows: title, unit, boundary labels.
struct IsoChartTexts
{
    QString Title; // message 8041
    QString Unit;  // "mm/s" or "inch/s"
    QStringList Boundaries;
};

// Paints the chart on `canvas` (twips scale) with `texts`.
void DrawIsoChart(PlotCanvas &canvas, const IsoChartTexts &texts);
