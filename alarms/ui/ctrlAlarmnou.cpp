/*
 * Draws an alarm lamp: an icon, a coloured circle and a caption label below them. Deseneaza
 * derives the size and positions from size type, scale factor and screen, then has updateMask cut
 * a transparent lamp down to its painted pixels. The alarm code selects the circle's colour and
 * enters or removes the lamp in one timer shared by the lamps, whose ticks switch the circle on
 * and off. Mouse events of the lamp and of its caption meet in forwardMouse, which turns them into
 * signals in twips; a click or double-click also ends the blinking.
 */
#include "alarms/ui/ctrlAlarmnou.h"
#include "common/plotcanvas.h"

#include <QApplication>
#include <QBitmap>
#include <QDrag>
#include <QGuiApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QSvgRenderer>
#include <QTimer>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// 1440 twips to the inch at 96 pixels to the inch.
constexpr double kTwipsPerPixel = 15.0;
// The icon's size in hundredths of a millimetre (32 pixels at 96 to the
// inch), used as twips by the layout.
constexpr double kIconTwips = 847;
// The caption of a lamp of size step 1 at full size, the smallest any lamp shows.
constexpr double kSmallestCaptionPoints = 6.0;
// Screen size in pixels at which the layout is drawn unscaled; a screen 2024 wide doubles the
// lamp's width.
constexpr double kReferenceWidth = 1012;
constexpr double kReferenceHeight = 737;

// The four icons (32 x 32): 1 plant, 2 machine, 3 measuring direction,
// 4 manual-entry point.
const char *const kIcons[4] = {
    // A factory: saw-tooth roof, chimney with smoke, windows.
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32">
<path d="M2 30V14l7 5v-5l7 5v-5l7 5V4h5v26z" fill="#8c8c8c" stroke="#303030" stroke-width="1"/>
<path d="M24 3c1-2 4-2 5 0" fill="none" stroke="#a0a0a0" stroke-width="1.5"/>
<rect x="5" y="22" width="4" height="4" fill="#ffe680" stroke="#303030" stroke-width="0.5"/>
<rect x="12" y="22" width="4" height="4" fill="#ffe680" stroke="#303030" stroke-width="0.5"/>
<rect x="19" y="22" width="4" height="4" fill="#ffe680" stroke="#303030" stroke-width="0.5"/>
</svg>)",
    // A motor with cooling fins coupled to a pump.
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32">
<rect x="1" y="10" width="14" height="12" rx="2" fill="#3a6ea5" stroke="#1c3550"/>
<path d="M4 10v12M7 10v12M10 10v12" stroke="#1c3550" stroke-width="0.8"/>
<rect x="15" y="14" width="4" height="4" fill="#707070" stroke="#303030" stroke-width="0.5"/>
<circle cx="25" cy="16" r="6" fill="#4caf50" stroke="#1f5f22"/>
<path d="M25 10V4h5" fill="none" stroke="#1f5f22" stroke-width="2"/>
<rect x="1" y="23" width="30" height="3" fill="#606060"/>
</svg>)",
    // A machine with a vibration sensor on top and its cable.
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32">
<rect x="2" y="14" width="20" height="12" rx="2" fill="#3a6ea5" stroke="#1c3550"/>
<rect x="2" y="27" width="24" height="3" fill="#606060"/>
<rect x="9" y="8" width="6" height="6" fill="#d0a020" stroke="#604800"/>
<path d="M12 8C12 2 22 2 24 6s4 6 6 4" fill="none" stroke="#202020" stroke-width="1.5"/>
<path d="M24 18l2-3 2 6 2-3" fill="none" stroke="#c03030" stroke-width="1.2"/>
</svg>)",
    // A hand with a pen over a chart of two trend lines.
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32">
<rect x="1" y="4" width="22" height="20" fill="#ffffff" stroke="#404040"/>
<path d="M3 20l5-6 5 3 8-9" fill="none" stroke="#2060c0" stroke-width="1.5"/>
<path d="M3 22l6-3 5 1 7-5" fill="none" stroke="#c03030" stroke-width="1.5"/>
<path d="M17 29l3-9 10-8 1 2-9 10z" fill="#f0c8a0" stroke="#805030" stroke-width="0.8"/>
<path d="M20 20l9-11" stroke="#202020" stroke-width="1.5"/>
</svg>)",
};

QSvgRenderer *IconRenderer(int kind)
{
    // Each renderer is built at its first use and then shared by the lamps, so the SVG text is
    // parsed once per icon.
    static std::unique_ptr<QSvgRenderer> renderers[4];
    // Kinds run from 1 to 4 while the arrays start at 0. Another kind gives null, and paintLamp
    // then draws no icon.
    if (kind < 1 || kind > 4)
        return nullptr;
    std::unique_ptr<QSvgRenderer> &r = renderers[kind - 1];
    if (!r)
        r = std::make_unique<QSvgRenderer>(QByteArray(kIcons[kind - 1]));
    return r.get();
}

QSizeF ScreenPixels()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? QSizeF(screen->geometry().size()) : QSizeF(1024, 768);
}

} // namespace

// The one blink timer of every lamp: each tick inverts the phase of the lamps
// that blink.
class LampBlinkTimer : public QObject
{
public:
    static LampBlinkTimer &Instance()
    {
        static LampBlinkTimer timer;
        return timer;
    }
    void Add(ctrlAlarmnou *lamp)
    {
        // Adding a lamp twice changes nothing, and a running timer is not restarted, so the beat
        // of the other lamps is undisturbed.
        m_lamps.insert(lamp);
        if (!m_timer.isActive())
            m_timer.start();
    }
    void Remove(ctrlAlarmnou *lamp)
    {
        m_lamps.remove(lamp);
        // The timer runs only while at least one lamp blinks.
        if (m_lamps.isEmpty())
            m_timer.stop();
    }
    // The cast serves only the lookup, as the set holds non-const pointers; the lamp is not
    // changed.
    bool Contains(const ctrlAlarmnou *lamp) const { return m_lamps.contains(const_cast<ctrlAlarmnou *>(lamp)); }

private:
    LampBlinkTimer()
    {
        // One phase lasts 500 ms, so a full cycle of lit and dark takes a second.
        m_timer.setInterval(500);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // Works on a copy, so a lamp added or removed during the tick does not disturb the
            // loop.
            const QSet<ctrlAlarmnou *> lamps = m_lamps;
            for (ctrlAlarmnou *lamp : lamps)
                lamp->blinkTick();
        });
    }
    QTimer m_timer;
    QSet<ctrlAlarmnou *> m_lamps;
};

ctrlAlarmnou::ctrlAlarmnou(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ctrlAlarmnou"));
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves would arrive only while a button is held. The label needs its own
    // setting, made below.
    setMouseTracking(true);
    lblCaption = new QLabel(this);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    lblCaption->setAlignment(Qt::AlignCenter);
    lblCaption->setWordWrap(true);
    lblCaption->setFrameShape(QFrame::Box);
    lblCaption->setLineWidth(1);
    lblCaption->setAutoFillBackground(true);
    lblCaption->setMouseTracking(true);
    // Sends the label's mouse events through eventFilter, which converts their positions to the
    // lamp's coordinates.
    lblCaption->installEventFilter(this);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(6);
    lblCaption->setFont(font);
    BaraDezActiva();
}

ctrlAlarmnou::~ctrlAlarmnou()
{
    // The timer keeps plain pointers, so the lamp has to leave it before it is gone; for a lamp
    // that does not blink this has no effect.
    LampBlinkTimer::Instance().Remove(this);
}

// ---------------------------------------------------------------- caption colours

namespace {

// The caption in the system colours of a title bar: `background` and `text`
// are system colour indexes.
void SetCaptionColours(QLabel *caption, quint32 background, quint32 text)
{
    QPalette p = caption->palette();
    // The high bit marks the value as a system colour index rather than an RGB value: index 2
    // becomes 0x80000002.
    p.setColor(QPalette::Window, OleColorToQColor(ResolveColour(0x80000000u | background)));
    p.setColor(QPalette::WindowText, OleColorToQColor(ResolveColour(0x80000000u | text)));
    caption->setPalette(p);
}

} // namespace

void ctrlAlarmnou::BaraActiva()
{
    SetCaptionColours(lblCaption, 2, 9); // active title bar, its text
}

void ctrlAlarmnou::BaraDezActiva()
{
    SetCaptionColours(lblCaption, 3, 19); // inactive title bar, its text
}

// ---------------------------------------------------------------- properties

void ctrlAlarmnou::setAlarmCode(int code)
{
    // Outside 0..255 the stored value and the look stay as they are.
    if (code < 0 || code > 255)
        return;
    m_alarmCode = code;
    // Sent before the look changes, so a receiver reads the new code while the lamp still shows
    // the old colour.
    emit PropertyChanged(QStringLiteral("AlarmCode"));
    switch (code) {
    // An invalid colour stands for no fill; paintLamp then draws the outline of the circle only.
    case 0: m_fill = QColor(); break;
    case 1: m_fill = QColor(0, 255, 0); break;
    case 2: m_fill = QColor(255, 255, 0); break;
    case 3: m_fill = QColor(255, 0, 0); break;
    // Codes 4 to 255 are stored and announced, but nothing more.
    default: return; // look, visibility and blinking unchanged
    }
    // The circle may be in its dark phase from the previous code. Showing it first makes a new
    // alarm visible at once and leaves a steady lamp lit.
    setLampShown(true);
    // Codes 2 and 3 blink; 0 and 1 are steady.
    startBlinking(code >= 2);
    update();
}

void ctrlAlarmnou::setSizeType(int sizeType)
{
    // Sizes 4 to 255 are accepted, but Deseneaza then leaves the widget's size alone.
    if (sizeType < 0 || sizeType > 255)
        return;
    Store(m_sizeType, sizeType, "SizeType");
}

void ctrlAlarmnou::setId(qint32 id)
{
    Store(m_id, id, "Id");
}

void ctrlAlarmnou::setBackStyle(qint16 backStyle)
{
    Store(m_backStyle, backStyle, "BackStyle");
}

void ctrlAlarmnou::setBackColorFont(const QColor &colour)
{
    Store(m_backColorFont, colour, "BackColorFont");
}

void ctrlAlarmnou::setBackColorImage(const QColor &colour)
{
    Store(m_backColorImage, colour, "BackColorImage");
}

void ctrlAlarmnou::setForeColorFont(const QColor &colour)
{
    Store(m_foreColorFont, colour, "ForeColorFont");
}

void ctrlAlarmnou::setHierarchy(qint32 kind)
{
    Store(m_hierarchy, kind, "Hierarchy");
}

void ctrlAlarmnou::setOLEDropMode(qint16 mode)
{
    Store(m_oleDropMode, mode, "OLEDropMode");
}

void ctrlAlarmnou::setAlarmCaption(const QString &caption)
{
    Store(m_caption, caption, "AlarmCaption");
}

void ctrlAlarmnou::setScaleFactor(float factor)
{
    Store(m_scaleFactor, factor, "ScaleFactor");
    // Must follow the store, since the layout reads m_scaleFactor.
    Deseneaza();
}

void ctrlAlarmnou::setSelectie(bool selected)
{
    Store(m_selectie, selected, "Selectie");
}

void ctrlAlarmnou::setMousePointer(qint16 pointer)
{
    m_mousePointer = pointer;
    emit PropertyChanged(QStringLiteral("MousePointer"));
    // Only pointer 99 together with an icon gives a cursor of the lamp's own; otherwise the lamp
    // takes its parent's.
    if (pointer == 99 && !m_mouseIcon.isNull())
        setCursor(QCursor(m_mouseIcon));
    else
        unsetCursor();
}

void ctrlAlarmnou::setMouseIcon(const QPixmap &icon)
{
    m_mouseIcon = icon;
    emit PropertyChanged(QStringLiteral("MouseIcon"));
    // Covers the other order, where pointer 99 was set before the icon.
    if (m_mousePointer == 99 && !icon.isNull())
        setCursor(QCursor(icon));
}

// ---------------------------------------------------------------- saved keys

QVariantMap ctrlAlarmnou::WriteProperties() const
{
    QVariantMap bag;
    // A value equal to its default is left out: AlarmCode 1 writes no key, and ReadProperties
    // supplies the 1 again. The defaults in both methods therefore have to stay equal.
    auto put = [&bag](const char *key, const QVariant &value, const QVariant &defaultValue) {
        if (value != defaultValue)
            bag.insert(QLatin1String(key), value);
    };
    const QColor pale(255, 255, 192);
    put("AlarmCode", m_alarmCode, 1);
    put("SizeType", m_sizeType, 1);
    put("ID", m_id, 0);
    put("BackStyle", int(m_backStyle), 0);
    // Colours are saved as text of the form #rrggbb, so transparency is not kept.
    put("BackColorFont", m_backColorFont.name(), pale.name());
    put("BackColorImage", m_backColorImage.name(), pale.name());
    put("ForeColorFont", m_foreColorFont.name(), QColor(0, 0, 0).name());
    put("Hierarchy", m_hierarchy, 1);
    put("OLEDropMode", int(m_oleDropMode), 0);
    put("AlarmCaption", m_caption, QStringLiteral("0"));
    put("ScaleFactor", double(m_scaleFactor), 1.0);
    put("Selectie", m_selectie, false);
    put("MousePointer", int(m_mousePointer), 0);
    if (!m_mouseIcon.isNull())
        bag.insert(QStringLiteral("MouseIcon"), m_mouseIcon);
    return bag;
}

void ctrlAlarmnou::ReadProperties(const QVariantMap &bag)
{
    // A missing, unreadable or out-of-range number becomes the default and is not clamped: an
    // AlarmCode of 300 reads as 1.
    auto number = [&bag](const char *key, int defaultValue, int low, int high) {
        bool ok = false;
        const int v = bag.value(QLatin1String(key), defaultValue).toInt(&ok);
        return ok && v >= low && v <= high ? v : defaultValue;
    };
    auto colour = [&bag](const char *key, const QColor &defaultValue) {
        // A missing key yields an empty string and with it an invalid colour, which selects the
        // default.
        const QColor c(bag.value(QLatin1String(key)).toString());
        return c.isValid() ? c : defaultValue;
    };
    const QColor pale(255, 255, 192);
    // Stored without being applied: the lamp stays hidden until AlarmCode is set.
    m_alarmCode = number("AlarmCode", 1, 0, 255);
    m_sizeType = number("SizeType", 1, 0, 255);
    m_id = number("ID", 0, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    m_backStyle = qint16(number("BackStyle", 0, -32768, 32767));
    m_backColorFont = colour("BackColorFont", pale);
    m_backColorImage = colour("BackColorImage", pale);
    m_foreColorFont = colour("ForeColorFont", QColor(0, 0, 0));
    m_hierarchy = number("Hierarchy", 1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    m_oleDropMode = qint16(number("OLEDropMode", 0, -32768, 32767));
    m_caption = bag.value(QStringLiteral("AlarmCaption"), QStringLiteral("0")).toString();
    bool ok = false;
    const double scale = bag.value(QStringLiteral("ScaleFactor"), 1.0).toDouble(&ok);
    // The factor multiplies the widths and font sizes, so zero, negative, infinite or unreadable
    // values fall back to 1.
    m_scaleFactor = ok && std::isfinite(scale) && scale > 0 ? float(scale) : 1.0f;
    m_selectie = bag.value(QStringLiteral("Selectie"), false).toBool();
    m_mouseIcon = bag.value(QStringLiteral("MouseIcon")).value<QPixmap>();
    // Comes after the icon, because setMousePointer builds the cursor for pointer 99 from
    // m_mouseIcon.
    setMousePointer(qint16(number("MousePointer", 0, -32768, 32767)));
}

// ---------------------------------------------------------------- layout and drawing

void ctrlAlarmnou::Deseneaza()
{
    // The resize below can call resizeEvent, which calls this method again; the flag ends that
    // inner call at once.
    if (m_layingOut)
        return;
    m_layingOut = true;
    // n is the lamp's size in icon units. It stays 0 for an unknown size type, and the current
    // widget size is then kept.
    int n = 0;
    switch (m_sizeType) {
    case 0:
    case 1: n = 1; break;
    case 2: n = 2; break;
    case 3: n = 3; break;
    default: break;
    }
    if (n > 0) {
        const QSizeF screen = ScreenPixels();
        const double sx = screen.width() / kReferenceWidth;
        const double sy = screen.height() / kReferenceHeight;
        // Example: on a screen 1012 wide, with factor 1 and n = 1, this gives 847 twips, and 847 /
        // 15 rounds to 56 pixels.
        const double widthTwips = sx * m_scaleFactor * n * kIconTwips;
        const int width = std::max(1, int(std::lround(widthTwips / kTwipsPerPixel)));
        QFont font = lblCaption->font();
        // A lamp drawn smaller than its size (the overview's small layout)
        // keeps a caption that can be read: never under the smallest caption
        // of a lamp at full size, and as wide as its longest word.
        const bool reduced = m_scaleFactor < 1.0f;
        // Example: factor 0.5 gives 3 points for n = 1, raised to 6, while n = 3 gives 9 and keeps
        // it.
        font.setPointSizeF(std::max(reduced ? kSmallestCaptionPoints : 0.5, 6.0 * n * m_scaleFactor));
        font.setBold(n >= 2);
        lblCaption->setFont(font);
        lblCaption->setText(m_caption);
        // The caption is 2 percent wider than the lamp: 58 pixels for a lamp of 56.
        int captionWidth = std::max(1, int(std::lround(1.02 * widthTwips / kTwipsPerPixel)));
        bool widened = false;
        if (reduced) {
            const QFontMetrics metrics(font);
            for (const QString &word : m_caption.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                // The word, the frame line on both sides and two spare pixels.
                const int needed = metrics.horizontalAdvance(word) + 2 * lblCaption->lineWidth() + 2;
                // Compared before captionWidth grows, otherwise the widening would go unnoticed.
                widened = widened || needed > captionWidth;
                captionWidth = std::max(captionWidth, needed);
            }
        }
        // Font and text must already be set, as the wrapped height depends on both.
        const int captionHeight = lblCaption->heightForWidth(captionWidth);
        lblCaption->resize(captionWidth, std::max(captionHeight, 1));
        // Half the icon size plus the caption, scaled to the screen height. For n = 1, factor 1, a
        // 12 pixel caption and a screen 737 high: 423.5 + 180 = 603.5 twips, or 40 pixels.
        const double heightTwips = (m_scaleFactor * n * kIconTwips / 2 + lblCaption->height() * kTwipsPerPixel) * sy;
        m_drawWidth = width;
        resize(widened ? std::max(width, captionWidth) : width, std::max(1, int(std::lround(heightTwips / kTwipsPerPixel))));
    } else {
        // Zero makes the lines below use the widget's actual width.
        m_drawWidth = 0;
    }
    // The icon and the lamp keep the lamp's own width when a caption is wider.
    const double sw = m_drawWidth > 0 ? m_drawWidth : width();
    const double sh = height();
    m_icon = QRectF(0.2 * sw, 0, sw / 2, sh / 2);
    // The diameter is a fifth of the height, and the centre lies at 82.5 percent of the width. For
    // 56 x 40 pixels the circle starts at 42.2 and 7 and is 8 wide.
    m_circle = QRectF(0.825 * sw - 0.1 * sh, 0.175 * sh, 0.2 * sh, 0.2 * sh);
    // A caption of normal width is shifted left by 2 percent (1 pixel for a lamp of 56); a widened
    // one starts at 0 so its first letters are not cut off. The extra 1 allows for rounding.
    lblCaption->move(lblCaption->width() > 1.02 * sw + 1 ? 0 : int(std::lround(-0.02 * sw)), height() - lblCaption->height());
    // The mask is drawn from the rectangles just set, so it has to be rebuilt after them.
    updateMask();
    update();
    m_layingOut = false;
}

void ctrlAlarmnou::paintLamp(QPainter &p, bool withBackground, bool circle) const
{
    // paintEvent, Picture and updateMask share this method, which keeps the mask in step with what
    // is painted. A transparent lamp gets the mask colour as its background.
    if (withBackground)
        p.fillRect(rect(), m_backStyle != 0 ? m_backColorImage : MaskColour());
    // Smoothed edges would mix the circle with the background, and those pixels would no longer
    // equal the mask colour exactly.
    p.setRenderHint(QPainter::Antialiasing, false);
    if (QSvgRenderer *icon = IconRenderer(m_hierarchy))
        icon->render(&p, m_icon);
    if (circle) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(m_fill.isValid() ? QBrush(m_fill) : QBrush(Qt::NoBrush));
        p.drawEllipse(m_circle);
    }
}

void ctrlAlarmnou::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // A transparent lamp paints only what its mask holds; the circle of a
    // blinking lamp in its dark phase stays in the mask, unpainted, so the
    // picture behind shows there while the lamp still takes the clicks.
    paintLamp(p, m_backStyle != 0, m_lampShown);
}

QImage ctrlAlarmnou::Picture() const
{
    // At least one pixel, since a painter cannot work on an empty image.
    QImage image(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    {
        // This painter must end before the next one starts, as an image takes one painter at a
        // time.
        QPainter p(&image);
        paintLamp(p, true, m_lampShown);
    }
    // The caption on top, where it lies.
    QPainter p(&image);
    lblCaption->render(&p, lblCaption->pos());
    return image;
}

void ctrlAlarmnou::updateMask()
{
    if (m_backStyle != 0) {
        clearMask();
        return;
    }
    // Every pixel still in the mask colour lets the picture behind show. The
    // circle of a blinking lamp counts in both phases, so a click or a
    // double-click on it is the lamp's whatever the phase.
    QImage image(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(MaskColour());
    {
        QPainter p(&image);
        paintLamp(p, false, m_lampShown || Blinking());
        // The mask clips child widgets too, so the caption's area is filled with another colour to
        // keep the label visible.
        p.fillRect(lblCaption->geometry(), Qt::black);
    }
    setMask(QRegion(QBitmap::fromImage(image.createMaskFromColor(MaskColour().rgb(), Qt::MaskInColor))));
}

void ctrlAlarmnou::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // For size types 0 to 3 this returns the lamp to its computed size; for others the icon and
    // circle adapt to the new one.
    Deseneaza();
}

// ---------------------------------------------------------------- blinking

bool ctrlAlarmnou::Blinking() const
{
    return LampBlinkTimer::Instance().Contains(this);
}

void ctrlAlarmnou::startBlinking(bool on)
{
    if (on)
        LampBlinkTimer::Instance().Add(this);
    else
        LampBlinkTimer::Instance().Remove(this);
}

void ctrlAlarmnou::setLampShown(bool shown)
{
    // Avoids redrawing the mask image when nothing changes.
    if (m_lampShown == shown)
        return;
    m_lampShown = shown;
    updateMask();
    update();
}

void ctrlAlarmnou::blinkTick()
{
    // The phase belongs to the lamp, so two lamps on the same timer can be lit in turn.
    m_phase = !m_phase;
    setLampShown(m_phase);
}

// ---------------------------------------------------------------- events

bool ctrlAlarmnou::forwardMouse(QMouseEvent *event, QPoint offset)
{
    // The offset is zero for the lamp itself and the label's position for the caption: pixel 4 in
    // a label at -1 becomes 3 x 15 = 45 twips.
    const float x = float((event->position().x() + offset.x()) * kTwipsPerPixel);
    const float y = float((event->position().y() + offset.y()) * kTwipsPerPixel);
    int button = 0;
    switch (event->button()) {
    case Qt::LeftButton: button = 1; break;
    case Qt::RightButton: button = 2; break;
    case Qt::MiddleButton: button = 4; break;
    default: break;
    }
    // A move event names no single button, so the held ones are added up: left and right give 3.
    if (event->type() == QEvent::MouseMove)
        button = int((event->buttons() & Qt::LeftButton ? 1 : 0) | (event->buttons() & Qt::RightButton ? 2 : 0)
                     | (event->buttons() & Qt::MiddleButton ? 4 : 0));
    const Qt::KeyboardModifiers m = event->modifiers();
    // Shift counts 1, Control 2 and Alt 4; Control with Alt gives 6.
    const int shift = (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_pressed = true;
        emit MouseDown(button, shift, x, y);
        return true;
    case QEvent::MouseButtonRelease:
        emit MouseUp(button, shift, x, y);
        // Click follows MouseUp. In a double-click the second press arrives as
        // MouseButtonDblClick, which does not set m_pressed, so its release sends no second Click.
        if (m_pressed)
            clicked();
        m_pressed = false;
        return true;
    case QEvent::MouseMove:
        emit MouseMove(button, shift, x, y);
        return true;
    case QEvent::MouseButtonDblClick:
        // Ends the blinking and leaves the circle lit before the signal goes out, so a receiver
        // finds a steady lamp.
        startBlinking(false);
        setLampShown(true);
        emit DblClick();
        return true;
    default:
        return false;
    }
}

void ctrlAlarmnou::clicked()
{
    // Blinking stops before the signal, so a receiver that sets a new alarm code can start it
    // again.
    startBlinking(false);
    setLampShown(true);
    emit Click();
}

void ctrlAlarmnou::mousePressEvent(QMouseEvent *event)
{
    forwardMouse(event, QPoint());
}

void ctrlAlarmnou::mouseReleaseEvent(QMouseEvent *event)
{
    forwardMouse(event, QPoint());
}

void ctrlAlarmnou::mouseMoveEvent(QMouseEvent *event)
{
    forwardMouse(event, QPoint());
}

void ctrlAlarmnou::mouseDoubleClickEvent(QMouseEvent *event)
{
    forwardMouse(event, QPoint());
}

bool ctrlAlarmnou::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblCaption) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        case QEvent::MouseButtonDblClick:
            // True consumes the event; otherwise it would pass on from the label to the lamp and
            // send the signals twice.
            return forwardMouse(static_cast<QMouseEvent *>(event), lblCaption->pos());
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ctrlAlarmnou::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    BaraActiva();
    // Selection follows the keyboard focus, so the caption colours and Selectie change together
    // here and in focusOutEvent.
    setSelectie(true);
}

void ctrlAlarmnou::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    BaraDezActiva();
    setSelectie(false);
}

void ctrlAlarmnou::OLEDrag()
{
    auto *data = new QMimeData;
    data->setText(m_caption);
    const int allowed = 1 | 2; // copy and move
    // Sent before the drag begins, so a receiver can still add formats to the data.
    emit OLEStartDrag(data, allowed);
    QDrag drag(this);
    // The drag takes ownership of the data, so it is not deleted here.
    drag.setMimeData(data);
    drag.setPixmap(QPixmap::fromImage(Picture()));
    Qt::DropActions actions;
    if (allowed & 1)
        actions |= Qt::CopyAction;
    if (allowed & 2)
        actions |= Qt::MoveAction;
    // Returns only when the drag has ended, so the completing signal below reports the real
    // outcome.
    const Qt::DropAction done = drag.exec(actions);
    // Reports 1 for a copy, 2 for a move and 0 for anything else, such as a cancelled drag.
    emit OLECompleteDrag(done == Qt::CopyAction ? 1 : done == Qt::MoveAction ? 2 : 0);
}
