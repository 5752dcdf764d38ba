#include "alarms/manualpointalarm.h"

#include "alarms/directionalarm.h"
#include "database/connection.h"
#include "database/sqldialect.h"

#include <algorithm>

namespace {

constexpr float kFarAbove = 1e37f;
constexpr float kFarBelow = -1e37f;

} // namespace

int ManualValueAlarmState(float value, const ManualAlarmLimits &limits)
{
    if (limits.DangerHigh == 0 && limits.WarningHigh == 0 && limits.DangerLow == 0 && limits.WarningLow == 0)
        return AlarmState::NoLevels;
    const float dh = limits.DangerHigh == 0 ? kFarAbove : limits.DangerHigh;
    const float wh = limits.WarningHigh == 0 ? kFarAbove : limits.WarningHigh;
    const float dl = limits.DangerLow == 0 ? kFarBelow : limits.DangerLow;
    const float wl = limits.WarningLow == 0 ? kFarBelow : limits.WarningLow;
    if (value >= dh || value <= dl)
        return AlarmState::Danger;
    if (value > wh || value < wl)
        return AlarmState::Warning;
    return AlarmState::Ok;
}

QString NewestManualValueStatement()
{
    return QStringLiteral("SELECT MeasDate, MEValue FROM MEData WHERE PointID = ? ORDER BY MeasDate DESC");
}

std::optional<ManualAlarmLimits> ReadManualAlarmLimits(DbConnection &db, qint32 pointId)
{
    const auto rows = db.Select(QStringLiteral("SELECT CoefBSF1, CoefFTF1, CoefBPFI1, CoefBPFO1 FROM Point WHERE PointID = ?"),
                                {pointId});
    if (!rows || rows->IsEmpty())
        return std::nullopt;
    const auto &r = rows->rows.first();
    ManualAlarmLimits limits; // an empty limit counts as not set
    limits.DangerHigh = r[0].toFloat();
    limits.WarningHigh = r[1].toFloat();
    limits.DangerLow = r[2].toFloat();
    limits.WarningLow = r[3].toFloat();
    return limits;
}

int EvaluateManualPointAlarm(DbConnection &db, qint32 pointId, double &date, bool raise)
{
    const auto limits = ReadManualAlarmLimits(db, pointId);
    const QString sql = NewestManualValueStatement() + (db.IsSqlite() ? QStringLiteral(" LIMIT 1") : QString());
    const auto rows = db.Select(AdaptSqlDialect(sql, db), {pointId});
    if (!rows)
        return AlarmState::NoLevels;
    if (rows->IsEmpty() || rows->rows.first()[0].isNull() || rows->rows.first()[1].isNull()) {
        date = 0;
        return AlarmState::NoLevels;
    }
    date = rows->rows.first()[0].toDouble();
    const int state = limits ? ManualValueAlarmState(rows->rows.first()[1].toFloat(), *limits) : 0;
    if (raise && state > 0) {
        const auto path = db.Select(
            AdaptSqlDialect(QStringLiteral("SELECT Plant.PlantID, Machine.MachineID, Point.PointID FROM (Plant INNER JOIN "
                                           "Machine ON Plant.PlantID = Machine.PlantID) INNER JOIN Point ON "
                                           "Machine.MachineID = Point.MachineID WHERE Point.PointID = ?"),
                            db),
            {pointId});
        if (path && !path->IsEmpty()) {
            const auto &r = path->rows.first();
            const struct
            {
                const char *table;
                const char *key;
                QVariant value;
            } levels[] = {{"Point", "PointID", r[2]}, {"Machine", "MachineID", r[1]}, {"Plant", "PlantID", r[0]}};
            for (const auto &level : levels) {
                db.Execute(QStringLiteral("UPDATE %1 SET FlagAlarm = ? WHERE %2 = ? AND (FlagAlarm IS NULL OR FlagAlarm < ?)")
                               .arg(QLatin1String(level.table), QLatin1String(level.key)),
                           {state, level.value, state});
            }
        }
    }
    return state;
}
