#pragma once

#include "common/capabilities.h"
#include "common/types.h"

#include <QRectF>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>

class PictureBox;
class TransferFileHandle;
class PlotCanvas;
class QMenu;
class QAction;

// The spectrum of one record of a transfer file, read straight from the file
// (never from the database): the import window sets SpectruID and calls
// Reface_SpectruID. Five areas (header band, amplitude axis, plot, overall
// bar, frequency axis) laid out in twips from the window's size; the plot is
// drawn once into a kept picture and the cursor, the drag feedback and the
// highlighted axis ends are painted over it.
//
// Mouse and keys: a left press in the plot places the cursor on the line at
// or below the pointer; the 100-twip bands along the left, right and top
// edges of the plot drag the lower and upper frequency and the full scale;
// a double click on the amplitude axis returns to the automatic full scale,
// on the frequency axis to the whole range; the first and last frequency
// labels page the range; the right button opens Copy, Grid and RPM/Hz; the
// arrows move the cursor (Ctrl: 20 lines) and its read-out.
//
// A record that cannot be read, or whose BandWidth is not above 0 or whose
// NoLines is outside 0 .. 409,600, is shown as missing: caption "Spectrum",
// SpectruID 0, an empty window. QMSpectruOpen is true while it exists;
// closing deletes it.
class frmQMSpectru : public QWidget, public ClipboardCopy
{
    Q_OBJECT
public:
    explicit frmQMSpectru(QWidget *owner = nullptr);
    ~frmQMSpectru() override;

    // The transfer file the records are read from.
    QString TransferFilePath() const { return m_path; }
    void setTransferFilePath(const QString &path) { m_path = path; }
    // The file as the import window holds it: records are read there (null:
    // from the file at TransferFilePath).
    void setTransferFile(std::shared_ptr<TransferFileHandle> file) { m_file = std::move(file); }

    // Properties.
    float SpecLBanda() const { return m_specLBanda; }
    double DateStorage = 0;
    double RMS = 0.1;
    QString Unit;
    quint8 TipAverage = 0;
    quint8 TipUnit() const { return m_tipUnit; }
    void setTipUnit(quint8 code);
    double BC = 0.1;
    float FStart() const { return m_fStart; }
    float FEnd() const { return m_fEnd; }
    void setFStart(float v);
    void setFEnd(float v);
    qint32 SpectruDrawWidth = 1;
    float SpectruRange() const { return m_spectruRange; }
    void setSpectruRange(float v);
    qint32 SpectruID() const { return m_spectruId; }
    void setSpectruID(qint32 id) { m_spectruId = id; }
    void Reface_SpectruID();
    float Y() const { return m_y; }
    void setY(float v);
    bool ShowGrid() const { return m_showGrid; }
    void setShowGrid(bool on);
    float Cursor() const { return m_cursor; }
    void setCursor(float frequency);
    float FindBestShaftSpeed() const { return 0; }

    // Colours (0x00BBGGRR), from section "Spectrum" of the per-user settings.
    quint32 ColorSpectruLine = 0, ColorSpectruBack = 0, ColorAxisBack = 0, ColorHarmonics = 0, ColorAxisFont = 0,
            ColorOverall = 0, ColorCursor = 0, ColorGrid = 0;

    // Drawing.
    void Desenare();
    void Grafic();
    void Copy2Clip() override;

    // State the plot and the cursor read (all twips unless said).
    bool SpectruLoaded = false;
    bool RecordMissing = false; // the last read found no usable record
    qint32 LineCount = 0;
    SpectrumLineArray SpectruLines;
    float TotalRMSD = 0, TotalRMSV = 0, TotalRMSA = 0, TotalPeakD = 0, TotalPeakV = 0, TotalPeakA = 0;
    float FMax = 0; // Hz
    bool MetricUnits = true;
    bool FixedScale = false;
    qint32 MainCursorType = 0;
    qint32 MainCursorWidth = 1;
    bool Dragging = false;
    qint32 MarginLeft = 0, MarginRight = 0, MarginTop = 0, MarginBottom = 0, PlotWidth = 0, PlotHeight = 0;
    float LinesPerX = 0, UnitsPerY = 0;

    // Texts of the labels, as last drawn.
    QString lblUnit, lblAverage, lblAuto, lblDate, lblRMS, lblBC, lblHz, lblSplitter, lblCursor;
    bool RMSShown = false, BCShown = false;
    std::array<QString, 21> lblGridX;   // every index; shown: 0, 20 and, with room, multiples of 4
    std::array<bool, 21> GridXShown{};
    std::array<QString, 21> lblGridY;   // 0, 5, 10, 15, 20
    QRectF OverallBar;                   // in the window
    // The cursor as last placed (in the plot): shown, line x, amplitude
    // point y, the read-out's box.
    bool CursorShown = false;
    float CursorX = 0, CursorAmplitudeY = 0;
    QRectF CursorLabel;
    // The axis-end labels shown bold: lblGridX(0), lblGridX(20), lblGridY(20).
    bool BoldStart = false, BoldEnd = false, BoldRange = false;

    // What the mouse does at a window point (twips), as the handlers run it.
    enum class Area { None, Plot, RangeHandle, StartHandle, EndHandle, Left, Top, Right, Bottom };
    Area AreaAt(double x, double y) const;
    void MousePress(Qt::MouseButton button, double x, double y);
    void MouseMove(Qt::MouseButtons buttons, double x, double y);
    void MouseRelease(double x, double y);
    void MouseDoubleClick(Qt::MouseButton button, double x, double y);
    // Paging by the first (index 0) or last (20) frequency label.
    void PageFrequency(int index);
    void FullFrequencyRange();
    void AutoGain();
    void ToggleFrequencyUnit();
    void KeyDown(int key, Qt::KeyboardModifiers modifiers);

    PictureBox *picture() const { return m_picture; }
    QMenu *mnuPopUp = nullptr;
    QAction *mnuCopy2Clip = nullptr;
    QAction *mnuGrid = nullptr;
    QAction *mnuRPM = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowMissing();
    void GrilaOriz(PlotCanvas &canvas);
    void GrilaVert(PlotCanvas &canvas);
    void PaintOverlay(PlotCanvas &canvas);
    void ComputeLayout();
    QRectF GridXLabelRect(int index) const;
    float FrequencyAt(double plotX) const;
    void SplitterForFrequency(float f, double y, bool lower);
    void SplitterForRange(double x, double y);
    double LabelWidth(const QString &text, bool bold) const;
    double LabelHeight() const;

    PictureBox *m_picture = nullptr;
    QString m_path;
    std::shared_ptr<TransferFileHandle> m_file;
    float m_specLBanda = 2.5f;
    quint8 m_tipUnit = 2;
    float m_fStart = 0, m_fEnd = 1000;
    float m_spectruRange = 0.1f;
    qint32 m_spectruId = 0;
    float m_y = 0;
    bool m_showGrid = true;
    float m_cursor = -1;
    QString m_storageDateText;
    // A drag under way: which handle, where it began, the candidate value.
    Area m_drag = Area::None;
    double m_dragStart = 0;
    float m_dragValue = 0;
    bool m_splitterShown = false;
    bool m_splitterVertical = true;
    double m_splitterPos = 0;
    QRectF m_splitterLabel;
};
