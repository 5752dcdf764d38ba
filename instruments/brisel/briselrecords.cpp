/*
 * Decodes the meter's measurement and spectrum records, writes them to the database and runs the
 * whole unload of a route. TransferJX2ROUTE sends the start command, fetches the measurements,
 * then the spectra, and sends the end command on its normal way out. Each payload goes through
 * Proceed_GR or Proceed_GetSpectrum, and what they accept goes to a BriselRecordStore, which
 * commits record by record. The outcomes are collected in a BriselUploadResult, from which the two
 * report functions build the user's text.
 */
#include "instruments/brisel/briselrecords.h"

#include "common/bytecodec.h"
#include "common/messages.h"
#include "common/units.h"
#include "instruments/brisel/briselframe.h"
#include "instruments/brisel/briselmeter.h"
#include "database/briselrows.h"
#include "database/hierarchyrecords.h"
#include "database/hierarchytransaction.h"
#include "database/manualentry.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

// The last fixed field is the range code at byte 33, so 34 bytes are needed.
constexpr int kFixedMeasurement = 34;
// The 34 fixed bytes plus ten amplitudes and ten frequencies of 4 bytes each: 34 + 40 + 40.
constexpr int kWithPeaks = 114;
// The last header field is the 4-byte scale at offset 16; the line values follow at 20.
constexpr int kSpectrumHeader = 20;
constexpr int kPeaks = 10;
// Ratio of peak to RMS of a sine, used to derive the peak columns from the RMS values.
const float kSqrt2 = std::sqrt(2.0f);

// The blob must already hold `offset` + 4 bytes; nothing is resized here.
void PutFloat(QByteArray &blob, int offset, float value)
{
    qToLittleEndian(value, blob.data() + offset);
}

} // namespace

float BriselRangeFrequency(quint8 rangeCode)
{
    // Bits 0 to 2 select the range. Code 18 (binary 010 010) gives 2 and so 1600; the values 0 and
    // 5 to 7 fall to 1000.
    switch (rangeCode & 7) {
    case 1: return 800;
    case 2: return 1600;
    case 3: return 3200;
    case 4: return 6400;
    default: return 1000;
    }
}

float BriselBcFilterFrequency(quint8 rangeCode)
{
    // Bits 3 to 5 of the same byte: code 18 gives 2 here as well and so 1000.
    switch ((rangeCode >> 3) & 7) {
    case 2: return 1000;
    case 3: return 2000;
    case 4: return 3000;
    default: return 500;
    }
}

DecodeResult<BriselMeasurement> Proceed_GR(qint32 length, const QByteArray &payload)
{
    DecodeResult<BriselMeasurement> result;
    // The smaller of the stated and the real size, so the tests below guard the reads against what
    // is really there.
    const qint32 n = std::min<qint32>(length, qint32(payload.size()));
    if (n < 1) {
        result.Refuse(GetMessageText(QStringLiteral("The measurement record is empty."), 14783));
        return result;
    }
    result.RecordsRead = 1;
    // Tested before the length, so an empty slot is skipped and not refused even when it is a
    // single byte long.
    if (payload.at(0) == 0) {
        result.RecordsSkipped = 1;
        return result;
    }
    // 34 to 100 bytes are taken as a record without peaks, 114 and more as one with peaks; 101 to
    // 113 would cut the peak list short and are refused.
    if (n < kFixedMeasurement || (n > 100 && n < kWithPeaks)) {
        result.Refuse(GetMessageText(QStringLiteral("The measurement record of %1 bytes is too short for its fields."), 14784).arg(n));
        return result;
    }
    BriselMeasurement m;
    m.KindFlags = quint8(payload.at(1));
    m.ItemID = GetInt32(payload, 4);
    m.AccOverall = GetSingle(payload, 8);
    m.VelOverall = GetSingle(payload, 12);
    m.DispOverall = GetSingle(payload, 16);
    m.BCValue = GetSingle(payload, 20);
    m.EnvValue = GetSingle(payload, 24);
    m.MeasTime = GetInt32(payload, 28);
    m.MeasDate = SecondsToDate(m.MeasTime);
    m.PeakUnitCode = quint8(payload.at(32));
    m.RangeCode = quint8(payload.at(33));
    m.FreqRange = BriselRangeFrequency(m.RangeCode);
    m.BcFilter = BriselBcFilterFrequency(m.RangeCode);
    if (n >= kWithPeaks) {
        std::array<std::pair<float, float>, kPeaks> peaks;
        for (int k = 0; k < kPeaks; ++k) {
            // The frequency is read first because ConvertAmplitude needs it. Peak 2 has its
            // amplitude at 34 + 8 = 42 and its frequency at 74 + 8 = 82.
            const float frequency = GetSingle(payload, 74 + 4 * k);
            peaks[k] = {ConvertAmplitude(m.PeakUnitCode, GetSingle(payload, 34 + 4 * k), frequency), frequency};
        }
        // Largest first; equal amplitudes keep their order.
        for (int i = 0; i < kPeaks; ++i) {
            // After the pass for `i`, that place holds the largest amplitude of those not yet
            // placed. The pairs are swapped whole, so a frequency stays with its amplitude.
            for (int j = i; j < kPeaks; ++j) {
                if (peaks[j].first > peaks[i].first)
                    std::swap(peaks[i], peaks[j]);
            }
        }
        // 81 bytes: ten pairs of amplitude and frequency, 8 bytes each, and a closing zero byte.
        // The last pair lies at 72 and 76.
        m.PeakBlob = QByteArray(8 * kPeaks + 1, '\0');
        for (int k = 0; k < kPeaks; ++k) {
            PutFloat(m.PeakBlob, 8 * k, peaks[k].first);
            PutFloat(m.PeakBlob, 8 * k + 4, peaks[k].second);
        }
    }
    result.Records << m;
    return result;
}

DecodeResult<BriselSpectrum> Proceed_GetSpectrum(qint32 length, const QByteArray &payload)
{
    DecodeResult<BriselSpectrum> result;
    // As in Proceed_GR, a stated length beyond the payload is not believed.
    const qint32 size = std::min<qint32>(length, qint32(payload.size()));
    if (size < kSpectrumHeader) {
        result.Refuse(GetMessageText(QStringLiteral("The spectrum record of %1 bytes is too short for its header."), 14785).arg(size));
        return result;
    }
    result.RecordsRead = 1;
    BriselSpectrum s;
    s.SampleUnitCode = quint8(payload.at(0));
    s.DirectionID = GetInt32(payload, 2);
    s.MeasTime = GetInt32(payload, 6);
    s.MeasDate = SecondsToDate(s.MeasTime);
    s.LineCount = GetInt16(payload, 10);
    s.Fmax = GetSingle(payload, 12);
    s.Scale = GetSingle(payload, 16);
    // The negated comparisons also catch NaN, which fails every ordinary comparison. Such a
    // spectrum is skipped without a message, and the line count that passes can be used as a
    // divisor.
    if (s.LineCount < 10 || !(s.Fmax >= 10) || !(s.Scale >= 0)) {
        result.RecordsSkipped = 1;
        return result;
    }
    // Two bytes per line: 400 lines need 20 + 800 = 820 bytes.
    if (size < kSpectrumHeader + 2 * s.LineCount) {
        result.Refuse(GetMessageText(QStringLiteral("The spectrum record of %1 bytes cannot hold its %2 lines."), 14786)
                          .arg(size)
                          .arg(s.LineCount));
        return result;
    }
    // With Fmax 1000 and 400 lines the spacing is 2.5.
    s.LineSpacing = s.Fmax / float(s.LineCount);
    s.Blob = QByteArray(4 * s.LineCount + 6, '\0');
    for (qint32 k = 1; k < s.LineCount; ++k) {
        const float raw = float(GetInt16(payload, kSpectrumHeader + 2 * k)) * s.Scale;
        PutFloat(s.Blob, 4 * (k - 1), ConvertAmplitude(s.SampleUnitCode, raw, float(k) * s.LineSpacing));
    }
    result.Records << s;
    return result;
}

// `transDate` is kept for the life of the store, so the measurements of one transfer share one
// transfer date.
BriselRecordStore::BriselRecordStore(DbConnection &db, double transDate)
    : m_db(db)
    , m_transDate(transDate)
{
}

namespace {

BriselStoreOutcome OutcomeOf(const WriteOutcome &outcome, bool refusalIsSilent)
{
    // A silent refusal becomes PassedOver, which Count does not list as a problem. Written and
    // failed outcomes are not affected by the flag.
    return {outcome, refusalIsSilent && outcome.IsRefused()};
}

} // namespace

BriselStoreOutcome BriselRecordStore::StoreMeasurement(const BriselMeasurement &m)
{
    // Opened before the write and committed only when a row was written; a refused or failed write
    // returns without a commit.
    HierarchyTransaction transaction(m_db);
    WriteOutcome outcome;
    // Vibration is tested first: a record that also carries the temperature or speed flag is
    // stored as a vibration measurement alone.
    const bool vibration = m.KindFlags & BriselKind::Vibration;
    if (vibration) {
        BriselMeasurementRow r;
        r.DirectionID = m.ItemID;
        r.TransDate = m_transDate;
        r.MeasDate = m.MeasDate;
        r.JX_FreqRange = m.FreqRange;
        r.JX_BCFreqFilter = m.BcFilter;
        r.BandWidth = 1;
        // A record without peaks keeps an empty list.
        r.NoLines = m.PeakBlob.isEmpty() ? 0 : 2 * kPeaks;
        // QByteArray("") is empty but not null, unlike a default-made array.
        r.SpecData = m.PeakBlob.isEmpty() ? QByteArray("") : m.PeakBlob;
        // Displacement is stored in a unit a thousand times larger than the record's: 50 becomes
        // 0.05, and its peak about 0.0707.
        r.TotalRMSD = m.DispOverall / 1000.0f;
        r.TotalPeakD = kSqrt2 * m.DispOverall / 1000.0f;
        r.TotalRMSV = m.VelOverall;
        r.TotalPeakV = kSqrt2 * m.VelOverall;
        r.TotalRMSA = m.AccOverall;
        r.TotalPeakA = kSqrt2 * m.AccOverall;
        // Without the flag the column gets -1, which can be told from a measured 0.
        r.BC = (m.KindFlags & BriselKind::BearingCondition) ? m.BCValue : -1.0f;
        r.Envelope = m.KindFlags & BriselKind::Envelope;
        r.EnvelopeRMSA = m.EnvValue;
        r.EnvelopePeakA = kSqrt2 * m.EnvValue;
        outcome = WriteBriselMeasurement(m_db, r);
    } else if (m.KindFlags & (BriselKind::Temperature | BriselKind::Speed)) {
        // Temperature and speed records carry their single value in the field that holds the
        // velocity for vibration.
        outcome = SaveManualValue(m_db, m.ItemID, m.VelOverall, m.MeasDate, m_transDate);
    } else {
        // Marked as passed over as well, so an unknown kind is counted but its text does not reach
        // the problem list.
        return {WriteOutcome::Refused(GetMessageText(QStringLiteral("The measurement is of no known kind (kind %1)."), 14363)
                                          .arg(m.KindFlags)),
                true};
    }
    // A written row that cannot be committed counts as failed, and a failure ends the unload.
    if (outcome.IsWritten() && !transaction.Commit())
        return {WriteOutcome::Failed(GetMessageText(QStringLiteral("The measurement could not be committed."), 14688)), false};
    // Only vibration refusals are silent; a refused temperature or speed value is reported to the
    // user.
    return OutcomeOf(outcome, vibration);
}

BriselStoreOutcome BriselRecordStore::StoreSpectrum(const BriselSpectrum &s)
{
    HierarchyTransaction transaction(m_db);
    const WriteOutcome outcome = WriteBriselSpectrum(m_db, s.DirectionID, s.MeasDate, s.LineSpacing, s.LineCount, s.Blob);
    if (outcome.IsWritten() && !transaction.Commit())
        return {WriteOutcome::Failed(GetMessageText(QStringLiteral("The spectrum could not be committed."), 14689)), false};
    // A refused spectrum is silent too: Count then neither counts nor lists it.
    return OutcomeOf(outcome, true);
}

QString BriselRecordStore::ProgressText(qint32 length, const QByteArray &payload, bool spectrum) const
{
    const qint32 n = std::min<qint32>(length, qint32(payload.size()));
    // A blank for an empty slot differs from the null string returned below for a record too short
    // to hold its direction number.
    if (!spectrum && n >= 1 && payload.at(0) == 0)
        return QStringLiteral(" ");
    // The same offsets at which the two decoders read the direction number: 4 in a measurement, 2
    // in a spectrum.
    const int idOffset = spectrum ? 2 : 4;
    if (n < idOffset + 4)
        return QString();
    // Never null: a direction without names shows an empty bar text.
    const QString names = GetDirectionNames(m_db, GetInt32(payload, idOffset));
    return names.isNull() ? QStringLiteral("") : names;
}

namespace {

void Count(BriselUploadResult &result, const BriselStoreOutcome &stored, qint32 record, bool spectrum)
{
    const QString what = spectrum ? QStringLiteral("Spectrum of record %1: ") : QStringLiteral("Record %1: ");
    // The order of the tests matters: a passed-over outcome can itself be a refusal, so PassedOver
    // has to be asked before IsRefused, or silent refusals would appear as problems.
    if (stored.IsWritten()) {
        ++(spectrum ? result.SpectraStored : result.Stored);
    } else if (stored.PassedOver) {
        if (!spectrum)
            ++result.PassedOver;
    } else if (stored.Outcome.IsRefused()) {
        ++result.Refused;
        result.Problems << what.arg(record) + stored.Outcome.Reason;
    } else {
        ++result.Failed;
        result.Problems << what.arg(record) + stored.Outcome.Reason;
    }
}

} // namespace

// Needs an opened device. Records stored before a stop or an error stay in the database, as each
// has its own transaction. `abortRequested` and `progress` may both be empty.
BriselUploadResult TransferJX2ROUTE(BriselDevice &device, qint32 recordCount, BriselRecordStore &store,
                                     const std::function<bool()> &abortRequested, const BriselProgress &progress)
{
    constexpr int kAttempts = 3;
    constexpr int kSpectrumAttempts = 2;
    BriselUploadResult result;
    auto aborted = [&] { return abortRequested && abortRequested(); };
    auto report = [&](double fraction, const QString &text = QString()) {
        if (progress)
            progress(fraction, text);
    };
    // A negative count is treated as 0: both loops are passed over, so nothing is divided by `n`,
    // but the start and end commands are still sent.
    const qint32 n = std::max(recordCount, 0);
    device.Link.DropInput();

    bool stop = false;
    bool begun = false;
    for (int attempt = 0; attempt < kAttempts && !begun && !stop; ++attempt) {
        const BriselExchange exchange = ExchangeBriselCommand(device, BriselCommand::UploadStart);
        if (!exchange.Sent)
            return result;
        // The user's stop is asked for only when the start went unanswered; once the meter has
        // answered, the first record is requested before the next look.
        begun = exchange.Answered;
        if (!begun && aborted())
            stop = true;
    }
    if (!begun && !stop) {
        result.End = BriselUploadEnd::CommunicationError;
        return result;
    }
    if (!stop)
        WaitSeconds(0.2f);

    bool databaseError = false;
    bool unanswered = false; // a record or spectrum got no good reply before the user stopped
    // Records are numbered from 1 and the number travels as the frame's address. Address 0 would
    // match a reply for another record, see ReplyAnswers.
    for (qint32 i = 1; i <= n && !stop; ++i) {
        // Measurements fill the first half of the bar, spectra the second: with 200 records,
        // record 50 stands at 0.125 here and at 0.625 in the spectrum loop.
        const double fraction = double(i) * 0.5 / n;
        bool done = false;
        for (int attempt = 0; attempt < kAttempts && !done; ++attempt) {
            const BriselExchange exchange = ExchangeBriselCommand(device, BriselCommand::UploadRecord, i);
            if (!exchange.Sent)
                return result;
            report(fraction);
            if (!exchange.Answered) {
                // Counts every unanswered record request, the last one included: a record that
                // fails three times adds 3.
                ++result.Retries;
                continue;
            }
            done = true;
            // An answer without payload settles the record; as `done` is set, the loop ends with
            // nothing counted or stored.
            if (exchange.Reply.Length == 0)
                continue;
            ++result.Measurements;
            report(fraction, store.ProgressText(exchange.Reply.Length, exchange.Reply.Payload, false));
            const DecodeResult<BriselMeasurement> decoded =
                Proceed_GR(exchange.Reply.Length, exchange.Reply.Payload.left(exchange.Reply.Length));
            if (decoded.Status == DecodeStatus::Refused) {
                // The frame arrived with a correct check value, so a payload that cannot be
                // decoded is dropped and not requested again.
                ++result.Dropped;
                result.Problems << QStringLiteral("Record %1: ").arg(i) + decoded.RefusedReason;
                continue;
            }
            // An empty slot (Present 0) stores nothing.
            result.PassedOver += decoded.RecordsSkipped;
            for (const BriselMeasurement &m : decoded.Records) {
                const BriselStoreOutcome outcome = store.StoreMeasurement(m);
                Count(result, outcome, i, false);
                // The flag stays set once a write has failed; it is acted on after the record is
                // finished.
                databaseError = databaseError || outcome.IsFailed();
            }
        }
        // Unlike a missing spectrum, a missing measurement ends the unload, so no later record or
        // spectrum is requested.
        if (!done) {
            ++result.UnreadRecords;
            result.Problems << QStringLiteral("Record %1: no good reply after %2 requests; it and the records after it "
                                              "were not read.")
                                   .arg(i)
                                   .arg(kAttempts);
            // Stopped by the user just then, the meter still gets the end
            // command; the upload ends in the communication error either way.
            unanswered = true;
            // Without a stop by the user the function returns here at once, and the end command is
            // not sent.
            if (!aborted()) {
                result.End = BriselUploadEnd::CommunicationError;
                return result;
            }
        }
        // Asked between records only, so a record that has been received is stored before the stop
        // takes effect.
        if (databaseError || aborted())
            stop = true;
    }

    const auto unreadSpectrum = [&](qint32 i) {
        ++result.UnreadSpectra;
        result.Problems << QStringLiteral("Spectrum of record %1: no good reply after %2 requests.")
                               .arg(i)
                               .arg(kSpectrumAttempts);
    };
    for (qint32 i = 1; i <= n && !stop; ++i) {
        const double fraction = double(i) * 0.5 / n + 0.5;
        bool done = false;
        // Here `stop` also ends the attempts, so a stop after the first failure saves the second
        // request.
        for (int attempt = 0; attempt < kSpectrumAttempts && !done && !stop; ++attempt) {
            const BriselExchange exchange = ExchangeBriselCommand(device, BriselCommand::UploadSpectrum, i);
            if (!exchange.Sent)
                return result;
            report(fraction);
            if (!exchange.Answered) {
                if (aborted()) {
                    stop = true;
                    // A spectrum counts as unread only when both requests were made. A stop after
                    // the first leaves it uncounted, and the unload can then end as Aborted.
                    if (attempt + 1 == kSpectrumAttempts) {
                        unreadSpectrum(i);
                        unanswered = true;
                    }
                }
                continue;
            }
            // As with measurements, any good answer ends the attempts, whether it is empty,
            // refused or stored.
            done = true;
            if (exchange.Reply.Length == 0)
                continue;
            ++result.Spectra;
            report(fraction, store.ProgressText(exchange.Reply.Length, exchange.Reply.Payload, true));
            const DecodeResult<BriselSpectrum> decoded =
                Proceed_GetSpectrum(exchange.Reply.Length, exchange.Reply.Payload.left(exchange.Reply.Length));
            if (decoded.Status == DecodeStatus::Refused) {
                ++result.Dropped;
                result.Problems << QStringLiteral("Spectrum of record %1: ").arg(i) + decoded.RefusedReason;
                continue;
            }
            for (const BriselSpectrum &s : decoded.Records) {
                const BriselStoreOutcome outcome = store.StoreSpectrum(s);
                Count(result, outcome, i, true);
                databaseError = databaseError || outcome.IsFailed();
            }
        }
        if (databaseError) {
            stop = true;
        } else if (!done && !stop) {
            // With five records, a missing spectrum 3 is noted and the loop goes on to 4. A
            // missing spectrum 5 ends the unload in a communication error without the end command.
            unreadSpectrum(i);
            if (i == n) {
                result.End = BriselUploadEnd::CommunicationError;
                return result;
            }
        }
    }

    // Reached after a normal run, a user's stop and a database error alike. Whether the meter
    // confirms does not change the result; after a stop the command is sent once.
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const BriselExchange exchange = ExchangeBriselCommand(device, BriselCommand::UploadEnd);
        if (exchange.Answered || aborted())
            break;
    }
    // The most serious cause wins: a failed write hides an unanswered record, and that hides the
    // user's stop.
    if (databaseError)
        result.End = BriselUploadEnd::DatabaseError;
    else if (unanswered)
        result.End = BriselUploadEnd::CommunicationError;
    else
        result.End = aborted() ? BriselUploadEnd::Aborted : BriselUploadEnd::Unloaded;
    return result;
}

namespace {

QString CountLine(const char *label, qint32 number, qint32 count)
{
    return GetMessageText(QString::fromUtf8(label), number) + QStringLiteral(": ") + QString::number(count);
}

} // namespace

QString BriselUploadReport(const BriselUploadResult &result, qint32 measuredCount, double seconds)
{
    const QString crlf = QStringLiteral("\r\n");
    // Records that came back but were refused or failed count as not transferred.
    const qint32 handled = result.Stored + result.PassedOver;
    // The unload is complete only if the meter delivered as many measurements as it had announced
    // and all of them were stored or passed over. Ten announced, ten received and one refused
    // gives 9 handled, so the error text is shown.
    const bool complete = result.End == BriselUploadEnd::Unloaded && result.Measurements == measuredCount
        && handled == result.Measurements && result.UnreadRecords == 0 && result.UnreadSpectra == 0;
    QString text = GetMessageText(QStringLiteral("Time of execution"), 9022) + QLatin1Char(' ')
        + QString::number(seconds, 'f', 2) + QLatin1Char(' ') + GetMessageText(QStringLiteral("seconds"), 9023);
    if (result.End != BriselUploadEnd::Aborted)
        text += QLatin1Char('.');
    const QString measurements = CountLine("Transfered measurements", 9032, result.Measurements);
    const QString spectra = CountLine("Transfered spectra", 9312, result.Spectra);
    if (complete) {
        text += crlf + measurements + crlf + spectra + crlf
            + GetMessageText(QStringLiteral("Route successfully unloaded!"), 9034);
    } else {
        text += crlf
            + (result.End == BriselUploadEnd::Aborted
                   ? GetMessageText(QStringLiteral("Route transferring aborted by the user!"), 9031)
                   : GetMessageText(QStringLiteral("Route transfered with error!"), 9035));
        // Ten announced, eight stored and one passed over leaves 1 not transferred. Passed-over
        // records are not held against the transfer.
        text += crlf + measurements + crlf + spectra + crlf
            + CountLine("Not transfered measurements", 9033, measuredCount - handled);
    }
    if (result.Retries > 0)
        text += crlf + QStringLiteral("Number of retries counting: ") + QString::number(result.Retries);
    for (const QString &problem : result.Problems)
        text += crlf + problem;
    return text;
}

QString BriselUploadShortfall(const BriselUploadResult &result, qint32 measuredCount)
{
    const QString crlf = QStringLiteral("\r\n");
    // Begins with a line break because it is meant to follow other text. The shortfall is worked
    // out as in BriselUploadReport, so both give the same number for one result.
    QString text = crlf + CountLine("Transfered measurements", 9032, result.Measurements) + crlf
        + CountLine("Transfered spectra", 9312, result.Spectra) + crlf
        + CountLine("Not transfered measurements", 9033, measuredCount - result.Stored - result.PassedOver);
    for (const QString &problem : result.Problems)
        text += crlf + problem;
    return text;
}
