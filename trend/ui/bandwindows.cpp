/*
 * Makes the three registration calls of the band windows, one after the other.
 */
#include "trend/ui/bandwindows.h"

#include "spectrum/ui/frmbandname.h"
#include "trend/ui/frmbandtrend.h"
#include "trend/ui/frmbandview.h"

void RegisterBandCommands()
{
    ProvideBandNameDialog();
    RegisterBandViewCommands();
    RegisterBandTrendCommands();
}
