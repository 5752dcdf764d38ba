// Every message number the program asks for has a row in the message table
// shipped with it, so that another language never falls back to English for
// want of a row.
#include "app/commandlayout.h"
#include "app/commandregistration.h"
#include "app/startup.h"
#include "app/ui/frmmain.h"
#include "common/messages.h"
#include "common/units.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/messagetablefile.h"
#include "machine/ui/frmDatabaseEdit.h"
#include "spectrum/ui/frmspectru.h"
#include "spectrum/ui/spectrumwindows.h"
#include "trend/colourtables.h"
#include "trend/ui/frmtrend.h"
#include "trend/ui/frmtrendspecview.h"
#include "trend/ui/trendwindows.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The numbers of the shipped table (bin/resources/MessageOrv.mdb).
QSet<qint32> ShippedNumbers()
{
    // Only the keys of the loaded table are kept, as the tests compare numbers and not texts. A
    // table that cannot be loaded gives an empty set, which both tests check for first, so a
    // missing file fails there instead of reporting every number as missing.
    QSet<qint32> numbers;
    const auto table = DatabaseMessageTableFile().Load(ShippedMessageTablePath(), 1);
    if (table) {
        for (auto it = table->Messages.constBegin(); it != table->Messages.constEnd(); ++it)
            numbers.insert(it.key());
    }
    return numbers;
}

// One line for each asked number without a row, such as `#5 "Open"` for number 5 asked with the
// text Open. The map is sorted, so the report runs in ascending order; an empty string means that
// nothing is missing.
QString Missing(const std::map<qint32, QString> &asked, const QSet<qint32> &shipped)
{
    QStringList missing;
    for (const auto &[number, text] : asked) {
        if (!shipped.contains(number))
            missing << QStringLiteral("#%1 \"%2\"").arg(number).arg(text);
    }
    return missing.join(QLatin1Char('\n'));
}

} // namespace

// Collects numbers in two ways: a hook notes what the windows look up while they are opened and
// refreshed, and the tables that hold message numbers as data are walked afterwards. Both end up
// in one map, which is then compared with the shipped rows.
TEST(MessageNumbers, EveryNumberAskedForWhileThePlantIsShownIsShipped)
{
    const QSet<qint32> shipped = ShippedNumbers();
    ASSERT_FALSE(shipped.isEmpty()) << ShippedMessageTablePath().toStdString();

    std::map<qint32, QString> asked;
    // Noted before the start-up sequence runs, since that loads the message table and would hide
    // whether it was open before.
    const bool messagesWereOpen = MessageTableIsOpen();
    const quint8 tableLanguage = MessageTable().Language;
    // The map keeps the first text seen for a number, as emplace does not overwrite. The hook
    // holds a reference to this local map, so it has to be taken out before the map goes.
    SetMessageLookupHook([&asked](qint32 number, const QString &text) { asked.emplace(number, text); });
    {
        RegisterAllCommands();
        frmMain main;
        // An empty function stands in for the window's wait, so the test does not spend that time.
        // It must be set before the start-up sequence runs.
        main.WaitHalfSecond = [] {};
        RunStartupSequence({});
        ASSERT_TRUE(CurrentDatabase.IsOpen);
        DbConnection &db = *CurrentDatabase.Connection;
        // The inner join passes over measurements whose direction row is gone, and the descending
        // date puts the newest one first.
        const auto spectrum = db.SelectValue(QStringLiteral(
            "SELECT Data.DataID FROM Data INNER JOIN Direction ON Data.DirectionID = Direction.DirectionID "
            "WHERE Data.FlagByte = 0 ORDER BY Data.MeasDate DESC"));
        const auto envelope = db.SelectValue(QStringLiteral("SELECT DataID FROM EnvelopeData ORDER BY MeasDate DESC"));
        ASSERT_TRUE(spectrum && envelope);

        frmSpectru *w = OpenSpectrumWindow(SpectrumPlotKind::Spectrum, spectrum->toInt());
        w->RefreshListe();
        // Zoom is switched on and off again so that texts looked up in either state are collected;
        // the window ends unzoomed.
        w->setIsZoom(true);
        w->setIsZoom(false);
        OpenSpectrumWindow(SpectrumPlotKind::Envelope, envelope->toInt())->RefreshListe();
        OpenTrendWindow(w->DirectionID());
        RunCommand(QStringLiteral("ToggleDefectListWindow"));
        RunCommand(QStringLiteral("ToggleFrequencyListWindow"));
        ShowDatabaseEdit();
        ShowTrendSpecView();
        main.UpdateCommandBarState();
        // Closed while the hook is still in place and before the main window goes out of scope, so
        // lookups made on closing are collected too.
        main.CloseAllWindows();
    }
    // The start loaded the message table: it is given back.
    if (!messagesWereOpen) {
        // Done only when the table was closed before the test. The language is set after the
        // release, so that the value noted at the beginning is the one that remains.
        ReleaseMessageTable();
        SetMessageLanguage(tableLanguage);
    }
    // The number tables that are read one entry at a time.
    for (const ToolLayout &t : CommandTools()) {
        // Number 0 marks a tool without a message, so it is left out here; the second message of a
        // tool is judged separately from the first.
        if (t.message != 0)
            asked.emplace(t.message, t.english);
        if (t.message2 != 0)
            asked.emplace(t.message2, t.english2);
    }
    // Called for the lookups alone, the returned texts being dropped. The hook must therefore
    // still be installed at this point.
    for (qint32 code = 0; code <= 9; ++code)
        UnitTextByCode(code);
    for (ColourDialogKind kind : {ColourDialogKind::Spectrum, ColourDialogKind::Trend,
                                  ColourDialogKind::ManualEntryTrend, ColourDialogKind::BandTrend}) {
        // The entries carry their numbers as data, so they are added directly without a lookup. An
        // entry numbered 0 may come in here and is removed below.
        for (const ColourEntry &e : ColourTable(kind).Entries)
            asked.emplace(e.Message, QString::fromLatin1(e.Text));
    }
    SetMessageLookupHook({});
    // 0 stands for "no message" and needs no row. The check after it keeps the test from passing
    // merely because nothing was collected.
    asked.erase(0);
    ASSERT_FALSE(asked.empty());
    const QString missing = Missing(asked, shipped);
    EXPECT_TRUE(missing.isEmpty()) << "asked for but not shipped:\n" << missing.toStdString();
}

#include "common/inisettings.h"
#include "common/programfolder.h"
#include "instruments/k8/route/k8routefiles.h"
#include "instruments/k8/ui/frmVADIZO8measFromFile.h"
#include "instruments/k9/routeitems.h"
#include "instruments/k9/ui/frmK8BalancingReport.h"
#include "instruments/k9/ui/frmVOVIZE9TransferFile.h"
#include "common/ui/windowregistry.h"
#include "database/connection.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QFile>
#include <QMenu>
#include <QTimer>
#include <QWidget>

// Every window the main window's openers reach, opened in the second language:
// each number they ask for has a row in the shipped table. Modal dialogs,
// message boxes and menus are closed as soon as they show.
TEST(MessageNumbers, EveryWindowOpenedInASecondLanguageAsksOnlyForShippedNumbers)
{
    // Taken from the shipped file before the program folder's copy is altered below, so the
    // comparison does not depend on that change.
    const QSet<qint32> shipped = ShippedNumbers();
    ASSERT_FALSE(shipped.isEmpty()) << ShippedMessageTablePath().toStdString();
    // The shipped table with its second column named and marked as held; the
    // table, the language and the loaded messages are given back at the end.
    const QString language = ReadIni(QStringLiteral("General"), QStringLiteral("Language"), QStringLiteral("1"));
    const bool wasOpen = MessageTableIsOpen();
    const quint8 tableLanguage = MessageTable().Language;
    ASSERT_TRUE(SeedProgramFolder());
    {
        // The inner scope closes this connection before the start-up sequence opens the same file.
        DbConnection table;
        ASSERT_TRUE(table.OpenSqlite(ProgramFile(MessageTableFileName())));
        ASSERT_TRUE(table.Execute(QStringLiteral("UPDATE Translate SET Lang2 = 'Deutsch' WHERE Nrcrt IN (1, 2)")));
    }
    // The language has to be in the ini file before the start-up sequence, which is expected to
    // take it from there; the check for language 2 further down proves that it did.
    ASSERT_TRUE(WriteIni(QStringLiteral("General"), QStringLiteral("Language"), QStringLiteral("2")));

    std::map<qint32, QString> asked;
    QStringList opened;
    SetMessageLookupHook([&asked](qint32 number, const QString &text) { asked.emplace(number, text); });
    // A modal dialog runs its own event loop inside the command that opens it, so the test would
    // wait there without end. The timer also fires in that inner loop, and each tick closes at
    // most one popup and one modal window; stacked ones go on later ticks.
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    closer.start();
    {
        RegisterAllCommands();
        frmMain main;
        main.WaitHalfSecond = [] {};
        main.resize(1100, 800);
        main.show();
        RunStartupSequence({});
        ASSERT_TRUE(CurrentDatabase.IsOpen);
        ASSERT_EQ(MessageTable().Language, 2);
        DbConnection &db = *CurrentDatabase.Connection;
        const auto spectrum = db.SelectValue(QStringLiteral(
            "SELECT Data.DataID FROM Data INNER JOIN Direction ON Data.DirectionID = Direction.DirectionID "
            "WHERE Data.FlagByte = 0 ORDER BY Data.MeasDate DESC"));
        ASSERT_TRUE(spectrum.has_value());
        frmSpectru *w = OpenSpectrumWindow(SpectrumPlotKind::Spectrum, spectrum->toInt());
        OpenTrendWindow(w->DirectionID());
        // The openers that need no instrument, file or second database.
        const char *openers[] = {
            "ShowDatabaseEdit",   "ShowTrendSpecView", "ShowBandView",      "ShowListView",       "ShowQuickView",
            "ShowRouteEdit",      "ShowFilterEdit",    "ShowRouteFilter",   "ShowOptions",        "ShowAbout",
            "ShowTipOfTheDay",    "ShowBearingLibrary", "ShowTemplateLibrary", "ShowInspectionCodes", "ShowDefaultInstrument",
            "ShowBetaRelease",    "ShowDiagnosis",     "ShowRegistration",  "ShowChangeDatabase", "ShowMachinePlots",
            "ShowManualPointRoute", "ShowJobReport",   "ShowTotalReport",   "ShowMachineReport",  "ShowUnmeasuredReport",
            "ShowTransferReport", "ShowHistoryReport", "ShowPrinterSetup",  "ShowSpectrumColorDialog",
            "ShowTrendColorDialog", "ShowViewLoad",    "ToggleNotepad",     "ToggleDefectListWindow",
            "ToggleFrequencyListWindow",
            // The instruments' card and file windows (no card nor file needed to open them).
            "ShowOffRouteVADIZO8", "ShowOffRouteFromFileK8", "ShowOffRouteVOVIZE9", "ShowOffRouteFromFile",
            "ShowVadizO8RouteTransfer", "ShowVadizO8FileTransfer", "ShowVovizE9RouteTransfer",
            "ShowVovizE9FileTransfer", "ShowBalancingReport"};
        // A command that returns false is not counted, so one opener may decline without ending
        // the test. Of the 43 names at least 20 must succeed, as checked at the end. Processing
        // events after each name lets the new window do its queued work while the hook listens.
        for (const char *name : openers) {
            if (RunCommand(QString::fromLatin1(name)))
                opened << QString::fromLatin1(name);
            QApplication::processEvents();
        }
        // What the instrument windows ask for further on: the file dialogs of
        // each kind (closed as they show), the route-file save dialog, the
        // balancing report's options and the process text of route files.
        QList<frmVADIZO8measFromFile *> filesWindows;
        QList<frmVOVIZE9TransferFile *> routeFileWindows;
        // All widgets are searched, since a window embedded in the main window is not a top-level
        // one. They are gathered into lists first, because the steps below open further dialogs.
        for (QWidget *w : QApplication::allWidgets()) {
            if (auto *files = qobject_cast<frmVADIZO8measFromFile *>(w))
                filesWindows << files;
            if (auto *routeFiles = qobject_cast<frmVOVIZE9TransferFile *>(w))
                routeFileWindows << routeFiles;
        }
        // Two windows of each class are expected. Without these counts the loops below could run
        // over empty lists and collect nothing unnoticed.
        EXPECT_EQ(filesWindows.size(), 2);
        EXPECT_EQ(routeFileWindows.size(), 2);
        for (frmVADIZO8measFromFile *files : filesWindows) {
            for (int kind = 0; kind < files->Combo2->count(); ++kind) {
                // Setting the index from code does not emit activated in Qt, which comes only from
                // a user's choice, so the signal is sent by hand before the button is clicked.
                files->Combo2->setCurrentIndex(kind);
                emit files->Combo2->activated(kind);
                files->cmdAdd->click();
            }
        }
        for (frmVOVIZE9TransferFile *routeFiles : routeFileWindows) {
            QString name = QStringLiteral("route");
            // The closer ends the dialog, so the resulting name is of no interest; only the texts
            // the dialog asks for count.
            routeFiles->ChooseRouteFileName(name);
        }
        { VadizO8BalancingOptions options; }
        // Called for their lookups, with the results dropped. The K8 and K9 files are asked
        // separately, as each may bring its own texts.
        DefaultRouteItemOptions(0, K8RouteFiles());
        DefaultRouteItemOptions(0, K9RouteFiles());
        RouteFileExportOptions(0, K9RouteFiles());
        main.UpdateCommandBarState();
        main.CloseAllWindows();
    }
    // The closer stops only after the last window that could block has been dealt with, and the
    // hook goes before the table is loaded again, so that the restoring adds no numbers.
    closer.stop();
    SetMessageLookupHook({});
    // The altered copy is removed first, so that seeding the program folder has to lay down a
    // fresh one.
    QFile::remove(ProgramFile(MessageTableFileName()));
    EXPECT_TRUE(SeedProgramFolder());
    // The old language goes back into the ini file before the table is loaded again; the language
    // held in memory is set last, after either branch.
    WriteIni(QStringLiteral("General"), QStringLiteral("Language"), language);
    if (wasOpen)
        LoadMessageTable();
    else
        ReleaseMessageTable();
    SetMessageLanguage(tableLanguage);
    asked.erase(0);
    // Guards against a pass in which hardly any window opened; on failure it names those that did.
    EXPECT_GE(opened.size(), 20) << opened.join(QLatin1Char(' ')).toStdString();
    const QString missing = Missing(asked, shipped);
    EXPECT_TRUE(missing.isEmpty()) << "asked for but not shipped:\n" << missing.toStdString();
}
