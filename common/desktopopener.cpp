#include "common/desktopopener.h"

#include "common/capabilities.h"

#include <QDesktopServices>
#include <QUrl>

bool OpenWithDesktop(const QString &path)
{
    if (DesktopOpener *opener = TheService<DesktopOpener>())
        return opener->OpenFile(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
