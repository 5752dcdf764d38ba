#include "common/windowopener.h"

#include <QByteArray>
#include <QHash>
#include <QMetaObject>


namespace {

QHash<QString, CommandRoutine> &Routines()
{
    static QHash<QString, CommandRoutine> routines;
    return routines;
}

WindowOpener *g_opener = nullptr;

} // namespace

void RegisterCommand(const QString &name, CommandRoutine routine)
{
    if (name.isEmpty() || !routine)
        return;
    Routines().insert(name, std::move(routine));
}

void RegisterCommand(const QString &name, std::function<void()> routine)
{
    if (!routine)
        return;
    RegisterCommand(name, [routine = std::move(routine)](const CommandArgument &) { routine(); });
}

void UnregisterCommand(const QString &name)
{
    Routines().remove(name);
}

bool IsCommandRegistered(const QString &name)
{
    return Routines().contains(name);
}

void ResetCommandRegistry()
{
    Routines().clear();
}

bool RunCommand(const QString &name, int number)
{
    CommandArgument argument;
    argument.number = number;
    return RunCommand(name, argument);
}

bool RunCommand(const QString &name, const CommandArgument &argument)
{
    const auto it = Routines().constFind(name);
    if (it == Routines().constEnd())
        return false;
    // Copy first: a routine may register or remove commands while it runs.
    const CommandRoutine routine = it.value();
    try {
        routine(argument);
    } catch (...) {
        // A failing command ends silently; what it did before stays done.
    }
    return true;
}

QByteArray WindowClassName(const QObject *window)
{
    if (window == nullptr)
        return QByteArray();
    QByteArray name(window->metaObject()->className());
    const qsizetype colon = name.lastIndexOf("::");
    return colon < 0 ? name : name.mid(colon + 2);
}

WindowOpener *TheWindowOpener()
{
    return g_opener;
}

void SetWindowOpener(WindowOpener *opener)
{
    g_opener = opener;
}

void CheckWindowTools(CheckingWindow window, bool checked)
{
    if (g_opener != nullptr)
        g_opener->CheckWindowTools(window, checked);
}
