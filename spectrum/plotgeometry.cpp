/*
 * Maps values to pixel positions for the spectrum, time signal and envelope plots, samples their
 * curves and keeps shown ranges within the data. AxesOf joins the plot geometry with a start
 * value, and the mapping functions work from that result. The curve builders wrap a record's lines
 * in a CurveSource, which MapCurveY, MapTimeY and ReadCurveValue then sample. The Limit functions
 * return a new range, while NormaliseShownRange corrects the view in place.
 */
#include "spectrum/plotgeometry.h"

#include "common/units.h"
#include "spectrum/peakinterpolation.h"

#include <algorithm>
#include <cmath>
#include <limits>

PlotAxes AxesOf(const SpectrumPlotGeometry &g, double start)
{
    PlotAxes a;
    a.Start = start;
    a.HzPerX = g.HzPerX;
    a.UnitsPerY = g.UnitsPerY;
    a.MarginLeft = g.MarginLeft;
    a.MarginRight = g.MarginRight;
    a.MarginTop = g.MarginTop;
    a.MarginBottom = g.MarginBottom;
    a.ScaleWidth = g.ScaleWidth;
    a.ScaleHeight = g.ScaleHeight;
    a.PlotHeight = g.PlotHeight;
    return a;
}

// Result is kept between the left and right margins. With MarginLeft 40, Start 100 and 2 Hz per
// pixel, 300 Hz lands at 200 / 2 + 40 = 140. A zero scale or a value that is not finite gives the
// left margin.
double MapX(const PlotAxes &a, double value)
{
    double x = a.MarginLeft;
    if (a.HzPerX != 0.0f && std::isfinite(value))
        x = (value - a.Start) / a.HzPerX + a.MarginLeft;
    // A quotient that is not finite is sent to the edge on the value's side of Start.
    if (!std::isfinite(x))
        x = value < a.Start ? a.MarginLeft : a.ScaleWidth - a.MarginRight;
    if (x < a.MarginLeft)
        x = a.MarginLeft;
    if (x > a.ScaleWidth - a.MarginRight)
        x = a.ScaleWidth - a.MarginRight;
    return x;
}

// Inverse of MapX but without its clamping: with the same axes x = 140 gives 300, and an x left of
// the margin gives a value below Start.
float ValueAtX(const PlotAxes &a, float x)
{
    return (x - a.MarginLeft) * a.HzPerX + float(a.Start);
}

namespace {

double ClampY(const PlotAxes &a, double y)
{
    const double bottom = a.ScaleHeight - a.MarginBottom;
    // NaN would pass both comparisons below unchanged, so it is put on the bottom edge first.
    if (std::isnan(y))
        y = bottom;
    if (y <= a.MarginTop)
        y = a.MarginTop;
    if (y >= bottom)
        y = bottom;
    return y;
}

} // namespace

// Pixel rows grow downwards, so the amplitude is subtracted from the bottom edge. ScaleHeight 300,
// MarginBottom 20 and 0.5 units per pixel put amplitude 50 at 280 - 100 = 180.
double MapAmplitudeY(const PlotAxes &a, float amplitude)
{
    double y = a.ScaleHeight - a.MarginBottom;
    if (a.UnitsPerY != 0.0f)
        y -= amplitude / a.UnitsPerY;
    return ClampY(a, y);
}

double MapTimeAmplitudeY(const PlotAxes &a, float amplitude)
{
    // Zero lies at half the plot height, so negative samples are drawn below the middle.
    double y = a.MarginTop + a.PlotHeight / 2.0;
    if (a.UnitsPerY != 0.0f)
        y -= amplitude / a.UnitsPerY;
    return ClampY(a, y);
}

float ShownRangeStart(const SpectrumView &v)
{
    switch (v.TypeGrafic) {
    case SpectrumPlotKind::TimeSignal: return v.TimeStart;
    case SpectrumPlotKind::Envelope: return v.EnvelopeStart;
    default: return v.FStart;
    }
}

float StepOfKind(const SpectrumView &v, const SpectrumRecord &r)
{
    switch (v.TypeGrafic) {
    case SpectrumPlotKind::Spectrum: return r.SpecLBanda;
    case SpectrumPlotKind::TimeSignal: return r.TimeStep;
    case SpectrumPlotKind::Envelope: return r.EnvelopeLineSpacing;
    default: return 0;
    }
}

float CurveSource::line(qint64 k, float at) const
{
    // Indices outside the array read as 0, so the sampling functions can ask for a line, or the
    // one after it, without checking the size.
    if (!Lines || k < 0 || k >= qint64(Lines->size()))
        return 0;
    const float v = (*Lines)[size_t(k)];
    if (!Convert)
        return v;
    return ConvertLineAmplitude(v, at, Unit, Detection, Sensitivity);
}

float CurveSource::nearestValue(float f) const
{
    if (!(Spacing > 0) || !std::isfinite(f))
        return 0;
    const double k = std::nearbyint(double(f / Spacing));
    // The bound also catches an infinite quotient and keeps the conversion to qint64 defined.
    if (std::fabs(k) > 1e15)
        return 0;
    return line(qint64(k), f);
}

float CurveSource::interpolatedValue(float f) const
{
    if (!(Spacing > 0) || !std::isfinite(f))
        return 0;
    // Subtracting half a line before rounding selects the line below f. With spacing 1, f = 10.3
    // gives 9.8 and so k = 10; lines of 2 and 4 then read 2.6. Exactly on a line either
    // neighbouring pair may be chosen, and both give that line's value.
    const double kd = std::nearbyint(double((f - Spacing / 2) / Spacing));
    if (std::fabs(kd) > 1e15)
        return 0;
    const qint64 k = qint64(kd);
    const float f0 = float(double(k) * Spacing);
    const float f1 = float(double(k + 1) * Spacing);
    const float a0 = line(k, f0);
    const float a1 = line(k + 1, f1);
    // When the spacing is too fine for a float at this height, both line frequencies coincide and
    // the division below would be by zero.
    if (f1 == f0)
        return a0;
    return a0 + (a1 - a0) * (f - f0) / (f1 - f0);
}

// The result points into the record's own array, so the record must outlive it. The initialisers
// are positional and depend on the field order of CurveSource.
CurveSource SpectrumCurve(const SpectrumView &v, const SpectrumRecord &r)
{
    return {&r.SpectrumLines, r.SpecLBanda, true, v.TipUnit, v.TipAverage, r.RecordSensitivity, false, 0};
}
CurveSource BaselineCurve(const SpectrumView &v, const SpectrumRecord &r)
{
    return {&r.BaselineLines, r.BaselineLineSpacing, true, v.TipUnit, v.TipAverage, r.RecordSensitivity, false, 0};
}
// Conversion is off, so the sampling functions return the lines as held; EnvelopeUnit only selects
// the peak estimate in ReadCurveValue.
CurveSource EnvelopeCurve(const SpectrumView &v, const SpectrumRecord &r)
{
    return {&r.EnvelopeLines, r.EnvelopeLineSpacing, false, 0, 0, 0, true, v.EnvelopeUnit};
}
CurveSource EnvelopeBaselineCurve(const SpectrumView &v, const SpectrumRecord &r)
{
    return {&r.EnvelopeBaselineLines, r.EnvelopeBaselineLineSpacing, false, 0, 0, 0, true, v.EnvelopeUnit};
}
// Samples are treated as lines with the time step as spacing, so nearestValue takes a time in
// place of a frequency.
CurveSource TimeSignalCurve(const SpectrumRecord &r)
{
    return {&r.TimeSamples, r.TimeStep, false, 0, 0, 0, false, 0};
}

double MapCurveY(const PlotAxes &a, const CurveSource &c, double f, bool interpolate, int mode)
{
    float v = 0;
    // Without interpolation the nearest line is used whatever the mode. Mode 0 is drawn with
    // linear interpolation here, whereas ReadCurveValue answers it with a peak estimate.
    if (!interpolate || mode == 1)
        v = c.nearestValue(float(f));
    else if (mode == 0 || mode == 2)
        v = c.interpolatedValue(float(f));
    return MapAmplitudeY(a, v);
}

double MapTimeY(const PlotAxes &a, const CurveSource &samples, double t)
{
    return MapTimeAmplitudeY(a, samples.nearestValue(float(t)));
}

float ReadCurveValue(const CurveSource &c, float f, float &out, int mode)
{
    // Set first so that modes 1 and 2, and a curve without lines, report the frequency asked for;
    // only the peak estimate replaces it.
    out = f;
    switch (mode) {
    case 0: {
        if (!c.Lines)
            return 0;
        PeakEstimate p;
        if (!c.Envelope)
            p = AlgoritmOrv(*c.Lines, c.Spacing, f, c.Unit, c.Detection, c.Sensitivity);
        else if (c.EnvelopeUnit == 1)
            p = AlgoritmOrv_EN_DB(*c.Lines, c.Spacing, f);
        else
            p = AlgoritmOrv_EN(*c.Lines, c.Spacing, f, c.EnvelopeUnit);
        out = p.Frequency;
        return p.Amplitude;
    }
    case 1: return c.nearestValue(f);
    case 2: return c.interpolatedValue(f);
    default: return 0;
    }
}

float ChangeManualCursor(const SpectrumView &v, const SpectrumRecord &r, float direction, bool fast, int mode)
{
    float cursor = 0, start = 0, end = 0;
    switch (v.TypeGrafic) {
    case SpectrumPlotKind::Spectrum: cursor = v.Cursor; start = v.FStart; end = v.FEnd; break;
    case SpectrumPlotKind::TimeSignal: cursor = v.TimeCursor; start = v.TimeStart; end = v.TimeEnd; break;
    case SpectrumPlotKind::Envelope: cursor = v.EnvelopeCursor; start = v.EnvelopeStart; end = v.EnvelopeEnd; break;
    default: return 0;
    }
    float step = 0;
    // Any direction other than exactly 1 or -1 leaves the step at 0, but the cursor is still
    // clamped to the shown range.
    if (direction == 1.0f || direction == -1.0f)
        step = direction * StepOfKind(v, r);
    if (fast)
        step *= 10;
    float next = 0;
    // Mode 2 moves by tenths of a line. With a spacing of 0.5, a fast step is 5 in modes 0 and 1
    // and 0.5 in mode 2.
    if (mode == 0 || mode == 1)
        next = cursor + step;
    else if (mode == 2)
        next = cursor + step / 10;
    if (next < start)
        next = start;
    if (next > end)
        next = end;
    return next;
}

namespace {

bool Finite(float a, float b, float c, float d)
{
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

// Moves a value between two lines down onto the line below. A value that is a
// whole number of lines up to the rounding of single floats (1 s / 0.001 s)
// stays where it is.
float DownToLine(float v, float df)
{
    const float q = v / df;
    // The tolerance grows with the quotient, about 0.001 line at 1000 lines. Without it a quotient
    // just under a whole number would lose a full line. Otherwise 1.7 with a spacing of 0.5 gives
    // 3.4 and moves down to 1.5.
    if (std::fabs(q - std::nearbyint(q)) <= 8 * std::numeric_limits<float>::epsilon() * std::max(1.0f, std::fabs(q)))
        return v;
    return std::floor(q) * df;
}

// Enforces a span of 20 lines by moving the start down first and the end up only if that is not
// enough. With df = 1, the range 5 .. 10 becomes 0 .. 10 and then 0 .. 20. The limit is applied
// last, so a short record can still leave fewer than 20 lines.
void Widen(PlotRange &r, float df, bool keepStartAtZero)
{
    if (r.End - 20.0f * df < r.Start) {
        r.Start = r.End - 20.0f * df;
        if (keepStartAtZero && r.Start < 0)
            r.Start = 0;
    }
    if (r.Start + 20.0f * df > r.End)
        r.End = r.Start + 20.0f * df;
    if (r.End >= r.MaxFrequency)
        r.End = r.MaxFrequency;
}

// The asked range inside 0 .. maxFrequency; none without a positive line spacing or with a
// value that is not finite.
std::optional<PlotRange> ClampedRange(float start, float end, float df, float maxFrequency)
{
    if (!(df > 0) || !Finite(start, end, df, maxFrequency))
        return std::nullopt;
    PlotRange r{start, end, maxFrequency, false};
    // A start above the end is left as it is here; Widen later pulls it to 20 lines below the end.
    if (r.Start < 0)
        r.Start = 0;
    if (r.End > r.MaxFrequency)
        r.End = r.MaxFrequency;
    return r;
}

// The clamped range with both ends moved down onto whole lines, then widened to 20 lines.
std::optional<PlotRange> RangeOnWholeLines(float start, float end, float df, float maxFrequency)
{
    std::optional<PlotRange> r = ClampedRange(start, end, df, maxFrequency);
    if (!r)
        return r;
    r->Start = DownToLine(r->Start, df);
    r->End = DownToLine(r->End, df);
    // Widening has to follow the rounding, because moving the ends separately can shorten the span
    // by a line.
    Widen(*r, df, true);
    return r;
}

} // namespace

std::optional<PlotRange> LimitSpectrumRange(float start, float end, float df, float maxFrequency, bool peakPair)
{
    std::optional<PlotRange> r = ClampedRange(start, end, df, maxFrequency);
    if (!r)
        return r;
    // These changes come after the clamping, so the end is already limited by maxFrequency; the
    // new limit acts through Widen, which must run afterwards. Unlike the other two kinds,
    // spectrum ends are not moved onto whole lines.
    if (peakPair) {
        r->PeakPairShown = true;
        r->MaxFrequency = 3200;
        if (r->End == 5.0f)
            r->End = 1000;
    }
    Widen(*r, df, true);
    return r;
}

std::optional<PlotRange> LimitEnvelopeRange(float start, float end, float df, float maxFrequency)
{
    return RangeOnWholeLines(start, end, df, maxFrequency);
}

std::optional<PlotRange> LimitTimeRange(float start, float end, float step, float length)
{
    // A view never starts before the signal: a short end widens to the right.
    return RangeOnWholeLines(start, end, step, length);
}

float SpanOfKind(const SpectrumView &v, const SpectrumRecord &r)
{
    switch (v.TypeGrafic) {
    case SpectrumPlotKind::TimeSignal: return r.TimeSpan;
    case SpectrumPlotKind::Envelope: return v.EnvelopeSpan;
    default: return v.SpectrumSpan;
    }
}

void NormaliseShownRange(SpectrumView &v, const SpectrumRecord &r)
{
    // The pointers select the view's own fields for the shown kind, so every correction below
    // changes the view directly.
    float *start = nullptr, *end = nullptr;
    switch (v.TypeGrafic) {
    case SpectrumPlotKind::Spectrum: start = &v.FStart; end = &v.FEnd; break;
    case SpectrumPlotKind::TimeSignal: start = &v.TimeStart; end = &v.TimeEnd; break;
    case SpectrumPlotKind::Envelope: start = &v.EnvelopeStart; end = &v.EnvelopeEnd; break;
    default: return;
    }
    const float limit = SpanOfKind(v, r);
    const float step = StepOfKind(v, r);
    // No record of the kind (no span): the range is kept for the record that
    // comes, which only ever narrows it.
    if (!(limit > 0))
        return;
    if (!std::isfinite(*start) || *start < 0)
        *start = 0;
    if (!std::isfinite(*end) || *end > limit)
        *end = limit;
    // The small addition, in lines, keeps a start that falls just short of a whole line from
    // dropping to the one before. With a step of 0.1, a start of 0.35 becomes 0.3.
    if (step > 0)
        *start = float(std::floor(double(*start) / step + 1e-6) * step);
    if (step > 0 && v.TypeGrafic != SpectrumPlotKind::Spectrum)
        *end = float(std::floor(double(*end) / step + 1e-6) * step);
    // The start gives way first and the end only when 0 is reached: 5 .. 10 with step 1 becomes 0
    // .. 10, then 0 .. 20.
    if (step > 0 && *end - *start < 20 * step) {
        *start = std::max(0.0f, *end - 20 * step);
        if (*end - *start < 20 * step)
            *end = *start + 20 * step;
    }
    // Repeated because the widening may have pushed the end past the limit; with a limit of 15 the
    // example above ends as 0 .. 15.
    if (*end > limit)
        *end = limit;
}
