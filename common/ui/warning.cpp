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
    if (Hook())
        Hook()(text);
    else
        QMessageBox::warning(parent, ProgramTitle(), text);
}

void SetWarningHook(WarningHook hook)
{
    Hook() = std::move(hook);
}
