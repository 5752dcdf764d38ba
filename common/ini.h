#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// INI files with the semantics of the Windows private-profile functions:
//  - "[name]" starts a section; "key=value" is an entry; lines whose first
//    non-blank character is ";" are comments; every other line is kept as
//    it is and ignored;
//  - section and key names compare without regard to case, blanks around the
//    key, around "=" and at the ends of the value are not part of them;
//  - the first section of a name and the first entry of a key in it count;
//  - writing one key replaces that entry's line (or adds the key after the
//    section's last entry, or the section at the end of the file) and keeps
//    every other line, comment and line ending as it was.
// Files are read as UTF-8 when they are valid UTF-8, otherwise as
// Windows-1252, and are written back in the encoding they came in (UTF-8
// when a new text cannot be written in Windows-1252); files that an
// instrument or another program reads as Windows-1252 can be held to it
// (IniEncoding::Windows1252).

// The longest value a reader gets: the private-profile functions are handed
// a buffer of 255 characters, one of which holds the terminating zero.
constexpr int IniValueMaxLength = 254;

// How the bytes of a file become text and back.
enum class IniEncoding : quint8 {
    // UTF-8 when the bytes are valid UTF-8 (a byte-order mark kept), otherwise
    // Windows-1252; written back in the encoding they came in.
    Detect,
    // Every byte is one Windows-1252 character, whatever the bytes look like,
    // and every line is written back the same way, byte for byte; a
    // character Windows-1252 has no byte for is written as "?".
    Windows1252,
};

class IniDocument
{
public:
    // An empty document; new lines end with `newline`.
    explicit IniDocument(QByteArray newline = QByteArrayLiteral("\r\n"));

    static IniDocument fromBytes(const QByteArray &bytes, IniEncoding encoding = IniEncoding::Detect);
    QByteArray toBytes() const;

    // Reads `path`. A missing file gives an empty document and true; a file
    // that exists but cannot be read gives false (and an empty document).
    bool load(const QString &path, IniEncoding encoding = IniEncoding::Detect);

    // The value of the first entry of `key` in the first section named
    // `section`, blanks removed at both ends; nullopt when the section or the
    // key is missing. Nothing else is changed (no quotes removed, no length
    // limit).
    std::optional<QString> value(const QString &section, const QString &key) const;
    // The same as a view into the document, valid until the document changes.
    std::optional<QStringView> valueView(QStringView section, QStringView key) const;

    // Sets the value of `key` in `section`, adding the key or the section when
    // missing. Returns false (and changes nothing) when a name is empty or
    // holds a character that cannot stand in it (line breaks; "]" in a
    // section name; "=" in a key, or a key beginning with ";" or "["), or when
    // the value holds a line break.
    bool setValue(const QString &section, const QString &key, const QString &value);

    // Names of the sections, and of the keys of the first section named
    // `section`, in file order (first spelling of each).
    QStringList sections() const;
    QStringList keys(const QString &section) const;

    int lineCount() const;

private:
    enum class Kind : quint8 { Other, Section, Entry };
    // "" (the last line of a file without a final line break), "\n", "\r",
    // "\r\n", or newline_ (lines added; newline_ changes only when the
    // document is read, which replaces every line).
    enum class Ending : quint8 { None, Lf, Cr, CrLf, Newline };
    // A file has a line for every few dozen bytes: kept small.
    struct Line
    {
        // The line's text: the range [from, from + length) of text_.
        qsizetype from = 0;
        qint32 length = 0;
        // What the text is, worked out once: the section name or the key
        // and the value, as ranges of the line's text with their blanks left out.
        qint32 nameFrom = 0, nameLength = 0, valueFrom = 0, valueLength = 0;
        Kind kind = Kind::Other;
        Ending ending = Ending::None;
    };
    enum class Encoding { Utf8, Windows1252, Windows1252Only };

    static void classify(Line &line, QStringView text);
    QStringView textOf(const Line &line) const;
    QStringView nameOf(const Line &line) const;
    QByteArrayView endingOf(const Line &line) const;
    // A line of `text` ending with `ending`, its text added to text_.
    Line newLine(const QString &text, Ending ending = Ending::Newline);
    void indexSections(qsizetype sections);
    // The last line of the document; nullptr when there is none.
    Line *lastLine();

    // The block of the first section named `section`; -1 when there is none.
    int findSection(QStringView section) const;
    // The index in `block` of the first entry of `key`; -1 when there is none.
    int findKey(int block, QStringView key) const;

    // The file's text, followed by the texts of the lines changed or added
    // since; lines keep ranges of it, so reading a file makes no text a line.
    QString text_;
    // The lines in blocks: the lines before the first section, then one block
    // for each section, its header line first. A key added to a section
    // moves only the lines of its own block.
    std::vector<std::vector<Line>> blocks_ = std::vector<std::vector<Line>>(1);
    // The block of the first section of each name (names case-folded).
    QHash<QString, int> sectionAt_;
    QByteArray newline_;
    Encoding encoding_ = Encoding::Utf8;
    bool bom_ = false;
};

// Writes `document` to `path` through a temporary file that replaces the old
// file only when it is complete (the old file is never removed first). The
// file gets mode 0600: these files can hold a login. Returns false when the
// file cannot be written.
bool SaveIniDocument(const IniDocument &document, const QString &path);

// The reading rule of the private-profile functions for one key: the value of
// the entry, or `defaultValue` when the file, the section or the key is
// missing (a key present with nothing after "=" gives the empty text); then
// matching quotes around a value removed, the text cut to IniValueMaxLength
// characters and blanks removed at both ends.
QString ReadIniValue(const QString &section, const QString &key, const QString &defaultValue,
                     const QString &filePath);
QString ReadIniValue(const IniDocument &document, const QString &section, const QString &key,
                     const QString &defaultValue);

// Writes one key as the private-profile function does (see IniDocument), the
// file created when missing. Returns false when nothing was written: a name or
// value that cannot stand in the file, a file that exists but cannot be read,
// or a file that cannot be written.
bool WriteIniValue(const QString &section, const QString &key, const QString &value, const QString &filePath);
