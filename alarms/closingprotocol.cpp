/*
 * Runs a window's closing steps through replaceable routines and supplies the program's default
 * set. Both branches of Run meet at the band refresh, which comes last so that the band follows
 * the newly written record.
 */
#include "alarms/closingprotocol.h"

#include "alarms/alarmrollup.h"
#include "alarms/alarmstatus.h"
#include "common/capabilities.h"

void AlarmClosingProtocol::Run(bool updateAlarms) const
{
    if (updateAlarms) {
        if (!UpdateAlarmsStatus || !UpdateAlarmsStatus())
            return;
        if (StoreAlarmStatus)
            StoreAlarmStatus();
    } else if (MarkAlarmStatusStale) {
        MarkAlarmStatusStale();
    }
    if (RefreshAlarmStatusBand)
        RefreshAlarmStatusBand();
}

AlarmClosingProtocol DefaultAlarmClosingProtocol(std::function<DbConnection &()> db)
{
    AlarmClosingProtocol p;
    // Each routine calls its own copy of db when it runs, so the connection is looked up then, not
    // when the protocol is built.
    p.UpdateAlarmsStatus = [db] { return UpdateAlarmsStatus(db()); };
    p.StoreAlarmStatus = [db] { StoreAlarmStatus(db(), false); };
    p.MarkAlarmStatusStale = [] {
        if (AlarmStatusService *alarms = TheService<AlarmStatusService>())
            alarms->MarkAlarmStatusStale();
    };
    p.RefreshAlarmStatusBand = [] {
        if (AlarmStatusService *alarms = TheService<AlarmStatusService>())
            alarms->RefreshAlarmStatusBand();
    };
    return p;
}
