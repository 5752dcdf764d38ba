#pragma once

#include "common/messages.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>
#include <vector>

// The message table file "MessageOrv.mdb" (layout: common/messages.h) as the
// database layer reads and writes it: the reader the lookup of
// common/messages.h loads its table through, the merge of a program update's
// new messages into the user's copy, and the writer of new table files.

// The reader and writer the program's start-up installs with
// SetMessageTableFile. Every call opens the file for its own use and closes
// it again; a read never creates the file.
MessageTableFile &DatabaseMessageTableFile();

// Adds to the program folder's table the messages of the shipped table whose
// numbers it lacks (and the FormTable rows it lacks), so that a program
// update brings its new messages into the user's copy; rows already there,
// with the user's translations, are never changed. Returns the number of
// messages added, or -1 when either table cannot be used (then nothing is
// changed). Call before LoadMessageTable.
int MergeShippedMessages();

// Rows of a message table file, for writing one (the build's generator, tests).
struct MessageRow
{
    qint32 Nrcrt = 0;
    std::array<std::optional<QString>, 6> Lang; // Lang1 … Lang6; nullopt is Null
    qint32 FormNameID = 0;
};
struct FormRow
{
    qint32 FormID = 0;
    QString Description;
};

// Creates a message table file at `path` with the rows given, in that order,
// replacing any file there only once the new one is complete. Returns false
// when it cannot be written.
bool WriteMessageTableFile(const QString &path, const std::vector<MessageRow> &messages,
                           const std::vector<FormRow> &forms);
