#include "app/commandlayout.h"

#include <QHash>

namespace {

class Builder
{
public:
    QList<ToolLayout> tools;

    Builder &add(const char *band, const char *name, ToolKind kind, const char *subBand, int picture,
                 CaptionForm form, int message, const QString &english)
    {
        ToolLayout t;
        t.band = QString::fromLatin1(band);
        t.name = QString::fromLatin1(name);
        t.kind = kind;
        t.subBand = QString::fromLatin1(subBand);
        t.picture = picture;
        t.form = form;
        t.message = message;
        t.english = english;
        tools.append(t);
        return *this;
    }
    Builder &cmd(const char *band, const char *name, int picture, int message, const char *english)
    {
        return add(band, name, ToolKind::Command, "", picture, CaptionForm::Message, message,
                   QString::fromUtf8(english));
    }
    // A command whose caption stays as the layout holds it.
    Builder &lay(const char *band, const char *name, int picture, const char *english)
    {
        return add(band, name, ToolKind::Command, "", picture, CaptionForm::Layout, 0, QString::fromUtf8(english));
    }
    Builder &btn(const char *band, const char *name, int picture, int message, const char *english)
    {
        return add(band, name, ToolKind::Button, "", picture, CaptionForm::Message, message,
                   QString::fromUtf8(english));
    }
    Builder &sub(const char *band, const char *name, const char *subBand, int picture, int message,
                 const char *english)
    {
        return add(band, name, ToolKind::SubMenu, subBand, picture, CaptionForm::Message, message,
                   QString::fromUtf8(english));
    }
    Builder &subLay(const char *band, const char *name, const char *subBand, int picture, const char *english)
    {
        return add(band, name, ToolKind::SubMenu, subBand, picture, CaptionForm::Layout, 0,
                   QString::fromUtf8(english));
    }
    Builder &drop(const char *band, const char *name, const char *subBand, int picture, int message,
                  const char *english)
    {
        return add(band, name, ToolKind::DropDown, subBand, picture, CaptionForm::Message, message,
                   QString::fromUtf8(english));
    }
    Builder &dropLay(const char *band, const char *name, const char *subBand, int picture, const char *english)
    {
        return add(band, name, ToolKind::DropDown, subBand, picture, CaptionForm::Layout, 0,
                   QString::fromUtf8(english));
    }
    Builder &sep(const char *band, const char *name)
    {
        return add(band, name, ToolKind::Separator, "", 0, CaptionForm::Layout, 0, QString());
    }
    Builder &label(const char *band, const char *name, int picture, const char *english)
    {
        return add(band, name, ToolKind::Label, "", picture, CaptionForm::Layout, 0, QString::fromUtf8(english));
    }
    // Modifiers of the tool added last.
    Builder &dots()
    {
        tools.last().form = CaptionForm::Dots;
        return *this;
    }
    Builder &joined(int message2, const char *english2)
    {
        tools.last().form = CaptionForm::Joined;
        tools.last().message2 = message2;
        tools.last().english2 = QString::fromUtf8(english2);
        return *this;
    }
    Builder &hz()
    {
        tools.last().form = CaptionForm::HzText;
        return *this;
    }
    Builder &text(const char *t)
    {
        tools.last().text = QString::fromUtf8(t);
        return *this;
    }
    Builder &tip(const char *t)
    {
        tools.last().toolTip = QString::fromUtf8(t);
        return *this;
    }
};

QList<BandLayout> BuildBands()
{
    QList<BandLayout> bands;
    auto band = [&](const char *name, BandKind kind, const char *title, int row) {
        bands.append(BandLayout{QString::fromLatin1(name), kind, QString::fromLatin1(title), row});
    };
    band("bandMainMenu", BandKind::MenuBar, "Main Menu", 0);
    band("BandInstrument", BandKind::ToolBar, "Analyzer", 0);
    band("bandToolBar", BandKind::ToolBar, "Main toolbar", 1);
    band("bandToolSpectru", BandKind::ToolBar, "Spectrum toolbar", 1);
    band("bandToolAlarm", BandKind::ToolBar, "Alarm status", 1);
    band("statusBar", BandKind::StatusBar, "Status bar", 0);
    for (const char *popup :
         {"popDataBase", "popTransfer", "popRoute", "popVadizO8", "popTremoDSP", "popBRISEL", "popOffRoute",
          "popLXPX", "popREVIV2", "popREVIV1", "popView", "popSettings", "popReport", "popWindow", "popHelp",
          "popSpectru", "popSCopy", "popSSubMainCursor", "popSHarmANDSide", "popSShaftSpeedTool", "popSAparence",
          "popSReport", "popSHarmonics", "popSSidebands", "popSMakeSame", "popSLinkLevel", "popSShaftSpeedSave",
          "popSShaftSpeedMeasured", "popSLabelTS", "popTrend", "popTCopy", "popTAparence", "popTReport",
          "popTLinkLevel", "popWaterfall", "popWaterfallEN", "popCoastDown", "popCDCopy", "popCDReport", "popList",
          "popBand", "popTreeView", "popMachPicture", "popGWETags", "popPicture2", "popLine", "popSize",
          "popDescription", "popHeader"})
        band(popup, BandKind::Popup, "", 0);
    band("barColor", BandKind::Palette, "", 0);
    band("barLineTick", BandKind::Palette, "", 0);
    return bands;
}

QList<ToolLayout> BuildTools()
{
    Builder b;
    // The main menu.
    b.sub("bandMainMenu", "butDataBase", "popDataBase", 0, 27, "Database")
        .sub("bandMainMenu", "butTransfer", "popTransfer", 0, 28, "Transfer")
        .sub("bandMainMenu", "butView", "popView", 0, 29, "View")
        .sub("bandMainMenu", "butSetting", "popSettings", 0, 30, "Setting")
        .sub("bandMainMenu", "butReport", "popReport", 0, 31, "Report")
        .sub("bandMainMenu", "butWindow", "popWindow", 0, 32, "Window")
        .sub("bandMainMenu", "butHelp", "popHelp", 0, 20, "Help")
        .sub("bandMainMenu", "butSpectru", "popSpectru", 0, 33, "Spectrum")
        .sub("bandMainMenu", "butTrend", "popTrend", 0, 34, "Trend")
        .sub("bandMainMenu", "butCoastDown", "popCoastDown", 0, 35, "Coast down");

    // Database.
    b.cmd("popDataBase", "butDEdit", 1, 36, "Edit")
        .cmd("popDataBase", "butDImportData", 2, 37, "Import")
        .cmd("popDataBase", "butDChange", 3, 38, "Change")
        .cmd("popDataBase", "butDRegistration", 4, 39, "Registration")
        .cmd("popDataBase", "butDCreate", 5, 40, "Create")
        .sep("popDataBase", "Tool112")
        .cmd("popDataBase", "butDRouteEdit", 6, 41, "Route edit")
        .cmd("popDataBase", "butDFilterEdit", 7, 4023, "Filter edit")
        .sep("popDataBase", "Tool114")
        .cmd("popDataBase", "butDARefresh", 8, 4018, "Update alarm status")
        .sep("popDataBase", "Tool163")
        .cmd("popDataBase", "butDImportDatabase", 9, 42, "Import database").dots()
        .cmd("popDataBase", "butGraphViewEditor", 10, 0, "GraphView Editor").dots()
        .cmd("popDataBase", "butDExportDatabase", 11, 43, "Machine exchange").dots()
        .cmd("popDataBase", "butDMaintenanceDatabase", 12, 44, "Maintenance")
        .sep("popDataBase", "Tool119")
        .cmd("popDataBase", "butDExit", 13, 21, "Exit");

    // Transfer and its sub-menus.
    b.drop("popTransfer", "butTRoute", "popRoute", 14, 9505, "Lumex Route")
        .sub("popTransfer", "butTFromK8", "popVadizO8", 14, 0, "TREMO K8 Route")
        .drop("popTransfer", "butTFromQM", "popTremoDSP", 14, 0, "TREMO K9 Route")
        .sub("popTransfer", "butRouteJX", "popBRISEL", 14, 9506, "Brisel Route")
        .sub("popTransfer", "butTFromPX", "popOffRoute", 16, 9192, "Off route")
        .cmd("popTransfer", "butTManualEntry", 17, 4007, "Manual entry")
        .cmd("popTransfer", "butTExternalParam", 18, 9562, "External parameters");
    b.cmd("popRoute", "butRouteFromLX", 14, 9507, "To/From Instrument")
        .cmd("popRoute", "butRouteFromFile", 2, 9508, "To/From Files")
        .cmd("popRoute", "butRouteFromCard", 15, 9509, "From SD Card")
        .cmd("popVadizO8", "butFromK8", 14, 10079, "To/From Instrument")
        .cmd("popVadizO8", "butToFromFileK8", 2, 9512, "To/From Route File")
        .cmd("popTremoDSP", "butFromTremo", 14, 10079, "To/From Instrument")
        .cmd("popTremoDSP", "butToFromFile", 2, 9512, "To/From Route File")
        .cmd("popBRISEL", "butJXInstrument", 14, 9507, "To/From Instrument")
        .cmd("popBRISEL", "butJXFile", 2, 9513, "From Route File")
        .sub("popOffRoute", "butLXPX", "popLXPX", 16, 0, "Lumex/Pendix")
        .sub("popOffRoute", "butK8DSP", "popREVIV2", 16, 0, "TREMO K8")
        .sub("popOffRoute", "butTremoDSP", "popREVIV1", 16, 0, "TREMO K9")
        .cmd("popLXPX", "ToolPXFromInstrument", 14, 9510, "From Instrument")
        .cmd("popLXPX", "ToolPXFromFile", 2, 9511, "From Files")
        .cmd("popREVIV2", "butREVIV2INS", 14, 9510, "From Instrument")
        .cmd("popREVIV2", "butREVIV2FILE", 2, 9511, "From Files")
        .cmd("popREVIV1", "butREVIV1INS", 14, 9510, "From Instrument")
        .cmd("popREVIV1", "butREVIV1FILE", 2, 9511, "From Files");

    // View.
    b.cmd("popView", "butVSelection", 19, 50, "Selection")
        .cmd("popView", "butVMachinePlots", 20, 51, "Machine plots")
        .cmd("popView", "butVQuickView", 21, 52, "Quick view")
        .cmd("popView", "butVListView", 22, 9096, "List view")
        .cmd("popView", "butVBandView", 23, 9064, "Band view")
        .sep("popView", "butTool22")
        .cmd("popView", "butVNote", 24, 53, "All notes")
        .cmd("popView", "butVGraphView", 10, 54, "Graph view");

    // Setting.
    b.cmd("popSettings", "butSetInstrument", 14, 9197, "Set Instrument")
        .cmd("popSettings", "butSetFilter", 7, 84, "Set filter")
        .sep("popSettings", "Tool126")
        .cmd("popSettings", "butSetTemplate", 26, 85, "Template")
        .cmd("popSettings", "butSetBearingLibrary", 27, 10006, "Bearing library")
        .cmd("popSettings", "butSetInspCode", 28, 87, "Set route inspection code")
        .sep("popSettings", "Tool124")
        .cmd("popSettings", "butSetOptions", 25, 88, "Optional Settings")
        .sep("popSettings", "Tool8127")
        .cmd("popSettings", "butTranslate", 0, 0, "Translate")
        .cmd("popSettings", "ButManualPointRoute", 0, 0, "Manual Point Route");

    // Report.
    b.cmd("popReport", "butRJobReport", 29, 89, "Job report")
        .cmd("popReport", "butTotalReport", 29, 9518, "Total value Report")
        .cmd("popReport", "butRMachineReport", 29, 90, "Machine report")
        .cmd("popReport", "butRMachineDesc", 52, 91, "Machine description")
        .sep("popReport", "Tool8024")
        .cmd("popReport", "butRTransferReport", 29, 92, "Transfer report")
        .cmd("popReport", "butRUnmeasured", 29, 4212, "Un-measured machines")
        .cmd("popReport", "butRDiag", 30, 9097, "Diagnosis")
        .cmd("popReport", "butExcelReport", 31, 9479, "Excel Report")
        .lay("popReport", "butRWhole", 31, "All trend report")
        .sep("popReport", "Tool132")
        .cmd("popReport", "butRPrinterSetup", 32, 93, "Printer setup")
        .sep("popReport", "Tool8084")
        .cmd("popReport", "butRBalancing", 29, 9198, "Balancing Report");

    // Window.
    b.cmd("popWindow", "butWArrQuickView", 21, 94, "Arrange Quick view")
        .cmd("popWindow", "butWArrListView", 0, 9098, "Arrange List view")
        .cmd("popWindow", "butWArrMachinePlots", 20, 95, "Arrange machine plots")
        .cmd("popWindow", "butWArrBandView", 0, 9166, "Arrange Band view")
        .sep("popWindow", "Tool136")
        .cmd("popWindow", "butWArrCascade", 35, 96, "Cascade")
        .cmd("popWindow", "butWArrHorizontal", 33, 97, "Horizontal")
        .cmd("popWindow", "butWArrVertical", 34, 98, "Vertical")
        .sep("popWindow", "Tool141")
        .cmd("popWindow", "butWClearAll", 36, 99, "Clear all windows")
        .cmd("popWindow", "butWCopyClip", 37, 58, "Copy")
        .sep("popWindow", "Tool162")
        .add("popWindow", "Tool161", ToolKind::WindowList, "", 0, CaptionForm::Layout, 0, QString());

    // Help.
    b.cmd("popHelp", "butHContents", 38, 100, "Contents")
        .cmd("popHelp", "butHSearch", 39, 101, "Search")
        .sep("popHelp", "Tool8046")
        .cmd("popHelp", "butHTip", 40, 9054, "Tip of the day")
        .sep("popHelp", "Tool146")
        .cmd("popHelp", "butHUpdate", 41, 9062, "Check for updates now").dots()
        .sep("popHelp", "Tool8044")
        .cmd("popHelp", "butHAbout", 42, 102, "About")
        .cmd("popHelp", "butHOnLine", 43, 9563, "Help online");

    // The main tool bar.
    b.btn("bandToolBar", "butTBEdit", 1, 36, "Edit")
        .drop("bandToolBar", "butTBTransfer", "popTransfer", 14, 28, "Transfer")
        .drop("bandToolBar", "butTBView", "popView", 21, 29, "View")
        .drop("bandToolBar", "butTBReport", "popReport", 29, 31, "Report")
        .sep("bandToolBar", "Tool35")
        .btn("bandToolBar", "butTBHelp", 38, 20, "Help")
        .sep("bandToolBar", "Tool36")
        .btn("bandToolBar", "butTBExit", 13, 21, "Exit");

    // The spectrum tool bar.
    b.btn("bandToolSpectru", "butNotepad", 24, 55, "Notepad")
        .sep("bandToolSpectru", "Tool43")
        .btn("bandToolSpectru", "butFrequencyList", 59, 57, "Frequency list")
        .btn("bandToolSpectru", "butDefectList", 30, 56, "Defect list")
        .btn("bandToolSpectru", "butFineSpeedAdjust", 60, 26, "Fine speed adjustment")
        .add("bandToolSpectru", "frmGap", ToolKind::Window, "", 0, CaptionForm::Layout, 0,
             QStringLiteral("Gap"));

    // The alarm band and the instrument band.
    b.add("bandToolAlarm", "butARefresh", ToolKind::Button, "", 8, CaptionForm::Layout, 0, QString())
        .label("bandToolAlarm", "lblADate", 0, "");
    b.add("BandInstrument", "butInstrument", ToolKind::Button, "", 14, CaptionForm::Layout, 0, QString())
        .label("BandInstrument", "lblInstrument", 0, "Lumex");

    // The status band.
    b.label("statusBar", "lblStaDatabase", 26, "")
        .label("statusBar", "lblStaServer", 61, "")
        .label("statusBar", "lblStaFilter", 7, "")
        .label("statusBar", "lblTime", 0, "")
        .label("statusBar", "lblDate", 0, "");

    // The spectrum menu and its sub-menus.
    b.sub("popSpectru", "butSCopy", "popSCopy", 37, 58, "Copy")
        .cmd("popSpectru", "butSGrid", 0, 59, "Grid")
        .cmd("popSpectru", "butSShowTrend", 49, 60, "Show trend")
        .cmd("popSpectru", "butSShowNotepad", 24, 61, "Show notepad")
        .cmd("popSpectru", "butSShowMachineDesc", 52, 62, "Show machine description")
        .cmd("popSpectru", "butSShowPicture", 51, 63, "Show machine picture")
        .sep("popSpectru", "Tool51")
        .cmd("popSpectru", "butSShowBaseline", 0, 235, "BaseLine")
        .sub("popSpectru", "butSMainCursor", "popSSubMainCursor", 0, 237, "Main cursor")
        .sub("popSpectru", "butSHarmonicsCursor", "popSHarmANDSide", 0, 64, "Harmonics cursors")
        .sub("popSpectru", "butSShaftSpeedTool", "popSShaftSpeedTool", 0, 65, "Speed tool")
        .cmd("popSpectru", "butSFrequencyList", 59, 57, "Frequency list")
        .cmd("popSpectru", "butSDefectList", 30, 56, "Defect list")
        .cmd("popSpectru", "butSBearingLibrary", 27, 10006, "Bearing library")
        .sub("popSpectru", "butSAparence", "popSAparence", 0, 66, "Appearance")
        .cmd("popSpectru", "butSRPMHZ", 0, 4, "Hz").hz()
        .sep("popSpectru", "Tool58")
        .cmd("popSpectru", "butSColor", 0, 67, "Color")
        .sep("popSpectru", "Tool60")
        .cmd("popSpectru", "butSExport", 0, 68, "Export")
        .sub("popSpectru", "butSReport", "popSReport", 29, 31, "Report");
    b.cmd("popSCopy", "butSCopy2Clip", 37, 4201, "to clipboard")
        .cmd("popSCopy", "butSCopy2Word", 53, 4202, "to WinWord")
        .cmd("popSSubMainCursor", "butSMCPeak", 0, 4203, "Peak locked")
        .cmd("popSSubMainCursor", "butSMCLineFrec", 0, 4204, "Line frequency")
        .cmd("popSSubMainCursor", "butSMCFree", 0, 4205, "Free")
        .subLay("popSHarmANDSide", "butSHarmonics", "popSHarmonics", 0, "Harmonics cursors")
        .subLay("popSHarmANDSide", "butSSidebands", "popSSidebands", 0, "Side-bands cursors")
        .cmd("popSHarmonics", "butSH0", 0, 69, "None");
    for (int i = 1; i <= 30; ++i) {
        ToolLayout t;
        t.band = QStringLiteral("popSHarmonics");
        t.name = QStringLiteral("butSH%1").arg(i);
        t.english = QString::number(i);
        b.tools.append(t);
    }
    b.cmd("popSSidebands", "butSS0", 0, 69, "None");
    for (int i = 1; i <= 10; ++i) {
        ToolLayout t;
        t.band = QStringLiteral("popSSidebands");
        t.name = QStringLiteral("butSS%1").arg(i);
        t.english = QString::number(i);
        b.tools.append(t);
    }
    b.cmd("popSAparence", "butSSincroCursor", 0, 70, "Same cursor")
        .sub("popSAparence", "butSMakeSame", "popSMakeSame", 0, 71, "Use same")
        .sep("popSAparence", "Tool76")
        .sub("popSAparence", "butSLinkLevel", "popSLinkLevel", 0, 72, "Link to")
        .cmd("popSMakeSame", "butSSameAmlitude", 0, 73, "Amplitude scale")
        .cmd("popSMakeSame", "butSSameFrequency", 0, 74, "Frequency range")
        .cmd("popSMakeSame", "butSSameBoth", 0, 75, "For both")
        .cmd("popSLinkLevel", "butSLinkLevelGlobal", 0, 76, "All shown")
        .cmd("popSLinkLevel", "butSLinkLevelMachine", 0, 77, "Same machine")
        .cmd("popSLinkLevel", "butSLinkLevelPoint", 0, 78, "Same point")
        .cmd("popSLinkLevel", "butSLinkLevelDirection", 0, 79, "Same direction")
        .sub("popSShaftSpeedTool", "butSShaftSpeedSave", "popSShaftSpeedSave", 0, 8046, "Save current speed")
        .sep("popSShaftSpeedTool", "Tool21")
        .lay("popSShaftSpeedTool", "butSShaftSpeedSaved", 0, "Saved")
        .lay("popSShaftSpeedTool", "butSShaftSpeedCalculated", 0, "Calculated")
        .lay("popSShaftSpeedTool", "butSShaftSpeedMeasured", 0, "Measured")
        .lay("popSShaftSpeedTool", "butSShaftSpeedDefined", 0, "Defined")
        .cmd("popSShaftSpeedSave", "butSShaftSpeedAll", 0, 9093, "Save to all points")
        .cmd("popSShaftSpeedSave", "butSShaftSpeedSingle", 0, 9094, "Save for this spectrum")
        .cmd("popSShaftSpeedMeasured", "butSShaftSpeedMeasuredShow", 0, 9095, "Set for this spectrum")
        .cmd("popSShaftSpeedMeasured", "butSShaftSpeedMeasuredSave", 0, 10056, "Save for all points")
        .cmd("popSReport", "butSReport2Word", 53, 4202, "to WinWord")
        .cmd("popSReport", "butSReport2Preview", 29, 4206, "to print preview");
    b.add("popSLabelTS", "Tool8041", ToolKind::TextBox, "", 0, CaptionForm::Layout, 0,
          QStringLiteral("       Edit comments"))
        .lay("popSLabelTS", "Tool8040", 0, "Delete")
        .lay("popSLabelTS", "Tool8186", 0, "Delete All");

    // The trend menu and its sub-menus.
    b.sub("popTrend", "butTCopy", "popTCopy", 37, 58, "Copy")
        .cmd("popTrend", "butTGrid", 0, 59, "Grid")
        .cmd("popTrend", "butTShowSpectru", 50, 80, "Show spectrum")
        .cmd("popTrend", "butTShowWaterfall", 10, 9514, "Show Waterfall")
        .cmd("popTrend", "butTShowNotepad", 24, 61, "Show notepad")
        .cmd("popTrend", "butTShowMachineDesc", 52, 62, "Show machine description")
        .cmd("popTrend", "butTShowPicture", 51, 63, "Show machine picture")
        .sep("popTrend", "Tool94")
        .cmd("popTrend", "butTAlarmLimits", 0, 83, "Alarm limits")
        .sep("popTrend", "Tool99")
        .sub("popTrend", "butTAparence", "popTAparence", 0, 66, "Appearance")
        .cmd("popTrend", "butTChangeSamePlot", 0, 9164, "Show same plots")
        .sep("popTrend", "Tool101")
        .cmd("popTrend", "butTColor", 0, 67, "Color")
        .sep("popTrend", "Tool103")
        .sub("popTrend", "butTReport", "popTReport", 29, 31, "Report");
    b.cmd("popTCopy", "butTCopy2Clip", 37, 4201, "to clipboard")
        .cmd("popTCopy", "butTCopy2Word", 53, 4202, "to WinWord")
        .cmd("popTAparence", "butTSincroCursor", 0, 70, "Same cursor")
        .cmd("popTAparence", "butTSyncroPlot", 0, 9165, "Same active plot")
        .cmd("popTAparence", "butTMakeSame", 0, 71, "Use same").joined(10005, "amplitude scale")
        .sep("popTAparence", "Tool107")
        .sub("popTAparence", "butTLinkLevel", "popTLinkLevel", 0, 72, "Link to")
        .cmd("popTLinkLevel", "butTLinkLevelGlobal", 0, 76, "All shown")
        .cmd("popTLinkLevel", "butTLinkLevelMachine", 0, 77, "Same machine")
        .cmd("popTLinkLevel", "butTLinkLevelPoint", 0, 78, "Same point")
        .cmd("popTReport", "butTReport2Word", 53, 4202, "to WinWord")
        .cmd("popTReport", "butTReport2Preview", 29, 4206, "to print preview");

    // The two waterfall menus: the same entries, "EN" after "butW" in the envelope one.
    b.cmd("popWaterfall", "butWCopy", 37, 58, "Copy").joined(4201, "to clipboard")
        .cmd("popWaterfall", "butWShowNotepad", 24, 61, "Show notepad")
        .cmd("popWaterfall", "butWShowMachineDesc", 52, 62, "Show machine description")
        .cmd("popWaterfall", "butWShowPicture", 51, 63, "Show machine picture")
        .sep("popWaterfall", "Tool8096")
        .cmd("popWaterfall", "butWZoomIn", 46, 9515, "Zoom In")
        .cmd("popWaterfall", "butWZoomOut", 47, 9516, "Zoom Out")
        .cmd("popWaterfall", "butWZoomDefault", 48, 9517, "Show default")
        .sep("popWaterfall", "Tool8097")
        .lay("popWaterfall", "butWRPMHZ", 0, "Hz/RPM");
    b.cmd("popWaterfallEN", "butWENCopy", 37, 58, "Copy").joined(4201, "to clipboard")
        .cmd("popWaterfallEN", "butWENShowNotepad", 24, 61, "Show notepad")
        .cmd("popWaterfallEN", "butWENShowMachineDesc", 52, 62, "Show machine description")
        .cmd("popWaterfallEN", "butWENShowPicture", 51, 63, "Show machine picture")
        .sep("popWaterfallEN", "Tool8105")
        .cmd("popWaterfallEN", "butWENZoomIn", 46, 9515, "Zoom In")
        .cmd("popWaterfallEN", "butWENZoomOut", 47, 9516, "Zoom Out")
        .cmd("popWaterfallEN", "butWENZoomDefault", 48, 9517, "Show default")
        .sep("popWaterfallEN", "Tool8109")
        .lay("popWaterfallEN", "butWENRPMHZ", 0, "Hz/RPM");

    // The coast-down menu.
    b.sub("popCoastDown", "butCDCopy", "popCDCopy", 37, 58, "Copy")
        .cmd("popCoastDown", "butCDGrid", 0, 59, "Grid")
        .cmd("popCoastDown", "butCDRPMHZ", 0, 4, "Hz").hz()
        .sep("popCoastDown", "Tool152")
        .cmd("popCoastDown", "butCDColor", 0, 67, "Color")
        .sep("popCoastDown", "Tool16")
        .cmd("popCoastDown", "butCDExport", 0, 68, "Export")
        .sub("popCoastDown", "butCDReport", "popCDReport", 29, 31, "Report")
        .cmd("popCDCopy", "butCDCopy2Clip", 37, 4201, "to clipboard")
        .cmd("popCDCopy", "butCDCopy2Word", 53, 4202, "to WinWord")
        .cmd("popCDReport", "butCDReport2Word", 53, 4202, "to WinWord")
        .cmd("popCDReport", "butCDReport2Preview", 29, 4206, "to print preview");

    // The measurement list and band list menus.
    b.cmd("popList", "butLGrid", 0, 59, "Grid")
        .cmd("popList", "butLShowSpectru", 50, 80, "Show spectrum")
        .cmd("popList", "butLShowTrend", 49, 60, "Show trend")
        .cmd("popList", "butLShowWaterfall", 10, 9514, "Show Waterfall")
        .cmd("popList", "butLShowNotePad", 24, 61, "Show notepad")
        .cmd("popList", "butLShowPicture", 51, 63, "Show machine picture")
        .cmd("popList", "butLShowMachineDesc", 52, 62, "Show machine description")
        .cmd("popList", "butLReport", 29, 31, "Report");
    b.lay("popBand", "butBGrid", 0, "Grid")
        .lay("popBand", "butBShowSpectru", 50, "Show Spectrum")
        .lay("popBand", "butBShowTrend", 49, "Show Trend")
        .lay("popBand", "butBShowNotePad", 24, "Show NotePad")
        .lay("popBand", "butBShowPicture", 51, "Show Picture")
        .lay("popBand", "butBShowMachineDesc", 52, "Show machine description")
        .lay("popBand", "butBReport", 29, "Report");

    // The hierarchy editor's menus.
    b.lay("popTreeView", "butTVCopy", 37, "Copy")
        .lay("popTreeView", "butTVPaste", 44, "Paste")
        .sep("popTreeView", "Tool179")
        .lay("popTreeView", "butTVAdd", 4, "Add")
        .lay("popTreeView", "butTVDelete", 36, "Delete")
        .lay("popTreeView", "butTVRename", 0, "Rename")
        .lay("popTreeView", "butTVShow", 0, "Show")
        .sep("popTreeView", "Tool158")
        .lay("popTreeView", "butTVCopyToTemplate", 0, "Copy to template")
        .lay("popTreeView", "butTVCopyFromTemplate", 0, "Copy from template");
    b.cmd("popMachPicture", "butMPZoom", 0, 128, "Zoom")
        .sep("popMachPicture", "Tool21")
        .cmd("popMachPicture", "butMPBrowse", 0, 127, "Browse").dots()
        .cmd("popMachPicture", "butMPDelete", 0, 118, "Delete");

    // The graphic overview editor's menus; the editor captions them itself.
    b.lay("popGWETags", "butGWECaption", 1, "Rename").tip("Rename item")
        .dropLay("popGWETags", "butGWESize", "popSize", 58, "Size")
        .dropLay("popGWETags", "butGWEBackColor", "barColor", 63, "Background");
    b.lay("popPicture2", "butGrid", 6, "Grid")
        .lay("popPicture2", "butPicture", 45, "Picture")
        .dropLay("popPicture2", "butLines", "popLine", 63, "Lines");
    b.dropLay("popLine", "butTick", "barLineTick", 6, "Thickness")
        .dropLay("popLine", "butLineColor", "barColor", 63, "Line color");
    b.lay("popSize", "butSmall", 58, "Small")
        .lay("popSize", "butMedium", 58, "Medium")
        .lay("popSize", "butLarge", 58, "Large");
    b.lay("barColor", "miClrAuto", 0, "Automatic").sep("barColor", "Tool8135");
    for (int i = 1; i <= 16; ++i) {
        ToolLayout t;
        t.band = QStringLiteral("barColor");
        t.name = QStringLiteral("miClr%1").arg(i);
        t.picture = -i; // a colour swatch, drawn by the command bar
        b.tools.append(t);
    }
    for (int i = 1; i <= 3; ++i) {
        ToolLayout t;
        t.band = QStringLiteral("barLineTick");
        t.name = QStringLiteral("butLine%1").arg(i);
        t.picture = -100 - i; // a line sample of thickness i, drawn by the command bar
        b.tools.append(t);
    }

    // The text editor's menus; the editor captions them itself.
    b.cmd("popDescription", "miEUndo", 54, 275, "Undo")
        .cmd("popDescription", "miERedo", 55, 276, "Redo")
        .sep("popDescription", "Tool8167")
        .cmd("popDescription", "miECut", 56, 277, "Cut")
        .cmd("popDescription", "miECopy", 37, 58, "Copy")
        .cmd("popDescription", "miEPaste", 44, 121, "Paste")
        .sep("popDescription", "Tool8171")
        .cmd("popDescription", "miEClear", 0, 173, "Clear")
        .cmd("popDescription", "miESelectAll", 0, 278, "Select all");
    // Placeholder tools: "[Date] - " and the translated name of the placeholder.
    b.cmd("popHeader", "butHDate", 17, 0, "[Date] -").joined(279, "Date").text("[Date]")
        .cmd("popHeader", "butHTime", 17, 0, "[Time] -").joined(280, "Time").text("[Time]")
        .sep("popHeader", "Tool8176")
        .cmd("popHeader", "butHMNam", 17, 0, "[MNam] -").joined(299, "Machine name").text("[MNam]")
        .cmd("popHeader", "butHMPic", 17, 0, "[MPic] -").joined(300, "Machine picture").text("[MPic]")
        .cmd("popHeader", "butHMDes", 17, 0, "[MDes] -").joined(91, "Machine description").text("[MDes]")
        .cmd("popHeader", "butHMPar", 17, 0, "[MPar] -").joined(301, "Machine plant").text("[MPar]")
        .sep("popHeader", "Tool8181")
        .cmd("popHeader", "butHNote", 17, 0, "[Note] -").joined(302, "Note content").text("[Note]")
        .cmd("popHeader", "butHNDat", 17, 0, "[NDat] -").joined(295, "Notepad date").text("[NDat]")
        .cmd("popHeader", "butHTotal", 0, 0, "[NTot] -").joined(0, "Total value table").text("[NTot]")
        .sep("popHeader", "Sep")
        .cmd("popHeader", "butHDBas", 17, 0, "[DBas] -").joined(303, "Database name").text("[DBas]");
    return b.tools;
}

} // namespace

QString ToolLayout::LayoutCaption() const
{
    switch (form) {
    case CaptionForm::Dots:
        return english + QStringLiteral("...");
    case CaptionForm::Joined:
        return english + QLatin1Char(' ') + english2;
    default:
        return english;
    }
}

const QList<BandLayout> &CommandBands()
{
    static const QList<BandLayout> bands = BuildBands();
    return bands;
}

const QList<ToolLayout> &CommandTools()
{
    static const QList<ToolLayout> tools = BuildTools();
    return tools;
}

const BandLayout *FindBandLayout(const QString &name)
{
    for (const BandLayout &band : CommandBands()) {
        if (band.name == name)
            return &band;
    }
    return nullptr;
}

const ToolLayout *FindToolLayout(const QString &band, const QString &tool)
{
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        const auto &tools = CommandTools();
        for (int i = 0; i < tools.size(); ++i)
            h.insert(tools[i].band + QLatin1Char('/') + tools[i].name, i);
        return h;
    }();
    const int i = index.value(band + QLatin1Char('/') + tool, -1);
    return i < 0 ? nullptr : &CommandTools()[i];
}

const QList<QString> &TranslatedBandOrder()
{
    static const QList<QString> order = [] {
        QList<QString> l;
        for (const char *name :
             {"bandMainMenu", "popSShaftSpeedSave", "popSShaftSpeedMeasured", "popDataBase", "popTransfer",
              "popRoute", "popREVIV1", "popREVIV2", "popLXPX", "popTremoDSP", "popVadizO8", "popBRISEL",
              "popOffRoute", "popView", "bandToolBar", "bandToolSpectru", "popSpectru", "popSHarmonics",
              "popSSidebands", "popSAparence", "popSMakeSame", "popSLinkLevel", "popTrend", "popWaterfall",
              "popWaterfallEN", "popList", "popTAparence", "popSShaftSpeedTool", "popTLinkLevel", "popSettings",
              "popReport", "popWindow", "popHelp", "popCoastDown", "popMachPicture", "popSCopy", "popSReport",
              "popTCopy", "popTReport", "popCDCopy", "popCDReport", "popSSubMainCursor"})
            l.append(QString::fromLatin1(name));
        return l;
    }();
    return order;
}
