#include "alarms/directionalarm.h"

#include "common/settingsstore.h"
#include "common/types.h"
#include "common/units.h"
#include "database/connection.h"
#include "database/measurementrecords.h"
#include "database/sqldialect.h"
#include "database/trendseries.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <algorithm>

namespace {

// A value read from a column that must hold a number: empty is a failure.
bool TakeDouble(const QSqlQuery &q, int column, double &out)
{
    const QVariant v = q.value(column);
    if (v.isNull())
        return false;
    bool ok = false;
    out = v.toDouble(&ok);
    return ok;
}

bool TakeSingle(const QSqlQuery &q, int column, float &out)
{
    double d = 0;
    if (!TakeDouble(q, column, d))
        return false;
    out = static_cast<float>(d);
    return true;
}

QString OneRow(const DbConnection &db, const QString &sql)
{
    // SQLite takes the limit in the statement; the other servers stop after
    // the first row of a forward-only read.
    return db.IsSqlite() ? sql + QStringLiteral(" LIMIT 1") : sql;
}

// Compares one value with its pair of levels in use (not set: 9999, never
// reached); returns true at the danger level, raises `state` to 2 at the warning level.
bool ReachesDanger(float value, float warning, float danger, int &state)
{
    if (danger != AlarmLevelNotSet && value >= danger)
        return true;
    if (warning != AlarmLevelNotSet && value >= warning)
        state = std::max(state, static_cast<int>(AlarmState::Warning));
    return false;
}

// AlarmUnit as the grading uses it: anything but displacement and acceleration is velocity.
qint32 GradedUnitKind(quint8 alarmUnit)
{
    if (alarmUnit == AlarmUnitKind::Displacement || alarmUnit == AlarmUnitKind::Acceleration)
        return alarmUnit;
    return AlarmUnitKind::Velocity;
}

} // namespace

float DirectionOverallValue(const DirectionAlarmSettings &levels, const NewestSpectrumValues &spectrum, bool metric)
{
    const qint32 kind = GradedUnitKind(levels.AlarmUnit);
    quint8 detection = levels.AlarmAverage;
    if (detection >= DetectionCode::Rms50 && detection <= DetectionCode::PeakToPeak50)
        detection = static_cast<quint8>(detection - DetectionCode::Rms50);
    if (detection > DetectionCode::PeakToPeak)
        detection = DetectionCode::Rms;
    float value = 0;
    qint32 unitCode = 0;
    QString unitText;
    QString detectionText;
    SelectOverallValue(metric, kind, detection, spectrum.TotalRMSD, spectrum.TotalRMSV, spectrum.TotalRMSA,
                       spectrum.TotalPeakD, spectrum.TotalPeakV, spectrum.TotalPeakA, value, unitCode, unitText,
                       detectionText, 0.0f, QString());
    return value;
}

int GradeDirectionAlarm(const DirectionAlarmSettings &levels, const std::optional<NewestSpectrumValues> &spectrum,
                        const std::optional<NewestEnvelopeValue> &envelope, bool metric)
{
    const AlarmLevels inUse = AlarmLevelsInUse(levels.Levels, {GradedUnitKind(levels.AlarmUnit), metric, false});
    const bool anySet = levels.Levels.AnySet();
    if (!anySet || (!spectrum && !envelope))
        return AlarmState::NoLevels;

    int state = AlarmState::Ok;
    if (spectrum) {
        if (ReachesDanger(DirectionOverallValue(levels, *spectrum, metric), inUse.OverallW, inUse.OverallD, state))
            return AlarmState::Danger;
        if (ReachesDanger(spectrum->BC, inUse.OverallWg, inUse.OverallDg, state))
            return AlarmState::Danger;
    }
    if (envelope && ReachesDanger(envelope->Value, inUse.NARROWAL1, inUse.NARROWAL2, state))
        return AlarmState::Danger;
    return state;
}

double NewestAlarmDate(const std::optional<NewestSpectrumValues> &spectrum,
                       const std::optional<NewestEnvelopeValue> &envelope)
{
    const double date1 = spectrum ? spectrum->MeasDate : 0.0;
    const double date2 = envelope ? envelope->MeasDate : 0.0;
    return date1 > date2 ? date1 : date2;
}

bool AlarmUnitsMetric()
{
    bool ok = false;
    const int unit = GetSetting(QStringLiteral("Settings"), QStringLiteral("Unit"), QStringLiteral("0")).trimmed().toInt(&ok);
    return !ok || unit == 0;
}

// ---------------------------------------------------------------- newest rows

struct NewestMeasurementReader::Queries
{
    explicit Queries(DbConnection &db) : connection(db), spectrum(db.Database()), envelope(db.Database()) {}
    DbConnection &connection;
    QSqlQuery spectrum;
    QSqlQuery envelope;
    bool spectrumPrepared = false;
    bool envelopePrepared = false;
};

NewestMeasurementReader::NewestMeasurementReader(DbConnection &db) : m_queries(new Queries(db))
{
    m_queries->spectrum.setForwardOnly(true);
    m_queries->envelope.setForwardOnly(true);
    if (db.IsOpen()) {
        m_queries->spectrumPrepared =
            m_queries->spectrum.prepare(OneRow(db, AdaptSqlDialect(SpectrumStatement(), db)));
        m_queries->envelopePrepared =
            m_queries->envelope.prepare(OneRow(db, AdaptSqlDialect(EnvelopeStatement(), db)));
    }
}

NewestMeasurementReader::~NewestMeasurementReader()
{
    delete m_queries;
}

QString NewestMeasurementReader::SpectrumStatement()
{
    return QStringLiteral("SELECT Data.MeasDate, Data.BC, Data.TotalRMSD, Data.TotalRMSV, Data.TotalRMSA, "
                          "Data.TotalPeakD, Data.TotalPeakV, Data.TotalPeakA FROM Data "
                          "WHERE Data.DirectionID = ? AND Data.FlagByte = 0 AND Data.UnitCode <= 8 "
                          "ORDER BY Data.MeasDate DESC");
}

QString NewestMeasurementReader::EnvelopeStatement()
{
    return QStringLiteral("SELECT EnvelopeData.MeasDate, EnvelopeData.TotalRMSA FROM EnvelopeData "
                          "WHERE EnvelopeData.DirectionID = ? AND EnvelopeData.FlagByte = 0 "
                          "ORDER BY EnvelopeData.MeasDate DESC");
}

namespace {
// Runs a prepared newest-row query for one direction; `take` reads the row
// into a fresh value, which replaces `out` only when every column reads.
template <typename Values, typename Take>
NewestMeasurementReader::Result ReadNewest(QSqlQuery &q, bool prepared, qint32 directionId, Values &out, Take take)
{
    using Result = NewestMeasurementReader::Result;
    if (!prepared)
        return Result::Failed;
    q.addBindValue(directionId);
    if (!q.exec())
        return Result::Failed;
    Result result = Result::Missing;
    if (q.next()) {
        Values v;
        const bool ok = take(q, v);
        if (ok)
            out = v;
        result = ok ? Result::Found : Result::Damaged;
    } else if (q.lastError().isValid()) {
        result = Result::Failed;
    }
    q.finish();
    return result;
}
} // namespace

NewestMeasurementReader::Result NewestMeasurementReader::ReadSpectrum(qint32 directionId, NewestSpectrumValues &values)
{
    return ReadNewest(m_queries->spectrum, m_queries->spectrumPrepared, directionId, values,
                      [](const QSqlQuery &q, NewestSpectrumValues &v) {
                          return TakeDouble(q, 0, v.MeasDate) && TakeSingle(q, 1, v.BC) && TakeSingle(q, 2, v.TotalRMSD)
                              && TakeSingle(q, 3, v.TotalRMSV) && TakeSingle(q, 4, v.TotalRMSA)
                              && TakeSingle(q, 5, v.TotalPeakD) && TakeSingle(q, 6, v.TotalPeakV)
                              && TakeSingle(q, 7, v.TotalPeakA);
                      });
}

NewestMeasurementReader::Result NewestMeasurementReader::ReadEnvelope(qint32 directionId, NewestEnvelopeValue &value)
{
    return ReadNewest(m_queries->envelope, m_queries->envelopePrepared, directionId, value,
                      [](const QSqlQuery &q, NewestEnvelopeValue &v) {
                          return TakeDouble(q, 0, v.MeasDate) && TakeSingle(q, 1, v.Value);
                      });
}

// ---------------------------------------------------------------- one direction

std::optional<DirectionAlarmSettings> ReadDirectionAlarmLevels(DbConnection &db, qint32 directionId)
{
    const auto rows = db.Select(
        AdaptSqlDialect(QStringLiteral("SELECT AlarmUnit, AlarmAverage, OverallW, OverallD, OverallWg, OverallDg, "
                                       "NarrowAL1, NarrowAL2 FROM Direction WHERE DirectionID = ?"),
                        db),
        {directionId});
    if (!rows || rows->IsEmpty())
        return std::nullopt;
    const auto &r = rows->rows.first();
    for (const QVariant &v : r) {
        if (v.isNull())
            return std::nullopt;
    }
    DirectionAlarmSettings levels;
    levels.AlarmUnit = static_cast<quint8>(std::clamp(r[0].toInt(), 0, 255));
    levels.AlarmAverage = static_cast<quint8>(std::clamp(qRound(r[1].toDouble()), 0, 255));
    levels.Levels.OverallW = r[2].toFloat();
    levels.Levels.OverallD = r[3].toFloat();
    levels.Levels.OverallWg = r[4].toFloat();
    levels.Levels.OverallDg = r[5].toFloat();
    levels.Levels.NARROWAL1 = r[6].toFloat();
    levels.Levels.NARROWAL2 = r[7].toFloat();
    return levels;
}

int EvaluateDirectionAlarm(DbConnection &db, qint32 directionId, double &date, bool raise)
{
    const bool metric = AlarmUnitsMetric();
    const auto levels = ReadDirectionAlarmLevels(db, directionId);
    if (!levels)
        return AlarmState::NoLevels;
    NewestMeasurementReader reader(db);
    std::optional<NewestSpectrumValues> spectrum;
    std::optional<NewestEnvelopeValue> envelope;
    NewestSpectrumValues s;
    NewestEnvelopeValue e;
    using Result = NewestMeasurementReader::Result;
    const Result spectrumRead = reader.ReadSpectrum(directionId, s);
    if (spectrumRead == Result::Failed || spectrumRead == Result::Damaged)
        return AlarmState::NoLevels;
    if (spectrumRead == Result::Found)
        spectrum = s;
    const Result envelopeRead = reader.ReadEnvelope(directionId, e);
    if (envelopeRead == Result::Failed || envelopeRead == Result::Damaged)
        return AlarmState::NoLevels;
    if (envelopeRead == Result::Found)
        envelope = e;
    const int state = GradeDirectionAlarm(*levels, spectrum, envelope, metric);
    date = NewestAlarmDate(spectrum, envelope);
    if (raise)
        RaiseDirectionAlarmPath(db, directionId, state);
    return state;
}

void RaiseDirectionAlarmPath(DbConnection &db, qint32 directionId, int state)
{
    if (state <= 0)
        return;
    state = std::min(state, 255);
    const auto path = db.Select(
        AdaptSqlDialect(QStringLiteral("SELECT Plant.PlantID, Machine.MachineID, Point.PointID, Direction.DirectionID "
                                       "FROM ((Plant INNER JOIN Machine ON Plant.PlantID = Machine.PlantID) "
                                       "INNER JOIN Point ON Machine.MachineID = Point.MachineID) "
                                       "INNER JOIN Direction ON Point.PointID = Direction.PointID "
                                       "WHERE Direction.DirectionID = ?"),
                        db),
        {directionId});
    if (!path || path->IsEmpty())
        return;
    const auto &r = path->rows.first();
    // Direction, point, machine, plant: each only where its stored state is lower.
    const struct
    {
        const char *table;
        const char *key;
        QVariant value;
    } levels[] = {{"Direction", "DirectionID", r[3]}, {"Point", "PointID", r[2]}, {"Machine", "MachineID", r[1]},
                  {"Plant", "PlantID", r[0]}};
    for (const auto &level : levels) {
        db.Execute(QStringLiteral("UPDATE %1 SET FlagAlarm = ? WHERE %2 = ? AND (FlagAlarm IS NULL OR FlagAlarm < ?)")
                       .arg(QLatin1String(level.table), QLatin1String(level.key)),
                   {state, level.value, state});
    }
}

std::optional<int> GetGraphMachineAlarm(DbConnection &db, qint32 gmid)
{
    const auto rows = db.Select(
        AdaptSqlDialect(QStringLiteral("SELECT Direction.FlagAlarm FROM Direction INNER JOIN GDirection ON "
                                       "Direction.DirectionID = GDirection.DirectionID WHERE GDirection.GMID = ?"),
                        db),
        {gmid});
    if (!rows)
        return std::nullopt;
    int highest = 0;
    for (const auto &row : rows->rows) {
        highest = std::max(highest, row[0].toInt());
        if (highest >= AlarmState::Danger)
            break;
    }
    return highest;
}
