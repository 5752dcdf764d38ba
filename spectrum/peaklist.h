#pragma once

#include "common/types.h"

#include <QtGlobal>
#include <vector>

// The largest interpolated peaks of a spectrum or envelope spectrum.
// Both arrays run from 0 to n (the upper index of the line array); index 0 and
// index n stay 0; indices 1..N hold the N largest candidates in falling
// amplitude (zeros after them when there are fewer).
struct PeakList
{
    std::vector<float> PeakFrequency; // Hz
    std::vector<float> PeakAmplitude;
};

// Spectrum lines as stored (mm/s RMS); amplitudes in `unit`/`detection`
// (sensitivity 1). The lines are not changed. An empty array leaves `list` as it was.
void BuildPeakList(qint32 count, const SpectrumLineArray &lines, float spacing, qint32 unit, quint8 detection,
                   PeakList &list);
// The first `count` entries of BuildPeakList's list of the same lines, the
// same values bit for bit: indices 0 .. min(count, n) of its arrays, without
// ordering or even building the rest.
void BuildHighestPeaks(qint32 count, const SpectrumLineArray &lines, float spacing, qint32 unit, quint8 detection,
                       PeakList &list);
// Envelope lines as held; amplitudes in that unit.
void BuildEnvelopePeakList(qint32 count, const SpectrumLineArray &lines, float spacing, PeakList &list);

// The ordering step of both lists, on arrays indexed 0 .. n: for d = 1 ..
// min(count, n - 1) in turn, index d trades places with each later index
// below n whose amplitude is strictly larger than what d holds at that moment
// (a NaN never is), each frequency moving with its amplitude. So indices 1 ..
// count end up largest first, and equal amplitudes and the indices behind
// them are left in the order those trades leave them. Index 0 and index n are
// not touched; the arrays are read up to the shorter one's end.
void OrderPeakCandidates(qint32 count, std::vector<float> &amplitude, std::vector<float> &frequency);
