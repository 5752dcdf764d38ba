/*
 * Counts, lists, extracts and describes as XML the entries of a single cabinet through libmspack.
 * Each public operation fills a Walk with its mode and filter and hands it to Run, which opens the
 * cabinet, checks all entry names and then visits the entries in order. Results come back through
 * signals, through the Walk's tally or XML text, or as files on disk. A failure ends the walk and
 * is kept in `m_error`, which the next run clears. The free functions at the end supply paths,
 * error codes and texts, the name check and the XML escaping.
 */
#include "installer/cabfile.h"

#include "common/rtf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <mspack.h>

#include <memory>
#include <vector>

namespace {

constexpr quint32 kInvalidData = 13;
constexpr quint32 kBadName = 123;
constexpr qint64 kHeaderSize = 36;

const QString kSource = QStringLiteral("CabFile");

QString classErrorText(quint32 number)
{
    if (number == CabFile::NoCabNameError)
        return QStringLiteral("You must set the CabName property before taking any action on the CabFile object.");
    return QStringLiteral("Unknown error.");
}

// An entry's name with "/" separators, decoded as its attributes say.
QString entryName(const mscabd_file &file)
{
    const QByteArray raw(file.filename);
    QString name;
    if ((file.attribs & MSCAB_ATTRIB_UTF_NAME) != 0) {
        name = QString::fromUtf8(raw);
    } else {
        name.reserve(raw.size());
        for (const char c : raw)
            name.append(Windows1252ToChar(static_cast<quint8>(c)));
    }
    // The separators are unified after decoding, because the name check, the filters and the
    // splitting all look only for "/".
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return name;
}

QDateTime entryDate(const mscabd_file &file)
{
    const QDate day(file.date_y, file.date_m, file.date_d);
    const QTime time(file.time_h, file.time_m, file.time_s);
    // A stored day or time that does not exist, such as month 0, becomes an invalid date-time and
    // does not fail the walk.
    if (!day.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(day, time);
}

QString withSeparator(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Everything up to and including the last "/", and the rest.
std::pair<QString, QString> splitName(const QString &name)
{
    // "BIN/a.bin" is cut at 3 into "BIN/" and "a.bin". Without a separator the index is -1, so the
    // folder is empty and the whole name is the rest.
    const qsizetype cut = name.lastIndexOf(QLatin1Char('/'));
    return {name.left(cut + 1), name.mid(cut + 1)};
}

// `content` goes in as it is so that elements can be nested; plain text must be escaped by the
// caller. The attribute value is escaped here, including the apostrophe that delimits it.
QString xmlElement(const QString &content, const QString &tag, const QString &attribute = QString(),
                   const QString &value = QString())
{
    QString text = QLatin1Char('<') + tag;
    if (!attribute.isEmpty())
        text += QLatin1Char(' ') + attribute + QStringLiteral(" = '") + XmlEscaped(value) + QLatin1Char('\'');
    return text + QLatin1Char('>') + content + QStringLiteral("</") + tag + QLatin1Char('>');
}

// Owns the decompressor and the opened cabinet, and releases them on every return from Run. The
// cabinet is closed first, since closing it needs the decompressor.
struct Decompressor
{
    mscab_decompressor *d = mspack_create_cab_decompressor(nullptr);
    mscabd_cabinet *cab = nullptr;
    ~Decompressor()
    {
        if (d != nullptr) {
            if (cab != nullptr)
                d->close(d, cab);
            mspack_destroy_cab_decompressor(d);
        }
    }
};

} // namespace

enum class WalkMode { Count, Info, Extract, Xml };

// The state of one operation: mode, filter and targets go in, tally and XML text come out. Because
// it lives on the caller's stack, nothing of a walk remains in the object except the error.
struct CabFile::Walk
{
    WalkMode Mode = WalkMode::Count;
    QString Source = kSource;
    QString Filter;
    QString TargetFolder;
    QString TargetFile;
    qint32 Tally = 0;
    QString XmlText;
};

CabFile::CabFile(QObject *parent) : QObject(parent) {}

// Does the work of all four operations. Everything that can refuse the cabinet as a whole comes
// before the loop; inside the loop only a failed extraction returns false.
bool CabFile::Run(Walk &walk)
{
    m_error = CabError();
    auto fail = [&](quint32 number, const QString &text) {
        m_error = CabError{number, walk.Source, text};
        return false;
    };
    if (CabName.isEmpty())
        return fail(NoCabNameError, classErrorText(NoCabNameError));

    // Shorter than a cabinet's header: no cabinet at all (libmspack would call it a failed read).
    const QFileInfo file(CabName);
    if (file.isFile() && file.size() < kHeaderSize)
        return fail(kInvalidData, SystemErrorText(kInvalidData));

    Decompressor mspack;
    if (mspack.d == nullptr)
        return fail(8, SystemErrorText(8));
    const QByteArray cabPath = QFile::encodeName(CabName);
    mspack.cab = mspack.d->open(mspack.d, cabPath.constData());
    if (mspack.cab == nullptr) {
        const quint32 code = CabinetErrorCode(mspack.d->last_error(mspack.d));
        return fail(code, SystemErrorText(code));
    }
    // A part of a cabinet set cannot be read alone.
    if ((mspack.cab->flags & (MSCAB_HDR_PREVCAB | MSCAB_HDR_NEXTCAB)) != 0 || mspack.cab->next != nullptr)
        return fail(kInvalidData, SystemErrorText(kInvalidData));

    // Every name is checked before anything is reported or written.
    std::vector<std::pair<mscabd_file *, QString>> entries;
    for (mscabd_file *file = mspack.cab->files; file != nullptr; file = file->next) {
        QString name = entryName(*file);
        if (!IsSafeEntryName(name))
            return fail(kBadName, SystemErrorText(kBadName));
        entries.emplace_back(file, std::move(name));
    }

    // Taken before the first signal is emitted, so a slot that changes CabName does not move the
    // targets of the running walk.
    const QString cabFolder = QFileInfo(CabName).absolutePath();
    for (const auto &[file, name] : entries) {
        const auto [folder, leaf] = splitName(name);
        switch (walk.Mode) {
        case WalkMode::Count:
            ++walk.Tally;
            break;
        case WalkMode::Info:
            if (walk.Filter.isEmpty() || walk.Filter.compare(name, Qt::CaseInsensitive) == 0) {
                emit FileFound(leaf, entryDate(*file), qint64(file->length), folder);
                // With a filter the first match ends the walk, so a second entry of the same name
                // is not reported.
                if (!walk.Filter.isEmpty())
                    return true;
            }
            break;
        case WalkMode::Xml:
            // Here the filter is compared with the name after the last "/", whereas Info and
            // Extract compare the full name.
            if (walk.Filter.isEmpty() || walk.Filter.compare(leaf, Qt::CaseInsensitive) == 0) {
                // The date text follows the default locale, so the same cabinet can give different
                // text on another system. An invalid date gives an empty element.
                const QString date = QLocale().toString(entryDate(*file), QLocale::ShortFormat);
                walk.XmlText += xmlElement(xmlElement(XmlEscaped(name), QStringLiteral("FULLNAME"))
                                               + xmlElement(XmlEscaped(leaf), QStringLiteral("NAME"))
                                               + xmlElement(XmlEscaped(date), QStringLiteral("DATE"))
                                               + xmlElement(QString::number(file->length), QStringLiteral("SIZE"))
                                               + xmlElement(XmlEscaped(folder), QStringLiteral("PATH")),
                                           QStringLiteral("FILE"))
                                + QStringLiteral("\r\n");
                if (!walk.Filter.isEmpty())
                    return true;
            }
            break;
        case WalkMode::Extract: {
            // There is no return after a match, so every entry whose name equals the filter is
            // extracted.
            if (!walk.Filter.isEmpty() && walk.Filter.compare(name, Qt::CaseInsensitive) != 0)
                break;
            // Starts as false, so an entry is extracted when no slot is connected. The answer is
            // read right after the emit, so the slot has to run directly and not through a queued
            // connection.
            bool cancel = false;
            emit BeforeExtract(name, cancel);
            if (cancel)
                break;
            const QString base = walk.TargetFolder.isEmpty() ? cabFolder : walk.TargetFolder;
            // With the folder "/tmp/out" and the entry "BIN/a.bin" the target is
            // "/tmp/out/BIN/a.bin". A given target file replaces the entry's whole name, including
            // its folder.
            const QString target =
                QDir::cleanPath(withSeparator(base) + (walk.TargetFile.isEmpty() ? name : walk.TargetFile));
            if (!CreatePath(QFileInfo(target).absolutePath()))
                break;
            const int result = mspack.d->extract(mspack.d, file, QFile::encodeName(target).constData());
            if (result != MSPACK_ERR_OK) {
                // Removes what a broken extraction left behind. Files extracted earlier in the
                // same walk stay on disk.
                QFile::remove(target);
                const quint32 code = CabinetErrorCode(result);
                return fail(code, SystemErrorText(code));
            }
            emit AfterExtract(target);
            break;
        }
        }
    }
    // Also reached when no entry matched the filter, so true means that the walk ran through, not
    // that something was found.
    return true;
}

qint32 CabFile::FileCount()
{
    Walk walk;
    walk.Mode = WalkMode::Count;
    // A cabinet without entries gives 0, which -1 keeps apart from a failure.
    return Run(walk) ? walk.Tally : -1;
}

bool CabFile::Extract(const QString &FileToExtract, const QString &OutputPath, const QString &OutputFile)
{
    Walk walk;
    walk.Mode = WalkMode::Extract;
    // Brings the filter to the form of the decoded names: "BIN\a.bin" becomes "BIN/a.bin".
    walk.Filter = QString(FileToExtract).replace(QLatin1Char('\\'), QLatin1Char('/'));
    walk.TargetFolder = OutputPath;
    walk.TargetFile = OutputFile;
    return Run(walk);
}

bool CabFile::GetInfo(const QString &FileToInvestigate)
{
    Walk walk;
    walk.Mode = WalkMode::Info;
    walk.Source = kSource + QStringLiteral(".GetInfo");
    walk.Filter = QString(FileToInvestigate).replace(QLatin1Char('\\'), QLatin1Char('/'));
    return Run(walk);
}

QString CabFile::GetXML(const QString &FileToInvestigate)
{
    Walk walk;
    walk.Mode = WalkMode::Xml;
    walk.Source = kSource + QStringLiteral(".GetXML");
    // Stays unconverted because it is compared with a name that has no folder. A filter containing
    // a folder matches nothing and gives an empty FILES element.
    walk.Filter = FileToInvestigate;
    if (!Run(walk))
        return QString();
    return QStringLiteral("<?xml version=\"1.0\"?>")
           + xmlElement(xmlElement(walk.XmlText, QStringLiteral("FILES")), QStringLiteral("CABFILE"),
                        QStringLiteral("CABFILENAME"), CabName);
}

bool CreatePath(const QString &path)
{
    if (path.isEmpty())
        return false;
    QString folder = path;
    // The size test keeps the root "/" from being shortened to an empty path.
    if (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    // The second test asks the file system for the result itself, so the answer is true only if a
    // folder really stands there.
    return QDir().mkpath(folder) && QFileInfo(folder).isDir();
}

QString SystemErrorText(quint32 code)
{
    // Every code that CabinetErrorCode returns has its text here, as do 8 and 123, which Run
    // reports itself. A code newly added there needs a case here, otherwise its description is
    // "Unknown error.".
    switch (code) {
    case 2: return QStringLiteral("The system cannot find the file specified.");
    case 3: return QStringLiteral("The system cannot find the path specified.");
    case 4: return QStringLiteral("The system cannot open the file.");
    case 5: return QStringLiteral("Access is denied.");
    case 8: return QStringLiteral("Not enough storage is available to process this command.");
    case 13: return QStringLiteral("Invalid data.");
    case 14: return QStringLiteral("Not enough storage is available to complete this operation.");
    case 15: return QStringLiteral("The system cannot find the drive specified.");
    case 19: return QStringLiteral("The media is write protected.");
    case 20: return QStringLiteral("The system cannot find the device specified.");
    case 21: return QStringLiteral("The device is not ready.");
    case 23: return QStringLiteral("Data error (cyclic redundancy check).");
    case 25: return QStringLiteral("The drive cannot locate a specific area or track on the disk.");
    case 26: return QStringLiteral("The specified disk or diskette cannot be accessed.");
    case 27: return QStringLiteral("The drive cannot find the sector requested.");
    case 29: return QStringLiteral("The system cannot write to the specified device.");
    case 30: return QStringLiteral("The system cannot read from the specified device.");
    case 31: return QStringLiteral("A device attached to the system is not functioning.");
    case 32: return QStringLiteral("The process cannot access the file because it is being used by another process.");
    case 33:
        return QStringLiteral(
            "The process cannot access the file because another process has locked a portion of the file.");
    case 39: return QStringLiteral("The disk is full.");
    case 82: return QStringLiteral("The directory or file cannot be created.");
    case 111: return QStringLiteral("The file name is too long.");
    case 112: return QStringLiteral("There is not enough space on the disk.");
    case 123: return QStringLiteral("The filename, directory name, or volume label syntax is incorrect.");
    default: return QStringLiteral("Unknown error.");
    }
}

// Meant for failures only: MSPACK_ERR_OK has no case and would come out as 13, so Run tests an
// extraction's result before converting it.
quint32 CabinetErrorCode(int mspackError)
{
    switch (mspackError) {
    case MSPACK_ERR_OPEN: return 2;
    case MSPACK_ERR_READ: return 30;
    case MSPACK_ERR_WRITE: return 29;
    case MSPACK_ERR_SEEK: return 25;
    case MSPACK_ERR_NOMEMORY: return 8;
    case MSPACK_ERR_CHECKSUM: return 23;
    default: return kInvalidData;
    }
}

// Expects "/" as the separator and does not look for backslashes, so a name has to pass through
// entryName first.
bool IsSafeEntryName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char(':'))
        || name.contains(QChar(0)))
        return false;
    const QStringList parts = name.split(QLatin1Char('/'));
    for (const QString &part : parts) {
        // Whole parts are compared, so "a..b" is accepted while "a/../b" is refused. An empty part
        // comes from a doubled or trailing separator, as in "a//b" or "a/".
        if (part.isEmpty() || part == QStringLiteral(".") || part == QStringLiteral(".."))
            return false;
    }
    return true;
}

QString XmlEscaped(const QString &text)
{
    QString escaped = text.toHtmlEscaped(); // &, <, >, "
    // Must follow the HTML escaping; the other way round, the "&" of "&apos;" would itself be
    // escaped to "&amp;apos;".
    escaped.replace(QLatin1Char('\''), QStringLiteral("&apos;"));
    // XML takes no other control character, not even as a reference; tab and
    // line breaks are written as references so that they keep in attributes.
    QString out;
    out.reserve(escaped.size());
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        const QChar c = escaped[i];
        const char16_t u = c.unicode();
        // A character above U+FFFF is two units, such as D83D DE00. Both are copied together and
        // the index moves past the second, so that only an unpaired half reaches the replacement
        // below.
        if (c.isHighSurrogate() && i + 1 < escaped.size() && escaped[i + 1].isLowSurrogate()) {
            out += c;
            out += escaped[++i];
        } else if (u == u'\t' || u == u'\n' || u == u'\r') {
            // Added after the escaping, so the "&" of the reference stays as it is; a tab becomes
            // "&#9;".
            out += QStringLiteral("&#%1;").arg(int(u));
        } else if (u < 0x20 || u == 0xFFFE || u == 0xFFFF || c.isSurrogate()) {
            out += QChar(QChar::ReplacementCharacter);
        } else {
            out += c;
        }
    }
    return out;
}
