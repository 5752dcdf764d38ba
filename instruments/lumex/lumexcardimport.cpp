/*
 * Brings the measurements a card lists for one route into the database. ImportCardRoute runs the
 * spectra first, then the time signals, then the envelopes; the order matters, because a time
 * signal or envelope takes its date from the spectrum item of its direction, which the spectrum
 * pass fills in the route entry. An item has its direction checked, its file read whole, its date
 * looked up for a duplicate, its bytes decoded and its record saved in a transaction. The decoders
 * work on bytes alone and do not touch the database. An item that fails does not stop its pass;
 * how it ended is counted in one statistics record the passes share.
 */
#include "instruments/lumex/lumexcardimport.h"

#include "common/messages.h"
#include "common/rtf.h"
#include "common/spectrumblock.h"
#include "database/connection.h"
#include "database/hierarchyrecords.h"
#include "database/hierarchytransaction.h"
#include "database/inspectioncodes.h"
#include "database/machinenotes.h"
#include "database/measurementdates.h"
#include "database/measurementlatest.h"
#include "database/measurementwriters.h"
#include "instruments/lumex/lumexcardformats.h"
#include "instruments/lumex/lumexrecords.h"
#include "instruments/lumex/lumexserialtransfer.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>

namespace LumexCard {

namespace {

// Peak of a sine wave over its RMS value, with which DecodeCardEnvelope derives a peak from the
// RMS total.
constexpr float kLumexCardRoot2 = 1.41421356f;

// A big-endian 32-bit integer whose four bytes lie in the buffer.
std::optional<qint32> CardInt32(QByteArrayView buffer, qint64 at)
{
    // The end is compared as at + 4, so a field cut off by the end of the buffer gives nullopt
    // instead of a partial number.
    if (at < 0 || at + 4 > buffer.size())
        return std::nullopt;
    return qFromBigEndian<qint32>(buffer.data() + at);
}

// The two-byte counterpart of CardInt32, with the same answer beyond the buffer: bytes 1 and 44
// give 300.
std::optional<qint16> CardInt16(QByteArrayView buffer, qint64 at)
{
    if (at < 0 || at + 2 > buffer.size())
        return std::nullopt;
    return qFromBigEndian<qint16>(buffer.data() + at);
}

// Asked before a 32-bit header field is narrowed, since a cast alone would turn 70000 into 4464
// and pass it on as a plausible value.
bool FitsInt16(qint32 value)
{
    return value >= std::numeric_limits<qint16>::min() && value <= std::numeric_limits<qint16>::max();
}

// The integers at 8, 12 and 32 of a spectrum file lie in the buffer and fit
// 16 bits.
bool CardSpectrumHeaderFits(QByteArrayView buffer)
{
    const auto value8 = CardInt32(buffer, 8);
    const auto unit = CardInt32(buffer, 12);
    const auto blockLines = CardInt32(buffer, 32);
    return value8 && unit && blockLines && FitsInt16(*value8) && FitsInt16(*unit) && FitsInt16(*blockLines);
}

// `count` processor floats from `from` as little-endian singles, then one 0
// byte (floats outside the buffer read 0).
QByteArray CardSamples(QByteArrayView buffer, qint64 from, qint32 count)
{
    QByteArray samples(4 * qint64(count) + 1, '\0');
    for (qint32 k = 0; k < count; ++k) {
        // A file shorter than its samples is not refused here: toIEEE gives 0 beyond the end, so
        // the tail of the result is zeros and its length stays 4 × count + 1.
        const float value = toIEEE(buffer, from + 4 * qint64(k));
        quint32 bits = 0;
        // The float's bits are copied into an integer so that the byte order written is
        // little-endian on any host.
        std::memcpy(&bits, &value, 4);
        qToLittleEndian<quint32>(bits, samples.data() + 4 * qint64(k));
    }
    return samples;
}

// Lets a decoder refuse in one return statement. No record is added, so a caller has to test
// IsRefused() before it takes Records.first().
template <typename Record>
DecodeResult<Record> RefusedCard(const QString &reason)
{
    DecodeResult<Record> result;
    result.Refuse(reason);
    return result;
}

// The counterpart of RefusedCard, with one record for Records.first(). A spectrum marked CodesOnly
// or TooShort is returned this way too, so its flags have to be looked at before the record is
// used.
template <typename Record>
DecodeResult<Record> OneCard(const Record &record)
{
    DecodeResult<Record> result;
    result.RecordsRead = 1;
    result.Records.append(record);
    return result;
}

// How one item ended.
enum class ItemEnd
{
    Transferred,
    Existing,
    NotTransferred,
    Failed, // counted in none
};

// Because Failed adds to nothing, the three counts can sum to less than Total: of 10 items with
// one unreadable file they make 9.
void Count(CardTransferCounts &counts, ItemEnd end)
{
    switch (end) {
    case ItemEnd::Transferred: ++counts.Transferred; break;
    case ItemEnd::Existing: ++counts.Existing; break;
    case ItemEnd::NotTransferred: ++counts.NotTransferred; break;
    case ItemEnd::Failed: break;
    }
}

// The progress of an import, and the lines of its problems.
class CardImportRun
{
public:
    // `counts` is a part of the shared statistics, so creating a run wipes what the previous pass
    // of the same kind left there. Total is set at once, as the progress fractions are divided by
    // it.
    CardImportRun(DbConnection &db, const QString &card, const QString &folder, const CardImportOptions &options,
                  CardTransferCounts &counts, qint32 total)
        : m_db(db), m_card(card), m_folder(folder), m_options(options), m_counts(counts)
    {
        m_counts = CardTransferCounts{};
        m_counts.Total = total;
        Draw(0, QStringLiteral("*"));
    }

    // The progress callback is optional, and testing it here spares the callers the check.
    void Draw(double fraction, const QString &text) const
    {
        if (m_options.Progress)
            m_options.Progress(fraction, text);
    }
    // The end of item k, however it ended.
    void End(qint32 k, ItemEnd end, const CardMeasurementItem &item, const QString &why = QString())
    {
        Count(m_counts, end);
        // Only an item with a reason gets a problem line; one that is already stored has none and
        // shows up in the counts alone.
        if (!why.isEmpty())
            CardTransferStatistics().Problems << QStringLiteral("%1/%2 (direction %3): %4")
                                                     .arg(m_folder, item.MeasFile.toString())
                                                     .arg(item.DirectionID)
                                                     .arg(why);
        // k counts from 0, so four items draw 0, 0.25, 0.5 and 0.75. The full bar is drawn by
        // ImportCardRoute once the passes are over.
        Draw(m_counts.Total > 0 ? double(k) / double(m_counts.Total) : 0.0, QStringLiteral("*"));
    }
    // Before the item's file is read: its direction exists, progress drawn.
    // False when the item has ended (`end`, `why` set).
    bool Begin(qint32 k, const CardMeasurementItem &item, const char *kindText, qint32 kindMessage, ItemEnd &end,
               QString &why)
    {
        // The card's list may name a direction that has since been deleted from the database.
        // Asking first saves reading the file and keeps a measurement from being stored for a
        // direction that is gone.
        if (!DirectionExists(m_db, item.DirectionID)) {
            end = ItemEnd::NotTransferred;
            why = QStringLiteral("the direction no longer exists.");
            return false;
        }
        Draw(m_counts.Total > 0 ? double(k) / double(m_counts.Total) : 0.0,
             GetMessageText(QLatin1String(kindText), kindMessage) + QStringLiteral(" -> ")
                 + GetDirectionNames(m_db, item.DirectionID));
        return true;
    }
    // The item's file: nullopt when it has ended (`end`, `why` set).
    std::optional<QByteArray> Read(const CardMeasurementItem &item, ItemEnd &end, QString &why) const
    {
        DecodeResult<QByteArray> read = ReadCardMeasurementFile(m_card, m_folder, item.MeasFile);
        if (read.IsRefused()) {
            // A file that cannot be read ends as Failed and is left out of the counts, while an
            // empty one below counts as not transferred.
            end = ItemEnd::Failed;
            why = read.RefusedReason;
            return std::nullopt;
        }
        // ReadCardMeasurementFile adds one 0 byte to what it read, so an empty file arrives with
        // size 1, not 0.
        if (read.Records.first().size() <= 1) {
            end = ItemEnd::NotTransferred;
            why = QStringLiteral("the file is empty.");
            return std::nullopt;
        }
        return read.Records.first();
    }
    // A writer's answer.
    static ItemEnd Stored(const WriteOutcome &outcome, QString &why)
    {
        // Written does not yet mean kept: the callers still have to commit their transaction, and
        // they change the answer when that fails.
        if (outcome.IsWritten())
            return ItemEnd::Transferred;
        why = outcome.Reason.isEmpty() ? QStringLiteral("the database did not store it.") : outcome.Reason;
        return ItemEnd::NotTransferred;
    }
    // A duplicate check's answer: nullopt when it failed (`why` set).
    static std::optional<bool> Found(const DbResult<bool> &found, DbConnection &db, QString &why)
    {
        // A failed query is kept apart from "not found". Taken as false, it would let the import
        // go on and store a measurement that may be there already.
        if (!found) {
            why = QStringLiteral("the database could not be read: %1").arg(db.LastError().description);
            return std::nullopt;
        }
        return *found;
    }

    // The connection, the options and the counts are held by reference, so they must outlive the
    // run; each pass creates its own run and drops it at the end.
    DbConnection &m_db;
    QString m_card;
    QString m_folder;
    const CardImportOptions &m_options;
    CardTransferCounts &m_counts;
};

QString ExpandedCodes(const CardImportOptions &options, const QString &codes)
{
    // A name lookup given in the options takes precedence over GetInspectionCodeName.
    if (options.CodeName)
        return ExpandInspectionCodes(codes, options.CodeName);
    return ExpandInspectionCodes(codes, [](qint32 code) { return GetInspectionCodeName(code); });
}

// Works in stages, each of which can end the item: read, date, duplicate check, decode, save.
// `item` is changed on the way, as its date, speed and BC are what the later passes read through
// SD_GetSpectrumInfo.
ItemEnd ImportSpectrumItem(CardImportRun &run, CardMeasurementItem &item, QString &why)
{
    DbConnection &db = run.m_db;
    const CardImportOptions &options = run.m_options;
    ItemEnd end = ItemEnd::Failed;
    std::optional<QByteArray> buffer = run.Read(item, end, why);
    if (!buffer)
        return end;
    const std::optional<double> date = CardSpectrumDate(*buffer);
    if (!date) {
        why = QStringLiteral("the file carries no readable measurement date.");
        return ItemEnd::Failed;
    }
    // Stored in the item before the duplicate check and the decoding, so that a spectrum already
    // in the database, or one refused further down, can still date the time signal and envelope of
    // its direction.
    item.MeasDate = *date;
    if (*date == 0) {
        why = QStringLiteral("the measurement date is 0.");
        return ItemEnd::NotTransferred;
    }
    // The speed and BC of a spectrum whose header reads, before its codes and
    // lines are looked at, also of one stored by an earlier unload: its time
    // signal and envelope stored now take them.
    if (CardSpectrumHeaderFits(*buffer) && toIEEE(*buffer, 16) != 0.0f) {
        item.MeasSpeed = toIEEE(*buffer, 20);
        item.BC = toIEEE(*buffer, 52);
    }
    // Looked up before decoding, so a card unloaded a second time neither stores a spectrum twice
    // nor spends time converting it.
    const std::optional<bool> found = CardImportRun::Found(FindDataByDate(db, item.DirectionID, *date), db, why);
    if (!found)
        return ItemEnd::Failed;
    if (*found)
        return ItemEnd::Existing;

    DecodeResult<CardSpectrum> decoded = DecodeCardSpectrum(*buffer, options.TransferDate, options.NamedListSupported);
    if (decoded.IsRefused()) {
        why = decoded.RefusedReason;
        return ItemEnd::Failed;
    }
    CardSpectrum &spectrum = decoded.Records.first();
    // The expanded text has two uses: it becomes the note of a file with codes only, or the
    // Destination of a spectrum that is saved.
    const QString expanded = ExpandedCodes(options, spectrum.Codes);
    // Tested before TooShort and before the save, because such a record carries no lines, unit or
    // totals to store.
    if (spectrum.CodesOnly) {
        if (expanded.isEmpty()) {
            why = QStringLiteral("the file holds inspection codes only, and none are set.");
            return ItemEnd::NotTransferred;
        }
        // The day's note holding the codes already (the card unloaded again)
        // counts as transferred too.
        switch (AppendLumexCodesOnly(db, item.DirectionID, options.TransferDate, expanded, &why)) {
        case LumexCodesEnd::Appended:
        case LumexCodesEnd::Held: return ItemEnd::Transferred;
        case LumexCodesEnd::NoMachine: return ItemEnd::Failed;
        case LumexCodesEnd::Failed: return ItemEnd::NotTransferred;
        }
        return ItemEnd::Failed;
    }
    if (spectrum.TooShort) {
        why = QStringLiteral("the file is too short for its %1 lines.").arg(spectrum.Record.NoLines);
        return ItemEnd::NotTransferred;
    }
    spectrum.Record.Destination = expanded;
    // Opened only when nothing is left to check, so the items that end earlier never start a
    // transaction.
    HierarchyTransaction transaction(db);
    const ItemEnd stored = CardImportRun::Stored(SaveSpectrumData(db, item.DirectionID, spectrum.Record), why);
    // The commit follows only a successful write. When it fails, the item counts as not
    // transferred and the database's own message becomes the reason.
    if (stored == ItemEnd::Transferred && !transaction.Commit()) {
        why = db.LastError().description;
        return ItemEnd::NotTransferred;
    }
    return stored;
}

// A time signal or an envelope, dated by the spectrum of its direction.
template <typename Decode, typename Find, typename Save>
ItemEnd ImportDatedItem(CardImportRun &run, const CardRouteEntry &entry, const CardMeasurementItem &item,
                        QString &why, Decode decode, Find find, Save save)
{
    DbConnection &db = run.m_db;
    ItemEnd end = ItemEnd::Failed;
    std::optional<QByteArray> buffer = run.Read(item, end, why);
    if (!buffer)
        return end;
    double date = 0;
    float speed = 0, bc = 0;
    // The spectrum pass leaves the date in the route entry. A date still 0 means that it read none
    // for this direction, and without a date the item could be neither checked for a duplicate nor
    // stored.
    if (!SD_GetSpectrumInfo(entry, item.DirectionID, date, speed, bc) || date == 0) {
        why = QStringLiteral("no spectrum of its direction was read from the card.");
        return ItemEnd::NotTransferred;
    }
    // The duplicate check uses the spectrum's date, the same one the record is then saved with, so
    // a second unload finds what the first one stored.
    const std::optional<bool> found = CardImportRun::Found(find(db, item.DirectionID, date), db, why);
    if (!found)
        return ItemEnd::Failed;
    if (*found)
        return ItemEnd::Existing;
    DecodeResult<MeasurementRecord> decoded = decode(*buffer, date, speed, bc);
    if (decoded.IsRefused()) {
        why = decoded.RefusedReason;
        return ItemEnd::Failed;
    }
    HierarchyTransaction transaction(db);
    const ItemEnd stored = CardImportRun::Stored(save(db, item.DirectionID, decoded.Records.first()), why);
    // As for a spectrum, the item counts as transferred only once the commit has succeeded.
    if (stored == ItemEnd::Transferred && !transaction.Commit()) {
        why = db.LastError().description;
        return ItemEnd::NotTransferred;
    }
    return stored;
}

} // namespace

// Reads a whole file into memory, with a refusal for a bad name, a missing file, one that is too
// large or a read error. An empty file is not refused here; CardImportRun::Read sorts it out.
DecodeResult<QByteArray> ReadCardMeasurementFile(const QString &card, const QString &kind, const QString &name)
{
    const QString path = CardFilePath(card, kind, name);
    // CardFilePath returns an empty path for a name that is not a plain file name, which stops a
    // list record from pointing outside the kind's folder.
    if (path.isEmpty())
        return RefusedCard<QByteArray>(QStringLiteral("\"%1\" is not the name of a card file.").arg(name));
    const QFileInfo info(path);
    if (!info.isFile())
        return RefusedCard<QByteArray>(QStringLiteral("%1/%2 is missing.").arg(kind, name));
    if (info.size() > kMaxCardFileBytes)
        return RefusedCard<QByteArray>(
            QStringLiteral("%1/%2 is too large (%3 bytes) to be a measurement file.").arg(kind, name).arg(info.size()));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return RefusedCard<QByteArray>(QStringLiteral("%1/%2 cannot be read: %3").arg(kind, name, file.errorString()));
    // One byte more than the limit is asked for, so that a file which grew after its size was
    // checked is noticed instead of being cut off silently.
    QByteArray bytes = file.read(kMaxCardFileBytes + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > kMaxCardFileBytes)
        return RefusedCard<QByteArray>(QStringLiteral("%1/%2 cannot be read: %3").arg(kind, name, file.errorString()));
    // From here on the buffer is one byte longer than the file, which callers that test its size
    // have to reckon with.
    bytes.append('\0');
    return OneCard(bytes);
}

// The day number is at byte 0 and the time at byte 4, both big-endian. nullopt means that the
// buffer has fewer than 8 bytes or that DecodeLumexDate gave no date; a date of 0 is passed on and
// handled by the caller.
std::optional<double> CardSpectrumDate(QByteArrayView buffer)
{
    const auto day = CardInt32(buffer, 0);
    const auto time = CardInt32(buffer, 4);
    if (!day || !time)
        return std::nullopt;
    return DecodeLumexDate(*day, *time);
}

std::optional<QString> CardInspectionCodes(QByteArrayView buffer)
{
    if (buffer.size() < 100)
        return std::nullopt;
    QByteArray codes(40, ' ');
    for (int i = 0; i < 40; ++i) {
        // The text lies backwards in bytes 60 to 99: "A" at 99 and "B" at 98 read as "AB". A NUL
        // becomes a blank, so that unused places at either end fall to trimmed().
        const char c = buffer.at(99 - i);
        codes[i] = c == '\0' ? ' ' : c;
    }
    // The collector's characters are those of the Windows code page, not of
    // this system's locale.
    return DecodeText8Bit(codes).trimmed();
}

// Changes `buffer`: the floats after the header are converted in place, so a second call on the
// same buffer would convert them again. A refusal means that the header or unit cannot be used,
// whereas CodesOnly and TooShort come back as a record with its flag set, for the caller to judge.
DecodeResult<CardSpectrum> DecodeCardSpectrum(QByteArray &buffer, double transDate, bool namedList)
{
    const auto value8 = CardInt32(buffer, 8);
    const auto unit = CardInt32(buffer, 12);
    const auto blockLines = CardInt32(buffer, 32);
    if (!value8 || !unit || !blockLines || !CardInt32(buffer, 4))
        return RefusedCard<CardSpectrum>(QStringLiteral("the spectrum file is shorter than its header."));
    const std::optional<double> date = CardSpectrumDate(buffer);
    if (!date)
        return RefusedCard<CardSpectrum>(QStringLiteral("the file carries no readable measurement date."));
    // The fields are narrowed to 16 bits further on, so larger values have to be stopped here.
    if (!FitsInt16(*value8) || !FitsInt16(*unit) || !FitsInt16(*blockLines))
        return RefusedCard<CardSpectrum>(QStringLiteral("a header field of the spectrum file is out of range."));
    const float fmax = toIEEE(buffer, 16);
    CardSpectrum spectrum;
    MeasurementRecord &record = spectrum.Record;
    record.FlagByte = 0;
    record.MeasDate = *date;
    record.TransDate = transDate;
    // Four zero bytes are not 0 in the processor's form but 1 × 2^0 = 1. A 0 here typically comes
    // from exponent byte 128, which is -128 as a signed byte.
    if (fmax == 0.0f) {
        const std::optional<QString> codes = CardInspectionCodes(buffer);
        if (!codes)
            return RefusedCard<CardSpectrum>(QStringLiteral("the file is too short for its inspection codes."));
        spectrum.CodesOnly = true;
        spectrum.Codes = *codes;
        return OneCard(spectrum);
    }
    const LumexLineRule rule = LumexSpectrumLines(fmax, *blockLines, namedList);
    record.MeasSpeed = toIEEE(buffer, 20);
    record.BC = toIEEE(buffer, 52);
    const std::optional<QString> codes = CardInspectionCodes(buffer);
    if (!codes)
        return RefusedCard<CardSpectrum>(QStringLiteral("the file is too short for its inspection codes."));
    spectrum.Codes = *codes;
    // Header fields and codes are taken before this step, while the bytes are as the collector
    // wrote them; SpectrumOverallValues then gets the converted buffer.
    ConvertProcessorFloats(buffer, kLumexSpectrumHeaderBytes);
    // Set before the length check, because the problem line for a file that is too short quotes
    // NoLines.
    record.NoLines = rule.Lines;
    record.BandWidth = rule.Spacing;
    // A negative line count is caught first, as it would pass the length test and then size the
    // velocity buffer wrongly. With 400 lines, 1600 bytes must follow the header.
    if (rule.Lines < 0 || kLumexSpectrumHeaderBytes + 4 * qint64(rule.Lines) > buffer.size()) {
        spectrum.TooShort = true;
        return OneCard(spectrum);
    }
    qint16 unitCode = qint16(*unit);
    // Room for one float more than there are lines, plus a closing 0 byte: 400 lines take 1605
    // bytes.
    QByteArray velocities(4 * (qint64(rule.Lines) + 1) + 1, '\0');
    qint32 outCount = 0;
    SpectrumOverall overall;
    if (!SpectrumOverallValues(buffer, qint32(kLumexSpectrumHeaderBytes), rule.Lines, unitCode, 0, velocities, outCount,
                               rule.Spacing, overall)) {
        spectrum.TooShort = true;
        return OneCard(spectrum);
    }
    // Checked after the overall values, so a file for which these fail is reported as too short
    // and not as having a bad unit.
    if (unitCode < 0 || unitCode > 255)
        return RefusedCard<CardSpectrum>(QStringLiteral("the spectrum's unit %1 is out of range.").arg(unitCode));
    record.UnitCode = unitCode;
    record.AverageCode = 0;
    record.ValuePeakMaxV = overall.ValuePeakMaxV;
    record.FreqPeakMaxV = overall.FreqPeakMaxV;
    record.TotalRMSD = overall.TotalRMSD;
    record.TotalRMSV = overall.TotalRMSV;
    record.TotalRMSA = overall.TotalRMSA;
    record.TotalPeakD = overall.TotalPeakD;
    record.TotalPeakV = overall.TotalPeakV;
    record.TotalPeakA = overall.TotalPeakA;
    record.SpecData = velocities;
    return OneCard(spectrum);
}

// The date, speed and BC are passed in, since they come from the spectrum of the direction. From
// the file itself only the unit at byte 32 and the samples from byte 44 are used.
DecodeResult<MeasurementRecord> DecodeCardTimeSignal(QByteArrayView buffer, double measDate, double transDate,
                                                     float speed, float bc)
{
    const auto unit = CardInt32(buffer, 32);
    if (!unit)
        return RefusedCard<MeasurementRecord>(QStringLiteral("the time-signal file is shorter than its header."));
    if (*unit < 0 || *unit > 255)
        return RefusedCard<MeasurementRecord>(QStringLiteral("the time signal's unit %1 is out of range.").arg(*unit));
    MeasurementRecord record;
    record.FlagByte = -1;
    record.MeasDate = measDate;
    record.TransDate = transDate;
    record.UnitCode = *unit;
    record.MeasSpeed = speed;
    record.BC = bc;
    record.NoLines = 16384;
    // The values that are not worked out for a time signal are set to -1, which no peak or RMS
    // total can be.
    record.BandWidth = record.ValuePeakMaxV = record.FreqPeakMaxV = -1.0f;
    record.TotalRMSD = record.TotalRMSV = record.TotalRMSA = -1.0f;
    record.TotalPeakD = record.TotalPeakV = record.TotalPeakA = -1.0f;
    // A complete file reaches to byte 44 + 4 × 16384 = 65580; the samples a shorter one lacks are
    // stored as 0.
    record.SpecData = CardSamples(buffer, 44, 16384);
    return OneCard(record);
}

DecodeResult<MeasurementRecord> DecodeCardEnvelope(QByteArrayView buffer, double measDate, double transDate,
                                                   float speed)
{
    const auto unit = CardInt16(buffer, 10);
    const auto detection = CardInt16(buffer, 18);
    if (!unit || !detection)
        return RefusedCard<MeasurementRecord>(QStringLiteral("the envelope file is shorter than its header."));
    // The detection is stored as one byte, so a value such as 256 would become 0 without this
    // check.
    if (*detection < 0 || *detection > 255)
        return RefusedCard<MeasurementRecord>(
            QStringLiteral("the envelope's detection %1 is out of range.").arg(*detection));
    MeasurementRecord record;
    record.FlagByte = -1;
    record.MeasDate = measDate;
    record.TransDate = transDate;
    record.UnitCode = *unit;
    record.AverageCode = quint8(*detection);
    record.MeasSpeed = speed;
    record.BC = 0;
    record.NoLines = 1024;
    record.BandWidth = 1.0f;
    // The samples are now little-endian singles, and the totals below are computed from these
    // stored values, so the two agree.
    record.SpecData = CardSamples(buffer, 44, 1024);
    float squares = 0;
    float highest = 0;
    qint32 at = 0;
    for (qint32 k = 0; k < 1024; ++k) {
        const float value = qFromLittleEndian<float>(record.SpecData.constData() + 4 * k);
        squares += value * value;
        // Strictly greater, so the first of several equal peaks is kept. With no value above 0,
        // both the peak and its place stay 0.
        if (value > highest) {
            highest = value;
            at = k;
        }
    }
    record.ValuePeakMaxV = highest;
    // The lines are 1.0 apart (BandWidth), so the index of the highest line is also its frequency.
    record.FreqPeakMaxV = float(at);
    // The root of the sum of squares, not of their mean: lines of 3 and 4 give 5, and the peak
    // total is then about 7.07.
    record.TotalRMSA = std::sqrt(squares);
    record.TotalPeakA = record.TotalRMSA * kLumexCardRoot2;
    return OneCard(record);
}

// One record for the whole program, created at the first call. The passes reset their own counts
// in it, but the problem lines are cleared by ImportCardRoute alone, so a pass called by itself
// adds to the lines already there.
CardTransferStatisticsRecord &CardTransferStatistics()
{
    static CardTransferStatisticsRecord statistics;
    return statistics;
}

// The first item with the direction decides, even when its date is still 0. On false the three
// outputs are left as they were.
bool SD_GetSpectrumInfo(const CardRouteEntry &entry, qint32 directionId, double &sDate, float &spSpeed, float &sBC1)
{
    for (const CardMeasurementItem &item : entry.Spectra()) {
        if (item.DirectionID == directionId) {
            sDate = item.MeasDate;
            spSpeed = item.MeasSpeed;
            sBC1 = item.BC;
            return true;
        }
    }
    return false;
}

void TransferSP(DbConnection &db, const QString &card, CardRouteEntry &entry, const CardImportOptions &options)
{
    CardImportRun run(db, card, kSpectrumFolder, options, CardTransferStatistics().Spectra, entry.SpectrumCount());
    for (qint32 k = 0; k < entry.SpectrumCount(); ++k) {
        // A reference into the entry, not a copy; the date, speed and BC written through it would
        // otherwise be lost to the passes that follow.
        CardMeasurementItem &item = entry.Spectra()[k];
        ItemEnd end = ItemEnd::Failed;
        QString why;
        if (run.Begin(k, item, "Spectra", 9202, end, why))
            end = ImportSpectrumItem(run, item, why);
        run.End(k, end, item, why);
    }
}

namespace {

// The pass over the time signals or the envelopes of a route.
template <typename Decode, typename Find, typename Save>
void TransferDated(DbConnection &db, const QString &card, const CardRouteEntry &entry,
                   const CardImportOptions &options, const QString &folder, const QList<CardMeasurementItem> &items,
                   CardTransferCounts &counts, const char *kindText, qint32 kindMessage, Decode decode, Find find,
                   Save save)
{
    // The total comes from the list handed in, so the same loop serves both kinds; the folder,
    // message and three functions passed along make up the difference.
    CardImportRun run(db, card, folder, options, counts, qint32(items.size()));
    for (qint32 k = 0; k < qint32(items.size()); ++k) {
        const CardMeasurementItem &item = items.at(k);
        ItemEnd end = ItemEnd::Failed;
        QString why;
        if (run.Begin(k, item, kindText, kindMessage, end, why))
            end = ImportDatedItem(run, entry, item, why, decode, find, save);
        run.End(k, end, item, why);
    }
}

} // namespace

// Needs a TransferSP on the same entry beforehand; without it the spectrum items have no dates and
// the signals end as not transferred.
void TransferTS(DbConnection &db, const QString &card, const CardRouteEntry &entry, const CardImportOptions &options)
{
    const double transDate = options.TransferDate;
    // The transfer date is captured by the decoding function, which lets ImportDatedItem call the
    // decoders of both kinds with the same four arguments.
    TransferDated(
        db, card, entry, options, kTimeSignalFolder, entry.TimeSignals(), CardTransferStatistics().TimeSignals,
        "Time-signal", 9402,
        [transDate](QByteArrayView b, double date, float speed, float bc) {
            return DecodeCardTimeSignal(b, date, transDate, speed, bc);
        },
        FindTimeSignalByDate,
        [](DbConnection &d, qint32 direction, MeasurementRecord &r) { return SaveTimeSignalData(d, direction, r); });
}

// Depends on the spectrum pass as TransferTS does. The BC it is offered is dropped, as
// DecodeCardEnvelope stores 0 for it.
void TransferEN(DbConnection &db, const QString &card, const CardRouteEntry &entry, const CardImportOptions &options)
{
    const double transDate = options.TransferDate;
    TransferDated(
        db, card, entry, options, kEnvelopeFolder, entry.Envelopes(), CardTransferStatistics().Envelopes, "Envelope",
        193,
        [transDate](QByteArrayView b, double date, float speed, float) {
            return DecodeCardEnvelope(b, date, transDate, speed);
        },
        FindEnvelopeByDate,
        [](DbConnection &d, qint32 direction, MeasurementRecord &r) { return SaveEnvelopeData(d, direction, r); });
}

void ImportCardRoute(DbConnection &db, const QString &card, CardRouteEntry &entry, const CardImportOptions &options)
{
    CardTransferStatisticsRecord &statistics = CardTransferStatistics();
    statistics.Problems.clear();
    // Has to come first, and on this very entry, as it fills in the dates the next two passes look
    // up.
    TransferSP(db, card, entry, options);
    if (entry.HasTimeSignals())
        TransferTS(db, card, entry, options);
    else
        statistics.TimeSignals = CardTransferCounts{};
    if (entry.HasEnvelopes())
        TransferEN(db, card, entry, options);
    else
        statistics.Envelopes = CardTransferCounts{};
    if (options.Progress)
        options.Progress(1.0, QStringLiteral("*"));
}

} // namespace LumexCard
