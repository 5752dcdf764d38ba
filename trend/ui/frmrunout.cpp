/*
 * Shows a coast-down record of the database as a Bode plot or as a Nyquist plot with a point list,
 * and copies, prints and exports it. The curve lives in m_bode, and both views read it there.
 * RefaceRunOut loads the record whose ID was set and ends in Grafic, which draws the view that
 * m_nyquistMode selects. For the Nyquist view DrawNyquist derives the marked subset and the marker
 * colours from the list's selection, and keys, marker clicks and list clicks meet in
 * SelectNyquistPoint. Reports and copies share PlotPicture, which works from what is on screen.
 */
#include "trend/ui/frmrunout.h"
#include "trend/ui/trendcursorparts.h"

#include "common/commandbarcontrol.h"
#include "common/formats.h"
#include "common/machinewindowsync.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/ui/GCommonDialog.h"
#include "common/ui/keypreview.h"
#include "common/ui/warning.h"
#include "common/ui/windowregistry.h"
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/machinenotes.h"
#include "database/measurementannotations.h"
#include "database/measurementcommon.h"
#include "reports/reportdocument.h"
#include "trend/runoutreport.h"
#include "trend/trendplot.h"
#include "trend/ui/bodeview.h"
#include "trend/ui/frmselcolor.h"
#include "trend/ui/trendwindows.h"
#include "common/programicons.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QLayout>
#include <QToolBar>
#include <QTreeWidget>

#include <cmath>

namespace {

const QString kPopup = QStringLiteral("popCoastDown");

// A missing and a closed connection both give null, so callers need a single test.
DbConnection *OpenDatabase()
{
    DbConnection *db = CurrentDatabase.Connection.get();
    return db != nullptr && db->IsOpen() ? db : nullptr;
}

bool MetricSetting()
{
    return UserSettings::Instance().Get(UserKey::DisplayUnits) == UnitSystem::Metric;
}

int Px(double twips)
{
    return int(std::lround(twips / kTwipsPerPixel));
}

// Names the unit a click would change to, not the one in use.
QString SpeedToolCaption()
{
    return FrequencyInHz() ? RpmText() : HzText();
}

void SetSpeedToolCaption()
{
    if (WindowOpener *o = TheWindowOpener()) {
        if (CommandBarControl *bar = o->CommandTools())
            bar->SetCaption(kPopup, QStringLiteral("butCDRPMHZ"), SpeedToolCaption());
    }
}

// The width of the plot picture on the clipboard and in reports: 0.6 of the
// default printer's printable width, 7344 twips without a printer.
double PictureWidthTwips()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return 7344;
    QPrinter printer(info);
    // Inches times 1440 give twips: a printable width of 8 inches is 11520 twips, and 0.6 of that
    // is 6912.
    const double width = printer.pageLayout().paintRect(QPageLayout::Inch).width() * 1440.0;
    // A printer that reports less than 2000 twips is treated as if there were none.
    return width < 2000 ? 7344 : std::nearbyint(0.6 * width);
}

} // namespace

frmRunOut::frmRunOut(QWidget *parent)
    : QWidget(parent)
{
    RegisterOpenWindow(this);
    // Closing destroys the window, so whatever must be kept has to be stored during closeEvent,
    // and plain pointers to the window end there.
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    setWindowTitle(QStringLiteral("Frequency Response plot"));

    m_bode = new BodeView(this);
    m_bode->setObjectName(QStringLiteral("picAmpl"));
    m_bode->ShowPopup = [this] { ShowPopup(); };
    m_bode->FullScaleChanged = [this] { Grafic(); };

    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setIconSize(QSize(16, 16));
    const char *icons[3] = {"view-statistics", "office-chart-polar", "view-refresh"};
    const QString tips[3] = {GetMessageText(QStringLiteral("Coast down"), 35),
                             GetMessageText(QStringLiteral("Nyquist plot"), 0),
                             GetMessageText(QStringLiteral("Refresh Plot"), 0)};
    // Buttons count from 1, as Toolbar1_ButtonClick expects, while the icon and tip arrays count
    // from 0.
    for (int i = 1; i <= 3; ++i) {
        QAction *a = m_toolbar->addAction(ProgramIcon(QString::fromLatin1(icons[i - 1]),
                                                      ProgramIcon(QStringLiteral("image-x-generic"))),
                                          tips[i - 1]);
        a->setToolTip(tips[i - 1]);
        connect(a, &QAction::triggered, this, [this, i] { Toolbar1_ButtonClick(i); });
        m_buttons[i] = a;
    }
    // The refresh button belongs to the Nyquist view and appears when that view is entered.
    m_buttons[3]->setVisible(false);
    m_comment = new QLineEdit(this);
    m_comment->setObjectName(QStringLiteral("txtComment"));
    QFont commentFont(QStringLiteral("Arial"));
    commentFont.setPointSizeF(8.25);
    m_comment->setFont(commentFont);
    m_comment->setMaxLength(kRunOutCommentLength);
    // Taken once, at creation; a later change of GraphViewActive does not reach this box.
    m_comment->setReadOnly(GraphViewActive);
    m_comment->installEventFilter(this);
    // Keeps the curve's text in step with the box but does not mark it as changed. CommentDirty is
    // set by the event filter, on input from the user.
    connect(m_comment, &QLineEdit::textChanged, this, [this](const QString &text) { m_bode->Curve.CommentText = text; });

    m_frame = new QWidget(this);
    m_frame->setObjectName(QStringLiteral("frameNyquist"));
    m_picNyquist = new PictureBox(m_frame);
    m_picNyquist->setObjectName(QStringLiteral("picNyquist"));
    // Without tracking, move events would come only with a button held down, and the point number
    // could not follow the pointer.
    m_picNyquist->setMouseTracking(true);
    m_picNyquist->installEventFilter(this);
    // The markers are painted over the finished picture, so moving the selection needs an update
    // and no new plot.
    m_picNyquist->setOverlay([this](PlotCanvas &canvas) {
        if (QPainter *p = canvas.painter())
            PaintNyquistOverlay(*p);
    });
    m_list = new QTreeWidget(m_frame);
    m_list->setObjectName(QStringLiteral("lvList"));
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->installEventFilter(this);
    // The first column holds the point's number counted from 1, which ListItemClick turns into an
    // index.
    connect(m_list, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        if (item != nullptr)
            ListItemClick(item->text(0).toInt());
    });
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    m_info = new QLabel(m_picNyquist);
    m_info->setObjectName(QStringLiteral("lblNyquistInfo"));
    m_info->setFont(tahoma);
    m_info->setAlignment(Qt::AlignCenter);
    m_info->setStyleSheet(QStringLiteral("QLabel { background: #FFFFC0; border: 1px solid black; padding: 1px; }"));
    m_info->installEventFilter(this);
    m_index = new QLabel(QStringLiteral(" 0 "), m_picNyquist);
    m_index->setObjectName(QStringLiteral("lblIndex"));
    m_index->setAlignment(Qt::AlignCenter);
    m_index->setStyleSheet(QStringLiteral("QLabel { background: white; border: 1px solid black; }"));
    m_index->hide();
    m_frame->hide();
    m_info->hide();
    // The plot covers the whole window, so the tool bar and the comment box must lie above it.
    m_toolbar->raise();
    m_comment->raise();

    // Creation: the colours of section "RunOut".
    m_bode->Colours = SavedRunOutColours();
    // In twips: the plot has to begin below the tool bar that lies over it.
    m_topMargin = m_toolbar->sizeHint().height() * kTwipsPerPixel + 312;

    ExportMessage = [this](bool written, const QString &text) {
        if (written)
            QMessageBox::information(this, windowTitle(), text);
        else
            ShowWarning(this, text);
    };
    resize(600, 420);
    // Every key goes to the cursor keys first, whichever control has the focus
    // (the comment box too: Left moves its caret and the cursor).
    KeyPreview::Install(this, [this](QKeyEvent *event) {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = WindowsKey(event->key());
        Form_KeyDown(key);
        return key == 37 || key == 39;
    });
}

frmRunOut::~frmRunOut() = default;

const CoastDownCurve &frmRunOut::Curve() const
{
    return m_bode->Curve;
}

float frmRunOut::CursorIndex() const
{
    return m_bode->CursorIndex;
}

float frmRunOut::CursorSpeed() const
{
    return m_bode->CursorSpeed;
}

// Zero and negative counts become 1, so there is at least one division.
void frmRunOut::setNrGridX(qint32 divisions)
{
    m_nrGridX = std::max<qint32>(1, divisions);
    Grafic();
}

qint32 frmRunOut::IDRunOut() const
{
    return m_bode->Curve.IDRunOut;
}

// Only stores the number; RefaceRunOut does the loading.
void frmRunOut::setIDRunOut(qint32 id)
{
    m_bode->Curve.IDRunOut = id;
}

qint32 frmRunOut::MachID() const
{
    return m_bode->Curve.MachID;
}

void frmRunOut::setMachID(qint32 id)
{
    m_bode->Curve.MachID = id;
}

double frmRunOut::DateStorage() const
{
    return m_bode->Curve.DateStorage;
}

void frmRunOut::setDateStorage(double date)
{
    m_bode->Curve.DateStorage = date;
}

quint8 frmRunOut::TipUnit() const
{
    return m_bode->Curve.TipUnit;
}

// Changes the caption without redrawing; the next Grafic shows it.
void frmRunOut::setTipUnit(quint8 code)
{
    CoastDownCurve &c = m_bode->Curve;
    c.UnitCaption = RunOutUnitCaption(code, c.IsMetric, c.UnitCaption);
    c.TipUnit = code;
}

void frmRunOut::RefaceRunOut()
{
    DbConnection *db = OpenDatabase();
    if (db == nullptr)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The curve is input and output at once: its ID selects the record and the loader fills in the
    // rest. The wait cursor is taken back before the result is looked at, so the early return
    // below cannot leave it on.
    const CoastDownLoad loaded = LoadCoastDownCurve(*db, m_bode->Curve.IDRunOut, MetricSetting(), m_bode->Curve);
    QApplication::restoreOverrideCursor();
    if (loaded == CoastDownLoad::NoRecord)
        return;
    {
        // Otherwise setText would raise textChanged and write the text straight back into the
        // curve it came from.
        const QSignalBlocker blocker(m_comment);
        m_comment->setText(m_bode->Curve.CommentText);
    }
    Grafic();
    FitCaption();
}

// Built afresh for each drawing of the Bode view, so changes of unit, grid or captions are picked
// up without being tracked. A record ID of 0 means there is nothing to draw.
BodeStyle frmRunOut::StyleNow() const
{
    const CoastDownCurve &c = m_bode->Curve;
    BodeStyle s;
    s.Divisions = m_nrGridX;
    s.ShowGrid = m_showGrid;
    s.InHz = FrequencyInHz();
    s.Drawn = c.IDRunOut != 0;
    s.TopMargin = m_topMargin;
    s.DegText = GetMessageText(QStringLiteral("Deg"), 253);
    s.UnitLabel = QLatin1Char(' ') + c.UnitCaption + QLatin1Char(' ');
    s.AverageLabel = QLatin1Char(' ') + c.AverageCaption + QLatin1Char(' ');
    s.LongDate = TrendLongDate(c.DateStorage);
    s.LongTime = TrendLongTime(c.DateStorage);
    return s;
}

// In the Nyquist view this also rebuilds the point list, and with it the selected rows are lost.
// Callers that must keep the selection use DrawNyquist(false) instead.
void frmRunOut::Grafic()
{
    if (m_nyquistMode)
        DrawNyquist(true);
    else
        GraficRunOut();
}

void frmRunOut::GraficRunOut()
{
    m_bode->Style = StyleNow();
    m_bode->Redraw();
}

void frmRunOut::PutCursor(float speed)
{
    m_bode->PutCursor(speed);
}

void frmRunOut::setShowGrid(bool on)
{
    m_showGrid = on;
    Grafic();
}

void frmRunOut::Refresh_Notepad()
{
    SyncMachineWindows(MachID(), DateStorage());
}

// The caption is cut to the window's width less 180 pixels: a window 600 wide leaves 420 for the
// text. Without a record or a name the title stays as it is.
void frmRunOut::FitCaption()
{
    if (IDRunOut() == 0 || m_bode->Curve.DiName.isEmpty())
        return;
    QFont f = font();
    f.setPointSizeF(8.25);
    const QFontMetricsF metrics(f);
    setWindowTitle(FitRunOutCaption(
        m_bode->Curve, [&](const QString &t) { return metrics.horizontalAdvance(t); }, width() - 180));
}

// ------------------------------------------------------------------ layout and input

void frmRunOut::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Relayout();
}

// Places the parts by hand and redraws the current view, since both plots depend on the new size.
// Sizes are worked out in twips and turned into pixels at the end.
void frmRunOut::Relayout()
{
    const int w = width(), h = height();
    const int bar = m_toolbar->sizeHint().height();
    m_bode->setGeometry(0, 0, w, h);
    m_toolbar->setGeometry(0, 0, w, bar);
    // The comment box follows the three buttons, at 1050 twips or, where the
    // buttons are wider than that, just after the third (shown or not).
    int commentLeft = Px(1050);
    // Brings the button positions up to date before they are read below.
    if (m_toolbar->layout() != nullptr)
        m_toolbar->layout()->activate();
    const QWidget *first = m_toolbar->widgetForAction(m_buttons[1]);
    const QWidget *second = m_toolbar->widgetForAction(m_buttons[2]);
    // The third button may be hidden, so its place is worked out from the distance between the
    // first two. With buttons at x 4 and 28, each 24 wide, the box may start at 4 + 48 + 24 + 2 =
    // 78.
    if (first != nullptr && second != nullptr && second->x() > first->x())
        commentLeft = std::max(commentLeft, first->x() + 2 * (second->x() - first->x()) + first->width() + 2);
    if (w - commentLeft > 4)
        m_comment->setGeometry(commentLeft, Px(20), w - commentLeft - 4, bar - 4);
    const double frameTop = m_topMargin / 2.1;
    m_frame->setGeometry(Px(10), Px(frameTop), w, h);
    const double m = m_nyquistMargin;
    const double sw = w * kTwipsPerPixel, sh = h * kTwipsPerPixel, barTw = bar * kTwipsPerPixel;
    double pw, ph;
    // In a wide window the height sets the size of the plot, otherwise the width does. With a
    // margin of 200 and a window of 9000 by 6300 twips, 9000 - 1000 is at least 6300, so the
    // picture becomes 6300 - 40 + 1000 = 7260 wide.
    if (sw - 5 * m >= sh) {
        pw = sh - 40 + 5 * m;
        ph = sh - 40 - barTw - frameTop;
    } else {
        pw = sw - m - 40;
        ph = sh - 5 * m - 40 - barTw - frameTop;
    }
    pw = std::min(pw, sw - 60);
    // In a very small window the results can be zero or negative; the picture then keeps its last
    // geometry.
    if (pw > 0 && ph > 0)
        m_picNyquist->setGeometry(Px(20), 0, Px(pw), Px(ph));
    // The list gets what the picture leaves over, and is not moved when nothing is left.
    const int listLeft = m_picNyquist->x() + m_picNyquist->width() + Px(50);
    const int listWidth = w - m_picNyquist->x() - m_picNyquist->width() - Px(50) - Px(30);
    if (listWidth > 0)
        m_list->setGeometry(listLeft, 0, listWidth, m_picNyquist->height());
    if (m_nyquistMode) {
        // False keeps the list and its selected rows, so resizing does not lose the chosen subset.
        DrawNyquist(false);
        m_info->move(0, 0);
    } else {
        GraficRunOut();
        FitCaption();
    }
}

// Takes Windows key codes, 37 for Left and 39 for Right. In the Nyquist view Left goes to the next
// higher index and Right to the next lower, held within the curve: of 50 points, index 49 stays 49
// on Left.
void frmRunOut::Form_KeyDown(int keyCode)
{
    if (m_bode->Curve.NoLines <= 0)
        return;
    if (!m_nyquistMode) {
        m_bode->KeyStep(keyCode);
        return;
    }
    int target = m_nyquistIndex;
    if (keyCode == 37)
        target = std::min(m_nyquistIndex + 1, m_bode->Curve.NoLines - 1);
    else if (keyCode == 39)
        target = std::max(m_nyquistIndex - 1, 0);
    // With a subset shown, a step onto a point outside it is refused; the selection does not jump
    // on to the next marked one.
    if (m_nyquist.Subset && !(size_t(target) < m_marks.size() && m_marks[size_t(target)]))
        return;
    SelectNyquistPoint(target, true);
}

void frmRunOut::keyPressEvent(QKeyEvent *event)
{
    Form_KeyDown(WindowsKey(event->key()));
    QWidget::keyPressEvent(event);
}

bool frmRunOut::eventFilter(QObject *watched, QEvent *event)
{
    // The window's routine has seen the key first (its keyboard preview).
    if (event->type() == QEvent::KeyPress && (watched == m_comment || watched == m_list)) {
        const int key = WindowsKey(static_cast<QKeyEvent *>(event)->key());
        // Any key pressed in the box counts as a change, even one that alters no text.
        if (watched == m_comment)
            m_bode->Curve.CommentDirty = true;
        // The arrows move the plot's cursor, so the list must not use them for its own rows. The
        // comment box still gets them for its caret.
        return watched == m_list && (key == 37 || key == 39);
    }
    // Text can also be changed from the box's context menu, without any key press, so a right
    // click marks the comment as changed too.
    if (watched == m_comment && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        m_bode->Curve.CommentDirty = true;
        m_bode->Curve.CommentText = m_comment->text();
    }
    if (watched == m_picNyquist) {
        // The cast comes before the type is known, so the pointer may be used only inside the
        // branches that have tested for a mouse event.
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (event->type() == QEvent::MouseButtonPress) {
            if (mouse->button() == Qt::RightButton) {
                ShowPopup();
                return true;
            }
            // The mouse reports pixels and the plot's points are in twips, hence the factor. A
            // negative result means that no marker was hit.
            const int j = NyquistMarkerAt(m_nyquist, m_markers, mouse->position() * kTwipsPerPixel);
            if (j >= 0 && mouse->button() == Qt::LeftButton)
                MarkerClick(j);
            return true;
        }
        if (event->type() == QEvent::MouseMove) {
            const int j = NyquistMarkerAt(m_nyquist, m_markers, mouse->position() * kTwipsPerPixel);
            if (j < 0) {
                m_index->hide();
            } else {
                const QPointF p = m_nyquist.Points[size_t(j)] / kTwipsPerPixel;
                const double half = kMarkerSize / 2 / kTwipsPerPixel;
                // Counted from 1, to agree with the numbers in the list.
                m_index->setText(QLatin1Char(' ') + QString::number(j + 1) + QLatin1Char(' '));
                m_index->adjustSize();
                // Puts the label above and to the right of the marker, so it does not cover the
                // point it names.
                m_index->move(int(p.x() + half + 1), int(p.y() - half - kMarkerSize / kTwipsPerPixel - 1));
                m_index->show();
            }
        }
    }
    if (watched == m_info) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            // Screen coordinates are used because the label moves along with the drag, and
            // positions relative to it would shift under the pointer.
            m_infoLast = mouse->globalPosition().toPoint();
            m_infoDragging = true;
            setCursor(Qt::SizeAllCursor);
            return true;
        }
        if (event->type() == QEvent::MouseMove && m_infoDragging) {
            const QPoint now = mouse->globalPosition().toPoint();
            int left = m_info->x() + now.x() - m_infoLast.x();
            int top = m_info->y() + now.y() - m_infoLast.y();
            // Keeps the box inside the picture: a box 90 wide in a picture 400 wide can go from 0
            // to 310.
            left = std::min(std::max(left, 0), m_picNyquist->width() - m_info->width());
            top = std::min(std::max(top, 0), m_picNyquist->height() - m_info->height());
            m_info->move(left, top);
            // The next move is measured from here, so each event adds only its own distance.
            m_infoLast = now;
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            m_infoDragging = false;
            unsetCursor();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The notepad tool is available while this window is the active one. On activation the machine
// windows follow this record, and the speed caption is renewed because the shared unit may have
// changed meanwhile.
bool frmRunOut::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate) {
        SetBandToolState(QStringLiteral("bandToolSpectru"), QStringLiteral("butNotepad"), BandToolState::Enabled,
                         true);
        Refresh_Notepad();
        SetSpeedToolCaption();
    } else if (e->type() == QEvent::WindowDeactivate) {
        SetBandToolState(QStringLiteral("bandToolSpectru"), QStringLiteral("butNotepad"), BandToolState::Enabled,
                         false);
    }
    return QWidget::event(e);
}

void frmRunOut::closeEvent(QCloseEvent *event)
{
    // Has to happen now, since the window and its curve are destroyed after closing.
    SaveComments();
    CloseColourDialog(ColourDialogKind::RunOut);
    event->accept();
}

// Writes nothing for record ID 0 or for a comment the user has not touched. A write that fails
// shows its reason.
void frmRunOut::SaveComments()
{
    CoastDownCurve &c = m_bode->Curve;
    if (c.IDRunOut != 0 && c.CommentDirty) {
        if (DbConnection *db = OpenDatabase()) {
            const WriteOutcome saved = SaveDataComments(*db, c.IDRunOut, c.CommentText);
            if (!saved.IsWritten())
                ShowWarning(this, saved.Reason);
        }
    }
    c.CommentDirty = false;
}

void frmRunOut::ShowPopup()
{
    raise();
    // The stored setting is taken over first, so that the caption set below agrees with it.
    SetFrequencyInHz(UserSettings::Instance().Get(UserKey::FrequencyDisplay) == FrequencyUnit::Hz);
    if (WindowOpener *o = TheWindowOpener())
        o->UpdateCommandBarState();
    // The general update comes first and the states of this window after it, so these are the ones
    // the menu opens with.
    SetBandToolState(kPopup, QStringLiteral("butCDGrid"), BandToolState::Checked, m_showGrid);
    if (m_nyquistMode)
        SetBandToolState(kPopup, QStringLiteral("butCDColor"), BandToolState::Enabled, false);
    SetSpeedToolCaption();
    PopupBand(kPopup);
}

// Button 1 shows the Bode view, 2 the Nyquist view, and 3 redraws the latter with the rows now
// selected. Pressing the button of the current view does nothing.
void frmRunOut::Toolbar1_ButtonClick(int index)
{
    switch (index) {
    case 1:
        if (!m_nyquistMode)
            return;
        m_buttons[3]->setVisible(false);
        m_nyquistMode = false;
        if (WindowOpener *o = TheWindowOpener())
            o->UpdateCommandBarState();
        m_frame->hide();
        m_info->hide();
        m_bode->show();
        // Carries the selected point over as the cursor's speed, since the Bode cursor is placed
        // by speed and not by index. An index outside the curve leaves the old cursor speed.
        if (m_nyquistIndex >= 0 && m_nyquistIndex < m_bode->Curve.NoLines)
            m_bode->CursorSpeed = m_bode->Curve.Speeds[size_t(m_nyquistIndex)];
        Grafic();
        // Comes after the redraw, so that the cursor is put on the new plot.
        PutCursor(m_bode->CursorSpeed);
        break;
    case 2:
        if (m_nyquistMode)
            return;
        m_buttons[3]->setVisible(true);
        m_nyquistMode = true;
        SetBandToolState(kPopup, QStringLiteral("butCDColor"), BandToolState::Enabled, false);
        m_bode->hide();
        m_frame->show();
        m_info->show();
        // The Bode cursor's index is fractional and is rounded to a whole point; with the default
        // rounding mode 12.5 gives 12, halves going to the even number.
        m_nyquistIndex = qint32(std::nearbyint(m_bode->CursorIndex));
        // Gives the frame its size first, so that the drawing after it uses the right canvas. That
        // second drawing also fills the list.
        Relayout();
        Grafic();
        break;
    case 3:
        if (m_nyquistMode)
            DrawNyquist(false);
        break;
    default: break;
    }
}

// ------------------------------------------------------------------ point list and Nyquist view

void frmRunOut::FillList()
{
    const CoastDownCurve &c = m_bode->Curve;
    // Hidden while it is rebuilt, so it does not repaint in between.
    m_list->hide();
    m_list->clear();
    const QStringList headers{GetMessageText(QStringLiteral("Nos"), 325),
                              GetMessageText(QStringLiteral("Frequency"), 374),
                              GetMessageText(QStringLiteral("Vibration"), 9430),
                              GetMessageText(QStringLiteral("Phase"), 429)};
    m_list->setColumnCount(4);
    m_list->setHeaderLabels(headers);
    // Shares of the list's width, together 0.96. A list 300 wide gets columns of 30, 84, 84 and
    // 90, which leaves 12 pixels over.
    const double fractions[4] = {0.1, 0.28, 0.28, 0.3};
    const int width = m_list->width();
    for (int col = 0; col < 4; ++col) {
        m_list->setColumnWidth(col, int(width * fractions[col]));
        if (col > 0)
            m_list->headerItem()->setTextAlignment(col, Qt::AlignCenter);
    }
    const bool inHz = FrequencyInHz();
    QList<QTreeWidgetItem *> items;
    for (int i = 0; i < c.NoLines; ++i) {
        const PointTexts t = RunOutPointTexts(c, i, c.FullScale, inHz);
        auto *item = new QTreeWidgetItem(QStringList{QString::number(i + 1), t.Speed, t.Amplitude, t.Phase});
        for (int col = 1; col < 4; ++col)
            item->setTextAlignment(col, Qt::AlignCenter);
        items.append(item);
    }
    m_list->addTopLevelItems(items);
    // The new rows are not selected, so no point is marked either.
    m_marks.assign(size_t(std::max(0, c.NoLines)), false);
    m_list->show();
}

// Reads the subset from the list, draws the plot and then rebuilds the marker colours, in that
// order, because the colours depend on what the plot reports as its subset. With refreshList the
// info box and the list are renewed afterwards.
void frmRunOut::DrawNyquist(bool refreshList)
{
    const CoastDownCurve &c = m_bode->Curve;
    const int n = std::max(0, c.NoLines);
    // The subset: the list's selected rows when there are two or more.
    std::vector<bool> selected(size_t(n), false);
    int count = 0;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_list->topLevelItem(i);
        const int point = item->text(0).toInt() - 1;
        // The list may still hold rows of a longer curve, so numbers beyond the present one are
        // skipped.
        if (item->isSelected() && point >= 0 && point < n) {
            selected[size_t(point)] = true;
            ++count;
        }
    }
    // A single selected row is merely the result of clicking a point and must not narrow the plot.
    // Rows 3 and 5 selected together mark the points 2 and 4.
    m_marks = count >= 2 ? selected : std::vector<bool>(size_t(n), false);
    NyquistInput in;
    in.ShowGrid = m_showGrid;
    in.Marks = m_marks;
    in.ForeColor = QColorToOleColor(palette().color(QPalette::WindowText));
    if (auto canvas = m_picNyquist->canvas())
        m_nyquist = DrawNyquistPlot(*canvas, c, in);
    // At least one entry, even for an empty curve, so that index 0 exists for the selected point
    // below.
    m_markers.assign(size_t(std::max(1, n)), MarkerColour::Black);
    if (m_nyquist.Subset) {
        for (int i = 0; i < n; ++i)
            m_markers[size_t(i)] = m_marks[size_t(i)] ? MarkerColour::Green : MarkerColour::Hidden;
    }
    // The index may come from a longer curve; it then falls back to the first point.
    if (m_nyquistIndex >= int(m_markers.size()))
        m_nyquistIndex = 0;
    // A point outside the subset stays hidden even when it is the selected one.
    if (m_markers[size_t(m_nyquistIndex)] != MarkerColour::Hidden)
        m_markers[size_t(m_nyquistIndex)] = MarkerColour::Red;
    if (refreshList) {
        ShowNyquistInfo(m_nyquist.FullScale);
        FillList();
    }
    m_picNyquist->update();
}

void frmRunOut::ShowNyquistInfo(float reference)
{
    const PointTexts t = RunOutPointTexts(m_bode->Curve, m_nyquistIndex, reference, FrequencyInHz());
    m_info->setText(t.Speed + QStringLiteral("\r\n") + t.Amplitude + QStringLiteral("\r\n") + t.Phase);
    m_info->adjustSize();
}

// Resets the colours first and paints the new point red afterwards, so no second red marker is
// left behind. Hidden markers stay hidden. Visible ones turn green with a subset and black
// without; recolourAll gives green without consulting m_marks.
void frmRunOut::SelectNyquistPoint(int point, bool recolourAll)
{
    for (size_t i = 0; i < m_markers.size(); ++i) {
        if (m_markers[i] == MarkerColour::Hidden)
            continue;
        const bool green = m_nyquist.Subset && (recolourAll || (i < m_marks.size() && m_marks[i]));
        m_markers[i] = green ? MarkerColour::Green : MarkerColour::Black;
    }
    m_nyquistIndex = point;
    if (size_t(point) < m_markers.size() && m_markers[size_t(point)] != MarkerColour::Hidden)
        m_markers[size_t(point)] = MarkerColour::Red;
    ShowNyquistInfo(m_bode->Curve.FullScale);
    m_picNyquist->update();
}

void frmRunOut::MarkerClick(int point)
{
    // Clicking the point that is already selected, or a hidden one, changes nothing.
    if (point < 0 || size_t(point) >= m_markers.size() || point == m_nyquistIndex
        || m_markers[size_t(point)] == MarkerColour::Hidden)
        return;
    SelectNyquistPoint(point, false);
}

void frmRunOut::ListItemClick(int item)
{
    const int point = item - 1;
    if (point < 0 || point >= m_bode->Curve.NoLines)
        return;
    // With a subset shown, a row outside it cannot become the selected point; the picture is only
    // repainted.
    if (m_nyquist.Subset && !(size_t(point) < m_marks.size() && m_marks[size_t(point)])) {
        m_picNyquist->update();
        return;
    }
    SelectNyquistPoint(point, true);
}

void frmRunOut::PaintNyquistOverlay(QPainter &painter) const
{
    PaintNyquistMarkers(painter, m_nyquist, m_markers, m_nyquistIndex);
}

// ------------------------------------------------------------------ copy, report, export

QImage frmRunOut::PlotPicture() const
{
    QImage source;
    if (m_nyquistMode) {
        // A copy of its own, so that the markers are not painted into the picture the window goes
        // on using.
        source = m_picNyquist->image().copy();
        if (!source.isNull()) {
            QPainter p(&source);
            PaintNyquistOverlay(p);
        }
    } else {
        source = m_bode->Shown();
        if (!source.isNull()) {
            QPainter p(&source);
            // The tool bar and the comment box are separate widgets and not part of the plot's
            // image, so they are drawn in where they stand on screen.
            m_toolbar->render(&p, m_toolbar->pos());
            m_comment->render(&p, m_comment->pos());
        }
    }
    if (source.isNull() || source.width() <= 0)
        return source;
    const double w = PictureWidthTwips();
    const float ratio = float(source.height()) / float(source.width());
    // Keeps the proportions: 800 by 600 at a width of 7344 twips gives a height of 5508. A very
    // flat picture still gets one pixel of height.
    const double h = std::nearbyint(w * double(ratio));
    return source.scaled(Px(w), std::max(1, Px(h)), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void frmRunOut::Copy2Clip()
{
    const QImage picture = PlotPicture();
    if (QClipboard *cb = QGuiApplication::clipboard()) {
        // Cleared in any case, so without a picture the clipboard ends up empty.
        cb->clear();
        if (!picture.isNull())
            cb->setImage(picture);
    }
}

// The picture also stays on the clipboard.
void frmRunOut::Copy2Word()
{
    Copy2Clip();
    SendPictureToWord(this, PlotPicture());
}

// Writes the report into the preview document, wherever its export target points at that moment;
// Send2WordReport relies on this. The picture replaces what is on the clipboard. Without a
// printing service nothing happens.
void frmRunOut::PrintValori()
{
    ReportPrinting *printing = TheService<ReportPrinting>();
    if (printing == nullptr)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QImage picture = PlotPicture();
    if (QClipboard *cb = QGuiApplication::clipboard())
        cb->setImage(picture);
    const DbResult<QByteArray> header = ReadReportText(9);
    // A header that cannot be read is replaced by an empty one, so the report is made all the
    // same.
    const WriteOutcome ended = PrintRunOutReport(printing->PreviewDocument(), m_bode->Curve, FrequencyInHz(),
                                                 header ? *header : QByteArray(), picture);
    // Before the warning, which would otherwise wait for the user under a busy cursor.
    QApplication::restoreOverrideCursor();
    if (!ended.IsWritten())
        ShowWarning(this, ended.Reason);
}

void frmRunOut::ShowReport()
{
    ReportPrinting *printing = TheService<ReportPrinting>();
    if (printing == nullptr)
        return;
    PrintValori();
    printing->ShowPreview();
}

void frmRunOut::Send2WordReport()
{
    ReportPrinting *printing = TheService<ReportPrinting>();
    if (printing == nullptr)
        return;
    if (WindowOpener *o = TheWindowOpener()) {
        if (auto *owner = qobject_cast<QWidget *>(o->OwnerWindow()))
            owner->raise();
    }
    // The folder and the report in it are removed when this function returns, so the file can be
    // handed over only while this object exists.
    QTemporaryDir folder;
    if (!folder.isValid())
        return;
    const QString path = folder.filePath(QStringLiteral("Report1.rtf"));
    // The preview's own export file comes back afterwards: the next report
    // it shows is written there, for it to hand over and save.
    ReportDocument &control = printing->PreviewDocument();
    const QString previewFile = control.ExportFile();
    const int previewFormat = control.ExportFormat();
    control.SetExportFile(path, ReportExportFormat::WordProcessor);
    PrintValori();
    // Put back directly after printing and before anything that can fail, so the preview does not
    // keep a path into the temporary folder.
    control.SetExportFile(previewFile, previewFormat);
    QString reason;
    if (!printing->SendRtfFileToWordProcessor(path, &reason))
        ShowWarning(this, reason);
}

void frmRunOut::ExportData()
{
    GCommonDialog dialog;
    QString name, title;
    QString filter = GetMessageText(QStringLiteral("Transfer file"), 410) + QStringLiteral(" (*.tr3)|*.tr3");
    qint32 filterIndex = 1, flags = 0;
    bool readOnly = false;
    // Cancelling the dialog ends here, with nothing written.
    if (!dialog.VBGetOpenFileName(name, title, false, false, readOnly, true, filter, filterIndex, QString(),
                                  QString(), QString(), this, flags))
        return;
    ExportDataTo(name);
}

// Separate from the dialog, so that an export can also be made to a path already known.
void frmRunOut::ExportDataTo(const QString &chosen)
{
    const QString path = TransferFileNameFor(chosen);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The moment of the export goes into the record as a serial date.
    const MeasurementRecord record =
        CoastDownExportRecord(m_bode->Curve, DateTimeToSerial(QDateTime::currentDateTime()));
    const CoastDownExportResult result = ExportCoastDown(path, record);
    QApplication::restoreOverrideCursor();
    // A written record is said by nothing but the file; a record that did not
    // reach the file is said.
    if (!result.Written && ExportMessage)
        ExportMessage(false, result.Message);
}
