#include "instruments/k8/route/ui/frmVADIZO8ShowMess.h"

frmVADIZO8ShowMess::frmVADIZO8ShowMess(QWidget *parent) : frmVOVIZE9ShowMess(parent)
{
    setObjectName(QStringLiteral("frmVADIZO8ShowMess"));
}

void ShowVadizO8UnloadInformation(QWidget *owner, const QStringList &problems)
{
    frmVADIZO8ShowMess window(owner);
    window.Load(problems);
    window.exec();
}
