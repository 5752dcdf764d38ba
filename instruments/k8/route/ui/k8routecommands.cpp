/*
 * Makes the K8 windows reachable from the rest of the program, by providing the route file viewer
 * and registering a named command for each transfer window.
 */
#include "instruments/k8/route/ui/k8routecommands.h"

#include "common/windowopener.h"
#include "instruments/k8/route/ui/frmRouteShow.h"
#include "instruments/k8/route/ui/frmVADIZO8TransferFile.h"
#include "instruments/k8/route/ui/frmVADIZO8TransferRoute.h"

void RegisterK8RouteCommands()
{
    ProvideRouteFileViewer();
    RegisterCommand(QStringLiteral("ShowVadizO8RouteTransfer"), std::function<void()>([] { ShowVadizO8RouteTransfer(); }));
    // The lambda drops the returned window pointer, since a command returns nothing.
    RegisterCommand(QStringLiteral("ShowVadizO8FileTransfer"), std::function<void()>([] { ShowVadizO8FileTransfer(); }));
}
