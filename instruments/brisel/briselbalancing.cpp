/*
 * Turns one raw balancing reply of the meter into a filled RTF report. ReadBriselBalancing drives
 * the path: one exchange, a decoder that copies fields from fixed offsets into a record, the
 * IsReportedBalancing gate, then the template from the program folder with its placeholders
 * replaced by formatted text. A template absent from that folder makes the read yield nothing, so
 * CreateReportsRTF belongs before it. The record layouts live only in the offsets of the two
 * decoders. Decimal sign and date form come from the default QLocale at the time of the call.
 */
#include "instruments/brisel/briselbalancing.h"

#include "common/atomicfile.h"
#include "common/bytecodec.h"
#include "common/formats.h"
#include "common/programfolder.h"
#include "common/rtf.h"
#include "database/measurementcommon.h"
#include "instruments/brisel/briselframe.h"
#include "instruments/brisel/briselmeter.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

namespace {

constexpr qint16 kBalancingRecordMark = 1947;
// Date serials count days from 1899-12-30, so the start of 1980 is day 29221; a RecordTime of 0
// lands there and marks the slot empty.
constexpr double kEmptySlotDate = 29221.0; // 1980-01-01 00:00:00
// The bytes the application reads of each record.
constexpr int kSinglePlaneBytes = 93;
// Each size is the end of the last field read: 90 + 3 run bytes = 93, and CorrectionMass at 106 +
// 4 = 110. A field decoded further out needs a larger size here.
constexpr int kThreePointBytes = 110;

const QString kDegree = QStringLiteral("\u00b0");
const QString kNone = QStringLiteral("---");

// Cuts or zero-fills to exactly `size`, so the decoders can use fixed offsets without checking the
// length. A single-plane payload of 50 bytes keeps its time and mark, but its RunDone bytes read 0
// and the record is then not reported.
QByteArray BalancingPadded(const QByteArray &payload, int size)
{
    QByteArray padded = payload.left(size);
    if (padded.size() < size)
        padded.append(size - padded.size(), '\0');
    return padded;
}

// The array's own length sets how many floats are read: offset 30 with three elements reads at 30,
// 34 and 38 and ends at 42, where the next array starts.
template <size_t N>
void BalancingSingles(const QByteArray &bytes, int offset, std::array<float, N> &values)
{
    for (size_t i = 0; i < N; ++i)
        values[i] = GetSingle(bytes, offset + qint32(4 * i));
}

template <size_t N>
void BalancingBytes(const QByteArray &bytes, int offset, std::array<quint8, N> &values)
{
    for (size_t i = 0; i < N; ++i)
        values[i] = quint8(bytes.at(offset + int(i)));
}

// The sum of the first `runs` RunDone bytes: nothing when it passes 255.
template <size_t N>
std::optional<int> BalancingRunSum(const std::array<quint8, N> &runDone, size_t runs)
{
    // Summed as int so that an overflow can be seen: 200 + 100 gives 300 and is refused, while a
    // byte would wrap to 44 and pass as enough runs.
    int sum = 0;
    for (size_t i = 0; i < runs; ++i)
        sum += runDone[i];
    if (sum > 255)
        return std::nullopt;
    return sum;
}

bool BalancingStamped(qint32 recordTime, qint16 recordMark)
{
    return SecondsToDate(recordTime) != kEmptySlotDate && recordMark == kBalancingRecordMark;
}

// The value is not converted; the unit code only picks the digit pattern.
QString BalancingUnitNumber(double value, quint8 unitCode)
{
    return BriselBalancingNumber(value, JX_Array_TVFormat(unitCode));
}

// The speed is kept in Hz; per-minute units show it times 60.
QString BalancingSpeedText(float speed, quint8 unitCode)
{
    // Code 28 shows the stored Hz as they are and every other code is taken as per minute: 24.5
    // becomes 1470. The 15 digits count only where the unit has an empty pattern.
    if (unitCode == 28)
        return BriselBalancingNumber(speed, JX_Array_TVFormat(28));
    return BriselBalancingNumber(double(speed) * 60.0, JX_Array_TVFormat(unitCode), 15);
}

// Whole degrees without wrapping, so 359.6 shows as 360 and not as 0.
QString BalancingDegrees(float angle)
{
    return BriselBalancingNumber(angle, QStringLiteral("0")) + kDegree;
}

QString BalancingGrams(float mass)
{
    return BriselBalancingNumber(mass, QStringLiteral("0.00"));
}

// (1 - final / initial) x 100 in single precision; empty without an initial amplitude.
QString BalancingImprovement(float initial, float final, bool known)
{
    // `known` guards the division, and the caller decides it because the two procedures ask for
    // different runs. From 8 to 2 gives 75.00%; a vibration that grew from 4 to 5 gives -25.00%.
    if (!known)
        return QString();
    const float percent = (1.0f - final / initial) * 100.0f;
    return BriselBalancingNumber(percent, QStringLiteral("0.00")) + QLatin1Char('%');
}

// A placeholder the template lacks changes nothing, so a template may leave out values.
void BalancingFill(QByteArray &rtf, const char *placeholder, const QString &value)
{
    rtf.replace(QByteArray(placeholder), ToWindows1252(value));
}

// `name` comes without brackets: "Mass" with index 2 fills <Mass[2]>.
void BalancingFillIndexed(QByteArray &rtf, const char *name, int index, const QString &value)
{
    const QByteArray placeholder = QByteArray("<") + name + '[' + QByteArray::number(index) + "]>";
    rtf.replace(placeholder, ToWindows1252(value));
}

// The part both reports share. Only the speed of run 0 is passed in; the later speeds are decoded
// but not printed.
void BalancingFillHead(QByteArray &rtf, const QString &timeText, quint8 speedUnit, quint8 vibUnit, float speed)
{
    BalancingFill(rtf, "<DataStamp>", timeText);
    BalancingFill(rtf, "<FreqUnit>", JX_Array_TVUnit(speedUnit));
    BalancingFill(rtf, "<VibUnit>", JX_Array_TVUnit(vibUnit));
    BalancingFill(rtf, "<Speed[0]>", BalancingSpeedText(speed, speedUnit));
}

} // namespace

// Copies without judging: an empty or foreign slot still yields a record, so IsReportedBalancing
// has to be asked before its values are used.
SinglePlaneBalancingRecord DecodeSinglePlaneBalancing(const QByteArray &payload)
{
    const QByteArray b = BalancingPadded(payload, kSinglePlaneBytes);
    SinglePlaneBalancingRecord r;
    r.RecordTime = GetInt32(b, 0);
    r.RecordMark = GetInt16(b, 4);
    r.VibUnitCode = quint8(b.at(21));
    r.SpeedUnitCode = quint8(b.at(23));
    BalancingSingles(b, 30, r.Amplitude);
    BalancingSingles(b, 42, r.VibPhase);
    BalancingSingles(b, 54, r.Speed);
    BalancingSingles(b, 66, r.Mass);
    BalancingSingles(b, 78, r.MassAngle);
    BalancingBytes(b, 90, r.RunDone);
    return r;
}

ThreePointBalancingRecord DecodeThreePointBalancing(const QByteArray &payload)
{
    const QByteArray b = BalancingPadded(payload, kThreePointBytes);
    ThreePointBalancingRecord r;
    r.RecordTime = GetInt32(b, 0);
    r.RecordMark = GetInt16(b, 4);
    r.VibUnitCode = quint8(b.at(8));
    r.SpeedUnitCode = quint8(b.at(10));
    BalancingSingles(b, 37, r.Amplitude);
    BalancingSingles(b, 57, r.Speed);
    BalancingSingles(b, 77, r.Mass);
    // The five run bytes fill 97 to 101, which puts the next float at 102. The fields are packed,
    // so a struct laid over the bytes would not match them.
    BalancingBytes(b, 97, r.RunDone);
    r.CorrectionAngle = GetSingle(b, 102);
    r.CorrectionMass = GetSingle(b, 106);
    return r;
}

bool IsReportedBalancing(const SinglePlaneBalancingRecord &record)
{
    if (!BalancingStamped(record.RecordTime, record.RecordMark))
        return false;
    // Run 2, the final result, is not asked for: RunDone 1, 1, 0 adds up to 2 and is reported, 1,
    // 0, 1 gives 1 and is not.
    const std::optional<int> runs = BalancingRunSum(record.RunDone, 2);
    return runs && *runs >= 2;
}

bool IsReportedBalancing(const ThreePointBalancingRecord &record)
{
    if (!BalancingStamped(record.RecordTime, record.RecordMark))
        return false;
    const std::optional<int> runs = BalancingRunSum(record.RunDone, 4);
    return runs && *runs >= 4;
}

QString BriselBalancingNumber(double value, const QString &format, int significant)
{
    const QString decimalPoint = QLocale().decimalPoint();
    QString text;
    if (format.isEmpty()) {
        text = QString::number(value, 'g', significant);
    } else {
        // Only the number of characters after the point matters: "0.00" has size 4 and its point
        // at 1, so 4 - 1 - 1 = 2 decimals; "0" has no point and gives none.
        const qsizetype point = format.indexOf(QLatin1Char('.'));
        text = FormatNumber(value, point < 0 ? 0 : int(format.size() - point - 1));
    }
    return text.replace(QLatin1Char('.'), decimalPoint);
}

QString BriselBalancingTimeText(double date)
{
    const QDateTime when = SerialToDateTime(date);
    const QLocale locale;
    QString text = locale.toString(when.date(), QLocale::ShortFormat);
    if (when.time() == QTime(0, 0))
        return text;
    // The long time without its time-zone name.
    static const QRegularExpression zone(QStringLiteral("\\s*t+"));
    // Cuts each run of "t" with the blanks before it, so "HH:mm:ss t" becomes "HH:mm:ss".
    const QString timeFormat = locale.timeFormat(QLocale::LongFormat).remove(zone).trimmed();
    return text + QLatin1Char(' ') + locale.toString(when.time(), timeFormat);
}

QByteArray FillSinglePlaneReport(QByteArray rtf, const SinglePlaneBalancingRecord &r, const QString &timeText)
{
    BalancingFillHead(rtf, timeText, r.SpeedUnitCode, r.VibUnitCode, r.Speed[0]);
    for (int i = 0; i < 3; ++i) {
        BalancingFillIndexed(rtf, "Amplitude", i, BalancingUnitNumber(r.Amplitude[i], r.VibUnitCode));
        BalancingFillIndexed(rtf, "PhaseA", i, BalancingDegrees(r.VibPhase[i]));
        BalancingFillIndexed(rtf, "Mass", i, BalancingGrams(r.Mass[i]));
        BalancingFillIndexed(rtf, "PhaseM", i, BalancingDegrees(r.MassAngle[i]));
    }
    // A final amplitude of 0 counts as measured here and gives 100.00%; only the initial one must
    // be above 0.
    BalancingFill(rtf, "<Improvement>", BalancingImprovement(r.Amplitude[0], r.Amplitude[2], r.Amplitude[0] > 0));
    return rtf;
}

QByteArray FillThreePointReport(QByteArray rtf, const ThreePointBalancingRecord &r, const QString &timeText)
{
    BalancingFillHead(rtf, timeText, r.SpeedUnitCode, r.VibUnitCode, r.Speed[0]);
    for (int i = 0; i < 4; ++i)
        BalancingFillIndexed(rtf, "Amplitude", i, BalancingUnitNumber(r.Amplitude[i], r.VibUnitCode));
    // Run 4 stands apart from the loop because an amplitude of 0 means the final vibration is
    // lacking and shows as dashes, which also leaves the improvement empty.
    BalancingFillIndexed(rtf, "Amplitude", 4,
                         r.Amplitude[4] != 0 ? BalancingUnitNumber(r.Amplitude[4], r.VibUnitCode) : kNone);
    for (int i = 0; i < 4; ++i)
        BalancingFillIndexed(rtf, "Mass", i, BalancingGrams(r.Mass[i]));
    // One nonzero value is enough, since a mass at angle 0 is a real correction: 12.5 g at 0
    // prints both values, and only 0 with 0 prints dashes.
    const bool corrected = r.CorrectionMass != 0 || r.CorrectionAngle != 0;
    BalancingFill(rtf, "<CorrectionMass>", corrected ? BalancingGrams(r.CorrectionMass) : kNone);
    BalancingFill(rtf, "<Angle>", corrected ? BalancingDegrees(r.CorrectionAngle) : kNone);
    BalancingFill(rtf, "<Improvement>",
                  BalancingImprovement(r.Amplitude[0], r.Amplitude[4], r.Amplitude[0] > 0 && r.Amplitude[4] > 0));
    return rtf;
}

QString BalancingTemplateFile(BriselBalancingKind kind)
{
    return kind == BriselBalancingKind::ThreePoint ? QStringLiteral("Bal3_REPORT.rtf")
                                                   : QStringLiteral("Bal1_REPORT.rtf");
}

void CreateReportsRTF()
{
    for (const BriselBalancingKind kind : {BriselBalancingKind::SinglePlane, BriselBalancingKind::ThreePoint}) {
        const QString name = BalancingTemplateFile(kind);
        const QString target = ProgramFile(name);
        // An existing template, edited or not, ends the work for this kind; the other kind is
        // still tried.
        if (QFileInfo::exists(target))
            continue;
        QFile source(DefaultsFolder() + QLatin1Char('/') + name);
        if (!source.open(QIODevice::ReadOnly))
            continue;
        WriteFileWhole(target, source.readAll(), FileUnderConstruction::Existing::Keep);
    }
}

std::optional<BriselBalancingReport> ReadBriselBalancing(BriselDevice &device, BriselBalancingKind kind, quint8 slot)
{
    const quint8 command =
        kind == BriselBalancingKind::ThreePoint ? BriselCommand::BalancingThreePoint : BriselCommand::BalancingSingle;
    const BriselExchange exchange = ExchangeBriselCommand(device, command, slot);
    if (!exchange.Answered)
        return std::nullopt;
    // Only the first Length bytes belong to the record. A negative length counts as 0, and one
    // beyond the payload takes all of it; the decoder fills the rest with zeros.
    const QByteArray payload = exchange.Reply.Payload.left(std::max<int>(exchange.Reply.Length, 0));

    BriselBalancingReport report;
    report.Kind = kind;
    report.Slot = slot;
    SinglePlaneBalancingRecord single;
    ThreePointBalancingRecord three;
    qint32 recordTime = 0;
    if (kind == BriselBalancingKind::ThreePoint) {
        three = DecodeThreePointBalancing(payload);
        // Judged before the template is opened, so an empty slot costs no file access.
        if (!IsReportedBalancing(three))
            return std::nullopt;
        recordTime = three.RecordTime;
    } else {
        single = DecodeSinglePlaneBalancing(payload);
        if (!IsReportedBalancing(single))
            return std::nullopt;
        recordTime = single.RecordTime;
    }
    QFile file(ProgramFile(BalancingTemplateFile(kind)));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray rtf = file.readAll();
    // readAll returns what it got even when reading breaks off, so without this test a truncated
    // template would be filled and listed.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    report.RecordDate = SecondsToDate(recordTime);
    report.TimeText = BriselBalancingTimeText(report.RecordDate);
    report.Rtf = kind == BriselBalancingKind::ThreePoint ? FillThreePointReport(rtf, three, report.TimeText)
                                                         : FillSinglePlaneReport(rtf, single, report.TimeText);
    return report;
}
