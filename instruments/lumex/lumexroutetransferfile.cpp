/*
 * Takes the measurements of one route out of a decoded transfer file and stores them in the
 * database, collecting report lines on the way. The records are gone through three times, once for
 * each kind, with spectra first. Each record is matched to the route, its direction is looked up,
 * and it is stored only when the direction has no measurement of that kind at that date. Storing
 * and the wording of most report lines come from the functions that the serial unload uses as
 * well.
 */
#include "instruments/lumex/lumexroutetransferfile.h"

#include "common/messages.h"
#include "database/hierarchyrecords.h"
#include "database/inspectioncodes.h"
#include "database/machinenotes.h"
#include "database/measurementcommon.h"
#include "database/measurementdates.h"
#include "database/transferfile.h"
#include "instruments/lumex/lumexserialtransfer.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

QString LumexFileMsg(const char *english, qint32 number)
{
    return GetMessageText(QString::fromLatin1(english), number);
}

// IDs arrive as floating-point columns. Rounding absorbs small errors, so 11.9999 gives 12, and a
// NaN or infinite value becomes -1, which the direction check below turns away.
qint64 LumexFileWhole(double value)
{
    return std::isfinite(value) ? qint64(std::nearbyint(value)) : -1;
}

} // namespace

LumexRouteFileResult UnloadLumexRouteFile(DbConnection &db, const QString &path, const QString &routeName,
                                          qint32 databaseId, double transferDate,
                                          const std::function<void(float, const QString &)> &progress,
                                          const std::function<QString(const QString &)> &expandCodes)
{
    LumexRouteFileResult result;
    QStringList report;
    TransferFileOptions options;
    options.Kinds = {TransferKind::RouteSpectrum, TransferKind::TimeSignal, TransferKind::Envelope};
    const auto decoded = DecodeTransferFile(path, options);
    if (decoded.IsRefused()) {
        result.Report = QStringLiteral("The route transfer file %1 cannot be read: %2")
                            .arg(QFileInfo(path).fileName(), decoded.RefusedReason);
        return result;
    }
    result.Opened = true;
    const auto expand = [&expandCodes](const QString &codes) {
        if (expandCodes)
            return expandCodes(codes);
        return ExpandInspectionCodes(codes, [](qint32 code) { return GetInspectionCodeName(code); });
    };
    const QString lostSpectrum = LumexFileMsg("(one) spectrum not transferred!", 521);
    const QString lostTime = QStringLiteral("1 ") + LumexFileMsg("time signal measurements not transferred!", 8020);
    const QString lostEnvelope = QStringLiteral("1 ") + LumexFileMsg("envelope measurements not transferred!", 8022);

    struct Pass
    {
        qint32 Kind;
        LumexRecordKind Store;
        LumexRouteFileCounts *Counts;
        QString CantSave;
        QString Lost;
    };
    // The array order is the order of storing: spectra must come first because the later kinds
    // drop their inspection codes, relying on the spectrum to have brought them. Counts points
    // into result, so totals build up there directly.
    const Pass passes[] = {
        {TransferKind::RouteSpectrum, LumexRecordKind::Spectrum, &result.Spectra,
         LumexFileMsg("Can't save the spectrum to this destination", 524), lostSpectrum},
        {TransferKind::TimeSignal, LumexRecordKind::TimeSignal, &result.TimeSignals,
         LumexFileMsg("Can't save the time signal measurements to this destination", 8031), lostTime},
        {TransferKind::Envelope, LumexRecordKind::Envelope, &result.Envelopes,
         LumexFileMsg("Can't save the envelope measurements to this destination", 8032), lostEnvelope},
    };
    for (const Pass &pass : passes) {
        for (const TransferFileRecord &row : decoded.Records) {
            // In these records Unit holds the route name, Band1Val the route's database ID and
            // Band3Val the direction's ID. The name comparison is exact, including letter case.
            if (row.Kind != pass.Kind || row.Measurement.Unit != routeName
                || LumexFileWhole(row.Band1Val) != databaseId)
                continue;
            ++pass.Counts->Read;
            const qint64 direction = LumexFileWhole(row.Band3Val);
            // The range check comes before the narrowing to 32 bits; otherwise an ID too large
            // could wrap round and name another direction. Empty names mean that the direction is
            // treated as gone.
            const QString names =
                direction > 0 && direction <= 0x7fffffff ? GetDirectionNames(db, qint32(direction)) : QString();
            if (names.isEmpty()) {
                // Clamped only for the message: an ID beyond 32 bits is shown as 2147483647, one
                // below -1 as -1.
                report << LumexDirectionGoneLines(qint32(std::clamp<qint64>(direction, -1, 0x7fffffff)), pass.Lost);
                continue;
            }
            const qint32 directionId = qint32(direction);
            MeasurementRecord record = row.Measurement;
            // The Unit column names the route: the stored unit comes from UnitCode.
            record.Unit.clear();
            if (pass.Store == LumexRecordKind::Spectrum) {
                const QString codes = expand(row.Measurement.Destination.trimmed());
                // Without samples there is no spectrum to store, only codes. If those are empty as
                // well, the record counts as read and leaves no other trace; otherwise they go to
                // the note under the current date, not the record's.
                if (record.SpecData.isEmpty()) {
                    if (codes.isEmpty())
                        continue;
                    QString why;
                    const LumexCodesEnd end = AppendLumexCodesOnly(
                        db, directionId, DateTimeToSerial(QDateTime::currentDateTime()), codes, &why);
                    if (end == LumexCodesEnd::Appended || end == LumexCodesEnd::Held) {
                        ++result.CodesOnly;
                        continue;
                    }
                    report << pass.CantSave + u' ' + names + (why.isEmpty() ? QString() : QStringLiteral(": ") + why)
                           << pass.Lost << QString();
                    continue;
                }
                record.FlagByte = 0;
                record.Destination = codes;
            } else {
                // Their spectrum brought the day's codes to the note already.
                record.Destination.clear();
            }
            if (progress)
                progress(0, names);
            const DbResult<bool> stored = pass.Store == LumexRecordKind::Spectrum
                                              ? FindDataByDate(db, directionId, record.MeasDate)
                                          : pass.Store == LumexRecordKind::TimeSignal
                                              ? FindTimeSignalByDate(db, directionId, record.MeasDate)
                                              : FindEnvelopeByDate(db, directionId, record.MeasDate);
            // A failed query is not the same as "not found": it passes this test and becomes a
            // failed outcome below, so it is reported and nothing is written.
            if (stored && *stored) {
                ++pass.Counts->Existing;
                continue;
            }
            record.TransDate = transferDate;
            // Every record has its own transaction, so a failure here leaves the ones stored
            // before it in place.
            const WriteOutcome outcome = stored ? StoreLumexRecord(db, pass.Store, directionId, record)
                                                : WriteOutcome::Failed(stored.Error().description);
            if (outcome.IsWritten()) {
                ++pass.Counts->Stored;
                if (progress)
                    progress(1, names);
                continue;
            }
            report << pass.CantSave + u' ' + names
                          + (outcome.Reason.isEmpty() ? QString() : QStringLiteral(": ") + outcome.Reason)
                   << pass.Lost << QString();
        }
    }

    // The lines for existing measurements are an empty list when the count is 0 and then add
    // nothing.
    report << LumexTotalLines(result.Spectra.Read, result.TimeSignals.Read, result.Envelopes.Read)
           << LumexExistingLines(LumexRecordKind::Spectrum, result.Spectra.Existing)
           << LumexExistingLines(LumexRecordKind::TimeSignal, result.TimeSignals.Existing)
           << LumexExistingLines(LumexRecordKind::Envelope, result.Envelopes.Existing)
           << LumexTransferredLines(result.Spectra.Stored, result.TimeSignals.Stored, result.Envelopes.Stored);
    if (result.CodesOnly > 0)
        report << QString::number(result.CodesOnly) + u' '
                      + LumexFileMsg("inspection code(s) without spectra transfered", 4035)
               << QString();
    result.Report = report.join(QStringLiteral("\r\n"));
    return result;
}
