/*
 * Places a narrow band on a stored spectrum and measures it there. EvaluateBand takes the centre
 * first, which BandCentre gets from TrendCentre or ListCentre according to the rule, and then
 * measures around that centre, so a shifted peak moves the measuring window with it. Without lines
 * the centre stays at the nominal frequency and the value is 0.
 */
#include "spectrum/bandvalues.h"

#include "common/units.h"
#include "spectrum/bandreference.h"
#include "spectrum/peaksearch.h"

#include <cmath>

namespace {

bool KeepsNominalCentre(qint16 type)
{
    return type == BandSpeedType::LineFrequency || type == BandSpeedType::PolePass || type == BandSpeedType::Fixed1Hz;
}

// FindPeakNear at `f`; `f` is moved to the highest line when it was 0.
float Near(const BandSpectrum &s, float &f)
{
    return FindPeakNear(*s.Lines, f, s.LineSpacing, s.Unit, s.Detection).Frequency;
}

// Takes f by value, so the caller's frequency stays put even when Near moves its own argument.
float NearAt(const BandSpectrum &s, float f)
{
    return Near(s, f);
}

float InTolerance(const BandSpectrum &s, float f, float tolerance)
{
    return FindPeakInTolerance(*s.Lines, f, s.LineSpacing, s.Unit, s.Detection, tolerance);
}

float TrendCentre(const BandParameters &b, const BandSpectrum &s, bool appended, float windowMeasSpeed)
{
    const qint16 type = b.DefectNo;
    if (b.CalcType == 0) {
        if (type == BandSpeedType::LineFrequency || type == BandSpeedType::Fixed1Hz)
            return b.Freq;
        const bool saved = s.SavedSpeed > 0;
        if (type == BandSpeedType::PolePass) {
            float v = InTolerance(s, appended ? b.Freq : b.ShaftSpeed, b.Gap);
            if (saved) {
                if (appended)
                    v = b.Multiply * NearAt(s, s.SavedSpeed);
                else if (b.ShaftSpeed != 0)
                    v = NearAt(s, s.SavedSpeed * b.Freq / b.ShaftSpeed);
            }
            return 2 * b.LF - (2 * b.LF - v) * b.Multiply;
        }
        float v = InTolerance(s, b.Freq, b.Gap);
        // A saved speed replaces the tolerance search, so Gap no longer limits the peak. With
        // saved speed 25 and Multiply 3 the trend searches near 75, while the appended baseline
        // searches near 25 and triples what it finds: 25.1 becomes 75.3.
        if (saved)
            v = appended ? b.Multiply * NearAt(s, s.SavedSpeed) : NearAt(s, s.SavedSpeed * b.Multiply);
        return v == -1.0f ? b.Freq : v;
    }
    if (b.CalcType == 2 && !KeepsNominalCentre(type)) {
        if (appended)
            return windowMeasSpeed * b.Multiply;
        return s.MeasSpeed > 0 ? s.MeasSpeed * b.Multiply : 0.0f;
    }
    return b.Freq;
}

float ListCentre(const BandParameters &b, const BandSpectrum &s, bool alarms)
{
    float centre = b.Freq;
    if (KeepsNominalCentre(b.DefectNo))
        return centre;
    if (alarms || b.CalcType == 0) {
        // Must run before the scaling below: a centre of 0 is moved to the highest line here, and
        // the moved value is then scaled or returned. With centre 50, ShaftSpeed 25 and saved
        // speed 24.5 the second search is near 49.
        float r = Near(s, centre);
        if (s.SavedSpeed > 0 && b.ShaftSpeed != 0)
            r = NearAt(s, centre * s.SavedSpeed / b.ShaftSpeed);
        return r == -1.0f ? centre : r;
    }
    // Pure scaling without a peak search: Freq 50, MeasSpeed 24 and ShaftSpeed 25 give 48 Hz.
    if (b.CalcType == 2 && b.ShaftSpeed != 0)
        return b.Freq * s.MeasSpeed / b.ShaftSpeed;
    return centre;
}

} // namespace

float GetBandRMS(float f, float gap, const SpectrumLineArray &lines, float df, qint32 unit, quint8 detection)
{
    if (lines.empty())
        return 0.0f;
    const LineRange range = LinesAround(f, gap, df, qsizetype(lines.size()) - 1);
    if (range.IsEmpty())
        return 0.0f;
    float sum = 0;
    for (qint64 i = range.Lower; i <= range.Upper; ++i) {
        const float a = ConvertLineAmplitude(lines[size_t(i)], float(double(i) * df), unit, detection, 1.0f);
        // Squares are added, not amplitudes, so two lines of 3 and 4 give 5.
        sum += a * a;
    }
    return std::sqrt(sum);
}

float BandCentre(const BandParameters &band, const BandSpectrum &spectrum, BandCentreRule rule, float windowMeasSpeed)
{
    if (spectrum.Lines == nullptr)
        return band.Freq;
    switch (rule) {
    case BandCentreRule::Trend:
        return TrendCentre(band, spectrum, false, windowMeasSpeed);
    case BandCentreRule::AppendedBaseline:
        return TrendCentre(band, spectrum, true, windowMeasSpeed);
    case BandCentreRule::List:
        return ListCentre(band, spectrum, false);
    case BandCentreRule::Alarms:
        return ListCentre(band, spectrum, true);
    }
    return band.Freq;
}

float BandValueAt(float centre, float gap, const BandSpectrum &spectrum)
{
    if (spectrum.Lines == nullptr)
        return 0.0f;
    // The comparison is strict: at a spacing of 0.5 a gap of 0.5 still reads the single peak, and
    // 0.75 sums the lines.
    if (gap != 0.0f && gap > spectrum.LineSpacing)
        return GetBandRMS(centre, gap, *spectrum.Lines, spectrum.LineSpacing, spectrum.Unit, spectrum.Detection);
    float value = 0;
    float frequency = 0;
    GetPeakValueAt(*spectrum.Lines, centre, spectrum.LineSpacing, value, frequency, spectrum.Unit, spectrum.Detection);
    return value;
}

BandEvaluation EvaluateBand(const BandParameters &band, const BandSpectrum &spectrum, BandCentreRule rule,
                            float windowMeasSpeed)
{
    BandEvaluation e;
    e.Centre = BandCentre(band, spectrum, rule, windowMeasSpeed);
    e.Value = BandValueAt(e.Centre, band.Gap, spectrum);
    return e;
}
