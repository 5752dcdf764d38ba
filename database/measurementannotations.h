#pragma once

#include "common/writeoutcome.h"

#include <QString>
#include <QtGlobal>

#include <functional>

class DbConnection;

// What the user adds to a stored measurement: user marks (LabelDetails, the
// whole UserMarkList text, replaced whole, stored as UTF-8) and comments
// (UserComments, stored and read without outer blanks). The writers answer
// Written, Refused for a row that does not exist (nothing changes) or a text
// too long for its column, Failed when the database could not be written. A
// comment reader gives "" for a missing row.

WriteOutcome SaveDataLabelDetails(DbConnection &db, qint32 dataId, const QString &text);
WriteOutcome SaveEnvelopeLabelDetails(DbConnection &db, qint32 dataId, const QString &text);
WriteOutcome SaveTimeSignalLabelDetails(DbConnection &db, qint32 dataId, const QString &text);

// The table whose LabelDetails holds a list of marks: the spectrum (Data), its
// time signal (TimeSignalData) or the envelope spectrum (EnvelopeData).
enum class MarkTable
{
    Data,
    TimeSignalData,
    EnvelopeData,
};
// One change of a list of marks: the list as stored now in, the new list out.
using LabelDetailsChange = std::function<QString(const QString &stored)>;
// Applies `change` to the list stored in the row, read again inside the same
// transaction as the write, so that a change made meanwhile by another window
// is kept. On Written, `stored` (optional) receives the list now in the row.
// Refused for a missing row, and on Oracle databases (kind 3) for a list over
// the column's 255 characters; Failed when the database could not be read or
// written. Nothing changes unless Written.
WriteOutcome ChangeLabelDetails(DbConnection &db, MarkTable table, qint32 dataId, const LabelDetailsChange &change,
                                QString *stored = nullptr);

QString ReadDataComments(DbConnection &db, qint32 dataId);
QString ReadEnvelopeComments(DbConnection &db, qint32 dataId);
// Comments longer than the column's 255 characters are refused (the row keeps
// its comment).
WriteOutcome SaveDataComments(DbConnection &db, qint32 dataId, const QString &text);
WriteOutcome SaveEnvelopeComments(DbConnection &db, qint32 dataId, const QString &text);

// Removes a transfer from the transfer report's list: every Data row whose
// TransDate lies within 1e-10 day of `transferDate` gets its TransDate negated
// (the measurements stay). True when at least one row changed; false when none
// did or the statement failed. Callers pass the connection of CurrentDatabase.
bool NegateTransferDate(DbConnection &db, double transferDate);
