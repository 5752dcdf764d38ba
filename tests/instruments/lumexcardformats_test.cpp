/*
 * Checks how the processor's four-byte floats become IEEE singles, one value at a time through
 * toIEEE and then in place over a buffer. A small helper builds the groups from exponent, sign and
 * fraction.
 */
#include "common/bytecodec.h"
#include "instruments/lumex/lumexcardformats.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

// Byte 0 is the exponent in two's complement; byte 1 holds the sign above the top seven fraction
// bits. A negative value is (-2 + fraction / 2^23) * 2^e: e = 3 with 0x400000 gives -1.5 * 8 =
// -12.
QByteArray Dsp(int e, bool negative, quint32 fraction)
{
    QByteArray bytes(4, '\0');
    bytes[0] = char(quint8(qint8(e)));
    bytes[1] = char(((fraction >> 16) & 127) | (negative ? 128 : 0));
    bytes[2] = char((fraction >> 8) & 255);
    bytes[3] = char(fraction & 255);
    return bytes;
}

TEST(LumexCardFormats, ProcessorFloatsAsATable)
{
    struct Case
    {
        int e;
        bool negative;
        quint32 fraction;
        float value;
    };
    const Case cases[] = {
        {0, false, 0, 1.0f},
        {1, false, 0x400000, 3.0f},
        {-1, false, 0, 0.5f},
        {0, true, 0, -2.0f},
        {-1, true, 0x400000, -0.75f},
        {3, true, 0x400000, -12.0f},
        {0, true, 0x7FFFFF, -(1.0f + std::ldexp(1.0f, -23))},
        {-128, true, 0x7FFFFF, 0.0f},
        {-127, false, 0, std::ldexp(1.0f, -127)},
        {127, false, 0x7FFFFF, std::numeric_limits<float>::max()},
        {127, true, 0, 0.0f}, // -2^128 lies beyond the single range
        {127, true, 1, -std::numeric_limits<float>::max()},
    };
    for (const Case &c : cases) {
        const float got = toIEEE(Dsp(c.e, c.negative, c.fraction), 0);
        EXPECT_EQ(got, c.value) << c.e << " " << c.negative << " " << c.fraction;
    }
    EXPECT_EQ(sByteI(127), 127);
    EXPECT_EQ(sByteI(128), -128);
    EXPECT_EQ(sByteI(255), -1);
}

TEST(LumexCardFormats, BytesBeyondTheBufferReadAsZeroAndShortGroupsStay)
{
    const QByteArray one = Dsp(0, false, 0);
    // Four 0 bytes mean 1.0, so the 0.0 here shows that an incomplete group is not padded and
    // converted.
    EXPECT_EQ(toIEEE(one, 1), 0.0f);
    EXPECT_EQ(toIEEE(one, -1), 0.0f);

    QByteArray buffer = QByteArray("head") + Dsp(1, false, 0x400000) + Dsp(0, true, 0) + QByteArray("xy");
    // Ten bytes follow offset 4: two whole groups and two left over.
    ConvertProcessorFloats(buffer, 4);
    EXPECT_EQ(buffer.left(4), QByteArray("head"));
    EXPECT_EQ(GetSingle(buffer, 4), 3.0f);
    EXPECT_EQ(GetSingle(buffer, 8), -2.0f);
    EXPECT_EQ(buffer.right(2), QByteArray("xy"));
}

} // namespace
