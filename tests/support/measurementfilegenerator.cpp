/*
 * Builds measurement files in memory for tests, byte by byte, and damages them in chosen ways. A
 * preset such as SpectraFile fills a GeneratedFile, BuildMeasurementFile lays it out as a 392-byte
 * header, data blocks and a closing check value, and WriteGeneratedFile puts the bytes on disk.
 * Damaged and the Patch functions work on the finished bytes. The check value covers everything
 * before it, so it has to be computed after the last change unless a wrong one is wanted.
 */
#include "measurementfilegenerator.h"

#include "common/bytecodec.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <cstring>

namespace {

// Shifting fixes the byte order as little-endian on any host: 0x0102 is stored as 02 01 00 00.
void Put32(QByteArray &b, qint32 offset, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[offset + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

void PutF(QByteArray &b, qint32 offset, float f)
{
    quint32 v;
    std::memcpy(&v, &f, 4);
    Put32(b, offset, v);
}

// Appends one block at the end of `b` and reports its place for the header. An empty block reports
// offset 0 and size 0; the size counts bytes, so 400 values give 1600.
void AppendFloats(QByteArray &b, const QVector<float> &values, qint32 &offset, qint32 &size)
{
    offset = values.isEmpty() ? 0 : static_cast<qint32>(b.size());
    size = static_cast<qint32>(4 * values.size());
    for (const float f : values) {
        const qint32 at = static_cast<qint32>(b.size());
        b.resize(at + 4);
        PutF(b, at, f);
    }
}

} // namespace

// The 16-bit CRC goes into a four-byte field, which leaves its upper two bytes zero. The file must
// already have room for that field.
void RecomputeCheckValue(QByteArray &file)
{
    const qint32 last = static_cast<qint32>(file.size() - 4);
    Put32(file, last, static_cast<quint32>(ComputeCrc16(file, last)));
}

// Changes one field while the check value stays right, so a reader gets past the check and meets
// the changed field itself.
void PatchInt32(QByteArray &file, qint32 offset, qint32 value)
{
    Put32(file, offset, static_cast<quint32>(value));
    RecomputeCheckValue(file);
}

void PatchByte(QByteArray &file, qint32 offset, quint8 value)
{
    file[offset] = static_cast<char>(value);
    RecomputeCheckValue(file);
}

void PatchSingle(QByteArray &file, qint32 offset, float value)
{
    PutF(file, offset, value);
    RecomputeCheckValue(file);
}

QByteArray BuildMeasurementFile(const GeneratedFile &generated)
{
    QByteArray b(392, '\0');
    b.replace(0, 4, QByteArrayLiteral("QM01"));
    Put32(b, 8, static_cast<quint32>(generated.Version));
    Put32(b, 12, static_cast<quint32>(generated.Seconds));
    // UTF-16 code units, low byte first. The cut at 128 ends the text at byte 271, just before the
    // type byte; a shorter note is followed by zeros.
    for (int i = 0; i < qMin<qsizetype>(generated.Note.size(), 128); ++i) {
        b[16 + 2 * i] = static_cast<char>(generated.Note.at(i).unicode() & 0xFF);
        b[17 + 2 * i] = static_cast<char>(generated.Note.at(i).unicode() >> 8);
    }
    b[272] = static_cast<char>(generated.MeasType);
    b[273] = static_cast<char>(generated.Channels);
    b[274] = static_cast<char>(generated.Detector);
    b[275] = static_cast<char>(generated.FilterCode);
    b[276] = static_cast<char>(generated.FileUnit);
    // Balancing files use the header differently: byte 284 is the run count here, but the start of
    // the sample count in the other kinds.
    if (generated.Extension == 4) {
        b[284] = static_cast<char>(generated.RunCount);
        PutF(b, 308, generated.BalancingSpeed);
        // The balancing body: a recognisable pattern up to the size asked for.
        const qint32 body = qMax<qint32>(generated.BalancingSize - 4, 392);
        // The last four bytes are left for the check value: a BalancingSize of 1000 gives a body
        // of 996. Sizes under 396 still give a file of 396 bytes.
        const qint32 from = static_cast<qint32>(b.size());
        b.resize(body);
        for (qint32 i = from; i < body; ++i)
            b[i] = static_cast<char>(i * 7);
    } else {
        // A count of zero or more overrides the real one, so a header can disagree with its
        // blocks.
        const qint32 noLines = generated.NoLines >= 0 ? generated.NoLines : static_cast<qint32>(generated.Data[0].size());
        const qint32 samples = generated.SampleCount >= 0 ? generated.SampleCount : static_cast<qint32>(generated.Signal[0].size());
        Put32(b, 280, static_cast<quint32>(noLines));
        Put32(b, 284, static_cast<quint32>(samples));
        PutF(b, 292, generated.Resolution);
        PutF(b, 320, generated.SampleInterval);
        for (int c = 0; c < 3; ++c) {
            PutF(b, 348 + 8 * c, generated.Overall[c]);
            PutF(b, 352 + 8 * c, generated.BC[c]);
        }
        PutF(b, 372, generated.MeasSpeed);
        qint32 offset = 0, size = 0;
        for (int c = 0; c < 3; ++c) {
            AppendFloats(b, generated.Data[c], offset, size);
            Put32(b, 296 + 8 * c, static_cast<quint32>(offset));
            Put32(b, 300 + 8 * c, static_cast<quint32>(size));
        }
        for (int c = 0; c < 3; ++c) {
            AppendFloats(b, generated.Signal[c], offset, size);
            Put32(b, 324 + 8 * c, static_cast<quint32>(offset));
            Put32(b, 328 + 8 * c, static_cast<quint32>(size));
        }
        // Only the offset of the speeds is stored, not their size.
        if (!generated.Speeds.isEmpty()) {
            AppendFloats(b, generated.Speeds, offset, size);
            Put32(b, 376, static_cast<quint32>(offset));
        }
    }
    b.resize(b.size() + 4);
    // The length includes the check value and is itself covered by it, so it is written first.
    Put32(b, 4, static_cast<quint32>(b.size()));
    RecomputeCheckValue(b);
    return b;
}

GeneratedFile SpectraFile(CollectorFamily family, quint8 channels, qint32 lines, qint32 samples)
{
    GeneratedFile f;
    f.Family = family;
    f.Extension = 1;
    f.MeasType = family == CollectorFamily::K8 ? 1 : 8;
    f.Version = family == CollectorFamily::K8 ? 102 : 110;
    f.Detector = family == CollectorFamily::K8 ? 0 : 3;
    f.Channels = channels;
    f.FileUnit = 3;
    f.MeasSpeed = 24.5f;
    f.Note = QStringLiteral("Pump bearing");
    for (int c = 0; c < channels && c < 3; ++c) {
        for (qint32 k = 0; k < lines; ++k)
            f.Data[c] << static_cast<float>((c + 1) * 0.1 + 0.01 * (k % 7));
        for (qint32 k = 0; k < samples; ++k)
            f.Signal[c] << static_cast<float>(std::sin(0.3 * k) * (c + 1));
        f.Overall[c] = 1.5f * (c + 1);
        f.BC[c] = 0.2f * (c + 1);
    }
    return f;
}

// With no samples asked for, the signal blocks stay empty. The BC values from SpectraFile are
// cleared because two of these fields carry 2200 and 3200 here.
GeneratedFile EnvelopeFile(CollectorFamily family, quint8 channels, qint32 lines)
{
    GeneratedFile f = SpectraFile(family, channels, lines, 0);
    f.Extension = 2;
    f.MeasType = family == CollectorFamily::K8 ? 4 : 7;
    f.FilterCode = 202;
    for (int c = 0; c < 3; ++c)
        f.BC[c] = 0;
    f.BC[0] = 2200;
    f.BC[1] = 3200;
    return f;
}

GeneratedFile CoastDownFile(CollectorFamily family, quint8 channels, qint32 points, bool runUp)
{
    GeneratedFile f;
    f.Family = family;
    f.Extension = 3;
    f.MeasType = runUp ? 2 : 3;
    f.Version = family == CollectorFamily::K8 ? 102 : 110;
    f.Channels = channels;
    f.FileUnit = 3;
    f.MeasSpeed = 50;
    f.Note = QStringLiteral("Coast");
    for (qint32 k = 0; k < points; ++k) {
        // Ten points run 5, 10, ... 50, or the reverse when coasting down. The qMax avoids a
        // division by zero for a single point.
        const float speed = runUp ? 5.0f + 45.0f * k / qMax(1, points - 1) : 50.0f - 45.0f * k / qMax(1, points - 1);
        f.Speeds << speed;
    }
    for (int c = 0; c < channels && c < 3; ++c) {
        for (qint32 k = 0; k < points; ++k) {
            f.Data[c] << static_cast<float>(0.5 + 0.1 * k + c);
            f.Signal[c] << static_cast<float>(10 * k + c);
        }
    }
    f.SampleCount = points;
    return f;
}

GeneratedFile BalancingFile(CollectorFamily family, quint8 planes)
{
    GeneratedFile f;
    f.Family = family;
    f.Extension = 4;
    f.MeasType = 5;
    f.Version = family == CollectorFamily::K8 ? 100 : 110;
    f.Channels = planes;
    f.Detector = 0;
    f.FileUnit = 3;
    f.Note = QStringLiteral("Fan balanced");
    return f;
}

QByteArray Damaged(const QByteArray &file, FileDamage damage)
{
    QByteArray b = file;
    switch (damage) {
    case FileDamage::None:
        break;
    case FileDamage::TruncatedHeader:
        b.truncate(200);
        break;
    // Cuts off the check value and eight bytes before it, while the stored length keeps the old
    // size.
    case FileDamage::Truncated:
        b.truncate(b.size() - 12);
        break;
    case FileDamage::WrongMark:
        b[3] = '2';
        RecomputeCheckValue(b);
        break;
    case FileDamage::WrongCheckValue:
        b[b.size() - 4] = static_cast<char>(b.at(b.size() - 4) + 1);
        break;
    case FileDamage::CheckUpperBytes:
        // Sets a bit above the 16 of the CRC, so only a reader that compares all four bytes
        // notices.
        b[b.size() - 2] = 1;
        break;
    case FileDamage::WrongLength:
        PatchInt32(b, 4, static_cast<qint32>(b.size() + 1));
        break;
    case FileDamage::BlockPastEnd:
        // Eight bytes remain from this offset, check value included, so a first block of three or
        // more values runs past the end.
        PatchInt32(b, 296, static_cast<qint32>(b.size() - 8));
        break;
    case FileDamage::NegativeOffset:
        PatchInt32(b, 296, -64);
        break;
    case FileDamage::HugeNoLines:
        PatchInt32(b, 280, 0x7FFFFFFF);
        break;
    case FileDamage::LastBlockShort: {
        const int channels = qBound(1, int(static_cast<quint8>(b.at(273))), 3);
        // The size field of the last channel's data block: 300, 308 or 316 for one, two or three
        // channels. It then loses one value, while the line count stays.
        const qint32 sizeAt = 300 + 8 * (channels - 1);
        qint32 size;
        std::memcpy(&size, b.constData() + sizeAt, 4);
        PatchInt32(b, sizeAt, size - 4);
        break;
    }
    }
    return b;
}

QString WriteGeneratedFile(const QString &folder, const QString &name, const QByteArray &bytes)
{
    // Opening a file for writing does not create its folder, so this comes first.
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return path;
}
