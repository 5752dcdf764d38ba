#pragma once

#include "common/types.h"

#include <QtGlobal>

// Peak searches on a stored spectrum (velocity lines, element i at i × df Hz).
// Search ranges are formed in the line spacing's own resolution: the bounds
// are round((f ∓ w) / df), halves to even, so a fine spectrum keeps its window.
// Lines compared for the choice of the highest line are the stored values; the
// interpolation converts lines to `unit`/`detection` (sensitivity 1). The line
// arrays are never changed.

enum class PeakSearchOutcome {
    Found,      // Frequency holds the refined peak frequency
    NotMaximum, // the highest line of the range is no local maximum (or no line above 0)
    EmptyRange, // spacing 0, no array, or a range of at most one line: nothing searched
};

struct PeakSearchResult
{
    float Frequency = 0; // Found: refined Hz; NotMaximum: -1; EmptyRange: the frequency asked
    PeakSearchOutcome Outcome = PeakSearchOutcome::EmptyRange;
    bool found() const { return Outcome == PeakSearchOutcome::Found; }
};

// The lines of f ± w: bounds round((f ∓ w) / df), halves to even, clamped to
// 1 .. upperIndex − 1 (upperIndex the highest index of the array). Empty
// (Lower > Upper) when df is not above 0 or a value is not finite.
struct LineRange
{
    qint64 Lower = 1;
    qint64 Upper = 0;
    bool IsEmpty() const { return Lower > Upper; }
};
LineRange LinesAround(double f, double w, float df, qsizetype upperIndex);

// The offset of a peak from its line, in lines, from the ratios of the line to
// its right and its left neighbour (Hanning window); 0 when they are equal.
float PeakLineOffset(float rightRatio, float leftRatio);

// Hanning correction of line `index` (rounded, halves to even) from its two
// neighbours: k·df + δ·df (not below 0), or -1 when the line is no local
// maximum or has no two neighbours in the array.
float InterpolatePeak(const SpectrumLineArray &lines, float df, float index, qint32 unit, quint8 detection);

// The refined frequency of the highest line within two lines of `f`. When `f`
// is 0 on entry it is first set to the frequency of the highest line of the
// whole array (it stays 0 when no line is above 0).
PeakSearchResult FindPeakNear(const SpectrumLineArray &lines, float &f, float df, qint32 unit, quint8 detection);

// The refined frequency of the highest line within f ± tolerance (Hz); `f`
// itself when df is not above 0, the tolerance is 0, the range is empty or the
// line is no local maximum.
float FindPeakInTolerance(const SpectrumLineArray &lines, float f, float df, qint32 unit, quint8 detection,
                          float tolerance);

// The peak value at `f`: true when line round(f/df) is a strict local maximum,
// with `value` the root of the squares of the three converted lines and
// `frequency` the interpolated one; otherwise false, `value` the converted line
// and `frequency` k·df. A spacing of 0, a frequency that is not finite or a line
// outside the array: false, value 0, frequency f.
bool GetPeakValueAt(const SpectrumLineArray &lines, float f, float df, float &value, float &frequency, qint32 unit,
                    quint8 detection);
