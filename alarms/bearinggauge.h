#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

class PlotCanvas;

// The chart of the bearing-condition gauge: bearing condition in g (0.02 to
// 50, logarithmic, upwards) against shaft speed in RPM (100 to 40000,
// logarithmic, across), with four boundary lines ("Good", "Acceptable",
// "Fair", "Replace") rising with speed between 500 and 10000 RPM.
//
// Positions are pixels of the plot's inner area (inside its 2-pixel frame).

// One tick of a scale: its value, its position (pixels; level ticks from the
// top, speed ticks from the level axis at x = 50) and whether it is labelled.
struct GaugeTick
{
    float Value = 0;
    float Position = 0;
    bool Labelled = false;
};
using GaugeLevelTicks = std::array<GaugeTick, 34>;
using GaugeSpeedTicks = std::array<GaugeTick, 24>;

// Indices into the speed ticks.
constexpr int kTick500Rpm = 2;
constexpr int kTick10000Rpm = 20;
constexpr int kTick15000Rpm = 21;

// The geometry of one draw, from the plot's outer size (the window's client
// size).
struct GaugeScale
{
    int OuterWidth = 0, OuterHeight = 0; // W, H
    int InnerWidth = 0, InnerHeight = 0; // w, h: less the frame of 2 pixels a side
    qint32 BaselineY = 0;                // y of 0.02 g and of the speed axis: h - 50
    qint32 PixelsPerDecadeY = 0;         // (H - 100) / 4.4, halves to even
    qint32 PixelsPerDecadeX = 0;         // (w - 70) / 2.6, halves to even

    static GaugeScale ForOuterSize(int width, int height);

    // y of a level in g: BaselineY - |log10 v - log10 0.02| x PixelsPerDecadeY.
    double LevelToY(double level) const;
    // x of a speed in RPM: 50 + |log10 s - log10 100| x PixelsPerDecadeX.
    double SpeedToX(double rpm) const;
    // The level at y: 0.02 x 10^(|y - BaselineY| / PixelsPerDecadeY) (the
    // inverse of LevelToY on and above the baseline).
    double YToLevel(double y) const;

    // The two scales with their positions for this geometry.
    GaugeLevelTicks LevelTicks() const;
    GaugeSpeedTicks SpeedTicks() const;
};

// The speed at x between speed ticks, in whole RPM: segments first..last (a
// segment i runs from tick i to tick i + 1, at X(i) = 50 + position); in the
// first segment holding x, a value within `tolerance` of one of its ends is
// that tick's value, otherwise the value interpolated in pixels, value(i) +
// a \ b with a = (value(i+1) - value(i)) x (x - X(i)) and b = X(i+1) - X(i)
// each rounded halves to even and the quotient truncated. Empty when no
// segment holds x.
std::optional<qint32> SpeedAtX(const GaugeSpeedTicks &ticks, double x, int firstSegment, int lastSegment,
                               double tolerance);
// The ranges of the mouse (500..10000 RPM, tolerance 1) and of the arrow
// keys (500..15000 RPM, tolerance 0.5).
std::optional<qint32> SpeedAtXForMouse(const GaugeSpeedTicks &ticks, double x);
std::optional<qint32> SpeedAtXForKeys(const GaugeSpeedTicks &ticks, double x);

// A level shown on a mark: 0.02 <= level <= 50 g.
bool GaugeLevelShown(double level);

// The texts of the chart, by message number.
struct GaugeChartTexts
{
    QString Title;         // 248 "Bearing Condition Value"
    QString LevelUnit;     // 103 "g"
    QString SpeedUnit;     // 5 "RPM"
    QString Boundaries[4]; // 249 "Good", 250 "Acceptable", 251 "Fair", 252 "Replace"
};

// Draws the background of the chart (axes, grid, scales, units, title and the
// boundary lines) on `canvas` in pixels of the inner area.
void DrawGaugeChart(PlotCanvas &canvas, const GaugeScale &scale, const GaugeChartTexts &texts);

// "0.00" with halves away from zero, as the marks and scales show levels.
QString GaugeLevelText(double level);
