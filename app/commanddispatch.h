#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

enum class ChildWindowKind; // common/capabilities.h

// The dispatch table of the command bar: one row per tool name, binding the tool to
// its action. It is the only place where tool names are bound to behaviour. Names
// compare without regard to case (both sides upper-cased); every name occurs once.

enum class DispatchKind
{
    Nothing,         // the tool opens a sub-band, or has no command
    Routine,         // a registered routine (RunCommand): openers, plot-window and editor commands
    WindowCall,      // a typed call on a capability of the active child window
    ClickButtonLast, // the face of a last-used command button
    HeaderText,      // inserts the tool's text into the text editor ("frmTextEditor.InsertText")
    ColorAuto,       // automatic colour of the graph editor's colour menu
    ColorFixed,      // a fixed colour of that menu
};

// A WindowCall row's binding: the capability (common/capabilities.h) the active
// child window must implement, and the call made on it.
struct WindowCallBinding
{
    const char *capability = nullptr;                      // the interface's name (tests, messages)
    bool (*implementedBy)(const QObject *window) = nullptr; // the window implements the capability
    bool (*serviceReady)() = nullptr;                      // a service the call needs is provided; null: none
    std::function<void(QObject *window)> call;             // the call; the window implements the capability
};

struct DispatchRow
{
    QString tool;
    QString group;    // last-command group: "Transfer", "View", "Report" or empty
    DispatchKind kind = DispatchKind::Nothing;
    QString target;   // Routine: the routine name; WindowCall: the member the capability calls
    int argument = 0; // the number passed to the routine (count, mode, thickness, size, colour)
    WindowCallBinding window; // WindowCall only
    // Routine rows of a plot window's commands: the kinds of window the routine
    // acts on (ChildWindowOfKind); the tool is offered only while the active
    // child window is of one of them. Empty: whatever window is in front.
    QList<ChildWindowKind> frontWindows;
};

const QList<DispatchRow> &DispatchTable();

// The row of `toolName`, compared without regard to case; null when there is none
// (an empty name matches no row).
const DispatchRow *FindDispatchRow(const QString &toolName);

// The routine the graph editor registers for its colour menu: argument the colour
// 0x00BBGGRR, or -33 for "automatic" (keep the present colour, transparent label or
// lines off). The editor applies it to the label background or the pointer lines by
// its own ColorMenuTarget.
inline const char *const kColorMenuRoutine = "frmGWEGraphEditor.ColorMenuChoice";
// The routine the text editor registers to put a text in place of its selection.
inline const char *const kInsertTextRoutine = "frmTextEditor.InsertText";

// Whether the row's action can run now: a Routine row (and the text and colour
// rows) needs its routine registered, and one of its frontWindows in front when
// it names any; a WindowCall row needs an active child
// window (`activeWindow`) that implements its capability, and the service the
// call needs; the other kinds always can. The command bar shows a tool whose
// action cannot run disabled.
bool IsDispatchActionAvailable(const DispatchRow &row, const QObject *activeWindow);

// What the dispatch needs of the main window.
class DispatchContext
{
public:
    virtual ~DispatchContext() = default;
    virtual void SaveLastKey(const QString &group, const QString &toolName) = 0;
    virtual void ClickButtonLast(const QString &toolName) = 0;
    virtual QObject *ActiveChildWindow() const = 0;
    // The program's own top-level window in front other than the main window
    // (a viewer owned by a transfer window); null when none. The copy command
    // acts on it when it can copy itself.
    virtual QObject *ActiveTopLevelWindow() const { return nullptr; }
};

// Runs the command of one clicked tool: finds the row by name, saves the last
// command of its group (with the name as the tool spells it), then runs the action
// when it can run (IsDispatchActionAvailable). `toolText` is the text the tool
// carries (the placeholder tools of popHeader). Nothing happens for an unknown
// name; nothing is ever shown.
void DispatchTool(DispatchContext &context, const QString &toolName, const QString &toolText = QString());
