#pragma once

#include "focuswalk.h"

#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace enterpresses {

// A button as the table names it: its object name, or else its caption.
inline QString ButtonName(const QPushButton *button)
{
    return button->objectName().isEmpty() ? button->text() : button->objectName();
}

// The push buttons of `window` itself (not those of a window inside it).
inline QList<QPushButton *> OwnButtons(QWidget *window)
{
    QList<QPushButton *> own;
    for (QPushButton *button : window->findChildren<QPushButton *>()) {
        QWidget *w = button->parentWidget();
        while (w != nullptr && w != window && qobject_cast<QDialog *>(w) == nullptr && !w->isWindow())
            w = w->parentWidget();
        if (w == window)
            own << button;
    }
    return own;
}

// A control that takes Enter for itself: a multi-line text box one can type in.
inline bool TypesLineBreaks(const QWidget *control)
{
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(control))
        return !plain->isReadOnly();
    if (const auto *rich = qobject_cast<const QTextEdit *>(control))
        return !rich->isReadOnly();
    return false;
}

} // namespace enterpresses

// Presses Enter, as a user does, in each control of the shown `dialog` (a
// window) that the Tab key reaches, and checks which of its buttons that
// pressed: a push button of a dialog that has the focus itself, else the button named
// `defaultButton` (its object name, or else its caption) where it is shown
// and enabled, else none; a multi-line text box
// one can type in keeps Enter. A press runs nothing meanwhile: the buttons'
// signals are held, and a press is seen by the check mark each button is lent
// for the walk. A window that Enter brings up is closed and named. Returns
// the controls visited.
inline std::size_t ExpectEnterPressesOnly(QWidget *dialog, const char *defaultButton)
{
    struct Held
    {
        QPointer<QPushButton> button;
        bool checkable, checked, blocked;
    };
    std::vector<Held> held;
    for (QPushButton *b : enterpresses::OwnButtons(dialog)) {
        held.push_back({b, b->isCheckable(), b->isChecked(), b->signalsBlocked()});
        b->blockSignals(true);
        b->setCheckable(true);
        b->setChecked(false);
    }
    const auto giveBack = qScopeGuard([&held] {
        for (const Held &h : held)
            if (h.button) {
                h.button->setChecked(h.checked);
                h.button->setCheckable(h.checkable);
                h.button->blockSignals(h.blocked);
            }
    });
    QPushButton *expected = nullptr;
    if (defaultButton != nullptr) {
        for (const Held &h : held)
            if (enterpresses::ButtonName(h.button) == QLatin1String(defaultButton))
                expected = h.button;
        EXPECT_NE(expected, nullptr) << "no button " << defaultButton;
    }
    // Windows that Enter brings up over the dialog.
    QStringList opened;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [dialog, &opened] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == dialog || !modal->isVisible())
            return;
        opened << QLatin1String(modal->metaObject()->className());
        if (auto *other = qobject_cast<QDialog *>(modal))
            other->reject();
        else
            modal->close();
    });
    watch.start();
    const std::vector<QWidget *> visited = ForEachTabStop(dialog, [&](QWidget *focused) {
        QTest::keyClick(focused, Qt::Key_Return);
        QStringList pressed;
        for (const Held &h : held)
            if (h.button && h.button->isChecked()) {
                pressed << enterpresses::ButtonName(h.button);
                h.button->setChecked(false);
            }
        // A push button of a dialog that has the focus takes Enter itself.
        auto *focusedButton = qobject_cast<QPushButton *>(focused);
        if (focusedButton != nullptr
            && (qobject_cast<QDialog *>(dialog) == nullptr || !enterpresses::OwnButtons(dialog).contains(focusedButton)))
            focusedButton = nullptr;
        const bool takesIt = expected != nullptr && expected->isVisible() && expected->isEnabled()
                             && !enterpresses::TypesLineBreaks(focused);
        const std::string wanted = focusedButton != nullptr ? enterpresses::ButtonName(focusedButton).toStdString()
                                   : takesIt                ? enterpresses::ButtonName(expected).toStdString()
                                                            : std::string();
        EXPECT_EQ(pressed.join(QLatin1Char(',')).toStdString(), wanted);
        EXPECT_TRUE(dialog->isVisible()) << "Enter closed the dialog";
    });
    watch.stop();
    EXPECT_TRUE(opened.isEmpty()) << "Enter opened " << opened.join(QStringLiteral(", ")).toStdString();
    return visited.size();
}
