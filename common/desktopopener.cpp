/*
 * Hands a file or web address to the registered opener, or to QDesktopServices when there is none.
 */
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

bool OpenAddressWithDesktop(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return false;
    if (DesktopOpener *opener = TheService<DesktopOpener>())
        return opener->OpenAddress(url.toString());
    return QDesktopServices::openUrl(url);
}
