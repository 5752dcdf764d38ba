#pragma once

#include "common/wholenumbers.h"
#include "spectrum/spectrumstate.h"

#include <QtGlobal>
#include <cmath>
#include <limits>
#include <optional>

// Coordinate mapping of the spectrum window's plot (the mappers and value
// readers of frmSpectru) and the range rules of the three plot kinds. All
// positions are in the picture's scale units (twips, y downwards). Every mapper
// stays finite: axes of 0 (no drawing yet) map to the left or bottom edge of the
// plot area.

// Nearest whole number, halves to even, as a 32-bit integer (saturating; NaN 0).
// Inline: the curves round two values a line.
inline qint32 Nearest(double value)
{
    if (std::fabs(value) < 1073741824.0) // 2^30
        return qint32(WholeNearby(value));
    if (std::isnan(value))
        return 0;
    const double r = std::nearbyint(value);
    if (r >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (r <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return qint32(r);
}

// The axes of one drawing: where the plot area lies on the picture, the value
// at its left edge and its two scales. Small enough to pass by value.
struct PlotAxes
{
    double Start = 0;          // value at the left edge of the plot area (Hz, or s)
    float HzPerX = 0;          // value per scale unit across (s on a time signal)
    float UnitsPerY = 0;       // amplitude per scale unit upwards
    float MarginLeft = 0, MarginRight = 0, MarginTop = 0, MarginBottom = 0;
    double ScaleWidth = 0;     // size of the picture, scale units
    double ScaleHeight = 0;
    qint32 PlotHeight = 0;     // height of the plot area, whole scale units
};
// The axes of a drawn geometry with the shown range starting at `start`.
PlotAxes AxesOf(const SpectrumPlotGeometry &geometry, double start);

// x of a value: (value - Start) / HzPerX + MarginLeft, kept inside the plot area.
double MapX(const PlotAxes &axes, double value);
// The value under x (the inverse of MapX), not clamped; in single precision,
// as the pointer's values are taken.
float ValueAtX(const PlotAxes &axes, float x);
// y of an amplitude on a spectrum or envelope plot (0 on the bottom edge),
// kept inside the plot area; NaN gives the bottom edge.
double MapAmplitudeY(const PlotAxes &axes, float amplitude);
// y of an amplitude on a time-signal plot (0 on the middle line), kept inside the plot area.
double MapTimeAmplitudeY(const PlotAxes &axes, float amplitude);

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
    // Envelope curves: their peak estimate follows the unit the lines are held in.
    bool Envelope = false;
    quint8 EnvelopeUnit = 0;   // 1 dB

    // Line k (0 outside the array), converted at frequency `at`.
    float line(qint64 k, float at) const;
    // Nearest line, converted at f itself.
    float nearestValue(float f) const;
    // Linear interpolation between the two lines around f.
    float interpolatedValue(float f) const;
};
// The four curves of a window in the view's unit and detector.
CurveSource SpectrumCurve(const SpectrumView &view, const SpectrumRecord &record);
CurveSource BaselineCurve(const SpectrumView &view, const SpectrumRecord &record);
CurveSource EnvelopeCurve(const SpectrumView &view, const SpectrumRecord &record);
CurveSource EnvelopeBaselineCurve(const SpectrumView &view, const SpectrumRecord &record);
// The time signal's samples (used as held).
CurveSource TimeSignalCurve(const SpectrumRecord &record);

// y of the curve at f: nearest line unless `interpolate`, then by the main
// cursor mode (1 nearest line; 0, 2 linear; other: value 0); kept inside the plot area.
double MapCurveY(const PlotAxes &axes, const CurveSource &curve, double f, bool interpolate, int mainCursorMode);
// Time signal: the sample nearest t, zero on the middle line, positive values above it.
double MapTimeY(const PlotAxes &axes, const CurveSource &samples, double t);

// The amplitude a cursor read-out shows at `frequency` by the main cursor mode:
// 0 the peak estimate (frequencyOut the estimated peak frequency), 1 the
// nearest line, 2 linear interpolation (frequencyOut = frequency); other modes 0.
// Envelope curves held in dB give dB values.
float ReadCurveValue(const CurveSource &curve, float frequency, float &frequencyOut, int mainCursorMode);

// The main cursor after one key step (direction -1 or +1; other directions
// step 0; `fast` ten steps), kept in the shown range of the view's plot kind.
float ChangeManualCursor(const SpectrumView &view, const SpectrumRecord &record, float direction, bool fast,
                         int mainCursorMode);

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

// The shown range of the view's plot kind (spectrum for another kind), and the
// spacing of its lines or samples (0 for another kind).
float ShownRangeStart(const SpectrumView &view);
float StepOfKind(const SpectrumView &view, const SpectrumRecord &record);
// The highest value the shown range of the view's kind may reach (SpectrumSpan,
// EnvelopeSpan, or the time signal's length).
float SpanOfKind(const SpectrumView &view, const SpectrumRecord &record);

// The shown range of the view's kind as a redraw takes it: a start below 0
// becomes 0, an end above the kind's span becomes the span, the time-signal and
// envelope ends (the spectrum's start) are cut down to whole steps, a range
// narrower than 20 steps is widened (start first, then end), the end held at the
// span. The full scales are not changed. Other kinds, and a kind without a
// record (no span), keep their range.
void NormaliseShownRange(SpectrumView &view, const SpectrumRecord &record);
