/*
 * Keeps the account of a decode, its warnings, skipped records and status; a refusal or
 * cancellation is a status, not an exception.
 */
#include "common/decoderesult.h"

void DecodeReport::Warn(qint64 offset, qint64 record, const QString &reason)
{
    Warnings.append(DecodeWarning{offset, record, reason});
}

void DecodeReport::Skip(qint64 offset, qint64 record, const QString &reason)
{
    ++RecordsSkipped;
    if (!reason.isEmpty())
        Warn(offset, record, reason);
}

bool DecodeReport::Step(const DecodeOptions &options, qint64 done, qint64 total)
{
    // Once cancelled, the callback is not asked again, so a later true cannot revive the decode.
    if (Status == DecodeStatus::Cancelled)
        return false;
    if (options.Progress && !options.Progress(done, total)) {
        Status = DecodeStatus::Cancelled;
        return false;
    }
    return true;
}

void DecodeReport::RefuseReport(const QString &reason)
{
    Status = DecodeStatus::Refused;
    RefusedReason = reason;
}
