#pragma once

#include "common/capabilities.h"
#include "spectrum/spectrumanalysis.h"
#include "spectrum/spectrumplot.h"
#include "spectrum/spectrumstate.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class PictureBox;
class PlotCanvas;
class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolBar;
class QPropertyAnimation;
class ReportDocument;
struct PeakEstimate;
struct SpectrumReportInput;
struct SpectrumHeader;
struct StoredEnvelope;

// The spectrum window: one stored measurement of one measuring direction shown
// as a spectrum (TypeGrafic 1), its time signal (2) or an envelope spectrum (3).
//
// Openers: create the window, set the display options (IsQuickView,
// IsTrendSpectrum, NrOrder ...), call Load(kind, key) with the narrow band of a
// band spectrum when there is one, then show it (OpenSpectrumWindow in
// spectrumwindows.h does all of it). Load is also how an open window moves to
// another record.
//
// The state is in three parts (spectrum/spectrumstate.h): the view, the loaded
// record and the drawing, readable through View(), Record() and Drawing().
// Windows of this folder use the public members below (the names are those the
// rest of the program uses); other subsystems reach the window through its
// capabilities (common/capabilities.h): the machine tool windows through
// ToolWindowSource and BearingChoiceLink, the main window through Refreshable.
// The main cursor
// property is Cursor() / SetCursor(float) (capital S: QWidget::setCursor is the
// mouse pointer).
//
// Mouse and keys: the plot's press, move and release arrive as
// picSpectru_MouseDown/Move/Up with the position in twips (the plot picture's
// scale), a release of the left button that ends a press on the plot is followed
// by picSpectru_Click, and a double-click arrives as picSpectru_DblClick (Qt
// delivers no second press for it). The window sees every key before its
// controls (Form_KeyDown / Form_KeyUp with Windows key codes and the Shift mask
// 1 Shift, 2 Ctrl, 4 Alt), except while the comment box has the focus.
class frmSpectru : public QWidget,
                   public ToolWindowSource,
                   public PlotMachineSource,
                   public BearingChoiceLink,
                   public Refreshable,
                   public ClipboardCopy,
                   public QuickViewPane,
                   public SpectrumToolbarState,
                   public MarkLabels,
                   public WordOutput,
                   public ReportPreview,
                   public TransferReportEntry,
                   public ChildWindowOfKind,
                   public SizedByItsFrame
{
    Q_OBJECT
    Q_PROPERTY(qint32 SpectruID READ SpectruID)
    Q_PROPERTY(qint32 EnvelopeID READ EnvelopeID)
    Q_PROPERTY(int TypeGrafic READ TypeGraficInt WRITE setTypeGraficInt)
    Q_PROPERTY(qint32 MachID READ MachID)
    Q_PROPERTY(qint32 PointID READ PointID)
    Q_PROPERTY(qint32 DirectionID READ DirectionID)
    Q_PROPERTY(float Cursor READ Cursor WRITE SetCursor)
    Q_PROPERTY(float Y READ Y WRITE setY)
    Q_PROPERTY(float CursorShaftSpeed READ CursorShaftSpeed WRITE setCursorShaftSpeed)
    Q_PROPERTY(float RealShaftSpeed READ RealShaftSpeed WRITE setRealShaftSpeed)
    Q_PROPERTY(bool IsQuickView READ IsQuickView WRITE setIsQuickView)
    Q_PROPERTY(bool IsTrendSpectrum READ IsTrendSpectrum WRITE setIsTrendSpectrum)
    Q_PROPERTY(qint32 NrOrder READ NrOrder WRITE setNrOrder)
    Q_PROPERTY(bool ShowGrid READ ShowGrid WRITE setShowGrid)
    Q_PROPERTY(float SpectruRange READ SpectruRange WRITE setSpectruRange)
    Q_PROPERTY(float FStart READ FStart WRITE setFStart)
    Q_PROPERTY(float FEnd READ FEnd WRITE setFEnd)

public:
    explicit frmSpectru(QWidget *parent = nullptr);
    ChildWindowKind ChildKind() const override { return ChildWindowKind::Spectrum; }
    ~frmSpectru() override;

    const SpectrumView &View() const { return V; }
    const SpectrumRecord &Record() const { return R; }
    const SpectrumDrawing &Drawing() const;
    // The tool bar's, as a box layout of the tool bar over the plot gives.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Loads a record: kind 1 or 2 the Data row `dataId` (spectrum, or its time
    // signal; a record without one shows the spectrum), kind 3 the EnvelopeData
    // row; the window then shows that kind. `band` shows a narrow band and its
    // levels over the spectrum; without it no band is shown. The view's unit,
    // ranges and options are kept (a new window takes the direction's unit). A
    // key that does not exist, or 0, leaves the window empty with its "No data"
    // text.
    void Load(quint8 kind, qint32 dataId, const std::optional<NarrowBandOverlay> &band = std::nullopt);

    // --- public properties ------------------------------------------------
    qint32 EnvelopeID() const { return R.EnvelopeID; }
    bool ShowENSpectrum() const { return V.ShowENSpectrum; }
    void setShowENSpectrum(bool v) { V.ShowENSpectrum = v; }
    quint8 TypeGrafic() const { return V.TypeGrafic; }
    void setTypeGrafic(quint8 v) { V.TypeGrafic = v; }
    int TypeGraficInt() const { return V.TypeGrafic; }
    void setTypeGraficInt(int v) { V.TypeGrafic = quint8(v); }
    quint32 ColorSpectruLine() const { return V.ColorSpectruLine; }
    void setColorSpectruLine(quint32 v) { V.ColorSpectruLine = v; }
    quint32 ColorBaseLine() const { return V.ColorBaseLine; }
    void setColorBaseLine(quint32 v) { V.ColorBaseLine = v; }
    quint32 ColorSpectruBack() const { return V.ColorSpectruBack; }
    void setColorSpectruBack(quint32 v) { V.ColorSpectruBack = v; }
    quint32 ColorAxisBack() const { return V.ColorAxisBack; }
    void setColorAxisBack(quint32 v) { V.ColorAxisBack = v; }
    quint32 ColorHarmonics() const { return V.ColorHarmonics; }
    void setColorHarmonics(quint32 v) { V.ColorHarmonics = v; }
    quint32 ColorSidebands() const { return V.ColorSidebands; }
    void setColorSidebands(quint32 v) { V.ColorSidebands = v; }
    quint32 ColorAxisFont() const { return V.ColorAxisFont; }
    void setColorAxisFont(quint32 v) { V.ColorAxisFont = v; }
    quint32 ColorBearing() const { return V.ColorBearing; }
    void setColorBearing(quint32 v) { V.ColorBearing = v; }
    quint32 ColorOverall() const { return V.ColorOverall; }
    void setColorOverall(quint32 v) { V.ColorOverall = v; }
    quint32 ColorCursor() const { return V.ColorCursor; }
    void setColorCursor(quint32 v) { V.ColorCursor = v; }
    // Fine speed adjustment: stores the flag, narrows the shown range to the
    // range around the shaft speed (and back) and redraws.
    bool IsZoom() const override { return V.IsZoom; }
    void setIsZoom(bool v);
    float SpecLBanda() const { return R.SpecLBanda; }
    QString HexString() const { return V.HexString; }
    void setHexString(const QString &v) { V.HexString = v; }
    QString PlantName() const { return R.PlantName; }
    QString MachineName() const { return R.MachineName; }
    QString PointName() const { return R.PointName; }
    qint32 DirectionID() const { return R.DirectionID; }
    QString DirectionName() const { return R.DirectionName; }
    qint32 PointID() const { return R.PointID; }
    double DateStorage() const { return R.DateStorage; }
    double RMS() const { return V.RMS; }
    void setRMS(double v) { V.RMS = float(v); }
    QString Unit() const { return V.Unit; }
    void setUnit(const QString &v) { V.Unit = v; }
    quint8 TipAverage() const { return V.TipAverage; }
    void setTipAverage(quint8 v) { V.TipAverage = v; }
    quint8 TipUnit() const { return quint8(V.TipUnit); }
    void setTipUnit(quint8 v) { V.TipUnit = v; }
    double BC() const { return R.BC; }
    // FStart write: not below 0, down to a whole multiple of SpecLBanda; no redraw.
    float FStart() const { return V.FStart; }
    void setFStart(float v);
    // FEnd read gives the spectrum's limit; the write sets the shown kind's limit.
    float FEnd() const { return V.FEnd; }
    void setFEnd(float v);
    bool BearInner() const { return V.BearInner; }
    void setBearInner(bool v) { V.BearInner = v; }
    QString BearProducer() const { return V.BearProducer; }
    void setBearProducer(const QString &v) { V.BearProducer = v; }
    QString BearType() const { return V.BearType; }
    void setBearType(const QString &v) { V.BearType = v; }
    double BPFO() const { return V.BPFO; }
    void setBPFO(double v) { V.BPFO = v; }
    double BPFI() const { return V.BPFI; }
    void setBPFI(double v) { V.BPFI = v; }
    double FTF() const { return V.FTF; }
    void setFTF(double v) { V.FTF = v; }
    double BSF() const { return V.BSF; }
    void setBSF(double v) { V.BSF = v; }
    qint32 SpectruDrawWidth() const { return V.SpectruDrawWidth; }
    void setSpectruDrawWidth(qint32 v) { V.SpectruDrawWidth = v; }
    qint32 SpectruID() const { return R.SpectruID; }
    // Amplitude full scale of the shown kind, raised to the NiceScaleMax ladder.
    float SpectruRange() const { return V.SpectruRange; }
    void setSpectruRange(float v);
    // Quantity shown: derives unit, texts, overall value, peak list and scale.
    qint32 AlarmUnit() const { return V.AlarmUnit; }
    void setAlarmUnit(qint32 v);

    // SpectrumToolbarState: the shown kind has data.
    bool ShowsData() const override;

    // Reloads the record shown (after the database changed).
    Q_INVOKABLE void RefreshAgain();
    // Refreshable: RefreshAgain.
    void RefreshFromDatabase() override { RefreshAgain(); }
    // Writes an edited comment to the record shown; nothing when unchanged.
    Q_INVOKABLE void SaveComments();
    // Reloads the Data row SpectruID (0: the empty window) with its time signal.
    Q_INVOKABLE void Reface_SpectruID();

    bool ShowBaseline() const;
    void setShowBaseline(bool v);

    quint32 ColorGrid() const { return V.ColorGrid; }
    void setColorGrid(quint32 v) { V.ColorGrid = v; }
    float Y() const { return V.Y; }
    void setY(float v) { V.Y = v; }
    qint32 MachID() const { return R.MachID; }
    bool IsQuickView() const override { return V.IsQuickView; }
    void setIsQuickView(bool v) override { V.IsQuickView = v; }
    bool IsTrendSpectrum() const { return V.IsTrendSpectrum; }
    void setIsTrendSpectrum(bool v) { V.IsTrendSpectrum = v; }
    qint32 NrOrder() const { return V.NrOrder; }
    void setNrOrder(qint32 v) { V.NrOrder = v; }
    bool ShowGrid() const { return V.ShowGrid; }
    void setShowGrid(bool v) { V.ShowGrid = v; }

    // Places the cursor here and, with "Spectrum"/"SincroCursor" "1", in every
    // open spectrum window of the same plot kind that SpectrumLinkLevel admits.
    void ShowAllCursors(float position);
    // The cursor of the shown kind (Hz, or s on a time signal); 0 for another kind.
    float Cursor() const;
    // Places the cursor of the shown kind and rebuilds its read-out.
    void SetCursor(float position);
    void CursorShow(bool visible);
    void CursorSpectrum(float frequency);
    void CursorTimeSignal(float time);
    void CursorEnvelope(float frequency);

    float MeasuredShaftSpeed() const { return R.MeasuredShaftSpeed; }
    float RealShaftSpeed() const { return V.RealShaftSpeed; }
    void setRealShaftSpeed(float v) { V.RealShaftSpeed = v; }
    float DatabaseShaftSpeed() const { return R.DatabaseShaftSpeed; }
    float SavedShaftSpeed() const;
    void setSavedShaftSpeed(float v);

    // Shaft speed in use (Hz): stored, then the speed cursor and the defect
    // table follow on a spectrum or envelope window.
    float CursorShaftSpeed() const { return V.CursorShaftSpeed; }
    void setCursorShaftSpeed(float v);
    void SpeedCursorSP();
    void SpeedCursorEN();

    // Brings the shared tool windows up to date for this window: UpdateList,
    // UpDateAngle with the selected bearing, UpdateTree.
    Q_INVOKABLE void RefreshListe();
    // The record's comment into the comment box (only when it changes what the box holds).
    void ShowComment(const QString &text);
    // Refills the frequency list (created hidden when needed) with the largest
    // peaks of the shown kind and their identification, and the gap box.
    Q_INVOKABLE void UpdateList();
    // Makes this window the toolbox's owner (LastSpectrumWindow) and refills the
    // toolbox's defect tree from the defect table; empties it while nothing of
    // the shown kind is loaded. Nothing while ToolWindowRefreshEnabled is False.
    Q_INVOKABLE void UpdateTree();
    // The label text of an entry frequency (Hz) in the defect tree.
    QString LbLFreq(float frequency) const;
    // Switches position `bit` of DefectCursorType (1..6 families, 6 + e entry e);
    // the marks follow at the next redraw.
    Q_INVOKABLE void SetBitFromDefectCursor(int bit, bool value);
    bool GetBitFromDefectCursor(int bit) const;
    QString DefectCursorType() const { return V.DefectCursorType; }

    // --- bearings of the point (the window's own copy) -------------------------
    quint8 SelectedBearing() const { return V.SelectedBearing; }
    // Selects bearing 1..4, copies it into the bearing values and shows it in
    // the toolbox. Nothing while no measurement is loaded.
    Q_INVOKABLE void UpDateAngle(quint8 NrRulm);
    // A new contact-angle cosine for bearing 1..4: factors and its four table
    // frequencies follow; nothing is redrawn.
    Q_INVOKABLE void SetBearTeta(quint8 NrRulm, float New_teta);
    // A model picked in the bearing library for place 1..4: geometry derived,
    // table rebuilt, window redrawn and its tool windows refreshed.
    Q_INVOKABLE void SetNewBearingValues(qint16 row, QString maker, QString model, float bpfo, float bpfi, float ftf,
                                         float bsf, bool inner);
    // Writes every bearing place changed since the last save, and the selected
    // one, to the point. False when nothing could be written.
    Q_INVOKABLE bool SaveBearings();
    // Shows the bearing library, linked to this window's point.
    Q_INVOKABLE void ShowBearingLibrary();
    Q_INVOKABLE void UpDateToolBarSpectru();
    // Points the notepad, description and picture windows at this window's
    // machine and measurement date while spectrum or envelope lines are loaded.
    void Refresh_Notepad() override;
    qint32 PlotMachineID() const override { return MachID(); }

    // --- user marks (MarkLabels) -------------------------------------------------
    // The picked mark (the label last pressed) gets the text, loses itself, or
    // every mark of the shown kind goes; each change is stored at once in the
    // row of the shown kind, applied to the list as stored now (so another
    // window's marks stay), and the plot is redrawn. A store that fails names
    // the measurement; the window keeps showing the change and tries it again
    // with its next change of that list.
    void EditLblCursorTS(const QString &text) override;
    void RemoveLblCursorTS() override;
    void DeleteLblCursorTS() override;
    // A press on the label of drawn mark `index` (0-based into
    // Drawing().MarkLabels): picks it; the right button opens the mark pop-up
    // "popSLabelTS" with the mark's text, any other is a press on the plot.
    void lblCursorTS_T_MouseDown(int index, int button, float x, float y);
    // The changes of a list not yet stored (kinds 1 to 3).
    bool MarksPending(quint8 kind) const;
    // Comments: the text typed into the box for the shown kind (as the box's
    // Change event does).
    void txtComment_Change(const QString &text);

    // The shaft-speed step arrows: a press starts the run (+0.1 or -0.1 RPM a
    // step, the first at once, then after 0.3 / (seconds held + 1) s), the
    // release ends it and redraws the machine's windows once. The clock gives
    // seconds; tests set their own.
    void imgSpeed_MouseDown(bool up);
    void imgSpeed_MouseUp();
    void SpeedStepTick();
    QTimer *SpeedStepTimer() const { return m_stepTimer; }
    static void SetSpeedStepClock(std::function<double()> clock);

    // The zoom tool's buttons: 0 amplitude band, 1 frequency band, 2 rectangle,
    // 3 the whole view of the shown kind.
    void cmdZoom_Click(int index);
    void cmdHarmonic_Click(int index);
    void cmdMaximum_Click();

    // Harmonic and sideband lines for the cursor of the shown kind.
    void setShowHarm(quint8 harmonicCount);

    float FindBestShaftSpeed() const { return V.FindBestShaftSpeed; }
    void setFindBestShaftSpeed(float &speed);

    // One key step of the main cursor (not applied).
    float ChangeManualCursor(float direction, bool fast) const;
    // Redraws: 0 the window's plot, 1 the copy picture (CopyPicture below).
    Q_INVOKABLE void Desenare(quint8 mode = 0);
    // The plot to the clipboard: the copy picture sized like the plot, drawn
    // (Desenare 1) and put on the clipboard, then the screen plot redrawn.
    Q_INVOKABLE void Copy2Clip();
    // Draws the plot as the copy (mode 1) or the screen (0) draws it onto any
    // canvas (a page, a report picture), with the cursor read-out, its harmonic
    // and sideband lines and the shaft-speed handle painted in. Reads the view
    // and the record and changes nothing in the window; `drawing` (optional)
    // receives that canvas's geometry and overlays. False when nothing was drawn.
    bool DrawOn(PlotCanvas &canvas, quint8 mode, SpectrumDrawing *drawing = nullptr) const;
    // The same for plot kind `kind` in place of the shown one.
    bool DrawKindOn(PlotCanvas &canvas, quint8 mode, quint8 kind) const;

    // Coordinate mappers and value readers on the last drawing.
    float GetX_SP(float frequency) const;
    float GetX_SP_B(float frequency) const { return GetX_SP(frequency); }
    float GetX_EN(float frequency) const;
    float GetX_EN_B(float frequency) const { return GetX_EN(frequency); }
    float GetX_TS(float time) const;
    float GetY_SP(float frequency, bool interpolate = false) const;
    float GetY_SP_B(float frequency, bool interpolate = false) const;
    float GetY_EN(float frequency, bool interpolate = false) const;
    float GetY_EN_B(float frequency, bool interpolate = false) const;
    float GetY_TS(float time) const;
    float GetValue_SP(float frequencyIn, float &frequencyOut) const;
    float GetValue_SP_B(float frequencyIn, float &frequencyOut) const;
    float GetValue_EN(float frequencyIn, float &frequencyOut) const;
    float GetValue_EN_B(float frequencyIn, float &frequencyOut) const;
    void DrawPeak(float cursor);
    void DrawPeakE(float cursor);
    Q_INVOKABLE void PutCursor2MaxValue();

    quint8 EnvelopeUnit() const { return V.EnvelopeUnit; }
    void setEnvelopeUnit(quint8 code);

    // --- events (public so that tests and the zoom tool can raise them) ----
    void picSpectru_MouseDown(int button, int shift, float x, float y);
    void picSpectru_MouseMove(int button, int shift, float x, float y);
    void picSpectru_MouseUp(int button, int shift, float x, float y);
    void picSpectru_Click();
    void picSpectru_DblClick();
    void Form_KeyDown(int keyCode, int shift);
    void Form_KeyUp(int keyCode, int shift);
    // A key pressed or released in the window or in one of its controls:
    // Form_KeyDown / Form_KeyUp, unless the comment box has the focus. Always true.
    bool WindowKey(QKeyEvent *e);
    void lblChRange_MouseDown(float x, float y);
    void lblChRange_MouseMove(float x, float y);
    void lblChRange_MouseUp();
    void lblChStart_MouseDown(float x, float y);
    void lblChStart_MouseMove(float x, float y);
    void lblChStart_MouseUp();
    void lblChEnd_MouseDown(float x, float y);
    void lblChEnd_MouseMove(float x, float y);
    void lblChEnd_MouseUp();
    void imgFreqRange_Click();
    // Arms a zoom kind for the next selection on the plot (the zoom tool's
    // buttons): 0 amplitude band, 1 frequency band, 2 rectangle, 99 none.
    void ArmZoom(quint8 mode) { V.ZoomMode = mode; }
    // The main window's menu that lblUnit pops up ("mnuSpecUnitMM" ...).
    QString UnitMenuName() const;
    void lblUnit_MouseDown();
    void lblAverage_MouseDown();
    void lblBC_DblClick();
    void lblRMS_DblClick();

    // The plot picture, the comment box and the tool bar (tests, screenshots).
    PictureBox *picSpectru() const { return m_pic; }
    QLineEdit *txtComment() const { return m_comment; }
    QLineEdit *txtPath() const { return m_path; }
    QAction *ToolbarButton(int index) const; // 1..8; null for 7 and others
    QWidget *picZoomTool() const;
    // The empty-plot text ("No data") is shown (the plot picture is hidden).
    bool IsPlotHidden() const;
    // Redraws of the window's own plot so far (Desenare 0).
    int DrawCount() const { return m_drawCount; }
    // Builds of the window's defect-frequency table so far (it is built again
    // only when one of its inputs changed).
    int DefectTableBuilds() const { return m_defectTables.Builds(); }
    // The spectrum's frame kept between redraws of the window's own plot
    // (axes, grid, labels and the fixed header texts; spectrumplot.h).
    const SpectrumAxisLayer &AxisLayer() const { return m_axisLayer; }

    // The picture of the last Desenare(1): the plot as the copy draws it, with
    // the cursor read-out and the shaft-speed handle painted in.
    const QImage &CopyPicture() const { return m_copy; }

    // Paints the overlays of the window onto `canvas` (the copy, the screen).
    void PaintOverlays(PlotCanvas &canvas) const;

    // --- reports and exports (frmspectru_outputs.cpp) ------------------------------
    // The window's report as a new document of `outVSPrinter`: the spectrum
    // report for kinds 1 and 2, the envelope report for 3, with `NoRows` peak
    // rows; another kind prints nothing.
    void PrintValori(ReportDocument &outVSPrinter, qint32 NoRows);
    // TransferReportEntry: the entry of the loaded spectrum, with the envelope
    // value of the same direction and date. A failed envelope read prints
    // "---" and names the failure in `problem`.
    bool PrintINDIRECTValori(quint8 TIPAlarmare, ReportDocument &outVSPrinter, qint32 NoRows,
                             const QString &NoOrdine, QString *problem = nullptr) override;
    // WordOutput: the copy picture into a word-processor document; the
    // report into a word-processor document.
    void Copy2Word() override;
    void Send2WordReport() override;
    // ReportPreview: the report in the print preview.
    void ShowReport() override;
    // Appends the spectrum to a transfer file chosen in the save dialog.
    Q_INVOKABLE void ExportData();
    // Writes what the window shows into a new spreadsheet (a sheet with the
    // header, the values of the shown range and the plot) and opens it. The
    // file written, or empty when none was.
    Q_INVOKABLE QString Send2Excel();
    // The time-signal player for this window's direction and date, modal.
    Q_INVOKABLE void ShowPlayer();
    // The report picture of plot kind `kind`, `pixels` large.
    QImage ReportPicture(quint8 kind, QSize pixels) const;

signals:
    void Activated();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // The path box, shown through its bar item while the window is maximised.
    void ShowPathWhileMaximised();
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void Form_Load();
    void Form_Activate();
    void FrameStateChanged(Qt::WindowStates oldState, Qt::WindowStates newState);
    void PaintPlotCaption();
    void RenderCopyPicture();
    void EmptyWindow();
    void LoadSpectrum();
    void LoadEnvelope(qint32 dataId);
    void ApplyShaftSpeedChoice(bool envelope);
    void ReadBaseline();
    void ReadEnvelopeBaseline();
    void RebuildPeakList();
    void RebuildEnvelopePeakList();
    // Makes the spectrum's peak list from the source RebuildPeakList kept, if it
    // has not been made since.
    void SettlePeakList() const;
    void PlaceBars();
    void BarHintsChanged();
    void ShowButton(int index, bool shown);
    void HideCursorControls();
    void HideHarmonics();
    void PlaceMainCursor(bool envelope, float frequency);
    void OutOfRangeCursor();
    // The overlay placements, onto the drawing `d` made from the view `v` (the
    // window's own, or a copy's): the main cursor read-out with its baseline
    // twin, harmonic and sideband lines and peak mark (returns the cursor as the
    // read-out settled it: snapped to a line by the cursor mode), the time-signal
    // cursor, the harmonic and sideband lines of `cursor`, the peak mark.
    float PlaceMainCursorOn(const SpectrumView &v, SpectrumDrawing &d, bool envelope) const;
    void PlaceTimeCursorOn(const SpectrumView &v, SpectrumDrawing &d) const;
    void PlaceHarmonicsOn(const SpectrumView &v, SpectrumDrawing &d, quint8 harmonicCount, float cursor) const;
    void PlacePeakMarkOn(const SpectrumView &v, SpectrumDrawing &d, bool envelope, float cursor) const;
    void PlaceCursorOfKindOn(const SpectrumView &v, SpectrumDrawing &d) const;
    void LinkCursorToWindows(float y, float value);
    void ApplySpeedToMachineWindows(float speed);
    void ZoomAboutCursor(bool zoomIn);
    void CancelPendingMark();
    // Stores one change of the list of marks of `kind`, with the changes still
    // pending, then redraws.
    void ChangeMarks(quint8 kind, const std::function<QString(const QString &)> &change);
    void FinishPendingMark();
    void BeginMark();
    QString MeasurementText(quint8 kind) const;
    void ReadInstrumentInfo();
    void StepSpeedOnce();
    void EndSpeedSteps();
    void ShowPlotPopup();
    // The full scale of the shown kind from its overall (or largest) value, not fixed.
    void AutomaticScaleOfKind();
    void SetPlotHidden(bool hidden);
    void UpdateOverlays();
    // The point's bearings as read with the record's header (`read`), or the
    // header's own values where they could not be read.
    void ReadBearings(const std::optional<PointBearings> &read);
    void RebuildDefectTable();
    float ValueUnderX(float x) const;
    float RangeStart() const;
    float &RangeStartRef();
    float &RangeEndRef();
    float &FullScaleRef();
    float SpanOfKind() const;
    float StepOfKind() const;
    QString AmplitudeUnitOfKind() const;
    QString HorizontalValueText(float v) const;
    void SetSplitterCaption(float value);
    void ShowRangeHandle(float v, float y, bool atEnd);
    void TakeHeader(const SpectrumHeader &header);
    void PlaceShaftSpeedLine(float x);
    void PlaceSpeedCursor(bool envelope);
    // Hides the frame the pointer shows around a read-out text.
    void RemoveHoverFrame();
    void PlaceSpeedEstimate(bool envelope);
    // The interpolated peak near `frequency` (Hz) on the lines of the spectrum
    // or the envelope, in the view's unit.
    PeakEstimate PeakOfKind(const SpectrumView &v, bool envelope, float frequency) const;
    void PlaceOffsetHandle();
    // The pointer over the shaft-speed handle, the offset handle or a read-out
    // text (hover feedback); true when the move is the handle's drag.
    bool HandleHandlesMove(int button, float x, float y);
    float ScaleWithCaption(float v, const QString &unit);
    void TakeEnvelopeData(StoredEnvelope &env);
    void BeginRangeHandleDrag(int handle, float x, float y);
    void HidePlot();
    bool EndRangeHandleDrag(int handle);
    // The one of three fields that belongs to the shown plot kind: time signal, envelope or spectrum.
    // "Spectrum"/"MainCursorMove" as the window reads it: the stored byte, Line
    // when nothing is stored, Unreadable for a text that is no byte.
    static int StoredMainCursorMode();
    template <typename T>
    static T &OfKind(quint8 kind, T &time, T &envelope, T &spectrum)
    {
        switch (kind) {
        case SpectrumPlotKind::TimeSignal:
            return time;
        case SpectrumPlotKind::Envelope:
            return envelope;
        default:
            return spectrum;
        }
    }
    double LabelWidth(const OverlayLabel &label) const;
    void SizeLabel(OverlayLabel &label) const;
    void ShowZoomTool();
    // Lays the palette's buttons out in as few columns as let it fit the plot's
    // height below its top margin, in order down each column.
    void ArrangeZoomTool();
    void EnableHarmonicButtons();
    void ShowPlotKindButtons();
    SpectrumReportInput ReportInput() const;
    bool DrawViewOn(PlotCanvas &canvas, quint8 mode, const SpectrumView &shown, SpectrumDrawing *out) const;

    SpectrumView V;
    SpectrumRecord R;
    SpectrumDrawing D;
    // The spectrum's peak list is made when it is first read after a change:
    // a date change that nobody reads the list of costs no peak search.
    mutable std::shared_ptr<const SpectrumPeakSource> m_peakSource;
    PictureBox *m_pic = nullptr;
    QToolBar *m_toolbar = nullptr;
    QLineEdit *m_comment = nullptr;
    QLineEdit *m_path = nullptr;
    // The bar's item of the path box: a widget in a tool bar is shown and
    // hidden through it.
    QAction *m_pathItem = nullptr;
    QFrame *m_zoomTool = nullptr;
    int m_zoomRows = 0; // the palette's rows as last laid out
    QList<QPushButton *> m_harmonicButtons;
    QPushButton *m_maximum = nullptr;
    QAction *m_buttons[9] = {};
    bool m_plotHidden = true;
    int m_handleDrag = 0; // 1 lblChRange, 2 lblChStart, 3 lblChEnd
    bool m_offsetDrag = false; // lblOffset pressed
    bool m_freqRangePressed = false;
    bool m_leftPressOnPlot = false;
    bool m_inDoubleClick = false;
    bool m_loaded = false;
    QSize m_barMinimum; // the minimum the frame was last told of
    QString m_noDataText;
    int m_drawCount = 0;
    SpectrumAxisLayer m_axisLayer;
    DefectTableKeeper m_defectTables;
    // The build of m_defectTables that D.DefectTable holds unchanged; -1 once
    // the window changed the table itself (a bearing picked or its angle set).
    int m_defectTableShown = -1;
    // Changes of each kind's marks (index kind - 1) that the store refused.
    std::array<std::vector<std::function<QString(const QString &)>>, 3> m_pendingMarks;
    QString m_selectedMarkTag;
    // Comments typed and not yet stored: the spectrum's (0) and the envelope's (1)
    // row and text; the failure last said for each.
    struct PendingComment
    {
        qint32 DataID = 0;
        QString Text;
        QString Warned;
    };
    std::array<std::optional<PendingComment>, 2> m_pendingComment;
    // The comments as read or last stored, for telling a changed one from the
    // stored one; R.SpectrumComment and R.EnvelopeComment follow the box.
    std::array<QString, 2> m_storedComment;
    QTimer *m_stepTimer = nullptr;
    double m_stepStart = 0;
    float m_stepSize = 0;
    QPropertyAnimation *m_slide = nullptr;
    QList<QPushButton *> m_zoomButtons;
    QImage m_copy;
};

// Installs, once, the link through which the machine tool windows (toolbox,
// frequency list, bearing library) reach LastSpectrumWindow(). Every spectrum
// window does it when created.
void InstallSpectrumWindowLink();
