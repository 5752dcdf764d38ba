// The dispatch of tool clicks by name, the last-used command buttons and the typed
// calls on the capabilities of the active child window.
#include "reports/reportdocument.h"
#include "app/commandbarstate.h"
#include "app/commanddispatch.h"
#include "app/ui/commandbar.h"
#include "app/ui/frmmain.h"
#include "fakewindows.h"

#include "common/capabilities.h"
#include "common/settingsstore.h"
#include "common/ui/windowregistry.h"
#include "common/windowopener.h"

#include <QMdiArea>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Stands in for the real routines and writes each call as "routine:number", with ":text" added
// only when there is text. Harmonic count 30 becomes "SetHarmonicCount:30", and an inserted
// placeholder "frmTextEditor.InsertText:0:[MNam]".
struct Recorder
{
    QStringList calls;
    void Register(const char *name)
    {
        const QString routine = QString::fromLatin1(name);
        // The registered handler keeps a pointer to this recorder, so the recorder must live as
        // long as the command can be run. The name is captured by value.
        RegisterCommand(routine, [this, routine](const CommandArgument &a) {
            calls << routine + QLatin1Char(':') + QString::number(a.number) +
                         (a.text.isEmpty() ? QString() : QLatin1Char(':') + a.text);
        });
    }
};

// Each test gets its own main window with no child window open and an empty recorder. Routines are
// registered by the tests themselves, after SetUp has computed the bar's state once.
class Dispatch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        main = std::make_unique<frmMain>();
        // The state is taken from this function instead of a real database. Reporting the database
        // as open keeps the tools that need one from being disabled.
        main->CommandBarInputsSource = [] {
            CommandBarInputs in;
            in.databaseOpen = true;
            return in;
        };
        main->UpdateCommandBarState();
    }
    // Shows a fake window as the main window's child and returns it, so that a test can read the
    // calls it recorded. The window opened last is the active one.
    template <typename T>
    T *OpenChild()
    {
        auto *w = new T;
        main->ShowAsChildWindow(w);
        return w;
    }
    std::unique_ptr<frmMain> main;
    Recorder rec;
};

} // namespace

TEST_F(Dispatch, NamesCompareWithoutCaseAndUnknownNamesDoNothing)
{
    // The odd spelling still finds the row of the diagnosis tool. The recorded number is 0 because
    // the click carries no argument.
    rec.Register("ShowDiagnosis");
    main->ABar2_ToolClick(QStringLiteral("BUTrdIAG"));
    EXPECT_EQ(rec.calls, QStringList{QStringLiteral("ShowDiagnosis:0")});
    // The group keeps the name as the tool spelled it.
    EXPECT_EQ(GetSetting(QStringLiteral("LastKey"), QStringLiteral("Report")), QStringLiteral("BUTrdIAG"));

    // The list is emptied so that the check below sees only the calls made by the names that
    // follow. It covers an empty name, an unknown one and three that must not reach the recorded
    // routine.
    rec.calls.clear();
    main->ABar2_ToolClick(QString());
    main->ABar2_ToolClick(QStringLiteral("butNoSuchTool"));
    main->ABar2_ToolClick(QStringLiteral("lblTime"));
    main->ABar2_ToolClick(QStringLiteral("frmGap"));
    main->ABar2_ToolClick(QStringLiteral("Tool112"));
    EXPECT_TRUE(rec.calls.isEmpty());
}

TEST_F(Dispatch, RowsPassTheirArguments)
{
    for (const char *r : {"SetHarmonicCount", "SetSidebandCount", "SetMainCursorMode",
                          "frmGWEGraphEditor.SetLineTickness", "frmGWEGraphEditor.ColorMenuChoice",
                          "frmTextEditor.InsertText"})
        rec.Register(r);
    // The number comes from the dispatch row and the text from the click. For butHMNam the text "
    // [MNam] " arrives as "[MNam]", so surrounding blanks are trimmed; an empty text adds nothing
    // after the number.
    const struct
    {
        const char *tool;
        const char *text;
        const char *expected;
    } cases[] = {
        {"butSH30", "", "SetHarmonicCount:30"},
        {"butSH0", "", "SetHarmonicCount:0"},
        {"butSS10", "", "SetSidebandCount:10"},
        {"butSMCPeak", "", "SetMainCursorMode:0"},
        {"butSMCFree", "", "SetMainCursorMode:2"},
        {"butLine3", "", "frmGWEGraphEditor.SetLineTickness:3"},
        {"miClr10", "", "frmGWEGraphEditor.ColorMenuChoice:128"},
        {"miClrAuto", "", "frmGWEGraphEditor.ColorMenuChoice:-33"},
        {"butHMNam", "  [MNam] ", "frmTextEditor.InsertText:0:[MNam]"},
    };
    // The count tools act on a spectrum window in front: none, nothing runs.
    main->ABar2_ToolClick(QStringLiteral("butSH30"));
    EXPECT_TRUE(rec.calls.isEmpty());
    // With a spectrum window active the count tools run, so the same butSH30 click that did
    // nothing above now gives "SetHarmonicCount:30" in the loop.
    OpenChild<fake::SpectrumWindow>();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tool);
        // Clearing before each click makes the comparison exact: one click must cause one call,
        // not just include the expected one.
        rec.calls.clear();
        main->ABar2_ToolClick(QString::fromLatin1(c.tool), QString::fromLatin1(c.text));
        EXPECT_EQ(rec.calls, QStringList{QString::fromLatin1(c.expected)});
    }
}

TEST_F(Dispatch, ThePlaceholderToolsCarryTheirTextFromTheBar)
{
    rec.Register("frmTextEditor.InsertText");
    // The click names only band and tool, so the "[Date]" in the recorded call must have been
    // supplied by the bar.
    main->ABar2()->ClickTool(QStringLiteral("popHeader"), QStringLiteral("butHDate"));
    EXPECT_EQ(rec.calls, QStringList{QStringLiteral("frmTextEditor.InsertText:0:[Date]")});
}

// The print preview as far as the report tools need it.
struct NoPreview : ReportPrinting
{
    ReportDocument document;
    ReportDocument &PreviewDocument() override { return document; }
    void ShowPreview() override {}
    bool PrintPreviewDocument(QString *) override { return false; }
    bool SendPictureToWordProcessor(const QImage &, QString *) override { return false; }
    bool SendRtfFileToWordProcessor(const QString &, QString *) override { return false; }
};

TEST_F(Dispatch, ToolsCallTheCapabilitiesOfTheActiveChildWindow)
{
    // No child window: nothing, no failure.
    main->ABar2_ToolClick(QStringLiteral("butWCopyClip"));

    // The fake window writes down each capability call in order, so the lists compared below check
    // the sequence of the clicks as well as their targets.
    auto *trend = OpenChild<fake::TrendWindow>();
    main->ABar2_ToolClick(QStringLiteral("butWCopyClip"));
    main->ABar2_ToolClick(QStringLiteral("butWZoomIn"));
    main->ABar2_ToolClick(QStringLiteral("butWENZoomOut"));
    main->ABar2_ToolClick(QStringLiteral("butWZoomDefault"));
    // A window without mark labels takes no mark command.
    main->ABar2_ToolClick(QStringLiteral("Tool8040"));
    // Text changes enter through a separate function from clicks, so the rule that the window must
    // have mark labels is checked on both ways in.
    main->ABar2_TextChange(QStringLiteral("Tool8041"), QStringLiteral("bearing"));
    // The word-processor tools need the print preview's service as well.
    main->ABar2_ToolClick(QStringLiteral("butTCopy2Word"));
    main->ABar2_ToolClick(QStringLiteral("butCDReport2Word"));
    // Eight requests were made with this window in front, but only four calls are listed: the two
    // mark requests and the two word-processor clicks left no trace.
    EXPECT_EQ(trend->calls, (QStringList{QStringLiteral("Copy2Clip"), QStringLiteral("ZoomIn"), QStringLiteral("ZoomOut"),
                                         QStringLiteral("ZoomDefault")}));
    NoPreview preview;
    ProvideService<ReportPrinting>(&preview);
    main->ABar2_ToolClick(QStringLiteral("butTCopy2Word"));
    main->ABar2_ToolClick(QStringLiteral("butCDReport2Word"));
    // The first four entries were compared above, so mid(4) leaves just the two calls made since
    // the service was provided.
    EXPECT_EQ(trend->calls.mid(4), (QStringList{QStringLiteral("Copy2Word"), QStringLiteral("Send2WordReport")}));
    // The service is registered by address and preview is a local object, so it is withdrawn
    // before it goes out of scope.
    WithdrawService<ReportPrinting>(&preview);

    // The trend window stays open behind this one. From here on the clicks must go to the spectrum
    // window alone.
    auto *spectrum = OpenChild<fake::SpectrumWindow>();
    main->ABar2_ToolClick(QStringLiteral("Tool8040"));
    main->ABar2_ToolClick(QStringLiteral("tool8186"));
    // The upper-case name shows that text changes, like clicks, find their tool without regard to
    // case.
    main->ABar2_TextChange(QStringLiteral("TOOL8041"), QStringLiteral("bearing"));
    main->ABar2_ToolClick(QStringLiteral("butWZoomIn")); // no zoom: nothing
    EXPECT_EQ(spectrum->calls, (QStringList{QStringLiteral("RemoveLblCursorTS"), QStringLiteral("DeleteLblCursorTS"),
                                            QStringLiteral("Edit:bearing")}));

    // A window without the capability: nothing happens.
    OpenChild<fake::BandList>();
    main->ABar2_ToolClick(QStringLiteral("butWCopyClip"));
    // The totals are unchanged, 4 + 2 = 6 for the trend window and 3 for the spectrum window. A
    // copy that the active window cannot perform is not passed on to a window behind it.
    EXPECT_EQ(trend->calls.size(), 6);
    EXPECT_EQ(spectrum->calls.size(), 3);
}

// "Available" is "the active window implements it": the state follows the
// active window and the services its tools need.
TEST_F(Dispatch, ToolsOfTheActiveWindowAreEnabledWhileItImplementsThem)
{
    CommandBar *bar = main->ABar2();
    // Each entry stands for one requirement: copy, marks and zoom depend on what the active window
    // implements, and toWord needs the print preview service as well.
    const struct
    {
        const char *band;
        const char *tool;
    } copy{"popWindow", "butWCopyClip"}, toWord{"popTCopy", "butTCopy2Word"}, mark{"popSLabelTS", "Tool8040"},
        zoom{"popWaterfall", "butWZoomIn"};
    auto enabled = [bar](const auto &t) {
        return bar->IsEnabled(QString::fromLatin1(t.band), QString::fromLatin1(t.tool));
    };
    EXPECT_FALSE(enabled(copy)); // no window

    OpenChild<fake::TrendWindow>(); // activating a window recomputes the state
    EXPECT_TRUE(enabled(copy));
    EXPECT_TRUE(enabled(zoom));
    EXPECT_FALSE(enabled(mark));
    EXPECT_FALSE(enabled(toWord)); // nobody provides the print preview
    NoPreview preview;
    ProvideService<ReportPrinting>(&preview);
    // No window is activated at this point, so the new service shows on the bar only after an
    // explicit update.
    main->UpdateCommandBarState();
    EXPECT_TRUE(enabled(toWord));
    WithdrawService<ReportPrinting>(&preview);

    OpenChild<fake::SpectrumWindow>();
    EXPECT_TRUE(enabled(copy));
    EXPECT_TRUE(enabled(mark));
    // Zoom was enabled for the trend window and must be switched off again, since the spectrum
    // window does not implement it.
    EXPECT_FALSE(enabled(zoom));

    OpenChild<fake::BandList>();
    EXPECT_FALSE(enabled(copy));
    EXPECT_FALSE(enabled(mark));
}

TEST_F(Dispatch, LastUsedButtonsRepeatTheSavedCommandOfTheirGroup)
{
    rec.Register("ShowQuickView");
    rec.Register("ShowListView");
    rec.Register("ShowMachineReport");
    rec.Register("ShowBriselFileTransfer");
    // SetUp computed the state before these routines were registered, and a tool without its
    // routine is shown disabled. The update lets the bar take them into account.
    main->UpdateCommandBarState();
    CommandBar *bar = main->ABar2();
    const QString toolBar = QStringLiteral("bandToolBar");

    // Nothing saved yet: Off route (a sub-menu, nothing runs), quick view, machine description.
    EXPECT_EQ(bar->ToolTip(toolBar, QStringLiteral("butTBTransfer")), QStringLiteral("Off route"));
    EXPECT_EQ(bar->ToolTip(toolBar, QStringLiteral("butTBView")), QStringLiteral("Quick view"));
    EXPECT_EQ(bar->ToolTip(toolBar, QStringLiteral("butTBReport")), QStringLiteral("Machine description"));
    main->ABar2_ToolClick(QStringLiteral("butTBTransfer"));
    main->ABar2_ToolClick(QStringLiteral("butTBView"));
    main->ABar2_ToolClick(QStringLiteral("butTBReport"));
    // Three buttons were clicked but two calls are expected, because the transfer button still
    // stands for a sub-menu.
    EXPECT_EQ(rec.calls, (QStringList{QStringLiteral("ShowQuickView:0"), QStringLiteral("ShowMachineReport:0")}));

    // A choice from the menu becomes the button's command and tool tip.
    rec.calls.clear();
    // Clicking a tool in its menu both runs it and stores it as the last choice of its group,
    // which the toolbar button then takes over.
    bar->ClickTool(QStringLiteral("popBRISEL"), QStringLiteral("butJXFile"));
    bar->ClickTool(QStringLiteral("popView"), QStringLiteral("butVListView"));
    EXPECT_EQ(bar->ToolTip(toolBar, QStringLiteral("butTBTransfer")), QStringLiteral("From Route File"));
    EXPECT_EQ(bar->ToolTip(toolBar, QStringLiteral("butTBView")), QStringLiteral("List view"));
    bar->ClickTool(toolBar, QStringLiteral("butTBTransfer"));
    bar->ClickTool(toolBar, QStringLiteral("butTBView"));
    // The first two calls come from the menu clicks and the last two from the toolbar buttons that
    // repeat them, so each routine appears twice.
    EXPECT_EQ(rec.calls, (QStringList{QStringLiteral("ShowBriselFileTransfer:0"), QStringLiteral("ShowListView:0"),
                                      QStringLiteral("ShowBriselFileTransfer:0"), QStringLiteral("ShowListView:0")}));
    // The printer setup has no group and changes nothing.
    main->ABar2_ToolClick(QStringLiteral("butRPrinterSetup"));
    EXPECT_EQ(LastKey(QStringLiteral("Report")), QStringLiteral("butRMachineDesc"));
}

TEST_F(Dispatch, ALastUsedCommandThatIsDisabledOrUnknownDoesNothing)
{
    // The routine is registered on purpose: when the click below runs nothing, the disabled state
    // is the reason and not a missing handler.
    rec.Register("ShowQuickView");
    main->CommandBarInputsSource = [] { return CommandBarInputs(); }; // no database
    main->UpdateCommandBarState();
    main->ABar2_ToolClick(QStringLiteral("butTBView"));
    EXPECT_TRUE(rec.calls.isEmpty());

    // A stored name that is no tool of its home band leaves the tool tip and does nothing.
    SaveSetting(QStringLiteral("LastKey"), QStringLiteral("Report"), QStringLiteral("butNotThere"));
    CommandBar *bar = main->ABar2();
    // Read after the unknown name has been saved but before the update, so the comparison shows
    // that the update leaves the tool tip as it was.
    const QString before = bar->ToolTip(QStringLiteral("bandToolBar"), QStringLiteral("butTBReport"));
    main->UpdateCommandBarState();
    EXPECT_EQ(bar->ToolTip(QStringLiteral("bandToolBar"), QStringLiteral("butTBReport")), before);
    QString band, name;
    // With an unknown name stored for its group, the lookup must answer false instead of naming a
    // tool to repeat.
    EXPECT_FALSE(LastKeyToolToRepeat(*bar, QStringLiteral("butTBReport"), &band, &name));
    EXPECT_FALSE(LastKeyToolToRepeat(*bar, QStringLiteral("butTBEdit"), &band, &name));
}


namespace {

// A viewer of its own in front (not a child window) that copies itself.
class TopLevelCopier : public QObject, public ClipboardCopy
{
public:
    // Counts instead of copying. The dispatcher receives the viewer as a plain QObject, so it has
    // to find this function through the ClipboardCopy interface.
    void Copy2Clip() override { ++copies; }
    int copies = 0;
};

// Lets a test choose the active child and the window in front directly, without a main window. It
// owns neither pointer, and both may be null. Saving and repeating last-used commands are left
// empty.
class TopLevelContext : public DispatchContext
{
public:
    void SaveLastKey(const QString &, const QString &) override {}
    void ClickButtonLast(const QString &) override {}
    QObject *ActiveChildWindow() const override { return child; }
    QObject *ActiveTopLevelWindow() const override { return top; }
    QObject *child = nullptr;
    QObject *top = nullptr;
};

} // namespace

TEST(DispatchCopy, TheCopyToolTakesTheViewerInFrontWhenItCopiesItself)
{
    TopLevelCopier viewer;
    fake::TrendWindow trend;
    TopLevelContext context;
    // Both windows are able to copy, so the result shows which one takes precedence: the viewer
    // counts one copy and the trend window records nothing.
    context.child = &trend;
    context.top = &viewer;
    DispatchTool(context, QStringLiteral("butWCopyClip"));
    EXPECT_EQ(viewer.copies, 1);
    EXPECT_TRUE(trend.calls.isEmpty());
    // Other window tools stay with the active child window.
    DispatchTool(context, QStringLiteral("butWZoomIn"));
    EXPECT_EQ(trend.calls, QStringList{QStringLiteral("ZoomIn")});
    // A top-level window that cannot copy leaves the copy to the child.
    QObject plain;
    // A bare QObject does not implement ClipboardCopy, so having a window in front is not enough
    // to claim the copy; it falls back to the child.
    context.top = &plain;
    DispatchTool(context, QStringLiteral("butWCopyClip"));
    EXPECT_EQ(trend.calls.last(), QStringLiteral("Copy2Clip"));
    // Still 1 from the first click: once the viewer is no longer in front, the copy does not reach
    // it.
    EXPECT_EQ(viewer.copies, 1);
}
