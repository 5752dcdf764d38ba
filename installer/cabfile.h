#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtGlobal>

// Reading a cabinet file (Microsoft cabinet format, one cabinet, no set) over
// libmspack: counting, listing, extracting and an XML listing of its entries.
//
// Entry names: the cabinet's backslashes are folder separators, so an entry
// "BIN\a.bin" is reported and extracted as "BIN/a.bin"; names are decoded
// from UTF-8 when the entry says so, otherwise from Windows-1252. A cabinet
// holding a name that could leave its target folder (an absolute name, a ".."
// part, a drive colon, an empty part) is refused whole by every operation
// (error 123), so nothing of it is ever written.
//
// Every operation opens the cabinet, walks it once in cabinet order and
// closes it again; nothing stays open between operations. A failed operation
// returns false (-1, an empty text) and leaves its error in LastError().

// An error as the operations report it: number, source and text.
struct CabError
{
    quint32 Number = 0;
    QString Source;
    QString Description;
};

class CabFile : public QObject
{
    Q_OBJECT

public:
    // The error of an operation started without CabName.
    static constexpr quint32 NoCabNameError = 0x800407A4u;

    explicit CabFile(QObject *parent = nullptr);

    // Full path of the cabinet file; every operation needs it set.
    QString CabName;

    // The number of entries, counted afresh at each call; -1 on failure.
    qint32 FileCount();

    // Extracts every entry whose full name equals `FileToExtract` (without
    // regard to case, "\" and "/" alike), or every entry when it is empty,
    // in one walk in cabinet order. The target of an entry is `OutputPath`
    // (the cabinet's own folder when empty) followed by `OutputFile`, or, when
    // that is empty, by the entry's full name (its folders are created). An
    // entry whose BeforeExtract is cancelled or whose folder cannot be created
    // is skipped without an error. True when the walk succeeded; a file that
    // could not be written whole is removed and fails the walk.
    bool Extract(const QString &FileToExtract, const QString &OutputPath, const QString &OutputFile);

    // Raises FileFound for every entry (empty `FileToInvestigate`), or for the
    // first entry whose full name equals it (without regard to case). True
    // when the walk succeeded.
    bool GetInfo(const QString &FileToInvestigate);

    // The XML listing of every entry, or of the first entry whose name after
    // its last folder separator equals `FileToInvestigate`; an empty text on
    // failure. The five XML characters of names are written as entities.
    QString GetXML(const QString &FileToInvestigate);

    const CabError &LastError() const { return m_error; }

signals:
    // One entry: its name without folder, its date as stored (no time-zone
    // conversion; an invalid date-time when the stored date is not one), its
    // length in bytes and its folder inside the cabinet with a trailing "/"
    // (empty at the top level).
    void FileFound(const QString &FileName, const QDateTime &DateTime, qint64 Size, const QString &Path);
    // Before an entry (its full name) is written; setting Cancel skips it.
    void BeforeExtract(const QString &FileName, bool &Cancel);
    // After an entry was written whole: the full target path.
    void AfterExtract(const QString &FileName);

private:
    struct Walk;
    bool Run(Walk &walk);

    CabError m_error;
};

// Creates the folder `path` and every missing parent; true when the folder
// exists afterwards. One trailing separator is ignored; an empty path is false.
bool CreatePath(const QString &path);

// The text of a system error code as the cabinet operations report it
// (2 "The system cannot find the file specified.", …); "Unknown error." for a
// code without a text.
QString SystemErrorText(quint32 code);

// The system error code that a libmspack error stands for: open 2, read 30,
// write 29, seek 25, memory 8, checksum 23, and 13 for a damaged cabinet
// (signature, format, decompression).
quint32 CabinetErrorCode(int mspackError);

// True when a cabinet entry name (with "/" separators) stays below the folder
// it is extracted into: not empty, relative, without "..", "." or empty
// parts and without a drive colon.
bool IsSafeEntryName(const QString &name);

// A text with &, <, >, " and ' written as XML entities, tab and line breaks
// as character references, and every character XML does not take (other
// control characters, U+FFFE, U+FFFF, a lone surrogate) as U+FFFD: the
// result always stands in an XML document.
QString XmlEscaped(const QString &text);
