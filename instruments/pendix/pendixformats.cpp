#include "instruments/pendix/pendixformats.h"

#include "common/bytereaders.h"
#include "common/messages.h"
#include "common/spectrumblock.h"

#include <QDate>

#include <cmath>
#include <cstring>

namespace {

constexpr int kDateChars = 19;

std::optional<int> DatePart(const QString &text, int from, int count)
{
    bool ok = false;
    const int value = text.mid(from, count).toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

QString Quoted(const QString &fileName)
{
    return QStringLiteral("\"%1\"").arg(fileName.trimmed());
}

// Refuses a file whose length is not the one its WordCount announces.
template <typename Result>
bool RefuseLength(QByteArrayView file, qint32 wordCount, qint32 headerBytes, const PXDecodeOptions &options,
                  Result &result)
{
    const qint64 expected = PXFileLength(wordCount, headerBytes);
    if (expected == 0) {
        result.Refuse(GetMessageText(QStringLiteral("The file %1 announces a size the balancer cannot hold (word count %2)."), 14800)
                          .arg(Quoted(options.FileName))
                          .arg(wordCount));
        return true;
    }
    if (expected != file.size()) {
        result.Refuse(GetMessageText(QStringLiteral("The file %1 arrived with %2 bytes where its header announces %3."), 14801)
                          .arg(Quoted(options.FileName))
                          .arg(file.size())
                          .arg(expected));
        return true;
    }
    return false;
}

// The 48-byte header of a file whose length is the one it announces;
// nullopt, with the result refused, otherwise.
std::optional<PXFileHeader> CheckedHeader(QByteArrayView file, const PXDecodeOptions &options,
                                          DecodeResult<MeasurementRecord> &result)
{
    const auto h = ReadPXFileHeader(file);
    if (!h) {
        result.Refuse(GetMessageText(QStringLiteral("The file %1 is shorter than its header."), 14802).arg(Quoted(options.FileName)));
        return std::nullopt;
    }
    if (RefuseLength(file, h->WordCount, kPXHeaderBytes, options, result))
        return std::nullopt;
    return h;
}

// A unit code is used as a 16-bit value and stored in a byte-sized column.
std::optional<qint16> UnitOf(qint32 code)
{
    const qint16 unit = static_cast<qint16>(code & 0xFFFF);
    if (unit < 0 || unit > 255)
        return std::nullopt;
    return unit;
}

QString WrongData(const PXDecodeOptions &options)
{
    return QStringLiteral("Wrong data coming from Pendix: %1.").arg(Quoted(options.FileName));
}

} // namespace

std::optional<double> PXEntryDate(const QString &dateText, int extraSeconds)
{
    if (dateText.size() < kDateChars)
        return std::nullopt;
    const QString t = dateText.left(kDateChars);
    const auto year = DatePart(t, 0, 4);
    const auto month = DatePart(t, 5, 2);
    const auto day = DatePart(t, 8, 2);
    const auto hour = DatePart(t, 11, 2);
    const auto minute = DatePart(t, 14, 2);
    const auto second = DatePart(t, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second || *year < 1 || *year > 9999)
        return std::nullopt;
    // Months and days out of range carry over as calendar arithmetic does.
    const QDate date = QDate(*year, 1, 1).addMonths(*month - 1).addDays(*day - 1);
    if (!date.isValid())
        return std::nullopt;
    const double days = double(QDate(1899, 12, 30).daysTo(date));
    const double seconds = double(*hour) * 3600.0 + double(*minute) * 60.0 + double(*second) + extraSeconds;
    return days + seconds / 86400.0;
}

std::optional<PXDirectoryEntry> ParsePXDirectoryLine(const QString &line)
{
    if (line.size() <= kDateChars)
        return std::nullopt;
    PXDirectoryEntry entry;
    entry.Line = line;
    entry.DateText = line.right(kDateChars).trimmed();
    entry.Name = line.left(line.size() - kDateChars).trimmed();
    const auto date = PXEntryDate(line.right(kDateChars), 0);
    if (!date)
        return std::nullopt;
    entry.MeasDate = *date;
    return entry;
}

DecodeResult<PXDirectoryEntry> SplitPXDirectory(const QString &reply)
{
    DecodeResult<PXDirectoryEntry> result;
    const QString crlf = QStringLiteral("\r\n");
    qsizetype start = 0;
    qint64 number = 0;
    while (start < reply.size()) {
        const qsizetype end = reply.indexOf(crlf, start);
        // A last line without CR LF is taken as it stands (stray CR or LF
        // removed), so its date keeps its seconds.
        QString line = end < 0 ? reply.mid(start) : reply.mid(start, end - start);
        while (end < 0 && (line.endsWith(QLatin1Char('\r')) || line.endsWith(QLatin1Char('\n'))))
            line.chop(1);
        if (!line.trimmed().isEmpty()) {
            ++result.RecordsRead;
            const auto entry = ParsePXDirectoryLine(line);
            if (entry)
                result.Records << *entry;
            else
                result.Skip(start, number,
                            QStringLiteral("The directory line %1 has no readable date; it is not listed.")
                                .arg(Quoted(line)));
            ++number;
        }
        if (end < 0)
            break;
        start = end + crlf.size();
    }
    return result;
}

std::optional<PXFileHeader> ReadPXFileHeader(QByteArrayView bytes)
{
    if (bytes.size() < kPXHeaderBytes)
        return std::nullopt;
    PXFileHeader h;
    h.WordCount = *ReadLongAt(bytes, 0);
    h.ChannelCount = *ReadLongAt(bytes, 4);
    h.MeasSpeed = *ReadSingleAt(bytes, 8);
    h.MaxFreq = *ReadLongAt(bytes, 12);
    if (h.MaxFreq == 0)
        h.MaxFreq = 3200;
    h.LinesSetting = *ReadLongAt(bytes, 20);
    h.UnitCode1 = *ReadLongAt(bytes, 32);
    h.UnitCode2 = *ReadLongAt(bytes, 36);
    h.BC1 = *ReadSingleAt(bytes, 40);
    h.BC2 = *ReadSingleAt(bytes, 44);
    return h;
}

std::optional<PXCoastDownHeader> ReadPXCoastDownHeader(QByteArrayView bytes)
{
    if (bytes.size() < kPXCoastDownHeaderBytes)
        return std::nullopt;
    PXCoastDownHeader h;
    h.WordCount = *ReadLongAt(bytes, 0);
    h.ChannelCount = *ReadLongAt(bytes, 4);
    h.PointCount = *ReadLongAt(bytes, 8);
    h.UnitCode1 = *ReadLongAt(bytes, 12);
    h.UnitCode2 = *ReadLongAt(bytes, 16);
    return h;
}

qint64 PXFileLength(qint32 wordCount, qint32 headerBytes)
{
    const qint64 length = 4 * (qint64(wordCount) + 3);
    if (length < headerBytes || length > kPXMaxFileBytes)
        return 0;
    return length;
}

qint64 PXDataLengthColumn(qint32 wordCount)
{
    return 4 * (qint64(wordCount) + 3) - 1;
}

std::optional<PXSpectrumChannel> PXSpectrumChannelOf(const QString &prefix, qint32 linesSetting)
{
    const bool shortLayout = linesSetting == 1600;
    PXSpectrumChannel c;
    c.FirstByte = kPXHeaderBytes;
    if (prefix == QStringLiteral("MU")) {
        c.Lines = shortLayout ? 1600 : 6400;
        c.Divisor = c.Lines;
        c.BlockLines = 6400;
    } else if (prefix == QStringLiteral("M1") || prefix == QStringLiteral("M2")) {
        c.Lines = shortLayout ? 800 : 3200;
        c.Divisor = c.Lines;
        c.BlockLines = 3200;
        c.SecondChannel = prefix == QStringLiteral("M2");
        if (c.SecondChannel)
            c.FirstByte = kPXHeaderBytes + 4 * c.Lines;
    } else {
        return std::nullopt;
    }
    return c;
}

DecodeResult<MeasurementRecord> DecodePXSpectrum(QByteArrayView file, const PXDecodeOptions &options,
                                                 PXFileHeader *header)
{
    DecodeResult<MeasurementRecord> result;
    const auto h = CheckedHeader(file, options, result);
    if (!h)
        return result;
    if (header != nullptr)
        *header = *h;
    const auto channel = PXSpectrumChannelOf(options.Prefix, h->LinesSetting);
    if (!channel) {
        result.Refuse(GetMessageText(QStringLiteral("The row of %1 is not a spectrum channel."), 14803).arg(Quoted(options.FileName)));
        return result;
    }
    const auto unit = UnitOf(channel->SecondChannel ? h->UnitCode2 : h->UnitCode1);
    if (!unit) {
        result.Refuse(GetMessageText(QStringLiteral("The file %1 holds a unit code outside 0 to 255."), 14804).arg(Quoted(options.FileName)));
        return result;
    }
    qint16 unitCode = *unit;
    const float spacing = float(h->MaxFreq) / float(channel->Divisor);
    QByteArray block(channel->BlockLines * 4 + 1, '\0');
    qint32 lines = 0;
    SpectrumOverall overall;
    result.RecordsRead = 1;
    if (!SpectrumOverallValues(file, channel->FirstByte, channel->Lines, unitCode, 0, block, lines, spacing,
                               overall)) {
        result.Refuse(WrongData(options));
        return result;
    }
    MeasurementRecord r;
    r.FlagByte = MeasurementKind::Ordinary;
    r.MeasDate = options.MeasDate;
    r.TransDate = options.TransDate;
    r.UnitCode = unitCode;
    r.AverageCode = 0;
    r.MeasSpeed = h->MeasSpeed;
    r.BC = channel->SecondChannel ? h->BC2 : h->BC1;
    r.NoLines = lines;
    r.BandWidth = spacing;
    r.ValuePeakMaxV = overall.ValuePeakMaxV;
    r.FreqPeakMaxV = overall.FreqPeakMaxV;
    r.TotalRMSD = overall.TotalRMSD;
    r.TotalRMSV = overall.TotalRMSV;
    r.TotalRMSA = overall.TotalRMSA;
    r.TotalPeakD = overall.TotalPeakD;
    r.TotalPeakV = overall.TotalPeakV;
    r.TotalPeakA = overall.TotalPeakA;
    r.SpecData = block;
    result.Records << r;
    return result;
}

DecodeResult<MeasurementRecord> DecodePXTimeSignal(QByteArrayView file, qint32 linesSetting,
                                                   const PXDecodeOptions &options)
{
    DecodeResult<MeasurementRecord> result;
    if (file.size() != kPXTimeSignalFileBytes) {
        result.Refuse(GetMessageText(QStringLiteral("The time signal %1 arrived with %2 bytes where %3 belong to it."), 14805)
                          .arg(Quoted(options.FileName))
                          .arg(file.size())
                          .arg(kPXTimeSignalFileBytes));
        return result;
    }
    const auto h = ReadPXFileHeader(file);
    const bool shortLayout = linesSetting == 1600;
    const bool second = options.Prefix == QStringLiteral("M2");
    const bool single = options.Prefix == QStringLiteral("MU");
    if (!single && !second && options.Prefix != QStringLiteral("M1")) {
        result.Refuse(GetMessageText(QStringLiteral("The row of %1 is not a spectrum channel."), 14803).arg(Quoted(options.FileName)));
        return result;
    }
    const auto unit = UnitOf(second ? h->UnitCode2 : h->UnitCode1);
    if (!unit) {
        result.Refuse(GetMessageText(QStringLiteral("The time signal %1 holds a unit code outside 0 to 255."), 14806)
                          .arg(Quoted(options.FileName)));
        return result;
    }
    // The channel's block: the whole body for one channel, a half for each of
    // two (a quarter of it in the short layout).
    qint32 from = kPXHeaderBytes;
    qint32 count = kPXLongStoredSamples * 4;
    if (!single) {
        count = shortLayout ? kPXShortChannelBytes : kPXTimeSignalChannelBytes;
        if (second)
            from += count;
    }
    const qint32 stored = shortLayout ? kPXShortStoredSamples : kPXLongStoredSamples;
    count = std::min(count, stored * 4);
    QByteArray block(kPXLongStoredSamples * 4 + 1, '\0');
    std::memcpy(block.data(), file.data() + from, size_t(count));
    result.RecordsRead = 1;
    MeasurementRecord r;
    r.FlagByte = -1;
    r.MeasDate = options.MeasDate;
    r.TransDate = options.TransDate;
    r.UnitCode = *unit;
    r.AverageCode = 0;
    r.MeasSpeed = h->MeasSpeed;
    r.BC = second ? h->BC2 : h->BC1;
    r.NoLines = stored;
    r.BandWidth = -1;
    r.ValuePeakMaxV = r.FreqPeakMaxV = -1;
    r.TotalRMSD = r.TotalRMSV = r.TotalRMSA = -1;
    r.TotalPeakD = r.TotalPeakV = r.TotalPeakA = -1;
    r.SpecData = block;
    result.Records << r;
    return result;
}

PXEnvelopeOverall PXEnvelopeValues(QByteArrayView file)
{
    PXEnvelopeOverall v;
    v.Speed = ReadSingleAt(file, 8).value_or(0.0f);
    float sum = 0;
    for (int k = 0; k < kPXEnvelopeLines; ++k) {
        const float value = ReadSingleAt(file, kPXHeaderBytes + 4 * k).value_or(0.0f);
        sum += value * value;
        if (value > v.PeakValue) {
            v.PeakValue = value;
            v.PeakLine = float(k);
        }
    }
    v.Total = std::sqrt(sum);
    return v;
}

DecodeResult<MeasurementRecord> DecodePXEnvelope(QByteArrayView file, const PXDecodeOptions &options)
{
    DecodeResult<MeasurementRecord> result;
    const auto h = CheckedHeader(file, options, result);
    if (!h)
        return result;
    if (h->ChannelCount != 1) {
        result.Refuse(GetMessageText(QStringLiteral("The envelope %1 has two channels; only single-channel envelopes are stored."), 14807)
                          .arg(Quoted(options.FileName)));
        return result;
    }
    const qint64 body = kPXHeaderBytes + 4 * kPXEnvelopeLines;
    if (file.size() < body) {
        result.Refuse(GetMessageText(QStringLiteral("The envelope %1 ends before its %2 lines."), 14808)
                          .arg(Quoted(options.FileName))
                          .arg(kPXEnvelopeLines));
        return result;
    }
    const PXEnvelopeOverall v = PXEnvelopeValues(file);
    result.RecordsRead = 1;
    MeasurementRecord r;
    r.FlagByte = MeasurementKind::Ordinary;
    r.MeasDate = options.MeasDate;
    r.TransDate = options.TransDate;
    r.UnitCode = 0;
    r.MeasSpeed = v.Speed;
    r.BC = 0;
    r.NoLines = kPXEnvelopeLines;
    r.BandWidth = 1;
    r.ValuePeakMaxV = v.PeakValue;
    r.FreqPeakMaxV = v.PeakLine;
    r.TotalRMSA = v.Total;
    r.TotalPeakA = float(std::sqrt(2.0) * double(v.Total));
    r.SpecData = QByteArray(file.data() + kPXHeaderBytes, 4 * kPXEnvelopeLines);
    r.SpecData.append('\0');
    result.Records << r;
    return result;
}

DecodeResult<MeasurementRecord> DecodePXCoastDown(QByteArrayView file, const PXDecodeOptions &options)
{
    DecodeResult<MeasurementRecord> result;
    const auto h = ReadPXCoastDownHeader(file);
    if (!h) {
        result.Refuse(GetMessageText(QStringLiteral("The file %1 is shorter than its header."), 14802).arg(Quoted(options.FileName)));
        return result;
    }
    if (RefuseLength(file, h->WordCount, kPXCoastDownHeaderBytes, options, result))
        return result;
    qint16 layout = 0;
    qint32 size = 12;
    qint32 unitCode = h->UnitCode1;
    if (options.Prefix == QStringLiteral("C1") || options.Prefix == QStringLiteral("C2")) {
        layout = options.Prefix == QStringLiteral("C1") ? 1 : 2;
        size = 20;
        if (layout == 2)
            unitCode = h->UnitCode2;
    } else if (options.Prefix != QStringLiteral("CU")) {
        result.Refuse(GetMessageText(QStringLiteral("The row of %1 is not a coast-down channel."), 14809).arg(Quoted(options.FileName)));
        return result;
    }
    if (h->PointCount < 0 || h->PointCount > kPXMaxCoastDownPoints) {
        result.Refuse(GetMessageText(QStringLiteral("The coast-down file %1 announces %2 points; at most %3 are accepted."), 14810)
                          .arg(Quoted(options.FileName))
                          .arg(h->PointCount)
                          .arg(kPXMaxCoastDownPoints));
        return result;
    }
    const auto unit = UnitOf(unitCode);
    if (!unit) {
        result.Refuse(GetMessageText(QStringLiteral("The file %1 holds a unit code outside 0 to 255."), 14804).arg(Quoted(options.FileName)));
        return result;
    }
    // Every point must be in the file, for the single channel too: a record
    // converted only in part would be stored as if it were whole.
    if (kPXCoastDownHeaderBytes + qint64(h->PointCount) * size > file.size()) {
        result.Refuse(WrongData(options));
        return result;
    }
    QByteArray block(h->PointCount * 12 + 1, '\0');
    result.RecordsRead = 1;
    if (!ConvertSpectrumBlob(file, kPXCoastDownHeaderBytes, layout, h->PointCount, *unit, block)) {
        result.Refuse(WrongData(options));
        return result;
    }
    MeasurementRecord r;
    r.FlagByte = MeasurementKind::CoastDown;
    r.MeasDate = options.MeasDate;
    r.TransDate = options.TransDate;
    r.UnitCode = *unit;
    r.NoLines = h->PointCount;
    r.SpecData = block;
    result.Records << r;
    return result;
}

std::optional<QString> PXBalancingText(const QByteArray &received)
{
    const QByteArray end = QByteArrayLiteral(">\r\n");
    const qsizetype at = received.indexOf(end);
    if (at < 0)
        return std::nullopt;
    QByteArray text = received.left(at);
    for (int i = 0; i < 3 && text.startsWith('\0'); ++i)
        text.remove(0, 1);
    return QString::fromLatin1(text);
}

QString PXPartnerKey(const QString &key)
{
    const QString prefix = key.left(2);
    const QString line = key.mid(2);
    if (prefix == QStringLiteral("M1"))
        return QStringLiteral("M2") + line;
    if (prefix == QStringLiteral("M2"))
        return QStringLiteral("M1") + line;
    if (prefix == QStringLiteral("C1"))
        return QStringLiteral("C2") + line;
    if (prefix == QStringLiteral("C2"))
        return QStringLiteral("C1") + line;
    return QString();
}
