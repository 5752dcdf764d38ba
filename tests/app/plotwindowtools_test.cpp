// Tools of the main window as they meet other windows, on the demonstration
// database as the program starts on it: "Arrange machine plots" after the
// machine-plots viewer, and the default instrument's dialog over the
// collection settings windows.
#include "demoprogram.h"
#include "app/ui/commandbar.h"
#include "app/ui/frmshowinstrument.h"
#include "common/capabilities.h"
#include "common/programsettings.h"
#include "common/ui/windowregistry.h"
#include "spectrum/ui/frmspectru.h"
#include "trend/ui/frmbandview.h"
#include "trend/ui/frmtrend.h"
#include "trend/ui/frmtrendspecview.h"
#include "trend/ui/frmwaterfall.h"
#include "trend/ui/trendwindows.h"
#include "views/ui/frmlistview.h"
#include "database/currentdatabase.h"
#include "database/hierarchylookup.h"
#include "database/hierarchyrecords.h"
#include "bandrows.h"
#include "database/narrowband.h"
#include "database/ui/hierarchytreewidget.h"
#include "trend/ui/frmbandlist.h"
#include "trend/ui/frmbandtrend.h"

#include <QAction>
#include <QDialog>
#include <QMessageBox>
#include <QScopeGuard>
#include <QKeyEvent>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

namespace {

QTreeWidgetItem *PlotToolsNode(QTreeWidget *tree, const QString &text)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == text)
            return *it;
    return nullptr;
}

// View > Machine plots, down to the fan through the tree as clicks take it,
// and Show: its trend and spectrum windows in pairs.
void PlotToolsShowFanPlots(frmMain &main)
{
    main.ABar2_ToolClick(QStringLiteral("butVMachinePlots"));
    QApplication::processEvents();
    const auto launchers = main.findChildren<frmTrendSpecView *>(); // owned by the main window
    ASSERT_EQ(launchers.size(), 1);
    frmTrendSpecView *launcher = launchers.first();
    for (const char *name : {"Demo Plant", "Supply Fan F-201"}) {
        QTreeWidgetItem *node = PlotToolsNode(launcher->Tree(), QString::fromLatin1(name));
        ASSERT_NE(node, nullptr) << name;
        launcher->Tree()->setCurrentItem(node);
        launcher->tvTreeView_NodeClick();
    }
    ASSERT_GE(launcher->ListKeys().size(), 2);
    launcher->cmdShow_Click();
    QApplication::processEvents();
}

} // namespace

TEST(PlotWindowTools, ArrangeMachinePlotsStaysUntilTheLastPlotWindowOfTheSetCloses)
{
    DemoProgram program;
    frmMain &main = program.Main();
    ASSERT_TRUE(CurrentDatabase.IsOpen);
    QAction *arrange = main.ABar2()->ToolAction(QStringLiteral("popWindow"), QStringLiteral("butWArrMachinePlots"));
    ASSERT_NE(arrange, nullptr);
    EXPECT_FALSE(arrange->isVisible());

    PlotToolsShowFanPlots(main);
    const QList<frmTrend *> trends = OpenWindowsOf<frmTrend>();
    ASSERT_GE(trends.size(), 2);
    ASSERT_EQ(OpenWindowsOf<frmSpectru>().size(), trends.size());
    EXPECT_TRUE(arrange->isVisible());
    // Another window of the set activated: the tool stays.
    auto activateEach = [&] {
        for (QMdiSubWindow *frame : main.MdiArea()->subWindowList()) {
            main.MdiArea()->setActiveSubWindow(frame);
            QApplication::processEvents();
            EXPECT_TRUE(arrange->isVisible()) << frame->widget()->objectName().toStdString();
        }
    };
    activateEach();

    // Each trend window takes its spectrum window along; the tool stays while
    // any plot window of the set is open.
    for (qsizetype i = 0; i + 1 < trends.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(UnloadWindow(trends[i]));
        QApplication::processEvents();
        EXPECT_EQ(OpenWindowsOf<frmSpectru>().size(), trends.size() - i - 1);
        EXPECT_TRUE(arrange->isVisible());
        activateEach();
    }
    ASSERT_TRUE(UnloadWindow(trends.last()));
    QApplication::processEvents();
    EXPECT_TRUE(OpenWindowsOf<frmSpectru>().isEmpty());
    EXPECT_FALSE(arrange->isVisible());
}

// "Arrange Band view" is offered while the band view is open, whichever
// window is activated meanwhile.
TEST(PlotWindowTools, ArrangeBandViewStaysWhileTheBandViewIsOpen)
{
    DemoProgram program;
    frmMain &main = program.Main();
    QAction *arrange = main.ABar2()->ToolAction(QStringLiteral("popWindow"), QStringLiteral("butWArrBandView"));
    ASSERT_NE(arrange, nullptr);
    EXPECT_FALSE(arrange->isVisible());
    main.ABar2_ToolClick(QStringLiteral("butVBandView"));
    QApplication::processEvents();
    const QList<frmBandView *> views = OpenWindowsOf<frmBandView>();
    ASSERT_EQ(views.size(), 1);
    EXPECT_TRUE(arrange->isVisible());
    const QList<QMdiSubWindow *> frames = main.MdiArea()->subWindowList();
    ASSERT_FALSE(frames.isEmpty());
    for (QMdiSubWindow *frame : frames) {
        main.MdiArea()->setActiveSubWindow(frame);
        QApplication::processEvents();
        EXPECT_TRUE(arrange->isVisible()) << frame->widget()->objectName().toStdString();
    }
    // The notes window closed and opened again with its tool: the entry stays.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        main.ABar2_ToolClick(QStringLiteral("butNotepad"));
        QApplication::processEvents();
        EXPECT_TRUE(arrange->isVisible());
    }
    ASSERT_TRUE(UnloadWindow(views.first()));
    QApplication::processEvents();
    EXPECT_FALSE(arrange->isVisible());
}

// The trend window a spectrum's "Show trend" opens offers the notepad: the
// main window's handling of the activation leaves the tool as the trend
// window set it, as it does going back to the spectrum and to the trend.
TEST(PlotWindowTools, TheTrendShownFromASpectrumOffersTheNotepad)
{
    DemoProgram program;
    frmMain &main = program.Main();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    const auto id = CurrentDatabase.Connection->SelectValue(
        QStringLiteral("SELECT DataID FROM Data WHERE FlagByte = 0 ORDER BY MeasDate DESC"));
    ASSERT_TRUE(id);
    ASSERT_TRUE(RunCommand(QStringLiteral("OpenSpectrumWindow"), id->toInt()));
    QApplication::processEvents();
    const QList<frmSpectru *> spectra = OpenWindowsOf<frmSpectru>();
    ASSERT_EQ(spectra.size(), 1);
    frmSpectru *spectrum = spectra.first();
    QTRY_COMPARE(main.ActiveChildWindow(), spectrum);
    CommandBar *bar = main.ABar2();
    const QString tools = QStringLiteral("bandToolSpectru");
    const QString notepad = QStringLiteral("butNotepad");
    QTRY_VERIFY(bar->IsEnabled(tools, notepad));

    main.ABar2_ToolClick(QStringLiteral("butSShowTrend"));
    const QList<frmTrend *> trends = OpenWindowsOf<frmTrend>();
    ASSERT_EQ(trends.size(), 1);
    frmTrend *trend = trends.first();
    QTRY_COMPARE(main.ActiveChildWindow(), trend);
    ASSERT_TRUE(trend->State().OverallHasData);
    QTest::qWait(100); // every activation of the window handled
    EXPECT_TRUE(bar->IsEnabled(tools, notepad));

    for (QObject *front : {static_cast<QObject *>(spectrum), static_cast<QObject *>(trend)}) {
        SCOPED_TRACE(WindowClassName(front).toStdString());
        main.MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(qobject_cast<QWidget *>(front)->parentWidget()));
        QTRY_COMPARE(main.ActiveChildWindow(), front);
        QTest::qWait(100);
        EXPECT_TRUE(bar->IsEnabled(tools, notepad));
    }
    // Clicked, the tool opens the notes of the trend's machine.
    main.ABar2_ToolClick(notepad);
    QApplication::processEvents();
    EXPECT_TRUE(bar->IsChecked(tools, notepad));
}

// The waterfall window is 7620 x 4350 twips with its frame, as it opens from
// the trend window's tool and at "Show default".
TEST(PlotWindowTools, TheWaterfallWindowsDefaultSizeIsItsFrames)
{
    DemoProgram program;
    frmMain &main = program.Main();
    const auto direction = CurrentDatabase.Connection->SelectValue(
        QStringLiteral("SELECT DirectionID FROM Data WHERE FlagByte = 0 GROUP BY DirectionID "
                       "ORDER BY count(*) DESC"));
    ASSERT_TRUE(direction);
    frmTrend *trend = OpenTrendWindow(direction->toInt());
    ASSERT_NE(trend, nullptr);
    QApplication::processEvents();
    ASSERT_EQ(main.ActiveChildWindow(), trend);
    main.ABar2_ToolClick(QStringLiteral("butTShowWaterfall"));
    QApplication::processEvents();
    const QList<frmWaterfall *> waterfalls = OpenWindowsOf<frmWaterfall>();
    ASSERT_EQ(waterfalls.size(), 1);
    frmWaterfall *w = waterfalls.first();
    auto *frame = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    ASSERT_NE(frame, nullptr);
    const QSize twips7620x4350(508, 290);
    EXPECT_EQ(frame->size(), twips7620x4350);
    EXPECT_LT(w->width(), frame->width());
    EXPECT_LT(w->height(), frame->height());

    frame->resize(700, 450);
    ASSERT_EQ(main.ActiveChildWindow(), w);
    main.ABar2_ToolClick(QStringLiteral("butWZoomDefault"));
    EXPECT_EQ(frame->size(), twips7620x4350);
}

// Both tools of the default instrument hide the shown collection settings
// windows before the dialog comes up; a window that was not shown stays so.
TEST(PlotWindowTools, TheDefaultInstrumentDialogComesUpOverHiddenCollectionSettings)
{
    DemoProgram program;
    frmMain &main = program.Main();
    const SettingsPanelKind kinds[] = {SettingsPanelKind::LumexRoute, SettingsPanelKind::BriselRoute,
                                       SettingsPanelKind::VovizE9Route, SettingsPanelKind::VadizO8Route};
    QList<QPointer<QWidget>> windows;
    for (SettingsPanelKind kind : kinds) {
        SettingsPanels *panels = TheService<SettingsPanels>(ServiceKey(kind));
        ASSERT_NE(panels, nullptr);
        windows << qobject_cast<QWidget *>(panels->SettingsPanel(true));
        ASSERT_NE(windows.last(), nullptr);
    }
    for (const char *tool : {"butSetInstrument", "butInstrument"}) {
        SCOPED_TRACE(tool);
        for (QWidget *w : windows)
            w->show();
        windows[1]->hide(); // the Brisel window was not shown
        QList<bool> shownUnderTheDialog;
        bool dialogSeen = false;
        QTimer answer;
        answer.setInterval(10);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<frmShowInstrument *>(QApplication::activeModalWidget());
            if (dialog == nullptr || dialogSeen)
                return;
            dialogSeen = true;
            for (QWidget *w : windows)
                shownUnderTheDialog << w->isVisible();
            dialog->cmdCancel->click();
        });
        answer.start();
        main.ABar2_ToolClick(QString::fromLatin1(tool));
        answer.stop();
        ASSERT_TRUE(dialogSeen);
        EXPECT_EQ(shownUnderTheDialog, (QList<bool>{false, false, false, false}));
        for (const QPointer<QWidget> &w : windows) {
            ASSERT_FALSE(w.isNull()); // hidden, not closed
            EXPECT_FALSE(w->isVisible());
        }
    }
    for (const QPointer<QWidget> &w : windows)
        delete w.data();
}

// OK in the default instrument's dialog shows the new instrument's label in
// the band at once, whole: the band takes the width its label needs.
TEST(PlotWindowTools, TheInstrumentBandShowsTheNewLabelWholeAfterOk)
{
    DemoProgram program;
    frmMain &main = program.Main();
    const qint16 instrumentBefore = ProgramSettings.DefaultInstrument;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    QToolBar *band = main.findChild<QToolBar *>(QStringLiteral("BandInstrument"));
    ASSERT_NE(band, nullptr);
    auto *label = band->findChild<QLabel *>(QStringLiteral("lblInstrument"));
    ASSERT_NE(label, nullptr);
    const struct
    {
        int option;
        const char *caption;
    } cases[] = {{3, "TREMO K8"}, {2, "TREMO K9"}, {1, "Lumex"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        bool answered = false;
        QTimer answer;
        answer.setInterval(10);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<frmShowInstrument *>(QApplication::activeModalWidget());
            if (dialog == nullptr || answered)
                return;
            answered = true;
            dialog->optInstrument[c.option]->click();
            QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
        });
        answer.start();
        main.ABar2_ToolClick(QStringLiteral("butSetInstrument"));
        answer.stop();
        ASSERT_TRUE(answered);
        QApplication::processEvents();
        EXPECT_EQ(label->text(), QString::fromLatin1(c.caption));
        EXPECT_TRUE(label->isVisible());
        EXPECT_GE(band->width(), band->sizeHint().width());
        // No "»" extension: every tool of the band is shown in it.
        for (auto *extension : band->findChildren<QToolButton *>(QStringLiteral("qt_toolbar_ext_button")))
            EXPECT_FALSE(extension->isVisible());
    }
    ProgramSettings.DefaultInstrument = instrumentBefore;
}

namespace {

// The machine plots of the fan (trend and spectrum windows in pairs) opened
// by View > Machine plots, and the band view: both sets of windows open.
void PlotToolsOpenBothSets(frmMain &main)
{
    PlotToolsShowFanPlots(main);
    ASSERT_FALSE(OpenWindowsOf<frmTrend>().isEmpty());
    main.ABar2_ToolClick(QStringLiteral("butVBandView"));
    QApplication::processEvents();
    ASSERT_EQ(OpenWindowsOf<frmBandView>().size(), 1);
}

// Esc pressed in the window in front (a message box it shows first is
// answered with its Esc too).
void PlotToolsEscape(QWidget *window)
{
    QWidget *target = QApplication::focusWidget() && window->isAncestorOf(QApplication::focusWidget())
                          ? QApplication::focusWidget()
                          : window;
    QTest::keyClick(target, Qt::Key_Escape);
}

} // namespace

// The tools and Window entries that follow the open windows stay as they
// are when a window that the program opens over them closes again: with the
// machine plots and the band view open and a trend window in front, each
// window of the menus opened by its command and closed by its Esc (or its
// close box) leaves "Arrange machine plots", "Arrange Band view", the
// Notepad tool and the window in front as they were. (Change database and
// the route filter refresh the whole bar afterwards, and Optional Settings'
// Ok closes every window: they are not rows here.) Then the list view opens
// and closes beside them, and the plot windows themselves close.
TEST(PlotWindowTools, ClosingAWindowLeavesTheToolsOfTheOpenWindows)
{
    DemoProgram program;
    frmMain &main = program.Main();
    ASSERT_TRUE(CurrentDatabase.IsOpen);
    PlotToolsOpenBothSets(main);
    CommandBar *bar = main.ABar2();
    QAction *plots = bar->ToolAction(QStringLiteral("popWindow"), QStringLiteral("butWArrMachinePlots"));
    QAction *bands = bar->ToolAction(QStringLiteral("popWindow"), QStringLiteral("butWArrBandView"));
    ASSERT_NE(plots, nullptr);
    ASSERT_NE(bands, nullptr);
    frmTrend *trend = OpenWindowsOf<frmTrend>().first();
    main.MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(trend->parentWidget()));
    QApplication::processEvents();
    ASSERT_EQ(main.ActiveChildWindow(), trend);
    const QString tools = QStringLiteral("bandToolSpectru");
    const QString notepad = QStringLiteral("butNotepad");
    ASSERT_TRUE(bar->IsEnabled(tools, notepad));
    ASSERT_TRUE(plots->isVisible());
    ASSERT_TRUE(bands->isVisible());

    const struct
    {
        const char *tool;
        const char *window;
    } rows[] = {
        {"butDMaintenanceDatabase", "frmMaintenance"},
        {"butDRegistration", "frmRegister"},
        {"butDCreate", "frmCreateDatabase"},
        {"butDRouteEdit", "frmRouteEdit"},
        {"butDFilterEdit", "frmRouteEdit"},
        {"butSetInstrument", "frmShowInstrument"},
        {"butSetTemplate", "frmTemplate"},
        {"butSetBearingLibrary", "frmBearingLibrary"},
        {"butSetInspCode", "frmRouteInspectionCode"},
        {"butSetOptions", "frmOption"},
        {"ButManualPointRoute", "frmMainViewRoute"},
        {"butRUnmeasured", "frmReportUnmeasured"},
        {"butRDiag", "frmDiag"},
        {"butRJobReport", "frmJobReport"},
        {"butTotalReport", "frmReportTotal"},
        {"butRMachineReport", "frmHistoryReport"},
        {"butRMachineDesc", "frmMachineReport"},
        {"butVSelection", "frmViewLoad"},
        {"butHAbout", "frmAbout"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tool);
        // Every time the window is seen shown, Esc; a window that Esc leaves
        // open (its Part gives Esc nothing) is closed by its close box.
        bool seen = false;
        bool busy = false;
        QTimer poll;
        poll.setInterval(50);
        auto closeShown = [&] {
            if (busy)
                return;
            busy = true;
            const auto done = qScopeGuard([&busy] { busy = false; });
            // A question the window asks on its way out is answered by Esc.
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                box->reject();
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (!w->isVisible() || qstrcmp(w->metaObject()->className(), row.window) != 0)
                    continue;
                seen = true;
                QPointer<QWidget> shown(w);
                PlotToolsEscape(w);
                if (shown && shown->isVisible())
                    shown->close();
            }
        };
        QObject::connect(&poll, &QTimer::timeout, closeShown);
        poll.start();
        main.ABar2_ToolClick(QString::fromLatin1(row.tool));
        QApplication::processEvents();
        closeShown();
        poll.stop();
        QApplication::processEvents();
        EXPECT_TRUE(seen) << row.window;
        EXPECT_TRUE(plots->isVisible());
        EXPECT_TRUE(bands->isVisible());
        EXPECT_EQ(main.ActiveChildWindow(), trend);
        EXPECT_TRUE(bar->IsEnabled(tools, notepad));
    }

    // View > List view opened beside them and closed again: only its own
    // tools follow it.
    main.ABar2_ToolClick(QStringLiteral("butVListView"));
    QApplication::processEvents();
    ASSERT_EQ(OpenWindowsOf<frmListView>().size(), 1);
    EXPECT_TRUE(plots->isVisible());
    EXPECT_TRUE(bands->isVisible());
    EXPECT_TRUE(bar->IsEnabled(tools, notepad));
    ASSERT_TRUE(UnloadWindow(OpenWindowsOf<frmListView>().first()));
    QApplication::processEvents();
    EXPECT_TRUE(OpenWindowsOf<frmListView>().isEmpty());
    EXPECT_TRUE(plots->isVisible());
    EXPECT_TRUE(bands->isVisible());

    // The machine plots closed, trend by trend (each takes its spectrum
    // along, the last spectrum window among them): the band view's entry
    // stays; the machine plots' goes with their last window.
    const QList<frmTrend *> trends = OpenWindowsOf<frmTrend>();
    for (frmTrend *t : trends) {
        ASSERT_TRUE(UnloadWindow(t));
        QApplication::processEvents();
        EXPECT_TRUE(bands->isVisible());
    }
    EXPECT_TRUE(OpenWindowsOf<frmSpectru>().isEmpty());
    EXPECT_FALSE(plots->isVisible());
    // A spectrum window of its own, opened and closed: the spectrum tools
    // go grey, the band view's entry stays.
    const auto id = CurrentDatabase.Connection->SelectValue(
        QStringLiteral("SELECT DataID FROM Data WHERE FlagByte = 0 ORDER BY MeasDate DESC"));
    ASSERT_TRUE(id);
    ASSERT_TRUE(RunCommand(QStringLiteral("OpenSpectrumWindow"), id->toInt()));
    QApplication::processEvents();
    ASSERT_EQ(OpenWindowsOf<frmSpectru>().size(), 1);
    ASSERT_TRUE(UnloadWindow(OpenWindowsOf<frmSpectru>().first()));
    QApplication::processEvents();
    EXPECT_TRUE(bands->isVisible());
    for (const char *tool : {"butNotepad", "butDefectList", "butFrequencyList", "butFineSpeedAdjust"})
        EXPECT_FALSE(bar->IsEnabled(tools, QString::fromLatin1(tool))) << tool;
}

// Band view > a band's row in its list > Show Trend: the band trend window
// comes up in front with its trend drawn, and the Notepad tool is offered
// once every activation of it is handled.
TEST(PlotWindowTools, TheBandTrendShownFromTheBandListOffersTheNotepad)
{
    DemoProgram program;
    frmMain &main = program.Main();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    DbConnection &db = *CurrentDatabase.Connection;
    const auto direction =
        FindDirectionByNames(db, QStringLiteral("Cooling Water Pump"), QStringLiteral("Pump DE"), QStringLiteral("H"));
    ASSERT_TRUE(direction.has_value());
    DirectionPath path;
    ASSERT_TRUE(GetDirectionPath(db, *direction, path));
    ASSERT_TRUE(SaveNarrowBands(db, {*direction}, OneTimesBand()));
    main.ABar2_ToolClick(QStringLiteral("butVBandView"));
    frmBandView *view = frmBandView::Open();
    ASSERT_NE(view, nullptr);
    frmBandList *list = view->BandList();
    ASSERT_NE(list, nullptr);
    QTreeWidget *tree = view->Tree();
    for (const QString &key : {QStringLiteral("I%1").arg(path.PlantID), QStringLiteral("M%1").arg(path.MachineID),
                               QStringLiteral("S%1").arg(path.PointID)}) {
        QTreeWidgetItem *item = FindTreeNode(tree, key);
        ASSERT_NE(item, nullptr) << key.toStdString();
        tree->scrollToItem(item);
        QApplication::processEvents();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
        item->setExpanded(true);
    }
    ASSERT_TRUE(ClickFirstBandRow(list));
    main.MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(list->parentWidget()));
    QTRY_COMPARE(main.ActiveChildWindow(), list);
    main.ABar2_ToolClick(QStringLiteral("butBShowTrend"));
    const QList<frmBandTrend *> trends = OpenWindowsOf<frmBandTrend>();
    ASSERT_EQ(trends.size(), 1);
    frmBandTrend *trend = trends.first();
    QTRY_COMPARE(main.ActiveChildWindow(), trend);
    ASSERT_GT(trend->Series().Count, 0);
    QTest::qWait(100); // every activation of the window handled
    EXPECT_TRUE(main.ABar2()->IsEnabled(QStringLiteral("bandToolSpectru"), QStringLiteral("butNotepad")));
    // Once more, from the list and back.
    main.MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(list->parentWidget()));
    QTRY_COMPARE(main.ActiveChildWindow(), list);
    main.MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(trend->parentWidget()));
    QTRY_COMPARE(main.ActiveChildWindow(), trend);
    QTest::qWait(100);
    EXPECT_TRUE(main.ABar2()->IsEnabled(QStringLiteral("bandToolSpectru"), QStringLiteral("butNotepad")));
}
