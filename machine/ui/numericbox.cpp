/*
 * Restricts typing to digits, point and comma, and checks the whole text when the focus leaves.
 * Selecting the text and taking the focus back are queued on zero timers, so they run after Qt has
 * finished the mouse click or focus change.
 */
#include "machine/ui/numericbox.h"

#include "machine/bearingsketch.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

NumericBox::NumericBox(QWidget *parent) : QLineEdit(parent) {}

bool NumericBox::ValidateNumericText()
{
    if (text().isEmpty())
        return false;
    if (ReadNumberText(text()))
        return true;
    selectAll();
    setFocus(Qt::OtherFocusReason);
    return false;
}

void NumericBox::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier
                       || event->modifiers() == Qt::ShiftModifier;
    if (plain && typed.size() == 1 && typed.at(0).isPrint()) {
        const QChar ch = typed.at(0);
        // The ASCII test is needed because isDigit also accepts the digits of other scripts.
        // Pasted text does not pass here; the check on leaving covers it.
        if (!(ch.isDigit() && ch.unicode() < 128) && ch != QLatin1Char('.') && ch != QLatin1Char(',')) {
            QApplication::beep();
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void NumericBox::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // A mouse click would place the cursor after this; select once the click is done.
    QTimer::singleShot(0, this, [this] { selectAll(); });
}

void NumericBox::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Switching windows or opening a popup, such as the context menu, does not count as leaving.
    if (!isReadOnly() && event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason
        && !text().isEmpty() && !ReadNumberText(text())) {
        QTimer::singleShot(0, this, [this] { ValidateNumericText(); });
    }
}
