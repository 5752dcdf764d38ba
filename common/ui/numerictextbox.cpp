#include "common/ui/numerictextbox.h"

#include "common/inputfilters.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

NumericTextBoxFilter::NumericTextBoxFilter(QObject *parent)
    : QObject(parent)
{
}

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
        // Keys that type nothing (arrows, Delete, Tab) and Ctrl shortcuts pass.
        if (key->text().isEmpty() || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab
            || (key->modifiers() & Qt::ControlModifier))
            return false;
        qint16 code = qint16(key->text().at(0).unicode());
        if (NumericKeyFilter(code)) {
            QApplication::beep();
            return true;
        }
        return false;
    }
    case QEvent::FocusIn: {
        // After the click that gave the focus has placed the cursor.
        QPointer<QLineEdit> guard(edit);
        QTimer::singleShot(0, edit, [guard] {
            if (guard)
                SelectAllText(guard);
        });
        return false;
    }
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
