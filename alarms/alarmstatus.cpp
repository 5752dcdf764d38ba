#include "alarms/alarmstatus.h"

#include "common/messages.h"
#include "common/usersettings.h"
#include "database/connection.h"
#include "database/measurementcommon.h"

#include <QDateTime>
#include <QLocale>

namespace {

// The key of the first row; 0 when there is none; std::nullopt when the table cannot be read.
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
    values << qMakePair(QStringLiteral("FlagMustUpdate"), QVariant(mustUpdate))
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

bool StoreAlarmStatus(DbConnection &db, bool mustUpdate)
{
    return StoreAlarmStatusAt(db, mustUpdate, DateTimeToSerial(QDateTime::currentDateTime()));
}

bool StoreAlarmStatusAt(DbConnection &db, bool mustUpdate, double lastUpdate)
{
    return WriteAlarmStatus(db, mustUpdate, lastUpdate);
}

int AlarmStatusEnableSetting()
{
    return UserSettings::Instance().Get(UserKey::AlarmStatusEnable);
}

QString AlarmBandDateText(double lastUpdate)
{
    if (lastUpdate == 0)
        return QString();
    const QDateTime when = SerialToDateTime(lastUpdate);
    const QLocale locale = QLocale::system();
    return locale.toString(when.date(), QLocale::LongFormat) + QStringLiteral("\r\n")
        + locale.toString(when.time(), QLocale::LongFormat);
}

AlarmBandState ComputeAlarmBandState(DbConnection &db, bool databaseOpen, bool graphView, int enable)
{
    AlarmBandState state;
    if (graphView || !databaseOpen || !db.IsOpen()) {
        state.RefreshEnabled = false;
        return state;
    }
    if (enable == 0) {
        state.BandShown = false;
        return state;
    }
    state.BandShown = true;
    state.RefreshEnabled = true;
    const QString required = GetMessageText(QStringLiteral("Alarm status update required"), 4021);
    const auto record = ReadAlarmStatus(db);
    if (!record) {
        state.RefreshPressed = false;
        state.RefreshToolTip = required;
        state.DateEnabled = false;
        state.DateText = QString();
        return state;
    }
    state.RecordRead = true;
    state.LastUpdate = record->LastUpdate;
    state.RefreshPressed = !record->FlagMustUpdate;
    state.RefreshToolTip = record->FlagMustUpdate
        ? required
        : GetMessageText(QStringLiteral("No any changes in alarm status"), 4019);
    state.DateEnabled = true;
    state.DateText = AlarmBandDateText(record->LastUpdate);
    return state;
}
