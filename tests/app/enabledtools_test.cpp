// Every tool the command bar offers has a routine that runs, with the plant's
// windows open: no tool is enabled only to do nothing.
#include "app/commanddispatch.h"
#include "app/commandlayout.h"
#include "app/commandregistration.h"
#include "app/startup.h"
#include "app/ui/commandbar.h"
#include "app/ui/frmgap.h"
#include "app/ui/frmmain.h"
#include "common/inisettings.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/settingsstore.h"
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "machine/ui/frmeditangle.h"
#include "machine/ui/frmlistspec.h"
#include "reports/ui/frmnotepad.h"
#include "routes/manual/ui/frmMETrend.h"
#include "trend/ui/frmbandtrend.h"
#include "trend/ui/frmrunout.h"
#include "trend/ui/frmbandlist.h"
#include "trend/ui/frmtrend.h"
#include "trend/ui/frmtrendlist.h"
#include "trend/ui/frmwaterfall.h"
#include "spectrum/ui/frmspectru.h"
#include "spectrum/ui/spectrumwindows.h"
#include "trend/ui/trendwindows.h"
#include "views/ui/frmGWEGraphEditor.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include "machine/ui/frmbearinglibrary.h"
#include <QTableWidget>
#include <QTreeWidget>
#include <QLabel>
#include <QToolButton>
#include <gtest/gtest.h>
#include <functional>
#include <vector>

namespace {

class EnabledTools : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterAllCommands();
        main = std::make_unique<frmMain>();
        main->WaitHalfSecond = [] {};
        RunStartupSequence({});
        ASSERT_TRUE(CurrentDatabase.IsOpen);
        const auto id = CurrentDatabase.Connection->SelectValue(
            QStringLiteral("SELECT DataID FROM Data WHERE FlagByte = 0 ORDER BY MeasDate DESC"));
        ASSERT_TRUE(id);
        spectrumId = id->toInt();
    }
    void TearDown() override
    {
        main->CloseAllWindows();
        main.reset();
        CloseCurrentDatabase();
    }

    // The enabled clickable tools whose action could not run now.
    QStringList EnabledWithoutRoutine(const QString &onlyBand = QString())
    {
        if (onlyBand.isEmpty())
            main->UpdateCommandBarState();
        QStringList idle;
        CommandBar *bar = main->ABar2();
        for (const ToolLayout &t : CommandTools()) {
            if (!onlyBand.isEmpty() && !t.band.startsWith(onlyBand))
                continue;
            const bool clickable =
                t.kind == ToolKind::Command || t.kind == ToolKind::Button || t.kind == ToolKind::DropDown;
            if (!clickable || !bar->IsEnabled(t.band, t.name))
                continue;
            const DispatchRow *row = FindDispatchRow(t.name);
            const bool runs = row != nullptr &&
                              (row->kind != DispatchKind::Nothing || t.kind == ToolKind::DropDown) &&
                              IsDispatchActionAvailable(*row, main->ActiveChildWindow());
            if (!runs)
                idle << t.band + QLatin1Char('/') + t.name;
        }
        return idle;
    }

    qint64 GraphCount(const char *sql)
    {
        auto v = CurrentDatabase.Connection->SelectValue(QLatin1String(sql));
        return v ? v->toLongLong() : -1;
    }

    std::unique_ptr<frmMain> main;
    qint32 spectrumId = 0;
};

// A right click on the plot of `spectrum`, its pop-up menu closed again once
// it has been prepared.
void PopUpPlotMenu(frmSpectru *spectrum)
{
    QTimer::singleShot(0, [] {
        if (QWidget *menu = QApplication::activePopupWidget())
            menu->close();
    });
    const SpectrumPlotGeometry &g = spectrum->Drawing().Geometry;
    spectrum->picSpectru_MouseDown(2, 0, g.MarginLeft + 1000, g.MarginTop + 1000);
}

} // namespace

TEST_F(EnabledTools, EveryEnabledToolHasARoutineWhateverWindowIsActive)
{
    EXPECT_TRUE(EnabledWithoutRoutine().isEmpty()) << EnabledWithoutRoutine().join(QLatin1Char(' ')).toStdString();

    frmSpectru *spectrum = OpenSpectrumWindow(SpectrumPlotKind::Spectrum, spectrumId);
    ASSERT_EQ(main->ActiveChildWindow(), spectrum);
    EXPECT_TRUE(EnabledWithoutRoutine().isEmpty()) << EnabledWithoutRoutine().join(QLatin1Char(' ')).toStdString();

    ASSERT_NE(OpenTrendWindow(spectrum->DirectionID()), nullptr);
    EXPECT_TRUE(EnabledWithoutRoutine().isEmpty()) << EnabledWithoutRoutine().join(QLatin1Char(' ')).toStdString();
}

TEST_F(EnabledTools, TheSpectrumToolsFollowTheActiveSpectrumWindowAndRun)
{
    CommandBar *bar = main->ABar2();
    const QString tools = QStringLiteral("bandToolSpectru");
    main->UpdateCommandBarState();
    EXPECT_FALSE(bar->IsEnabled(tools, QStringLiteral("butDefectList")));

    frmSpectru *spectrum = OpenSpectrumWindow(SpectrumPlotKind::Spectrum, spectrumId);
    main->UpdateCommandBarState();
    for (const char *tool : {"butDefectList", "butFrequencyList", "butFineSpeedAdjust"}) {
        SCOPED_TRACE(tool);
        EXPECT_TRUE(bar->IsEnabled(tools, QLatin1String(tool)));
        // The same commands of the window's pop-up menu agree.
    }
    EXPECT_TRUE(bar->IsEnabled(QStringLiteral("popSpectru"), QStringLiteral("butSDefectList")));
    // The notepad follows the data as well, once its window is registered.
    EXPECT_EQ(bar->IsEnabled(tools, QStringLiteral("butNotepad")), IsCommandRegistered(QStringLiteral("ToggleNotepad")));

    main->ABar2_ToolClick(QStringLiteral("butDefectList"));
    ASSERT_NE(frmEditAngle::Instance(false), nullptr);
    EXPECT_TRUE(frmEditAngle::Instance(false)->isVisible());
    main->ABar2_ToolClick(QStringLiteral("butFrequencyList"));
    ASSERT_NE(frmListSpec::Instance(false), nullptr);
    EXPECT_TRUE(frmListSpec::Instance(false)->isVisible());
    main->ABar2_ToolClick(QStringLiteral("butFineSpeedAdjust"));
    EXPECT_TRUE(spectrum->IsZoom());
    EXPECT_TRUE(bar->IsChecked(tools, QStringLiteral("butFineSpeedAdjust")));

    // The main cursor's modes are offered and stored.
    for (const auto &[tool, mode] : {std::pair{"butSMCPeak", MainCursorMode::Peak},
                                     std::pair{"butSMCFree", MainCursorMode::Free},
                                     std::pair{"butSMCLineFrec", MainCursorMode::Line}}) {
        SCOPED_TRACE(tool);
        EXPECT_TRUE(bar->IsEnabled(QStringLiteral("popSSubMainCursor"), QLatin1String(tool)));
        main->ABar2_ToolClick(QLatin1String(tool));
        EXPECT_EQ(UserSettings::Instance().Get(UserKey::MainCursorMove), mode);
    }

    // A window without data offers none of them.
    OpenSpectrumWindow(SpectrumPlotKind::Spectrum, 0);
    main->UpdateCommandBarState();
    EXPECT_FALSE(bar->IsEnabled(tools, QStringLiteral("butDefectList")));
    EXPECT_FALSE(bar->IsEnabled(tools, QStringLiteral("butFineSpeedAdjust")));
}

// The graphic overview editor through the main window: the opener, and the
// tools of its menus through their dispatch rows.
TEST_F(EnabledTools, TheGraphEditorsMenuToolsReachTheOpenEditorOnly)
{
    // No editor: the tools do nothing.
    main->ABar2_ToolClick(QStringLiteral("butGrid"));
    main->ABar2_ToolClick(QStringLiteral("butLarge"));
    EXPECT_EQ(frmGWEGraphEditor::Open(), nullptr);

    main->UpdateCommandBarState();
    EXPECT_TRUE(main->ABar2()->IsEnabled(QStringLiteral("popDataBase"), QStringLiteral("butGraphViewEditor")));
    main->ABar2_ToolClick(QStringLiteral("butGraphViewEditor"));
    frmGWEGraphEditor *editor = frmGWEGraphEditor::Open();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(editor->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(main->ABar2()->Caption(QStringLiteral("popSize"), QStringLiteral("butMedium")), QStringLiteral("Medium"));

    // Tag the first plant, then the label size and the line width through their tools.
    QTreeWidgetItem *root = editor->TvData()->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    ASSERT_GT(root->childCount(), 0);
    QTreeWidgetItem *plant = root->child(0);
    editor->TvData()->setCurrentItem(plant);
    editor->TvData_NodeClick(plant);
    plant->setCheckState(0, Qt::Checked);
    QApplication::processEvents();
    ASSERT_EQ(GraphCount("SELECT COUNT(*) FROM GPlant"), 1);
    EXPECT_TRUE(main->ABar2()->IsEnabled(QStringLiteral("popGWETags"), QStringLiteral("butGWECaption")));

    main->ABar2_ToolClick(QStringLiteral("butLarge"));
    EXPECT_EQ(GraphCount("SELECT GPLabelSize FROM GraphDatabase"), 3);
    EXPECT_TRUE(main->ABar2()->IsChecked(QStringLiteral("popSize"), QStringLiteral("butLarge")));
    main->ABar2_ToolClick(QStringLiteral("butLine2"));
    EXPECT_EQ(GraphCount("SELECT GGSpLong FROM GraphDatabase"), 2);
    main->ABar2_ToolClick(QStringLiteral("butGrid"));
    EXPECT_TRUE(editor->GridShown());
    EXPECT_TRUE(main->ABar2()->IsChecked(QStringLiteral("popPicture2"), QStringLiteral("butGrid")));

    // The colour menu under the tag menu colours the selected tag's background
    // (the editor's menu buttons set the target, then pop the band up).
    ColorMenuTarget = 1;
    main->ABar2_ToolClick(QStringLiteral("miClr13"));
    EXPECT_EQ(GraphCount("SELECT GPBackStyle FROM GPlant"), 1);
    EXPECT_EQ(GraphCount("SELECT GPBackColor FROM GPlant"), 0x008000);
    // Under the picture menu, the pointer lines.
    ColorMenuTarget = 2;
    main->ABar2_ToolClick(QStringLiteral("miClrAuto"));
    EXPECT_EQ(GraphCount("SELECT GPIsLine FROM GraphDatabase"), 0);
    delete editor;
}

// The copy-to-word tools of the plot windows need the print preview only,
// which the program provides; the quick view's spreadsheet report needs its
// machine choice and the spreadsheet export, both provided too.
TEST_F(EnabledTools, TheWordAndSpreadsheetToolsOfThePlotWindowsAndTheQuickView)
{
    CommandBar *bar = main->ABar2();
    auto enabled = [&](const char *band, const char *tool) {
        main->UpdateCommandBarState();
        return bar->IsEnabled(QLatin1String(band), QLatin1String(tool));
    };
    EXPECT_TRUE(enabled("popReport", "butRWhole"));
    main->ShowAsChildWindow(new frmTrend);
    EXPECT_TRUE(enabled("popTCopy", "butTCopy2Word"));
    main->ShowAsChildWindow(new frmBandTrend);
    EXPECT_TRUE(enabled("popTCopy", "butTCopy2Word"));
    main->ShowAsChildWindow(new frmMETrend);
    EXPECT_TRUE(enabled("popTCopy", "butTCopy2Word"));
    main->ShowAsChildWindow(new frmRunOut);
    EXPECT_TRUE(enabled("popCDCopy", "butCDCopy2Word"));

    EXPECT_FALSE(enabled("popReport", "butExcelReport")) << "no quick view";
    ASSERT_TRUE(RunCommand(QStringLiteral("ShowQuickView")));
    EXPECT_TRUE(enabled("popReport", "butExcelReport"));
}

TEST_F(EnabledTools, TheSpectrumPopupOffersOnlyToolsThatRunAndOpensTheBearingLibrary)
{
    frmSpectru *spectrum = OpenSpectrumWindow(SpectrumPlotKind::Spectrum, spectrumId);
    ASSERT_NE(spectrum, nullptr);
    main->UpdateCommandBarState();
    // The pop-up is prepared and shown as a right click does; it closes at once.
    QTimer::singleShot(0, [] {
        if (QWidget *menu = QApplication::activePopupWidget())
            menu->close();
    });
    const SpectrumPlotGeometry &g = spectrum->Drawing().Geometry;
    spectrum->picSpectru_MouseDown(2, 0, g.MarginLeft + 1000, g.MarginTop + 1000);
    EXPECT_TRUE(EnabledWithoutRoutine(QStringLiteral("popS")).isEmpty())
        << EnabledWithoutRoutine(QStringLiteral("popS")).join(QLatin1Char(' ')).toStdString();

    CommandBar *bar = main->ABar2();
    ASSERT_TRUE(bar->IsEnabled(QStringLiteral("popSpectru"), QStringLiteral("butSBearingLibrary")));
    main->ABar2_ToolClick(QStringLiteral("butSBearingLibrary"));
    frmBearingLibrary *library = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *l = qobject_cast<frmBearingLibrary *>(w); l != nullptr && l->isVisible())
            library = l;
    ASSERT_NE(library, nullptr);
    library->close();
}

// The plot-window commands are offered exactly while a window they act on is
// the active child window, and a click on a tool that is not offered runs nothing.
TEST_F(EnabledTools, ThePlotWindowCommandsAreOfferedWhileTheirWindowIsInFront)
{
    const QStringList spectrumTools = {
        QStringLiteral("butSGrid"), QStringLiteral("butSShowBaseline"), QStringLiteral("butSBearingLibrary"),
        QStringLiteral("butSShowTrend"), QStringLiteral("butSShowMachineDesc"), QStringLiteral("butSShowPicture"),
        QStringLiteral("butSH0"), QStringLiteral("butSH5"), QStringLiteral("butSS2"),
        QStringLiteral("butSSincroCursor"), QStringLiteral("butSLinkLevelGlobal"),
        QStringLiteral("butSLinkLevelMachine"), QStringLiteral("butSLinkLevelPoint"),
        QStringLiteral("butSLinkLevelDirection"), QStringLiteral("butSSameAmlitude"),
        QStringLiteral("butSSameFrequency"), QStringLiteral("butSSameBoth"), QStringLiteral("butSRPMHZ"),
        QStringLiteral("butSShaftSpeedSaved"), QStringLiteral("butSShaftSpeedCalculated"),
        QStringLiteral("butSShaftSpeedMeasured"), QStringLiteral("butSShaftSpeedDefined"),
        QStringLiteral("butSShaftSpeedAll"), QStringLiteral("butSShaftSpeedSingle"),
        QStringLiteral("butSShaftSpeedMeasuredShow"), QStringLiteral("butSShaftSpeedMeasuredSave")};
    const QStringList trendTools = {QStringLiteral("butTShowMachineDesc"), QStringLiteral("butTShowPicture"),
                                    QStringLiteral("butWShowMachineDesc"), QStringLiteral("butWShowPicture"),
                                    QStringLiteral("butWENShowMachineDesc"), QStringLiteral("butWENShowPicture")};
    const QStringList listTools = {QStringLiteral("butLShowMachineDesc")};
    const QStringList bandListTools = {QStringLiteral("butBShowMachineDesc")};
    const QStringList none;
    struct Front
    {
        const char *name;
        std::function<QObject *()> open; // null: no child window
        const QStringList &offered;
    };
    const Front fronts[] = {
        {"none", nullptr, none},
        {"frmSpectru", [&]() -> QObject * { return OpenSpectrumWindow(SpectrumPlotKind::Spectrum, spectrumId); },
         spectrumTools},
        {"frmTrend", [] { return new frmTrend; }, trendTools},
        {"frmMETrend", [] { return new frmMETrend; }, trendTools},
        {"frmBandTrend", [] { return new frmBandTrend; }, trendTools},
        {"frmWaterfall", [] { return new frmWaterfall; }, trendTools},
        {"frmWaterfallENV", [] { return new frmWaterfallENV; }, trendTools},
        {"frmTrendList", [] { return new frmTrendList; }, listTools},
        {"frmBandList", [] { return new frmBandList; }, bandListTools},
        {"frmRunOut", [] { return new frmRunOut; }, none},
    };
    auto bandOf = [](const QString &tool) {
        for (const ToolLayout &t : CommandTools())
            if (t.name == tool)
                return t.band;
        return QString();
    };
    CommandBar *bar = main->ABar2();
    for (const Front &front : fronts) {
        SCOPED_TRACE(front.name);
        if (front.open) {
            QObject *w = front.open();
            if (main->ActiveChildWindow() != w)
                main->ShowAsChildWindow(w);
            ASSERT_EQ(main->ActiveChildWindow(), w);
        }
        main->UpdateCommandBarState();
        for (const QStringList *tools : {&spectrumTools, &trendTools, &listTools, &bandListTools}) {
            for (const QString &tool : *tools) {
                const QString band = bandOf(tool);
                ASSERT_FALSE(band.isEmpty()) << tool.toStdString();
                EXPECT_EQ(bar->IsEnabled(band, tool), front.offered.contains(tool)) << tool.toStdString();
            }
        }
        // With no window of theirs in front the tools' clicks run nothing.
        if (!front.offered.contains(QStringLiteral("butSSincroCursor"))) {
            const bool sameCursor = UserSettings::Instance().Get(UserKey::SpectrumSincroCursor);
            const int link = UserSettings::Instance().Get(UserKey::SpectrumLinkLevel);
            main->ABar2_ToolClick(QStringLiteral("butSSincroCursor"));
            main->ABar2_ToolClick(link == 3 ? QStringLiteral("butSLinkLevelGlobal") : QStringLiteral("butSLinkLevelMachine"));
            EXPECT_EQ(UserSettings::Instance().Get(UserKey::SpectrumSincroCursor), sameCursor);
            EXPECT_EQ(UserSettings::Instance().Get(UserKey::SpectrumLinkLevel), link);
        }
    }
}

// The tools of the spectrum window's menus, clicked through the main window,
// change what they name, and the window's next pop-up shows it checked.
TEST_F(EnabledTools, TheSpectrumMenusShowTheChoicesOfTheirToolsChecked)
{
    frmSpectru *spectrum = OpenSpectrumWindow(SpectrumPlotKind::Spectrum, spectrumId);
    ASSERT_EQ(main->ActiveChildWindow(), spectrum);
    main->UpdateCommandBarState();
    auto popUp = [spectrum] { PopUpPlotMenu(spectrum); };
    UserSettings &settings = UserSettings::Instance();
    const int harmonics = SpectrumHarmonicCount, sidebands = SpectrumSidebandCount, link = SpectrumLinkLevel;
    const bool sameCursor = settings.Get(UserKey::SpectrumSincroCursor);
    struct Case
    {
        const char *tool;
        const char *band;
        const char *mark;
        std::function<bool()> chosen;
    };
    const Case cases[] = {
        {"butSGrid", "popSpectru", "butSGrid", [&] { return spectrum->ShowGrid(); }},
        {"butSShowBaseline", "popSpectru", "butSShowBaseline", [&] { return spectrum->ShowBaseline(); }},
        {"butSSincroCursor", "popSAparence", "butSSincroCursor",
         [&] { return settings.Get(UserKey::SpectrumSincroCursor); }},
        {"butSLinkLevelPoint", "popSLinkLevel", "butSLinkLevelPoint", [] { return SpectrumLinkLevel == 2; }},
        {"butSLinkLevelMachine", "popSLinkLevel", "butSLinkLevelMachine", [] { return SpectrumLinkLevel == 3; }},
        {"butSLinkLevelDirection", "popSLinkLevel", "butSLinkLevelDirection", [] { return SpectrumLinkLevel == 1; }},
        {"butSLinkLevelGlobal", "popSLinkLevel", "butSLinkLevelGlobal", [] { return SpectrumLinkLevel == 0; }},
        {"butSH3", "popSHarmonics", "butSH3", [] { return SpectrumHarmonicCount == 3; }},
        {"butSS4", "popSSidebands", "butSS4", [] { return SpectrumSidebandCount == 4; }},
    };
    CommandBar *bar = main->ABar2();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tool);
        const bool before = c.chosen();
        ASSERT_TRUE(bar->IsEnabled(QLatin1String(c.band), QLatin1String(c.tool)));
        main->ABar2_ToolClick(QLatin1String(c.tool));
        EXPECT_NE(c.chosen(), before);
        popUp();
        EXPECT_EQ(bar->IsChecked(QLatin1String(c.band), QLatin1String(c.mark)), c.chosen());
    }
    // The unit tool names the unit it switches to.
    const bool inHz = FrequencyInHz();
    main->ABar2_ToolClick(QStringLiteral("butSRPMHZ"));
    EXPECT_EQ(FrequencyInHz(), !inHz);
    popUp();
    EXPECT_EQ(bar->Caption(QStringLiteral("popSpectru"), QStringLiteral("butSRPMHZ")), inHz ? HzText() : RpmText());
    main->ABar2_ToolClick(QStringLiteral("butSRPMHZ"));

    SpectrumHarmonicCount = harmonics;
    SpectrumSidebandCount = sidebands;
    SpectrumLinkLevel = link;
    settings.Set(UserKey::SpectrumHarmonicCount, harmonics);
    settings.Set(UserKey::SpectrumSidebandCount, sidebands);
    settings.Set(UserKey::SpectrumLinkLevel, link);
    settings.Set(UserKey::SpectrumSincroCursor, sameCursor);
}

// Texts a user typed into the settings file: the same-cursor tool is checked by
// the text "1" alone; a cursor mode byte of no mode checks none of the three,
// a text that is no byte checks the peak mode.
TEST_F(EnabledTools, TheSpectrumMenusReadHandEditedSameCursorAndModeTexts)
{
    frmSpectru *spectrum = OpenSpectrumWindow(SpectrumPlotKind::Spectrum, spectrumId);
    ASSERT_EQ(main->ActiveChildWindow(), spectrum);
    auto popUp = [spectrum] { PopUpPlotMenu(spectrum); };
    CommandBar *bar = main->ABar2();
    const struct
    {
        const char *sameCursor;
        bool checked;
    } same[] = {{"1", true}, {"", false}, {"01", false}, {" 1", false}, {"yes", false}, {"0", false}};
    for (const auto &c : same) {
        SCOPED_TRACE(c.sameCursor);
        SaveSetting(QStringLiteral("Spectrum"), QStringLiteral("SincroCursor"), QString::fromLatin1(c.sameCursor));
        popUp();
        EXPECT_EQ(bar->IsChecked(QStringLiteral("popSAparence"), QStringLiteral("butSSincroCursor")), c.checked);
    }
    const struct
    {
        const char *mode;
        const char *checked; // nullptr: none
    } modes[] = {{"0", "butSMCPeak"}, {"1", "butSMCLineFrec"}, {"2", "butSMCFree"}, {"1.6", "butSMCFree"},
                 {"5", nullptr},      {"255", nullptr},          {"abc", "butSMCPeak"}, {"", "butSMCPeak"},
                 {"256", "butSMCPeak"}};
    for (const auto &c : modes) {
        SCOPED_TRACE(c.mode);
        SaveSetting(QStringLiteral("Spectrum"), QStringLiteral("MainCursorMove"), QString::fromLatin1(c.mode));
        popUp();
        for (const char *tool : {"butSMCPeak", "butSMCLineFrec", "butSMCFree"})
            EXPECT_EQ(bar->IsChecked(QStringLiteral("popSSubMainCursor"), QLatin1String(tool)),
                      c.checked != nullptr && qstrcmp(c.checked, tool) == 0)
                << tool;
    }
    SaveSetting(QStringLiteral("Spectrum"), QStringLiteral("SincroCursor"), QStringLiteral("1"));
    SaveSetting(QStringLiteral("Spectrum"), QStringLiteral("MainCursorMove"), QStringLiteral("1"));
}

// The gap box refills the frequency list of the last spectrum window with the
// new gap; a click at a limit changes nothing and refills nothing.
// The gap box's caption, text, unit and arrows, as the main window shows
// them: greyed until a spectrum window with data is in front, and greyed
// again in front of one without data.
TEST_F(EnabledTools, TheGapBoxsWordsAndArrowsFollowTheDataOfTheSpectrumInFront)
{
    main->UpdateCommandBarState();
    frmGap *gap = main->GapWindow();
    const QList<QWidget *> controls{gap->Label1, gap->Text2, gap->Label2, gap->cmdUp, gap->cmdDown};
    const auto enabled = [&controls](bool on) {
        for (QWidget *w : controls)
            EXPECT_EQ(w->isEnabled(), on) << w->objectName().toStdString();
    };
    enabled(false);
    OpenSpectrumWindow(SpectrumPlotKind::Spectrum, spectrumId);
    main->UpdateCommandBarState();
    enabled(true);
    OpenSpectrumWindow(SpectrumPlotKind::Spectrum, 0);
    main->UpdateCommandBarState();
    enabled(false);
}

TEST_F(EnabledTools, TheGapBoxRefillsTheListOfTheLastSpectrumWindow)
{
    frmSpectru *spectrum = OpenSpectrumWindow(SpectrumPlotKind::Spectrum, spectrumId);
    ASSERT_EQ(LastSpectrumWindow(), spectrum);
    frmGap *gap = main->GapWindow();
    // The list shown, as the user sees it (a hidden list is filled when it is shown).
    frmListSpec::Instance()->show();
    QTableWidget *list = frmListSpec::Instance()->Grid1;
    const float before = FrequencyGap;
    const qint32 storedBefore = UserSettings::Instance().Get(UserKey::GapValue);
    FrequencyGap = 2.5F;
    list->setRowCount(0);
    gap->StepUp(); // at the upper limit
    EXPECT_EQ(list->rowCount(), 0);
    gap->StepDown();
    EXPECT_FLOAT_EQ(FrequencyGap, 2.375F);
    EXPECT_GT(list->rowCount(), 0);
    EXPECT_EQ(gap->Text2->text(), GapText(2.375F, FrequencyInHz()));

    // The last spectrum window closed: stored, nothing refilled, and the
    // box's text keeps its value until a spectrum window refreshes its lists.
    delete spectrum;
    list->setRowCount(0);
    gap->cmdDown->click();
    EXPECT_EQ(UserSettings::Instance().Get(UserKey::GapValue), 22500);
    EXPECT_EQ(list->rowCount(), 0);
    EXPECT_EQ(gap->Text2->text(), GapText(2.375F, FrequencyInHz()));
    frmSpectru *again = OpenSpectrumWindow(SpectrumPlotKind::Spectrum, spectrumId);
    ASSERT_EQ(LastSpectrumWindow(), again);
    EXPECT_EQ(gap->Text2->text(), GapText(2.25F, FrequencyInHz()));
    frmListSpec::Instance()->close();
    FrequencyGap = before;
    UserSettings::Instance().Set(UserKey::GapValue, storedBefore);
}

namespace {
// A click on a command-bar tool, as the bar's own action is triggered.
void ClickTool(CommandBar *bar, const char *band, const char *tool)
{
    QAction *action = bar->ToolAction(QString::fromLatin1(band), QString::fromLatin1(tool));
    ASSERT_NE(action, nullptr) << tool;
    ASSERT_TRUE(action->isEnabled()) << tool;
    action->trigger();
}

// The frequency list and the defect-frequency toolbox: their tool on the
// spectrum tool bar, their tool on the spectrum pop-up, and the open window.
struct ListToolCase
{
    const char *tool, *popupTool;
    std::function<QWidget *()> window;
};

std::vector<ListToolCase> ListToolCases()
{
    return {
        {"butFrequencyList", "butSFrequencyList", [] { return static_cast<QWidget *>(frmListSpec::Instance(false)); }},
        {"butDefectList", "butSDefectList", [] { return static_cast<QWidget *>(frmEditAngle::Instance(false)); }},
    };
}
} // namespace

// The tool that opens the frequency list or the defect-frequency toolbox is
// checked as the window opens, before any activation of it.
TEST_F(EnabledTools, TheListToolsAreCheckedAsTheirWindowsOpen)
{
    frmSpectru *spectrum = OpenSpectrumWindow(SpectrumPlotKind::Spectrum, spectrumId);
    ASSERT_NE(spectrum, nullptr);
    main->UpdateCommandBarState();
    CommandBar *bar = main->ABar2();
    const std::vector<ListToolCase> cases = ListToolCases();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tool);
        const QString tool = QString::fromLatin1(c.tool), popupTool = QString::fromLatin1(c.popupTool);
        for (const char *band : {"bandToolSpectru", "popSpectru"}) {
            SCOPED_TRACE(band);
            ASSERT_TRUE(c.window() == nullptr || !c.window()->isVisible());
            ASSERT_FALSE(bar->IsChecked(QStringLiteral("bandToolSpectru"), tool));
            ClickTool(bar, band, QString::fromLatin1(band) == QLatin1String("popSpectru") ? c.popupTool : c.tool);
            // No event handled yet: the window has not been activated.
            QWidget *window = c.window();
            ASSERT_NE(window, nullptr);
            ASSERT_TRUE(window->isVisible());
            EXPECT_NE(QApplication::activeWindow(), window);
            EXPECT_TRUE(bar->IsChecked(QStringLiteral("bandToolSpectru"), tool));
            EXPECT_TRUE(bar->IsChecked(QStringLiteral("popSpectru"), popupTool));
            window->close();
            ASSERT_TRUE(QTest::qWaitFor([&] { return c.window() == nullptr; }));
            EXPECT_FALSE(bar->IsChecked(QStringLiteral("bandToolSpectru"), tool));
        }
    }
}

// The frequency list and the defect-frequency toolbox check both their tools
// (the spectrum tool bar's and the spectrum pop-up's) whenever they are
// activated, and clear them when they close, by the tool or by their own close.
TEST_F(EnabledTools, TheListWindowsCheckTheirToolsWhileOpen)
{
    main->resize(1000, 700);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    frmSpectru *spectrum = OpenSpectrumWindow(SpectrumPlotKind::Spectrum, spectrumId);
    ASSERT_NE(spectrum, nullptr);
    main->UpdateCommandBarState();
    CommandBar *bar = main->ABar2();
    const std::vector<ListToolCase> cases = ListToolCases();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tool);
        const QString tool = QString::fromLatin1(c.tool), popupTool = QString::fromLatin1(c.popupTool);
        auto checked = [&] {
            return std::pair{bar->IsChecked(QStringLiteral("bandToolSpectru"), tool),
                             bar->IsChecked(QStringLiteral("popSpectru"), popupTool)};
        };
        EXPECT_EQ(checked(), std::pair(false, false));

        // Clicks the tool, then activates the window it shows.
        QWidget *window = nullptr;
        auto open = [&](const char *band, const char *name) {
            ClickTool(bar, band, name);
            window = c.window();
            ASSERT_NE(window, nullptr);
            ASSERT_TRUE(window->isVisible());
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }));
        };

        // Opened by the tool bar's tool and activated: both checked.
        ASSERT_NO_FATAL_FAILURE(open("bandToolSpectru", c.tool));
        EXPECT_EQ(checked(), std::pair(true, true));
        // The command bar's state update leaves them as the window set them.
        main->UpdateCommandBarState();
        EXPECT_EQ(checked(), std::pair(true, true));

        // Closed by the tool again: both cleared.
        ClickTool(bar, "bandToolSpectru", c.tool);
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.window() == nullptr; }));
        EXPECT_EQ(checked(), std::pair(false, false));

        // Opened by the pop-up's tool, cleared when the window itself closes.
        ASSERT_NO_FATAL_FAILURE(open("popSpectru", c.popupTool));
        EXPECT_EQ(checked(), std::pair(true, true));
        window->close();
        EXPECT_EQ(checked(), std::pair(false, false));
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.window() == nullptr; }));

        // A window activated again checks them again.
        ASSERT_NO_FATAL_FAILURE(open("bandToolSpectru", c.tool));
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == main.get(); }));
        bar->SetChecked(QStringLiteral("bandToolSpectru"), tool, false);
        bar->SetChecked(QStringLiteral("popSpectru"), popupTool, false);
        // (A tool window counts as active while its owner is, so the request
        // goes to its own window: the main window's activation is left.)
        window->windowHandle()->requestActivate();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }));
        EXPECT_EQ(checked(), std::pair(true, true));
        window->close();
        EXPECT_EQ(checked(), std::pair(false, false));
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.window() == nullptr; }));
    }
}

// The notes window checks its seven tools when it opens in the day view and
// clears them when it closes; opened in the all-notes view it leaves them
// unchecked.
TEST_F(EnabledTools, TheNotesWindowChecksItsToolsWhileOpenInTheDayView)
{
    main->resize(1000, 700);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    ASSERT_NE(OpenSpectrumWindow(SpectrumPlotKind::Spectrum, spectrumId), nullptr);
    main->UpdateCommandBarState();
    CommandBar *bar = main->ABar2();
    const std::pair<const char *, const char *> tools[] = {
        {"bandToolSpectru", "butNotepad"}, {"popSpectru", "butSShowNotepad"},  {"popList", "butLShowNotePad"},
        {"popBand", "butBShowNotePad"},    {"popTrend", "butTShowNotepad"},    {"popWaterfall", "butWShowNotepad"},
        {"popWaterfallEN", "butWENShowNotepad"}};
    auto checkedTools = [&] {
        QStringList names;
        for (const auto &[band, tool] : tools) {
            if (bar->IsChecked(QString::fromLatin1(band), QString::fromLatin1(tool)))
                names << QString::fromLatin1(tool);
        }
        return names;
    };
    QStringList all;
    for (const auto &t : tools)
        all << QString::fromLatin1(t.second);
    EXPECT_EQ(checkedTools(), QStringList());

    // Opened by the tool bar's tool in the day view, activated: all seven.
    ClickTool(bar, "bandToolSpectru", "butNotepad");
    ASSERT_TRUE(NotepadShown);
    frmNotePad &notes = frmNotePad::Instance();
    ASSERT_TRUE(notes.isVisible());
    notes.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &notes; }));
    EXPECT_EQ(checkedTools(), all);
    main->UpdateCommandBarState();
    EXPECT_EQ(checkedTools(), all);
    // Closed by the pop-up's tool: none.
    ClickTool(bar, "popSpectru", "butSShowNotepad");
    EXPECT_FALSE(NotepadShown);
    EXPECT_EQ(checkedTools(), QStringList());

    // Opened by the pop-up's tool, closed by its own close box.
    ClickTool(bar, "popSpectru", "butSShowNotepad");
    ASSERT_TRUE(frmNotePad::Instance().isVisible());
    EXPECT_EQ(checkedTools(), all);
    frmNotePad::Instance().close();
    EXPECT_EQ(checkedTools(), QStringList());

    // Set to open in the all-notes view, the window checks none, though a
    // day-view session has made the tools checkable.
    WriteIni(QStringLiteral("General"), QStringLiteral("Notepad"), QStringLiteral("1"));
    ClickTool(bar, "bandToolSpectru", "butNotepad");
    ASSERT_TRUE(NotepadShown);
    frmNotePad::Instance().activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &frmNotePad::Instance(); }));
    EXPECT_EQ(checkedTools(), QStringList());
    ClickTool(bar, "bandToolSpectru", "butNotepad");
    EXPECT_FALSE(NotepadShown);
    EXPECT_EQ(checkedTools(), QStringList());
    WriteIni(QStringLiteral("General"), QStringLiteral("Notepad"), QStringLiteral("0"));
}
