#include "instruments/brisel/briselrecords.h"

#include "common/bytecodec.h"
#include "common/messages.h"
#include "common/units.h"
#include "instruments/brisel/briselframe.h"
#include "instruments/brisel/briselmeter.h"
#include "database/briselrows.h"
#include "database/hierarchytransaction.h"
#include "database/manualentry.h"
#include "database/measurementwriters.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

constexpr int kFixedMeasurement = 34;
constexpr int kWithPeaks = 114;
constexpr int kSpectrumHeader = 20;
constexpr int kPeaks = 10;
const float kSqrt2 = std::sqrt(2.0f);

void PutFloat(QByteArray &blob, int offset, float value)
{
    qToLittleEndian(value, blob.data() + offset);
}

} // namespace

float BriselRangeFrequency(quint8 rangeCode)
{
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
    const qint32 n = std::min<qint32>(length, qint32(payload.size()));
    if (n < 1) {
        result.Refuse(QStringLiteral("The measurement record is empty."));
        return result;
    }
    result.RecordsRead = 1;
    if (payload.at(0) == 0) {
        result.RecordsSkipped = 1;
        return result;
    }
    if (n < kFixedMeasurement || (n > 100 && n < kWithPeaks)) {
        result.Refuse(QStringLiteral("The measurement record of %1 bytes is too short for its fields.").arg(n));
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
            const float frequency = GetSingle(payload, 74 + 4 * k);
            peaks[k] = {ConvertAmplitude(m.PeakUnitCode, GetSingle(payload, 34 + 4 * k), frequency), frequency};
        }
        // Largest first; equal amplitudes keep their order.
        for (int i = 0; i < kPeaks; ++i) {
            for (int j = i; j < kPeaks; ++j) {
                if (peaks[j].first > peaks[i].first)
                    std::swap(peaks[i], peaks[j]);
            }
        }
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
    const qint32 size = std::min<qint32>(length, qint32(payload.size()));
    if (size < kSpectrumHeader) {
        result.Refuse(QStringLiteral("The spectrum record of %1 bytes is too short for its header.").arg(size));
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
    if (s.LineCount < 10 || !(s.Fmax >= 10) || !(s.Scale >= 0)) {
        result.Refuse(QStringLiteral("The spectrum record holds %1 lines up to %2 Hz with the scale %3: no spectrum.")
                          .arg(s.LineCount)
                          .arg(double(s.Fmax))
                          .arg(double(s.Scale)));
        return result;
    }
    if (size < kSpectrumHeader + 2 * s.LineCount) {
        result.Refuse(QStringLiteral("The spectrum record of %1 bytes cannot hold its %2 lines.")
                          .arg(size)
                          .arg(s.LineCount));
        return result;
    }
    s.LineSpacing = s.Fmax / float(s.LineCount);
    s.Blob = QByteArray(4 * s.LineCount + 6, '\0');
    for (qint32 k = 1; k < s.LineCount; ++k) {
        const float raw = float(GetInt16(payload, kSpectrumHeader + 2 * k)) * s.Scale;
        PutFloat(s.Blob, 4 * (k - 1), ConvertAmplitude(s.SampleUnitCode, raw, float(k) * s.LineSpacing));
    }
    result.Records << s;
    return result;
}

BriselRecordStore::BriselRecordStore(DbConnection &db, double transDate)
    : m_db(db)
    , m_transDate(transDate)
{
}

WriteOutcome BriselRecordStore::StoreMeasurement(const BriselMeasurement &m)
{
    HierarchyTransaction transaction(m_db);
    if (m.KindFlags & BriselKind::Vibration) {
        MeasurementRecord r;
        r.FlagByte = 0;
        r.MeasDate = m.MeasDate;
        r.TransDate = m_transDate;
        r.UnitCode = 0;
        r.BandWidth = 1;
        r.NoLines = m.PeakBlob.isEmpty() ? 0 : 2 * kPeaks;
        // A record without peaks keeps an empty blob; no BC reading is stored as -1.
        r.SpecData = m.PeakBlob.isEmpty() ? QByteArray("") : m.PeakBlob;
        r.KeepNotMeasured = true;
        // The meter gives 0 for an overall it did not measure; the record is kept.
        r.KeepZeroOverall = true;
        r.TotalRMSD = m.DispOverall / 1000.0f;
        r.TotalPeakD = kSqrt2 * m.DispOverall / 1000.0f;
        r.TotalRMSV = m.VelOverall;
        r.TotalPeakV = kSqrt2 * m.VelOverall;
        r.TotalRMSA = m.AccOverall;
        r.TotalPeakA = kSqrt2 * m.AccOverall;
        r.BC = (m.KindFlags & BriselKind::BearingCondition) ? m.BCValue : -1.0f;
        WriteOutcome outcome = SaveSpectrumData(m_db, m.ItemID, r);
        if (!outcome.IsWritten())
            return outcome;
        if (!MarkBriselDataRow(m_db, m.ItemID, m.MeasDate, m.FreqRange, m.BcFilter))
            return WriteOutcome::Failed(QStringLiteral("The measurement's instrument columns could not be written."));
        if (m.KindFlags & BriselKind::Envelope) {
            MeasurementRecord e;
            e.MeasDate = m.MeasDate;
            e.TransDate = m_transDate;
            e.TotalRMSA = m.EnvValue;
            e.TotalPeakA = kSqrt2 * m.EnvValue;
            e.BandWidth = 1;
            e.NoLines = 2 * kPeaks;
            // The meter sends no envelope spectrum: its blob is Null.
            e.KeepNotMeasured = true;
            outcome = SaveEnvelopeData(m_db, m.ItemID, e);
            if (!outcome.IsWritten())
                return outcome;
        }
        if (!transaction.Commit())
            return WriteOutcome::Failed(QStringLiteral("The measurement could not be committed."));
        m_stored.insert({m.ItemID, m.MeasTime}, {r, m.FreqRange, m.BcFilter});
        return WriteOutcome::Written();
    }
    if (m.KindFlags & (BriselKind::Temperature | BriselKind::Speed)) {
        const WriteOutcome outcome = SaveManualValue(m_db, m.ItemID, m.VelOverall, m.MeasDate, m_transDate);
        if (outcome.IsWritten() && !transaction.Commit())
            return WriteOutcome::Failed(QStringLiteral("The value could not be committed."));
        return outcome;
    }
    return WriteOutcome::Refused(QStringLiteral("The record holds no kind of measurement (kind %1).").arg(m.KindFlags));
}

WriteOutcome BriselRecordStore::StoreSpectrum(const BriselSpectrum &s)
{
    const auto it = m_stored.find({s.DirectionID, s.MeasTime});
    if (it == m_stored.end())
        return WriteOutcome::Refused(QStringLiteral("The spectrum of direction %1 has no stored measurement.")
                                         .arg(s.DirectionID));
    MeasurementRecord r = it->Record;
    r.BandWidth = s.LineSpacing;
    r.NoLines = s.LineCount;
    r.SpecData = s.Blob;
    HierarchyTransaction transaction(m_db);
    const WriteOutcome outcome = SaveSpectrumData(m_db, s.DirectionID, r);
    if (!outcome.IsWritten())
        return outcome;
    if (!MarkBriselDataRow(m_db, s.DirectionID, r.MeasDate, it->FreqRange, it->BcFilter))
        return WriteOutcome::Failed(QStringLiteral("The spectrum's instrument columns could not be written."));
    if (!transaction.Commit())
        return WriteOutcome::Failed(QStringLiteral("The spectrum could not be committed."));
    it->Record = r;
    return WriteOutcome::Written();
}

namespace {

void Count(BriselUploadResult &result, const WriteOutcome &outcome, qint32 record, bool spectrum)
{
    const QString what = spectrum ? QStringLiteral("Spectrum of record %1: ") : QStringLiteral("Record %1: ");
    if (outcome.IsWritten()) {
        ++(spectrum ? result.SpectraStored : result.Stored);
    } else if (outcome.IsRefused()) {
        ++result.Refused;
        result.Problems << what.arg(record) + outcome.Reason;
    } else {
        ++result.Failed;
        result.Problems << what.arg(record) + outcome.Reason;
    }
}

} // namespace

BriselUploadResult TransferJX2ROUTE(BriselDevice &device, qint32 recordCount, BriselRecordStore &store,
                                     const std::function<bool()> &abortRequested,
                                     const std::function<void(double fraction)> &progress)
{
    constexpr int kAttempts = 3;
    constexpr int kSpectrumAttempts = 2;
    BriselUploadResult result;
    auto aborted = [&] { return abortRequested && abortRequested(); };
    auto report = [&](double fraction) {
        if (progress)
            progress(fraction);
    };
    const qint32 n = std::max(recordCount, 0);
    device.Link.DropInput();

    bool stop = false;
    bool begun = false;
    for (int attempt = 0; attempt < kAttempts && !begun && !stop; ++attempt) {
        const BriselExchange exchange = ExchangeBriselCommand(device, BriselCommand::UploadStart);
        if (!exchange.Sent)
            return result;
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
    for (qint32 i = 1; i <= n && !stop; ++i) {
        const double fraction = double(i) * 0.5 / n;
        bool done = false;
        for (int attempt = 0; attempt < kAttempts && !done; ++attempt) {
            const BriselExchange exchange = ExchangeBriselCommand(device, BriselCommand::UploadRecord, i);
            if (!exchange.Sent)
                return result;
            report(fraction);
            if (!exchange.Answered) {
                ++result.Retries;
                continue;
            }
            done = true;
            if (exchange.Reply.Length == 0)
                continue;
            ++result.Measurements;
            const DecodeResult<BriselMeasurement> decoded =
                Proceed_GR(exchange.Reply.Length, exchange.Reply.Payload.left(exchange.Reply.Length));
            if (decoded.Status == DecodeStatus::Refused) {
                ++result.Dropped;
                result.Problems << QStringLiteral("Record %1: ").arg(i) + decoded.RefusedReason;
                continue;
            }
            for (const BriselMeasurement &m : decoded.Records) {
                const WriteOutcome outcome = store.StoreMeasurement(m);
                Count(result, outcome, i, false);
                databaseError = databaseError || outcome.IsFailed();
            }
        }
        if (databaseError || aborted()) {
            stop = true;
        } else if (!done) {
            ++result.UnreadRecords;
            result.Problems << QStringLiteral("Record %1: no good reply after %2 requests; it and the records after it "
                                              "were not read.")
                                   .arg(i)
                                   .arg(kAttempts);
            result.End = BriselUploadEnd::CommunicationError;
            return result;
        }
    }

    for (qint32 i = 1; i <= n && !stop; ++i) {
        const double fraction = double(i) * 0.5 / n + 0.5;
        bool done = false;
        for (int attempt = 0; attempt < kSpectrumAttempts && !done && !stop; ++attempt) {
            const BriselExchange exchange = ExchangeBriselCommand(device, BriselCommand::UploadSpectrum, i);
            if (!exchange.Sent)
                return result;
            report(fraction);
            if (!exchange.Answered) {
                if (aborted())
                    stop = true;
                continue;
            }
            done = true;
            if (exchange.Reply.Length == 0)
                continue;
            ++result.Spectra;
            const DecodeResult<BriselSpectrum> decoded =
                Proceed_GetSpectrum(exchange.Reply.Length, exchange.Reply.Payload.left(exchange.Reply.Length));
            if (decoded.Status == DecodeStatus::Refused) {
                ++result.Dropped;
                result.Problems << QStringLiteral("Spectrum of record %1: ").arg(i) + decoded.RefusedReason;
                continue;
            }
            for (const BriselSpectrum &s : decoded.Records) {
                const WriteOutcome outcome = store.StoreSpectrum(s);
                Count(result, outcome, i, true);
                databaseError = databaseError || outcome.IsFailed();
            }
        }
        if (databaseError) {
            stop = true;
        } else if (!done && !stop) {
            ++result.UnreadSpectra;
            result.Problems << QStringLiteral("Spectrum of record %1: no good reply after %2 requests.")
                                   .arg(i)
                                   .arg(kSpectrumAttempts);
            if (i == n) {
                result.End = BriselUploadEnd::CommunicationError;
                return result;
            }
        }
    }

    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const BriselExchange exchange = ExchangeBriselCommand(device, BriselCommand::UploadEnd);
        if (exchange.Answered || aborted())
            break;
    }
    result.End = databaseError ? BriselUploadEnd::DatabaseError
                               : (aborted() ? BriselUploadEnd::Aborted : BriselUploadEnd::Unloaded);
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
    // Records that came back but were not stored count as not transferred.
    const bool complete = result.End == BriselUploadEnd::Unloaded && result.Measurements == measuredCount
        && result.Stored == result.Measurements && result.UnreadRecords == 0 && result.UnreadSpectra == 0;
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
        text += crlf + measurements + crlf + spectra + crlf
            + CountLine("Not transfered measurements", 9033, measuredCount - result.Stored);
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
    QString text = crlf + CountLine("Transfered measurements", 9032, result.Measurements) + crlf
        + CountLine("Transfered spectra", 9312, result.Spectra) + crlf
        + CountLine("Not transfered measurements", 9033, measuredCount - result.Stored);
    for (const QString &problem : result.Problems)
        text += crlf + problem;
    return text;
}
