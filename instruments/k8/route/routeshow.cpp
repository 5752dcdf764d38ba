/*
 * Turns a route file into the texts and picture numbers of a route display. ReadRouteShowFile
 * loads the file once and keeps its bytes and a bounded record total; DescribeRouteShowRecord then
 * decodes one record at a time from those bytes, so it needs a file filled by the former. A file
 * that can't be loaded or has no valid header comes back without Readable set.
 */
#include "instruments/k8/route/routeshow.h"

#include "common/bytecodec.h"
#include "database/measurementcommon.h"

#include <QFile>

#include <algorithm>

namespace {

QString routeShowNumber(float v)
{
    return QString::number(double(v), 'f', 2);
}

} // namespace

RouteShowFile ReadRouteShowFile(const QString &path)
{
    RouteShowFile file;
    const auto bytes = LoadRouteFile(path);
    if (!bytes)
        return file;
    const auto header = ReadRouteFileHeader(*bytes);
    if (!header)
        return file;
    file.Readable = true;
    file.Bytes = *bytes;
    file.DatabaseName = header->Header.DatabaseName.left(31).trimmed();
    file.RouteName = header->Header.RouteName.left(31).trimmed();
    file.RecordCount = header->Header.RecordCount;
    file.Transferred = header->Header.Status != 0;
    // Block 0 is the header, hence the - 1, and an empty file's -1 is raised to 0. A header
    // claiming 10 records in a file of 8 whole blocks gives a RecordTotal of 7, which keeps the
    // loop below inside the bytes; RecordCount still holds the header's 10.
    const qint64 inFile = std::max<qint64>(0, file.Bytes.size() / RouteRecordSize - 1);
    file.RecordTotal = qint32(std::clamp<qint64>(file.RecordCount, 0, inFile));
    for (qint32 i = 1; i <= file.RecordTotal; ++i)
        if (static_cast<quint8>(file.Bytes.at(qsizetype(i) * RouteRecordSize + 300)) == 1)
            ++file.Measured;
    return file;
}

QString RouteShowPath(const RouteItem &item)
{
    QString path = item.PlantName.left(27).trimmed() + QLatin1Char('\\') + item.MachineName.left(27).trimmed()
        + QLatin1Char('\\') + item.PointName.left(19).trimmed();
    if (item.IsVibration())
        path += QLatin1Char('/') + item.DirectionName.left(19).trimmed();
    // Only the plant name gives way: "Plant\Machine\Point/Dir" becomes "...\Machine\Point/Dir".
    // With full-length names that still leaves 71 characters, so 56 is the trigger and not a
    // maximum.
    if (path.size() > 56)
        path = QStringLiteral("...") + path.mid(path.indexOf(QLatin1Char('\\')));
    return path;
}

QString RouteShowVibrationUnit(quint8 unitCode, quint8 detection, const QString &unitText)
{
    static const char *const units[] = {"mm/s", "g", "um", "inch/s", "mils", "mV"};
    static const char *const detections[] = {"RMS", "Peak", "p-p"};
    // The point's own unit text is shown alone, without a detection word.
    if (unitCode == RouteUnitCode::PointUnit)
        return unitText.left(15).trimmed();
    // Unit codes count from 1 and detections from 0: codes 3 and 1 give "um Peak". An unknown code
    // leaves its part empty but the space stays.
    const QString unit = unitCode >= 1 && unitCode <= 6 ? QLatin1String(units[unitCode - 1]) : QString();
    return unit + QLatin1Char(' ') + (detection <= 2 ? QLatin1String(detections[detection]) : QLatin1String(""));
}

RouteShowRecord DescribeRouteShowRecord(const RouteShowFile &file, qint32 n)
{
    RouteShowRecord r;
    // The range test comes first, so a number outside 1 to RecordTotal is never read; it is shown
    // like a damaged record.
    const auto item = n >= 1 && n <= file.RecordTotal ? ReadRouteRecord(file.Bytes, n) : std::nullopt;
    if (!item || item->Damaged) {
        r.Wrong = true;
        r.KindPicture = 9;
        return r;
    }
    r.Path = RouteShowPath(*item);
    r.Measured = item->MeasuredTime != 0;
    r.MeasuredPicture = r.Measured ? 8 : 7;
    if (r.Measured)
        r.Time = SerialToDateTime(SecondsToDate(item->MeasuredTime));
    r.Value = routeShowNumber(item->MeasuredValue);
    switch (item->Kind) {
    case RouteRecordKind::Direction:
    case RouteRecordKind::TriaxialAxis:
        r.Unit = RouteShowVibrationUnit(item->UnitCode, item->Detection, item->UnitText);
        r.KindPicture = item->CollectBC == 1 || item->CollectEnvelope == 1 ? 2 : 1;
        r.Triaxial = item->Kind == RouteRecordKind::TriaxialAxis;
        r.ShowEnvelope = item->CollectEnvelope == 1;
        r.ShowBC = item->CollectBC == 1;
        // A stored speed above 0 is shown even when the record does not ask for one.
        r.ShowSpeed = item->Spare352 > 0 || item->MeasureSpeed == 1;
        if (r.ShowEnvelope)
            r.Envelope = routeShowNumber(item->Spare296);
        if (r.ShowBC)
            r.BC = routeShowNumber(item->Spare292);
        if (r.ShowSpeed)
            r.Speed = routeShowNumber(item->Spare352);
        break;
    case RouteRecordKind::Temperature:
        r.Unit = item->UnitCode == RouteUnitCode::Celsius ? QStringLiteral("\u00B0C") : QStringLiteral("\u00B0F");
        r.KindPicture = 3;
        break;
    case RouteRecordKind::Speed:
        r.Unit = item->UnitCode == RouteUnitCode::Hertz ? QStringLiteral("Hz") : QStringLiteral("RPM");
        r.KindPicture = 4;
        break;
    case RouteRecordKind::ManualEntry:
    case RouteRecordKind::Process:
        r.Unit = item->UnitText.left(15).trimmed();
        r.KindPicture = item->Kind == RouteRecordKind::ManualEntry ? 5 : 6;
        break;
    default:
        break;
    }
    return r;
}
