/*
 * Writes the points of a route out as an INI-style text, checks such a file once it has been
 * filled in, and brings its measured values into the database. On the way out,
 * CollectManualRouteEntries turns database rows into padded entries, ManualRouteFileBytes lays
 * them out as text and WriteManualRouteFile saves the result. On the way back,
 * ImportManualRouteFile first has GetRouteFileInfoManual accept the file, then gathers the values
 * and hands them to the store as one batch. Both directions build section names with
 * RecordSection, and the parsers accept either decimal separator and unpadded dates, because that
 * is how the writer and people fill them. No state is kept between calls.
 */
#include "routes/manual/manualroutefile.h"

#include "common/ini.h"
#include "common/messages.h"
#include "common/rtf.h"
#include "database/hierarchykeys.h"
#include "database/manualentry.h"
#include "database/manualvalues.h"
#include "database/measurementcommon.h"
#include "database/routefilereads.h"
#include "database/routestore.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>

#include <cmath>

namespace {

const QString kManualroutefileHeader = QStringLiteral("Header");

QString RecordSection(qint32 number)
{
    return QStringLiteral("Record") + Format4(number);
}

// The result has exactly `width` characters: shorter text gets trailing blanks and longer text is
// cut, which the final `true` asks for.
QString Padded(const QString &text, qsizetype width)
{
    return text.leftJustified(width, QLatin1Char(' '), true);
}

// A whole number of the header as the private-profile reader gives it.
std::optional<qint32> HeaderInteger(const IniDocument &file, const QString &key)
{
    // A missing key reads as "0" and so counts as the number 0; nullopt is left for text that is
    // there but is no whole number, such as "12a". A header without Records therefore describes a
    // file of 0 records, and one without DatabaseID matches only database 0.
    bool ok = false;
    const qint32 value = ReadIniValue(file, kManualroutefileHeader, key, QStringLiteral("0")).toInt(&ok);
    return ok ? std::optional<qint32>(value) : std::nullopt;
}

QString FileMessage(const QString &path, const QString &why)
{
    return GetMessageText(QStringLiteral("File "), 0) + path + QStringLiteral("\r\n") + why;
}

} // namespace

QString ManualRouteRecordSection(qint32 number)
{
    return RecordSection(number);
}

bool IsManualRouteFileType(const IniDocument &file)
{
    // The default "0" can never equal "MPR", so a file without the key is taken for another kind.
    return ReadIniValue(file, kManualroutefileHeader, QStringLiteral("FileType"), QStringLiteral("0")).trimmed().toUpper()
           == QLatin1String("MPR");
}

std::optional<qint32> ManualRouteRecords(const IniDocument &file)
{
    const auto records = HeaderInteger(file, QStringLiteral("Records"));
    // 32767 is the largest qint16, the type in which manualroute.h keeps the record count.
    if (!records || *records < 0 || *records > 32767)
        return std::nullopt;
    return records;
}

QString ManualRouteFileMessage(const QString &path, const QString &why)
{
    return FileMessage(path, why);
}

QString Format4(qint32 number)
{
    const QString digits = QString::number(number);
    return digits.size() < 4 ? digits.rightJustified(4, QLatin1Char('0')) : digits;
}

QString PadRecordNumber(qint16 number)
{
    return Format4(number);
}

QString PadTwoDigits(const QString &text)
{
    const QString t = text.trimmed();
    return t.size() == 1 ? QLatin1Char('0') + t : t;
}

bool IsDecimalComma(const QLocale &locale)
{
    bool ok = false;
    // With a decimal comma the point in "12.4" is either refused or taken as a grouping mark,
    // giving another number; both outcomes count as a decimal comma.
    const double local = locale.toDouble(QStringLiteral("12.4"), &ok);
    return !ok || local != 12.4;
}

std::optional<double> CdblE(const QString &text)
{
    QString t = text.trimmed();
    // This must come before the parse, since the C locale takes a comma as a grouping mark. As a
    // result "1,234" reads as 1.234 and not as 1234, while "1,234.5" becomes "1.234.5" and is
    // refused.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(t, &ok);
    // The parser also accepts texts such as "inf" and "nan", which are no measurements, so they
    // are turned away here.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<float> CsngE(const QString &text)
{
    const auto value = CdblE(text);
    // The range is tested again after narrowing: 1e39 is finite as a double but lies beyond float.
    if (!value || !std::isfinite(float(*value)))
        return std::nullopt;
    return float(*value);
}

// There are three outcomes: a number, nullopt with `ok` true for not measured, and nullopt with
// `ok` false for text that is no number. A caller that passes no `ok` cannot tell the last two
// apart.
std::optional<float> MeasuredValueOf(const QString &text, bool *ok)
{
    if (ok)
        *ok = true;
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const auto value = CsngE(text);
    if (!value) {
        if (ok)
            *ok = false;
        return std::nullopt;
    }
    // The number is compared rather than the text, so "-99", "-99.00" and "-99,0" all count as not
    // measured. -99 is exact in a float, which makes the equality test reliable.
    if (*value == UnmeasuredValue)
        return std::nullopt;
    return value;
}

std::optional<QDate> ParseRouteDate(const QString &text)
{
    // The two separators need not match, so 2024/3/5, 2024-03-05 and 2024.3-5 all pass. The
    // pattern checks only the shape; isValid below turns away days such as 2024/2/30.
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{4})\\s*[/.-]\\s*(\\d{1,2})\\s*[/.-]\\s*(\\d{1,2})\\s*$"));
    const auto m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

std::optional<QTime> ParseRouteTime(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,2})\\s*:\\s*(\\d{1,2})(?:\\s*:\\s*(\\d{1,2}))?\\s*$"));
    const auto m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // Without a seconds part the second is 0, so "8:5" gives 08:05:00. "24:00" fits the pattern
    // but is no valid QTime and gives nullopt.
    const QTime time(m.captured(1).toInt(), m.captured(2).toInt(),
                     m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
    return time.isValid() ? std::optional<QTime>(time) : std::nullopt;
}

QList<ManualRouteEntry> CollectManualRouteEntries(DbConnection &db, qint32 routeId,
                                                  const std::function<void(qint32, qint32)> &step)
{
    QList<ManualRouteEntry> entries;
    const auto points = ReadManualRoutePoints(db, routeId);
    // When the read gives no result the list stays empty, just as for a route without points, and
    // WriteManualRouteFile answers NoPoints in both cases.
    if (!points)
        return entries;
    const qint32 n = qint32(points->size());
    entries.reserve(n);
    for (const ManualRoutePointRow &point : *points) {
        ManualRouteEntry e;
        // Numbers are taken from the list's size before the append, so they run from 1 without
        // gaps, as the readers' loops from 1 to Records require.
        e.Number = qint32(entries.size()) + 1;
        e.PointID = point.PointID;
        e.PlantID = point.PlantID;
        e.MachineID = point.MachineID;
        e.PlantName = Padded(point.PlantName, 56);
        e.MachineName = Padded(point.MachineName, 56);
        e.PointName = Padded(point.PointName, 40);
        // Trimming comes first so that leading blanks do not use up the 16 characters; "mm/s" ends
        // up followed by 28 blanks.
        e.Unit = Padded(point.Unit.trimmed().left(16), 32);
        e.LastValue = point.LastValue;
        entries << e;
        if (step)
            step(e.Number, n);
    }
    return entries;
}

QByteArray ManualRouteFileBytes(const ManualRouteFileHeader &header, const QList<ManualRouteEntry> &entries,
                                const QLocale &locale)
{
    QLocale numbers = locale;
    // Grouping marks would make the value unreadable on the way back: a locale writing 1234.5 as
    // "1.234,5" would have CdblE see "1.234.5" and refuse it. Without them the text is "1234,5".
    numbers.setNumberOptions(QLocale::OmitGroupSeparator);
    const QString rule25 = QStringLiteral("*") + QString(25, QLatin1Char('-'));
    const QString rule29 = QStringLiteral("*") + QString(29, QLatin1Char('-'));
    const QString rule44 = QStringLiteral("*") + QString(44, QLatin1Char('-'));
    const QDate day = header.Written.date();
    const QTime time = header.Written.time();
    // One text in one pass, then one conversion: each character converts on
    // its own, so the bytes are those of the lines converted one by one.
    QString text;
    // An estimate that saves reallocations; longer text still fits because the string grows.
    text.reserve(600 + qsizetype(entries.size()) * 720);
    const auto add = [&text](QStringView line) {
        text += line;
        text += QLatin1String("\r\n");
    };
    // Date and Time are written without leading zeros and Time without seconds, for example
    // 2024/3/5 and 9:5, both of which ParseRouteDate and ParseRouteTime accept. Records is the
    // number of entries, so it agrees with the sections that follow.
    for (const QString &line : {
             QStringLiteral("[Header]"),
             QStringLiteral("FileType = MPR"),
             QStringLiteral("DatabaseID = ") + QString::number(header.DatabaseID),
             QStringLiteral("DataBaseName = ") + header.DataBaseName,
             QStringLiteral("RouteID = ") + QString::number(header.RouteID),
             QStringLiteral("RouteName = ") + header.RouteName,
             QStringLiteral("Records = ") + QString::number(entries.size()),
             rule25,
             QStringLiteral("* Date format: yyyy/mm/dd"),
             QStringLiteral("Date = %1/%2/%3").arg(day.year()).arg(day.month()).arg(day.day()),
             rule25,
             QStringLiteral("* Time format: hh:mm:ss"),
             QStringLiteral("Time = %1:%2").arg(time.hour()).arg(time.minute()),
             rule25,
         })
        add(line);
    const QString stars = QStringLiteral("*") + QString(12, QLatin1Char('='));
    qint32 previousMachine = 0;
    for (const ManualRouteEntry &e : entries) {
        add(QStringView());
        add(QStringLiteral("[") + RecordSection(e.Number) + QStringLiteral("]"));
        add(stars);
        add(QStringLiteral("PointID =   ") + QString::number(e.PointID));
        add(QStringLiteral("Plant =     ") + e.PlantName);
        add(QStringLiteral("Machine =   ") + e.MachineName);
        add(QStringLiteral("Point =     ") + e.PointName);
        add(QStringLiteral("Unit =      ") + e.Unit);
        // Seven significant digits hide the float's rounding error: 12.4 held as a float widens to
        // about 12.3999996 but is written as 12.4.
        add(QStringLiteral("LastValue = ") + numbers.toString(double(e.LastValue), 'g', 7));
        add(rule29);
        add(u"* Fill the measurement result");
        add(u"ActualValue = -99");
        add(rule29);
        // A comment key is written when the machine differs from that of the entry before, and it
        // belongs to the record section just begun. Machines 5, 5, 7, 5 give one in records 1, 3
        // and 4, so a machine the route returns to gets another. A first entry with MachineID 0
        // gets none, as the comparison starts from 0.
        if (e.MachineID != previousMachine) {
            add(QStringView());
            add(rule44);
            add(QStringLiteral("* User comments for machine: ") + e.MachineName);
            add(u"UserComments = ");
            add(rule44);
        }
        previousMachine = e.MachineID;
    }
    return ToWindows1252(text);
}

QString ProposedManualRouteFileName(const QString &routeName)
{
    QString name = routeName.trimmed();
    for (QChar &c : name) {
        // "Pump 1/A: in" becomes "Pump 1_A_ in". Control characters at the ends are mostly gone
        // already through the trimming.
        if (c.category() == QChar::Other_Control || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    }
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("Route");
    return name + QStringLiteral(".mpr");
}

ManualRouteWrite WriteManualRouteFile(DbConnection &db, const ManualRouteFileHeader &header, const QString &path,
                                      qint32 *records, const std::function<void(qint32, qint32)> &step)
{
    const QList<ManualRouteEntry> entries = CollectManualRouteEntries(db, header.RouteID, step);
    if (records)
        *records = qint32(entries.size());
    // This is tested before the file is opened, so a route without points leaves an existing file
    // alone. `records` has already been set, to 0 in that case.
    if (entries.isEmpty())
        return ManualRouteWrite::NoPoints;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return ManualRouteWrite::Failed;
    // The result of the write needs no test here: QSaveFile remembers a write error and commit
    // then fails, leaving the old file in place.
    file.write(ManualRouteFileBytes(header, entries));
    return file.commit() ? ManualRouteWrite::Written : ManualRouteWrite::Failed;
}

// The checks run in a fixed order and the first that fails decides the status. Type and DatabaseID
// come before the dates and Records, so a file of another kind or database is NotUsable rather
// than faulty. Records and Measured are filled in only once all header checks have passed.
ManualRouteFileInfo GetRouteFileInfoManual(const QString &path, qint32 databaseId)
{
    ManualRouteFileInfo info;
    if (path.trimmed().isEmpty())
        return info;
    // No file reads as a file of another kind; one that is there but cannot
    // be read is a read error.
    if (!QFileInfo::exists(path))
        return info;
    IniDocument file;
    // A directory at this path exists but is no file, so it is reported as a read error.
    if (!QFileInfo(path).isFile() || !file.load(path, IniEncoding::Windows1252)) {
        info.Status = ManualRouteFileStatus::ReadError;
        return info;
    }
    if (!IsManualRouteFileType(file))
        return info;
    const auto id = HeaderInteger(file, QStringLiteral("DatabaseID"));
    if (!id) {
        info.Status = ManualRouteFileStatus::ReadError;
        return info;
    }
    if (*id != databaseId)
        return info;
    if (!ParseRouteDate(ReadIniValue(file, kManualroutefileHeader, QStringLiteral("Date"), QString()))) {
        info.Status = ManualRouteFileStatus::BadDate;
        return info;
    }
    if (!ParseRouteTime(ReadIniValue(file, kManualroutefileHeader, QStringLiteral("Time"), QString()))) {
        info.Status = ManualRouteFileStatus::BadTime;
        return info;
    }
    const auto records = ManualRouteRecords(file);
    if (!records) {
        info.Status = ManualRouteFileStatus::ReadError;
        return info;
    }
    info.Records = *records;
    for (qint32 i = 1; i <= info.Records; ++i) {
        // Only readable numbers count. With ActualValue texts "12.4", "-99" and "abc" in three
        // records, Measured is 1; the import later lists record 3 as unreadable.
        if (MeasuredValueOf(ReadIniValue(file, RecordSection(i), QStringLiteral("ActualValue"), QStringLiteral("-99"))))
            ++info.Measured;
    }
    info.Status = ManualRouteFileStatus::Usable;
    return info;
}

ManualRouteImport ImportManualRouteFile(DbConnection &db, const QString &path, qint32 databaseId, double transDate,
                                        const std::function<void(qint32, qint32)> &step)
{
    ManualRouteImport result;
    const QString cannotOpen = GetMessageText(QStringLiteral("cannot be opened!"), 0);
    const ManualRouteFileInfo info = GetRouteFileInfoManual(path, databaseId);
    switch (info.Status) {
    case ManualRouteFileStatus::Usable:
        break;
    case ManualRouteFileStatus::BadDate:
        result.Message = FileMessage(path, GetMessageText(QStringLiteral("Measurement date missing or invalid!"), 0));
        return result;
    case ManualRouteFileStatus::BadTime:
        result.Message = FileMessage(path, GetMessageText(QStringLiteral("Measurement time missing or invalid!"), 0));
        return result;
    // ReadError and NotUsable share the general message; only a bad date or time is named
    // separately.
    default:
        result.Message = FileMessage(path, cannotOpen);
        return result;
    }
    // The identity check hands back a status and counts but not the content, so the file is loaded
    // again here.
    IniDocument file;
    if (!file.load(path, IniEncoding::Windows1252)) {
        result.Message = FileMessage(path, cannotOpen);
        return result;
    }
    const QDateTime measured(*ParseRouteDate(ReadIniValue(file, kManualroutefileHeader, QStringLiteral("Date"), QString())),
                             *ParseRouteTime(ReadIniValue(file, kManualroutefileHeader, QStringLiteral("Time"), QString())));
    // One moment taken from the header serves for the whole batch; records carry no time of their
    // own.
    const double measDate = DateTimeToSerial(measured);

    QList<ManualRouteValue> values;
    for (qint32 i = 1; i <= info.Records; ++i) {
        const QString section = RecordSection(i);
        const QString actual = ReadIniValue(file, section, QStringLiteral("ActualValue"), QString());
        // Called before the record is judged, so progress reaches the last record even when the
        // remaining ones are not measured.
        if (step)
            step(i, info.Records);
        // The rule of the identity check's count: any text that reads as -99
        // (or none) is not measured.
        bool readable = true;
        const std::optional<float> value = MeasuredValueOf(actual, &readable);
        // Unmeasured records are passed over without being listed. Text that is no number goes on
        // to the test below and is reported.
        if (!value && readable)
            continue;
        bool idOk = false;
        // A missing PointID reads as 0, which is a valid number, so the record still goes to the
        // store; text such as "12a" makes it unreadable.
        const qint32 pointId = ReadIniValue(file, section, QStringLiteral("PointID"), QStringLiteral("0")).toInt(&idOk);
        if (!idOk || !value) {
            result.Unreadable << i;
            continue;
        }
        // The record number travels with the value so that the store's results can name records of
        // the file.
        values << ManualRouteValue{i, pointId, *value, ReadIniValue(file, section, QStringLiteral("UserComments"), QString())};
    }
    // Nothing is stored until the whole file has been read. The call is made even with an empty
    // list, so Done means that the values were offered, not that one was stored.
    const ManualRouteStore stored = StoreManualRouteValues(db, measDate, transDate, values);
    result.Done = true;
    result.Measured = info.Measured;
    result.Stored = stored.Stored;
    result.Existing = stored.Existing;
    result.NoPoint = stored.NoPoint;
    result.Failed = stored.Failed;
    result.NoteFailed = stored.NoteFailed;
    result.Error = stored.Error;
    result.Stopped = stored.Stopped;
    result.StopReason = stored.StopReason;
    return result;
}
