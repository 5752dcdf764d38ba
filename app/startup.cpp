#include "app/startup.h"

#include "app/helpcommands.h"
#include "alarms/alarmrollup.h"

#include "common/inisettings.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/programfolder.h"
#include "common/programsettings.h"
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "common/atomicfile.h"
#include "common/capabilities.h"
#include "common/overviewservices.h"
#include "database/currentdatabase.h"
#include "database/dbmessages.h"
#include "database/demodata.h"
#include "database/firststart.h"
#include "database/messagetablefile.h"
#include "database/sqllogins.h"

namespace {

DatabaseStatus &Status()
{
    static DatabaseStatus status;
    return status;
}

} // namespace

const DatabaseStatus &CurrentDatabaseStatus()
{
    return Status();
}

void SetCurrentDatabaseStatus(const DatabaseStatus &status)
{
    Status() = status;
}

CommandBarInputs CurrentCommandBarInputs()
{
    DatabaseStatus &status = Status();
    status.open = CurrentDatabase.IsOpen;
    status.readOnly = CurrentDatabase.IsReadOnly;
    status.displayName = CurrentDatabase.OrvantaName;
    status.databaseName = CurrentDatabase.Name;
    status.serverName = CurrentDatabase.ServerName;
    CommandBarInputs inputs;
    inputs.databaseOpen = status.open;
    inputs.readOnly = status.readOnly;
    inputs.displayName = status.displayName;
    inputs.databaseName = status.databaseName;
    inputs.serverName = status.serverName;
    inputs.filterKey = CurrentFilter.RRID;
    inputs.filterName = CurrentFilter.Name;
    inputs.quickViewOpen = QuickViewOpen;
    // The list view provides the latest-measurements mark exactly while it is open.
    inputs.listViewOpen = HasService<LatestMeasurementsMark>();
    inputs.onlineManualSet = !OnlineManualAddress().isEmpty();
    inputs.quickExcelReportReady = HasService<QuickReportChoice>() && HasService<MachineSpreadsheets>();
    inputs.shaftSpeedHarmonics = ProgramSettings.ShaftSpeedHarmonics;
    inputs.programTitle = ProgramTitle();
    return inputs;
}

void RunStartupSequence(const StartupProgress &progress)
{
    auto step = [&progress](float fraction, qint32 message, const char *english, const char *dots = "...") {
        if (progress)
            progress(fraction, GetMessageText(QString::fromUtf8(english), message) + QString::fromLatin1(dots));
    };

    SetMessageTableFile(&DatabaseMessageTableFile());
    LoadMessageTable();
    ReadIniSettings();
    step(0.10F, 2, "Reading database settings");
    step(0.20F, 3, "Reading printer settings");
    StartSqlServer(1); // the local SQL Server's service; its answer is not needed

    // The unit texts in the chosen language (LoadMessageTable sets them too).
    SetHzText(GetMessageText(QStringLiteral("Hz"), 4));
    SetRpmText(GetMessageText(QStringLiteral("RPM"), 5));
    ProgramSettings.BitMaskTable = {1, 2, 4, 8, 16, 32, 64, 128, 256};

    DatabaseStatus status = Status();
    status.open = false;
    NotepadShown = false;
    DescriptionShown = false;
    QMSpectruOpen = false;
    QMTextShowOpen = false;
    GraphViewActive = false;
    step(0.25F, 6, "Initializing program variables");

    // The files of a first start are built whole or not at all; what a start
    // killed on the way left behind is cleared first, and every file that is
    // missing (or empty) is built again.
    QStringList failures;
    {
        const FirstStartLock lock;
        if (lock.IsHeld())
            RemoveFirstStartLeftovers();
        QString failure;
        // The template is brought to the current schema at every start, also
        // right after it was created.
        if (!PrepareTemplateDatabase(&failure))
            failures << failure;
        if (HoldsNothing(ProgramFile(QStringLiteral("Orvanta.dat")))) {
            step(0.30F, 7, "Creating database settings");
            // The demonstration database is registered first and becomes the current one.
            if (!PrepareSettingsDatabase(&failure))
                failures << failure;
            step(0.70F, 8, "Registering databases");
        }
        // A new demonstration database gets its data and its alarm states
        // (recorded as fresh) before it gets its name.
        const auto fill = [](const QString &path, QString *reason) {
            return FillDemonstrationDatabaseIfEmpty(path, reason)
                   && PassFileBuildCheckpoint(QStringLiteral("DemoOrvanta.ov3: filled"))
                   && RollUpNewDatabase(path, reason);
        };
        if (!PrepareDemoDatabase(fill, &failure))
            failures << failure;
    }
    if (!failures.isEmpty()) {
        ShowDbMessage(ProgramTitle(), failures.join(QStringLiteral("\n\n")), DbMessageIcon::Warning);
    }
    step(0.80F, 2, "Reading database settings");

    OpenSettingsDatabase();
    step(0.90F, 9, "Open server connection");

    // The main window installs what OpenServer closes and resets (OpenServerHooks).
    bool readOnly = false;
    CurrentDatabase.IsOpen = OpenServer(true, readOnly);
    CurrentDatabase.IsReadOnly = readOnly;
    status.open = CurrentDatabase.IsOpen;
    status.readOnly = readOnly;
    SetCurrentDatabaseStatus(status);
    step(0.95F, 10, "Starting program");

    // The first touch of the command bar loads the main window (still hidden).
    if (WindowOpener *main = TheWindowOpener())
        main->UpdateCommandBarState();
    step(1.0F, 10, "Starting program", " ...");
}

void CloseDatabases()
{
    if (WindowOpener *main = TheWindowOpener())
        main->CloseAllWindows();
    ReleaseMessageTable();
    // The measurement database (only when open) and the connection registry.
    CloseCurrentDatabase();
    CurrentDatabase.IsOpen = false;
    DatabaseStatus status = Status();
    status.open = false;
    SetCurrentDatabaseStatus(status);
}

