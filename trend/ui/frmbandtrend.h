#pragma once

#include "common/bandtrendpane.h"
#include "common/capabilities.h"
#include "spectrum/bandtrend.h"
#include "trend/bandtrendplot.h"

#include <QImage>
#include <QWidget>

class QLabel;
class QToolButton;
class TrendCursorPicture;

// The trend of one narrow band of one direction over its newest spectra
// (GetBandTrend), drawn by the trend plot painter with the band's levels as
// alarm zones, newest at the right. The opener sets the band's properties and
// calls RefreshDraw. A cursor sits on one measurement (click, drag, arrow
// keys, CursorDate); as the quick view's band pane it loads that measurement
// with the band overlay into the quick view's spectrum pane.
class frmBandTrend : public QWidget,
                     public ClipboardCopy,
                     public PlotMachineSource,
                     public WordOutput,
                     public ReportPreview,
                     public TrendDisplayOptions,
                     public QuickViewPane,
                     public NotepadToolOffer,
                     public BandTrendPane,
                     public ChildWindowOfKind,
                     public SizedByItsFrame
{
    Q_OBJECT
    Q_PROPERTY(quint32 ColorTrendRMS READ ColorTrendRMS WRITE setColorTrendRMS)
    Q_PROPERTY(quint32 ColorTrendBack READ ColorTrendBack WRITE setColorTrendBack)
    Q_PROPERTY(quint32 ColorAxisBack READ ColorAxisBack WRITE setColorAxisBack)
    Q_PROPERTY(quint32 ColorAxisFont READ ColorAxisFont WRITE setColorAxisFont)
    Q_PROPERTY(quint32 ColorGrid READ ColorGrid WRITE setColorGrid)
    Q_PROPERTY(quint32 ColorCursor READ ColorCursor WRITE setColorCursor)
public:
    explicit frmBandTrend(QWidget *parent = nullptr);
    ChildWindowKind ChildKind() const override { return ChildWindowKind::BandTrend; }

    // The band (plain stores, read by the next RefreshDraw).
    void setDirectionID(qint32 v) { m_request.DirectionID = v; }
    qint32 DirectionID() const { return m_request.DirectionID; }
    void setBandName(const QString &v) { m_bandName = v; }
    QString BandName() const { return m_bandName; }
    void setFreq(float v) { m_request.Band.Freq = v; }
    void setGap(float v) { m_request.Band.Gap = v; }
    float Gap() const { return m_request.Band.Gap; }
    void setBandShaftSpeed(float v) { m_request.Band.ShaftSpeed = v; }
    void setBandCalcType(qint16 v) { m_request.Band.CalcType = v; }
    void setBandMeasSpeed(float v) { m_request.BandMeasSpeed = v; }
    void setBandDefectNo(qint16 v) { m_request.Band.DefectNo = v; }
    void setLF(float v) { m_request.Band.LF = v; }
    void setBandMultiply(float v) { m_request.Band.Multiply = v; }
    void setBandID(qint32 v) { m_bandId = v; }
    void setAlarmW(float v) { m_alarmW = v; }
    void setAlarmD(float v) { m_alarmD = v; }
    float AlarmW() const { return m_alarmW; }
    float AlarmD() const { return m_alarmD; }
    void setUnitStr(const QString &v) { m_unitStr = v; }
    QString UnitStr() const { return m_unitStr; }
    qint32 MachineID() const { return m_path.MachineID; }
    QString NamePlant() const { return m_path.PlantName; }

    // The notepad tool is offered once a series is drawn.
    bool OffersNotepad() const override { return m_slots != 0; }
    bool IsQuickView() const override { return m_isQuickView; }
    void setIsQuickView(bool on) override { m_isQuickView = on; }
    bool ShowGrid() const override { return m_showGrid; }
    void setShowGrid(bool on) override;
    bool ShowAlarm() const override { return m_showAlarm; }
    void setShowAlarm(bool on) override;
    // Hides and clears the plot (the waiting notice shows); reads false.
    bool HideGraph() const { return false; }
    void setHideGraph(bool on);

    quint32 ColorTrendRMS() const { return m_colours[0]; }
    quint32 ColorTrendBack() const { return m_colours[1]; }
    quint32 ColorAxisBack() const { return m_colours[2]; }
    quint32 ColorAxisFont() const { return m_colours[3]; }
    quint32 ColorGrid() const { return m_colours[4]; }
    quint32 ColorCursor() const { return m_colours[5]; }
    void setColorTrendRMS(quint32 c) { SetColour(0, c); }
    void setColorTrendBack(quint32 c) { SetColour(1, c); }
    void setColorAxisBack(quint32 c) { SetColour(2, c); }
    void setColorAxisFont(quint32 c) { SetColour(3, c); }
    void setColorGrid(quint32 c) { SetColour(4, c); }
    void setColorCursor(quint32 c) { SetColour(5, c); }

    // The quick view's band: hides the plot, sets the band and draws it.
    void ShowBandOf(const BandPaneRequest &band) override;

    // The caption from the direction's path (plant, machine and point
    // dropped in turn while it is too wide) and the waiting notice.
    void TrendCaption();
    // Computes the trend (at most "Buffer" of section "Trends" measurements)
    // and draws it; a direction without measurements keeps the last drawing.
    void RefreshDraw();
    // Draws the plot on the screen picture and puts the cursor on the newest
    // measurement. Before any computation it draws nothing.
    void DrawGraph();
    void Refresh_Notepad() override;
    qint32 PlotMachineID() const override { return MachineID(); }
    // Marker colour and text of position k (1 = newest).
    quint32 CheckAlarm(int k) const;
    QString GetAlarmTXT(int k) const;
    // The AlarmState of each position 0 .. N (0 at position 0).
    const std::vector<int> &AlarmStates() const { return m_states; }
    bool HasAlarmLevels() const { return m_hasLevels; }
    float FullScale() const { return m_fullScale; }

    // The cursor: slot s holds position s + 1 (0 the newest); a slot without a
    // measurement hides the cursor line.
    void PutCursor(int slot);
    int CursorSlot() const { return m_cursorSlot; }
    bool CursorVisible() const;
    // The cursor's measurement date; 72686 (1 January 2099) before any.
    double CursorDate() const;
    // Puts the cursor on the measurement of `date`, else the nearest (the
    // older of two equally near ones).
    void setCursorDate(double date);
    qint32 CursorDataID() const { return m_cursorDataId; }
    // The read-out: date and time, value with unit, centre +- gap.
    QString CursorText() const;
    bool ReadoutVisible() const;
    void ShowPopup();

    const BandTrend &Series() const { return m_trend; }
    const BandPlotGeometry &Geometry() const { return m_geometry; }
    // The marker of position k (twips of the picture); empty when not drawn.
    QRectF Marker(int k) const;
    QImage PlotImage() const;
    QWidget *Picture() const;
    // The plot as drawn on the copy picture for a report: `size` pixels.
    QImage RenderPlot(const QSize &size) const;

    void Copy2Clip() override;
    void Copy2Word() override;
    void ShowReport() override;
    void Send2WordReport() override;

    // The picture's mouse, in twips of the picture: a press (`button`) or a
    // move with `buttons` held.
    void PictureMouse(Qt::MouseButtons buttons, double xTwips, double yTwips, bool press, Qt::MouseButton button);

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Left and Right move the cursor one measurement older or newer; true when
    // `key` is one of them.
    bool CursorKey(int key);
    void SetColour(int index, quint32 colour);
    BandPlotInput PlotInput(bool screen) const;
    bool BuildReport();
    void LinkSpectrum();
    QString ReadoutText(int position, bool reformatCentre) const;
    void PlaceReadout(const QRectF &marker, double top);
    int MarkerAt(double x, double y) const;

    BandTrendRequest m_request;
    BandTrend m_trend;
    QString m_bandName, m_unitStr;
    float m_alarmW = 0, m_alarmD = 0, m_fullScale = 0;
    qint32 m_bandId = 0;
    qint32 m_limit = 24;
    bool m_isQuickView = false, m_showGrid = true, m_showAlarm = true;
    quint32 m_colours[6] = {0xFF0000, 0xFFFFFF, 0xFFFFFF, 0, 0xC0C0C0, 0x008000};
    struct Path
    {
        QString PlantName, MachineName, PointName, DirectionName;
        qint32 PlantID = 0, MachineID = 0, PointID = 0;
    } m_path;
    bool m_computed = false; // a series has been computed
    bool m_hasLevels = false;
    std::vector<int> m_states{0};
    int m_cursorSlot = 0;
    double m_cursorDate = 0;
    qint32 m_cursorDataId = 0;
    bool m_pinned = false;
    bool m_pressOnMarker = false;
    QPointF m_lastDrag;
    int m_slots = 0;
    BandPlotGeometry m_geometry;
    std::vector<QRectF> m_markers;
    int m_baselinePosition = 0;
    TrendCursorPicture *picDraw = nullptr;
    QLabel *lblCursor = nullptr;
    QToolButton *m_reportButton = nullptr;
};

// Opens a band trend window for the band selected in the active band list
// ("ShowBandTrendFromList"; an overall row opens the direction's trend).
void RegisterBandTrendCommands();
