#pragma once

#include "common/capabilities.h"
#include "common/overviewservices.h"
#include "database/manualvalues.h"
#include "routes/manual/manualtrendplot.h"

#include <QImage>
#include <QPointF>
#include <QWidget>

class QLabel;
class QToolButton;
class TrendCursorPicture;

// The trend of one manual-entry point (process, temperature or speed point):
// every value of the point in an equal slot, newest at the right, against the
// point's display range and its four alarm limits, with a cursor on one value
// and its read-out. An opener sets PointID (and IsQuickView, IsTrendSpectrum,
// NrOrder where they apply), calls RefreshDraw, may set CursorDate, and shows
// it. Setting PointID alone changes nothing on the screen.
class frmMETrend : public QWidget,
                   public ClipboardCopy,
                   public PlotMachineSource,
                   public WordOutput,
                   public ReportPreview,
                   public TrendDisplayOptions,
                   public TrendLinkKeys,
                   public QuickViewPane,
                   public NotepadToolOffer,
                   public MachinePlotMember,
                   public ManualEntryPane,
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
    explicit frmMETrend(QWidget *parent = nullptr, bool isQuickView = false);
    ChildWindowKind ChildKind() const override { return ChildWindowKind::ManualEntryTrend; }

    // The point (read at the next RefreshDraw) and what the reading sets.
    qint32 PointID() const override { return m_pointId; }
    void setPointID(qint32 id) { m_pointId = id; }
    qint32 PlantID() const { return m_names.PlantID; }
    void setPlantID(qint32 id) { m_names.PlantID = id; }
    qint32 MachineID() const override { return m_names.MachineID; }
    void setMachineID(qint32 id) { m_names.MachineID = id; }
    QString NamePlant() const { return m_names.PlantName; }
    QString NameMachine() const { return m_names.MachineName; }
    QString NamePoint() const { return m_names.PointName; }
    void setNamePlant(const QString &v);
    void setNameMachine(const QString &v);
    void setNamePoint(const QString &v);

    // Range, unit and limits (0 = not set): overwritten by every reading of
    // a point that has values.
    float RangeHI() const { return m_values.RangeHI; }
    float RangeLO() const { return m_values.RangeLO; }
    float DangerHI() const { return m_values.DangerHI; }
    float AlertHI() const { return m_values.AlertHI; }
    float AlertLO() const { return m_values.AlertLO; }
    float DangerLO() const { return m_values.DangerLO; }
    QString UnitStr() const { return m_values.UnitStr; }
    void setRangeHI(float v) { m_values.RangeHI = v; }
    void setRangeLO(float v) { m_values.RangeLO = v; }
    void setDangerHI(float v) { m_values.DangerHI = v; }
    void setAlertHI(float v) { m_values.AlertHI = v; }
    void setAlertLO(float v) { m_values.AlertLO = v; }
    void setDangerLO(float v) { m_values.DangerLO = v; }
    void setUnitStr(const QString &v) { m_values.UnitStr = v; }

    // The value rows, newest first, with their states.
    const QList<ManualValueRow> &AvarRecords() const { return m_values.Rows; }
    const QList<quint8> &AlarmStates() const { return m_values.States; }
    int Count() const { return m_count; }
    bool HasAlarmLevels() const { return m_hasLevels; }

    bool ShowGrid() const override { return m_showGrid; }
    void setShowGrid(bool on) override;
    bool ShowAlarm() const override { return m_showAlarm; }
    void setShowAlarm(bool on) override;
    bool IsQuickView() const override { return m_isQuickView; }
    void setIsQuickView(bool on) override { m_isQuickView = on; }
    bool IsTrendSpectrum() const override { return m_isTrendSpectrum; }
    void setIsTrendSpectrum(bool on) override { m_isTrendSpectrum = on; }
    qint32 NrOrder() const override { return m_nrOrder; }
    void setNrOrder(qint32 order) override { m_nrOrder = order; }
    QObject *PairedSpectrumWindow() const override { return nullptr; }
    // The notepad tool: on for a drawn point and for a pane.
    bool OffersNotepad() const override { return m_count != 0 || m_isQuickView; }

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

    // Reads the point's values, settings and names again and draws them. A
    // read the database refused keeps the values shown.
    void RefreshDraw();
    void GetRecordSet();
    // Target 0 draws the window's picture (cursor on the newest value); a
    // point without values hides it, and "No data" shows.
    void DrawGraph(quint8 target = 0);
    // The caption from the names (plant, then machine dropped while too wide).
    void FitMETrendCaption();
    // The cursor on row `row` (0 = newest); a row outside the values, or one
    // outside the plot area, hides the cursor line.
    void PutCursor(int row);
    int CursorRow() const { return m_cursorRow; }
    bool CursorVisible() const;
    // The cursor's date; 72686 (1 January 2099) when none lies after 1980.
    double CursorDate() const;
    // The cursor on the value of `date`, else the nearest one (of two equally
    // near, the older); none within 50000 days hides the cursor line.
    void setCursorDate(double date);
    // The read-out: long date, long time, value and unit on three lines.
    QString CursorText() const;
    bool ReadoutVisible() const;
    QRectF ReadoutRect() const; // twips of the picture
    quint32 CheckAlarm(int row) const;
    QString GetAlarmTXT(int row) const;
    void Refresh_Notepad() override;
    qint32 PlotMachineID() const override { return MachineID(); }
    void ShowPopup();

    const ManualTrendGeometry &Geometry() const { return m_geometry; }
    // The marker of row `row` (twips of the picture); empty when not drawn.
    QRectF Marker(int row) const;
    QImage PlotImage() const;
    QWidget *Picture() const;
    bool ReportButtonEnabled() const;
    // The trend as the report draws it: `size` pixels.
    QImage RenderPlot(const QSize &size) const;

    void Copy2Clip() override;
    void Copy2Word() override;
    void ShowReport() override;
    void Send2WordReport() override;
    // Builds the report into the preview's document (PrintValori).
    bool PrintValori();

    // The quick view's pane: PointID, RefreshDraw, then CursorDate (a date
    // of 0 leaves the cursor on the newest value).
    void ShowPointOf(qint32 pointId, double cursorDate) override;

    // The picture's mouse, in twips of the picture: a press of `button` or a
    // move with `buttons` held.
    void PictureMouse(Qt::MouseButtons buttons, double xTwips, double yTwips, bool press, Qt::MouseButton button);

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void SetColour(int index, quint32 colour);
    ManualTrendInput PlotInput(bool screen) const;
    QString ReadoutText(int row) const;
    void PlaceReadout(const QRectF &marker, double top);
    int MarkerAt(double x, double y) const;

    qint32 m_pointId = 0;
    PointNames m_names;
    ManualValueReading m_values;
    int m_count = 0;
    bool m_hasLevels = false;
    bool m_isQuickView = false, m_isTrendSpectrum = false, m_showGrid = true, m_showAlarm = true;
    qint32 m_nrOrder = 0;
    quint32 m_colours[6] = {0xFF0000, 0xFFFFFF, 0xFFFFFF, 0, 0xC0C0C0, 0x008000};
    int m_cursorRow = 0;
    double m_cursorDate = 0;
    bool m_pinned = false;
    QPointF m_lastDrag{-1, -1};
    ManualTrendGeometry m_geometry;
    std::vector<QRectF> m_markers;
    TrendCursorPicture *picDraw = nullptr;
    QLabel *lblCursor = nullptr;
    QToolButton *m_reportButton = nullptr, *m_excelButton = nullptr;
};

// Provides ManualEntryTrends (a new window per call, shown as a child window
// of the main window) and ManualEntryPanes (the quick view's pane).
void RegisterManualEntryTrend();
