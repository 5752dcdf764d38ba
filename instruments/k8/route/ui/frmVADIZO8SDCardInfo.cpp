/*
 * Hands the K9 card information window the K8 label and family name, and sets its title.
 */
#include "instruments/k8/route/ui/frmVADIZO8SDCardInfo.h"

frmVADIZO8SDCardInfo::frmVADIZO8SDCardInfo(QWidget *parent, VolumeQueries &volumes)
    : frmVOVIZE9SDCardInfo(parent, volumes, QStringLiteral("VADIZO8"), QStringLiteral("K8"))
{
    setObjectName(QStringLiteral("frmVADIZO8SDCardInfo"));
    setWindowTitle(QStringLiteral("TREMO K8"));
}
