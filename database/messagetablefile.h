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

// What a merge of a new message table into an installed one did.
struct MessageMergeOutcome
{
    bool Ok = false;   // merged whole; otherwise nothing was changed
    int Added = 0;     // Translate rows added
    int Filled = 0;    // texts filled in (columns of rows already there)
    int FormsAdded = 0; // FormTable rows added
    QString Error;     // why it failed (English, names the file)
};

// Merges the message table `sourcePath` into the table `destPath`, in one
// transaction: every Translate row whose Nrcrt the installed table lacks, and
// every FormTable row whose FormID it lacks, is added (columns matched by
// name; columns only one table has are left out); with `fillBlankTexts`, an
// installed text that is Null or blanks also takes the new table's text of
// the same message when that holds visible text. Texts that hold anything
// visible are never changed, nor is any FormTable row already there. A new
// table without Translate rows is refused, as are files that are not
// message tables. On any failure the installed file is left as it was.
MessageMergeOutcome MergeMessageTables(const QString &sourcePath, const QString &destPath, bool fillBlankTexts);

// The installer's merge of a service pack's message table `strSourceFile`
// into the user's `strDestFile` (MergeMessageTables, blanks filled): true
// when merged; `error` gets the reason otherwise.
bool UpGradeMessage(const QString &strSourceFile, const QString &strDestFile, QString *error = nullptr);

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
