#include "app/commandregistration.h"

#include "alarms/ui/alarmband.h"
#include "machine/ui/frmDatabaseEdit.h"
#include "spectrum/ui/spectrumwindows.h"

void RegisterAllCommands()
{
    RegisterDatabaseEditCommands();
    RegisterSpectrumWindowCommands();
    RegisterAlarmCommands();
}
