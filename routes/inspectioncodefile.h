#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The inspection-code file (".ics"): an INI-style text file in Windows-1252
// with CR LF line ends, 132 lines: "[Header]", "FileType = ICS", a comment
// line, "Records = 64", then for n = 1..64 "[ICnn]" and "String = " + the
// n-th text with blanks removed at both ends.

// "01".."64": the number, two digits at least.
QString Format2(int number);

// The file's bytes for `texts` (the code list in table order; a missing text
// writes "String = " with nothing after it).
QByteArray InspectionCodeFileBytes(const QStringList &texts);

// Writes the file through a temporary file renamed over `path`. False, with
// the system's `reason`, when it cannot be written; an old file stays then.
bool WriteInspectionCodeFile(const QString &path, const QStringList &texts, QString *reason = nullptr);

// What a reader found in a file.
struct InspectionCodeFile
{
    bool Valid = false;  // FileType "ICS" (any case) and Records 64
    QStringList Texts;   // 64 texts, each at most 38 characters (missing ones empty)
};
// Reads the bytes the way private-profile files are read: names without
// regard to case, blanks around names and values ignored, quotes around a
// value removed, the first section and key of a name counting, values cut
// to 254 characters; FileType, Records and each text taken from their first
// 38 characters.
InspectionCodeFile ReadInspectionCodeFile(const QByteArray &bytes);
