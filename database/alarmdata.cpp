#include "database/alarmdata.h"

#include "database/byteflags.h"
#include "database/connection.h"
#include "database/measurementcommon.h"
#include "database/readsnapshot.h"
#include "database/sqldialect.h"
#include "database/sqlitestatements.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QMap>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <limits>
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

// AlarmUnit as a byte: a value no byte holds (negative included) as 255, a
// quantity of no table (the grading takes it as velocity, the overview's
// lamps as no value).
quint8 AlarmUnitByte(int stored)
{
    return stored >= 0 && stored <= 255 ? static_cast<quint8>(stored) : quint8(255);
}

// The eight settings columns from position `first` of a row: AlarmUnit,
// AlarmAverage and the six levels in AlarmLevelColumns() order.
DirectionAlarmSettings SettingsOfRow(const QVector<QVariant> &r, int first)
{
    DirectionAlarmSettings s;
    for (int c = first; c < first + 8; ++c)
        s.Complete = s.Complete && !r[c].isNull();
    s.AlarmUnit = AlarmUnitByte(r[first].toInt());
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

// The states of the write on an SQLite file, by table (the order of
// WriteAlarmStates), for the SQL function orvanta_alarm_state(table, key)
// that its statements call; set only while they run.
const QHash<qint32, int> *g_writtenStates[4] = {};

void AlarmStateFunction(sqlite3_context *context, int, sqlite3_value **arguments)
{
    const int table = sqlite3_value_int(arguments[0]);
    if (table < 0 || table > 3 || !g_writtenStates[table]) {
        sqlite3_result_error(context, "orvanta_alarm_state: no roll-up is writing", -1);
        return;
    }
    // A key out of range is no row the roll-up named: 0.
    const sqlite3_int64 key = sqlite3_value_int64(arguments[1]);
    const bool named = key >= std::numeric_limits<qint32>::min() && key <= std::numeric_limits<qint32>::max();
    sqlite3_result_int(context, named ? g_writtenStates[table]->value(static_cast<qint32>(key), 0) : 0);
}

// Makes orvanta_alarm_state known to the connection, once: registering it
// again would make SQLite prepare every kept statement anew. False when it
// cannot be registered.
bool RegisterAlarmStateFunction(DbConnection &db)
{
    sqlite3 *handle = SqliteHandleOf(db);
    if (!handle)
        return false;
    sqlite3_stmt *probe = nullptr;
    const bool known = sqlite3_prepare_v2(handle, "SELECT orvanta_alarm_state(0, 0)", -1, &probe, nullptr) == SQLITE_OK;
    sqlite3_finalize(probe);
    return known
        || sqlite3_create_function_v2(handle, "orvanta_alarm_state", 2, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr,
                                      &AlarmStateFunction, nullptr, nullptr, nullptr)
        == SQLITE_OK;
}

// The same on an SQLite file, set-based: one UPDATE a table that walks its
// rows in the order they are stored and writes only those whose stored value
// is not the state (an empty one never is), so each page is visited once and
// no stored value is read beforehand. False when the statement failed;
// std::nullopt when it cannot be run (the caller writes row by row).
std::optional<bool> WriteStatesOfTable(DbConnection &db, int tableIndex, const char *table, const char *key,
                                       qint32 &written)
{
    const QString state = QStringLiteral("orvanta_alarm_state(%1, %2)").arg(tableIndex).arg(QLatin1String(key));
    const QString sql =
        QStringLiteral("UPDATE %1 SET FlagAlarm = %2 WHERE FlagAlarm IS NOT %2").arg(QLatin1String(table), state);
    auto update = KeptStatement::Of(db, sql);
    if (!update) {
        if (!RegisterAlarmStateFunction(db))
            return std::nullopt;
        update = KeptStatement::Of(db, sql);
        if (!update)
            return std::nullopt;
    }
    if (!update->Run()) {
        update->Fail();
        return false;
    }
    written += static_cast<qint32>(update->Changes());
    return true;
}

// Writes the states of one table where the stored value differs. False when a statement failed.
bool WriteStates(DbConnection &db, int tableIndex, const char *table, const char *key, const QHash<qint32, int> &states,
                 qint32 &written)
{
    if (db.IsSqlite()) {
        g_writtenStates[tableIndex] = &states;
        const std::optional<bool> done = WriteStatesOfTable(db, tableIndex, table, key, written);
        g_writtenStates[tableIndex] = nullptr;
        if (done)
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

NewestMeasurementReader::NewestMeasurementReader(DbConnection &db, NewestRowFilter filter)
    : m_queries(new Queries(db))
    , m_filter(filter)
{
}

NewestMeasurementReader::~NewestMeasurementReader()
{
    delete m_queries;
}

QString NewestMeasurementReader::SpectrumStatement(NewestRowFilter filter)
{
    const bool graded = filter == NewestRowFilter::Graded;
    return QStringLiteral("SELECT Data.MeasDate, Data.BC, Data.TotalRMSD, Data.TotalRMSV, Data.TotalRMSA, "
                          "Data.TotalPeakD, Data.TotalPeakV, Data.TotalPeakA FROM Data "
                          "WHERE Data.DirectionID = ? AND Data.FlagByte = 0 ")
        + (graded ? QStringLiteral("AND Data.UnitCode <= 8 ") : QString()) + QStringLiteral("ORDER BY Data.MeasDate DESC");
}

QString NewestMeasurementReader::EnvelopeStatement(NewestRowFilter filter)
{
    const bool graded = filter == NewestRowFilter::Graded;
    return QStringLiteral("SELECT EnvelopeData.MeasDate, EnvelopeData.TotalRMSA FROM EnvelopeData "
                          "WHERE EnvelopeData.DirectionID = ? ")
        + (graded ? QStringLiteral("AND EnvelopeData.FlagByte = 0 ") : QString())
        + QStringLiteral("ORDER BY EnvelopeData.MeasDate DESC");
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
        static const QString graded = SpectrumStatement(NewestRowFilter::Graded) + QStringLiteral(" LIMIT 1");
        static const QString anyUnit = SpectrumStatement(NewestRowFilter::AnyUnit) + QStringLiteral(" LIMIT 1");
        const QString &sql = m_filter == NewestRowFilter::Graded ? graded : anyUnit;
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
    QSqlQuery &q = m_queries->Query(m_queries->spectrum, m_queries->spectrumPrepared, SpectrumStatement(m_filter));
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
    QSqlQuery &q = m_queries->Query(m_queries->envelope, m_queries->envelopePrepared, EnvelopeStatement(m_filter));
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

QStringList AlarmRollUpNewestStatements()
{
    // The points under a plant with their place; the directions with their
    // point and settings; then, one direction at a time, the newest rows of
    // each kind, walked backwards from the newest date in the index on
    // direction, kind and date, which carries the values, so no measurement
    // row is read. The key comes last: of rows sharing the newest date the
    // one stored last counts.
    return {QStringLiteral("SELECT Point.PointID, Machine.MachineID, Plant.PlantID "
                           "FROM Plant INNER JOIN Machine ON Plant.PlantID = Machine.PlantID "
                           "INNER JOIN Point ON Machine.MachineID = Point.MachineID"),
            QStringLiteral("SELECT Direction.DirectionID, Direction.PointID, Direction.AlarmUnit, Direction.AlarmAverage, "
                           "%1 FROM Direction WHERE Direction.DirectionID > 0")
                .arg(AlarmLevelColumns(QStringLiteral("Direction"))),
            QStringLiteral("SELECT Data.MeasDate, Data.BC, Data.TotalRMSD, Data.TotalRMSV, Data.TotalRMSA, "
                           "Data.TotalPeakD, Data.TotalPeakV, Data.TotalPeakA, Data.DataID FROM Data "
                           "WHERE Data.DirectionID = ? AND Data.FlagByte = 0 AND Data.UnitCode <= 8 "
                           "ORDER BY Data.MeasDate DESC"),
            QStringLiteral("SELECT EnvelopeData.MeasDate, EnvelopeData.TotalRMSA, EnvelopeData.DataID FROM EnvelopeData "
                           "WHERE EnvelopeData.DirectionID = ? AND EnvelopeData.FlagByte = 0 "
                           "ORDER BY EnvelopeData.MeasDate DESC")};
}

namespace {

// Columns of the directions' statement by position.
enum DirectionColumn : int { NDirectionID, NPointID, NSettings /* eight settings columns */ };

// The eight settings columns from position `first` of a kept statement's
// row, as SettingsOfRow reads them from QtSql's values.
DirectionAlarmSettings SettingsAt(const KeptStatement &q, int first)
{
    bool numbers = true;
    bool complete = true;
    for (int c = first; c < first + 8; ++c) {
        const KeptStatement::ValueType type = q.Type(c);
        complete = complete && type != KeptStatement::NullValue;
        numbers = numbers && (type == KeptStatement::NumberValue || type == KeptStatement::NullValue);
    }
    if (!numbers) {
        QVector<QVariant> row(8);
        for (int c = 0; c < 8; ++c)
            row[c] = q.Value(first + c);
        return SettingsOfRow(row, 0);
    }
    // Numbers and empty columns (read as 0), converted as QVariant converts them.
    DirectionAlarmSettings s;
    s.Complete = complete;
    s.AlarmUnit = AlarmUnitByte(q.Value(first).toInt());
    s.AlarmAverage = static_cast<quint8>(std::clamp(qRound(q.Double(first + 1)), 0, 255));
    auto single = [&q, first](int c) { return static_cast<float>(q.Double(first + c)); };
    s.Levels = AlarmLevels{single(2), single(3), single(4), single(5), single(6), single(7)};
    return s;
}

// Whether two stored dates are equal as SQLite compares them (the newest
// date's rows): numbers by value, texts and bytes by their bytes, an empty
// date equal to nothing.
bool SameStoredDate(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return false;
    const bool integerA = a.typeId() == QMetaType::LongLong, integerB = b.typeId() == QMetaType::LongLong;
    const bool numberA = integerA || a.typeId() == QMetaType::Double;
    const bool numberB = integerB || b.typeId() == QMetaType::Double;
    if (numberA != numberB)
        return false;
    if (numberA) {
        if (integerA && integerB)
            return a.toLongLong() == b.toLongLong();
        if (!integerA && !integerB)
            return a.toDouble() == b.toDouble();
        const qint64 i = integerA ? a.toLongLong() : b.toLongLong();
        const double d = integerA ? b.toDouble() : a.toDouble();
        // Exactly: the real must be a whole number that is the integer.
        return d >= -9223372036854775808.0 && d < 9223372036854775808.0 && static_cast<qint64>(d) == i
            && static_cast<double>(static_cast<qint64>(d)) == d;
    }
    return a.typeId() == b.typeId() && a == b;
}

// Steps through a direction's rows of one kind, newest first, and reads the
// newest: Missing when there is none (or its date is empty), else the row of
// the newest date stored last, Found when `take` reads every value, Damaged
// when one is empty. Failed when a step failed.
template <typename Values, typename Take>
NewestRowResult ReadNewestRow(KeptStatement &q, int keyColumn, Values &out, Take take)
{
    if (!q.Next())
        return q.Failed() ? NewestRowResult::Failed : NewestRowResult::Missing;
    if (q.IsNull(0))
        return NewestRowResult::Missing;
    // The first row has the newest date; rows sharing it follow.
    bool ok = take(MeasurementRowAt(q), out);
    qint64 key = q.Integer(keyColumn);
    const QVariant date = q.Value(0);
    while (q.Next()) {
        if (!SameStoredDate(date, q.Value(0)))
            break;
        const qint64 nextKey = q.Integer(keyColumn);
        if (nextKey > key) {
            Values v;
            ok = take(MeasurementRowAt(q), v);
            if (ok)
                out = v;
            key = nextKey;
        }
    }
    if (q.Failed())
        return NewestRowResult::Failed;
    return ok ? NewestRowResult::Found : NewestRowResult::Damaged;
}

// The values of a newest spectrum row (the columns of the roll-up's
// statement): false when one is empty.
bool TakeSpectrum(const MeasurementRowAt &row, NewestSpectrumValues &v)
{
    const auto date = row.Double(0);
    if (!date)
        return false;
    v.MeasDate = *date;
    float *values[] = {&v.BC, &v.TotalRMSD, &v.TotalRMSV, &v.TotalRMSA, &v.TotalPeakD, &v.TotalPeakV, &v.TotalPeakA};
    for (int c = 0; c < 7; ++c) {
        const auto value = row.Double(1 + c);
        if (!value)
            return false;
        *values[c] = static_cast<float>(*value);
    }
    return true;
}

bool TakeEnvelope(const MeasurementRowAt &row, NewestEnvelopeValue &v)
{
    const auto date = row.Double(0);
    const auto value = row.Double(1);
    if (!date || !value)
        return false;
    v.MeasDate = *date;
    v.Value = static_cast<float>(*value);
    return true;
}

// Reads the newest row of one kind (`q`, the direction's key its parameter)
// of every direction that can be graded: one with an empty setting or no
// level set gets no state from its rows, which are then not read. Values are
// kept only when Found. False when a step failed.
template <typename Values>
bool ReadNewestOfEach(KeptStatement &q, QVector<AlarmRollUpDirectionNewest> &directions,
                      NewestRowResult AlarmRollUpDirectionNewest::*read, Values AlarmRollUpDirectionNewest::*values,
                      int keyColumn, bool (*take)(const MeasurementRowAt &, Values &))
{
    for (AlarmRollUpDirectionNewest &d : directions) {
        const DirectionAlarmSettings &settings = d.Direction.Settings;
        if (!settings.Complete || !settings.Levels.AnySet())
            continue;
        if (!q.Restart(d.Direction.DirectionID))
            return false;
        d.*read = ReadNewestRow(q, keyColumn, d.*values, take);
        if (d.*read == NewestRowResult::Failed)
            return false;
        if (d.*read != NewestRowResult::Found)
            d.*values = Values();
    }
    return true;
}

} // namespace

DbResult<std::optional<QVector<AlarmRollUpDirectionNewest>>> ReadAlarmRollUpDirectionsWithNewest(DbConnection &db)
{
    if (!db.IsSqlite())
        return std::optional<QVector<AlarmRollUpDirectionNewest>>();
    const QStringList sql = AlarmRollUpNewestStatements();
    // One read transaction for the whole walk: the file's lock is taken once.
    ReadSnapshot snapshot(db);
    QVector<AlarmRollUpDirectionNewest> result;
    using Read = DbResult<std::optional<QVector<AlarmRollUpDirectionNewest>>>;
    auto cannotKeep = [&db](const QString &statement, const QVariantList &values) -> Read {
        // The connection layer runs it to tell why it cannot.
        if (!db.Select(statement, values))
            return FailureOf(db);
        return std::optional<QVector<AlarmRollUpDirectionNewest>>();
    };
    {
        // The machine and plant of each point under a plant, by the point's key.
        QHash<qint64, std::pair<qint32, qint32>> places;
        const auto points = KeptStatement::Of(db, sql.at(0));
        if (!points)
            return cannotKeep(sql.at(0), {});
        while (points->Next()) {
            places.insert(points->Integer(0),
                          {static_cast<qint32>(points->Integer(1)), static_cast<qint32>(points->Integer(2))});
        }
        if (points->Failed()) {
            points->Fail();
            return FailureOf(db);
        }
        const auto q = KeptStatement::Of(db, sql.at(1));
        if (!q)
            return cannotKeep(sql.at(1), {});
        while (q->Next()) {
            // A direction joins its point as SQLite would join them: by a whole-number key.
            const QVariant point = q->Value(NPointID);
            if (point.typeId() != QMetaType::LongLong)
                continue;
            const auto place = places.constFind(point.toLongLong());
            if (place == places.constEnd())
                continue;
            AlarmRollUpDirectionNewest d;
            d.Direction = AlarmRollUpDirection{static_cast<qint32>(q->Integer(NDirectionID)),
                                               static_cast<qint32>(point.toLongLong()), place->first, place->second,
                                               SettingsAt(*q, NSettings)};
            result << d;
        }
        if (q->Failed()) {
            q->Fail();
            return FailureOf(db);
        }
    }
    // Each kind in a walk of its own: one index at a time, key after key.
    {
        const auto spectra = KeptStatement::Of(db, sql.at(2), {QVariant(qint64(0))});
        if (!spectra)
            return cannotKeep(sql.at(2), {0});
        if (!ReadNewestOfEach(*spectra, result, &AlarmRollUpDirectionNewest::SpectrumRead,
                              &AlarmRollUpDirectionNewest::Spectrum, 8, &TakeSpectrum)) {
            spectra->Fail();
            return FailureOf(db);
        }
    }
    {
        const auto envelopes = KeptStatement::Of(db, sql.at(3), {QVariant(qint64(0))});
        if (!envelopes)
            return cannotKeep(sql.at(3), {0});
        if (!ReadNewestOfEach(*envelopes, result, &AlarmRollUpDirectionNewest::EnvelopeRead,
                              &AlarmRollUpDirectionNewest::Envelope, 2, &TakeEnvelope)) {
            envelopes->Fail();
            return FailureOf(db);
        }
    }
    db.ClearError();
    return std::optional<QVector<AlarmRollUpDirectionNewest>>(std::move(result));
}

DbResult<QVector<AlarmRollUpManualPoint>> ReadAlarmRollUpManualPoints(DbConnection &db)
{
    const auto rows = MeasurementSelect(db, AdaptSqlDialect(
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
    const bool ok = WriteStates(db, 0, "Direction", "DirectionID", states.Direction, written)
        && WriteStates(db, 1, "Point", "PointID", states.Point, written)
        && WriteStates(db, 2, "Machine", "MachineID", states.Machine, written)
        && WriteStates(db, 3, "Plant", "PlantID", states.Plant, written);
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
