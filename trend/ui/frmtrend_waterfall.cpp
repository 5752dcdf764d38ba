// The waterfall pane of the trend window: the direction's newest spectra drawn
// in picWTDraw over the trend plots while tool bar button 10 is pressed.

#include "trend/ui/frmtrend.h"

#include "common/messages.h"
#include "common/ui/windowregistry.h"
#include "common/usersettings.h"
#include "database/currentdatabase.h"
#include "spectrum/spectrumstate.h"
#include "spectrum/ui/frmspectru.h"
#include "spectrum/ui/spectrumwindows.h"
#include "trend/ui/trendwindows.h"
#include "trend/ui/waterfallplot.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QToolBar>

#include <functional>

namespace {

// Hands the events of a label to a routine of its window.
class LabelEvents : public QObject
{
public:
    // The window passed as parent owns this object, so the handler, which captures that window,
    // does not outlive it.
    LabelEvents(QObject *parent, std::function<bool(QLabel *, QEvent *)> handle)
        : QObject(parent)
        , m_handle(std::move(handle))
    {
    }
    // A true from the handler stops the event before the label sees it. Watched objects that are
    // not labels pass untouched.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *label = qobject_cast<QLabel *>(watched);
        return label != nullptr && m_handle(label, event);
    }

private:
    std::function<bool(QLabel *, QEvent *)> m_handle;
};

void SetHover(QLabel *label, bool on)
{
    label->setFrameShape(on ? QFrame::Box : QFrame::NoFrame);
    QFont f = label->font();
    f.setBold(on);
    label->setFont(f);
}

bool HzSetting()
{
    return UserSettings::Instance().Get(UserKey::FrequencyDisplay) == FrequencyUnit::Hz;
}

} // namespace

void frmTrend::CreateWaterfallPane()
{
    m_picWTDraw = new WaterfallPlot(PaneWaterfallStyle(), this);
    m_picWTDraw->setObjectName(QStringLiteral("picWTDraw"));
    // The pane never takes the focus, so the keys keep going to the trend window, whose
    // Form_KeyDown hands them to WaterfallKeyDown.
    m_picWTDraw->setFocusPolicy(Qt::NoFocus);
    m_picWTDraw->hide();
    m_picWTDraw->CanDraw = [this] { return Count(0) > 0; };
    m_picWTDraw->ShowPopup = [this] { ShowPopup(); };
    m_picWTDraw->DateLabelClicked = [this](int k) { SelectWaterfallTrace(k); };
    // The labels' own filter only switches the highlight on; it is taken off when the pointer
    // moves over the plot around them.
    m_picWTDraw->PlotHovered = [this] {
        for (int i : {2, 3, 4})
            SetHover(m_wtLabel[size_t(i)], false);
    };
    auto *events = new LabelEvents(this, [this](QLabel *label, QEvent *e) {
        // The filter is installed on labels 2, 3 and 4 alone, so what is neither 2 nor 3 must be
        // 4.
        const int index = label == m_wtLabel[2] ? 2 : label == m_wtLabel[3] ? 3 : 4;
        switch (e->type()) {
        case QEvent::MouseMove: SetHover(label, true); return true;
        case QEvent::MouseButtonPress:
            if (index == 2)
                PopupBand(S.UnitSystem ? QStringLiteral("mnuSpecUnitMM") : QStringLiteral("mnuSpectUnitIN"));
            else if (index == 3)
                PopupBand(QStringLiteral("mnuAverage"));
            // Taken for all three labels, so that a press on a label is not passed on to the plot
            // beneath it.
            return true;
        case QEvent::MouseButtonRelease:
            // The Grid label's click is the left button's.
            if (index == 4 && static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton
                && label->rect().contains(static_cast<QMouseEvent *>(e)->position().toPoint())) {
                // Reached only if the release is still inside the label, so a press can be called
                // off by moving away first.
                S.WaterfallGrid = !S.WaterfallGrid;
                DrawGraphWaterfall(1, S.WaterfallGrid);
            }
            return true;
        default: return false;
        }
    });
    struct LabelDesign { int index; const char *name; Qt::Alignment align; QRect place; };
    // Design places in pixels of 15 twips: (-30, 0) 705 x 255, (750, 0) 765 x 255, (1800, 0) 915 x 255.
    const LabelDesign designs[] = {{2, "WTLabel2", Qt::AlignRight, QRect(-2, 0, 47, 17)},
                               {3, "WTLabel3", Qt::AlignLeft, QRect(50, 0, 51, 17)},
                               {4, "WTLabel4", Qt::AlignHCenter, QRect(120, 0, 61, 17)}};
    for (const LabelDesign &design : designs) {
        auto *l = new QLabel(m_picWTDraw);
        l->setObjectName(QString::fromLatin1(design.name));
        QFont f(QStringLiteral("Tahoma"));
        f.setPointSizeF(9);
        l->setFont(f);
        l->setAlignment(design.align | Qt::AlignVCenter);
        l->setGeometry(design.place);
        l->setAttribute(Qt::WA_TranslucentBackground);
        // Without tracking, Qt sends moves only while a button is down, and the highlight would
        // not appear on hovering.
        l->setMouseTracking(true);
        l->installEventFilter(events);
        m_wtLabel[size_t(design.index)] = l;
    }
    // These two texts stand in until DrawGraphWaterfall sets the unit and detection captions of
    // the loaded data.
    m_wtLabel[2]->setText(QStringLiteral("Label2"));
    m_wtLabel[3]->setText(QStringLiteral("Label3"));
    m_wtLabel[4]->setText(GetMessageText(QStringLiteral("Grid"), 59));
    m_wtLabel[4]->setToolTip(QStringLiteral("Show/hide grid"));
}

QLabel *frmTrend::WTLabel(int index) const
{
    return index >= 2 && index <= 4 ? m_wtLabel[size_t(index)] : nullptr;
}

void frmTrend::LayoutWaterfallPane()
{
    const int top = m_toolbar->sizeHint().height();
    // The pane covers all below the tool bar. A window lower than the tool bar still gives it a
    // height of 1.
    m_picWTDraw->setGeometry(0, top, width(), std::max(1, height() - top));
}

void frmTrend::ShowWaterfallPane()
{
    WaterfallPlot &p = *m_picWTDraw;
    // Each opening starts without a unit choice of its own; ChooseAlarmUnit and ChooseTipAverage
    // set the flag again.
    m_waterfallUnitsChosen = false;
    S.WaterfallShown = true;
    p.View.OffsetX = WaterfallOffsetX;
    p.View.OffsetY = WaterfallOffsetY;
    p.CursorLine = 0;
    p.Dragging = false;
    p.View.ZoomIn = 1;
    p.View.FreqMax = p.Data.FreqRange;
    ShowWaterfall();
    DrawGraphWaterfall(1, S.WaterfallGrid);
    p.show();
    p.raise();
    // The cursors move to the first trace, unless that trace holds no spectrum; the date is then
    // left as it was.
    if (!p.Data.Traces[1].Empty())
        setCursorDate(p.Data.Traces[1].MeasDate);
    // Must come after ShowWaterfall, as the linked spectra are to get the range of the data just
    // loaded.
    ChangeSpectrumFreqRange(p.Data.FreqRange);
    ActivatePlot(1);
}

void frmTrend::ShowWaterfall()
{
    WaterfallPlot &p = *m_picWTDraw;
    // Read from the settings at each load, so a change of display units takes effect here.
    S.UnitSystem = UserSettings::Instance().Get(UserKey::DisplayUnits) == UnitSystem::Metric;
    WaterfallUnitChoice choice;
    choice.UnitsChosen = m_waterfallUnitsChosen;
    choice.AlarmUnit = S.AlarmUnit;
    choice.TipAverage = m_waterfallTipAverage;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DbConnection *db = CurrentDatabase.Connection.get();
    // Without an open database the data stay as they were, and the steps after the load still run
    // on them.
    if (db != nullptr && db->IsOpen())
        getWaterfallArray(*db, S.DirectionID, S.UnitSystem, choice, p.Data);
    QApplication::restoreOverrideCursor();
    FinishWaterfallLoad(p.Data);
    ResetWaterfallZoom(p.View, p.Data);
    // A machine number of 0 does not replace the one the window already has.
    if (p.Data.TraceCount > 0 && p.Data.MachineID != 0)
        S.MachineID = p.Data.MachineID;
    for (const char *tool : {"butWZoomIn", "butWZoomOut"})
        SetBandToolState(QStringLiteral("popWaterfall"), QString::fromLatin1(tool), BandToolState::Enabled, true);
}

void frmTrend::DrawGraphWaterfall(quint8 target, bool grid)
{
    // Nothing is drawn while the overall series is empty. Target 1 paints the pane and sets its
    // captions; target 2 only keeps an image of the window's size in m_waterfallCopy.
    if (Count(0) < 1)
        return;
    WaterfallPlot &p = *m_picWTDraw;
    p.View.FreqUnitChange = HzSetting();
    p.View.Grid = grid;
    if (target == 1) {
        m_wtLabel[4]->show();
        LayoutWaterfallPane();
        p.DrawScreen();
        m_wtLabel[2]->setText(p.Data.UnitCaption);
        m_wtLabel[3]->setText(p.Data.DetectionCaption);
    } else if (target == 2) {
        m_waterfallCopy = p.CopyImage(size());
    }
}

QImage frmTrend::WaterfallImage(const QSize &size) const
{
    WaterfallPlot &p = *m_picWTDraw;
    // Unit and grid are set in the pane's view first, so that the image matches the present
    // settings even if the pane was not drawn since they changed.
    p.View.FreqUnitChange = HzSetting();
    p.View.Grid = S.WaterfallGrid;
    return p.CopyImage(size);
}

void frmTrend::ZoomInWaterfall(bool zoomIn)
{
    WaterfallPlot &p = *m_picWTDraw;
    ZoomWaterfall(p.View, p.Data.FreqRange, zoomIn);
    for (const char *tool : {"butWZoomIn", "butWZoomOut"})
        SetBandToolState(QStringLiteral("popWaterfall"), QString::fromLatin1(tool), BandToolState::Enabled, true);
    DrawGraphWaterfall(1, S.WaterfallGrid);
    // The linked spectrum windows get the zoomed upper frequency, so they show the same range as
    // the waterfall.
    ChangeSpectrumFreqRange(p.View.FreqMax);
}

void frmTrend::ZoomDefault()
{
    WaterfallPlot &p = *m_picWTDraw;
    ZoomWaterfallDefault(p.View, p.Data.FreqRange);
    DrawGraphWaterfall(1, S.WaterfallGrid);
    ChangeSpectrumFreqRange(p.Data.FreqRange);
}

bool frmTrend::FreqUnitChange() const
{
    return m_picWTDraw->View.FreqUnitChange;
}

void frmTrend::setFreqUnitChange(bool inHz)
{
    // DrawGraphWaterfall overwrites this flag with the stored setting, so the program-wide switch
    // has to be set before it draws.
    m_picWTDraw->View.FreqUnitChange = inHz;
    // The program-wide unit, through the spectrum windows' own switch.
    SetSpectrumFrequencyUnit(inHz);
    DrawGraphWaterfall(1, S.WaterfallGrid);
}

void frmTrend::ChooseAlarmUnit(qint32 quantity)
{
    S.AlarmUnit = quint8(quantity);
    // The spectra must be loaded again, not just redrawn, because getWaterfallArray takes the
    // choice and the flag that says it counts. S.AlarmUnit also decides how the overall plot's
    // alarm captions are formatted.
    m_waterfallUnitsChosen = true;
    ShowWaterfall();
    DrawGraphWaterfall(1, S.WaterfallGrid);
}

void frmTrend::ChooseTipAverage(quint8 detection)
{
    m_waterfallTipAverage = detection;
    m_waterfallUnitsChosen = true;
    ShowWaterfall();
    DrawGraphWaterfall(1, S.WaterfallGrid);
}

void frmTrend::SelectWaterfallTrace(int trace)
{
    WaterfallPlot &p = *m_picWTDraw;
    if (trace < 1 || trace > WaterfallPlanes)
        return;
    // An empty trace can be selected too; it only leaves the cursor date alone.
    p.View.SelectedTrace = qint16(trace);
    if (!p.Data.Traces[size_t(trace)].Empty())
        setCursorDate(p.Data.Traces[size_t(trace)].MeasDate);
    DrawGraphWaterfall(1, S.WaterfallGrid);
}

void frmTrend::ChangeSpectrumFreqRange(float frequency)
{
    // As with FollowSpectrum, the spectrum windows are left in peace while an arrow key is held.
    if (!S.OverallHasData || S.ArrowKeyHeld)
        return;
    ForLinkedSpectrumWindows([frequency](frmSpectru *w) {
        if (w->TypeGrafic() == SpectrumPlotKind::Envelope)
            w->setTypeGrafic(SpectrumPlotKind::Spectrum);
        w->setFEnd(frequency);
        w->setShowENSpectrum(false);
        // Comes last, so the refresh finds the plot kind, the end frequency and the envelope
        // switch already set.
        w->Reface_SpectruID();
    });
}

bool frmTrend::WaterfallKeyDown(int keyCode)
{
    WaterfallPlot &p = *m_picWTDraw;
    switch (keyCode) {
    case 37: p.MoveCursor(2); return true;
    case 39: p.MoveCursor(1); return true;
    case 38:
    case 40: {
        // The read-out moves along the cursor line, never past its ends.
        const QSizeF size = WaterfallReadoutSize(p.Cursor.Text);
        QPointF &at = p.Cursor.LabelPos;
        // y grows downwards, so y2 is the upper end of the line and y1 the lower. Going down, the
        // height of the read-out counts as well, since LabelPos is its top.
        if (keyCode == 38 && at.y() > p.Cursor.Line1.y2())
            at.setY(at.y() - 10);
        else if (keyCode == 40 && at.y() + size.height() < p.Cursor.Line1.y1())
            at.setY(at.y() + 10);
        p.update();
        return true;
    }
    default: return false;
    }
}
