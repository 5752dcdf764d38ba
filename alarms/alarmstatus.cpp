/*
 * Stamps the alarm status record with the current local time and translates that record into what
 * the alarm band displays. ComputeAlarmBandState reads the record afresh when it needs it and
 * keeps nothing between calls, so a caller sees a new stamp or a stale mark once it asks again.
 */
#include "alarms/alarmstatus.h"

#include "common/messages.h"
#include "common/usersettings.h"
#include "database/measurementcommon.h"

#include <QDateTime>
#include <QLocale>

bool StoreAlarmStatus(DbConnection &db, bool mustUpdate)
{
    return StoreAlarmStatusAt(db, mustUpdate, DateTimeToSerial(QDateTime::currentDateTime()));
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
    // Only RefreshEnabled is set here; the unset optionals tell the caller to leave the band's
    // visibility, tooltip and date as they are.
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
    // The pressed look means up to date, hence the negation: FlagMustUpdate true gives a released
    // tool with the text of message 4021.
    state.RefreshPressed = !record->FlagMustUpdate;
    state.RefreshToolTip = record->FlagMustUpdate
        ? required
        : GetMessageText(QStringLiteral("No any changes in alarm status"), 4019);
    state.DateEnabled = true;
    state.DateText = AlarmBandDateText(record->LastUpdate);
    return state;
}
