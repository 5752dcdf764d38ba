#pragma once

#include <functional>

class DbConnection;

// What a window that stored values does with the stored alarm states when it
// closes: with its "Update alarms" box checked it runs the roll-up and, when
// that ran to its end, records it and refreshes the alarm band (a stopped or
// failed roll-up does nothing more); unchecked, it marks the states stale and
// refreshes the band. Each routine may be empty (skipped); tests replace them.
struct AlarmClosingProtocol
{
    std::function<bool()> UpdateAlarmsStatus; // the roll-up; true when complete
    std::function<void()> StoreAlarmStatus;   // records it (not stale)
    std::function<void()> MarkAlarmStatusStale;
    std::function<void()> RefreshAlarmStatusBand;

    void Run(bool updateAlarms) const;
};

// The program's routines: the roll-up and its record on the connection that
// `db` gives when they run, staleness and the band through the
// AlarmStatusService (nothing while none is provided).
AlarmClosingProtocol DefaultAlarmClosingProtocol(std::function<DbConnection &()> db);
