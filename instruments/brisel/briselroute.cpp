#include "instruments/brisel/briselroute.h"

#include "common/bytecodec.h"
#include "instruments/brisel/briselframe.h"
#include "instruments/brisel/briselmeter.h"
#include "common/messages.h"
#include "database/alarmdata.h"
#include "database/hierarchyrecords.h"
#include "database/manualentry.h"
#include "database/manualvalues.h"
#include "database/routestore.h"
#include "routes/routetree.h"

#include <algorithm>

namespace {

constexpr int kReserved = 80;

QString FixedText(const QString &text, int width)
{
    return text.left(width).leftJustified(width, QLatin1Char(' ')) + QChar(0);
}

QString NeverSet(int width)
{
    return QString(width + 1, QChar(0));
}

QString Text16(const QString &text, bool set = true)
{
    return set ? FixedText(text, 15) : NeverSet(15);
}

QString Text5(const QString &text, bool set = true)
{
    return set ? FixedText(text, 4) : NeverSet(4);
}

} // namespace

QByteArray EncodeBriselRouteRecord(const BriselRouteRecord &r)
{
    QByteArray bytes(BriselRouteRecord::kSize, '\0');
    // Record 0 leaves its point, item, unit and end texts unset.
    const bool item = r.ItemNumber != 0;
    BufferCursor = 0;
    PutInt16(r.ItemNumber, bytes);
    PutInt32(r.PlantID, bytes);
    PutText(Text16(r.PlantName), bytes);
    PutInt32(r.MachineID, bytes);
    PutText(Text16(r.MachineName), bytes);
    PutInt32(r.PointID, bytes);
    PutText(Text16(r.PointName, item), bytes);
    PutInt32(r.ItemID, bytes);
    PutText(Text16(r.ItemName, item), bytes);
    PutByte(r.ItemUnitCode, bytes);
    PutByte(r.KindFlags, bytes);
    PutText(Text5(r.ItemUnitText, item), bytes);
    for (float value : {r.DangerLevel, r.DangerLevel2, r.WarningLevel, r.WarningLevel2, r.EnvelopeLevel1,
                        r.EnvelopeLevel2, r.LastAcc, r.LastVel, r.LastDisp, r.LastValue, r.Emissivity, r.LastBC,
                        r.Spare, r.LastEnvelope})
        PutSingle(value, bytes);
    PutInt32(0, bytes);
    PutByte(r.RangeCode, bytes);
    PutInt32(0, bytes);
    BufferCursor += kReserved;
    PutByte(r.TotalHPF, bytes);
    PutByte(r.SpectraHPF, bytes);
    PutByte(GetTotalLPF(r.TotalLPFIndex, quint8(r.RangeCode & 7)), bytes);
    PutText(Text5(r.EndMark, item), bytes);
    return bytes;
}

quint8 GetTotalLPF(quint8 index, quint8 fmaxCode)
{
    switch (fmaxCode) {
    case 2: return index == 1 || index == 2 ? index : 0;
    case 3: return index >= 1 && index <= 7 ? index : 0;
    case 4: return index;
    case 5: return 1;
    default: return 0;
    }
}

quint8 BriselFmaxCode(float fmaxHz)
{
    if (fmaxHz > 3200)
        return 4;
    if (fmaxHz > 1600)
        return 3;
    if (fmaxHz > 1000)
        return 2;
    if (fmaxHz > 800)
        return 5;
    return 1;
}

quint8 BriselBcFilterCode(float filterHz)
{
    if (filterHz == 1000)
        return 2;
    if (filterHz == 2000)
        return 3;
    if (filterHz == 3000)
        return 4;
    return 1;
}

bool BuildBriselVibrationItem(DbConnection &db, qint32 directionId, bool metricUnits, BriselRouteRecord &r)
{
    DirectionPath path;
    DirectionSettingsRecord settings;
    // An empty column gives the meter its default: 800 Hz, the 500 Hz filter,
    // no unit for the alarm quantity, bearing condition collected.
    DirectionNullColumns empty;
    if (!GetDirectionPath(db, directionId, path) || !ReadDirectionSettings(db, directionId, settings, &empty))
        return false;
    r.PlantID = path.PlantID;
    r.PlantName = path.PlantName;
    r.MachineID = path.MachineID;
    r.MachineName = path.MachineName;
    r.PointID = path.PointID;
    r.PointName = path.PointName;
    r.ItemID = directionId;
    r.ItemName = path.DirectionName;

    NewestMeasurementReader newest(db, NewestRowFilter::AnyUnit);
    NewestSpectrumValues spectrum;
    switch (newest.ReadSpectrum(directionId, spectrum)) {
    case NewestRowResult::Failed: return false;
    case NewestRowResult::Found:
        r.LastAcc = spectrum.TotalRMSA;
        r.LastVel = spectrum.TotalRMSV;
        r.LastDisp = spectrum.TotalRMSD * 1000;
        r.LastBC = spectrum.BC;
        break;
    default: break;
    }
    NewestEnvelopeValue envelope;
    const NewestRowResult envelopeRead = newest.ReadEnvelope(directionId, envelope);
    if (envelopeRead == NewestRowResult::Failed)
        return false;
    r.LastEnvelope = envelopeRead == NewestRowResult::Found ? envelope.Value : -1.0f;

    quint8 base = 0;
    switch (empty.contains(QStringLiteral("AlarmUnit")) ? -1 : settings.AlarmUnit) {
    case 3: base = 13; r.LastValue = r.LastAcc; break;
    case 0:
    case 1: base = metricUnits ? 1 : 16; r.LastValue = r.LastVel; break;
    case 2: base = metricUnits ? 4 : 19; r.LastValue = r.LastDisp; break;
    default: r.LastValue = 0; break;
    }
    quint8 detection = 0;
    if (settings.AlarmAverage == 51)
        detection = 1;
    else if (settings.AlarmAverage == 52)
        detection = 2;
    r.ItemUnitCode = quint8(base + detection);
    const bool envelopeCollected = settings.RCollectEnv_FRange != 255;
    const bool bcCollected = settings.RCollectBC || empty.contains(QStringLiteral("RCollectBC"));
    r.KindFlags = quint8(1 + (bcCollected ? 2 : 0) + (envelopeCollected ? 4 : 0));
    r.ItemUnitText = GetMessageText(QStringLiteral("none"), 10004);
    r.DangerLevel = settings.Levels.OverallD;
    r.DangerLevel2 = settings.Levels.OverallDg;
    r.WarningLevel = settings.Levels.OverallW;
    r.WarningLevel2 = settings.Levels.OverallWg;
    r.EnvelopeLevel1 = settings.Levels.NARROWAL1;
    r.EnvelopeLevel2 = settings.Levels.NARROWAL2;
    const float fmax = empty.contains(QStringLiteral("RFmax")) ? 0.0f : settings.RFmax;
    const float bcFilter = empty.contains(QStringLiteral("NarrowAL4")) ? 0.0f : settings.NarrowAL4;
    r.RangeCode = quint8(BriselFmaxCode(fmax) + 8 * BriselBcFilterCode(bcFilter));
    r.TotalHPF = settings.TotalHPF;
    r.SpectraHPF = settings.SpectraHPF;
    r.TotalLPFIndex = settings.TotalLPF;
    r.EndMark = QStringLiteral("###");
    return true;
}

bool BuildBriselManualItem(DbConnection &db, qint32 pointId, bool speed, BriselRouteRecord &r)
{
    // A point without its row goes out with blank names and the default
    // settings; a read the database refused stops the route.
    PointNames names;
    ManualPointSettings settings;
    if (!GetPointNamesChecked(db, pointId, names) || !ReadManualPointSettingsChecked(db, pointId, settings))
        return false;
    const DbResult<float> lastValue = ReadLastManualValueChecked(db, pointId);
    if (!lastValue)
        return false;
    r.PlantID = names.PlantID;
    r.PlantName = names.PlantName;
    r.MachineID = names.MachineID;
    r.MachineName = names.MachineName;
    r.PointID = pointId;
    r.PointName = names.PointName;
    r.ItemID = pointId;
    const QString unit = settings.UnitStr;
    if (speed) {
        r.ItemName = GetMessageText(QStringLiteral("Use speed Sensor"), 9020);
        const QString upper = unit.toUpper();
        r.ItemUnitCode = upper == QStringLiteral("HZ") ? 28 : upper == QStringLiteral("RPM") ? 27 : 0;
        r.KindFlags = 16;
        r.Emissivity = 0;
    } else {
        r.ItemName = GetMessageText(QStringLiteral("Use IR Sensor"), 9019);
        const QChar second = unit.size() > 1 ? unit.at(1) : QChar();
        r.ItemUnitCode = second == QLatin1Char('C') ? 25 : second == QLatin1Char('F') ? 26 : 0;
        r.KindFlags = 8;
        r.Emissivity = settings.Z1;
    }
    r.ItemUnitText = unit;
    r.DangerLevel = settings.AHiD;
    r.DangerLevel2 = settings.ALoD;
    r.WarningLevel = settings.AHiW;
    r.WarningLevel2 = settings.ALoW;
    r.LastValue = *lastValue;
    r.RangeCode = 1;
    r.EndMark = QStringLiteral("###");
    return true;
}

BriselRouteRecord BriselRouteHeaderRecord(qint32 registerId, const QString &databaseName, qint32 routeId,
                                          const QString &routeName, qint32 itemCount)
{
    BriselRouteRecord r;
    r.ItemNumber = 0;
    r.PlantID = registerId;
    r.PlantName = databaseName;
    r.MachineID = routeId;
    r.MachineName = routeName;
    r.PointID = itemCount;
    return r;
}

namespace {

struct ItemNode
{
    QChar Letter;
    qint32 Key = 0;
};

DbResult<QVector<ItemNode>> RouteItemNodes(DbConnection &db, qint32 routeId)
{
    DbResult<RouteTreeRows> rows = ReadRouteTree(db, RouteTreeScope::Route, routeId);
    if (!rows)
        return rows.Error();
    QVector<ItemNode> items;
    for (const RouteTreeNode &node : RouteTreeNodes(rows.Value())) {
        const QChar letter = node.Key.isEmpty() ? QChar() : node.Key.at(0);
        if (letter != QLatin1Char('D') && letter != QLatin1Char('T') && letter != QLatin1Char('Z'))
            continue;
        if (RouteTagExcluded(node.Tag))
            continue;
        items.push_back({letter, RouteTagKey(node.Tag)});
    }
    return items;
}

} // namespace

qint32 CountBriselRouteItems(DbConnection &db, qint32 routeId)
{
    const DbResult<QVector<ItemNode>> items = RouteItemNodes(db, routeId);
    return items ? qint32(items.Value().size()) : 0;
}

BriselRouteBuild BuildBriselRoute(DbConnection &db, qint32 routeId, const QString &routeName, bool metricUnits,
                                  qint32 registerId, const QString &databaseName, qint32 limit,
                                  const std::function<void(qint32 built)> &building,
                                  const std::function<bool()> &abortRequested)
{
    BriselRouteBuild build;
    const DbResult<QVector<ItemNode>> items = RouteItemNodes(db, routeId);
    if (!items) {
        build.Problem = DbErrorText(items.Error());
        return build;
    }
    build.ItemCount = qint32(items.Value().size());
    const qint32 n = std::min(build.ItemCount, limit);
    build.Records.reserve(n + 1);
    build.Records.push_back({});
    for (qint32 i = 0; i < n; ++i) {
        if (building)
            building(i);
        const ItemNode &node = items.Value().at(i);
        BriselRouteRecord record;
        record.ItemNumber = qint16(i + 1);
        bool built = false;
        if (node.Letter == QLatin1Char('D'))
            built = BuildBriselVibrationItem(db, node.Key, metricUnits, record);
        else
            built = BuildBriselManualItem(db, node.Key, node.Letter == QLatin1Char('Z'), record);
        if (!built) {
            build.Problem = db.LastError().IsSet() ? DbErrorText(db.LastError())
                                                   : QStringLiteral("Direction %1").arg(node.Key);
            build.Records.clear();
            return build;
        }
        build.Records.push_back(record);
        if (abortRequested && abortRequested()) {
            build.Aborted = true;
            build.Records.clear();
            return build;
        }
    }
    build.Records[0] = BriselRouteHeaderRecord(registerId, databaseName, routeId, routeName, n);
    build.Ok = true;
    return build;
}

BriselDownloadResult DownloadBriselRoute(BriselDevice &device, qint32 itemCount,
                                         const std::function<BriselRouteBuild()> &readRoute,
                                         const std::function<bool()> &abortRequested,
                                         const std::function<void(double fraction, bool failed)> &progress)
{
    constexpr int kAttempts = 3;
    BriselDownloadResult result;
    const qint32 n = itemCount;
    auto aborted = [&] { return abortRequested && abortRequested(); };
    auto report = [&](double fraction, bool failed) {
        if (progress)
            progress(fraction, failed);
    };
    device.Link.DropInput();

    bool stop = false;
    bool begun = false;
    QByteArray count(2, '\0');
    BufferCursor = 0;
    PutInt16(qint16(n), count);
    for (int attempt = 0; attempt < kAttempts && !begun && !stop; ++attempt) {
        const BriselExchange exchange = ExchangeBriselCommand(device, BriselCommand::DownloadStart, 0, count);
        if (!exchange.Sent)
            return {BriselDownloadEnd::LinkLost, 0};
        begun = exchange.Answered;
        if (!begun && aborted())
            stop = true;
    }
    if (!begun && !stop)
        return {BriselDownloadEnd::BeginUnanswered, 0};

    // The meter has begun: the route is read now, and whatever comes of the
    // reading, the end command closes the download.
    bool unreadable = false;
    QVector<BriselRouteRecord> records;
    if (!stop) {
        BriselRouteBuild build = readRoute ? readRoute() : BriselRouteBuild{};
        stop = build.Aborted;
        unreadable = !build.Ok && !build.Aborted;
        if (build.Ok)
            records = std::move(build.Records);
    }
    const qint32 last = qint32(records.size()) - 1;
    for (qint32 i = 0; i <= last && !stop; ++i) {
        const QByteArray payload = EncodeBriselRouteRecord(records.at(i));
        const double fraction = n > 0 ? double(i) * 0.5 / n + 0.5 : 1.0;
        bool acknowledged = false;
        for (int attempt = 0; attempt < kAttempts && !acknowledged; ++attempt) {
            const BriselExchange exchange = ExchangeBriselCommand(device, BriselCommand::DownloadRecord, i, payload);
            if (!exchange.Sent)
                return {BriselDownloadEnd::LinkLost, result.Acknowledged};
            acknowledged = exchange.Answered;
            report(fraction, !acknowledged);
        }
        if (!acknowledged)
            return {BriselDownloadEnd::RecordUnanswered, result.Acknowledged};
        ++result.Acknowledged;
        if (aborted())
            stop = true;
    }

    const quint8 endStatus = !records.isEmpty() && result.Acknowledged == n + 1 ? 0 : 1;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const BriselExchange exchange =
            ExchangeBriselCommand(device, BriselCommand::DownloadEnd, 0, QByteArray(), endStatus);
        if (!exchange.Sent) {
            result.End = BriselDownloadEnd::LinkLost;
            return result;
        }
        if (exchange.Answered) {
            WaitSeconds(0.5f);
            result.End = stop         ? BriselDownloadEnd::Aborted
                : unreadable          ? BriselDownloadEnd::RouteUnreadable
                                      : BriselDownloadEnd::Loaded;
            return result;
        }
    }
    result.End = BriselDownloadEnd::EndUnanswered;
    return result;
}
