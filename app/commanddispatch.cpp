/*
 * Maps the name of a command-bar tool to the action a click on it performs, and runs that action.
 * BuildTable fills a list of rows through the Rows helper; the list is built once, on first use,
 * and is constant afterwards. DispatchTool looks up the row, stores the tool as its group's last
 * command, picks the window to act on, asks IsDispatchActionAvailable and then runs a named
 * routine, a typed call on a window or a request to the context. Routines and services are looked
 * up at the moment of use, so the table itself holds no state of the running program.
 */
#include "app/commanddispatch.h"

#include "common/capabilities.h"
#include "common/windowopener.h"

#include <QHash>

namespace {

// One entry of the colour menu. The number becomes the suffix of the tool name and the colour the
// row's argument: {10, 0x000080} yields tool "miClr10" with a red part of 0x80 and no green or
// blue.
struct ColorEntry
{
    int number;
    int colour;
};

// The sixteen colours of the graph editor's colour menu, 0x00BBGGRR.
constexpr ColorEntry kColors[] = {
    {1, 0xFFFFFF}, {2, 0xC0C0FF}, {3, 0xC0E0FF}, {4, 0xC0FFFF}, {5, 0xC0FFC0}, {6, 0xFFFFC0},
    {7, 0xFFC0C0}, {8, 0xFFC0FF}, {9, 0x000000}, {10, 0x000080}, {11, 0x004080}, {12, 0x008080},
    {13, 0x008000}, {14, 0x808000}, {15, 0x800000}, {16, 0x800080},
};

// The reports of the plot windows are built in the print preview's document.
bool PrintPreviewReady()
{
    // Asked anew on each call. The rows keep a pointer to this function and not its result, so a
    // service provided after the table was built still counts.
    return HasService<ReportPrinting>();
}

// Collects the rows while the table is being built. Rows are appended in call order, and offerIn
// changes only rows that are already there, so it has to come after the routines it names.
class Rows
{
public:
    QList<DispatchRow> rows;

    // The target is kept as a name and resolved when the tool is checked or clicked, so the
    // routine need not be registered yet when the table is built. An empty group means that a
    // click is not stored as a last command.
    void routine(const char *tool, const char *target, const char *group = "", int argument = 0)
    {
        DispatchRow r;
        r.tool = QString::fromLatin1(tool);
        r.group = QString::fromLatin1(group);
        r.kind = DispatchKind::Routine;
        r.target = QString::fromLatin1(target);
        r.argument = argument;
        rows.append(r);
    }
    // Adds rows that carry only a name; the kind stays at DispatchRow's default. Menu headings and
    // plain labels are entered this way, so FindDispatchRow still finds them.
    void nothing(std::initializer_list<const char *> tools)
    {
        for (const char *tool : tools) {
            DispatchRow r;
            r.tool = QString::fromLatin1(tool);
            rows.append(r);
        }
    }
    // A typed call of `member` on the capability C of the active child window.
    template <typename C>
    void window(const char *tool, const char *capability, const char *member, std::function<void(C &)> call,
                bool (*serviceReady)() = nullptr)
    {
        DispatchRow r;
        r.tool = QString::fromLatin1(tool);
        r.kind = DispatchKind::WindowCall;
        // For a window call the member name is descriptive text only: the availability check and
        // the click both go through the function objects below and do not read the target.
        r.target = QString::fromLatin1(member);
        // DispatchTool compares this text with "ClipboardCopy" to decide which window receives the
        // call, so the spelling matters.
        r.window.capability = capability;
        // The type C is known only inside this template. The lambdas hide it, so that rows for
        // different capabilities fit in one list.
        r.window.implementedBy = [](const QObject *w) { return Implements<C>(w); };
        // Null means that the call depends on the window alone.
        r.window.serviceReady = serviceReady;
        // The window is cast again at the time of the call, and the call is skipped when the cast
        // gives null, so `call` never receives a reference to a window without the capability.
        r.window.call = [call = std::move(call)](QObject *w) {
            if (C *c = As<C>(w))
                call(*c);
        };
        rows.append(r);
    }
    void copy(const char *tool)
    {
        // Every copy tool goes through here, which gives them all the capability name that
        // DispatchTool looks for when it prefers the active top-level window.
        window<ClipboardCopy>(tool, "ClipboardCopy", "Copy2Clip", [](ClipboardCopy &w) { w.Copy2Clip(); });
    }
    // The word-processor and print-preview rows also need the print preview's service.
    void copyToWord(const char *tool, bool (*ready)() = &PrintPreviewReady)
    {
        // Passing null for `ready` drops the service condition, leaving only the test that the
        // window implements WordOutput.
        window<WordOutput>(tool, "WordOutput", "Copy2Word", [](WordOutput &w) { w.Copy2Word(); }, ready);
    }
    void reportToWord(const char *tool)
    {
        // Shares the WordOutput capability with copyToWord but calls another member, and the
        // service condition cannot be switched off here.
        window<WordOutput>(tool, "WordOutput", "Send2WordReport", [](WordOutput &w) { w.Send2WordReport(); },
                           &PrintPreviewReady);
    }
    void reportPreview(const char *tool)
    {
        window<ReportPreview>(tool, "ReportPreview", "ShowReport", [](ReportPreview &w) { w.ShowReport(); },
                              &PrintPreviewReady);
    }
    // The caller supplies the call because zooming in and out use the same member with a different
    // flag. No service is needed.
    void zoom(const char *tool, const char *member, std::function<void(WaterfallZoom &)> call)
    {
        window<WaterfallZoom>(tool, "WaterfallZoom", member, std::move(call));
    }
    // The routine rows of `routines` act on a window of `kinds` in front only.
    void offerIn(std::initializer_list<ChildWindowKind> kinds, std::initializer_list<const char *> routines)
    {
        // Rows are matched by routine and not by tool, so one name restricts every tool that runs
        // it: "UseMeasuredShaftSpeed" covers both butSShaftSpeedMeasured and
        // butSShaftSpeedMeasuredShow. A name that matches no row has no effect, and the row it was
        // meant for would stay available whatever window is in front.
        for (DispatchRow &r : rows) {
            if (r.kind != DispatchKind::Routine)
                continue;
            for (const char *routine : routines) {
                if (r.target == QLatin1String(routine)) {
                    // Kinds are added to those already present, so a second offerIn for the same
                    // routine widens the choice instead of replacing it.
                    for (ChildWindowKind k : kinds)
                        r.frontWindows << k;
                }
            }
        }
    }
    // For kinds whose action is fixed by the kind itself. The target is left unset because the
    // click runs a shared routine or calls the context; only the colour rows pass an argument.
    void kind(const char *tool, DispatchKind kind, int argument = 0)
    {
        DispatchRow r;
        r.tool = QString::fromLatin1(tool);
        r.kind = kind;
        r.argument = argument;
        rows.append(r);
    }
};

// Builds the rows menu by menu and restricts them to window kinds at the end. A tool name should
// occur once: the index in FindDispatchRow keeps the last row of a repeated name.
QList<DispatchRow> BuildTable()
{
    Rows t;
    // Main menu, Database, Settings, Window and Help.
    t.nothing({"butDataBase", "butTransfer", "butView", "butSetting", "butReport", "butWindow", "butHelp",
               "butSpectru", "butTrend", "butCoastDown"});
    t.routine("butDEdit", "ShowDatabaseEdit");
    t.routine("butDImportData", "ShowImportData");
    t.routine("butDChange", "ShowChangeDatabase");
    t.routine("butDRegistration", "ShowRegistration");
    t.routine("butDCreate", "ShowCreateDatabase");
    t.routine("butDRouteEdit", "ShowRouteEdit");
    t.routine("butDFilterEdit", "ShowFilterEdit");
    t.routine("butDARefresh", "AskUpdateAlarmStatus");
    t.nothing({"butDImportDatabase"});
    t.routine("butGraphViewEditor", "ShowGraphViewEditor");
    t.routine("butDExportDatabase", "ShowMoveDatabase");
    t.routine("butDMaintenanceDatabase", "ShowDatabaseMaintenance");
    t.routine("butDExit", "ExitProgram");
    t.routine("butSetInstrument", "ShowDefaultInstrument");
    t.routine("butSetFilter", "ShowRouteFilter");
    t.routine("butSetTemplate", "ShowTemplateLibrary");
    t.routine("butSetBearingLibrary", "ShowBearingLibrary");
    t.routine("butSetInspCode", "ShowInspectionCodes");
    t.routine("butSetOptions", "ShowOptions");
    t.routine("butTranslate", "ShowTranslateMessages");
    t.routine("ButManualPointRoute", "ShowManualPointRoute");
    t.routine("butWArrQuickView", "ArrangeQuickView");
    t.routine("butWArrListView", "ArrangeListView");
    t.routine("butWArrMachinePlots", "ArrangeMachinePlots");
    t.routine("butWArrBandView", "ArrangeBandView");
    t.routine("butWArrCascade", "ArrangeCascade");
    t.routine("butWArrHorizontal", "ArrangeTileHorizontal");
    t.routine("butWArrVertical", "ArrangeTileVertical");
    t.routine("butWClearAll", "ClearAllWindows");
    t.copy("butWCopyClip");
    t.routine("butHContents", "ShowHelpContents");
    t.routine("butHSearch", "ShowHelpIndex");
    t.routine("butHTip", "ShowTipOfTheDay");
    t.routine("butHUpdate", "CheckForUpdate");
    t.routine("butHAbout", "ShowAbout");
    t.routine("butHOnLine", "HelpOnLine");

    // Transfer, View and Report, with their last-command groups.
    t.nothing({"butTRoute", "butTFromK8", "butTFromQM", "butRouteJX", "butTFromPX"});
    // The last text is the group. It makes DispatchTool save the tool's name, which the matching
    // main tool-bar button can later repeat.
    t.routine("butTManualEntry", "ShowManualEntryTransfer", "Transfer");
    t.routine("butTExternalParam", "ExternalToFile", "Transfer");
    t.routine("butRouteFromLX", "ShowLumexRouteTransfer", "Transfer");
    t.routine("butRouteFromFile", "ShowLumexRouteFileTransfer", "Transfer");
    t.routine("butRouteFromCard", "ShowLumexCardRouteTransfer", "Transfer");
    t.nothing({"butLXPX", "butK8DSP", "butTremoDSP"});
    t.routine("ToolPXFromInstrument", "ShowPendixTransfer", "Transfer");
    t.routine("ToolPXFromFile", "ShowFileTransfer", "Transfer");
    t.routine("butREVIV1INS", "ShowOffRouteVOVIZE9", "Transfer");
    t.routine("butREVIV1FILE", "ShowOffRouteFromFile", "Transfer");
    t.routine("butREVIV2INS", "ShowOffRouteVADIZO8", "Transfer");
    t.routine("butREVIV2FILE", "ShowOffRouteFromFileK8", "Transfer");
    t.routine("butFromTremo", "ShowVovizE9RouteTransfer", "Transfer");
    t.routine("butToFromFile", "ShowVovizE9FileTransfer", "Transfer");
    t.routine("butFromK8", "ShowVadizO8RouteTransfer", "Transfer");
    t.routine("butToFromFileK8", "ShowVadizO8FileTransfer", "Transfer");
    t.routine("butJXInstrument", "ShowBriselTransfer", "Transfer");
    t.routine("butJXFile", "ShowBriselFileTransfer", "Transfer");
    t.routine("butVSelection", "ShowViewLoad", "View");
    t.routine("butVMachinePlots", "ShowMachinePlots", "View");
    t.routine("butVQuickView", "ShowQuickView", "View");
    t.routine("butVListView", "ShowListView", "View");
    t.routine("butVBandView", "ShowBandView", "View");
    t.routine("butVGraphView", "ShowGraphView", "View");
    t.nothing({"butVNote"});
    t.routine("butRJobReport", "ShowJobReport", "Report");
    t.routine("butTotalReport", "ShowTotalReport", "Report");
    t.routine("butRMachineReport", "ShowHistoryReport", "Report");
    t.routine("butRMachineDesc", "ShowMachineReport", "Report");
    t.routine("butRTransferReport", "ShowTransferReport", "Report");
    t.routine("butRUnmeasured", "ShowUnmeasuredReport", "Report");
    t.routine("butRDiag", "ShowDiagnosis", "Report");
    // The dot is part of the registered name; the whole text is passed to IsCommandRegistered and
    // RunCommand without being split.
    t.routine("butExcelReport", "frmQuickView.ShowExcelReport", "Report");
    t.routine("butRWhole", "ShowWholeDatabaseReport", "Report");
    // Has no group, so opening the printer setup does not replace the last report remembered for
    // the "Report" button.
    t.routine("butRPrinterSetup", "ShowPrinterSetup");
    t.routine("butRBalancing", "ShowBalancingReport", "Report");

    // Main tool bar, status bar, alarm band and instrument band.
    t.routine("butTBEdit", "ShowDatabaseEdit");
    // These three buttons repeat the last command of their group. They have no group themselves,
    // otherwise a click would store the button's own name as the command to repeat.
    t.kind("butTBTransfer", DispatchKind::ClickButtonLast);
    t.kind("butTBView", DispatchKind::ClickButtonLast);
    t.kind("butTBReport", DispatchKind::ClickButtonLast);
    t.routine("butTBHelp", "ShowHelpContents");
    t.routine("butTBExit", "ExitProgram");
    t.routine("lblStaDatabase", "ShowChangeDatabase");
    t.routine("lblStaServer", "ShowRegistrationFromStatusBar");
    t.routine("lblStaFilter", "ShowRouteFilter");
    t.nothing({"lblTime", "lblDate"});
    t.routine("butARefresh", "AskUpdateAlarmStatus");
    t.nothing({"lblADate"});
    t.routine("butInstrument", "ShowDefaultInstrument");
    t.nothing({"lblInstrument"});

    // The editors' pop-up menus.
    t.routine("butTVCopy", "frmDatabaseEdit.mnuCopy");
    t.routine("butTVPaste", "frmDatabaseEdit.MnuPaste");
    t.routine("butTVAdd", "frmDatabaseEdit.mnuAdd");
    t.routine("butTVDelete", "frmDatabaseEdit.mnuDelete");
    t.routine("butTVRename", "frmDatabaseEdit.mnuRename");
    t.routine("butTVShow", "frmDatabaseEdit.cmdShow");
    t.routine("butTVCopyToTemplate", "frmDatabaseEdit.mnuCopyToTemplate");
    t.routine("butTVCopyFromTemplate", "frmDatabaseEdit.mnuCopyFromTemplate");
    t.routine("butMPZoom", "frmDatabaseEdit.cmdZoom");
    t.routine("butMPBrowse", "frmDatabaseEdit.cmdBrowse");
    t.routine("butMPDelete", "frmDatabaseEdit.cmdDeletePicture");
    // The rows do not hold the text to insert. It is taken from the tool text that the caller
    // passes to DispatchTool.
    for (const char *tool : {"butHDate", "butHTime", "butHMNam", "butHMPic", "butHMDes", "butHMPar", "butHNote",
                             "butHNDat", "butHTotal", "butHDBas"})
        t.kind(tool, DispatchKind::HeaderText);
    t.routine("miEUndo", "frmTextEditor.EditUndo");
    t.routine("miERedo", "frmTextEditor.EditRedo");
    t.routine("miECut", "frmTextEditor.EditCut");
    t.routine("miECopy", "frmTextEditor.EditCopy");
    t.routine("miEPaste", "frmTextEditor.EditPaste");
    t.routine("miEClear", "frmTextEditor.EditClear");
    t.routine("miESelectAll", "frmTextEditor.EditSelectAll");
    t.routine("butGrid", "frmGWEGraphEditor.ShowGrid");
    t.routine("butPicture", "frmGWEGraphEditor.InsertPicture");
    t.nothing({"butLines", "butTick", "butLineColor"});
    // Several tools share one routine and differ only in the argument: butLine2 runs
    // SetLineTickness with 2, butLarge runs SetSize with 3.
    t.routine("butLine1", "frmGWEGraphEditor.SetLineTickness", "", 1);
    t.routine("butLine2", "frmGWEGraphEditor.SetLineTickness", "", 2);
    t.routine("butLine3", "frmGWEGraphEditor.SetLineTickness", "", 3);
    t.routine("butSmall", "frmGWEGraphEditor.SetSize", "", 1);
    t.routine("butMedium", "frmGWEGraphEditor.SetSize", "", 2);
    t.routine("butLarge", "frmGWEGraphEditor.SetSize", "", 3);
    t.routine("butGWECaption", "frmGWEGraphEditor.SetCaption");
    t.nothing({"butGWESize", "butGWEBackColor"});
    // Runs the same routine as the fixed colours. The argument -33 is passed on unchanged and
    // cannot be confused with an entry of kColors, whose values lie between 0 and 0xFFFFFF.
    t.kind("miClrAuto", DispatchKind::ColorAuto, -33);
    for (const ColorEntry &c : kColors) {
        // The byte array must outlive the call that receives its constData(); the row then keeps
        // its own QString copy.
        const QByteArray name = "miClr" + QByteArray::number(c.number);
        t.kind(name.constData(), DispatchKind::ColorFixed, c.colour);
    }

    // The spectrum tool bar and the spectrum window's menus.
    t.routine("butNotepad", "ToggleNotepad");
    t.routine("butFrequencyList", "ToggleFrequencyListWindow");
    t.routine("butDefectList", "ToggleDefectListWindow");
    t.routine("butFineSpeedAdjust", "ShowFineSpeed");
    t.nothing({"frmGap", "butSCopy"});
    t.routine("butSGrid", "ToggleSpectrumGrid");
    t.routine("butSShowTrend", "ShowTrendOfSpectrum");
    t.routine("butSShowNotepad", "ToggleNotepad");
    t.routine("butSShowMachineDesc", "ShowSpectrumMachineDescription");
    t.routine("butSShowPicture", "ShowSpectrumMachinePicture");
    t.routine("butSShowBaseline", "ToggleSpectrumBaseline");
    t.nothing({"butSMainCursor", "butSHarmonicsCursor", "butSShaftSpeedTool"});
    t.routine("butSFrequencyList", "ToggleFrequencyListWindow");
    t.routine("butSDefectList", "ToggleDefectListWindow");
    t.routine("butSBearingLibrary", "ShowSpectrumBearingLibrary");
    t.nothing({"butSAparence"});
    t.routine("butSRPMHZ", "SpecChangeRPMHZ");
    t.routine("butSColor", "ShowSpectrumColorDialog");
    t.routine("butSExport", "ExportSpectrumData");
    t.nothing({"butSReport"});
    t.copy("butSCopy2Clip");
    // The spectrum window writes its word-processor file itself.
    t.copyToWord("butSCopy2Word", nullptr);
    // Unlike the copy above, the report does need the print preview's service.
    t.reportToWord("butSReport2Word");
    t.reportPreview("butSReport2Preview");
    // The argument selects the cursor mode. Here 0 is a real choice, although it is also the
    // argument of rows that give none.
    t.routine("butSMCPeak", "SetMainCursorMode", "", 0);
    t.routine("butSMCLineFrec", "SetMainCursorMode", "", 1);
    t.routine("butSMCFree", "SetMainCursorMode", "", 2);
    t.nothing({"butSHarmonics", "butSSidebands"});
    // The number is both the name's suffix and the argument: butSH12 runs SetHarmonicCount with
    // 12. Both ends count, which gives 31 tools, butSH0 to butSH30.
    for (int n = 0; n <= 30; ++n) {
        const QByteArray name = "butSH" + QByteArray::number(n);
        t.routine(name.constData(), "SetHarmonicCount", "", n);
    }
    // Same scheme with a smaller range: 11 tools, butSS0 to butSS10.
    for (int n = 0; n <= 10; ++n) {
        const QByteArray name = "butSS" + QByteArray::number(n);
        t.routine(name.constData(), "SetSidebandCount", "", n);
    }
    t.routine("butSSincroCursor", "ToggleSpectrumSameCursor");
    t.nothing({"butSMakeSame", "butSLinkLevel"});
    t.routine("butSSameAmlitude", "ApplySameAmplitudeScaleToSpectra");
    t.routine("butSSameFrequency", "ApplySameFrequencyRangeToSpectra");
    t.routine("butSSameBoth", "ApplySameScaleToSpectra");
    t.routine("butSLinkLevelGlobal", "SetSpectrumLinkAll");
    t.routine("butSLinkLevelMachine", "SetSpectrumLinkMachine");
    t.routine("butSLinkLevelPoint", "SetSpectrumLinkPoint");
    t.routine("butSLinkLevelDirection", "SetSpectrumLinkDirection");
    t.nothing({"butSShaftSpeedSave"});
    t.routine("butSShaftSpeedSaved", "UseSavedShaftSpeed");
    t.routine("butSShaftSpeedCalculated", "UseCalculatedShaftSpeed");
    t.routine("butSShaftSpeedMeasured", "UseMeasuredShaftSpeed");
    t.routine("butSShaftSpeedDefined", "UseDefinedShaftSpeed");
    t.routine("butSShaftSpeedAll", "SaveShaftSpeedToAllPoints");
    t.routine("butSShaftSpeedSingle", "SaveShaftSpeedForSpectrum");
    t.routine("butSShaftSpeedMeasuredShow", "UseMeasuredShaftSpeed");
    t.routine("butSShaftSpeedMeasuredSave", "SaveMeasuredSpeedToAllPoints");
    // Bound to a capability instead of a routine: the tool is available for whichever active
    // window implements MarkLabels, with no list of window kinds to maintain.
    t.window<MarkLabels>("Tool8040", "MarkLabels", "RemoveLblCursorTS",
                         [](MarkLabels &w) { w.RemoveLblCursorTS(); });
    t.window<MarkLabels>("Tool8186", "MarkLabels", "DeleteLblCursorTS",
                         [](MarkLabels &w) { w.DeleteLblCursorTS(); });
    t.nothing({"Tool8041"});

    // Trend and waterfall menus.
    t.nothing({"butTCopy"});
    t.routine("butTGrid", "ToggleTrendGrid");
    t.routine("butTShowSpectru", "ShowSpectrumOfTrend");
    t.routine("butTShowWaterfall", "ShowWaterfallOfTrend");
    t.routine("butTShowNotepad", "ToggleNotepad");
    t.routine("butTShowMachineDesc", "ShowTrendMachineDescription");
    t.routine("butTShowPicture", "ShowTrendMachinePicture");
    t.routine("butTAlarmLimits", "ToggleTrendAlarmLimits");
    t.nothing({"butTAparence"});
    t.routine("butTChangeSamePlot", "ApplySameTrendPlots");
    t.routine("butTColor", "ShowTrendColorDialog");
    t.nothing({"butTReport"});
    t.copy("butTCopy2Clip");
    t.copyToWord("butTCopy2Word");
    t.reportToWord("butTReport2Word");
    t.reportPreview("butTReport2Preview");
    t.routine("butTSincroCursor", "ToggleTrendSameCursor");
    t.routine("butTSyncroPlot", "ToggleTrendSamePlot");
    t.routine("butTMakeSame", "ApplySameTrendScales");
    t.nothing({"butTLinkLevel"});
    t.routine("butTLinkLevelGlobal", "SetTrendLinkAll");
    t.routine("butTLinkLevelMachine", "SetTrendLinkMachine");
    t.routine("butTLinkLevelPoint", "SetTrendLinkPoint");
    t.copy("butWCopy");
    t.routine("butWShowNotepad", "ToggleNotepad");
    // The waterfall menus run the trend routines for description and picture, which is why the
    // offerIn call for these routines also lists the waterfall kinds.
    t.routine("butWShowMachineDesc", "ShowTrendMachineDescription");
    t.routine("butWShowPicture", "ShowTrendMachinePicture");
    // In and out are one member; the flag gives the direction, true for in and false for out.
    t.zoom("butWZoomIn", "ZoomInWaterfall", [](WaterfallZoom &w) { w.ZoomInWaterfall(true); });
    t.zoom("butWZoomOut", "ZoomInWaterfall", [](WaterfallZoom &w) { w.ZoomInWaterfall(false); });
    t.zoom("butWZoomDefault", "ZoomDefault", [](WaterfallZoom &w) { w.ZoomDefault(); });
    t.routine("butWRPMHZ", "ToggleWaterfallRpmHz");
    t.copy("butWENCopy");
    t.routine("butWENShowNotepad", "ToggleNotepad");
    t.routine("butWENShowMachineDesc", "ShowTrendMachineDescription");
    t.routine("butWENShowPicture", "ShowTrendMachinePicture");
    t.zoom("butWENZoomIn", "ZoomInWaterfall", [](WaterfallZoom &w) { w.ZoomInWaterfall(true); });
    t.zoom("butWENZoomOut", "ZoomInWaterfall", [](WaterfallZoom &w) { w.ZoomInWaterfall(false); });
    t.zoom("butWENZoomDefault", "ZoomDefault", [](WaterfallZoom &w) { w.ZoomDefault(); });
    t.routine("butWENRPMHZ", "ToggleEnvelopeWaterfallRpmHz");

    // Measurement list, band list and coast-down menus.
    t.routine("butLGrid", "ToggleMeasurementListGrid");
    t.routine("butLShowSpectru", "ShowSpectrumOfMeasurementList");
    t.routine("butLShowTrend", "ShowTrendOfMeasurementList");
    t.routine("butLShowWaterfall", "ShowWaterfallOfMeasurementList");
    t.routine("butLShowNotePad", "ToggleNotepad");
    t.routine("butLShowPicture", "ShowMeasurementListMachinePicture");
    t.routine("butLShowMachineDesc", "ShowMeasurementListMachineDescription");
    t.reportPreview("butLReport");
    t.routine("butBGrid", "ToggleBandListGrid");
    t.routine("butBShowSpectru", "ShowBandSpectrum");
    t.routine("butBShowTrend", "ShowBandTrendFromList");
    t.routine("butBShowNotePad", "ToggleNotepad");
    t.routine("butBShowPicture", "ShowBandListMachinePicture");
    t.routine("butBShowMachineDesc", "ShowBandListMachineDescription");
    t.reportPreview("butBReport");
    t.nothing({"butCDCopy"});
    t.routine("butCDGrid", "ToggleRunOutGrid");
    t.routine("butCDRPMHZ", "ChangeRunOutRpmHz");
    t.routine("butCDColor", "ShowRunOutColorDialog");
    t.routine("butCDExport", "ExportRunOutData");
    t.nothing({"butCDReport"});
    t.copy("butCDCopy2Clip");
    t.copyToWord("butCDCopy2Word");
    t.reportToWord("butCDReport2Word");
    t.reportPreview("butCDReport2Preview");

    // The plot-window commands that act on the window in front.
    t.offerIn({ChildWindowKind::Spectrum},
              {"ToggleSpectrumGrid", "ToggleSpectrumBaseline", "ShowSpectrumBearingLibrary", "ShowTrendOfSpectrum",
               "ShowSpectrumMachineDescription", "ShowSpectrumMachinePicture", "SetHarmonicCount",
               "SetSidebandCount", "ToggleSpectrumSameCursor", "SetSpectrumLinkAll", "SetSpectrumLinkDirection",
               "SetSpectrumLinkPoint", "SetSpectrumLinkMachine", "ApplySameScaleToSpectra",
               "ApplySameFrequencyRangeToSpectra", "ApplySameAmplitudeScaleToSpectra", "SpecChangeRPMHZ",
               "UseSavedShaftSpeed", "UseCalculatedShaftSpeed", "UseMeasuredShaftSpeed", "UseDefinedShaftSpeed",
               "SaveShaftSpeedForSpectrum", "SaveShaftSpeedToAllPoints", "SaveMeasuredSpeedToAllPoints"});
    // One routine serves five kinds of window. With a waterfall in front its tools are available,
    // with a spectrum in front they are not.
    t.offerIn({ChildWindowKind::Trend, ChildWindowKind::ManualEntryTrend, ChildWindowKind::BandTrend,
               ChildWindowKind::Waterfall, ChildWindowKind::EnvelopeWaterfall},
              {"ShowTrendMachineDescription", "ShowTrendMachinePicture"});
    t.offerIn({ChildWindowKind::MeasurementList}, {"ShowMeasurementListMachineDescription"});
    t.offerIn({ChildWindowKind::BandList}, {"ShowBandListMachineDescription"});
    return t.rows;
}

} // namespace

const QList<DispatchRow> &DispatchTable()
{
    // Created on the first call and kept until the program ends. FindDispatchRow hands out
    // pointers into this list, and they stay valid because it is never changed.
    static const QList<DispatchRow> table = BuildTable();
    return table;
}

// Finds a row whatever the case of the name, since both the stored and the requested name are
// converted to upper case. Returns null for an empty or unknown name; the caller does not own the
// result.
const DispatchRow *FindDispatchRow(const QString &toolName)
{
    // Stores positions in the table, not copies of the rows. Building the index calls
    // DispatchTable(), so the table exists before the first lookup.
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        const auto &table = DispatchTable();
        for (int i = 0; i < table.size(); ++i)
            h.insert(table[i].tool.toUpper(), i);
        return h;
    }();
    if (toolName.isEmpty())
        return nullptr;
    // The default of -1 separates a missing name from position 0, which is a valid row.
    const int i = index.value(toolName.toUpper(), -1);
    return i < 0 ? nullptr : &DispatchTable()[i];
}

// Tells whether a click could do anything now. Nothing is cached, so the answer follows
// registrations, services and the active window, and has to be asked again when one of them
// changes.
bool IsDispatchActionAvailable(const DispatchRow &row, const QObject *activeWindow)
{
    switch (row.kind) {
    case DispatchKind::Routine:
        if (!IsCommandRegistered(row.target))
            return false;
        // An empty list means that the routine does not depend on the window in front.
        if (row.frontWindows.isEmpty())
            return true;
        // A window that does not report its kind through ChildWindowOfKind counts as the wrong
        // kind, so a restricted routine is then unavailable.
        if (const ChildWindowOfKind *front = As<ChildWindowOfKind>(activeWindow))
            return row.frontWindows.contains(front->ChildKind());
        return false;
    case DispatchKind::WindowCall:
        // The window is tested first; the service is asked for only when the window has the
        // capability and the row names a check.
        return row.window.implementedBy(activeWindow) &&
               (row.window.serviceReady == nullptr || row.window.serviceReady());
    case DispatchKind::HeaderText:
        // All header tools insert through one routine, so they become available or unavailable
        // together.
        return IsCommandRegistered(QString::fromLatin1(kInsertTextRoutine));
    case DispatchKind::ColorAuto:
    case DispatchKind::ColorFixed:
        return IsCommandRegistered(QString::fromLatin1(kColorMenuRoutine));
    // Covers headings, labels and the last-command buttons. They count as available because they
    // have no routine or capability of their own to test; false would get them disabled with the
    // tools that cannot run.
    default:
        return true;
    }
}

// Runs the action of a clicked tool. The tool text matters only for the header tools. An unknown
// name or an unavailable action ends the call without a message.
void DispatchTool(DispatchContext &context, const QString &toolName, const QString &toolText)
{
    const DispatchRow *row = FindDispatchRow(toolName);
    if (row == nullptr)
        return;
    // Done before the availability check, so the command is remembered even when it cannot run at
    // the moment. The name is stored as the caller spelled it, not as the table has it.
    if (!row->group.isEmpty())
        context.SaveLastKey(row->group, toolName);
    QObject *active = context.ActiveChildWindow();
    // Only clipboard copies may go to a window other than the active child window. The capability
    // name identifies them, since the row no longer knows its C++ type.
    if (row->kind == DispatchKind::WindowCall && row->window.capability != nullptr
        && qstrcmp(row->window.capability, "ClipboardCopy") == 0) {
        QObject *top = context.ActiveTopLevelWindow();
        // The top-level window takes over only if it can copy itself; otherwise the active child
        // window stays the target.
        if (top != nullptr && row->window.implementedBy(top))
            active = top;
    }
    // Checked again at the click, with the window chosen above, because the tool's enabled state
    // may date from an earlier moment or refer to another window.
    if (!IsDispatchActionAvailable(*row, active))
        return;
    switch (row->kind) {
    case DispatchKind::Nothing:
        break;
    case DispatchKind::Routine:
        // Rows without an argument of their own pass 0.
        RunCommand(row->target, row->argument);
        break;
    case DispatchKind::WindowCall:
        // This must be the window that has just been checked, not one fetched again.
        row->window.call(active);
        break;
    case DispatchKind::ClickButtonLast:
        // The context receives the button's name and does the repeating; the table knows nothing
        // of the saved commands.
        context.ClickButtonLast(toolName);
        break;
    case DispatchKind::HeaderText: {
        CommandArgument argument;
        // Blanks around the tool text are removed before it is inserted: " Date " becomes "Date".
        argument.text = toolText.trimmed();
        RunCommand(QString::fromLatin1(kInsertTextRoutine), argument);
        break;
    }
    case DispatchKind::ColorAuto:
    case DispatchKind::ColorFixed:
        // The argument is the colour itself: miClr3 passes 0xC0E0FF, miClrAuto passes -33.
        RunCommand(QString::fromLatin1(kColorMenuRoutine), row->argument);
        break;
    }
}
