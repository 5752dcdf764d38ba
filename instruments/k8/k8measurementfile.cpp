/*
 * Reads, checks and lists the measurement files of an instrument, and rewrites the user note
 * inside one. List reads decode just the header and compare its stored length with the file size,
 * while the whole-file checks verify the trailing check value first. The three decoders start from
 * a copy of the shared CurrentFileHeader and write it back as far as they got, so the order of
 * reads matters. Sound headers become list rows whose kind code, icon, date and tag then drive the
 * database look-up, the transfer rules and the pairing of two-channel files.
 */
#include "instruments/k8/k8measurementfile.h"

#include "common/atomicfile.h"
#include "common/bytecodec.h"
#include "common/bytereaders.h"
#include "common/formats.h"
#include "common/messages.h"
#include "database/measurementcommon.h"
#include "database/measurementfiles.h"
#include "database/readsnapshot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cmath>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Shared by the three decoders. A field that a decoder does not read keeps the value left by an
// earlier file, so take from it just the fields the last decoder covers. A wrong check value
// leaves it untouched.
MeasurementFileHeader CurrentFileHeader;

namespace {

QString Named(const QString &fileName, const QString &sentence)
{
    return fileName.isEmpty() ? sentence : fileName + QStringLiteral(": ") + sentence;
}

// Reads fields at their offsets into a header, in the order they are asked
// for; the first field that does not lie inside the bytes stops every later
// read (Failed()), so the header holds exactly the fields read before it.
class FieldReader
{
public:
    explicit FieldReader(QByteArrayView bytes) : m_bytes(bytes) {}

    bool Failed() const { return m_failed; }

    // On failure the field keeps its old value and the flag stays set, so a caller can ask for a
    // whole run of fields and test Failed() once at the end.
    void Int32(qint32 offset, qint32 &field)
    {
        if (m_failed)
            return;
        if (const auto v = ReadLongAt(m_bytes, offset))
            field = *v;
        else
            m_failed = true;
    }
    void Single(qint32 offset, float &field)
    {
        if (m_failed)
            return;
        if (const auto v = ReadSingleAt(m_bytes, offset))
            field = *v;
        else
            m_failed = true;
    }
    void Byte(qint32 offset, quint8 &field)
    {
        if (m_failed)
            return;
        if (offset >= 0 && offset < m_bytes.size())
            field = static_cast<quint8>(m_bytes[offset]);
        else
            m_failed = true;
    }
    // The seconds go through Int32 first and are converted only after a good read; otherwise a cut
    // header would replace the date with the conversion of 0.
    void Date(qint32 offset, bool dayOnly, double &field)
    {
        qint32 seconds = 0;
        Int32(offset, seconds);
        if (!m_failed)
            field = dayOnly ? SecondsToDay(seconds) : SecondsToDate(seconds);
    }
    void Note(qint32 offset, std::array<qint16, 128> &codes)
    {
        if (m_failed)
            return;
        // The whole 256-byte span is tested up front, so the note is read complete or not at all,
        // and the dereference in the loop below cannot meet an empty result.
        if (!FieldsInside(m_bytes.size(), offset, 128, 2)) {
            m_failed = true;
            return;
        }
        for (int i = 0; i < 128; ++i)
            codes[i] = *ReadIntegerAt(m_bytes, offset + 2 * i);
    }

private:
    QByteArrayView m_bytes;
    bool m_failed = false;
};

// FileLength .. ChannelCount, as every reader reads them after the mark.
void ReadLeadingFields(FieldReader &r, bool dayOnly, MeasurementFileHeader &h, bool withLength = true)
{
    // DecodeMeasurementFileHeader passes false because it has already read the length to compare
    // it with the file size.
    if (withLength)
        r.Int32(4, h.FileLength);
    r.Int32(8, h.FileVersion);
    r.Date(12, dayOnly, h.MeasDate);
    r.Note(16, h.NoteCodes);
    r.Byte(272, h.MeasType);
    r.Byte(273, h.ChannelCount);
}

// The header joins the result only when the code is Sound. After a refusal Records gets nothing
// here, and what was read can be found only in CurrentFileHeader, if the caller stored it there.
MeasurementFileRead Result(quint8 code, const QString &reason, const MeasurementFileHeader &h)
{
    MeasurementFileRead result;
    result.Code = code;
    if (code == FileCheckCode::Sound) {
        result.Records.append(h);
        result.RecordsRead = 1;
    } else {
        result.Refuse(reason);
    }
    return result;
}

QString WrongMarkReason(const QString &fileName)
{
    return Named(fileName, GetMessageText(QStringLiteral("this is not a measurement file (its mark is not \"QM01\")."), 14690));
}

QString EndsEarlyReason(const QString &fileName)
{
    return Named(fileName, GetMessageText(QStringLiteral("the file ends inside its header."), 14691));
}

QString BadCheckValueReason(const QString &fileName)
{
    return Named(fileName, GetMessageText(QStringLiteral("the check value is wrong: the file is damaged."), 14692));
}

QString MissingReason(const QString &fileName)
{
    return Named(fileName, GetMessageText(QStringLiteral("there is no such file."), 14693));
}

// What both whole-file checks begin with: the check value (nothing written
// when it is wrong), the mark, then FileLength..ChannelCount. Nothing when the
// frame passed; otherwise the refusal.
std::optional<MeasurementFileRead> CheckFrame(QByteArrayView file, const QString &fileName, FieldReader &r,
                                              MeasurementFileHeader &h)
{
    // Tested apart from the check value so that a file of under four bytes is reported as too
    // short rather than damaged. It also means the read of the mark below cannot fail.
    if (file.size() < 4)
        return Result(FileCheckCode::ReadFailure, EndsEarlyReason(fileName), h);
    if (!MeasurementFileCheckValueSound(file))
        return Result(FileCheckCode::BadCheckValue, BadCheckValueReason(fileName), h);
    r.Int32(0, h.FileMark);
    if (h.FileMark != MeasurementFileMark) {
        CurrentFileHeader = h;
        return Result(FileCheckCode::WrongMark, WrongMarkReason(fileName), h);
    }
    // A cut inside these fields is not reported from here: the reader's failure flag carries it,
    // and both callers test Failed() after the frame has passed.
    ReadLeadingFields(r, false, h);
    return std::nullopt;
}

enum class LoadStatus { Loaded, Missing, Unreadable };

// `reason` is filled only for Unreadable; for Missing the caller words the refusal itself. A
// folder at the path counts as Missing.
LoadStatus LoadWhole(const QString &path, QByteArray &bytes, QString &reason)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return LoadStatus::Missing;
    // Tested before the read, so an oversized file is never loaded into memory.
    if (info.size() > MaximumMeasurementFileSize) {
        reason = Named(info.fileName(), GetMessageText(QStringLiteral("the file is too large to be a measurement file."), 14694));
        return LoadStatus::Unreadable;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reason = Named(info.fileName(), GetMessageText(QStringLiteral("the file cannot be read: %1."), 14695).arg(file.errorString()));
        return LoadStatus::Unreadable;
    }
    bytes = file.readAll();
    // readAll() returns whatever it got even when the read breaks off, so the error state is the
    // only sign that the bytes are incomplete.
    if (file.error() != QFileDevice::NoError) {
        reason = Named(info.fileName(), GetMessageText(QStringLiteral("the file cannot be read: %1."), 14695).arg(file.errorString()));
        return LoadStatus::Unreadable;
    }
    return LoadStatus::Loaded;
}

// The name part of a path (what QFileInfo::fileName gives), without asking
// the file system.
QString K8FileNameOf(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// Both ways end in DecodeMeasurementFileHeader, which needs the size of the whole file beside the
// header bytes. Where the file is absent or cannot be opened the code is WrongMark, unlike
// LoadAndDecode, which gives Missing or ReadFailure.
MeasurementFileRead ReadListHeader(const QString &path, bool dayOnly)
{
    // A card lists hundreds of files: one open, one fstat and one read of the
    // header each. Anything out of the ordinary goes the long way below,
    // which names the failure.
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        struct stat status;
        char head[MeasurementHeaderSize];
        // Stays -1 when fstat fails or the path is no regular file, which sends the call to the
        // longer way. From 0 upwards the bytes are decoded, even if there are too few of them.
        ssize_t got = -1;
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
            got = 0;
            // pread may return fewer bytes than asked for, so the loop goes on from `got`. An
            // interrupted call is repeated; end of file or another error ends the loop, and the
            // decoder then reports a header that is too short.
            while (got < MeasurementHeaderSize) {
                const ssize_t n = ::pread(fd, head + got, MeasurementHeaderSize - got, got);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    break;
                got += n;
            }
        }
        ::close(fd);
        if (got >= 0)
            return DecodeMeasurementFileHeader(QByteArrayView(head, got), status.st_size, dayOnly, K8FileNameOf(path));
    }
    const QFileInfo info(path);
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        MeasurementFileRead result;
        result.Code = FileCheckCode::WrongMark;
        result.Refuse(info.isFile() ? Named(info.fileName(), GetMessageText(QStringLiteral("the file cannot be read: %1."), 14695)
                                                                .arg(file.errorString()))
                                    : MissingReason(info.fileName()));
        return result;
    }
    const qint64 size = file.size();
    const QByteArray head = file.read(MeasurementHeaderSize);
    return DecodeMeasurementFileHeader(head, size, dayOnly, info.fileName());
}

// `decode` is one of the two whole-file checks. The CurrentFileHeader passed on the refusal paths
// is only there to fill the parameter: Result does not copy it into a refusal.
MeasurementFileRead LoadAndDecode(const QString &path,
                                  MeasurementFileRead (*decode)(QByteArrayView, const QString &))
{
    const QString fileName = QFileInfo(path).fileName();
    QByteArray bytes;
    QString reason;
    switch (LoadWhole(path, bytes, reason)) {
    case LoadStatus::Missing:
        return Result(FileCheckCode::Missing, MissingReason(fileName), CurrentFileHeader);
    case LoadStatus::Unreadable:
        return Result(FileCheckCode::ReadFailure, reason, CurrentFileHeader);
    case LoadStatus::Loaded:
        break;
    }
    return decode(bytes, fileName);
}

} // namespace

// ---------------------------------------------------------------- readers

bool MeasurementFileCheckValueSound(QByteArrayView file)
{
    const qint64 size = file.size();
    // The upper bound is tested before the size is narrowed to 32 bits for ComputeCrc16. With the
    // lower bound met, the last four bytes exist and can be dereferenced without a test.
    if (size < 4 || size > MaximumMeasurementFileSize)
        return false;
    // The last four bytes hold the check value and are left out of the sum: in a file of 1000
    // bytes, bytes 0 to 995 are summed and compared with the number at 996.
    const qint32 stored = *ReadLongAt(file, size - 4);
    return stored == ComputeCrc16(file, static_cast<qint32>(size - 4));
}

// `head` may be just the start of the file, while `size` is the length of all of it. The check
// value is not tested here, since that would need every byte.
MeasurementFileRead DecodeMeasurementFileHeader(QByteArrayView head, qint64 size, bool dayOnly,
                                                const QString &fileName)
{
    MeasurementFileHeader h = CurrentFileHeader;
    FieldReader r(head);
    qint32 mark = 0;
    r.Int32(0, mark);
    // Fewer than four bytes: returns before anything is stored, so CurrentFileHeader still
    // describes the previous file.
    if (r.Failed())
        return Result(FileCheckCode::WrongMark, EndsEarlyReason(fileName), h);
    h.FileMark = mark;
    if (mark != MeasurementFileMark) {
        CurrentFileHeader = h;
        return Result(FileCheckCode::WrongMark, WrongMarkReason(fileName), h);
    }
    r.Int32(4, h.FileLength);
    // If the length itself could not be read, h.FileLength still holds an earlier file's value, so
    // the failure is tested first and also picks the message.
    if (r.Failed() || h.FileLength != size) {
        CurrentFileHeader = h;
        return Result(FileCheckCode::WrongMark,
                      r.Failed() ? EndsEarlyReason(fileName)
                                 : Named(fileName, GetMessageText(QStringLiteral("its stored length (%1 bytes) is not its size (%2 "
                                                                                 "bytes)."), 14770)
                                                       .arg(h.FileLength)
                                                       .arg(size)),
                      h);
    }
    // Written field by field: a header cut short keeps what was read before the cut.
    ReadLeadingFields(r, dayOnly, h, false);
    CurrentFileHeader = h;
    if (r.Failed())
        return Result(FileCheckCode::WrongMark, EndsEarlyReason(fileName), h);
    return Result(FileCheckCode::Sound, QString(), h);
}

// Bytes 277 to 279 and 288 to 291 are passed over. One Failed() test after the last field is
// enough, because the first field outside the file stops the later ones.
MeasurementFileRead DecodeMeasurementFile(QByteArrayView file, const QString &fileName)
{
    MeasurementFileHeader h = CurrentFileHeader;
    FieldReader r(file);
    if (auto refused = CheckFrame(file, fileName, r, h))
        return *refused;
    r.Byte(274, h.DetectorCode);
    r.Byte(275, h.FilterCode);
    r.Byte(276, h.FileUnit);
    r.Int32(280, h.NoLines);
    r.Int32(284, h.SampleCount);
    r.Single(292, h.Resolution);
    r.Int32(296, h.DataOffset1);
    r.Int32(300, h.DataSize1);
    r.Int32(304, h.DataOffset2);
    r.Int32(308, h.DataSize2);
    r.Int32(312, h.DataOffset3);
    r.Int32(316, h.DataSize3);
    r.Single(320, h.SampleInterval);
    r.Int32(324, h.SignalOffset1);
    r.Int32(328, h.SignalSize1);
    r.Int32(332, h.SignalOffset2);
    r.Int32(336, h.SignalSize2);
    r.Int32(340, h.SignalOffset3);
    r.Int32(344, h.SignalSize3);
    r.Single(348, h.Overall1);
    r.Single(352, h.BC1);
    r.Single(356, h.Overall2);
    r.Single(360, h.BC2);
    r.Single(364, h.Overall3);
    r.Single(368, h.BC3);
    r.Single(372, h.MeasSpeed);
    r.Int32(376, h.SpeedOffset);
    r.Int32(380, h.Spare1);
    r.Int32(384, h.Spare2);
    r.Int32(388, h.Spare3);
    // Stored before the failure test, so a file cut inside its header still leaves the fields read
    // up to the cut.
    CurrentFileHeader = h;
    if (r.Failed())
        return Result(FileCheckCode::ReadFailure, EndsEarlyReason(fileName), h);
    return Result(FileCheckCode::Sound, QString(), h);
}

// Shares the frame and the first fields with DecodeMeasurementFile, but takes other meanings from
// later offsets: byte 284 is the run count, stored in NoLines, and the number at 308 is a speed in
// Hz, stored in MeasSpeed as rpm.
MeasurementFileRead DecodeBalancingFile(QByteArrayView file, const QString &fileName)
{
    MeasurementFileHeader h = CurrentFileHeader;
    FieldReader r(file);
    if (auto refused = CheckFrame(file, fileName, r, h))
        return *refused;
    // Must come before the MeasType test: after a cut, h.MeasType would still be the one of an
    // earlier file and could pass as 5.
    if (r.Failed()) {
        CurrentFileHeader = h;
        return Result(FileCheckCode::ReadFailure, EndsEarlyReason(fileName), h);
    }
    if (h.MeasType != 5) {
        CurrentFileHeader = h;
        return Result(FileCheckCode::WrongMark, Named(fileName, GetMessageText(QStringLiteral("this is not a balancing file."), 14697)), h);
    }
    r.Byte(274, h.DetectorCode);
    r.Byte(275, h.FilterCode);
    r.Byte(276, h.FileUnit);
    // Read into a local first, as NoLines is wider than a byte and must keep its value if the read
    // fails.
    quint8 runCount = 0;
    r.Byte(284, runCount);
    if (!r.Failed())
        h.NoLines = runCount;
    float speedHz = 0;
    r.Single(308, speedHz);
    if (r.Failed()) {
        CurrentFileHeader = h;
        return Result(FileCheckCode::ReadFailure, EndsEarlyReason(fileName), h);
    }
    // Rounded to whole rpm: 24.98 Hz gives 1498.8 and so 1499.
    const double rpm = std::nearbyint(double(speedHz) * 60.0);
    // The result must be finite and fit a signed 16-bit number: 546 Hz gives 32760 and passes, 547
    // Hz gives 32820 and is refused. MeasSpeed then keeps its earlier value.
    if (!std::isfinite(rpm) || rpm < -32768.0 || rpm > 32767.0) {
        CurrentFileHeader = h;
        return Result(FileCheckCode::ReadFailure,
                      Named(fileName, GetMessageText(QStringLiteral("its balancing speed is out of range."), 14698)), h);
    }
    h.MeasSpeed = static_cast<float>(rpm);
    CurrentFileHeader = h;
    return Result(FileCheckCode::Sound, QString(), h);
}

MeasurementFileRead ReadMeasurementFileHeader(const QString &path)
{
    return ReadListHeader(path, false);
}

// Drops the time of day from the date. ListMeasurementFile uses it for balancing files and the
// full date for the other kinds.
MeasurementFileRead ReadMeasurementFileHeaderDay(const QString &path)
{
    return ReadListHeader(path, true);
}

MeasurementFileRead CheckMeasurementFile(const QString &path)
{
    return LoadAndDecode(path, &DecodeMeasurementFile);
}

MeasurementFileRead CheckBalancingFile(const QString &path)
{
    return LoadAndDecode(path, &DecodeBalancingFile);
}

// ---------------------------------------------------------------- codes and texts

double SecondsToDay(qint32 seconds)
{
    // The integer division drops the part of a day: 90000 seconds is one whole day and gives
    // 29222.
    return 29221.0 + static_cast<double>(seconds / 86400);
}

// Groups the units named in FileUnitName by quantity: acceleration (g, m/s2) is 1, velocity (mm/s,
// m/s, in/s) is 2, displacement (um, mm, mils, thou) is 5. Code 0 and unknown codes give 9.
quint8 FileUnitToUnitCode(quint8 fileUnit)
{
    switch (fileUnit) {
    case 1:
    case 2:
        return 1;
    case 3:
    case 4:
    case 7:
        return 2;
    case 5:
    case 6:
    case 8:
    case 9:
        return 5;
    default:
        return 9;
    }
}

// Gives the text of the group, not of the file's own unit: code 7 reads "mm/s" here and "in/s" in
// FileUnitName.
QString FileUnitToUnitText(quint8 fileUnit)
{
    switch (FileUnitToUnitCode(fileUnit)) {
    case 1:
        return GetMessageText(QStringLiteral("g"), 103);
    case 2:
        return GetMessageText(QStringLiteral("mm/s"), 104);
    case 5:
        return GetMessageText(QStringLiteral("mm"), 608);
    default:
        return QStringLiteral("mV");
    }
}

QString FileUnitName(quint8 fileUnit)
{
    static const char *const names[] = {"mV", "g", "m/s2", "mm/s", "m/s", "um", "mm", "in/s", "mils", "thou"};
    // The bound must follow the length of the table; a code past it gives an empty string.
    return fileUnit < 10 ? QString::fromLatin1(names[fileUnit]) : QString();
}

QString FileDetectorName(quint8 detectorCode)
{
    static const char *const names[] = {"RMS", "Peak", "P-P", "True RMS", "True Peak"};
    return detectorCode < 5 ? QString::fromLatin1(names[detectorCode]) : QString();
}

// Makes a single line of the note: a line feed is dropped and a carriage return becomes a space,
// so "A", 13, 10, "B" reads "A B". The first zero ends the text; a note that fills all 128 places
// has none and ends with the array.
QString NoteArrayToText(const std::array<qint16, 128> &codes)
{
    QString text;
    for (const qint16 code : codes) {
        if (code == 0)
            break;
        if (code == 10)
            continue;
        text += code == 13 ? QChar(u' ') : QChar(static_cast<char16_t>(code));
    }
    return text;
}

// Keeps the line breaks that NoteArrayToText folds away.
QString NoteArrayToRawText(const std::array<qint16, 128> &codes)
{
    QString text;
    for (const qint16 code : codes) {
        if (code == 0)
            break;
        text += QChar(static_cast<char16_t>(code));
    }
    return text;
}

// Writes each character as two bytes, low byte first, and pads with zeros. The return value is
// false, with `bytes` unchanged, when the field does not fit.
bool PutFixedWideNote(const QString &text, QByteArray &bytes, qint32 start, qint32 count)
{
    const QString note = text.trimmed().left(128);
    // The padding overwrites the rest of an older, longer note: 5 characters with a count of 128
    // write 5 codes and 123 zeros. A note longer than `count` is written at its own length, up to
    // 128.
    const qint32 units = qMax<qint32>(static_cast<qint32>(note.size()), count);
    if (!FieldsInside(bytes.size(), start, units, 2))
        return false;
    for (qint32 i = 0; i < units; ++i) {
        const char16_t code = i < note.size() ? note.at(i).unicode() : 0;
        bytes[start + 2 * i] = static_cast<char>(code & 0xFF);
        bytes[start + 2 * i + 1] = static_cast<char>(code >> 8);
    }
    return true;
}

// Works on the whole file in memory: the note changes first, then the check value is computed over
// the changed bytes, and only then is the file replaced. In another order the readers would refuse
// the file as damaged.
WriteOutcome ChangeUserNoteinFile(const QString &path, const QString &note)
{
    const QString fileName = QFileInfo(path).fileName();
    QByteArray bytes;
    QString reason;
    switch (LoadWhole(path, bytes, reason)) {
    case LoadStatus::Missing:
        return WriteOutcome::Refused(MissingReason(fileName));
    case LoadStatus::Unreadable:
        return WriteOutcome::Failed(reason);
    case LoadStatus::Loaded:
        break;
    }
    // The note ends at byte 272 and the check value takes four more. From this size on the note
    // always fits and cannot overlap the check value, so the result of PutFixedWideNote needs no
    // test.
    if (bytes.size() < 272 + 4)
        return WriteOutcome::Refused(EndsEarlyReason(fileName));
    PutFixedWideNote(note, bytes, 16, 128);
    const qint32 last = static_cast<qint32>(bytes.size() - 4);
    const qint32 crc = ComputeCrc16(bytes, last);
    // Low byte first, as the reader expects: 0x1234 is stored as 34 12 00 00.
    for (int i = 0; i < 4; ++i)
        bytes[last + i] = static_cast<char>((quint32(crc) >> (8 * i)) & 0xFF);
    if (!WriteFileWhole(path, bytes, FileUnderConstruction::Existing::Replace, &reason,
                        FileUnderConstruction::Access::User))
        return WriteOutcome::Failed(Named(fileName, GetMessageText(QStringLiteral("the note could not be written: %1."), 14699).arg(reason)));
    return WriteOutcome::Written();
}

// ---------------------------------------------------------------- file lists

const MeasurementFileKindInfo &KindInfo(MeasurementFileKind kind)
{
    // Indexed by the value of the enum, so the rows must stay in its order; a value above 3 gets
    // the last row.
    static const MeasurementFileKindInfo kinds[] = {
        {QStringLiteral("Spectra"), QStringLiteral("QM1"), 1},
        {QStringLiteral("Envelope"), QStringLiteral("QM2"), 2},
        {QStringLiteral("Coast"), QStringLiteral("QM3"), 3},
        {QStringLiteral("Balance"), QStringLiteral("QM4"), 4},
    };
    return kinds[qMin<int>(static_cast<int>(kind), 3)];
}

// Compares without regard to case and returns the name as it stands on the disk, which matters
// where the file system tells cases apart. Without a match it returns the path of a folder that
// was not found, for which ListMeasurementFolder gives an empty list.
QString KindFolder(const QString &root, MeasurementFileKind kind)
{
    const QString wanted = KindInfo(kind).Folder;
    const QDir dir(root);
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    }
    return dir.filePath(wanted);
}

namespace {

QChar KindLetter(MeasurementFileKind kind)
{
    switch (kind) {
    case MeasurementFileKind::Spectra:
        return u'M';
    case MeasurementFileKind::Envelope:
        return u'E';
    default:
        return u'C';
    }
}

// Cuts at the last dot only: "a.b.qm1" shows as "A.B".
QString ShownName(const QString &path)
{
    const QString name = K8FileNameOf(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? name : name.left(dot)).toUpper();
}

} // namespace

// Codes other than "BA" are a kind letter and a channel sign; M and E share their icons. 2 is the
// icon for anything unknown, and other functions here rely on that value.
int KindCodeIcon(const QString &kindCode, bool stored)
{
    if (kindCode == QLatin1String("BA"))
        return stored ? 20 : 19;
    if (kindCode.size() != 2)
        return 2;
    int base = 0;
    switch (kindCode.at(0).unicode()) {
    case u'M':
    case u'E':
        base = 3;
        break;
    case u'C':
        base = 11;
        break;
    default:
        return 2;
    }
    int step = 0;
    switch (kindCode.at(1).unicode()) {
    case u'U':
        step = 0;
        break;
    case u'1':
        step = 1;
        break;
    case u'2':
        step = 2;
        break;
    case u'3':
        step = 3;
        break;
    default:
        return 2;
    }
    // Each channel sign has a pair of icons, the stored one directly after the plain one: "M2"
    // stored gives 3 + 4 + 1 = 8, "C3" not stored gives 11 + 6 = 17.
    return base + 2 * step + (stored ? 1 : 0);
}

// Lets KindCodeIcon judge the code, so the valid letters are kept in one place. 0 means no
// channel, which also covers "BA" and the "X" of a refused file.
quint8 ChannelOfKindCode(const QString &kindCode)
{
    if (kindCode.size() != 2 || KindCodeIcon(kindCode, false) == 2 || kindCode == QLatin1String("BA"))
        return 0;
    switch (kindCode.at(1).unicode()) {
    case u'U':
    case u'1':
        return 1;
    case u'2':
        return 2;
    case u'3':
        return 3;
    default:
        return 0;
    }
}

// Returns one row per measurement to transfer, not one per file: two for a two-channel file, one
// for one or three channels, none for another channel count. A refused file still gets a row, with
// icon 2, which bars it from transfer.
QList<MeasurementFileItem> ListMeasurementFile(const QString &path, MeasurementFileKind kind)
{
    MeasurementFileItem item;
    item.Path = path;
    item.Text = ShownName(path);
    const bool balancing = kind == MeasurementFileKind::Balancing;
    const MeasurementFileRead read = balancing ? ReadMeasurementFileHeaderDay(path) : ReadMeasurementFileHeader(path);
    if (read.Code != FileCheckCode::Sound) {
        item.DateText = GetMessageText(QStringLiteral("Wrong File"), 9384);
        item.Channels = QStringLiteral("?");
        item.Flag = QStringLiteral("2");
        item.KindCode = QStringLiteral("X");
        item.SmallIcon = 2;
        return {item};
    }
    // A Sound result always holds one record, so first() is valid here.
    const MeasurementFileHeader &h = read.Records.first();
    item.Date = h.MeasDate;
    item.DateText = MeasurementDateText(h.MeasDate);
    const QString dateText = item.DateText;
    if (balancing) {
        item.Channels = QStringLiteral("P") + QString::number(h.ChannelCount);
        item.KindCode = QStringLiteral("BA");
        item.SmallIcon = 19;
        return {item};
    }
    const QChar letter = KindLetter(kind);
    auto coded = [&](const char *channels, QChar second, double date) {
        MeasurementFileItem row = item;
        row.Channels = QString::fromLatin1(channels);
        row.KindCode = QString(letter) + second;
        row.Date = date;
        row.DateText = date == h.MeasDate ? dateText : MeasurementDateText(date);
        row.SmallIcon = KindCodeIcon(row.KindCode, false);
        return row;
    };
    switch (h.ChannelCount) {
    case 1:
        return {coded("1/1", u'U', h.MeasDate)};
    case 2:
        // The second channel is dated one second later, which keeps the two rows apart when they
        // are looked up by date. CompanionChannelPending relies on the same step.
        return {coded("1/2", u'1', h.MeasDate), coded("2/2", u'2', h.MeasDate + 1.0 / 86400.0)};
    case 3:
        return {coded("3/3", u'3', h.MeasDate)};
    default:
        return {};
    }
}

// Rows follow the order of the file names. Hidden files are listed too, and the extension is
// compared without regard to case.
QList<MeasurementFileItem> ListMeasurementFolder(const QString &folder, MeasurementFileKind kind,
                                                 const std::function<void()> &fileDone)
{
    QList<MeasurementFileItem> items;
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return items;
    const QString extension = KindInfo(kind).Extension;
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &file : files) {
        if (file.suffix().compare(extension, Qt::CaseInsensitive) == 0)
            items += ListMeasurementFile(file.filePath(), kind);
        // Called for files with another extension as well, so the number of calls equals the
        // number of files in the folder.
        if (fileDone)
            fileDone();
    }
    return items;
}

// Fills Tag with the direction found for the row's kind and date, and switches to the stored icon.
// Balancing rows are passed over, as "B" has no table in the switch.
void MatchFilesToStoredMeasurements(DbConnection &db, QList<MeasurementFileItem> &items)
{
    // One read transaction for every look-up: the file's lock is taken and
    // checked once, not once a row.
    const ReadSnapshot snapshot(db);
    StoredMeasurementFinder finder(db);
    for (MeasurementFileItem &item : items) {
        // A row that already has a tag is not looked up again; the length test drops the "X" rows.
        if (!item.Tag.trimmed().isEmpty() || item.KindCode.size() != 2)
            continue;
        StoredFileTable table;
        switch (item.KindCode.at(0).unicode()) {
        case u'M':
            table = StoredFileTable::Spectra;
            break;
        case u'C':
            table = StoredFileTable::CoastDown;
            break;
        case u'E':
            table = StoredFileTable::Envelope;
            break;
        default:
            continue;
        }
        if (ChannelOfKindCode(item.KindCode) == 0)
            continue;
        const DbResult<qint32> direction = finder.Find(table, item.Date);
        // A failed look-up leaves the row as it was, while a direction of 0 below means that
        // nothing is stored.
        if (!direction)
            continue;
        if (*direction == 0) {
            item.Tag.clear();
            continue;
        }
        item.Tag = QString::number(*direction);
        item.SmallIcon = KindCodeIcon(item.KindCode, true);
    }
}

void ClearFileAssignments(QList<MeasurementFileItem> &items)
{
    for (MeasurementFileItem &item : items) {
        if (item.SmallIcon > 19) {
            item.Tag.clear();
            item.SmallIcon = 19;
        }
    }
}

// 80, 81 and 82 stand for axes 0, 1 and 2, followed by three images for each axis: 83 to 85, 86 to
// 88 and 89 to 91. So 87 gives 1, and any other image gives -1.
int TriaxialAxisOfImage(int image)
{
    switch (image) {
    case 80:
    case 83:
    case 84:
    case 85:
        return 0;
    case 81:
    case 86:
    case 87:
    case 88:
        return 1;
    case 82:
    case 89:
    case 90:
    case 91:
        return 2;
    default:
        return -1;
    }
}

// Decides whether a row may be dropped on a tree node. Balancing rows need a key starting with "M"
// and may carry a tag; the others need a key starting with "D" and an empty tag, so a measurement
// already assigned is turned down.
bool TransferAllowed(const MeasurementFileItem &item, const QString &nodeKey, int nodeImage)
{
    if (item.SmallIcon <= 2)
        return false;
    if (item.KindCode == QLatin1String("BA"))
        return nodeKey.startsWith(QLatin1Char('M'));
    const quint8 channel = ChannelOfKindCode(item.KindCode);
    if (channel == 0 || !item.Tag.trimmed().isEmpty() || !nodeKey.startsWith(QLatin1Char('D')))
        return false;
    // A three-channel row goes only to nodes with an image of 80 or more, and single channels only
    // to those below.
    return channel == 3 ? nodeImage >= 80 : nodeImage < 80;
}

// Tells whether the other half of a two-channel file is in the list with Flag "0". The halves are
// matched by path and by the one-second step that ListMeasurementFile puts between them.
bool CompanionChannelPending(const QList<MeasurementFileItem> &items, qsizetype index)
{
    if (index < 0 || index >= items.size())
        return false;
    const MeasurementFileItem &item = items.at(index);
    double companion = 0;
    if (item.Channels == QLatin1String("1/2"))
        companion = item.Date + 1.0 / 86400.0;
    else if (item.Channels == QLatin1String("2/2"))
        companion = item.Date - 1.0 / 86400.0;
    else
        return false;
    // Compared in whole seconds, because adding and subtracting 1/86400 in floating point need not
    // give equal dates. For a "1/2" row dated 45000.5 the wanted value is 3888043201.
    const qint64 wanted = std::llround(companion * 86400.0);
    for (const MeasurementFileItem &other : items) {
        if (other.Date == 0 || other.Path != item.Path)
            continue;
        if (std::llround(other.Date * 86400.0) == wanted && other.Flag.trimmed() == QLatin1String("0"))
            return true;
    }
    return false;
}
