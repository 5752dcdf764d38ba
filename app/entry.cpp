#include "app/entry.h"

#include "app/application.h"
#include "app/ui/frmmain.h"

#include "common/inisettings.h"
#include "common/messages.h"
#include "common/programfolder.h"
#include "common/programicons.h"
#include "common/programsettings.h"
#include "common/ui/defaultbuttons.h"
#include "common/ui/windowregistry.h"
#include "common/swapjournal.h"
#include "common/ui/programfonts.h"
#include "common/usersettings.h"
#include "common/ui/frmSelectLanguage.h"
#include "database/messagetablefile.h"
#include "database/ui/programfolderstart.h"

#include <QApplication>
#include <QFileInfo>
#include <QInputDialog>
#include <QLockFile>
#include <QMainWindow>
#include <QMessageBox>

#include <memory>

namespace {

// A main window handed over by EntryHooks::startMainWindow (tests).
std::unique_ptr<QMainWindow> &frame()
{
    static std::unique_ptr<QMainWindow> window;
    return window;
}

bool g_applicationStarted = false;

// The program's lock in the program folder, held while the program runs.
std::unique_ptr<QLockFile> &programLock()
{
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

void installMessageHooks(const EntryHooks &hooks)
{
    if (hooks.translationPrompt || hooks.messageWarning) {
        SetTranslationPromptHook(hooks.translationPrompt);
        SetMessageWarningHook(hooks.messageWarning);
        return;
    }
    SetTranslationPromptHook([](const QString &title, const QString &prompt) -> std::optional<QString> {
        bool ok = false;
        const QString answer =
            QInputDialog::getText(QApplication::activeWindow(), title, prompt, QLineEdit::Normal, QString(), &ok);
        if (!ok)
            return std::nullopt;
        return answer;
    });
    SetMessageWarningHook([](const QString &title, const QString &text) {
        QMessageBox::warning(QApplication::activeWindow(), title, text);
    });
}

// The start-time entries of the per-user store, rewritten at every start.
void writeStartEntries()
{
    UserSettings &settings = UserSettings::Instance();
    // The running program knows its own pack: whatever an earlier program or
    // installer recorded, the store names this one's from here on.
    settings.Set(UserKey::ServicePack, QString::number(ServicePackNumber));
    ReadHierarchyNames();
    settings.Set(UserKey::AppPath, ProgramFolder());
    settings.Set(UserKey::Version, ProgramVersionText());
    ProgramSettings.CurrentSchemaVersion = QStringLiteral("11");
}

// After a version change the release notes are shown again and the INI file
// records the running version.
void runVersionTest()
{
    if (!StoredVersionIsOlder(ReadStoredVersion(), ProgramVersionMajor, ProgramVersionMinor, ProgramVersionRevision))
        return;
    UserSettings::Instance().Set(UserKey::ShowBetaAtStartup, true);
    const QString version = QStringLiteral("Version");
    WriteIni(version, QStringLiteral("Major"), QString::number(ProgramVersionMajor));
    WriteIni(version, QStringLiteral("Minor"), QString::number(ProgramVersionMinor));
    WriteIni(version, QStringLiteral("Revision"), QString::number(ProgramVersionRevision));
}

} // namespace

bool Main(const EntryHooks &hooks)
{
    // Every window of the program, the first start's language window among
    // them, shows the program's own icon.
    QApplication::setWindowIcon(ShippedIcon(QStringLiteral("orvanta")));
    ProgramSettings.NewServicePackAvailable = false;
    // Before the first window: the windows and reports set in Tahoma.
    AddProgramFonts();
    // The first start's boxes too open centred on their owners.
    CentreMessageBoxesOnTheirOwners();
    // Enter presses a dialog's own default button only.
    LeaveEnterToTheDefaultButton();
    // The message table file is read through the database layer: the language
    // window below and the start-up's loading both need it.
    SetMessageTableFile(&DatabaseMessageTableFile());
    writeStartEntries();
    // Taken, not waited for: a second copy of the program runs as before.
    programLock() = std::make_unique<QLockFile>(ProgramFile(ProgramLockFileName()));
    programLock()->setStaleLockTime(0);
    programLock()->tryLock(0);
    // A service pack's swap that a kill interrupted is finished or undone
    // before anything reads or seeds the program folder.
    if (programLock()->isLocked())
        RecoverUnfinishedSwap(ProgramFolder());

    if (!PrepareProgramFolder({hooks.askLanguage, hooks.messageWarning, hooks.fatalMessage}))
        return false;

    installMessageHooks(hooks);
    runVersionTest();
    ProgramSettings.dBScale = UserSettings::Instance().Get(UserKey::EnvelopeDbScale);

    // The splash window's sequence loads the message table and the INI
    // settings first, then opens the databases; then the main window shows.
    if (hooks.startMainWindow) {
        frame().reset(hooks.startMainWindow());
    } else {
        StartApplication();
        g_applicationStarted = true;
    }
    return true;
}

QMainWindow *MainFrame()
{
    if (frame())
        return frame().get();
    return g_applicationStarted ? MainWindow() : nullptr;
}

void EndProgram()
{
    frame().reset();
    if (g_applicationStarted) {
        FinishApplication();
        g_applicationStarted = false;
    }
    ReleaseMessageTable();
    programLock().reset();
}
