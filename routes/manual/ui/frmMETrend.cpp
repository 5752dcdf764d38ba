/*
 * Draws the values of one manual-entry point as a trend picture with a cursor, and prints the same
 * values as a report. Data flows one way: GetRecordSet fills m_values from the database, DrawGraph
 * paints them into an image and keeps the resulting geometry and markers, and PutCursor, the mouse
 * and the keys work on those kept results. Reading must therefore come before drawing, and drawing
 * before any cursor placement. Each redraw puts the cursor back on row 0, so a caller that wants
 * another row sets it afterwards. A small service at the end hands such windows and panes to the
 * rest of the program.
 */
#include "routes/manual/ui/frmMETrend.h"

#include "common/commandbarcontrol.h"
#include "common/machinewindowsync.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/plotcanvas.h"
#include "common/ui/warning.h"
#include "common/ui/windowregistry.h"
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "reports/reportdocument.h"
#include "reports/trendreport.h"
#include "routes/manual/manualtrendreport.h"
#include "trend/trendplot.h"
#include "spectrum/ui/frmspectru.h"
#include "trend/ui/frmselcolor.h"
#include "trend/ui/frmtrend.h"
#include "trend/ui/trendcursorparts.h"
#include "trend/ui/trendwindows.h"
#include "common/programicons.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QTextDocument>
#include <QToolButton>

#include <cmath>

namespace {

// Mouse positions, markers and plot geometry are in twips while widgets and images are in pixels,
// so each crossing between the two goes through this factor: 105 twips are 7 pixels.
constexpr double TwipsPerPixel = 15.0;
constexpr double BaselineMark = 105; // twips, each side

} // namespace

// The user's stored colours replace the defaults of m_colours before anything is drawn. A pane
// gets no size here; a window of its own takes 48 percent of the main client area's width and a
// third of its height, so 1000 by 600 gives 480 by 200.
frmMETrend::frmMETrend(QWidget *parent, bool isQuickView) : QWidget(parent), m_isQuickView(isQuickView)
{
    setObjectName(QStringLiteral("frmMETrend"));
    RegisterOpenWindow(this);
    setWindowTitle(GetMessageText(QStringLiteral("Trend"), 34));
    setFocusPolicy(Qt::StrongFocus);
    const UserSettings &s = UserSettings::Instance();
    using namespace UserKey;
    m_colours[0] = s.Get(METrendColorTrendRMS);
    m_colours[1] = s.Get(METrendColorTrendBack);
    m_colours[2] = s.Get(METrendColorAxisBack);
    m_colours[3] = s.Get(METrendColorAxisFont);
    m_colours[4] = s.Get(METrendColorGrid);
    m_colours[5] = s.Get(METrendColorCursor);

    m_reportButton = new QToolButton(this);
    m_reportButton->setIcon(ProgramIcon(QStringLiteral("x-office-document")));
    m_reportButton->setToolTip(GetMessageText(QStringLiteral("Send to RTF Editor"), 9519));
    // Stays off until DrawGraph has drawn at least one value, so no report can be started from the
    // button for an empty trend.
    m_reportButton->setEnabled(false);
    connect(m_reportButton, &QToolButton::clicked, this, [this] { Send2WordReport(); });
    // The spreadsheet button stays disabled: this window has no spreadsheet export.
    m_excelButton = new QToolButton(this);
    m_excelButton->setIcon(ProgramIcon(QStringLiteral("x-office-spreadsheet")));
    m_excelButton->setToolTip(GetMessageText(QStringLiteral("Excel"), 0));
    m_excelButton->setEnabled(false);

    picDraw = new TrendCursorPicture(this);
    picDraw->setObjectName(QStringLiteral("picDraw"));
    // The picture has no mouse logic of its own for this window: it passes positions in twips to
    // PictureMouse. Capturing this is sound because the picture is a child of the window.
    picDraw->Mouse = [this](Qt::MouseButtons buttons, double x, double y, bool press, Qt::MouseButton button) {
        PictureMouse(buttons, x, y, press, button);
    };
    picDraw->CursorColour = m_colours[5];
    picDraw->hide();
    lblCursor = NewTrendReadout(picDraw);
    if (!m_isQuickView) {
        const QSize area = MainClientSize();
        resize(int(0.48 * area.width()), area.height() / 3);
    }
}

QWidget *frmMETrend::Picture() const
{
    return picDraw;
}

QImage frmMETrend::PlotImage() const
{
    return picDraw->Plot;
}

bool frmMETrend::ReportButtonEnabled() const
{
    return m_reportButton->isEnabled();
}

// The index must lie within 0 to 5; it is not checked. Colours 0 to 4 are painted into the plot
// image and need a full redraw, which also returns the cursor to the newest value. Colour 5
// belongs to the cursor line over the image, so a repaint is enough and the cursor keeps its row.
void frmMETrend::SetColour(int index, quint32 colour)
{
    m_colours[index] = colour;
    picDraw->CursorColour = m_colours[5];
    if (index != 5)
        DrawGraph(0);
    else
        picDraw->update();
}

void frmMETrend::setShowGrid(bool on)
{
    m_showGrid = on;
    DrawGraph(0);
}

void frmMETrend::setShowAlarm(bool on)
{
    m_showAlarm = on;
    DrawGraph(0);
}

void frmMETrend::setNamePlant(const QString &v)
{
    m_names.PlantName = v;
    FitMETrendCaption();
}

void frmMETrend::setNameMachine(const QString &v)
{
    m_names.MachineName = v;
    FitMETrendCaption();
}

void frmMETrend::setNamePoint(const QString &v)
{
    m_names.PointName = v;
    FitMETrendCaption();
}

// Tries the longest text first and takes the first one narrower than the window less 180 pixels.
// At a width of 480 the limit is 300: a full caption of 350 is passed over and one without the
// plant of 280 is taken.
void frmMETrend::FitMETrendCaption()
{
    const QString sep = QStringLiteral("\\");
    const QString candidates[] = {m_names.PlantName + sep + m_names.MachineName + sep + m_names.PointName,
                                  QStringLiteral("...\\") + m_names.MachineName + sep + m_names.PointName,
                                  QStringLiteral("...\\") + m_names.PointName};
    QFont f = font();
    f.setPointSizeF(8.25);
    const QFontMetrics metrics(f);
    const int available = width() - 180;
    // The point name alone is the fallback and is used even when it is too wide as well.
    QString caption = candidates[2];
    for (int i = 0; i < 2; ++i) {
        if (metrics.horizontalAdvance(candidates[i]) < available) {
            caption = candidates[i];
            break;
        }
    }
    setWindowTitle(caption);
    update(); // "No data" behind the picture
}

// DrawGraph takes its row count from m_values again, so after a refused read the old values are
// simply redrawn, with the cursor on the newest.
void frmMETrend::RefreshDraw()
{
    m_count = 0;
    picDraw->Baseline = QRectF();
    GetRecordSet();
    DrawGraph(0);
}

void frmMETrend::GetRecordSet()
{
    m_pinned = false;
    lblCursor->hide();
    DbConnection *db = CurrentDatabase.Connection.get();
    if (db == nullptr)
        return;
    qint32 count = 0;
    ManualValueReading reading = m_values; // a point without values keeps unit, range and limits
    reading.Rows.clear();
    reading.States.clear();
    // Reads into the copy, so a refusal halfway cannot leave m_values half filled. Two answers
    // come back: an empty result means the read failed, while a contained false means the point
    // has no values.
    const DbResult<bool> read = ReadManualValuesChecked(*db, m_pointId, count, reading);
    if (!read)
        return; // the database refused: the values shown stay
    if (*read) {
        m_values = reading;
    } else {
        m_values.Rows.clear();
        m_values.States.clear();
    }
    // The two IDs are carried into the fresh record before the names are looked up. The assignment
    // below bypasses the name setters, so the caption changes only with the next DrawGraph.
    PointNames names;
    names.PlantID = m_names.PlantID;
    names.MachineID = m_names.MachineID;
    GetPointNames(*db, m_pointId, names);
    m_names = names;
    // A limit of 0 counts as not set; one limit other than 0 is enough for ShowPopup to offer the
    // alarm limits tool.
    m_hasLevels = m_values.AlertHI != 0 || m_values.AlertLO != 0 || m_values.DangerHI != 0 || m_values.DangerLO != 0;
}

ManualTrendInput frmMETrend::PlotInput(bool screen) const
{
    ManualTrendInput in;
    // Rows and states are passed as pointers into m_values, not copied. The input must be used up
    // before m_values changes, which holds for both callers because they paint at once.
    in.Rows = &m_values.Rows;
    in.States = &m_values.States;
    in.RangeHI = m_values.RangeHI;
    in.RangeLO = m_values.RangeLO;
    in.DangerHI = m_values.DangerHI;
    in.AlertHI = m_values.AlertHI;
    in.AlertLO = m_values.AlertLO;
    in.DangerLO = m_values.DangerLO;
    in.ShowAlarm = m_showAlarm;
    in.ShowGrid = m_showGrid;
    in.UnitStr = m_values.UnitStr;
    in.ColorTrendRMS = m_colours[0];
    in.ColorTrendBack = m_colours[1];
    in.ColorAxisBack = m_colours[2];
    in.ColorAxisFont = m_colours[3];
    in.ColorGrid = m_colours[4];
    in.Screen = screen;
    return in;
}

QImage frmMETrend::RenderPlot(const QSize &size) const
{
    // At least one pixel each way, because a QImage of zero width or height is null and cannot be
    // painted on.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    PlotCanvas canvas(&image);
    PaintManualTrendPlot(canvas, PlotInput(false));
    return image;
}

// Everything left from the previous drawing is reset first, so the early return for an empty point
// leaves no stale marker, baseline or cursor line behind.
void frmMETrend::DrawGraph(quint8 target)
{
    if (target != 0)
        return; // the report draws its picture through RenderPlot
    FitMETrendCaption();
    m_reportButton->setEnabled(false);
    m_excelButton->setEnabled(false);
    m_count = int(m_values.Rows.size());
    picDraw->hide();
    picDraw->Baseline = QRectF();
    picDraw->CursorX = -1;
    m_markers.clear();
    if (m_count == 0)
        return; // "No data" shows
    QImage image(picDraw->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    ManualTrendResult drawn;
    {
        // The inner block ends the canvas before the image is handed to the picture.
        PlotCanvas canvas(&image);
        drawn = PaintManualTrendPlot(canvas, PlotInput(true));
    }
    picDraw->Plot = image;
    m_geometry = drawn.Geometry;
    m_markers = drawn.Markers;
    // A negative row means there is no baseline to mark. Otherwise the mark is a square centred
    // under that row's marker: with the centre at 1000 its left edge is 947.5 and its width 105.
    if (drawn.BaselineRow >= 0) {
        const double x = m_markers[size_t(drawn.BaselineRow)].center().x();
        picDraw->Baseline =
            QRectF(x - BaselineMark / 2, m_geometry.Bottom() - BaselineMark, BaselineMark, BaselineMark);
    }
    // Needs the geometry and markers stored above, since the cursor position is taken from them.
    // It also brings the machine's other windows to the newest date.
    PutCursor(0);
    picDraw->show();
    picDraw->update();
    m_reportButton->setEnabled(true);
}

QRectF frmMETrend::Marker(int row) const
{
    return row >= 0 && row < int(m_markers.size()) ? m_markers[size_t(row)] : QRectF();
}

quint32 frmMETrend::CheckAlarm(int row) const
{
    // A row outside the list is treated as state 0 instead of failing; GetAlarmTXT does the same,
    // so colour and text agree.
    return ManualStateColour(row >= 0 && row < m_values.States.size() ? m_values.States.at(row) : 0);
}

QString frmMETrend::GetAlarmTXT(int row) const
{
    return ManualStateText(row >= 0 && row < m_values.States.size() ? m_values.States.at(row) : 0);
}

void frmMETrend::Refresh_Notepad()
{
    if (m_count != 0)
        SyncMachineWindows(m_names.MachineID, CursorDate());
}

// The row must exist, as it is not checked here. The number of decimals comes from the geometry of
// the last drawing, so the text matches the plotted axis only after DrawGraph has run.
QString frmMETrend::ReadoutText(int row) const
{
    const ManualValueRow &v = m_values.Rows.at(row);
    return TrendLongDate(v.MeasDate) + QStringLiteral("\r\n") + TrendLongTime(v.MeasDate) + QStringLiteral("\r\n") +
           ManualValueText(v.MEValue, m_geometry.Decimals) + QLatin1Char(' ') + m_values.UnitStr;
}

QString frmMETrend::CursorText() const
{
    if (m_cursorRow < 0 || m_cursorRow >= m_count || m_cursorRow >= m_values.Rows.size())
        return QString();
    return ReadoutText(m_cursorRow);
}

bool frmMETrend::CursorVisible() const
{
    return picDraw->CursorX >= 0;
}

bool frmMETrend::ReadoutVisible() const
{
    // Asks about the label relative to its picture, so the answer does not depend on whether the
    // window itself is on the screen.
    return lblCursor->isVisibleTo(picDraw);
}

QRectF frmMETrend::ReadoutRect() const
{
    const QRect r = lblCursor->geometry();
    return QRectF(r.x() * TwipsPerPixel, r.y() * TwipsPerPixel, r.width() * TwipsPerPixel,
                  r.height() * TwipsPerPixel);
}

void frmMETrend::PlaceReadout(const QRectF &marker, double top)
{
    PlaceTrendReadout(lblCursor, marker, top, m_geometry.W(), m_geometry.H());
}

void frmMETrend::PutCursor(int row)
{
    // Stored before the checks, so the row can lie outside the values, for example -1. CursorText
    // therefore tests it again. The cursor date, in contrast, changes only for an existing row.
    m_cursorRow = row;
    if (row < 0 || row >= m_count || row >= int(m_markers.size())) {
        picDraw->CursorX = -1;
        picDraw->update();
        return;
    }
    m_cursorDate = m_values.Rows.at(row).MeasDate;
    const QRectF marker = m_markers[size_t(row)];
    const double x = marker.center().x();
    if (x > m_geometry.Right() || x < m_geometry.L) {
        picDraw->CursorX = -1;
        picDraw->update();
        return;
    }
    picDraw->CursorX = x;
    picDraw->CursorTop = m_geometry.T;
    picDraw->CursorBottom = m_geometry.Bottom();
    const double centre = marker.center().y();
    double top = marker.bottom() + 100;
    m_pinned = false;
    // A value above or below the plot area has its read-out held at the nearer edge: a centre of
    // 3500 against a lower limit of 3300 gives a top of 3300. Being pinned also keeps the read-out
    // visible when PictureMouse would otherwise hide it.
    if (centre > m_geometry.T + m_geometry.H()) {
        top = m_geometry.T + m_geometry.H();
        m_pinned = true;
    } else if (centre < m_geometry.T) {
        top = m_geometry.T;
        m_pinned = true;
    }
    lblCursor->setText(ReadoutText(row));
    PlaceReadout(marker, top);
    picDraw->update();
    // Comes last because it passes on CursorDate, which depends on the date stored above.
    Refresh_Notepad();
}

double frmMETrend::CursorDate() const
{
    // The comparison is strict: 29221.5 is returned as it is, while 29221 and the initial 0 both
    // give 72686.
    return m_cursorDate > 29221 ? m_cursorDate : 72686;
}

void frmMETrend::setCursorDate(double date)
{
    // Kept even when no row is near enough, so CursorDate then answers with the date asked for.
    // When a row is found, PutCursor replaces it with that row's own date.
    m_cursorDate = date;
    // The smaller of the two counts keeps the lookup inside the list, and is 0 as long as nothing
    // has been drawn.
    const int count = std::min(m_count, int(m_values.Rows.size()));
    PutCursor(NearestDateIndex(count, date, [this](int i) { return m_values.Rows.at(i).MeasDate; }));
}

void frmMETrend::ShowPointOf(qint32 pointId, double cursorDate)
{
    show();
    setPointID(pointId);
    // Must come before the date is set, because drawing ends with the cursor on row 0.
    RefreshDraw();
    if (cursorDate != 0)
        setCursorDate(cursorDate);
}

int frmMETrend::MarkerAt(double x, double y) const
{
    // The markers drawn later lie on top.
    for (int i = int(m_markers.size()) - 1; i >= 0; --i)
        if (m_markers[size_t(i)].contains(QPointF(x, y)))
            return i;
    return -1;
}

// The cases are tried in order. A press on a marker moves the cursor and ends there, so a right
// press opens the menu only beside the markers. Resting on a marker only shows its read-out, and
// what remains is dragging or leaving the markers.
void frmMETrend::PictureMouse(Qt::MouseButtons buttons, double x, double y, bool press, Qt::MouseButton button)
{
    if (m_count == 0)
        return;
    const int marker = MarkerAt(x, y);
    if (press && marker >= 0) {
        PutCursor(marker); // any button
        return;
    }
    if (!press && marker >= 0 && buttons == Qt::NoButton) {
        // Resting on a marker shows its row; the cursor stays.
        lblCursor->setText(ReadoutText(marker));
        const QRectF r = m_markers[size_t(marker)];
        PlaceReadout(r, r.bottom() + 100);
        return;
    }
    // A press counts by the button just pressed, a move by all the buttons held. A left press with
    // the right button already down still moves the cursor, but a move with both down does not.
    const Qt::MouseButtons held = press ? Qt::MouseButtons(button) : buttons;
    if (held == Qt::LeftButton && y >= m_geometry.T && y <= m_geometry.Height - m_geometry.B) {
        // Remembered so that resizeEvent can repeat the drag on the newly drawn plot.
        m_lastDrag = QPointF(x, y);
        PutCursor(ManualTrendRowAt(m_geometry, x));
    }
    lblCursor->setVisible(m_pinned);
    if (press && button == Qt::RightButton)
        ShowPopup();
}

// Rows run from newest to oldest while the plot has the newest at the right, so Left raises the
// row number. Both ends stop: with 5 rows, Left on row 4 stays on 4. Without values Left yields
// row -1, which PutCursor answers by hiding the cursor line.
void frmMETrend::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Left)
        PutCursor(std::min(m_cursorRow + 1, m_count - 1));
    else if (event->key() == Qt::Key_Right)
        PutCursor(std::max(m_cursorRow - 1, 0));
    else
        QWidget::keyPressEvent(event);
}

void frmMETrend::ShowPopup()
{
    raise();
    TrendLinkLevel = UserSettings::Instance().Get(UserKey::TrendLinkLevel);
    WindowOpener *opener = TheWindowOpener();
    if (opener == nullptr)
        return;
    // The tools are set before the band pops up, so its check marks and entries match this
    // window's present state. The alarm limits entry is hidden altogether for a point without
    // limits.
    if (CommandBarControl *bar = opener->CommandTools()) {
        const QString band = QStringLiteral("popTrend");
        bar->SetChecked(band, QStringLiteral("butTAlarmLimits"), m_showAlarm);
        bar->SetVisible(band, QStringLiteral("butTAlarmLimits"), m_hasLevels);
        bar->SetEnabled(band, QStringLiteral("butTAlarmLimits"), true);
        bar->SetChecked(band, QStringLiteral("butTGrid"), m_showGrid);
        for (const char *tool : {"butTGrid", "butTCopy", "butTShowNotepad", "butTShowPicture", "butTChangeSamePlot",
                                 "butTColor", "butTReport"})
            bar->SetEnabled(band, QLatin1String(tool), true);
        // No spectrum or appearance command acts on this window.
        for (const char *tool : {"butTShowSpectru", "butTAparence"})
            bar->SetEnabled(band, QLatin1String(tool), false);
    }
    opener->PopUpBand(QStringLiteral("popTrend"));
}

void frmMETrend::Copy2Clip()
{
    // Rendered off-screen: the tool bar, plot, cursor and read-out as shown,
    // never covered by another window.
    QApplication::clipboard()->setImage(grab().toImage());
}

void frmMETrend::Copy2Word()
{
    CopyTrendWindowToWord(this);
}

bool frmMETrend::PrintValori()
{
    ReportPrinting *printing = TheService<ReportPrinting>();
    DbConnection *db = CurrentDatabase.Connection.get();
    if (printing == nullptr || db == nullptr)
        return false;
    // Each path from here must reach the matching restore, or the wait cursor stays for the whole
    // application. Both refusals above return before it is set.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ReportDocument &doc = printing->PreviewDocument();
    ManualTrendReport report;
    report.NamePlant = m_names.PlantName;
    report.NameMachine = m_names.MachineName;
    report.NamePoint = m_names.PointName;
    report.UnitStr = m_values.UnitStr;
    report.RangeHI = m_values.RangeHI;
    report.RangeLO = m_values.RangeLO;
    report.DangerHI = m_values.DangerHI;
    report.AlertHI = m_values.AlertHI;
    report.AlertLO = m_values.AlertLO;
    report.DangerLO = m_values.DangerLO;
    report.Rows = m_values.Rows;
    report.States = m_values.States;
    report.Decimals = m_geometry.Decimals;
    // The trend in the window's proportions, the printable width wide.
    const double w = doc.PrintableWidth();
    // The multiplication runs in double before the division, so the proportion is not cut to whole
    // numbers: a width of 9000 twips and a window of 600 by 300 give a height of 4500, hence an
    // image of 600 by 300 pixels. The lower bound of 1 prevents a division by zero.
    report.PlotHeight = w * std::max(1, height()) / std::max(1, width());
    report.Plot = RenderPlot(QSize(std::max(1, int(w / TwipsPerPixel)),
                                   std::max(1, int(report.PlotHeight / TwipsPerPixel))));
    const std::unique_ptr<QTextDocument> heading = FilledTrendReportHeading(*db, m_names.MachineID);
    PrintTrendReportME(doc, heading.get(), report);
    const WriteOutcome ended = doc.EndDoc();
    QApplication::restoreOverrideCursor();
    // Checked after the cursor is restored, so the warning does not appear under a wait cursor.
    if (!ended.IsWritten()) {
        ShowWarning(this, ended.Reason);
        return false;
    }
    return true;
}

void frmMETrend::ShowReport()
{
    if (PrintValori())
        TheService<ReportPrinting>()->ShowPreview();
}

void frmMETrend::Send2WordReport()
{
    SendTrendReportToWord(this, QStringLiteral("metrend"), [this] { return PrintValori(); });
}

bool frmMETrend::event(QEvent *e)
{
    // On activation the other windows follow this one's machine and date, and the notepad button
    // is set by the same condition as OffersNotepad. The event still goes on to QWidget.
    if (e->type() == QEvent::WindowActivate) {
        Refresh_Notepad();
        SetBandToolState(QStringLiteral("bandToolSpectru"), QStringLiteral("butNotepad"), BandToolState::Enabled,
                         m_count != 0 || m_isQuickView);
    }
    return QWidget::event(e);
}

void frmMETrend::closeEvent(QCloseEvent *event)
{
    if (m_isQuickView) {
        event->ignore(); // a pane closes only once its owner lets it go
        return;
    }
    m_values.Rows.clear();
    m_values.States.clear();
    // With a count of 0, a later activation or mouse event during closing no longer reaches the
    // other windows or the cleared rows.
    m_count = 0;
    const qsizetype plotWindows =
        OpenWindowsOf<frmTrend>().size() + OpenWindowsOf<frmMETrend>().size() + OpenWindowsOf<frmSpectru>().size();
    // The limit is 1 and not 0, which leaves room in the count for the window now closing.
    if (plotWindows <= 1) {
        // The last plot window: close the windows that serve plot windows.
        SetBandToolState(QStringLiteral("bandToolAlarm"), QStringLiteral("butNotepad"), BandToolState::Enabled, false);
        CloseTrendToolWindows();
        CloseColourDialog(ColourDialogKind::ManualEntryTrend);
        if (m_isTrendSpectrum)
            SetBandToolState(QStringLiteral("popWindow"), QStringLiteral("butWArrMachinePlots"),
                             BandToolState::Visible, false);
    }
    event->accept();
}

// Lays out the two square buttons and gives the picture the rest, at least one pixel high. The
// geometry must be set before DrawGraph, which sizes its image from the picture.
void frmMETrend::resizeEvent(QResizeEvent *)
{
    const int bar = m_reportButton->sizeHint().height();
    m_reportButton->setGeometry(0, 0, bar, bar);
    m_excelButton->setGeometry(bar, 0, bar, bar);
    picDraw->setGeometry(0, bar, width(), std::max(1, height() - bar));
    if (m_values.Rows.isEmpty())
        return;
    DrawGraph(0);
    // The cursor returns to the value under the last drag position.
    if (m_lastDrag.y() >= 0)
        PictureMouse(Qt::LeftButton, m_lastDrag.x(), m_lastDrag.y(), false, Qt::NoButton);
}

void frmMETrend::paintEvent(QPaintEvent *)
{
    // "No data", seen while the picture is hidden.
    PaintTrendNotice(this, GetMessageText(QStringLiteral("No data"), 265));
}

// ---------------------------------------------------------------- services

namespace {

class ManualTrendService : public ManualEntryTrends, public ManualEntryPanes
{
public:
    // The window is shown before the values are read, so the first drawing already uses the size
    // it was given. A resize before that finds no rows and draws nothing. A date of 0 leaves the
    // cursor on the newest value.
    QObject *ShowManualEntryTrend(qint32 pointId, double cursorDate) override
    {
        auto *w = new frmMETrend;
        w->setPointID(pointId);
        if (WindowOpener *opener = TheWindowOpener())
            opener->ShowAsChildWindow(w);
        else
            w->show();
        w->RefreshDraw();
        if (cursorDate != 0)
            w->setCursorDate(cursorDate);
        return w;
    }
    // Created without a parent, so the caller must take it over. As a quick view it refuses to
    // close by itself.
    QObject *CreateManualEntryPane() override { return new frmMETrend(nullptr, true); }
};

} // namespace

void RegisterManualEntryTrend()
{
    // One static object serves both interfaces and lives until the program ends, so the registered
    // pointers stay valid; a second call registers the same object again.
    static ManualTrendService service;
    ProvideService<ManualEntryTrends>(&service);
    ProvideService<ManualEntryPanes>(&service);
}
