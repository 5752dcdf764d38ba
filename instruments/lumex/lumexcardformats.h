#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

// Numbers of the Lumex memory card's measurement files, written by the
// collector's signal processor: four-byte floats of its own form. Byte 0 is
// the exponent e (signed), bit 7 of byte 1 the sign s, the rest of bytes 1 to
// 3 the 23-bit fraction f. The value is 0 for e = -128, (1 + f / 2^23) × 2^e
// for s = 0 and (-2 + f / 2^23) × 2^e for s = 1.

// A byte as a signed 8-bit value: 0..127 unchanged, 128..255 give -128..-1.
qint16 sByteI(quint8 inByte);

// The processor float whose four bytes start at `poz`, as the nearest IEEE
// single (small values become subnormal). 0 for e = -128, for bytes beyond
// the buffer and for the one value beyond the single range (-2^128).
float toIEEE(QByteArrayView inByte, qint64 poz);

// Replaces every whole group of four bytes from `from` on (at from + 4j) by
// the little-endian IEEE single toIEEE gives for it; a shorter group at the
// end stays as read.
void ConvertProcessorFloats(QByteArray &buffer, qint64 from);
