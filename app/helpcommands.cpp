/*
 * Ties three command names to small functions that open a help page or the online manual when the
 * command runs.
 */
#include "app/helpcommands.h"

#include "common/desktopopener.h"
#include "common/ui/helppage.h"
#include "common/usersettings.h"
#include "common/windowopener.h"

namespace {

// The file name of the index page (index true) or the contents page.
QString HelpPageName(bool index)
{
    // HelpPagePath and the two page commands all take the name from here, so they agree on the
    // file.
    return index ? QStringLiteral("Index.html") : QStringLiteral("Contents.html");
}

} // namespace

QString HelpPagePath(bool index)
{
    return HelpPageFile(HelpPageName(index));
}

QString OnlineManualAddress()
{
    return UserSettings::Instance().Get(UserKey::OnlineManualAddress);
}

void RegisterHelpCommands()
{
    RegisterCommand(QStringLiteral("ShowHelpContents"),
                    std::function<void()>([] { OpenHelpPage(HelpPageName(false)); }));
    RegisterCommand(QStringLiteral("ShowHelpIndex"), std::function<void()>([] { OpenHelpPage(HelpPageName(true)); }));
    // The address is read at each run, not at registration; an empty one opens nothing.
    RegisterCommand(QStringLiteral("HelpOnLine"), std::function<void()>([] {
                        const QString address = OnlineManualAddress();
                        if (!address.isEmpty())
                            OpenAddressWithDesktop(address);
                    }));
}
