#pragma once

// Opening a window as the program opens it and looking at it while it is
// shown, modal or not.

#include <QApplication>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <gtest/gtest.h>

// Runs `inspect` once on the first shown window of class `className` that
// comes up while `open` runs (a modal one, or a child window inside the main
// window, included), then closes that window; true when it was seen.
inline bool WhenShown(const char *className, const std::function<void(QWidget *)> &inspect,
                      const std::function<void()> &open)
{
    QSet<QWidget *> before;
    for (QWidget *w : QApplication::allWidgets())
        before.insert(w);
    bool seen = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (seen)
            return;
        for (QWidget *w : QApplication::allWidgets()) {
            if (before.contains(w) || !w->isVisible() || qstrcmp(w->metaObject()->className(), className) != 0)
                continue;
            seen = true;
            poll.stop();
            QPointer<QWidget> window(w);
            inspect(w);
            if (window)
                window->close();
            return;
        }
    });
    poll.start();
    open();
    if (!seen)
        QTest::qWaitFor([&] { return seen; }, 3000);
    poll.stop();
    return seen;
}

// WhenShown on a window of class `Window`.
template <class Window>
bool WhenShownAs(const char *className, const std::function<void(Window *)> &inspect, const std::function<void()> &open)
{
    return WhenShown(
        className,
        [&](QWidget *w) {
            auto *window = dynamic_cast<Window *>(w);
            ASSERT_NE(window, nullptr);
            inspect(window);
        },
        open);
}

