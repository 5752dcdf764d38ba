#include "database/trendseries.h"

#include "common/messages.h"
#include "common/units.h"
#include "database/connection.h"
#include "database/measurementcommon.h"
#include "database/sqldialect.h"

#include <array>
#include <vector>

namespace {

const QString kDataColumns = QStringLiteral(
    "DataID, MeasDate, TransDate, BaseLine, BC, TotalRMSD, TotalRMSV, TotalRMSA, TotalPeakD, TotalPeakV, TotalPeakA");
const QString kEnvelopeColumns = QStringLiteral("DataID, MeasDate, TransDate, BaseLine, TotalRMSA");

// A newest-first statement of the series: its text, and the same text with
// a bound limit, both made once so that a kept statement finds its text again
// by address.
struct NewestSql
{
    explicit NewestSql(const QString &text) : Sql(text), LimitedSql(text + QStringLiteral(" LIMIT ?")) {}
    // The text for `limit` rows (all for 0) with its values bound to the
    // direction: SQLite takes the limit in the statement; other servers read
    // the rows and the caller stops at the limit.
    const QString &Of(const DbConnection &db, qint32 directionId, qint32 limit, QVariantList &values) const
    {
        values = {directionId};
        if (limit > 0 && db.IsSqlite()) {
            values << limit;
            return LimitedSql;
        }
        return Sql;
    }
    QString Sql, LimitedSql;
};

struct OverallContext
{
    TrendStatusTexts texts = TrendStatusTexts::Current();
    bool metric = true;
    qint32 alarmUnit = 0;
    quint8 detection = 0;
    float value = 0;
    AlarmLevels levels; // in use
};

// The columns of a trend statement's row by position (kDataColumns; the
// envelope statement's kEnvelopeColumns hold the first four and TotalRMSA).
enum TrendColumn : int { CId, CMeas, CTrans, CBase, CBc, CRmsD, CRmsV, CRmsA, CPeakD, CPeakV, CPeakA, CCount };
using TrendRow = std::array<double, CCount>;

// Where each column of a row stands in the statement of its kind.
struct TrendColumns
{
    explicit TrendColumns(bool envelope)
    {
        for (int c = 0; c < CCount; ++c)
            at[size_t(c)] = envelope ? (c <= CBase ? c : c == CRmsA ? 4 : -1) : c;
    }
    int Count() const { return at[CRmsA] == CRmsA ? CCount : 5; }
    std::array<int, CCount> at;
};

// A row's numbers; 0 for a column the statement lacks, a null or a text that
// is no number. Numbers come from the engine as they are stored, with no
// value object made for them.
TrendRow TakeTrendRow(const MeasurementRowAt &row, const TrendColumns &columns)
{
    TrendRow r{};
    for (int c = 0; c < CCount; ++c) {
        const int at = columns.at[size_t(c)];
        if (at >= 0)
            r[size_t(c)] = row.Double(at).value_or(0.0);
    }
    return r;
}

void FillCommon(const TrendRow &row, TrendPoint &p)
{
    p.TransDate = row[CTrans];
    p.MeasDate = row[CMeas];
    p.DataID = static_cast<qint32>(row[CId]);
    p.Baseline = row[CBase] != 0.0;
}

void FillDataPoints(const TrendRow &row, OverallContext &c, TrendPoint &overall, TrendPoint &bearing,
                    QString &unitText, QString &detectionText)
{
    auto single = [&row](int column) { return static_cast<float>(row[size_t(column)]); };
    qint32 unitCode = 0;
    SelectOverallValue(c.metric, c.alarmUnit, c.detection, single(CRmsD), single(CRmsV), single(CRmsA),
                       single(CPeakD), single(CPeakV), single(CPeakA), c.value, unitCode, unitText, detectionText,
                       0.0f, QString());
    FillCommon(row, overall);
    FillCommon(row, bearing);
    overall.Value = c.value;
    bearing.Value = single(CBc);
    JudgeTrendPoint(overall, c.levels.OverallW, c.levels.OverallD, c.texts);
    JudgeTrendPoint(bearing, c.levels.OverallWg, c.levels.OverallDg, c.texts);
}

void FillEnvelopePoint(const TrendRow &row, bool inDb, float warning, float danger, const TrendStatusTexts &texts,
                       TrendPoint &p)
{
    float v = static_cast<float>(row[CRmsA]);
    if (inDb)
        v = AmplitudeToDb(v);
    p.Value = v;
    FillCommon(row, p);
    JudgeTrendPoint(p, warning, danger, texts);
}

// The rows of a newest-first statement bound to the direction, at most
// `limit` of them (all for 0), their numbers taken as the engine gives them.
std::optional<std::vector<TrendRow>> SelectNewest(DbConnection &db, qint32 directionId, qint32 limit,
                                                  const NewestSql &sql, const TrendColumns &columns)
{
    // Grown as rows come: the limit is a setting a user may have typed
    // (2000000000), never a count of rows to make room for.
    std::vector<TrendRow> rows;
    QVariantList values;
    const QString &text = sql.Of(db, directionId, limit, values);
    const bool ran = MeasurementEachRow(db, Adapted(db, text), values,
                                        [&](const MeasurementRowAt &row) {
                                            if (limit <= 0 || qint64(rows.size()) < limit)
                                                rows.push_back(TakeTrendRow(row, columns));
                                        });
    if (!ran)
        return std::nullopt;
    return rows;
}

// Takes the first n rows (newest first) into elements n down to 1, so that the oldest is element 1.
// When none of them is the baseline, the first row of `baselineSql` (bound to the direction)
// takes element 1. `take` fills one element and says whether its row is the baseline.
// False when the baseline statement failed.
template <typename Take>
bool TakeOldestFirst(DbConnection &db, qint32 directionId, const std::vector<TrendRow> &rows, size_t n,
                     const NewestSql &baselineSql, const TrendColumns &columns, Take take)
{
    bool baselineRead = false;
    for (size_t k = 0; k < n; ++k) {
        if (take(rows[k], n - k))
            baselineRead = true;
    }
    if (baselineRead)
        return true;
    const auto base = SelectNewest(db, directionId, 0, baselineSql, columns);
    if (!base)
        return false;
    if (!base->empty())
        take(base->front(), 1);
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

namespace {

// The colour and status of a point; `text` gives the status text of state 1
// (ok), 2 (warning) or 3 (danger).
template <typename Text>
void JudgeTrendPointWith(TrendPoint &point, float warning, float danger, Text text)
{
    switch (AlarmLevelState(point.Value, warning, danger)) {
    case 0:
        point.Colour = AlarmColour::NoLevels;
        point.StatusText.clear();
        break;
    case 2:
        point.Colour = AlarmColour::Warning;
        point.StatusText = text(2);
        break;
    case 3:
        point.Colour = AlarmColour::Danger;
        point.StatusText = text(3);
        break;
    default:
        point.Colour = AlarmColour::Ok;
        point.StatusText = text(1);
        break;
    }
}

QString TrendStatusText(int state)
{
    if (state == 2)
        return GetMessageText(QStringLiteral("Warning"), 181);
    if (state == 3)
        return GetMessageText(QStringLiteral("Danger"), 182);
    return GetMessageText(QStringLiteral("Ok"), 114);
}

} // namespace

TrendStatusTexts TrendStatusTexts::Current()
{
    return {TrendStatusText(1), TrendStatusText(2), TrendStatusText(3)};
}

void JudgeTrendPoint(TrendPoint &point, float warning, float danger)
{
    JudgeTrendPointWith(point, warning, danger, TrendStatusText);
}

void JudgeTrendPoint(TrendPoint &point, float warning, float danger, const TrendStatusTexts &texts)
{
    JudgeTrendPointWith(point, warning, danger, [&texts](int state) -> const QString & {
        return state == 2 ? texts.Warning : state == 3 ? texts.Danger : texts.Ok;
    });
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
    static const NewestSql dataSql(QStringLiteral("SELECT %1 FROM Data WHERE Data.DirectionID = ? AND "
                                                  "Data.FlagByte = 0 AND Data.UnitCode <= 8 "
                                                  "ORDER BY Data.MeasDate DESC")
                                       .arg(kDataColumns));
    static const NewestSql dataBaselineSql(
        QStringLiteral("SELECT %1 FROM Data WHERE Data.DirectionID = ? AND Data.FlagByte = 0 AND "
                       "Data.UnitCode <= 8 AND Data.BaseLine <> 0")
            .arg(kDataColumns));
    const TrendColumns dataColumns(false);
    const auto rows = SelectNewest(db, directionId, overallCount, dataSql, dataColumns);
    if (!rows)
        return FailureOf(db);
    if (!rows->empty()) {
        const size_t n = rows->size();
        series.OverallCount = static_cast<qint32>(n);
        series.BearingCount = static_cast<qint32>(n);
        series.Overall.assign(static_cast<size_t>(n) + 1, TrendPoint());
        series.Bearing.assign(static_cast<size_t>(n) + 1, TrendPoint());
        series.OverallMax = 0;
        series.BearingMax = 0;
        const bool taken = TakeOldestFirst(db, directionId, *rows, n, dataBaselineSql, dataColumns,
                        [&](const TrendRow &row, size_t e) {
                            FillDataPoints(row, c, series.Overall[e], series.Bearing[e], series.UnitText,
                                           series.DetectionText);
                            series.OverallMax = std::max(series.OverallMax, series.Overall[e].Value);
                            series.BearingMax = std::max(series.BearingMax, series.Bearing[e].Value);
                            return series.Overall[e].Baseline;
                        });
        if (!taken)
            return FailureOf(db);
    }

    // Envelope spectra, newest first, every kind.
    static const NewestSql envelopeSql(QStringLiteral("SELECT %1 FROM EnvelopeData WHERE EnvelopeData.DirectionID = ? "
                                                      "ORDER BY EnvelopeData.MeasDate DESC")
                                           .arg(kEnvelopeColumns));
    static const NewestSql envelopeBaselineSql(
        QStringLiteral("SELECT %1 FROM EnvelopeData WHERE EnvelopeData.DirectionID = ? AND "
                       "EnvelopeData.BaseLine <> 0")
            .arg(kEnvelopeColumns));
    const TrendColumns envelopeColumns(true);
    const auto env = SelectNewest(db, directionId, envelopeCount, envelopeSql, envelopeColumns);
    if (!env)
        return FailureOf(db);
    if (!env->empty()) {
        const size_t m = env->size();
        series.EnvelopeCount = static_cast<qint32>(m);
        series.Envelope.assign(static_cast<size_t>(m) + 1, TrendPoint());
        series.EnvelopeMax = 0;
        const bool taken = TakeOldestFirst(db, directionId, *env, m, envelopeBaselineSql, envelopeColumns,
                        [&](const TrendRow &row, size_t e) {
                            FillEnvelopePoint(row, envelopeInDb, inUse.NARROWAL1, inUse.NARROWAL2, c.texts,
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
