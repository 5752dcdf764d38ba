#pragma once

#include "common/decoderesult.h"
#include "common/writeoutcome.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <array>
#include <functional>

class DbConnection;

// modVADIZO8MEASUREMENT: the measurement files of the Tremo K8 and K9
// collectors (".QM1" spectra, ".QM2" envelope spectra, ".QM3" run-up and
// coast-down records, ".QM4" balancing records). Both families write one
// frame:
//
//   0    "QM01"                       FileMark
//   4    int32  FileLength            the whole file, check value included
//   8    int32  FileVersion           version x 100
//   12   int32  MeasTime              Seconds1980
//   16   128 x int16 NoteCodes        UTF-16, ends at the first 0
//   272  bytes  MeasType, ChannelCount, DetectorCode, FilterCode, FileUnit
//   280  int32  NoLines, SampleCount; 292 single Resolution
//   296  int32  DataOffset/DataSize 1..3; 320 single SampleInterval
//   324  int32  SignalOffset/SignalSize 1..3
//   348  singles Overall1, BC1 .. Overall3, BC3, MeasSpeed; 376 int32 SpeedOffset
//   380  3 x int32 spare
//   392  data blocks, found only through their offsets and sizes
//   L-4  int32  ComputeCrc16 of bytes 0..L-5 (upper two bytes 0)
//
// A ".QM4" file keeps bytes 0..276 and has its own layout after them, of
// which the readers take RunCount (byte 284) and BalancingSpeed (single at
// 308, Hz).
//
// Every reader fills the program-wide CurrentFileHeader with the fields it
// read, in file order, and leaves the others as the previous file left them
// (the information window shows whatever the last reader left there). The
// readers never read outside a file: a field or block beyond its end is a
// read failure.

// The decoded header of the measurement file read last.
struct MeasurementFileHeader
{
    qint32 FileMark = 0; // the first four bytes; the information window's openers store the check result here
    qint32 FileLength = 0;
    qint32 FileVersion = 0;
    double MeasDate = 0; // day serial
    std::array<qint16, 128> NoteCodes{};
    quint8 MeasType = 0;
    quint8 ChannelCount = 0;
    quint8 FilterCode = 0;
    quint8 DetectorCode = 0;
    quint8 FileUnit = 0;
    qint32 NoLines = 0;     // lines, points of a record; the run count of a balancing file
    qint32 SampleCount = 0;
    float Resolution = 0;   // Hz a line
    qint32 DataOffset1 = 0, DataSize1 = 0, DataOffset2 = 0, DataSize2 = 0, DataOffset3 = 0, DataSize3 = 0;
    float SampleInterval = 0; // ms
    qint32 SignalOffset1 = 0, SignalSize1 = 0, SignalOffset2 = 0, SignalSize2 = 0, SignalOffset3 = 0,
           SignalSize3 = 0;
    float Overall1 = 0, BC1 = 0, Overall2 = 0, BC2 = 0, Overall3 = 0, BC3 = 0;
    float MeasSpeed = 0;  // Hz; the balancing speed in RPM after CheckBalancingFile
    qint32 SpeedOffset = 0;
    qint32 Spare1 = 0, Spare2 = 0, Spare3 = 0;

    bool operator==(const MeasurementFileHeader &) const = default;
};

extern MeasurementFileHeader CurrentFileHeader;

// The mark "QM01" read as a little-endian int32.
constexpr qint32 MeasurementFileMark = 0x31304D51;
// The frame's fixed header: bytes 0..391.
constexpr qint32 MeasurementHeaderSize = 392;

// Results of the checks (CheckMeasurementFile, CheckBalancingFile) and of the
// list readers (which give Sound or WrongMark only).
namespace FileCheckCode {
constexpr quint8 Sound = 0;
constexpr quint8 BadCheckValue = 1;
constexpr quint8 WrongMark = 2;   // also: no balancing file; list readers: every failure
constexpr quint8 Missing = 3;
constexpr quint8 ReadFailure = 4; // unreadable, a field beyond the end, a balancing speed out of range
} // namespace FileCheckCode

// What a reader answers: its result code, and when Refused the reason naming
// the file. Records holds the header read (once Decoded).
struct MeasurementFileRead : DecodeResult<MeasurementFileHeader>
{
    quint8 Code = FileCheckCode::Sound;
};

// List readers: read 392 bytes and the size. Code 0, or 2 for a missing file,
// a wrong mark, a FileLength other than the size, or a file ending inside the
// fields read. Write FileMark..ChannelCount (the check value is not tested).
MeasurementFileRead ReadMeasurementFileHeader(const QString &path);
// The same with MeasDate cut to its day (the balancing lists).
MeasurementFileRead ReadMeasurementFileHeaderDay(const QString &path);
// The whole file: 3 missing, 1 wrong check value (nothing written), 2 wrong
// mark (FileMark written), 4 unreadable or ending inside the header; 0 with
// every field written. FileLength is not compared with the size.
MeasurementFileRead CheckMeasurementFile(const QString &path);
// A ".QM4" file: as CheckMeasurementFile up to ChannelCount, then 2 for a
// MeasType other than 5; 0 with DetectorCode, FilterCode, FileUnit, NoLines
// (RunCount) and MeasSpeed (BalancingSpeed x 60 rounded halves to even, in
// RPM) written; 4 for a file ending before byte 312 or a speed outside the
// 16-bit range.
MeasurementFileRead CheckBalancingFile(const QString &path);

// The same readers on bytes already read: `head` the first bytes of the file
// (at least what the reader needs, or all there are), `size` the file's size.
MeasurementFileRead DecodeMeasurementFileHeader(QByteArrayView head, qint64 size, bool dayOnly,
                                                const QString &fileName = QString());
MeasurementFileRead DecodeMeasurementFile(QByteArrayView file, const QString &fileName = QString());
MeasurementFileRead DecodeBalancingFile(QByteArrayView file, const QString &fileName = QString());

// The names the K9 windows know these readers by.
inline MeasurementFileRead ReadMeasurementFileDay(const QString &path) { return ReadMeasurementFileHeaderDay(path); }
inline MeasurementFileRead ReadMeasurementFileInfo(const QString &path) { return CheckMeasurementFile(path); }
inline MeasurementFileRead ReadBalancingFileInfo(const QString &path) { return CheckBalancingFile(path); }

// True when the int32 at L-4 equals ComputeCrc16 of bytes 0..L-5 (as whole
// int32 values: non-zero upper bytes never match). False below 4 bytes.
bool MeasurementFileCheckValueSound(QByteArrayView file);

// Largest file a reader loads whole; a larger one is a read failure.
constexpr qint64 MaximumMeasurementFileSize = 64 * 1024 * 1024;

// ---------------------------------------------------------------- codes and texts

// Midnight of the day of a Seconds1980 value (days truncated toward zero).
double SecondsToDay(qint32 seconds);

// UnitCode of the stored measurement for a FileUnit: 0 mV 9; 1, 2 (g, m/s2)
// 1; 3, 4, 7 (mm/s, m/s, in/s) 2; 5, 6, 8, 9 (um, mm, mils, thou) 5; others 9.
quint8 FileUnitToUnitCode(quint8 fileUnit);
// The unit text stored with the measurement: 0 "mV", acceleration "g",
// velocity "mm/s", displacement "mm" (translated), others "mV".
QString FileUnitToUnitText(quint8 fileUnit);
inline QString FileUnitText(quint8 fileUnit) { return FileUnitToUnitText(fileUnit); }
// The unit the file's values are in: "mV", "g", "m/s2", "mm/s", "m/s", "um",
// "mm", "in/s", "mils", "thou"; "" for other codes.
QString FileUnitName(quint8 fileUnit);
// "RMS", "Peak", "P-P", "True RMS", "True Peak"; "" for other codes.
QString FileDetectorName(quint8 detectorCode);

// The note as one line: ends at the first 0 (or after 128 codes), line feeds
// dropped, carriage returns as blanks.
QString NoteArrayToText(const std::array<qint16, 128> &codes);
// The note as the spectra and envelope layouts show it: every code up to the
// first 0, line breaks kept.
QString NoteArrayToRawText(const std::array<qint16, 128> &codes);
// Writes `text` trimmed, at most 128 characters, as little-endian UTF-16 from
// `start`, then zero units until `count` units are written. False (nothing
// written) when those bytes do not lie inside `bytes`.
bool PutFixedWideNote(const QString &text, QByteArray &bytes, qint32 start, qint32 count);

// Writes `note` into the measurement file at `path` (bytes 16..271) with a new
// check value, as a new file that replaces the old one whole: a failure leaves
// the old file as it was. Refused for a missing file or one shorter than 276
// bytes; Failed when the file cannot be read or written (reason names it).
WriteOutcome ChangeUserNoteinFile(const QString &path, const QString &note);

// ---------------------------------------------------------------- file lists

// The four kinds, in the order of the windows' kind lists.
enum class MeasurementFileKind : quint8
{
    Spectra = 0,
    Envelope = 1,
    CoastDown = 2,
    Balancing = 3,
};

struct MeasurementFileKindInfo
{
    QString Folder;    // card folder: "Spectra", "Envelope", "Coast", "Balance"
    QString Extension; // "QM1" .. "QM4"
    quint8 FileType;   // 1..4, the information window's FileType
};
const MeasurementFileKindInfo &KindInfo(MeasurementFileKind kind);
// The kind's folder on a card or a copy of one at `root`: the sub-folder
// whose name is the kind's folder in any case ("Spectra", "SPECTRA"), or
// root/Folder when there is none.
QString KindFolder(const QString &root, MeasurementFileKind kind);

// One row of a file list (one file, or one channel of a two-channel file).
// The path, the date serial and the kind code are kept here; the texts are
// only what the list shows.
struct MeasurementFileItem
{
    QString Path;      // the file as found (its real name and case)
    QString Text;      // shown: the name upper-cased, without its final extension
    double Date = 0;   // the measurement's date serial (channel 2: one second later; balancing: the day); 0 for error rows
    QString DateText;  // shown: Date as text, or "Wrong File"
    QString Channels;  // "1/1", "1/2", "2/2", "3/3", "P<n>", "?"
    QString Flag = QStringLiteral("0"); // "0" not stored from this list; "1" stored here; "2" unusable
    QString KindCode;  // "MU".."C3", "BA", "X"
    QString Tag;       // "", a DirectionID (stored there), or a MachineID (balancing record of that day)
    int SmallIcon = 0; // 1 bad check value, 2 unusable, 3..18 kind codes (even: stored), 19/20 balancing
};

// The rows of one file: by the header reader of its kind; one error row
// ("Wrong File", "?", Flag "2", "X", icon 2) when the reader refuses it; none
// for a ChannelCount other than 1..3 (spectra, envelope, coast-down).
QList<MeasurementFileItem> ListMeasurementFile(const QString &path, MeasurementFileKind kind);
// The rows of every file of `folder` whose extension (any case) is the
// kind's, by name order; `fileDone` is called after each file (the card window
// lets the user interface run there). An unreadable or missing folder gives none.
QList<MeasurementFileItem> ListMeasurementFolder(const QString &folder, MeasurementFileKind kind,
                                                 const std::function<void()> &fileDone = {});

// The icon of a kind code: not stored (odd) or stored (even); 19 for "BA", 2
// for anything else.
int KindCodeIcon(const QString &kindCode, bool stored);
// The channel an import takes for a code: 1 ("?U", "?1"), 2 ("?2"), 3 ("?3"); 0 otherwise.
quint8 ChannelOfKindCode(const QString &kindCode);

// Marks the unassigned items whose measurement is already stored (the kind's
// table, FlagByte 0 for spectra and 1 for coast-down records): Tag := the
// DirectionID, icon := the even icon. Assigned items and "BA", "X" items are
// left alone; a failing look-up leaves its item as it was.
void MatchFilesToStoredMeasurements(DbConnection &db, QList<MeasurementFileItem> &items);
inline void MarkExistingMeasurements(DbConnection &db, QList<MeasurementFileItem> &items)
{
    MatchFilesToStoredMeasurements(db, items);
}
// Unmarks balancing items marked for a machine (icon above 19): Tag "", icon 19.
void ClearFileAssignments(QList<MeasurementFileItem> &items);
inline void ClearBalancingMarks(QList<MeasurementFileItem> &items) { ClearFileAssignments(items); }

// The axis of a triaxial direction node by its image (80, 83..85: 0; 81,
// 86..88: 1; 82, 89..91: 2); -1 for any other image.
int TriaxialAxisOfImage(int image);

// The pairing rule of the transfer button: a one- or two-channel item with no
// tag on a direction node ("D...") whose image is below 80; a three-channel
// item with no tag on a triaxial direction (image 80 or above); a balancing
// item on a machine node ("M..."); never an item whose icon is 2 or lower.
bool TransferAllowed(const MeasurementFileItem &item, const QString &nodeKey, int nodeImage);

// Whether the file of item `index` must stay because its other channel is
// listed and not stored yet ("1/2" looks for the item one second later, "2/2"
// one second earlier, with Flag "0").
bool CompanionChannelPending(const QList<MeasurementFileItem> &items, qsizetype index);
