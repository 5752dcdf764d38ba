/*
 * Opens the option, about, update, tip, release and instrument windows and binds them to command
 * names. The tip and release windows are modeless, one of each, held in a static QPointer; the
 * option, instrument and about dialogs live on the stack and block in exec().
 * RegisterOptionsCommands() also provides one Notices object, which leads the start-up calls to
 * the same functions.
 */
#include "app/ui/optionscommands.h"

#include "app/updatecheck.h"
#include "app/ui/frmabout.h"
#include "app/ui/frmbetarelease.h"
#include "app/ui/frmftpdownload.h"
#include "app/ui/frmoption.h"
#include "app/ui/frmshowinstrument.h"
#include "app/ui/frmtip.h"
#include "common/capabilities.h"
#include "common/programsettings.h"
#include "common/windowopener.h"
#include "routes/ui/routewindows.h"

#include <QPointer>
#include <QWidget>

namespace {

QWidget *Owner()
{
    // With no opener, or an owner that is not a QWidget, this yields null and the window opens
    // without a parent.
    WindowOpener *opener = TheWindowOpener();
    return qobject_cast<QWidget *>(opener != nullptr ? opener->OwnerWindow() : nullptr);
}

// A modeless window of which one is open at a time: shown, or brought forward.
template <typename Window>
void ShowSingle(QPointer<Window> &open)
{
    // Closing deletes the window, which resets the QPointer to null, so the next call builds a new
    // one instead of touching freed memory.
    if (!open) {
        open = new Window(Owner());
        open->setAttribute(Qt::WA_DeleteOnClose);
    }
    open->show();
    open->raise();
    open->activateWindow();
}

void ShowTipOfTheDay()
{
    static QPointer<frmTip> open;
    ShowSingle(open);
}

void ShowBetaRelease()
{
    static QPointer<frmBetaRelease> open;
    ShowSingle(open);
}

void ShowOptions()
{
    frmOption dialog(Owner());
    dialog.exec();
}

void ShowDefaultInstrument()
{
    // The shown collection settings windows belong to the instrument chosen before.
    HideCollectionSettingsDialogs();
    frmShowInstrument dialog(Owner());
    dialog.exec();
}

void CheckForUpdate()
{
    // One check at a time.
    static bool running = false;
    if (running)
        return;
    running = true;
    // If the window is destroyed while Check() runs, for example with its parent, the QPointer is
    // null and the delete below does nothing.
    QPointer<frmFTPDownload> window = new frmFTPDownload(Owner());
    window->Check();
    delete window.data();
    running = false;
}

class Notices : public StartupNotices
{
public:
    void CheckServicePackSilently() override { ProgramSettings.NewServicePackAvailable = ::CheckServicePackSilently(); }
    void ShowTipOfTheDay() override { ::ShowTipOfTheDay(); }
    void ShowBetaRelease() override { ::ShowBetaRelease(); }
};

} // namespace

void ShowAboutWindow()
{
    frmAbout about(Owner());
    about.exec();
}

void RegisterOptionsCommands()
{
    // Static, because the registered pointer and the captureless lambda below may be used after
    // this function returns.
    static Notices notices;
    ProvideService<StartupNotices>(&notices);
    RegisterCommand(QStringLiteral("ShowOptions"), std::function<void()>(&ShowOptions));
    RegisterCommand(QStringLiteral("ShowAbout"), std::function<void()>(&ShowAboutWindow));
    RegisterCommand(QStringLiteral("CheckForUpdate"), std::function<void()>(&CheckForUpdate));
    RegisterCommand(QStringLiteral("CheckServicePackSilently"),
                    std::function<void()>([] { notices.CheckServicePackSilently(); }));
    RegisterCommand(QStringLiteral("ShowTipOfTheDay"), std::function<void()>(&ShowTipOfTheDay));
    RegisterCommand(QStringLiteral("ShowDefaultInstrument"), std::function<void()>(&ShowDefaultInstrument));
    RegisterCommand(QStringLiteral("ShowBetaRelease"), std::function<void()>(&ShowBetaRelease));
}
