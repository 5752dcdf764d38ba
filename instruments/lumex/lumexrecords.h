#pragma once

#include "common/decoderesult.h"
#include "database/measurementrecords.h"

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

// The measurement files of the Lumex collector (little-endian). A spectrum
// file: date YYYYMMDD at 0, time HHMMSS at 4, unit at 12, Fmax at 16, speed at
// 20, line count at 32, BC at 52, 40 characters of inspection codes at 60,
// the lines (RMS, in the unit at 12) from 100. A time signal: speed at 8, unit
// at 32, BC at 40, 16,384 samples from 48. An envelope: speed at 8, unit
// (16-bit) at 12, detection (16-bit) at 20, 1,024 lines at 1 Hz from 48.

inline constexpr qint64 kLumexSpectrumHeaderBytes = 100;
inline constexpr qint64 kLumexTimeSignalBytes = 48 + 65536;
inline constexpr qint64 kLumexEnvelopeBytes = 48 + 4096;

// The date serial of a date field YYYYMMDD and a time field HHMMSS (padded to
// six digits). A month above 12 or a day beyond the month carries on. None
// when the date field has fewer than 7 digits, a part is not a number or the
// date falls outside the years 100 to 9999: the file then holds inspection
// codes only.
std::optional<double> DecodeLumexDate(qint32 date, qint32 time);

// Line count and spacing of a spectrum of upper frequency `fmax`: 6,400 lines
// at 2.5 Hz above 3,200 Hz up to 16,000 Hz; at 0.5 Hz above 200 Hz, at or
// below 0 or above 16,000; up to 200 Hz, the block's own count at 0.125 Hz on
// a collector with named lists, else 6,400 at 0.03125 Hz.
struct LumexLineRule
{
    qint32 Lines = 6400;
    float Spacing = 0.5f;
};
LumexLineRule LumexSpectrumLines(float fmax, qint32 blockLines, bool namedList);

// The inspection codes of a spectrum file as written (NUL as blank, trimmed);
// empty when the block is shorter than its header.
QString LumexInspectionCodesText(QByteArrayView block);

// What made a decoder refuse a block. The serial unload treats the two
// apart: a block short of its lines (or samples) is read again as a failed
// read, one whose header cannot be taken waits for the next pass as it is.
enum class LumexBlockFault
{
    None,
    Header, // shorter than the spectrum's header, no date, or a header value out of range
    Data,   // too short for its lines or samples
};

// A spectrum file into one record (FlagByte 0, velocities in SpecData, the
// overall values; unit 8 becomes 7). `expandCodes` turns the inspection
// codes into the record's note. Refused, naming the reason, when the block
// is shorter than its header or its lines, the date cannot be read, or a
// header value is out of range (offsets 8, 12 and 32 outside 16 bits, the
// unit outside 0..255); `fault` then says which.
DecodeResult<MeasurementRecord> DecodeLumexSpectrum(QByteArrayView block, double transDate, bool namedList,
                                                    const std::function<QString(const QString &)> &expandCodes,
                                                    LumexBlockFault *fault = nullptr);
// A time-signal file (FlagByte -1, the samples as they came, totals -1) and
// an envelope file (FlagByte -1, 1,024 lines, the acceleration totals and
// the highest line), dated by their direction's spectrum. Speed and BC come
// from the file's own header. Refused when the block is too short (Data) or
// the time signal's unit or the envelope's detection is outside 0..255
// (Header).
DecodeResult<MeasurementRecord> DecodeLumexTimeSignal(QByteArrayView block, double measDate, double transDate,
                                                      LumexBlockFault *fault = nullptr);
DecodeResult<MeasurementRecord> DecodeLumexEnvelope(QByteArrayView block, double measDate, double transDate,
                                                    LumexBlockFault *fault = nullptr);
