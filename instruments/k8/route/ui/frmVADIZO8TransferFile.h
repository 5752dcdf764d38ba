#pragma once

#include "instruments/k9/ui/frmVOVIZE9TransferFile.h"

// The K8 route-file window (a child window of the main window): the route
// file window with the K8 family. "To file" writes the selected route as a
// ".k8r" file of version 3 anywhere (TransferROUTE2VADIZO8), "From file"
// checks a measured K8 route file, stores its measurements and shows the
// unload information; closing prints the transfer report when asked and
// follows the alarm closing protocol.
class frmVADIZO8TransferFile : public frmVOVIZE9TransferFile
{
    Q_OBJECT
public:
    explicit frmVADIZO8TransferFile(QWidget *parent = nullptr);

    // Writes route `routeId` into a ".k8r" file the user names.
    void TransferROUTE2VADIZO8(qint32 routeId, const QString &routeName) { TransferROUTE2VOVIZE9(routeId, routeName); }

protected:
    QString Caption() const override;
    // "VADIZO8_3": the K8 window keeps its own place.
    QString PlaceSection() const override;
    QString RouteFileTitle() const override;
    QString RouteFileFilterName() const override;
    RouteExportResult WriteRoute(const std::vector<RouteNodeEntry> &nodes, const RouteFileIdentity &identity,
                                 const QString &path, const std::function<void(qint32)> &progress) override;
};

// The one window: opens it as a child window of the main window, or brings
// the open one forward.
frmVADIZO8TransferFile *ShowVadizO8FileTransfer();
