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
// Envelope lines as held; amplitudes in that unit.
void BuildEnvelopePeakList(qint32 count, const SpectrumLineArray &lines, float spacing, PeakList &list);
