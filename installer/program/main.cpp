#include "common/ui/defaultbuttons.h"
#include "common/ui/programfonts.h"
#include "common/ui/windowregistry.h"
#include "common/usersettings.h"
#include "installer/servicepack.h"
#include "installer/ui/frmServicePack.h"

#include <QApplication>

// Patchrun: installs the service pack downloaded into Orvanta's program
// folder. It takes no arguments; its one window is the whole program.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Patchrun"));
    AddProgramFonts();
    CentreMessageBoxesOnTheirOwners();
    LeaveEnterToTheDefaultButton();
    // A swap that a killed run left unfinished is finished or undone before anything else.
    const QString appPath = UserSettings::Instance().Get(UserKey::AppPath).trimmed();
    if (!appPath.isEmpty() && appPath != QStringLiteral("0"))
        RecoverInterruptedSwap(appPath);
    frmServicePack window;
    window.show();
    return app.exec();
}
