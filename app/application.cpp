#include "app/application.h"

#include "app/commandregistration.h"
#include "app/startup.h"
#include "app/treeicons.h"
#include "app/ui/frmmain.h"
#include "app/ui/frmsplash.h"
#include "app/ui/frmsplashadded.h"
#include "common/capabilities.h"
#include "common/inisettings.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/programfolder.h"
#include "common/programsettings.h"
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "database/dbmessages.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>

#include <memory>

namespace {

QPointer<frmMain> g_mainWindow;

} // namespace

frmMain *MainWindow()
{
    return g_mainWindow;
}

frmMain *StartApplication()
{
    InstallServicePackAtExit = false;
    QuickViewOpen = false;
    RegisterAllCommands();
    InstallTreeImages();

    g_mainWindow = new frmMain;
    frmMain *main = g_mainWindow;
    SetDbMessageHandler([](const QString &title, const QString &text, DbMessageIcon icon) {
        QMessageBox::Icon boxIcon = QMessageBox::NoIcon;
        if (icon == DbMessageIcon::Information)
            boxIcon = QMessageBox::Information;
        else if (icon == DbMessageIcon::Warning)
            boxIcon = QMessageBox::Warning;
        else if (icon == DbMessageIcon::Critical)
            boxIcon = QMessageBox::Critical;
        QMessageBox box(boxIcon, title, text, QMessageBox::Ok, MainWindow());
        box.exec();
    });
    // Never leave the program without its INI file (the entry writes it on a first run).
    if (!QFileInfo::exists(ProgramIniFile()))
        WriteDefaultIni(ProgramIniFile());

    {
        frmSplash splash;
        splash.Sequence = [](frmSplash &s) {
            RunStartupSequence([&s](float fraction, const QString &text) { s.ShowProgress(fraction, text); });
        };
        splash.exec();
    }
    QCoreApplication::processEvents();
    ProgramSettings.NewServicePackAvailable = false;
    // The notices are provided by the parts of the program that show them; while
    // nobody provides them, nothing is shown.
    StartupNotices *notices = TheService<StartupNotices>();
    // The check's sign of life, loaded hidden: it shows itself when the check
    // takes more than a moment, and goes once the main window is up.
    std::unique_ptr<frmSplashAdded> checking;
    if (UserSettings::Instance().Get(UserKey::UpdateEnable) == 0 && notices != nullptr) {
        QCoreApplication::processEvents();
        checking = std::make_unique<frmSplashAdded>();
        // The silent check reports its result through NewServicePackAvailable.
        notices->CheckServicePackSilently();
    }

    main->ShowMainWindow();
    if (AlarmStatusService *alarms = TheService<AlarmStatusService>())
        alarms->RefreshAlarmStatusBand();
    checking.reset();

    if (UserSettings::Instance().Get(UserKey::ShowTipsAtStartup)) {
        if (notices != nullptr)
            notices->ShowTipOfTheDay();
    } else if (ProgramSettings.NewServicePackAvailable) {
        QMessageBox::information(main, QStringLiteral("Orvanta"),
                                 QStringLiteral("A new Service Pack for Orvanta is available now for download. "
                                                "To update your Orvanta installation goto 'HELP -> Check for update "
                                                "now' and download the new Service Pack Installation kit!"));
    }
    if (UserSettings::Instance().Get(UserKey::ShowBetaAtStartup) && notices != nullptr)
        notices->ShowBetaRelease();
    return main;
}

void FinishApplication()
{
    // The database's boxes were the main window's: back to the log with it.
    SetDbMessageHandler({});
    delete g_mainWindow.data();
    g_mainWindow = nullptr;
}

int RunApplication()
{
    StartApplication();
    const int code = QApplication::exec();
    FinishApplication();
    return code;
}
