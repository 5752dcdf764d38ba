/*
 * Finds the highest stored line near a frequency and refines its position between lines from its
 * two neighbours. LinesAround gives the index window, HighestLine the candidate and
 * InterpolatePeak the refinement, so candidates are compared as stored while the refinement works
 * on converted amplitudes. GetPeakValueAt skips the search and runs its own three-line test on the
 * line nearest the frequency. No state is kept between calls, but FindPeakNear can write back to
 * its frequency argument.
 */
#include "spectrum/peaksearch.h"

#include "common/units.h"

#include <cmath>
#include <limits>

namespace {

float Converted(const SpectrumLineArray &lines, qsizetype i, float df, qint32 unit, quint8 detection)
{
    return ConvertLineAmplitude(lines[size_t(i)], float(double(i) * df), unit, detection, 1.0f);
}

// round(x) as an index, halves to even; nullopt-like -1 sentinel for values out of reach.
qint64 RoundIndex(double x)
{
    // Values out of reach become the qint32 limits, NaN the upper one, so callers can still add or
    // subtract 1 in qint64 without overflow and their bounds checks catch the index.
    if (!std::isfinite(x) || std::fabs(x) > 1e15)
        return x < 0 ? std::numeric_limits<qint32>::min() : std::numeric_limits<qint32>::max();
    // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return qint64(std::nearbyint(x));
}

// Highest stored line of [lo, hi], ties to the lowest index; -1 when none is above 0.
qsizetype HighestLine(const SpectrumLineArray &lines, qsizetype lo, qsizetype hi)
{
    // Starting at 0 with a strict comparison means zero, negative and NaN lines never win, and the
    // first of equal lines is kept.
    float best = 0;
    qsizetype at = -1;
    for (qsizetype i = lo; i <= hi; ++i) {
        if (lines[size_t(i)] > best) {
            best = lines[size_t(i)];
            at = i;
        }
    }
    return at;
}

} // namespace

LineRange LinesAround(double f, double w, float df, qsizetype upperIndex)
{
    LineRange r;
    if (!(df > 0) || !std::isfinite(df) || !std::isfinite(f) || !std::isfinite(w))
        return r;
    r.Lower = std::max<qint64>(RoundIndex((f - w) / df), 1);
    r.Upper = std::min<qint64>(RoundIndex((f + w) / df), qint64(upperIndex) - 1);
    return r;
}

float PeakLineOffset(float rightRatio, float leftRatio)
{
    // The smaller ratio belongs to the larger neighbour, and the peak leans that way. Ratios of
    // 1.25 right and 2 left give 0.75 / 2.25, a third of a line to the right.
    if (rightRatio < leftRatio)
        return (2.0f - rightRatio) / (1.0f + rightRatio);
    if (rightRatio > leftRatio)
        return (leftRatio - 2.0f) / (1.0f + leftRatio);
    return 0;
}

float InterpolatePeak(const SpectrumLineArray &lines, float df, float index, qint32 unit, quint8 detection)
{
    const qint64 k = RoundIndex(double(index));
    if (k < 1 || k + 1 >= qint64(lines.size()))
        return -1;
    // The three lines are copied so that zero neighbours can be replaced without touching the
    // stored array.
    SpectrumLineArray three{lines[size_t(k - 1)], lines[size_t(k)], lines[size_t(k + 1)]};
    if (three[0] == 0.0f)
        three[0] = 1.0e-10f;
    if (three[2] == 0.0f)
        three[2] = 1.0e-10f;
    const float am = ConvertLineAmplitude(three[0], float(double(k - 1) * df), unit, detection, 1.0f);
    const float a0 = ConvertLineAmplitude(three[1], float(double(k) * df), unit, detection, 1.0f);
    const float ap = ConvertLineAmplitude(three[2], float(double(k + 1) * df), unit, detection, 1.0f);
    // The test is uneven on purpose of ties: the right neighbour may equal the line, the left must
    // be lower. This matches HighestLine, which picks the lower of two equal lines; a right ratio
    // of 1 then puts the peak half a line up.
    if (!(ap <= a0 && am < a0))
        return -1;
    const float delta = PeakLineOffset(a0 / ap, a0 / am);
    float result = float(double(k) * df + double(delta) * df);
    // Clamping at 0 keeps negative results reserved for "no peak", which callers test with < 0.
    return result < 0 ? 0.0f : result;
}

PeakSearchResult FindPeakNear(const SpectrumLineArray &lines, float &f, float df, qint32 unit, quint8 detection)
{
    PeakSearchResult out;
    const qsizetype upper = qsizetype(lines.size()) - 1;
    if (f == 0.0f && upper >= 1) {
        const qsizetype at = HighestLine(lines, 1, upper);
        if (at > 0)
            f = float(double(at) * df);
    }
    out.Frequency = f;
    if (!(df > 0) || !std::isfinite(df) || !std::isfinite(f) || upper < 2)
        return out;
    const LineRange range = LinesAround(f, 2.0 * df, df, upper);
    if (range.Lower >= range.Upper)
        return out;
    const qsizetype at = HighestLine(lines, qsizetype(range.Lower), qsizetype(range.Upper));
    // The highest line can sit on the window's edge with a higher neighbour just outside;
    // InterpolatePeak then returns -1 and the outcome is NotMaximum.
    out.Frequency = at < 0 ? -1.0f : InterpolatePeak(lines, df, float(at), unit, detection);
    out.Outcome = out.Frequency < 0 ? PeakSearchOutcome::NotMaximum : PeakSearchOutcome::Found;
    if (out.Outcome == PeakSearchOutcome::NotMaximum)
        out.Frequency = -1;
    return out;
}

float FindPeakInTolerance(const SpectrumLineArray &lines, float f, float df, qint32 unit, quint8 detection,
                          float tolerance)
{
    const qsizetype upper = qsizetype(lines.size()) - 1;
    if (!(df > 0) || !std::isfinite(df) || tolerance == 0.0f || !std::isfinite(f) || !std::isfinite(tolerance)
        || upper < 2)
        return f;
    const LineRange range = LinesAround(f, tolerance, df, upper);
    if (range.Lower >= range.Upper)
        return f;
    const qsizetype at = HighestLine(lines, qsizetype(range.Lower), qsizetype(range.Upper));
    if (at < 0)
        return f;
    const float r = InterpolatePeak(lines, df, float(at), unit, detection);
    return r < 0 ? f : r;
}

bool GetPeakValueAt(const SpectrumLineArray &lines, float f, float df, float &value, float &frequency, qint32 unit,
                    quint8 detection)
{
    value = 0;
    frequency = f;
    if (df == 0.0f || !std::isfinite(df) || !std::isfinite(f))
        return false;
    const qint64 k = RoundIndex(double(f / df));
    const qint64 upper = qint64(lines.size()) - 1;
    if (k < 0 || k > upper)
        return false;
    const float a0 = Converted(lines, qsizetype(k), df, unit, detection);
    float am = k > 0 ? Converted(lines, qsizetype(k - 1), df, unit, detection) : 0.0f;
    float ap = k < upper - 1 ? Converted(lines, qsizetype(k + 1), df, unit, detection) : 0.0f;
    if (ap < a0 && am < a0) {
        // A zero neighbour is raised to a ten-thousandth of the peak, which keeps the divisions
        // below finite.
        if (am == 0.0f)
            am = a0 / 10000.0f;
        if (ap == 0.0f)
            ap = a0 / 10000.0f;
        const float rp = a0 / ap;
        const float rm = a0 / am;
        const float delta = rp < rm ? (2.0f - rp) / (1.0f + rp) : (rm - 2.0f) / (1.0f + rm);
        value = float(std::sqrt(double(a0) * a0 + double(am) * am + double(ap) * ap));
        frequency = float(double(k) * df + double(delta) * df);
        return true;
    }
    value = a0;
    frequency = float(double(k) * df);
    return false;
}
