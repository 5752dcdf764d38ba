#include "database/ui/databasecommands.h"

#include "common/windowopener.h"
#include "database/ui/frmChangeBase.h"
#include "database/ui/frmCreateDatabase.h"
#include "database/ui/frmMaintenance.h"
#include "database/ui/frmMoveDatabase.h"
#include "database/ui/frmRegister.h"

void RegisterDatabaseCommands()
{
    RegisterCommand(QStringLiteral("ShowChangeDatabase"), std::function<void()>(&ShowChangeDatabase));
    RegisterCommand(QStringLiteral("ShowRegistration"), std::function<void()>(&ShowRegistration));
    RegisterCommand(QStringLiteral("ShowRegistrationFromStatusBar"), std::function<void()>(&ShowRegistrationFromStatusBar));
    RegisterCommand(QStringLiteral("ShowCreateDatabase"), std::function<void()>(&ShowCreateDatabase));
    RegisterCommand(QStringLiteral("ShowDatabaseMaintenance"), std::function<void()>(&ShowDatabaseMaintenance));
    RegisterCommand(QStringLiteral("ShowMoveDatabase"), std::function<void()>(&ShowMoveDatabase));
}
