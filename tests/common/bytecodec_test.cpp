/*
 * Checks byte-level helpers against hand-written byte strings: little-endian readers, writers into
 * a fixed buffer, a 16-bit check value and a conversion between seconds and day numbers. The At
 * readers answer with an optional, while the Get readers return 0 and clear an ok flag on failure.
 * The Put writers share the global BufferCursor, so a test sets it before writing; success moves
 * it by the bytes written and refusal leaves it where it was. The check value is compared both
 * with fixed answers and with a plain byte-at-a-time calculation.
 */
#include "common/bytecodec.h"
#include "common/bytereaders.h"

#include <QRandomGenerator>
#include <QTimer>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {
// Takes ints because a constant such as 0xFE in a list of signed chars would be a narrowing error.
// The cast keeps the low eight bits, so 0xFE is stored as the byte FE whether char is signed or
// not.
QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray b;
    for (int v : list)
        b.append(char(v));
    return b;
}
} // namespace

TEST(ByteReaders, LittleEndianKnownAnswers)
{
    EXPECT_EQ(BytesToLong(0xFF, 0xFF, 0xFF, 0xFF), -1);
    EXPECT_EQ(BytesToLong(0x01, 0, 0, 0), 1);
    EXPECT_EQ(BytesToLong(0, 0x01, 0, 0), 256);
    // The last byte is the most significant and carries the sign: 0x80 there gives 0x80000000, the
    // smallest qint32.
    EXPECT_EQ(BytesToLong(0, 0, 0, 0x80), std::numeric_limits<qint32>::min());
    EXPECT_EQ(BytesToInteger(0xFF, 0xFF), -1);
    EXPECT_EQ(BytesToInteger(0x00, 0x80), -32768);
    EXPECT_EQ(BytesToInteger(0xFF, 0x7F), 32767);
    EXPECT_EQ(BytesToInteger(0x00, 0xFF), -256);
    EXPECT_EQ(BytesToSingle(0x00, 0x00, 0x80, 0x3F), 1.0f);
    // NaN compares unequal even to itself, so this needs isnan rather than EXPECT_EQ.
    EXPECT_TRUE(std::isnan(BytesToSingle(0x00, 0x00, 0xC0, 0x7F)));
    EXPECT_TRUE(std::isinf(BytesToSingle(0x00, 0x00, 0x80, 0x7F)));
}

TEST(ByteReaders, OffsetReadersRefuseFieldsOutsideTheBuffer)
{
    const QByteArray b = bytes({0x01, 0x00, 0x00, 0x00, 0xFE, 0xFF});
    EXPECT_EQ(ReadLongAt(b, 0), 1);
    EXPECT_EQ(ReadIntegerAt(b, 4), -2);
    EXPECT_FALSE(ReadLongAt(b, 3).has_value()); // ends past the buffer
    EXPECT_FALSE(ReadIntegerAt(b, 5).has_value());
    EXPECT_FALSE(ReadSingleAt(b, -1).has_value());
    // Adding the field width to this offset would overflow qint64, yet the answer must still be an
    // empty optional.
    EXPECT_FALSE(ReadSingleAt(b, std::numeric_limits<qint64>::max()).has_value());
    EXPECT_FALSE(ReadLongAt(QByteArray(), 0).has_value());
    EXPECT_FALSE(FieldsInside(100, 0, std::numeric_limits<qint64>::max(), 4));
    // Two 4-byte fields from offset 0 end exactly at 8 and fit; from offset 1 they would end at 9.
    // The huge count above would overflow if multiplied by 4.
    EXPECT_TRUE(FieldsInside(8, 0, 2, 4));
    EXPECT_FALSE(FieldsInside(8, 1, 2, 4));
}

TEST(ByteCodec, WritersAdvanceTheCursorAndCheckTheBuffer)
{
    QByteArray buf(8, '\0');
    BufferCursor = 0;
    ASSERT_TRUE(PutInt16(-2, buf));
    ASSERT_TRUE(PutInt32(1, buf));
    ASSERT_TRUE(PutByte(0x7A, buf));
    // 2 + 4 + 1 bytes were written, one after the other without padding.
    EXPECT_EQ(BufferCursor, 7);
    EXPECT_EQ(buf.left(7), bytes({0xFE, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x7A}));
    // A 4-byte field at 7 does not fit: nothing written, cursor kept.
    EXPECT_FALSE(PutSingle(1.0f, buf));
    EXPECT_EQ(BufferCursor, 7);
    EXPECT_EQ(buf.at(7), '\0');

    BufferCursor = 0;
    ASSERT_TRUE(PutSingle(1.0f, buf));
    EXPECT_EQ(buf.left(4), bytes({0x00, 0x00, 0x80, 0x3F}));

    // A negative cursor is refused, and so is one at the qint32 maximum, where cursor + 1 would
    // overflow.
    BufferCursor = -1;
    EXPECT_FALSE(PutByte(1, buf));
    BufferCursor = std::numeric_limits<qint32>::max();
    EXPECT_FALSE(PutByte(1, buf));
}

TEST(ByteCodec, PutTextOneByteACharacter)
{
    QByteArray buf(6, '\0');
    BufferCursor = 0;
    ASSERT_TRUE(PutText(QStringLiteral("A\tB"), buf));
    EXPECT_EQ(BufferCursor, 3);
    // The tab, a control character, comes out as 0x3F, a question mark, and still takes one byte.
    EXPECT_EQ(buf.left(3), bytes({0x41, 0x3F, 0x42}));
    // U+00E9 fits in a byte and is kept, U+20AC is cut to its low byte AC, and U+0100, whose low
    // byte is 00, becomes a question mark.
    ASSERT_TRUE(PutText(QString(QChar(0x00E9)) + QChar(0x20AC) + QChar(0x0100), buf));
    EXPECT_EQ(buf.mid(3, 3), bytes({0xE9, 0xAC, 0x3F}));
    EXPECT_EQ(BufferCursor, 6);
    // Empty text succeeds even with the cursor at the end of the buffer.
    ASSERT_TRUE(PutText(QString(), buf));
    EXPECT_EQ(BufferCursor, 6);

    // Characters before the first one outside are written; the cursor stays.
    QByteArray small(2, '\0');
    BufferCursor = 0;
    EXPECT_FALSE(PutText(QStringLiteral("XYZ"), small));
    EXPECT_EQ(small, QByteArray("XY"));
    EXPECT_EQ(BufferCursor, 0);
}

TEST(ByteCodec, ReadersAtAnIndex)
{
    const QByteArray b = bytes({0xFE, 0xFF, 0x00, 0x00, 0x80, 0x3F});
    bool ok = false;
    EXPECT_EQ(GetInt16(b, 0, &ok), -2);
    EXPECT_TRUE(ok);
    EXPECT_EQ(GetSingle(b, 2, &ok), 1.0f);
    // The bytes FE FF 00 00 give 65534: the 16-bit value -2 read above must not be sign-extended
    // here.
    EXPECT_EQ(GetInt32(b, 0, &ok), qint32(0x0000FFFE));
    EXPECT_EQ(GetInt32(b, 3, &ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(GetInt16(b, -2, &ok), 0);
    EXPECT_FALSE(ok);
}

// The check value of longer data, whatever its length, is the one the
// byte-by-byte steps give (the long path takes eight bytes at a time, and
// long ranges in four parts side by side).
TEST(ByteCodec, CheckValueOfLongDataFollowsTheByteSteps)
{
    // Reference calculation. For the single byte 00, c goes from FFFF to 0FFF after the shift by 4
    // and to 0F87 after the shift by 5; swapped that is 870F, and FFFF - 870F = 78F0, the known
    // answer in the next test.
    const auto byteSteps = [](const QByteArray &data) {
        quint16 c = 0xFFFF;
        for (const char ch : data) {
            quint16 x = quint16((c >> 8) | (c << 8));
            x ^= quint16(quint8(ch) << 8);
            x ^= quint16((x << 4) & 0xF000);
            x ^= quint16((x & 0xFF00) >> 5);
            c = x;
        }
        return qint32(0xFFFF - quint16((c >> 8) | (c << 8)));
    };
    // Without the i >> 7 term the pattern would repeat after 256 bytes, and blocks taken in the
    // wrong order could go unnoticed.
    QByteArray data;
    for (int i = 0; i < 13000; ++i)
        data.append(char(((i * 37 + 11) ^ (i >> 7)) & 0xFF));
    for (const int n : {1, 7, 8, 9, 15, 16, 17, 63, 64, 511, 512, 513, 543, 999, 1000, 4097, 12804, 13000}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(ComputeCrc16(data, n), byteSteps(data.left(n)));
        // The range runs from index 1 up to but not including n, so n = 1 is an empty range with
        // check value 0.
        EXPECT_EQ(RangeCrc16(data, 1, n), n > 1 ? byteSteps(data.mid(1, n - 1)) : 0);
    }
}

TEST(ByteCodec, CheckValueKnownAnswers)
{
    struct Case {
        QByteArray data;
        qint32 expected;
    };
    const Case cases[] = {
        {QByteArray(), 0x0000},
        {QByteArray("abc"), 0xF76D},
        {QByteArray("123456789"), 0x4777},
        {bytes({0x00}), 0x78F0},
        {bytes({0xFF}), 0x00FF},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.data.toHex().toStdString());
        bool ok = false;
        EXPECT_EQ(ComputeCrc16(c.data, qint32(c.data.size()), &ok), c.expected);
        EXPECT_TRUE(ok);
    }
    bool ok = true;
    // A count past the end fails, but a negative count is taken as no data: it gives 0 with ok
    // set.
    EXPECT_EQ(ComputeCrc16(QByteArray("abc"), 4, &ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ComputeCrc16(QByteArray("abc"), -5, &ok), 0);
    EXPECT_TRUE(ok);
}

TEST(ByteCodec, AppendCrc16StoresLowByteFirst)
{
    QByteArray frame = bytes({0x3C, 0x14, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_TRUE(AppendCrc16(frame, 9));
    ASSERT_EQ(frame.size(), 12);
    // The check value 0x678E is stored as 8E 67 and followed by a zero byte, which makes 9 + 3 =
    // 12 bytes.
    EXPECT_EQ(quint8(frame.at(9)), 0x8E);
    EXPECT_EQ(quint8(frame.at(10)), 0x67);
    EXPECT_EQ(frame.at(11), '\0');

    // A count beyond the buffer or below zero is refused and cuts nothing.
    for (const qint32 n : {3, -1, -5}) {
        SCOPED_TRACE(n);
        QByteArray shortBuffer("ab");
        EXPECT_FALSE(AppendCrc16(shortBuffer, n));
        EXPECT_EQ(shortBuffer, QByteArray("ab"));
    }
}

TEST(ByteCodec, Seconds1980Conversions)
{
    // The day number of second 0. Dates count in days, so one second is 1/86400.
    const double day = 29221.0;
    EXPECT_DOUBLE_EQ(SecondsToDate(0), day);
    EXPECT_NEAR(SecondsToDate(86399), day + 86399.0 / 86400.0, 1e-9);
    EXPECT_DOUBLE_EQ(SecondsToDate(86400), day + 1);
    EXPECT_NEAR(SecondsToDate(-1), day - 1.0 / 86400.0, 1e-9);

    struct Case {
        double date;
        qint32 seconds;
    };
    // Dates round to the nearest second: 0.4 s past the start gives 0 and 0.6 s gives 1.
    const Case cases[] = {
        {day + 0.4 / 86400.0, 0},
        {day + 0.6 / 86400.0, 1},
        {day - 1.0 / 86400.0, -1},
        {day + 86399.0 / 86400.0, 86399},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.seconds);
        bool ok = false;
        EXPECT_EQ(DateToSeconds(c.date, &ok), c.seconds);
        EXPECT_TRUE(ok);
    }
    // Every second of a spread of the range comes back unchanged.
    for (qint64 s = std::numeric_limits<qint32>::min(); s <= std::numeric_limits<qint32>::max(); s += 99991 * 997) {
        bool ok = false;
        // s is 64 bits wide because the last step of the loop passes the qint32 maximum.
        ASSERT_EQ(DateToSeconds(SecondsToDate(qint32(s)), &ok), s);
    }
    bool ok = true;
    // 2048-01-19 03:14:08 is one second past the range.
    EXPECT_EQ(DateToSeconds(SecondsToDate(std::numeric_limits<qint32>::max()) + 1.0 / 86400.0, &ok), 0);
    EXPECT_FALSE(ok);
    DateToSeconds(std::nan(""), &ok);
    EXPECT_FALSE(ok);
}

TEST(ByteCodec, RandomAndTruncatedBuffersNeverReadOutside)
{
    // The fixed seed makes a failing round repeatable.
    QRandomGenerator rng(1234);
    for (int round = 0; round < 2000; ++round) {
        const int size = int(rng.bounded(12));
        QByteArray buf(size, '\0');
        for (int i = 0; i < size; ++i)
            buf[i] = char(rng.bounded(256));
        const qint32 index = qint32(rng.bounded(-4, 16));
        bool ok = false;
        GetInt32(buf, index, &ok);
        EXPECT_EQ(ok, index >= 0 && index + 4 <= size);
        GetInt16(buf, index, &ok);
        GetSingle(buf, index, &ok);
        ComputeCrc16(buf, index, &ok);
        // Used as a count, a negative index means no data and succeeds, unlike the readers above,
        // so the lower bound is missing here.
        EXPECT_EQ(ok, index <= size);
        ReadLongAt(buf, index);
        BufferCursor = index;
        const qint32 before = BufferCursor;
        if (!PutInt32(qint32(rng.generate()), buf)) {
            EXPECT_EQ(BufferCursor, before);
        }
        PutText(QStringLiteral("abcdef"), buf);
        EXPECT_EQ(buf.size(), size);
    }
}

TEST(ByteCodec, WaitSecondsLetsPendingEventsRun)
{
    bool ran = false;
    QTimer::singleShot(0, [&ran] { ran = true; });
    // The zero timer fires from the event loop, so even a wait of 0 seconds has to process events
    // once.
    WaitSeconds(0);
    EXPECT_TRUE(ran);
}
