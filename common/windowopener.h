#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class CommandBarControl; // common/commandbarcontrol.h

// How a window of a subsystem folder reaches the main window and the windows of
// other subsystems without depending on app/.
//
// Commands are named routines: the openers of the main window ("ShowDatabaseEdit",
// "ShowRouteFilter" ...), the plot-window commands ("SetHarmonicCount",
// "ToggleSpectrumGrid" ...) and the handlers of the editors whose pop-up menus are
// bands of the main window's command bar ("frmDatabaseEdit.mnuCopy" ...). Each
// subsystem registers the routines it provides (usually from one
// Register...Commands() function that app/ calls at start-up); the command bar's
// dispatch runs them by name, and a tool whose routine nobody has registered yet is
// shown disabled. Only the command bar's data (its layout and dispatch table) and
// the openers run commands by name; what one subsystem asks of another otherwise
// goes through the typed interfaces of common/capabilities.h.

// What a command is given. `number` is the one 16-bit number that a few commands
// take (SetHarmonicCount, SetSidebandCount, SetMainCursorMode, the graph editor's
// line thickness and label size, the colour of the graph editor's colour menu);
// `text` is the text of a report-text placeholder tool ("frmTextEditor.InsertText").
// Every other routine ignores both.
struct CommandArgument
{
    int number = 0;
    QString text;
};

using CommandRoutine = std::function<void(const CommandArgument &argument)>;

// Registers (or replaces) the routine of `name`. Names compare exactly.
void RegisterCommand(const QString &name, CommandRoutine routine);
// The same for a routine that takes no argument.
void RegisterCommand(const QString &name, std::function<void()> routine);
// Removes the routine of `name` (tests, or a subsystem that withdraws a command).
void UnregisterCommand(const QString &name);
bool IsCommandRegistered(const QString &name);
// Forgets every registered routine (tests start from an empty registry).
void ResetCommandRegistry();
// Runs the routine of `name` with `argument`. Returns false when no routine is
// registered under that name. An exception thrown inside the routine ends the
// routine silently (commands report no failure of their own) and gives true.
bool RunCommand(const QString &name, const CommandArgument &argument);
bool RunCommand(const QString &name, int number = 0);

// The windows whose command-bar tools carry a check mark while the window
// shows: the window sets the marks (the frequency list and the defect list
// on every activation, the notes window when it loads in the day view) and
// clears them when it closes. The tools of each are listed with the command
// bar's state.
enum class CheckingWindow { FrequencyList, DefectList, Notepad };

// The services of the main window that other windows use. frmMain implements it and
// installs itself with SetWindowOpener(); until then TheWindowOpener() is null and a
// caller does nothing.
class WindowOpener
{
public:
    virtual ~WindowOpener() = default;

    // The main window's active child window (the widget inside the active MDI
    // sub-window); null when no child window is open.
    virtual QObject *ActiveChildWindow() const = 0;
    // Makes `window` a child window of the multiple-document frame and shows it.
    virtual void ShowAsChildWindow(QObject *window) = 0;
    // Makes `window` a child window of the multiple-document frame, hidden, so
    // that it can be placed before it is first shown. A main window without
    // frames of its own leaves it as it is.
    virtual void AddChildWindow(QObject *window) { Q_UNUSED(window); }
    // Redraws every open trend and spectrum window.
    virtual void RefreshAllForms() = 0;
    // Closes every window except the main window and the gap box.
    virtual void CloseAllWindows() = 0;
    // Recomputes the shown, enabled and checked states of the command bar.
    virtual void UpdateCommandBarState() = 0;
    // The widget that owns modal dialogs ("owned by the main window"), as a QObject
    // so that this header stays free of widgets; null before the main window exists.
    virtual QObject *OwnerWindow() const = 0;
    // The main window's command bar, whose bands and tools a window sets before
    // it pops one of them up; null when there is none.
    virtual CommandBarControl *CommandTools() { return nullptr; }
    // Pops the band up at the pointer and returns when its menu closes.
    virtual void PopUpBand(const QString &band) { Q_UNUSED(band); }
    // Shows the about window.
    virtual void ShowAbout() {}
    // Ends the program as the File menu's Exit does.
    virtual void ExitProgram() {}
    // Arranges the child windows: 0 cascaded, 1 tiled horizontally, 2 tiled
    // vertically; other values do nothing.
    virtual void Arrange(int arrangement) { Q_UNUSED(arrangement); }
    // Sets or clears the check marks of the command-bar tools that stand for
    // `window` (in every band that holds them) and lays the bar out again.
    virtual void CheckWindowTools(CheckingWindow window, bool checked)
    {
        Q_UNUSED(window);
        Q_UNUSED(checked);
    }
    // Brings the spectrum tools of the command bar ("bandToolSpectru") and the
    // gap box's controls in line with the data of the spectrum window
    // `spectrum`, and touches nothing else.
    virtual void UpdateSpectrumTools(const QObject *spectrum) { Q_UNUSED(spectrum); }
};

// The class name of a window ("frmSpectru"): the meta-object's class name
// without any namespace; empty for null. For messages and test traces only:
// windows are found by type (qobject_cast), capability or kind
// (ChildWindowOfKind, common/capabilities.h), never by this name.
QByteArray WindowClassName(const QObject *window);

WindowOpener *TheWindowOpener();
void SetWindowOpener(WindowOpener *opener);

// The main window's CheckWindowTools; nothing without a main window.
void CheckWindowTools(CheckingWindow window, bool checked);
