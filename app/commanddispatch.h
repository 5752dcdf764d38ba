#pragma once

#include <QList>
#include <QObject>
#include <QString>

// The dispatch table of the command bar: one row per tool name, binding the tool to
// its action. It is the only place where tool names are bound to behaviour. Names
// compare without regard to case (both sides upper-cased); every name occurs once.

enum class DispatchKind
{
    Nothing,         // the tool opens a sub-band, or has no command
    Routine,         // a registered routine (RunCommand): openers, plot-window and editor commands
    ChildMember,     // a member called by name on the active child window
    SpectrumMember,  // the same, only when the active child window is a frmSpectru
    ClickButtonLast, // the face of a last-used command button
    HeaderText,      // inserts the tool's text into the text editor ("frmTextEditor.InsertText")
    ColorAuto,       // automatic colour of the graph editor's colour menu
    ColorFixed,      // a fixed colour of that menu
};

struct DispatchRow
{
    QString tool;
    QString group;    // last-command group: "Transfer", "View", "Report" or empty
    DispatchKind kind = DispatchKind::Nothing;
    QString target;   // Routine: the routine name; ChildMember/SpectrumMember: the member name
    int argument = 0; // the number passed to the routine (count, mode, thickness, size, colour)
    bool hasBoolArgument = false; // ChildMember: the member takes one Boolean
    bool boolArgument = false;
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
// rows) needs its routine registered; the other kinds always can. The command bar
// shows a tool whose action cannot run disabled.
bool IsDispatchActionAvailable(const DispatchRow &row);

// What the dispatch needs of the main window.
class DispatchContext
{
public:
    virtual ~DispatchContext() = default;
    virtual void SaveLastKey(const QString &group, const QString &toolName) = 0;
    virtual void ClickButtonLast(const QString &toolName) = 0;
    virtual QObject *ActiveChildWindow() const = 0;
};

// Runs the command of one clicked tool: finds the row by name, saves the last
// command of its group (with the name as the tool spells it), then runs the action.
// `toolText` is the text the tool carries (the placeholder tools of popHeader).
// Nothing happens for an unknown name; nothing is ever shown.
void DispatchTool(DispatchContext &context, const QString &toolName, const QString &toolText = QString());

// Calls `member` by name on `window` (a slot or Q_INVOKABLE method without
// arguments); false when the window is null or has no such member.
bool CallMemberByName(QObject *window, const char *member);
// The same for a member that takes one Boolean.
bool CallMemberByName(QObject *window, const char *member, bool argument);
