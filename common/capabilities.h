#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <typeinfo>

class QImage;
class QTextDocument;
class ReportDocument; // reports/reportdocument.h

// What one subsystem asks of another, as small typed interfaces.
//
// Two kinds:
// - Capabilities of windows. A window that offers one inherits the interface
//   (after its Qt base class); a caller finds it on any window with
//   As<Interface>(window), which is null when the window does not offer it. The
//   command bar counts a tool bound to a capability as available only while the
//   active child window implements it.
// - Services. A subsystem that provides one registers its implementation with
//   ProvideService(); a caller asks TheService<Interface>(), which is null while
//   nobody provides it, and then does nothing. A service keyed by a number (one
//   implementation per kind) passes the key to both.
//
// Names of routines stay only where the program's data names them (the command
// bar's layout and dispatch table, the openers of windows); nothing else is
// called by name between subsystems.

// The capability `Capability` of `window`; null when the window is null or does
// not implement it.
template <typename Capability>
Capability *As(QObject *window)
{
    return window != nullptr ? dynamic_cast<Capability *>(window) : nullptr;
}
template <typename Capability>
const Capability *As(const QObject *window)
{
    return window != nullptr ? dynamic_cast<const Capability *>(window) : nullptr;
}
template <typename Capability>
bool Implements(const QObject *window)
{
    return As<Capability>(window) != nullptr;
}

// ---------------------------------------------------------------- services

namespace capability_detail {
void *FindService(const std::type_info &type, int key);
void SetService(const std::type_info &type, int key, void *service);
} // namespace capability_detail

// The registered implementation of `Service` (under `key`); null when none.
template <typename Service>
Service *TheService(int key = 0)
{
    return static_cast<Service *>(capability_detail::FindService(typeid(Service), key));
}
template <typename Service>
bool HasService(int key = 0)
{
    return TheService<Service>(key) != nullptr;
}
// Registers (or, with null, removes) the implementation of `Service` under `key`.
// The provider keeps ownership and withdraws it before it goes.
template <typename Service>
void ProvideService(Service *service, int key = 0)
{
    capability_detail::SetService(typeid(Service), key, service);
}
// Removes `service` when it is the one registered (a later provider stays).
template <typename Service>
void WithdrawService(Service *service, int key = 0)
{
    if (TheService<Service>(key) == service)
        capability_detail::SetService(typeid(Service), key, nullptr);
}
// Forgets every registered service (tests start from none).
void ResetServices();

// ---------------------------------------------------------------- window capabilities

// A plot window that puts a picture of its plot on the clipboard.
class ClipboardCopy
{
public:
    virtual ~ClipboardCopy() = default;
    virtual void Copy2Clip() = 0;
};

// A plot window that can be a pane of the quick view. Closing every window
// takes the panes out of it first, so that each unloads as a window of its own.
class QuickViewPane
{
public:
    virtual ~QuickViewPane() = default;
    virtual bool IsQuickView() const = 0;
    virtual void setIsQuickView(bool on) = 0;
};

// A plot window that sends its picture or its report to the word processor
// (through the ReportPrinting service, or directly).
class WordOutput
{
public:
    virtual ~WordOutput() = default;
    // Copy2Clip, then the picture into the word-processor document.
    virtual void Copy2Word() = 0;
    // The window's report into the word-processor document.
    virtual void Send2WordReport() = 0;
};

// A window whose report can be shown in the print preview.
class ReportPreview
{
public:
    virtual ~ReportPreview() = default;
    virtual void ShowReport() = 0;
};

// A spectrum window's entry of the transfer report.
class TransferReportEntry
{
public:
    virtual ~TransferReportEntry() = default;
    // Appends the entry of the loaded spectrum to the open document of
    // `control`, unless `filter` (0 every entry, 1 a warning or danger, 2 a
    // danger) leaves it out, with `rows` peak rows and `number` in front of its
    // path. True when printed. `problem` receives what could not be read; an
    // entry whose envelope value could not be read is not printed.
    virtual bool PrintINDIRECTValori(quint8 filter, ReportDocument &control, qint32 rows, const QString &number,
                                     QString *problem) = 0;
};

// A waterfall window's zoom.
class WaterfallZoom
{
public:
    virtual ~WaterfallZoom() = default;
    // One zoom step in (true) or out (false).
    virtual void ZoomInWaterfall(bool zoomIn) = 0;
    // Back to the default view.
    virtual void ZoomDefault() = 0;
};

// A waterfall's frequency unit, switched by the Hz/RPM tools of its pop-up
// menu: true Hz, false RPM (Hz x 60). Setting it redraws the waterfall.
class WaterfallFrequencyUnit
{
public:
    virtual ~WaterfallFrequencyUnit() = default;
    virtual bool FreqUnitChange() const = 0;
    virtual void setFreqUnitChange(bool inHz) = 0;
};

// The user marks of a plot (the pop-up band "popSLabelTS").
class MarkLabels
{
public:
    virtual ~MarkLabels() = default;
    // The new text of the picked mark; stored with the measurement.
    virtual void EditLblCursorTS(const QString &text) = 0;
    // Removes the picked mark.
    virtual void RemoveLblCursorTS() = 0;
    // Removes every mark of the shown plot kind.
    virtual void DeleteLblCursorTS() = 0;
};

// The kind of a child window, for the commands that act on every open window
// of a kind (RefreshAllForms, CloseAllWindows, a colour dialog, the alarm-limit
// switch) or on the window in front only while it is of certain kinds (the
// plot-window commands of the command bar, the openers of a spectrum or
// waterfall from a trend or list): each window says its kind, so no window is
// found by its class name. A window of a kind implements ChildWindowOfKind.
enum class ChildWindowKind
{
    Trend,             // the overall-value trend of a direction (frmTrend)
    ManualEntryTrend,  // the trend of a manual-entry point (frmMETrend)
    BandTrend,         // the trend of a narrow band (frmBandTrend)
    Waterfall,         // the waterfall of spectra (frmWaterfall)
    EnvelopeWaterfall, // the waterfall of envelope spectra (frmWaterfallENV)
    Spectrum,          // the spectrum window (frmSpectru)
    MeasurementList,   // the measurement list (frmTrendList)
    BandList,          // the list of narrow bands (frmBandList)
    QuickView,         // the quick view, which holds plot windows as its panes (frmQuickView)
    CoastDown,         // the frequency response of a coast-down record (frmRunOut)
};
class ChildWindowOfKind
{
public:
    virtual ~ChildWindowOfKind() = default;
    virtual ChildWindowKind ChildKind() const = 0;
};
// True when `window` is a window of `kind`; false for null or a window of no kind.
inline bool IsChildWindowOfKind(const QObject *window, ChildWindowKind kind)
{
    const ChildWindowOfKind *w = As<ChildWindowOfKind>(window);
    return w != nullptr && w->ChildKind() == kind;
}

// A window that reads its record again and redraws (RefreshAllForms).
class Refreshable
{
public:
    virtual ~Refreshable() = default;
    virtual void RefreshFromDatabase() = 0;
};

// The measurement under the cursor of a trend or list window, for the openers of
// the spectrum window.
class RecordCursor
{
public:
    virtual ~RecordCursor() = default;
    // DataID (spectrum) or EnvelopeData key under the cursor; 0 none.
    virtual qint32 CursorDataID() const = 0;
    // The plot the key belongs to: 1 overall value and 2 bearing condition (a
    // spectrum), 3 envelope (an envelope spectrum); other values open nothing.
    virtual int CursorPlotKind() const = 0;
};

// The band under the cursor of a band list, for the band spectrum.
struct BandCursorRecord
{
    qint32 DataID = 0;
    float AlarmD = 0, AlarmW = 0; // the band's levels
    float Freq = 0, Gap = 0;      // centre and half width, Hz
    QString BandName;
    QString UnitString;
};
class BandCursor
{
public:
    virtual ~BandCursor() = default;
    virtual BandCursorRecord CursorBand() const = 0;
};

// A window that takes the quantity and detection of the unit menus (trend and
// waterfall windows; the spectrum window handles them itself).
class QuantityChoice
{
public:
    virtual ~QuantityChoice() = default;
    virtual void ChooseAlarmUnit(qint32 quantity) = 0;   // AlarmUnitKind
    virtual void ChooseTipAverage(quint8 detection) = 0; // DetectionCode
};

// A trend window of the machine plots: its place in the launcher's order and
// the spectrum window shown beside it.
class MachinePlotMember
{
public:
    virtual ~MachinePlotMember() = default;
    virtual bool IsTrendSpectrum() const = 0;
    virtual void setIsTrendSpectrum(bool on) = 0;
    virtual qint32 NrOrder() const = 0;
    virtual void setNrOrder(qint32 order) = 0;
    // The spectrum window paired with it; null when none is open.
    virtual QObject *PairedSpectrumWindow() const = 0;
};

// A plot window as the main window's machine commands see it (description
// editor, machine picture): the machine it shows, and Refresh_Notepad, which
// hands that machine and the date the window points at (cursor or chosen row)
// to the windows that follow the machine (SyncMachineWindows).
class PlotMachineSource
{
public:
    virtual ~PlotMachineSource() = default;
    // The machine shown; 0 none.
    virtual qint32 PlotMachineID() const = 0;
    virtual void Refresh_Notepad() = 0;
};

// The display switches of a trend-like window (the trend menu's grid and
// alarm-limit tools).
class TrendDisplayOptions
{
public:
    virtual ~TrendDisplayOptions() = default;
    virtual bool ShowGrid() const = 0;
    virtual void setShowGrid(bool on) = 0;
    virtual bool ShowAlarm() const = 0;
    virtual void setShowAlarm(bool on) = 0;
};

// The machine and point of a trend-like window, by which the trend commands'
// link level (all windows, same machine, same point) chooses the windows a
// command reaches.
class TrendLinkKeys
{
public:
    virtual ~TrendLinkKeys() = default;
    virtual qint32 MachineID() const = 0;
    virtual qint32 PointID() const = 0;
};

// What the machine tool windows (the defect-frequency toolbox, the frequency
// list) ask of the spectrum window they serve.
class ToolWindowSource
{
public:
    virtual ~ToolWindowSource() = default;
    virtual qint32 PointID() const = 0;
    // Refills the frequency list.
    virtual void UpdateList() = 0;
    // Refills the toolbox's defect tree.
    virtual void UpdateTree() = 0;
    // UpdateList, the toolbox's bearing and UpdateTree.
    virtual void RefreshListe() = 0;
    // Switches a defect-mark family or entry on or off (drawn at the next redraw).
    virtual void SetBitFromDefectCursor(int bit, bool value) = 0;
    // Places the main cursor (Hz).
    virtual void SetCursor(float position) = 0;
    // Redraws: 0 the window's plot.
    virtual void Desenare(quint8 mode) = 0;
};

// What the main window's spectrum tools ("bandToolSpectru": notepad, defect
// list, frequency list, fine speed adjustment, the gap box) need to know of
// the active spectrum window: they are offered only while it shows data (the
// notepad also in a quick-view pane, QuickViewPane).
class SpectrumToolbarState
{
public:
    virtual ~SpectrumToolbarState() = default;
    // The shown plot kind has data.
    virtual bool ShowsData() const = 0;
    // The fine speed adjustment is on.
    virtual bool IsZoom() const = 0;
};

// A child window whose own first size (the size it gives itself as it loads)
// is that of its frame, title bar and border included: the main window gives
// the new frame that size, and the window's inner area is what is left.
class SizedByItsFrame
{
public:
    virtual ~SizedByItsFrame() = default;
};

// A window other than a spectrum window under which the main window's notepad
// tool ("bandToolSpectru") is offered: the band windows.
class NotepadToolOffer
{
public:
    virtual ~NotepadToolOffer() = default;
    virtual bool OffersNotepad() const = 0;
};

// The bearing-choice link of the spectrum window, used by the bearing library
// and the toolbox.
class BearingChoiceLink
{
public:
    virtual ~BearingChoiceLink() = default;
    virtual qint32 PointID() const = 0;
    // Selects bearing place 1..4 and shows it in the toolbox.
    virtual void UpDateAngle(quint8 NrRulm) = 0;
    // A new contact-angle cosine for place 1..4.
    virtual void SetBearTeta(quint8 NrRulm, float New_teta) = 0;
    // A model picked in the bearing library for place 1..4.
    virtual void SetNewBearingValues(qint16 row, QString maker, QString model, float bpfo, float bpfi, float ftf,
                                     float bsf, bool inner) = 0;
    // Writes the changed bearing places to the point; false when nothing could be written.
    virtual bool SaveBearings() = 0;
};

// A settings window kept open beside the hierarchy editor (alarm settings,
// manual-entry settings, the collection settings of each instrument).
class HierarchySettingsPanel
{
public:
    virtual ~HierarchySettingsPanel() = default;
    // The DirectionID or PointID shown; 0 none.
    virtual qint32 ShownKey() const = 0;
    // Shows the settings of `key` (DirectionID or PointID).
    virtual void ShowSettingsOf(qint32 key) = 0;
    // The hierarchy path of the shown item ("plant\machine\point").
    virtual void SetPathText(const QString &path) = 0;
};

// The window that keeps settings panels beside it (the hierarchy editor): a
// panel that stored its settings asks it to show them again.
class SettingsPanelHost
{
public:
    virtual ~SettingsPanelHost() = default;
    // Reads the list of the selected direction or point again.
    virtual void RefreshItemList() = 0;
};

// A frequency-response plot of a coast-down record: the grid, the redraw and
// the export of the run-out tools.
class FrequencyResponsePlot
{
public:
    virtual ~FrequencyResponsePlot() = default;
    virtual bool ShowGrid() const = 0;
    // Stores and redraws.
    virtual void setShowGrid(bool on) = 0;
    // Redraws the shown view.
    virtual void Grafic() = 0;
    // Appends the record to a transfer file the user names.
    virtual void ExportData() = 0;
};

// A tool window that serves windows of other folders and closes with them: the
// last spectrum window, the hierarchy editor, a latest-values list and the
// last trend window unload the kinds they serve (UnloadServingWindows,
// common/ui/windowregistry.h) without naming the tool window's class.
enum class ServingWindowKind
{
    TextEditor,      // the description and report text editor
    Notepad,         // the notepad of the plot windows
    BearingGauge,    // the bearing-condition gauge
    SpectrumColours, // the colour dialog of the spectrum windows
};
class ServingWindow
{
public:
    virtual ~ServingWindow() = default;
    virtual ServingWindowKind ServedAs() const = 0;
};

// ---------------------------------------------------------------- services

// The alarm status record and the alarm band (alarms/ provides it).
class AlarmStatusService
{
public:
    virtual ~AlarmStatusService() = default;
    // Records that the stored alarm states of the current database are stale
    // (measurements, levels or the hierarchy changed). False when the write failed.
    virtual bool MarkAlarmStatusStale() = 0;
    // Shows the alarm status record in the alarm band.
    virtual void RefreshAlarmStatusBand() = 0;
};

// The print preview and the word-processor export (the reports subsystem
// provides it). A producer builds its report in PreviewDocument() (StartDoc,
// content, EndDoc), then shows or prints it.
class ReportPrinting
{
public:
    virtual ~ReportPrinting() = default;
    // The preview's report document. While the preview is not shown its
    // export goes to "Report.rtf" in the program folder, unless the producer
    // names another file before StartDoc.
    virtual ReportDocument &PreviewDocument() = 0;
    // Shows the ended document modally over the main window; closing the
    // preview discards the document.
    virtual void ShowPreview() = 0;
    // Prints the ended document on the default printer and discards it. False
    // when nothing was printed; `reason` then says why.
    virtual bool PrintPreviewDocument(QString *reason) = 0;
    // The word-processor export of a picture or of an RTF file (kept under a
    // name of its own in the documents folder and opened). False when no
    // program opened it; `reason` then says where the file was kept.
    virtual bool SendPictureToWordProcessor(const QImage &image, QString *reason) = 0;
    virtual bool SendRtfFileToWordProcessor(const QString &path, QString *reason) = 0;
    // Hides the preview's word-processor button for the document being shown.
    virtual void HideWordExport() {}
};

// The six sections of the balancing report (1 on, 0 off), in the order of
// the options stored in section "BalReport".
struct BalancingReportSections
{
    quint8 RotorPicture = 1, Vibration = 1, Matrix = 1, Measurements = 1, TrialRun = 1, UserNotes = 1;
};

// The balancing-report printer of the collectors' balancing files (the K9
// measurement files provide it). The report of a day note's balancing record
// asks it, once the record's mark, length and version are checked.
class BalancingReportPrinter
{
public:
    virtual ~BalancingReportPrinter() = default;
    // Decodes `record` for the next PrintBalancingReport. False, with `reason`
    // naming what is wrong, when its fields cannot be a balancing run.
    virtual bool ParseBalancingFile(const QByteArray &record, QString *reason) = 0;
    // The decoded report as a new document of `control` (started and ended
    // here), each page headed by `header`, with the sections of `sections`.
    // `date` is the note's day (a date serial).
    virtual void PrintBalancingReport(ReportDocument &control, const QTextDocument &header, double date,
                                      const BalancingReportSections &sections) = 0;
    // A one-page document: the header, the balancing date, "Invalid data in
    // Balancing report", "Report cannot be shown!" and `error`.
    virtual void PrintBalancingReportError(ReportDocument &control, const QTextDocument &header,
                                           const QString &error, double date) = 0;
};

// The total-value table of a machine as RTF, for the report placeholder
// "[NTOT]" (the measurement lists provide it): the header row only when the
// machine has no values to show.
class TotalValueTables
{
public:
    virtual ~TotalValueTables() = default;
    virtual QByteArray TotalValueTableRtf(qint32 machineId) = 0;
};

// The start-up notices of the program.
class StartupNotices
{
public:
    virtual ~StartupNotices() = default;
    // The silent check for a newer service pack (sets NewServicePackAvailable).
    virtual void CheckServicePackSilently() = 0;
    virtual void ShowTipOfTheDay() = 0;
    virtual void ShowBetaRelease() = 0;
};

// The transfer report: every spectrum of the current database stored under
// one transfer date (TransDate, a date serial), shown in the print preview;
// nothing when there is none (the report windows provide it). `alarmKind`
// and `rowCount` go to each spectrum's printout.
class TransferReports
{
public:
    virtual ~TransferReports() = default;
    virtual void PrintTransferReport(quint8 alarmKind, double transDate, qint32 rowCount) = 0;
};

// A hidden window that loads one spectrum after another and prints the
// transfer-report entry of each (the spectrum windows provide the source).
class TransferEntryPrinter
{
public:
    virtual ~TransferEntryPrinter() = default;
    // Loads the spectrum `dataId` (a Data row); false when it cannot be loaded.
    virtual bool LoadEntry(qint32 dataId) = 0;
    // TransferReportEntry::PrintINDIRECTValori of the loaded spectrum.
    virtual bool PrintEntry(quint8 filter, ReportDocument &control, qint32 rows, const QString &number,
                            QString *problem) = 0;
};
class TransferEntryPrinters
{
public:
    virtual ~TransferEntryPrinters() = default;
    // A new printer over a hidden window, gone with the printer.
    virtual std::unique_ptr<TransferEntryPrinter> CreateTransferEntryPrinter() = 0;
};

// The gap box of the main window's spectrum tool bar (the main window provides
// it): the spectrum windows show their frequency tolerance in it and switch
// its controls with the data they show.
class FrequencyGapBox
{
public:
    virtual ~FrequencyGapBox() = default;
    // The gap as shown (" ± 0.125") and its unit ("Hz", "RPM").
    virtual void ShowGapText(const QString &text, const QString &unit) = 0;
    virtual void EnableGapBox(bool enabled) = 0;
};

// The notepad window's tool (the report windows provide it): windows of
// other folders show or close the notepad as its tool does.
class NotepadToggle
{
public:
    virtual ~NotepadToggle() = default;
    virtual void ToggleNotepad() = 0;
};

// The machine choice of the spreadsheet machine report (the report windows
// provide it; the quick view's "butExcelReport" asks it).
class QuickReportChoice
{
public:
    virtual ~QuickReportChoice() = default;
    // Shows the choice modally, centred over `over` (the quick view; null:
    // the main window). The chosen MachineIDs in the user's order
    // (QuickReportMachines); empty when the dialog was cancelled.
    virtual QList<qint32> ChooseQuickReportMachines(QObject *over) = 0;
};

// The change-unit dialog of a stored measurement in the raw sensor unit.
class UnitChangeDialog
{
public:
    virtual ~UnitChangeDialog() = default;
    // Shows the dialog for `dataId` with its outer top left 250 twips right of
    // and 1250 twips below that of the window `over` (the spectrum window).
    // True when the measurement got a new unit (the caller reloads it).
    virtual bool ShowChangeUnit(qint32 dataId, QObject *over) = 0;
};

// The bearing-condition gauge.
struct BearingGaugeReading
{
    double Dang = 0, War = 0; // danger and warning levels
    double CurValue = 0;      // bearing condition
    double SpeedRef = 0;      // shaft speed, RPM
};
class BearingGauge
{
public:
    virtual ~BearingGauge() = default;
    // Shows the gauge (the open one, or a new one) with `reading`.
    virtual void ShowBearingGauge(const BearingGaugeReading &reading) = 0;
};

// The vibration severity chart.
class SeverityChart
{
public:
    virtual ~SeverityChart() = default;
    virtual void ShowSeverityChart() = 0;
};

// The manual-entry trend of a point.
class ManualEntryTrends
{
public:
    virtual ~ManualEntryTrends() = default;
    // Opens the trend of manual-entry point `pointId`, its cursor on the value
    // of `cursorDate` or the one nearest to it (0: on the newest value); the
    // window (a MachinePlotMember), or null when none opened.
    virtual QObject *ShowManualEntryTrend(qint32 pointId, double cursorDate = 0) = 0;
};

// The description editor (reports/ provides it): the one text editor, opened
// on the long rich-text description of a machine.
class DescriptionEditor
{
public:
    virtual ~DescriptionEditor() = default;
    // The description of machine `machineId` of the current database,
    // modeless over the main window. DescriptionShown is set, so the editor
    // follows the machine selection from then on; machine 0 shows the editor
    // without a text.
    virtual void ShowMachineDescription(qint32 machineId) = 0;
    // The description of template `machineId` of the template file
    // `templatePath`, modal: returns when the editor is closed.
    virtual void ShowTemplateDescription(const QString &templatePath, qint32 machineId) = 0;
};

// The name dialog of a narrow band.
class BandNameDialog
{
public:
    virtual ~BandNameDialog() = default;
    virtual void ShowBandName(qint32 directionId) = 0;
};

// The route file information window (the K8 route windows provide it): the
// card windows' Info shows a K8 or K9 route file through it.
class RouteFileViewer
{
public:
    virtual ~RouteFileViewer() = default;
    // Shows the route file at `path`, modal over `owner`; returns when it closes.
    virtual void ShowRouteFile(const QString &path, QObject *owner) = 0;
};

// The viewer of a coast-down record that lies in a transfer file (trend/
// provides it; the transfer-file window uses it).
class TransferCoastDownViewer
{
public:
    virtual ~TransferCoastDownViewer() = default;
    // Shows the one viewer (owned by `owner`) with record `recordId` of `path`.
    virtual void ShowTransferCoastDown(const QString &path, qint32 recordId, QObject *owner) = 0;
    // The viewer is open, and the record it shows.
    virtual bool IsTransferCoastDownOpen() const = 0;
    virtual qint32 TransferCoastDownRecord() const = 0;
    virtual void CloseTransferCoastDown() = 0;
};

// The settings windows beside the hierarchy editor, one provider per kind.
enum class SettingsPanelKind
{
    Alarm,        // frmAlarmSetting, keyed by DirectionID
    ManualEntry,  // frmMESetting, keyed by PointID
    LumexRoute,   // the collection settings of the default instrument, keyed by DirectionID
    BriselRoute,
    VovizE9Route,
    VadizO8Route,
};
class SettingsPanels
{
public:
    virtual ~SettingsPanels() = default;
    // The open window of the kind (a HierarchySettingsPanel); with `create` a
    // new one when none is open. Null when there is none.
    virtual QObject *SettingsPanel(bool create) = 0;
};
inline int ServiceKey(SettingsPanelKind kind)
{
    return static_cast<int>(kind);
}

// The measurement list window as the main window's list commands read it
// (the spectrum, trend, waterfall, grid and picture tools of "popList").
class MeasurementListSelection
{
public:
    virtual ~MeasurementListSelection() = default;
    // Plot kind of the row clicked last: 1 overall value, 2 bearing
    // condition, 3 envelope, 4 manual-entry value; 0 before the first click.
    virtual int TypeGrafic() const = 0;
    // Column 9 of that row: its DirectionID (kinds 1 to 3) or PointID (kind 4).
    virtual qint32 TrendID() const = 0;
    // Its date as a day number (days since 30 December 1899).
    virtual qint32 ListDate() const = 0;
    // The machine listed; 0 none.
    virtual qint32 MachineID() const = 0;
    virtual bool ShowGrid() const = 0;
    virtual void setShowGrid(bool on) = 0;
};

// The list view of the overview windows, which hosts the measurement list
// window: a row-kind switch of the list brings back the latest values and
// marks "Latest measurements" (the first row of the list view's date list)
// selected, with no event following.
class LatestMeasurementsMark
{
public:
    virtual ~LatestMeasurementsMark() = default;
    virtual void MarkLatestMeasurements() = 0;
};
