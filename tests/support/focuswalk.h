#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// Every control of a shown `window` that the Tab key reaches, in focus order,
// each reached by a real Tab press: `visit` runs with the focus on it. The walk
// starts with the focus on `first` (the window itself when null) and ends when
// the focus comes back to a control already visited. Returns the controls
// visited. A control that keeps the Tab key (a multi-line text box) is left by
// the focus chain's next control, as Ctrl+Tab would.
inline std::vector<QWidget *> ForEachTabStop(QWidget *window, const std::function<void(QWidget *)> &visit,
                                             QWidget *first = nullptr)
{
    std::vector<QWidget *> visited;
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window->window());
    if (!QTest::qWaitForWindowActive(window->window())) {
        ADD_FAILURE() << "the window never became active";
        return visited;
    }
    (first != nullptr ? first : window)->setFocus(Qt::OtherFocusReason);
    for (int step = 0; step < 200; ++step) {
        QWidget *before = QApplication::focusWidget();
        QTest::keyClick(before != nullptr ? before : window, Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        if (now == before && now != nullptr) {
            QWidget *next = now->nextInFocusChain();
            while (next != now && !(next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus)))
                next = next->nextInFocusChain();
            next->setFocus(Qt::TabFocusReason);
            now = QApplication::focusWidget();
        }
        if (now == nullptr || (now != window && !window->isAncestorOf(now)))
            break;
        if (std::find(visited.begin(), visited.end(), now) != visited.end())
            break;
        visited.push_back(now);
        SCOPED_TRACE(now->metaObject()->className() + std::string(" ") + now->objectName().toStdString());
        visit(now);
        // A key the control uses may have moved the focus on (an arrow key on a
        // button): the walk goes on from the control visited.
        if (QApplication::focusWidget() != now)
            now->setFocus(Qt::TabFocusReason);
    }
    return visited;
}

// One key of a keyboard-preview check.
struct PressedKey
{
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// The keyboard preview of `window`: after `reset`, the `keys` pressed (real
// press and release events) change `state` as they do when the window itself
// gets them, whichever control the Tab key has brought the focus to; with the
// focus on a control of `kept` they change nothing. Returns the controls visited.
inline std::vector<QWidget *> ExpectKeysActFromEveryControl(QWidget *window, const std::function<void()> &reset,
                                                            const std::function<QString()> &state,
                                                            const std::vector<PressedKey> &keys,
                                                            const std::vector<QWidget *> &kept = {})
{
    window->show();
    reset();
    const QString before = state();
    for (const PressedKey &k : keys)
        QTest::keyClick(window, k.key, k.modifiers);
    const QString expected = state();
    EXPECT_NE(expected, before) << "the keys change nothing in the window itself";
    std::vector<QWidget *> visited = ForEachTabStop(window, [&](QWidget *focused) {
        reset();
        EXPECT_EQ(state(), before);
        for (const PressedKey &k : keys)
            QTest::keyClick(QApplication::focusWidget(), k.key, k.modifiers);
        const bool keeps = std::any_of(kept.begin(), kept.end(),
                                       [&](QWidget *w) { return w == focused || w->isAncestorOf(focused); });
        EXPECT_EQ(state(), keeps ? before : expected);
    });
    return visited;
}

// An abort flag of `window`: `setKey` sets it and every other key clears it,
// whichever control the Tab key has brought the focus to, also each key of
// `others` (keys the controls use themselves). Every check visits at least
// `controls` controls.
inline void ExpectFlagSetAndClearedByKeys(QWidget *window, bool &flag, Qt::Key setKey,
                                          const std::vector<Qt::Key> &others, std::size_t controls)
{
    const auto state = [&] { return QString::number(flag); };
    for (const Qt::Key key : others) {
        SCOPED_TRACE(key);
        EXPECT_GE(ExpectKeysActFromEveryControl(window, [&] { flag = true; }, state, {{key}}).size(), controls);
    }
    EXPECT_GE(ExpectKeysActFromEveryControl(window, [&] { flag = false; }, state, {{setKey}}).size(), controls);
}
