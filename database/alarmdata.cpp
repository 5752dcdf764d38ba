#include "database/alarmdata.h"

#include "database/byteflags.h"
#include "database/connection.h"
#include "database/measurementcommon.h"
#include "database/sqldialect.h"
#include "database/sqlitestatements.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QMap>
#include <QVariant>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <utility>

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

DbError ErrorOf(const QSqlError &error, const DbConnection &db)
{
    DbError e;
    e.description = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    e.number = MapDbErrorNumber(e.description + QLatin1Char(' ') + error.driverText(), error.nativeErrorCode(),
                                !db.IsSqlite());
    if (!e.IsSet())
        e.number = DbErrorNumber::Unspecified;
    e.source = db.IsSqlite() ? QStringLiteral("SQLite") : QStringLiteral("ODBC");
    return e;
}

// The eight settings columns from position `first` of a row: AlarmUnit,
// AlarmAverage and the six levels in AlarmLevelColumns() order.
DirectionAlarmSettings SettingsOfRow(const QVector<QVariant> &r, int first)
{
    DirectionAlarmSettings s;
    for (int c = first; c < first + 8; ++c)
        s.Complete = s.Complete && !r[c].isNull();
    s.AlarmUnit = static_cast<quint8>(std::clamp(r[first].toInt(), 0, 255));
    s.AlarmAverage = static_cast<quint8>(std::clamp(qRound(r[first + 1].toDouble()), 0, 255));
    s.Levels = AlarmLevels{r[first + 2].toFloat(), r[first + 3].toFloat(), r[first + 4].toFloat(),
                           r[first + 5].toFloat(), r[first + 6].toFloat(), r[first + 7].toFloat()};
    return s;
}

ManualAlarmLimits LimitsOfRow(const QVector<QVariant> &r, int first)
{
    // An empty limit counts as not set.
    return ManualAlarmLimits{r[first].toFloat(), r[first + 1].toFloat(), r[first + 2].toFloat(),
                             r[first + 3].toFloat()};
}

const QString kManualLimitColumns = QStringLiteral("Point.CoefBSF1, Point.CoefFTF1, Point.CoefBPFI1, Point.CoefBPFO1");

// Raises FlagAlarm to `state` (where lower or empty) along the path that
// `pathSql` reads for `key`: its columns are the keys of the rows of
// `tables` (table and key column), in that order. Nothing for state 0 or a
// missing path; false when a statement failed (the steps before it stay).
bool RaisePath(DbConnection &db, const QString &pathSql, qint32 key,
               std::initializer_list<std::pair<const char *, const char *>> tables, int state)
{
    if (state <= 0)
        return true;
    state = std::min(state, 255);
    const auto path = db.Select(AdaptSqlDialect(pathSql, db), {key});
    if (!path)
        return false;
    if (path->IsEmpty())
        return true;
    const auto &r = path->rows.first();
    int column = 0;
    for (const auto &[table, keyColumn] : tables) {
        if (!db.Execute(QStringLiteral("UPDATE %1 SET FlagAlarm = ? WHERE %2 = ? AND (FlagAlarm IS NULL OR FlagAlarm < ?)")
                            .arg(QLatin1String(table), QLatin1String(keyColumn)),
                        {state, r[column++], state}))
            return false;
    }
    return true;
}

// The same on an SQLite file, set-based: the stored values read by position,
// then one UPDATE a state for the rows that differ, their keys bound as one
// JSON array. Nothing is written when nothing differs. False when a
// statement failed; std::nullopt when the read cannot be kept (the caller
// writes row by row).
std::optional<bool> WriteStatesByState(DbConnection &db, const char *table, const char *key,
                                       const QHash<qint32, int> &states, qint32 &written)
{
    const QString t = QLatin1String(table), k = QLatin1String(key);
    QMap<int, QByteArray> keysOf; // state -> "[k1,k2,..." (the bracket closed when bound)
    {
        const auto stored = KeptStatement::Of(db, QStringLiteral("SELECT %1, FlagAlarm FROM %2").arg(k, t));
        if (!stored)
            return std::nullopt;
        while (stored->Next()) {
            const qint32 id = stored->Value(0).toInt();
            const int state = states.value(id, 0);
            const QVariant now = stored->Value(1);
            if (!now.isNull() && now.toInt() == state)
                continue;
            QByteArray &keys = keysOf[state];
            keys += keys.isEmpty() ? "[" : ",";
            keys += QByteArray::number(id);
        }
        if (stored->Failed()) {
            stored->Fail();
            return false;
        }
    }
    const QString update =
        QStringLiteral("UPDATE %1 SET FlagAlarm = ? WHERE %2 IN (SELECT value FROM json_each(?))").arg(t, k);
    for (auto it = keysOf.cbegin(); it != keysOf.cend(); ++it) {
        qint64 changed = 0;
        if (!MeasurementExecute(db, update, {it.key(), QString::fromLatin1(it.value() + ']')}, &changed))
            return false;
        written += qint32(changed);
    }
    return true;
}

// Writes the states of one table where the stored value differs. False when a statement failed.
bool WriteStates(DbConnection &db, const char *table, const char *key, const QHash<qint32, int> &states,
                 qint32 &written)
{
    if (db.IsSqlite()) {
        if (const std::optional<bool> done = WriteStatesByState(db, table, key, states, written))
            return *done;
    }
    const auto stored =
        MeasurementSelect(db, QStringLiteral("SELECT %1, FlagAlarm FROM %2").arg(QLatin1String(key), QLatin1String(table)));
    if (!stored)
        return false;
    const QString update = QStringLiteral("UPDATE %1 SET FlagAlarm = ? WHERE %2 = ?").arg(QLatin1String(table), QLatin1String(key));
    for (const auto &row : stored->rows) {
        const qint32 id = row[0].toInt();
        const int state = states.value(id, 0);
        if (!row[1].isNull() && row[1].toInt() == state)
            continue;
        if (!MeasurementExecute(db, update, {state, id}))
            return false;
        ++written;
    }
    return true;
}

// The key of the first alarm status row; 0 when there is none; std::nullopt when the table cannot be read.
std::optional<qint64> FirstAlarmStatusKey(DbConnection &db)
{
    const auto rows = db.Select(QStringLiteral("SELECT AlarmID FROM AlarmStatus ORDER BY AlarmID"));
    if (!rows)
        return std::nullopt;
    return rows->IsEmpty() ? 0 : rows->rows.first()[0].toLongLong();
}

bool WriteAlarmStatus(DbConnection &db, bool mustUpdate, std::optional<double> lastUpdate)
{
    const auto key = FirstAlarmStatusKey(db);
    if (!key)
        return false;
    DbValues values;
    if (lastUpdate)
        values << qMakePair(QStringLiteral("LastUpdate"), QVariant(*lastUpdate));
    values << qMakePair(QStringLiteral("FlagMustUpdate"), ByteFlag(mustUpdate))
           << qMakePair(QStringLiteral("FlagLogic"), QVariant(false))
           << qMakePair(QStringLiteral("FlagByte"), QVariant(0))
           << qMakePair(QStringLiteral("FlagLong"), QVariant(0))
           << qMakePair(QStringLiteral("FlagKey"), QVariant(QStringLiteral("0")));
    if (*key == 0) {
        if (!lastUpdate)
            values.prepend(qMakePair(QStringLiteral("LastUpdate"), QVariant(0.0)));
        return db.Insert(QStringLiteral("AlarmStatus"), values);
    }
    return db.Update(QStringLiteral("AlarmStatus"), values, QStringLiteral("AlarmID = ?"), {*key});
}

} // namespace

// ---------------------------------------------------------------- a direction's settings

DbResult<std::optional<DirectionAlarmSettings>> ReadDirectionAlarmSettings(DbConnection &db, qint32 directionId)
{
    static const QString sql =
        QStringLiteral("SELECT AlarmUnit, AlarmAverage, %1 FROM Direction WHERE DirectionID = ?").arg(AlarmLevelColumns());
    QVector<QVariant> row(8);
    const bool found = MeasurementFirstRow(db, Adapted(db, sql), {directionId}, [&row](const MeasurementRowAt &at) {
        for (int c = 0; c < 8; ++c)
            row[c] = at.Raw(c);
    });
    if (!found && db.LastError().IsSet())
        return FailureOf(db);
    if (!found)
        return std::optional<DirectionAlarmSettings>();
    return std::optional<DirectionAlarmSettings>(SettingsOfRow(row, 0));
}

DirectionAlarmSettings DirectionAlarmSettingsOfRow(const QVector<QVariant> &row, int first)
{
    return SettingsOfRow(row, first);
}

// ---------------------------------------------------------------- newest rows

struct NewestMeasurementReader::Queries
{
    explicit Queries(DbConnection &db) : connection(db) {}
    // A read's query, prepared on its first use: a walk that reads only
    // spectra on an SQLite file (kept statements) prepares none.
    QSqlQuery &Query(std::optional<QSqlQuery> &q, bool &prepared, const QString &statement)
    {
        if (!q) {
            q.emplace(connection.Database());
            q->setForwardOnly(true);
            if (connection.IsOpen())
                prepared = q->prepare(OneRow(connection, AdaptSqlDialect(statement, connection)));
        }
        return *q;
    }
    DbConnection &connection;
    std::optional<QSqlQuery> spectrum;
    std::optional<QSqlQuery> envelope;
    std::optional<QSqlQuery> manual;
    bool spectrumPrepared = false;
    bool envelopePrepared = false;
    bool manualPrepared = false;
};

NewestMeasurementReader::NewestMeasurementReader(DbConnection &db) : m_queries(new Queries(db)) {}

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

QString NewestMeasurementReader::ManualValueStatement()
{
    return QStringLiteral("SELECT MeasDate, MEValue FROM MEData WHERE PointID = ? ORDER BY MeasDate DESC");
}

namespace {
// Runs a prepared newest-row query for one key; `take` reads the row into a
// fresh value, which replaces `out` only when every column reads.
template <typename Values, typename Take>
NewestRowResult ReadNewest(QSqlQuery &q, bool prepared, DbConnection &db, qint32 key, Values &out, DbError &error,
                           Take take)
{
    error = DbError();
    if (!prepared) {
        error = ErrorOf(q.lastError(), db);
        return NewestRowResult::Failed;
    }
    q.addBindValue(key);
    DbLockWait wait(db);
    bool read = q.exec();
    while (!read && db.IsSqlite() && DbLockWait::IsLocked(q.lastError()) && wait.Again())
        read = q.exec();
    if (!read) {
        error = wait.Stopped() ? db.LastError() : ErrorOf(q.lastError(), db);
        return NewestRowResult::Failed;
    }
    NewestRowResult result = NewestRowResult::Missing;
    if (q.next()) {
        Values v;
        const bool ok = take(q, v);
        if (ok)
            out = v;
        result = ok ? NewestRowResult::Found : NewestRowResult::Damaged;
    } else if (q.lastError().isValid()) {
        error = ErrorOf(q.lastError(), db);
        result = NewestRowResult::Failed;
    }
    q.finish();
    return result;
}
} // namespace

NewestRowResult NewestMeasurementReader::ReadSpectrum(qint32 directionId, NewestSpectrumValues &values)
{
    // SQLite files: the engine's own kept statement, columns read by position
    // (the graphic overview reads one newest row a tagged direction).
    DbConnection &db = m_queries->connection;
    if (db.IsSqlite() && db.IsOpen()) {
        static const QString sql = SpectrumStatement() + QStringLiteral(" LIMIT 1");
        if (auto kept = KeptStatement::Of(db, sql, {directionId})) {
            m_error = DbError();
            if (!kept->Next()) {
                if (!kept->Failed())
                    return NewestRowResult::Missing;
                kept->Fail();
                m_error = FailureOf(db);
                return NewestRowResult::Failed;
            }
            for (int c = 0; c < 8; ++c) {
                if (kept->Type(c) != KeptStatement::NumberValue)
                    return NewestRowResult::Damaged;
            }
            auto single = [&kept](int c) { return static_cast<float>(kept->Double(c)); };
            values = NewestSpectrumValues{kept->Double(0), single(1), single(2), single(3),
                                          single(4),       single(5), single(6), single(7)};
            return NewestRowResult::Found;
        }
    }
    QSqlQuery &q = m_queries->Query(m_queries->spectrum, m_queries->spectrumPrepared, SpectrumStatement());
    return ReadNewest(q, m_queries->spectrumPrepared, m_queries->connection, directionId, values,
                      m_error, [](const QSqlQuery &q, NewestSpectrumValues &v) {
                          return TakeDouble(q, 0, v.MeasDate) && TakeSingle(q, 1, v.BC) && TakeSingle(q, 2, v.TotalRMSD)
                              && TakeSingle(q, 3, v.TotalRMSV) && TakeSingle(q, 4, v.TotalRMSA)
                              && TakeSingle(q, 5, v.TotalPeakD) && TakeSingle(q, 6, v.TotalPeakV)
                              && TakeSingle(q, 7, v.TotalPeakA);
                      });
}

NewestRowResult NewestMeasurementReader::ReadEnvelope(qint32 directionId, NewestEnvelopeValue &value)
{
    QSqlQuery &q = m_queries->Query(m_queries->envelope, m_queries->envelopePrepared, EnvelopeStatement());
    return ReadNewest(q, m_queries->envelopePrepared, m_queries->connection, directionId, value,
                      m_error, [](const QSqlQuery &q, NewestEnvelopeValue &v) {
                          return TakeDouble(q, 0, v.MeasDate) && TakeSingle(q, 1, v.Value);
                      });
}

NewestRowResult NewestMeasurementReader::ReadManualValue(qint32 pointId, NewestManualValue &value)
{
    QSqlQuery &q = m_queries->Query(m_queries->manual, m_queries->manualPrepared, ManualValueStatement());
    return ReadNewest(q, m_queries->manualPrepared, m_queries->connection, pointId, value, m_error,
                      [](const QSqlQuery &q, NewestManualValue &v) {
                          return TakeDouble(q, 0, v.MeasDate) && TakeSingle(q, 1, v.Value);
                      });
}

// ---------------------------------------------------------------- manual-entry points

int ManualLimitState(float value, const ManualAlarmLimits &limits)
{
    constexpr float farAbove = 1e37f;
    constexpr float farBelow = -1e37f;
    if (limits.DangerHigh == 0 && limits.WarningHigh == 0 && limits.DangerLow == 0 && limits.WarningLow == 0)
        return 0;
    const float dh = limits.DangerHigh == 0 ? farAbove : limits.DangerHigh;
    const float wh = limits.WarningHigh == 0 ? farAbove : limits.WarningHigh;
    const float dl = limits.DangerLow == 0 ? farBelow : limits.DangerLow;
    const float wl = limits.WarningLow == 0 ? farBelow : limits.WarningLow;
    if (value >= dh || value <= dl)
        return 3;
    if (value > wh || value < wl)
        return 2;
    return 1;
}

DbResult<std::optional<ManualAlarmLimits>> ReadManualAlarmLimits(DbConnection &db, qint32 pointId)
{
    const auto rows = db.Select(QStringLiteral("SELECT %1 FROM Point WHERE PointID = ?").arg(kManualLimitColumns),
                                {pointId});
    if (!rows)
        return FailureOf(db);
    if (rows->IsEmpty())
        return std::optional<ManualAlarmLimits>();
    return std::optional<ManualAlarmLimits>(LimitsOfRow(rows->rows.first(), 0));
}

// ---------------------------------------------------------------- the whole hierarchy

// The WHERE clauses are there for the ODBC dialect, which rewrites joins only
// in statements that have one.
DbResult<QVector<AlarmRollUpDirection>> ReadAlarmRollUpDirections(DbConnection &db)
{
    const auto rows = db.Select(AdaptSqlDialect(
        QStringLiteral("SELECT Direction.DirectionID, Point.PointID, Machine.MachineID, Plant.PlantID, "
                       "Direction.AlarmUnit, Direction.AlarmAverage, %1 "
                       "FROM ((Plant INNER JOIN Machine ON Plant.PlantID = Machine.PlantID) "
                       "INNER JOIN Point ON Machine.MachineID = Point.MachineID) "
                       "INNER JOIN Direction ON Point.PointID = Direction.PointID "
                       "WHERE Direction.DirectionID > 0")
            .arg(AlarmLevelColumns(QStringLiteral("Direction"))),
        db));
    if (!rows)
        return FailureOf(db);
    QVector<AlarmRollUpDirection> result;
    result.reserve(rows->Count());
    for (const auto &r : rows->rows)
        result << AlarmRollUpDirection{r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt(), SettingsOfRow(r, 4)};
    return result;
}

QString AlarmRollUpNewestStatement()
{
    // The newest dates come from correlated look-ups that walk the
    // direction's index backwards from its newest date and stop at the first
    // row that qualifies, the same rows NewestMeasurementReader reads; the
    // values of those rows are then found in the same indexes, which carry
    // them, so no measurement row is read. Rows sharing the newest date give
    // their direction several result rows, one after the other.
    return QStringLiteral(
               "SELECT Direction.DirectionID, Point.PointID, Machine.MachineID, Plant.PlantID, "
               "Direction.AlarmUnit, Direction.AlarmAverage, %1, "
               "S.DataID, S.MeasDate, S.BC, S.TotalRMSD, S.TotalRMSV, S.TotalRMSA, S.TotalPeakD, S.TotalPeakV, "
               "S.TotalPeakA, E.DataID, E.MeasDate, E.TotalRMSA "
               "FROM Plant INNER JOIN Machine ON Plant.PlantID = Machine.PlantID "
               "INNER JOIN Point ON Machine.MachineID = Point.MachineID "
               "INNER JOIN Direction ON Point.PointID = Direction.PointID "
               "LEFT JOIN Data AS S ON S.DirectionID = Direction.DirectionID AND S.FlagByte = 0 "
               "AND S.UnitCode <= 8 AND S.MeasDate = (SELECT Data.MeasDate FROM Data WHERE Data.DirectionID = "
               "Direction.DirectionID AND Data.FlagByte = 0 AND Data.UnitCode <= 8 ORDER BY Data.MeasDate DESC "
               "LIMIT 1) "
               "LEFT JOIN EnvelopeData AS E ON E.DirectionID = Direction.DirectionID AND E.FlagByte = 0 "
               "AND E.MeasDate = (SELECT EnvelopeData.MeasDate FROM EnvelopeData WHERE "
               "EnvelopeData.DirectionID = Direction.DirectionID AND EnvelopeData.FlagByte = 0 ORDER BY "
               "EnvelopeData.MeasDate DESC LIMIT 1) "
               "WHERE Direction.DirectionID > 0")
        .arg(AlarmLevelColumns(QStringLiteral("Direction")));
}

namespace {

// Columns of AlarmRollUpNewestStatement by position.
enum NewestColumn : int {
    NDirectionID, NPointID, NMachineID, NPlantID, NSettings, // eight settings columns
    NSpectrumKey = NSettings + 8, NSpectrumDate, NSpectrumBC, NSpectrumTotals, // six totals
    NEnvelopeKey = NSpectrumTotals + 6, NEnvelopeDate, NEnvelopeValue
};

AlarmRollUpDirectionNewest NewestOfRow(const KeptStatement &q)
{
    AlarmRollUpDirectionNewest d;
    QVector<QVariant> settings(8);
    for (int c = 0; c < 8; ++c)
        settings[c] = q.Value(NSettings + c);
    d.Direction = AlarmRollUpDirection{static_cast<qint32>(q.Integer(NDirectionID)),
                                       static_cast<qint32>(q.Integer(NPointID)),
                                       static_cast<qint32>(q.Integer(NMachineID)),
                                       static_cast<qint32>(q.Integer(NPlantID)), SettingsOfRow(settings, 0)};
    const MeasurementRowAt row(q);
    auto single = [&row](int column, float &out) {
        const auto v = row.Double(column);
        if (v)
            out = static_cast<float>(*v);
        return v.has_value();
    };
    if (!q.IsNull(NSpectrumKey)) {
        NewestSpectrumValues v;
        const auto date = row.Double(NSpectrumDate);
        bool ok = date.has_value() && single(NSpectrumBC, v.BC);
        float *totals[] = {&v.TotalRMSD, &v.TotalRMSV, &v.TotalRMSA, &v.TotalPeakD, &v.TotalPeakV, &v.TotalPeakA};
        for (int c = 0; c < 6 && ok; ++c)
            ok = single(NSpectrumTotals + c, *totals[c]);
        if (ok) {
            v.MeasDate = *date;
            d.Spectrum = v;
        }
        d.SpectrumRead = ok ? NewestRowResult::Found : NewestRowResult::Damaged;
    }
    if (!q.IsNull(NEnvelopeKey)) {
        NewestEnvelopeValue v;
        const auto date = row.Double(NEnvelopeDate);
        const bool ok = date.has_value() && single(NEnvelopeValue, v.Value);
        if (ok) {
            v.MeasDate = *date;
            d.Envelope = v;
        }
        d.EnvelopeRead = ok ? NewestRowResult::Found : NewestRowResult::Damaged;
    }
    return d;
}

} // namespace

DbResult<std::optional<QVector<AlarmRollUpDirectionNewest>>> ReadAlarmRollUpDirectionsWithNewest(DbConnection &db)
{
    if (!db.IsSqlite())
        return std::optional<QVector<AlarmRollUpDirectionNewest>>();
    const QString sql = AlarmRollUpNewestStatement();
    const auto q = KeptStatement::Of(db, sql);
    if (!q) {
        // The connection layer runs it to tell why it cannot.
        if (!db.Select(sql))
            return FailureOf(db);
        return std::optional<QVector<AlarmRollUpDirectionNewest>>();
    }
    QVector<AlarmRollUpDirectionNewest> result;
    // Of rows sharing the newest date the one stored last counts.
    qint64 spectrumKey = 0, envelopeKey = 0;
    while (q->Next()) {
        const qint64 s = q->IsNull(NSpectrumKey) ? 0 : q->Integer(NSpectrumKey);
        const qint64 e = q->IsNull(NEnvelopeKey) ? 0 : q->Integer(NEnvelopeKey);
        if (result.isEmpty() || result.constLast().Direction.DirectionID != q->Integer(NDirectionID)) {
            result << NewestOfRow(*q);
            spectrumKey = s;
            envelopeKey = e;
            continue;
        }
        if (s <= spectrumKey && e <= envelopeKey)
            continue;
        const AlarmRollUpDirectionNewest tie = NewestOfRow(*q);
        AlarmRollUpDirectionNewest &d = result.last();
        if (s > spectrumKey) {
            d.Spectrum = tie.Spectrum;
            d.SpectrumRead = tie.SpectrumRead;
            spectrumKey = s;
        }
        if (e > envelopeKey) {
            d.Envelope = tie.Envelope;
            d.EnvelopeRead = tie.EnvelopeRead;
            envelopeKey = e;
        }
    }
    if (q->Failed()) {
        q->Fail();
        return FailureOf(db);
    }
    db.ClearError();
    return std::optional<QVector<AlarmRollUpDirectionNewest>>(std::move(result));
}

DbResult<QVector<AlarmRollUpManualPoint>> ReadAlarmRollUpManualPoints(DbConnection &db)
{
    const auto rows = db.Select(AdaptSqlDialect(
        QStringLiteral("SELECT Point.PointID, Machine.MachineID, Plant.PlantID, %1 "
                       "FROM (Plant INNER JOIN Machine ON Plant.PlantID = Machine.PlantID) "
                       "INNER JOIN Point ON Machine.MachineID = Point.MachineID "
                       "WHERE Point.FlagKey <> '0'")
            .arg(kManualLimitColumns),
        db));
    if (!rows)
        return FailureOf(db);
    QVector<AlarmRollUpManualPoint> result;
    result.reserve(rows->Count());
    for (const auto &r : rows->rows)
        result << AlarmRollUpManualPoint{r[0].toInt(), r[1].toInt(), r[2].toInt(), LimitsOfRow(r, 3)};
    return result;
}

DbResult<qint32> WriteAlarmStates(DbConnection &db, const AlarmStateTables &states)
{
    if (!db.BeginTransaction())
        return FailureOf(db);
    qint32 written = 0;
    const bool ok = WriteStates(db, "Direction", "DirectionID", states.Direction, written)
        && WriteStates(db, "Point", "PointID", states.Point, written)
        && WriteStates(db, "Machine", "MachineID", states.Machine, written)
        && WriteStates(db, "Plant", "PlantID", states.Plant, written);
    if (!ok || !db.Commit()) {
        const DbError error = FailureOf(db);
        db.Rollback();
        return error;
    }
    return written;
}

bool RaiseDirectionAlarmPath(DbConnection &db, qint32 directionId, int state)
{
    return RaisePath(db,
                     QStringLiteral("SELECT Direction.DirectionID, Point.PointID, Machine.MachineID, Plant.PlantID "
                                    "FROM ((Plant INNER JOIN Machine ON Plant.PlantID = Machine.PlantID) "
                                    "INNER JOIN Point ON Machine.MachineID = Point.MachineID) "
                                    "INNER JOIN Direction ON Point.PointID = Direction.PointID "
                                    "WHERE Direction.DirectionID = ?"),
                     directionId,
                     {{"Direction", "DirectionID"}, {"Point", "PointID"}, {"Machine", "MachineID"}, {"Plant", "PlantID"}},
                     state);
}

bool RaisePointAlarmPath(DbConnection &db, qint32 pointId, int state)
{
    return RaisePath(db,
                     QStringLiteral("SELECT Point.PointID, Machine.MachineID, Plant.PlantID FROM (Plant INNER JOIN "
                                    "Machine ON Plant.PlantID = Machine.PlantID) INNER JOIN Point ON "
                                    "Machine.MachineID = Point.MachineID WHERE Point.PointID = ?"),
                     pointId, {{"Point", "PointID"}, {"Machine", "MachineID"}, {"Plant", "PlantID"}}, state);
}

DbResult<int> GetGraphMachineAlarm(DbConnection &db, qint32 gmid)
{
    const auto rows = db.Select(
        AdaptSqlDialect(QStringLiteral("SELECT Direction.FlagAlarm FROM Direction INNER JOIN GDirection ON "
                                       "Direction.DirectionID = GDirection.DirectionID WHERE GDirection.GMID = ?"),
                        db),
        {gmid});
    if (!rows)
        return FailureOf(db);
    int highest = 0;
    for (const auto &row : rows->rows) {
        highest = std::max(highest, row[0].toInt());
        if (highest >= 3)
            break;
    }
    return highest;
}

DbResult<QVector<GraphTaggedDirection>> ReadGraphMachineDirections(DbConnection &db, qint32 gmid)
{
    // Read for every machine of every plant lamp: kept prepared on SQLite files.
    const auto rows = MeasurementSelect(db, 
        ConvertJoinsForOracle(QStringLiteral("SELECT GDirection.DirectionID, Direction.AlarmUnit, Direction.AlarmAverage, "
                                             "%1 FROM GDirection INNER JOIN Direction ON GDirection.DirectionID = "
                                             "Direction.DirectionID WHERE GDirection.GMID = ?")
                                  .arg(AlarmLevelColumns(QStringLiteral("Direction"))),
                              db),
        {gmid});
    if (!rows)
        return FailureOf(db);
    QVector<GraphTaggedDirection> result;
    result.reserve(rows->Count());
    for (const auto &r : rows->rows)
        result << GraphTaggedDirection{r[0].toInt(), SettingsOfRow(r, 1)};
    return result;
}

DbResult<QVector<qint32>> ReadGraphPlantMachines(DbConnection &db, qint32 gpid)
{
    const auto rows = MeasurementSelect(
        db, ConvertJoinsForOracle(QStringLiteral("SELECT GMachine.GMID FROM GMachine WHERE GMachine.GPID = ?"), db), {gpid});
    if (!rows)
        return FailureOf(db);
    QVector<qint32> result;
    result.reserve(rows->Count());
    for (const auto &r : rows->rows)
        result << r[0].toInt();
    return result;
}

DbResult<bool> AlarmStatesNeverRolledUp(DbConnection &db)
{
    const auto plants = db.SelectValue(QStringLiteral("SELECT count(*) FROM Plant"));
    if (!plants)
        return FailureOf(db);
    const auto recorded = db.SelectValue(QStringLiteral("SELECT count(*) FROM AlarmStatus"));
    if (!recorded)
        return FailureOf(db);
    return plants->toInt() > 0 && recorded->toInt() == 0;
}

// ---------------------------------------------------------------- the alarm status record

std::optional<AlarmStatusRecord> ReadAlarmStatus(DbConnection &db)
{
    const auto rows = db.Select(QStringLiteral("SELECT LastUpdate, FlagMustUpdate FROM AlarmStatus ORDER BY AlarmID"));
    if (!rows || rows->IsEmpty())
        return std::nullopt;
    const auto &r = rows->rows.first();
    AlarmStatusRecord record;
    bool ok = false;
    const double last = r[0].toDouble(&ok);
    record.LastUpdate = r[0].isNull() || !ok ? 0.0 : last;
    record.FlagMustUpdate = r[1].isNull() || r[1].toInt() != 0;
    return record;
}

bool MarkAlarmStatusStale(DbConnection &db)
{
    return WriteAlarmStatus(db, true, std::nullopt);
}

bool StoreAlarmStatusAt(DbConnection &db, bool mustUpdate, double lastUpdate)
{
    return WriteAlarmStatus(db, mustUpdate, lastUpdate);
}
