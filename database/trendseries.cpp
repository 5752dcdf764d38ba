#include "database/trendseries.h"

#include "common/messages.h"
#include "common/units.h"
#include "database/connection.h"
#include "database/measurementcommon.h"
#include "database/sqldialect.h"

namespace {

const QString kDataColumns = QStringLiteral(
    "DataID, MeasDate, TransDate, BaseLine, BC, TotalRMSD, TotalRMSV, TotalRMSA, TotalPeakD, TotalPeakV, TotalPeakA");
const QString kEnvelopeColumns = QStringLiteral("DataID, MeasDate, TransDate, BaseLine, TotalRMSA");

QString Limited(const DbConnection &db, const QString &sql, qint32 limit)
{
    // SQLite takes the limit in the statement; other servers read the rows
    // and the loop stops at the limit.
    if (limit > 0 && db.IsSqlite())
        return sql + QStringLiteral(" LIMIT %1").arg(limit);
    return sql;
}

struct OverallContext
{
    bool metric = true;
    qint32 alarmUnit = 0;
    quint8 detection = 0;
    float value = 0;
    AlarmLevels levels; // in use
};

// Column positions of the trend statements, found once per result.
struct TrendColumns
{
    explicit TrendColumns(const DbRows &rows)
    {
        auto at = [&rows](const char *name) { return rows.ColumnIndex(QLatin1String(name)); };
        id = at("DataID");
        meas = at("MeasDate");
        trans = at("TransDate");
        base = at("BaseLine");
        bc = at("BC");
        rmsD = at("TotalRMSD");
        rmsV = at("TotalRMSV");
        rmsA = at("TotalRMSA");
        peakD = at("TotalPeakD");
        peakV = at("TotalPeakV");
        peakA = at("TotalPeakA");
    }
    int id, meas, trans, base, bc, rmsD, rmsV, rmsA, peakD, peakV, peakA;
};

// A number of the row; 0 for a missing column or a null.
double Number(const QVector<QVariant> &row, int column)
{
    if (column < 0 || column >= row.size())
        return 0.0;
    const QVariant &v = row.at(column);
    return v.isNull() ? 0.0 : v.toDouble();
}

void FillCommon(const QVector<QVariant> &row, const TrendColumns &c, TrendPoint &p)
{
    p.TransDate = Number(row, c.trans);
    p.MeasDate = Number(row, c.meas);
    p.DataID = static_cast<qint32>(Number(row, c.id));
    p.Baseline = Number(row, c.base) != 0.0;
}

void FillDataPoints(const QVector<QVariant> &row, const TrendColumns &columns, OverallContext &c, TrendPoint &overall,
                    TrendPoint &bearing, QString &unitText, QString &detectionText)
{
    auto single = [&row](int column) { return static_cast<float>(Number(row, column)); };
    qint32 unitCode = 0;
    SelectOverallValue(c.metric, c.alarmUnit, c.detection, single(columns.rmsD), single(columns.rmsV),
                       single(columns.rmsA), single(columns.peakD), single(columns.peakV), single(columns.peakA),
                       c.value, unitCode, unitText, detectionText, 0.0f, QString());
    FillCommon(row, columns, overall);
    FillCommon(row, columns, bearing);
    overall.Value = c.value;
    bearing.Value = single(columns.bc);
    JudgeTrendPoint(overall, c.levels.OverallW, c.levels.OverallD);
    JudgeTrendPoint(bearing, c.levels.OverallWg, c.levels.OverallDg);
}

void FillEnvelopePoint(const QVector<QVariant> &row, const TrendColumns &columns, bool inDb, float warning,
                       float danger, TrendPoint &p)
{
    float v = static_cast<float>(Number(row, columns.rmsA));
    if (inDb)
        v = AmplitudeToDb(v);
    p.Value = v;
    FillCommon(row, columns, p);
    JudgeTrendPoint(p, warning, danger);
}

// The rows of a newest-first statement bound to the direction, at most `limit` of them (all for 0).
std::optional<DbRows> SelectNewest(DbConnection &db, qint32 directionId, qint32 limit, const QString &sql)
{
    return MeasurementSelect(db, Limited(db, Adapted(db, sql), limit), {directionId});
}

// How many of the rows a series takes: all of them, or at most `limit` when it is above 0.
qsizetype RowsTaken(const DbRows &rows, qint32 limit)
{
    return limit > 0 ? std::min<qsizetype>(rows.Count(), limit) : rows.Count();
}

// Takes the first n rows (newest first) into elements n down to 1, so that the oldest is element 1.
// When none of them is the baseline, the first row of `baselineSql` (bound to the direction)
// takes element 1. `take` fills one element and says whether its row is the baseline.
// False when the baseline statement failed.
template <typename Take>
bool TakeOldestFirst(DbConnection &db, qint32 directionId, const DbRows &rows, qsizetype n, const QString &baselineSql,
                     Take take)
{
    bool baselineRead = false;
    const TrendColumns columns(rows);
    for (qsizetype k = 0; k < n; ++k) {
        if (take(rows.rows.at(k), columns, static_cast<size_t>(n - k)))
            baselineRead = true;
    }
    if (baselineRead)
        return true;
    const auto base = MeasurementSelect(db, Adapted(db, baselineSql), {directionId});
    if (!base)
        return false;
    if (!base->IsEmpty())
        take(base->rows.at(0), TrendColumns(*base), 1);
    return true;
}

} // namespace

float TrendSeries::EnvelopeWarning() const
{
    return AlarmLevelInUse(AlarmLevelShown(Levels.NARROWAL1, AlarmQuantity::Envelope, Units()));
}

float TrendSeries::EnvelopeDanger() const
{
    return AlarmLevelInUse(AlarmLevelShown(Levels.NARROWAL2, AlarmQuantity::Envelope, Units()));
}

void JudgeTrendPoint(TrendPoint &point, float warning, float danger)
{
    switch (AlarmLevelState(point.Value, warning, danger)) {
    case 0:
        point.Colour = AlarmColour::NoLevels;
        point.StatusText.clear();
        break;
    case 2:
        point.Colour = AlarmColour::Warning;
        point.StatusText = GetMessageText(QStringLiteral("Warning"), 181);
        break;
    case 3:
        point.Colour = AlarmColour::Danger;
        point.StatusText = GetMessageText(QStringLiteral("Danger"), 182);
        break;
    default:
        point.Colour = AlarmColour::Ok;
        point.StatusText = GetMessageText(QStringLiteral("Ok"), 114);
        break;
    }
}

DbResult<TrendSeries> ReadTrendSeries(DbConnection &db, qint32 directionId, qint32 overallCount,
                                      qint32 envelopeCount, bool metric, bool envelopeInDb)
{
    const auto read = ReadDirectionAlarmSettings(db, directionId);
    if (!read)
        return read.Error();
    // A direction without a row reads with every level 0.
    const DirectionAlarmSettings settings = read->value_or(DirectionAlarmSettings());
    TrendSeries series;
    series.AlarmUnit = settings.AlarmUnit;
    series.AlarmAverage = settings.AlarmAverage;
    series.Levels = settings.Levels;
    series.Metric = metric;
    series.EnvelopeInDb = envelopeInDb;
    const AlarmLevels inUse = AlarmLevelsInUse(settings.Levels, series.Units());

    OverallContext c;
    c.metric = metric;
    c.alarmUnit = settings.AlarmUnit;
    c.detection = settings.AlarmAverage;
    c.levels = inUse;

    overallCount = std::max(overallCount, 0);
    envelopeCount = std::max(envelopeCount, 0);

    // Ordinary spectra, newest first.
    const auto rows = SelectNewest(db, directionId, overallCount,
                                   QStringLiteral("SELECT %1 FROM Data WHERE Data.DirectionID = ? AND "
                                                  "Data.FlagByte = 0 AND Data.UnitCode <= 8 "
                                                  "ORDER BY Data.MeasDate DESC")
                                       .arg(kDataColumns));
    if (!rows)
        return FailureOf(db);
    if (!rows->IsEmpty()) {
        const qsizetype n = RowsTaken(*rows, overallCount);
        series.OverallCount = static_cast<qint32>(n);
        series.BearingCount = static_cast<qint32>(n);
        series.Overall.assign(static_cast<size_t>(n) + 1, TrendPoint());
        series.Bearing.assign(static_cast<size_t>(n) + 1, TrendPoint());
        series.OverallMax = 0;
        series.BearingMax = 0;
        const bool taken = TakeOldestFirst(db, directionId, *rows, n,
                        QStringLiteral("SELECT %1 FROM Data WHERE Data.DirectionID = ? AND Data.FlagByte = 0 AND "
                                       "Data.UnitCode <= 8 AND Data.BaseLine <> 0")
                            .arg(kDataColumns),
                        [&](const QVector<QVariant> &row, const TrendColumns &columns, size_t e) {
                            FillDataPoints(row, columns, c, series.Overall[e], series.Bearing[e], series.UnitText,
                                           series.DetectionText);
                            series.OverallMax = std::max(series.OverallMax, series.Overall[e].Value);
                            series.BearingMax = std::max(series.BearingMax, series.Bearing[e].Value);
                            return series.Overall[e].Baseline;
                        });
        if (!taken)
            return FailureOf(db);
    }

    // Envelope spectra, newest first, every kind.
    const auto env = SelectNewest(db, directionId, envelopeCount,
                                  QStringLiteral("SELECT %1 FROM EnvelopeData WHERE EnvelopeData.DirectionID = ? "
                                                 "ORDER BY EnvelopeData.MeasDate DESC")
                                      .arg(kEnvelopeColumns));
    if (!env)
        return FailureOf(db);
    if (!env->IsEmpty()) {
        const qsizetype m = RowsTaken(*env, envelopeCount);
        series.EnvelopeCount = static_cast<qint32>(m);
        series.Envelope.assign(static_cast<size_t>(m) + 1, TrendPoint());
        series.EnvelopeMax = 0;
        const bool taken = TakeOldestFirst(db, directionId, *env, m,
                        QStringLiteral("SELECT %1 FROM EnvelopeData WHERE EnvelopeData.DirectionID = ? AND "
                                       "EnvelopeData.BaseLine <> 0")
                            .arg(kEnvelopeColumns),
                        [&](const QVector<QVariant> &row, const TrendColumns &columns, size_t e) {
                            FillEnvelopePoint(row, columns, envelopeInDb, inUse.NARROWAL1, inUse.NARROWAL2,
                                              series.Envelope[e]);
                            series.EnvelopeMax = std::max(series.EnvelopeMax, series.Envelope[e].Value);
                            return series.Envelope[e].Baseline;
                        });
        if (!taken)
            return FailureOf(db);
    }
    return series;
}

DbResult<quint8> ReadTrendPlot(DbConnection &db, qint32 directionId)
{
    const auto rows = db.Select(QStringLiteral("SELECT TrendPlot FROM Direction WHERE DirectionID = ?"), {directionId});
    if (!rows)
        return FailureOf(db);
    quint8 layout = 255;
    if (!rows->IsEmpty() && !rows->rows.first()[0].isNull()) {
        bool ok = false;
        const int n = rows->rows.first()[0].toInt(&ok);
        if (ok && n >= 0 && n <= 255)
            layout = quint8(n);
    }
    return layout;
}

DbResult<bool> SaveTrendPlot(DbConnection &db, qint32 directionId, qint32 tipDesen)
{
    qint64 changed = 0;
    if (!db.Execute(QStringLiteral("UPDATE Direction SET TrendPlot = ? WHERE DirectionID = ?"), {tipDesen, directionId},
                    &changed))
        return FailureOf(db);
    return changed == 1;
}

DbResult<std::vector<MachinePlotEntry>> ReadMachinePlotEntries(DbConnection &db, qint32 machineId)
{
    std::vector<MachinePlotEntry> entries;
    if (machineId == 0)
        return entries;
    const QString sep = QStringLiteral("\\");
    const auto directions = db.Select(
        QStringLiteral("SELECT d.DirectionID, m.Name AS MName, p.Name AS PName, d.Name AS DName "
                       "FROM (Direction d INNER JOIN Point p ON d.PointID = p.PointID) "
                       "INNER JOIN Machine m ON p.MachineID = m.MachineID "
                       "WHERE m.MachineID = ? AND EXISTS (SELECT 1 FROM Data x WHERE x.DirectionID = d.DirectionID) "
                       "ORDER BY p.TreeOrder, p.PointID, d.TreeOrder, d.DirectionID"),
        {machineId});
    if (!directions)
        return FailureOf(db);
    for (qsizetype r = 0; r < directions->Count(); ++r)
        entries.push_back({QStringLiteral("D") + directions->Value(r, QStringLiteral("DirectionID")).toString(),
                           directions->Value(r, QStringLiteral("MName")).toString() + sep
                               + directions->Value(r, QStringLiteral("PName")).toString() + sep
                               + directions->Value(r, QStringLiteral("DName")).toString()});
    const auto points = db.Select(QStringLiteral("SELECT p.PointID, m.Name AS MName, p.Name AS PName FROM Point p "
                                                 "INNER JOIN Machine m ON p.MachineID = m.MachineID "
                                                 "WHERE m.MachineID = ? AND p.FlagKey IS NOT NULL AND p.FlagKey <> '0' "
                                                 "ORDER BY p.TreeOrder, p.PointID"),
                                  {machineId});
    if (!points)
        return FailureOf(db);
    for (qsizetype r = 0; r < points->Count(); ++r)
        entries.push_back({QStringLiteral("H") + points->Value(r, QStringLiteral("PointID")).toString(),
                           points->Value(r, QStringLiteral("MName")).toString() + sep
                               + points->Value(r, QStringLiteral("PName")).toString()});
    return entries;
}
