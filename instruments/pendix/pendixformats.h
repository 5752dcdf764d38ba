#pragma once

#include "common/decoderesult.h"
#include "database/measurementrecords.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <optional>

// The files of the Pendix balancer: its directory reply, the headers at the
// start of its binary files, and the bodies of each kind, decoded into the
// records the measurement writers store. All numbers are little-endian.
//
// A file is 4 x (WordCount + 3) bytes. A file whose length differs from that,
// or whose WordCount or PointCount is beyond what the balancer can hold (1 MB
// a file, 100,000 coast-down points), is refused whole before any value of it
// is decoded; the reason names the file.

// Largest file accepted from the instrument, bytes.
constexpr qint64 kPXMaxFileBytes = 1024 * 1024;
// Most coast-down points accepted in one file.
constexpr qint32 kPXMaxCoastDownPoints = 100000;
// Sizes of the two header kinds.
constexpr qint32 kPXHeaderBytes = 48;
constexpr qint32 kPXCoastDownHeaderBytes = 40;
// A time-signal file: the header and 16,384 samples of 4 bytes.
constexpr qint32 kPXTimeSignalFileBytes = 65584;
// The samples of one channel of a two-channel time signal (8,192 samples).
constexpr qint32 kPXTimeSignalChannelBytes = 32768;
// The samples of one channel of a short-layout time signal (2,048 samples),
// and the 1,024 samples stored from it.
constexpr qint32 kPXShortChannelBytes = 8192;
constexpr qint32 kPXShortStoredSamples = 1024;
constexpr qint32 kPXLongStoredSamples = 16384;
// An envelope file's body: 1,024 lines of 1 Hz.
constexpr qint32 kPXEnvelopeLines = 1024;

// Collector kinds: the file kind a balancer window lists and transfers.
namespace PXCollector {
constexpr int Spectra = 0;
constexpr int Balancing = 1;
constexpr int CoastDown = 2;
constexpr int Envelope = 3;
} // namespace PXCollector

// One line of a directory.
struct PXDirectoryEntry
{
    QString Line;     // the whole line without CR LF: the file's name in get and erase commands
    QString Name;     // the characters before the last 19, trimmed
    QString DateText; // the last 19 characters, trimmed
    double MeasDate = 0; // date serial of DateText
};

// The date serial of a date text "yyyy-mm-dd hh:mm:ss" (the characters at
// positions 5, 8, 11, 14 and 17 are separators and not looked at) plus
// `extraSeconds`; parts out of range carry over as in calendar arithmetic.
// nullopt when a part is not a decimal number, the year is outside 1..9999 or
// the text is shorter than 19 characters.
std::optional<double> PXEntryDate(const QString &dateText, int extraSeconds);

// One directory line (without CR LF). nullopt when the line is shorter than 20
// characters or its date cannot be read.
std::optional<PXDirectoryEntry> ParsePXDirectoryLine(const QString &line);

// The lines of a directory reply, CR LF between them; a reply without a final
// CR LF ends two characters before its end (the instrument's rule). A line
// that has no name or no readable date is skipped with a warning naming it.
DecodeResult<PXDirectoryEntry> SplitPXDirectory(const QString &reply);

// Header of spectrum, time-signal and envelope files (48 bytes).
struct PXFileHeader
{
    qint32 WordCount = 0;
    qint32 ChannelCount = 0; // 1 one channel, any other value two
    float MeasSpeed = 0;     // Hz
    qint32 MaxFreq = 0;      // Hz; 0 reads as 3200
    qint32 LinesSetting = 0; // 1600 the short layout, others the long one
    qint32 UnitCode1 = 0;
    qint32 UnitCode2 = 0;    // an envelope file's one unit code
    float BC1 = 0;
    float BC2 = 0;
};
// Reads the 48-byte header; nullopt when fewer bytes are given.
std::optional<PXFileHeader> ReadPXFileHeader(QByteArrayView bytes);

// Header of coast-down files (40 bytes).
struct PXCoastDownHeader
{
    qint32 WordCount = 0;
    qint32 ChannelCount = 0;
    qint32 PointCount = 0;
    qint32 UnitCode1 = 0;
    qint32 UnitCode2 = 0;
};
std::optional<PXCoastDownHeader> ReadPXCoastDownHeader(QByteArrayView bytes);

// The file length a WordCount announces, 4 x (WordCount + 3); 0 when it is
// outside what the balancer can hold (below the header or above 1 MB).
qint64 PXFileLength(qint32 wordCount, qint32 headerBytes = kPXHeaderBytes);
// The list's "Data lenght" of a WordCount: the index of the file's last byte.
qint64 PXDataLengthColumn(qint32 wordCount);

// Where the lines of one spectrum channel lie.
struct PXSpectrumChannel
{
    qint32 FirstByte = 0;
    qint32 Lines = 0;
    qint32 Divisor = 0; // of MaxFreq: the line spacing
    bool SecondChannel = false;
    qint32 BlockLines = 0; // slots of the stored line block
};
// By list prefix ("MU", "M1", "M2") and LinesSetting; nullopt for other prefixes.
// A single channel of the short layout takes 1,600 lines.
std::optional<PXSpectrumChannel> PXSpectrumChannelOf(const QString &prefix, qint32 linesSetting);

// What the decoders of one entry are given.
struct PXDecodeOptions : DecodeOptions
{
    QString Prefix;       // the list row's prefix: which channel
    QString FileName;     // the directory line, for messages
    double MeasDate = 0;  // the channel's measurement date
    double TransDate = 0; // the window's transfer date
};

// A spectrum channel: one record (FlagByte 0, velocity lines, overall values)
// whose SpecData is the zero-filled line block of the prefix (6,400 or 3,200
// slots and one byte), or Refused. `header` receives the file's header.
DecodeResult<MeasurementRecord> DecodePXSpectrum(QByteArrayView file, const PXDecodeOptions &options,
                                                 PXFileHeader *header = nullptr);

// The time signal of a spectrum channel: the samples of the channel's whole
// block, zero-filled to 16,384 slots (1,024 samples and zeros for the short
// layout). `linesSetting` is the spectrum file's.
DecodeResult<MeasurementRecord> DecodePXTimeSignal(QByteArrayView file, qint32 linesSetting,
                                                   const PXDecodeOptions &options);

// Overall value (root of the sum of squares in single precision) and peak
// (the first largest line above 0, with its line number; 0 at 0 when none is)
// of the 1,024 envelope lines at byte 48. Missing bytes count as 0.
struct PXEnvelopeOverall
{
    float Speed = 0;
    float Total = 0;
    float PeakValue = 0;
    float PeakLine = 0;
};
PXEnvelopeOverall PXEnvelopeValues(QByteArrayView file);

// An envelope spectrum (single channel only): FlagByte 0, 1,024 lines of 1 Hz
// as received (SpecData 4,097 bytes), the overall value as TotalRMSA.
DecodeResult<MeasurementRecord> DecodePXEnvelope(QByteArrayView file, const PXDecodeOptions &options);

// A coast-down channel ("CU", "C1", "C2"): FlagByte 1, PointCount points as
// 12-byte CoastDownPoints with the amplitude as velocity.
DecodeResult<MeasurementRecord> DecodePXCoastDown(QByteArrayView file, const PXDecodeOptions &options);

// The text of a received balancing report: up to three NULs removed at its
// start and the final ">" CR LF removed. nullopt when ">" CR LF is missing.
std::optional<QString> PXBalancingText(const QByteArray &received);

// The partner row of a two-channel row: "M1" <-> "M2", "C1" <-> "C2" with the
// same directory line; empty for other prefixes.
QString PXPartnerKey(const QString &key);
