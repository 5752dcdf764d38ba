#pragma once

#include "spectrum/spectrumstate.h"

#include <QtGlobal>
#include <optional>

// Coordinate mapping of the spectrum window's plot (the mappers and value
// readers of frmSpectru) and the range rules of the three plot kinds. All
// positions are in the picture's scale units (twips, y downwards); `scaleWidth`
// and `scaleHeight` are the size of the picture the caller places things on.
// Every mapper stays finite: a scale of 0 (no drawing yet) maps to the left or
// bottom edge of the plot area.

// Nearest whole number, halves to even, as a 32-bit integer (saturating; NaN 0).
qint32 Nearest(double value);

// --- x mappers: (value - start) / HzPerX + MarginLeft, kept inside the plot area.
double GetX_SP(const SpectrumWindowState &s, double frequency, double scaleWidth);
double GetX_SP_B(const SpectrumWindowState &s, double frequency, double scaleWidth);
double GetX_EN(const SpectrumWindowState &s, double frequency, double scaleWidth);
double GetX_EN_B(const SpectrumWindowState &s, double frequency, double scaleWidth);
double GetX_TS(const SpectrumWindowState &s, double seconds, double scaleWidth);

// The x mapper on a given geometry and range start.
double MapPlotX(const SpectrumPlotGeometry &g, double start, double value, double scaleWidth);

// The inverse of the x mappers (pointer to value), not clamped.
double ValueAtX(const SpectrumPlotGeometry &g, float start, double x);

// One curve of the window: values, spacing and whether they are stored
// velocities converted to the display unit (spectra) or used as held.
struct CurveSource
{
    const SpectrumLineArray *Lines = nullptr;
    float Spacing = 0;
    bool Convert = false;
    qint32 Unit = 0;
    quint8 Detection = 0;
    float Sensitivity = 0;

    // Line k (0 outside the array), converted at frequency `at`.
    float line(qint64 k, float at) const;
    // Nearest line, converted at f itself.
    float nearestValue(float f) const;
    // Linear interpolation between the two lines around f.
    float interpolatedValue(float f) const;
};
CurveSource SpectrumCurve(const SpectrumWindowState &s);
CurveSource BaselineCurve(const SpectrumWindowState &s);
CurveSource EnvelopeCurve(const SpectrumWindowState &s);
CurveSource EnvelopeBaselineCurve(const SpectrumWindowState &s);

// y of the curve at f: nearest line unless `interpolate`, then by the main
// cursor mode (1 nearest line; 0, 2 linear; other: value 0); kept inside the plot area.
double MapCurveY(const SpectrumPlotGeometry &g, const CurveSource &curve, double f, double scaleHeight,
                 bool interpolate, int mainCursorMode);
double CurveY(const SpectrumWindowState &s, const CurveSource &curve, double f, double scaleHeight, bool interpolate,
              int mainCursorMode);
double GetY_SP(const SpectrumWindowState &s, double f, double scaleHeight, bool interpolate, int mainCursorMode);
double GetY_SP_B(const SpectrumWindowState &s, double f, double scaleHeight, bool interpolate, int mainCursorMode);
double GetY_EN(const SpectrumWindowState &s, double f, double scaleHeight, bool interpolate, int mainCursorMode);
double GetY_EN_B(const SpectrumWindowState &s, double f, double scaleHeight, bool interpolate, int mainCursorMode);
// Time signal: zero on the middle line, positive values above it.
double GetY_TS(const SpectrumWindowState &s, double seconds, double scaleHeight);
// The sample nearest `seconds` (0 outside the signal).
float GetValue_TS(const SpectrumWindowState &s, double seconds);

// The amplitude a cursor read-out shows at `frequency` by the main cursor mode:
// 0 the peak estimate (frequencyOut the estimated peak frequency), 1 the
// nearest line, 2 linear interpolation (frequencyOut = frequency); other modes 0.
// Envelope readers give dB values when EnvelopeUnit is 1.
float GetValue_SP(const SpectrumWindowState &s, float frequency, float &frequencyOut, int mainCursorMode);
float GetValue_SP_B(const SpectrumWindowState &s, float frequency, float &frequencyOut, int mainCursorMode);
float GetValue_EN(const SpectrumWindowState &s, float frequency, float &frequencyOut, int mainCursorMode);
float GetValue_EN_B(const SpectrumWindowState &s, float frequency, float &frequencyOut, int mainCursorMode);

// The main cursor after one key step (direction -1 or +1; other directions
// step 0; `fast` ten steps), kept in the shown range of the plot kind.
float ChangeManualCursor(const SpectrumWindowState &s, float direction, bool fast, int mainCursorMode);

// --- range rules of the three plot kinds (each value a 32-bit float)
struct PlotRange
{
    float Start = 0;
    float End = 0;
    float MaxFrequency = 0; // highest frequency (or time) that may be shown
    bool PeakPairShown = false;
};
// Spectrum: start not below 0, end not above the highest frequency, at least
// 20 lines; a peak-pair spectrum is limited to 3200 Hz (end 5 Hz shows 1000 Hz).
// nullopt when the spacing is not above 0 or a value is not finite.
std::optional<PlotRange> LimitSpectrumRange(float start, float end, float spacing, float maxFrequency,
                                            bool peakPair);
// Envelope: as the spectrum, with both ends moved down onto whole lines.
std::optional<PlotRange> LimitEnvelopeRange(float start, float end, float spacing, float maxFrequency);
// Time signal: ends on whole sample steps, at least 20 steps, never before 0 s.
std::optional<PlotRange> LimitTimeRange(float start, float end, float step, float length);
