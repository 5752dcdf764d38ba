#include "spectrum/peakinterpolation.h"

#include "common/units.h"

#include <cmath>

namespace {

constexpr double Pi = 3.14159265358;
constexpr float ZeroNeighbour = 1e-10f;

enum class Kind { Spectrum, Envelope, EnvelopeDb };

struct Args
{
    Kind kind;
    qint32 unit = 0;
    quint8 detection = 0;
    float sensitivity = 0;
    bool db = false; // envelope values held in dB
};

PeakEstimate Interpolate(const SpectrumLineArray &lines, float spacing, float frequency, float draw, const Args &a)
{
    PeakEstimate out;
    out.Frequency = frequency;
    out.Draw = draw;
    if (!(spacing > 0) || !std::isfinite(spacing) || !std::isfinite(frequency))
        return out;
    const float q = frequency / spacing;
    const double kd = std::nearbyint(double(q));
    if (!(kd >= 0) || kd >= double(lines.size()))
        return out;
    const qsizetype k = qsizetype(kd);

    // The value of a line as the routine compares it (display unit, or an amplitude).
    auto value = [&](qsizetype i, float held) -> float {
        switch (a.kind) {
        case Kind::Spectrum:
            return ConvertLineAmplitude(held, float(double(i) * spacing), a.unit, a.detection, a.sensitivity);
        case Kind::Envelope:
        case Kind::EnvelopeDb:
            return a.db ? DbToAmplitude(held) : held;
        }
        return held;
    };

    const float heldK = lines[size_t(k)];
    const float c = value(k, heldK);
    // Before the test the amplitude is line k as the caller reads it.
    out.Amplitude = a.kind == Kind::Spectrum ? c : heldK;
    // The first and the last line have one neighbour only: the missing one
    // counts as 0 in the sums and its ratio as 0, which puts the peak half a
    // line beyond the edge (at 0 Hz at the lower one). A spectrum line there is
    // taken as a maximum; an envelope line must still top its neighbour.
    const bool hasL = k > 0;
    const bool hasR = k + 1 < qsizetype(lines.size());
    auto neighbour = [&](bool has, qsizetype i) -> float {
        if (!has)
            return 0;
        float held = lines[size_t(i)];
        if (a.kind == Kind::EnvelopeDb ? DbToAmplitude(held) == 0.0f : held == 0.0f)
            held = ZeroNeighbour;
        return value(i, held);
    };
    const float r = neighbour(hasR, k + 1);
    const float l = neighbour(hasL, k - 1);
    const bool edge = !hasL || !hasR;
    if (!(a.kind == Kind::Spectrum && edge) && !(r <= c && l < c))
        return out;

    float d = 0;
    float corr = 1;
    const float rR = hasR ? c / r : 0.0f;
    const float rL = hasL ? c / l : 0.0f;
    if (rR != rL) {
        if (rR < rL) {
            d = (2.0f - rR) / (1.0f + rR);
            if (d < 0)
                d = 0.0001f;
        } else {
            d = (rL - 2.0f) / (1.0f + rL);
            if (d > 0)
                d = -0.0001f;
        }
        if (d > 0.5f)
            d = 0.5f;
        if (d < -0.5f)
            d = -0.5f;
        corr = HanningCorrection(d);
    }

    const float base = a.kind == Kind::Spectrum ? c : heldK;
    out.Draw = base * corr;
    const double sum = std::sqrt(double(l) * l + double(c) * c + double(r) * r);
    out.Amplitude = a.db ? AmplitudeToDb(float(sum)) : float(sum);
    float f = float(double(spacing) * double(k) + double(spacing) * double(d));
    if (f < 0)
        f = 0;
    out.Frequency = f;
    out.Found = true;
    return out;
}

} // namespace

float HanningCorrection(float offset)
{
    if (offset == 0.0f || !std::isfinite(offset))
        return 1.0f;
    const double x = double(offset) * Pi;
    return float(x * (1.0 - double(offset) * double(offset)) / std::sin(x));
}

PeakEstimate AlgoritmOrv(const SpectrumLineArray &lines, float spacing, float frequency, qint32 unit,
                         quint8 detection, float sensitivity, float draw)
{
    Args a{Kind::Spectrum, unit, detection, sensitivity, false};
    return Interpolate(lines, spacing, frequency, draw, a);
}

PeakEstimate AlgoritmOrv_EN(const SpectrumLineArray &lines, float spacing, float frequency, int envelopeUnit,
                            float draw)
{
    Args a{Kind::Envelope, 0, 0, 0, envelopeUnit == 1};
    return Interpolate(lines, spacing, frequency, draw, a);
}

PeakEstimate AlgoritmOrv_EN_DB(const SpectrumLineArray &lines, float spacing, float frequency, float draw)
{
    Args a{Kind::EnvelopeDb, 0, 0, 0, true};
    return Interpolate(lines, spacing, frequency, draw, a);
}
