#include "alarms/alarmrollup.h"

#include "alarms/alarmstatus.h"
#include "alarms/directionalarm.h"
#include "alarms/manualpointalarm.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "database/alarmdata.h"
#include "database/connection.h"

#include <QCoreApplication>
#include <QHash>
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

// Raises the states of one table: the rows of a walk come grouped by their
// point, machine and plant, so the entry of the last key is kept at hand.
class StateRaiser
{
public:
    explicit StateRaiser(QHash<qint32, int> &table) : m_table(table) {}
    void operator()(qint32 key, int state)
    {
        // Only this raiser adds keys to its table, so the entry stays put
        // until it adds the next one.
        if (!m_last || key != m_lastKey) {
            m_last = &m_table[key];
            m_lastKey = key;
        }
        *m_last = std::max(*m_last, state);
    }

private:
    QHash<qint32, int> &m_table;
    int *m_last = nullptr;
    qint32 m_lastKey = 0;
};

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

    // On an SQLite file the directions come with their newest rows in one
    // read; elsewhere the newest rows are read direction by direction.
    const auto withNewest = ReadAlarmRollUpDirectionsWithNewest(db);
    if (!withNewest)
        return false;
    std::optional<QVector<AlarmRollUpDirection>> directions;
    if (!*withNewest) {
        auto read = ReadAlarmRollUpDirections(db);
        if (!read)
            return false;
        directions = std::move(*read);
    }
    const auto manualPoints = ReadAlarmRollUpManualPoints(db);
    if (!manualPoints)
        return false;

    const bool metric = AlarmUnitsMetric();
    const qsizetype directionCount = *withNewest ? (*withNewest)->size() : directions->size();
    const qsizetype total = directionCount + manualPoints->size();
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

    AlarmStateTables states;
    states.Direction.reserve(directionCount);
    StateRaiser raiseDirection(states.Direction), raisePoint(states.Point), raiseMachine(states.Machine),
        raisePlant(states.Plant);
    NewestMeasurementReader reader(db);
    using Result = NewestMeasurementReader::Result;
    // Grades one direction from what its newest-row reads found.
    auto grade = [&](const AlarmRollUpDirection &d, Result spectrumRead, const NewestSpectrumValues &s,
                     Result envelopeRead, const NewestEnvelopeValue &e) {
        std::optional<NewestSpectrumValues> spectrum;
        std::optional<NewestEnvelopeValue> envelope;
        if (spectrumRead == Result::Found)
            spectrum = s;
        if (envelopeRead == Result::Found)
            envelope = e;
        // A row with an empty value makes its direction raise nothing.
        int state = AlarmState::NoLevels;
        if (d.Settings.Complete && spectrumRead != Result::Damaged && envelopeRead != Result::Damaged)
            state = GradeDirectionAlarm(d.Settings, spectrum, envelope, metric);
        raiseDirection(d.DirectionID, state);
        raisePoint(d.PointID, state);
        raiseMachine(d.MachineID, state);
        raisePlant(d.PlantID, state);
        ++done;
        ++counts.Directions;
    };
    if (*withNewest) {
        for (const AlarmRollUpDirectionNewest &d : **withNewest) {
            step();
            grade(d.Direction, d.SpectrumRead, d.Spectrum, d.EnvelopeRead, d.Envelope);
            if (AbortRequested)
                return false;
        }
    } else {
        for (const AlarmRollUpDirection &d : *directions) {
            step();
            NewestSpectrumValues s;
            NewestEnvelopeValue e;
            const Result spectrumRead = reader.ReadSpectrum(d.DirectionID, s);
            const Result envelopeRead =
                spectrumRead == Result::Failed ? Result::Failed : reader.ReadEnvelope(d.DirectionID, e);
            // A database error ends the roll-up without writing.
            if (spectrumRead == Result::Failed || envelopeRead == Result::Failed)
                return false;
            grade(d, spectrumRead, s, envelopeRead, e);
            if (AbortRequested)
                return false;
        }
    }

    for (const AlarmRollUpManualPoint &m : *manualPoints) {
        step();
        int state = AlarmState::NoLevels;
        NewestManualValue value;
        const auto read = reader.ReadManualValue(m.PointID, value);
        if (read == NewestMeasurementReader::Result::Failed)
            return false;
        if (read == NewestMeasurementReader::Result::Found)
            state = ManualValueAlarmState(value.Value, m.Limits);
        raisePoint(m.PointID, state);
        raiseMachine(m.MachineID, state);
        raisePlant(m.PlantID, state);
        ++done;
        ++counts.ManualPoints;
        if (AbortRequested)
            return false;
    }

    // One short transaction, no events processed inside it, and only into
    // the database that was read.
    if (DatabaseIdentity(db) != identity)
        return false;
    const auto written = WriteAlarmStates(db, states);
    if (!written)
        return false;
    counts.RowsWritten = *written;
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

bool RollUpNewDatabase(const QString &path, QString *error)
{
    DbConnection db;
    auto failed = [&db, error] {
        if (error) {
            *error = db.LastError().description;
            if (error->isEmpty())
                *error = GetMessageText(QStringLiteral("The alarm states could not be recorded."), 14050);
        }
        return false;
    };
    if (!db.OpenSqlite(path, DbOpenMode::ReadWrite))
        return failed();
    const auto never = AlarmStatesNeverRolledUp(db);
    if (!never || !*never)
        return false;
    if (!UpdateAlarmsStatus(db, AlarmRollUpHooks()) || !StoreAlarmStatus(db, false))
        return failed();
    return true;
}
