// The command bar's layout and dispatch tables, and the bar built from them.
#include "app/commanddispatch.h"
#include "app/commandlayout.h"
#include "app/ui/commandbar.h"
#include "app/ui/frmmain.h"
#include "common/programicons.h"

#include <QAction>
#include <QMenu>
#include <QSet>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// A tool that meets any one of these conditions is let off the caption check in the layout test.
// The picture test covers negative numbers only, so a tool with picture 0 must still have a
// caption.
bool TakesNoCaption(const ToolLayout &t)
{
    // Separators and the window list have none; the colour and line buttons show a
    // picture; the alarm, instrument and status tools are captioned at run time.
    return t.kind == ToolKind::Separator || t.kind == ToolKind::WindowList || t.picture < 0 ||
           t.band == QLatin1String("statusBar") || t.name == QLatin1String("butARefresh") ||
           t.name == QLatin1String("butInstrument") || t.name == QLatin1String("lblADate");
}

} // namespace

TEST(CommandTable, EveryToolHasOneBandAndNameAndACaptionAndItsSubBandExists)
{
    // The band names are gathered completely before the tools are walked, because each tool's band
    // is looked up in this set. The tables may therefore list bands in any order.
    QSet<QString> bands;
    for (const BandLayout &b : CommandBands()) {
        EXPECT_FALSE(bands.contains(b.name)) << b.name.toStdString();
        bands.insert(b.name);
    }
    // Two sets with different strictness: keys holds "band/name" and allows no repeat at all,
    // while namesSeen holds the bare name and lets separators repeat it in another band.
    QSet<QString> keys;
    QSet<QString> namesSeen;
    for (const ToolLayout &t : CommandTools()) {
        SCOPED_TRACE(t.band.toStdString() + "/" + t.name.toStdString());
        EXPECT_TRUE(bands.contains(t.band));
        const QString key = t.band + QLatin1Char('/') + t.name;
        EXPECT_FALSE(keys.contains(key)) << "tool twice in its band";
        keys.insert(key);
        // Only the check is skipped for a separator; its name still goes into namesSeen. A command
        // listed after a separator of the same name therefore fails, while a separator listed
        // after such a command passes.
        if (t.kind != ToolKind::Separator) {
            EXPECT_FALSE(namesSeen.contains(t.name)) << "command tool name in two bands";
        }
        namesSeen.insert(t.name);
        if (!TakesNoCaption(t)) {
            EXPECT_FALSE(t.LayoutCaption().isEmpty());
        }
        if (t.kind == ToolKind::SubMenu || t.kind == ToolKind::DropDown) {
            const BandLayout *sub = FindBandLayout(t.subBand);
            // Stops the test here because the next line reads through sub. The tools after this
            // one are then not checked.
            ASSERT_NE(sub, nullptr);
            EXPECT_TRUE(sub->kind == BandKind::Popup || sub->kind == BandKind::Palette);
        }
        // Zero and negative picture numbers have no icon to look up, so only positive ones must
        // resolve to a shipped icon.
        if (t.picture > 0) {
            // Shipped with the program: the tool shows it without an icon theme.
            EXPECT_FALSE(ShippedIcon(ProgramIconName(t.picture)).isNull()) << t.picture;
        }
    }
    // The one name that sits in two bands is a separator.
    EXPECT_NE(FindToolLayout(QStringLiteral("popSShaftSpeedTool"), QStringLiteral("Tool21")), nullptr);
    EXPECT_NE(FindToolLayout(QStringLiteral("popMachPicture"), QStringLiteral("Tool21")), nullptr);
}

// The tables are compared in both directions: first each row must name a tool, then each clickable
// tool must have a row. A name misspelled on one side can thus show up in both loops.
TEST(CommandTable, EveryDispatchRowNamesOneToolAndEveryClickableToolHasARow)
{
    // Tool names are dispatched without regard to case, so two rows that differ only in case would
    // compete for the same click. Folding to upper case makes such a pair count as a duplicate.
    QSet<QString> upper;
    QSet<QString> toolNames;
    for (const ToolLayout &t : CommandTools())
        toolNames.insert(t.name);
    for (const DispatchRow &row : DispatchTable()) {
        SCOPED_TRACE(row.tool.toStdString());
        EXPECT_FALSE(upper.contains(row.tool.toUpper())) << "name twice in the dispatch table";
        upper.insert(row.tool.toUpper());
        // This comparison keeps the case: a row must spell its tool exactly as the layout does,
        // although a click would find it in any spelling.
        EXPECT_TRUE(toolNames.contains(row.tool)) << "row without a tool";
        // A routine or window call is carried out through its target, so an empty one would leave
        // the click with nothing to run. Rows of other kinds may leave it empty.
        if (row.kind == DispatchKind::Routine || row.kind == DispatchKind::WindowCall) {
            EXPECT_FALSE(row.target.isEmpty());
        }
    }
    for (const ToolLayout &t : CommandTools()) {
        // Sub-menus, separators and window lists are not required to have a row. A drop-down is,
        // because its button part can be clicked as well as opened.
        if (t.kind == ToolKind::Command || t.kind == ToolKind::Button || t.kind == ToolKind::DropDown) {
            SCOPED_TRACE(t.name.toStdString());
            EXPECT_NE(FindDispatchRow(t.name), nullptr);
        }
    }
}

TEST(CommandTable, EnglishCaptionsAfterTheLoad)
{
    frmMain main;
    CommandBar *bar = main.ABar2();
    // Captions are compared exactly, blanks included: Tool8041 must keep the spaces in front of
    // "Edit comments". Tools are addressed by band and name together, as everywhere on the bar.
    const struct
    {
        const char *band;
        const char *tool;
        const char *caption;
    } cases[] = {
        {"bandMainMenu", "butDataBase", "Database"},
        {"popDataBase", "butDExportDatabase", "Machine exchange..."},
        {"popHelp", "butHUpdate", "Check for updates now..."},
        {"popWaterfall", "butWCopy", "Copy to clipboard"},
        {"popTAparence", "butTMakeSame", "Use same amplitude scale"},
        {"popSpectru", "butSRPMHZ", "Hz"},
        {"popWaterfallEN", "butWENRPMHZ", "Hz/RPM"},
        {"popSHarmonics", "butSH17", "17"},
        {"popSSidebands", "butSS0", "None"},
        {"popSShaftSpeedMeasured", "butSShaftSpeedMeasuredSave", "Save for all points"},
        {"popSShaftSpeedSave", "butSShaftSpeedAll", "Save to all points"},
        {"popLXPX", "ToolPXFromInstrument", "From Instrument"},
        {"popTremoDSP", "butFromTremo", "To/From Instrument"},
        {"popSettings", "ButManualPointRoute", "Manual Point Route"},
        {"popSLabelTS", "Tool8041", "       Edit comments"},
        {"popBand", "butBShowNotePad", "Show NotePad"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tool);
        EXPECT_EQ(bar->Caption(QString::fromLatin1(c.band), QString::fromLatin1(c.tool)), QString::fromUtf8(c.caption));
    }
    // The loop above asks the bar for its captions; this asks the QAction itself, whose text is
    // what a menu displays.
    EXPECT_EQ(bar->ToolAction(QStringLiteral("popDataBase"), QStringLiteral("butDExportDatabase"))->text(),
              QStringLiteral("Machine exchange..."));
}

#include "common/inisettings.h"
#include "common/messages.h"
#include "common/programfolder.h"
#include "database/messagetablefile.h"

// The route menus' "To/From Instrument" and the off-route menus' "From
// Instrument" are two messages: each entry shows its own text, in English and
// in another language.
TEST(CommandTable, InstrumentEntriesShowTheirOwnTextsInEveryLanguage)
{
    // The table file and the warning hook are set for the whole process, so both are put back at
    // the end of the test. The hook here swallows warnings instead of passing them on.
    SetMessageTableFile(&DatabaseMessageTableFile());
    SetMessageWarningHook([](const QString &, const QString &) {});
    // Each message row carries the English text first and the German one second. Language "2"
    // therefore turns message 9510 into "Vom Instrument" and 10079 into "Zum/Vom Instrument",
    // which lets the test tell the two messages apart in either language.
    ASSERT_TRUE(WriteMessageTableFile(ProgramFile(MessageTableFileName()),
                                      {MessageRow{1, {QStringLiteral("English"), QStringLiteral("Deutsch")}, 1},
                                       MessageRow{2, {QStringLiteral("x"), QStringLiteral("x")}, 1},
                                       MessageRow{9510, {QStringLiteral("From Instrument"),
                                                         QStringLiteral("Vom Instrument")}, 1},
                                       MessageRow{10079, {QStringLiteral("To/From Instrument"),
                                                          QStringLiteral("Zum/Vom Instrument")}, 1}},
                                      {FormRow{1, QStringLiteral("General")}}));
    const struct
    {
        const char *language;
        const char *routeEntry, *offRouteEntry;
    } cases[] = {{"1", "To/From Instrument", "From Instrument"}, {"2", "Zum/Vom Instrument", "Vom Instrument"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        // The order matters: the setting is written first, the load then picks that language, and
        // only afterwards is the main window built, so that its bar shows the texts just loaded.
        ASSERT_TRUE(WriteIni(QStringLiteral("General"), QStringLiteral("Language"), QString::fromLatin1(c.language)));
        LoadMessageTable();
        frmMain main;
        CommandBar *bar = main.ABar2();
        for (const auto &[band, tool] : {std::pair{"popVadizO8", "butFromK8"}, std::pair{"popTremoDSP", "butFromTremo"}})
            EXPECT_EQ(bar->Caption(QString::fromLatin1(band), QString::fromLatin1(tool)), QString::fromUtf8(c.routeEntry))
                << tool;
        // These three menus must show the shorter message. An entry wired to the route message
        // would fail here in both languages, since the two texts differ in each.
        for (const auto &[band, tool] : {std::pair{"popREVIV2", "butREVIV2INS"}, std::pair{"popREVIV1", "butREVIV1INS"},
                                         std::pair{"popLXPX", "ToolPXFromInstrument"}})
            EXPECT_EQ(bar->Caption(QString::fromLatin1(band), QString::fromLatin1(tool)),
                      QString::fromUtf8(c.offRouteEntry))
                << tool;
        // Releasing the table at the end of each pass lets the next language start from a fresh
        // load, and leaves no table open for the tests that follow.
        ReleaseMessageTable();
    }
    SetMessageWarningHook({});
    SetMessageTableFile(nullptr);
}

TEST(CommandTable, APopupBandIsOneMenuWhereverItOpens)
{
    frmMain main;
    CommandBar *bar = main.ABar2();
    QMenu *transfer = bar->BandMenu(QStringLiteral("popTransfer"));
    // Without this stop, a missing menu could go unnoticed: the comparisons below would also hold
    // if both sides were null.
    ASSERT_NE(transfer, nullptr);
    EXPECT_EQ(bar->ToolAction(QStringLiteral("bandMainMenu"), QStringLiteral("butTransfer"))->menu(), transfer);
    // The cast gives null when the tool's widget is not a QToolButton, so the assertion below
    // guards the two reads that follow.
    auto *button = qobject_cast<QToolButton *>(bar->ToolWidget(QStringLiteral("bandToolBar"), QStringLiteral("butTBTransfer")));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->menu(), transfer);
    // In this mode only the arrow opens the menu, while a click on the button itself triggers its
    // own action. The last-used command of the group depends on that separate click.
    EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup);

    // A state set on a tool of the band shows in both places: there is one action.
    QAction *manual = bar->ToolAction(QStringLiteral("popTransfer"), QStringLiteral("butTManualEntry"));
    // The list holds pointers, so this proves that the menu contains the very action the bar hands
    // out and not a copy with the same text.
    EXPECT_TRUE(transfer->actions().contains(manual));

    // Tools are found by band and name; a name the band does not hold is skipped.
    EXPECT_EQ(bar->ToolAction(QStringLiteral("popView"), QStringLiteral("butTManualEntry")), nullptr);
    // There is no result to compare here: the call only has to return without failing for a name
    // the band does not hold.
    bar->SetEnabled(QStringLiteral("popView"), QStringLiteral("NoSuchTool"), false);
    EXPECT_FALSE(bar->HasTool(QStringLiteral("NoSuchBand"), QStringLiteral("butDEdit")));
}

TEST(CommandTable, EveryToolReachesAHandlerOrIsShownDisabled)
{
    frmMain main;
    // Database and quick view are reported as open so that a tool found disabled below is not
    // disabled merely for want of them.
    main.CommandBarInputsSource = [] {
        CommandBarInputs in;
        in.databaseOpen = true;
        in.quickViewOpen = true;
        return in;
    };
    // The replaced source counts only once the state is recomputed, so the bar must be updated
    // before it is queried.
    main.UpdateCommandBarState();
    CommandBar *bar = main.ABar2();
    for (const ToolLayout &t : CommandTools()) {
        const DispatchRow *row = FindDispatchRow(t.name);
        // Tools without a row and tools whose action is available are passed over; the rest must
        // be shown disabled. The test checks this one direction only, as an available tool may
        // still be disabled for other reasons.
        if (row == nullptr || IsDispatchActionAvailable(*row, nullptr))
            continue;
        SCOPED_TRACE(t.name.toStdString());
        EXPECT_FALSE(bar->IsEnabled(t.band, t.name)) << "offered without a routine behind it";
    }
    // An entry without any command is not offered either.
    EXPECT_FALSE(bar->IsEnabled(QStringLiteral("popDataBase"), QStringLiteral("butDImportDatabase")));
    // The main window's own commands are there.
    EXPECT_TRUE(bar->IsEnabled(QStringLiteral("popDataBase"), QStringLiteral("butDExit")));
    EXPECT_TRUE(bar->IsEnabled(QStringLiteral("popWindow"), QStringLiteral("butWArrCascade")));
    // The copy acts on the active window: with none open it is not offered.
    EXPECT_FALSE(bar->IsEnabled(QStringLiteral("popWindow"), QStringLiteral("butWCopyClip")));
}

#include <QLineEdit>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>
#include <QWidgetAction>

// The mark pop-up's text box reports its text once the user has finished
// typing, and only what the user typed.
TEST(CommandTable, ATextBoxToolReportsItsTextWhenTheTypingIsFinished)
{
    // The bar is built on a plain window, without frmMain, so the signal is observed directly and
    // no dispatch takes part.
    QMainWindow host;
    auto *bar = new CommandBar(&host);
    // The text box sits inside a QWidgetAction, so the test reaches the line edit through the
    // action's default widget.
    auto *action = qobject_cast<QWidgetAction *>(bar->ToolAction(QStringLiteral("popSLabelTS"), QStringLiteral("Tool8041")));
    ASSERT_NE(action, nullptr);
    auto *edit = action->defaultWidget()->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    QSignalSpy reports(bar, &CommandBar::toolTextChanged);
    bar->SetText(QStringLiteral("popSLabelTS"), QStringLiteral("Tool8041"), QStringLiteral("old"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(reports.count(), 0); // set by the program, not typed
    // Selecting everything makes the typed word replace "old"; otherwise the report would contain
    // both.
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("gear"));
    // Four keystrokes have changed the text but nothing is reported until Return ends the typing.
    EXPECT_EQ(reports.count(), 0);
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_EQ(reports.count(), 1);
    // Argument 1 of the signal is the tool's name and argument 2 its text. The assertion on the
    // count comes first because at(0) needs an entry.
    EXPECT_EQ(reports.at(0).at(1).toString(), QStringLiteral("Tool8041"));
    EXPECT_EQ(reports.at(0).at(2).toString(), QStringLiteral("gear"));
    // A second Return without new typing must not repeat the report, so the count stays at 1.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(reports.count(), 1);
}
