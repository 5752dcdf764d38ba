/*
 * Builds the text that loads a route into the collector and carries the load through to a report.
 * Database rows become entries in the collector's codes, the usable entries become quoted records
 * behind the name tables, and the finished text goes out through LumexLink. TransferROUTE2LX runs
 * these steps in order and stops with an outcome and a report at the first that fails, is refused
 * or is declined. The transducer list and free memory come from the caller's LumexInstrumentInfo,
 * so the collector must have been asked for them beforehand. Nothing is sent before the checks and
 * questions are passed.
 */
#include "instruments/lumex/lumexroutedefinition.h"

#include "common/formats.h"
#include "common/messages.h"
#include "common/units.h"
#include "instruments/lumex/lumexlogs.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace {

constexpr qint32 kLumexSpectrumMemory = 6400 * 4 + 58;
constexpr qint32 kLumexEnvelopeMemory = 4152;
constexpr qint32 kLumexTimeSignalMemory = 65584;
constexpr float kLumexInch = 25.4f;
const QString kLumexCrLf = QStringLiteral("\r\n");

QString LumexRouteMsg(const char *english, qint32 number)
{
    return GetMessageText(QString::fromLatin1(english), number);
}

// A whole number of a column; `fallback` for an empty one.
qint64 LumexWhole(const QVariant &value, qint64 fallback)
{
    if (value.isNull() || !value.isValid())
        return fallback;
    bool ok = false;
    // Text that is no number, or a value that is not finite, also gives the fallback.
    const double v = value.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return fallback;
    // Clamped before the cast, since converting a double outside the integer's range is undefined.
    // Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
    return qint64(std::nearbyint(std::clamp(v, -2147483648.0, 2147483647.0)));
}

// The same fallback rules as LumexWhole, but without rounding or limits.
float LumexNumber(const QVariant &value, float fallback)
{
    if (value.isNull() || !value.isValid())
        return fallback;
    bool ok = false;
    const double v = value.toDouble(&ok);
    return ok && std::isfinite(v) ? float(v) : fallback;
}

// A yes/no column: 0 only when stored false; an empty column counts as yes.
quint8 LumexFlag(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return 1;
    return value.toDouble() == 0 ? 0 : 1;
}

// Two decimals and an exponent: 0.18 is written as 1.80E-01.
QString LumexScientific(float value)
{
    return QString::number(double(value), 'E', 2);
}

// The newest value in the alarm's unit and detection; -1 when there is none
// or the alarm unit or detection is not one the collector knows.
float LumexLastOverall(const LumexRouteDirectionRow &row, qint64 alarmUnit, qint64 average, bool metric)
{
    if (!row.HasSpectrum)
        return -1;
    // 50 or 0 picks the RMS value, 51 the peak and 52 twice the peak, for peak to peak.
    const int kind = average == 50 || average == 0 ? 0 : average == 51 ? 1 : average == 52 ? 2 : -1;
    if (kind < 0)
        return -1;
    auto pick = [kind](float rms, float peak) { return kind == 0 ? rms : kind == 1 ? peak : 2 * peak; };
    switch (alarmUnit) {
    case 3:
        return pick(row.TotalRMSA, row.TotalPeakA);
    case 0:
    case 1: {
        // A stored velocity of 5.08 stays 5.08 in metric units and becomes 0.2 in inches.
        const float v = pick(row.TotalRMSV, row.TotalPeakV);
        return metric ? v : v / kLumexInch;
    }
    case 2: {
        // Displacement is scaled by 1,000 first: a stored 0.0508 gives 50.8, or 2 after the
        // division by 25.4.
        const float v = 1000 * pick(row.TotalRMSD, row.TotalPeakD);
        return metric ? v : v / kLumexInch;
    }
    default:
        return -1;
    }
}

} // namespace

// Fields are told apart by position, so their number and order must stay: sixteen values, six of
// -1, then the transducer text. That text comes last because it contains blanks itself.
// LocationCode must have been filled in before the call.
QString LumexRouteEntry::Record() const
{
    const bool envelope = CollectsEnvelope();
    QStringList fields;
    fields << LocationCode << QString::number(DirectionID) << QString::number(UnitCode)
           << QString::number(DetectionCode) << LumexScientific(LastOverall) << LumexScientific(WarningLevel)
           << LumexScientific(DangerLevel) << QString::number(double(MaxFrequency), 'f', 1)
           << QString::number(SpectrumSamples) << QString::number(TransducerSlot)
           << QString::number(envelope ? 1 : 0) << QString::number(CollectBC) << QString::number(CollectTime)
           << QStringLiteral("0") << QString::number(envelope ? EnvelopeSamples : 8)
           << QString::number(envelope ? EnvelopeBand : 0);
    for (int i = 0; i < 6; ++i)
        fields << QStringLiteral("-1");
    fields << TrimLX(TransducerText, 40, false);
    return fields.join(u' ');
}

// Translates one database row into the collector's codes and limits, replacing empty or odd
// columns by defaults. LocationCode stays unset here; BuildLumexRouteDefinition adds it from the
// name tables.
LumexRouteEntry MakeLumexRouteEntry(const LumexRouteDirectionRow &row,
                                    const std::array<LumexTransducer, 10> &transducers, bool metricUnits)
{
    LumexRouteEntry e;
    e.PlantName = row.PlantName;
    e.MachineName = row.MachineName;
    e.PointName = row.PointName;
    e.DirectionName = row.DirectionName;
    e.DirectionID = row.DirectionID;

    const qint64 average = LumexWhole(row.AlarmAverage, 50);
    e.DetectionCode = average == 51 ? 1 : average == 52 ? 2 : 0;

    // The stored limit is raised to the top of its range: 150 becomes 200, 1000 becomes 3200, 5000
    // becomes 16000. Zero, negative values and those above 16,000 take 3200. Limit divided by
    // resolution is 6,400 lines in each case, which is why one spectrum size serves for the memory
    // sum.
    const qint64 fmax = LumexWhole(row.RFmax, 3200);
    if (fmax >= 3201 && fmax <= 16000) {
        e.MaxFrequency = 16000;
        e.Resolution = 2.5f;
    } else if (fmax >= 1 && fmax <= 200) {
        e.MaxFrequency = 200;
        e.Resolution = 0.03125f;
    } else {
        e.MaxFrequency = 3200;
        e.Resolution = 0.5f;
    }

    const qint64 samples = LumexWhole(row.RSampleNos, 8);
    // 0 stands for the default of 8; 1 and negative values are raised to 2, and the upper limit
    // keeps the cast to qint16 from overflowing.
    e.SpectrumSamples = samples == 0 ? 8 : samples == 1 ? 2 : qint16(std::clamp<qint64>(samples, 2, 32767));

    const qint64 slot = LumexWhole(row.RTransdID, 0);
    // An unknown slot falls back to 0, which also keeps the index into the ten transducers in
    // range below.
    e.TransducerSlot = slot >= 0 && slot <= 9 ? qint16(slot) : 0;

    qint64 alarmUnit = LumexWhole(row.AlarmUnit, 1);
    // Must come before the switch and the LumexLastOverall call, which both use the adjusted
    // value.
    if (alarmUnit == 0)
        alarmUnit = 1;
    // Chooses the collector's unit by quantity and unit system: 3 is acceleration (1 or 0), 1
    // velocity (2 or 4), 2 displacement (5 or 7), metric first.
    switch (alarmUnit) {
    case 3: e.UnitCode = metricUnits ? 1 : 0; break;
    case 1: e.UnitCode = metricUnits ? 2 : 4; break;
    case 2: e.UnitCode = metricUnits ? 5 : 7; break;
    default: e.UnitCode = 0; break;
    }

    const LumexTransducer &transducer = transducers[size_t(e.TransducerSlot)];
    // Unit 9 is the voltmeter setting, so a direction on such a slot cannot be measured. The entry
    // is still completed, because the problem list needs its names and unit.
    e.Usable = transducer.Unit != 9;
    e.TransducerText = LumexRouteMsg("Use", 495) + u' ' + transducer.Name + u' ' + LumexRouteMsg("transducer", 496);

    const qint64 band = LumexWhole(row.RCollectEnv_FRange, 255);
    e.EnvelopeBand = quint8(std::clamp<qint64>(band, 0, 255));
    const qint64 envelopeSamples = LumexWhole(row.NarrowAL3, 4);
    // Zero means the default of 4 and is tested before the clamp, which would otherwise turn it
    // into 1.
    e.EnvelopeSamples = envelopeSamples == 0 ? 4 : quint8(std::clamp<qint64>(envelopeSamples, 1, 255));
    e.CollectBC = LumexFlag(row.RCollectBC);
    e.CollectTime = LumexFlag(row.RCollectTime);

    e.WarningLevel = LumexNumber(row.OverallW, 0);
    e.DangerLevel = LumexNumber(row.OverallD, 0);
    if (!metricUnits) {
        e.WarningLevel /= kLumexInch;
        e.DangerLevel /= kLumexInch;
    }

    // A spectrum is always counted: 25,658 bytes alone, 95,394 with envelope and time signal.
    e.MemoryNeed = kLumexSpectrumMemory + (e.CollectsEnvelope() ? kLumexEnvelopeMemory : 0)
                   + (e.CollectTime == 1 ? kLumexTimeSignalMemory : 0);
    e.LastOverall = LumexLastOverall(row, alarmUnit, LumexWhole(row.AlarmAverage, 50), metricUnits);
    return e;
}

// Makes the entries first and the text second, because the text's head already states the number
// of usable entries and the name tables must be complete before they are written out.
LumexRouteDefinition BuildLumexRouteDefinition(const QString &routeName, qint32 registerId,
                                               const QVector<LumexRouteDirectionRow> &rows,
                                               const std::array<LumexTransducer, 10> &transducers, bool metricUnits)
{
    LumexRouteDefinition d;
    d.RouteName = LumexRouteName(routeName);
    d.Tables.Reset();
    for (const LumexRouteDirectionRow &row : rows) {
        LumexRouteEntry entry = MakeLumexRouteEntry(row, transducers, metricUnits);
        // Asked for before usability is looked at, so the names of unusable directions pass
        // through the tables too.
        entry.LocationCode =
            d.Tables.GetRouteLocation(row.PlantName, row.MachineName, row.PointName, row.DirectionName);
        if (entry.Usable)
            ++d.Usable;
        else
            ++d.Unusable;
        d.Entries << entry;
    }

    // The layout is "P", a blank and the route name on the first line, then in square brackets the
    // register number, the usable count, the quoted table entries and the quoted records. Register
    // 3 with 12 usable directions begins "[3 12 ".
    QString text = QStringLiteral("P ") + d.RouteName + kLumexCrLf + u'[' + QString::number(registerId) + u' '
                   + QString::number(d.Usable) + u' ';
    for (const QList<NameTableEntry> *table :
         {&d.Tables.PlantNameTable, &d.Tables.MachineNameTable, &d.Tables.PointNameTable, &d.Tables.DirectionNameTable}) {
        // Starts at 1: entry 0 of a table is not sent.
        for (qsizetype i = 1; i < table->size(); ++i)
            text += u'"' + table->at(i).Code + u' ' + TrimLX(table->at(i).Name, 18, false) + QStringLiteral("\" ");
    }
    QStringList records;
    qint64 need = 0;
    for (qsizetype k = 0; k < d.Entries.size(); ++k) {
        const LumexRouteEntry &e = d.Entries.at(k);
        if (e.Usable) {
            records << u'"' + e.Record() + u'"';
            // Only entries that are sent count towards the memory.
            need += e.MemoryNeed;
            continue;
        }
        const LumexTransducer &t = transducers[size_t(e.TransducerSlot)];
        // The number is the entry's place in the whole route, not among the problems. The empty
        // string at the end of each group becomes a blank line once the list is joined.
        d.Problems << QString::number(k + 1) + QStringLiteral(") ") + e.PlantName + u'\\' + e.MachineName + u'\\'
                          + e.PointName + u'\\' + e.DirectionName
                   << LumexRouteMsg("can't be loaded in route, because transducer", 498)
                   << u'\'' + t.Name + QStringLiteral("' [") + UnitTextByCode(t.Unit) + QStringLiteral("] ")
                   << LumexRouteMsg("in Lumex (Transducer Set-Up) is not suitable for transducer no:", 499) + u' '
                          + QString::number(e.TransducerSlot) + u' ' + LumexRouteMsg("set at", 500)
                          + QStringLiteral(" '") + UnitTextByCode(e.UnitCode) + QStringLiteral("' ")
                          + LumexRouteMsg("in the database definition", 501)
                   << QString();
    }
    text += records.join(u' ') + u']';
    // Runs over the whole text, so commas in names change as well; QString::number writes none
    // itself. Problems keeps the names as they are.
    text.replace(u',', u'.');
    d.Text = text;
    // The definition's own length counts too, one byte for each character.
    d.MemoryNeed = text.size() + need;
    return d;
}

// Hooks may be left empty: without Progress no bar is drawn, and without Confirm a question counts
// as declined. A return before the sending leaves the log of an earlier load untouched.
LumexRouteLoadResult TransferROUTE2LX(LumexLink &link, DbConnection &db, qint32 rrid, const QString &routeName,
                                      qint32 registerId, const LumexInstrumentInfo &info, bool metricUnits,
                                      const LumexRouteLoadHooks &hooks)
{
    LumexRouteLoadResult result;
    result.ConvertedName = LumexRouteName(routeName);
    const auto rows = ReadLumexRouteDirections(db, rrid);
    if (!rows) {
        result.Outcome = LumexRouteLoadResult::End::ReadFailed;
        result.Report = QStringLiteral("The route \"%1\" cannot be read from the database: %2")
                            .arg(routeName, rows.Error().description)
                        + kLumexCrLf + kLumexCrLf + LumexRouteMsg("Route not transferred!", 515);
        return result;
    }
    if (rows->isEmpty()) {
        result.Outcome = LumexRouteLoadResult::End::NoDirections;
        result.Report = LumexRouteMsg("The route not have any direction!", 10036) + kLumexCrLf + kLumexCrLf
                        + LumexRouteMsg("Route not transferred!", 515) + kLumexCrLf
                        + LumexRouteMsg("Please add direction!", 517);
        return result;
    }
    if (hooks.Progress) {
        const QString reading = LumexRouteMsg("Reading route definition", 494) + QStringLiteral("...");
        for (qsizetype k = 1; k <= rows->size(); ++k)
            hooks.Progress(float(k) / float(rows->size()), reading);
    }
    // Stored in the result before any check, so the caller can see the definition even after a
    // refusal or a cancel.
    result.Definition = BuildLumexRouteDefinition(routeName, registerId, *rows, info.Transducers, metricUnits);
    const LumexRouteDefinition &d = result.Definition;
    if (hooks.Progress) {
        const QString preparing = LumexRouteMsg("Preparing route", 10034) + QStringLiteral("...");
        for (qsizetype k = 1; k <= d.Entries.size(); ++k)
            hooks.Progress(float(k) / float(d.Entries.size()), preparing);
        hooks.Progress(0, QStringLiteral("*"));
    }
    const QString problems = d.Problems.join(kLumexCrLf);
    // Fewer than two usable directions end the load without a question; the branches differ in
    // wording and in whether the problems are listed.
    if (d.Usable < 2) {
        result.Outcome = LumexRouteLoadResult::End::Refused;
        if (d.Usable == 0 && d.Unusable == 0)
            result.Report = LumexRouteMsg("This Route does not have any valid directions to load !", 502);
        else if (d.Usable == 1 && d.Unusable == 0)
            result.Report = LumexRouteMsg("This Route have only one measurement and can't be loaded!", 503);
        else if (d.Usable == 0)
            result.Report = LumexRouteMsg("This Route not have any valid directions to load !", 504) + kLumexCrLf
                            + kLumexCrLf + problems;
        else
            result.Report = LumexRouteMsg("This Route have only one direction and can't be loaded !", 505)
                            + kLumexCrLf + kLumexCrLf + problems;
        return result;
    }
    const QString question = LumexRouteMsg("Do you want proceed anyway?", 510);
    // Exactly as much as is free already counts as too little. This is a question and not a
    // refusal: a yes goes on to the next check.
    if (d.MemoryNeed >= info.Memory) {
        const QString text = LumexRouteMsg("The memory required for this route is ", 506)
                             + FormatFileSize(float(d.MemoryNeed)) + kLumexCrLf
                             + LumexRouteMsg("Available memory in Lumex is only", 507) + u' '
                             + FormatFileSize(float(info.Memory)) + kLumexCrLf
                             + LumexRouteMsg("Route will be not loaded!", 508) + kLumexCrLf
                             + LumexRouteMsg("Please delete some measurements", 509);
        if (!hooks.Confirm || !hooks.Confirm(text, question)) {
            result.Outcome = LumexRouteLoadResult::End::Cancelled;
            result.Report = text;
            return result;
        }
    }
    if (!d.Problems.isEmpty()) {
        // Asked separately from the memory question, so a route with both conditions needs two
        // confirmations. Going on sends the usable directions without the listed ones.
        if (!hooks.Confirm || !hooks.Confirm(problems, question)) {
            result.Outcome = LumexRouteLoadResult::End::Cancelled;
            result.Report = problems;
            return result;
        }
    }

    // Sent before the log is opened, so the timer values in the log are from after the answer, not
    // from the start of the sending.
    const bool accepted = link.PutRouteDefinition2LX(d.Text);
    LumexTransferLog log;
    log.OpenLog(QString::fromLatin1(kLumexLoadLog));
    log.WriteHeader(QStringLiteral("Put route definition from PC to LX"), d.RouteName);
    log.Add2Log(QStringLiteral("<<INFO3>>"));
    log.Add2Log(QStringLiteral("RouteID=") + QString::number(rrid));
    log.Add2Log(QStringLiteral("<<START route deifinion>>"));
    log.Add2Log(d.Text);
    log.Add2Log(QStringLiteral("<<END route definition>>"));
    if (accepted) {
        result.Outcome = LumexRouteLoadResult::End::Sent;
        result.Report = LumexRouteMsg("Route successfully loaded!", 511) + kLumexCrLf + kLumexCrLf
                        + LumexRouteMsg("Total record no.", 512) + u' ' + QString::number(d.Usable) + kLumexCrLf
                        + LumexRouteMsg("Memory requirement", 513) + u' ' + FormatFileSize(float(d.MemoryNeed));
        log.Add2Log(QStringLiteral("<<LX reply = Everityng is OK - route loaded>>"));
    } else {
        result.Outcome = LumexRouteLoadResult::End::NotAccepted;
        result.Report = LumexRouteMsg("Communication error with Lumex!", 514) + kLumexCrLf + kLumexCrLf
                        + LumexRouteMsg("Route not transferred!", 515) + kLumexCrLf + LumexRouteMsg("Try again", 356)
                        + u'!';
        // Adds what the link itself met, such as a stop or a refusal, since the fixed text above
        // is the same for all of them.
        if (!link.FailureText().isEmpty())
            result.Report += kLumexCrLf + kLumexCrLf + link.FailureText();
        log.Add2Log(QStringLiteral("<<LX reply = ? mark or TIMEOUT (30 sec.) - route not loaded >>"));
    }
    // Logged last, when the report is complete with any failure text.
    log.Add2Log(result.Report);
    log.CloseLog();
    return result;
}
