/*
 * Converts the signal processor's four-byte floats to IEEE singles, either one value or a buffer
 * in place, where each converted group overwrites the four bytes it was read from.
 */
#include "instruments/lumex/lumexcardformats.h"

#include <QtEndian>

#include <cmath>
#include <cstring>

qint16 sByteI(quint8 inByte)
{
    return inByte >= 128 ? qint16(int(inByte) - 256) : qint16(inByte);
}

float toIEEE(QByteArrayView inByte, qint64 poz)
{
    if (poz < 0 || poz + 4 > inByte.size())
        return 0.0f;
    const auto byte = [&](qint64 i) { return quint8(inByte.at(poz + i)); };
    const int e = sByteI(byte(0));
    if (e == -128)
        return 0.0f;
    const qint64 f = qint64(byte(1) & 127) * 65536 + qint64(byte(2)) * 256 + byte(3);
    double value = 0;
    // Bytes 1, 64, 0, 0 have e = 1 and f = 4194304, so 12582912 × 2^-22 = 3.
    if ((byte(1) & 128) == 0)
        value = std::ldexp(double((qint64(1) << 23) + f), e - 23);
    else
        value = std::ldexp(double(128 * f - (qint64(1) << 31)), e - 30);
    const float single = float(value);
    return std::isfinite(single) ? single : 0.0f;
}

void ConvertProcessorFloats(QByteArray &buffer, qint64 from)
{
    for (qint64 at = qMax<qint64>(from, 0); at + 4 <= buffer.size(); at += 4) {
        const float value = toIEEE(buffer, at);
        quint32 bits = 0;
        std::memcpy(&bits, &value, 4);
        qToLittleEndian<quint32>(bits, buffer.data() + at);
    }
}
