#pragma once

#include <QString>

// What a writer did with the one record it was given: every routine that
// stores a measurement, a coast-down record, a note or an annotation answers
// with this, so a record that was not stored can never pass for a stored one.
//
// - Written: the record is in the store as asked.
// - Refused: the writer declined the record for what it holds (no date, a
//   kind it does not store, an overall value of 0, a text too long for its
//   column, a row or direction that does not exist). Nothing of it was
//   stored (unless the writer's header says which part was); storing it again
//   unchanged gives the same answer. Reason says why.
// - Failed: the store itself failed (the database or file could not be read
//   or written, a lock, a full disk). The record may be stored again later.
//   Reason holds the engine's or the system's text.
enum class WriteResult
{
    Written,
    Refused,
    Failed,
};

struct WriteOutcome
{
    WriteResult Result = WriteResult::Written;
    QString Reason; // Refused or Failed: one sentence for the user; Written: empty

    static WriteOutcome Written() { return {}; }
    static WriteOutcome Refused(const QString &reason) { return {WriteResult::Refused, reason}; }
    static WriteOutcome Failed(const QString &reason) { return {WriteResult::Failed, reason}; }

    bool IsWritten() const { return Result == WriteResult::Written; }
    bool IsRefused() const { return Result == WriteResult::Refused; }
    bool IsFailed() const { return Result == WriteResult::Failed; }
};
