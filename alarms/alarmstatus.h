#pragma once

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
struct AlarmStatusRecord
{
    double LastUpdate = 0;      // day serial of the last recorded roll-up; 0 never
    bool FlagMustUpdate = true; // the stored states are stale
};

// The record; std::nullopt when there is no row or the table cannot be read.
// An empty LastUpdate reads as 0, an empty FlagMustUpdate as stale.
std::optional<AlarmStatusRecord> ReadAlarmStatus(DbConnection &db);

// Records that the stored states are stale (a new row gets LastUpdate 0).
// False when the write failed (nothing is shown).
bool MarkAlarmStatusStale(DbConnection &db);

// Records a roll-up done now with FlagMustUpdate = `mustUpdate` (every
// caller passes false). False when the write failed.
bool StoreAlarmStatus(DbConnection &db, bool mustUpdate);
// The same with the date given (tests, and callers that share one instant).
bool StoreAlarmStatusAt(DbConnection &db, bool mustUpdate, double lastUpdate);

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

// The value of "AlarmStatus"/"Enable" (default "1") read as an integer
// (a text that is no number gives 0).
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
