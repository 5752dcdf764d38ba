#include "common/ui/windowregistry.h"
#include "common/ui/windowtitle.h"

#include "common/capabilities.h"
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "common/windowplacement.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QProxyStyle>

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// The property a window carries while a KeptInPlace guards it.
const char *const kKeptInPlace = "orvantaKeptInPlace";

QList<QPointer<QWidget>> &Registry()
{
    static QList<QPointer<QWidget>> registry;
    return registry;
}

// The windows UnloadWindow() closed that Qt has not deleted yet: a window
// leaves the set when it is destroyed, so a later window at its address is
// not taken for it. Mostly empty: the windows are asked on every cursor move.
QSet<const QObject *> &Unloaded()
{
    static QSet<const QObject *> unloaded;
    return unloaded;
}

} // namespace

void RegisterOpenWindow(QWidget *window)
{
    if (window == nullptr)
        return;
    auto &registry = Registry();
    registry.removeAll(QPointer<QWidget>());
    for (const auto &entry : registry) {
        if (entry == window)
            return;
    }
    registry.append(QPointer<QWidget>(window));
}

QList<QWidget *> OpenWindows()
{
    QList<QWidget *> result;
    auto &registry = Registry();
    registry.removeAll(QPointer<QWidget>());
    result.reserve(registry.size());
    for (const auto &entry : registry) {
        if (entry && !IsUnloaded(entry))
            result.append(entry.data());
    }
    return result;
}

QList<QWidget *> OpenWindowsOfKind(ChildWindowKind kind)
{
    QList<QWidget *> result;
    for (QWidget *w : OpenWindows()) {
        if (IsChildWindowOfKind(w, kind))
            result.append(w);
    }
    return result;
}

bool IsUnloaded(const QWidget *window)
{
    const QSet<const QObject *> &unloaded = Unloaded();
    return window != nullptr && !unloaded.isEmpty() && unloaded.contains(window);
}

bool UnloadWindow(QWidget *window)
{
    if (window == nullptr)
        return true;
    if (IsUnloaded(window))
        return true;
    QPointer<QWidget> guard(window);
    // A child window lives inside its MDI frame: closing the frame closes both.
    auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    QWidget *outer = frame != nullptr ? static_cast<QWidget *>(frame) : window;
    QPointer<QWidget> outerGuard(outer);
    outer->setAttribute(Qt::WA_DeleteOnClose, false);
    if (!outer->close())
        return false;
    if (guard && !IsUnloaded(guard)) {
        Unloaded().insert(guard.data());
        QObject::connect(guard.data(), &QObject::destroyed, [](QObject *gone) { Unloaded().remove(gone); });
    }
    if (outerGuard)
        outerGuard->deleteLater();
    return true;
}

void UnloadServingWindows(ServingWindowKind kind)
{
    for (QWidget *w : OpenWindowsWith<ServingWindow>()) {
        if (As<ServingWindow>(w)->ServedAs() == kind)
            UnloadWindow(w);
    }
}

void SaveWindowPlacement(const QWidget *window, const QString &name)
{
    if (window == nullptr || name.isEmpty())
        return;
    UserSettings::Placement p;
    p.Normal = window->isMaximized() ? window->normalGeometry() : window->geometry();
    p.Maximized = window->isMaximized();
    UserSettings::Instance().SetWindowPlacement(name, p);
}

bool RestoreWindowPlacement(QWidget *window, const QString &name)
{
    if (window == nullptr || name.isEmpty())
        return false;
    const std::optional<UserSettings::Placement> stored = UserSettings::Instance().WindowPlacement(name);
    if (!stored || stored->Normal.width() < 50 || stored->Normal.height() < 50)
        return false;
    QRect r = stored->Normal;
    if (window->isWindow()) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        if (screen != nullptr) {
            const QRect avail = screen->availableGeometry();
            r.setWidth(std::min(r.width(), avail.width()));
            r.setHeight(std::min(r.height(), avail.height()));
            if (!avail.intersects(r))
                r.moveTopLeft(avail.topLeft());
        }
    }
    window->setGeometry(r);
    if (stored->Maximized)
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    return true;
}

QWidget *OuterWindow(QWidget *window)
{
    if (window == nullptr)
        return nullptr;
    if (auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget()); frame != nullptr && !window->isWindow())
        return frame;
    return window;
}

const QWidget *OuterWindow(const QWidget *window)
{
    return OuterWindow(const_cast<QWidget *>(window));
}

namespace {

// Marks a window given the tool-window border before it was framed.
constexpr char kToolWindowBorder[] = "orvToolWindowBorder";

// The frame of a tool window: its title bar is lower than other child
// windows' and its caption is drawn in the small caption font. Everything
// else is the application's style.
class SmallCaptionStyle : public QProxyStyle
{
public:
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        if (metric == PM_TitleBarHeight)
            return SmallCaptionHeight();
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override
    {
        if (control != CC_TitleBar || painter == nullptr) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        painter->save();
        painter->setFont(SmallCaptionFont());
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        painter->restore();
    }
};

QStyle *SmallCaptionFrameStyle()
{
    static QPointer<QStyle> style;
    if (style.isNull()) {
        style = new SmallCaptionStyle;
        style->setParent(qApp); // lives as long as the frames that use it
    }
    return style.data();
}

void UseSmallCaptionBar(QMdiSubWindow *frame)
{
    if (frame != nullptr && frame->style() != SmallCaptionFrameStyle())
        frame->setStyle(SmallCaptionFrameStyle());
}

} // namespace

QFont SmallCaptionFont()
{
    return QApplication::font();
}

int SmallCaptionHeight()
{
    return QFontMetrics(SmallCaptionFont()).height() + 4;
}

void UseToolWindowBorder(QWidget *window)
{
    if (window == nullptr)
        return;
    const Qt::WindowFlags boxes =
        Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    window->setProperty(kToolWindowBorder, true);
    if (auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget()); frame != nullptr && !window->isWindow()) {
        const bool shown = frame->isVisible();
        frame->setWindowFlags(Qt::SubWindow | boxes);
        UseSmallCaptionBar(frame);
        if (shown)
            frame->show();
        return;
    }
    if (window->parentWidget() == nullptr)
        window->setWindowFlags(Qt::Window | boxes);
}

void TakeWindowCaptionBar(QMdiSubWindow *frame)
{
    if (frame != nullptr && frame->widget() != nullptr && frame->widget()->property(kToolWindowBorder).toBool())
        UseSmallCaptionBar(frame);
}

namespace {

// The title bar and border around a top-level window's client area, as its
// native window tells them now (QWidget::frameGeometry() keeps what it was
// told at the last move or resize, which a window manager may change after).
QMargins FrameMargins(const QWidget *w)
{
    if (const QWindow *native = w->windowHandle(); native != nullptr && w->testAttribute(Qt::WA_WState_Created))
        return native->frameMargins();
    const QRect frame = w->frameGeometry();
    const QRect client = w->geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

} // namespace

QRect OuterRect(const QWidget *window)
{
    const QWidget *outer = OuterWindow(window);
    if (outer == nullptr)
        return {};
    // A top-level window's frame holds its title bar and border.
    return outer->isWindow() ? outer->geometry().marginsAdded(FrameMargins(outer)) : outer->geometry();
}

QRect OuterScreenRect(const QWidget *window)
{
    const QWidget *outer = OuterWindow(window);
    if (outer == nullptr)
        return {};
    if (outer->isWindow())
        return OuterRect(outer);
    const QWidget *parent = outer->parentWidget();
    const QRect r = outer->geometry();
    return parent != nullptr ? QRect(parent->mapToGlobal(r.topLeft()), r.size()) : r;
}

namespace {

// True when the title bar and border of the top-level window `w` are known:
// its frame differs from its client area, or it has none to wait for.
bool FrameKnown(const QWidget *w)
{
    if (!w->isWindow())
        return true;
    const Qt::WindowType type = w->windowType();
    if ((w->windowFlags() & Qt::FramelessWindowHint) || type == Qt::Popup || type == Qt::ToolTip
        || type == Qt::SplashScreen || type == Qt::Desktop)
        return true;
    // On X11 a frame without a border above the client area is a passing
    // state of the window manager's reparenting.
    const QMargins m = FrameMargins(w);
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return !m.isNull();
    return m.top() > 0 && m.left() >= 0 && m.right() >= 0 && m.bottom() >= 0;
}

const char *const kLeastOuterSize = "orvLeastOuterSize";
QPointer<const QWidget> placing;

// The minimum size that keeps the outer rectangle at the held least size.
void ApplyLeastOuterSize(QWidget *w)
{
    const QVariant least = w->property(kLeastOuterSize);
    if (!least.isValid())
        return;
    const QSize frame = OuterRect(w).size() - w->size();
    const QSize minimum = (least.toSize() - frame).expandedTo(QSize(0, 0));
    if (w->minimumSize() != minimum)
        w->setMinimumSize(minimum);
}

class LeastOuterSizer : public QObject
{
public:
    explicit LeastOuterSizer(QWidget *window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowActivate:
            ApplyLeastOuterSize(static_cast<QWidget *>(watched));
            break;
        default:
            break;
        }
        return false;
    }
};

// Gives the top-level window `w` the outer rectangle `outer`: its client
// area is `outer` less the frame as far as it is known. A window of fixed
// size, or with a fixed border, stays fixed at its new size.
// While it runs PlacingOuter(w) is true.
void PutOuter(QWidget *w, const QRect &outer)
{
    const QPointer<const QWidget> outerPlacing = placing;
    placing = w;
    const auto restore = qScopeGuard([&] { placing = outerPlacing; });
    ApplyLeastOuterSize(w); // the frame may be known by now
    const QRect client = outer.marginsRemoved(FrameMargins(w));
    const bool fixed =
        w->minimumSize() == w->maximumSize() || w->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint);
    if (client.size() != w->size()) {
        if (fixed)
            w->setFixedSize(client.size());
        else
            w->resize(client.size());
    } else if (fixed && w->isVisible() && w->minimumSize() != w->maximumSize()) {
        // A fixed border, shown at the size its controls gave it: the user
        // cannot resize it, and a later change of its controls does not.
        w->setFixedSize(w->size());
    }
    if (w->isVisible())
        w->setGeometry(client);
    else
        w->move(outer.topLeft()); // not shown yet: the position is the frame's
}

// Places a window again once it shows and again once a window manager has
// framed it. Under a window manager the frame comes after the window is
// mapped: the first move, resize, activation or painting after showing
// whose frame differs from the client area tells its real outer size; and
// the window manager may first put the window a place of its own. The
// window is placed until its frame is where it belongs (a few times at
// most); its own moves after that are left alone. Off screen, or for a
// window without a frame, the frame is known at the showing already.
class OuterPlacer : public QObject
{
public:
    OuterPlacer(QWidget *outer, std::function<QRect(const QWidget *)> target)
        : QObject(outer), m_target(std::move(target)), m_shown(outer->isVisible())
    {
        outer->installEventFilter(this);
    }

    // Done with `outer`: a later placement of the window finds this one no more.
    void Done(QWidget *outer)
    {
        m_done = true;
        outer->removeEventFilter(this);
        setParent(nullptr);
        deleteLater();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *outer = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::Show:
            PutOuter(outer, m_target(outer));
            if (FrameKnown(outer))
                Done(outer);
            else
                m_shown = true;
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowActivate:
            if (m_shown && FrameKnown(outer))
                Framed(outer);
            break;
        case QEvent::Paint:
            // A window manager that frames a window around its client area
            // moves nothing: the window's painting tells. The window is put
            // in place once the painting is over.
            if (m_shown && FrameKnown(outer) && !m_pending) {
                m_pending = true;
                QTimer::singleShot(0, this, [this, guard = QPointer<QWidget>(outer)] {
                    m_pending = false;
                    if (guard && !m_done)
                        Framed(guard);
                });
            }
            break;
        case QEvent::Hide:
            if (m_shown)
                Done(outer);
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The frame is known: in place, done; otherwise put it there.
    void Framed(QWidget *outer)
    {
        const QRect target = m_target(outer);
        if (OuterRect(outer) == target || ++m_puts > 4) {
            Done(outer);
            return;
        }
        PutOuter(outer, target);
    }

    std::function<QRect(const QWidget *)> m_target;
    bool m_shown;
    bool m_pending = false;
    bool m_done = false;
    int m_puts = 0;
};

// Puts the outer window where `target` says now and, for a top-level window
// whose frame is not known yet, again once it is.
void ApplyOuter(QWidget *outer, std::function<QRect(const QWidget *)> target)
{
    if (!outer->isWindow()) {
        outer->setGeometry(target(outer));
        return;
    }
    PutOuter(outer, target(outer));
    // The latest placement wins over one still waiting for the frame.
    // (OuterPlacer has no meta-object of its own: qobject_cast would take any child.)
    const QObjectList children = outer->children();
    for (QObject *child : children)
        if (auto *placer = dynamic_cast<OuterPlacer *>(child))
            placer->Done(outer);
    if (!outer->isVisible() || !FrameKnown(outer))
        new OuterPlacer(outer, std::move(target));
}

} // namespace

void PlaceOuter(QWidget *window, std::function<QPoint(QSize outer)> place)
{
    QWidget *outer = OuterWindow(window);
    if (outer == nullptr || !place)
        return;
    ApplyOuter(outer, [place = std::move(place)](const QWidget *w) {
        const QSize size = OuterRect(w).size();
        return QRect(place(size), size);
    });
}

void MoveOuter(QWidget *window, QPoint place)
{
    // move() places the outer rectangle of a window and of an MDI frame
    // alike, once the window's frame is known.
    PlaceOuter(window, [place](QSize) { return place; });
}

void SetOuterGeometry(QWidget *window, const QRect &outer)
{
    if (QWidget *placed = OuterWindow(window))
        ApplyOuter(placed, [outer](const QWidget *) { return outer; });
}

bool PlacingOuter(const QWidget *window)
{
    return window != nullptr && placing == window;
}

void HoldLeastOuterSize(QWidget *window, QSize least)
{
    if (window == nullptr || !window->isWindow())
        return;
    const bool first = !window->property(kLeastOuterSize).isValid();
    window->setProperty(kLeastOuterSize, least);
    if (first)
        new LeastOuterSizer(window);
    ApplyLeastOuterSize(window);
}

void CentreOuter(QWidget *window, const QWidget *owner)
{
    PlaceOuter(window, [owner = QPointer<const QWidget>(owner), onScreen = owner == nullptr](QSize outer) {
        return CentredWindowPlace(outer, onScreen ? nullptr : owner.data());
    });
}

namespace {

// Centres each message box as it shows, and once more when its showing is
// over: the box sets its own size in its show handling, after this filter.
class MessageBoxPlacer : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto *box = qobject_cast<QMessageBox *>(watched);
        if (box == nullptr || !box->isWindow())
            return false;
        // Wide enough for its whole title, which may be longer than its text.
        WidenMessageBoxToTitle(box);
        const QPointer<QWidget> owner = box->parentWidget() != nullptr ? box->parentWidget()->window() : nullptr;
        const bool onScreen = owner == nullptr;
        CentreOuter(box, owner);
        QTimer::singleShot(0, box, [box, owner, onScreen] {
            if (box->isVisible() && (onScreen || owner != nullptr))
                CentreOuter(box, owner);
        });
        return false;
    }
};

} // namespace

void CentreMessageBoxesOnTheirOwners()
{
    static QPointer<MessageBoxPlacer> placer;
    if (placer != nullptr || qApp == nullptr)
        return;
    placer = new MessageBoxPlacer(qApp);
    qApp->installEventFilter(placer);
}

void CentreInClientArea(QWidget *window)
{
    QWidget *outer = OuterWindow(window);
    if (outer == nullptr)
        return;
    const QWidget *parent = outer->isWindow() ? nullptr : outer->parentWidget();
    PlaceOuter(outer, [parent = QPointer<const QWidget>(parent), child = !outer->isWindow()](QSize size) {
        const QRect area = child ? (parent ? parent->rect() : QRect()) : VisibleChildArea();
        return QPoint(area.left() + std::max(0, (area.width() - size.width()) / 2),
                      area.top() + std::max(0, (area.height() - size.height()) / 2));
    });
}

QWidget *MainOwnerWindow()
{
    WindowOpener *opener = TheWindowOpener();
    return opener != nullptr ? qobject_cast<QWidget *>(opener->OwnerWindow()) : nullptr;
}

QSize MainClientSize()
{
    if (QWidget *owner = MainOwnerWindow()) {
        if (auto *area = owner->findChild<QMdiArea *>())
            return area->viewport()->size();
    }
    return QSize(1280, 960);
}

QRect VisibleChildArea()
{
    if (QWidget *owner = MainOwnerWindow(); owner != nullptr && owner->isVisible()) {
        if (auto *area = owner->findChild<QMdiArea *>(); area != nullptr && area->isVisible()) {
            const QWidget *view = area->viewport();
            return QRect(view->mapToGlobal(QPoint(0, 0)), view->size());
        }
    }
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

QPoint DefaultWindowPlace(QSize size, Qt::Corner corner)
{
    constexpr int margin = 8;
    const QRect area = VisibleChildArea();
    int left = area.left() + margin;
    int top = area.top() + margin;
    if (corner == Qt::TopRightCorner || corner == Qt::BottomRightCorner)
        left = area.right() + 1 - margin - size.width();
    if (corner == Qt::BottomLeftCorner || corner == Qt::BottomRightCorner)
        top = area.bottom() + 1 - margin - size.height();
    return QPoint(std::max(left, area.left()), std::max(top, area.top()));
}

QPoint CentredWindowPlace(QSize size, const QWidget *owner)
{
    QRect around;
    if (owner != nullptr)
        around = QRect(owner->mapToGlobal(QPoint(0, 0)), owner->size());
    const QScreen *screen = around.isEmpty() ? nullptr : QGuiApplication::screenAt(around.center());
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    if (around.isEmpty())
        around = area;
    const QPoint centred = around.center() - QPoint(size.width() / 2, size.height() / 2);
    return QPoint(std::clamp(centred.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())),
                  std::clamp(centred.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
}

bool PlaceOnScreen(QPoint place, QSize size, int visible)
{
    const QRect window(place, size);
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect shown = window.intersected(screen->availableGeometry());
        if (shown.width() >= std::min(visible, size.width()) && shown.height() >= std::min(visible, size.height()))
            return true;
    }
    return false;
}

QList<QWidget *> FloatingToolWindows(const QWidget *except)
{
    QList<QWidget *> floating;
    QWidget *owner = MainOwnerWindow();
    if (owner == nullptr)
        return floating;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        QWidget *parent = w->parentWidget();
        if (w == except || !w->isVisible() || w->windowType() != Qt::Tool || parent == nullptr
            || parent->window() != owner)
            continue;
        if (except != nullptr && (parent == except || except->isAncestorOf(parent)))
            continue;
        floating << w;
    }
    return floating;
}

KeptInPlace::KeptInPlace(QWidget *window) : m_window(window)
{
    if (window != nullptr)
        window->setProperty(kKeptInPlace, true);
}

KeptInPlace::~KeptInPlace()
{
    if (m_window)
        m_window->setProperty(kKeptInPlace, QVariant());
}

namespace {

// The frames, in screen pixels, of the program's open windows other than
// `window` (and the windows inside it) and `moving`: the child windows in
// the main window's area and the shown top-level windows but the main window.
QList<QRect> OtherOpenWindowFrames(const QWidget *window, const QWidget *moving)
{
    QList<QRect> frames;
    const auto other = [&](const QWidget *w) {
        return w != window && w != moving && !w->isAncestorOf(window) && !window->isAncestorOf(w);
    };
    QWidget *owner = MainOwnerWindow();
    if (owner != nullptr && owner->isVisible()) {
        if (auto *area = owner->findChild<QMdiArea *>()) {
            for (const QMdiSubWindow *sub : area->subWindowList())
                if (sub->isVisible() && other(sub))
                    frames << QRect(sub->mapToGlobal(QPoint(0, 0)), sub->size());
        }
    }
    for (const QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w == owner || !other(w) || w->isMinimized())
            continue;
        const Qt::WindowType type = w->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen || type == Qt::Desktop)
            continue;
        frames << w->frameGeometry();
    }
    return frames;
}

} // namespace

void MoveFloatingWindowsAside(QWidget *window)
{
    if (window == nullptr || !window->isVisible())
        return;
    const QRect keep(window->mapToGlobal(QPoint(0, 0)), window->isWindow() ? window->frameGeometry().size()
                                                                          : window->size());
    const QRect area = VisibleChildArea();
    QList<QWidget *> floating = FloatingToolWindows(window);
    // A window that opens child windows behind itself stays where it is.
    floating.removeIf([](const QWidget *w) { return w->property(kKeptInPlace).toBool(); });
    for (QWidget *w : floating) {
        const QRect frame = w->frameGeometry();
        const QPoint place = PlaceAside(frame, keep, area, OtherOpenWindowFrames(window, w));
        if (place != frame.topLeft())
            w->move(w->pos() + (place - frame.topLeft()));
    }
    // A child window that a floating window still hides (no room beside it
    // in the area) moves aside itself, inside the area.
    if (window->isWindow() || window->parentWidget() == nullptr || window->property(kKeptInPlace).toBool())
        return;
    for (QWidget *w : floating) {
        const QRect shown(window->mapToGlobal(QPoint(0, 0)), window->size());
        const QRect cover = w->frameGeometry();
        if (!shown.intersects(cover))
            continue;
        const QPoint place = PlaceAside(shown, cover, area);
        if (place != shown.topLeft())
            window->move(window->pos() + (place - shown.topLeft()));
        break;
    }
}
