/*
 * Turns a snapshot of the program's state, CommandBarInputs, into captions, visibility, enabling
 * and check marks on the command bar. ApplyCommandBarState is the full pass: a static table sets
 * the base state, then rules for the active window, the list view and command availability
 * overwrite it, so the order of the steps decides the result. ApplyActiveWindowTools repeats only
 * the part that depends on the active window. The last-key functions remember one command each for
 * Transfer, View and Report in the user settings, from which the toolbar buttons take their tool
 * tips and the command to repeat.
 */
#include "app/commandbarstate.h"

#include "app/commanddispatch.h"
#include "app/commandlayout.h"
#include "common/capabilities.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/usersettings.h"

#include <QHash>
#include <QSet>

#include <initializer_list>
#include <span>
#include <utility>

namespace {

// How a table row sets visibility. Untouched makes no call, so the tool keeps whatever an earlier
// call or the layout gave it; the three When values write true or false at every run.
enum class Shown
{
    Untouched,
    Shown,
    Hidden,
    WhenOpen,
    WhenQuickView, // while the quick view is open
    WhenListView,  // while the list view is open
};

// How a table row sets enabling. Open follows databaseOpen, and QuickView needs both an open quick
// view and a report that is ready. Never is only the base state: a later step of the same run may
// still enable the tool.
enum class Enabled
{
    Untouched,
    Always,
    Open,
    Never,
    QuickView,
};

// One rule for several tools of one band. The tool list does not own its names; it refers to an
// array that lives as long as the static table, so a row built at run time must not outlive the
// list it was given.
struct StateRow
{
    const char *band;
    std::initializer_list<const char *> tools;
    Shown shown;
    Enabled enabled;
};

// The state table, applied row by row in this order.
const StateRow kStateTable[] = {
    {"bandMainMenu", {"butDataBase", "butSetting", "butHelp"}, Shown::Shown, Enabled::Always},
    {"bandMainMenu", {"butTransfer", "butView", "butReport", "butWindow"}, Shown::Shown, Enabled::Open},
    {"bandMainMenu", {"butSpectru", "butTrend", "butCoastDown"}, Shown::Hidden, Enabled::Open},
    {"BandInstrument", {"butInstrument"}, Shown::Untouched, Enabled::Open},
    {"popDataBase",
     {"butDEdit", "butDImportData", "butDFilterEdit", "butDImportDatabase", "butDExportDatabase",
      "butGraphViewEditor", "butDMaintenanceDatabase"},
     Shown::Untouched,
     Enabled::Open},
    {"popDataBase", {"butDRouteEdit"}, Shown::Shown, Enabled::Open},
    {"popDataBase", {"butDChange", "butDRegistration", "butDCreate", "butDExit"}, Shown::Untouched, Enabled::Always},
    {"popTransfer", {"butTFromPX", "butTRoute", "butTFromQM", "butTFromK8"}, Shown::Shown, Enabled::Open},
    {"popTransfer", {"butTManualEntry", "butTExternalParam", "butRouteJX"}, Shown::Untouched, Enabled::Open},
    {"popRoute", {"butRouteFromLX", "butRouteFromFile", "butRouteFromCard"}, Shown::Untouched, Enabled::Open},
    {"popREVIV1", {"butREVIV1FILE", "butREVIV1INS"}, Shown::Untouched, Enabled::Open},
    {"popREVIV2", {"butREVIV2FILE", "butREVIV2INS"}, Shown::Untouched, Enabled::Open},
    {"popLXPX", {"ToolPXFromInstrument", "ToolPXFromFile"}, Shown::Untouched, Enabled::Open},
    {"popTremoDSP", {"butFromTremo", "butToFromFile"}, Shown::Untouched, Enabled::Open},
    {"popVadizO8", {"butFromK8", "butToFromFileK8"}, Shown::Untouched, Enabled::Open},
    {"popBRISEL", {"butJXInstrument", "butJXFile"}, Shown::Untouched, Enabled::Open},
    {"popOffRoute", {"butLXPX", "butTremoDSP", "butK8DSP"}, Shown::Untouched, Enabled::Open},
    {"popView", {"butVSelection", "butVMachinePlots", "butVQuickView", "butVListView"}, Shown::Untouched,
     Enabled::Open},
    {"popView", {"butVNote"}, Shown::Hidden, Enabled::Untouched},
    {"popView", {"butVGraphView", "butVBandView"}, Shown::Shown, Enabled::Open},
    {"bandToolBar", {"butTBEdit", "butTBTransfer", "butTBView", "butTBReport"}, Shown::Untouched, Enabled::Open},
    {"bandToolBar", {"butTBHelp", "butTBExit"}, Shown::Untouched, Enabled::Always},
    {"bandToolSpectru", {"butNotepad", "butDefectList", "frmGap", "butFrequencyList", "butFineSpeedAdjust"},
     Shown::Untouched,
     Enabled::Never},
    {"popSpectru",
     {"butSCopy", "butSGrid", "butSShowTrend", "butSShowNotepad", "butSShowMachineDesc", "butSShowPicture",
      "butSHarmonicsCursor", "butSShaftSpeedTool", "butSFrequencyList", "butSDefectList", "butSAparence",
      "butSRPMHZ", "butSColor", "butSReport", "butSExport"},
     Shown::Untouched,
     Enabled::Open},
    {"popTrend",
     {"butTCopy", "butTGrid", "butTShowSpectru", "butTShowWaterfall", "butTShowNotepad", "butTShowMachineDesc",
      "butTShowPicture", "butTChangeSamePlot", "butTAlarmLimits", "butTAparence", "butTColor", "butTReport"},
     Shown::Untouched,
     Enabled::Open},
    {"popWaterfall",
     {"butWCopy", "butWShowNotepad", "butWShowMachineDesc", "butWShowPicture", "butWRPMHZ", "butWZoomDefault"},
     Shown::Untouched,
     Enabled::Open},
    {"popWaterfallEN",
     {"butWENCopy", "butWENShowNotepad", "butWENShowMachineDesc", "butWENShowPicture", "butWENRPMHZ",
      "butWENZoomDefault"},
     Shown::Untouched,
     Enabled::Open},
    {"popList",
     {"butLGrid", "butLShowSpectru", "butLShowTrend", "butLShowWaterfall", "butLShowNotePad",
      "butLShowMachineDesc", "butLShowPicture", "butLReport"},
     Shown::Untouched,
     Enabled::Open},
    {"popSettings", {"butSetInstrument"}, Shown::Shown, Enabled::Open},
    {"popSettings", {"butSetFilter"}, Shown::Untouched, Enabled::Open},
    {"popSettings", {"butSetInspCode"}, Shown::WhenOpen, Enabled::Open},
    {"popSettings", {"butSetTemplate", "butSetBearingLibrary", "butSetOptions", "butTranslate", "ButManualPointRoute"},
     Shown::Untouched,
     Enabled::Always},
    {"popReport",
     {"butRJobReport", "butTotalReport", "butRMachineReport", "butRMachineDesc", "butRTransferReport",
      "butRPrinterSetup", "butRUnmeasured", "butRBalancing", "butRWhole"},
     Shown::Untouched,
     Enabled::Open},
    {"popReport", {"butRDiag"}, Shown::Shown, Enabled::Open},
    {"popReport", {"butExcelReport"}, Shown::Untouched, Enabled::QuickView},
    {"popWindow", {"butWArrQuickView"}, Shown::WhenQuickView, Enabled::Open},
    {"popWindow", {"butWArrListView"}, Shown::WhenListView, Enabled::Open},
    {"popWindow", {"butWArrBandView", "butWArrMachinePlots"}, Shown::Hidden, Enabled::Open},
    {"popWindow", {"butWArrCascade", "butWArrHorizontal", "butWArrVertical", "butWClearAll", "butWCopyClip"},
     Shown::Untouched,
     Enabled::Open},
    {"popHelp", {"butHContents", "butHSearch", "butHAbout", "butHOnLine"}, Shown::Untouched, Enabled::Always},
    {"popHelp", {"butHUpdate"}, Shown::Untouched, Enabled::Open},
    {"popCoastDown", {"butCDGrid", "butCDRPMHZ", "butCDColor", "butCDExport"}, Shown::Untouched, Enabled::Open},
    {"statusBar", {"lblStaDatabase", "lblStaServer", "lblTime", "lblDate"}, Shown::Untouched, Enabled::Always},
    {"statusBar", {"lblStaFilter"}, Shown::Untouched, Enabled::Open},
    {"bandToolAlarm", {"butARefresh", "lblADate"}, Shown::Untouched, Enabled::Open},
};

QString Msg(const char *english, int number)
{
    return GetMessageText(QString::fromUtf8(english), number);
}

// Fixed tool tips set by every run of UpdateLastKeyButtons.
struct FixedTip
{
    const char *band;
    const char *tool;
    int message;
    const char *english;
};

// The Transfer, View and Report buttons are absent here because UpdateLastKeyButtons derives their
// tips from the last command used.
const FixedTip kToolBarTips[] = {
    {"bandToolBar", "butTBEdit", 19, "Database edit"},
    {"bandToolBar", "butTBHelp", 20, "Help"},
    {"bandToolBar", "butTBExit", 21, "Exit"},
};

const FixedTip kSpectrumAndAlarmTips[] = {
    {"bandToolSpectru", "butNotepad", 22, "Notepad editor"},
    {"bandToolSpectru", "butDefectList", 23, "Show defect list"},
    {"bandToolSpectru", "frmGap", 24, "Adjust frequency gap"},
    {"bandToolSpectru", "butFrequencyList", 25, "List of 30th highest fault frequencies"},
    {"bandToolSpectru", "butFineSpeedAdjust", 26, "Fine speed adjustment"},
    {"bandToolAlarm", "lblADate", 4022, "Alarm status last update"},
};

// Maps a toolbar button to its last-command group. The returned text must match the Name of a key
// in LastKeySetting exactly. Any other button gives an empty string, which LastKeyToolToRepeat
// takes as nothing to repeat.
QString GroupOfButton(const QString &buttonName)
{
    if (buttonName == QLatin1String("butTBTransfer"))
        return QStringLiteral("Transfer");
    if (buttonName == QLatin1String("butTBView"))
        return QStringLiteral("View");
    if (buttonName == QLatin1String("butTBReport"))
        return QStringLiteral("Report");
    return QString();
}

// A tool's caption from its message.
QString ToolMessageText(const ToolLayout &tool)
{
    return GetMessageText(tool.english, tool.message);
}

} // namespace

// Sets the captions band by band in the order of TranslatedBandOrder; tools of a band outside that
// list keep their caption. UpdateLastKeyButtons copies captions into tool tips, so those tips show
// a new language only after it runs again.
void TranslateCommandBar(CommandBarControl &bar, const QString &hzText)
{
    for (const QString &band : TranslatedBandOrder()) {
        for (const ToolLayout &tool : CommandTools()) {
            if (tool.band != band)
                continue;
            switch (tool.form) {
            // The caption from the layout stays as it is.
            case CaptionForm::Layout:
                break;
            case CaptionForm::Message:
                bar.SetCaption(band, tool.name, ToolMessageText(tool));
                break;
            case CaptionForm::Dots:
                bar.SetCaption(band, tool.name, ToolMessageText(tool) + QStringLiteral("..."));
                break;
            case CaptionForm::Joined:
                // Two messages make one caption, separated by a space: "Show" and "Trend" would
                // give "Show Trend".
                bar.SetCaption(band, tool.name,
                               GetMessageText(tool.english, tool.message) + QLatin1Char(' ') +
                                   GetMessageText(tool.english2, tool.message2));
                break;
            case CaptionForm::HzText:
                bar.SetCaption(band, tool.name, hzText);
                break;
            }
        }
    }
    // One new layout after all captions is enough, since their widths may all have changed.
    bar.RecalcLayout();
}

QString StatusDatabaseText(const CommandBarInputs &inputs)
{
    // The current database's names, whether it is open or not.
    return inputs.displayName + QStringLiteral(" [") + inputs.databaseName + QLatin1Char(']');
}

// A server named SRV shows as "SRV [Read Only]" when the database is read-only and as plain "SRV"
// otherwise, with the bracketed words translated.
QString StatusServerText(const CommandBarInputs &inputs)
{
    QString text = inputs.serverName;
    if (inputs.readOnly)
        text += QStringLiteral(" [") + Msg("Read Only", 5001) + QLatin1Char(']');
    return text;
}

// Key 0 means that no filter is active, and filterName is then ignored. ApplyCommandBarState uses
// the same test for the check mark of butSetFilter, so the text and the mark agree.
QString StatusFilterText(const CommandBarInputs &inputs)
{
    if (inputs.filterKey != 0)
        return Msg("Filter", 11) + QStringLiteral(": ") + inputs.filterName;
    return Msg("No Filter", 12);
}

// Runs the full pass. Each step may overwrite the one before, so a new rule belongs after the
// table and before the last loop if availability is to keep the final word. Returns the program
// title from the inputs unchanged and leaves showing it to the caller.
QString ApplyCommandBarState(CommandBarControl &bar, const CommandBarInputs &inputs)
{
    const bool open = inputs.databaseOpen;
    // The full-screen graphic overview keeps every band hidden until it closes.
    if (!GraphViewActive)
        bar.ShowBand(QStringLiteral("BandInstrument"), true);
    // The tools that act on the active window start enabled at every run: the
    // state table and their availability below decide, as the window changes.
    for (const ToolLayout &tool : CommandTools()) {
        // For tools without frontWindows the last loop below can only disable. Without this reset,
        // a WindowCall tool that is missing from the table would stay off in later full runs once
        // one run had disabled it.
        const DispatchRow *row = FindDispatchRow(tool.name);
        if (row != nullptr && row->kind == DispatchKind::WindowCall)
            bar.SetEnabled(tool.band, tool.name, true);
    }

    // Visibility and enabling are set independently: a hidden tool can be enabled, as butTrend is
    // while a database is open.
    for (const StateRow &row : kStateTable) {
        const QString band = QString::fromLatin1(row.band);
        for (const char *toolName : row.tools) {
            const QString tool = QString::fromLatin1(toolName);
            switch (row.shown) {
            case Shown::Untouched:
                break;
            case Shown::Shown:
                bar.SetVisible(band, tool, true);
                break;
            case Shown::Hidden:
                bar.SetVisible(band, tool, false);
                break;
            case Shown::WhenOpen:
                bar.SetVisible(band, tool, open);
                break;
            case Shown::WhenQuickView:
                bar.SetVisible(band, tool, inputs.quickViewOpen);
                break;
            case Shown::WhenListView:
                bar.SetVisible(band, tool, inputs.listViewOpen);
                break;
            }
            switch (row.enabled) {
            case Enabled::Untouched:
                break;
            case Enabled::Always:
                bar.SetEnabled(band, tool, true);
                break;
            case Enabled::Open:
                bar.SetEnabled(band, tool, open);
                break;
            case Enabled::Never:
                bar.SetEnabled(band, tool, false);
                break;
            case Enabled::QuickView:
                // An open quick view alone is not enough; its Excel report must be ready too.
                bar.SetEnabled(band, tool, inputs.quickViewOpen && inputs.quickExcelReportReady);
                break;
            }
        }
    }
    bar.SetChecked(QStringLiteral("popSettings"), QStringLiteral("butSetFilter"), inputs.filterKey != 0);

    // The spectrum tools follow the active spectrum window.
    ApplySpectrumWindowTools(bar, inputs.activeWindow);
    // The notepad button passes through several rules, and the last one that applies wins. The
    // table disables it, the spectrum window may enable it, a window with a NotepadToolOffer then
    // decides for itself, and an open list view enables it whatever came before. The availability
    // loop at the end can still switch it off.
    if (const NotepadToolOffer *offer = As<NotepadToolOffer>(inputs.activeWindow))
        bar.SetEnabled(QStringLiteral("bandToolSpectru"), QStringLiteral("butNotepad"), offer->OffersNotepad());
    // "Help online" needs the manual's address.
    if (!inputs.onlineManualSet)
        bar.SetEnabled(QStringLiteral("popHelp"), QStringLiteral("butHOnLine"), false);
    // The list view offers the notepad while it is open.
    if (inputs.listViewOpen)
        bar.SetEnabled(QStringLiteral("bandToolSpectru"), QStringLiteral("butNotepad"), true);

    // These captions are rebuilt from the inputs at every run, so a changed filter or server shows
    // only after the next full pass.
    const QString status = QStringLiteral("statusBar");
    bar.SetCaption(status, QStringLiteral("lblStaDatabase"), StatusDatabaseText(inputs));
    bar.SetCaption(status, QStringLiteral("lblStaServer"), StatusServerText(inputs));
    bar.SetCaption(status, QStringLiteral("lblStaFilter"), StatusFilterText(inputs));
    bar.RecalcLayout();

    UpdateLastKeyButtons(bar);

    const QString harmonics = QStringLiteral("popSHarmonics");
    // Hides all thirty entries first, so that a lower count than last time leaves none behind.
    // With a count of 5, butSH1 to butSH5 end up visible; a count of 40 shows thirty, and 0 or
    // less shows none.
    for (int i = 1; i <= 30; ++i)
        bar.SetVisible(harmonics, QStringLiteral("butSH%1").arg(i), false);
    for (int i = 1; i <= inputs.shaftSpeedHarmonics && i <= 30; ++i)
        bar.SetVisible(harmonics, QStringLiteral("butSH%1").arg(i), true);

    // A command whose window or routine does not exist yet is never offered, nor
    // a menu entry or button that has no command at all (the database import).
    // The commands of a plot window are offered while one of their windows is
    // in front (its pop-up menus refine them further when they open).
    for (const ToolLayout &tool : CommandTools()) {
        // Rows with frontWindows are set both ways here, replacing the table's result. All other
        // tools can only be disabled: if the table enabled a tool because the database is open but
        // its action is not available, it ends disabled.
        const DispatchRow *row = FindDispatchRow(tool.name);
        if (row != nullptr && !row->frontWindows.isEmpty())
            bar.SetEnabled(tool.band, tool.name,
                           inputs.databaseOpen && IsDispatchActionAvailable(*row, inputs.activeWindow));
        // Only commands and buttons need a dispatch row to stay enabled. Tools of other kinds,
        // which may have no command of their own, keep the table's state when they have no row.
        const bool clickable = tool.kind == ToolKind::Command || tool.kind == ToolKind::Button;
        if ((row != nullptr && !IsDispatchActionAvailable(*row, inputs.activeWindow)) ||
            (clickable && (row == nullptr || row->kind == DispatchKind::Nothing)))
            bar.SetEnabled(tool.band, tool.name, false);
    }
    return inputs.programTitle;
}

// Changes nothing when the window has no SpectrumToolbarState. In a full pass the tools then keep
// the disabled state that the table gave them.
void ApplySpectrumWindowTools(CommandBarControl &bar, const QObject *spectrum)
{
    const SpectrumToolbarState *state = As<SpectrumToolbarState>(spectrum);
    if (state == nullptr)
        return;
    const QString tools = QStringLiteral("bandToolSpectru");
    const bool data = state->ShowsData();
    const QuickViewPane *pane = As<QuickViewPane>(spectrum);
    // A quick view offers the notepad even while it shows no data; the other tools below need
    // data.
    bar.SetEnabled(tools, QStringLiteral("butNotepad"), data || (pane != nullptr && pane->IsQuickView()));
    for (const char *tool : {"butDefectList", "butFrequencyList", "butFineSpeedAdjust"})
        bar.SetEnabled(tools, QString::fromLatin1(tool), data);
    // The mark needs data as well as zoom, so an empty window never shows the speed adjustment as
    // active.
    bar.SetChecked(tools, QStringLiteral("butFineSpeedAdjust"), data && state->IsZoom());
}

// The light pass for a change of the active window: it leaves captions, visibility and the state
// table alone. Use ApplyCommandBarState when the database, the filter or an open view has changed.
void ApplyActiveWindowTools(CommandBarControl &bar, const CommandBarInputs &inputs)
{
    for (const ToolLayout &tool : CommandTools()) {
        const DispatchRow *row = FindDispatchRow(tool.name);
        // The value is written as true or false, so unlike the full pass no reset to enabled is
        // needed first. A closed database disables all of these tools.
        if (row != nullptr && (row->kind == DispatchKind::WindowCall || !row->frontWindows.isEmpty()))
            bar.SetEnabled(tool.band, tool.name,
                           inputs.databaseOpen && IsDispatchActionAvailable(*row, inputs.activeWindow));
    }
    ApplySpectrumWindowTools(bar, inputs.activeWindow);
    // Must follow ApplySpectrumWindowTools, because the window's own offer overrides the state
    // derived from its data.
    if (const NotepadToolOffer *offer = As<NotepadToolOffer>(inputs.activeWindow))
        bar.SetEnabled(QStringLiteral("bandToolSpectru"), QStringLiteral("butNotepad"), offer->OffersNotepad());
    bar.RecalcLayout();
}

// Mirrors one window's open state on every tool that stands for it, so that the toolbar and the
// pop-up menus show the same mark. A new menu entry for one of these windows must be added to its
// array here.
void SetWindowToolsChecked(CommandBarControl &bar, CheckingWindow window, bool checked)
{
    using Tool = std::pair<const char *, const char *>;
    static constexpr Tool frequencyList[] = {{"bandToolSpectru", "butFrequencyList"}, {"popSpectru", "butSFrequencyList"}};
    static constexpr Tool defectList[] = {{"bandToolSpectru", "butDefectList"}, {"popSpectru", "butSDefectList"}};
    static constexpr Tool notepad[] = {{"bandToolSpectru", "butNotepad"}, {"popSpectru", "butSShowNotepad"},
                                       {"popList", "butLShowNotePad"},    {"popBand", "butBShowNotePad"},
                                       {"popTrend", "butTShowNotepad"},   {"popWaterfall", "butWShowNotepad"},
                                       {"popWaterfallEN", "butWENShowNotepad"}};
    // The span only refers to the chosen static array. It starts empty, so a value outside the
    // three cases checks nothing.
    std::span<const Tool> tools;
    switch (window) {
    case CheckingWindow::FrequencyList: tools = frequencyList; break;
    case CheckingWindow::DefectList: tools = defectList; break;
    case CheckingWindow::Notepad: tools = notepad; break;
    }
    for (const auto &[band, tool] : tools)
        bar.SetChecked(QString::fromLatin1(band), QString::fromLatin1(tool), checked);
    bar.RecalcLayout();
}

namespace {
// The setting of a last-command group; nullptr for another group.
const TextKey *LastKeySetting(const QString &group)
{
    // The group is compared with the Name of each key, case included, so "view" finds nothing when
    // the key is named "View".
    for (const TextKey *key : {&UserKey::LastKeyTransfer, &UserKey::LastKeyView, &UserKey::LastKeyReport}) {
        if (group == QLatin1String(key->Name))
            return key;
    }
    return nullptr;
}
} // namespace

// Returns the tool name stored for the group, which may name a tool the bar no longer has. Callers
// check it with LastKeyHomeBand and HasTool before use.
QString LastKey(const QString &group)
{
    const TextKey *key = LastKeySetting(group);
    return key ? UserSettings::Instance().Get(*key) : QString();
}

// Finds the band that holds a remembered command, since only the tool name is stored. For View and
// Report the group alone decides and the name is not checked, so a returned band does not prove
// that the tool exists.
QString LastKeyHomeBand(const QString &group, const QString &toolName)
{
    if (group == QLatin1String("View"))
        return QStringLiteral("popView");
    if (group == QLatin1String("Report"))
        return QStringLiteral("popReport");
    if (group != QLatin1String("Transfer"))
        return QString();
    struct Home
    {
        const char *band;
        std::initializer_list<const char *> tools;
    };
    // Transfer commands are spread over several pop-up bands, so the name is searched: "butFromK8"
    // gives "popVadizO8". A transfer command missing from this list can be stored, but its button
    // can neither repeat it nor take its caption as a tip.
    static const Home kHomes[] = {
        {"popTransfer", {"butTFromPX", "butTManualEntry", "butTExternalParam"}},
        {"popRoute", {"butRouteFromLX", "butRouteFromFile", "butRouteFromCard"}},
        {"popREVIV1", {"butREVIV1INS", "butREVIV1FILE"}},
        {"popREVIV2", {"butREVIV2INS", "butREVIV2FILE"}},
        {"popLXPX", {"ToolPXFromInstrument", "ToolPXFromFile"}},
        {"popTremoDSP", {"butFromTremo", "butToFromFile"}},
        {"popVadizO8", {"butFromK8", "butToFromFileK8"}},
        {"popBRISEL", {"butJXInstrument", "butJXFile"}},
        {"popOffRoute", {"butLXPX", "butTremoDSP", "butK8DSP"}},
    };
    for (const Home &home : kHomes) {
        for (const char *tool : home.tools) {
            if (toolName == QLatin1String(tool)) // exact, case-sensitive
                return QString::fromLatin1(home.band);
        }
    }
    return QString();
}

// Refreshes the toolbar's tool tips from the message texts and the stored last commands. It needs
// to run after each change of either.
void UpdateLastKeyButtons(CommandBarControl &bar)
{
    for (const FixedTip &tip : kToolBarTips)
        bar.SetToolTip(QString::fromLatin1(tip.band), QString::fromLatin1(tip.tool), Msg(tip.english, tip.message));

    const QString toolBar = QStringLiteral("bandToolBar");
    const struct
    {
        const char *group;
        const char *button;
    } buttons[] = {{"Transfer", "butTBTransfer"}, {"View", "butTBView"}, {"Report", "butTBReport"}};
    for (const auto &b : buttons) {
        const QString group = QString::fromLatin1(b.group);
        const QString name = LastKey(group);
        // With "butVQuickView" stored for View, the home is popView, and butTBView gets the
        // caption of that menu entry as its tip.
        const QString home = LastKeyHomeBand(group, name);
        if (home.isEmpty() || !bar.HasTool(home, name))
            continue; // the tool tip keeps its previous text
        bar.SetToolTip(toolBar, QString::fromLatin1(b.button), bar.Caption(home, name));
    }

    for (const FixedTip &tip : kSpectrumAndAlarmTips)
        bar.SetToolTip(QString::fromLatin1(tip.band), QString::fromLatin1(tip.tool), Msg(tip.english, tip.message));
}

void SaveLastKey(CommandBarControl &bar, const QString &group, const QString &toolName)
{
    // Stores before refreshing, because UpdateLastKeyButtons reads the name back from the
    // settings. An unknown group stores nothing, but the tips are still refreshed.
    if (const TextKey *key = LastKeySetting(group))
        UserSettings::Instance().Set(*key, toolName);
    UpdateLastKeyButtons(bar);
}

// Finds the command that a click on a toolbar button repeats. The two output pointers are written
// without a null check, so both must be valid; on false they keep their old values.
bool LastKeyToolToRepeat(const CommandBarControl &bar, const QString &buttonName, QString *band, QString *toolName)
{
    const QString group = GroupOfButton(buttonName);
    if (group.isEmpty())
        return false;
    const QString name = LastKey(group);
    const QString home = LastKeyHomeBand(group, name);
    // The command must exist and be enabled at this moment, so a command stored while a database
    // was open is not repeated once the bar has disabled it. Visibility is not tested.
    if (home.isEmpty() || !bar.HasTool(home, name) || !bar.IsEnabled(home, name))
        return false;
    *band = home;
    *toolName = name;
    return true;
}
