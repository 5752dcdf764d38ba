/*
 * Routes each message to one hook shared by the whole process or, while that is empty, to a modal
 * box that holds the caller until it is closed. The hook gets the text alone, without parent or
 * title.
 */
#include "common/ui/warning.h"

#include "common/messages.h"

#include <QMessageBox>

namespace {

WarningHook &Hook()
{
    static WarningHook hook;
    return hook;
}

} // namespace

void ShowWarning(QWidget *parent, const QString &text)
{
    ShowWarning(parent, text, ProgramTitle());
}

void ShowWarning(QWidget *parent, const QString &text, const QString &title)
{
    if (Hook())
        Hook()(text);
    else
        QMessageBox::warning(parent, title, text);
}

void ShowPlainMessage(QWidget *parent, const QString &text)
{
    if (Hook()) {
        Hook()(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, ProgramTitle(), text, QMessageBox::Ok, parent);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

void ShowError(QWidget *parent, const QString &text, const QString &title)
{
    if (Hook())
        Hook()(text);
    else
        QMessageBox::critical(parent, title, text);
}

// An empty hook brings the message boxes back.
void SetWarningHook(WarningHook hook)
{
    Hook() = std::move(hook);
}
