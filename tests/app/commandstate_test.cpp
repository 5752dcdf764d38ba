// UpdateCommandBarState: the shown, enabled and checked states, the status panels
// and the harmonic-count tools, computed from the database state alone.
#include "app/commandbarstate.h"
#include "app/ui/commandbar.h"
#include "app/ui/frmmain.h"
#include "common/windowopener.h"

#include <QMainWindow>
#include <gtest/gtest.h>

namespace {

// Registers a routine for every routine row, so that only the state table decides.
void RegisterEveryRoutine()
{
    for (const DispatchRow &row : DispatchTable()) {
        // A target can stand in more than one row, and an earlier call may have registered it, so
        // the check registers each target once and leaves an existing routine in place.
        if (row.kind == DispatchKind::Routine && !IsCommandRegistered(row.target))
            RegisterCommand(row.target, std::function<void()>([] {}));
    }
    // These two names come from constants, not from rows of the dispatch table, so the loop above
    // does not cover them by itself.
    RegisterCommand(QString::fromLatin1(kInsertTextRoutine), std::function<void()>([] {}));
    RegisterCommand(QString::fromLatin1(kColorMenuRoutine), std::function<void()>([] {}));
}

// Every test gets a new host window and a new bar, so the shown, enabled and checked states one
// test applies do not carry over to the next.
class State : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Registration has to precede the first ApplyCommandBarState of a test: a tool whose
        // routine is not registered stays disabled even with a database open, as the StateRegistry
        // test shows.
        RegisterEveryRoutine();
        bar = new CommandBar(&host);
    }
    bool Enabled(const char *band, const char *tool) const
    {
        return bar->IsEnabled(QString::fromLatin1(band), QString::fromLatin1(tool));
    }
    bool Visible(const char *band, const char *tool) const
    {
        return bar->IsVisible(QString::fromLatin1(band), QString::fromLatin1(tool));
    }
    // Held by value, so the window given to the bar lives until the test object is destroyed.
    QMainWindow host;
    CommandBar *bar = nullptr;
};

// One tool and its expected state. Only the closed-database test reads enabledClosed; the
// read-only test takes just the band and tool and expects every row to be enabled.
struct Expect
{
    // Plain literals, so the table can be a constant array; Enabled and Visible turn them into
    // QString on each call.
    const char *band;
    const char *tool;
    bool enabledClosed; // with no database open
};

// The no-database case, and what an open database gives instead (every tool below
// is enabled with a database, except where the table says "never").
const Expect kEnabled[] = {
    {"bandMainMenu", "butDataBase", true},   {"bandMainMenu", "butSetting", true},
    {"bandMainMenu", "butHelp", true},       {"bandMainMenu", "butTransfer", false},
    {"bandMainMenu", "butView", false},      {"bandMainMenu", "butReport", false},
    {"bandMainMenu", "butWindow", false},    {"popDataBase", "butDChange", true},
    {"popDataBase", "butDRegistration", true}, {"popDataBase", "butDCreate", true},
    {"popDataBase", "butDExit", true},       {"popDataBase", "butDEdit", false},
    {"popDataBase", "butDRouteEdit", false}, {"popDataBase", "butGraphViewEditor", false},
    {"popSettings", "butSetInstrument", false}, {"popSettings", "butSetFilter", false},
    {"popSettings", "butSetTemplate", true}, {"popSettings", "butSetOptions", true},
    {"popSettings", "butTranslate", true},   {"popSettings", "ButManualPointRoute", true},
    {"popHelp", "butHUpdate", false},        {"popHelp", "butHContents", true},
    {"popHelp", "butHAbout", true},          {"popHelp", "butHOnLine", true},
    {"bandToolBar", "butTBEdit", false},     {"bandToolBar", "butTBView", false},
    {"bandToolBar", "butTBHelp", true},      {"bandToolBar", "butTBExit", true},
    {"bandToolAlarm", "butARefresh", false}, {"bandToolAlarm", "lblADate", false},
    {"statusBar", "lblStaFilter", false},    {"statusBar", "lblStaDatabase", true},
    {"statusBar", "lblStaServer", true},     {"popTrend", "butTGrid", false},
    {"popReport", "butRDiag", false},        {"BandInstrument", "butInstrument", false},
};

} // namespace

TEST_F(State, WithoutADatabaseOnlyTheDatabaseSettingsHelpAndExitCommandsWork)
{
    // databaseOpen is left at its default here, and the test counts on that default meaning
    // closed.
    CommandBarInputs in;
    in.serverName = QStringLiteral("Local");
    in.onlineManualSet = true; // "Help online" needs only its address
    ApplyCommandBarState(*bar, in);
    for (const Expect &e : kEnabled) {
        SCOPED_TRACE(e.tool);
        // Compared in both directions: a tool that is enabled without a database fails just as one
        // that is wrongly disabled.
        EXPECT_EQ(Enabled(e.band, e.tool), e.enabledClosed);
    }
    // Hidden is a separate state from disabled: these three tools must not appear at all while no
    // database is open.
    EXPECT_FALSE(Visible("popSettings", "butSetInspCode"));
    EXPECT_FALSE(Visible("bandMainMenu", "butSpectru"));
    EXPECT_FALSE(Visible("popView", "butVNote"));
    // The band itself stays on screen although its butInstrument tool is expected to be disabled
    // in the table above.
    EXPECT_TRUE(bar->IsBandShown(QStringLiteral("BandInstrument")));
}

TEST_F(State, AReadOnlyDatabaseDiffersOnlyInTheServerPanel)
{
    CommandBarInputs in;
    in.databaseOpen = true;
    in.displayName = QStringLiteral("Demo");
    in.databaseName = QStringLiteral("/data/DemoOrvanta.ov3");
    in.serverName = QStringLiteral("Access");
    in.onlineManualSet = true;
    ApplyCommandBarState(*bar, in);
    // Filled in the order of kEnabled, so that index i below means the same tool in both passes.
    QList<bool> writable;
    for (const Expect &e : kEnabled)
        writable << Enabled(e.band, e.tool);
    EXPECT_EQ(bar->Caption(QStringLiteral("statusBar"), QStringLiteral("lblStaServer")), QStringLiteral("Access"));

    // The same inputs are applied again with this one flag changed, so any difference between the
    // passes comes from read-only access alone.
    in.readOnly = true;
    ApplyCommandBarState(*bar, in);
    for (qsizetype i = 0; i < writable.size(); ++i) {
        SCOPED_TRACE(kEnabled[i].tool);
        // Guards the comparison below: two passes that both left a tool disabled would agree with
        // each other, so the first pass must have enabled it.
        EXPECT_TRUE(writable[i]);
        EXPECT_EQ(Enabled(kEnabled[i].band, kEnabled[i].tool), writable[i]);
    }
    // The counterpart of the closed-database test, where this tool is hidden.
    EXPECT_TRUE(Visible("popSettings", "butSetInspCode"));
    EXPECT_FALSE(Enabled("bandToolSpectru", "butNotepad")); // never, until a spectrum window enables it
    EXPECT_EQ(bar->Caption(QStringLiteral("statusBar"), QStringLiteral("lblStaServer")),
              QStringLiteral("Access [Read Only]"));
    // The caption is the display name followed by the database name in brackets; the read-only
    // mark goes to the server panel and leaves this one unchanged.
    EXPECT_EQ(bar->Caption(QStringLiteral("statusBar"), QStringLiteral("lblStaDatabase")),
              QStringLiteral("Demo [/data/DemoOrvanta.ov3]"));
}

TEST_F(State, TheFilterPanelAndCheckMarkFollowTheChosenFilter)
{
    CommandBarInputs in;
    in.databaseOpen = true;
    in.filterKey = 7;
    in.filterName = QStringLiteral("Pumps");
    ApplyCommandBarState(*bar, in);
    EXPECT_TRUE(bar->IsChecked(QStringLiteral("popSettings"), QStringLiteral("butSetFilter")));
    EXPECT_EQ(bar->Caption(QStringLiteral("statusBar"), QStringLiteral("lblStaFilter")), QStringLiteral("Filter: Pumps"));
    // Only the key is cleared. filterName still holds "Pumps", so the "No Filter" caption shows
    // that the key, not the name, decides whether a filter is active.
    in.filterKey = 0;
    ApplyCommandBarState(*bar, in);
    EXPECT_FALSE(bar->IsChecked(QStringLiteral("popSettings"), QStringLiteral("butSetFilter")));
    EXPECT_EQ(bar->Caption(QStringLiteral("statusBar"), QStringLiteral("lblStaFilter")), QStringLiteral("No Filter"));
}

// The database panel names the current database whether it is open or not.
TEST_F(State, TheStatusBandNamesTheDatabaseOpenOrNot)
{
    for (const bool open : {true, false}) {
        SCOPED_TRACE(open);
        CommandBarInputs in;
        in.databaseOpen = open;
        in.displayName = QStringLiteral("Plant A");
        in.databaseName = QStringLiteral("/data/plant.ov3");
        ApplyCommandBarState(*bar, in);
        EXPECT_EQ(bar->Caption(QStringLiteral("statusBar"), QStringLiteral("lblStaDatabase")),
                  QStringLiteral("Plant A [/data/plant.ov3]"));
    }
}

// butSH0 is always offered and butSH1 to butSH30 depend on the count. With 10, butSH10 is visible
// and butSH11 hidden; with 0 only butSH0 is left of those tested; 100 exceeds the tools tested and
// shows all 30.
TEST_F(State, TheHarmonicsMenuOffersUpToTheSetCount)
{
    // The order matters: 5 follows 100 on the same bar, so tools shown by a larger count must be
    // hidden again by a smaller one.
    for (int count : {0, 10, 30, 100, 5}) {
        SCOPED_TRACE(count);
        CommandBarInputs in;
        in.shaftSpeedHarmonics = count;
        ApplyCommandBarState(*bar, in);
        EXPECT_TRUE(Visible("popSHarmonics", "butSH0"));
        for (int i = 1; i <= 30; ++i)
            EXPECT_EQ(bar->IsVisible(QStringLiteral("popSHarmonics"), QStringLiteral("butSH%1").arg(i)), i <= count) << i;
    }
}

TEST_F(State, TheExcelReportFollowsTheQuickViewWhateverTheDatabase)
{
    CommandBarInputs in;
    in.quickViewOpen = true;
    ApplyCommandBarState(*bar, in);
    EXPECT_FALSE(Enabled("popReport", "butExcelReport")) << "its dialog and export are not provided";
    // An open quick view is not enough; the tool needs this flag as well, and gets enabled here
    // with databaseOpen never set.
    in.quickExcelReportReady = true;
    ApplyCommandBarState(*bar, in);
    EXPECT_TRUE(Enabled("popReport", "butExcelReport"));
    // The reverse case: the database is open and the ready flag is still set, but closing the
    // quick view alone disables the tool.
    in.databaseOpen = true;
    in.quickViewOpen = false;
    ApplyCommandBarState(*bar, in);
    EXPECT_FALSE(Enabled("popReport", "butExcelReport"));
}

TEST_F(State, TheArrangeToolsAndTheNotepadFollowTheOverviewWindows)
{
    for (const bool open : {true, false}) {
        SCOPED_TRACE(open);
        CommandBarInputs in;
        in.databaseOpen = true;
        in.quickViewOpen = open;
        ApplyCommandBarState(*bar, in);
        EXPECT_EQ(Visible("popWindow", "butWArrQuickView"), open);
        EXPECT_FALSE(Visible("popWindow", "butWArrListView"));
        // Cleared before the list view flag is set, so each flag is seen to act alone and neither
        // arrange tool answers to the other's window.
        in.quickViewOpen = false;
        in.listViewOpen = open;
        ApplyCommandBarState(*bar, in);
        EXPECT_FALSE(Visible("popWindow", "butWArrQuickView"));
        EXPECT_EQ(Visible("popWindow", "butWArrListView"), open);
        // With quickViewOpen false at this point, the notepad tool is enabled by the list view
        // flag alone.
        EXPECT_EQ(Enabled("bandToolSpectru", "butNotepad"), open);
    }
}

// Does not use the State fixture, whose SetUp registers every routine. The first two expectations
// hold only while nothing has registered ShowDatabaseEdit; the menu tool and the toolbar tool both
// depend on that one name.
TEST(StateRegistry, ACommandWithoutItsWindowStaysDisabledUntilItIsRegistered)
{
    QMainWindow host;
    auto *bar = new CommandBar(&host);
    CommandBarInputs in;
    in.databaseOpen = true;
    ApplyCommandBarState(*bar, in);
    EXPECT_FALSE(bar->IsEnabled(QStringLiteral("popDataBase"), QStringLiteral("butDEdit")));
    EXPECT_FALSE(bar->IsEnabled(QStringLiteral("bandToolBar"), QStringLiteral("butTBEdit")));
    RegisterCommand(QStringLiteral("ShowDatabaseEdit"), std::function<void()>([] {}));
    // The inputs are unchanged, so the new registration is the only reason the two tools become
    // enabled on this second pass.
    ApplyCommandBarState(*bar, in);
    EXPECT_TRUE(bar->IsEnabled(QStringLiteral("popDataBase"), QStringLiteral("butDEdit")));
    EXPECT_TRUE(bar->IsEnabled(QStringLiteral("bandToolBar"), QStringLiteral("butTBEdit")));
}

#include "app/treeicons.h"
#include "database/hierarchykeys.h"

// Every picture the trees can ask for, in every alarm state, has an icon.
TEST(TreeImages, EveryTreePictureHasAnIcon)
{
    for (char letter : {'I', 'M', 'S', 'H', 'T', 'Z', 'D'}) {
        for (int state = 0; state <= 3; ++state) {
            const int picture = AlarmStatePicture(QLatin1Char(letter), state);
            SCOPED_TRACE(std::string(1, letter) + " state " + std::to_string(state));
            EXPECT_FALSE(TreePictureIcon(picture).isNull());
        }
    }
    // The third argument selects among three direction variants, each of which needs its own icon
    // in all four states.
    for (int n = 0; n < 3; ++n)
        for (int state = 0; state <= 3; ++state)
            EXPECT_FALSE(TreePictureIcon(AlarmStatePicture(QLatin1Char('D'), state, n)).isNull());
    for (int picture : {TreePicture::DatabaseRoot, TreePicture::RouteRoot, TreePicture::ListDirection})
        EXPECT_FALSE(TreePictureIcon(picture).isNull());
    // The balancer's file rows, before and after their measurement is stored.
    for (int picture : {7, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 24}) {
        SCOPED_TRACE(picture);
        EXPECT_FALSE(TreePictureIcon(picture).isNull());
    }
    // Compared as images because QImage compares pixel contents, which QIcon does not offer.
    EXPECT_NE(TreePictureIcon(7).pixmap(16).toImage(), TreePictureIcon(11).pixmap(16).toImage());
    // An unknown number yields a null icon instead of a substitute picture; without that, the
    // isNull checks above could not detect a missing one.
    EXPECT_TRUE(TreePictureIcon(9999).isNull());
}

#include "database/manualentry.h"
#include "database/measurementlists.h"
#include "database/transferfile.h"
#include "reports/measurementlist.h"
#include "routes/routetree.h"
#include "trend/bandlist.h"

#include <set>

namespace {

// Renders at one fixed size so that two pictures can be compared pixel by pixel. Two missing
// pictures both give a null image and compare equal, so they also fail a test for difference.
QImage TreeImagesPicture(int picture)
{
    return TreePictureIcon(picture).pixmap(16).toImage();
}

} // namespace

// Every number a hierarchy tree, route tree, route list, band list,
// measurement list, value list or transfer-file list can ask for, collected
// from the tables and routines they take their pictures from, has a picture,
// and pictures that tell two states apart differ.
TEST(TreeImages, EveryPictureCallersAskForExistsAndStatesDiffer)
{
    // A set, since many callers ask for the same number and each needs to be looked up only once.
    std::set<int> asked{1, 27, 34}; // registrations, the current one; the transfer-date list
    // Pairs that must differ both in number and in drawing; they are only collected here and
    // checked at the end.
    std::vector<std::pair<int, int>> distinct;
    // The hierarchy trees in every alarm state.
    for (char letter : {'I', 'M', 'S', 'H', 'T', 'Z', 'D'}) {
        for (int state = 0; state <= 3; ++state)
            asked.insert(AlarmStatePicture(QLatin1Char(letter), state));
    }
    for (int kind = 0; kind <= 3; ++kind)
        asked.insert(PointPicture(kind));
    for (int n = 0; n < 3; ++n) {
        asked.insert(DirectionPicture(true, n));
        for (int state = 0; state <= 3; ++state)
            asked.insert(AlarmStatePicture(QLatin1Char('D'), state, n));
    }
    // A direction's measurement list: spectra in each icon mode below,
    // at and above each level (overall 1 and 2, BC 1 and 2) and without
    // levels; envelopes likewise; the fixed pictures of the other rows.
    AlarmLevels none, levels;
    // First level 1 and second level 2 for the overall and BC values, while "none" keeps its
    // defaults as the case without levels.
    levels.OverallW = levels.OverallWg = levels.NARROWAL1 = 1;
    levels.OverallD = levels.OverallDg = levels.NARROWAL2 = 2;
    // Overall value first, BC value second. Against levels 1 and 2, 0.5 is below both, 1.5 lies
    // between them and 3 is above both; one value moves while the other stays at 0.5.
    const std::pair<float, float> readings[] = {{0.5f, 0.5f}, {1.5f, 0.5f}, {3, 0.5f}, {0.5f, 1.5f}, {0.5f, 3}};
    for (int mode = 0; mode <= 3; ++mode) {
        for (const auto &[value, bc] : readings) {
            asked.insert(SpectrumListPicture(mode, value, bc, none, none));
            asked.insert(SpectrumListPicture(mode, value, bc, levels, levels));
        }
    }
    for (float value : {0.5f, 1.5f, 3.0f}) {
        asked.insert(EnvelopeListPicture(value, none));
        asked.insert(EnvelopeListPicture(value, levels));
    }
    for (qint32 picture : {MeasurementListPicture::SpectrumBaseline, MeasurementListPicture::CoastDown,
                           MeasurementListPicture::SensorVoltage, MeasurementListPicture::TransferDate,
                           MeasurementListPicture::TimeSignal, MeasurementListPicture::EnvelopeBaseline})
        asked.insert(picture);
    // Icon mode 1 with BC at 0, so the overall value alone moves the state: 0.5 against 1.5, then
    // 1.5 against 3, then 3 with levels against 3 without, and last that one against the baseline.
    distinct.emplace_back(SpectrumListPicture(1, 0.5f, 0, levels, levels), SpectrumListPicture(1, 1.5f, 0, levels, levels));
    distinct.emplace_back(SpectrumListPicture(1, 1.5f, 0, levels, levels), SpectrumListPicture(1, 3, 0, levels, levels));
    distinct.emplace_back(SpectrumListPicture(1, 3, 0, levels, levels), SpectrumListPicture(1, 3, 0, none, none));
    distinct.emplace_back(SpectrumListPicture(1, 3, 0, none, none), MeasurementListPicture::SpectrumBaseline);
    distinct.emplace_back(EnvelopeListPicture(0.5f, none), MeasurementListPicture::EnvelopeBaseline);
    // A manual-entry point's values, and the rows of a transfer file.
    for (int state = 0; state <= 3; ++state)
        for (bool baseline : {false, true})
            asked.insert(ManualValuePicture(state, baseline));
    for (qint32 kind : {TransferKind::Spectrum, TransferKind::CoastDown, TransferKind::NoteB, TransferKind::NoteA})
        asked.insert(TransferRecordPicture(kind));
    asked.insert(TransferRoutePicture(true));
    asked.insert(TransferRoutePicture(false));
    distinct.emplace_back(TransferRoutePicture(true), TransferRoutePicture(false));
    // Route trees: each toggleable item included and excluded.
    asked.insert(RoutePicture::Route);
    asked.insert(RoutePicture::EmptyRoute);
    distinct.emplace_back(RoutePicture::Route, RoutePicture::EmptyRoute);
    asked.insert(RoutePicture::Plant);
    asked.insert(RoutePicture::Machine);
    for (int kind = 0; kind <= 3; ++kind) {
        const int in = RoutePointPicture(kind, true), out = RoutePointPicture(kind, false);
        asked.insert(in);
        asked.insert(out);
        // For vibration points both numbers must exist, but the included and excluded pictures are
        // not required to differ.
        if (kind != PointKind::Vibration)
            distinct.emplace_back(in, out);
    }
    // n = -1 stands for the call whose first argument is false; std::max then passes 0, so no
    // negative index reaches the routine.
    for (int n = -1; n < 3; ++n) {
        const int in = RouteDirectionPicture(n >= 0, std::max(n, 0), true);
        const int out = RouteDirectionPicture(n >= 0, std::max(n, 0), false);
        asked.insert(in);
        asked.insert(out);
        distinct.emplace_back(in, out);
        // Compares each included picture with those of higher n only, which covers every pair
        // once: -1 with 0, 1 and 2, then 0 with 1 and 2, then 1 with 2.
        for (int other = n + 1; other < 3; ++other)
            distinct.emplace_back(in, RouteDirectionPicture(other >= 0, other, true));
    }
    const struct
    {
        char letter;
        int picture;
    } toggles[] = {{'D', 6}, {'D', 33}, {'H', 53}, {'H', 71}, {'T', 65}, {'T', 66}, {'Z', 70}, {'Z', 67}};
    for (const auto &t : toggles) {
        // Toggling must lead to another number with another drawing; otherwise a click on the item
        // would change nothing the user can see.
        const int other = RouteToggledPicture(QLatin1Char(t.letter), t.picture);
        asked.insert(other);
        distinct.emplace_back(t.picture, other);
    }
    // The band list and the measurement list: one picture per alarm state.
    for (bool overall : {true, false}) {
        for (int a = 0; a <= 3; ++a) {
            asked.insert(BandListImage(overall, a));
            // Starting at a + 1 avoids comparing a state with itself and gives six pairs for the
            // four states, separately for overall and other bands.
            for (int b = a + 1; b <= 3; ++b)
                distinct.emplace_back(BandListImage(overall, a), BandListImage(overall, b));
        }
    }
    for (ValueRowKind kind : {ValueRowKind::Overall, ValueRowKind::Bearing, ValueRowKind::Envelope}) {
        for (int state = 0; state <= 3; ++state)
            asked.insert(ListStateIcon(kind, state));
    }
    // Manual rows also take the point kind, so every state is asked for once per kind.
    for (int pointKind = 1; pointKind <= 3; ++pointKind) {
        for (int state = 0; state <= 3; ++state)
            asked.insert(ListStateIcon(ValueRowKind::Manual, state, pointKind));
        // Of the manual states, only 2 and 3 are required to look different within one point kind.
        distinct.emplace_back(ListStateIcon(ValueRowKind::Manual, 2, pointKind),
                              ListStateIcon(ValueRowKind::Manual, 3, pointKind));
    }
    for (int picture : asked) {
        SCOPED_TRACE(picture);
        EXPECT_FALSE(TreePictureIcon(picture).isNull());
    }
    for (const auto &[a, b] : distinct) {
        SCOPED_TRACE(std::to_string(a) + " and " + std::to_string(b));
        // Checked apart from the images so that a failure tells whether two states share one
        // number or two numbers share one drawing.
        EXPECT_NE(a, b);
        EXPECT_NE(TreeImagesPicture(a), TreeImagesPicture(b));
    }
}
