/*
 * Turns a route's nodes into a finished route file and a report for the user. ExportRouteFile runs
 * the steps in order: build the items, read the inspection codes, assemble the bytes in memory,
 * write them, compose the report. The first step that fails ends the run with its reason in both
 * Write and Report, and the target path is not touched until assembly has succeeded. The name
 * functions serve the card: RouteCardFileName makes a short name, and IsRouteCardFileName accepts
 * or rejects one.
 */
#include "instruments/k9/routeexport.h"

#include "common/atomicfile.h"
#include "common/bytecodec.h"
#include "common/messages.h"
#include "database/inspectioncodes.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

bool isCardNameCharacter(QChar c, const RouteFileFamily &family)
{
    // The limit of 128 is needed because isLetterOrNumber() also accepts letters such as "Ä" and
    // digits of other scripts.
    return (c.unicode() < 128 && c.isLetterOrNumber()) || family.NameCharacters.contains(c);
}

} // namespace

DbResult<std::vector<RouteFileCode>> ReadRouteFileCodes(DbConnection &registry)
{
    const auto rows = ReadInspectionCodes(registry);
    if (!rows)
        return rows.Error();
    std::vector<RouteFileCode> codes;
    for (const InspectionCodeRow &row : *rows) {
        const QString name = row.CodeName.trimmed();
        // Trimming serves this test alone: " A" counts as one character and is skipped, while the
        // name stored below keeps its surrounding spaces.
        if (row.NameIsNull || name.size() <= 1)
            continue;
        codes.push_back({qint16(row.CodeNo), row.CodeName.left(RouteCodeNameWidth - 1)});
    }
    return codes;
}

RouteAssembly AssembleRouteFile(std::vector<RouteItem> items, const std::vector<RouteFileCode> &codes,
                                const RouteFileIdentity &identity)
{
    RouteAssembly a;
    // Capped at one above the maximum: enough to recognise too many records, and the size cannot
    // overflow qint32.
    a.RecordCount = qint32(std::min<size_t>(items.size(), size_t(RouteMaxRecords) + 1));
    a.CodeCount = qint32(std::min<size_t>(codes.size(), size_t(std::numeric_limits<qint32>::max())));
    // The first match decides, so record problems are reported before code problems: a single item
    // with too many codes gives OneRecord. A refused assembly keeps its counts but has empty
    // Bytes.
    if (items.empty())
        a.Status = RouteAssemblyStatus::NoRecords;
    else if (items.size() == 1)
        a.Status = RouteAssemblyStatus::OneRecord;
    else if (items.size() > size_t(RouteMaxRecords))
        a.Status = RouteAssemblyStatus::TooManyRecords;
    else if (codes.size() > size_t(RouteMaxCodes))
        a.Status = RouteAssemblyStatus::TooManyCodes;
    if (a.Status != RouteAssemblyStatus::Assembled)
        return a;

    // Must happen before any record is written, because an item's position in the vector becomes
    // its record number.
    OrderTriaxialRecords(items);
    // The zero fill defines every byte that no writer sets. Slot 0 is the header, so record i
    // starts at i * RouteRecordSize and comes from items[i - 1]; with 512-byte records, record 3
    // starts at 1536.
    QByteArray bytes(qsizetype(RouteFileLength(a.RecordCount, a.CodeCount)), '\0');
    for (qint32 i = 1; i <= a.RecordCount; ++i) {
        if (!WriteRouteRecord(bytes, i, items[size_t(i - 1)])) {
            // A record that does not fit its place is left zero.
            bytes.replace(i * RouteRecordSize, RouteRecordSize, QByteArray(RouteRecordSize, '\0'));
            // A bad record keeps its slot, so the later record numbers and the header's
            // RecordCount still hold; the file is written and the report names the errors.
            ++a.BadRecords;
        }
    }
    // The codes follow the last record: with 2 records of 512 bytes they start at (2 + 1) * 512 =
    // 1536.
    const qint32 codesStart = (a.RecordCount + 1) * RouteRecordSize;
    WriteRouteCodes(bytes, a.RecordCount, codes);
    RouteFileHeader header;
    header.Version = identity.Version;
    header.FileLength = qint32(bytes.size());
    // Taken after WriteRouteCodes, since it covers the bytes from codesStart to the end of the
    // file; computed earlier, it would describe zeros. With no codes the range has no code entries
    // in it.
    header.CodesCheckValue = RangeCrc16(bytes, codesStart, qint32(bytes.size()));
    header.RegisterID = identity.RegisterID;
    header.DatabaseName = identity.DatabaseName;
    header.RouteID = identity.RouteID;
    header.RouteName = identity.RouteName;
    header.RecordCount = a.RecordCount;
    header.CodeCount = a.CodeCount;
    header.Major = identity.Major;
    header.Minor = identity.Minor;
    header.Revision = identity.Revision;
    header.Created = identity.Created;
    WriteRouteFileHeader(bytes, header);
    a.Bytes = std::move(bytes);
    return a;
}

QString RouteAssemblyRefusal(const RouteAssembly &a)
{
    switch (a.Status) {
    case RouteAssemblyStatus::Assembled:
        return {};
    case RouteAssemblyStatus::NoRecords:
        return GetMessageText(QStringLiteral("The route not have any measuring point!"), 516) + kCrLf + kCrLf
            + GetMessageText(QStringLiteral("Route not transferred!"), 515) + kCrLf
            + GetMessageText(QStringLiteral("Please add direction!"), 517);
    case RouteAssemblyStatus::OneRecord:
        return GetMessageText(QStringLiteral("This Route have only one measurement and can't be loaded!"), 503);
    case RouteAssemblyStatus::TooManyRecords:
        // The text gives the limit, not the route's own count, because RecordCount stops at
        // RouteMaxRecords + 1. CodeCount below is the real number.
        return GetMessageText(QStringLiteral("Route not transferred!"), 515) + kCrLf
            + QStringLiteral("The route holds more than %1 measuring items.").arg(RouteMaxRecords);
    case RouteAssemblyStatus::TooManyCodes:
        return GetMessageText(QStringLiteral("Route not transferred!"), 515) + kCrLf
            + QStringLiteral("The collector takes at most %1 inspection codes; %2 are named.")
                  .arg(RouteMaxCodes)
                  .arg(a.CodeCount);
    }
    return {};
}

QString RouteTransferReportText(double seconds, qint32 records, qint32 badRecords, bool nameAdjusted,
                                const QString &adjustedJoin)
{
    QString text = GetMessageText(QStringLiteral("Time of execution"), 9022) + QLatin1Char(' ')
        + QString::number(seconds, 'f', 2) + QLatin1Char(' ') + GetMessageText(QStringLiteral("seconds"), 9023)
        + kCrLf;
    const QString total = GetMessageText(QStringLiteral("Total record no."), 9026) + QLatin1Char(' ')
        + QString::number(records);
    // The note on a shortened name belongs to the success branch; a report with bad records leaves
    // it out.
    if (badRecords > 0) {
        text += GetMessageText(QStringLiteral("Route loaded with errors!"), 9532) + kCrLf + kCrLf + total + kCrLf
            + QString::number(badRecords) + QLatin1Char(' ') + GetMessageText(QStringLiteral("bad records"), 9533)
            + QLatin1Char(' ') + GetMessageText(QStringLiteral("in this route"), 9534);
    } else {
        text += GetMessageText(QStringLiteral("Route successfully loaded!"), 9025) + kCrLf + kCrLf + total;
        if (nameAdjusted)
            text += kCrLf + kCrLf + GetMessageText(QStringLiteral("File name too long"), 9323) + adjustedJoin
                + GetMessageText(QStringLiteral("Automatically adjusted"), 9346) + QLatin1Char('!');
    }
    return text;
}

QString RouteCardFileName(const QString &routeName, bool *adjusted, const RouteFileFamily &family)
{
    QString rest;
    for (QChar c : routeName)
        if (isCardNameCharacter(c, family))
            rest += c;
    // Only characters that passed the filter are left, so upper-casing works on ASCII and cannot
    // change the length tested next.
    rest = rest.toUpper();
    const bool shortened = rest.size() > 8;
    // Set on every call, to false as well, even when the function then returns an empty name.
    if (adjusted)
        *adjusted = shortened;
    if (rest.isEmpty())
        return {};
    // 5 + 1 + 2 gives exactly 8 characters: "Pump House 12" becomes "PUMPHOUSE12" and then
    // "PUMPH~12". Different routes can meet in one name, as "Pump Hall 12" does here, so an
    // existing file need not be the same route's.
    if (shortened)
        rest = rest.left(5) + QLatin1Char('~') + rest.right(2);
    return rest + family.UpperSuffix();
}

bool IsRouteCardFileName(const QString &name, const RouteFileFamily &family)
{
    if (!name.endsWith(family.UpperSuffix(), Qt::CaseInsensitive))
        return false;
    const QString stem = name.chopped(family.UpperSuffix().size());
    // Neither family's characters include a dot or a path separator, so "..\A.QMR" and "A.B.QMR"
    // fail here. The length test counts the stem without its suffix.
    return !stem.isEmpty() && stem.size() <= 8 && std::all_of(stem.begin(), stem.end(), [&family](QChar c) {
        return c == QLatin1Char('~') || isCardNameCharacter(c, family);
    });
}

WriteOutcome WriteRouteFile(const QString &path, const QByteArray &bytes, bool replace)
{
    // Checked first so that an existing file comes back as Refused with its name; trouble during
    // the write itself comes back as Failed.
    if (!replace && QFileInfo::exists(path))
        return WriteOutcome::Refused(GetMessageText(QStringLiteral("The file %1 already exists."), 14062).arg(QFileInfo(path).fileName()));
    QString reason;
    if (!WriteFileWhole(path, bytes,
                        replace ? FileUnderConstruction::Existing::Replace : FileUnderConstruction::Existing::Keep,
                        &reason, FileUnderConstruction::Access::User))
        return WriteOutcome::Failed(reason);
    return WriteOutcome::Written();
}

QString RouteFileSaveError()
{
    return QStringLiteral("Error saving the route file!");
}

RouteExportResult ExportRouteFile(DbConnection &db, DbConnection &registry, const std::vector<RouteNodeEntry> &nodes,
                                  const RouteItemOptions &options, const RouteFileIdentity &identity,
                                  const QString &path, bool replace, bool nameAdjusted,
                                  const std::function<void(qint32)> &progress)
{
    QElapsedTimer timer;
    timer.start();
    RouteExportResult result;
    // The limit passed is one more than a file may hold, matching the cap in AssembleRouteFile, so
    // an oversized route still shows as TooManyRecords.
    const auto items = BuildRouteItems(db, nodes, options, RouteMaxRecords + 1, progress);
    if (!items) {
        // Assembly still has its default status Assembled at this point, so callers must use
        // IsWritten() or Write, not the status alone, to detect a failed read.
        result.Write = WriteOutcome::Failed(items.Error().description);
        result.Report = RouteFileSaveError() + kCrLf + items.Error().description;
        return result;
    }
    const auto codes = ReadRouteFileCodes(registry);
    if (!codes) {
        result.Write = WriteOutcome::Failed(codes.Error().description);
        result.Report = RouteFileSaveError() + kCrLf + codes.Error().description;
        return result;
    }
    result.Assembly = AssembleRouteFile(*items, *codes, identity);
    if (result.Assembly.Status != RouteAssemblyStatus::Assembled) {
        // A refusal is the route's own problem, not a disk error, so the report carries the reason
        // without the "Error saving" line.
        result.Write = WriteOutcome::Refused(RouteAssemblyRefusal(result.Assembly));
        result.Report = result.Write.Reason;
        return result;
    }
    result.Write = WriteRouteFile(path, result.Assembly.Bytes, replace);
    if (!result.Write.IsWritten()) {
        result.Report = RouteFileSaveError() + kCrLf + result.Write.Reason;
        return result;
    }
    // The time spans reading the databases, assembling and writing; 1234 ms is shown as 1.23
    // seconds.
    result.Report = RouteTransferReportText(double(timer.elapsed()) / 1000.0, result.Assembly.RecordCount,
                                            result.Assembly.BadRecords, nameAdjusted, options.AdjustedNameJoin);
    return result;
}
