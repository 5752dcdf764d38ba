#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>

#include <functional>

class DbConnection;

// The note import: a tagged text file (".imp", UTF-8 when valid, otherwise
// Windows-1252; lines end with CR LF, CR or LF) naming plant, machine and day
// and carrying note entries, each appended to the machine's note of that day.
//
// A line is looked at trimmed. A tag line begins with "["; its tag (compared
// in upper case, not trimmed) runs to the first "]", its value is the rest,
// trimmed. A "[" line without "]" is a syntax error: listed, otherwise
// skipped. Tags: PLANT, MACHINE (names for what follows), DATE (the day for
// what follows: the locale's short date, else an ISO date), NOTE (the lines
// that follow, untrimmed, up to a line beginning "[END" (consumed) or one of
// "[DAT", "[NOT", "[MAC", "[PLA", "[FIL", "[RTF", "[PIC" (handled next), or
// the end of the file, make one entry), FILE (a text file as plain text), RTF
// (a rich-text file), PICTURE (a picture, scaled as LoadPictureScaled does).
// Other lines are ignored. Entries before any PLANT, MACHINE or DATE have
// empty names and day 0 (30 December 1899).
//
// FILE, RTF and PICTURE paths are relative to the import file's folder ("\"
// read as "/"), must stay inside it and name a regular file of at most
// kLargestImportedFile bytes.

enum class ImportEntryKind
{
    Note,
    TextFile,
    RtfFile,
    Picture,
};

struct ImportEntry
{
    ImportEntryKind Kind = ImportEntryKind::Note;
    QString PlantName;
    QString MachineName;
    double NoteDay = 0;
    QString Text; // Note: the section's lines, each followed by CR LF
    QString Path; // the other kinds: the resolved file
    int Line = 0; // the tag line (1-based)
};

struct ImportParse
{
    QVector<ImportEntry> Entries;
    QStringList SyntaxErrors; // one line each, as the final message lists them
    // A failure that stops the import (a DATE that is no date, a file that is
    // missing, outside the folder or too large), naming the line; empty when
    // the file was read to its end.
    QString Failure;
};

constexpr qint64 kLargestImportedFile = 64LL * 1024 * 1024;

// Progress in per cent: 5 at the start, 3 more for each pass (a line outside
// a note section, or a whole note section), 100 from 95 on and at the end.
using ImportProgress = std::function<void(int percent)>;

// Reads the import file's bytes; `folder` is the folder of the import file.
ImportParse ParseNoteImport(QByteArrayView bytes, const QString &folder, const ImportProgress &progress = {});

struct NoteImportOutcome
{
    bool Imported = false;   // every entry was handled and the import committed
    QString Failure;         // why nothing was stored (names file and line)
    QStringList SyntaxErrors;
    int Appended = 0;        // entries appended to a note
    int Skipped = 0;         // entries whose plant and machine match no machine
    QStringList FilesRead;   // the FILE, RTF and PICTURE files, in order
};

// Imports the file at `path` into the measurement database `db` in one
// transaction: either every entry is appended (entries for a plant and
// machine that do not exist are skipped), or, after a failure, none is.
NoteImportOutcome ImportNotes(DbConnection &db, const QString &path, const ImportProgress &progress = {});
