#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

// Conversion of instrument spectra and coast-down records into the stored form
// (velocity in mm/s RMS; raw values for unit 9), with the overall values stored
// beside a spectrum. Blocks are little-endian 32-bit floats.

// The eight overall values of a spectrum, named after the Data columns.
struct SpectrumOverall {
    float ValuePeakMaxV = 0; // largest velocity line, mm/s
    float FreqPeakMaxV = 0;  // its frequency: spacing x index of the first such line, Hz
    float TotalRMSD = 0;     // sqrt(sum D^2), mm
    float TotalRMSV = 0;     // sqrt(sum V^2), mm/s
    float TotalRMSA = 0;     // sqrt(sum A^2), g
    float TotalPeakD = 0;    // each RMS total x sqrt 2
    float TotalPeakV = 0;
    float TotalPeakA = 0;
};

// Converts `count` lines (line i is the float at start + 4i of `input`, in unit
// `unitCode` and detection `detection`: 1 peak, 2 peak-to-peak, others RMS) into
// RMS velocity; line i is converted at frequency spacing x (i + 1). Writes line i
// of the result at 4i of `velocityBlock`, which the caller sizes (4 bytes a line).
// Unit 8 "thou" is changed to 7 "mils" in the caller's variable. A unit outside
// 0..9 (and 8) keeps the previous line's D, V, A.
// Returns false at the first fault (negative count, input ending inside a line,
// output too small, a value overflowing a single); what was written stays.
bool SpectrumOverallValues(QByteArrayView input, qint32 start, qint32 count, qint16 &unitCode, qint16 detection,
                           QByteArray &velocityBlock, qint32 &outCount, float spacing, SpectrumOverall &overall);

// Rewrites `count` coast-down points of the Pendix balancer as 12-byte
// CoastDownPoints (speed Hz, velocity mm/s, phase degrees) at 12i of `output`
// (sized by the caller). Layouts: 0 records of 12 bytes (speed, amplitude, phase);
// 1 records of 20 bytes, first channel (amplitude at 4, phase at 8); 2 records of
// 20 bytes, second channel (amplitude at 12, phase at 16). Returns false at the
// first fault (unknown layout, negative count, a record ending beyond the input,
// output too small, overflow); earlier points stay written.
bool ConvertSpectrumBlob(QByteArrayView input, qint32 start, qint16 layout, qint32 count, qint16 unitCode,
                         QByteArray &output);
