/*
 * Turns route tree nodes into the records of a route file, reading settings and latest results
 * from the database. BuildRouteItems walks the nodes in order and sends each one to the direction
 * filler or the point filler, according to its letter. Both fillers answer in three ways: true for
 * a filled item, false for a node to leave out, and no value for a failed read, whose error stays
 * in the connection. OrderTriaxialRecords works afterwards on the finished list and touches no
 * database. The small code functions translate stored settings into the collector's numbers.
 */
#include "instruments/k9/routeitems.h"

#include "common/bytecodec.h"
#include "common/messages.h"
#include "database/connection.h"
#include "database/hierarchyrecords.h"
#include "database/manualentry.h"
#include "database/manualvalues.h"
#include "database/routefilereads.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {

// Rounds before limiting to the byte range, so 300 becomes 255 and -1 becomes 0. In the default
// rounding mode halves go to the even neighbour: 2.5 gives 2.
quint8 clampByte(double v)
{
    return quint8(std::clamp(std::nearbyint(v), 0.0, 255.0));
}

float wholeNumber(float v)
{
    return float(std::nearbyint(v));
}

// Tells an empty column from a stored 0, which toFloat alone would merge.
float optionalFloat(const QVariant &v, float fallback)
{
    return v.isNull() ? fallback : v.toFloat();
}

// The defaults stand for "nothing measured yet": -1 for values, 0 for the time. A direction
// without any spectrum keeps them all.
struct Newest
{
    SpectrumTotals Totals;
    float MeasSpeed = -1;
    float BC = -1;
    qint32 Time = 0;
    float Envelope = -1;
};

// The newest ordinary spectrum (kind 0) of the direction and its newest
// envelope spectrum of any kind.
std::optional<Newest> readNewest(DbConnection &db, qint32 directionId)
{
    Newest n;
    const auto spectrum = ReadNewestRouteSpectrum(db, directionId);
    // No value means that the read failed; an empty result is a normal answer and leaves the
    // defaults in place.
    if (!spectrum)
        return std::nullopt;
    if (!spectrum->IsEmpty()) {
        auto f = [&](const char *column) { return optionalFloat(spectrum->Value(0, QLatin1String(column)), -1); };
        n.Totals = {f("TotalRMSA"), f("TotalRMSV"), f("TotalRMSD"), f("TotalPeakA"), f("TotalPeakV"), f("TotalPeakD")};
        // Zero and negative figures count as not measured, so they go out as -1 just like an empty
        // column.
        n.MeasSpeed = f("MeasSpeed") > 0 ? f("MeasSpeed") : -1;
        n.BC = f("BC") > 0 ? f("BC") : -1;
        n.Time = DateToSeconds(spectrum->Value(0, QStringLiteral("MeasDate")).toDouble());
    }
    const auto envelope = ReadNewestRouteEnvelope(db, directionId);
    if (!envelope)
        return std::nullopt;
    if (!envelope->IsEmpty())
        n.Envelope = optionalFloat(envelope->Value(0, QStringLiteral("TotalRMSA")), -1);
    return n;
}

quint8 detectionCode(quint8 alarmAverage)
{
    switch (alarmAverage) {
    case 51:
        return 1;
    case 52:
        return 2;
    default:
        return 0;
    }
}

// The code is the place in the table: 2000 gives 2. The comparison is exact, and a value not
// listed gets 0, the same code as 500.
quint8 bcFilterCode(float narrowAL4)
{
    static constexpr std::array<float, 4> filters = {500, 1000, 2000, 3000};
    for (size_t k = 0; k < filters.size(); ++k)
        if (narrowAL4 == filters[k])
            return quint8(k);
    return 0;
}

// false: the direction row is gone. A failed read is left in the connection.
std::optional<bool> fillDirection(DbConnection &db, RouteItem &item, const RouteItemOptions &options)
{
    DirectionSettingsRecord s;
    // The row is counted first so that a deleted direction (false, skipped by the caller) is not
    // confused with a failed read (no value, which ends the build).
    const auto exists = CountDirectionRow(db, item.DirectionID);
    if (!exists)
        return std::nullopt;
    if (exists->toInt() == 0)
        return false;
    DirectionPath path;
    DirectionNullColumns empty;
    if (!ReadDirectionSettings(db, item.DirectionID, s, &empty, true) || !GetDirectionPath(db, item.DirectionID, path))
        return std::nullopt;
    const auto newest = readNewest(db, item.DirectionID);
    if (!newest)
        return std::nullopt;
    item.PlantID = path.PlantID;
    item.MachineID = path.MachineID;
    item.PointID = path.PointID;
    item.PlantName = path.PlantName;
    item.MachineName = path.MachineName;
    item.PointName = path.PointName;
    item.DirectionName = path.DirectionName;

    const bool axis = s.Triaxial == 1;
    item.Kind = axis ? RouteRecordKind::TriaxialAxis : RouteRecordKind::Direction;
    item.Axis = axis ? s.TriaxialNo : 0;
    // A triaxial axis goes out with transducer 3 whatever its own setting holds.
    item.Transducer = axis ? 3 : s.REVIV_Transducer;
    item.CollectBC = s.RCollectBC ? 1 : 0;
    // 255 is the stored mark for no envelope. The filter further down sends 0 both for this mark
    // and for band 0, so this flag is what tells the two apart.
    item.CollectEnvelope = s.NarrowAL6 == 255 ? 0 : 1;
    item.CollectTime = s.RCollectTime ? 1 : 0;
    item.UnitCode = RouteDirectionUnitCode(s.AlarmUnit, options.UnitSetting);
    item.Detection = detectionCode(s.AlarmAverage);
    item.TransducerType = s.REVIV_TransType;
    // As stored, 0 included; an empty column goes as the column's default, 100
    // (the settings read it as 0).
    item.Sensitivity = empty.contains(QStringLiteral("REVIV_TransSensitivity")) ? 100.0f : s.REVIV_TransSensitivity;
    item.TransducerPower = s.REVIV_Trans_Power;
    item.SpectrumAverages = clampByte(s.RSampleNos);
    item.AverageType = s.REVIV_SP_AverageType;
    item.FrequencyRange = s.REVIV_FreqRange;
    item.HighPass = s.REVIV_SP_HI_PASS;
    item.Resolution = s.REVIV_Resolution;
    item.Synchronous = s.REVIV_SP_Sync;
    // With TachoStdAsExt a stored 1 is sent as 2; other settings pass unchanged. The condition
    // takes in the whole "and" expression before the question mark.
    item.SpeedSensor = options.TachoStdAsExt && s.REVIV_Tacho_Speed == 1 ? 2 : s.REVIV_Tacho_Speed;
    item.MeasureSpeed = s.REVIV_MeasureRPM;
    item.EnvelopeAverages = clampByte(s.NarrowAL3);
    item.SpeedTeeth = s.REVIV_Speed_Teeth;
    item.BcFilter = bcFilterCode(s.NarrowAL4);
    // The stored band choice whatever its number; 255 (none) goes as 0.
    item.EnvelopeFilter = s.NarrowAL6 == 255 ? 0 : clampByte(s.NarrowAL6);
    item.SpeedOrEmissivity = newest->MeasSpeed;
    // Levels go as stored (metric), whatever the unit setting.
    item.Danger = s.Levels.OverallD;
    item.Danger2 = s.Levels.OverallDg;
    item.Warning = s.Levels.OverallW;
    item.Warning2 = s.Levels.OverallWg;
    item.EnvelopeWarning = s.Levels.NARROWAL1;
    item.EnvelopeDanger = s.Levels.NARROWAL2;
    item.BearingCondition = newest->BC;
    item.EnvelopeValue = newest->Envelope;
    // Without a spectrum the totals are all -1, so a known unit and detection give -1 here, while
    // an unknown one gives 0.
    item.LastValue = RouteLastOverallValue(newest->Totals, s.AlarmUnit, s.AlarmAverage, options.UnitSetting);
    item.Window = s.REVIV_SP_Window;
    item.UnitText = s.REVIV_UnitName.trimmed();
    // 0 stands both for a family that writes no last time and for a direction without a spectrum.
    item.LastTime = options.WriteLastTime ? newest->Time : 0;
    return true;
}

// Temperature ("T"), speed ("Z") and manual-entry or process ("H") points.
std::optional<bool> fillPoint(DbConnection &db, QChar kind, RouteItem &item, const RouteItemOptions &options)
{
    const auto row = ReadRoutePointKind(db, item.PointID);
    if (!row)
        return std::nullopt;
    const bool missing = row->IsEmpty();
    // Any kind other than T and Z is treated as manual here; the caller lets only H through
    // besides them.
    const bool manual = kind != QLatin1Char('T') && kind != QLatin1Char('Z');
    if (missing && !manual)
        return false;
    // A manual-entry node whose point is gone keeps its record (and so the
    // numbers of the records after it), without names and with the settings
    // of a new point.
    PointNames names;
    ManualPointSettings s;
    if (!missing && (!GetPointNames(db, item.PointID, names) || !ReadManualPointSettings(db, item.PointID, s)))
        return std::nullopt;
    // A point has no direction of its own, so the record carries the point's key in both fields.
    item.DirectionID = item.PointID;
    item.PlantID = names.PlantID;
    item.MachineID = names.MachineID;
    item.PlantName = names.PlantName;
    item.MachineName = names.MachineName;
    item.PointName = names.PointName;
    item.Danger = s.AHiD;
    item.Danger2 = s.ALoD;
    item.Warning = s.AHiW;
    item.Warning2 = s.ALoW;
    item.EnvelopeWarning = s.RangeLO;
    item.EnvelopeDanger = s.RangeHI;
    item.LastValue = ReadLastManualValue(db, item.PointID);
    item.LastTime = options.WriteLastTime ? ReadLastManualDate(db, item.PointID) : 0;
    // -1 marks a point without a value. It must not be converted: as a temperature it would turn
    // into 30 F, as a speed into -60, and both would look like readings.
    const bool hasValue = item.LastValue != -1;
    // Pointers into the item, so that a conversion changes the six limits in place.
    auto levels = [&item]() {
        return std::array<float *, 6>{&item.Danger, &item.Danger2, &item.Warning, &item.Warning2,
                                      &item.EnvelopeWarning, &item.EnvelopeDanger};
    };
    const QString unit = s.UnitStr.toUpper();

    if (kind == QLatin1Char('T')) {
        item.DirectionName = options.TemperatureText;
        item.Kind = RouteRecordKind::Temperature;
        item.SpeedTeeth = 1;
        item.SpeedOrEmissivity = s.Z1;
        item.BearingCondition = -1;
        item.EnvelopeValue = -1;
        // A unit containing an F in either case counts as Fahrenheit; everything else, an empty
        // unit included, as Celsius.
        const bool fahrenheit = unit.contains(QLatin1Char('F'));
        item.UnitCode = fahrenheit ? RouteUnitCode::Fahrenheit : RouteUnitCode::Celsius;
        item.UnitText = fahrenheit ? QStringLiteral("F") : QStringLiteral("C");
        if (fahrenheit) {
            // The stored figures are taken as Celsius and rounded after conversion: 20.5 gives
            // 68.9, sent as 69.
            for (float *v : levels())
                *v = wholeNumber(*v * 1.8f + 32);
            if (hasValue)
                item.LastValue = wholeNumber(item.LastValue * 1.8f + 32);
        }
    } else if (kind == QLatin1Char('Z')) {
        item.DirectionName = options.SpeedText;
        item.Kind = RouteRecordKind::Speed;
        item.SpeedTeeth = 1;
        item.SpeedSensor = s.Z2ID;
        item.BearingCondition = 0;
        item.EnvelopeValue = 0;
        // The upper-cased unit must match as a whole, so "hz" counts. Here only the range is
        // rounded; the alarm limits and the last value go as stored.
        if (unit == QStringLiteral("HZ")) {
            item.UnitCode = RouteUnitCode::Hertz;
            item.UnitText = QStringLiteral("Hz");
            item.EnvelopeWarning = wholeNumber(item.EnvelopeWarning);
            item.EnvelopeDanger = wholeNumber(item.EnvelopeDanger);
        } else {
            // Speed points keep their figures in Hz.
            const bool rpm = unit == QStringLiteral("RPM");
            item.UnitCode = rpm ? RouteUnitCode::Rpm : RouteUnitCode::None;
            item.UnitText = rpm ? QStringLiteral("RPM") : QString();
            // 25 Hz becomes 1500. This also applies to a unit that is neither Hz nor RPM, which
            // goes out with no unit code or text. The limits keep their fractions; only the range
            // below is rounded.
            for (float *v : {&item.Danger, &item.Danger2, &item.Warning, &item.Warning2})
                *v *= 60;
            item.EnvelopeWarning = wholeNumber(item.EnvelopeWarning * 60);
            item.EnvelopeDanger = wholeNumber(item.EnvelopeDanger * 60);
            if (hasValue)
                item.LastValue *= 60;
        }
    } else {
        if (missing) {
            item.Kind = RouteRecordKind::Direction; // 0
            item.DirectionName = options.ProcessText;
            item.UnitCode = 0;
            item.UnitText.clear();
        } else {
            // A FlagByte other than 0 makes the point a process point; 0 makes it manual entry.
            // The choice sets both the record kind and the direction name.
            const bool process = row->Value(0, QStringLiteral("FlagByte")).toInt() != 0;
            item.Kind = process ? RouteRecordKind::Process : RouteRecordKind::ManualEntry;
            item.DirectionName = process ? options.ProcessText : options.ManualEntryText;
            item.UnitCode = RouteUnitCode::PointUnit;
            // Trimmed before the cut, so leading blanks do not use up the 16 characters.
            item.UnitText = row->Value(0, QStringLiteral("BEARTYPE1")).toString().trimmed().left(16);
        }
        item.BearingCondition = -1;
        item.EnvelopeValue = -1;
        // Both collectors, on the card and in a file: the point's range, its
        // top at record offset 224 and its bottom at 244.
        item.Sensitivity = s.RangeHI;
        item.SpeedOrEmissivity = s.RangeLO;
    }
    return true;
}

// The options of `family`, with `processText` as a process point's
// direction name.
RouteItemOptions ItemOptions(quint8 unitSetting, const RouteFileFamily &family, const QString &processText)
{
    RouteItemOptions o;
    o.UnitSetting = unitSetting;
    o.WriteLastTime = family.WriteLastTime;
    o.TachoStdAsExt = family.TachoStdAsExt;
    o.AdjustedNameJoin = family.AdjustedNameJoin;
    o.TemperatureText = GetMessageText(QStringLiteral("Use IR Sensor"), 9019);
    o.SpeedText = GetMessageText(QStringLiteral("Use speed Sensor"), 9020);
    o.ManualEntryText = GetMessageText(QStringLiteral("Manual Entry point"), 10041);
    o.ProcessText = processText;
    return o;
}

} // namespace

RouteItemOptions DefaultRouteItemOptions(quint8 unitSetting, const RouteFileFamily &family)
{
    // Differs from the export options only in the message number; both pass the same text with it.
    return ItemOptions(unitSetting, family, GetMessageText(QStringLiteral("Use Process cable "), 9345));
}

RouteItemOptions RouteFileExportOptions(quint8 unitSetting, const RouteFileFamily &family)
{
    return ItemOptions(unitSetting, family, GetMessageText(QStringLiteral("Use Process cable "), 9376));
}

// Letters count in either case. BuildRouteItems upper-cases the letter again before choosing a
// filler, and the two must stay in step: a new letter accepted here would be filled as a manual
// point.
bool IsRouteRecordNode(const RouteNodeEntry &node)
{
    const QChar k = node.Kind.toUpper();
    return !node.Excluded
        && (k == QLatin1Char('D') || k == QLatin1Char('T') || k == QLatin1Char('Z') || k == QLatin1Char('H'));
}

// Units 0 and 1 share the velocity code. Acceleration stays in g under both unit settings.
quint8 RouteDirectionUnitCode(quint8 alarmUnit, quint8 unitSetting)
{
    const bool imperial = unitSetting != 0;
    switch (alarmUnit) {
    case 3:
        return RouteUnitCode::G;
    case 0:
    case 1:
        return imperial ? RouteUnitCode::InchesPerSecond : RouteUnitCode::MillimetresPerSecond;
    case 2:
        return imperial ? RouteUnitCode::Mils : RouteUnitCode::Micrometres;
    default:
        return RouteUnitCode::None;
    }
}

// The unit picks the pair of totals and the scale, then the detection picks from the pair: 0 and
// 50 take the RMS, 51 the peak, 52 twice the peak. A velocity peak of 25.4 with detection 51 gives
// 25.4 in metric and 1 in imperial.
float RouteLastOverallValue(const SpectrumTotals &t, quint8 alarmUnit, quint8 alarmAverage, quint8 unitSetting)
{
    float rms = 0, peak = 0;
    double scale = 1;
    switch (alarmUnit) {
    case 3:
        rms = t.RMSA, peak = t.PeakA;
        break;
    case 0:
    case 1:
        rms = t.RMSV, peak = t.PeakV;
        scale = unitSetting != 0 ? 1 / 25.4 : 1;
        break;
    case 2:
        rms = t.RMSD, peak = t.PeakD;
        // Displacement is scaled by 1000 for micrometres, so 0.0254 gives 25.4 um, or 1 mil in
        // imperial.
        scale = unitSetting != 0 ? 1000 / 25.4 : 1000;
        break;
    default:
        return 0;
    }
    double v = 0;
    switch (alarmAverage) {
    case 0:
    case 50:
        v = rms;
        break;
    case 51:
        v = peak;
        break;
    case 52:
        v = 2.0 * peak;
        break;
    default:
        return 0;
    }
    // The sign is tested before scaling, so a missing total gives exactly -1 and not -1000 or, for
    // peak to peak, -2.
    return v < 0 ? -1.0f : float(v * scale);
}

DbResult<std::vector<RouteItem>> BuildRouteItems(DbConnection &db, const std::vector<RouteNodeEntry> &nodes,
                                                 const RouteItemOptions &options, qint32 limit,
                                                 const std::function<void(qint32)> &progress)
{
    std::vector<RouteItem> items;
    for (const RouteNodeEntry &node : nodes) {
        // Checked before each node, so a limit of 0 or less gives an empty list without any read.
        if (qint32(items.size()) >= limit)
            break;
        // Also called for nodes that are passed over, so the same number can be reported several
        // times.
        if (progress)
            progress(qint32(items.size()));
        if (!IsRouteRecordNode(node))
            continue;
        RouteItem item;
        // Taken from the items kept so far: a node left out makes no gap in the numbers.
        item.Number = qint32(items.size()) + 1;
        const QChar kind = node.Kind.toUpper();
        std::optional<bool> filled;
        if (kind == QLatin1Char('D')) {
            item.DirectionID = node.Key;
            filled = fillDirection(db, item, options);
        } else {
            item.PointID = node.Key;
            filled = fillPoint(db, kind, item, options);
        }
        // One failed read gives up the whole list, items already built included.
        if (!filled)
            return FailureOf(db);
        if (*filled)
            items.push_back(std::move(item));
    }
    return items;
}

// Axes standing as 2, 0, 1 at places 4 to 6 become 0, 1, 2, and the scan goes on at place 7.
void OrderTriaxialRecords(std::vector<RouteItem> &items)
{
    const size_t count = items.size();
    size_t i = 0;
    while (i < count) {
        if (items[i].Kind != RouteRecordKind::TriaxialAxis) {
            ++i;
            continue;
        }
        // Holds copies, because the places they came from are overwritten below.
        std::array<std::optional<RouteItem>, 3> axisSlots;
        const qint32 point = items[i].PointID;
        for (size_t k = i; k < std::min(count, i + 3); ++k) {
            if (k > i && items[k].PointID != point)
                continue;
            // Guards the array index; an axis number of 3 or more fills no slot.
            if (items[k].Axis < 3)
                axisSlots[items[k].Axis] = items[k];
        }
        // Three places can fill three slots only with three different axes, so no record is lost
        // or doubled. Axes 0, 0, 1 leave slot 2 empty and stay as they are.
        if (axisSlots[0] && axisSlots[1] && axisSlots[2] && i + 2 < count) {
            for (size_t a = 0; a < 3; ++a)
                items[i + a] = *axisSlots[a];
            i += 3;
        } else {
            // Moves on by one place only, so a full set starting at the next item is still found.
            ++i;
        }
    }
}
