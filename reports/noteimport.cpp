/*
 * Turns a text file of bracketed tags into machine notes. ParseNoteImport works on the text and
 * the file system only and yields entries, each stamped with the plant, machine and day in force
 * at its line. ImportNotes then looks up each machine, lets BuildEntry render the entry into a
 * document and appends that to the machine's notes. All appends share one transaction, so the
 * first failing entry ends the import before Commit. A tag without its closing bracket is merely
 * collected as a syntax error, while a bad date or file name fails the whole import.
 */
#include "reports/noteimport.h"

#include "common/messages.h"
#include "common/rtf.h"
#include "common/userdates.h"
#include "database/connection.h"
#include "database/hierarchypicture.h"
#include "database/hierarchytransaction.h"
#include "database/machinenotes.h"
#include "database/measurementcommon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTextCursor>
#include <QTextDocument>

#include <optional>

namespace {

// Splits at CR LF, a lone CR or a lone LF. Empty lines are kept, so index + 1 is the line number
// used in messages; a final line break adds no extra line: "a\r\n\r\nb\n" gives "a", "" and "b".
QStringList SplitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << text.mid(start, i - start);
        // The LF of a CR LF pair is skipped, or each such break would add an empty line and shift
        // the line numbers.
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

// The day of a DATE value: the locale's short date, else an ISO date.
std::optional<double> ImportDay(const QString &value)
{
    QDate date = ReadShortDate(value);
    if (!date.isValid())
        date = QDate::fromString(value, Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    return DateTimeToSerial(QDateTime(date, QTime(0, 0)));
}

// The file a FILE, RTF or PICTURE value names, or the reason it cannot be read.
struct ResolvedPath
{
    QString Path;
    QString Failure;
};
// Fills exactly one of the two members. The checks run in order: existence first, since a missing
// file has no canonical path, then location, kind and size.
ResolvedPath Resolve(const QString &value, const QString &folder)
{
    QString relative = value;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString base = QFileInfo(folder).canonicalFilePath();
    const QString path = QDir::cleanPath(QDir(folder).absoluteFilePath(relative));
    const QFileInfo info(path);
    if (relative.isEmpty() || !info.exists())
        return {QString(), QStringLiteral("the file %1 does not exist").arg(QDir::toNativeSeparators(path))};
    const QString real = info.canonicalFilePath();
    // Both sides are canonical, so ".." and symbolic links are already resolved. The added slash
    // keeps a sibling out: with base /data/in, /data/in2/a.txt does not match. An empty base must
    // be refused separately, because "/" alone would match any absolute Unix path.
    if (base.isEmpty() || !real.startsWith(base + QLatin1Char('/')))
        return {QString(), QStringLiteral("the file %1 lies outside the folder of the import file")
                               .arg(QDir::toNativeSeparators(path))};
    if (!QFileInfo(real).isFile())
        return {QString(), QStringLiteral("%1 is not a file").arg(QDir::toNativeSeparators(path))};
    if (QFileInfo(real).size() > kLargestImportedFile)
        return {QString(), QStringLiteral("the file %1 is too large (more than 64 MB)").arg(QDir::toNativeSeparators(path))};
    return {real, QString()};
}

// Compares only the bracket and three letters, without case or leading blanks. A note line such as
// "[Data 5]" therefore ends the section, while "[x]" remains note text.
bool StopsNoteSection(const QString &line)
{
    const QString head = line.trimmed().toUpper();
    for (const char *stop : {"[END", "[DAT", "[NOT", "[MAC", "[PLA", "[FIL", "[RTF", "[PIC"})
        if (head.startsWith(QLatin1String(stop)))
            return true;
    return false;
}

QString LineText(int line)
{
    return QStringLiteral("line %1").arg(line);
}

std::optional<QByteArray> ReadWhole(const QString &path, QString &failure)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        failure = QStringLiteral("%1 cannot be read: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return std::nullopt;
    }
    // Asking for one byte more than the limit reveals an oversized file without loading all of it,
    // even if it grew after Resolve checked its size.
    QByteArray bytes = file.read(kLargestImportedFile + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > kLargestImportedFile) {
        failure = QStringLiteral("%1 cannot be read whole").arg(QDir::toNativeSeparators(path));
        return std::nullopt;
    }
    return bytes;
}

// The content of one entry in `doc`; false with `failure` when it cannot be built.
bool BuildEntry(const ImportEntry &entry, QTextDocument &doc, QString &failure)
{
    QTextCursor cursor(&doc);
    if (entry.Kind == ImportEntryKind::Note) {
        QTextCharFormat size;
        size.setFontPointSize(10);
        cursor.setCharFormat(size);
        QString text = entry.Text;
        // ParseNoteImport puts a CR LF after every line, and the loop removes all of them at the
        // end, so blank lines closing a section are dropped too.
        while (text.endsWith(QLatin1String("\r\n")))
            text.chop(2); // the section's last line break closes it
        InsertRtf(cursor, text.toUtf8());
        return true;
    }
    if (entry.Kind == ImportEntryKind::Picture) {
        const QImage picture = LoadPictureScaled(entry.Path, &failure);
        if (picture.isNull())
            return false;
        InsertPicture(cursor, picture);
        return true;
    }
    const std::optional<QByteArray> bytes = ReadWhole(entry.Path, failure);
    if (!bytes)
        return false;
    // An RTF entry whose file is not RTF falls through and is inserted as plain text, as a FILE
    // entry is whatever it contains.
    if (entry.Kind == ImportEntryKind::RtfFile && IsRtf(*bytes)) {
        // The trial read goes into a scratch document, so a damaged file is refused before
        // anything of it reaches the note.
        QTextDocument check;
        const RtfReadResult read = ReadRtf(check, *bytes);
        if (!read.Warnings.isEmpty()) {
            failure = QStringLiteral("%1 is damaged: %2")
                          .arg(QDir::toNativeSeparators(entry.Path), read.Warnings.join(QStringLiteral("; ")));
            return false;
        }
        InsertRtf(cursor, *bytes);
        return true;
    }
    // The pairs must be replaced first; replacing lone CRs first would turn each CR LF into two
    // line breaks.
    cursor.insertText(DecodeText8Bit(*bytes).replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    return true;
}

// A picture has no plain text but appears in the raw text as an object replacement character, so a
// note holding just a picture does not count as blank.
bool IsBlank(const QTextDocument &doc)
{
    return doc.toPlainText().trimmed().isEmpty() && !doc.toRawText().contains(QChar::ObjectReplacementCharacter);
}

} // namespace

// On a failure the entries gathered so far are still in the result, so the caller must test
// Failure before using them.
ImportParse ParseNoteImport(QByteArrayView bytes, const QString &folder, const ImportProgress &progress)
{
    ImportParse parse;
    int percent = 5;
    const auto report = [&](int value) {
        if (progress)
            progress(value);
    };
    report(0);
    report(percent);
    const QStringList lines = SplitLines(DecodeText8Bit(bytes));
    QString plant, machine;
    double day = 0;
    qsizetype i = 0;
    while (i < lines.size()) {
        // Counts passes of this loop, not the share of the file read: 8, 11 and so on up to 95,
        // then 100 for the rest. Lines taken in by a note section do not count.
        percent = percent >= 95 ? 100 : percent + 3;
        report(percent);
        const int lineNumber = static_cast<int>(i) + 1;
        const QString trimmed = lines.at(i).trimmed();
        ++i;
        if (!trimmed.startsWith(QLatin1Char('[')))
            continue;
        const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
        if (close < 0) {
            parse.SyntaxErrors << GetMessageText(QStringLiteral("Syntax error(Missing ']') in line"), 231)
                    + QStringLiteral(" %1: ").arg(lineNumber) + trimmed;
            continue;
        }
        const QString tag = trimmed.mid(1, close - 1).toUpper();
        const QString value = trimmed.mid(close + 1).trimmed();
        ImportEntry entry;
        // Plant, machine and day carry over from tag to tag. A new PLANT leaves the machine name
        // as it was until the next MACHINE, and an entry ahead of any DATE gets day 0.
        entry.PlantName = plant;
        entry.MachineName = machine;
        entry.NoteDay = day;
        entry.Line = lineNumber;
        if (tag == QLatin1String("PLANT")) {
            plant = value;
        } else if (tag == QLatin1String("MACHINE")) {
            machine = value;
        } else if (tag == QLatin1String("DATE")) {
            const std::optional<double> read = ImportDay(value);
            if (!read) {
                parse.Failure = QStringLiteral("%1: \"%2\" is no date").arg(LineText(lineNumber), value);
                return parse;
            }
            day = *read;
        } else if (tag == QLatin1String("NOTE")) {
            entry.Kind = ImportEntryKind::Note;
            while (i < lines.size() && !StopsNoteSection(lines.at(i)))
                entry.Text += lines.at(i++) + QStringLiteral("\r\n");
            // Only an END line is consumed here. Any other line that stopped the section stays in
            // place for the outer loop to read as the next tag.
            if (i < lines.size() && lines.at(i).trimmed().toUpper().startsWith(QLatin1String("[END")))
                ++i;
            parse.Entries << entry;
        } else if (tag == QLatin1String("FILE") || tag == QLatin1String("RTF") || tag == QLatin1String("PICTURE")) {
            entry.Kind = tag == QLatin1String("FILE") ? ImportEntryKind::TextFile
                : tag == QLatin1String("RTF")         ? ImportEntryKind::RtfFile
                                                      : ImportEntryKind::Picture;
            const ResolvedPath resolved = Resolve(value, folder);
            if (!resolved.Failure.isEmpty()) {
                parse.Failure = QStringLiteral("%1: %2").arg(LineText(lineNumber), resolved.Failure);
                return parse;
            }
            entry.Path = resolved.Path;
            parse.Entries << entry;
        }
    }
    report(100);
    return parse;
}

NoteImportOutcome ImportNotes(DbConnection &db, const QString &path, const ImportProgress &progress)
{
    NoteImportOutcome outcome;
    const QString shown = QDir::toNativeSeparators(path);
    QString failure;
    const std::optional<QByteArray> bytes = ReadWhole(path, failure);
    if (!bytes) {
        outcome.Failure = failure;
        return outcome;
    }
    const ImportParse parse = ParseNoteImport(*bytes, QFileInfo(path).absolutePath(), progress);
    outcome.SyntaxErrors = parse.SyntaxErrors;
    if (!parse.Failure.isEmpty()) {
        outcome.Failure = QStringLiteral("%1, %2. Nothing was imported.").arg(shown, parse.Failure);
        return outcome;
    }
    // Resets Appended because the notes counted so far were not committed; Skipped and FilesRead
    // keep their values.
    const auto stop = [&](const ImportEntry &entry, const QString &why) {
        outcome.Failure = QStringLiteral("%1, %2: %3. Nothing was imported.").arg(shown, LineText(entry.Line), why);
        outcome.Appended = 0;
        return outcome;
    };
    // Opened only after the parse succeeded. Each early return below leaves before Commit, which
    // is what "Nothing was imported" rests on.
    HierarchyTransaction transaction(db);
    for (const ImportEntry &entry : parse.Entries) {
        const DbResult<qint32> machine = FindMachineByNames(db, entry.PlantName, entry.MachineName);
        if (!machine)
            return stop(entry, DbErrorText(machine.Error()));
        // Id 0 means that no machine has these names; the entry is counted and the import goes on,
        // unlike a failed lookup.
        if (*machine == 0) {
            ++outcome.Skipped;
            continue;
        }
        // Noted before the content is built, so the list also holds files whose entry turns out
        // blank or fails.
        if (!entry.Path.isEmpty())
            outcome.FilesRead << entry.Path;
        QTextDocument doc;
        if (!BuildEntry(entry, doc, failure))
            return stop(entry, failure);
        // A blank entry counts neither as appended nor as skipped.
        if (IsBlank(doc))
            continue;
        const WriteOutcome appended = AppendMachineNote(db, *machine, entry.NoteDay, doc);
        if (!appended.IsWritten())
            return stop(entry, appended.Reason);
        ++outcome.Appended;
    }
    if (!transaction.Commit()) {
        outcome.Failure = QStringLiteral("%1: the notes were not stored: %2").arg(shown, DbErrorText(FailureOf(db)));
        outcome.Appended = 0;
        return outcome;
    }
    // Means that the commit succeeded, even when every entry was skipped or blank and Appended is
    // 0.
    outcome.Imported = true;
    return outcome;
}
