#pragma once

#include "common/writeoutcome.h"

#include <QString>
#include <QtGlobal>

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
