/*
 * Draws a bearing-condition gauge and lets the user drag its warning and danger levels. The public
 * properties are the input: GraphG turns them into a scale, tick positions, a cached chart image
 * and placed marks, and paintEvent and PlotImage lay the marks over that image. Mouse moves change
 * only pixel positions and label texts; releaseMarks converts the positions back into War and
 * Dang. Mouse positions are shifted by PlotOrigin first, because all geometry is kept in plot
 * coordinates. The two functions at the end set the properties and then call GraphG, an order that
 * any other caller has to keep.
 */
#include "alarms/ui/frmBearing.h"

#include "alarms/ui/windowplace.h"
#include "common/formats.h"
#include "common/messages.h"
#include "common/plotcanvas.h"
#include "common/ui/windowregistry.h"
#include "common/windowopener.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <cmath>

namespace {

// The smallest window: 6000 x 4000 twips.
constexpr int kMinimumWidthTwips = 6000;
constexpr int kMinimumHeightTwips = 4000;
// The constructor reads the window place under this key and done() writes it, so both must use the
// same one.
const QString kPlace = QStringLiteral("frmBearingAlarm");

const QColor kWarningColour(255, 192, 128);
const QColor kDangerColour(255, 0, 0);
const QColor kValueColour(128, 128, 255);
const QColor kSpeedColour(0, 0, 255);

// The label fonts serve both measuring and painting. A label measured in one font and drawn in
// another would be cut off or leave a gap.
QFont MarkFont()
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(6.75);
    f.setBold(true);
    f.setItalic(true);
    return f;
}

QFont ValueFont()
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(9.75);
    f.setBold(true);
    return f;
}

QFont SpeedFont()
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(10.5);
    f.setBold(true);
    return f;
}

// Looked up again on demand, so mouseMoveEvent can restore the plain name after applyLabelRules
// has appended exclamation marks to it.
QString DangerName()
{
    return GetMessageText(QStringLiteral("Danger"), 182);
}

} // namespace

frmBearing::frmBearing(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmBearing"));
    RegisterOpenWindow(this);
    setWindowTitle(GetMessageText(QStringLiteral("Bearing Condition"), 10017));
    setMinimumSize(TwipsToPixels(kMinimumWidthTwips), TwipsToPixels(kMinimumHeightTwips));
    // Without tracking, moves would arrive only while a button is down and the cursor could not
    // change on hovering over a line.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    m_texts.Title = GetMessageText(QStringLiteral("Bearing Condition Value"), 248);
    m_texts.LevelUnit = GetMessageText(QStringLiteral("g"), 103);
    m_texts.SpeedUnit = GetMessageText(QStringLiteral("RPM"), 5);
    m_texts.Boundaries[0] = GetMessageText(QStringLiteral("Good"), 249);
    m_texts.Boundaries[1] = GetMessageText(QStringLiteral("Acceptable"), 250);
    m_texts.Boundaries[2] = GetMessageText(QStringLiteral("Fair"), 251);
    m_texts.Boundaries[3] = GetMessageText(QStringLiteral("Replace"), 252);

    // Its frame on the screen where it was left, at the size it had; without
    // a kept place in the screen's top left corner, 3648 x 2436 twips.
    const QRect place = StoredWindowPlaceTwips(kPlace, QRect(0, 0, 3648, 2436), true);
    move(TwipsToPixels(place.x()), TwipsToPixels(place.y()));
    // The minimum size set above bounds this, so the 3648 x 2436 default opens at 6000 x 4000
    // twips.
    resize(TwipsToPixels(place.width()), TwipsToPixels(place.height()));
}

frmBearing::~frmBearing() = default;

// The rectangle stands at 0,0 with 2 pixels to spare in width; callers take its size or move it.
QRect frmBearing::sizedLabel(const QString &text, const QFont &font) const
{
    const QFontMetrics fm(font);
    return {0, 0, fm.horizontalAdvance(text) + 2, fm.height()};
}

// Changes the size but not the position, so a name can grow in the middle of a drag without
// jumping.
void frmBearing::setName(Mark &mark, const QString &name) const
{
    mark.Name = name;
    const QRect size = sizedLabel(name, MarkFont());
    mark.NameLabel.setSize(size.size());
}

// The value mark is recognised by its address, so a copy of m_value would be measured in the
// smaller mark font.
void frmBearing::setLevelText(Mark &mark, const QString &text) const
{
    mark.LevelText = text;
    const QRect size = sizedLabel(text, &mark == &m_value ? ValueFont() : MarkFont());
    mark.LevelLabel.setSize(size.size());
}

// Sets the vertical positions only: the name stands on its line and the level is centred on it.
// With the line at y 100 and labels 12 high, the name starts at 88 and the level at 94.
void frmBearing::placeLabels(Mark &mark) const
{
    const int y = static_cast<int>(mark.Y);
    mark.NameLabel.moveTop(y - mark.NameLabel.height());
    mark.LevelLabel.moveTop(y - mark.LevelLabel.height() / 2);
}

// A level that cannot be shown just hides the mark; its old position and texts stay behind, so
// readers must check Visible first. An empty name leaves the name label alone, as for the value
// mark.
void frmBearing::placeMark(Mark &mark, double level, const QString &name)
{
    if (!GaugeLevelShown(level)) {
        mark.Visible = false;
        return;
    }
    mark.Visible = true;
    mark.Y = m_scale.LevelToY(level);
    setLevelText(mark, GaugeLevelText(level));
    // Centres the label on InnerWidth - 25, which needs the width setLevelText has just computed.
    mark.LevelLabel.moveLeft(m_scale.InnerWidth - 25 - mark.LevelLabel.width() / 2);
    if (!name.isEmpty()) {
        setName(mark, name);
        mark.NameLabel.moveLeft(65);
    }
    placeLabels(mark);
}

// Rebuilds everything from the properties, also on each resize. Whatever was not written back is
// lost: the speed line returns to SpeedRef and an unreleased drag to its old level.
void frmBearing::GraphG()
{
    m_scale = GaugeScale::ForOuterSize(width(), height());
    m_levelTicks = m_scale.LevelTicks();
    m_speedTicks = m_scale.SpeedTicks();

    // At least one pixel a side, since a QImage of size zero is null and cannot be painted on.
    m_chart = QImage(QSize(std::max(m_scale.InnerWidth, 1), std::max(m_scale.InnerHeight, 1)), QImage::Format_RGB32);
    m_chart.fill(Qt::white);
    {
        PlotCanvas canvas(&m_chart);
        DrawGaugeChart(canvas, m_scale, m_texts);
    }

    m_sideBySide = false;
    placeMark(m_warning, War, QStringLiteral("Warning"));
    placeMark(m_danger, Dang, DangerName());
    placeMark(m_value, CurValue, QString());
    // Relies on the danger mark having been placed just before. With the name at 65 and 60 pixels
    // wide, the value label starts at 155.
    if (m_value.Visible) {
        // The value label stands right of the danger name.
        m_value.LevelLabel.moveLeft(m_danger.NameLabel.x() + m_danger.NameLabel.width() + 30);
    }

    // Zero, negative, NaN and infinite speeds hide the line and its text.
    m_speedVisible = SpeedRef > 0 && std::isfinite(SpeedRef);
    if (m_speedVisible) {
        m_shownSpeed = static_cast<float>(SpeedRef);
        // A speed off the axis stands at the axis' end; its text tells the speed.
        m_speedX = m_scale.SpeedToX(std::clamp(SpeedRef, 100.0, 40000.0));
        m_speedText = GetMessageText(QStringLiteral("Shaft Speed"), 10012) + QStringLiteral(" = ")
            + FormatNumber(SpeedRef, 0) + QLatin1Char(' ') + GetMessageText(QStringLiteral("RPM"), 5);
        m_speedLabel = sizedLabel(m_speedText, SpeedFont());
        m_speedLabel.moveTo(50, m_scale.InnerHeight - 20);
    }
    update();
}

void frmBearing::setSpeedText()
{
    m_speedText = GetMessageText(QStringLiteral("Shaft Speed"), 10012) + QStringLiteral(" = ")
        + QString::number(qint64(m_shownSpeed)) + QLatin1Char(' ') + GetMessageText(QStringLiteral("RPM"), 5);
    m_speedLabel.setSize(sizedLabel(m_speedText, SpeedFont()).size());
    update();
}

// The painter's origin must be the plot's inner area. Lines come first and labels last, so that no
// mark line crosses a label; danger is drawn over warning where the two meet.
void frmBearing::paintOverlays(QPainter &p) const
{
    const int right = m_scale.InnerWidth - 20;
    auto line = [&p, right](const Mark &m, const QColor &colour) {
        if (!m.Visible)
            return;
        p.setPen(QPen(colour, 2));
        p.drawLine(QPointF(57, m.Y), QPointF(right, m.Y));
    };
    auto label = [&p](const QRect &r, const QString &text, const QColor &colour, const QFont &font) {
        p.fillRect(r, QColor(255, 255, 255)); // the caption-text colour behind the mark texts
        p.setPen(colour);
        p.setFont(font);
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, text);
    };
    line(m_value, kValueColour);
    line(m_warning, kWarningColour);
    line(m_danger, kDangerColour);
    if (m_speedVisible) {
        p.setPen(QPen(kSpeedColour, 2));
        p.drawLine(QPointF(m_speedX, 50), QPointF(m_speedX, m_scale.InnerHeight - 50));
        p.setPen(palette().color(QPalette::WindowText));
        p.setFont(SpeedFont());
        p.drawText(m_speedLabel, Qt::AlignLeft | Qt::AlignVCenter, m_speedText);
    }
    // The value's number takes the darker blue of the speed line, not the colour of its own line.
    if (m_value.Visible)
        label(m_value.LevelLabel, m_value.LevelText, kSpeedColour, ValueFont());
    for (const Mark *m : {&m_warning, &m_danger}) {
        if (!m->Visible)
            continue;
        const QColor &c = m == &m_warning ? kWarningColour : kDangerColour;
        label(m->NameLabel, m->Name, c, MarkFont());
        label(m->LevelLabel, m->LevelText, c, MarkFont());
    }
}

QImage frmBearing::PlotImage() const
{
    // Painting on a copy keeps the marks out of m_chart, which later repaints use again.
    QImage image = m_chart.copy();
    QPainter p(&image);
    paintOverlays(p);
    return image;
}

void frmBearing::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    // The sunken frame, 2 pixels a side.
    p.setPen(palette().color(QPalette::Dark));
    // drawRect with a one-pixel pen reaches one pixel beyond the given width, hence the -1 on the
    // right and bottom.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(palette().color(QPalette::Shadow));
    p.drawRect(rect().adjusted(1, 1, -2, -2));
    p.translate(PlotOrigin());
    p.drawImage(0, 0, m_chart);
    paintOverlays(p);
}

// The scale depends on the window size, so the chart is drawn anew rather than stretched.
void frmBearing::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    GraphG();
}

// The value label is left out: a press on it counts as a press on the plot.
bool frmBearing::overMarkLabel(QPoint p) const
{
    for (const Mark *m : {&m_warning, &m_danger}) {
        if (m->Visible && (m->NameLabel.contains(p) || m->LevelLabel.contains(p)))
            return true;
    }
    return false;
}

// Picks what the drag will move, within less than 2 pixels: a line at y 120.5 is caught from 119
// to 122. The speed line wins over the marks, and danger over warning where both lie together.
void frmBearing::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint() - PlotOrigin();
    if (overMarkLabel(at)) {
        m_plotPressed = false; // a press on a mark's label is none on the plot
        return;
    }
    m_plotPressed = true;
    const double x = at.x(), y = at.y();
    if (m_speedVisible && std::fabs(x - m_speedX) < 2) {
        m_dragTarget = Target::Speed;
        return;
    }
    if (m_danger.Visible && std::fabs(y - m_danger.Y) < 2)
        m_dragTarget = Target::Danger;
    else if (m_warning.Visible && std::fabs(y - m_warning.Y) < 2)
        m_dragTarget = Target::Warning;
    else
        m_dragTarget = Target::None;
    if (m_dragTarget != Target::None) {
        m_danger.NameLabel.moveLeft(65);
        m_warning.NameLabel.moveLeft(65);
        update();
    }
}

// Moves one mark with the mouse, without limits; releaseMarks pulls it back later. The level is
// the inverse of the logarithmic scale: 1.5 decades above the baseline gives 0.02 * 10^1.5, about
// 0.63 g. War and Dang stay untouched until the release.
void frmBearing::dragMark(Mark &dragged, Mark &other, int y)
{
    setCursor(Qt::SizeVerCursor);
    dragged.Y = y;
    // The text follows the mouse beyond the scale as well.
    setLevelText(dragged, GaugeLevelText(0.02 * std::pow(10.0, double(m_scale.BaselineY - y) / m_scale.PixelsPerDecadeY)));
    dragged.NameLabel.moveTop(y - dragged.NameLabel.height());
    dragged.LevelLabel.moveTop(y - dragged.LevelLabel.height() / 2);
    applyLabelRules(dragged, other);
}

// Keeps the two names readable when they meet. With labels 12 high, danger at top 100 and warning
// at 106 overlap in the normal order, so the dragged name moves beside the other. Danger at 110
// and warning at 100 touch in reversed order, so danger is flagged. Otherwise the dragged labels
// return to their columns.
void frmBearing::applyLabelRules(Mark &dragged, Mark &other)
{
    const QRect &d = m_danger.NameLabel;
    const QRect &n = m_warning.NameLabel;
    if (d.top() < n.top() && d.top() + d.height() > n.top()) {
        dragged.NameLabel.moveLeft(other.NameLabel.width() + 65);
        // This shift is relative to the current position, so it may happen only once per overlap;
        // repeated on each mouse move, it would walk the label to the left.
        if (!m_sideBySide)
            dragged.LevelLabel.moveLeft(dragged.LevelLabel.x() - other.LevelLabel.width());
        m_sideBySide = true;
    } else if (d.top() >= n.top() && n.top() + n.height() >= d.top()) {
        // The check keeps the marks from being appended again with each move.
        if (!m_danger.Name.contains(QLatin1Char('!')))
            setName(m_danger, m_danger.Name + QStringLiteral(" !!!"));
    } else {
        dragged.NameLabel.moveLeft(65);
        dragged.LevelLabel.moveLeft(m_scale.InnerWidth - 25 - dragged.LevelLabel.width() / 2);
        m_sideBySide = false;
    }
}

void frmBearing::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint() - PlotOrigin();
    const bool dragging = m_plotPressed && event->buttons() != Qt::NoButton;
    if (!dragging && overMarkLabel(at)) {
        setCursor(Qt::ArrowCursor);
        m_dragTarget = Target::None;
        return;
    }
    // Only the left button alone drags; with a second button held, the move merely sets the
    // cursor.
    const bool left = dragging && event->buttons() == Qt::LeftButton;
    const int x = at.x(), y = at.y();
    if (left && m_dragTarget == Target::Speed && m_speedVisible) {
        // Tick positions count from the start of the axis, which lies at x 50. Beyond these two
        // ticks the line stops at 500 or 10000 RPM.
        const double x500 = 50.0 + m_speedTicks[kTick500Rpm].Position;
        const double x10000 = 50.0 + m_speedTicks[kTick10000Rpm].Position;
        if (x >= x500 && x <= x10000) {
            setCursor(Qt::SizeHorCursor);
            m_speedX = x;
            if (const std::optional<qint32> rpm = SpeedAtXForMouse(m_speedTicks, x))
                m_shownSpeed = float(*rpm);
        } else {
            setCursor(Qt::ArrowCursor);
            m_speedX = x < x500 ? x500 : x10000;
            m_shownSpeed = x < x500 ? 500 : 10000;
        }
        setSpeedText();
    } else if (left && m_dragTarget == Target::Danger) {
        dragMark(m_danger, m_warning, y);
    } else if (left && m_dragTarget == Target::Warning) {
        dragMark(m_warning, m_danger, y);
    } else if (!left) {
        if (m_speedVisible && m_speedX - 2 < x && x < m_speedX + 2)
            setCursor(Qt::SizeHorCursor);
        else if ((m_danger.Visible && std::fabs(y - m_danger.Y) < 2)
                 || (m_warning.Visible && std::fabs(y - m_warning.Y) < 2))
            setCursor(Qt::SizeVerCursor);
        else
            setCursor(Qt::ArrowCursor);
    }
    // y grows downwards, so this means danger is above warning again and the flag on its name can
    // go.
    if (m_warning.Y > m_danger.Y)
        setName(m_danger, DangerName());
    update();
}

// Runs for both marks, not just the dragged one. A plain click on the plot therefore also rounds
// the levels: a War of 1.234 becomes 1.23.
void frmBearing::releaseMarks()
{
    const double top = m_levelTicks.back().Position;
    for (Mark *m : {&m_danger, &m_warning}) {
        if (!m->Visible)
            continue;
        if (m->Y < top) {
            m->Y = top;
            setLevelText(*m, QStringLiteral("50.00"));
        } else if (m->Y > m_scale.BaselineY) {
            m->Y = m_scale.BaselineY;
            setLevelText(*m, QStringLiteral("0.02"));
        }
        // Only the tops are set, so names placed side by side during the drag stay that way.
        placeLabels(*m);
    }
    // Both levels with two decimals, as the labels show them.
    if (m_warning.Visible)
        War = GaugeLevelText(m_scale.YToLevel(m_warning.Y)).toDouble();
    if (m_danger.Visible)
        Dang = GaugeLevelText(m_scale.YToLevel(m_danger.Y)).toDouble();
}

void frmBearing::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_plotPressed)
        return;
    // With several buttons down, the press lasts until the last is released, and each release
    // writes the levels.
    if (event->buttons() == Qt::NoButton)
        m_plotPressed = false;
    setCursor(Qt::ArrowCursor);
    releaseMarks();
    update();
}

// Follows its own lookup, without the 500 to 10000 stop of the mouse. Where that gives no speed,
// the line still moves and the text keeps the last one.
void frmBearing::moveSpeedLineBy(int pixels)
{
    if (!m_speedVisible)
        return;
    m_speedX += pixels;
    if (const std::optional<qint32> rpm = SpeedAtXForKeys(m_speedTicks, m_speedX)) {
        m_shownSpeed = float(*rpm);
        setSpeedText();
    }
    update();
}

// Other keys must reach QDialog, which closes the window on Escape.
void frmBearing::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Left)
        moveSpeedLineBy(-1);
    else if (event->key() == Qt::Key_Right)
        moveSpeedLineBy(1);
    else
        QDialog::keyPressEvent(event);
}

void frmBearing::done(int result)
{
    // Every way of closing ends here: the close box, Escape, the last
    // spectrum window closing it.
    StoreWindowPlace(this, kPlace, true);
    QDialog::done(result);
}

// The result of exec is ignored: there is no cancelling, and levels released in the gauge come
// back however it was closed. CurValue and SpeedRef return as given.
BearingGaugeReading RunBearingGaugeModal(QWidget *owner, const BearingGaugeReading &reading)
{
    frmBearing gauge(owner);
    gauge.Dang = reading.Dang;
    gauge.War = reading.War;
    gauge.CurValue = reading.CurValue;
    gauge.SpeedRef = reading.SpeedRef;
    gauge.GraphG();
    gauge.exec();
    BearingGaugeReading back = reading;
    back.War = gauge.War;
    back.Dang = gauge.Dang;
    return back;
}

// The window deletes itself on closing, so callers must not delete it or keep the plain pointer
// beyond that. For a gauge already open, the reading replaces levels the user has dragged.
frmBearing *ShowModelessBearingGauge(const BearingGaugeReading &reading)
{
    static QPointer<frmBearing> open;
    // A closed gauge (deleted a moment later) is created afresh.
    if (open && (IsUnloaded(open) || !open->isVisible()))
        open = nullptr;
    if (!open) {
        QWidget *owner = nullptr;
        if (WindowOpener *opener = TheWindowOpener())
            owner = qobject_cast<QWidget *>(opener->OwnerWindow());
        open = new frmBearing(owner);
        open->setAttribute(Qt::WA_DeleteOnClose);
    }
    open->Dang = reading.Dang;
    open->War = reading.War;
    open->CurValue = reading.CurValue;
    open->SpeedRef = reading.SpeedRef;
    open->GraphG();
    if (!open->isVisible())
        open->show();
    return open;
}
