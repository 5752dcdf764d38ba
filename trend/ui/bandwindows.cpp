#include "trend/ui/bandwindows.h"

#include "spectrum/ui/frmbandname.h"

void RegisterBandCommands()
{
    ProvideBandNameDialog();
}
