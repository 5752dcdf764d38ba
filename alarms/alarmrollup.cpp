#include "alarms/alarmrollup.h"

#include "alarms/alarmstatus.h"
#include "alarms/directionalarm.h"
#include "alarms/manualpointalarm.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "database/connection.h"
#include "database/sqldialect.h"

#include <QCoreApplication>
#include <QHash>
#include <QSqlQuery>
#include <QVector>

#include <algorithm>

namespace {

AlarmRollUpHooks &InstalledHooks()
{
    static AlarmRollUpHooks hooks;
    return hooks;
}

AlarmRollUpCounts &Counts()
{
    static AlarmRollUpCounts counts;
    return counts;
}

bool g_running = false;

struct DirectionRow
{
    qint32 DirectionID = 0;
    qint32 PointID = 0;
    qint32 MachineID = 0;
    qint32 PlantID = 0;
    DirectionAlarmSettings Levels;
    bool Damaged = false; // an empty level, unit or detection: the direction raises nothing
};

struct ManualRow
{
    qint32 PointID = 0;
    qint32 MachineID = 0;
    qint32 PlantID = 0;
    ManualAlarmLimits Limits;
};

// The highest state found below each row, by table.
struct States
{
    QHash<qint32, int> Direction, Point, Machine, Plant;

    static void Raise(QHash<qint32, int> &table, qint32 key, int state)
    {
        int &stored = table[key];
        stored = std::max(stored, state);
    }
};

// The WHERE clause is there for the ODBC dialect, which rewrites joins only in
// statements that have one.
std::optional<QVector<DirectionRow>> ReadDirections(DbConnection &db)
{
    const auto rows = db.Select(AdaptSqlDialect(
        QStringLiteral("SELECT Direction.DirectionID, Point.PointID, Machine.MachineID, Plant.PlantID, "
                       "Direction.AlarmUnit, Direction.AlarmAverage, Direction.OverallW, Direction.OverallD, "
                       "Direction.OverallWg, Direction.OverallDg, Direction.NarrowAL1, Direction.NarrowAL2 "
                       "FROM ((Plant INNER JOIN Machine ON Plant.PlantID = Machine.PlantID) "
                       "INNER JOIN Point ON Machine.MachineID = Point.MachineID) "
                       "INNER JOIN Direction ON Point.PointID = Direction.PointID "
                       "WHERE Direction.DirectionID > 0"),
        db));
    if (!rows)
        return std::nullopt;
    QVector<DirectionRow> result;
    result.reserve(rows->Count());
    for (const auto &r : rows->rows) {
        DirectionRow d;
        d.DirectionID = r[0].toInt();
        d.PointID = r[1].toInt();
        d.MachineID = r[2].toInt();
        d.PlantID = r[3].toInt();
        for (int c = 4; c <= 11; ++c)
            d.Damaged = d.Damaged || r[c].isNull();
        d.Levels.AlarmUnit = static_cast<quint8>(std::clamp(r[4].toInt(), 0, 255));
        d.Levels.AlarmAverage = static_cast<quint8>(std::clamp(qRound(r[5].toDouble()), 0, 255));
        d.Levels.Levels.OverallW = r[6].toFloat();
        d.Levels.Levels.OverallD = r[7].toFloat();
        d.Levels.Levels.OverallWg = r[8].toFloat();
        d.Levels.Levels.OverallDg = r[9].toFloat();
        d.Levels.Levels.NARROWAL1 = r[10].toFloat();
        d.Levels.Levels.NARROWAL2 = r[11].toFloat();
        result << d;
    }
    return result;
}

std::optional<QVector<ManualRow>> ReadManualPoints(DbConnection &db)
{
    const auto rows = db.Select(AdaptSqlDialect(
        QStringLiteral("SELECT Point.PointID, Machine.MachineID, Plant.PlantID, Point.CoefBSF1, Point.CoefFTF1, "
                       "Point.CoefBPFI1, Point.CoefBPFO1 "
                       "FROM (Plant INNER JOIN Machine ON Plant.PlantID = Machine.PlantID) "
                       "INNER JOIN Point ON Machine.MachineID = Point.MachineID "
                       "WHERE Point.FlagKey <> '0'"),
        db));
    if (!rows)
        return std::nullopt;
    QVector<ManualRow> result;
    result.reserve(rows->Count());
    for (const auto &r : rows->rows) {
        ManualRow m;
        m.PointID = r[0].toInt();
        m.MachineID = r[1].toInt();
        m.PlantID = r[2].toInt();
        m.Limits.DangerHigh = r[3].toFloat();
        m.Limits.WarningHigh = r[4].toFloat();
        m.Limits.DangerLow = r[5].toFloat();
        m.Limits.WarningLow = r[6].toFloat();
        result << m;
    }
    return result;
}

// Writes the states of one table where the stored value differs (an empty
// stored value always differs). False when a statement failed.
bool WriteStates(DbConnection &db, const char *table, const char *key, const QHash<qint32, int> &states, qint32 &written)
{
    const auto stored = db.Select(QStringLiteral("SELECT %1, FlagAlarm FROM %2").arg(QLatin1String(key), QLatin1String(table)));
    if (!stored)
        return false;
    QSqlQuery update(db.Database());
    if (!update.prepare(QStringLiteral("UPDATE %1 SET FlagAlarm = ? WHERE %2 = ?").arg(QLatin1String(table), QLatin1String(key))))
        return false;
    for (const auto &row : stored->rows) {
        const qint32 id = row[0].toInt();
        const int state = states.value(id, 0);
        if (!row[1].isNull() && row[1].toInt() == state)
            continue;
        update.addBindValue(state);
        update.addBindValue(id);
        if (!update.exec())
            return false;
        ++written;
    }
    return true;
}

class BusyScope
{
public:
    explicit BusyScope(const AlarmRollUpHooks &hooks) : m_hooks(hooks)
    {
        if (m_hooks.ShowBusy)
            m_hooks.ShowBusy(true);
    }
    ~BusyScope()
    {
        if (m_hooks.ShowBusy)
            m_hooks.ShowBusy(false);
    }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    const AlarmRollUpHooks &m_hooks;
};

// Which database a connection object is on: a switch of database while the
// roll-up lets events through reuses the same object.
QString DatabaseIdentity(const DbConnection &db)
{
    return db.IsOpen() ? db.FilePath() + QLatin1Char('|') + db.ConnectionString() : QString();
}

bool RunRollUp(DbConnection &db, const AlarmRollUpHooks &hooks, const QString &identity)
{
    AlarmRollUpCounts &counts = Counts();
    counts = AlarmRollUpCounts();
    const QString text = GetMessageText(QStringLiteral("Upgrading database alarms status"), 4004);
    BusyScope busy(hooks);
    AbortRequested = false;

    const auto directions = ReadDirections(db);
    const auto manualPoints = directions ? ReadManualPoints(db) : std::nullopt;
    if (!directions || !manualPoints)
        return false;

    const bool metric = AlarmUnitsMetric();
    const qsizetype total = directions->size() + manualPoints->size();
    qsizetype done = 0;
    int lastDrawn = -1;
    auto step = [&] {
        if (hooks.ProcessEvents)
            hooks.ProcessEvents();
        const int permille = static_cast<int>(done * 1000 / std::max<qsizetype>(total, 1));
        if (hooks.Progress && permille != lastDrawn) {
            lastDrawn = permille;
            hooks.Progress(static_cast<float>(done) / static_cast<float>(total), text);
        }
    };

    States states;
    NewestMeasurementReader reader(db);
    for (const DirectionRow &d : *directions) {
        step();
        std::optional<NewestSpectrumValues> spectrum;
        std::optional<NewestEnvelopeValue> envelope;
        NewestSpectrumValues s;
        NewestEnvelopeValue e;
        using Result = NewestMeasurementReader::Result;
        const Result spectrumRead = reader.ReadSpectrum(d.DirectionID, s);
        const Result envelopeRead =
            spectrumRead == Result::Failed ? Result::Failed : reader.ReadEnvelope(d.DirectionID, e);
        // A database error ends the roll-up without writing; a row with an
        // empty value makes its direction raise nothing.
        if (spectrumRead == Result::Failed || envelopeRead == Result::Failed)
            return false;
        if (spectrumRead == Result::Found)
            spectrum = s;
        if (envelopeRead == Result::Found)
            envelope = e;
        int state = AlarmState::NoLevels;
        if (!d.Damaged && spectrumRead != Result::Damaged && envelopeRead != Result::Damaged)
            state = GradeDirectionAlarm(d.Levels, spectrum, envelope, metric);
        States::Raise(states.Direction, d.DirectionID, state);
        States::Raise(states.Point, d.PointID, state);
        States::Raise(states.Machine, d.MachineID, state);
        States::Raise(states.Plant, d.PlantID, state);
        ++done;
        ++counts.Directions;
        if (AbortRequested)
            return false;
    }

    QSqlQuery newest(db.Database());
    newest.setForwardOnly(true);
    if (!manualPoints->isEmpty()
        && !newest.prepare(AdaptSqlDialect(
            NewestManualValueStatement() + (db.IsSqlite() ? QStringLiteral(" LIMIT 1") : QString()), db)))
        return false;
    for (const ManualRow &m : *manualPoints) {
        step();
        int state = AlarmState::NoLevels;
        newest.addBindValue(m.PointID);
        if (!newest.exec())
            return false;
        if (newest.next() && !newest.value(1).isNull())
            state = ManualValueAlarmState(newest.value(1).toFloat(), m.Limits);
        newest.finish();
        States::Raise(states.Point, m.PointID, state);
        States::Raise(states.Machine, m.MachineID, state);
        States::Raise(states.Plant, m.PlantID, state);
        ++done;
        ++counts.ManualPoints;
        if (AbortRequested)
            return false;
    }

    // One short transaction, no events processed inside it, and only into
    // the database that was read.
    if (DatabaseIdentity(db) != identity || !db.BeginTransaction())
        return false;
    qint32 written = 0;
    const bool ok = WriteStates(db, "Direction", "DirectionID", states.Direction, written)
        && WriteStates(db, "Point", "PointID", states.Point, written)
        && WriteStates(db, "Machine", "MachineID", states.Machine, written)
        && WriteStates(db, "Plant", "PlantID", states.Plant, written);
    if (!ok) {
        db.Rollback();
        return false;
    }
    if (!db.Commit()) {
        db.Rollback();
        return false;
    }
    counts.RowsWritten = written;
    return true;
}

} // namespace

void SetDefaultAlarmRollUpHooks(AlarmRollUpHooks hooks)
{
    InstalledHooks() = std::move(hooks);
}

const AlarmRollUpHooks &DefaultAlarmRollUpHooks()
{
    return InstalledHooks();
}

bool UpdateAlarmsStatus(DbConnection &db)
{
    AlarmRollUpHooks hooks = DefaultAlarmRollUpHooks();
    if (!hooks.ProcessEvents && QCoreApplication::instance() != nullptr)
        hooks.ProcessEvents = [] { QCoreApplication::processEvents(); };
    return UpdateAlarmsStatus(db, hooks);
}

bool UpdateAlarmsStatus(DbConnection &db, const AlarmRollUpHooks &hooks)
{
    if (g_running || !db.IsOpen())
        return false;
    g_running = true;
    const QString identity = DatabaseIdentity(db);
    const bool complete = RunRollUp(db, hooks, identity);
    g_running = false;
    // The stored states stay those of the last complete roll-up; the record
    // says they are stale (unless the connection has moved to another database).
    if (!complete && DatabaseIdentity(db) == identity)
        MarkAlarmStatusStale(db);
    return complete;
}

const AlarmRollUpCounts &LastAlarmRollUpCounts()
{
    return Counts();
}

bool RollUpNewDatabase(const QString &path)
{
    DbConnection db;
    if (!db.OpenSqlite(path, DbOpenMode::ReadWrite))
        return false;
    const auto plants = db.SelectValue(QStringLiteral("SELECT count(*) FROM Plant"));
    const auto recorded = db.SelectValue(QStringLiteral("SELECT count(*) FROM AlarmStatus"));
    if (!plants || !recorded || plants->toInt() == 0 || recorded->toInt() > 0)
        return false;
    if (!UpdateAlarmsStatus(db, AlarmRollUpHooks()))
        return false;
    return StoreAlarmStatus(db, false);
}
