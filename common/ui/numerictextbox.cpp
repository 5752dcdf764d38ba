#include "common/ui/numerictextbox.h"

#include "common/inputfilters.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

void NumericTextBoxFilter::Install(QLineEdit *edit)
{
    if (edit)
        edit->installEventFilter(new NumericTextBoxFilter(edit));
}

bool NumericTextBoxFilter::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (!edit)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        // Keys that type nothing (arrows, Tab) pass, and so does Delete,
        // which X11 sends with the character 127.
        if (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            return false;
        // Esc belongs to the window: its cancel button takes it before the
        // box sees a key, so a dialog closes by Esc whichever box has the
        // focus.
        if (key->key() == Qt::Key_Escape)
            return false;
        // A character key typed with Ctrl is a control character (Ctrl+V is
        // 22), whatever text the platform gives it: dropped like any other,
        // so nothing is pasted, cut or undone into the box.
        const bool control = (key->modifiers() & Qt::ControlModifier)
                             && key->key() >= Qt::Key_Space && key->key() <= Qt::Key_AsciiTilde;
        if (key->text().isEmpty() && !control)
            return false;
        qint16 code = control ? qint16(0) : qint16(key->text().at(0).unicode());
        if (NumericKeyFilter(code)) {
            QApplication::beep();
            return true;
        }
        return false;
    }
    case QEvent::FocusIn:
        return SelectOnFocusFilter::eventFilter(watched, event);
    case QEvent::FocusOut: {
        QPointer<QLineEdit> guard(edit);
        QTimer::singleShot(0, edit, [guard] {
            if (guard)
                ValidateNumericText(guard);
        });
        return false;
    }
    default:
        return false;
    }
}

SelectOnFocusFilter::SelectOnFocusFilter(QObject *parent)
    : QObject(parent)
{
}

void SelectOnFocusFilter::Install(QLineEdit *edit)
{
    if (edit)
        edit->installEventFilter(new SelectOnFocusFilter(edit));
}

bool SelectOnFocusFilter::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    // The focus the program itself hands over (setFocus: a keypad key giving
    // it back to its read-out) leaves the caret where the program put it.
    if (edit && event->type() == QEvent::FocusIn
        && static_cast<QFocusEvent *>(event)->reason() != Qt::OtherFocusReason) {
        // After the click that gave the focus has placed the cursor.
        QPointer<QLineEdit> guard(edit);
        QTimer::singleShot(0, edit, [guard] {
            if (guard)
                SelectAllText(guard);
        });
    }
    return false;
}

void SelectAllText(QLineEdit *edit)
{
    if (edit)
        edit->selectAll();
}

bool ValidateNumericText(QLineEdit *edit)
{
    if (!edit || edit->text().isEmpty())
        return false;
    if (IsNumericText(edit->text()))
        return true;
    edit->selectAll();
    edit->setFocus(Qt::OtherFocusReason);
    return false;
}
