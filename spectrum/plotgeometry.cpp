#include "spectrum/plotgeometry.h"

#include "common/units.h"
#include "spectrum/peakinterpolation.h"

#include <cmath>
#include <limits>

qint32 Nearest(double value)
{
    if (std::isnan(value))
        return 0;
    const double r = std::nearbyint(value);
    if (r >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (r <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return qint32(r);
}

double MapPlotX(const SpectrumPlotGeometry &g, double start, double value, double scaleWidth)
{
    double x = g.MarginLeft;
    if (g.HzPerX != 0.0f && std::isfinite(value))
        x = (value - start) / g.HzPerX + g.MarginLeft;
    if (!std::isfinite(x))
        x = value < start ? g.MarginLeft : scaleWidth - g.MarginRight;
    if (x < g.MarginLeft)
        x = g.MarginLeft;
    if (x > scaleWidth - g.MarginRight)
        x = scaleWidth - g.MarginRight;
    return x;
}

namespace {

double ClampY(const SpectrumPlotGeometry &g, double y, double scaleHeight)
{
    const double bottom = scaleHeight - g.MarginBottom;
    if (std::isnan(y))
        y = bottom;
    if (y <= g.MarginTop)
        y = g.MarginTop;
    if (y >= bottom)
        y = bottom;
    return y;
}

float SpacingOf(const SpectrumWindowState &s)
{
    switch (s.TypeGrafic) {
    case SpectrumPlotKind::Spectrum: return s.SpecLBanda;
    case SpectrumPlotKind::TimeSignal: return s.TimeStep;
    case SpectrumPlotKind::Envelope: return s.EnvelopeLineSpacing;
    default: return 0;
    }
}

} // namespace

double GetX_SP(const SpectrumWindowState &s, double f, double w) { return MapPlotX(s.Geometry, s.FStart, f, w); }
double GetX_SP_B(const SpectrumWindowState &s, double f, double w) { return MapPlotX(s.Geometry, s.FStart, f, w); }
double GetX_EN(const SpectrumWindowState &s, double f, double w) { return MapPlotX(s.Geometry, s.EnvelopeStart, f, w); }
double GetX_EN_B(const SpectrumWindowState &s, double f, double w) { return MapPlotX(s.Geometry, s.EnvelopeStart, f, w); }
double GetX_TS(const SpectrumWindowState &s, double t, double w) { return MapPlotX(s.Geometry, s.TimeStart, t, w); }

double ValueAtX(const SpectrumPlotGeometry &g, float start, double x)
{
    return double(start) + (x - g.MarginLeft) * g.HzPerX;
}

float CurveSource::line(qint64 k, float at) const
{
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
    if (std::fabs(k) > 1e15)
        return 0;
    return line(qint64(k), f);
}

float CurveSource::interpolatedValue(float f) const
{
    if (!(Spacing > 0) || !std::isfinite(f))
        return 0;
    const double kd = std::nearbyint(double((f - Spacing / 2) / Spacing));
    if (std::fabs(kd) > 1e15)
        return 0;
    const qint64 k = qint64(kd);
    const float f0 = float(double(k) * Spacing);
    const float f1 = float(double(k + 1) * Spacing);
    const float a0 = line(k, f0);
    const float a1 = line(k + 1, f1);
    if (f1 == f0)
        return a0;
    return a0 + (a1 - a0) * (f - f0) / (f1 - f0);
}

CurveSource SpectrumCurve(const SpectrumWindowState &s)
{
    return {&s.SpectrumLines, s.SpecLBanda, true, s.TipUnit, s.TipAverage, s.RecordSensitivity};
}
CurveSource BaselineCurve(const SpectrumWindowState &s)
{
    return {&s.BaselineLines, s.BaselineLineSpacing, true, s.TipUnit, s.TipAverage, s.RecordSensitivity};
}
CurveSource EnvelopeCurve(const SpectrumWindowState &s)
{
    return {&s.EnvelopeLines, s.EnvelopeLineSpacing, false, 0, 0, 0};
}
CurveSource EnvelopeBaselineCurve(const SpectrumWindowState &s)
{
    return {&s.EnvelopeBaselineLines, s.EnvelopeBaselineLineSpacing, false, 0, 0, 0};
}

double CurveY(const SpectrumWindowState &s, const CurveSource &c, double f, double h, bool interpolate, int mode)
{
    return MapCurveY(s.Geometry, c, f, h, interpolate, mode);
}

double MapCurveY(const SpectrumPlotGeometry &g, const CurveSource &c, double f, double h, bool interpolate, int mode)
{
    float v = 0;
    if (!interpolate || mode == 1)
        v = c.nearestValue(float(f));
    else if (mode == 0 || mode == 2)
        v = c.interpolatedValue(float(f));
    double y = h - g.MarginBottom;
    if (g.UnitsPerY != 0.0f)
        y -= v / g.UnitsPerY;
    return ClampY(g, y, h);
}

double GetY_SP(const SpectrumWindowState &s, double f, double h, bool i, int m) { return CurveY(s, SpectrumCurve(s), f, h, i, m); }
double GetY_SP_B(const SpectrumWindowState &s, double f, double h, bool i, int m) { return CurveY(s, BaselineCurve(s), f, h, i, m); }
double GetY_EN(const SpectrumWindowState &s, double f, double h, bool i, int m) { return CurveY(s, EnvelopeCurve(s), f, h, i, m); }
double GetY_EN_B(const SpectrumWindowState &s, double f, double h, bool i, int m) { return CurveY(s, EnvelopeBaselineCurve(s), f, h, i, m); }

float GetValue_TS(const SpectrumWindowState &s, double t)
{
    CurveSource c{&s.TimeSamples, s.TimeStep, false, 0, 0, 0};
    return c.nearestValue(float(t));
}

double GetY_TS(const SpectrumWindowState &s, double t, double h)
{
    const SpectrumPlotGeometry &g = s.Geometry;
    const float v = GetValue_TS(s, t);
    double y = g.MarginTop + g.PlotHeight / 2.0;
    if (g.UnitsPerY != 0.0f)
        y -= v / g.UnitsPerY;
    return ClampY(g, y, h);
}

namespace {

float ReadValue(const SpectrumWindowState &s, const CurveSource &c, bool envelope, float f, float &out, int mode)
{
    out = f;
    switch (mode) {
    case 0: {
        PeakEstimate p;
        if (!envelope)
            p = AlgoritmOrv(*c.Lines, c.Spacing, f, s.TipUnit, s.TipAverage, s.RecordSensitivity);
        else if (s.EnvelopeUnit == 1)
            p = AlgoritmOrv_EN_DB(*c.Lines, c.Spacing, f);
        else
            p = AlgoritmOrv_EN(*c.Lines, c.Spacing, f, s.EnvelopeUnit);
        out = p.Frequency;
        return p.Amplitude;
    }
    case 1: return c.nearestValue(f);
    case 2: return c.interpolatedValue(f);
    default: return 0;
    }
}

} // namespace

float GetValue_SP(const SpectrumWindowState &s, float f, float &o, int m) { return ReadValue(s, SpectrumCurve(s), false, f, o, m); }
float GetValue_SP_B(const SpectrumWindowState &s, float f, float &o, int m) { return ReadValue(s, BaselineCurve(s), false, f, o, m); }
float GetValue_EN(const SpectrumWindowState &s, float f, float &o, int m) { return ReadValue(s, EnvelopeCurve(s), true, f, o, m); }
float GetValue_EN_B(const SpectrumWindowState &s, float f, float &o, int m) { return ReadValue(s, EnvelopeBaselineCurve(s), true, f, o, m); }

float ChangeManualCursor(const SpectrumWindowState &s, float direction, bool fast, int mode)
{
    float cursor = 0, start = 0, end = 0;
    switch (s.TypeGrafic) {
    case SpectrumPlotKind::Spectrum: cursor = s.Cursor; start = s.FStart; end = s.FEnd; break;
    case SpectrumPlotKind::TimeSignal: cursor = s.TimeCursor; start = s.TimeStart; end = s.TimeEnd; break;
    case SpectrumPlotKind::Envelope: cursor = s.EnvelopeCursor; start = s.EnvelopeStart; end = s.EnvelopeEnd; break;
    default: return 0;
    }
    float step = 0;
    if (direction == 1.0f || direction == -1.0f)
        step = direction * SpacingOf(s);
    if (fast)
        step *= 10;
    float next = 0;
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
    if (std::fabs(q - std::nearbyint(q)) <= 8 * std::numeric_limits<float>::epsilon() * std::max(1.0f, std::fabs(q)))
        return v;
    return std::floor(q) * df;
}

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
    Widen(*r, df, true);
    return r;
}

} // namespace

std::optional<PlotRange> LimitSpectrumRange(float start, float end, float df, float maxFrequency, bool peakPair)
{
    std::optional<PlotRange> r = ClampedRange(start, end, df, maxFrequency);
    if (!r)
        return r;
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
