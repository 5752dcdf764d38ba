#pragma once

#include "common/types.h"

#include <QByteArray>
#include <QtGlobal>

// The spectrum of a transfer-file record as its viewer holds it.

// The largest line count a record may claim.
constexpr qint32 MaxTransferSpectrumLines = 409600;

// Decodes `lineCount` stored lines (little-endian 32-bit floats) into `lines`,
// made anew with elements 0 .. lineCount + 5: element k (1 .. lineCount - 1)
// holds stored line k - 1; element 0, element lineCount and the five above
// it hold 0. A blob that ends early keeps the lines that fit, the others stay
// 0, and the answer is false; true when every line was read. A negative count
// gives elements 0 .. 5 and false.
bool DecodeCollectorSpectrum(const QByteArray &blob, qint32 lineCount, SpectrumLineArray &lines);

// The frequency range a spectrum plot shows, Hz: the start at least 0 and
// the end at most fMax, both floored to whole lines of `spacing`; then at
// least 20 lines apart, the start moving down first. A spectrum of fewer than
// 20 lines is shown whole (0 to fMax). Unchanged when the spacing is not
// above 0.
void LimitSpectrumRange(float &fStart, float &fEnd, float spacing, float fMax);
