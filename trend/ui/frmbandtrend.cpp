/*
 * Computes and draws the trend of one frequency band in a child window, and lets the user pick a
 * measurement on it with mouse or keys. The plain setters fill the request, then RefreshDraw
 * queries the series, rates each value against the alarm levels and has DrawGraph paint it into
 * the picture's image. That paint also yields the geometry and marker boxes, which PutCursor and
 * PictureMouse need to turn slots into positions and back, so drawing must come before cursor
 * work. Positions count from 1 for the newest measurement, cursor slots from 0, so slot s reads
 * Points[s + 1]. Reports render the same series again off-screen, and a registered command and a
 * pane factory create the windows.
 */
#include "trend/ui/frmbandtrend.h"

#include "common/programsettings.h"
#include "common/commandbarcontrol.h"
#include "common/alarmlevels.h"
#include "common/formats.h"
#include "common/inisettings.h"
#include "common/machinewindowsync.h"
#include "common/messages.h"
#include "common/plotcanvas.h"
#include "common/ui/keypreview.h"
#include "common/ui/warning.h"
#include "common/ui/windowregistry.h"
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/hierarchyrecords.h"
#include "database/measurementcommon.h"
#include "reports/reportdocument.h"
#include "spectrum/bandreference.h"
#include "spectrum/ui/frmspectru.h"
#include "trend/bandreports.h"
#include "trend/trendplot.h"
#include "trend/ui/frmbandlist.h"
#include "trend/ui/frmselcolor.h"
#include "trend/ui/trendcursorparts.h"
#include "trend/ui/trendwindows.h"
#include "common/programicons.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryFile>
#include <QToolButton>
#include <QToolTip>
#include <QFile>
#include <QIcon>
#include <QPolygonF>

#include <cmath>

namespace {

// Turns the report's printable width from twips into pixels: 9000 twips give 600 pixels.
constexpr double TwipsPerPixel = 15.0;

QString BandtrendCaption()
{
    return GetMessageText(QStringLiteral("Band Trend"), 10002);
}

} // namespace

frmBandTrend::frmBandTrend(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmBandTrend"));
    RegisterOpenWindow(this);
    setWindowTitle(BandtrendCaption());
    setFocusPolicy(Qt::StrongFocus);
    // The array order is fixed: SetColour, PlotInput and the colour properties of the class
    // address the same indices 0 to 5.
    const UserSettings &s = UserSettings::Instance();
    using namespace UserKey;
    m_colours[0] = s.Get(BandTrendColorTrendRMS);
    m_colours[1] = s.Get(BandTrendColorTrendBack);
    m_colours[2] = s.Get(BandTrendColorAxisBack);
    m_colours[3] = s.Get(BandTrendColorAxisFont);
    m_colours[4] = s.Get(BandTrendColorGrid);
    m_colours[5] = s.Get(BandTrendColorCursor);
    m_reportButton = new QToolButton(this);
    m_reportButton->setIcon(ProgramIcon(QStringLiteral("x-office-document")));
    m_reportButton->setToolTip(GetMessageText(QStringLiteral("Send to RTF Editor"), 9519));
    // Stays off until DrawGraph has a finished plot to send.
    m_reportButton->setEnabled(false);
    connect(m_reportButton, &QToolButton::clicked, this, [this] { Send2WordReport(); });
    picDraw = new TrendCursorPicture(this);
    picDraw->Mouse = [this](Qt::MouseButtons buttons, double x, double y, bool press, Qt::MouseButton button) {
        PictureMouse(buttons, x, y, press, button);
    };
    // The picture keeps its own copy of the cursor colour, because the cursor is not part of the
    // painted plot. SetColour has to keep the two in step.
    picDraw->CursorColour = m_colours[5];
    picDraw->hide();
    lblCursor = NewTrendReadout(picDraw);
    // A third of the main window's height, about half its width.
    const QSize area = MainClientSize();
    resize(int(0.48 * area.width()), area.height() / 3);
    // The arrow keys move the cursor whichever control has the focus.
    KeyPreview::Install(this, [this](QKeyEvent *key) { return key->type() == QEvent::KeyPress && CursorKey(key->key()); });
}

QWidget *frmBandTrend::Picture() const
{
    return picDraw;
}

QImage frmBandTrend::PlotImage() const
{
    return picDraw->Plot;
}

// Colours 0 to 4 are painted into the plot image and need a full redraw, which also moves the
// cursor back to the newest measurement. Index 5, the cursor, needs a repaint of the picture and
// leaves the cursor where it is. The index is not checked, so it must lie in 0 to 5.
void frmBandTrend::SetColour(int index, quint32 colour)
{
    m_colours[index] = colour;
    picDraw->CursorColour = m_colours[5];
    if (index != 5)
        DrawGraph();
    else
        picDraw->update();
}

// The redraw ends in PutCursor(0), so switching the grid also returns the cursor to the newest
// measurement.
void frmBandTrend::setShowGrid(bool on)
{
    m_showGrid = on;
    DrawGraph();
}

void frmBandTrend::setShowAlarm(bool on)
{
    m_showAlarm = on;
    DrawGraph();
}

void frmBandTrend::setHideGraph(bool on)
{
    // Passing false does nothing; the plot comes back through DrawGraph. Passing true drops the
    // image but keeps the series, the geometry and the slot count.
    if (!on)
        return;
    picDraw->hide();
    picDraw->Plot = QImage();
}

void frmBandTrend::TrendCaption()
{
    DirectionPath path;
    DbConnection *db = CurrentDatabase.Connection.get();
    // If the lookup fails, the path read last stays in place. Besides the caption, m_path supplies
    // the report's location and the machine that Refresh_Notepad synchronises.
    if (db != nullptr && m_request.DirectionID != 0 && GetDirectionPath(*db, m_request.DirectionID, path)) {
        m_path = {path.PlantName, path.MachineName, path.PointName, path.DirectionName,
                  path.PlantID, path.MachineID, path.PointID};
    }
    if (m_request.DirectionID == 0) {
        setWindowTitle(BandtrendCaption());
    } else {
        const QString head = m_bandName + QStringLiteral(" - ");
        const QString candidates[] = {
            head + QStringList{m_path.PlantName, m_path.MachineName, m_path.PointName, m_path.DirectionName}.join(
                       QLatin1Char('\\')),
            head + QStringLiteral("...\\") + m_path.MachineName + QLatin1Char('\\') + m_path.PointName +
                QLatin1Char('\\') + m_path.DirectionName,
            head + QStringLiteral("...\\") + m_path.PointName + QLatin1Char('\\') + m_path.DirectionName,
            head + QStringLiteral("...\\") + m_path.DirectionName};
        QFont f = font();
        f.setPointSizeF(8.25);
        const QFontMetrics metrics(f);
        // A text may be up to 250 pixels wider than the window: at a width of 400 the first
        // candidate under 650 pixels wins. The shortest one is the fallback and is taken without
        // measuring.
        const int limit = width() + 250;
        QString caption = candidates[3];
        for (int i = 0; i < 3; ++i) {
            if (metrics.horizontalAdvance(candidates[i]) < limit) {
                caption = candidates[i];
                break;
            }
        }
        setWindowTitle(caption);
    }
    update(); // the waiting notice behind the picture
}

void frmBandTrend::RefreshDraw()
{
    bool draw = false;
    if (m_request.DirectionID != 0) {
        // A "Buffer" that is not a whole number keeps the limit used last.
        if (const std::optional<qint32> limit = TrendBufferSetting())
            m_limit = *limit;
        m_request.Limit = m_limit;
        // Starts from an empty series so that nothing of the previous band remains if the query
        // fails. From here on m_computed lets DrawGraph run even for an empty result.
        m_trend = BandTrend();
        m_computed = true;
        DbConnection *db = CurrentDatabase.Connection.get();
        if (db != nullptr && GetBandTrend(*db, m_request, m_trend)) {
            m_fullScale = NiceScaleMax(m_trend.Maximum, QString());
            // One entry more than there are measurements, as index 0 is a filler: 24 measurements
            // give 25 entries, of which 1 to 24 are rated.
            m_states.assign(size_t(m_trend.Count) + 1, 0);
            for (int k = 1; k <= m_trend.Count; ++k)
                m_states[size_t(k)] = BandAlarmState(m_trend.Points[size_t(k)].Value, m_alarmW, m_alarmD);
            draw = true;
        } else {
            m_states.assign(1, 0);
            picDraw->Baseline = QRectF();
        }
    }
    // Resets to the plain title. When a series was found, DrawGraph replaces it with the full path
    // through TrendCaption; otherwise the plain title remains.
    setWindowTitle(BandtrendCaption());
    // Must be set before DrawGraph, because PlotInput shows the alarm zones only if at least one
    // level is set.
    m_hasLevels = AlarmLevelIsSet(m_alarmW) || AlarmLevelIsSet(m_alarmD);
    if (draw)
        DrawGraph();
}

// Collects everything the painter needs, for the screen picture or for a report copy. Trend points
// at the member itself, so the result is for immediate use and must not be kept across a
// RefreshDraw.
BandPlotInput frmBandTrend::PlotInput(bool screen) const
{
    BandPlotInput in;
    in.Trend = m_computed ? &m_trend : nullptr;
    in.States = m_states;
    in.FullScale = m_fullScale;
    in.AlarmW = m_alarmW;
    in.AlarmD = m_alarmD;
    // The user's switch alone is not enough: without a warning or danger level there is nothing to
    // show.
    in.ShowAlarm = m_showAlarm && m_hasLevels;
    in.ShowGrid = m_showGrid;
    in.UnitStr = m_unitStr;
    in.BandName = m_bandName;
    in.ColorTrendRMS = m_colours[0];
    in.ColorTrendBack = m_colours[1];
    in.ColorAxisBack = m_colours[2];
    in.ColorAxisFont = m_colours[3];
    in.ColorGrid = m_colours[4];
    in.Screen = screen;
    return in;
}

QImage frmBandTrend::RenderPlot(const QSize &size) const
{
    // At least one pixel each way, since a QImage of zero size is a null image that cannot be
    // painted on.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    PlotCanvas canvas(&image);
    PaintBandTrendPlot(canvas, PlotInput(false));
    return image;
}

// Order matters here: the picture is hidden first so that the early return leaves the waiting
// notice in view, and geometry and markers are stored before PutCursor uses them. Each redraw puts
// the cursor on the newest measurement, so a caller that wants another one must set it afterwards.
void frmBandTrend::DrawGraph()
{
    TrendCaption();
    m_reportButton->setEnabled(false);
    // Zero means that nothing has been computed and blocks mouse, notepad and resize handling. A
    // computed series of 24 gives 25.
    m_slots = m_computed ? m_trend.Count + 1 : 0;
    picDraw->hide();
    if (m_slots == 0)
        return; // the waiting notice shows
    QImage image(picDraw->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    // The inner scope ends the canvas before the image is handed to the picture.
    BandPlotResult drawn;
    {
        PlotCanvas canvas(&image);
        drawn = PaintBandTrendPlot(canvas, PlotInput(true));
    }
    picDraw->Plot = image;
    m_geometry = drawn.Geometry;
    m_markers = drawn.Markers;
    // One mark: under the oldest baseline point, its bottom on the bottom edge.
    if (drawn.BaselinePosition > 0) {
        // The position is 1-based and BandSlotX takes a slot, hence the minus one. The mark is a
        // square of 210 twips centred on x: for x = 1000 it runs from 895 to 1105.
        const double x = BandSlotX(m_geometry, drawn.BaselinePosition - 1);
        picDraw->Baseline = QRectF(x - 105, m_geometry.E() - 210, 210, 210);
    }
    PutCursor(0);
    picDraw->show();
    picDraw->update();
    m_reportButton->setEnabled(true);
}

QRectF frmBandTrend::Marker(int k) const
{
    // Entry 0 is no measurement, so k = 0 gives an empty rectangle, like a k beyond the last
    // marker.
    return k >= 1 && k < int(m_markers.size()) ? m_markers[size_t(k)] : QRectF();
}

quint32 frmBandTrend::CheckAlarm(int k) const
{
    // The checked access throws std::out_of_range for a k outside the states; a negative k becomes
    // a huge index and throws too.
    return BandStateMarkerColour(m_states.at(size_t(k)));
}

QString frmBandTrend::GetAlarmTXT(int k) const
{
    // State 0, as at the filler position 0, has no text.
    switch (m_states.at(size_t(k))) {
    case 3: return GetMessageText(QStringLiteral("Danger"), 182);
    case 2: return GetMessageText(QStringLiteral("Warning"), 181);
    case 1: return GetMessageText(QStringLiteral("OK"), 10009);
    default: return QString();
    }
}

void frmBandTrend::Refresh_Notepad()
{
    // Pulls a cursor left beyond the end of a shorter series back to its oldest measurement: slot
    // 7 with 5 measurements becomes 4.
    if (m_computed && m_cursorSlot > m_trend.Count - 1)
        m_cursorSlot = m_trend.Count - 1;
    if (m_slots == 0 || m_cursorSlot < -1)
        return;
    SyncMachineWindows(m_path.MachineID, m_trend.Points[size_t(m_cursorSlot + 1)].MeasDate);
}

// Builds the three lines of the read-out. The cursor's read-out has the centre frequency
// reformatted to three decimals, while resting on a marker shows the text as the series holds it.
// The position must be a valid index into Points, as it is not checked here.
QString frmBandTrend::ReadoutText(int position, bool reformatCentre) const
{
    const BandTrendPoint &p = m_trend.Points[size_t(position)];
    const QString centre = reformatCentre ? BandNumberText(ReadBandNumber(p.CentreText), 3) : p.CentreText;
    return TrendShortDate(p.MeasDate) + QLatin1Char(' ') + TrendLongTime(p.MeasDate) + QStringLiteral("\r\n") +
           BandNumberText(p.Value, m_geometry.Decimals) + QLatin1Char(' ') + m_unitStr + QStringLiteral("\r\n") +
           centre + QStringLiteral(" ± ") + BandNumberText(m_request.Band.Gap, 1) + QStringLiteral("Hz");
}

QString frmBandTrend::CursorText() const
{
    if (m_cursorSlot < 0 || m_cursorSlot >= m_trend.Count)
        return QString();
    return ReadoutText(m_cursorSlot + 1, true);
}

bool frmBandTrend::CursorVisible() const
{
    // PutCursor stores -1 as the sign for a hidden line.
    return picDraw->CursorX >= 0;
}

bool frmBandTrend::ReadoutVisible() const
{
    // Asks relative to the picture, so the answer does not change while the picture or the whole
    // window is hidden.
    return lblCursor->isVisibleTo(picDraw);
}

void frmBandTrend::PlaceReadout(const QRectF &marker, double top)
{
    PlaceTrendReadout(lblCursor, marker, top, m_geometry.W(), m_geometry.H());
}

// Moves the cursor line, read-out, date and data ID to one slot, then passes the new measurement
// on to the notepad and, in a quick view, to the spectrum pane. A slot without a measurement, or
// one outside the plot's left and right edges, hides the line and ends early, so nothing is passed
// on.
void frmBandTrend::PutCursor(int slot)
{
    m_cursorSlot = slot;
    const int n = m_trend.Count;
    if (slot < 0 || slot >= n || m_slots == 0) {
        picDraw->CursorX = -1;
        picDraw->update();
        return;
    }
    const int k = slot + 1;
    const BandTrendPoint &p = m_trend.Points[size_t(k)];
    // Taken before the edge test, so CursorDate follows the slot even when its line is outside the
    // plot.
    m_cursorDate = p.MeasDate;
    const double x = BandSlotX(m_geometry, slot);
    if (x < m_geometry.L || x > m_geometry.R()) {
        picDraw->CursorX = -1;
        picDraw->update();
        return;
    }
    picDraw->CursorX = x;
    picDraw->CursorTop = m_geometry.T;
    picDraw->CursorBottom = m_geometry.E();
    const double y = BandValueY(m_geometry, p.Value);
    // The read-out normally sits 160 twips below the value, which is 100 below the 120 twip box
    // used as its marker. PictureMouse keeps the same gap of 100.
    double top = y + 160;
    // Y grows downwards, so a smaller y is above the plot. A value outside the plot's height pins
    // the read-out to the nearer edge, and m_pinned tells PictureMouse to leave it visible.
    m_pinned = y < m_geometry.T || y > m_geometry.T + m_geometry.H();
    if (y < m_geometry.T)
        top = m_geometry.T;
    else if (y > m_geometry.T + m_geometry.H())
        top = m_geometry.T + m_geometry.H();
    lblCursor->setText(ReadoutText(k, true));
    // Has to be set before LinkSpectrum, which loads the spectrum by this ID.
    m_cursorDataId = p.DataID;
    PlaceReadout(QRectF(x - 60, y - 60, 120, 120), top);
    picDraw->update();
    Refresh_Notepad();
    if (m_isQuickView)
        LinkSpectrum();
}

void frmBandTrend::LinkSpectrum()
{
    // The quick view's spectrum pane: the first one opened.
    for (frmSpectru *w : OpenWindowsOf<frmSpectru>()) {
        if (!w->IsQuickView())
            continue;
        if (w->TypeGrafic() == 3)
            w->setTypeGrafic(1);
        w->setShowENSpectrum(false);
        NarrowBandOverlay band;
        band.Name = m_bandName;
        // Goes through the same three-decimal text as the cursor's read-out, so the overlay sits
        // on the frequency shown there: a centre of 49.98765 is passed on as 49.988.
        band.Frequency = ReadBandNumber(BandNumberText(ReadBandNumber(m_trend.Points[size_t(m_cursorSlot + 1)].CentreText), 3));
        band.Gap = m_request.Band.Gap;
        band.Warning = m_alarmW;
        band.Danger = m_alarmD;
        band.UnitText = m_unitStr;
        w->Load(w->TypeGrafic(), m_cursorDataId, band);
        return;
    }
}

double frmBandTrend::CursorDate() const
{
    // A day number of 29221 or less counts as no date. The far future default makes a nearest-date
    // search end on the newest measurement, as long as all were taken before it.
    return m_cursorDate > 29221 ? m_cursorDate : 72686;
}

void frmBandTrend::setCursorDate(double date)
{
    // Kept even if no measurement can be selected yet; otherwise PutCursor replaces it with the
    // date of the measurement it finds.
    m_cursorDate = date;
    const int slot = NearestDateIndex(m_trend.Count, date,
                                      [this](int i) { return m_trend.Points[size_t(i + 1)].MeasDate; });
    PutCursor(slot);
}

int frmBandTrend::MarkerAt(double x, double y) const
{
    // Starts at 1 because 0 is the answer for no marker. Where markers overlap, the lowest
    // position and so the newest measurement wins.
    for (int k = 1; k < int(m_markers.size()); ++k)
        if (m_markers[size_t(k)].contains(QPointF(x, y)))
            return k;
    return 0;
}

// Three cases in order: a press on a marker selects it, resting on one shows its read-out, and
// anything else is a drag or click on the plot area. The first two return early, so the pop-up and
// the hiding of the read-out belong to the last case.
void frmBandTrend::PictureMouse(Qt::MouseButtons buttons, double x, double y, bool press, Qt::MouseButton button)
{
    if (m_slots == 0)
        return;
    const int marker = MarkerAt(x, y);
    // Remembers where the press began. A drag begun on a marker shows the read-outs of markers it
    // crosses; one begun beside them keeps moving the cursor across them.
    if (press)
        m_pressOnMarker = marker > 0;
    if (press && marker > 0) {
        PutCursor(marker - 1); // any button; no pop-up over a marker
        return;
    }
    if (!press && marker > 0 && (buttons == Qt::NoButton || m_pressOnMarker)) {
        // Resting on a marker shows its read-out; the cursor stays.
        lblCursor->setText(ReadoutText(marker, false));
        const QRectF r = m_markers[size_t(marker)];
        PlaceReadout(r, r.bottom() + 100);
        return;
    }
    // A press is judged by the button that caused it, a move by the buttons held. The comparison
    // is exact, so moving with left and right held together does not drag.
    const Qt::MouseButtons held = press ? Qt::MouseButtons(button) : buttons;
    if (held == Qt::LeftButton && y >= m_geometry.T && y <= m_geometry.Height - m_geometry.B) {
        // Kept for resizeEvent, which replays it after redrawing.
        m_lastDrag = QPointF(x, y);
        PutCursor(BandSlotAtX(m_geometry, x));
    }
    // Away from a marker the read-out disappears unless the cursor's value lies outside the plot's
    // height, where no marker could be pointed at inside the plot.
    lblCursor->setVisible(m_pinned);
    if (press && button == Qt::RightButton)
        ShowPopup();
}

// Newest is at the right, so Left raises the slot and Right lowers it. Both stop at the ends: with
// 24 measurements Left stays at slot 23. The key counts as handled even if the cursor cannot move
// further.
bool frmBandTrend::CursorKey(int key)
{
    if (key == Qt::Key_Left)
        PutCursor(std::min(m_cursorSlot + 1, m_trend.Count - 1));
    else if (key == Qt::Key_Right)
        PutCursor(std::max(m_cursorSlot - 1, 0));
    else
        return false;
    return true;
}

void frmBandTrend::keyPressEvent(QKeyEvent *event)
{
    // Other keys go on to the base class, which lets the parent have them.
    if (!CursorKey(event->key()))
        QWidget::keyPressEvent(event);
}

void frmBandTrend::ShowPopup()
{
    raise();
    WindowOpener *opener = TheWindowOpener();
    if (opener == nullptr)
        return;
    // The tool states are set from this window's own options just before the menu opens. Without a
    // command bar the menu still opens, with the states left as they are.
    if (CommandBarControl *bar = opener->CommandTools()) {
        const QString band = QStringLiteral("popTrend");
        for (const char *tool : {"butTCopy", "butTGrid", "butTShowNotepad", "butTShowPicture", "butTAlarmLimits",
                                 "butTColor", "butTReport"})
            bar->SetEnabled(band, QLatin1String(tool), true);
        // The band trend opens no spectrum of its own.
        for (const char *tool : {"butTShowSpectru", "butTAparence", "butTChangeSamePlot"})
            bar->SetEnabled(band, QLatin1String(tool), false);
        bar->SetChecked(band, QStringLiteral("butTGrid"), m_showGrid);
        // Without any alarm level the switch is hidden rather than disabled.
        bar->SetVisible(band, QStringLiteral("butTAlarmLimits"), m_hasLevels);
        bar->SetChecked(band, QStringLiteral("butTAlarmLimits"), m_showAlarm);
    }
    opener->PopUpBand(QStringLiteral("popTrend"));
}

void frmBandTrend::Copy2Clip()
{
    // Rendered off-screen: the tool bar and the plot as shown, never covered
    // by another window.
    QApplication::clipboard()->setImage(grab().toImage());
}

void frmBandTrend::Copy2Word()
{
    CopyTrendWindowToWord(this);
}

// Fills the preview document with the series and a freshly rendered plot. Returns false without a
// message when there is no printing service, and after a warning when the document could not be
// written; callers go on only after true.
bool frmBandTrend::BuildReport()
{
    ReportPrinting *printing = TheService<ReportPrinting>();
    if (printing == nullptr)
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ReportDocument &doc = printing->PreviewDocument();
    BandTrendReport report;
    report.Location = {m_path.PlantName, m_path.MachineName, m_path.PointName, m_path.DirectionName};
    report.BandName = m_bandName;
    report.UnitStr = m_unitStr;
    report.Gap = m_request.Band.Gap;
    report.AlarmW = m_alarmW;
    report.AlarmD = m_alarmD;
    report.Points = m_trend.Points;
    // The plot in the shape of the window's inner area (tool bar and plot),
    // the printable width wide.
    const int widthPx = std::max(1, int(doc.PrintableWidth() / TwipsPerPixel));
    // Height over width, guarded against a zero size. A window of 800 by 400 gives 0.5, so a plot
    // 600 pixels wide becomes 300 high.
    const double shape = double(std::max(1, height())) / std::max(1, width());
    report.Plot = RenderPlot(QSize(widthPx, std::max(1, int(widthPx * shape))));
    PrintTrendReportBAND(doc, report);
    const WriteOutcome ended = doc.EndDoc();
    // Restored before the warning can open, so the message box does not appear under a wait
    // cursor. Each override needs exactly one restore, and no return lies between the two.
    QApplication::restoreOverrideCursor();
    if (!ended.IsWritten()) {
        ShowWarning(this, ended.Reason);
        return false;
    }
    return true;
}

void frmBandTrend::ShowReport()
{
    // The service is used unchecked here, since BuildReport returns true only after finding it.
    if (BuildReport())
        TheService<ReportPrinting>()->ShowPreview();
}

void frmBandTrend::Send2WordReport()
{
    SendTrendReportToWord(this, QStringLiteral("band"), [this] { return BuildReport(); });
}

bool frmBandTrend::event(QEvent *e)
{
    // Activation makes the other windows follow this one's machine and cursor date, and sets the
    // notepad tool by whether a series is drawn. The event still goes to QWidget afterwards.
    if (e->type() == QEvent::WindowActivate) {
        Refresh_Notepad();
        SetBandToolState(QStringLiteral("bandToolSpectru"), QStringLiteral("butNotepad"), BandToolState::Enabled,
                         m_slots != 0);
    }
    return QWidget::event(e);
}

void frmBandTrend::closeEvent(QCloseEvent *event)
{
    // A quick view pane belongs to its view and refuses to close by itself. An ordinary window
    // first unloads the colour selection windows opened for band trends.
    if (m_isQuickView) {
        event->ignore();
        return;
    }
    UnloadWindowsOf<frmSelColorBANDTrend>();
    QWidget::closeEvent(event);
}

void frmBandTrend::resizeEvent(QResizeEvent *)
{
    const int bar = m_reportButton->sizeHint().height();
    m_reportButton->setGeometry(0, 0, bar, bar);
    picDraw->setGeometry(0, bar, width(), std::max(1, height() - bar));
    if (m_slots == 0)
        return;
    // The plot must fit the new size before the mouse position is looked up, and the redraw has
    // put the cursor on slot 0. If the old position falls outside the new plot height, the cursor
    // stays there.
    DrawGraph();
    // The cursor returns to the slot under the last drag position.
    PictureMouse(Qt::LeftButton, m_lastDrag.x(), m_lastDrag.y(), false, Qt::NoButton);
}

void frmBandTrend::paintEvent(QPaintEvent *)
{
    // The waiting notice, seen while the picture is hidden.
    PaintTrendNotice(this, GetMessageText(QStringLiteral("Calculating band"), 9084) + QStringLiteral("..."));
}

// Called again for each band the quick view selects. The old plot is cleared and the window shown
// before the computation starts, and the setters come before RefreshDraw because they merely store
// what it reads.
void frmBandTrend::ShowBandOf(const BandPaneRequest &b)
{
    setHideGraph(true);
    setCursorDate(b.CursorDate);
    TrendCaption();
    show();
    setGap(b.Gap);
    setAlarmW(b.AlarmW);
    setAlarmD(b.AlarmD);
    setBandName(b.BandName);
    setBandCalcType(b.CalcType);
    setBandShaftSpeed(b.ShaftSpeed);
    setFreq(b.Freq);
    setUnitStr(b.UnitStr);
    setBandMeasSpeed(b.MeasSpeed);
    setBandDefectNo(b.DefectNo);
    setLF(b.LF);
    setDirectionID(b.DirectionID);
    setBandID(b.BandID);
    setBandMultiply(b.Multiply);
    RefreshDraw();
    // Needed a second time: DrawGraph has just put the cursor on the newest measurement, and only
    // now can the date be looked up in the new series.
    setCursorDate(b.CursorDate);
}

// ---------------------------------------------------------------- commands

namespace {

// Lets the quick view obtain a band pane through the service interface, without knowing the window
// class.
class BandPaneFactory : public BandTrendPanes
{
public:
    QObject *CreateBandTrendPane() override
    {
        // Created without a parent, so its lifetime is up to the caller. The flag makes it refuse
        // to close and makes PutCursor load the spectrum pane.
        auto *w = new frmBandTrend;
        w->setIsQuickView(true);
        return w;
    }
};

} // namespace

void RegisterBandTrendCommands()
{
    // Static, because the service registry is given its address and the object must outlive this
    // function.
    static BandPaneFactory panes;
    ProvideService<BandTrendPanes>(&panes);
    RegisterCommand(QStringLiteral("ShowBandTrendFromList"), std::function<void()>([] {
                        WindowOpener *opener = TheWindowOpener();
                        // Another kind of active window, or none at all, gives null and the
                        // command does nothing.
                        auto *list = opener != nullptr ? qobject_cast<frmBandList *>(opener->ActiveChildWindow())
                                                       : nullptr;
                        if (list == nullptr)
                            return;
                        // The list's kind decides: 1 opens the direction's own trend, 20 goes on
                        // to the band trend, and any other value opens nothing.
                        if (list->TypeGrafic() == 1) {
                            OpenTrendWindow(list->TrendID());
                            return;
                        }
                        if (list->TypeGrafic() != 20)
                            return;
                        // Not marked as a quick view, so this window can be closed and its cursor
                        // does not drive the spectrum pane.
                        auto *w = new frmBandTrend;
                        w->setDirectionID(list->TrendID());
                        w->setGap(list->Gap());
                        w->setFreq(list->Freq());
                        w->setAlarmD(list->AlarmD());
                        w->setAlarmW(list->AlarmW());
                        w->setUnitStr(list->UnitString());
                        w->setBandName(list->BandName());
                        w->setBandShaftSpeed(list->BandShaftSpeed());
                        w->setBandCalcType(list->BandCalcType());
                        w->setBandMeasSpeed(list->BandMeasSpeed());
                        w->setBandDefectNo(list->BandDefectNo());
                        // The list knows the band's multiplier and the line frequency too.
                        w->setBandMultiply(list->BandMultiply());
                        w->setLF(list->LF());
                        // The window's load computes and draws the trend
                        // before it is shown and activated: the activation
                        // then finds the series drawn.
                        w->RefreshDraw();
                        opener->ShowAsChildWindow(w);
                    }));
}
