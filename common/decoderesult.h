#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>

// One shape for every reader of a file or of an instrument's answer.
//
// A decoder takes its input and an options struct and hands back everything it
// found, so the window that called it only shows the result:
//
//     struct K8FileOptions : DecodeOptions { ... what this format needs ... };
//     DecodeResult<K8Record> DecodeK8File(QIODevice &in, const K8FileOptions &options);
//     DecodeResult<K8Record> DecodeK8File(const QByteArray &bytes, const K8FileOptions &options);
//
// A decoder never shows a message, never writes to the database and never
// throws. Whatever it doubts goes into the result:
// - Status Refused: the input as a whole could not be decoded (missing, empty,
//   not this format, a damaged header, a read error). No records are returned;
//   RefusedReason says why in a sentence the window can show as it is.
// - A warning: one record, or one value of it, was damaged or out of range.
//   The decoder skips that record (counted in RecordsSkipped) or keeps it with
//   the doubtful value as its header says; either way the warning names where
//   (byte offset or record number) and why.
// - Status Cancelled: the progress callback asked to stop.
//
// The counts hold for every status: RecordsRead is every record the decoder
// met in the input (before any selection its options make), RecordsSkipped
// those it met and did not return; so, once Decoded,
// RecordsRead == Records.size() + RecordsSkipped.

// Where one record, or one value of it, was doubted, and why.
struct DecodeWarning
{
    // Byte offset from the start of the input where the doubtful bytes begin;
    // -1 when the format has no byte positions (a database file) or the fault
    // belongs to no single place.
    qint64 Offset = -1;
    // Number of the record the warning is about, as the decoder's header
    // defines it (a 0-based position, or the key the file gives the record);
    // -1 when the warning is about the input as a whole.
    qint64 Record = -1;
    // One sentence for the user, in English, ending with a full stop.
    QString Reason;

    bool operator==(const DecodeWarning &other) const = default;
};

// Reports how far a decode has come: `done` of `total` units of work, in the
// unit the decoder's header names (bytes of the input, or records). `total` is
// 0 when not known beforehand. Called from the decoding thread at least once
// before the first record and after the last; returning false cancels the
// decode at the next record boundary.
using DecodeProgress = std::function<bool(qint64 done, qint64 total)>;

// What every decoder's options hold; each decoder derives its own options
// struct from this one and adds what its format needs.
struct DecodeOptions
{
    DecodeProgress Progress; // empty: no reports, never cancelled
};

enum class DecodeStatus
{
    Decoded,   // read to its end; Records holds what it carried (perhaps none)
    Refused,   // not decoded at all; Records is empty and RefusedReason says why
    Cancelled, // stopped by the progress callback; Records holds those decoded before
};

// Everything a decode reports beside its records. Code that only shows
// warnings and counts takes this base, whatever the record type.
struct DecodeReport
{
    DecodeStatus Status = DecodeStatus::Decoded;
    QString RefusedReason;         // Refused: why; empty otherwise
    QList<DecodeWarning> Warnings; // in input order
    qint64 RecordsRead = 0;        // records met in the input
    qint64 RecordsSkipped = 0;     // records met and not returned

    bool IsDecoded() const { return Status == DecodeStatus::Decoded; }
    bool IsRefused() const { return Status == DecodeStatus::Refused; }
    bool IsCancelled() const { return Status == DecodeStatus::Cancelled; }

    // The helpers decoders use to fill the report.
    // Adds a warning; the record stays (the decoder's header says with what).
    void Warn(qint64 offset, qint64 record, const QString &reason);
    // Counts a record as skipped, with a warning when `reason` is not empty
    // (a record left out because the options did not ask for it needs none).
    void Skip(qint64 offset, qint64 record, const QString &reason = QString());
    // Reports progress through `options`; false, with Status Cancelled, when
    // the callback asks to stop.
    bool Step(const DecodeOptions &options, qint64 done, qint64 total);

protected:
    void RefuseReport(const QString &reason);
};

// The records a decode returned, in input order, with its report.
template <typename Record>
struct DecodeResult : DecodeReport
{
    QList<Record> Records;

    // Marks the whole input refused: drops any record decoded so far.
    void Refuse(const QString &reason)
    {
        Records.clear();
        RefuseReport(reason);
    }
};
