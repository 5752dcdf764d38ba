#pragma once

#include "common/types.h"

#include <QtGlobal>

// Hanning-window peak interpolation at a frequency (AlgoritmOrv and its
// envelope and decibel siblings). The line arrays are read only: neighbours of
// exactly 0 are taken as 1e-10 in a local copy, so exports keep stored values.
//
// A PeakEstimate always carries the three outputs of the routine:
//  Frequency  the estimated peak frequency (Hz, never below 0), or exactly the
//             asked frequency when the nearest line is no local maximum;
//  Amplitude  the root of the sum of the squares of the three lines (display
//             unit; dB for the dB sibling), or line k itself when no peak;
//  Draw       the line height corrected for the window loss (unit of the lines
//             used); the caller's `draw` value when no peak.
// Found tells whether the nearest line was a local maximum. At the first and
// the last element the missing neighbour counts as 0 (ratio 0, nothing in the
// sum), so the offset is -0.5 or +0.5 line (a frequency below 0 becomes 0); a
// spectrum line there is taken as a maximum, an envelope line must still top
// its one neighbour. A spacing that is not above 0 or not finite, a frequency
// that is not finite, or a nearest line outside the array gives no peak
// (Amplitude the line when it exists, else 0).
struct PeakEstimate
{
    float Frequency = 0;
    float Amplitude = 0;
    float Draw = 0;
    bool Found = false;
};

// Spectrum: lines are stored velocities, converted to `unit`/`detection` first.
PeakEstimate AlgoritmOrv(const SpectrumLineArray &lines, float spacing, float frequency, qint32 unit,
                         quint8 detection, float sensitivity, float draw = 0);
// Envelope: lines used as held; with `envelopeUnit` 1 they hold dB and are
// taken back to amplitudes for the test and the sums (Amplitude comes back in
// dB, Draw is the correction times the dB value of line k).
PeakEstimate AlgoritmOrv_EN(const SpectrumLineArray &lines, float spacing, float frequency, int envelopeUnit,
                            float draw = 0);
// Envelope held in dB.
PeakEstimate AlgoritmOrv_EN_DB(const SpectrumLineArray &lines, float spacing, float frequency, float draw = 0);

// The window correction d·pi·(1-d^2)/sin(d·pi) for an offset d in lines (1 at 0).
float HanningCorrection(float offset);
