/*
 * Loads a manual route file into one shared state and writes single entries back as the user makes
 * them. ManualRoutePath and RouteRecordCount must be set in that state before LoadManualRouteFile,
 * which replaces the header and the records. The Save functions check the input, change one key in
 * the file and only then update the memory, so a failed write leaves the state as it was.
 * CheckManualRouteFile works on a path of its own and does not touch the state.
 */
#include "routes/manual/manualroute.h"

#include "common/formats.h"
#include "common/ini.h"
#include "routes/manual/manualroutefile.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <optional>

namespace {

const QString kHeader = QStringLiteral("Header");

QString Fixed64(const QString &text)
{
    // Shorter texts are filled with blanks and longer ones cut, so the result has exactly 64
    // characters.
    return text.leftJustified(64, QLatin1Char(' '), true);
}

QString WithDecimalSign(QString text)
{
    if (ModManualRoute().DecimalComma)
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

// Writes one key into the open file: read anew (another program may have
// changed it since), the key set in place, the whole written beside it and
// renamed over it.
bool WriteRouteKey(const QString &section, const QString &key, const QString &value)
{
    const QString path = ModManualRoute().ManualRoutePath.trimmed();
    // An entry never creates the file: if it has gone since loading, the write fails.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    IniDocument file;
    if (!file.load(path, IniEncoding::Windows1252) || !file.setValue(section, key, value))
        return false;
    return SaveIniDocument(file, path);
}

} // namespace

ManualRouteRecord *ManualRouteState::Record(qint32 n)
{
    // Records count from 1. The pointer leads into RouteRecords and is invalid once the route is
    // loaded again.
    if (n < 1 || n > RouteRecords.size())
        return nullptr;
    return &RouteRecords[n - 1];
}

ManualRouteState &ModManualRoute()
{
    // Created at the first call and shared by all callers; there is no lock for its members.
    static ManualRouteState state;
    return state;
}

// Returns 0 for a usable file, 99 for one of another type and 2 when it cannot be read or has no
// usable record count. `records` is set only with 0.
quint8 CheckManualRouteFile(const QString &path, qint16 &records)
{
    if (path.trimmed().isEmpty())
        return 2;
    QFile input(path);
    if (!QFileInfo(path).isFile() || !input.open(QIODevice::ReadOnly))
        return 2;
    const QByteArray bytes = input.readAll();
    if (input.error() != QFileDevice::NoError)
        return 2;
    // The header comes first: the lines before the next section are enough
    // (a line beginning with "[" always starts a section).
    qsizetype end = bytes.size();
    // Looks for the second section. A "[" inside a value is passed over because no line end stands
    // before it. In "[Header]", a line "Note=a[1]" and then "[R]", the cut falls before "[R]".
    if (const qsizetype header = bytes.indexOf('['); header >= 0)
        for (qsizetype at = bytes.indexOf('[', header + 1); at > 0; at = bytes.indexOf('[', at + 1))
            if (bytes[at - 1] == '\n' || bytes[at - 1] == '\r') {
                end = at;
                break;
            }
    IniDocument file = IniDocument::fromBytes(bytes.left(end), IniEncoding::Windows1252);
    // The header was not in the first section, so the whole file is parsed after all.
    if (!file.sections().contains(kHeader, Qt::CaseInsensitive))
        file = IniDocument::fromBytes(bytes, IniEncoding::Windows1252);
    if (!IsManualRouteFileType(file))
        return 99;
    const auto count = ManualRouteRecords(file);
    if (!count)
        return 2;
    records = qint16(*count);
    return 0;
}

ManualRouteLoad LoadManualRouteFile()
{
    ManualRouteState &state = ModManualRoute();
    ManualRouteLoad result;
    const QString path = state.ManualRoutePath.trimmed();
    // Returns without a message, with the state untouched; only a file that exists but does not
    // load gets a message.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return result;
    IniDocument file;
    if (!file.load(path, IniEncoding::Windows1252)) {
        result.Message = ManualRouteFileMessage(path, QStringLiteral("cannot be opened!"));
        return result;
    }
    const auto read = [&file](const QString &section, const QString &key, const QString &defaultValue) {
        return ReadIniValue(file, section, key, defaultValue);
    };

    bool repaired = false;
    ManualRouteHeader header;
    // A date or time that does not read is today's, the current one, written back.
    if (const auto date = ParseRouteDate(read(kHeader, QStringLiteral("Date"), QString()))) {
        header.Date = *date;
    } else {
        header.Date = QDate::currentDate();
        // setValue stands on the left of ||, so it runs even when something was repaired before.
        // With the operands swapped, later repairs would be skipped.
        repaired = file.setValue(kHeader, QStringLiteral("Date"),
                                 QStringLiteral("%1/%2/%3").arg(header.Date.year()).arg(header.Date.month()).arg(header.Date.day()))
                   || repaired;
    }
    if (const auto time = ParseRouteTime(read(kHeader, QStringLiteral("Time"), QString()))) {
        header.Time = *time;
    } else {
        const QTime now = QTime::currentTime();
        // Milliseconds are dropped, so the header holds the same time as the text written back.
        header.Time = QTime(now.hour(), now.minute(), now.second());
        repaired = file.setValue(kHeader, QStringLiteral("Time"),
                                 QStringLiteral("%1:%2:%3").arg(header.Time.hour()).arg(header.Time.minute()).arg(header.Time.second()))
                   || repaired;
    }
    header.RouteName = Fixed64(read(kHeader, QStringLiteral("RouteName"), QString()));
    // Every record the header counts is read; a record whose section is
    // missing gets one, with its PointID, LastValue and ActualValue.
    header.Records = state.RouteRecordCount;
    header.DatabaseID = read(kHeader, QStringLiteral("DatabaseID"), QString());
    header.DataBaseName = Fixed64(read(kHeader, QStringLiteral("DataBaseName"), QString()));
    header.RouteID = read(kHeader, QStringLiteral("RouteID"), QString());

    // Used as the default when reading, it tells a missing key from one that is there but empty.
    const QString marker = MissingKeyMarker();
    const QString unknown = QStringLiteral("(unknown)");
    QList<ManualRouteRecord> records;
    // A negative count reserves nothing, and the loop below then reads no record.
    records.reserve(std::max(header.Records, 0));
    for (qint32 i = 1; i <= header.Records; ++i) {
        const QString section = ManualRouteRecordSection(i);
        const auto key = [&](const QString &name) { return read(section, name, marker); };
        const auto writeBack = [&](const QString &name, const QString &value) {
            repaired = file.setValue(section, name, value) || repaired;
        };
        ManualRouteRecord r;
        const auto name = [&](const QString &keyName) {
            const QString text = key(keyName);
            if (text != marker)
                return text;
            // A missing name marks the record but is not written back, so the file keeps lacking
            // it.
            r.Wrong = true;
            return unknown;
        };
        r.Plant = name(QStringLiteral("Plant"));
        r.Machine = name(QStringLiteral("Machine"));
        const QString pointId = key(QStringLiteral("PointID"));
        bool pointOk = false;
        r.PointID = pointId.toInt(&pointOk);
        // The marker for a missing key does not convert either, so a missing PointID and an
        // unreadable one both become 0.
        if (!pointOk) {
            r.PointID = 0;
            writeBack(QStringLiteral("PointID"), QStringLiteral("0"));
        }
        // A 0 that was already in the file counts as corrupted, just like one filled in above.
        r.Corrupted = r.PointID == 0;
        r.Point = name(QStringLiteral("Point"));

        const QString last = key(QStringLiteral("LastValue"));
        if (last == marker) {
            // Only a missing key makes the record wrong; an unreadable value is replaced in the
            // file without that mark. LastValue keeps its initial value in both cases.
            r.Wrong = true;
            writeBack(QStringLiteral("LastValue"), QStringLiteral("-1"));
        } else if (const auto value = CsngE(last)) {
            r.LastValue = *value;
        } else {
            // Not a number, an empty value included.
            writeBack(QStringLiteral("LastValue"), QStringLiteral("-1"));
        }
        const QString actual = key(QStringLiteral("ActualValue"));
        if (actual == marker) {
            r.Wrong = true;
            writeBack(QStringLiteral("ActualValue"), QStringLiteral("-99"));
        } else {
            bool ok = true;
            // Three outcomes: no number (ok is false), a number, or a valid text that stands for
            // no measurement. The last leaves ActualValue at its initial value and the file as it
            // is.
            const auto measured = MeasuredValueOf(actual, &ok);
            // An empty value is no number either: it becomes "not measured".
            if (!ok || actual.isEmpty())
                writeBack(QStringLiteral("ActualValue"), QStringLiteral("-99"));
            else if (measured)
                r.ActualValue = *measured;
        }
        r.Measured = r.ActualValue != UnmeasuredValue ? 1 : 0;
        r.Unit = key(QStringLiteral("Unit"));
        // The "?" is for display only and does not go into the file.
        if (r.Unit == marker) {
            r.Wrong = true;
            r.Unit = QStringLiteral("?");
        }
        // A missing comment keeps the marker as its text. SaveRouteComment recognises it and
        // refuses to store a comment for such a record.
        r.UserComments = key(QStringLiteral("UserComments"));
        records << std::move(r);
    }
    // The keys filled in go into the file in one write; a file that cannot
    // be written is still shown (each entry then reports its own failure).
    if (repaired)
        SaveIniDocument(file, path);
    // The state changes only here, after everything has been read. Pointers obtained from Record()
    // before this are no longer valid.
    state.RouteHeader = header;
    state.RouteRecords = records;
    result.Loaded = true;
    return result;
}

RouteEntry SaveRouteValue(qint32 n, const QString &typed)
{
    ManualRouteRecord *record = ModManualRoute().Record(n);
    // A record number out of range is reported the same way as text that is no number.
    const auto value = CdblE(typed);
    if (!record || !value)
        return RouteEntry::NotANumber;
    // Rounded before the comparison below, so a value that only becomes UnmeasuredValue by
    // rounding is refused too.
    const auto rounded = CsngE(FormatNumber(*value, 2));
    if (!rounded)
        return RouteEntry::NotANumber;
    if (*rounded == UnmeasuredValue)
        return RouteEntry::Unmeasured;
    // Seven significant digits hide the float's inexact tail: 12.3 is held as 12.30000019 but
    // written as "12.3", or "12,3" with a decimal comma.
    const QString text = WithDecimalSign(QLocale::c().toString(double(*rounded), 'g', 7));
    if (!WriteRouteKey(ManualRouteRecordSection(n), QStringLiteral("ActualValue"), text))
        return RouteEntry::NotWritten;
    record->ActualValue = *rounded;
    record->Measured = 1;
    return RouteEntry::Stored;
}

RouteEntry SaveRouteComment(qint32 n, const QString &text)
{
    ManualRouteRecord *record = ModManualRoute().Record(n);
    if (!record || record->UserComments == MissingKeyMarker())
        return RouteEntry::NoComment;
    // Spares the file a rewrite when the user leaves the comment as it was.
    if (record->UserComments == text)
        return RouteEntry::Unchanged;
    // One line: the file's lines end the key.
    QString line = text;
    // The pair goes first, so "a\r\nb" becomes "a b" with one blank, not two.
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    line.truncate(255);
    if (!WriteRouteKey(ManualRouteRecordSection(n), QStringLiteral("UserComments"), line))
        return RouteEntry::NotWritten;
    // The text is kept as given, not as the line written, so saving the same text again is
    // recognised as unchanged.
    record->UserComments = text;
    return RouteEntry::Stored;
}

RouteEntry SaveRouteDate(const QDate &date)
{
    if (!date.isValid())
        return RouteEntry::NotANumber;
    // Year, month and day in the same order as the date LoadManualRouteFile writes back.
    const QString text = QStringLiteral("%1/%2/%3")
                             .arg(PadTwoDigits(QString::number(date.year())), PadTwoDigits(QString::number(date.month())),
                                  PadTwoDigits(QString::number(date.day())));
    if (!WriteRouteKey(kHeader, QStringLiteral("Date"), text))
        return RouteEntry::NotWritten;
    ModManualRoute().RouteHeader.Date = date;
    return RouteEntry::Stored;
}

RouteEntry SaveRouteTime(const QString &typed)
{
    const auto time = ParseRouteTime(typed);
    if (!time)
        return RouteEntry::NotANumber;
    // The file gets the user's own spelling without outer blanks; the state gets the parsed time.
    if (!WriteRouteKey(kHeader, QStringLiteral("Time"), typed.trimmed()))
        return RouteEntry::NotWritten;
    ModManualRoute().RouteHeader.Time = *time;
    return RouteEntry::Stored;
}

QString ShownRouteValue(float value)
{
    // Uses the same decimal sign as the values written to the file.
    return WithDecimalSign(FormatNumber(double(value), 2));
}

ManualRouteCounts CountManualRoute()
{
    ManualRouteCounts counts;
    ManualRouteState &state = ModManualRoute();
    for (qint32 n = 1; n <= state.RouteHeader.Records; ++n) {
        const ManualRouteRecord *r = state.Record(n);
        // The header's count may exceed the records held; counting stops at the first number
        // without one.
        if (!r)
            break;
        // The three counts are independent: a measured record without a Unit key adds to both
        // Measured and Wrong.
        counts.Measured += r->Measured == 1 ? 1 : 0;
        counts.Wrong += r->Wrong ? 1 : 0;
        counts.Corrupted += r->Corrupted ? 1 : 0;
    }
    return counts;
}
