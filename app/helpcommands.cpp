#include "app/helpcommands.h"

#include "common/desktopopener.h"
#include "common/ui/helppage.h"
#include "common/usersettings.h"
#include "common/windowopener.h"

QString HelpPagePath(bool index)
{
    return HelpPageFile(index ? QStringLiteral("Index.html") : QStringLiteral("Contents.html"));
}

QString OnlineManualAddress()
{
    return UserSettings::Instance().Get(UserKey::OnlineManualAddress);
}

void RegisterHelpCommands()
{
    RegisterCommand(QStringLiteral("ShowHelpContents"),
                    std::function<void()>([] { OpenHelpPage(QStringLiteral("Contents.html")); }));
    RegisterCommand(QStringLiteral("ShowHelpIndex"),
                    std::function<void()>([] { OpenHelpPage(QStringLiteral("Index.html")); }));
    RegisterCommand(QStringLiteral("HelpOnLine"), std::function<void()>([] {
                        const QString address = OnlineManualAddress();
                        if (!address.isEmpty())
                            OpenAddressWithDesktop(address);
                    }));
}
