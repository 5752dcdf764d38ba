// The trend window's cursors and pointer: the cursor moved by key and click and
// followed by the spectrum and the other trend windows, the value labels, the
// range caption and the alarm lines dragged and stored.

#include "trend/ui/frmtrend.h"
#include "trend/ui/frmtrend_parts.h"
#include "trend/ui/trendvaluereport.h"

#include "alarms/alarmstatus.h"
#include "alarms/ui/alarmband.h"
#include "common/formats.h"
#include "common/machinewindowsync.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/plotcanvas.h"
#include "common/usersettings.h"
#include "common/ui/warning.h"
#include "common/ui/picturebox.h"
#include "common/ui/windowregistry.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/dbresult.h"
#include "database/hierarchyrecords.h"
#include "database/measurementlatest.h"
#include "database/trendseries.h"
#include "spectrum/ui/frmspectru.h"
#include "trend/ui/trendcursorparts.h"
#include "trend/ui/trendwindows.h"
#include "trend/ui/trendwindowsource.h"
#include "trend/ui/waterfallplot.h"

#include <QApplication>
#include <QKeyEvent>

#include <cmath>

using namespace trend_window_detail;

namespace {

// Followers of a click or press on plot i (plot numbers), and of a key.
constexpr quint8 kClickFollowers[3][2] = {{3, 2}, {3, 1}, {1, 2}};
// A row holds the two plots other than plot index + 1: row 1 belongs to plot 2 and names plots 1
// and 3. Rows are indexed from 0, but the entries count from 1, as PutCursorOnDate takes them.
constexpr quint8 kKeyFollowers[3][2] = {{3, 2}, {1, 3}, {1, 2}};

} // namespace

// ------------------------------------------------------------------ cursors

void frmTrend::PutCursor(int index, qint16 &pozdata, bool full)
{
    // Measurements are numbered from 1, so a position of 0 or less means no position. A full call
    // with such a position moves nothing, yet still takes the date of the cursor already placed
    // and lets the spectrum follow it.
    if (!HasData(index))
        return;
    if (!full && pozdata <= 0)
        return;
    const qint32 count = Count(index);
    if (pozdata > 0) {
        // The caller's variable is clamped in place: with 120 measurements, a key step to 121
        // comes back as 120. The bound 32767 keeps the count within a qint16.
        if (pozdata >= count)
            pozdata = qint16(std::min(count, 32767));
        if (pozdata > 0) {
            // The cursor is a line of the overlay over the kept plot: only the
            // columns it leaves and reaches are painted again.
            PictureBox *pic = m_pic[size_t(index)];
            const TrendPlotGeometry &g = S.Geometry[size_t(index)];
            // The old column must be marked before CursorIndex is overwritten, because its place
            // is worked out from the old index.
            if (S.CursorVisible[size_t(index)] && CursorIndex(index) > 0 && CursorIndex(index) != pozdata)
                pic->updateOverlayColumn(TrendSlotX(g, CursorIndex(index)));
            CursorIndex(index) = pozdata;
            S.CursorVisible[size_t(index)] = true;
            pic->updateOverlayColumn(TrendSlotX(g, pozdata));
        }
    }
    // The stored cursor is read here, not the argument, so a call without a position works too. If
    // it lies outside 1 to count, the date and record stay as they were.
    const qint16 k = CursorIndex(index);
    if (k > 0 && k <= count) {
        const TrendPoint &p = Points(index)[size_t(k)];
        // These two values steer all that follows: FollowSpectrum loads CursorDataID, while the
        // sibling plots, the other trend windows and the notepad go by CursorDateValue.
        S.CursorDateValue = p.MeasDate;
        S.CursorDataID = p.DataID;
    }
    // While an arrow key is held, no spectrum is loaded at the single steps. Form_KeyUp clears the
    // flag and places the cursor once more, which loads the spectrum for the final position.
    if (full && !S.ArrowKeyHeld)
        FollowSpectrum(index);
}

// The three full forms also make the linked spectrum windows load the measurement. Index 0 is the
// overall plot, 1 bearing condition, 2 envelope.
void frmTrend::PutCursorRMS(qint16 &pozdata) { PutCursor(0, pozdata, true); }
void frmTrend::PutCursorBC(qint16 &pozdata) { PutCursor(1, pozdata, true); }
void frmTrend::PutCursorENV(qint16 &pozdata) { PutCursor(2, pozdata, true); }
// The Only forms move the cursor and the stored date but leave the spectrum windows alone, and
// they do nothing at all for a position of 0 or less.
void frmTrend::PutCursorRMSOnly(qint16 &pozdata) { PutCursor(0, pozdata, false); }
void frmTrend::PutCursorBCOnly(qint16 &pozdata) { PutCursor(1, pozdata, false); }
void frmTrend::PutCursorENVOnly(qint16 &pozdata) { PutCursor(2, pozdata, false); }

// Moves one plot's cursor to the measurement nearest to a date, as a follower. PutCursor stores
// the follower's own date and record, so both are kept and put back. Otherwise a click on day 10
// in plot 1, whose nearest neighbour in plot 3 is day 12, would send day 12 on to plot 2 and to
// the other windows.
void frmTrend::PutCursorOnDate(quint8 GraphType, double vNewCursorDate)
{
    const double keptDate = S.CursorDateValue;
    const qint32 keptId = S.CursorDataID;
    if (GraphType >= 1 && GraphType <= 3) {
        const int index = GraphType - 1;
        qint16 position = qint16(std::min(Count(index), 32767));
        if (HasData(index))
            position = qint16(NearestDateIndex(Points(index), Count(index), vNewCursorDate));
        // Not a full call: the spectrum belongs to the plot the user moved, not to its followers.
        PutCursor(index, position, false);
    }
    S.CursorDateValue = keptDate;
    S.CursorDataID = keptId;
}

void frmTrend::FollowSpectrum(int index)
{
    ForLinkedSpectrumWindows([&](frmSpectru *w) {
        // The envelope trend shows the envelope spectrum; the others the spectrum, or its time signal when shown.
        quint8 kind = SpectrumPlotKind::Envelope;
        // Only the two non-envelope plots ask the window what it shows; a window showing any other
        // kind than the time signal is turned to the spectrum.
        if (index != 2)
            kind = w->TypeGrafic() == SpectrumPlotKind::TimeSignal ? SpectrumPlotKind::TimeSignal
                                                                  : SpectrumPlotKind::Spectrum;
        w->Load(kind, S.CursorDataID);
    });
}

void frmTrend::ForLinkedSpectrumWindows(const std::function<void(frmSpectru *)> &apply) const
{
    // At most one quick-view spectrum window is served, the first found among the open windows.
    // The paired window is looked up separately, under its own flag.
    if (S.IsQuickView) {
        for (frmSpectru *w : OpenWindowsOf<frmSpectru>()) {
            if (w->IsQuickView()) {
                apply(w);
                break;
            }
        }
    }
    if (S.IsTrendSpectrum) {
        // The cast gives null both when there is no paired window and when it is of another class,
        // so apply gets a real spectrum window.
        if (auto *w = qobject_cast<frmSpectru *>(PairedSpectrumWindow()))
            apply(w);
    }
}

void frmTrend::FollowOthers(int index)
{
    // The window's own plots come first, then the other trend windows, then the machine's other
    // windows. This relies on PutCursorOnDate leaving CursorDateValue at the date of the plot that
    // was clicked.
    for (quint8 plot : kClickFollowers[index])
        PutCursorOnDate(plot, S.CursorDateValue);
    SincroTrends();
    SincroPlot();
    Refresh_Notepad();
}

// Calls apply for the other open trend windows that the link level reaches from self, provided the
// stored switch is on. Events run between two windows, so any of them, self included, can close
// during the loop.
static void SyncOtherTrends(frmTrend *self, const FlagKey &switchKey, const std::function<void(frmTrend *)> &apply)
{
    // With no other trend window open there is nothing to follow: the stored
    // switch and link level are read only when there is.
    bool others = false;
    for (QWidget *w : OpenWindows()) {
        auto *t = qobject_cast<frmTrend *>(w);
        if (t != nullptr && t != self && !IsUnloaded(t)) {
            others = true;
            break;
        }
    }
    if (!others)
        return;
    const UserSettings &settings = UserSettings::Instance();
    // The link level is refreshed ahead of the switch test, so it is up to date even where the
    // switch is off.
    TrendLinkLevel = settings.Get(UserKey::TrendLinkLevel);
    if (!settings.Get(switchKey))
        return;
    ToolWindowRefreshEnabled = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The loop walks a copy of weak pointers, because events handled in it may close windows and
    // change the list of open ones.
    QList<QPointer<QWidget>> windows;
    for (QWidget *w : OpenWindows())
        windows.append(w);
    QPointer<frmTrend> me(self);
    for (const QPointer<QWidget> &w : windows) {
        QCoreApplication::processEvents();
        // Leaves by break, not return: the override cursor and the refresh flag set above must be
        // put back even when this window is gone. From here on self may be used, as nothing else
        // runs events before the next check.
        if (!me)
            break;
        // A window destroyed in the meantime gives null here; IsUnloaded sorts out one that is
        // closed but whose object still exists.
        auto *t = qobject_cast<frmTrend *>(w.data());
        if (!t || t == self || IsUnloaded(t)
            || !LinkLevelReaches(self->MachineID(), self->PointID(), t->MachineID(), t->PointID()))
            continue;
        apply(t);
    }
    QApplication::restoreOverrideCursor();
    ToolWindowRefreshEnabled = true;
}

void frmTrend::SincroTrends()
{
    // The date is taken once by value, so the windows all get the same one even if an event
    // handled between two of them moves this cursor.
    const double date = S.CursorDateValue;
    SyncOtherTrends(this, UserKey::TrendSincroCursor, [date](frmTrend *t) { t->setCursorDate(date); });
}

void frmTrend::SincroPlot()
{
    const quint8 active = S.GraphActive;
    SyncOtherTrends(this, UserKey::TrendSincroPlot, [active](frmTrend *t) { t->setGraphActive(active); });
}

void frmTrend::Refresh_Notepad()
{
    // One loaded series is enough; with none, the machine's other windows are left where they are.
    if (S.OverallHasData || S.BCHasData || S.EnvelopeHasData)
        SyncMachineWindows(S.MachineID, S.CursorDateValue);
}

void frmTrend::Form_KeyDown(int keyCode, int)
{
    if (S.WaterfallShown) {
        WaterfallKeyDown(keyCode); // the waterfall pane takes the keys
        return;
    }
    if (keyCode != 37 && keyCode != 39)
        return;
    if (S.GraphActive < 1 || S.GraphActive > 3)
        return;
    const int index = S.GraphActive - 1;
    // Set before PutCursor, which then leaves the spectrum alone. The other trend windows and the
    // notepad also wait for Form_KeyUp, so a held key moves only the cursors of this window.
    S.ArrowKeyHeld = true;
    // Key 37 steps back and 39 forward. At measurement 1, key 37 stays on 1; on the last one, 39
    // steps one too far and PutCursor brings it back. With no cursor yet (0), 39 places it on 1.
    qint16 cursor = CursorIndex(index);
    if (HasData(index)) {
        if (keyCode == 37 && cursor > 1)
            --cursor;
        else if (keyCode == 39 && cursor < 32767)
            ++cursor;
    }
    PutCursor(index, cursor, true);
    for (quint8 plot : kKeyFollowers[index])
        PutCursorOnDate(plot, S.CursorDateValue);
}

void frmTrend::Form_KeyUp(int keyCode, int)
{
    // Cleared before the key test, so the release of any key ends the held state, and PutCursor
    // below is free to load the spectrum.
    S.ArrowKeyHeld = false;
    if (keyCode != 37 && keyCode != 39)
        return;
    if (S.GraphActive < 1 || S.GraphActive > 3)
        return;
    const int index = S.GraphActive - 1;
    // The position is the one the last key press reached. Placing it again does not move the
    // cursor; it loads the spectrum that was held back.
    qint16 cursor = CursorIndex(index);
    PutCursor(index, cursor, true);
    for (quint8 plot : kKeyFollowers[index])
        PutCursorOnDate(plot, S.CursorDateValue);
    // Done once at the release, however many steps the held key made, since each call may visit
    // all open windows.
    SincroTrends();
    SincroPlot();
    Refresh_Notepad();
}

// Tells whether the key was taken. Releases are taken whatever the key; presses only for the codes
// 37 to 40. Of these, 38 and 40 have an effect only while the waterfall pane is shown, as
// Form_KeyDown ignores them for the plots.
bool frmTrend::TrendKey(QKeyEvent *event)
{
    if (event->type() == QEvent::KeyRelease) {
        // X11 delivers a held key as release/press pairs: only the real release counts.
        if (!event->isAutoRepeat())
            Form_KeyUp(WindowsKey(event->key()), ShiftMask(event->modifiers()));
        return true;
    }
    const int key = WindowsKey(event->key());
    if (key < 37 || key > 40)
        return false;
    Form_KeyDown(key, ShiftMask(event->modifiers()));
    return true;
}

void frmTrend::keyPressEvent(QKeyEvent *event)
{
    if (TrendKey(event))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void frmTrend::keyReleaseEvent(QKeyEvent *event)
{
    TrendKey(event);
    event->accept();
}

// ------------------------------------------------------------------ mouse

int frmTrend::MarkerAt(int index, double x, double y) const
{
    // Gives the number of the measurement whose painted marker holds the point, or 0 for none. The
    // search runs from the last marker down, so where markers overlap the later measurement wins.
    // Slot 0 is not searched, as measurements count from 1.
    const TrendPlotResult &r = S.Painted[size_t(index)];
    for (int k = int(r.Markers.size()) - 1; k >= 1; --k) {
        const QRectF &m = r.Markers[size_t(k)];
        if (!m.isEmpty() && m.contains(x, y))
            return k <= Count(index) ? k : 0;
    }
    return 0;
}

void frmTrend::lblVal_MouseMove(int index, int k)
{
    // Expects k to be a number that MarkerAt found, because k also indexes the painted markers
    // further down.
    if (k < 1 || k > Count(index))
        return;
    const TrendPoint &p = Points(index)[size_t(k)];
    struct SeriesName { qint32 message; const char *english; };
    static const SeriesName names[3] = {{81, "Overall"}, {248, "Bearing Condition Value"}, {193, "Envelope"}};
    const QString unit = index == 0 ? S.OverallUnitText : index == 1 ? QStringLiteral("g") : EnvelopeUnitText();
    QString text = TrendLongDate(p.MeasDate) + QLatin1Char(' ') + TrendLongTime(p.MeasDate) + QStringLiteral("\r\n") +
                   GetMessageText(QString::fromLatin1(names[index].english), names[index].message) + QStringLiteral(" = ") +
                   FormatValueFine(p.Value, FullScale(index)) + QLatin1Char(' ') + unit;
    if (p.Baseline)
        text += QStringLiteral("\r\n") + GetMessageText(QStringLiteral("BaseLine"), 235);
    // A text that is not empty is what makes the tip count as shown; picTrend_MouseMove clears it
    // again.
    S.lblCursor[size_t(index)] = text;
    const QRectF m = S.Painted[size_t(index)].Markers[size_t(k)];
    // The tip box of the overlay: text size plus its border.
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(7.5);
    const QFontMetricsF fm(f);
    const QRectF box = fm.boundingRect(QRectF(0, 0, 10000, 10000), 0, text);
    // Plot coordinates are twips, 15 to a pixel. A text of 80 by 24 pixels needs 80 * 15 + 60 =
    // 1260 by 24 * 15 + 30 = 390.
    const double w = box.width() * 15 + 60, h = box.height() * 15 + 30;
    double left = m.right() + 100, top = m.bottom() + 100;
    const TrendPlotGeometry &g = S.Geometry[size_t(index)];
    // The tip opens below and to the right of the marker and is pushed back where it would cross
    // an edge: with g.W 6000 and a tip 1260 wide, a left of 5000 becomes 4740.
    if (top + h >= g.H)
        top = g.H - h;
    if (left + w >= g.W)
        left = g.W - w;
    S.lblCursorPos[size_t(index)] = QPointF(left, top);
    m_pic[size_t(index)]->update();
}

void frmTrend::lblVal_Click(int index, int k)
{
    // The frame of the active plot is painted again where the plot in front changes.
    if (S.GraphActive != index + 1)
        ActivatePlot(quint8(index + 1));
    // The marker's own number is used, not the slot under the pointer, so a click on a marker
    // always picks the measurement whose tip was shown.
    qint16 position = qint16(k);
    PutCursor(index, position, true);
    FollowOthers(index);
}

void frmTrend::picTrend_MouseDown(int index, int button, int, double x, double)
{
    if (button == 1) {
        // The plot is made active before FollowOthers, since SincroPlot there passes the active
        // plot on to the other trend windows.
        ActivatePlot(quint8(index + 1));
        // The measurement whose slot holds the pointer: the nearest one.
        qint16 position = qint16(TrendIndexAtX(S.Geometry[size_t(index)], x, Count(index)));
        PutCursor(index, position, true);
        FollowOthers(index);
    } else if (button == 2) {
        ShowPopup();
    }
}

void frmTrend::picTrend_MouseMove(int index, int, int, double, double)
{
    // The test spares a repaint at each pointer move while no tip is shown.
    if (!S.lblCursor[size_t(index)].isEmpty()) {
        S.lblCursor[size_t(index)].clear();
        m_pic[size_t(index)]->update();
    }
}

void frmTrend::picTrend_DblClick(int)
{
    // Toggles between 2, maximized, and 0, normal: 0 and 1 become 2, 2 becomes 0, and any other
    // value stays. In a quick view the value changes too, but the window keeps its size.
    S.ToggledWindowState = (S.ToggledWindowState == 0 || S.ToggledWindowState == 1) ? 2
                           : S.ToggledWindowState == 2                             ? 0
                                                                                   : S.ToggledWindowState;
    if (!S.IsQuickView) {
        // The state is set on the parent, where there is one, because that is the frame around
        // this widget.
        QWidget *frame = parentWidget() ? parentWidget() : this;
        if (S.ToggledWindowState == 2)
            frame->setWindowState(frame->windowState() | Qt::WindowMaximized);
        else if (S.ToggledWindowState == 0)
            frame->setWindowState(frame->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    }
    if (S.GraphActive < 1 || S.GraphActive > 3)
        return;
    const int index = S.GraphActive - 1;
    static const QString pressUnits[2] = {QStringLiteral("g"), QStringLiteral("gE")};
    const QString unit = index == 0 ? S.OverallUnitText : pressUnits[index - 1];
    // Fits the scale to the largest value of the active series again, which also replaces a range
    // set by dragging. NiceScaleMax writes the matching caption; the plot is drawn again only if
    // the scale really changes.
    const float a = NiceScaleMax(SeriesMax(index), unit, &S.lblSplitter[size_t(index)]);
    if (a != FullScale(index)) {
        FullScale(index) = a;
        DrawPlot(index, 0);
    }
}

void frmTrend::PlaceRangeCaption(int index, double x, double y)
{
    const TrendPlotGeometry &g = S.Geometry[size_t(index)];
    // y counts from the top of the plot area, and the line is held inside that area. With T 300,
    // ScaleHeight 4000 and Bm 500, a y of 3400 gives 3700, which is cut to 3500.
    double y1 = g.T + y;
    if (y1 < g.T)
        y1 = g.T;
    if (y1 > g.ScaleHeight - g.Bm)
        y1 = g.ScaleHeight - g.Bm;
    S.RangeLineY[size_t(index)] = y1;
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(7.5);
    const QFontMetricsF fm(f);
    const double w = fm.horizontalAdvance(S.lblSplitter[size_t(index)]) * 15 + 60;
    const double h = fm.height() * 15 + 30;
    // The caption ends at the pointer. Near the left edge it is held at the plot's left side, and
    // at the far right its end stops at the right margin.
    double left = x + g.L - w;
    if (left < g.L)
        left = g.L;
    else if (left > g.ScaleWidth - g.R - w)
        left = g.ScaleWidth - g.R - w;
    m_rangeCaptionPos[index] = QPointF(left, y1 - h / 2);
    m_pic[size_t(index)]->update();
}

void frmTrend::lblChRange_MouseDown(int index, int, int, double x, double y)
{
    S.RangeDragging[size_t(index)] = true;
    ActivatePlot(quint8(index + 1));
    static const QString pressUnits[2] = {QStringLiteral("g"), QStringLiteral("gE")};
    const QString unit = index == 0 ? S.OverallUnitText : pressUnits[index - 1];
    // Even a press without a move leaves a valid pending range, the present scale rounded, for
    // lblChRange_MouseUp to compare.
    S.RangePending[size_t(index)] = NiceScaleMax(FullScale(index), unit, &S.lblSplitter[size_t(index)]);
    PlaceRangeCaption(index, x, y);
    S.RangeStartY[size_t(index)] = float(y);
}

void frmTrend::lblChRange_MouseMove(int index, int, int, double x, double y)
{
    if (!S.RangeDragging[size_t(index)])
        return;
    ActivatePlot(quint8(index + 1));
    // The travel since the press, positive downwards. Where it exceeds the plot height the move is
    // dropped and the last pending range stays.
    const qint32 d = qint32(std::nearbyint(y - S.RangeStartY[size_t(index)]));
    const TrendPlotGeometry &g = S.Geometry[size_t(index)];
    if (d > g.H)
        return;
    // Worked out from the scale in force, which does not change during the drag, and not from the
    // last pending one. So the moves do not add up, and going back to the start gives the starting
    // range again.
    const float raw = RangeDragRaw(FullScale(index), g.YScale, d);
    const QString unit = index == 0 ? S.OverallUnitText : index == 1 ? QStringLiteral("g") : EnvelopeUnitText();
    S.RangePending[size_t(index)] = NiceScaleMax(raw, unit, &S.lblSplitter[size_t(index)]);
    PlaceRangeCaption(index, x, y);
}

void frmTrend::lblChRange_MouseUp(int index, int, int, double, double)
{
    if (!S.RangeDragging[size_t(index)])
        return;
    ActivatePlot(quint8(index + 1));
    S.RangeDragging[size_t(index)] = false;
    m_pic[size_t(index)]->update();
    // Only the release applies the range and draws the plot; the moves before it changed no more
    // than the caption and the line.
    if (FullScale(index) != S.RangePending[size_t(index)]) {
        FullScale(index) = S.RangePending[size_t(index)];
        DrawPlot(index, 0);
    }
}

// ------------------------------------------------------------------ alarm lines

double frmTrend::AlarmHandleTop(int index, bool danger) const
{
    const TrendPlotGeometry &g = S.Geometry[size_t(index)];
    // The edited level is used, so the handle follows a drag before it is applied. The cast is
    // there because LevelEdit hands out a writable reference; nothing is written here.
    const float level = const_cast<frmTrend *>(this)->LevelEdit(index, danger ? 1 : 0);
    return TrendLevelY(g, level);
}

void frmTrend::PlaceAlarmCaption(int index, int line, double x)
{
    const TrendPlotGeometry &g = S.Geometry[size_t(index)];
    // Caption widths in twips, by line: 1 is the danger line, 0 the other. The caption is 255
    // high, and half of that, 127.5, centres it on the line.
    const double w = line == 0 ? 945 : 1005;
    double left = g.L + x - w;
    if (left < g.L)
        left = g.L;
    else if (left > g.ScaleWidth - g.R - w)
        left = g.ScaleWidth - g.R - w;
    m_alarmCaptionPos[index] = QPointF(left, S.AlarmLineY[size_t(index)][size_t(line)] - 255.0 / 2);
    // Only the overall plot has a unit to choose; the other two use kind 1 and a fixed suffix.
    const int kind = index == 0 ? S.AlarmUnit : 1;
    static const QString suffixes[2] = {QStringLiteral(" g"), QStringLiteral(" gE")};
    const QString suffix = index == 0 ? QLatin1Char(' ') + S.OverallUnitText : suffixes[index - 1];
    S.AlarmCaption[size_t(index)] = FormatAlarmLabel(LevelEdit(index, line), kind, S.UnitSystem) + suffix;
    m_pic[size_t(index)]->update();
}

void frmTrend::lblChAlarm_MouseDown(int index, bool danger, int, int, double x, double)
{
    const int line = danger ? 1 : 0;
    S.AlarmDragging[size_t(index)][size_t(line)] = true;
    ActivatePlot(quint8(index + 1));
    // Level is the value in force, LevelEdit the one being dragged. Each drag starts from the
    // value in force.
    LevelEdit(index, line) = Level(index, line);
    S.AlarmLineY[size_t(index)][size_t(line)] = TrendLevelY(S.Geometry[size_t(index)], Level(index, line));
    PlaceAlarmCaption(index, line, x);
}

void frmTrend::lblChAlarm_MouseMove(int index, bool danger, int, int, double x, double y)
{
    const int line = danger ? 1 : 0;
    if (!S.AlarmDragging[size_t(index)][size_t(line)])
        return;
    ActivatePlot(quint8(index + 1));
    const TrendPlotGeometry &g = S.Geometry[size_t(index)];
    // y counts from where the line stood at the press, as Level is unchanged until the release: a
    // line at 2000 and a y of -150 give 1850.
    const double candidate = TrendLevelY(g, Level(index, line)) + y;
    const float other = Level(index, 1 - line);
    const double placed = AlarmDragY(!danger, candidate, TrendLevelY(g, other), AlarmLevelIsSet(other), g);
    S.AlarmLineY[size_t(index)][size_t(line)] = placed;
    // The level is read back from the placed position, not from the pointer, so the line and its
    // caption agree where AlarmDragY has held the line back.
    LevelEdit(index, line) = TrendLevelAtY(g, placed);
    PlaceAlarmCaption(index, line, x);
}

void frmTrend::lblChAlarm_MouseUp(int index, bool danger, int, int, double, double)
{
    const int line = danger ? 1 : 0;
    if (!S.AlarmDragging[size_t(index)][size_t(line)])
        return;
    ActivatePlot(quint8(index + 1));
    S.AlarmDragging[size_t(index)][size_t(line)] = false;
    m_pic[size_t(index)]->update();
    // A click without a change ends here. Otherwise the new level counts in this window only,
    // until UpdateAlarm writes it to the database.
    if (LevelEdit(index, line) == Level(index, line))
        return;
    Level(index, line) = LevelEdit(index, line);
    DrawPlot(index, 0);
    m_buttons[8]->setEnabled(true);
    m_buttons[8]->setVisible(true);
}

bool frmTrend::UpdateAlarm()
{
    // The whole edited set is taken over, not just the line dragged last, and converted from the
    // display units before it is stored.
    S.Levels = S.LevelsEdit;
    const AlarmLevels stored = AlarmLevelsStored(S.Levels, S.Units());
    DbConnection &db = *CurrentDatabase.Connection;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Starts as a valid result holding false. A closed or read-only database therefore ends in the
    // plain warning, while a failed write also has an error text to add.
    DbResult<bool> written = false;
    if (db.IsOpen() && !CurrentDatabase.IsReadOnly)
        written = SaveDirectionAlarmLimits(db, S.DirectionID, stored);
    QApplication::restoreOverrideCursor();
    const bool saved = written && *written;
    if (saved) {
        // The status is marked stale before the band is refreshed, so that the band does not show
        // the state under the old limits.
        MarkAlarmStatusStale(db);
        RefreshAlarmStatusBand(db);
    } else {
        QString text = GetMessageText(QStringLiteral("The alarm levels could not be saved."), 13008);
        if (!written)
            text += QLatin1Char('\n') + DbErrorText(written.Error());
        Warn(this, text);
    }
    return saved;
}
