#include "instruments/k9/routeimport.h"
#include "common/messages.h"

#include "common/bytecodec.h"
#include "common/bytereaders.h"
#include "database/connection.h"
#include "database/hierarchytransaction.h"
#include "database/machinenotes.h"
#include "database/manualentry.h"
#include "database/measurementcommon.h"
#include "database/measurementdates.h"
#include "database/measurementwriters.h"
#include "database/recordsavepoint.h"
#include "database/routefilereads.h"
#include "database/transactionstate.h"
#include "instruments/k9/routeunloadstate.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString kRouteimportCrLf = QStringLiteral("\r\n");
// Larger files are not read.
constexpr qint64 kRouteimportLargestFile = qint64(1) << 31;
constexpr float kSqrt2 = 1.41421356f;

QString fileName(const QString &path)
{
    return QFileInfo(path).fileName();
}

// The bytes of a route file beyond its header and records: the measurement
// blocks and notes, read where the records point. Either the whole file held
// in memory, or the open file read a piece at a time into buffers the caller
// keeps (a file of ten thousand measured records need not be held whole).
class RouteFileSource
{
public:
    // The whole file in memory.
    explicit RouteFileSource(const QByteArray &bytes) : m_bytes(&bytes), m_size(bytes.size()) {}
    // The open file of `size` bytes; `readAhead`: Hold reads on beyond what
    // it is asked for (see UsedEnd).
    RouteFileSource(QFile &file, qint64 size, bool readAhead)
        : m_file(&file), m_size(size), m_readAhead(readAhead)
    {
    }

    qint64 Size() const { return m_size; }
    bool ReadFailed() const { return m_readFailed; }
    // The end of the bytes Read took from what Hold read: a file cut short
    // since no longer holds what a read at that moment would have found.
    qint64 UsedEnd() const { return m_usedEnd; }

    // Reads bytes `first` .. `end` - 1 of a file at once (with read-ahead,
    // more after them while the reads go forward: the collector writes a
    // record's blocks one after the other, the records in order): Read then
    // takes what lies inside from memory. The views Read gave before are no
    // longer valid. Nothing happens for a span longer than the largest read,
    // and a read that fails or comes short only leaves less in memory: Read
    // then reads as it always does.
    void Hold(qint64 first, qint64 end)
    {
        if (m_bytes || first < 0 || end <= first || end - first > kLargestRead)
            return;
        if (first >= m_windowStart && end <= m_windowStart + m_window.size())
            return;
        const bool forward = !m_window.isEmpty() && first >= m_windowStart + m_window.size();
        m_ahead = forward ? std::min(2 * m_ahead, kLargestRead) : kFirstRead;
        const qint64 length = std::min(m_size - first, std::max(end - first, m_readAhead ? m_ahead : 0));
        m_window.resize(length);
        const qint64 read = m_file->seek(first) ? m_file->read(m_window.data(), length) : -1;
        m_window.resize(std::max<qint64>(read, 0));
        m_windowStart = first;
    }

    // `length` bytes at `offset`, which the caller has checked lie inside the
    // file; read into `buffer` from a file. Nothing when the read fails.
    std::optional<QByteArrayView> Read(qint64 offset, qint64 length, QByteArray &buffer)
    {
        if (m_bytes)
            return QByteArrayView(*m_bytes).sliced(offset, length);
        if (offset >= m_windowStart && offset + length <= m_windowStart + m_window.size()) {
            m_usedEnd = std::max(m_usedEnd, offset + length);
            return QByteArrayView(m_window).sliced(offset - m_windowStart, length);
        }
        buffer.resize(length);
        if (!m_file->seek(offset) || m_file->read(buffer.data(), length) != length) {
            m_readFailed = true;
            return std::nullopt;
        }
        return QByteArrayView(buffer);
    }

private:
    static constexpr qint64 kFirstRead = 64 * 1024, kLargestRead = 1024 * 1024;
    const QByteArray *m_bytes = nullptr;
    QFile *m_file = nullptr;
    qint64 m_size = 0;
    bool m_readFailed = false;
    bool m_readAhead = false;
    qint64 m_usedEnd = 0;
    QByteArray m_window; // bytes m_windowStart .. of the file
    qint64 m_windowStart = 0;
    qint64 m_ahead = kFirstRead;
};

// The buffers a record's blocks and note are read into from a file.
struct RouteRecordBuffers
{
    QByteArray Spectrum, TimeSignal, Envelope, Note;
};

// A measurement block: n singles and their check value. Nothing when it lies
// outside the file, is shorter than 10 bytes, its check value is wrong or it
// cannot be read; otherwise the bytes of its singles.
std::optional<QByteArrayView> readBlock(RouteFileSource &source, const RouteBlockRef &ref, QByteArray &buffer)
{
    if (ref.Length < 10 || ref.Offset <= 0 || !FieldsInside(source.Size(), ref.Offset, 1, ref.Length))
        return std::nullopt;
    const qint32 n = qint32(std::nearbyint(double(ref.Length) / 4.0 - 1.0));
    const qint64 end = qint64(ref.Offset) + 4 * qint64(n);
    if (!FieldsInside(source.Size(), end, 1, 4))
        return std::nullopt;
    const auto block = source.Read(ref.Offset, 4 * qint64(n) + 4, buffer);
    if (!block || RangeCrc16(*block, 0, 4 * n) != GetInt32(*block, 4 * n))
        return std::nullopt;
    return block->first(4 * qsizetype(n));
}

// Value `i` of a block's singles.
float blockValue(QByteArrayView values, qsizetype i)
{
    return qFromLittleEndian<float>(values.data() + 4 * i);
}

float toRms(float v, quint8 detection)
{
    switch (detection) {
    case 1:
        return v / kSqrt2;
    case 2:
        return v / (2 * kSqrt2);
    default:
        return v;
    }
}

double measDateOf(const RouteItem &item)
{
    return SecondsToDate(item.MeasuredTime);
}

MeasurementRecord baseRecord(const RouteItem &item, double transDate)
{
    MeasurementRecord r;
    r.MeasDate = measDateOf(item);
    r.TransDate = transDate;
    r.BC = item.Spare292 == -1.0f ? 0.0f : item.Spare292;
    r.MeasSpeed = item.Spare352;
    r.AverageCode = item.Detection;
    r.Sensitivity = 0;
    r.PointID = item.PointID;
    // The speed counts as measured only when the collector was asked to
    // measure it.
    r.FlagLong = item.MeasureSpeed == 1 ? ShaftSpeedSource::Measured : 0;
    return r;
}

// The stored form of a block's values: the values and one zero byte.
QByteArray routeBlob(QByteArrayView values)
{
    QByteArray blob(values.size() + 1, '\0');
    std::copy(values.begin(), values.end(), blob.begin());
    return blob;
}

RouteUnloadCounts &countsOfKind(quint8 kind)
{
    RouteUnloadStatisticsRecord &s = RouteUnloadStatistics;
    switch (kind) {
    case RouteRecordKind::Temperature:
        return s.Temperature;
    case RouteRecordKind::Speed:
        return s.Speed;
    case RouteRecordKind::ManualEntry:
        return s.ManualEntry;
    default:
        return s.Process;
    }
}

// The record's names are read from `head` here: an import reads records
// without their texts.
QString recordReason(QByteArrayView head, const RouteItem &item, const QString &what)
{
    const auto named = ReadRouteRecord(head, item.Number);
    const RouteItem &names = named ? *named : item;
    return QStringLiteral("Record %1 (%2 %3): %4").arg(item.Number).arg(names.PointName, names.DirectionName, what);
}

} // namespace

QString RouteUnitName(quint8 code)
{
    switch (code) {
    case 2:
        return QStringLiteral("g");
    case 3:
        return QStringLiteral("um");
    case 4:
        return QStringLiteral("inch/s");
    case 5:
        return QStringLiteral("mils");
    case 6:
        return QStringLiteral("mV");
    default:
        return QStringLiteral("mm/s");
    }
}

quint8 RouteUnitToUnitCode(quint8 code)
{
    switch (code) {
    case 2:
        return 1;
    case 3:
        return 5;
    case 4:
        return 4;
    case 5:
        return 7;
    case 6:
        return 9;
    default:
        return 2;
    }
}

float RouteFrequencyRange(quint8 code)
{
    static constexpr float ranges[] = {400, 1600, 3200, 12800, 25600};
    return code < 5 ? ranges[code] : 3200;
}

float RouteLineCount(quint8 code)
{
    static constexpr float lines[] = {800, 1600, 3200, 6400};
    return code < 4 ? lines[code] : 800;
}

quint8 EnvelopeFilterUnitCode(quint8 code)
{
    return code <= 9 ? quint8(200 + code) : 254;
}

RouteFileValidation ValidateRouteFile(const QString &path, const RouteDatabaseIdentity &database,
                                      const RouteFileFamily &family)
{
    RouteFileValidation v;
    if (QFileInfo(path).suffix().compare(family.Extension, Qt::CaseInsensitive) != 0) {
        v.Result = RouteFileCheck::NotRouteFile;
        return v;
    }
    // The header alone: a listing of a card reads no more of each file.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return v;
    const qint64 size = file.size();
    QByteArray head = file.read(RouteRecordSize);
    if (head.size() < RouteRecordSize && file.error() != QFileDevice::NoError)
        return v;
    file.close();
    head.append(QByteArray(RouteRecordSize - head.size(), '\0'));
    if (GetInt32(head, 160) != RouteFileMark) {
        v.Result = RouteFileCheck::NotRouteFile;
        return v;
    }
    const auto header = ReadRouteFileHeader(head);
    if (!header || header->Header.CheckValue != header->ComputedCheckValue || header->Header.RecordCount < 0
        || header->Header.CodeCount < 0
        || RouteFileLength(header->Header.RecordCount, 0) > size) {
        v.Result = RouteFileCheck::DamagedHeader;
        return v;
    }
    v.FileLength = header->Header.FileLength;
    v.Transferred = header->Header.Status != 0;
    v.RecordCount = header->Header.RecordCount;
    // The first database of every installation is number 1: a file of another
    // installation carries this number too, and only its name tells it apart.
    // A name that differs (also after a rename here) makes it another
    // database's file, which the user may still take after the question.
    const bool same = header->Header.RegisterID == database.RegisterID
        && header->Header.DatabaseName.trimmed().compare(database.Name.trimmed(), Qt::CaseInsensitive) == 0;
    v.Result = same ? RouteFileCheck::Valid : RouteFileCheck::OtherDatabase;
    return v;
}

QString RouteFileCheckMessage(RouteFileCheck result, const QString &path, const RouteFileFamily &family)
{
    switch (result) {
    case RouteFileCheck::DamagedHeader:
        return QStringLiteral("Error opening file ") + path + kRouteimportCrLf + QStringLiteral("Try again!");
    case RouteFileCheck::NotRouteFile:
        return QStringLiteral("File ") + path + kRouteimportCrLf + QStringLiteral("is not a %1 route file!").arg(family.Collector);
    case RouteFileCheck::Unreadable:
        return QStringLiteral("File ") + path + kRouteimportCrLf + QStringLiteral("cannot be opened!");
    default:
        return {};
    }
}

bool MeasuredRouteRecord::HasCodesOrNote() const
{
    return !Note.isEmpty() || std::any_of(Item.Codes.begin(), Item.Codes.end(), [](quint8 c) { return c > 0; });
}

namespace {

// Checks the header of a route file of `size` bytes whose first bytes are
// `head`: the record count, or nothing with `result` refused.
std::optional<qint32> routeRecordCount(QByteArrayView head, qint64 size, DecodeReport &result)
{
    const auto header = ReadRouteFileHeader(head);
    if (!header || GetInt32(head, 160) != RouteFileMark) {
        result.Status = DecodeStatus::Refused;
        result.RefusedReason = GetMessageText(QStringLiteral("The file is not a route file."), 14366);
        return std::nullopt;
    }
    const qint32 count = header->Header.RecordCount;
    if (header->Header.CheckValue != header->ComputedCheckValue || count < 0 || RouteFileLength(count, 0) > size) {
        result.Status = DecodeStatus::Refused;
        result.RefusedReason = GetMessageText(QStringLiteral("The route file is damaged: its beginning cannot be read, or it names more entries than it holds."), 14367);
        return std::nullopt;
    }
    return count;
}

// Record `i` of `head` (the header and every record) with its blocks and
// note read through `source`: false when it was not measured (skipped). The
// blocks are views of the source's bytes or of `buffers`.
bool decodeRouteRecord(QByteArrayView head, qint32 i, RouteFileSource &source, RouteRecordBuffers &buffers,
                       DecodeReport &result, MeasuredRouteRecord &r, RouteRecordTexts texts = RouteRecordTexts::Read)
{
    ++result.RecordsRead;
    auto item = ReadRouteRecord(head, i, texts);
    const qint64 at = qint64(i) * RouteRecordSize;
    if (!item || item->Measured != 1) {
        result.Skip(at, i);
        return false;
    }
    r = MeasuredRouteRecord();
    r.Item = std::move(*item);
    if (r.Item.Damaged) {
        result.Warn(at, i, QStringLiteral("The record's check value is wrong."));
        return true;
    }
    // The blocks and the note this record reads, from one read of the file.
    qint64 first = std::numeric_limits<qint64>::max(), end = 0;
    const auto span = [&](bool read, const RouteBlockRef &ref, qint64 bytes) {
        if (read && ref.Offset > 0 && bytes > 0)
            first = std::min<qint64>(first, ref.Offset), end = std::max<qint64>(end, ref.Offset + bytes);
    };
    const RouteItem &it = r.Item;
    // (a block's length is rounded to whole values: up to 2 bytes more)
    span(it.IsVibration(), it.Spectrum, it.Spectrum.Length + 4);
    span(it.IsVibration() && it.CollectTime == 1, it.TimeSignal, it.TimeSignal.Length + 4);
    span(it.IsVibration() && it.CollectEnvelope == 1, it.Envelope, it.Envelope.Length + 4);
    span(true, it.Note, 2 * qint64(it.Note.Length));
    source.Hold(first, std::min(end, source.Size()));
    if (r.Item.IsVibration()) {
        auto block = [&](const RouteBlockRef &ref, std::optional<QByteArrayView> &values, bool &bad,
                         QByteArray &buffer, const char *what) {
            if (ref.Offset <= 0)
                return;
            values = readBlock(source, ref, buffer);
            bad = !values;
            if (bad)
                result.Warn(ref.Offset, i, QStringLiteral("The %1 block is damaged.").arg(QLatin1String(what)));
        };
        block(r.Item.Spectrum, r.Spectrum, r.SpectrumBad, buffers.Spectrum, "spectrum");
        if (r.Item.CollectTime == 1)
            block(r.Item.TimeSignal, r.TimeSignal, r.TimeSignalBad, buffers.TimeSignal, "time signal");
        if (r.Item.CollectEnvelope == 1)
            block(r.Item.Envelope, r.Envelope, r.EnvelopeBad, buffers.Envelope, "envelope");
    }
    if (r.Item.Note.Offset > 0 && r.Item.Note.Length > 0) {
        std::optional<QString> note;
        if (FieldsInside(source.Size(), r.Item.Note.Offset, r.Item.Note.Length, 2))
            if (const auto bytes = source.Read(r.Item.Note.Offset, 2 * qint64(r.Item.Note.Length), buffers.Note))
                note = ReadUtf16At(*bytes, 0, r.Item.Note.Length);
        r.NoteBad = !note;
        if (note)
            r.Note = note->left(note->indexOf(QChar(0)) < 0 ? note->size() : note->indexOf(QChar(0)));
        else
            result.Warn(r.Item.Note.Offset, i, QStringLiteral("The note lies outside the file."));
    }
    return true;
}

} // namespace

DecodeResult<MeasuredRouteRecord> DecodeRouteFile(const QByteArray &bytes, const DecodeOptions &options)
{
    DecodeResult<MeasuredRouteRecord> result;
    const auto count = routeRecordCount(bytes, bytes.size(), result);
    if (!count)
        return result;
    RouteFileSource source(bytes);
    RouteRecordBuffers buffers;
    for (qint32 i = 1; i <= *count; ++i) {
        if (!result.Step(options, i - 1, *count))
            return result;
        MeasuredRouteRecord r;
        if (decodeRouteRecord(bytes, i, source, buffers, result, r))
            result.Records << std::move(r);
    }
    result.Step(options, *count, *count);
    return result;
}

namespace {

// The lines of a spectrum block in the three units, line by line (line 0
// is not used): velocity, displacement and acceleration. Each line depends
// on its value alone, so this pass runs without waiting on the one before.
template <typename Convert>
void routeSpectrumLines(QByteArrayView values, qint32 n, float bandWidth, float *V, float *D, float *A,
                        Convert convert)
{
    for (qint32 i = 1; i < n; ++i) {
        const float f = bandWidth * float(i);
        const double w = double(f) * 6.28318530716;
        convert(blockValue(values, i), w, V[i], D[i], A[i]);
    }
}

template <typename Convert>
void routeSpectrumLines(QByteArrayView values, qint32 n, float bandWidth, quint8 detection, float *V, float *D,
                        float *A, Convert convert)
{
    switch (detection) {
    case 1:
        routeSpectrumLines(values, n, bandWidth, V, D, A,
                           [&](float v, double w, float &V1, float &D1, float &A1) { convert(v / kSqrt2, w, V1, D1, A1); });
        break;
    case 2:
        routeSpectrumLines(values, n, bandWidth, V, D, A, [&](float v, double w, float &V1, float &D1, float &A1) {
            convert(v / (2 * kSqrt2), w, V1, D1, A1);
        });
        break;
    default:
        routeSpectrumLines(values, n, bandWidth, V, D, A, convert);
        break;
    }
}

} // namespace

bool RouteSpectrumFits(const RouteItem &item, QByteArrayView values)
{
    return values.size() / 4 == qint32(RouteLineCount(item.Resolution));
}

WriteOutcome StoreRouteSpectrum(DbConnection &db, const RouteItem &item, QByteArrayView values, double transDate,
                                KnownBeforeWrite lookedUp)
{
    const qint32 n = qint32(RouteLineCount(item.Resolution));
    if (!RouteSpectrumFits(item, values))
        return WriteOutcome::Refused(
            GetMessageText(QStringLiteral("The spectrum holds %1 lines instead of %2."), 14715).arg(values.size() / 4).arg(n));
    const float bandWidth = RouteFrequencyRange(item.FrequencyRange) / RouteLineCount(item.Resolution);
    const quint8 u = RouteUnitToUnitCode(item.UnitCode);
    // Room for the three units' lines, kept for the next spectrum: a fresh
    // allocation of this size is often handed back to the system when freed
    // and costs its pages anew each time.
    static thread_local std::vector<float> lines;
    if (lines.size() < 3 * size_t(n))
        lines.resize(3 * size_t(n));
    float *V = lines.data(), *D = V + n, *A = D + n;
    const quint8 detection = item.Detection;
    switch (u) {
    case 1:
        routeSpectrumLines(values, n, bandWidth, detection, V, D, A,
                           [](float v, double w, float &V1, float &D1, float &A1) {
                               A1 = v, V1 = float(v * 9810.0 / w), D1 = float(double(V1) / w);
                           });
        break;
    case 4:
        routeSpectrumLines(values, n, bandWidth, detection, V, D, A,
                           [](float v, double w, float &V1, float &D1, float &A1) {
                               v = v * 25.4f;
                               V1 = v, D1 = float(v / w), A1 = float(w * V1 / 9810.0);
                           });
        break;
    case 2:
        routeSpectrumLines(values, n, bandWidth, detection, V, D, A,
                           [](float v, double w, float &V1, float &D1, float &A1) {
                               V1 = v, D1 = float(v / w), A1 = float(w * V1 / 9810.0);
                           });
        break;
    case 5:
    case 7:
        routeSpectrumLines(values, n, bandWidth, detection, V, D, A,
                           [u](float v, double w, float &V1, float &D1, float &A1) {
                               D1 = u == 5 ? v / 1000 : float(v * 25.4 / 1000);
                               V1 = float(w * D1), A1 = float(w * V1 / 9810.0);
                           });
        break;
    default: // 9, the raw sensor voltage
        routeSpectrumLines(values, n, bandWidth, detection, V, D, A,
                           [](float v, double, float &V1, float &D1, float &A1) { D1 = V1 = A1 = v; });
        break;
    }
    // Peak and totals in line order; the stored lines start at line 1.
    float peakV = 0, peakF = 0, sumD = 0, sumV = 0, sumA = 0;
    for (qint32 i = 1; i < n; ++i) {
        if (V[i] > peakV)
            peakV = V[i], peakF = bandWidth * float(i);
        sumD += D[i] * D[i], sumV += V[i] * V[i], sumA += A[i] * A[i];
    }
    MeasurementRecord r = baseRecord(item, transDate);
    r.TotalRMSD = std::sqrt(sumD), r.TotalRMSV = std::sqrt(sumV), r.TotalRMSA = std::sqrt(sumA);
    const float overall = item.MeasuredValue;
    const bool known = item.Detection <= 2;
    switch (u) {
    case 2:
    case 4:
        if (known)
            r.TotalRMSV = toRms(u == 4 ? overall * 25.4f : overall, item.Detection);
        break;
    case 1:
        if (known)
            r.TotalRMSA = toRms(overall, item.Detection);
        break;
    case 5:
    case 7:
        if (known)
            r.TotalRMSD = toRms(u == 5 ? overall / 1000 : float(overall * 25.4 / 1000), item.Detection);
        break;
    default:
        r.TotalRMSD = r.TotalRMSV = r.TotalRMSA = overall;
        break;
    }
    r.TotalPeakD = r.TotalRMSD * kSqrt2, r.TotalPeakV = r.TotalRMSV * kSqrt2, r.TotalPeakA = r.TotalRMSA * kSqrt2;
    r.UnitCode = u;
    r.BandWidth = bandWidth;
    r.NoLines = n;
    r.ValuePeakMaxV = peakV;
    r.FreqPeakMaxV = peakF;
    r.Unit = RouteUnitName(item.UnitCode);
    r.FlagByte = 0;
    // Stored: velocity lines 1 .. n - 1, then 0, and one zero byte.
    V[0] = 0;
    r.SpecData = QByteArray(4 * qsizetype(n) + 1, '\0');
    qToLittleEndian<float>(V + 1, n - 1, r.SpecData.data());
    qToLittleEndian<float>(V, 1, r.SpecData.data() + 4 * qsizetype(n - 1));
    return SaveSpectrumData(db, item.DirectionID, r, lookedUp);
}

WriteOutcome StoreRouteTimeSignal(DbConnection &db, const RouteItem &item, QByteArrayView values, double transDate,
                                  KnownBeforeWrite lookedUp)
{
    MeasurementRecord r = baseRecord(item, transDate);
    const double m = std::nearbyint(double(item.TimeSignal.Length) / 4.0 - 1.0);
    const qsizetype count = values.size() / 4;
    r.UnitCode = RouteUnitToUnitCode(item.UnitCode);
    r.BandWidth = float(double(item.Spare392) * m / 1000.0);
    r.NoLines = qint32(count);
    r.ValuePeakMaxV = r.FreqPeakMaxV = -1;
    r.TotalRMSD = r.TotalRMSV = r.TotalRMSA = r.TotalPeakD = r.TotalPeakV = r.TotalPeakA = -1;
    // Stored as the file holds them (little-endian singles), and one zero byte.
    r.SpecData = routeBlob(values.first(4 * count));
    return SaveTimeSignalData(db, item.DirectionID, r, lookedUp);
}

WriteOutcome StoreRouteEnvelope(DbConnection &db, const RouteItem &item, QByteArrayView values, double transDate,
                                KnownBeforeWrite lookedUp)
{
    MeasurementRecord r = baseRecord(item, transDate);
    const qsizetype count = values.size() / 4;
    // Stored as the file holds them, line 0 set to 0, and one zero byte.
    r.SpecData = routeBlob(values.first(4 * count));
    if (count > 0)
        std::fill_n(r.SpecData.data(), 4, '\0');
    float largest = 0, sum = 0;
    qint32 line = 0;
    for (qsizetype i = 1; i < count; ++i) {
        const float v = blockValue(values, i);
        if (v > largest)
            largest = v, line = qint32(i);
        sum += v * v;
    }
    r.UnitCode = EnvelopeFilterUnitCode(item.EnvelopeFilter);
    r.BandWidth = item.Spare396 > 0 ? item.Spare396 : 1;
    r.NoLines = qint32(count);
    r.ValuePeakMaxV = largest;
    r.FreqPeakMaxV = float(line);
    r.TotalRMSD = 2;
    r.TotalRMSA = std::sqrt(sum);
    r.TotalPeakA = r.TotalRMSA * kSqrt2;
    r.EnvelopeUnit = QStringLiteral("gEN");
    return SaveEnvelopeData(db, item.DirectionID, r, lookedUp);
}

WriteOutcome StoreRouteManualValue(DbConnection &db, qint32 pointId, float value, double measDate, double transDate,
                                   bool &added)
{
    const auto existing = CountManualValuesAt(db, pointId, measDate);
    if (!existing)
        return WriteOutcome::Failed(db.LastError().description);
    added = *existing == 0;
    return SaveManualValue(db, pointId, value, measDate, transDate, ManualValueDayNote::None);
}

WriteOutcome AppendRouteCodesAndNote(DbConnection &db, const MeasuredRouteRecord &record,
                                     const std::function<QString(qint32)> &codeName)
{
    if (!record.HasCodesOrNote())
        return WriteOutcome::Written();
    QString text = kRouteimportCrLf;
    for (quint8 code : record.Item.Codes)
        if (code > 0)
            text += (codeName ? codeName(code) : GetInspectionCodeName(code)) + kRouteimportCrLf;
    if (!record.Note.isEmpty())
        text += kRouteimportCrLf + record.Note;
    return AppendMachineNote(db, record.Item.MachineID, measDateOf(record.Item), text);
}

namespace {

// One record's writes, stored whole or not at all. Inside the import's own
// transaction (SQLite) a record is a savepoint, so that a thousand records
// cost one commit, unless its writes are one statement, whole or not at all
// by itself; otherwise each record is a transaction of its own.
class RecordTransaction
{
public:
    RecordTransaction(DbConnection &db, bool savepoint, bool oneStatement = false)
    {
        if (savepoint && oneStatement)
            return;
        if (savepoint)
            m_savepoint.emplace(db);
        else
            m_transaction.emplace(db);
    }

    bool Commit()
    {
        if (m_savepoint)
            return m_savepoint->Release();
        return !m_transaction || m_transaction->Commit();
    }
    void Rollback()
    {
        if (m_savepoint)
            m_savepoint->Rollback();
        else if (m_transaction)
            m_transaction->Rollback();
    }

private:
    std::optional<RecordSavepoint> m_savepoint;
    std::optional<HierarchyTransaction> m_transaction;
};

struct BlockPlan
{
    bool Wanted = false;  // the record asked for the block
    bool Bad = false;     // damaged, or its look-up failed: an error of its kind
    bool Ends = false;    // damaged and not yet in the database: the record's later blocks are not read
    bool Store = false;   // sound and not yet in the database
};

// Stores one measured vibration record whole or not at all. `index`: what the
// import's transaction held at its start (routeStoredIndex), or null when
// each record asks for itself.
void importVibration(DbConnection &db, QByteArrayView head, const MeasuredRouteRecord &r,
                     const RouteImportOptions &options, double transDate, bool savepoint, StoredAtDateIndex *index,
                     QList<QString> &errors)
{
    RouteUnloadStatisticsRecord &s = RouteUnloadStatistics;
    const RouteItem &item = r.Item;
    const bool wantTime = item.CollectTime == 1, wantEnvelope = item.CollectEnvelope == 1;
    ++s.Spectrum.Total;
    s.TimeSignal.Total += wantTime ? 1 : 0;
    s.Envelope.Total += wantEnvelope ? 1 : 0;
    if (item.Damaged) {
        ++s.Spectrum.Errors;
        s.TimeSignal.Errors += wantTime ? 1 : 0;
        s.Envelope.Errors += wantEnvelope ? 1 : 0;
        return;
    }
    const double measDate = measDateOf(item);
    // The direction and the three duplicate checks: from the index where it
    // knows them, else in one statement where it can; otherwise (or when it
    // fails) one by one.
    std::optional<StoredAtDate> stored =
        index ? index->Find(item.DirectionID, measDate, wantTime, wantEnvelope) : std::nullopt;
    if (!stored) {
        stored = FindStoredAtDate(db, item.DirectionID, measDate, wantTime, wantEnvelope);
        if (stored && index)
            index->Learn(item.DirectionID, measDate, *stored);
    }
    if (stored && !stored->DirectionExists)
        return; // the direction is gone: nothing can be stored
    if (!stored) {
        const auto direction = CountDirectionRow(db, item.DirectionID);
        if (direction && direction->toInt() == 0)
            return;
    }
    // Each block is looked up for its own duplicate before it is judged: a
    // block whose measurement is stored already (a record unloaded again) is
    // neither stored nor an error, whatever it holds.
    auto plan = [&](bool wanted, const RouteBlockRef &ref, const auto &values, bool damaged, bool storedHere,
                    auto find) {
        BlockPlan p;
        p.Wanted = wanted;
        if (!wanted || ref.Offset <= 0)
            return p;
        const DbResult<bool> found = stored ? DbResult<bool>(storedHere) : find(db, item.DirectionID, measDate);
        if (!found || *found) {
            p.Bad = !found;
            return p;
        }
        p.Bad = p.Ends = damaged;
        p.Store = !damaged && values.has_value();
        return p;
    };
    // A damaged block ends its record: a damaged spectrum (or one of another
    // line count than the record's) lets nothing of the record in, a damaged
    // time signal keeps its envelope out.
    const bool spectrumDamaged = r.SpectrumBad || (r.Spectrum && !RouteSpectrumFits(item, *r.Spectrum));
    const BlockPlan spectrum =
        plan(true, item.Spectrum, r.Spectrum, spectrumDamaged, stored && stored->Spectrum, FindDataByDate);
    if (spectrum.Ends) {
        ++s.Spectrum.Errors;
        return;
    }
    const BlockPlan time = plan(wantTime, item.TimeSignal, r.TimeSignal, r.TimeSignalBad,
                                stored && stored->TimeSignal, FindTimeSignalByDate);
    const BlockPlan envelope = time.Ends ? BlockPlan()
                                         : plan(wantEnvelope, item.Envelope, r.Envelope, r.EnvelopeBad,
                                                stored && stored->Envelope, FindEnvelopeByDate);
    s.Spectrum.Errors += spectrum.Bad ? 1 : 0;
    s.TimeSignal.Errors += time.Bad ? 1 : 0;
    s.Envelope.Errors += envelope.Bad ? 1 : 0;
    if (!spectrum.Store && !time.Store && !envelope.Store)
        return;

    // A block is stored only when the statement above found none of its kind
    // at the date, and a day note it found stays there: the writers need not
    // ask either again (after the single checks they ask themselves).
    KnownBeforeWrite known;
    known.NoRowToReplace = stored.has_value();
    known.DayNoteThere = stored && stored->DayNote;
    const bool oneStatement = spectrum.Store && !time.Store && !envelope.Store && !r.HasCodesOrNote()
        && SpectrumSaveIsOneStatement(known);
    if (index)
        index->Written(item.DirectionID, item.MachineID);
    RecordTransaction transaction(db, savepoint, oneStatement);
    WriteOutcome outcome;
    const char *failedBlock = "";
    if (spectrum.Store) {
        outcome = StoreRouteSpectrum(db, item, *r.Spectrum, transDate, known);
        failedBlock = "spectrum";
    }
    if (outcome.IsWritten() && time.Store) {
        outcome = StoreRouteTimeSignal(db, item, *r.TimeSignal, transDate, known);
        failedBlock = "time signal";
    }
    if (outcome.IsWritten() && envelope.Store) {
        outcome = StoreRouteEnvelope(db, item, *r.Envelope, transDate, known);
        failedBlock = "envelope";
    }
    // The codes and note come with the record's spectrum: a record unloaded
    // again for a missing time signal or envelope leaves the day note as the
    // first unload wrote it.
    if (outcome.IsWritten() && spectrum.Store) {
        outcome = AppendRouteCodesAndNote(db, r, options.CodeName);
        failedBlock = "note";
    }
    if (outcome.IsWritten() && transaction.Commit()) {
        s.Spectrum.Transferred += spectrum.Store ? 1 : 0;
        s.TimeSignal.Transferred += time.Store ? 1 : 0;
        s.Envelope.Transferred += envelope.Store ? 1 : 0;
        return;
    }
    const QString reason = outcome.IsWritten() ? db.LastError().description : outcome.Reason;
    transaction.Rollback();
    s.Spectrum.Errors += spectrum.Store ? 1 : 0;
    s.TimeSignal.Errors += time.Store ? 1 : 0;
    s.Envelope.Errors += envelope.Store ? 1 : 0;
    errors << recordReason(head, item, QStringLiteral("the %1 was not stored: %2").arg(QLatin1String(failedBlock), reason));
}

void importPoint(DbConnection &db, QByteArrayView head, const MeasuredRouteRecord &r, const RouteImportOptions &options,
                 double transDate, bool savepoint, StoredAtDateIndex *index, QList<QString> &errors)
{
    const RouteItem &item = r.Item;
    RouteUnloadCounts &counts = countsOfKind(item.Kind);
    ++counts.Total;
    if (item.Damaged) {
        ++counts.Errors;
        return;
    }
    float value = item.MeasuredValue;
    if (item.Kind == RouteRecordKind::Temperature && item.UnitCode == RouteUnitCode::Fahrenheit)
        value = (value - 32) / 1.8f;
    if (index)
        index->NotesWritten();
    RecordTransaction transaction(db, savepoint);
    bool added = false;
    WriteOutcome outcome = StoreRouteManualValue(db, item.PointID, value, measDateOf(item), transDate, added);
    // A new value of any kind but speed gives the record's machine its note
    // of the day (a courtesy: the value stays when it cannot be made), and
    // the codes and note go there.
    if (outcome.IsWritten() && added && item.Kind != RouteRecordKind::Speed) {
        EnsureDayNote(db, item.MachineID, measDateOf(item));
        outcome = AppendRouteCodesAndNote(db, r, options.CodeName);
    }
    if (outcome.IsWritten() && transaction.Commit()) {
        counts.Transferred += added ? 1 : 0;
        return;
    }
    const QString reason = outcome.IsWritten() ? db.LastError().description : outcome.Reason;
    transaction.Rollback();
    ++counts.Errors;
    errors << recordReason(head, item, QStringLiteral("the value was not stored: %1").arg(reason));
}

// The index of what the measured vibration records of `head` (the header and
// `count` records) find stored, read inside the import's transaction;
// nothing when it cannot be read (each record then asks for itself).
std::optional<StoredAtDateIndex> routeStoredIndex(DbConnection &db, QByteArrayView head, qint32 count)
{
    std::vector<qint32> directions;
    double first = 0, last = -1;
    bool timeSignals = false, envelopes = false;
    for (qint32 i = 1; i <= count; ++i) {
        const auto p = PeekRouteRecord(head, i);
        if (!p || p->Measured != 1
            || (p->Kind != RouteRecordKind::Direction && p->Kind != RouteRecordKind::TriaxialAxis))
            continue;
        const double date = SecondsToDate(p->MeasuredTime);
        if (!std::isfinite(date))
            continue;
        directions.push_back(p->DirectionID);
        first = directions.size() == 1 ? date : std::min(first, date);
        last = directions.size() == 1 ? date : std::max(last, date);
        timeSignals = timeSignals || p->CollectTime == 1;
        envelopes = envelopes || p->CollectEnvelope == 1;
    }
    StoredAtDateIndex index;
    if (directions.empty() || !index.Read(db, directions, first, last, timeSignals, envelopes))
        return std::nullopt;
    return index;
}

} // namespace

RouteImportResult ImportRouteFile(DbConnection &db, const QString &path, qint32 measuredRecords,
                                  const RouteImportOptions &options)
{
    RouteImportResult result;
    ResetTransferStatistics(options.TransferDate);
    RouteUnloadStatistics.TotalRecords = 0;
    // The header and the records are read first, then each record's blocks
    // as it is stored: what is held at a time is one record's blocks.
    const auto unreadable = [&] {
        result.Report = DecodeReport();
        result.Report.Status = DecodeStatus::Refused;
        result.Report.RefusedReason = GetMessageText(QStringLiteral("The file %1 cannot be read."), 14368).arg(fileName(path));
        return result;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || file.size() > kRouteimportLargestFile)
        return unreadable();
    const qint64 size = file.size();
    QByteArray head = file.read(std::min<qint64>(size, RouteRecordSize));
    if (head.size() != std::min<qint64>(size, RouteRecordSize))
        return unreadable();
    DecodeReport &report = result.Report;
    const auto count = routeRecordCount(head, size, report);
    if (!count) {
        report.RefusedReason = fileName(path) + QStringLiteral(": ") + report.RefusedReason;
        return result;
    }
    const qint64 records = RouteFileLength(*count, 0);
    if (records > head.size()) {
        head.resize(records);
        if (file.read(head.data() + RouteRecordSize, records - RouteRecordSize) != records - RouteRecordSize)
            return unreadable();
    }
    const double transDate = RouteUnloadStatistics.TransferDate;
    const bool savepoints = db.IsSqlite() && !db.InTransaction();
    // Reading ahead only where a read that fails later stores nothing of the
    // file anyway: the servers keep the records before a failed read.
    RouteFileSource source(file, size, savepoints);
    RouteRecordBuffers buffers;
    std::optional<HierarchyTransaction> import;
    // Inside the import's own transaction nobody else writes: what the
    // records find stored is read at once.
    std::optional<StoredAtDateIndex> stored;
    std::optional<BulkWriteCache> cache;
    if (savepoints) {
        cache.emplace(db);
        import.emplace(db);
        stored = routeStoredIndex(db, head, *count);
    }
    StoredAtDateIndex *index = stored ? &*stored : nullptr;
    MeasuredRouteRecord r;
    // Records are read without their texts; the last one imported keeps them.
    qint32 current = 0;
    const auto keepCurrentTexts = [&] {
        if (current > 0)
            if (auto named = ReadRouteRecord(head, current))
                CurrentRouteItem = std::move(*named);
    };
    // A card taken out, say: on SQLite nothing of the file stays.
    const auto unreadableImport = [&] {
        keepCurrentTexts();
        import->Rollback();
        ResetTransferStatistics(options.TransferDate);
        return unreadable();
    };
    for (qint32 i = 1; i <= *count; ++i) {
        if (!report.Step(options, i - 1, *count))
            break;
        if (!decodeRouteRecord(head, i, source, buffers, report, r, RouteRecordTexts::Skip))
            continue;
        if (source.ReadFailed()) {
            if (import)
                return unreadableImport();
            keepCurrentTexts();
            RouteUnloadStatistics.TotalRecords = *count;
            report.Status = DecodeStatus::Refused;
            report.RefusedReason =
                QStringLiteral("The file %1 cannot be read beyond record %2; the records before it were stored.")
                    .arg(fileName(path))
                    .arg(i);
            return result;
        }
        CurrentRouteItem = r.Item;
        current = i;
        if (r.Item.IsVibration())
            importVibration(db, head, r, options, transDate, savepoints, index, result.StoreErrors);
        else if (r.Item.Kind >= RouteRecordKind::Temperature && r.Item.Kind <= RouteRecordKind::Process)
            importPoint(db, head, r, options, transDate, savepoints, index, result.StoreErrors);
        // A write that failed so that the import's transaction is gone (a
        // full disk): nothing of the file is stored, and nothing more is tried.
        if (import && TransactionLost(db))
            break;
    }
    // What was read ahead must still be there, as a read at its record's
    // turn would have found it.
    if (import && source.UsedEnd() > 0 && file.size() < source.UsedEnd())
        return unreadableImport();
    keepCurrentTexts();
    if (report.IsDecoded())
        report.Step(options, *count, *count);
    // The file's records, however many of them were read before a stop.
    RouteUnloadStatistics.TotalRecords = *count;
    if (import && !import->Commit()) {
        // Nothing of the file is stored: what counted as transferred failed.
        RouteUnloadStatisticsRecord &s = RouteUnloadStatistics;
        s.Failed = true;
        for (RouteUnloadCounts *c :
             {&s.Spectrum, &s.Envelope, &s.TimeSignal, &s.Temperature, &s.Speed, &s.ManualEntry, &s.Process}) {
            c->Errors += c->Transferred;
            c->Transferred = 0;
        }
        result.StoreErrors << GetMessageText(QStringLiteral("%1: the database refused the import: %2"), 14369)
                                  .arg(fileName(path), db.LastError().description);
    }
    const RouteUnloadStatisticsRecord &s = RouteUnloadStatistics;
    RouteUnloadStatistics.MeasuredRecords = measuredRecords != 0
        ? measuredRecords
        : s.Spectrum.Total + s.Temperature.Total + s.Speed.Total + s.ManualEntry.Total + s.Process.Total;
    return result;
}
