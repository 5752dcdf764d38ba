/*
 * Turns the stored measurements of a direction, and the transfer dates of the database, into list
 * items ready for display. Each measurement row becomes an item through NewItem, which lays out
 * five sub-items; the branch for its kind then overwrites the cells it has values for and picks an
 * icon. MarkBaseline comes after the icon because it may replace it. The finished measurements are
 * sorted on the date text in sub-item 3, so sub-item positions must stay in step with the columns.
 */
#include "database/measurementlists.h"

#include "common/formats.h"
#include "common/messages.h"
#include "common/units.h"
#include "database/connection.h"
#include "database/measurementcommon.h"

#include <QLocale>

#include <algorithm>

namespace {

const QString kDash = QStringLiteral("---");

QString DateTimeText(double serial)
{
    const QDateTime dt = SerialToDateTime(serial);
    const QLocale locale = QLocale::system();
    return locale.toString(dt.date(), QLocale::ShortFormat) + QLatin1Char('-') + LongTimeText(dt.time());
}

// Call this after the alarm icon is set: a baseline's picture replaces it, while any other row
// keeps its icon and gets no tooltip.
void MarkBaseline(MeasurementListItem &item, bool baseline, qint32 icon, bool envelope)
{
    item.SubItems[4] = baseline ? QStringLiteral("BASELINE") : QString();
    if (!baseline)
        return;
    item.Icon = icon;
    item.ToolTip = (envelope ? GetMessageText(QStringLiteral("Envelope"), 8009)
                             : GetMessageText(QStringLiteral("Spectrum"), 33))
        + QLatin1Char(' ') + GetMessageText(QStringLiteral("BaseLine"), 235);
}

// Sub-items 0 to 4 are value, unit, BC, sort text and baseline mark. The first three start as
// dashes, so a kind that has no such value simply leaves them. A null date counts as serial 0.
MeasurementListItem NewItem(const QString &prefix, const MeasurementRow &row)
{
    MeasurementListItem item;
    item.Key = prefix + QString::number(row.Long(QStringLiteral("DataID")).value_or(0));
    const double date = row.Double(QStringLiteral("MeasDate")).value_or(0.0);
    item.Text = DateTimeText(date);
    item.SubItems = QStringList{kDash, kDash, kDash, MeasurementSortText(date), QString()};
    return item;
}

} // namespace

// `stored` only answers whether levels are set at all, while the comparisons use `inUse`, which is
// in the units of `value`. The danger test follows the warning test and overwrites its icon, so a
// value that reaches both shows danger.
qint32 SpectrumListPicture(qint32 mode, float value, float bc, const AlarmLevels &stored, const AlarmLevels &inUse)
{
    const bool overallSet = AlarmLevelIsSet(stored.OverallW) || AlarmLevelIsSet(stored.OverallD);
    const bool bearingSet = AlarmLevelIsSet(stored.OverallWg) || AlarmLevelIsSet(stored.OverallDg);
    switch (mode) {
    case 0:
        return 23;
    case 1: {
        if (!overallSet)
            return 23;
        qint32 icon = 20;
        if (value >= inUse.OverallW)
            icon = 21;
        if (value >= inUse.OverallD)
            icon = 22;
        return icon;
    }
    case 2: {
        if (!bearingSet)
            return 31;
        qint32 icon = 28;
        // Either value can raise the icon, and the worse state wins: an overall at warning with a
        // BC at danger ends as 30.
        if (value >= inUse.OverallW || bc >= inUse.OverallWg)
            icon = 29;
        if (value >= inUse.OverallD || bc >= inUse.OverallDg)
            icon = 30;
        return icon;
    }
    case 3: {
        if (!overallSet && !bearingSet)
            return 23;
        qint32 icon = 20;
        // The order of these four tests sets the priority: the overall tests run last, so a BC at
        // danger (30) with an overall at warning ends as 21. A bearing icon survives only while
        // the overall is below its warning level.
        if (bc >= inUse.OverallWg)
            icon = 29;
        if (bc >= inUse.OverallDg)
            icon = 30;
        if (value >= inUse.OverallW)
            icon = 21;
        if (value >= inUse.OverallD)
            icon = 22;
        return icon;
    }
    default:
        return -1;
    }
}


// One level is enough to have the value judged. With NARROWAL1 at 2 and NARROWAL2 not set, a value
// of 3 gives 59, because the missing level counts as 9999.
qint32 EnvelopeListPicture(float value, const AlarmLevels &stored)
{
    if (!AlarmLevelIsSet(stored.NARROWAL1) && !AlarmLevelIsSet(stored.NARROWAL2))
        return 57;
    qint32 icon = 60;
    if (value >= AlarmLevelInUse(stored.NARROWAL1))
        icon = 59;
    if (value >= AlarmLevelInUse(stored.NARROWAL2))
        icon = 58;
    return icon;
}

QString MeasurementSortText(double measDate)
{
    return QString::number(static_cast<double>(static_cast<float>(measDate)), 'g', 7);
}

// `kind` and `dataId` are written only on success: "SP12" gives "SP" and 12, while a bare "SP" or
// "SPx" leaves both as they were. A new key prefix in FillMeasurementList must be added here too.
bool ParseMeasurementListKey(const QString &key, QString &kind, qint32 &dataId)
{
    static const QStringList kinds{QStringLiteral("SP"), QStringLiteral("SV"), QStringLiteral("RP"),
                                   QStringLiteral("TS"), QStringLiteral("EN")};
    if (key.size() < 3 || !kinds.contains(key.left(2)))
        return false;
    bool ok = false;
    const qint32 id = key.mid(2).toInt(&ok);
    if (!ok)
        return false;
    kind = key.left(2);
    dataId = id;
    return true;
}

// Three separate reads append spectra, then time signals, then envelope spectra. That order
// remains visible after sorting among items with the same date text.
bool FillMeasurementList(DbConnection &db, qint32 directionId, qint32 iconMode, bool ascending, bool metric,
                         MeasurementList &list)
{
    if (directionId == 0)
        return false;
    list = MeasurementList();
    list.Columns = {{GetMessageText(QStringLiteral("Date Time"), 536), 2200, false},
                    {GetMessageText(QStringLiteral("Value"), 162), 660, true},
                    {GetMessageText(QStringLiteral("Unit"), 183), 1300, false},
                    {GetMessageText(QStringLiteral("BC"), 82), 660, true},
                    {QStringLiteral("DateSng"), 0, false},
                    {QStringLiteral("Baseline"), 0, false}};

    const auto spectra = MeasurementSelect(db, 
        Adapted(db, QStringLiteral(
                        "SELECT Data.DataID, Data.DirectionID, Data.MeasDate, Data.Sensitivity, Data.BC, Data.Unit, "
                        "Data.UnitCode, Data.TotalRMSD, Data.TotalRMSV, Data.TotalRMSA, Data.TotalPeakD, "
                        "Data.TotalPeakV, Data.TotalPeakA, Data.BaseLine, Data.FlagByte, %1, Direction.AlarmUnit, "
                        "Direction.AlarmAverage FROM Direction INNER JOIN Data ON Direction.DirectionID = "
                        "Data.DirectionID WHERE Data.DirectionID = ?").arg(AlarmLevelColumns(QStringLiteral("Direction")))),
        {directionId});
    if (spectra) {
        const MeasurementColumns columns(*spectra);
        for (qsizetype r = 0; r < spectra->Count(); ++r) {
            const MeasurementRow row(*spectra, r, &columns);
            auto single = [&row](const char *name) { return row.Single(QLatin1String(name)).value_or(0.0f); };
            // A null kind or unit becomes -1, which matches no branch below, so an ordinary
            // spectrum without a unit code is left out. Coast-down rows are taken whatever their
            // unit.
            const qint32 kind = row.Long(QStringLiteral("FlagByte")).value_or(-1);
            const qint32 unit = row.Long(QStringLiteral("UnitCode")).value_or(-1);
            const qint32 alarmUnit = row.Long(QStringLiteral("AlarmUnit")).value_or(0);
            quint8 detection = static_cast<quint8>(row.Long(QStringLiteral("AlarmAverage")).value_or(0));
            const bool baseline = row.Flag(QStringLiteral("BaseLine"));
            if (kind == 0 && unit >= 0 && unit <= 8) {
                MeasurementListItem item = NewItem(QStringLiteral("SP"), row);
                AlarmLevels levels;
                TakeAlarmLevels(row, levels);
                float value = 0;
                qint32 unitCode = 0;
                QString unitText, detectionText;
                SelectOverallValue(metric, alarmUnit, detection, single("TotalRMSD"), single("TotalRMSV"),
                                   single("TotalRMSA"), single("TotalPeakD"), single("TotalPeakV"),
                                   single("TotalPeakA"), value, unitCode, unitText, detectionText, 0.0f, QString());
                const float bc = single("BC");
                item.SubItems[0] = FormatNumber(value, metric ? 2 : 3);
                item.SubItems[1] = unitText + QLatin1Char(' ') + detectionText;
                // A BC of -1 means none was measured and is shown as zero; the icon below is still
                // chosen from the unclamped value.
                item.SubItems[2] = FormatNumber(std::max(bc, 0.0f), 2);
                item.Icon = SpectrumListPicture(iconMode, value, bc, levels, AlarmLevelsInUse(levels, {alarmUnit, metric, false}));
                MarkBaseline(item, baseline, MeasurementListPicture::SpectrumBaseline, false);
                list.Items << item;
            } else if (kind == 0 && unit == UnitCode::MilliVolt) {
                MeasurementListItem item = NewItem(QStringLiteral("SV"), row);
                float value = 0;
                qint32 unitCode = 0;
                QString unitText, detectionText;
                // The raw voltage kind is passed in place of the direction's alarm unit, together
                // with the row's own sensitivity and unit name. No alarm level is compared, so the
                // icon is fixed and the BC cell keeps its dashes.
                SelectOverallValue(metric, AlarmUnitKind::RawVoltage, detection, single("TotalRMSD"),
                                   single("TotalRMSV"), single("TotalRMSA"), single("TotalPeakD"),
                                   single("TotalPeakV"), single("TotalPeakA"), value, unitCode, unitText,
                                   detectionText, single("Sensitivity"),
                                   row.Text(QStringLiteral("Unit")).value_or(QString()));
                item.SubItems[0] = FormatNumber(value, 3);
                item.SubItems[1] = unitText + QLatin1Char(' ') + detectionText;
                item.Icon = MeasurementListPicture::SensorVoltage;
                MarkBaseline(item, baseline, MeasurementListPicture::SpectrumBaseline, false);
                list.Items << item;
            } else if (kind == 1) {
                MeasurementListItem item = NewItem(QStringLiteral("RP"), row);
                item.Icon = MeasurementListPicture::CoastDown;
                MarkBaseline(item, baseline, MeasurementListPicture::SpectrumBaseline, false);
                list.Items << item;
            }
        }
    }

    // No baseline column is read here, so time signals never show a baseline mark.
    const auto signals_ = MeasurementSelect(db, 
        Adapted(db, QStringLiteral("SELECT TimeSignalData.DataID, TimeSignalData.DirectionID, TimeSignalData.MeasDate "
                                   "FROM Direction INNER JOIN TimeSignalData ON Direction.DirectionID = "
                                   "TimeSignalData.DirectionID WHERE TimeSignalData.DirectionID = ?")),
        {directionId});
    if (signals_) {
        for (qsizetype r = 0; r < signals_->Count(); ++r) {
            MeasurementListItem item = NewItem(QStringLiteral("TS"), MeasurementRow(*signals_, r));
            item.Icon = MeasurementListPicture::TimeSignal;
            list.Items << item;
        }
    }

    // Only the two envelope levels are selected, as EnvelopeListPicture looks at no others.
    // `metric` has no effect on these rows.
    const auto envelopes = MeasurementSelect(db, 
        Adapted(db, QStringLiteral("SELECT EnvelopeData.DataID, EnvelopeData.DirectionID, EnvelopeData.MeasDate, "
                                   "EnvelopeData.TotalRMSA, EnvelopeData.BaseLine, Direction.NarrowAL1, "
                                   "Direction.NarrowAL2 FROM Direction INNER JOIN EnvelopeData ON "
                                   "Direction.DirectionID = EnvelopeData.DirectionID WHERE "
                                   "EnvelopeData.DirectionID = ?")),
        {directionId});
    if (envelopes) {
        for (qsizetype r = 0; r < envelopes->Count(); ++r) {
            const MeasurementRow row(*envelopes, r);
            MeasurementListItem item = NewItem(QStringLiteral("EN"), row);
            AlarmLevels levels;
            TakeAlarmLevels(row, levels);
            const float value = row.Single(QStringLiteral("TotalRMSA")).value_or(0.0f);
            item.SubItems[0] = FormatNumber(value, 3);
            item.SubItems[1] = QStringLiteral("gEN");
            item.Icon = EnvelopeListPicture(value, levels);
            MarkBaseline(item, row.Flag(QStringLiteral("BaseLine")), MeasurementListPicture::EnvelopeBaseline, true);
            list.Items << item;
        }
    }

    // The list sorts on the hidden date text, as text; equal texts keep their order.
    std::stable_sort(list.Items.begin(), list.Items.end(),
                     [ascending](const MeasurementListItem &a, const MeasurementListItem &b) {
                         // Text order matches date order while the serials have equally many
                         // digits before the point: "45000.25" comes before "45000.5". Both
                         // directions use a strict comparison, which std::stable_sort requires and
                         // which leaves ties in reading order when descending too.
                         const int c = QString::compare(a.SubItems[3], b.SubItems[3]);
                         return ascending ? c < 0 : c > 0;
                     });
    // The selection is set after sorting, so it is the top row as displayed; an empty list keeps
    // -1.
    if (!list.Items.isEmpty())
        list.Selected = 0;
    return true;
}

// If the read fails, the list still has its columns but no items.
void FillTransferDateList(DbConnection &db, qint32 listWidth, MeasurementList &list)
{
    list = MeasurementList();
    list.Columns = {{GetMessageText(QStringLiteral("Date"), 279), static_cast<qint32>(listWidth * 0.7), false},
                    {GetMessageText(QStringLiteral("Time"), 280), static_cast<qint32>(listWidth * 0.25), false}};
    // DISTINCT works on the full serial, so two transfers on one day at different times give two
    // items. The condition on TransDate also drops nulls.
    const auto rows = MeasurementSelect(db, QStringLiteral("SELECT DISTINCT Data.TransDate FROM Data WHERE Data.FlagByte = 0 AND "
                                               "Data.TransDate > 0 ORDER BY Data.TransDate DESC"));
    if (!rows)
        return;
    const QLocale locale = QLocale::system();
    for (qsizetype r = 0; r < rows->Count(); ++r) {
        const auto date = MeasurementRow(*rows, r).Double(QStringLiteral("TransDate"));
        if (!date)
            continue;
        const QDateTime dt = SerialToDateTime(*date);
        MeasurementListItem item;
        // Fifteen digits keep transfers within the same minute apart in the key, although their
        // displayed texts are equal. The tag holds the unrounded serial.
        item.Key = QStringLiteral("T") + QString::number(*date, 'g', 15);
        item.Text = locale.toString(dt.date(), QLocale::LongFormat);
        item.SubItems = QStringList{dt.time().toString(QStringLiteral("HH:mm"))};
        item.Icon = MeasurementListPicture::TransferDate;
        item.Tag = *date;
        list.Items << item;
    }
    if (!list.Items.isEmpty())
        list.Selected = 0;
}
