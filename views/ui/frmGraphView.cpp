/*
 * Shows a picture with alarm lamps, lines and dots on it, at three levels entered by activating a
 * lamp and left again with Back. Reface rebuilds the window for m_nivel and m_id: it reads the
 * level, creates the tags, has LayOut place them and starts a timer, after which VerificaAlarme
 * sets the lamps' alarm codes. LampAction either goes one level down through Reface or, for a
 * direction or manual point, halves the view and arranges the trend, spectrum and notepad windows
 * around it. Positions are kept as fractions of the picture, so any layout can be computed afresh.
 */
#include "views/ui/frmGraphView.h"

#include "alarms/directionalarm.h"
#include "alarms/graphicalarm.h"
#include "alarms/ui/ctrlAlarmnou.h"
#include "common/capabilities.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/overviewservices.h"
#include "common/ui/keypreview.h"
#include "common/ui/windowregistry.h"
#include "common/windowopener.h"
#include "database/alarmdata.h"
#include "database/currentdatabase.h"
#include "database/hierarchypicture.h"
#include "database/manualentry.h"
#include "database/measurementcommon.h"
#include "reports/ui/frmnotepad.h"
#include "trend/ui/frmtrend.h"
#include "trend/ui/trendwindows.h"
#include "views/ui/overviewwindows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPainter>
#include <QTimer>

#include <cmath>

namespace {

constexpr double kGraphViewTwipsPerPixel = 15.0;
constexpr double kDotPixels = 105.0 / kGraphViewTwipsPerPixel;
// A stored fraction this far outside the picture is taken for damage.
constexpr double kLargestFraction = 1000.0;

// The lowest byte is red and the third is blue: 0x0000FF gives red, 0xFF0000 blue.
QColor GraphViewToColor(qint32 bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

bool Usable(float fraction)
{
    // NaN and infinity fail as well. The bound keeps the products in LayOut within int: 1000 times
    // a width of 1000 pixels is a million.
    return std::isfinite(fraction) && std::fabs(fraction) <= kLargestFraction;
}

// Null unless a database is open and connected. The connection still belongs to CurrentDatabase,
// so the pointer is for immediate use and is fetched anew by each caller.
DbConnection *GraphViewDb()
{
    if (!CurrentDatabase.IsOpen || !CurrentDatabase.Connection || !CurrentDatabase.Connection->IsOpen())
        return nullptr;
    return CurrentDatabase.Connection.get();
}

frmGraphView::MessageHook &Message()
{
    static frmGraphView::MessageHook hook;
    return hook;
}

std::function<void()> &MainWindowRestore()
{
    static std::function<void()> restore;
    return restore;
}

// The date behind a lamp's caption: date and time, the date alone at
// midnight, in the user's short formats.
QString CaptionDate(double serial)
{
    const QDateTime at = SerialToDateTime(serial);
    if (!at.isValid())
        return QString();
    if (at.time() == QTime(0, 0))
        return QLocale().toString(at.date(), QLocale::ShortFormat);
    return QLocale().toString(at, QLocale::ShortFormat);
}

QLabel *MakeLabel(QWidget *parent, const QString &text, const QString &family, double points, bool bold,
                  bool italic, const QColor &colour)
{
    auto *label = new QLabel(text, parent);
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    label->setFont(font);
    // ScaleLabel works from this stored size and not from the current font. Going small and large
    // again therefore gives 22.5, 11.25 and 22.5 points with no drift.
    label->setProperty("basePoints", points);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAlignment(Qt::AlignCenter);
    label->adjustSize();
    return label;
}

// A label's font at `scale` of its base size, sized to its text.
void ScaleLabel(QLabel *label, double scale)
{
    QFont font = label->font();
    font.setPointSizeF(label->property("basePoints").toDouble() * scale);
    label->setFont(font);
    label->adjustSize();
}

// The small pointer the lamps show: a hand-drawn arrow.
QPixmap LampPointer()
{
    QPixmap p(16, 16);
    // A new pixmap holds undefined pixels, so it is cleared before the arrow is drawn.
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0, 192, 0));
    painter.setPen(Qt::black);
    const QPointF arrow[] = {{1, 1}, {1, 13}, {5, 9}, {9, 15}, {11, 14}, {7, 8}, {12, 8}};
    painter.drawPolygon(arrow, 7);
    return p;
}

} // namespace

// ---------------------------------------------------------------- the picture area

GraphViewPicture::GraphViewPicture(frmGraphView *view, QWidget *parent) : QWidget(parent), m_view(view)
{
    setAutoFillBackground(false);
}

void GraphViewPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    const QImage &picture = m_view->m_picture;
    if (!picture.isNull()) {
        // Smooth scaling is costly, so its result is kept until the size changes. A new picture in
        // an area of the same size goes unnoticed here, which is why Reface calls ClearCache when
        // it replaces m_picture.
        if (m_cached.size() != size())
            m_cached = QPixmap::fromImage(
                picture.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        p.drawPixmap(0, 0, m_cached);
    }
    p.setRenderHint(QPainter::Antialiasing);
    // Painted by the area itself, so the lines and dots lie beneath the lamps, which are its child
    // widgets.
    for (const frmGraphView::Tag &tag : m_view->m_tags) {
        if (!tag.HasLine)
            continue;
        p.setPen(QPen(tag.Line.Colour, tag.Line.Width));
        p.drawLine(tag.Line.Line);
        p.setPen(tag.Dot.Colour);
        p.setBrush(tag.Dot.Colour);
        if (tag.Dot.Round)
            p.drawEllipse(tag.Dot.Rect);
        else
            p.drawRect(tag.Dot.Rect);
        p.setBrush(Qt::NoBrush);
    }
}

// ---------------------------------------------------------------- the window

frmGraphView::frmGraphView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmGraphView"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);

    m_picView = new GraphViewPicture(this, this);
    m_picView->setObjectName(QStringLiteral("picView"));
    m_picView->hide();
    // A child of the picture area, unlike the title and the two buttons, so LayOut positions it
    // relative to the picture.
    m_label1 = MakeLabel(m_picView, QStringLiteral("Orvanta"), QStringLiteral("Arial Black"), 7.5, false, true,
                         QColor(255, 255, 0));
    m_title = MakeLabel(this, QString(), QStringLiteral("Arial"), 13.5, true, true, QColor(0, 192, 0));
    m_title->hide();
    // Wingdings 0x45 (a pointing hand) and 0xFD (a boxed cross) as Unicode.
    m_back = MakeLabel(this, QStringLiteral("\u261C"), QStringLiteral("DejaVu Sans"), 22.5, false, false,
                       QColor(0, 192, 0));
    m_back->setToolTip(QStringLiteral("Back"));
    m_exit = MakeLabel(this, QStringLiteral("\u2612"), QStringLiteral("DejaVu Sans"), 13.5, false, false,
                       QColor(0, 192, 0));
    m_exit->setToolTip(QStringLiteral("Exit"));
    for (QLabel *l : {m_back, m_exit}) {
        l->setCursor(Qt::PointingHandCursor);
        // A QLabel has no click signal; eventFilter turns the mouse release into Back or Exit.
        l->installEventFilter(this);
    }
    m_mouseIcon = LampPointer();

    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    // Fires once, 850 ms after the last start, so the rebuilt window can appear before the alarm
    // queries hold up the event loop.
    m_timer1->setSingleShot(true);
    m_timer1->setInterval(850);
    connect(m_timer1, &QTimer::timeout, this, &frmGraphView::VerificaAlarme);

    // Creation: colouring pending, margins of 6 and 25 pixels.
    m_alarmsChecked = false;
    m_topMargin = float(25 * kGraphViewTwipsPerPixel);
    m_sideMargin = float(6 * kGraphViewTwipsPerPixel);
    // The window sees the keys before its lamps: Esc is Back.
    KeyPreview::Install(this, [this](QKeyEvent *key) {
        if (key->type() != QEvent::KeyPress || key->key() != Qt::Key_Escape)
            return false;
        lblBack_Click();
        return true;
    })->TakeUsedKeys();
}

frmGraphView::~frmGraphView() = default;

frmGraphView *frmGraphView::Open()
{
    for (frmGraphView *w : OpenWindowsOf<frmGraphView>()) {
        // A window can still be in the list after it was unloaded, so those are passed over. Null
        // means that none is open.
        if (!IsUnloaded(w))
            return w;
    }
    return nullptr;
}

void frmGraphView::SetMessageHook(MessageHook hook)
{
    Message() = std::move(hook);
}

void frmGraphView::SetMainWindowRestore(std::function<void()> restore)
{
    MainWindowRestore() = std::move(restore);
}

// Lamp numbers start at 1. The result is null for a number outside the list or a tag whose lamp is
// gone, so callers have to test it.
ctrlAlarmnou *frmGraphView::Lamp(int index) const
{
    return index >= 1 && index <= m_tags.size() ? m_tags[index - 1].Lamp.data() : nullptr;
}

const frmGraphView::TagLine *frmGraphView::Line(int index) const
{
    // The pointer goes into m_tags and is valid only until the list changes, at the latest at the
    // next Reface.
    return index >= 1 && index <= m_tags.size() && m_tags[index - 1].HasLine ? &m_tags[index - 1].Line : nullptr;
}

const frmGraphView::TagDot *frmGraphView::Dot(int index) const
{
    return index >= 1 && index <= m_tags.size() && m_tags[index - 1].HasLine ? &m_tags[index - 1].Dot : nullptr;
}

QWidget *frmGraphView::picView() const
{
    return m_picView;
}

QSize frmGraphView::BaseSize() const
{
    const QSize client = MainClientSize();
    // Used while the main window has no usable size yet.
    return client.isValid() && !client.isEmpty() ? client : QSize(1012, 737);
}

// ---------------------------------------------------------------- the rebuild

void frmGraphView::RemoveTags()
{
    for (Tag &tag : m_tags) {
        if (tag.Lamp)
            delete tag.Lamp.data();
    }
    m_tags.clear();
}

// Rebuilds the window for the current m_nivel and m_id, which the caller sets beforehand. It
// always returns to the large layout, and the area stays hidden until the end so that no
// half-built state is seen.
void frmGraphView::Reface()
{
    m_alarmsChecked = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_picView->hide();
    RemoveTags();
    m_small = false;
    m_base = BaseSize();
    m_picture = QImage();
    m_picView->ClearCache();

    // Settings and tags of the level; each read that fails leaves its part out.
    GraphicViewLevel level;
    // For any other level nothing is read and the view comes up black, without lamps.
    bool known = m_nivel >= 1 && m_nivel <= 3;
    if (known) {
        if (m_nivel == 1)
            m_title->setText(CurrentDatabase.OrvantaName);
        // Without a connection, or after a failed read, level keeps its defaults: no tags are
        // created and the window still opens.
        if (DbConnection *db = GraphViewDb()) {
            auto read = ReadGraphicViewLevel(*db, m_nivel, m_id);
            if (read)
                level = *read;
        }
        if (m_nivel > 1)
            m_title->setText(level.Title);
        if (level.HasPictureRow)
            m_picture = LoadPictureFromField(level.Picture, PictureSize::Whole);
        if (m_nivel == 3)
            m_machinePicture = m_picture;
    }
    // This pass settles the picture area while there are no tags; the one after the loop places
    // the lamps and lines just created.
    LayOut();
    for (const GraphicTag &row : level.Tags)
        CreateTag(row, level);
    LayOut();

    m_picView->show();
    m_label1->show();
    m_title->show();
    m_back->show();
    m_exit->show();
    for (Tag &tag : m_tags) {
        if (tag.Lamp)
            tag.Lamp->show();
    }
    m_picView->update();
    QApplication::restoreOverrideCursor();
    // Zero stands for no lamp chosen yet, and Form_Activate then takes the first.
    m_focusedLamp = 0;
    // Starting a running timer restarts it, so a quick change of level delays the colouring
    // instead of running it for a level already left.
    m_timer1->start();
}

void frmGraphView::CreateTag(const GraphicTag &row, const GraphicViewLevel &level)
{
    // A row with a damaged position gets no lamp. Lamp numbers therefore count the lamps created,
    // not the rows read.
    if (!Usable(row.LabelLeft) || !Usable(row.LabelTop))
        return;
    Tag tag;
    tag.Row = row;
    auto *lamp = new ctrlAlarmnou(m_picView);
    lamp->hide();
    lamp->setMouseIcon(m_mouseIcon);
    lamp->setMousePointer(99);
    // Plant and machine lamps carry the key of the item's own picture.
    lamp->setId(row.Kind == GraphicKind::Plant || row.Kind == GraphicKind::Machine ? row.RowKey : row.ItemId);
    lamp->setAlarmCaption(row.Caption);
    if (m_nivel == 3)
        lamp->setToolTip(row.Caption);
    lamp->setSizeType(level.Settings.LabelSize);
    lamp->setBackColorImage(GraphViewToColor(row.BackColor));
    lamp->setBackStyle(row.BackStyle);
    lamp->setHierarchy(row.Kind);
    lamp->setFocusPolicy(Qt::StrongFocus);
    lamp->installEventFilter(this);
    tag.Lamp = lamp;
    // Damaged line ends cost only the line and its dot; the lamp stays.
    if (level.Settings.LinesShown && Usable(row.LineX1) && Usable(row.LineY1) && Usable(row.LineX2)
        && Usable(row.LineY2)) {
        tag.HasLine = true;
        const qint32 width = level.Settings.LineWidth;
        // A width outside 1 to 32767, such as 0 or a negative one, is drawn as 1 pixel.
        tag.Line.Width = width >= 1 && width <= 32767 ? width : 1;
        tag.Line.Colour = GraphViewToColor(level.Settings.LineColor);
        tag.Dot.Colour = tag.Line.Colour;
        tag.Dot.Round = level.Settings.RoundDot;
    }
    // The number this tag will have after the append at the end. The handlers capture it by value,
    // which holds because tags are only ever appended, or removed all together.
    const int index = m_tags.size() + 1;
    connect(lamp, &ctrlAlarmnou::Click, this, [this, index] { ctrlAlarm1_Click(index); });
    connect(lamp, &ctrlAlarmnou::DblClick, this, [this, index] { ctrlAlarm1_DblClick(index); });
    m_tags << tag;
}

// Places everything from the stored fractions at the layout's scale (1 large,
// 0.5 small): nothing is derived from the previous layout's numbers.
void frmGraphView::LayOut()
{
    const double s = m_small ? 0.5 : 1.0;
    // A layout can be asked for before the first Reface has set the base size.
    if (!m_base.isValid())
        m_base = BaseSize();
    const int w = int(std::lround(m_base.width() * s));
    const int h = int(std::lround(m_base.height() * s));
    // Inside the main window the MDI frame gets the geometry and the view is sized to fill it;
    // otherwise the view is its own frame.
    QWidget *frame = m_frame ? m_frame : this;
    frame->setGeometry(0, 0, w, h);
    if (frame != this)
        resize(w, h);

    const double side = m_sideMargin / kGraphViewTwipsPerPixel * s;
    const double top = m_topMargin / kGraphViewTwipsPerPixel * s;
    // For a base of 1012 x 737 the large layout gives an area of 1000 x 706 at (6, 25). The small
    // one has a window of 506 x 369 and an area of 500 x 354 at (3, 13), as lround takes halves
    // away from zero.
    const QRect area(int(std::lround(side)), int(std::lround(top)), std::max(1, int(std::lround(w - 2 * side))),
                     std::max(1, int(std::lround(h - side - top))));
    m_picView->setGeometry(area);
    const double pw = area.width(), ph = area.height();

    // Scaled before they are moved, because the positions below use the labels' new widths and
    // heights.
    for (QLabel *l : {m_label1, m_title, m_back, m_exit})
        ScaleLabel(l, s);
    m_label1->move(int(std::lround(pw - 1.2 * m_label1->width())), int(std::lround(ph - 1.2 * m_label1->height())));
    m_back->move(int(std::lround(2 * s)), int(std::lround(-4 * s)));
    m_exit->move(int(std::lround(w - m_exit->width() - 4 * s)), int(std::lround(-1 * s)));
    m_title->move(int(std::lround(w / 2.0 - m_title->width() / 2.0)), int(std::lround(-1 * s)));

    for (Tag &tag : m_tags) {
        if (tag.Lamp) {
            tag.Lamp->setScaleFactor(float(s));
            tag.Lamp->Deseneaza();
            // The lamp's top left corner goes to the stored fraction: 0.25 of an area 1000 pixels
            // wide is pixel 250.
            tag.Lamp->move(int(std::lround(tag.Row.LabelLeft * pw)), int(std::lround(tag.Row.LabelTop * ph)));
        }
        if (tag.HasLine) {
            tag.Line.Line = QLineF(tag.Row.LineX1 * pw, tag.Row.LineY1 * ph, tag.Row.LineX2 * pw, tag.Row.LineY2 * ph);
            // The dot is 7 pixels across, 3.5 in the small layout, and is centred on the second
            // end of the line.
            const double d = kDotPixels * s;
            tag.Dot.Rect = QRectF(tag.Row.LineX2 * pw - d / 2, tag.Row.LineY2 * ph - d / 2, d, d);
        }
    }
    m_picView->update();
}

// ---------------------------------------------------------------- alarm colouring

void frmGraphView::VerificaAlarme()
{
    m_timer1->stop();
    // Colours once for each rebuild. A second run would append the date to the captions again.
    if (m_alarmsChecked)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Without a database the loop is skipped, yet the check counts as done until the next Reface.
    DbConnection *db = GraphViewDb();
    bool raised = false;
    for (int i = 1; db != nullptr && i <= m_tags.size(); ++i) {
        ctrlAlarmnou *lamp = Lamp(i);
        if (lamp == nullptr)
            continue;
        const qint32 key = lamp->Id();
        if (m_nivel == 1 || m_nivel == 2) {
            // On the two upper levels the lamp's key is enough to ask for a state. If the read
            // fails, the lamp keeps the look it was created with.
            auto state = m_nivel == 1 ? PlantGraphicAlarmState(*db, key, true) : GetGraphMachineAlarm(*db, key);
            if (state)
                lamp->setAlarmCode(*state);
            continue;
        }
        if (m_nivel != 3)
            break;
        const int kind = lamp->Hierarchy();
        if (kind < 1 || kind > 4)
            continue;
        // Filled in by the call below; a value still 0 means there is no date to show.
        double date = 0;
        auto state = kind == GraphicKind::ManualPoint ? RaiseManualPointAlarm(*db, key, true, date)
                                                       : EvaluateDirectionAlarm(*db, key, AlarmUnitsMetric(), date, true);
        if (!state)
            continue;
        // Remembered across all lamps so that the status band is refreshed once after the loop,
        // not once per lamp.
        raised = raised || *state > 0;
        lamp->setAlarmCode(*state);
        if (date != 0) {
            const QString when = CaptionDate(date);
            if (!when.isEmpty())
                lamp->setAlarmCaption(lamp->AlarmCaption() + QLatin1Char(' ') + when);
        }
        // Set after the date was appended, so the tooltip shows the same text as the lamp.
        lamp->setToolTip(lamp->AlarmCaption());
        lamp->Deseneaza();
    }
    m_alarmsChecked = true;
    if (raised) {
        if (AlarmStatusService *alarms = TheService<AlarmStatusService>())
            alarms->RefreshAlarmStatusBand();
    }
    QApplication::restoreOverrideCursor();
}

// ---------------------------------------------------------------- layouts

void frmGraphView::FamaMica()
{
    QWidget *frame = m_frame ? m_frame : this;
    frame->hide();
    m_small = true;
    LayOut();
    frame->show();
    show();
}

void frmGraphView::FamaMare()
{
    QWidget *frame = m_frame ? m_frame : this;
    frame->hide();
    m_small = false;
    LayOut();
    frame->show();
    show();
}

// ---------------------------------------------------------------- lamp actions and navigation

void frmGraphView::ctrlAlarm1_Click(int index)
{
    // In the large layout a single click does nothing and the double click acts; in the small
    // layout the single click is enough.
    if (!m_small)
        return;
    m_lastClickLamp = index;
    // Taken before the action runs, since the action may be slow and DblClick measures from this
    // moment.
    m_lastClickAt = QDateTime::currentMSecsSinceEpoch();
    LampAction(index);
}

void frmGraphView::ctrlAlarm1_DblClick(int index)
{
    // In the small layout the Click of this double click has run the action.
    const qint64 since = QDateTime::currentMSecsSinceEpoch() - m_lastClickAt;
    // With an interval of 400 ms, a double click on the same lamp within 500 ms is swallowed, so
    // the action does not run twice. The test for a negative value covers a system clock that was
    // set back.
    if (m_small && m_lastClickLamp == index && since >= 0 && since <= QApplication::doubleClickInterval() + 100) {
        m_lastClickLamp = 0;
        return;
    }
    m_lastClickLamp = 0;
    LampAction(index);
}

// Lays out the windows around the small view: trend or manual trend in the upper right quarter,
// the spectrum below it, the notepad below the view. In a client area of 1920 x 1080 the trend
// gets 960 x 540 at (960, 0).
void frmGraphView::PlaceCompanions()
{
    const QSize client = MainClientSize();
    const int w = client.width(), h = client.height();
    for (QWidget *pane : {GraphViewTrend.data(), GraphViewManualTrend.data()}) {
        if (pane != nullptr)
            PlaceChildWindow(pane, w / 2, 0, w / 2, h / 2);
    }
    QWidget *trendFrame = OverviewFrame(GraphViewTrend.data());
    // The frame's real geometry counts, as it may differ from what was asked for; without a trend
    // window its quarter is assumed.
    const QRect trend = trendFrame != nullptr ? trendFrame->geometry() : QRect(w / 2, 0, w / 2, h / 2);
    int spectrumHeight = h / 2;
    if (GraphViewSpectrum) {
        QWidget *frame = OverviewFrame(GraphViewSpectrum.data());
        const int border = frame->frameGeometry().height() - GraphViewSpectrum->height();
        // The spectrum takes the height left under the trend, less one percent of its border. With
        // 1080, a trend of 540 and a border of 30 that is 539.7, cut to 539.
        spectrumHeight = std::max(1, int(h - trend.height() - 0.01 * std::max(0, border)));
        PlaceChildWindow(GraphViewSpectrum.data(), trend.left(), trend.height(), w / 2, spectrumHeight);
    }
    PlaceNotepadBelow((m_frame ? m_frame : this)->geometry(), width(), spectrumHeight);
}

void frmGraphView::LampAction(int index)
{
    ctrlAlarmnou *lamp = Lamp(index);
    if (lamp == nullptr)
        return;
    lamp->raise();
    m_focusedLamp = index;
    // Kind and key are read before anything else happens: Reface deletes all lamps, so lamp must
    // not be used after the calls to it below.
    const int kind = lamp->Hierarchy();
    const qint32 key = lamp->Id();
    switch (kind) {
    case GraphicKind::Plant:
        m_nivel = 2;
        // Saved before m_id is overwritten; Back on level 2 returns to this picture.
        m_databasePictureId = m_id;
        m_id = key;
        Reface();
        show();
        setFocus();
        return;
    case GraphicKind::Machine:
        m_nivel = 3;
        // The same for the step from level 2 to 3, in a field of its own, so that both ways back
        // are known at once.
        m_plantPictureId = m_id;
        m_id = key;
        Reface();
        show();
        setFocus();
        return;
    case GraphicKind::Direction:
    case GraphicKind::ManualPoint:
        break;
    default:
        return;
    }
    // The calls below hand control to other windows, so the lamp is only given the focus at the
    // end if it still exists.
    QPointer<ctrlAlarmnou> guard(lamp);
    if (!m_small)
        FamaMica();
    PlaceCompanions();

    auto *trend = qobject_cast<frmTrend *>(GraphViewTrend.data());
    qint32 machine = 0;
    if (kind == GraphicKind::Direction) {
        if (trend != nullptr) {
            // Put back after the refresh, so that the trend stays at the same date when the user
            // goes from one direction to another.
            m_savedCursorDate = trend->CursorDate();
            trend->setDirectionID(key);
            trend->RefreshTREND();
            trend->setCursorDate(m_savedCursorDate);
            SetChildWindowVisible(trend, true);
            machine = trend->MachineID();
        }
        SetChildWindowVisible(GraphViewManualTrend.data(), false);
    } else {
        // The manual pane opens at the date the trend's cursor stood on. With no trend window, the
        // date saved last is used.
        if (trend != nullptr)
            m_savedCursorDate = trend->CursorDate();
        if (auto *pane = dynamic_cast<ManualEntryPane *>(GraphViewManualTrend.data()))
            pane->ShowPointOf(key, m_savedCursorDate);
        if (trend != nullptr) {
            // The hidden trend is emptied as well, so it does not keep the direction of the
            // previous lamp.
            trend->setDirectionID(0);
            trend->RefreshTREND();
            SetChildWindowVisible(trend, false);
        }
        SetChildWindowVisible(GraphViewManualTrend.data(), true);
        // The notepad shows the machine of the tagged point itself.
        if (DbConnection *db = GraphViewDb())
            machine = GraphicTagParentItem(*db, GraphicKind::ManualPoint, key).ValueOr(0);
    }

    frmNotePad &notepad = frmNotePad::Instance();
    notepad.setTypeContents(0);
    if (!notepad.isVisible())
        notepad.Load();
    // The machine has to be set before RefaceNotepad, which rebuilds the contents.
    notepad.setNrMach(machine);
    NotepadShown = true;
    notepad.RefaceNotepad();
    SetChildWindowVisible(GraphViewSpectrum.data(), true);
    // Repeated now that the panes are shown, because the spectrum's place depends on the trend
    // frame as it stands.
    PlaceCompanions();
    notepad.show();
    if (guard)
        guard->setFocus();
}

// Takes one step back: level 3 first goes from small to large, then to level 2, then level 1, and
// from there the window is unloaded. The ids saved by LampAction say which picture to return to.
void frmGraphView::lblBack_Click()
{
    switch (m_nivel) {
    case 1:
        UnloadWindow(this);
        return;
    case 2:
        m_nivel = 1;
        m_id = m_databasePictureId;
        Reface();
        show();
        setFocus();
        return;
    case 3:
        // Only the panes are hidden and the view enlarged; there is no Reface, so the lamps keep
        // their alarm state.
        if (m_small) {
            SetChildWindowVisible(GraphViewTrend.data(), false);
            SetChildWindowVisible(GraphViewManualTrend.data(), false);
            SetChildWindowVisible(GraphViewSpectrum.data(), false);
            if (frmNotePad::Exists())
                frmNotePad::Instance().hide();
            FamaMare();
            return;
        }
        m_nivel = 2;
        m_id = m_plantPictureId;
        Reface();
        show();
        setFocus();
        return;
    default:
        return;
    }
}

void frmGraphView::lblExit_Click()
{
    if (WindowOpener *opener = TheWindowOpener())
        opener->ExitProgram();
}

void frmGraphView::Form_Activate()
{
    // If the number has no lamp, for example in an empty level, the focus stays where it is.
    if (ctrlAlarmnou *lamp = Lamp(m_focusedLamp == 0 ? 1 : m_focusedLamp))
        lamp->setFocus();
}

// ---------------------------------------------------------------- events

bool frmGraphView::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        Form_Activate();
    return QWidget::event(e);
}

void frmGraphView::ShowViewer()
{
    ShowOverviewChild(this);
    // A child window of the main window: borderless, fixed in place.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        m_frame = sub;
        sub->setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
        sub->setContentsMargins(0, 0, 0, 0);
        sub->show();
        // The main window's area may take its full-screen size later (or
        // change it afterwards): the viewer is laid out again each time.
        if (QWidget *area = sub->parentWidget())
            area->installEventFilter(this);
    }
    LayOut();
    show();
    setFocus();
    Form_Activate();
}

void frmGraphView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        lblBack_Click();
        return;
    }
    event->ignore();
}

bool frmGraphView::eventFilter(QObject *watched, QEvent *event)
{
    // Resizes of the main window's area end up here. An unchanged base size is ignored, and false
    // lets the area handle the event itself.
    if (event->type() == QEvent::Resize && m_frame != nullptr && watched == m_frame->parentWidget()) {
        const QSize base = BaseSize();
        if (base != m_base) {
            m_base = base;
            LayOut();
            if (m_small)
                PlaceCompanions();
        }
        return false;
    }
    // Acts on the release of the left button, as a button would; returning true keeps the event
    // from the label.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == m_back) {
            lblBack_Click();
            return true;
        }
        if (watched == m_exit) {
            lblExit_Click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmGraphView::closeEvent(QCloseEvent *event)
{
    // The nested event loop further down can deliver a second close while the first is still at
    // work. That one is accepted at once, so the clean-up runs only once.
    if (m_closing) {
        event->accept();
        return;
    }
    m_closing = true;
    // Stopped before the nested loop, which would otherwise let the alarm check run on a window
    // that is closing.
    m_timer1->stop();
    hide();
    m_machinePicture = QImage();
    m_picture = QImage();
    m_picView->ClearCache();
    if (MainWindowRestore())
        MainWindowRestore()();
    // A moment for the main window to take its form again.
    QEventLoop wait;
    QTimer::singleShot(100, &wait, &QEventLoop::quit);
    // Runs events for about 100 ms, so other handlers can be called in the middle of this method.
    wait.exec();
    const QString text = QStringLiteral("Exiting form GraphView");
    // With a hook set, the text goes to it and no message box waits for an answer.
    if (Message())
        Message()(text);
    else
        QMessageBox::information(MainOwnerWindow(), ProgramTitle(), text);
    GraphViewActive = false;
    // Quick view is switched off in every pane before the first one is unloaded. The cast gives
    // null for a missing window or one of another type, and it is skipped.
    for (QWidget *w : {GraphViewSpectrum.data(), GraphViewTrend.data(), GraphViewManualTrend.data()}) {
        if (auto *pane = dynamic_cast<QuickViewPane *>(w))
            pane->setIsQuickView(false);
    }
    for (QWidget *w : {GraphViewTrend.data(), GraphViewManualTrend.data(), GraphViewSpectrum.data()})
        UnloadWindow(w);
    event->accept();
}
