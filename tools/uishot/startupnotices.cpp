/*
 * Goes through the application's top-level widgets and closes the visible ones that are of either
 * notice class.
 */
#include "tools/uishot/startupnotices.h"

#include "app/ui/frmbetarelease.h"
#include "app/ui/frmtip.h"

#include <QApplication>

void CloseStartupNotices()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && (qobject_cast<frmBetaRelease *>(w) != nullptr || qobject_cast<frmTip *>(w) != nullptr))
            w->close();
    }
}
