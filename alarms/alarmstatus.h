#pragma once

#include "database/alarmdata.h"

#include <QString>
#include <QtGlobal>

#include <optional>

class DbConnection;

// The alarm status record: the single row of table AlarmStatus, which tells
// whether the stored alarm states (FlagAlarm) are stale and when the last
// complete roll-up was recorded. Only the first row (lowest AlarmID) is read
// or written; the first write creates it.
//
// Protocol of the callers: a window that stores measurements or changes
// levels, collection settings or the hierarchy either runs UpdateAlarmsStatus
// (alarmrollup.h) and, when it returns true, StoreAlarmStatus(false), or calls
// MarkAlarmStatusStale; in both cases it then refreshes the alarm band. Windows
// of other subsystems do both through the AlarmStatusService of
// common/capabilities.h.
//
// The record itself and its readers and writers are data access
// (database/alarmdata.h: AlarmStatusRecord, ReadAlarmStatus,
// MarkAlarmStatusStale, StoreAlarmStatusAt).

// Records a roll-up done now with FlagMustUpdate = `mustUpdate` (every
// caller passes false). False when the write failed.
bool StoreAlarmStatus(DbConnection &db, bool mustUpdate);

// What the alarm band shows. Optional members stay as they are when unset.
struct AlarmBandState
{
    std::optional<bool> BandShown;       // band "bandToolAlarm"
    bool RefreshEnabled = false;         // tool "butARefresh"
    std::optional<bool> RefreshPressed;
    std::optional<QString> RefreshToolTip;
    std::optional<bool> DateEnabled;     // tool "lblADate"
    std::optional<QString> DateText;
    bool RecordRead = false;             // a row was read
    double LastUpdate = 0;               // its LastUpdate
};

// UserKey::AlarmStatusEnable: 0 or below hides the alarm band, 1 also draws
// the tree's alarm pictures.
int AlarmStatusEnableSetting();

// The band for the current facts: disabled refresh and nothing read while
// the database is closed or the full-screen graphic view shows; hidden band
// when `enable` is 0; otherwise the record (messages 4019 "No any changes in
// alarm status" while up to date, 4021 "Alarm status update required" while
// stale or without a row).
AlarmBandState ComputeAlarmBandState(DbConnection &db, bool databaseOpen, bool graphView, int enable);

// The text of "lblADate": LastUpdate in the long date format, CR LF, and in
// the long time format of the system's locale; empty for 0.
QString AlarmBandDateText(double lastUpdate);
