#include "common/spectrumblock.h"

#include "common/bytereaders.h"
#include "common/units.h"

#include <QtEndian>

#include <cmath>
#include <cstring>

namespace {


void writeSingle(QByteArray &out, qint64 at, float value)
{
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int k = 0; k < 4; ++k)
        out[at + k] = char((bits >> (8 * k)) & 0xFF);
}

// A finite input turned infinite is an overflow of the single range.
bool overflowed(float result, float input)
{
    return std::isinf(result) && !std::isinf(input);
}

} // namespace

bool SpectrumOverallValues(QByteArrayView input, qint32 start, qint32 count, qint16 &unitCode, qint16 detection,
                           QByteArray &velocityBlock, qint32 &outCount, float spacing, SpectrumOverall &overall)
{
    outCount = count;
    overall = SpectrumOverall();
    if (unitCode == 8)
        unitCode = 7;
    if (count < 0 || start < 0)
        return false;

    // Bounds are settled once; the lines are then read and written in place
    // (this runs for every stored spectrum).
    const qint64 readable = input.size() >= start ? (input.size() - start) / 4 : 0;
    const qint64 writable = velocityBlock.size() / 4;
    const char *in = input.data() + (input.size() >= start ? start : 0);
    char *out = count > 0 ? velocityBlock.data() : nullptr;
    float d = 0, v = 0, a = 0;
    float sumD = 0, sumV = 0, sumA = 0;
    for (qint32 i = 0; i < count; ++i) {
        if (i >= readable || i >= writable)
            return false;
        const float f = float(double(spacing) * (double(i) + 1.0));
        float g = qFromLittleEndian<float>(in + 4 * qint64(i));
        if (detection == 1)
            g = float(g / Sqrt2);
        else if (detection == 2)
            g = float(g / (2.0 * Sqrt2));
        const double w = double(f) * TwoPi;
        switch (unitCode) {
        case 0:
            v = float(g / w);
            d = float(v / w);
            a = float(g / 9810.0);
            break;
        case 1:
            v = float(g * 9810.0 / w);
            d = float(v / w);
            a = g;
            break;
        case 2:
            d = float(g / w);
            v = g;
            a = float(w * g / 9810.0);
            break;
        case 3:
            d = float(g * 1000.0 / w);
            v = float(g * 1000.0);
            a = float(w * g * 1000.0 / 9810.0);
            break;
        case 4:
            d = float(g * 25.4 / w);
            v = float(g * 25.4);
            a = float(w * g * 25.4 / 9810.0);
            break;
        case 5:
        case 6:
        case 7:
            d = unitCode == 5 ? float(g / 1000.0) : unitCode == 6 ? g : float(g * 25.4 / 1000.0);
            v = float(w * d);
            a = float(w * v / 9810.0);
            break;
        case 9:
            d = v = a = g;
            break;
        default:
            break; // D, V and A of the previous line
        }
        if (overflowed(d, g) || overflowed(v, g) || overflowed(a, g))
            return false;
        qToLittleEndian<float>(v, out + 4 * qint64(i));
        if (v > overall.ValuePeakMaxV) {
            overall.ValuePeakMaxV = v;
            overall.FreqPeakMaxV = float(double(spacing) * i);
        }
        sumD = float(double(sumD) + double(d) * d);
        sumV = float(double(sumV) + double(v) * v);
        sumA = float(double(sumA) + double(a) * a);
        if (overflowed(sumD, d) || overflowed(sumV, v) || overflowed(sumA, a))
            return false;
    }
    overall.TotalRMSD = float(std::sqrt(double(sumD)));
    overall.TotalRMSV = float(std::sqrt(double(sumV)));
    overall.TotalRMSA = float(std::sqrt(double(sumA)));
    overall.TotalPeakD = float(overall.TotalRMSD * Sqrt2);
    overall.TotalPeakV = float(overall.TotalRMSV * Sqrt2);
    overall.TotalPeakA = float(overall.TotalRMSA * Sqrt2);
    return true;
}

bool ConvertSpectrumBlob(QByteArrayView input, qint32 start, qint16 layout, qint32 count, qint16 unitCode,
                         QByteArray &output)
{
    int size = 0, ampAt = 0, phaseAt = 0;
    switch (layout) {
    case 0:
        size = 12, ampAt = 4, phaseAt = 8;
        break;
    case 1:
        size = 20, ampAt = 4, phaseAt = 8;
        break;
    case 2:
        size = 20, ampAt = 12, phaseAt = 16;
        break;
    default:
        return false;
    }
    if (count < 0 || start < 0)
        return false;
    for (qint32 i = 0; i < count; ++i) {
        const qint64 rec = qint64(start) + qint64(size) * i;
        if (!FieldsInside(input.size(), rec, 1, size) || !FieldsInside(output.size(), 12 * qint64(i), 1, 12))
            return false;
        const float f = *ReadSingleAt(input, rec);
        const float amp = *ReadSingleAt(input, rec + ampAt);
        const float phase = *ReadSingleAt(input, rec + phaseAt);
        const double w = double(f) * TwoPi;
        double v = amp;
        switch (unitCode) {
        case 0:
            v = f == 0.0f ? 0.0 : amp / w;
            break;
        case 1:
            v = f == 0.0f ? 0.0 : double(float(amp * 9810.0)) / w;
            break;
        case 2:
        case 9:
            v = amp;
            break;
        case 3:
            v = amp * 1000.0;
            break;
        case 4:
            v = amp * 25.4;
            break;
        case 5:
            v = w * (amp / 1000.0);
            break;
        case 6:
            v = w * amp;
            break;
        case 7:
        case 8:
            v = w * (amp * 25.4 / 1000.0);
            break;
        default:
            break;
        }
        const float vs = float(v);
        if (overflowed(vs, amp))
            return false;
        writeSingle(output, 12 * qint64(i), f);
        writeSingle(output, 12 * qint64(i) + 4, vs);
        writeSingle(output, 12 * qint64(i) + 8, phase);
    }
    return true;
}
