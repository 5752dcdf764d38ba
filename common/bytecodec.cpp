#include "common/bytecodec.h"

#include "common/bytereaders.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

qint32 BufferCursor = 0;

namespace {

// Writes `width` bytes of `value` (little-endian) at the cursor when they fit and
// the cursor can advance without leaving the int32 range.
bool putLittleEndian(quint32 value, int width, QByteArray &buffer)
{
    if (!FieldsInside(buffer.size(), BufferCursor, 1, width))
        return false;
    if (qint64(BufferCursor) + width > std::numeric_limits<qint32>::max())
        return false;
    for (int k = 0; k < width; ++k)
        buffer[BufferCursor + k] = char((value >> (8 * k)) & 0xFF);
    BufferCursor += width;
    return true;
}

quint32 getLittleEndian(QByteArrayView buffer, qint32 index, int width, bool *ok)
{
    const bool inside = FieldsInside(buffer.size(), index, 1, width);
    if (ok)
        *ok = inside;
    if (!inside)
        return 0;
    quint32 v = 0;
    for (int k = 0; k < width; ++k)
        v |= quint32(quint8(buffer[index + k])) << (8 * k);
    return v;
}

} // namespace

bool PutByte(quint8 value, QByteArray &buffer)
{
    return putLittleEndian(value, 1, buffer);
}

bool PutInt16(qint16 value, QByteArray &buffer)
{
    return putLittleEndian(quint16(value), 2, buffer);
}

bool PutInt32(qint32 value, QByteArray &buffer)
{
    return putLittleEndian(quint32(value), 4, buffer);
}

bool PutSingle(float value, QByteArray &buffer)
{
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return putLittleEndian(bits, 4, buffer);
}

bool PutText(const QString &text, QByteArray &buffer)
{
    const qint64 n = text.size();
    if (BufferCursor < 0)
        return n == 0;
    for (qint64 k = 0; k < n; ++k) {
        const qint64 pos = qint64(BufferCursor) + k;
        if (pos >= buffer.size())
            return false;
        quint8 b = quint8(text.at(k).unicode() & 0xFF);
        if (b < 32)
            b = 63;
        buffer[pos] = char(b);
    }
    if (qint64(BufferCursor) + n > std::numeric_limits<qint32>::max())
        return false;
    BufferCursor += qint32(n);
    return true;
}

qint32 GetInt32(QByteArrayView buffer, qint32 index, bool *ok)
{
    return qint32(getLittleEndian(buffer, index, 4, ok));
}

qint16 GetInt16(QByteArrayView buffer, qint32 index, bool *ok)
{
    return qint16(quint16(getLittleEndian(buffer, index, 2, ok)));
}

float GetSingle(QByteArrayView buffer, qint32 index, bool *ok)
{
    const quint32 bits = getLittleEndian(buffer, index, 4, ok);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

namespace {

template <typename T>
bool getNext(T &value, QByteArrayView buffer, T (*reader)(QByteArrayView, qint32, bool *))
{
    bool ok = false;
    const T v = reader(buffer, BufferCursor, &ok);
    if (!ok || qint64(BufferCursor) + qint64(sizeof(T)) > std::numeric_limits<qint32>::max())
        return false;
    value = v;
    BufferCursor += qint32(sizeof(T));
    return true;
}

quint8 getByteAt(QByteArrayView buffer, qint32 index, bool *ok)
{
    return quint8(getLittleEndian(buffer, index, 1, ok));
}

} // namespace

bool GetNextByte(quint8 &value, QByteArrayView buffer)
{
    return getNext<quint8>(value, buffer, getByteAt);
}

bool GetNextInt16(qint16 &value, QByteArrayView buffer)
{
    return getNext<qint16>(value, buffer, GetInt16);
}

bool GetNextInt32(qint32 &value, QByteArrayView buffer)
{
    return getNext<qint32>(value, buffer, GetInt32);
}

bool GetNextSingle(float &value, QByteArrayView buffer)
{
    return getNext<float>(value, buffer, GetSingle);
}

bool PutFixedText(const QString &text, QByteArray &buffer, int width, bool trim)
{
    if (width < 1 || width > 255 || !FieldsInside(buffer.size(), BufferCursor, width, 2)
        || qint64(BufferCursor) + 2 * width > std::numeric_limits<qint32>::max())
        return false;
    // Untrimmed fields hold fixed-length texts: a shorter one is space-padded.
    const QString source = trim ? text.trimmed() + QLatin1Char(' ') : text.leftJustified(width - 1, QLatin1Char(' '));
    const qsizetype k = std::min<qsizetype>(source.size(), width - 1);
    for (int u = 0; u < width; ++u) {
        const quint16 code = u < k ? source.at(u).unicode() : 0;
        buffer[BufferCursor + 2 * u] = char(code & 0xFF);
        buffer[BufferCursor + 2 * u + 1] = char(code >> 8);
    }
    BufferCursor += 2 * width;
    return true;
}

std::optional<QString> ReadUtf16At(QByteArrayView buffer, qint64 index, qint64 units)
{
    if (units < 0 || !FieldsInside(buffer.size(), index, units, 2))
        return std::nullopt;
    QString text(units, Qt::Uninitialized);
    for (qint64 u = 0; u < units; ++u)
        text[u] = QChar(quint16(quint8(buffer[index + 2 * u]) | (quint8(buffer[index + 2 * u + 1]) << 8)));
    return text;
}

bool GetFixedText(QString &destination, QByteArrayView buffer, int width)
{
    if (width < 1 || width > 255 || qint64(BufferCursor) + 2 * width > std::numeric_limits<qint32>::max())
        return false;
    const auto units = ReadUtf16At(buffer, BufferCursor, width);
    if (!units)
        return false;
    BufferCursor += 2 * width;
    const qsizetype end = units->indexOf(QChar(0));
    const QString text = (end < 0 ? *units : units->left(end)).trimmed();
    if (!text.isEmpty())
        destination = text;
    return true;
}

qint32 RangeCrc16(QByteArrayView buffer, qint32 start, qint32 end, bool *ok)
{
    if (ok)
        *ok = true;
    if (end <= start)
        return 0;
    if (start < 0 || end > buffer.size()) {
        if (ok)
            *ok = false;
        return 0;
    }
    return ComputeCrc16(buffer.sliced(start), end - start, ok);
}

namespace {

// Each step of the check value swaps its bytes, adds the byte to the new high
// byte and mixes that byte in by shifts and exclusive ors: the new value is
// the old high byte plus a term of (old low byte ^ byte) alone, taken from a
// table of the 256 terms (terms[0]). The steps are linear, so eight bytes go
// at once: terms[k] is a term carried on through k more steps of zero bytes.
using Crc16Terms = std::array<std::array<quint16, 256>, 8>;

const Crc16Terms &crc16Terms()
{
    static const Crc16Terms terms = [] {
        Crc16Terms t{};
        for (int v = 0; v < 256; ++v) {
            quint16 x = quint16(v << 8);
            x ^= quint16((x << 4) & 0xF000);
            x ^= quint16((x & 0xFF00) >> 5);
            t[0][size_t(v)] = x;
        }
        for (size_t k = 1; k < 8; ++k)
            for (size_t v = 0; v < 256; ++v)
                t[k][v] = quint16((t[k - 1][v] >> 8) ^ t[0][t[k - 1][v] & 0xFF]);
        return t;
    }();
    return terms;
}

// The state after the eight bytes of `w` (the first byte in its low byte).
inline quint16 crc16Eight(const Crc16Terms &t, quint16 c, quint64 w)
{
    const quint16 x = quint16(c ^ quint16(w));
    return quint16(t[7][x & 0xFF] ^ t[6][x >> 8] ^ t[5][(w >> 16) & 0xFF] ^ t[4][(w >> 24) & 0xFF]
                   ^ t[3][(w >> 32) & 0xFF] ^ t[2][(w >> 40) & 0xFF] ^ t[1][(w >> 48) & 0xFF] ^ t[0][w >> 56]);
}

// The state carried through 2^k zero bytes is a linear map of the state:
// crc16Skips()[k][j] is the image of bit j. Four parts of a long range are
// worked through side by side from state 0 (the processor overlaps their
// look-ups) and joined by carrying the earlier parts through the bytes of the
// later ones: a step's state is the carried old state plus the term of the
// new bytes alone.
using Crc16Skips = std::array<std::array<quint16, 16>, 31>;

quint16 crc16Apply(const std::array<quint16, 16> &map, quint16 c)
{
    quint16 out = 0;
    for (int j = 0; j < 16; ++j)
        out ^= quint16(map[size_t(j)] & -((c >> j) & 1u));
    return out;
}

const Crc16Skips &crc16Skips()
{
    static const Crc16Skips skips = [] {
        const Crc16Terms &t = crc16Terms();
        Crc16Skips s{};
        for (int j = 0; j < 16; ++j) {
            const quint16 c = quint16(1u << j);
            s[0][size_t(j)] = quint16(t[0][c & 0xFF] ^ (c >> 8));
        }
        for (size_t k = 1; k < s.size(); ++k)
            for (size_t j = 0; j < 16; ++j)
                s[k][j] = crc16Apply(s[k - 1], s[k - 1][j]);
        return s;
    }();
    return skips;
}

// The state `c` carried through `n` zero bytes.
quint16 crc16Skip(quint16 c, qint32 n)
{
    const Crc16Skips &s = crc16Skips();
    for (size_t k = 0; n != 0 && k < s.size(); ++k, n >>= 1)
        if (n & 1)
            c = crc16Apply(s[k], c);
    return c;
}

quint64 crc16Word(const quint8 *b)
{
    quint64 w;
    std::memcpy(&w, b, sizeof w);
    return qFromLittleEndian(w);
}

} // namespace

qint32 ComputeCrc16(QByteArrayView buffer, qint32 n, bool *ok)
{
    if (ok)
        *ok = true;
    if (n <= 0)
        return 0;
    if (n > buffer.size()) {
        if (ok)
            *ok = false;
        return 0;
    }
    const Crc16Terms &terms = crc16Terms();
    const auto *bytes = reinterpret_cast<const quint8 *>(buffer.data());
    quint16 c = 0xFFFF;
    qint32 i = 0;
    // Long ranges (the measurement blocks) in four parts side by side.
    constexpr qint32 kParts = 4;
    if (n >= 512) {
        const qint32 part = (n / (8 * kParts)) * 8;
        const quint8 *b0 = bytes, *b1 = bytes + part, *b2 = bytes + 2 * part, *b3 = bytes + 3 * part;
        quint16 c1 = 0, c2 = 0, c3 = 0;
        for (qint32 k = 0; k < part; k += 8) {
            c = crc16Eight(terms, c, crc16Word(b0 + k));
            c1 = crc16Eight(terms, c1, crc16Word(b1 + k));
            c2 = crc16Eight(terms, c2, crc16Word(b2 + k));
            c3 = crc16Eight(terms, c3, crc16Word(b3 + k));
        }
        c = quint16(crc16Skip(c, part) ^ c1);
        c = quint16(crc16Skip(c, part) ^ c2);
        c = quint16(crc16Skip(c, part) ^ c3);
        i = kParts * part;
    }
    for (; n - i >= 8; i += 8)
        c = crc16Eight(terms, c, crc16Word(bytes + i));
    for (; i < n; ++i)
        c = quint16(terms[0][(c ^ bytes[i]) & 0xFF] ^ (c >> 8));
    const quint16 swapped = quint16((c >> 8) | (c << 8));
    return qint32(0xFFFF - swapped);
}

bool AppendCrc16(QByteArray &buffer, qint32 n)
{
    // A negative count would cut the buffer to its check value.
    if (n < 0)
        return false;
    bool ok = true;
    const qint32 value = ComputeCrc16(buffer, n, &ok);
    if (!ok)
        return false;
    const qint32 at = n;
    buffer.resize(qsizetype(at) + 3);
    buffer[at] = char(value & 0xFF);
    buffer[at + 1] = char((value >> 8) & 0xFF);
    buffer[at + 2] = 0;
    return true;
}

double SecondsToDate(qint32 seconds)
{
    // The factor is the one the instruments' software uses, a hair below 1/86400;
    // DateToSeconds still returns the same second.
    const qint32 days = seconds / 86400;
    const qint32 rest = seconds - days * 86400;
    return (29221.0 + days) + rest * 1.1574074074038876e-05;
}

qint32 DateToSeconds(double dateTime, bool *ok)
{
    const double s = std::nearbyint((dateTime - 29221.0) * 86400.0);
    const bool inside = std::isfinite(s) && s >= double(std::numeric_limits<qint32>::min())
        && s <= double(std::numeric_limits<qint32>::max());
    if (ok)
        *ok = inside;
    return inside ? qint32(s) : 0;
}

void WaitSeconds(float seconds)
{
    QElapsedTimer timer;
    timer.start();
    const qint64 limitNs = seconds > 0 ? qint64(double(seconds) * 1e9) : 0;
    for (;;) {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
        if (timer.nsecsElapsed() > limitNs)
            return;
        QThread::usleep(200);
    }
}
