/*
 * Fits the K9 route-file window to K8 files: the base class gets the K8 family, and the overrides
 * supply the texts, the place key and the writing step. The free function at the end keeps at most
 * one such window open.
 */
#include "instruments/k8/route/ui/frmVADIZO8TransferFile.h"

#include "common/messages.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "instruments/k8/route/k8routefiles.h"
#include "instruments/k8/route/ui/frmVADIZO8ShowMess.h"
#include "instruments/k9/ui/routetransferflow.h"

#include <QPointer>

frmVADIZO8TransferFile::frmVADIZO8TransferFile(QWidget *parent) : frmVOVIZE9TransferFile(parent, K8RouteFiles())
{
    // The owner is looked up when the summary is shown, not when this window is built, so it is
    // the one that applies at that moment.
    ShowUnloadInformation = [](const QStringList &problems) {
        ShowVadizO8UnloadInformation(RouteWindowOwner(), problems);
    };
}

QString frmVADIZO8TransferFile::PlaceSection() const
{
    return QStringLiteral("VADIZO8_3");
}

QString frmVADIZO8TransferFile::Caption() const
{
    return GetMessageText(QStringLiteral("VADIZO8 Route File Transfer"), 9536);
}

QString frmVADIZO8TransferFile::RouteFileTitle() const
{
    return GetMessageText(QStringLiteral("VADIZO8 Route file"), 9377);
}

QString frmVADIZO8TransferFile::RouteFileFilterName() const
{
    return GetMessageText(QStringLiteral("VADIZO8 Route File"), 10071);
}

RouteExportResult frmVADIZO8TransferFile::WriteRoute(const std::vector<RouteNodeEntry> &nodes,
                                                     const RouteFileIdentity &identity, const QString &path,
                                                     const std::function<void(qint32)> &progress)
{
    // The leading :: is needed: without it the name would find this class's member of the same
    // name, which takes a route id.
    return ::TransferROUTE2VADIZO8(*CurrentDatabase.Connection, *CurrentDatabase.SettingsDatabase, nodes, UnitSetting,
                                 identity, K8RouteTarget::AtPath(path, true), progress);
}

frmVADIZO8TransferFile *ShowVadizO8FileTransfer()
{
    // QPointer becomes null when the window is deleted, so the next call builds a new one instead
    // of using a dangling pointer.
    static QPointer<frmVADIZO8TransferFile> open;
    if (open) {
        open->raise();
        open->activateWindow();
        return open;
    }
    open = new frmVADIZO8TransferFile;
    // Without an opener the window is still shown, as a top-level window of its own.
    if (WindowOpener *opener = TheWindowOpener())
        opener->ShowAsChildWindow(open.data());
    open->show();
    open->Load();
    return open;
}
