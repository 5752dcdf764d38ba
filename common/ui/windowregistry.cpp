#include "common/ui/windowregistry.h"

#include "common/settingsstore.h"
#include "common/windowopener.h"

#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QScreen>

namespace {

constexpr const char *kUnloadedProperty = "orvUnloaded";

QList<QPointer<QWidget>> &Registry()
{
    static QList<QPointer<QWidget>> registry;
    return registry;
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
    for (const auto &entry : registry) {
        if (entry && !IsUnloaded(entry))
            result.append(entry.data());
    }
    return result;
}

QList<QWidget *> OpenWindowsOfClass(const QByteArray &className)
{
    QList<QWidget *> result;
    for (QWidget *w : OpenWindows()) {
        if (className == WindowClassName(w))
            result.append(w);
    }
    return result;
}

bool IsUnloaded(const QWidget *window)
{
    return window != nullptr && window->property(kUnloadedProperty).toBool();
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
    if (guard)
        guard->setProperty(kUnloadedProperty, true);
    if (outerGuard)
        outerGuard->deleteLater();
    return true;
}

void SaveWindowPlacement(const QWidget *window, const QString &name)
{
    if (window == nullptr || name.isEmpty())
        return;
    const QString section = QStringLiteral("WindowPlacement");
    const QRect r = window->isMaximized() ? window->normalGeometry() : window->geometry();
    SaveSetting(section, name + QStringLiteral("Left"), QString::number(r.x()));
    SaveSetting(section, name + QStringLiteral("Top"), QString::number(r.y()));
    SaveSetting(section, name + QStringLiteral("Width"), QString::number(r.width()));
    SaveSetting(section, name + QStringLiteral("Height"), QString::number(r.height()));
    SaveSetting(section, name + QStringLiteral("Maximized"),
                window->isMaximized() ? QStringLiteral("1") : QStringLiteral("0"));
}

bool RestoreWindowPlacement(QWidget *window, const QString &name)
{
    if (window == nullptr || name.isEmpty())
        return false;
    const QString section = QStringLiteral("WindowPlacement");
    bool ok[4] = {false, false, false, false};
    const int left = GetSetting(section, name + QStringLiteral("Left")).toInt(&ok[0]);
    const int top = GetSetting(section, name + QStringLiteral("Top")).toInt(&ok[1]);
    int width = GetSetting(section, name + QStringLiteral("Width")).toInt(&ok[2]);
    int height = GetSetting(section, name + QStringLiteral("Height")).toInt(&ok[3]);
    if (!ok[0] || !ok[1] || !ok[2] || !ok[3] || width < 50 || height < 50)
        return false;
    QRect r(left, top, width, height);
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
    if (GetSetting(section, name + QStringLiteral("Maximized")) == QLatin1String("1"))
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    return true;
}
