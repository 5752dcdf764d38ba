#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>
#include <QtGlobal>

// Measurement files as the Tremo K8 and K9 collectors write them (".QM1"
// spectra, ".QM2" envelope spectra, ".QM3" run-up and coast-down records,
// ".QM4" balancing records), and damaged variants of them, written from the
// layout alone: the tests of the readers and imports check against these.

enum class CollectorFamily { K8, K9 };

struct GeneratedFile
{
    CollectorFamily Family = CollectorFamily::K8;
    int Extension = 1;      // 1..4: ".QM1".."QM4"
    qint32 Version = 102;
    qint32 Seconds = 1000000000; // Seconds1980 of the measurement (2011-09-09 01:46:40)
    QString Note;           // written as UTF-16 codes, at most 128
    quint8 MeasType = 1;
    quint8 Channels = 1;
    quint8 Detector = 0;
    quint8 FilterCode = 0;
    quint8 FileUnit = 3;
    float Resolution = 1.25f;
    float SampleInterval = 0.390625f;
    float Overall[3] = {0, 0, 0};
    float BC[3] = {0, 0, 0};
    float MeasSpeed = 0;
    // Per channel: spectrum or envelope lines, or coast-down amplitudes
    // (NoLines := the first channel's count unless set).
    QVector<float> Data[3];
    // Per channel: time-signal samples, or coast-down phases.
    QVector<float> Signal[3];
    QVector<float> Speeds; // coast-down speeds (Hz)
    qint32 NoLines = -1;      // -1: from Data[0]
    qint32 SampleCount = -1;  // -1: from Signal[0]
    // Balancing records: planes in Channels, runs and speed (Hz); the body is
    // padded to BalancingSize bytes in all.
    quint8 RunCount = 3;
    float BalancingSpeed = 25.0f;
    qint32 BalancingSize = 2000;
};

// The sound file.
QByteArray BuildMeasurementFile(const GeneratedFile &generated);

// Typical files of each kind (K9 files carry the K9's version and detector).
GeneratedFile SpectraFile(CollectorFamily family, quint8 channels, qint32 lines = 64, qint32 samples = 32);
GeneratedFile EnvelopeFile(CollectorFamily family, quint8 channels, qint32 lines = 64);
GeneratedFile CoastDownFile(CollectorFamily family, quint8 channels, qint32 points = 20, bool runUp = false);
GeneratedFile BalancingFile(CollectorFamily family, quint8 planes = 2);

enum class FileDamage
{
    None,
    TruncatedHeader,   // cut to 200 bytes
    Truncated,         // the last data bytes cut off (FileLength and check value stale)
    WrongMark,         // "QM02", check value recomputed
    WrongCheckValue,   // the check value off by one
    CheckUpperBytes,   // the right check value with a non-zero upper half
    WrongLength,       // FileLength one too many, check value recomputed
    BlockPastEnd,      // channel 1's data offset beyond the end, check value recomputed
    NegativeOffset,    // channel 1's data offset negative, check value recomputed
    HugeNoLines,       // NoLines 0x7FFFFFFF, check value recomputed
    LastBlockShort,    // the last channel's data block one value short, check value recomputed
};

QByteArray Damaged(const QByteArray &file, FileDamage damage);

// Puts a field into a file image and recomputes its check value.
void PatchInt32(QByteArray &file, qint32 offset, qint32 value);
void PatchByte(QByteArray &file, qint32 offset, quint8 value);
void PatchSingle(QByteArray &file, qint32 offset, float value);
void RecomputeCheckValue(QByteArray &file);

// Writes `bytes` as `folder`/`name` (the folder created); returns the path.
QString WriteGeneratedFile(const QString &folder, const QString &name, const QByteArray &bytes);
