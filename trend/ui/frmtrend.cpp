// The trend window: its state, loading, drawing, exports, tool bar, layout
// column and window events. Cursors, pointer and alarm lines are in
// frmtrend_cursors.cpp, the waterfall pane in frmtrend_waterfall.cpp.

#include "trend/ui/frmtrend.h"
#include "trend/ui/frmtrend_parts.h"
#include "trend/ui/trendvaluereport.h"

#include "alarms/alarmstatus.h"
#include "alarms/ui/alarmband.h"
#include "common/desktopopener.h"
#include "common/exportfolder.h"
#include "common/formats.h"
#include "common/ui/keypreview.h"
#include "common/inisettings.h"
#include "common/machinewindowsync.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/plotcanvas.h"
#include "common/programsettings.h"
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
#include "trend/trendexport.h"
#include "trend/ui/trendcursorparts.h"
#include "trend/ui/trendwindows.h"
#include "trend/ui/trendwindowsource.h"
#include "trend/ui/waterfallplot.h"
#include "trend/ui/waterfallwindows.h"
#include "common/programicons.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFontMetrics>
#include <QMdiArea>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QToolBar>

#include <cmath>

using namespace trend_window_detail;

namespace {

// Gives each button its own bit (1, 2, 4), and 0 for other buttons. eventFilter passes the result
// to the press and release handlers; for moves it passes 1 or 0 itself, because Qt reports no
// button for a move event.
int ButtonNumber(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

} // namespace

// The window's address as a number. It identifies a window only while that window lives, so
// PairedSpectrumWindow looks the number up among the open windows instead of turning it back into
// a pointer.
qint64 WindowHandle(const QWidget *window)
{
    return qint64(reinterpret_cast<quintptr>(window));
}

frmTrend::frmTrend(QWidget *parent)
    : QWidget(parent)
{
    RegisterOpenWindow(this);
    // An accepted close deletes the window, so no pointer to it may be used afterwards. closeEvent
    // keeps a quick-view window alive by ignoring the event.
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);

    m_toolbar = new QToolBar(this);
    m_toolbar->setIconSize(QSize(16, 16));
    // The index is both the slot in m_buttons and the number Toolbar1_ButtonClick switches on, so
    // the table and that switch have to change together. An entry with empty text becomes a
    // separator.
    struct ButtonSpec { int index; qint32 message; const char *text; const char *icon; bool checkable; };
    const ButtonSpec specs[] = {
        {1, 81, "Overall", "view-statistics", true},
        {2, 247, "Bearing condition", "media-record", true},
        {3, 193, "Envelope", "view-media-equalizer", true},
        {4, 0, "", "", false},
        {5, 9519, "Send to RTF Editor", "x-office-document", false},
        {6, 0, "Excel", "x-office-spreadsheet", false},
        {7, 0, "", "", false},
        {8, 9520, "Save alarms", "document-save", false},
        {9, 0, "", "", false},
        {10, 9573, "Waterfall", "view-list-details", true},
    };
    for (const ButtonSpec &b : specs) {
        QAction *a = nullptr;
        if (b.text[0] == '\0') {
            a = m_toolbar->addSeparator();
        } else {
            const QString tip = GetMessageText(QString::fromLatin1(b.text), b.message);
            a = m_toolbar->addAction(ProgramIcon(QString::fromLatin1(b.icon)), tip);
            a->setToolTip(tip);
            a->setCheckable(b.checkable);
            // The lambda outlives this loop and the local table, so it captures a plain copy of
            // the number, not the reference b.
            const int index = b.index;
            // triggered comes from a click, not from setChecked(), so ApplyLayoutButtons can set
            // the buttons without starting this handler again.
            connect(a, &QAction::triggered, this, [this, index] { Toolbar1_ButtonClick(index); });
        }
        // Separators are stored too, which keeps the slots equal to the button numbers; slot 0
        // gets no action.
        m_buttons[size_t(b.index)] = a;
    }

    for (int i = 0; i < 3; ++i) {
        auto *pic = new PictureBox(this);
        pic->setObjectName(QStringLiteral("picTrend%1").arg(i));
        // Without tracking, moves would arrive only while a button is held, and eventFilter could
        // not serve the pointer passing over markers and plot.
        pic->setMouseTracking(true);
        pic->installEventFilter(this);
        // Cursor, active frame and drag captions are painted over the finished plot, so a change
        // to one of them needs only update() on the picture, not a new drawing of the series.
        pic->setOverlay([this, i](PlotCanvas &c) { PaintOverlay(i, c); });
        pic->hide();
        m_pic[size_t(i)] = pic;
    }
    CreateWaterfallPane();
    // The arrow keys act whichever control has the focus.
    KeyPreview::Install(this, [this](QKeyEvent *key) { return TrendKey(key); });

    // Creation.
    const UserSettings &settings = UserSettings::Instance();
    S.ColorAxisBack = settings.Get(UserKey::TrendColorAxisBack);
    S.ColorAxisFont = settings.Get(UserKey::TrendColorAxisFont);
    S.ColorGrid = settings.Get(UserKey::TrendColorGrid);
    setColorCursor(settings.Get(UserKey::TrendColorCursor));

    // Load.
    S.WaterfallShown = false;
    S.WaterfallGrid = false;
    // 255 is also what GetTrendPlot returns when the stored layout cannot be read.
    S.StoredTrendPlot = 255;
    if (!S.IsQuickView) {
        // A normal window starts at 48 % of the main area's width and a third of its height: an
        // area of 1000 by 900 pixels gives 480 by 300.
        const QSize client = MainClientSize();
        resize(int(std::nearbyint(0.48 * client.width())), client.height() / 3);
    }
    // eventFilter tests this copy, not the setting, when it decides whether a press can take hold
    // of an alarm line.
    m_alarmHandles = ProgramSettings.LiveAlarmChange;
    SetButtons(false);
    m_buttons[8]->setEnabled(false);
    m_buttons[8]->setVisible(false);
    // SetButtons(false) has just disabled button 10 with the others, so this has to come after it.
    // The waterfall button stays usable before a load.
    m_buttons[10]->setEnabled(true);
    m_buttons[10]->setVisible(true);
    ActivatePlot(1);
    ApplyLayoutButtons();

    S.ColorTrendBack = settings.Get(UserKey::TrendColorTrendBack);
    S.ColorTrendRMS = settings.Get(UserKey::TrendColorTrendRMS);
    S.ColorTrendBC = settings.Get(UserKey::TrendColorTrendBC);
    S.ColorTrendENV = settings.Get(UserKey::TrendColorTrendENV);
    S.ColorActivePlot = settings.Get(UserKey::TrendColorActivePlot);
    S.TrendDrawWidth = 2;
    S.ShowAlarm = true;
    S.TypeGrafic = 1;
    S.UnitSystem = settings.Get(UserKey::DisplayUnits) == UnitSystem::Metric;
    S.ShowGrid = settings.Get(UserKey::TrendShowGrid);
    // Places the tool bar only; the pictures get their position in DrawPlot.
    LayoutChildren();
}

frmTrend::~frmTrend() = default;

// ------------------------------------------------------------------ properties

void frmTrend::setColorCursor(quint32 v)
{
    S.ColorCursor = v;
    for (PictureBox *p : m_pic)
        if (p)
            p->update();
}

void frmTrend::setShowAlarm(bool v)
{
    // The alarm lines belong to the plot itself, not to the overlay, so the plots have to be drawn
    // again; update() alone would not show the change.
    S.ShowAlarm = v;
    DrawGraph(0);
}

void frmTrend::ApplyLayoutButtons()
{
    // A number without a known layout leaves the three buttons as they are.
    const auto layout = LayoutOfTipDesen(S.TipDesen);
    if (!layout)
        return;
    for (int k = 0; k < 3; ++k) {
        // Pressed[0] belongs to button 1, hence k + 1. The blocker holds back the action's signals
        // while its state is set from the layout.
        QSignalBlocker block(m_buttons[size_t(k + 1)]);
        m_buttons[size_t(k + 1)]->setChecked(layout->Pressed[k]);
    }
}

void frmTrend::setTipDesen(int v)
{
    S.TipDesen = qint16(v);
    if (const auto layout = LayoutOfTipDesen(v)) {
        // DrawPlot leaves the picture of a plot that the layout does not show untouched, so a
        // picture from the previous layout would stay visible unless all are hidden here first.
        for (PictureBox *p : m_pic)
            p->hide();
        ActivatePlot(layout->Active);
        ApplyLayoutButtons();
    }
    DrawGraph(0);
}

void frmTrend::ActivatePlot(quint8 inPlot)
{
    // Besides the frame, this number decides the drawing order in DrawGraph and the order in which
    // setCursorDate moves the cursors.
    S.GraphActive = inPlot;
    for (PictureBox *p : m_pic)
        if (p)
            p->update();
}

void frmTrend::RefreshCaption()
{
    QString caption;
    if (S.IsQuickView || S.DirectionID == 0) {
        caption = GetMessageText(QStringLiteral("Multi-trend"), 9169);
    } else {
        const QString sep = QStringLiteral("\\");
        const QString dots = QStringLiteral("...\\");
        // Ordered from the longest to the shortest, because the loop below takes the first that
        // fits. If none fits, the title is the direction name alone after the dots.
        const QString candidates[3] = {
            S.NamePlant + sep + S.NameMachine + sep + S.NamePoint + sep + S.NameDirection,
            dots + S.NameMachine + sep + S.NamePoint + sep + S.NameDirection,
            dots + S.NamePoint + sep + S.NameDirection,
        };
        QFont f = font();
        f.setPointSizeF(8.25);
        const QFontMetrics fm(f);
        // With a window 480 pixels wide, 300 remain for the text: a full path of 340 pixels is
        // passed over, and the next candidate is taken if it measures 260.
        const int available = width() - 180;
        caption = dots + S.NameDirection;
        for (const QString &c : candidates) {
            if (fm.horizontalAdvance(c) < available) {
                caption = c;
                break;
            }
        }
    }
    S.Caption = caption;
    setWindowTitle(caption);
    // Repaints the window's own surface; the pictures are separate child widgets.
    update();
}

void frmTrend::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // This is painted without testing for data. The visible pictures cover it, so the text shows
    // wherever they are hidden, as after NoDataPath.
    p.fillRect(rect(), palette().color(QPalette::Window));
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(20);
    p.setFont(f);
    // Numbers of the form 0x800000nn stand for a system colour and have to be resolved to a real
    // colour before the conversion.
    p.setPen(OleColorToQColor(ResolveColour(0x80000011u)));
    p.drawText(rect(), Qt::AlignCenter, GetMessageText(QStringLiteral("No data"), 265));
}

// ------------------------------------------------------------------ state helpers

float &frmTrend::Level(int index, int line)
{
    // Returns a reference into the state, so assigning to the result changes the level itself.
    // Index 0 is overall, 1 bearing condition and 2 envelope, as in the other helpers here.
    return S.Levels.Level(AlarmQuantity(index), line == 1);
}

float &frmTrend::LevelEdit(int index, int line)
{
    // A second set of levels beside S.Levels; each successful load makes the two equal again.
    return S.LevelsEdit.Level(AlarmQuantity(index), line == 1);
}

float &frmTrend::FullScale(int index)
{
    // An index other than 0 or 1 falls through to the envelope, here and in the helpers below, so
    // callers have to keep to 0 to 2.
    return index == 0 ? S.GetRangeYRMS : index == 1 ? S.GetRangeYBC : S.GetRangeYENV;
}

float frmTrend::SeriesMax(int index) const
{
    return index == 0 ? S.OverallMax : index == 1 ? S.BCMax : S.EnvelopeMax;
}

const std::vector<TrendPoint> &frmTrend::Points(int index) const
{
    return index == 0 ? S.OverallPoints : index == 1 ? S.BCPoints : S.EnvelopePoints;
}

qint32 frmTrend::Count(int index) const
{
    const qint32 n = index == 0 ? S.OverallCount : index == 1 ? S.BCCount : S.EnvelopeCount;
    // Slot 0 of a series is a placeholder and the points start at 1, so the last usable index is
    // the size less one. After a reset the size is 1, and the result is 0 even while the stored
    // count still holds a load limit of, say, 500. An empty vector gives -1, raised to 0.
    return std::max(0, std::min<qint32>(n, qint32(Points(index).size()) - 1));
}

bool frmTrend::HasData(int index) const
{
    return index == 0 ? S.OverallHasData : index == 1 ? S.BCHasData : S.EnvelopeHasData;
}

qint16 &frmTrend::CursorIndex(int index)
{
    // A reference, so that the stored cursor can also be set through it; 0 means no cursor.
    return index == 0 ? S.OverallCursor : index == 1 ? S.BCCursor : S.EnvelopeCursor;
}

QAction *frmTrend::ToolbarButton(int index) const
{
    // Buttons are numbered from 1. Numbers 4, 7 and 9 are valid and return the separators.
    if (index < 1 || index > 10)
        return nullptr;
    return m_buttons[size_t(index)];
}

void frmTrend::SetButtons(bool enabled)
{
    // Button 8 is left out on purpose of this switch: its state is set separately, in the
    // constructor and after the alarms are saved.
    for (int i : {1, 2, 3})
        m_buttons[size_t(i)]->setEnabled(enabled);
    // The report is offered only once the print preview is provided: until
    // then the button would do nothing.
    m_buttons[5]->setEnabled(enabled && HasService<ReportPrinting>());
    m_buttons[6]->setEnabled(enabled);
    m_buttons[10]->setEnabled(enabled);
}

// ------------------------------------------------------------------ loading

bool frmTrend::RefreshTREND()
{
    // Cleared before anything can fail, so that a closed database, a failed read or an empty
    // series ends without data flags from the previous load.
    S.OverallHasData = S.BCHasData = S.EnvelopeHasData = false;
    bool loaded = false;
    DbConnection &db = *CurrentDatabase.Connection;
    if (S.DirectionID != 0 && db.IsOpen()) {
        // Until the series are read, the counts hold the largest number of points to load. Without
        // a setting, the counts already in the state serve as the limit.
        if (const std::optional<qint32> n = TrendBufferSetting())
            S.OverallCount = S.BCCount = S.EnvelopeCount = *n;
        const qint32 limit = S.OverallCount;
        // One placeholder per series makes Count() return 0 at once, so old points cannot be drawn
        // if the load stops further down.
        S.OverallPoints.assign(1, TrendPoint());
        S.BCPoints.assign(1, TrendPoint());
        S.EnvelopePoints.assign(1, TrendPoint());
        S.OverallCursor = S.BCCursor = S.EnvelopeCursor = 0;
        DirectionPath path;
        const bool pathRead = GetDirectionPath(db, S.DirectionID, path);
        // A direction that is simply not found sets no error and ends in the no-data state without
        // a message; only a database error is reported.
        if (!pathRead && db.LastError().IsSet())
            Warn(this, DbErrorText(db.LastError()));
        if (pathRead) {
            S.PointSpeed = path.PointSpeed;
            S.NamePlant = path.PlantName;
            S.NameMachine = path.MachineName;
            S.NamePoint = path.PointName;
            S.NameDirection = path.DirectionName;
            S.PlantID = path.PlantID;
            S.MachineID = path.MachineID;
            S.PointID = path.PointID;
            // Read once, so that the loaded values, EnvelopeLoadedInDb and the scale text below
            // agree on the same choice.
            const bool inDb = ProgramSettings.dBScale;
            const auto read = ReadTrendSeries(db, S.DirectionID, limit, limit, S.UnitSystem, inDb);
            if (!read)
                Warn(this, DbErrorText(read.Error()));
            if (read && read->AnyPoints()) {
                const TrendSeries &series = *read;
                S.OverallPoints = series.Overall;
                S.BCPoints = series.Bearing;
                S.EnvelopePoints = series.Envelope;
                S.OverallCount = series.OverallCount;
                S.BCCount = series.BearingCount;
                S.EnvelopeCount = series.EnvelopeCount;
                S.OverallMax = series.OverallMax;
                S.BCMax = series.BearingMax;
                S.EnvelopeMax = series.EnvelopeMax;
                S.OverallDetectionText = series.DetectionText;
                S.OverallUnitText = series.UnitText;
                S.AlarmUnit = series.AlarmUnit;
                S.EnvelopeLoadedInDb = inDb;
                // Levels in the unit of the plotted values.
                S.Levels = AlarmLevelsShown(series.Levels, S.Units());
                S.LevelsEdit = S.Levels;
                S.GetRangeYRMS = NiceScaleMax(S.OverallMax, S.OverallUnitText, &S.lblSplitter[0]);
                S.GetRangeYBC = NiceScaleMax(S.BCMax, QStringLiteral("g"), &S.lblSplitter[1]);
                S.GetRangeYENV = NiceScaleMax(S.EnvelopeMax, inDb ? QStringLiteral("dB") : EnvelopeUnitText(),
                                              &S.lblSplitter[2]);
                // Puts the cursor on the last point: 120 points give 120. A count above 32767 does
                // not fit the 16-bit cursor and gives 0, so 40000 points start without a cursor.
                auto cursorOf = [](qint32 n) { return n > 32767 ? qint16(0) : qint16(n); };
                S.OverallCursor = cursorOf(S.OverallCount);
                S.BCCursor = cursorOf(S.BCCount);
                S.EnvelopeCursor = cursorOf(S.EnvelopeCount);
                // Has to be set before DrawGraph, because DrawPlot shows neither the overall nor
                // the bearing plot without the overall flag.
                S.OverallHasData = S.OverallCount > 0;
                S.BCHasData = S.BCCount > 0;
                S.EnvelopeHasData = S.EnvelopeCount > 0;
                SetBandToolState(QStringLiteral("bandToolAlarm"), QStringLiteral("butNotepad"), BandToolState::Enabled, true);
                DrawGraph(0);
                SetButtons(true);
                loaded = true;
                if (S.WaterfallShown) {
                    ShowWaterfall();
                    DrawGraphWaterfall(1, S.WaterfallGrid);
                    m_picWTDraw->show();
                    // DrawGraph above has shown the trend pictures again, so the waterfall has to
                    // be raised over them.
                    m_picWTDraw->raise();
                    // The cursor date follows the newest spectrum of this load.
                    if (!m_picWTDraw->Data.Traces[1].Empty())
                        setCursorDate(m_picWTDraw->Data.Traces[1].MeasDate);
                }
            }
        }
    }
    // Reached with loaded still false when no direction is set, the database is closed, a read
    // fails or the series holds no points.
    if (!loaded)
        NoDataPath();
    return S.OverallHasData || S.BCHasData || S.EnvelopeHasData;
}

void frmTrend::NoDataPath()
{
    SetButtons(false);
    S.Caption = GetMessageText(QStringLiteral("Overall"), 81);
    setWindowTitle(S.Caption);
    // Hiding the pictures uncovers the "No data" text that paintEvent draws behind them.
    for (PictureBox *p : m_pic)
        p->hide();
    m_picWTDraw->hide();
    // An index of 0 means no baseline, so PaintOverlay draws no triangle.
    for (TrendPlotResult &r : S.Painted)
        r.BaselineIndex = 0;
    S.CursorDataID = 0;
    S.OverallHasData = S.BCHasData = S.EnvelopeHasData = false;
    SetBandToolState(QStringLiteral("bandToolAlarm"), QStringLiteral("butNotepad"), BandToolState::Enabled, false);
}

double frmTrend::CursorDate()
{
    // Reading the date can change it: a value not above 29221 is replaced in the state as well.
    // The negated test also catches a value that is not a number, which a plain <= would let
    // through.
    if (!(S.CursorDateValue > 29221))
        S.CursorDateValue = 72686;
    return S.CursorDateValue;
}

void frmTrend::setCursorDate(double vNewCursorDate)
{
    // One row per active plot, with the active one last, so that its PutCursor call has the final
    // effect on the shared state. With plot 2 active the order is envelope, overall, bearing
    // condition.
    static const int order[3][3] = {{2, 1, 0}, {2, 0, 1}, {0, 1, 2}};
    if (S.GraphActive < 1 || S.GraphActive > 3)
        return;
    for (int index : order[S.GraphActive - 1]) {
        // Set again in each round, so every PutCursor call starts from the requested date whatever
        // the call before left in the state.
        S.CursorDateValue = vNewCursorDate;
        // A series without data falls back to its last index, limited to what the 16-bit cursor
        // can hold.
        qint16 position = qint16(std::min(Count(index), 32767));
        if (HasData(index))
            position = qint16(NearestDateIndex(Points(index), Count(index), vNewCursorDate));
        PutCursor(index, position, true);
    }
}

// ------------------------------------------------------------------ drawing

void frmTrend::Desenare(quint8 mode)
{
    // Mode 1 makes the copy picture and takes its plot from TypeGrafic; the other modes draw the
    // active plot in the window.
    const quint8 plot = mode == 1 ? S.TypeGrafic : S.GraphActive;
    if (plot >= 1 && plot <= 3)
        DrawPlot(plot - 1, mode);
}

void frmTrend::DrawGraph(quint8 mode)
{
    // Plot 1 or 2 active ends with the overall plot, plot 3 with the envelope. Another value draws
    // nothing. In mode 1 each call replaces m_copyImage, so the picture of the last plot remains.
    if (S.GraphActive == 1 || S.GraphActive == 2) {
        DrawENV(mode);
        DrawBC(mode);
        DrawRMS(mode);
    } else if (S.GraphActive == 3) {
        DrawRMS(mode);
        DrawBC(mode);
        DrawENV(mode);
    }
}

void frmTrend::DrawRMS(quint8 mode) { DrawPlot(0, mode); }
void frmTrend::DrawBC(quint8 mode) { DrawPlot(1, mode); }
void frmTrend::DrawENV(quint8 mode) { DrawPlot(2, mode); }

TrendPlotInput frmTrend::PlotInput(int index) const
{
    TrendPlotInput in;
    in.Plot = index + 1;
    // Points into the window's own state, not to a copy: the input may be used only until the next
    // load replaces the series.
    in.Points = &Points(index);
    // The bounded count, not the stored one, so the painter cannot be sent past the end of the
    // points.
    in.Count = Count(index);
    in.Max = SeriesMax(index);
    // Chosen again here because FullScale() returns a writable reference and cannot be called from
    // a const method.
    in.FullScale = index == 0 ? S.GetRangeYRMS : index == 1 ? S.GetRangeYBC : S.GetRangeYENV;
    in.ShowGrid = S.ShowGrid;
    in.ShowAlarm = S.ShowAlarm;
    in.FirstDotWidth = S.TrendDrawWidth;
    in.LineWidth = ProgramSettings.OverallLineWidth;
    in.ColorTrendBack = ResolveColour(S.ColorTrendBack);
    in.ColorAxisBack = ResolveColour(S.ColorAxisBack);
    in.ColorAxisFont = ResolveColour(S.ColorAxisFont);
    in.ColorGrid = ResolveColour(S.ColorGrid);
    switch (index) {
    case 0:
        in.Warning = S.OverallWarning();
        in.Danger = S.OverallDanger();
        in.HeadUnit = S.OverallUnitText;
        in.HeadDetection = S.OverallDetectionText;
        in.ScaleUnit = S.OverallUnitText;
        in.Name = GetMessageText(QStringLiteral("Overall"), 81);
        in.ColorTrend = ResolveColour(S.ColorTrendRMS);
        break;
    case 1:
        in.Warning = S.BCWarning();
        in.Danger = S.BCDanger();
        in.HeadUnit = QStringLiteral("g");
        in.HeadDetection = QStringLiteral("RMS");
        in.ScaleUnit = QStringLiteral("g");
        in.Name = GetMessageText(QStringLiteral("Bearing condition"), 247);
        in.ColorTrend = ResolveColour(S.ColorTrendBC);
        break;
    default:
        in.Warning = S.EnvelopeWarning();
        in.Danger = S.EnvelopeDanger();
        // Follows the scale in which the values were loaded, which can differ from a setting
        // changed since then.
        in.HeadUnit = S.EnvelopeLoadedInDb ? QStringLiteral(" dB ") : QStringLiteral("gEN ");
        in.HeadDetection = QString();
        in.ScaleUnit = EnvelopeUnitText();
        in.Name = GetMessageText(QStringLiteral("Envelope"), 193);
        in.ColorTrend = ResolveColour(S.ColorTrendENV);
        break;
    }
    return in;
}

void frmTrend::DrawPlot(int index, quint8 mode)
{
    // Draws only into m_copyImage and leaves the visible picture alone. If either side is below 50
    // pixels, both are replaced: 40 by 300 becomes 900 by 300.
    if (mode == 1) {
        PictureBox *pic = m_pic[size_t(index)];
        QSize size = pic->size();
        if (size.width() < 50 || size.height() < 50)
            size = QSize(900, 300);
        m_copyImage = PlotImage(index + 1, size);
        return;
    }
    const int plot = index + 1;
    const double tb = m_toolbar->sizeHint().height();
    // The height left below the tool bar; the limit keeps it from going negative in a very low
    // window.
    const double a = std::max(0.0, double(height()) - tb);
    const TrendPlotPlace place = PlacePlot(S.TipDesen, plot, tb, a);
    if (!place.Shown)
        return;
    // The returns below skip the painting, so without this the baseline of an earlier drawing
    // would remain for the bearing and envelope plots.
    if (index != 0)
        S.Painted[size_t(index)].BaselineIndex = 0;
    RefreshCaption();
    PictureBox *pic = m_pic[size_t(index)];
    // The picture is shown again only at the very end, so each early return below leaves it hidden
    // and the window's own "No data" surface visible.
    pic->hide();
    pic->setGeometry(0, int(std::lround(place.Top)), width(), std::max(1, int(std::lround(place.Height))));
    if (index == 1 && !S.OverallHasData)
        return;
    if (index == 0 && !S.OverallHasData) {
        auto c = pic->canvas();
        c->setBackColor(ResolveColour(S.ColorTrendBack));
        return;
    }
    if (index == 2 && Count(2) == 0) {
        pic->canvas()->setBackColor(ResolveColour(S.ColorTrendBack));
        return;
    }
    {
        // The inner block ends the canvas object's life before the cursor is placed and the
        // picture is shown.
        auto canvas = pic->canvas();
        S.Painted[size_t(index)] = PaintTrendPlot(*canvas, PlotInput(index));
    }
    const TrendPlotResult &r = S.Painted[size_t(index)];
    // PaintOverlay and eventFilter work with this stored geometry, so it has to match the plot now
    // on screen.
    S.Geometry[size_t(index)] = r.Geometry;
    S.CursorVisible[size_t(index)] = r.AnyPoints;
    // A result without points must not overwrite the alarm, range and caption state, which
    // describe a plot that was really drawn.
    if (r.AnyPoints) {
        S.AlarmLevelsSet = r.AlarmLevelsSet;
        bool &fixed = index == 0 ? S.OverallRangeFixed : index == 1 ? S.BCRangeFixed : S.EnvelopeRangeFixed;
        fixed = r.RangeFixed;
        S.lblSplitter[size_t(index)] = r.AutoScaleText;
        qint16 cursor = CursorIndex(index);
        // Puts the cursor back at its stored index, now measured against the new geometry.
        PutCursor(index, cursor, true);
    }
    pic->show();
    pic->update();
}

QImage frmTrend::PlotImage(int plot, const QSize &size)
{
    // At least 1 by 1 pixel: an empty size would give a null image, which cannot be painted on.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    if (plot < 1 || plot > 3)
        return image;
    const int index = plot - 1;
    PlotCanvas canvas(&image);
    TrendPlotInput input = PlotInput(index);
    input.WholeDateLabels = true;
    // The result stays local. Storing it in S.Painted or S.Geometry would make the mouse handling
    // use the size of this image instead of the one on screen.
    const TrendPlotResult r = PaintTrendPlot(canvas, input);
    // The overlay does not take part in this drawing, so the cursor has to be painted explicitly.
    if (r.AnyPoints)
        PaintTrendCursor(canvas, r.Geometry, CursorIndex(index), ResolveColour(S.ColorCursor));
    return image;
}

void frmTrend::Copy2Clip()
{
    // The picture is drawn anew at the size of the window's inner area.
    const QSize size = TrendCopySize(contentsRect().size());
    if (S.WaterfallShown) {
        // The pane draws only while the overall series holds values.
        if (Count(0) > 0)
            m_waterfallCopy = WaterfallImage(size);
        // Without overall values the image is null, and the clipboard is left empty below rather
        // than given an old waterfall.
        m_copyImage = Count(0) > 0 ? m_waterfallCopy : QImage();
    } else {
        const quint8 plot = S.GraphActive >= 1 && S.GraphActive <= 3 ? S.GraphActive : S.TypeGrafic;
        m_copyImage = plot >= 1 && plot <= 3 ? PlotImage(plot, size) : QImage();
    }
    if (QClipboard *cb = QGuiApplication::clipboard()) {
        // Emptied even if nothing can be drawn, so that a later paste does not bring an earlier
        // picture.
        cb->clear();
        if (!m_copyImage.isNull())
            cb->setImage(m_copyImage);
    }
}

void frmTrend::Copy2Word()
{
    // Uses the image that Copy2Clip leaves in m_copyImage, so sending to Word also replaces the
    // contents of the clipboard.
    Copy2Clip();
    if (!m_copyImage.isNull())
        SendPictureToWord(this, m_copyImage);
}

void frmTrend::Send2WordReport()
{
    SendTrendValueReportToWord(*this);
}

void frmTrend::ShowReport()
{
    ShowTrendValueReport(*this);
}

void frmTrend::Send2Excel()
{
    const QString path =
        UniqueExportFile(QStringLiteral("Orvanta ") + TrendSheetName(S.DirectionID) + QLatin1Char(' ') + ExportStamp(),
                         QStringLiteral("xlsx"));
    TrendWindowSource source(*this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const WriteOutcome written = WriteTrendWorkbook(path, source, S.DirectionID);
    // Restored before any message is shown, otherwise the warning would appear under the wait
    // cursor. Qt stacks override cursors, so each set needs exactly one restore.
    QApplication::restoreOverrideCursor();
    if (!written.IsWritten()) {
        Warn(this, written.Reason);
        return;
    }
    if (!OpenWithDesktop(path))
        Warn(this, GetMessageText(QStringLiteral("No program opened the spreadsheet; it was kept as %1."), 14402)
                       .arg(QDir::toNativeSeparators(path)));
}

QObject *frmTrend::PairedSpectrumWindow() const
{
    if (S.HwndSpectru == 0)
        return nullptr;
    // Searching the open windows gives null for a partner closed meanwhile, although its number is
    // still stored.
    for (frmSpectru *w : OpenWindowsOf<frmSpectru>()) {
        if (WindowHandle(w) == S.HwndSpectru)
            return w;
    }
    return nullptr;
}

void frmTrend::PaintOverlay(int index, PlotCanvas &c)
{
    const TrendPlotGeometry &g = S.Geometry[size_t(index)];
    // Frame of the active plot.
    if (S.GraphActive == index + 1) {
        // Coordinates here have 15 units to a pixel, the factor eventFilter applies to the mouse
        // position.
        const double w = c.Width(), h = c.Height();
        const quint32 colour = ResolveColour(S.ColorActivePlot);
        c.DrawWidth = 1;
        c.Line(5, 5, 5, h - 10, colour);
        c.Line(w - 40, 5, w - 40, h - 10, colour);
        c.Line(5, 5, w - 10, 5, colour);
        c.Line(5, h - 40, w - 10, h - 40, colour);
    }
    const TrendPlotResult &r = S.Painted[size_t(index)];
    if (r.BaselineIndex > 0) {
        // A triangle standing on the axis, 120 units (8 pixels) wide and high: with x at 3000 its
        // feet are at 2940 and 3060 and its tip is at 3000.
        const double x = TrendSlotX(g, r.BaselineIndex);
        const double b = g.B();
        c.DrawWidth = 2;
        c.Line(x - 60, b, x, b - 120, 0x404040);
        c.Line(x, b - 120, x + 60, b, 0x404040);
        c.Line(x - 60, b, x + 60, b, 0x404040);
    }
    const qint16 cursor = index == 0 ? S.OverallCursor : index == 1 ? S.BCCursor : S.EnvelopeCursor;
    if (S.CursorVisible[size_t(index)] && cursor > 0)
        PaintTrendCursor(c, g, cursor, ResolveColour(S.ColorCursor));

    // Fills the box, frames it and centres the text: a text 240 wide in a box of 300 starts 30
    // from the left edge.
    auto captionBox = [&c](const QPointF &at, double w, double h, const QString &text, quint32 back) {
        c.DrawWidth = 1;
        c.Line(at.x(), at.y(), at.x() + w, at.y() + h, back, PlotCanvas::BoxFilled);
        c.Line(at.x(), at.y(), at.x() + w, at.y() + h, 0, PlotCanvas::Box);
        c.ForeColor = 0;
        c.CurrentX = at.x() + (w - c.TextWidth(text)) / 2;
        c.CurrentY = at.y() + (h - c.TextHeight(text)) / 2;
        c.Print(text, false);
    };
    // The font has to be set before the captions, because the box sizes are computed from the text
    // measured in it.
    c.setFontName(QStringLiteral("Arial"));
    c.setFontSize(7.5);
    const double right = g.ScaleWidth - g.R;
    if (S.RangeDragging[size_t(index)]) {
        c.DrawWidth = 3;
        c.Line(g.L, S.RangeLineY[size_t(index)], right, S.RangeLineY[size_t(index)], 0x808080);
        const QString text = S.lblSplitter[size_t(index)];
        captionBox(m_rangeCaptionPos[index], c.TextWidth(text) + 60, c.TextHeight(text) + 30, text, 0xFFFFFF);
    }
    for (int line = 0; line < 2; ++line) {
        if (!S.AlarmDragging[size_t(index)][size_t(line)])
            continue;
        const double y = S.AlarmLineY[size_t(index)][size_t(line)];
        c.DrawWidth = 3;
        c.Line(g.L, y, right, y, 0x808080);
        c.setFontSize(8.25);
        // These boxes have a fixed size by line, 945 or 1005 wide, unlike the other captions,
        // which grow with their text.
        captionBox(m_alarmCaptionPos[index], line == 0 ? 945 : 1005, 255, S.AlarmCaption[size_t(index)],
                   line == 0 ? 0xC0FFFF : 0xC0E0FF);
        // Back to the size used by the cursor caption below, which would otherwise be measured and
        // printed larger.
        c.setFontSize(7.5);
    }
    if (!S.lblCursor[size_t(index)].isEmpty()) {
        const QString text = S.lblCursor[size_t(index)];
        captionBox(S.lblCursorPos[size_t(index)], c.TextWidth(text) + 60, c.TextHeight(text) + 30, text,
                   ResolveColour(0x80000018u));
    }
}

// ------------------------------------------------------------------ tool bar and menu

void frmTrend::Toolbar1_ButtonClick(int index)
{
    switch (index) {
    case 1:
    case 2:
    case 3: {
        for (PictureBox *p : m_pic)
            p->hide();
        // The clicked button has already changed its state when this runs, so the three states
        // describe the wanted layout.
        S.TipDesen = qint16(TipDesenFromButtons(m_buttons[1]->isChecked(), m_buttons[2]->isChecked(),
                                                m_buttons[3]->isChecked()));
        const auto layout = LayoutOfTipDesen(S.TipDesen);
        // The layout is used without a test, so every number TipDesenFromButtons can return has to
        // be one that LayoutOfTipDesen knows.
        ActivatePlot(layout->Active);
        // Writes the layout back to the buttons, so they show what is drawn even where the layout
        // differs from the buttons clicked.
        ApplyLayoutButtons();
        S.WaterfallShown = false;
        {
            QSignalBlocker block(m_buttons[10]);
            m_buttons[10]->setChecked(false);
        }
        m_picWTDraw->hide();
        DrawGraph(0);
        break;
    }
    case 5: Send2WordReport(); break;
    case 6: Send2Excel(); break;
    case 8:
        UpdateAlarm();
        m_buttons[8]->setEnabled(false);
        m_buttons[8]->setVisible(false);
        break;
    case 10:
        // isChecked() already gives the state after the click: true opens the waterfall, false
        // returns to the trend plots.
        if (m_buttons[10]->isChecked()) {
            // Kept in the order overall, bearing condition, envelope, and put back when the button
            // is released. A change of layout through buttons 1 to 3 closes the waterfall without
            // putting them back.
            S.SavedCursor = {S.OverallCursor, S.BCCursor, S.EnvelopeCursor};
            ShowWaterfallPane();
        } else {
            qint16 bc = S.SavedCursor[1], env = S.SavedCursor[2], rms = S.SavedCursor[0];
            PutCursorBC(bc);
            PutCursorENV(env);
            PutCursorRMS(rms);
            S.WaterfallShown = false;
            m_picWTDraw->hide();
        }
        break;
    default: break;
    }
}

void frmTrend::ShowPopup()
{
    raise();
    if (S.WaterfallShown) {
        PopupWaterfallBand(QStringLiteral("popWaterfall"),
                           {QStringLiteral("butWCopy"), QStringLiteral("butWShowNotepad"),
                            QStringLiteral("butWShowPicture"), QStringLiteral("butWShowMachineDesc"),
                            QStringLiteral("butWRPMHZ"), QStringLiteral("butWZoomDefault")});
        return;
    }
    // Read again at each opening, so the marks follow the stored setting. At most one of the three
    // entries is checked, and none for a value outside 0 to 2.
    TrendLinkLevel = UserSettings::Instance().Get(UserKey::TrendLinkLevel);
    SetBandToolState(QStringLiteral("popTLinkLevel"), QStringLiteral("butTLinkLevelGlobal"), BandToolState::Checked,
                     TrendLinkLevel == 0);
    SetBandToolState(QStringLiteral("popTLinkLevel"), QStringLiteral("butTLinkLevelMachine"), BandToolState::Checked,
                     TrendLinkLevel == 1);
    SetBandToolState(QStringLiteral("popTLinkLevel"), QStringLiteral("butTLinkLevelPoint"), BandToolState::Checked,
                     TrendLinkLevel == 2);
    const QString band = QStringLiteral("popTrend");
    SetBandToolState(band, QStringLiteral("butTAlarmLimits"), BandToolState::Enabled, S.AlarmLevelsSet);
    // Without alarm levels the entry is neither enabled nor checked, even while ShowAlarm is on.
    SetBandToolState(band, QStringLiteral("butTAlarmLimits"), BandToolState::Checked, S.AlarmLevelsSet && S.ShowAlarm);
    SetBandToolState(band, QStringLiteral("butTGrid"), BandToolState::Checked, S.ShowGrid);
    for (const char *tool : {"butTShowSpectru", "butTCopy", "butTGrid", "butTShowNotepad", "butTShowPicture",
                             "butTChangeSamePlot", "butTAparence", "butTReport"})
        SetBandToolState(band, QString::fromLatin1(tool), BandToolState::Enabled, true);
    SetBandToolState(band, QStringLiteral("butTColor"), BandToolState::Visible, !GraphViewActive);
    if (!GraphViewActive)
        SetBandToolState(band, QStringLiteral("butTColor"), BandToolState::Enabled, true);
    // Comes last, so that the menu opens with the states set above.
    PopupBand(band);
}

// ------------------------------------------------------------------ plot layout column

quint8 frmTrend::GetTrendPlot()
{
    const auto layout = ReadTrendPlot(*CurrentDatabase.Connection, S.DirectionID);
    if (!layout)
        Warn(this, DbErrorText(layout.Error()));
    // 255 stands for "no layout read" after a database error, which has already been reported.
    return layout.ValueOr(255);
}

bool frmTrend::UpdateTrendPlot()
{
    const auto written = SaveTrendPlot(*CurrentDatabase.Connection, S.DirectionID, S.TipDesen);
    if (!written)
        Warn(this, DbErrorText(written.Error()));
    // True only if the save ran without an error and also reported success; a plain false from the
    // save gives no message.
    return written && *written;
}

// ------------------------------------------------------------------ window events

void frmTrend::LayoutChildren()
{
    m_toolbar->setGeometry(0, 0, width(), m_toolbar->sizeHint().height());
}

void frmTrend::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayoutChildren();
    // The trend pictures are not resized while the waterfall is shown; they take the new size when
    // DrawGraph runs next.
    if (S.WaterfallShown) {
        DrawGraphWaterfall(1, S.WaterfallGrid);
        return;
    }
    // The plot heights come from the window's height, so drawing is skipped while the window is
    // minimized.
    if (!isMinimized())
        DrawGraph(0);
}

bool frmTrend::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate) {
        Refresh_Notepad();
        SetBandToolState(QStringLiteral("bandToolSpectru"), QStringLiteral("butNotepad"), BandToolState::Enabled,
                         S.IsQuickView || S.OverallHasData || S.BCHasData || S.EnvelopeHasData);
    }
    return QWidget::event(e);
}

void frmTrend::closeEvent(QCloseEvent *event)
{
    // A quick-view window refuses to close and skips all the clean-up below.
    if (S.IsQuickView) {
        event->ignore();
        return;
    }
    if (S.IsTrendSpectrum) {
        if (auto *w = qobject_cast<frmSpectru *>(PairedSpectrumWindow())) {
            // Cleared before the unload, so that the spectrum window is no longer marked as paired
            // while it closes.
            w->setIsTrendSpectrum(false);
            UnloadWindow(w);
        }
    }
    // The other plot windows: the trend windows of the machine plots (this
    // kind and the manual-entry trend) and the spectrum windows.
    qsizetype otherPlotWindows = OpenWindowsOf<frmSpectru>().size();
    for (const QWidget *w : OpenWindowsWith<MachinePlotMember>()) {
        // This window is still registered during its own close and must not count itself: one
        // spectrum window and two trend windows, this one included, give 2.
        if (w != this)
            ++otherPlotWindows;
    }
    if (otherPlotWindows == 0) {
        // The last plot window: keep the grid switch, close the windows that serve plot windows.
        UserSettings::Instance().Set(UserKey::TrendShowGrid, S.ShowGrid);
        SetBandToolState(QStringLiteral("bandToolAlarm"), QStringLiteral("butNotepad"), BandToolState::Enabled, false);
        CloseTrendToolWindows();
        if (S.IsTrendSpectrum)
            SetBandToolState(QStringLiteral("popWindow"), QStringLiteral("butWArrMachinePlots"),
                             BandToolState::Visible, false);
    }
    event->accept();
}

bool frmTrend::eventFilter(QObject *watched, QEvent *e)
{
    // Events of objects other than the three pictures go to the base class unchanged.
    int index = -1;
    for (int i = 0; i < 3; ++i)
        if (watched == m_pic[size_t(i)])
            index = i;
    if (index < 0)
        return QWidget::eventFilter(watched, e);
    const size_t ix = size_t(index);
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto *me = static_cast<QMouseEvent *>(e);
        // Converts pixels to the plot's units, 15 to a pixel: a press at 40 becomes 600. The hit
        // tests below compare against geometry in the same units.
        const double x = me->position().x() * 15, y = me->position().y() * 15;
        const int button = ButtonNumber(me->button());
        const int shift = ShiftMask(me->modifiers());
        const TrendPlotGeometry &g = S.Geometry[ix];
        m_pressHit[ix] = Hit::None;
        setFocus(Qt::MouseFocusReason); // the arrow keys go to the window after a click

        // Targets are tested in a fixed order: marker, alarm handles, range handle, then the plot.
        // Markers are numbered from 1, so 0 means none was hit.
        if (const int k = MarkerAt(index, x, y)) {
            if (button == 2) {
                // The press is left as Hit::None here, so releasing the right button over a marker
                // does nothing more.
                ShowPopup();
            } else {
                m_pressHit[ix] = Hit::Marker;
                m_pressMarker[ix] = k;
            }
            return true;
        }
        const bool inWidth = x >= g.L && x <= g.L + g.W;
        if (m_alarmHandles && inWidth && S.Painted[ix].AnyPoints) {
            // The warning handle is tested first and so wins where the two strips overlap.
            for (bool danger : {false, true}) {
                const double top = AlarmHandleTop(index, danger);
                if (y >= top && y <= top + 100) {
                    m_pressHit[ix] = danger ? Hit::Danger : Hit::Warning;
                    // The origin is kept from the press, so that moves and the release are
                    // measured from the same point while the line is dragged. With the left edge
                    // at 600, a press at 900 is passed on as 300.
                    m_handleOrigin[ix] = QPointF(g.L, top);
                    lblChAlarm_MouseDown(index, danger, button, shift, x - g.L, y - top);
                    return true;
                }
            }
        }
        // The range handle is the top strip of the plot, 100 units high, a little under 7 pixels.
        if (inWidth && S.Painted[ix].AnyPoints && y >= g.T && y <= g.T + 100) {
            m_pressHit[ix] = Hit::Range;
            m_handleOrigin[ix] = QPointF(g.L, g.T);
            lblChRange_MouseDown(index, button, shift, x - g.L, y - g.T);
            return true;
        }
        m_pressHit[ix] = Hit::Plot;
        picTrend_MouseDown(index, button, shift, x, y);
        return true;
    }
    case QEvent::MouseMove: {
        auto *me = static_cast<QMouseEvent *>(e);
        const double x = me->position().x() * 15, y = me->position().y() * 15;
        const int shift = ShiftMask(me->modifiers());
        const QPointF o = m_handleOrigin[ix];
        // A drag in progress goes first, so the handle keeps following the pointer even over a
        // marker or outside its strip.
        switch (m_pressHit[ix]) {
        case Hit::Range: lblChRange_MouseMove(index, 1, shift, x - o.x(), y - o.y()); return true;
        case Hit::Warning: lblChAlarm_MouseMove(index, false, 1, shift, x - o.x(), y - o.y()); return true;
        case Hit::Danger: lblChAlarm_MouseMove(index, true, 1, shift, x - o.x(), y - o.y()); return true;
        default: break;
        }
        if (const int k = MarkerAt(index, x, y))
            lblVal_MouseMove(index, k);
        else
            picTrend_MouseMove(index, 0, shift, x, y);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *me = static_cast<QMouseEvent *>(e);
        const double x = me->position().x() * 15, y = me->position().y() * 15;
        const int button = ButtonNumber(me->button());
        const int shift = ShiftMask(me->modifiers());
        const QPointF o = m_handleOrigin[ix];
        const Hit hit = m_pressHit[ix];
        // Cleared before the handler runs, so that events arriving while it works no longer find a
        // press in progress.
        m_pressHit[ix] = Hit::None;
        switch (hit) {
        case Hit::Range: lblChRange_MouseUp(index, button, shift, x - o.x(), y - o.y()); break;
        case Hit::Warning: lblChAlarm_MouseUp(index, false, button, shift, x - o.x(), y - o.y()); break;
        case Hit::Danger: lblChAlarm_MouseUp(index, true, button, shift, x - o.x(), y - o.y()); break;
        case Hit::Marker:
            // Counts as a click only if the button is released over the marker it was pressed on;
            // dragging away cancels it.
            if (MarkerAt(index, x, y) == m_pressMarker[ix])
                lblVal_Click(index, m_pressMarker[ix]);
            break;
        default: break;
        }
        return true;
    }
    case QEvent::MouseButtonDblClick:
        // Qt sends this event in place of the second press, so no hit is recorded and the release
        // that follows has no effect.
        picTrend_DblClick(index);
        return true;
    default: break;
    }
    return QWidget::eventFilter(watched, e);
}
