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
#include "database/currentdatabase.h"

#include <QAction>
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

} // namespace

TEST(PlotWindowTools, ArrangeMachinePlotsStaysUntilTheLastPlotWindowOfTheSetCloses)
{
    DemoProgram program;
    frmMain &main = program.Main();
    ASSERT_TRUE(CurrentDatabase.IsOpen);
    QAction *arrange = main.ABar2()->ToolAction(QStringLiteral("popWindow"), QStringLiteral("butWArrMachinePlots"));
    ASSERT_NE(arrange, nullptr);
    EXPECT_FALSE(arrange->isVisible());

    main.ABar2_ToolClick(QStringLiteral("butVMachinePlots"));
    QApplication::processEvents();
    const auto launchers = main.findChildren<frmTrendSpecView *>(); // owned by the main window
    ASSERT_EQ(launchers.size(), 1);
    frmTrendSpecView *launcher = launchers.first();
    // Down to the fan through the tree, as clicks take it.
    for (const char *name : {"Demo Plant", "Supply Fan F-201"}) {
        QTreeWidgetItem *node = PlotToolsNode(launcher->Tree(), QString::fromLatin1(name));
        ASSERT_NE(node, nullptr) << name;
        launcher->Tree()->setCurrentItem(node);
        launcher->tvTreeView_NodeClick();
    }
    ASSERT_GE(launcher->ListKeys().size(), 2);
    launcher->cmdShow_Click();
    QApplication::processEvents();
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
