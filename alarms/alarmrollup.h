#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

class DbConnection;

// The alarm roll-up over the whole database (UpdateAlarmsStatus): grades
// every direction from its newest rows and every manual-entry point from its
// newest value, and gives every direction, point, machine and plant the
// highest state below it (FlagAlarm).
//
// It reads first and writes last: on an SQLite file the directions with
// their levels and place, then their newest spectrum and envelope rows, in
// one read transaction that finds each newest row through the indexes
// (elsewhere the hierarchy in one read, then two newest-row reads per
// direction), the manual-entry points likewise, no blobs; the states are held
// in memory; the interface processes events between rows and AbortRequested
// (common/mainwindowstate.h, the Escape key) stops the walk. Only a complete
// walk writes, in one transaction, and only the rows whose state changed (on
// an SQLite file one UPDATE a table, each row visited once). A stopped or
// failed roll-up leaves every stored state as it was and marks the alarm
// status record stale, so the band never claims fresh states that were not
// written.

struct AlarmRollUpHooks
{
    // Shows (true) or removes (false) the busy indicator in the status bar
    // (ShowDatabaseBusy) and the hourglass.
    std::function<void(bool shown)> ShowBusy;
    // Draws the progress: fraction done 0..<1 and the text (message 4004
    // "Upgrading database alarms status"). Called when the fraction moves by
    // at least a thousandth.
    std::function<void(float fraction, const QString &text)> Progress;
    // Lets the interface process pending events; called between rows.
    std::function<void()> ProcessEvents;
};

// The hooks the program installs once (the main window's status bar); the
// roll-up uses them when it is given none. Without any, it shows nothing and
// processes events when an application object exists.
void SetDefaultAlarmRollUpHooks(AlarmRollUpHooks hooks);
const AlarmRollUpHooks &DefaultAlarmRollUpHooks();

// Runs the roll-up on `db`. True when every row was evaluated and the states
// written; false when the user stopped it, the preparation or the write
// failed, the connection is closed, or a roll-up is already running (that one
// is left alone). Clears AbortRequested when it starts.
bool UpdateAlarmsStatus(DbConnection &db);
bool UpdateAlarmsStatus(DbConnection &db, const AlarmRollUpHooks &hooks);

// Counts of the last roll-up (tests and the benchmark).
struct AlarmRollUpCounts
{
    qint32 Directions = 0;     // directions graded
    qint32 ManualPoints = 0;   // manual-entry points graded
    qint32 RowsWritten = 0;    // FlagAlarm values changed
};
const AlarmRollUpCounts &LastAlarmRollUpCounts();

// For the start-up, once the demonstration database has been filled: opens
// the measurement database at `path` and, when it holds plants and its alarm
// status was never recorded (no AlarmStatus row), rolls its states up and
// records the roll-up. True when the states were rolled up now; when a read or
// write failed, `error` gets the database's reason.
bool RollUpNewDatabase(const QString &path, QString *error = nullptr);
