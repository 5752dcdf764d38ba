#pragma once

#include "common/capabilities.h"
#include "trend/trendstate.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class PictureBox;
class PlotCanvas;
class QLabel;
class WaterfallPlot;
class QAction;
class QToolBar;
class frmSpectru;

// The handle by which trend windows name their paired spectrum window.
qint64 WindowHandle(const QWidget *window);

// The trend window of one measuring direction: up to three stacked plots
// (overall value, bearing condition, envelope) against the direction's alarm
// levels, cursors by click and arrow keys, value tips, full-scale and
// alarm-line drags, its tool bar and the main window's trend menus.
//
// Openers: create the window, set DirectionID (and TipDesen, IsTrendSpectrum,
// NrOrder, HwndSpectru as needed), call RefreshTREND, set CursorDate, show it
// (OpenTrendWindow in trendwindows.h does this).
//
// Mouse positions handed to the public handlers are twips inside the plot
// picture (15 to a pixel); those of the handle handlers are twips from the
// handle's top-left corner. Keys are Windows key codes (37 Left, 39 Right).
class frmTrend : public QWidget,
                 public ClipboardCopy,
                 public PlotMachineSource,
                 public WordOutput,
                 public ReportPreview,
                 public Refreshable,
                 public RecordCursor,
                 public MachinePlotMember,
                 public TrendDisplayOptions,
                 public QuickViewPane,
                 public WaterfallZoom,
                 public WaterfallFrequencyUnit,
                 public QuantityChoice,
                 public ChildWindowOfKind,
                 public SizedByItsFrame
{
    Q_OBJECT
    Q_PROPERTY(int TipDesen READ TipDesen WRITE setTipDesen)
    Q_PROPERTY(int GraphActive READ GraphActiveInt WRITE setGraphActiveInt)
    Q_PROPERTY(int TypeGrafic READ TypeGraficInt WRITE setTypeGraficInt)
    Q_PROPERTY(qint32 DirectionID READ DirectionID WRITE setDirectionID)
    Q_PROPERTY(qint32 MachineID READ MachineID WRITE setMachineID)
    Q_PROPERTY(qint32 PointID READ PointID WRITE setPointID)
    Q_PROPERTY(qint32 PlantID READ PlantID WRITE setPlantID)
    Q_PROPERTY(qint32 CursorDataID READ CursorDataID)
    Q_PROPERTY(double CursorDate READ CursorDate WRITE setCursorDate)
    Q_PROPERTY(bool IsTrendSpectrum READ IsTrendSpectrum WRITE setIsTrendSpectrum)
    Q_PROPERTY(bool IsQuickView READ IsQuickView WRITE setIsQuickView)
    Q_PROPERTY(qint32 NrOrder READ NrOrder WRITE setNrOrder)
    Q_PROPERTY(qint64 HwndSpectru READ HwndSpectru WRITE setHwndSpectru)
    Q_PROPERTY(bool ShowGrid READ ShowGrid WRITE setShowGrid)
    Q_PROPERTY(bool ShowAlarm READ ShowAlarm WRITE setShowAlarm)
    Q_PROPERTY(float GetRangeYRMS READ GetRangeYRMS WRITE setGetRangeYRMS)
    Q_PROPERTY(float GetRangeYBC READ GetRangeYBC WRITE setGetRangeYBC)
    Q_PROPERTY(float GetRangeYENV READ GetRangeYENV WRITE setGetRangeYENV)
    Q_PROPERTY(uint ColorTrendRMS READ ColorTrendRMS WRITE setColorTrendRMS)
    Q_PROPERTY(uint ColorTrendENV READ ColorTrendENV WRITE setColorTrendENV)
    Q_PROPERTY(uint ColorActivePlot READ ColorActivePlot WRITE setColorActivePlot)
    Q_PROPERTY(uint ColorTrendBC READ ColorTrendBC WRITE setColorTrendBC)
    Q_PROPERTY(uint ColorTrendBack READ ColorTrendBack WRITE setColorTrendBack)
    Q_PROPERTY(uint ColorAxisBack READ ColorAxisBack WRITE setColorAxisBack)
    Q_PROPERTY(uint ColorAxisFont READ ColorAxisFont WRITE setColorAxisFont)
    Q_PROPERTY(uint ColorGrid READ ColorGrid WRITE setColorGrid)
    Q_PROPERTY(uint ColorCursor READ ColorCursor WRITE setColorCursor)

public:
    explicit frmTrend(QWidget *parent = nullptr);
    ChildWindowKind ChildKind() const override { return ChildWindowKind::Trend; }
    ~frmTrend() override;

    const TrendWindowState &State() const { return S; }

    // --- properties -------------------------------------------------------
    int TipDesen() const { return S.TipDesen; }
    void setTipDesen(int v);
    quint8 GraphActive() const { return S.GraphActive; }
    void setGraphActive(quint8 v) { ActivatePlot(v); }
    int GraphActiveInt() const { return S.GraphActive; }
    void setGraphActiveInt(int v) { ActivatePlot(quint8(v)); }
    void ActivatePlot(quint8 inPlot);
    quint8 TypeGrafic() const { return S.TypeGrafic; }
    void setTypeGrafic(quint8 v) { S.TypeGrafic = v; }
    int TypeGraficInt() const { return S.TypeGrafic; }
    void setTypeGraficInt(int v) { S.TypeGrafic = quint8(v); }
    quint32 ColorTrendRMS() const { return S.ColorTrendRMS; }
    void setColorTrendRMS(quint32 v) { S.ColorTrendRMS = v; }
    quint32 ColorTrendENV() const { return S.ColorTrendENV; }
    void setColorTrendENV(quint32 v) { S.ColorTrendENV = v; }
    quint32 ColorActivePlot() const { return S.ColorActivePlot; }
    void setColorActivePlot(quint32 v) { S.ColorActivePlot = v; }
    quint32 ColorTrendBC() const { return S.ColorTrendBC; }
    void setColorTrendBC(quint32 v) { S.ColorTrendBC = v; }
    quint32 ColorTrendBack() const { return S.ColorTrendBack; }
    void setColorTrendBack(quint32 v) { S.ColorTrendBack = v; }
    quint32 ColorAxisBack() const { return S.ColorAxisBack; }
    void setColorAxisBack(quint32 v) { S.ColorAxisBack = v; }
    quint32 ColorAxisFont() const { return S.ColorAxisFont; }
    void setColorAxisFont(quint32 v) { S.ColorAxisFont = v; }
    quint32 ColorGrid() const { return S.ColorGrid; }
    void setColorGrid(quint32 v) { S.ColorGrid = v; }
    quint32 ColorCursor() const { return S.ColorCursor; }
    void setColorCursor(quint32 v);
    Q_INVOKABLE void RefreshCaption();
    QString NamePlant() const { return S.NamePlant; }
    QString NameMachine() const { return S.NameMachine; }
    QString NamePoint() const { return S.NamePoint; }
    QString NameDirection() const { return S.NameDirection; }
    qint32 PlantID() const { return S.PlantID; }
    void setPlantID(qint32 v) { S.PlantID = v; }
    qint32 MachineID() const { return S.MachineID; }
    void setMachineID(qint32 v) { S.MachineID = v; }
    qint32 PointID() const { return S.PointID; }
    void setPointID(qint32 v) { S.PointID = v; }
    qint32 DirectionID() const { return S.DirectionID; }
    void setDirectionID(qint32 v) { S.DirectionID = v; }
    qint32 TrendDrawWidth() const { return S.TrendDrawWidth; }
    void setTrendDrawWidth(qint32 v) { S.TrendDrawWidth = v; }
    bool IsTrendSpectrum() const { return S.IsTrendSpectrum; }
    void setIsTrendSpectrum(bool v) { S.IsTrendSpectrum = v; }
    qint32 NrOrder() const { return S.NrOrder; }
    void setNrOrder(qint32 v) { S.NrOrder = v; }
    bool IsQuickView() const override { return S.IsQuickView; }
    void setIsQuickView(bool v) override { S.IsQuickView = v; }
    qint64 HwndSpectru() const { return S.HwndSpectru; }
    void setHwndSpectru(qint64 v) { S.HwndSpectru = v; }
    // MachinePlotMember: the open spectrum window whose handle HwndSpectru holds.
    QObject *PairedSpectrumWindow() const override;
    // RecordCursor: the plot the cursor's record belongs to (GraphActive).
    int CursorPlotKind() const override { return S.GraphActive; }
    // Refreshable: RefreshTREND.
    void RefreshFromDatabase() override { RefreshTREND(); }
    qint32 CursorDataID() const { return S.CursorDataID; }
    // The cursor date; a window whose cursor was never placed answers 1 January 2099.
    double CursorDate();
    void setCursorDate(double vNewCursorDate);
    bool ShowGrid() const { return S.ShowGrid; }
    void setShowGrid(bool v) { S.ShowGrid = v; }
    bool ShowAlarm() const { return S.ShowAlarm; }
    void setShowAlarm(bool v);
    float GetRangeYRMS() const { return S.GetRangeYRMS; }
    void setGetRangeYRMS(float v) { S.GetRangeYRMS = v; }
    float GetRangeYBC() const { return S.GetRangeYBC; }
    void setGetRangeYBC(float v) { S.GetRangeYBC = v; }
    float GetRangeYENV() const { return S.GetRangeYENV; }
    void setGetRangeYENV(float v) { S.GetRangeYENV = v; }

    // --- loading and drawing ------------------------------------------------
    // Loads the direction's newest measurements; True when any series holds points.
    Q_INVOKABLE bool RefreshTREND();
    Q_INVOKABLE void Desenare(quint8 mode = 0);
    Q_INVOKABLE void DrawGraph(quint8 mode = 0);
    void DrawRMS(quint8 mode);
    void DrawBC(quint8 mode);
    void DrawENV(quint8 mode);
    // The picture of plot `plot` (1..3) painted off screen (copy mode), with
    // its cursor line; `size` in pixels.
    QImage PlotImage(int plot, const QSize &size);
    Q_INVOKABLE void Copy2Clip() override;
    // The picture the last Copy2Clip made (null when it made none).
    const QImage &CopyImage() const { return m_copyImage; }

    // --- cursors and linking ------------------------------------------------
    void PutCursorRMS(qint16 &pozdata);
    void PutCursorBC(qint16 &pozdata);
    void PutCursorENV(qint16 &pozdata);
    void PutCursorRMSOnly(qint16 &pozdata);
    void PutCursorBCOnly(qint16 &pozdata);
    void PutCursorENVOnly(qint16 &pozdata);
    void PutCursorOnDate(quint8 GraphType, double vNewCursorDate);
    Q_INVOKABLE void SincroTrends();
    Q_INVOKABLE void SincroPlot();
    Q_INVOKABLE void Refresh_Notepad() override;
    qint32 PlotMachineID() const override { return MachineID(); }
    void Form_KeyDown(int keyCode, int shift);
    void Form_KeyUp(int keyCode, int shift);

    // --- mouse on the plots ---------------------------------------------------
    void picTrend_MouseDown(int index, int button, int shift, double x, double y);
    void picTrend_MouseMove(int index, int button, int shift, double x, double y);
    void picTrend_DblClick(int index);
    // The marker (point number) under (x, y) of plot `index`, 0 none.
    int MarkerAt(int index, double x, double y) const;
    void lblVal_MouseMove(int index, int k);
    void lblVal_Click(int index, int k);
    void lblChRange_MouseDown(int index, int button, int shift, double x, double y);
    void lblChRange_MouseMove(int index, int button, int shift, double x, double y);
    void lblChRange_MouseUp(int index, int button, int shift, double x, double y);
    // Alarm-line handles; `danger` false for the warning line.
    void lblChAlarm_MouseDown(int index, bool danger, int button, int shift, double x, double y);
    void lblChAlarm_MouseMove(int index, bool danger, int button, int shift, double x, double y);
    void lblChAlarm_MouseUp(int index, bool danger, int button, int shift, double x, double y);
    // The top edge (twips) of an alarm-line handle and of the full-scale handle.
    double AlarmHandleTop(int index, bool danger) const;
    bool AlarmHandlesShown() const { return m_alarmHandles; }

    // Stores the working alarm levels for the direction. False (and the
    // warning hook told) when they could not be written.
    Q_INVOKABLE bool UpdateAlarm();

    // --- tool bar and menu --------------------------------------------------
    void Toolbar1_ButtonClick(int index);
    QAction *ToolbarButton(int index) const;
    Q_INVOKABLE void ShowPopup();

    // Copy2Clip leaves the active plot, or the waterfall pane while it is
    // shown, on the clipboard, drawn at the size of the window's inner area.
    // Copy2Word sends that picture to the word processor and the trend value
    // report (trendvaluereport.h) goes there or to the print preview, through
    // the print preview's service (nothing while nobody provides it).
    // Send2Excel writes the window's sheet (trend/trendexport.h) into a new
    // spreadsheet of the documents folder and opens it; a file that could not
    // be written or opened is named to the user.
    Q_INVOKABLE void Copy2Word() override;
    Q_INVOKABLE void Send2WordReport() override;
    Q_INVOKABLE void ShowReport() override;
    Q_INVOKABLE void Send2Excel();

    // Stored plot layout of the direction (column TrendPlot); 255 none.
    quint8 GetTrendPlot();
    bool UpdateTrendPlot();
    bool CheckTrendPlotChange() const { return S.TipDesen != S.StoredTrendPlot; }

    PictureBox *Picture(int index) const { return m_pic[size_t(index)]; }

    // --- the waterfall pane (frmtrend_waterfall.cpp) --------------------------
    // Shown by tool bar button 10 in place of the trend plots: the newest
    // spectra of DirectionID, drawn only while the overall series holds values.
    bool WaterfallShown() const { return S.WaterfallShown; }
    bool WaterfallGrid() const { return S.WaterfallGrid; }
    WaterfallPlot *WaterfallPicture() const { return m_picWTDraw; }
    QLabel *WTLabel(int index) const; // 2 unit, 3 detection, 4 grid
    // Target 1 the pane (picWTDraw), 2 the copy picture (WaterfallCopy); `grid`
    // the grid switch (callers pass WaterfallGrid).
    void DrawGraphWaterfall(quint8 target, bool grid);
    // Loads the direction's spectra; zoom reset, trace 1 selected.
    void ShowWaterfall();
    void ZoomInWaterfall(bool zoomIn) override;
    void ZoomDefault() override;
    // The unit of the last drawing; setting it switches the program-wide unit
    // (Settings/CPM), redraws the spectrum windows and the pane.
    bool FreqUnitChange() const override;
    void setFreqUnitChange(bool inHz) override;
    // The pane's unit family (AlarmUnitKind, shared with the alarm-line labels)
    // and detection: stored, then reload and redraw.
    void ChooseAlarmUnit(qint32 quantity) override;
    void ChooseTipAverage(quint8 detection) override;
    // The upper end of the linked spectrum window's range (quick view,
    // trend-and-spectrum view), which then reloads.
    void ChangeSpectrumFreqRange(float frequency);
    // The pane's picture as the copy draws it, `size` pixels (the trend report
    // and the spreadsheet export take it).
    QImage WaterfallImage(const QSize &size) const;
    const QImage &WaterfallCopy() const { return m_waterfallCopy; }
    // A date label clicked: that trace highlighted, the trend cursors on its date.
    void SelectWaterfallTrace(int trace);


protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    // The window's key routine, for a press or a release: the arrow keys go to
    // the cursors (or to the waterfall pane), every real release ends a held
    // key. True when the key was used.
    bool TrendKey(QKeyEvent *event);
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void DrawPlot(int index, quint8 mode);
    TrendPlotInput PlotInput(int index) const;
    void PutCursor(int index, qint16 &pozdata, bool full);
    void FollowSpectrum(int index);
    // The quick view's spectrum window, then the paired one of a trend-and-spectrum view.
    void ForLinkedSpectrumWindows(const std::function<void(frmSpectru *)> &apply) const;
    void FollowOthers(int index);
    void CursorChanged(int index);
    void NoDataPath();
    void SetButtons(bool enabled);
    void ApplyLayoutButtons();
    void PaintOverlay(int index, PlotCanvas &canvas);
    void PlaceAlarmCaption(int index, int line, double x);
    void PlaceRangeCaption(int index, double x, double y);
    float &Level(int index, int line);
    float &LevelEdit(int index, int line);
    float &FullScale(int index);
    float SeriesMax(int index) const;
    const std::vector<TrendPoint> &Points(int index) const;
    qint32 Count(int index) const;
    bool HasData(int index) const;
    qint16 &CursorIndex(int index);
    void LayoutChildren();

    TrendWindowState S;
    QToolBar *m_toolbar = nullptr;
    std::array<QAction *, 11> m_buttons{};
    std::array<PictureBox *, 3> m_pic{};
    void CreateWaterfallPane();
    void ShowWaterfallPane();
    void LayoutWaterfallPane();
    bool WaterfallKeyDown(int keyCode);
    WaterfallPlot *m_picWTDraw = nullptr;
    std::array<QLabel *, 5> m_wtLabel{};
    bool m_waterfallUnitsChosen = false;
    quint8 m_waterfallTipAverage = 0;
    QImage m_waterfallCopy;
    bool m_alarmHandles = false;
    // The press in progress on a plot: what it hit.
    enum class Hit { None, Plot, Marker, Range, Warning, Danger };
    std::array<Hit, 3> m_pressHit{Hit::None, Hit::None, Hit::None};
    std::array<int, 3> m_pressMarker{0, 0, 0};
    std::array<QPointF, 3> m_handleOrigin{};
    QPointF m_alarmCaptionPos[3];
    QPointF m_rangeCaptionPos[3];
    QImage m_copyImage;
};
