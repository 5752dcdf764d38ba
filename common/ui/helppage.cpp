#include "common/ui/helppage.h"

#include "common/desktopopener.h"
#include "common/messages.h"
#include "common/programfolder.h"
#include "common/ui/warning.h"
#include "common/ui/windowregistry.h"

#include <QDir>
#include <QFileInfo>

QString HelpPageFile(const QString &page)
{
    return ProgramFile(QStringLiteral("Help/") + page);
}

bool OpenHelpPage(const QString &page)
{
    const QString path = HelpPageFile(page);
    if (!QFileInfo::exists(path)) {
        ShowWarning(MainOwnerWindow(), QStringLiteral("Sorry. File ") + path + QStringLiteral(" missing!"));
        return false;
    }
    if (OpenWithDesktop(path))
        return true;
    ShowWarning(MainOwnerWindow(),
                GetMessageText(QStringLiteral("No program of this desktop opens the help pages."), 0)
                    + QStringLiteral("\r\n") + GetMessageText(QStringLiteral("The page is the file"), 0)
                    + QStringLiteral("\r\n") + QDir::toNativeSeparators(path) + QStringLiteral("\r\n")
                    + GetMessageText(QStringLiteral("Open it in a web browser."), 0));
    return false;
}
