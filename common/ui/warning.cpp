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

void ShowError(QWidget *parent, const QString &text, const QString &title)
{
    if (Hook())
        Hook()(text);
    else
        QMessageBox::critical(parent, title, text);
}

void SetWarningHook(WarningHook hook)
{
    Hook() = std::move(hook);
}
