#include "app/application.h"

#include "app/startup.h"
#include "app/ui/frmmain.h"
#include "app/ui/frmsplash.h"
#include "common/inisettings.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/programfolder.h"
#include "common/programsettings.h"
#include "common/settingsstore.h"
#include "common/windowopener.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>

#include <memory>

namespace {

QPointer<frmMain> g_mainWindow;

int StoredNumber(const char *section, const char *key, int defaultValue)
{
    bool ok = false;
    const int value = GetSetting(QString::fromLatin1(section), QString::fromLatin1(key), QString::number(defaultValue))
                          .trimmed()
                          .toInt(&ok);
    return ok ? value : defaultValue; // a value that is not a number counts as the default
}

} // namespace

frmMain *MainWindow()
{
    return g_mainWindow;
}

int RunApplication()
{
    InstallServicePackAtExit = false;
    QuickViewOpen = false;

    auto main = std::make_unique<frmMain>();
    g_mainWindow = main.get();

    SaveSetting(QStringLiteral("General"), QStringLiteral("ServicePack"), QString::number(ServicePackNumber));
    ReadHierarchyNames();
    SaveSetting(QStringLiteral("General"), QStringLiteral("AppPath"), ProgramFolder());
    SaveSetting(QStringLiteral("General"), QStringLiteral("Version"), ProgramVersionText());
    ProgramSettings.CurrentSchemaVersion = QStringLiteral("11");
    // The entry writes the first-run INI file; never leave the program without one.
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
    if (StoredNumber("Update", "Enable", 1) == 0 && IsCommandRegistered(QStringLiteral("CheckServicePackSilently"))) {
        // The silent check reports its result through NewServicePackAvailable.
        RunCommand(QStringLiteral("CheckServicePackSilently"));
    }

    main->ShowMainWindow();
    RunCommand(QStringLiteral("RefreshAlarmStatusBand"));

    if (StoredNumber("Options", "Show Tips at Startup", 1) == 1) {
        RunCommand(QStringLiteral("ShowTipOfTheDay"));
    } else if (ProgramSettings.NewServicePackAvailable) {
        QMessageBox::information(main.get(), QStringLiteral("Orvanta"),
                                 QStringLiteral("A new Service Pack for Orvanta is available now for download. "
                                                "To update your Orvanta installation goto 'HELP -> Check for update "
                                                "now' and download the new Service Pack Installation kit!"));
    }
    CheckVersionChange();
    if (StoredNumber("Options", "Show Beta at Startup", 1) == 1)
        RunCommand(QStringLiteral("ShowBetaRelease"));
    ProgramSettings.dBScale = StoredNumber("Settings", "dBScale", 0) == 1;

    const int code = QApplication::exec();
    main.reset();
    return code;
}
