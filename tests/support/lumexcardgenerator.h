#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QVector>
#include <QtEndian>

#include <cmath>

// Lumex memory cards made by tests and benchmarks: the four folders with
// their CONVERT.TBL lists of 128-byte records, the route files and the
// measurement files, numbers written as the collector's processor writes
// them (big-endian integers, its own four-byte floats).

// The processor float of `value`: exponent byte, then sign and fraction.
inline QByteArray LumexDspFloat(float value)
{
    QByteArray bytes(4, '\0');
    if (value == 0.0f || !std::isfinite(value)) {
        bytes[0] = char(0x80);
        return bytes;
    }
    int x = 0;
    const double m = std::frexp(std::fabs(double(value)), &x); // |value| = m * 2^x, m in [0.5, 1)
    int e = x - 1;
    quint32 f = 0;
    bool negative = value < 0;
    if (!negative) {
        f = quint32(std::llround((2.0 * m - 1.0) * 8388608.0));
    } else if (2.0 * m == 1.0) {
        e = x - 2; // -2^(e+1) is -2 x 2^e with no fraction
        f = 0;
    } else {
        f = quint32(std::llround((2.0 - 2.0 * m) * 8388608.0));
    }
    if (f >= 8388608u) { // rounded up to the next power of two
        f = 0;
        e += negative ? -1 : 1;
    }
    bytes[0] = char(qint8(e));
    bytes[1] = char(((f >> 16) & 0x7F) | (negative ? 0x80 : 0));
    bytes[2] = char((f >> 8) & 0xFF);
    bytes[3] = char(f & 0xFF);
    return bytes;
}

inline QByteArray LumexBigEndian32(qint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian<qint32>(value, bytes.data());
    return bytes;
}

inline QByteArray LumexBigEndian16(qint16 value)
{
    QByteArray bytes(2, '\0');
    qToBigEndian<qint16>(value, bytes.data());
    return bytes;
}

// One list record: state or kind letter, text (route name, or route name,
// blank and DirectionID), 8-character file name, then "TXTL" (time
// signals: "TXTH").
inline QByteArray LumexCardRecord(char state, const QByteArray &text, const QByteArray &file,
                                  const QByteArray &tail = "TXTL")
{
    QByteArray record(128, '\0');
    record[0] = state;
    record.replace(1, qMin<qsizetype>(text.size(), 95), text.left(95));
    record.replace(96, qMin<qsizetype>(file.size(), 8), file.left(8));
    record.replace(104, tail.size(), tail);
    return record;
}

inline QByteArray LumexCardRouteFile(qint32 databaseId, qint32 total)
{
    return LumexBigEndian32(databaseId) + LumexBigEndian32(total);
}

// A spectrum file of the card.
struct LumexCardSpectrumSpec
{
    qint32 Date = 20240131;   // YYYYMMDD
    qint32 Time = 93015;      // HHMMSS
    qint32 Unit = 2;          // mm/s
    float Fmax = 1000;        // 0: inspection codes only
    float Speed = 24.5f;
    qint32 LineCount = 6400;  // the field at 32
    float BC = 0.75f;
    QByteArray Codes;         // as the user reads them ("12 5"), stored last character first
    QVector<float> Lines;     // from 100 on; empty: 6,400 lines of 0.1 with a peak at line 50
};

inline QByteArray LumexCardSpectrum(const LumexCardSpectrumSpec &s)
{
    QByteArray bytes(100, '\0');
    bytes.replace(0, 4, LumexBigEndian32(s.Date));
    bytes.replace(4, 4, LumexBigEndian32(s.Time));
    bytes.replace(12, 4, LumexBigEndian32(s.Unit));
    bytes.replace(16, 4, LumexDspFloat(s.Fmax));
    bytes.replace(20, 4, LumexDspFloat(s.Speed));
    bytes.replace(32, 4, LumexBigEndian32(s.LineCount));
    bytes.replace(52, 4, LumexDspFloat(s.BC));
    for (int i = 0; i < qMin<qsizetype>(s.Codes.size(), 40); ++i)
        bytes[99 - i] = s.Codes.at(i);
    if (s.Fmax == 0.0f)
        return bytes;
    QVector<float> lines = s.Lines;
    if (lines.isEmpty()) {
        lines.fill(0.1f, 6400);
        lines[50] = 2.0f;
    }
    bytes.reserve(100 + 4 * lines.size());
    for (float v : lines)
        bytes += LumexDspFloat(v);
    return bytes;
}

inline QByteArray LumexCardTimeSignal(qint32 unit, const QVector<float> &samples)
{
    QByteArray bytes(44, '\0');
    bytes.replace(32, 4, LumexBigEndian32(unit));
    bytes.reserve(44 + 65536);
    for (int k = 0; k < 16384; ++k)
        bytes += LumexDspFloat(k < samples.size() ? samples.at(k) : 0.0f);
    return bytes;
}

inline QByteArray LumexCardEnvelope(qint16 unit, qint16 detection, const QVector<float> &lines)
{
    QByteArray bytes(44, '\0');
    bytes.replace(10, 2, LumexBigEndian16(unit));
    bytes.replace(18, 2, LumexBigEndian16(detection));
    for (int k = 0; k < 1024; ++k)
        bytes += LumexDspFloat(k < lines.size() ? lines.at(k) : 0.0f);
    return bytes;
}

// Builds a card folder: routes, then their measurements, then Write().
class LumexCardBuilder
{
public:
    explicit LumexCardBuilder(const QString &root) : m_root(root) {}

    void AddRoute(const QByteArray &name, const QByteArray &file8, qint32 databaseId, qint32 total)
    {
        m_routes += LumexCardRecord('L', name, file8);
        Put(QStringLiteral("ROUTELST"), file8, LumexCardRouteFile(databaseId, total));
    }
    // A measurement of `route` on direction `direction`, its file `file8`
    // holding `bytes` (an empty array: no file written).
    void AddSpectrum(const QByteArray &route, qint32 direction, const QByteArray &file8, const QByteArray &bytes)
    {
        m_spectra += LumexCardRecord('R', route + ' ' + QByteArray::number(direction), file8);
        Put(QStringLiteral("ROUTEDAT"), file8, bytes);
    }
    void AddTimeSignal(const QByteArray &route, qint32 direction, const QByteArray &file8, const QByteArray &bytes)
    {
        m_timeSignals += LumexCardRecord('H', route + ' ' + QByteArray::number(direction), file8, "TXTH");
        Put(QStringLiteral("R-TIMDAT"), file8, bytes);
    }
    void AddEnvelope(const QByteArray &route, qint32 direction, const QByteArray &file8, const QByteArray &bytes)
    {
        m_envelopes += LumexCardRecord('G', route + ' ' + QByteArray::number(direction), file8);
        Put(QStringLiteral("R-ENVDAT"), file8, bytes);
    }
    void Write()
    {
        Put(QStringLiteral("ROUTELST"), "CONVERT", m_routes, QStringLiteral("TBL"));
        Put(QStringLiteral("ROUTEDAT"), "CONVERT", m_spectra, QStringLiteral("TBL"));
        Put(QStringLiteral("R-TIMDAT"), "CONVERT", m_timeSignals, QStringLiteral("TBL"));
        Put(QStringLiteral("R-ENVDAT"), "CONVERT", m_envelopes, QStringLiteral("TBL"));
    }
    QString Path(const QString &relative) const { return QDir(m_root).filePath(relative); }

private:
    void Put(const QString &folder, const QByteArray &base, const QByteArray &bytes,
             const QString &suffix = QStringLiteral("TXT"))
    {
        if (bytes.isEmpty() && suffix == QStringLiteral("TXT"))
            return;
        QDir(m_root).mkpath(folder);
        QFile file(QDir(QDir(m_root).filePath(folder)).filePath(QString::fromLatin1(base) + u'.' + suffix));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }

    QString m_root;
    QByteArray m_routes, m_spectra, m_timeSignals, m_envelopes;
};
