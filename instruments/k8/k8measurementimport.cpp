/*
 * Turns collector measurement files into database rows. An import loads and checks the whole file,
 * leaves its header in CurrentFileHeader, reads the blocks of the channels it holds as singles,
 * builds one MeasurementRecord for a chosen channel and hands it to a database writer. The
 * StoreFile functions take units, counts and the note from CurrentFileHeader, not from an
 * argument, so no other file may be read between loading and storing. A failure undoes nothing:
 * channels stored earlier stay, and the result's reason names them. Balancing files skip the
 * record building and go in whole, after a trial against the report's check.
 */
#include "instruments/k8/k8measurementimport.h"
#include "common/messages.h"

#include "common/bytereaders.h"
#include "database/connection.h"
#include "database/machinenotes.h"
#include "database/measurementcommon.h"
#include "database/measurementfiles.h"
#include "database/measurementwriters.h"
#include "reports/notebalancing.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cmath>

namespace {

// The instrument's own value of pi, which its conversions use.
constexpr double kPi = 3.14159265358;
// Peak over RMS of a sine. DetectorToRms divides by it, and the record builders multiply by it to
// get their TotalPeak values.
constexpr double kSqrt2 = 1.4142135623730951;
// Date serials count days, so one second is 1/86400 of a day.
constexpr double kOneSecond = 1.0 / 86400.0;
// The collector counts the points of a record in 16 bits.
constexpr qint32 kMostCoastDownPoints = 32767;

QString K8measurementimportNamed(const QString &fileName, const QString &sentence)
{
    return fileName + QStringLiteral(": ") + sentence;
}

K8ImportResult Outcome(ImportStatus status, const QString &reason = QString())
{
    return K8ImportResult{status, reason};
}

// One block of a channel: its offset and size from the header.
struct Block
{
    qint32 Offset = 0;
    qint32 Size = 0;
};

// Any channel other than 1 or 2 gives the third block, so callers must pass 1 to 3 only; Import's
// loop over the held channels keeps to that.
Block DataBlock(const MeasurementFileHeader &h, int channel)
{
    switch (channel) {
    case 1:
        return {h.DataOffset1, h.DataSize1};
    case 2:
        return {h.DataOffset2, h.DataSize2};
    default:
        return {h.DataOffset3, h.DataSize3};
    }
}

// For spectra these blocks hold the time signal; for coast-down records they hold the phases that
// belong to the amplitudes in the data blocks.
Block SignalBlock(const MeasurementFileHeader &h, int channel)
{
    switch (channel) {
    case 1:
        return {h.SignalOffset1, h.SignalSize1};
    case 2:
        return {h.SignalOffset2, h.SignalSize2};
    default:
        return {h.SignalOffset3, h.SignalSize3};
    }
}

// The values of a block: its size / 4 (rounded to the nearest, halves to
// even) singles from its offset. False, nothing read, when the block does not
// lie inside the file's data (before its check value).
bool ReadBlock(QByteArrayView file, const Block &block, std::vector<float> &values, QString &why,
               const QString &what)
{
    // A size of 400 gives 100 values. A size that is no multiple of 4 is rounded, not refused: 10
    // gives 2 (2.5 to even), 14 gives 4 (3.5 to even). A negative size becomes -1, so that the
    // test below refuses it rather than rounding a small one such as -1 to an empty block.
    const qint64 count = block.Size < 0 ? -1 : qint64(std::nearbyint(double(block.Size) / 4.0));
    // The last four bytes are the check value and never count as data, hence the limit of size -
    // 4. This test must come before the loop, which dereferences each value it reads without
    // asking whether it exists.
    if (count < 0 || !FieldsInside(file.size() - 4, block.Offset, count, 4)) {
        why = GetMessageText(QStringLiteral("%1 lies outside the file."), 14762).arg(what);
        return false;
    }
    values.resize(static_cast<size_t>(count));
    for (qint64 i = 0; i < count; ++i)
        values[static_cast<size_t>(i)] = *ReadSingleAt(file, qint64(block.Offset) + 4 * i);
    return true;
}

// Loads and checks a file, its header into CurrentFileHeader: the mark first,
// then the check value, then every header field.
K8ImportResult LoadFile(const QString &path, QByteArray &bytes)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (!info.isFile())
        return Outcome(ImportStatus::Missing, K8measurementimportNamed(name, GetMessageText(QStringLiteral("there is no such file."), 14693)));
    if (info.size() > MaximumMeasurementFileSize)
        return Outcome(ImportStatus::WrongFile, K8measurementimportNamed(name, GetMessageText(QStringLiteral("the file is too large to be a measurement file."), 14694)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Outcome(ImportStatus::WrongFile,
                       K8measurementimportNamed(name, GetMessageText(QStringLiteral("the file cannot be read: %1."), 14695).arg(file.errorString())));
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Outcome(ImportStatus::WrongFile,
                       K8measurementimportNamed(name, GetMessageText(QStringLiteral("the file cannot be read: %1."), 14695).arg(file.errorString())));
    // Testing the mark before the check value makes a foreign file answer WrongFile instead of
    // being reported as a damaged measurement file. A file too short to hold the mark gives no
    // value here and is refused in the same way.
    const auto mark = ReadLongAt(bytes, 0);
    if (!mark || *mark != MeasurementFileMark)
        return Outcome(ImportStatus::WrongFile,
                       K8measurementimportNamed(name, GetMessageText(QStringLiteral("this is not a measurement file (its mark is not \"QM01\")."), 14690)));
    if (!MeasurementFileCheckValueSound(bytes))
        return Outcome(ImportStatus::BadCheckValue,
                       K8measurementimportNamed(name, GetMessageText(QStringLiteral("the check value is wrong: the file is damaged."), 14692)));
    // Fills CurrentFileHeader, which the record builders and SaveComment work from later. The
    // reason for a refusal already names the file, so it is passed on without a further prefix.
    const MeasurementFileRead read = DecodeMeasurementFile(bytes, name);
    if (read.Code != FileCheckCode::Sound)
        return Outcome(ImportStatus::WrongFile, read.RefusedReason);
    return Outcome(ImportStatus::Stored);
}

// The channels a choice stores.
QList<int> ChosenChannels(quint8 choice)
{
    // A choice is not a channel count: 1 and 2 pick that single channel, 3 picks all three of a
    // triaxial file. Any other choice gives an empty list, with which Import stores no channel.
    switch (choice) {
    case 1:
        return {1};
    case 2:
        return {2};
    case 3:
        return {1, 2, 3};
    default:
        return {};
    }
}

// Where channel `channel` of choice `choice` goes, and when.
qint32 DirectionOf(quint8 choice, int channel, qint32 directionId)
{
    // Only a triaxial choice spreads over directions: with directionId 40, channels 1, 2 and 3 go
    // to 40, 41 and 42. A single channel goes to the direction given, whatever its number.
    return choice == 3 ? directionId + channel - 1 : directionId;
}

double DateOf(quint8 choice, double measDate)
{
    // Channel 2 taken alone is dated one second after the file, the same shift the file lists give
    // their second row. The two channels of one file therefore keep different dates even on the
    // same direction. The channels of a triaxial file all keep the file's own date, as their
    // directions already differ.
    return choice == 2 ? measDate + kOneSecond : measDate;
}

// The three directions a triaxial file goes to must be three directions of
// one point: DirectionID + 1 or + 2 of another point (or of none) would put an
// axis onto another place's history.
QString NotOneTriaxialGroup(DbConnection &db, qint32 directionId, bool &failed)
{
    // The returned text has two meanings, told apart by this flag: with it set the text is the
    // database's error, otherwise it is the reason for a refusal, and an empty text means the
    // three directions fit.
    failed = false;
    qint32 firstPoint = 0;
    for (int i = 0; i < 3; ++i) {
        const DbResult<qint32> point = GetDirectionPointID(db, directionId + i);
        if (!point) {
            failed = true;
            return point.Error().description;
        }
        // Point 0 means that there is no such direction. It has to be caught before the
        // comparison, or three missing directions would agree on point 0 and pass as one group.
        if (*point == 0)
            return GetMessageText(QStringLiteral("direction %1 does not exist."), 14763).arg(directionId + i);
        if (i == 0)
            firstPoint = *point;
        else if (*point != firstPoint)
            return GetMessageText(QStringLiteral("directions %1 to %2 are not the three directions of one point."), 14764)
                .arg(directionId)
                .arg(directionId + 2);
    }
    return QString();
}

float ChannelBC(const MeasurementFileHeader &h, int channel)
{
    return channel == 1 ? h.BC1 : channel == 2 ? h.BC2 : h.BC3;
}

float ChannelOverall(const MeasurementFileHeader &h, int channel)
{
    return channel == 1 ? h.Overall1 : channel == 2 ? h.Overall2 : h.Overall3;
}

void AppendZeroByte(QByteArray &blob)
{
    // The record builders end SpecData with this one byte after the encoded singles, and
    // BalancingRecordRefusal adds the same byte before it checks a file's bytes as a stored
    // record. NoLines does not count it.
    blob.append('\0');
}

// A file without a measured speed (0) leaves the plots to choose the speed.
qint32 SpeedSourceOfFile(const MeasurementFileHeader &h)
{
    return h.MeasSpeed > 0 ? ShaftSpeedSource::Measured : 0;
}

// Brings a value to RMS as if it were a sine: a peak of 10 gives 7.07, a peak-to-peak value of 10
// gives 3.54. Detector codes other than 1 and 2 pass through unchanged.
double DetectorToRms(double x, quint8 detector)
{
    switch (detector) {
    case 1:
        return x / kSqrt2;
    case 2:
        return x / (2.0 * kSqrt2);
    default:
        return x;
    }
}

// Call it only once the row is stored, since the comment is attached to the row found by direction
// and date. The date must be the one the row was stored with, shifted second included. The note
// itself comes from CurrentFileHeader.
void SaveComment(DbConnection &db, StoredFileTable table, qint32 directionId, double measDate)
{
    // The note rides along as the row's comment; a comment the column cannot
    // take leaves the row without one.
    SaveStoredFileComments(db, table, directionId, measDate, NoteArrayToText(CurrentFileHeader.NoteCodes));
}

} // namespace

quint8 K8ImportResult::Code() const
{
    // Folds the statuses into the four codes that ImportResultMessage words. WrongFile and
    // StoreFailed both end up as 5, so only Status or Reason tells them apart.
    switch (Status) {
    case ImportStatus::Stored:
        return 0;
    case ImportStatus::BadCheckValue:
        return 1;
    case ImportStatus::Missing:
    case ImportStatus::SizesDisagree:
        return 4;
    default:
        return 5;
    }
}

QString ImportResultMessage(const K8ImportResult &result)
{
    QString words;
    switch (result.Code()) {
    case 0:
        return QString();
    case 1:
        words = QStringLiteral("Bad file or corrupted. Not transferred!");
        break;
    case 4:
        words = QStringLiteral("Errors during transfer. Not transferred!");
        break;
    default:
        words = QStringLiteral("Wrong file. Not transferred!");
        break;
    }
    // The fixed sentence comes first and the detailed reason follows on its own line. A stored
    // result has returned an empty text by now, so callers can take an empty text as success.
    return result.Reason.isEmpty() ? words : words + QLatin1Char('\n') + result.Reason;
}

// ---------------------------------------------------------------- records

bool SpectrumRecordOfFile(const std::vector<float> &lines, const MeasurementFileHeader &h, float bc, float overall,
                          MeasurementRecord &record, MeasurementFileCollector collector)
{
    if (h.NoLines < 0 || lines.size() != static_cast<size_t>(h.NoLines))
        return false;
    const qint32 n = h.NoLines;
    // At least one element is allocated so that data() points at something even for an empty
    // spectrum; the encoder is still given the true count n.
    std::vector<float> stored(static_cast<size_t>(qMax(n, 1)), 0.0f);
    double maxV = 0, maxF = 0, sumA = 0, sumV = 0, sumD = 0;
    for (qint32 i = 1; i < n; ++i) {
        const double f = double(i) * double(h.Resolution);
        const double w = 2.0 * kPi * f;
        // Each line is reduced to RMS first, so the sums of squares below give RMS totals whatever
        // detector the file used.
        const double x = DetectorToRms(lines[static_cast<size_t>(i)], h.DetectorCode);
        // Integration divides by the angular frequency. A Resolution of 0 puts every line at 0 Hz,
        // and the guard then yields 0 instead of an infinity that would spoil the totals.
        auto over = [w](double v) { return w == 0.0 ? 0.0 : v / w; };
        double a = 0, v = 0, d = 0;
        switch (h.FileUnit) {
        case 1:
        case 2:
            a = h.FileUnit == 1 ? x : x / 9.81;
            v = i == 1 ? 0.0 : over((h.FileUnit == 1 ? x * 9810.0 : x * 1000.0));
            d = i == 1 ? 0.0 : over(v);
            break;
        case 3:
        case 4:
        case 7:
            v = h.FileUnit == 3 ? x : h.FileUnit == 4 ? x * 1000.0 : x * 25.4;
            a = v * w / 9810.0;
            d = i == 1 ? 0.0 : over(v);
            break;
        case 5:
        case 6:
        case 8:
        case 9:
            d = h.FileUnit == 5 ? x / 1000.0 : h.FileUnit == 6 ? x : x * 25.4 / 1000.0;
            v = d * w;
            a = v * w / 9810.0;
            break;
        default:
            // Unit 0 and unknown units have no physical conversion, so the same number serves as
            // all three quantities and the stored lines are the RMS values themselves.
            a = v = d = x;
            break;
        }
        // The strict comparison keeps the lowest frequency among equal peaks. When no line is
        // above 0, both the peak and its frequency stay 0.
        if (v > maxV) {
            maxV = v;
            maxF = f;
        }
        sumA += a * a;
        sumV += v * v;
        sumD += d * d;
        stored[static_cast<size_t>(i - 1)] = static_cast<float>(v);
    }
    double rmsA = std::sqrt(sumA), rmsV = std::sqrt(sumV), rmsD = std::sqrt(sumD);
    // The instrument's overall value replaces the total of the file's own
    // quantity (it was measured over the whole band, not summed from lines);
    // a K9 file's replaces it only for the peak and peak-to-peak detectors.
    const bool detectorReplaces =
        collector == MeasurementFileCollector::K9 ? h.DetectorCode == 1 || h.DetectorCode == 2 : h.DetectorCode <= 2;
    // For mV the overall value becomes all three totals exactly as it stands, for every detector
    // and both collectors, without the detector scaling used below.
    if (h.FileUnit == 0) {
        rmsA = rmsV = rmsD = overall;
    } else if (h.FileUnit <= 9 && detectorReplaces) {
        // The overall value is brought to g, mm/s or mm and then to RMS before it replaces a
        // total. With 0.5 in/s peak: 0.5 x 25.4 = 12.7 mm/s, divided by 1.414 is 8.98, which goes
        // into rmsV. The other two totals keep their sums over the lines.
        double o = overall;
        switch (h.FileUnit) {
        case 2:
            o /= 9.81;
            break;
        case 4:
            o *= 1000.0;
            break;
        case 5:
            o /= 1000.0;
            break;
        case 7:
            o *= 25.4;
            break;
        case 8:
        case 9:
            o *= 25.4 / 1000.0;
            break;
        default:
            break;
        }
        o = DetectorToRms(o, h.DetectorCode);
        switch (h.FileUnit) {
        case 1:
        case 2:
            rmsA = o;
            break;
        case 3:
        case 4:
        case 7:
            rmsV = o;
            break;
        default:
            rmsD = o;
            break;
        }
    }
    record = MeasurementRecord();
    record.FlagByte = 0;
    record.MeasDate = h.MeasDate;
    // This code and the Unit text below follow the quantity the collector measured. The values in
    // SpecData are still velocity for file units 1 to 9, so do not read SpecData in the unit named
    // here.
    record.UnitCode = FileUnitToUnitCode(h.FileUnit);
    record.AverageCode = h.DetectorCode;
    record.MeasSpeed = h.MeasSpeed;
    // A bias reading that is negative, infinite or not a number is stored as 0. The isfinite test
    // is needed because an infinite value would pass the comparison with 0.
    record.BC = std::isfinite(bc) && bc >= 0.0f ? bc : 0.0f;
    record.NoLines = n;
    record.BandWidth = h.Resolution;
    record.ValuePeakMaxV = static_cast<float>(maxV);
    record.FreqPeakMaxV = static_cast<float>(maxF);
    record.TotalRMSA = static_cast<float>(rmsA);
    record.TotalRMSV = static_cast<float>(rmsV);
    record.TotalRMSD = static_cast<float>(rmsD);
    // The peak totals are the RMS totals times the square root of 2, not peaks found in the data:
    // 3 mm/s RMS gives 4.24.
    record.TotalPeakA = static_cast<float>(rmsA * kSqrt2);
    record.TotalPeakV = static_cast<float>(rmsV * kSqrt2);
    record.TotalPeakD = static_cast<float>(rmsD * kSqrt2);
    record.SpecData = EncodeStoredValues(stored.data(), n);
    AppendZeroByte(record.SpecData);
    record.Unit = FileUnitToUnitText(h.FileUnit).trimmed();
    record.FlagLong = SpeedSourceOfFile(h);
    return true;
}

// Builds a time-signal record whose samples are only scaled to the stored unit, with no detector
// conversion. Returns false, leaving record untouched, when the samples read do not match
// SampleCount.
bool TimeSignalRecordOfFile(const std::vector<float> &samples, const MeasurementFileHeader &h, float bc,
                            MeasurementRecord &record)
{
    if (h.SampleCount < 0 || samples.size() != static_cast<size_t>(h.SampleCount))
        return false;
    // Samples end up in g, mm/s or um. Displacement differs here from the spectrum totals, which
    // are in mm: a sample of 0.05 mm becomes 50, and 2 mils become 50.8. Unit 0 and unknown units
    // stay unscaled under code 9.
    double factor = 1.0;
    quint8 unitCode = 9;
    switch (h.FileUnit) {
    case 0:
        break;
    case 1:
        unitCode = 1;
        break;
    case 2:
        factor = 1.0 / 9.81;
        unitCode = 1;
        break;
    case 3:
        unitCode = 2;
        break;
    case 4:
        factor = 1000.0;
        unitCode = 2;
        break;
    case 7:
        factor = 25.4;
        unitCode = 2;
        break;
    case 5:
        unitCode = 5;
        break;
    case 6:
        factor = 1000.0;
        unitCode = 5;
        break;
    case 8:
    case 9:
        factor = 25.4;
        unitCode = 5;
        break;
    default:
        break;
    }
    std::vector<float> converted(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        converted[i] = static_cast<float>(double(samples[i]) * factor);
    record = MeasurementRecord();
    record.MeasDate = h.MeasDate;
    record.UnitCode = unitCode;
    record.AverageCode = h.DetectorCode;
    record.MeasSpeed = h.MeasSpeed;
    record.BC = std::isfinite(bc) && bc >= 0.0f ? bc : 0.0f;
    record.NoLines = h.SampleCount;
    // For a time signal this field holds the length of the record in seconds, as SampleInterval is
    // in ms: 0.5 ms x 2048 samples / 1000 = 1.024.
    record.BandWidth = static_cast<float>(double(h.SampleInterval) * double(h.SampleCount) / 1000.0);
    // The peak and total fields are not computed for a time signal. They take these constants, so
    // they must not be read as results.
    record.ValuePeakMaxV = 55;
    record.FreqPeakMaxV = 55;
    record.TotalRMSD = record.TotalRMSV = record.TotalRMSA = -1;
    record.TotalPeakD = record.TotalPeakV = record.TotalPeakA = -1;
    record.SpecData = EncodeStoredValues(converted.data(), static_cast<qsizetype>(converted.size()));
    AppendZeroByte(record.SpecData);
    return true;
}

// Both corners must match, as neither is unique: 600 with 1200 gives 204, while 600 with 5000
// gives 208. The exact comparison of singles works because these whole numbers are represented
// exactly. 0 means that no band matched, which the caller uses to leave the unit code unwritten.
qint32 EnvelopeFilterOfCorners(float low, float high)
{
    static const struct
    {
        float Low, High;
        qint32 Code;
    } bands[] = {{2200, 3200, 201}, {1200, 2200, 200}, {600, 1200, 204}, {20, 320, 205},
                 {150, 600, 206},   {500, 8000, 207},  {600, 5000, 208}, {275, 2200, 209}};
    for (const auto &band : bands)
        if (band.Low == low && band.High == high)
            return band.Code;
    return 0;
}

bool EnvelopeRecordOfFile(const std::vector<float> &lines, const MeasurementFileHeader &h, MeasurementRecord &record,
                          MeasurementFileCollector collector)
{
    if (h.NoLines < 0 || lines.size() != static_cast<size_t>(h.NoLines))
        return false;
    float largest = 0;
    qint32 position = 0;
    float sum = 0; // a single, as the instrument sums
    for (size_t k = 0; k < lines.size(); ++k) {
        if (lines[k] > largest) {
            largest = lines[k];
            // Counted from 1, so a peak in lines[4] gives 5. It stays 0 when no line is above 0.
            position = static_cast<qint32>(k) + 1;
        }
        sum += lines[k] * lines[k];
    }
    record = MeasurementRecord();
    record.MeasDate = h.MeasDate;
    // For envelopes the unit code carries the filter code, not a code derived from FileUnit.
    record.UnitCode = h.FilterCode;
    if (h.FileVersion == 102) {
        // A version-102 file names its band by its corners; corners of no
        // known band name no unit code, and the row's stays as it is.
        record.UnitCode = EnvelopeFilterOfCorners(h.BC1, h.BC2);
        record.WriteUnitCode = record.UnitCode != 0;
    }
    record.AverageCode = h.DetectorCode;
    record.MeasSpeed = h.MeasSpeed;
    record.BC = 0;
    record.NoLines = h.NoLines;
    record.BandWidth = h.Resolution;
    record.ValuePeakMaxV = largest;
    // This is the line's position and not a frequency, although a spectrum record keeps Hz in the
    // same field.
    record.FreqPeakMaxV = static_cast<float>(position);
    // Holds a number chosen by the collector and not a total. The envelope's real total is
    // TotalRMSA, the root of the sum of squares: lines of 3 and 4 give 5, and TotalPeakA then
    // 7.07.
    record.TotalRMSD = collector == MeasurementFileCollector::K9 ? 2 : 1;
    record.TotalRMSV = 0;
    record.TotalRMSA = std::sqrt(sum);
    record.TotalPeakD = 0;
    record.TotalPeakV = 0;
    record.TotalPeakA = static_cast<float>(double(record.TotalRMSA) * kSqrt2);
    record.SpecData = EncodeStoredValues(lines.data(), static_cast<qsizetype>(lines.size()));
    AppendZeroByte(record.SpecData);
    record.EnvelopeUnit = QStringLiteral("gEN");
    record.FlagLong = SpeedSourceOfFile(h);
    return true;
}

// Builds a run-up or coast-down record of velocity in mm/s against speed, for file units 1 to 9.
// Amplitudes keep the file's detector, as no RMS conversion is made; AverageCode tells which one
// it is.
bool CoastDownRecordOfFile(const std::vector<float> &amplitudes, const std::vector<float> &phases,
                           const std::vector<float> &speeds, const MeasurementFileHeader &h,
                           MeasurementRecord &record)
{
    const qint32 n = h.NoLines;
    // Amplitudes must match NoLines exactly, while phases and speeds need only be as long, and
    // what they hold beyond that is ignored. The upper limit also keeps the product 3 * n below
    // well inside 32 bits.
    if (n < 0 || n > kMostCoastDownPoints || amplitudes.size() != static_cast<size_t>(n) || phases.size() < amplitudes.size()
        || speeds.size() < amplitudes.size())
        return false;
    std::vector<float> converted(static_cast<size_t>(n));
    for (size_t k = 0; k < converted.size(); ++k) {
        const double a = amplitudes[k];
        // Each point has its own angular frequency, taken from its speed in revolutions per
        // second. At 25 Hz w is 157.1, so 0.1 g becomes 981 / 157.1 = 6.25 mm/s.
        const double w = 2.0 * kPi * double(speeds[k]);
        double v = a;
        switch (h.FileUnit) {
        case 1:
            // A point at standstill becomes 0 instead of a division by zero. The displacement
            // cases need no such test, as they multiply by w.
            v = speeds[k] == 0.0f ? 0.0 : a * 9810.0 / w;
            break;
        case 2:
            v = speeds[k] == 0.0f ? 0.0 : a * 1000.0 / w;
            break;
        case 4:
            v = a * 1000.0;
            break;
        case 5:
            v = a / 1000.0 * w;
            break;
        case 6:
            v = a * w;
            break;
        case 7:
            v = a * 25.4;
            break;
        case 8:
        case 9:
            v = a * 25.4 / 1000.0 * w;
            break;
        default:
            break;
        }
        converted[k] = static_cast<float>(v);
    }
    // Stored from the highest speed down: a run-up is turned round.
    const bool reverse = n > 0 && !(speeds.front() > speeds[static_cast<size_t>(n - 1)]);
    std::vector<float> points;
    points.reserve(static_cast<size_t>(3 * n));
    // Each point is written as speed, amplitude, phase, so SpecData holds 3 x NoLines singles.
    // Speeds of 10, 20, 30 are taken with k = 2, 1, 0 and stored as 30, 20, 10, each keeping its
    // own amplitude and phase. Only the first and last speeds decide the direction; points in
    // between are not sorted.
    for (qint32 i = 0; i < n; ++i) {
        const size_t k = static_cast<size_t>(reverse ? n - 1 - i : i);
        points.push_back(speeds[k]);
        points.push_back(converted[k]);
        points.push_back(phases[k]);
    }
    record = MeasurementRecord();
    // Coast-down records go through the same writer as spectra, and this flag tells the two apart:
    // 0 for a spectrum, 1 here.
    record.FlagByte = 1;
    record.MeasDate = h.MeasDate;
    record.UnitCode = FileUnitToUnitCode(h.FileUnit);
    record.AverageCode = h.DetectorCode;
    record.NoLines = n;
    record.SpecData = EncodeStoredValues(points.data(), static_cast<qsizetype>(points.size()));
    AppendZeroByte(record.SpecData);
    record.Unit = FileUnitToUnitText(h.FileUnit).trimmed();
    return true;
}

// ---------------------------------------------------------------- stores

namespace {

WriteOutcome CountRefused()
{
    return WriteOutcome::Refused(GetMessageText(QStringLiteral("The measurement does not hold as many values as it says it holds."), 14364));
}

// Every row stored from a measurement file names its direction's point (0
// when the direction is gone); nothing when the look-up failed.
std::optional<WriteOutcome> NameDirectionPoint(DbConnection &db, qint32 directionId, MeasurementRecord &record)
{
    // A direction without a point is no failure here and stores PointID 0. Only a look-up that
    // fails stops the store, by returning an outcome.
    const DbResult<qint32> point = GetDirectionPointID(db, directionId);
    if (!point)
        return WriteOutcomeOfDbError(point.Error());
    record.PointID = *point;
    return std::nullopt;
}

} // namespace

WriteOutcome StoreFileSpectrum(DbConnection &db, const std::vector<float> &lines, qint32 directionId,
                               double transDate, double measDate, float bc, float overall,
                               MeasurementFileCollector collector, bool *skipped)
{
    // Cleared at the start so that a caller's flag never keeps the value from an earlier channel,
    // whichever way this function returns.
    if (skipped != nullptr)
        *skipped = false;
    MeasurementRecord record;
    if (!SpectrumRecordOfFile(lines, CurrentFileHeader, bc, overall, record, collector))
        return CountRefused();
    // The date passed in replaces the header's, because a second channel stored alone is one
    // second later. The comment below must be saved under the same date.
    record.MeasDate = measDate;
    record.TransDate = transDate;
    if (const auto failed = NameDirectionPoint(db, directionId, record))
        return *failed;
    // The writer leaves out a spectrum whose totals are 0 (and still gives
    // the machine its day note).
    const bool zero = record.TotalRMSD == 0.0f || record.TotalRMSV == 0.0f || record.TotalRMSA == 0.0f;
    WriteOutcome outcome = SaveSpectrumData(db, directionId, record);
    // The spectrum is what the file holds; a day note that could not be
    // added does not undo it.
    if (StoredWithoutNote(outcome))
        outcome = WriteOutcome::Written();
    if (outcome.IsWritten())
        SaveComment(db, StoredFileTable::Spectra, directionId, measDate);
    else if (outcome.IsRefused() && zero && skipped != nullptr)
        *skipped = true;
    return outcome;
}

// Stores one channel's time signal. Unlike the other stores it saves no comment, so the file's
// note is not attached to this row.
WriteOutcome StoreFileTimeSignal(DbConnection &db, const std::vector<float> &samples, qint32 directionId,
                                 double transDate, double measDate, float bc)
{
    MeasurementRecord record;
    if (!TimeSignalRecordOfFile(samples, CurrentFileHeader, bc, record))
        return CountRefused();
    record.MeasDate = measDate;
    record.TransDate = transDate;
    if (const auto failed = NameDirectionPoint(db, directionId, record))
        return *failed;
    return SaveTimeSignalData(db, directionId, record);
}

WriteOutcome StoreFileEnvelope(DbConnection &db, const std::vector<float> &lines, qint32 directionId,
                               double transDate, double measDate, MeasurementFileCollector collector)
{
    MeasurementRecord record;
    if (!EnvelopeRecordOfFile(lines, CurrentFileHeader, record, collector))
        return CountRefused();
    record.MeasDate = measDate;
    record.TransDate = transDate;
    if (const auto failed = NameDirectionPoint(db, directionId, record))
        return *failed;
    // An envelope whose day note failed is stored all the same (with its
    // comment) and answers the note's failure.
    const WriteOutcome outcome = SaveEnvelopeData(db, directionId, record);
    if (outcome.IsWritten() || StoredWithoutNote(outcome))
        SaveComment(db, StoredFileTable::Envelope, directionId, measDate);
    return outcome;
}

WriteOutcome StoreFileCoastDown(DbConnection &db, const std::vector<float> &amplitudes,
                                const std::vector<float> &phases, const std::vector<float> &speeds,
                                qint32 directionId, double transDate, double measDate)
{
    // Tested here although the record builder refuses such a record too, because the builder's
    // plain false would be reported as a wrong count of values.
    if (CurrentFileHeader.NoLines > kMostCoastDownPoints)
        return WriteOutcome::Refused(
            GetMessageText(QStringLiteral("A record of more than %1 points cannot be stored."), 14700).arg(kMostCoastDownPoints));
    MeasurementRecord record;
    if (!CoastDownRecordOfFile(amplitudes, phases, speeds, CurrentFileHeader, record))
        return CountRefused();
    record.MeasDate = measDate;
    record.TransDate = transDate;
    if (const auto failed = NameDirectionPoint(db, directionId, record))
        return *failed;
    WriteOutcome outcome = SaveSpectrumData(db, directionId, record);
    // Once the record is stored, a day note that could not be added is let be.
    if (StoredWithoutNote(outcome))
        outcome = WriteOutcome::Written();
    if (outcome.IsWritten())
        SaveComment(db, StoredFileTable::CoastDown, directionId, measDate);
    return outcome;
}

// ---------------------------------------------------------------- imports

namespace {

enum class FileKind { Spectra, Envelope, CoastDown };

struct ChannelSeries
{
    // Set only after every block of the channel has been read, so a channel the file does not hold
    // can be told from one whose blocks are empty.
    bool Read = false;
    std::vector<float> Data;   // spectrum lines, envelope lines, or amplitudes
    std::vector<float> Signal; // time-signal samples, or phases
};

// What an import has stored so far, and the result of a store that failed.
class StoredChannels
{
public:
    explicit StoredChannels(const QString &fileName) : m_name(fileName) {}

    void Add(const QString &what) { m_stored << what; }

    // Tells the user exactly what the database now holds. If channel 2 fails after channel 1, the
    // reason names channel 2 and its cause, then lists the spectrum of channel 1 as stored before
    // it. Database failures are worded apart from refusals.
    K8ImportResult Failed(const QString &what, const WriteOutcome &outcome) const
    {
        QString why = outcome.Reason;
        if (outcome.IsFailed())
            why = GetMessageText(QStringLiteral("the database failed: %1"), 14706).arg(why);
        QString reason = GetMessageText(QStringLiteral("%1 was not stored (%2)."), 14365).arg(what, why);
        reason += m_stored.isEmpty() ? GetMessageText(QStringLiteral(" Nothing of the file is stored."), 14707)
                                     : GetMessageText(QStringLiteral(" Stored before it: %1."), 14765).arg(m_stored.join(QStringLiteral(", ")));
        return Outcome(ImportStatus::StoreFailed, K8measurementimportNamed(m_name, reason));
    }

private:
    QString m_name;
    QStringList m_stored;
};

QString SeriesName(FileKind kind, int channel, bool timeSignal = false)
{
    if (timeSignal)
        return GetMessageText(QStringLiteral("the time signal of channel %1"), 14766).arg(channel);
    switch (kind) {
    case FileKind::Spectra:
        return GetMessageText(QStringLiteral("the spectrum of channel %1"), 14767).arg(channel);
    case FileKind::Envelope:
        return GetMessageText(QStringLiteral("the envelope spectrum of channel %1"), 14768).arg(channel);
    default:
        return GetMessageText(QStringLiteral("the record of channel %1"), 14769).arg(channel);
    }
}

// The common path of the three file imports. All reading and checking of the file comes before the
// first write, so a bad file leaves no rows behind; only failures while storing can leave a part
// of it.
K8ImportResult Import(DbConnection &db, const QString &path, quint8 choice, qint32 directionId, double transDate,
                      FileKind kind, MeasurementFileCollector collector = MeasurementFileCollector::K8)
{
    QByteArray bytes;
    const K8ImportResult loaded = LoadFile(path, bytes);
    if (!loaded.IsStored())
        return loaded;
    const QString name = QFileInfo(path).fileName();
    const MeasurementFileHeader h = CurrentFileHeader;
    // Each speed needs one amplitude and one phase, so the series must have equal sizes: 400 bytes
    // of amplitudes go with 400 bytes of phases, 100 points each. Channels the file does not use
    // are compared as well.
    if (kind == FileKind::CoastDown
        && (h.SampleCount != h.NoLines || h.SignalSize1 != h.DataSize1 || h.SignalSize2 != h.DataSize2
            || h.SignalSize3 != h.DataSize3))
        return Outcome(ImportStatus::SizesDisagree,
                       K8measurementimportNamed(name, GetMessageText(QStringLiteral("the sizes of its speed, amplitude and phase series disagree."), 14701)));

    // The blocks of every channel the file holds are read, whichever are
    // stored: a file with a block outside it is refused before anything is
    // stored.
    const int held = h.ChannelCount >= 1 && h.ChannelCount <= 3 ? h.ChannelCount : 0;
    std::array<ChannelSeries, 3> series;
    std::vector<float> speeds;
    QString why;
    for (int channel = 1; channel <= held; ++channel) {
        ChannelSeries &s = series[static_cast<size_t>(channel - 1)];
        if (!ReadBlock(bytes, DataBlock(h, channel), s.Data, why, GetMessageText(QStringLiteral("the data of channel %1"), 14702).arg(channel)))
            return Outcome(ImportStatus::WrongFile, K8measurementimportNamed(name, why));
        // A SampleCount of 0 means a spectrum without a time signal, so its signal block is not
        // looked at and cannot cause a refusal.
        if (kind == FileKind::Spectra && h.SampleCount != 0
            && !ReadBlock(bytes, SignalBlock(h, channel), s.Signal, why,
                          GetMessageText(QStringLiteral("the time signal of channel %1"), 14703).arg(channel)))
            return Outcome(ImportStatus::WrongFile, K8measurementimportNamed(name, why));
        if (kind == FileKind::CoastDown
            && !ReadBlock(bytes, SignalBlock(h, channel), s.Signal, why,
                          GetMessageText(QStringLiteral("the phases of channel %1"), 14704).arg(channel)))
            return Outcome(ImportStatus::WrongFile, K8measurementimportNamed(name, why));
        // The speeds are stored once for the whole file and have no size of their own, so they are
        // read with channel 1 and take its data size. All channels use the same series.
        if (kind == FileKind::CoastDown && channel == 1
            && !ReadBlock(bytes, Block{h.SpeedOffset, h.DataSize1}, speeds, why, GetMessageText(QStringLiteral("the speeds"), 14705)))
            return Outcome(ImportStatus::WrongFile, K8measurementimportNamed(name, why));
        s.Read = true;
    }

    // Only a triaxial import writes to directions that the caller did not name, so only it needs
    // this check. It runs before the loop because a mismatch found later would leave one axis
    // already stored.
    if (choice == 3) {
        bool failed = false;
        const QString wrong = NotOneTriaxialGroup(db, directionId, failed);
        if (failed)
            return Outcome(ImportStatus::StoreFailed,
                           K8measurementimportNamed(name, GetMessageText(QStringLiteral("the database failed: %1"), 14706).arg(wrong)));
        if (!wrong.isEmpty())
            return Outcome(ImportStatus::StoreFailed,
                           K8measurementimportNamed(name, wrong + GetMessageText(QStringLiteral(" Nothing of the file is stored."), 14707)));
    }

    // Stored channel by channel; the first failure ends the import and
    // leaves the channels before it stored.
    StoredChannels stored(name);
    const QList<int> channels = ChosenChannels(choice);
    for (const int channel : channels) {
        const QString what = SeriesName(kind, channel);
        // The pointer is formed only for a channel the file holds, which keeps the index inside
        // the array: channel 2 of a one-channel file gives null and a refusal.
        const ChannelSeries *s = channel <= held ? &series[static_cast<size_t>(channel - 1)] : nullptr;
        if (s == nullptr || !s->Read)
            return stored.Failed(what, WriteOutcome::Refused(
                                           GetMessageText(QStringLiteral("the file holds %1 channel(s)"), 14708).arg(h.ChannelCount)));
        const qint32 direction = DirectionOf(choice, channel, directionId);
        const double date = DateOf(choice, h.MeasDate);
        WriteOutcome outcome;
        bool skipped = false;
        switch (kind) {
        case FileKind::Spectra:
            outcome = StoreFileSpectrum(db, s->Data, direction, transDate, date, ChannelBC(h, channel),
                                        ChannelOverall(h, channel), collector, &skipped);
            break;
        case FileKind::Envelope:
            outcome = StoreFileEnvelope(db, s->Data, direction, transDate, date, collector);
            break;
        case FileKind::CoastDown:
            outcome = StoreFileCoastDown(db, s->Data, s->Signal, speeds, direction, transDate, date);
            break;
        }
        // A spectrum skipped for its zero totals does not end the import. It is also not added to
        // the stored list, so a later failure will not claim it was stored.
        if (!outcome.IsWritten() && !skipped)
            return stored.Failed(what, outcome);
        if (outcome.IsWritten())
            stored.Add(what);
    }
    // The time signals follow only after all spectra are through, under the same directions and
    // dates. The first loop has already returned if a chosen channel was not held, so indexing
    // series needs no further test.
    if (kind == FileKind::Spectra && h.SampleCount != 0) {
        for (const int channel : channels) {
            const WriteOutcome outcome =
                StoreFileTimeSignal(db, series[static_cast<size_t>(channel - 1)].Signal,
                                    DirectionOf(choice, channel, directionId), transDate, DateOf(choice, h.MeasDate),
                                    ChannelBC(h, channel));
            const QString what = SeriesName(kind, channel, true);
            if (!outcome.IsWritten())
                return stored.Failed(what, outcome);
            stored.Add(what);
        }
    }
    return Outcome(ImportStatus::Stored);
}

} // namespace

K8ImportResult ImportSpectraFile(DbConnection &db, const QString &path, quint8 channel, qint32 directionId,
                                 double transDate, MeasurementFileCollector collector)
{
    return Import(db, path, channel, directionId, transDate, FileKind::Spectra, collector);
}

K8ImportResult ImportEnvelopeFile(DbConnection &db, const QString &path, quint8 channel, qint32 directionId,
                                  double transDate, MeasurementFileCollector collector)
{
    return Import(db, path, channel, directionId, transDate, FileKind::Envelope, collector);
}

// Takes no collector, since the coast-down record is built in the same way for both; the default
// that Import receives is not used on this path.
K8ImportResult ImportCoastDownFile(DbConnection &db, const QString &path, quint8 channel, qint32 directionId,
                                   double transDate)
{
    return Import(db, path, channel, directionId, transDate, FileKind::CoastDown);
}

namespace {

// Why the balancing report or CheckBalancingFile would refuse these bytes as
// a record; empty when both take them. CurrentFileHeader stays as it was.
QString BalancingRecordRefusal(const QByteArray &bytes, const QString &fileName)
{
    // DecodeBalancingFile writes into CurrentFileHeader even though this is only a trial. The copy
    // is put back before any return, so the header of the file read last survives the check.
    const MeasurementFileHeader kept = CurrentFileHeader;
    const MeasurementFileRead check = DecodeBalancingFile(bytes, fileName);
    CurrentFileHeader = kept;
    if (check.Code != FileCheckCode::Sound)
        return check.RefusedReason;
    QByteArray stored = bytes;
    stored.append('\0');
    const QString report = CheckBalancingRecord(stored, true);
    return report.isEmpty() ? QString() : K8measurementimportNamed(fileName, report);
}

} // namespace

// Stores a balancing file whole for a machine and day. A file that the checks refuse can still go
// in; it is turned away only when it would replace a record that the report accepts.
WriteOutcome ImportBalancingFile(DbConnection &db, const QString &path, qint32 machineId, double day)
{
    const QString name = QFileInfo(path).fileName();
    if (machineId == 0)
        return WriteOutcome::Refused(GetMessageText(QStringLiteral("The balancing record belongs to no machine."), 14347));
    QByteArray bytes;
    {
        // The inner block closes the file before StoreBalancingFile is called, which is given the
        // path and not these bytes.
        QFile file(path);
        if (!QFileInfo(path).isFile())
            return WriteOutcome::Refused(K8measurementimportNamed(name, GetMessageText(QStringLiteral("there is no such file."), 14693)));
        if (QFileInfo(path).size() > MaximumMeasurementFileSize || !file.open(QIODevice::ReadOnly))
            return WriteOutcome::Refused(K8measurementimportNamed(name, GetMessageText(QStringLiteral("the file cannot be read."), 14709)));
        bytes = file.readAll();
    }
    // The file goes in as it is; only a record of that day that the report
    // accepts is not replaced by one it would refuse.
    const QString refusal = BalancingRecordRefusal(bytes, name);
    if (!refusal.isEmpty()) {
        bool found = false;
        // A failed look-up ends the import, since without it nobody can tell whether a good record
        // is about to be replaced.
        const DbResult<QByteArray> stored = ReadBalancingData(db, machineId, day, found);
        if (!stored)
            return WriteOutcomeOfDbError(stored.Error());
        // With a refused new file there are two ways on: a stored record that passes the check is
        // kept and the refusal is returned, while no record, or one that fails the check itself,
        // lets the new file in.
        if (found && CheckBalancingRecord(*stored, true).isEmpty())
            return WriteOutcome::Refused(refusal + GetMessageText(QStringLiteral(" The balancing record stored for that day is kept."), 14710));
    }
    return StoreBalancingFile(db, path, machineId, day);
}
