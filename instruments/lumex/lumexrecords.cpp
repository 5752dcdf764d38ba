/*
 * Turns raw collector blocks into measurement records, one block giving either one record or a
 * refusal with its reason and, if asked for, its fault. A spectrum passes from the date through
 * the header checks and the line rule to SpectrumOverallValues, which supplies the velocities and
 * overall values. Time signals and envelopes bring no date of their own, so the caller must decode
 * the direction's spectrum first and hand its date in. The decoders share no state; sizes are
 * tested before the fields behind them are read.
 */
#include "instruments/lumex/lumexrecords.h"
#include "common/messages.h"

#include "common/bytecodec.h"
#include "common/rtf.h"
#include "common/spectrumblock.h"

#include <QDate>

#include <cmath>
#include <limits>

namespace {

constexpr float kRoot2 = 1.41421356f;

// The character test is stricter than toInt, which would take a sign or surrounding blanks. The
// minus of a negative field therefore makes its part unreadable.
std::optional<int> Digits(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    return text.toInt();
}

bool InInt16(qint32 value)
{
    return value >= std::numeric_limits<qint16>::min() && value <= std::numeric_limits<qint16>::max();
}

// The result is one byte longer than `bytes`, for the closing NUL. The caller must have checked
// that the block reaches `from` + `bytes`.
QByteArray Copied(QByteArrayView block, qint64 from, qint64 bytes)
{
    QByteArray data(block.data() + from, bytes);
    data.append('\0');
    return data;
}

// A time signal or an envelope: not a spectrum, dated by its direction's
// spectrum, its speed at offset 8 of its own header.
MeasurementRecord DatedRecord(QByteArrayView block, double measDate, double transDate)
{
    MeasurementRecord record;
    record.FlagByte = -1;
    record.MeasDate = measDate;
    record.TransDate = transDate;
    record.MeasSpeed = GetSingle(block, 8);
    return record;
}

// Refuses the block for `reason`, naming the fault.
void Refused(DecodeResult<MeasurementRecord> &result, LumexBlockFault *fault, LumexBlockFault kind,
             const QString &reason)
{
    result.Refuse(reason);
    if (fault != nullptr)
        *fault = kind;
}

// Refuses a block shorter than `bytes`.
bool LongEnough(DecodeResult<MeasurementRecord> &result, LumexBlockFault *fault, QByteArrayView block, qint64 bytes,
                const char *kind)
{
    // A longer block passes, which the transfer needs: GetDataFromLX_TS and GetDataFromLX_EN
    // return one byte more than the file holds.
    if (block.size() >= bytes)
        return true;
    Refused(result, fault, LumexBlockFault::Data,
            GetMessageText(QStringLiteral("The %1 file is shorter than its %2 bytes."), 14721).arg(QLatin1String(kind)).arg(bytes));
    return false;
}

DecodeResult<MeasurementRecord> One(const MeasurementRecord &record)
{
    DecodeResult<MeasurementRecord> result;
    result.RecordsRead = 1;
    result.Records.append(record);
    return result;
}

} // namespace

std::optional<double> DecodeLumexDate(qint32 date, qint32 time)
{
    const QString day = QString::number(date);
    if (day.size() < 7)
        return std::nullopt;
    // The parts are cut by position, so a seven-digit field leaves one digit for the day: 2024031
    // reads as 2024, 03 and 1.
    const auto year = Digits(day.mid(0, 4));
    const auto month = Digits(day.mid(4, 2));
    const auto dayOfMonth = Digits(day.mid(6, 2));
    QString clock = QString::number(time);
    // The number has lost its leading zeros, which the cuts below rely on: 93005 becomes 093005,
    // that is 09:30:05. A negative time keeps its minus inside the padded text and is refused by
    // Digits.
    if (clock.size() < 6)
        clock = QString(6 - clock.size(), u'0') + clock;
    const auto hours = Digits(clock.mid(0, 2));
    const auto minutes = Digits(clock.mid(2, 2));
    const auto seconds = Digits(clock.mid(4, 2));
    if (!year || !month || !dayOfMonth || !hours || !minutes || !seconds)
        return std::nullopt;
    // Counting on from 1 January is what lets parts carry: 20241332 goes 12 months on to
    // 2025-01-01, then 31 days on to 2025-02-01. Year 0 has no QDate and stays invalid through
    // both additions, so the test below catches it.
    const QDate value = QDate(*year, 1, 1).addMonths(*month - 1).addDays(*dayOfMonth - 1);
    if (!value.isValid() || value.year() < 100 || value.year() > 9999)
        return std::nullopt;
    // Whole days count from 30 December 1899 and the time is the fraction: 2024-01-01 06:00 gives
    // 45292.25.
    return double(QDate(1899, 12, 30).daysTo(value)) + double(*hours) / 24.0 + double(*minutes) / 1440.0
           + double(*seconds) / 86400.0;
}

// A limit belongs to the range below it: 3,200 Hz gets 0.5 Hz spacing, and 6,400 × 0.5 is again
// 3,200. A NaN fails each comparison and ends at the last return. With `namedList` the block's own
// count comes back unchecked, so the caller must test it for zero or less.
LumexLineRule LumexSpectrumLines(float fmax, qint32 blockLines, bool namedList)
{
    if (fmax > 3200.0f && fmax <= 16000.0f)
        return {6400, 2.5f};
    if (fmax > 200.0f && fmax <= 3200.0f)
        return {6400, 0.5f};
    if (fmax > 0.0f && fmax <= 200.0f)
        return namedList ? LumexLineRule{blockLines, 0.125f} : LumexLineRule{6400, 0.03125f};
    return {6400, 0.5f};
}

QString LumexInspectionCodesText(QByteArrayView block)
{
    if (block.size() < kLumexSpectrumHeaderBytes)
        return {};
    // Works on a copy, as the replacement below must not write into the caller's block.
    QByteArray codes(block.data() + 60, 40);
    codes.replace('\0', ' ');
    // The collector's characters are those of the Windows code page, not of
    // this system's locale.
    return DecodeText8Bit(codes).trimmed();
}

// The order of the checks decides the fault: a block with both an unreadable date and missing
// lines is reported as Header, so the unload does not take it for a failed read. A 104-byte short
// read with a good header ends as Data, because its lines are missing.
DecodeResult<MeasurementRecord> DecodeLumexSpectrum(QByteArrayView block, double transDate, bool namedList,
                                                    const std::function<QString(const QString &)> &expandCodes,
                                                    LumexBlockFault *fault)
{
    DecodeResult<MeasurementRecord> result;
    if (fault != nullptr)
        *fault = LumexBlockFault::None;
    if (block.size() < kLumexSpectrumHeaderBytes) {
        Refused(result, fault, LumexBlockFault::Header,
                GetMessageText(QStringLiteral("The spectrum file is shorter than its header (%1 bytes)."), 14722).arg(block.size()));
        return result;
    }
    const auto date = DecodeLumexDate(GetInt32(block, 0), GetInt32(block, 4));
    if (!date) {
        Refused(result, fault, LumexBlockFault::Header, GetMessageText(QStringLiteral("The spectrum file carries no measurement date."), 14723));
        return result;
    }
    const qint32 unit = GetInt32(block, 12);
    const qint32 blockLines = GetInt32(block, 32);
    // The line count must fit 16 bits even where the rule below ignores it and uses 6,400. This
    // also bounds the named-list count, so the sizes computed from it stay small.
    if (!InInt16(GetInt32(block, 8)) || !InInt16(unit) || !InInt16(blockLines) || unit < 0 || unit > 255) {
        Refused(result, fault, LumexBlockFault::Header, GetMessageText(QStringLiteral("The spectrum file has a header field out of range."), 14724));
        return result;
    }
    const LumexLineRule rule = LumexSpectrumLines(GetSingle(block, 16), blockLines, namedList);
    // 6,400 lines need 100 + 25,600 = 25,700 bytes. A count of zero or less can come from the
    // named-list rule, which takes it from the header.
    if (rule.Lines <= 0 || kLumexSpectrumHeaderBytes + 4 * qint64(rule.Lines) > block.size()) {
        Refused(result, fault, LumexBlockFault::Data,
                GetMessageText(QStringLiteral("The spectrum file is too short for its %1 lines."), 14725).arg(rule.Lines));
        return result;
    }
    MeasurementRecord record;
    record.FlagByte = 0;
    record.MeasDate = *date;
    record.TransDate = transDate;
    record.MeasSpeed = GetSingle(block, 20);
    record.BC = GetSingle(block, 52);
    qint16 unitCode = qint16(unit);
    // Holds one float more than there are lines, plus one byte: 25,605 bytes for 6,400 lines.
    QByteArray velocities(4 * (qint64(rule.Lines) + 1) + 1, '\0');
    qint32 outCount = 0;
    SpectrumOverall overall;
    if (!SpectrumOverallValues(block, qint32(kLumexSpectrumHeaderBytes), rule.Lines, unitCode, 0, velocities, outCount,
                               rule.Spacing, overall)) {
        Refused(result, fault, LumexBlockFault::Data, GetMessageText(QStringLiteral("The spectrum file's lines cannot be read."), 14726));
        return result;
    }
    // Taken from the variable after the call and not from the header, since the unit may have been
    // changed on the way (8 becomes 7).
    record.UnitCode = unitCode;
    record.AverageCode = 0;
    record.NoLines = rule.Lines;
    record.BandWidth = rule.Spacing;
    record.ValuePeakMaxV = overall.ValuePeakMaxV;
    record.FreqPeakMaxV = overall.FreqPeakMaxV;
    record.TotalRMSD = overall.TotalRMSD;
    record.TotalRMSV = overall.TotalRMSV;
    record.TotalRMSA = overall.TotalRMSA;
    record.TotalPeakD = overall.TotalPeakD;
    record.TotalPeakV = overall.TotalPeakV;
    record.TotalPeakA = overall.TotalPeakA;
    record.SpecData = velocities;
    const QString codes = LumexInspectionCodesText(block);
    // Without an `expandCodes` function the raw codes become the note.
    record.Destination = expandCodes ? expandCodes(codes) : codes;
    return One(record);
}

DecodeResult<MeasurementRecord> DecodeLumexTimeSignal(QByteArrayView block, double measDate, double transDate,
                                                      LumexBlockFault *fault)
{
    DecodeResult<MeasurementRecord> result;
    if (fault != nullptr)
        *fault = LumexBlockFault::None;
    if (!LongEnough(result, fault, block, kLumexTimeSignalBytes, "time-signal"))
        return result;
    const qint32 unit = GetInt32(block, 32);
    if (unit < 0 || unit > 255) {
        Refused(result, fault, LumexBlockFault::Header, GetMessageText(QStringLiteral("The time-signal file has a unit out of range."), 14727));
        return result;
    }
    MeasurementRecord record = DatedRecord(block, measDate, transDate);
    record.UnitCode = unit;
    record.BC = GetSingle(block, 40);
    // 16,384 samples of four bytes are the 65,536 bytes copied below; count and copy must change
    // together.
    record.NoLines = 16384;
    // No spectral values are computed for a time signal; -1 keeps them apart from a measured 0.
    record.BandWidth = record.ValuePeakMaxV = record.FreqPeakMaxV = -1.0f;
    record.TotalRMSD = record.TotalRMSV = record.TotalRMSA = -1.0f;
    record.TotalPeakD = record.TotalPeakV = record.TotalPeakA = -1.0f;
    record.SpecData = Copied(block, 48, 65536);
    return One(record);
}

DecodeResult<MeasurementRecord> DecodeLumexEnvelope(QByteArrayView block, double measDate, double transDate,
                                                    LumexBlockFault *fault)
{
    DecodeResult<MeasurementRecord> result;
    if (fault != nullptr)
        *fault = LumexBlockFault::None;
    if (!LongEnough(result, fault, block, kLumexEnvelopeBytes, "envelope"))
        return result;
    const qint16 detection = GetInt16(block, 20);
    if (detection < 0 || detection > 255) {
        Refused(result, fault, LumexBlockFault::Header, GetMessageText(QStringLiteral("The envelope file has a detection out of range."), 14728));
        return result;
    }
    MeasurementRecord record = DatedRecord(block, measDate, transDate);
    record.UnitCode = GetInt16(block, 12);
    record.AverageCode = quint8(detection);
    record.BC = 0;
    record.NoLines = 1024;
    record.BandWidth = 1.0f;
    // Summed in double so that 1,024 squares lose little to rounding. The strict comparison keeps
    // the first of equal peaks, and a block without a positive line leaves peak and position at 0.
    double squares = 0;
    float highest = 0;
    qint32 at = 0;
    for (qint32 k = 0; k < 1024; ++k) {
        const float value = GetSingle(block, 48 + 4 * k);
        squares += double(value) * double(value);
        if (value > highest) {
            highest = value;
            at = k;
        }
    }
    record.ValuePeakMaxV = highest;
    // The index serves as the frequency because the lines are 1 Hz apart: k = 120 means 120 Hz.
    record.FreqPeakMaxV = float(at);
    // The total is the root of the summed squares, not of their mean: two lines of 3 and 4 give 5,
    // and the peak below is then about 7.07.
    record.TotalRMSA = float(std::sqrt(squares));
    record.TotalPeakA = record.TotalRMSA * kRoot2;
    record.SpecData = Copied(block, 48, 4096);
    return One(record);
}
