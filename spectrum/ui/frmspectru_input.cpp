// Mouse and keyboard of the spectrum window: presses, moves and releases on the
// plot, the zoom selections, the range handles, the legend labels and the keys.
//
// Qt delivers a double-click as press, release, double-click, release. The
// handlers follow the order the window's code expects: MouseDown, MouseUp, Click
// for the first click, then DblClick and a MouseUp without a second Click.

#include "spectrum/ui/frmspectru.h"

#include "common/bytecodec.h"
#include "common/formats.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/ui/picturebox.h"
#include "common/ui/windowregistry.h"
#include "common/windowopener.h"
#include "spectrum/identify.h"
#include "spectrum/plotgeometry.h"
#include "spectrum/ui/spectrumwindows.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// Tells whether a point lies in the plot area between the four margins. The comparisons are
// strict, so a point exactly on a margin line counts as outside and starts neither a zoom nor a
// cursor move.
bool Inside(const SpectrumPlotGeometry &g, float x, float y)
{
    return g.MarginLeft < x && x < g.ScaleWidth - g.MarginRight && g.MarginTop < y &&
           y < g.ScaleHeight - g.MarginBottom;
}

// Gives one code for the button that caused a press or release. ButtonMask uses the same numbers,
// but as bits for the buttons held during a move.
int ButtonCode(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

// Sums the bits of the held buttons, so left and right together give 3. A test such as button == 1
// in the move handler therefore means the left button alone.
int ButtonMask(Qt::MouseButtons b)
{
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}

// Shift is 1, Ctrl 2 and Alt 4, added together. Form_KeyDown depends on this: shift == 2 is Ctrl
// alone, while shift & 2 also accepts Ctrl with other modifiers.
int ShiftMask(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

// The Windows key code of a key event; 0 for keys the window does not use.
int VirtualKey(const QKeyEvent *e)
{
    const int key = e->key();
    const bool keypad = (e->modifiers() & Qt::KeypadModifier) != 0;
    // Keypad digits get their own codes: 5 on the main row gives 53, on the keypad 101.
    // Form_KeyDown accepts both ranges.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return (keypad ? 96 : 48) + (key - Qt::Key_0);
    switch (key) {
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_F11:
        return 122;
    case Qt::Key_F12:
        return 123;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Alt:
        return 18;
    default:
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return 65 + (key - Qt::Key_A);
        return key & 0xFFFF;
    }
}

// Rounds to a whole number by the current rounding mode. In the default mode halves go to the even
// neighbour, so 2.5 gives 2 and 3.5 gives 4.
float Rounded(double v)
{
    return float(std::nearbyint(v));
}

} // namespace

// Converts a horizontal plot position to a value on the axis of the shown kind. The result is
// measured from the current range start, so a caller that changes the range must first read every
// value it needs.
float frmSpectru::ValueUnderX(float x) const
{
    return ValueAtX(AxesOf(D.Geometry, RangeStart()), x);
}

// Lays the palette's buttons out in as few columns as the picture height allows, then evens out
// the column lengths. ShowZoomTool calls it while the palette is still hidden, because it needs
// the resulting width to place the palette.
void frmSpectru::ArrangeZoomTool()
{
    QList<QPushButton *> buttons = m_zoomButtons;
    buttons += m_harmonicButtons;
    buttons.append(m_maximum);
    const int count = int(buttons.size());
    constexpr int kMargin = 2, kSpacing = 1;
    int pitch = 0;
    for (QPushButton *b : buttons)
        pitch = std::max(pitch, b->sizeHint().height());
    pitch += kSpacing;
    // The room from the plot's top margin to the picture's bottom edge.
    const int room = m_pic->height() - int(D.Geometry.MarginTop / 15) - 2 * kMargin - 2 * m_zoomTool->frameWidth();
    // A column of n buttons takes n * pitch - spacing, hence the spacing added to the room. With a
    // pitch of 21 and a room of 200 this gives 201 / 21 = 9 buttons. The clamp keeps at least one
    // row even when the picture is too low for a button.
    const int fit = std::clamp((room + kSpacing) / std::max(1, pitch), 1, count);
    // Both divisions round up. Ten buttons with room for seven need (10 + 6) / 7 = 2 columns, and
    // then (10 + 1) / 2 = 5 rows, so the columns hold 5 and 5 instead of 7 and 3.
    const int columns = (count + fit - 1) / fit;
    const int rows = (count + columns - 1) / columns;
    // The grid is rebuilt only when the row count changes or no layout exists yet.
    if (rows == m_zoomRows && m_zoomTool->layout() != nullptr)
        return;
    m_zoomRows = rows;
    // A widget accepts only one layout, so the old one has to go before the new grid is created.
    // Deleting a layout does not delete the widgets it arranged.
    delete m_zoomTool->layout(); // the buttons stay the palette's
    auto *grid = new QGridLayout(m_zoomTool);
    grid->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    grid->setSpacing(kSpacing);
    // Fills column by column: with 5 rows, button 6 lands in row 1 of column 1.
    for (int i = 0; i < count; ++i)
        grid->addWidget(buttons[i], i % rows, i / rows);
    // The layout is applied at once so that the palette has its final size when ShowZoomTool reads
    // its width.
    grid->activate();
    m_zoomTool->adjustSize();
}

// Opens the palette at the right edge of the picture, or snaps it to its end position when it is
// already open. The move handler calls this again for each move near the edge, so the open case
// must not restart the slide.
void frmSpectru::ShowZoomTool()
{
    if (m_zoomTool->isHidden())
        ArrangeZoomTool();
    const int pw = m_pic->width();
    const int w = m_zoomTool->width();
    // The plot geometry counts 15 units to a pixel, while widget positions are in pixels, hence
    // the division.
    const QPoint end(pw - w, int(D.Geometry.MarginTop / 15));
    if (m_zoomTool->isHidden()) {
        EnableHarmonicButtons();
        m_zoomTool->move(pw - 3 * int(D.Geometry.MarginRight / 15), end.y());
        m_zoomTool->show();
        m_zoomTool->raise();
        // Slides in from the right edge; events of the window go on meanwhile.
        m_slide->stop();
        m_slide->setStartValue(m_zoomTool->pos());
        m_slide->setEndValue(end);
        m_slide->setDuration(50);
        m_slide->start();
        return;
    }
    // Without the stop, a slide still running would go on setting the position after the move.
    m_slide->stop();
    m_zoomTool->move(end);
}

// Selects how the next drag on the plot zooms (0 amplitude, 1 frequency, 2 both), or for index 3
// resets the view at once. The first three only store the mode and set the pointer; the work is
// done by the press, move and release handlers.
void frmSpectru::cmdZoom_Click(int index)
{
    V.ZoomMode = quint8(index);
    switch (index) {
    case 0:
        setCursor(Qt::SizeVerCursor);
        break;
    case 1:
        setCursor(Qt::SizeHorCursor);
        break;
    case 2:
        setCursor(Qt::CrossCursor);
        break;
    default:
        break;
    }
    if (index != 3) {
        m_zoomTool->hide();
        return;
    }
    // The whole view of the shown kind, the scale back to automatic.
    if (V.TypeGrafic < 1 || V.TypeGrafic > 3)
        return;
    // The range is set before the scale and both before Desenare, so one redraw shows the complete
    // new view.
    RangeStartRef() = 0;
    RangeEndRef() = SpanOfKind();
    AutomaticScaleOfKind();
    if (V.TypeGrafic == SpectrumPlotKind::TimeSignal) {
        // The palette stays open on a time signal.
        Desenare(0);
        return;
    }
    // The guard turns null if the window is destroyed during the redraw. Members may not be
    // touched after that.
    const QPointer<frmSpectru> self(this);
    Desenare(0);
    if (self.isNull())
        return;
    V.ZoomMode = ZoomModeKind::None;
    unsetCursor();
    m_zoomTool->hide();
}

// Puts the cursor on a multiple of the shaft speed by way of the digit keys, so the index has to
// be 0 to 9. Form_KeyDown turns digit 0 into the speed itself and digit n into n + 1 times the
// speed. The event queue owns the posted event and deletes it.
void frmSpectru::cmdHarmonic_Click(int index)
{
    // The digit arrives once the click has been handled, as a key of the window.
    QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_0 + index, Qt::NoModifier,
                                                    QString::number(index)));
    V.ZoomMode = ZoomModeKind::None;
    unsetCursor();
    m_zoomTool->hide();
}

// Drops a selected zoom mode before moving the cursor; otherwise the next press on the plot would
// start a zoom drag.
void frmSpectru::cmdMaximum_Click()
{
    V.ZoomMode = ZoomModeKind::None;
    unsetCursor();
    m_zoomTool->hide();
    PutCursor2MaxValue();
}

// --- the shaft-speed step arrows -----------------------------------------------------

namespace {

// Holds the replaceable clock behind the speed steps, in seconds. It is shared by all windows, and
// the default counts from its first call.
std::function<double()> &StepClock()
{
    static std::function<double()> clock = [] {
        static QElapsedTimer t;
        if (!t.isValid())
            t.start();
        return double(t.nsecsElapsed()) / 1e9;
    };
    return clock;
}

} // namespace

// Replaces the clock for every window. It must be callable, as an empty function throws when the
// next step reads it, and must not return negative times, because a negative m_stepStart means
// that no run is active.
void frmSpectru::SetSpeedStepClock(std::function<double()> clock)
{
    StepClock() = std::move(clock);
}

// Starts a run of speed steps: one step at once, then more from a single-shot timer that
// SpeedStepTick starts again after each step. The run ends on release, or at the next tick after
// SpeedStepStop was set.
void frmSpectru::imgSpeed_MouseDown(bool up)
{
    if (m_stepTimer == nullptr) {
        m_stepTimer = new QTimer(this);
        m_stepTimer->setSingleShot(true);
        connect(m_stepTimer, &QTimer::timeout, this, &frmSpectru::SpeedStepTick);
    }
    V.SpeedStepStop = false;
    // The size is in revolutions per minute. StepSpeedOnce divides it by 60 because the shaft
    // speed is kept in Hz.
    m_stepSize = up ? 0.1f : -0.1f;
    m_stepStart = StepClock()();
    StepSpeedOnce();
    // Stepping can come back with the stop flag set, and then no further step is scheduled. The
    // 300 ms equal the pause SpeedStepTick works out for a hold time of zero.
    if (!V.SpeedStepStop)
        m_stepTimer->start(int(std::lround(300.0)));
}

void frmSpectru::StepSpeedOnce()
{
    const QPointer<frmSpectru> self(this);
    // One step changes the speed by 0.1 / 60, about 0.00167 Hz, starting from the speed the
    // previous step left. This call can reach several windows, hence the guard around it.
    ApplySpeedToMachineWindows(V.CursorShaftSpeed + m_stepSize / 60);
    if (self.isNull())
        return;
    D.Overlays.LineShaftSpeed.Visible = D.Overlays.lblCurShaftSpeed.Visible = true;
    RefreshListe();
    UpdateOverlays();
}

// Checks the stop flag before stepping, so a run cancelled between two ticks adds no further step.
void frmSpectru::SpeedStepTick()
{
    if (V.SpeedStepStop) {
        EndSpeedSteps();
        return;
    }
    const QPointer<frmSpectru> self(this);
    StepSpeedOnce();
    if (self.isNull())
        return;
    // The pauses shrink while the arrow is held: 0.3 s, 0.1 s after 2 s, 0.05 s after 5 s.
    const double held = std::max(0.0, StepClock()() - m_stepStart);
    m_stepTimer->start(int(std::lround(300.0 / (held + 1))));
}

void frmSpectru::imgSpeed_MouseUp()
{
    V.SpeedStepStop = true;
    EndSpeedSteps();
}

// Ends a run and redraws the windows concerned. The steps themselves only move the read-outs, so
// this is where the plots catch up with the new speed.
void frmSpectru::EndSpeedSteps()
{
    V.SpeedStepStop = true;
    // Ending can be asked for twice, by a tick and by the release. The negative start time marks
    // the run as already ended, which prevents a second redraw of every window.
    if (m_stepTimer == nullptr || m_stepStart < 0)
        return;
    m_stepTimer->stop();
    m_stepStart = -1;
    D.Overlays.LineShaftSpeed.Visible = D.Overlays.lblCurShaftSpeed.Visible = false;
    // Each window of the machine is drawn once with its new speed.
    for (frmSpectru *w : OpenWindowsOf<frmSpectru>()) {
        if (w == this || w->MachID() == R.MachID)
            w->Desenare(0);
    }
}

// --- press -----------------------------------------------------------------------------

namespace {
// Hit test for overlay shapes, edges included. A hidden shape is never hit, and the speed arrows
// rely on that.
bool Hits(const OverlayShape &s, float x, float y)
{
    return s.Visible && x >= s.Left && x <= s.Left + s.Width && y >= s.Top && y <= s.Top + s.Height;
}
// Hit test for the drawn text areas. An area without width or height is treated as not drawn, so
// it cannot catch the origin.
bool Hits(const PlotRect &r, float x, float y)
{
    return r.Width > 0 && r.Height > 0 && x >= r.Left && x <= r.Left + r.Width && y >= r.Top && y <= r.Top + r.Height;
}
} // namespace

// Handles what lies under a moving pointer apart from the plot itself: hover frame, shaft-speed
// handle, step arrows and tooltips. It returns true when the speed handle or its arrows take the
// move, and the caller must then stop, since the rest of the move handling would hide the speed
// line and cancel a run of steps.
bool frmSpectru::HandleHandlesMove(int /*button*/, float x, float y)
{
    SpectrumOverlays &o = D.Overlays;
    const SpectrumPlotGeometry &g = D.Geometry;
    // The read-out texts that take a click show a frame while the pointer is on them.
    o.HoverFrame.Visible = false;
    if (g.Drawn) {
        for (const PlotRect *r : {&g.lblUnit, &g.lblAverage, &g.lblRMS, &g.lblBC}) {
            if (Hits(*r, x, y)) {
                // The frame stands 15 units, one pixel, outside the text on each side, so the
                // width and height grow by 30.
                o.HoverFrame = OverlayShape{true, r->Left - 15, r->Top - 15, r->Width + 30, r->Height + 30, 0x000000, 1};
                break;
            }
        }
    }
    if (V.SpeedHandleDrag) {
        const bool envelope = V.TypeGrafic == SpectrumPlotKind::Envelope;
        // Position to speed: with a left margin of 600, x = 2100, 0.01 Hz per unit and a range
        // start of 10, the result is 1500 * 0.01 + 10 = 25 Hz.
        const float f = float(std::nearbyint(x - g.MarginLeft)) * g.HzPerX + (envelope ? V.EnvelopeStart : V.FStart);
        setCursorShaftSpeed(f);
        o.LineShaftSpeed.Visible = o.lblCurShaftSpeed.Visible = true;
        m_pic->setToolTip(o.SpeedHandleTip);
        UpdateOverlays();
        return true;
    }
    // The arrows can be hit only while they are visible, so this must be read before the next line
    // changes their visibility. The pointer first has to reach the handle, which shows them, and
    // can then cross to an arrow without losing it.
    const bool onArrows = Hits(o.imgSpeedUP, x, y) || Hits(o.imgSpeedDN, x, y);
    o.imgSpeedUP.Visible = o.imgSpeedDN.Visible = o.Image1.Visible && (onArrows || Hits(o.Image1, x, y));
    if (Hits(o.Image1, x, y) || onArrows) {
        o.LineShaftSpeed.Visible = o.lblCurShaftSpeed.Visible = true;
        m_pic->setToolTip(o.SpeedHandleTip);
        UpdateOverlays();
        return true;
    }
    if (Hits(o.lblOffset, x, y))
        m_pic->setToolTip(GetMessageText(QStringLiteral("Baseline offset"), 9701));
    else if (g.Drawn && Hits(g.lblChRange, x, y))
        m_pic->setToolTip(GetMessageText(QStringLiteral("Change scale"), 310));
    else if (g.Drawn && Hits(g.lblChStart, x, y))
        m_pic->setToolTip(GetMessageText(QStringLiteral("Set lower frequency"), 311));
    else if (g.Drawn && Hits(g.lblChEnd, x, y))
        m_pic->setToolTip(GetMessageText(QStringLiteral("Set upper frequency"), 312));
    else if (g.Drawn && Hits(g.lblRMS, x, y))
        m_pic->setToolTip(R.FilterText); // the instrument's filters
    else
        m_pic->setToolTip(QString());
    return false;
}

// Decides what a press starts, in order of priority: speed handle, baseline offset, zoom drag,
// popup menu, Ctrl rectangle or plain cursor. The first three return early and leave
// MouseButtonDown unset.
void frmSpectru::picSpectru_MouseDown(int button, int /*shift*/, float x, float y)
{
    const SpectrumPlotGeometry &g = D.Geometry;
    // The handles on the plot take their own press.
    if (Hits(D.Overlays.Image1, x, y)) {
        // Any button drags the shaft-speed handle.
        V.SpeedHandleDrag = true;
        D.Overlays.LineShaftSpeed.Visible = D.Overlays.lblCurShaftSpeed.Visible = true;
        UpdateOverlays();
        return;
    }
    if (button == 1 && Hits(D.Overlays.lblOffset, x, y)) {
        // Only the start point is stored here. The offset itself changes in picSpectru_MouseUp.
        m_offsetDrag = true;
        V.OffsetDragX = x;
        V.OffsetDragY = y;
        return;
    }
    // The height is kept after the press as well: Form_KeyDown moves the cursor up and down from
    // it.
    V.MouseDownX = x;
    V.Y = y;
    const bool inside = Inside(g, x, y);
    SpectrumOverlays &o = D.Overlays;
    if (button == 1) {
        if (inside) {
            switch (V.ZoomMode) {
            case ZoomModeKind::AmplitudeBand:
                o.Shape1 = OverlayShape{true, g.MarginLeft, y, g.ScaleWidth - g.MarginLeft - g.MarginRight,
                                        g.ScaleHeight - y - g.MarginBottom, V.ColorCursor, 1};
                break;
            case ZoomModeKind::FrequencyBand:
                // A frequency band starts with a width of 50 units so that something is visible
                // before the pointer moves. The move handler then replaces it with the real width.
                o.Shape1 = OverlayShape{true, x, g.MarginTop, 50, g.ScaleHeight - g.MarginTop - g.MarginBottom,
                                        V.ColorCursor, 1};
                break;
            case ZoomModeKind::Rectangle:
                o.Shape1 = OverlayShape{true, x, y, 0, g.ScaleHeight - g.MarginBottom - y, V.ColorCursor, 1};
                break;
            default:
                V.ZoomDragging = false;
                unsetCursor();
                break;
            }
            // This relies on the numeric order of the modes: those up to Rectangle are drags,
            // anything above is not. Returning here keeps a zoom press from also moving the
            // cursor.
            if (V.ZoomMode <= ZoomModeKind::Rectangle) {
                V.DragStartX = x;
                V.DragStartY = y;
                V.ZoomDragging = true;
                m_zoomTool->hide();
                UpdateOverlays();
                return;
            }
        }
    } else {
        V.ZoomDragging = false;
        unsetCursor();
    }
    m_zoomTool->hide();
    // While this is set, Form_KeyDown leaves the Ctrl state alone, so pressing keys during a drag
    // does not turn a cursor drag into a rectangle or back.
    V.MouseButtonDown = true;
    if (button == 2) {
        const QPointer<frmSpectru> self(this);
        ShowPlotPopup();
        if (self.isNull())
            return;
    }
    if (button == 1 && inside) {
        // With Ctrl held the press only marks a corner. The rectangle appears with the first move
        // and is applied on release.
        if (V.CtrlKeyDown) {
            V.DragStartX = x;
            V.DragStartY = y;
            return;
        }
        if (V.TypeGrafic >= 1 && V.TypeGrafic <= 3)
            ShowAllCursors(ValueUnderX(x));
    }
}

// --- move ------------------------------------------------------------------------------

void frmSpectru::picSpectru_MouseMove(int button, int /*shift*/, float x, float y)
{
    const SpectrumPlotGeometry &g = D.Geometry;
    SpectrumOverlays &o = D.Overlays;
    if (HandleHandlesMove(button, x, y))
        return;
    // Before the first drawing the geometry has no width, so the picture's own width is converted
    // to plot units.
    const double sw = g.ScaleWidth > 0 ? g.ScaleWidth : m_pic->width() * 15.0;
    // The last 200 units, about 13 pixels, open the palette. Reaching for it also cancels a zoom
    // mode chosen earlier.
    if (x > sw - 200) {
        V.ZoomMode = ZoomModeKind::None;
        unsetCursor();
        const QPointer<frmSpectru> self(this);
        ShowZoomTool();
        if (self.isNull())
            return;
    }
    if (g.MarginRight < x && x < sw - g.MarginRight && y > g.MarginTop && m_zoomTool->isVisible())
        m_zoomTool->hide();
    // A pointer on the arrows or the handle has already returned above. Getting here during a run
    // of steps means it has left them, and the next tick ends the run.
    V.SpeedStepStop = true;
    for (OverlayLine &l : o.LineTS)
        l.Color = V.ColorBearing;
    const bool inside = Inside(g, x, y);

    if (V.ZoomDragging && inside) {
        // The drag may go either way from the press point, so the smaller position becomes the
        // left edge and the width never turns negative.
        const float lo = std::min(x, V.DragStartX);
        const float hi = std::max(x, V.DragStartX);
        switch (V.ZoomMode) {
        case ZoomModeKind::AmplitudeBand:
            o.Shape1 = OverlayShape{true, g.MarginLeft, y, g.ScaleWidth - g.MarginLeft - g.MarginRight,
                                    g.ScaleHeight - y - g.MarginBottom, V.ColorCursor, 1};
            break;
        case ZoomModeKind::FrequencyBand:
            o.Shape1 = OverlayShape{true, lo, g.MarginTop, hi - lo, g.ScaleHeight - g.MarginTop - g.MarginBottom,
                                    V.ColorCursor, 1};
            break;
        case ZoomModeKind::Rectangle:
            o.Shape1 = OverlayShape{true, lo, y, hi - lo, g.ScaleHeight - g.MarginBottom - y, V.ColorCursor, 1};
            break;
        default:
            break;
        }
        UpdateOverlays();
        return;
    }

    // The value -1 means that no mark is set. Once a mark has been started the cursor follows the
    // pointer even with no button held.
    const bool anyMarkStarted = V.SpectrumMarkStart != -1 || V.TimeMarkStart != -1 || V.EnvelopeMarkStart != -1;
    if (button == 1 || anyMarkStarted) {
        V.MouseDownX = x;
        V.Y = y;
        if (!inside) {
            // Outside the plot the cursors of the windows get -1 in place of a value.
            ShowAllCursors(-1);
        } else if (V.CtrlKeyDown) {
            const float lo = std::min(x, V.DragStartX);
            const float hi = std::max(x, V.DragStartX);
            o.Shape1 = OverlayShape{true, lo, y, hi - lo, g.ScaleHeight - g.MarginBottom - y, V.ColorCursor, 1};
        } else if (V.TypeGrafic >= 1 && V.TypeGrafic <= 3) {
            // The pointers select the mark fields of the shown kind, so the measuring code below
            // is written once for all three. Each case also clears the marks of the other two
            // kinds, which leaves at most one kind with a mark.
            float *markStart = nullptr;
            float *markEnd = nullptr;
            float *pointer = nullptr;
            switch (V.TypeGrafic) {
            case SpectrumPlotKind::Spectrum:
                V.TimeMarkStart = V.TimeMarkEnd = V.EnvelopeMarkStart = V.EnvelopeMarkEnd = -1;
                markStart = &V.SpectrumMarkStart;
                markEnd = &V.SpectrumMarkEnd;
                pointer = &V.SpectrumMarkPointer;
                break;
            case SpectrumPlotKind::TimeSignal:
                V.SpectrumMarkStart = V.SpectrumMarkEnd = V.EnvelopeMarkStart = V.EnvelopeMarkEnd = -1;
                markStart = &V.TimeMarkStart;
                markEnd = &V.TimeMarkEnd;
                pointer = &V.TimeMarkPointer;
                break;
            default:
                V.SpectrumMarkStart = V.SpectrumMarkEnd = V.TimeMarkStart = V.TimeMarkEnd = -1;
                markStart = &V.EnvelopeMarkStart;
                markEnd = &V.EnvelopeMarkEnd;
                pointer = &V.EnvelopeMarkPointer;
                break;
            }
            const float value = ValueUnderX(x);
            const QPointer<frmSpectru> self(this);
            ShowAllCursors(value);
            if (self.isNull())
                return;
            // A start without an end is a mark still being stretched. Only then are the measuring
            // lines and their caption drawn.
            if (*markStart != -1 && *markEnd == -1) {
                const bool time = V.TypeGrafic == SpectrumPlotKind::TimeSignal;
                const bool envelope = V.TypeGrafic == SpectrumPlotKind::Envelope;
                auto getX = [&](float v) { return time ? GetX_TS(v) : envelope ? GetX_EN(v) : GetX_SP(v); };
                auto getY = [&](float v) {
                    return time ? GetY_TS(v) : envelope ? GetY_EN(v, true) : GetY_SP(v, true);
                };
                const float s = *markStart;
                const float x1 = getX(s), y1 = getY(s);
                // The three lines form a bracket: an upright at the start value, a crossbar at
                // pointer height and an upright at the pointer. The uprights run 120 units past
                // the crossbar: from y1 = 1000 with the pointer at 3000 to 3120, with the pointer
                // at 500 to 380.
                o.LineTS[0] = OverlayLine{true, x1, y1, x1, y > y1 ? y + 120.0 : y - 120.0, V.ColorBearing, 1};
                o.LineTS[1] = OverlayLine{true, x1, y, x, y, V.ColorBearing, 1};
                *pointer = value;
                const float x2 = getX(value), y2 = getY(value);
                o.LineTS[2] = OverlayLine{true, x2, y2, x2, y > y2 ? y + 120.0 : y - 120.0, V.ColorBearing, 1};
                QString caption;
                const bool inHz = FrequencyInHz();
                if (!time) {
                    if (inHz)
                        caption = FormatNumber(s, 3) + QStringLiteral(" ") + HzText() + QStringLiteral("\r\n") +
                                  FormatNumber(value - s, 3) + QStringLiteral(" ") + HzText();
                    else
                        caption = FormatNumber(double(s) * 60, 2) + QStringLiteral(" ") + RpmText() +
                                  QStringLiteral("\r\n") + FormatNumber(double(value - s) * 60, 2) +
                                  QStringLiteral(" ") + RpmText();
                } else {
                    // On a time signal the distance is also read as a repetition rate: 0.02 s
                    // gives 50 Hz. A zero distance shows a rate of 0 instead of dividing by zero.
                    const float dt = std::fabs(value - s);
                    const float f = dt != 0 ? 1.0f / dt : 0.0f;
                    const float shown = V.TimeEnd - V.TimeStart;
                    caption = FormatValueByRange(inHz ? 1 : 0, f, shown != 0 ? 1.0f / shown : 0.0f) +
                              QStringLiteral(" ") + (inHz ? HzText() : RpmText()) + QStringLiteral("\r\n") +
                              FormatNumber(dt, 5) + QStringLiteral(" ") + SecondsText();
                    QString id = IdentifyFrequency(f, FrequencyGap, QStringLiteral("\r\n"), D.DefectTable);
                    id.remove(QStringLiteral(" ?"));
                    // If the text already begins with a line feed, only the carriage return is
                    // added. Otherwise the caption would get an empty line.
                    if (!id.isEmpty())
                        caption += (id.startsWith(QLatin1Char('\n')) ? QStringLiteral("\r") : QStringLiteral("\r\n")) +
                                   id;
                }
                o.lblCursorTS.Caption = caption;
                // The label has to be sized for the new caption first, because both centring steps
                // below use its width and height.
                SizeLabel(o.lblCursorTS);
                o.lblCursorTS.Left = x1 + (x2 - x1) / 2.0 - o.lblCursorTS.Width / 2;
                o.lblCursorTS.Top = y - o.lblCursorTS.Height / 2;
                o.lblCursorTS.Visible = true;
            }
        }
    }
    // The pointer is not on the speed handle here, so the speed line that hovering or stepping had
    // shown goes away again.
    o.LineShaftSpeed.Visible = false;
    o.lblCurShaftSpeed.Visible = false;
    UpdateOverlays();
}

// --- release -----------------------------------------------------------------------------

void frmSpectru::picSpectru_MouseUp(int button, int /*shift*/, float x, float y)
{
    const SpectrumPlotGeometry &g = D.Geometry;
    if (V.SpeedHandleDrag) {
        // The end of the drag: the handle alone again, the windows of the
        // machine drawn with the new speed.
        V.SpeedHandleDrag = false;
        D.Overlays.LineShaftSpeed.Visible = D.Overlays.lblCurShaftSpeed.Visible = false;
        const QPointer<frmSpectru> self(this);
        RefreshListe();
        for (frmSpectru *w : OpenWindowsOf<frmSpectru>()) {
            if (w == this || w->MachID() == R.MachID)
                w->Desenare(0);
        }
        if (!self.isNull())
            UpdateOverlays();
        return;
    }
    if (m_offsetDrag) {
        m_offsetDrag = false;
        // The offset grows to the right and upwards, hence the minus for y, which counts
        // downwards. An offset of 300 dragged from y = 2000 to 1700 becomes 600. Both parts stay
        // between 0 and half the picture.
        V.BaselineOffsetX = std::clamp(V.BaselineOffsetX + (x - V.OffsetDragX), 0.0f, float(g.ScaleWidth / 2));
        V.BaselineOffsetY = std::clamp(V.BaselineOffsetY - (y - V.OffsetDragY), 0.0f, float(g.ScaleHeight / 2));
        if (D.Overlays.lblOffset.Visible)
            Desenare(0);
        return;
    }
    D.Overlays.Shape1.Visible = false;
    const float lo = std::min(x, V.DragStartX);
    const float hi = std::max(x, V.DragStartX);
    auto newScale = [&](float h) {
        return ScaleWithCaption(std::fabs(FullScaleRef() - g.UnitsPerY * h), AmplitudeUnitOfKind());
    };
    // Refuses a band of four steps or less with a beep. With a step of 0.5 the band has to be
    // wider than 2. The caller keeps the old range in that case, but the drag is over all the
    // same.
    auto bandAccepted = [&](float a, float b, float step) {
        if (b - a > 4 * step)
            return true;
        QApplication::beep();
        return false;
    };
    // The kind is read once so that all branches below judge the same one.
    const quint8 kind = V.TypeGrafic;
    if (V.ZoomDragging) {
        bool redraw = kind >= 1 && kind <= 3;
        switch (V.ZoomMode) {
        case ZoomModeKind::AmplitudeBand:
            if (redraw)
                FullScaleRef() = newScale(y);
            break;
        case ZoomModeKind::FrequencyBand:
            if (redraw) {
                // Both ends are read before either is stored, because ValueUnderX measures from
                // the range start. They are then cut to the span, which runs from 0 to SpanOfKind.
                float a = ValueUnderX(lo);
                float b = ValueUnderX(hi);
                if (a < 0)
                    a = 0;
                if (b > SpanOfKind())
                    b = SpanOfKind();
                // The time signal takes any width; the check applies to the other two kinds.
                if (kind == SpectrumPlotKind::TimeSignal || bandAccepted(a, b, StepOfKind())) {
                    RangeStartRef() = a;
                    RangeEndRef() = b;
                }
            }
            break;
        case ZoomModeKind::Rectangle:
            if (redraw) {
                const float a = ValueUnderX(lo);
                const float b = ValueUnderX(hi);
                const float scale = newScale(V.DragStartY);
                if (kind == SpectrumPlotKind::TimeSignal || bandAccepted(a, b, StepOfKind())) {
                    RangeStartRef() = a;
                    RangeEndRef() = b;
                }
                FullScaleRef() = scale;
            }
            break;
        default:
            redraw = false;
            break;
        }
        // The mode is good for one drag. It is cleared before the redraw, and the next zoom needs
        // a new choice in the palette.
        V.ZoomMode = ZoomModeKind::None;
        V.ZoomDragging = false;
        unsetCursor();
        if (redraw)
            Desenare(0);
        else
            UpdateOverlays();
        return;
    }
    V.ZoomMode = ZoomModeKind::None;
    V.ZoomDragging = false;
    unsetCursor();
    if (button == 1 && V.CtrlKeyDown) {
        V.CtrlKeyDown = false;
        if (kind >= 1 && kind <= 3) {
            // All three values are worked out from the old view before any of them is stored.
            // Storing the start first would shift the second reading.
            const float a = ValueUnderX(lo);
            const float b = ValueUnderX(hi);
            const float scale = newScale(V.DragStartY);
            RangeStartRef() = a;
            RangeEndRef() = b;
            FullScaleRef() = scale;
            V.MouseButtonDown = false;
            Desenare(0);
            return;
        }
    }
    V.MouseButtonDown = false;
    UpdateOverlays();
}

// --- range handles ---------------------------------------------------------------------------

QString frmSpectru::HorizontalValueText(float v) const
{
    if (V.TypeGrafic == SpectrumPlotKind::TimeSignal)
        return FormatNumber(v, 3) + QStringLiteral(" ") + SecondsText();
    if (FrequencyInHz())
        return FormatNumber(v, 1) + QStringLiteral(" ") + HzText();
    return FormatNumber(double(v) * 60, 0, true) + QStringLiteral(" ") + RpmText();
}

// Sets the text and its size together. PlaceVerticalGuide centres the label by its width, so this
// has to run first.
void frmSpectru::SetSplitterCaption(float value)
{
    OverlayLabel &l = D.Overlays.lblSplitter;
    l.Caption = HorizontalValueText(value);
    SizeLabel(l);
}

namespace {

// The vertical guide and its value label at horizontal limit `v`.
void PlaceVerticalGuide(SpectrumDrawing &s, float v, float lower, float pointerY, bool endHandle)
{
    const SpectrumPlotGeometry &g = s.Geometry;
    // With a left margin of 600, a distance of 20 Hz from the lower limit and 0.01 Hz per unit,
    // the guide stands at 2600. A scale of zero puts it on the left margin instead of dividing.
    double x = g.HzPerX != 0 ? g.MarginLeft + (v - lower) / g.HzPerX : g.MarginLeft;
    // Each handle is limited on its outer side, since a range end can be dragged to a value beyond
    // the shown range.
    if (endHandle && x > g.ScaleWidth - g.MarginRight)
        x = g.ScaleWidth - g.MarginRight;
    if (!endHandle && x < g.MarginLeft)
        x = g.MarginLeft;
    s.Overlays.lineSplitter = OverlayLine{true, x, g.MarginTop, x, g.ScaleHeight - g.MarginBottom, 0x000000, 1};
    OverlayLabel &l = s.Overlays.lblSplitter;
    l.Left = x - l.Width / 2;
    // The label floats a little above the pointer, and the two limits below keep it inside the
    // plot height.
    double top = g.MarginTop + pointerY - 1.2 * l.Height;
    if (top <= g.MarginTop)
        top = g.MarginTop;
    if (top >= g.ScaleHeight - g.MarginBottom - l.Height)
        top = g.ScaleHeight - g.MarginBottom - l.Height;
    l.Top = top;
    l.Visible = true;
}

} // namespace

// Keeps a dragged range end inside the span and 20 steps from the other end, snaps it to the
// line spacing (the time signal moves freely), keeps it as the pending value and shows it on
// the guide line and its label.
void frmSpectru::ShowRangeHandle(float v, float y, bool atEnd)
{
    // The snapping below divides by this step. BeginRangeHandleDrag refuses to start a drag unless
    // it is greater than zero.
    const float step = StepOfKind();
    if (atEnd) {
        // The distance to the other end is applied after the span limit, so it wins when the two
        // conflict.
        v = std::min(v, SpanOfKind());
        v = std::max(v, RangeStartRef() + 20 * step);
    } else {
        v = std::max(v, 0.0f);
        v = std::min(v, RangeEndRef() - 20 * step);
    }
    // Rounds down to a whole number of steps: 12.7 with a step of 0.5 becomes 12.5. The small
    // addition catches quotients such as 2.9999999, which would otherwise drop a full step.
    if (V.TypeGrafic != SpectrumPlotKind::TimeSignal)
        v = float(std::floor(double(v) / step + 1e-6) * step);
    (atEnd ? V.PendingEnd : V.PendingStart) = v;
    SetSplitterCaption(v);
    PlaceVerticalGuide(D, v, RangeStartRef(), y, atEnd);
}

// Starts the drag of the range start (handle 2) or end (3) where the plot is drawn.
void frmSpectru::BeginRangeHandleDrag(int handle, float x, float y)
{
    // Written as a negation so that a step that is not a number is refused along with zero and
    // negative ones.
    if (!D.Geometry.Drawn || !(StepOfKind() > 0))
        return;
    V.RangeDragActive = true;
    m_handleDrag = handle;
    const bool atEnd = handle == 3;
    // Showing the current limit also fills the pending value, so a release without any move writes
    // back a value from this drag and not one left from an earlier drag.
    ShowRangeHandle(atEnd ? RangeEndRef() : RangeStartRef(), y, atEnd);
    V.HandleDragStartX = x;
    UpdateOverlays();
}

// Ends the drag of the given handle (1 scale, 2 range start, 3 range end) and hides its guide;
// false when that handle is not being dragged.
bool frmSpectru::EndRangeHandleDrag(int handle)
{
    // A release for a handle that is not being dragged changes nothing, and the caller then skips
    // both the new value and the redraw.
    if (!V.RangeDragActive || m_handleDrag != handle)
        return false;
    D.Overlays.lineSplitter.Visible = false;
    D.Overlays.lblSplitter.Visible = false;
    V.RangeDragActive = false;
    m_handleDrag = 0;
    return true;
}

void frmSpectru::lblChEnd_MouseDown(float x, float y)
{
    BeginRangeHandleDrag(3, x, y);
}

// Shows the new upper limit while the handle is dragged. The stored range end stays as it is until
// release, so each move is measured from the press and not from the previous move.
void frmSpectru::lblChEnd_MouseMove(float x, float y)
{
    if (!V.RangeDragActive || m_handleDrag != 3)
        return;
    float d = Rounded(double(x) - V.HandleDragStartX);
    // Outward drags are squared to reach far values quickly. Ten pixels right are 150 units and
    // count as 22500, which at 0.01 Hz per unit adds 225 Hz; ten pixels left take off only 1.5 Hz.
    if (d >= 1)
        d = d * d;
    ShowRangeHandle(RangeEndRef() + D.Geometry.HzPerX * d, y, true);
    UpdateOverlays();
}

// The pending value becomes the range end only here, so the plot is redrawn once per drag.
void frmSpectru::lblChEnd_MouseUp()
{
    if (!EndRangeHandleDrag(3))
        return;
    RangeEndRef() = V.PendingEnd;
    Desenare(0);
}

void frmSpectru::lblChStart_MouseDown(float x, float y)
{
    BeginRangeHandleDrag(2, x, y);
}

void frmSpectru::lblChStart_MouseMove(float x, float y)
{
    if (!V.RangeDragActive || m_handleDrag != 2)
        return;
    float d = Rounded(double(x) - V.HandleDragStartX);
    // The mirror image of the upper handle: leftward moves are squared and keep their sign, so -15
    // becomes -225, while rightward moves stay linear.
    if (d < 0)
        d = -d * d;
    ShowRangeHandle(RangeStartRef() + D.Geometry.HzPerX * d, y, false);
    UpdateOverlays();
}

void frmSpectru::lblChStart_MouseUp()
{
    if (!EndRangeHandleDrag(2))
        return;
    RangeStartRef() = V.PendingStart;
    Desenare(0);
}

// Starts the drag of the amplitude scale. It differs from the other two handles in using a
// horizontal guide and in taking rounded scale values from NiceScaleMax, which also writes the
// label's caption.
void frmSpectru::lblChRange_MouseDown(float x, float y)
{
    if (!D.Geometry.Drawn)
        return;
    const SpectrumPlotGeometry &g = D.Geometry;
    V.RangeDragActive = true;
    m_handleDrag = 1;
    OverlayLabel &l = D.Overlays.lblSplitter;
    V.PendingRange = NiceScaleMax(FullScaleRef(), AmplitudeUnitOfKind(), &l.Caption);
    // The caption was just rewritten through the pointer, so the size must be taken again before
    // the label is placed.
    SizeLabel(l);
    const double guideY = std::clamp(double(g.MarginTop) + y, double(g.MarginTop), g.ScaleHeight - g.MarginBottom);
    D.Overlays.lineSplitter =
        OverlayLine{true, g.MarginLeft, guideY, g.ScaleWidth - g.MarginRight, guideY, 0x000000, 1};
    // The label stands left of the pointer and inside the plot. The inner maximum keeps the upper
    // bound from falling below the lower one when the label is wider than the plot, since
    // std::clamp requires ordered bounds.
    l.Left = std::clamp(double(g.MarginLeft) + x - l.Width, double(g.MarginLeft),
                        std::max(double(g.MarginLeft), g.ScaleWidth - g.MarginRight - l.Width));
    l.Top = guideY - l.Height / 2;
    l.Visible = true;
    V.HandleDragStartY = y;
    UpdateOverlays();
}

void frmSpectru::lblChRange_MouseMove(float x, float y)
{
    if (!V.RangeDragActive || m_handleDrag != 1)
        return;
    const SpectrumPlotGeometry &g = D.Geometry;
    const float d = Rounded(double(y) - V.HandleDragStartY);
    // A pointer dragged down by more than the plot height is ignored, and the last pending scale
    // stays.
    if (d > g.PlotHeight)
        return;
    const float full = FullScaleRef();
    float v = 0;
    if (d >= 0) {
        // Dragging down lowers the scale linearly: a full scale of 10 with 0.002 per unit and d =
        // 3000 gives 4.
        v = std::fabs(full - g.UnitsPerY * d);
    } else {
        v = std::fabs(full - g.UnitsPerY * d * d);
        if (v < full)
            v = full;
    }
    OverlayLabel &l = D.Overlays.lblSplitter;
    V.PendingRange = NiceScaleMax(v, AmplitudeUnitOfKind(), &l.Caption);
    SizeLabel(l);
    const double guideY = std::clamp(double(g.MarginTop) + y, double(g.MarginTop), g.ScaleHeight - g.MarginBottom);
    D.Overlays.lineSplitter.Y1 = D.Overlays.lineSplitter.Y2 = guideY;
    l.Left = std::clamp(double(g.MarginLeft) + x - l.Width, double(g.MarginLeft),
                        std::max(double(g.MarginLeft), g.ScaleWidth - g.MarginRight - l.Width));
    l.Top = guideY - l.Height / 2;
    UpdateOverlays();
}

void frmSpectru::lblChRange_MouseUp()
{
    if (!EndRangeHandleDrag(1))
        return;
    // The scale is marked as fixed for the shown kind before the redraw, so that the drawing
    // already finds the flag set.
    OfKind(V.TypeGrafic, V.TimeScaleFixed, V.EnvelopeScaleFixed, V.SpectrumScaleFixed) = true;
    FullScaleRef() = NiceScaleMax(V.PendingRange, AmplitudeUnitOfKind(), &D.Overlays.lblSplitter.Caption);
    Desenare(0);
    if (V.TypeGrafic == SpectrumPlotKind::Spectrum)
        RefreshListe();
}

// Shows the whole horizontal range again. Unlike the reset in the zoom palette it leaves the
// amplitude scale untouched.
void frmSpectru::imgFreqRange_Click()
{
    if (V.TypeGrafic < 1 || V.TypeGrafic > 3)
        return;
    RangeStartRef() = 0;
    RangeEndRef() = SpanOfKind();
    Desenare(0);
}

// --- legend labels -------------------------------------------------------------------------

QString frmSpectru::UnitMenuName() const
{
    if (V.TypeGrafic == SpectrumPlotKind::Envelope)
        return QStringLiteral("mnuEnvelopeUnit");
    return V.IsMetric ? QStringLiteral("mnuSpecUnitMM") : QStringLiteral("mnuSpectUnitIN");
}

namespace {

// Opens a menu that belongs to the main window at the pointer, and returns once it is closed.
// Without an opener, an owner window or a menu of that name nothing happens.
void PopUpMainMenu(const QString &name)
{
    WindowOpener *opener = TheWindowOpener();
    QObject *owner = opener != nullptr ? opener->OwnerWindow() : nullptr;
    if (owner == nullptr)
        return;
    if (auto *menu = owner->findChild<QMenu *>(name))
        menu->exec(QCursor::pos());
}

} // namespace

// A raw voltage record goes to the change-unit dialog; the other units open the menu of display
// units.
void frmSpectru::lblUnit_MouseDown()
{
    if (V.AlarmUnit == AlarmUnitKind::RawVoltage) {
        // The record is read again after the change-unit dialog gave it a new unit.
        if (UnitChangeDialog *dialog = TheService<UnitChangeDialog>()) {
            const QPointer<frmSpectru> self(this);
            dialog->ShowChangeUnit(R.SpectruID, this);
            if (!self.isNull())
                Reface_SpectruID();
        }
        return;
    }
    PopUpMainMenu(UnitMenuName());
}

void frmSpectru::lblAverage_MouseDown()
{
    PopUpMainMenu(QStringLiteral("mnuAverage"));
}

void frmSpectru::lblBC_DblClick()
{
    // The gauge shows the bearing condition against the direction's levels.
    if (BearingGauge *gauge = TheService<BearingGauge>()) {
        BearingGaugeReading reading;
        reading.Dang = double(R.OverallDg);
        reading.War = double(R.OverallWg);
        reading.CurValue = double(R.BC);
        // The gauge takes the speed per minute, so the value in Hz is multiplied by 60.
        reading.SpeedRef = double(V.CursorShaftSpeed) * 60;
        gauge->ShowBearingGauge(reading);
    }
    RemoveHoverFrame();
}

// Takes the frame away at once. Otherwise it would stay until the next move over the plot, and
// with another window opened on top that move may not come soon.
void frmSpectru::RemoveHoverFrame()
{
    if (!D.Overlays.HoverFrame.Visible)
        return;
    D.Overlays.HoverFrame.Visible = false;
    UpdateOverlays();
}

// The chart opens only for velocity readings on a spectrum or a time signal. Otherwise the
// double-click does nothing and the frame stays.
void frmSpectru::lblRMS_DblClick()
{
    if ((V.TypeGrafic == SpectrumPlotKind::Spectrum || V.TypeGrafic == SpectrumPlotKind::TimeSignal) &&
        V.AlarmUnit == AlarmUnitKind::Velocity) {
        if (SeverityChart *chart = TheService<SeverityChart>())
            chart->ShowSeverityChart();
        RemoveHoverFrame();
    }
}

// --- keys ------------------------------------------------------------------------------------

void frmSpectru::CancelPendingMark()
{
    switch (V.TypeGrafic) {
    case SpectrumPlotKind::Spectrum:
        V.SpectrumMarkStart = V.SpectrumMarkEnd = -1;
        break;
    case SpectrumPlotKind::TimeSignal:
        V.TimeMarkStart = V.TimeMarkEnd = -1;
        break;
    case SpectrumPlotKind::Envelope:
        V.EnvelopeMarkStart = V.EnvelopeMarkEnd = -1;
        break;
    default:
        break;
    }
    D.Overlays.lblCursorTS.Visible = false;
    for (OverlayLine &l : D.Overlays.LineTS)
        l.Visible = false;
    UpdateOverlays();
}

// Halves or doubles the shown range around the cursor, keeping the new range within 0 and the
// span. It works on the envelope fields for an envelope and on the spectrum fields otherwise.
void frmSpectru::ZoomAboutCursor(bool zoomIn)
{
    const bool envelope = V.TypeGrafic == SpectrumPlotKind::Envelope;
    const double c = Cursor();
    const double m = envelope ? V.EnvelopeSpan : V.SpectrumSpan;
    float &start = envelope ? V.EnvelopeStart : V.FStart;
    float &end = envelope ? V.EnvelopeEnd : V.FEnd;
    double a = 0, b = 0;
    bool change = true;
    if (zoomIn) {
        const double w = double(end) - start;
        // A range narrower than a thirtieth of the span is not narrowed further: with a span of
        // 3000 zooming in stops below 100.
        if (m / 30 > w) {
            change = false;
        } else {
            // A quarter of the width goes to each side, so the width halves. A range of 100 with
            // the cursor at 60 becomes 35 to 85. The integer division drops the remainder: 30
            // gives 7 to each side.
            const qint64 q = qint64(std::nearbyint(w)) / 4;
            a = c - double(q);
            b = c + double(q);
        }
    } else {
        const double w = 2 * (double(end) - start);
        // When doubling would exceed the span, the whole span is shown and the cursor position
        // plays no part.
        if (w > m) {
            a = 0;
            b = m;
        } else {
            const qint64 q = qint64(std::nearbyint(w)) / 2;
            a = c - double(q);
            b = c + double(q);
        }
    }
    if (change) {
        // A range that overhangs an edge is shifted, not cut, so its width is kept. With a span of
        // 1000, 930 to 1030 becomes 900 to 1000.
        if (b > m) {
            a -= b - m;
            b = m;
        } else if (a < 0) {
            b -= a;
            a = 0;
        }
        if (envelope)
            start = float(a);
        else
            setFStart(float(a));
        end = float(b);
    }
    Desenare(0);
    m_pic->setFocus();
}

// Passes a new shaft speed to the open windows of the same machine. Windows of the same measuring
// point take it as it is; other points are scaled by their own real speed, so a change from 25 to
// 26 Hz here turns a real speed of 50 Hz into 52.
void frmSpectru::ApplySpeedToMachineWindows(float speed)
{
    // The reference and both ids are copied first, because this window is among those the loop
    // changes.
    const float reference = V.RealShaftSpeed;
    const qint32 machine = R.MachID;
    const qint32 point = R.PointID;
    for (frmSpectru *w : OpenWindowsOf<frmSpectru>()) {
        if (w->MachID() != machine)
            continue;
        if (w->PointID() == point)
            w->setCursorShaftSpeed(speed);
        else if (reference != 0)
            w->setCursorShaftSpeed(w->RealShaftSpeed() * speed / reference);
        // With no reference speed the other points keep their speed.
    }
}

// Handles a key of the window in a fixed order: stop flag, zoom keys, then either cancelling a
// mark or acting like a click, and finally the arrows and digits. What the arrows do depends on
// IsZoom: they change the shaft speed when it is set and move the cursor otherwise.
void frmSpectru::Form_KeyDown(int keyCode, int shift)
{
    if (V.CommentHasFocus)
        return;
    if (keyCode == 27)
        V.ExportStop = true;
    const bool spectrumOrEnvelope =
        V.TypeGrafic == SpectrumPlotKind::Spectrum || V.TypeGrafic == SpectrumPlotKind::Envelope;
    // The zoom keys return before the click handling below, so they do not count as a click on the
    // plot.
    if ((keyCode == 122 || keyCode == 123) && spectrumOrEnvelope) {
        ZoomAboutCursor(keyCode == 122);
        return;
    }
    if (keyCode == 27)
        CancelPendingMark();
    else
        picSpectru_Click();
    // Only Ctrl alone counts, since Ctrl with Shift gives 3. During a drag the state stays as it
    // was at the press.
    if (!V.MouseButtonDown)
        V.CtrlKeyDown = shift == 2;
    V.LastShift = qint16(shift);
    const bool ctrl = (shift & 2) != 0;
    if (V.IsZoom) {
        float v = V.CursorShaftSpeed;
        // The step is 0.1 Hz, or 0.1 + 1.9 = 2 Hz with Ctrl held.
        const float amount = 0.1f + 0.1f * 19 * (ctrl ? 1 : 0);
        switch (keyCode) {
        case 37:
            v -= amount;
            break;
        case 39:
            v += amount;
            break;
        // Up and down leave the speed as it is but still run through the update below, while other
        // keys return without effect.
        case 38:
        case 40:
            break;
        default:
            return;
        }
        D.Overlays.lblCurShaftSpeed.Visible = true;
        D.Overlays.LineShaftSpeed.Visible = true;
        const QPointer<frmSpectru> self(this);
        ApplySpeedToMachineWindows(v);
        if (!self.isNull())
            RefreshListe();
        return;
    }
    const SpectrumPlotGeometry &g = D.Geometry;
    if (!g.Drawn)
        return; // nothing shown: no cursor to move
    float y = V.Y;
    float v = Cursor();
    // Up and down move the cursor by the height of its label. If the label has no size yet, 200
    // units are used.
    const float labelHeight = D.Overlays.lblCursor.Height > 0 ? float(D.Overlays.lblCursor.Height) : 200.0f;
    if (keyCode == 38) {
        y -= labelHeight;
    } else if (keyCode == 40) {
        y += labelHeight;
    } else if (keyCode == 37) {
        v = ChangeManualCursor(-1, ctrl);
    } else if (keyCode == 39) {
        v = ChangeManualCursor(1, ctrl);
    } else if ((keyCode >= 49 && keyCode <= 57) || (keyCode >= 97 && keyCode <= 105)) {
        // Digit n selects n + 1 times the shaft speed: at 25 Hz the key 3 goes to 100 Hz and 9 to
        // the tenth multiple. The digit 0 is handled below and gives the speed itself.
        const int digit = keyCode >= 97 ? keyCode - 96 : keyCode - 48;
        v = float(digit + 1) * V.CursorShaftSpeed;
    } else if (keyCode == 48 || keyCode == 96) {
        v = V.CursorShaftSpeed;
    } else {
        return;
    }
    // The height is held between the top and bottom margins, so repeated arrow keys cannot carry
    // the cursor out of the plot.
    if (y < g.MarginTop)
        y = g.MarginTop;
    if (y > g.ScaleHeight - g.MarginBottom)
        y = float(g.ScaleHeight - g.MarginBottom);
    LinkCursorToWindows(y, v);
}

// The release of any key ends the Ctrl state, not just the release of Ctrl, and hides the speed
// line that the arrow keys had shown.
void frmSpectru::Form_KeyUp(int /*keyCode*/, int shift)
{
    V.CtrlKeyDown = false;
    V.LastShift = qint16(shift);
    D.Overlays.lblCurShaftSpeed.Visible = false;
    D.Overlays.LineShaftSpeed.Visible = false;
    UpdateOverlays();
}

// --- Qt events ----------------------------------------------------------------------------------

bool frmSpectru::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_toolbar && event->type() == QEvent::LayoutRequest)
        BarHintsChanged();
    if (watched == m_comment) {
        if (event->type() == QEvent::FocusIn)
            V.CommentHasFocus = true;
        else if (event->type() == QEvent::FocusOut)
            V.CommentHasFocus = false;
    }
    if (watched == m_pic) {
        const SpectrumPlotGeometry &g = D.Geometry;
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *e = static_cast<QMouseEvent *>(event);
            const float x = float(e->position().x() * 15.0), y = float(e->position().y() * 15.0);
            const int button = ButtonCode(e->button());
            // Each plain press starts a new sequence. A double-click brings no second plain press,
            // so m_leftPressOnPlot stays false for its last release and no second click follows.
            m_inDoubleClick = false;
            m_leftPressOnPlot = false;
            int markLabel = -1;
            // The first mark label under the pointer wins. The labels are tested before everything
            // else, so where they overlap other elements they take the press.
            for (size_t i = 0; i < D.MarkLabels.size() && markLabel < 0; ++i) {
                if (D.MarkLabels[i].Rect.contains(QPointF(x, y)))
                    markLabel = int(i);
            }
            if (g.Drawn && markLabel >= 0) {
                const QRectF r = D.MarkLabels[size_t(markLabel)].Rect;
                lblCursorTS_T_MouseDown(markLabel, button, float(x - r.left()), float(y - r.top()));
            } else if (button == 1 && Hits(D.Overlays.imgSpeedUP, x, y)) {
                imgSpeed_MouseDown(true);
            } else if (button == 1 && Hits(D.Overlays.imgSpeedDN, x, y)) {
                imgSpeed_MouseDown(false);
            } else if (D.Overlays.lblEst.Visible &&
                       QRectF(D.Overlays.lblEst.Left, D.Overlays.lblEst.Top, D.Overlays.lblEst.Width,
                              D.Overlays.lblEst.Height)
                           .contains(QPointF(x, y))) {
                // The estimate (or the peak mark) goes until the cursor next shows it.
                D.Overlays.lblEst.Visible = D.Overlays.LineEst1.Visible = D.Overlays.LineEst2.Visible = false;
                UpdateOverlays();
            } else if (g.Drawn && g.lblChRange.Contains(x, y)) {
                lblChRange_MouseDown(float(x - g.lblChRange.Left), float(y - g.lblChRange.Top));
            } else if (g.Drawn && g.lblChStart.Contains(x, y)) {
                lblChStart_MouseDown(float(x - g.lblChStart.Left), float(y - g.lblChStart.Top));
            } else if (g.Drawn && g.lblChEnd.Contains(x, y)) {
                lblChEnd_MouseDown(float(x - g.lblChEnd.Left), float(y - g.lblChEnd.Top));
            } else if (g.Drawn && g.lblUnit.Contains(x, y)) {
                lblUnit_MouseDown();
            } else if (g.Drawn && g.lblAverage.Contains(x, y)) {
                lblAverage_MouseDown();
            } else if (g.Drawn && g.imgFreqRange.Contains(x, y) && button == 1) {
                // The range button works on release, so the press is only remembered here.
                m_freqRangePressed = true;
            } else {
                m_leftPressOnPlot = button == 1;
                picSpectru_MouseDown(button, ShiftMask(e->modifiers()), x, y);
            }
            return true;
        }
        case QEvent::MouseMove: {
            auto *e = static_cast<QMouseEvent *>(event);
            const float x = float(e->position().x() * 15.0), y = float(e->position().y() * 15.0);
            // During a handle drag the moves go to that handle alone, with positions measured from
            // the label as at the press. The labels stay put meanwhile, because the plot is
            // redrawn only on release.
            if (V.RangeDragActive) {
                if (m_handleDrag == 1)
                    lblChRange_MouseMove(float(x - g.lblChRange.Left), float(y - g.lblChRange.Top));
                else if (m_handleDrag == 2)
                    lblChStart_MouseMove(float(x - g.lblChStart.Left), float(y - g.lblChStart.Top));
                else if (m_handleDrag == 3)
                    lblChEnd_MouseMove(float(x - g.lblChEnd.Left), float(y - g.lblChEnd.Top));
            } else {
                picSpectru_MouseMove(ButtonMask(e->buttons()), ShiftMask(e->modifiers()), x, y);
            }
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto *e = static_cast<QMouseEvent *>(event);
            const float x = float(e->position().x() * 15.0), y = float(e->position().y() * 15.0);
            // The release of any button ends a handle drag, wherever the pointer is.
            if (V.RangeDragActive) {
                if (m_handleDrag == 1)
                    lblChRange_MouseUp();
                else if (m_handleDrag == 2)
                    lblChStart_MouseUp();
                else
                    lblChEnd_MouseUp();
                return true;
            }
            // A run of steps is recognised by its waiting timer or by the stop flag not being set.
            // It is checked before the plot's own release, which would otherwise treat this as the
            // end of a press on the plot.
            if (m_stepTimer != nullptr && (m_stepTimer->isActive() || !V.SpeedStepStop)) {
                imgSpeed_MouseUp();
                return true;
            }
            if (m_freqRangePressed) {
                m_freqRangePressed = false;
                // Releasing away from the button cancels the click, as with an ordinary push
                // button.
                if (g.imgFreqRange.Contains(x, y))
                    imgFreqRange_Click();
                return true;
            }
            const QPointer<frmSpectru> self(this);
            // The click is decided before the release handler runs, because that handler can
            // redraw the plot. The click itself must follow the release.
            const bool click = m_leftPressOnPlot && !m_inDoubleClick && e->button() == Qt::LeftButton;
            picSpectru_MouseUp(ButtonCode(e->button()), ShiftMask(e->modifiers()), x, y);
            if (!self.isNull() && click)
                picSpectru_Click();
            m_leftPressOnPlot = false;
            return true;
        }
        case QEvent::MouseButtonDblClick: {
            auto *e = static_cast<QMouseEvent *>(event);
            const float x = float(e->position().x() * 15.0), y = float(e->position().y() * 15.0);
            m_inDoubleClick = true;
            if (g.Drawn && g.lblBC.Contains(x, y))
                lblBC_DblClick();
            else if (g.Drawn && g.lblRMS.Contains(x, y))
                lblRMS_DblClick();
            else if (e->button() == Qt::LeftButton)
                picSpectru_DblClick();
            return true;
        }
        default:
            break;
        }
    }
    // The keys of the window itself; those of its controls come through the
    // keyboard preview.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && watched == this)
        WindowKey(static_cast<QKeyEvent *>(event));
    return QWidget::eventFilter(watched, event);
}

// Translates Qt keys to the codes Form_KeyDown and Form_KeyUp expect. Repeated releases of a held
// key are skipped, so the Ctrl state and the speed line last until the key is really let go.
bool frmSpectru::WindowKey(QKeyEvent *e)
{
    // The comment box keeps every key.
    if (!V.CommentHasFocus) {
        if (e->type() == QEvent::KeyPress)
            Form_KeyDown(VirtualKey(e), ShiftMask(e->modifiers()));
        else if (!e->isAutoRepeat())
            Form_KeyUp(VirtualKey(e), ShiftMask(e->modifiers()));
    }
    return true;
}
