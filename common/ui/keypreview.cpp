#include "common/ui/keypreview.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

KeyPreview::KeyPreview(QWidget *window, Routine routine)
    : QObject(window)
    , m_window(window)
    , m_routine(std::move(routine))
{
}

KeyPreview *KeyPreview::Install(QWidget *window, Routine routine)
{
    auto *preview = new KeyPreview(window, std::move(routine));
    window->installEventFilter(preview);
    for (QWidget *child : window->findChildren<QWidget *>())
        child->installEventFilter(preview);
    return preview;
}

void KeyPreview::Except(QWidget *control)
{
    m_excepted.emplace_back(control);
}

void KeyPreview::Watch(QWidget *widget)
{
    // Installing again moves the filter to the front; it is never installed twice.
    widget->removeEventFilter(this);
    widget->installEventFilter(this);
    for (QWidget *child : widget->findChildren<QWidget *>())
        child->installEventFilter(this);
}

bool KeyPreview::Excepted(const QWidget *control) const
{
    for (const QPointer<QWidget> &kept : m_excepted)
        if (kept && (kept == control || kept->isAncestorOf(control)))
            return true;
    return false;
}

bool KeyPreview::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::ChildAdded) {
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (child->isWidgetType())
            Watch(static_cast<QWidget *>(child));
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        return false;

    if (watched == m_window) {
        // Up from the control: a key the routine used is not handled twice.
        if (m_delivering && m_used) {
            key->accept();
            return true;
        }
        return false;
    }
    if (m_delivering)
        return false; // the control itself, or a widget between it and the window
    auto *control = qobject_cast<QWidget *>(watched);
    if (control == nullptr || control->window() != m_window->window() || !m_window->isAncestorOf(control))
        return false;

    // The window first (unless the control keeps its keys), then the control and,
    // when it leaves the key unused, its parents up to the window, as usual.
    const QPointer<KeyPreview> alive(this);
    const QPointer<QWidget> focused(control);
    const bool kept = Excepted(control);
    bool used = kept;
    if (!kept && m_routine) {
        key->accept();
        used = m_routine(key);
    }
    if (!alive || !focused || (used && !kept && m_takeUsed)) {
        // The routine took the key, closed the window or removed the control.
        key->accept();
        return true;
    }
    m_delivering = true;
    m_used = used;
    key->accept();
    QCoreApplication::sendEvent(control, key);
    if (alive) {
        m_delivering = false;
        m_used = false;
    }
    key->accept();
    return true;
}
