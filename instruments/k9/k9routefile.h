#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>
#include <vector>

// The route files of the K9 collector (".qmr"), which the K8 route files share:
// a 512-byte header, one 512-byte record per route item, then the inspection
// code list (128 bytes a code). Every number is little-endian; texts are
// fixed-width UTF-16 fields (common/bytecodec.h). Each header and record ends
// with the check value (RangeCrc16) of its first 508 bytes; the collector adds
// measurement and note blocks anywhere after the records and points to them
// from the record.
//
// The readers here never trust a count, offset or length of the file: each is
// checked against the bytes at hand before anything is read or allocated.

constexpr qint32 RouteRecordSize = 512;
constexpr qint32 RouteCheckedBytes = 508; // the check value covers bytes 0..507
constexpr qint32 RouteCodeEntrySize = 128;
constexpr qint32 RouteCodeNameWidth = 63;
constexpr qint32 RouteFileMark = 0x76E31947;
constexpr qint32 RouteFileVersion = 2;
// The most codes a file carries: the collector keeps their numbers in single
// bytes (1..255).
constexpr qint32 RouteMaxCodes = 255;
// The most records a route may hold (the tree's node count is a 16-bit count).
constexpr qint32 RouteMaxRecords = 32766;

// The kind byte of a route record.
namespace RouteRecordKind {
constexpr quint8 Direction = 0;
constexpr quint8 Temperature = 1;
constexpr quint8 Speed = 2;
constexpr quint8 ManualEntry = 3;
constexpr quint8 Process = 4;
constexpr quint8 TriaxialAxis = 99;
} // namespace RouteRecordKind

// The unit byte: 1 mm/s, 2 g, 3 um, 4 inch/s, 5 mils, 6 mV (read only), 7 °C,
// 8 °F, 9 Hz, 10 RPM, 99 the point's own unit text, 0 none.
namespace RouteUnitCode {
constexpr quint8 None = 0;
constexpr quint8 MillimetresPerSecond = 1;
constexpr quint8 G = 2;
constexpr quint8 Micrometres = 3;
constexpr quint8 InchesPerSecond = 4;
constexpr quint8 Mils = 5;
constexpr quint8 MilliVolts = 6;
constexpr quint8 Celsius = 7;
constexpr quint8 Fahrenheit = 8;
constexpr quint8 Hertz = 9;
constexpr quint8 Rpm = 10;
constexpr quint8 PointUnit = 99;
} // namespace RouteUnitCode

// A (file offset, length) pair of a record: the note (length in characters)
// and the three measurement blocks (length in bytes, check value included).
// Offset 0: no block.
struct RouteBlockRef
{
    qint32 Offset = 0;
    qint32 Length = 0;
};

// One route record, field by field (offsets from the record's start). The
// export fills the first part; the collector fills MeasuredTime,
// MeasuredValue, Measured, Codes and the block references.
struct RouteItem
{
    qint32 Number = 0;           // 0: the record's place, 1..count
    qint32 PlantID = 0;          // 4
    QString PlantName;           // 8, text 28
    qint32 MachineID = 0;        // 64
    QString MachineName;         // 68, text 28
    qint32 PointID = 0;          // 124
    QString PointName;           // 128, text 20
    qint32 DirectionID = 0;      // 168 (points: the PointID)
    QString DirectionName;       // 172, text 20 (points: the kind's text)
    qint32 Reserved212 = -1;     // 212
    quint8 Kind = 0;             // 216, RouteRecordKind
    quint8 CollectBC = 0;        // 217
    quint8 CollectEnvelope = 0;  // 218
    quint8 CollectTime = 0;      // 219
    quint8 UnitCode = 0;         // 220, RouteUnitCode
    quint8 Detection = 0;        // 221: 0 RMS, 1 peak, 2 peak-to-peak
    quint8 Transducer = 0;       // 222: 3 for a triaxial axis
    quint8 TransducerType = 0;   // 223
    float Sensitivity = 0;       // 224
    quint8 TransducerPower = 0;  // 228
    quint8 Spare229 = 0;         // 229
    quint8 SpectrumAverages = 0; // 230
    quint8 AverageType = 0;      // 231
    quint8 FrequencyRange = 0;   // 232
    quint8 HighPass = 0;         // 233
    quint8 Resolution = 0;       // 234
    quint8 Synchronous = 0;      // 235
    quint8 SpeedSensor = 0;      // 236
    quint8 MeasureSpeed = 0;     // 237
    quint8 Axis = 0;             // 238, TriaxialNo of an axis
    quint8 EnvelopeAverages = 0; // 239
    qint16 SpeedTeeth = 0;       // 240
    quint8 BcFilter = 0;         // 242
    quint8 EnvelopeFilter = 0;   // 243, EnvelopeFilterCode 0..9
    float SpeedOrEmissivity = 0; // 244: measured speed (Hz), temperature points the emissivity
    float Danger = 0;            // 248 (points: danger high)
    float Danger2 = 0;           // 252 (points: danger low)
    float Warning = 0;           // 256 (points: warning high)
    float Warning2 = 0;          // 260 (points: warning low)
    float EnvelopeWarning = 0;   // 264 (points: range low)
    float EnvelopeDanger = 0;    // 268 (points: range high)
    float BearingCondition = 0;  // 272
    float EnvelopeValue = 0;     // 276
    float LastValue = 0;         // 280
    qint32 MeasuredTime = 0;     // 284, Seconds1980 of the new measurement
    float MeasuredValue = -1;    // 288, a point's new value
    float Spare292 = -1;         // 292
    float Spare296 = -1;         // 296
    quint8 Measured = 0;         // 300: 1 when measured
    quint8 Spare301 = 0;         // 301
    quint8 Spare302 = 0;         // 302
    quint8 Window = 0;           // 303
    std::array<quint8, 16> Codes{}; // 304..319, inspection code numbers, 0 none
    RouteBlockRef Note;          // 320/324, length in characters
    RouteBlockRef Spectrum;      // 328/332
    RouteBlockRef TimeSignal;    // 336/340
    RouteBlockRef Envelope;      // 344/348
    float Spare352 = -1;         // 352
    QString UnitText;            // 356, text 16, written trimmed
    qint32 Spare388 = 0;         // 388
    float Spare392 = 0;          // 392
    float Spare396 = 0;          // 396
    qint32 LastTime = 0;         // 416, Seconds1980 of the last measurement, 0 none

    qint32 CheckValue = 0;       // computed when written or read
    bool Damaged = false;        // read: the stored check value differs

    bool IsVibration() const { return Kind == RouteRecordKind::Direction || Kind == RouteRecordKind::TriaxialAxis; }
};

struct RouteFileHeader
{
    qint32 FileLength = 0;     // 0
    qint32 Version = RouteFileVersion; // 4
    qint32 CodesCheckValue = 0; // 8
    qint32 RegisterID = 0;     // 12
    QString DatabaseName;      // 16, text 32
    qint32 RouteID = 0;        // 80
    QString RouteName;         // 84, text 32
    qint32 RecordCount = 0;    // 148
    qint32 CodeCount = 0;      // 156
    qint32 Mark = RouteFileMark; // 160
    quint8 Status = 0;         // 164: non-zero once transferred
    qint16 Major = 0, Minor = 0, Revision = 0; // 168, 170, 172
    qint32 Created = 0;        // 176, Seconds1980
    qint32 CheckValue = 0;     // 508, computed when written or read
};

struct RouteFileCode
{
    qint16 CodeNo = 0;
    QString CodeName; // at most 62 characters are kept
};

// Writes `item` as record `index` (1..) at index x 512; the record number
// written is `index`. Sets item.CheckValue. False (buffer unchanged beyond the
// record) when the record does not fit the buffer.
bool WriteRouteRecord(QByteArray &buffer, qint32 index, RouteItem &item);
// Reads record `index` (1..). Sets CheckValue to the value computed over its
// bytes and Damaged when the stored one differs. Nothing when the record does
// not lie wholly inside the buffer. With RouteRecordTexts::Skip the names and
// the unit text are left empty (their bytes still count for the check value).
enum class RouteRecordTexts : quint8 { Read, Skip };
std::optional<RouteItem> ReadRouteRecord(QByteArrayView buffer, qint32 index,
                                         RouteRecordTexts texts = RouteRecordTexts::Read);
// The fields of record `index` an import looks up before it reads the records
// (the same values ReadRouteRecord gives), taken from their offsets without
// the check value: a damaged record may give anything. Nothing when the
// record does not lie wholly inside the buffer.
struct RouteRecordPeek
{
    qint32 DirectionID = 0;
    quint8 Kind = 0;
    quint8 CollectEnvelope = 0, CollectTime = 0;
    qint32 MeasuredTime = 0;
    quint8 Measured = 0;
};
std::optional<RouteRecordPeek> PeekRouteRecord(QByteArrayView buffer, qint32 index);

bool WriteRouteFileHeader(QByteArray &buffer, RouteFileHeader &header);
// Nothing when the buffer is shorter than a header. CheckValue is the stored
// one; ComputedCheckValue the one of the bytes.
struct ReadHeaderResult
{
    RouteFileHeader Header;
    qint32 ComputedCheckValue = 0;
};
std::optional<ReadHeaderResult> ReadRouteFileHeader(QByteArrayView buffer);

// The file length of `records` records and `codes` codes: (records + 1) x 512
// + 128 x codes, in 64 bits.
qint64 RouteFileLength(qint64 records, qint64 codes);

// The code list at (records + 1) x 512. Nothing when it does not lie inside
// the buffer.
bool WriteRouteCodes(QByteArray &buffer, qint32 records, const std::vector<RouteFileCode> &codes);
std::optional<std::vector<RouteFileCode>> ReadRouteCodes(QByteArrayView buffer, qint32 records, qint32 codes);

// How many of records 1..count of the file at `path` were measured; `wrong`
// gets the number whose check value is wrong (a measured one with a wrong
// check value counts in both). Nothing when the file cannot be read or holds
// fewer than `count` records (count beyond the file, negative or huge
// included); `wrong` is then 0.
std::optional<qint32> CountRouteFileRecords(const QString &path, qint32 count, qint32 &wrong);

// The whole file, or nothing when it cannot be read. Files larger than
// `limit` bytes are not read.
std::optional<QByteArray> LoadRouteFile(const QString &path, qint64 limit = qint64(1) << 31);
