#pragma once

#include "common/capabilities.h"
#include "trend/waterfall.h"

#include <QImage>
#include <QWidget>

class QLabel;
class WaterfallPlot;

// A waterfall window: the ten newest spectra (frmWaterfall) or envelope spectra
// (frmWaterfallENV) of one measuring direction stacked in depth, newest in
// front, with the cursor, trace choice, zoom, depth-offset drag and copy of
// WaterfallPlot. Several can be open; the main window's commands act on the
// active one through the capabilities it implements.
//
// Openers: create the window, set DirectionID (which loads), show it as a child
// window (OpenWaterfallWindow in waterfallwindows.h). The first drawing comes
// with the first resize. Keys are Windows key codes (37 Left .. 40 Down).
class WaterfallWindow : public QWidget,
                        public PlotMachineSource,
                        public ClipboardCopy,
                        public WaterfallZoom,
                        public WaterfallFrequencyUnit,
                        public ChildWindowOfKind
{
    Q_OBJECT
public:
    ~WaterfallWindow() override;

    // --- properties ---------------------------------------------------------
    // Stores the direction and loads its traces (ShowWaterfall).
    void setDirectionID(qint32 directionId);
    qint32 DirectionID() const { return m_directionId; }
    bool FreqUnitChange() const override;
    void setFreqUnitChange(bool inHz) override;
    qint32 MachineID() const;
    // Reading gives the zoom factor; writing any value makes one step in (out).
    float ZoomIn() const;
    void setZoomIn(float);
    void setZoomOut(float);

    // --- methods ------------------------------------------------------------
    void ZoomDefault() override;
    void ZoomInWaterfall(bool zoomIn) override;
    virtual void ShowWaterfall() = 0;
    // 1 the screen, 2 the copy picture (CopyPicture).
    void DrawGraphWaterfall(int target);
    QString TextCaption() const;
    void MouseMOVEWaterFall(int button, int shift, double x, double y);
    void MoveCursor(int direction);
    void ShowPopup();
    void Copy2Clip() override;
    void Refresh_Notepad() override;
    qint32 PlotMachineID() const override { return MachineID(); }
    void Form_KeyDown(int keyCode);

    WaterfallPlot *Plot() const { return m_plot; }
    const WaterfallData &Data() const;
    const WaterfallView &View() const;
    const QImage &CopyPicture() const { return m_copy; }

protected:
    WaterfallWindow(const WaterfallStyle &style, QWidget *parent);
    virtual QString CaptionPrefix() const = 0;
    // The pop-up band and its tools that ShowPopup enables.
    virtual QString PopupBandName() const = 0;
    virtual QStringList PopupTools() const = 0;
    virtual QStringList ZoomTools() const = 0;
    // After a load: the zoom tools enabled, the zoom reset.
    void LoadFinished();
    virtual void LayoutLabels() {}

    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // The arrow keys to the cursor and the trace choice; true when `event` is one.
    bool WaterfallKey(QKeyEvent *event);
    bool event(QEvent *event) override;
    // The window with its frame to the default 7620 x 4350 twips.
    void ResizeToDefault();

    qint32 m_directionId = 0;
    bool m_shownOnce = false;
    WaterfallPlot *m_plot = nullptr;
    QImage m_copy;
};

// The waterfall of spectra, with its unit and detection labels (Label2, Label3)
// that pop up the main window's unit and detection menus.
class frmWaterfall : public WaterfallWindow, public QuantityChoice
{
    Q_OBJECT
public:
    explicit frmWaterfall(QWidget *parent = nullptr);
    ChildWindowKind ChildKind() const override { return ChildWindowKind::Waterfall; }

    // Sets the user's quantity (1 velocity, 2 displacement, 3 acceleration) or
    // detection (0 RMS, 1 Peak, 2 P-P), reloads and redraws.
    void setAlarmUnit(qint32 quantity);
    void setTipAverage(quint8 detection);
    void ChooseAlarmUnit(qint32 quantity) override { setAlarmUnit(quantity); }
    void ChooseTipAverage(quint8 detection) override { setTipAverage(detection); }
    const WaterfallUnitChoice &UnitChoice() const { return m_choice; }

    void ShowWaterfall() override;
    QLabel *Label2() const { return m_label2; }
    QLabel *Label3() const { return m_label3; }
    // The main window's menu that Label2 pops up.
    QString UnitMenuName() const;

protected:
    QString CaptionPrefix() const override;
    QString PopupBandName() const override;
    QStringList PopupTools() const override;
    QStringList ZoomTools() const override;
    void LayoutLabels() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WaterfallUnitChoice m_choice;
    QLabel *m_label2 = nullptr;
    QLabel *m_label3 = nullptr;
};

// The waterfall of envelope spectra (gE, or dB under EnvelopeDbScale).
class frmWaterfallENV : public WaterfallWindow
{
    Q_OBJECT
public:
    explicit frmWaterfallENV(QWidget *parent = nullptr);
    ChildWindowKind ChildKind() const override { return ChildWindowKind::EnvelopeWaterfall; }
    void ShowWaterfall() override;

protected:
    QString CaptionPrefix() const override;
    QString PopupBandName() const override;
    QStringList PopupTools() const override;
    QStringList ZoomTools() const override;
};
