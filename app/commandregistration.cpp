/*
 * Builds the command dispatch's table by calling one registration routine per group of commands,
 * with no logic of its own. The calls run one after another in a fixed sequence, take no
 * arguments, and their results, if any, are not looked at. What a command does stays in its
 * subsystem; this code depends on the subsystems' headers for the routines' names alone.
 */
#include "app/commandregistration.h"

#include "alarms/ui/alarmband.h"
#include "alarms/diagnosis/ui/frmDiag.h"
#include "instruments/brisel/ui/frmBRISELTRansfer.h"
#include "instruments/brisel/ui/frmJXFileTransfer.h"
#include "instruments/k8/route/ui/k8routecommands.h"
#include "instruments/k8/ui/frmVADIZO8_OFF_ROUTE_FROM_QM.h"
#include "instruments/k9/ui/frmVOVIZE9TransferFile.h"
#include "instruments/k9/ui/k9commands.h"
#include "instruments/lumex/ui/frmTransferLXCardRoute.h"
#include "instruments/lumex/ui/frmRouteTransfer.h"
#include "instruments/pendix/ui/frmTransPX.h"
#include "instruments/transfer/ui/frmFileTransfer.h"
#include "app/plotmachinecommands.h"
#include "app/helpcommands.h"
#include "app/plotopeners.h"
#include "app/ui/graphviewcommand.h"
#include "app/ui/optionscommands.h"
#include "database/ui/databasecommands.h"
#include "machine/ui/frmDatabaseEdit.h"
#include "machine/ui/kinematicscommands.h"
#include "reports/ui/frmnotepad.h"
#include "routes/ui/routewindows.h"
#include "spectrum/ui/spectrumwindows.h"
#include "trend/ui/bandwindows.h"
#include "trend/ui/trendwindows.h"
#include "views/ui/frmGWEGraphEditor.h"
#include "views/ui/overviewwindows.h"

// A routine left out here leaves its commands unregistered without any message from this function.
void RegisterAllCommands()
{
    // This call, for example, adds the three names "ShowHelpContents", "ShowHelpIndex" and
    // "HelpOnLine".
    RegisterHelpCommands();
    RegisterDatabaseEditCommands();
    RegisterKinematicsCommands();
    RegisterSpectrumWindowCommands();
    RegisterAlarmCommands();
    RegisterDiagnosisCommands();
    RegisterTrendCommands();
    RegisterReportCommands();
    RegisterPendixCommands();
    // K8 joins by two calls, this one and RegisterK8RouteCommands further down; Brisel, K9 and
    // Lumex also have two each.
    RegisterK8Commands();
    RegisterBriselCommands();
    RegisterBriselFileCommands();
    RegisterK9MeasurementCommands();
    RegisterFileTransferCommands();
    RegisterK9Commands();
    RegisterLumexCardCommands();
    RegisterLumexSerialCommands();
    RegisterK8RouteCommands();
    RegisterOptionsCommands();
    RegisterRouteCommands();
    RegisterBandCommands();
    RegisterOverviewCommands();
    RegisterGraphEditorCommands();
    RegisterGraphViewCommand();
    RegisterPlotOpenerCommands();
    RegisterPlotMachineCommands();
    RegisterDatabaseCommands();
}
