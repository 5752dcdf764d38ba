#pragma once

#include "common/types.h"

#include <QtGlobal>

// The value of a narrow band on one stored spectrum, and where each band
// computation puts the band's centre on that spectrum.
//
// Line arrays are stored velocities (element i at i × df Hz); values come in
// `unit`/`detection` (the direction's metric alarm unit and detection), with
// each line converted by ConvertLineAmplitude before it is summed.

// Root of the sum of the squared converted lines of f ± gap (bounds as
// LinesAround, a single line is a range), summed in 32-bit floats in
// increasing index. 0 when the range is empty, df is not above 0 or the
// array is empty.
float GetBandRMS(float f, float gap, const SpectrumLineArray &lines, float df, qint32 unit, quint8 detection);

// One band as the computations hold it (Hz unless said).
struct BandParameters
{
    float Freq = 0;       // F: reference frequency × Multiply at the defined speed
    float Gap = 0;        // half width
    float Multiply = 0;   // M
    float ShaftSpeed = 0; // S: the point's shaft speed at the defined speed (reference row 12)
    float LF = 0;         // the machine's line frequency
    qint16 CalcType = 0;  // SpeedCalcID (BandSpeedCalc)
    qint16 DefectNo = 0;  // SpeedTypeID (BandSpeedType code)
};

// One spectrum as the band computations read it.
struct BandSpectrum
{
    const SpectrumLineArray *Lines = nullptr;
    float LineSpacing = 0;  // df
    qint32 Unit = 0;        // UnitCode of the band values
    quint8 Detection = 0;   // DetectionCode 0..2
    float MeasSpeed = 0;    // measured with the spectrum
    float SavedSpeed = -1;  // saved for it; not above 0: none
};

// How a computation places the centre of a band on a spectrum.
enum class BandCentreRule {
    // The band trend: "Calculated" bands at the peak within the gap of F (or
    // near the saved speed × M), pole pass through the line frequency;
    // "Mesured" bands at MeasSpeed × M.
    Trend,
    // The baseline point the band trend appends: as Trend, but searches at the
    // saved speed itself times M and takes "Mesured" bands at `windowMeasSpeed` × M.
    AppendedBaseline,
    // The band list: "Calculated" bands at the peak within two lines of F (or
    // of F × saved speed / S); "Mesured" at F × MeasSpeed / S. Pole pass stays.
    List,
    // The automatic alarms on the baseline: every band as "Calculated" the
    // list's way, pole pass left at F.
    Alarms,
};

struct BandEvaluation
{
    float Value = 0;  // band unit
    float Centre = 0; // Hz
};

// The centre of `band` on `spectrum` by `rule`. A scaling by the shaft speed S
// is left out when S is 0 (the nominal centre stays).
float BandCentre(const BandParameters &band, const BandSpectrum &spectrum, BandCentreRule rule,
                 float windowMeasSpeed = 0);

// The band's value at `centre`: GetBandRMS over centre ± gap when the gap is
// not 0 and above df, otherwise the value GetPeakValueAt gives there.
float BandValueAt(float centre, float gap, const BandSpectrum &spectrum);

// BandCentre, then BandValueAt.
BandEvaluation EvaluateBand(const BandParameters &band, const BandSpectrum &spectrum, BandCentreRule rule,
                            float windowMeasSpeed = 0);
