#include "app/helpcommands.h"

#include "common/desktopopener.h"
#include "common/messages.h"
#include "common/programfolder.h"
#include "common/ui/warning.h"
#include "common/ui/windowregistry.h"
#include "common/usersettings.h"
#include "common/windowopener.h"

#include <QDir>
#include <QFileInfo>

namespace {

void OpenHelpPage(bool index)
{
    const QString path = HelpPagePath(index);
    if (!QFileInfo::exists(path)) {
        ShowWarning(MainOwnerWindow(), QStringLiteral("Sorry. File ") + path + QStringLiteral(" missing!"));
        return;
    }
    if (!OpenWithDesktop(path))
        ShowWarning(MainOwnerWindow(),
                    GetMessageText(QStringLiteral("No program of this desktop opens the help pages."), 0)
                        + QStringLiteral("\r\n") + GetMessageText(QStringLiteral("The page is the file"), 0)
                        + QStringLiteral("\r\n") + QDir::toNativeSeparators(path) + QStringLiteral("\r\n")
                        + GetMessageText(QStringLiteral("Open it in a web browser."), 0));
}

} // namespace

QString HelpPagePath(bool index)
{
    return ProgramFile(index ? QStringLiteral("Help/Index.html") : QStringLiteral("Help/Contents.html"));
}

QString OnlineManualAddress()
{
    return UserSettings::Instance().Get(UserKey::OnlineManualAddress);
}

void RegisterHelpCommands()
{
    RegisterCommand(QStringLiteral("ShowHelpContents"), std::function<void()>([] { OpenHelpPage(false); }));
    RegisterCommand(QStringLiteral("ShowHelpIndex"), std::function<void()>([] { OpenHelpPage(true); }));
    RegisterCommand(QStringLiteral("HelpOnLine"), std::function<void()>([] {
                        const QString address = OnlineManualAddress();
                        if (!address.isEmpty())
                            OpenAddressWithDesktop(address);
                    }));
}
