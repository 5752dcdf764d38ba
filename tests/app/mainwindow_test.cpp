// The main window headless: loading, the gap box, the Escape flag, the alarm timer,
// CloseAllWindows, the machine-plot arrangement and the orderly exit.
#include "app/ui/commandbar.h"
#include "app/ui/frmgap.h"
#include "app/ui/frmmain.h"
#include "app/ui/frmsplash.h"
#include "fakewindows.h"

#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "englishmessagetable.h"
#include "common/programsettings.h"
#include "common/settingsstore.h"
#include "common/programfolder.h"
#include "common/ui/frmTranslateORV.h"
#include "common/ui/windowregistry.h"
#include "common/windowopener.h"
#include "database/connection.h"
#include "database/createdatabase.h"
#include "database/messagetablefile.h"
#include "database/ui/frmChangeBase.h"
#include "views/ui/frmGraphView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Drives a frmMain whose dealings with the outside (pause, closing databases, ending, starting a
// program, asking) are replaced by routines that append a line to `log`. Fake child windows given
// the same list add their own line, so one comparison checks both what happened and in which
// order. Constructing the window does not load it: the first use of the command bar does, and that
// is when stored settings and globals are taken over. A case therefore writes its settings, calls
// MakeMain(), then touches ABar2(). Settings outlive a window, so a second MakeMain() stands for
// the next run of the program.
class MainWindow : public ::testing::Test
{
protected:
    void SetUp() override { MakeMain(); }
    // Also called in the middle of a test to get a freshly started window. The hooks are set again
    // because they belong to the window; `log` and `answer` belong to the fixture and keep their
    // contents.
    void MakeMain()
    {
        // The old window goes first: assigning alone would construct the new frmMain while the old
        // one still existed, and run the old destructor after the new constructor.
        main.reset();
        main = std::make_unique<frmMain>();
        main->WaitHalfSecond = [this] { log << QStringLiteral("wait"); };
        main->CloseDatabasesRoutine = [this] { log << QStringLiteral("CloseDatabases"); };
        // Only noted, so the process goes on and a test can still look at the window, or build the
        // next one, after the program has "ended".
        main->EndProgram = [this] { log << QStringLiteral("end"); };
        // Returning true reports the program as started, though nothing is run.
        main->StartProgram = [this](const QString &program) {
            log << QStringLiteral("start ") + program;
            return true;
        };
        // `answer` is read when the question is asked, not when the hook is set, so a test may
        // change it after the window was made. The entry reads "ask", title, question: "ask
        // Orvanta Exit this program?".
        main->AskYesNo = [this](const QString &title, const QString &question) {
            log << QStringLiteral("ask ") + title + QLatin1Char(' ') + question;
            return answer;
        };
    }
    std::unique_ptr<frmMain> main;
    // What was called, in order. MakeMain() does not empty it, so a test that compares it after a
    // second window clears it itself.
    QStringList log;
    // The reply to a yes/no question; No unless a test says otherwise.
    bool answer = false;
};

} // namespace

TEST_F(MainWindow, LoadingHappensAtTheFirstTouchOfTheCommandBar)
{
    // Construction alone already makes the window the one that opens others, but loads nothing.
    EXPECT_FALSE(main->IsLoaded());
    EXPECT_EQ(TheWindowOpener(), main.get());
    main->UpdateCommandBarState();
    EXPECT_TRUE(main->IsLoaded());
    EXPECT_TRUE(main->timCKAlarm->isActive());
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Orvanta"));
    EXPECT_EQ(main->mnuMILS->text(), QStringLiteral("mils"));
    // The load leaves the same-cursor switch stored as off; the restart test at the end of the
    // file stores 1 first and still finds it off.
    EXPECT_EQ(GetSetting(QStringLiteral("Trend"), QStringLiteral("SincroCursor")), QStringLiteral("0"));
    EXPECT_TRUE(ToolWindowRefreshEnabled);
    // The gap box sits in the spectrum tool bar.
    QWidget *host = main->ABar2()->ToolWidget(QStringLiteral("bandToolSpectru"), QStringLiteral("frmGap"));
    // Fatal, because with a null host the comparison below would also pass for a gap box that has
    // no parent at all.
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(main->GapWindow()->parentWidget(), host);
}

TEST_F(MainWindow, TheGapBoxShowsTheStoredGapInTheChosenUnit)
{
    // The stored number is the gap in Hz times 10000: 2500 gives 0.250 Hz. With CPM at 1 the gap
    // is shown per minute: 0.125 Hz * 60 = 7.5 RPM. Nothing stored, or text that is no number,
    // gives 0.125 Hz.
    const struct
    {
        const char *cpm;
        // Null leaves the setting untouched rather than removing it, so the rows that expect
        // nothing stored must stand before the first row that stores a value.
        const char *gapValue; // nullptr: not stored
        const char *text;
        const char *unit;
    } cases[] = {
        {"0", nullptr, " \u00B1 0.125", "Hz"},
        {"1", nullptr, " \u00B1 7.5", "RPM"},
        {"0", "2500", " \u00B1 0.250", "Hz"},
        {"0", "junk", " \u00B1 0.125", "Hz"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        SaveSetting(QStringLiteral("Settings"), QStringLiteral("CPM"), QString::fromLatin1(c.cpm));
        if (c.gapValue != nullptr)
            SaveSetting(QStringLiteral("Spectrum"), QStringLiteral("GapValue"), QString::fromLatin1(c.gapValue));
        // The window is made after the settings are written, since the unit and the gap are taken
        // over at its load.
        MakeMain();
        main->ABar2();
        // The plus-minus sign takes two bytes in UTF-8, so this text needs fromUtf8; read as
        // Latin-1 it would become two characters. The unit is plain ASCII.
        EXPECT_EQ(main->GapWindow()->Text2->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(main->GapWindow()->Label2->text(), QString::fromLatin1(c.unit));
    }
}

TEST_F(MainWindow, TheGapArrowsStepWithinTheirRangeAndStoreTheGap)
{
    main->ABar2();
    frmGap *gap = main->GapWindow();
    // More clicks than the range holds: 2.5 Hz / 0.125 Hz is 20 steps, so 30 run into the limit
    // from wherever the gap starts, and the later ones must change nothing.
    for (int i = 0; i < 30; ++i)
        gap->StepUp();
    EXPECT_FLOAT_EQ(FrequencyGap, 2.5F);
    // 2.5 Hz * 10000.
    EXPECT_EQ(GetSetting(QStringLiteral("Spectrum"), QStringLiteral("GapValue")), QStringLiteral("25000"));
    for (int i = 0; i < 30; ++i)
        gap->StepDown();
    EXPECT_FLOAT_EQ(FrequencyGap, 0.0F);
    // At a limit a click changes and stores nothing.
    SaveSetting(QStringLiteral("Spectrum"), QStringLiteral("GapValue"), QStringLiteral("7"));
    // The 7 is a marker no step could produce here: had the click at 0 Hz stored its result, the
    // setting would read 0.
    gap->StepDown();
    EXPECT_EQ(GetSetting(QStringLiteral("Spectrum"), QStringLiteral("GapValue")), QStringLiteral("7"));
    gap->StepUp();
    // The step starts from the gap in memory, not from the stored marker: 0 + 0.125 Hz gives 1250,
    // whereas stepping from 7 would give 1257.
    EXPECT_EQ(GetSetting(QStringLiteral("Spectrum"), QStringLiteral("GapValue")), QStringLiteral("1250"));
    // With no spectrum window open the box keeps the text the main window's load wrote.
    EXPECT_EQ(gap->Text2->text(), QStringLiteral(" \u00B1 0.125"));
    // The tool is disabled by the state, but the box stays usable.
    EXPECT_FALSE(main->ABar2()->IsEnabled(QStringLiteral("bandToolSpectru"), QStringLiteral("frmGap")));
    EXPECT_TRUE(gap->isEnabled());
}

// The box's caption, and a stored gap between the 0.125 Hz steps: the arrows
// keep its offset and stop at 0 and 2.5 Hz; a stored negative gap is shown as
// it is and the upper arrow steps it.
TEST_F(MainWindow, TheGapBoxIsCaptionedAndItsArrowsKeepAnOffGridOffset)
{
    // Each row is one click from a stored gap. 3000 is 0.3 Hz: up gives 0.3 + 0.125 = 0.425 Hz,
    // stored as 4250, and down gives 0.175 Hz, stored as 1750. From -250 the upper arrow gives
    // -0.025 + 0.125 = 0.1 Hz. A full step from 1000 or 24500 would pass the limit (-0.025 or
    // 2.575 Hz), so the gap stops on it.
    const struct
    {
        const char *stored;
        bool up;
        float gap;
        const char *storedAfter;
    } cases[] = {
        {"1000", false, 0.0F, "0"},       // 0.1 Hz is above 0: down to 0, not below
        {"24500", true, 2.5F, "25000"},   // 2.45 Hz is below 2.5: up to 2.5, not above
        {"3000", true, 0.425F, "4250"},
        {"3000", false, 0.175F, "1750"},
        {"-250", true, 0.1F, "1000"},     // a negative gap steps up by its offset
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        // The expected texts are in Hz, so the unit is fixed here and not left to what was stored
        // before.
        SaveSetting(QStringLiteral("Settings"), QStringLiteral("CPM"), QStringLiteral("0"));
        SaveSetting(QStringLiteral("Spectrum"), QStringLiteral("GapValue"), QString::fromLatin1(c.stored));
        MakeMain();
        main->ABar2();
        frmGap *gap = main->GapWindow();
        EXPECT_EQ(gap->Text2->text(), GapText(QString::fromLatin1(c.stored).toFloat() / 10000, true));
        ASSERT_NE(gap->Label1, nullptr);
        EXPECT_EQ(gap->Label1->text(), QStringLiteral("Gap"));
        EXPECT_EQ(gap->Label1->parentWidget(), gap);
        // As a spectrum window holding data switches the box on.
        gap->EnableGapBox(true);
        // The box has to be enabled before its arrows are clicked: QAbstractButton::click() does
        // nothing on a disabled button. Calling StepUp() or StepDown() directly, as the test above
        // does, has no such condition.
        EXPECT_TRUE(gap->Label1->isEnabled());
        (c.up ? gap->cmdUp : gap->cmdDown)->click();
        EXPECT_FLOAT_EQ(FrequencyGap, c.gap);
        EXPECT_EQ(GetSetting(QStringLiteral("Spectrum"), QStringLiteral("GapValue")), QString::fromLatin1(c.storedAfter));
        // No spectrum window to refresh: the text stays as the load wrote it.
        EXPECT_EQ(gap->Text2->text(), GapText(QString::fromLatin1(c.stored).toFloat() / 10000, true));
    }
    // Brought to a limit from off the grid, the next click that way does
    // nothing; a negative gap is not stepped further down.
    for (const char *stored : {"24500", "1000"}) {
        SCOPED_TRACE(stored);
        // The direction follows from the value: 24500 lies just below the upper limit and is
        // clicked up, 1000 lies just above 0 and is clicked down.
        const bool up = QString::fromLatin1(stored) == QLatin1String("24500");
        SaveSetting(QStringLiteral("Spectrum"), QStringLiteral("GapValue"), QString::fromLatin1(stored));
        MakeMain();
        main->ABar2();
        frmGap *gap = main->GapWindow();
        gap->EnableGapBox(true);
        (up ? gap->cmdUp : gap->cmdDown)->click();
        const float limit = up ? 2.5F : 0.0F;
        EXPECT_FLOAT_EQ(FrequencyGap, limit);
        // Marks the setting again, so that a second click which wrote the limit (25000 or 0) would
        // show.
        SaveSetting(QStringLiteral("Spectrum"), QStringLiteral("GapValue"), QStringLiteral("7"));
        (up ? gap->cmdUp : gap->cmdDown)->click();
        EXPECT_EQ(GetSetting(QStringLiteral("Spectrum"), QStringLiteral("GapValue")), QStringLiteral("7"));
        EXPECT_FLOAT_EQ(FrequencyGap, limit);
    }
    SaveSetting(QStringLiteral("Spectrum"), QStringLiteral("GapValue"), QStringLiteral("-250"));
    MakeMain();
    main->ABar2();
    frmGap *gap = main->GapWindow();
    // -250 / 10000: the sign is kept and follows the plus-minus sign.
    EXPECT_EQ(gap->Text2->text(), QStringLiteral(" \u00B1 -0.025"));
    gap->EnableGapBox(true);
    gap->cmdDown->click();
    // The lower limit stops the step but does not pull a gap already below it up to 0.
    EXPECT_EQ(GetSetting(QStringLiteral("Spectrum"), QStringLiteral("GapValue")), QStringLiteral("-250"));
    EXPECT_FLOAT_EQ(FrequencyGap, -0.025F);
}

TEST_F(MainWindow, TheInstrumentBandShowsTheDefaultInstrument)
{
    // SetUp() has already built the window, yet this still takes effect, because the band is
    // filled at the load that ABar2() sets off.
    ProgramSettings.DefaultInstrument = 2;
    main->ABar2();
    EXPECT_EQ(main->ABar2()->Caption(QStringLiteral("BandInstrument"), QStringLiteral("lblInstrument")),
              QStringLiteral("TREMO K9"));
    EXPECT_EQ(main->ABar2()->ToolTip(QStringLiteral("BandInstrument"), QStringLiteral("butInstrument")),
              QStringLiteral("TREMO K9 Analyzer"));
    ProgramSettings.DefaultInstrument = 4;
    MakeMain();
    main->ABar2();
    EXPECT_EQ(main->ABar2()->Caption(QStringLiteral("BandInstrument"), QStringLiteral("lblInstrument")),
              QStringLiteral("Lumex")); // the band as designed
}

TEST_F(MainWindow, EscapeAnywhereRequestsAnAbort)
{
    // A global that an earlier test may have left set.
    AbortRequested = false;
    main->ABar2();
    // Has no parent and is never shown, so the key cannot reach the main window by passing from
    // child to parent; the flag is raised only if key presses are watched across the application.
    QLineEdit edit;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QApplication::sendEvent(&edit, &press);
    EXPECT_FALSE(AbortRequested);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&edit, &escape);
    EXPECT_TRUE(AbortRequested);
}

TEST_F(MainWindow, TheAlarmTimerRefreshesAtItsInterval)
{
    // Stands in for the alarm status band and counts how often the timer asks for a refresh.
    struct CountingAlarmStatus : AlarmStatusService
    {
        int refreshes = 0;
        bool MarkAlarmStatusStale() override { return true; }
        void RefreshAlarmStatusBand() override { ++refreshes; }
    } alarms;
    ProvideService<AlarmStatusService>(&alarms);
    int &refreshes = alarms.refreshes;
    // The slot is called directly, so no time passes between two ticks and the outcome depends on
    // the interval alone.
    main->timCKAlarm_Timer(); // the first tick refreshes
    main->timCKAlarm_Timer(); // then not before 60 s
    EXPECT_EQ(refreshes, 1);
    SaveSetting(QStringLiteral("AlarmStatus"), QStringLiteral("RefreshInterval"), QStringLiteral("0"));
    main->timCKAlarm_Timer(); // read at every tick
    main->timCKAlarm_Timer();
    // 1 + 2: at interval 0 both ticks refresh, however close together.
    EXPECT_EQ(refreshes, 3);
    SaveSetting(QStringLiteral("AlarmStatus"), QStringLiteral("RefreshInterval"), QStringLiteral("soon"));
    main->timCKAlarm_Timer(); // not a number: the default 60 s
    EXPECT_EQ(refreshes, 3);
    // `alarms` is a local object, so its pointer must be withdrawn before the test returns. The
    // checks above are EXPECTs, which do not return early, so this line is reached even when one
    // fails.
    WithdrawService<AlarmStatusService>(&alarms);
}

TEST_F(MainWindow, CloseAllWindowsClosesTheQuickViewFirstAndKeepsTheGapBox)
{
    main->ABar2();
    auto *s1 = new fake::SpectrumWindow(&log);
    // Shown between two spectrum windows, so that its place at the head of the log cannot come
    // from the opening order.
    auto *quick = new fake::QuickView(&log);
    auto *s2 = new fake::SpectrumWindow(&log);
    main->ShowAsChildWindow(s1);
    main->ShowAsChildWindow(quick);
    main->ShowAsChildWindow(s2);
    // Puts the gap box on the list of open windows, where CloseAllWindows() could find it and must
    // pass over it.
    RegisterOpenWindow(main->GapWindow());
    QPointer<fake::SpectrumWindow> g1(s1);
    main->CloseAllWindows();
    EXPECT_EQ(log, (QStringList{QStringLiteral("quick view"), QStringLiteral("spectrum"), QStringLiteral("spectrum")}));
    // A closed window is off the open-window list at once but its object lives on until its
    // deferred deletion. The check is fatal because the next line uses the pointer.
    ASSERT_TRUE(g1);
    EXPECT_FALSE(g1->IsQuickView());
    EXPECT_EQ(OpenWindows(), QList<QWidget *>{main->GapWindow()});
    // Deferred deletions wait for the event loop, which does not run here, so they are carried out
    // by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(g1);
    EXPECT_TRUE(main->MdiArea()->subWindowList().isEmpty());
}

// Every trend window, then every spectrum window, each once; another window
// that could read its record again (the band list) is left alone.
TEST_F(MainWindow, RefreshAllFormsRedrawsEveryTrendThenEverySpectrumAndNothingElse)
{
    main->ABar2();
    QStringList refreshed;
    // Opened in mixed order, so the grouping found below is the work of RefreshAllForms() and not
    // of the order of opening.
    auto *s1 = new fake::SpectrumWindow;
    auto *t1 = new fake::TrendWindow;
    auto *band = new fake::BandList;
    auto *s2 = new fake::SpectrumWindow;
    auto *t2 = new fake::TrendWindow;
    for (fake::RecordingWindow *w : std::initializer_list<fake::RecordingWindow *>{s1, t1, band, s2, t2}) {
        // The shared list shows the order across windows, while `calls` of each window shows that
        // it was redrawn exactly once. The shared list alone could not tell two windows redrawn
        // once from one window redrawn twice.
        w->refreshes = &refreshed;
        main->ShowAsChildWindow(w);
    }
    main->RefreshAllForms();
    EXPECT_EQ(refreshed, (QStringList{QStringLiteral("trend"), QStringLiteral("trend"), QStringLiteral("spectrum"),
                                      QStringLiteral("spectrum")}));
    for (fake::RecordingWindow *s : {static_cast<fake::RecordingWindow *>(s1), static_cast<fake::RecordingWindow *>(s2)})
        EXPECT_EQ(s->calls, QStringList{QStringLiteral("RefreshAgain")});
    for (fake::RecordingWindow *t : {static_cast<fake::RecordingWindow *>(t1), static_cast<fake::RecordingWindow *>(t2)})
        EXPECT_EQ(t->calls, QStringList{QStringLiteral("RefreshTREND")});
    EXPECT_TRUE(band->calls.isEmpty());
}

TEST_F(MainWindow, ADatabaseSwitchClosesThePlotWindows)
{
    main->ABar2();
    main->ShowAsChildWindow(new fake::SpectrumWindow(&log));
    main->ShowAsChildWindow(new fake::QuickView(&log));
    main->UnloadWindowsForDatabaseSwitch();
    // The quick view goes first here too, although it was shown second.
    EXPECT_EQ(log, (QStringList{QStringLiteral("quick view"), QStringLiteral("spectrum")}));
    EXPECT_TRUE(OpenWindows().isEmpty());
}

// The windows the switch keeps: the splash, the database choice that runs the
// switch, the gap box and the graph view, as registered windows or as child
// windows; every other window goes, the band list as much as the plots.
TEST_F(MainWindow, ADatabaseSwitchKeepsTheSplashTheDatabaseChoiceTheGapBoxAndTheGraphView)
{
    main->ABar2();
    // The database choice works on a settings connection, so a real settings database is created
    // and opened for it.
    const QString registry = ProgramFile(QStringLiteral("Orvanta.dat"));
    ASSERT_TRUE(CreateSettingsDatabase(registry));
    DbConnection settings;
    ASSERT_TRUE(settings.OpenSqlite(registry));
    QPointer<frmSplash> splash(new frmSplash(main.get()));
    QPointer<frmChangeBase> choice(new frmChangeBase(main.get(), &settings));
    RegisterOpenWindow(splash);
    RegisterOpenWindow(choice);
    RegisterOpenWindow(main->GapWindow());
    QPointer<frmGraphView> graph(new frmGraphView);
    main->ShowAsChildWindow(graph);
    main->ShowAsChildWindow(new fake::SpectrumWindow(&log));
    main->ShowAsChildWindow(new fake::BandList(&log));
    main->UnloadWindowsForDatabaseSwitch();
    EXPECT_EQ(log, (QStringList{QStringLiteral("spectrum"), QStringLiteral("band list")}));
    // Runs the pending deletions first, so that the pointers checked next prove the windows were
    // kept and not merely waiting to be deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(splash && choice && graph);
    EXPECT_EQ(OpenWindows(), (QList<QWidget *>{splash, choice, main->GapWindow(), graph}));
    // The graph view alone: the splash, the database choice and the gap box are registered as open
    // but are not child windows of the MDI area.
    EXPECT_EQ(main->MdiArea()->subWindowList().size(), 1);
    // Deleted here and not left to the fixture: the choice holds the address of the local
    // `settings`, which is gone once the test returns.
    delete splash;
    delete choice;
}

TEST_F(MainWindow, ArrangeMachinePlotsPairsTrendAndSpectrumInOrder)
{
    main->ABar2();
    main->resize(1000, 800);
    main->show();
    QList<fake::TrendWindow *> trends;
    QList<fake::SpectrumWindow *> spectra;
    // Opened in another order than their places, so a layout by order of opening would fail.
    for (int order : {3, 1, 2}) {
        auto *t = new fake::TrendWindow;
        auto *s = new fake::SpectrumWindow;
        t->Order = order;
        // Ties the trend to the spectrum window that must end up beside it.
        t->HwndSpectru = s;
        main->ShowAsChildWindow(t);
        main->ShowAsChildWindow(s);
        trends << t;
        spectra << s;
    }
    // Taken after show(), once the window has been laid out; the plots are placed in the
    // coordinates of this viewport.
    const QRect area = main->MdiArea()->viewport()->rect();
    main->ArrangeMachinePlots();
    // Two columns of 48 % leave 4 % of the width free. A viewport 1000 by 700 gives plots of 480
    // by 350 with tops at 0, 350 and 700, so the third pair begins at the lower edge and is
    // reached by scrolling.
    const int width = static_cast<int>(std::nearbyint(0.48 * area.width()));
    const int height = area.height() / 2;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const int top = (trends[i]->Order - 1) * height;
        // The window itself fills its MDI frame; the frame, its parent, is what gets placed.
        const QRect t = trends[i]->parentWidget()->geometry();
        const QRect s = spectra[i]->parentWidget()->geometry();
        EXPECT_EQ(t, QRect(0, top, width, height));
        EXPECT_EQ(s, QRect(width, top, width, height));
    }
}

TEST_F(MainWindow, AnsweringNoKeepsEverythingOpen)
{
    main->ABar2();
    auto *s = new fake::SpectrumWindow;
    main->ShowAsChildWindow(s);
    // True means the close is refused, the sense of a cancel flag.
    EXPECT_TRUE(main->QueryUnload());
    // The question is the only entry: the databases are closed after a Yes, not before asking.
    EXPECT_EQ(log, QStringList{QStringLiteral("ask Orvanta Exit this program?")});
    EXPECT_EQ(OpenWindows(), QList<QWidget *>{s});
    // Without this the next check would also pass if both sides were null.
    EXPECT_NE(main->GapWindow()->parentWidget(), nullptr);
    EXPECT_EQ(main->GapWindow()->parentWidget(),
              main->ABar2()->ToolWidget(QStringLiteral("bandToolSpectru"), QStringLiteral("frmGap")));
}

TEST_F(MainWindow, AnsweringYesEndsInOrderWithoutASecondQuestion)
{
    main->ABar2();
    main->ShowAsChildWindow(new fake::SpectrumWindow(&log));
    answer = true;
    main->ABar2_ToolClick(QStringLiteral("butTBExit"));
    // The databases are closed before the windows, and the end comes last, after the pause.
    EXPECT_EQ(log, (QStringList{QStringLiteral("ask Orvanta Exit this program?"), QStringLiteral("CloseDatabases"),
                                QStringLiteral("spectrum"), QStringLiteral("wait"), QStringLiteral("end")}));
    // Stopped, so that no tick can ask for a refresh once the databases are closed.
    EXPECT_FALSE(main->timCKAlarm->isActive());
    // Closing the window afterwards asks nothing more.
    log.clear();
    // Neither the question nor any step of the ending may run a second time.
    main->close();
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(MainWindow, APendingServicePackSkipsTheQuestionAndStartsOnlyAVerifiedInstaller)
{
    SaveSetting(QStringLiteral("General"), QStringLiteral("AppPath"), QStringLiteral("/opt/orvanta"));
    InstallServicePackAtExit = true;
    // An unsigned service pack (here: none at all) starts no installer.
    main->ABar2();
    main->close();
    // Neither "ask" nor "start" appears: the pending pack replaces the question, and without an
    // accepted installer the program simply ends.
    EXPECT_EQ(log, (QStringList{QStringLiteral("CloseDatabases"), QStringLiteral("wait"), QStringLiteral("end")}));

    MakeMain();
    // The same list served the first window, whose entries would otherwise stand before these.
    log.clear();
    QStringList checked;
    // Accepts any folder and records which one was passed, so the remaining path, with the
    // installer started, can be followed.
    main->InstallerIsTrusted = [&checked](const QString &downloadFolder) {
        checked << downloadFolder;
        return true;
    };
    main->ABar2();
    main->close();
    // A global: left set, it would make later tests skip the exit question they expect.
    InstallServicePackAtExit = false;
    // The download folder is checked; the installer started is the one beside the program.
    EXPECT_EQ(checked, QStringList{QStringLiteral("/opt/orvanta/SP_Download")});
    EXPECT_EQ(log, (QStringList{QStringLiteral("CloseDatabases"), QStringLiteral("wait"),
                                QStringLiteral("start ") + QCoreApplication::applicationDirPath()
                                    + QStringLiteral("/Patchrun"),
                                QStringLiteral("end")}));
}

// A main window left at a size of the user's opens maximised at the next run.
TEST_F(MainWindow, OpensMaximisedWhateverPlaceItWasLeftAt)
{
    main->ABar2();
    main->ShowMainWindow();
    main->showNormal();
    // A size and place that differ from the maximised state, for the exit to leave behind.
    main->setGeometry(40, 50, 800, 600);
    answer = true;
    // EndProgram only logs, so the next run can be played by a second window in the same process.
    main->ExitProgram();
    MakeMain();
    main->ShowMainWindow();
    EXPECT_TRUE(main->isMaximized());
}


TEST_F(MainWindow, TheTranslationEditorEndsTheProgramOnlyWhenAskedAndWithoutTheExitQuestion)
{
    // The editor works on the message table, which must be open before the command runs; it is
    // released and closed again at the end of the test.
    ASSERT_TRUE(OpenEnglishMessageTable());
    main->ABar2();
    struct Case
    {
        const char *name;
        bool edit;    // a language name changed before the close
        bool escape;  // closed with Esc rather than the button
        // The reply to the editor's restart question; true ends the program.
        bool closeNow;
    };
    const Case cases[] = {
        {"edited, No", true, false, false},
        {"edited, Yes", true, false, true},
        // Nothing edited: the question comes all the same.
        {"unchanged, Esc, No", false, true, false},
        {"unchanged, Esc, Yes", false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MakeMain(); // a Yes has ended the one before
        main->ABar2();
        log.clear();
        // An ASSERT inside the lambda leaves only the lambda, so this flag carries to the test
        // whether the editor was really found.
        bool editorSeen = false;
        int asked = 0;
        // Scheduled before the command, because RunCommand() does not return until the modal
        // editor closes. The timer fires inside the editor's own event loop and closes it from
        // there.
        QTimer::singleShot(0, [&] {
            auto *editor = qobject_cast<frmTranslateORV *>(QApplication::activeModalWidget());
            ASSERT_NE(editor, nullptr);
            editorSeen = true;
            EXPECT_FALSE(editor->LoadFailed());
            editor->AskRestart = [&asked, &c](const QString &) {
                ++asked;
                return c.closeNow;
            };
            // The name differs between the rows ("Deutsch 0" for No, "Deutsch 1" for Yes), so the
            // second edit is a change even if the first was kept.
            if (c.edit)
                editor->Text1[1]->setText(QStringLiteral("Deutsch %1").arg(int(c.closeNow)));
            if (c.escape)
                QTest::keyClick(editor, Qt::Key_Escape);
            else
                editor->cmdFinish->click();
        });
        EXPECT_TRUE(RunCommand(QStringLiteral("ShowTranslateMessages")));
        EXPECT_TRUE(editorSeen);
        EXPECT_EQ(asked, 1);
        // After a Yes the usual ending runs without an "ask" entry, since the editor has already
        // put its question; after a No nothing at all happens.
        EXPECT_EQ(log, c.closeNow ? (QStringList{QStringLiteral("CloseDatabases"), QStringLiteral("wait"),
                                                 QStringLiteral("end")})
                                  : QStringList());
    }
    ReleaseMessageTable();
    CloseEnglishMessageTable();
}

TEST_F(MainWindow, LinkLevelsAndTheTrendSwitchesComeBackAfterARestart)
{
    SaveSetting(QStringLiteral("Spectrum"), QStringLiteral("LevelSincro"), QStringLiteral("3"));
    SaveSetting(QStringLiteral("Trend"), QStringLiteral("LevelSincro"), QStringLiteral("2"));
    SaveSetting(QStringLiteral("Trend"), QStringLiteral("SincroCursor"), QStringLiteral("1"));
    SaveSetting(QStringLiteral("Trend"), QStringLiteral("SincroPlot"), QStringLiteral("1"));
    MakeMain();
    main->ABar2();
    // Stored and expected values differ between spectrum and trend (3 and 2), so a mix-up of the
    // two sections would show.
    EXPECT_EQ(SpectrumLinkLevel, 3);
    EXPECT_EQ(TrendLinkLevel, 2);
    // The same-cursor switch is off at every start; the same-plot switch as stored.
    EXPECT_FALSE(main->ABar2()->IsChecked(QStringLiteral("popTAparence"), QStringLiteral("butTSincroCursor")));
    EXPECT_TRUE(main->ABar2()->IsChecked(QStringLiteral("popTAparence"), QStringLiteral("butTSyncroPlot")));
    // The opposite value, to show that the switch follows the setting and is not simply on at
    // every start.
    SaveSetting(QStringLiteral("Trend"), QStringLiteral("SincroPlot"), QStringLiteral("0"));
    MakeMain();
    main->ABar2();
    EXPECT_FALSE(main->ABar2()->IsChecked(QStringLiteral("popTAparence"), QStringLiteral("butTSyncroPlot")));
}
