#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QFont;
class QMdiSubWindow;

enum class ChildWindowKind;   // common/capabilities.h
enum class ServingWindowKind; // common/capabilities.h

// The program's list of open windows, in the order they were created. Windows that
// other windows must find by type or kind (the trend and spectrum windows for
// RefreshAllForms, the trend windows for the machine-plot arrangement, the quick
// view for CloseAllWindows, the tool windows that close with the last plot window)
// register themselves in their constructor with RegisterOpenWindow(this). Entries
// are QPointers: a deleted window drops out by itself, and a window given to
// UnloadWindow() counts as closed at once, although Qt deletes it a moment later.

void RegisterOpenWindow(QWidget *window);

// The registered windows that are still open, in creation order.
QList<QWidget *> OpenWindows();

// The open windows of `kind` (ChildWindowOfKind, common/capabilities.h), in
// creation order.
QList<QWidget *> OpenWindowsOfKind(ChildWindowKind kind);

// The open windows of type T (qobject_cast), in creation order.
template <typename T>
QList<T *> OpenWindowsOf()
{
    QList<T *> result;
    for (QWidget *w : OpenWindows()) {
        if (T *t = qobject_cast<T *>(w))
            result.append(t);
    }
    return result;
}

// The open windows that implement the capability C (common/capabilities.h), in
// creation order.
template <typename C>
QList<QWidget *> OpenWindowsWith()
{
    QList<QWidget *> result;
    for (QWidget *w : OpenWindows()) {
        if (dynamic_cast<C *>(w) != nullptr)
            result.append(w);
    }
    return result;
}

// Closes `window` the way the user would (its close event runs and may refuse) and,
// when it closed, deletes it (a child window together with its MDI frame). Returns
// true when the window is gone. Safe to call for a window that is running a slot.
bool UnloadWindow(QWidget *window);

// True once UnloadWindow() has closed `window` (it may not be deleted yet).
bool IsUnloaded(const QWidget *window);

// Unloads (UnloadWindow) every open window of type T, in creation order.
template <typename T>
void UnloadWindowsOf()
{
    for (T *w : OpenWindowsOf<T>())
        UnloadWindow(w);
}

// Unloads every open tool window that serves as `kind` (ServingWindow,
// common/capabilities.h), in creation order.
void UnloadServingWindows(ServingWindowKind kind);

// Window placement kept in the settings store, section "WindowPlacement", keys
// `name` + "Left", "Top", "Width", "Height", "Maximized" (pixels, "1"/"0").
void SaveWindowPlacement(const QWidget *window, const QString &name);
// Puts a window back where it was saved; false (the window untouched) when nothing
// usable is stored. A stored place is kept on the screen: a size larger than the
// available screen is shrunk and a window wholly off screen is moved back.
bool RestoreWindowPlacement(QWidget *window, const QString &name);

// Gives a child window of the main window the sizable tool-window border:
// a title bar with its close box only, no minimise or maximise box, and a
// border that sizes. Before the window is first framed this sets its own
// flags, which the main window's frame takes (frmMain::ShowAsChildWindow);
// on a window framed already it sets the frame's and shows the frame again
// when it was shown.
// Such a window's frame has the small caption bar of a tool window: a title
// bar SmallCaptionHeight() pixels high, its caption in SmallCaptionFont().
void UseToolWindowBorder(QWidget *window);
// Called by the main window as it frames a window: the frame takes the small
// caption bar when the window was given the tool-window border before.
void TakeWindowCaptionBar(QMdiSubWindow *frame);
// The small caption bar's font (the program's font) and height in pixels
// (the font's line height and two pixels above and below it).
QFont SmallCaptionFont();
int SmallCaptionHeight();

// Where a window is, as its user sees it: the outer rectangle, title bar and
// border included. That is the MDI frame of a child window (a widget shown in
// a QMdiSubWindow), the window itself otherwise; move() of either places the
// outer rectangle.
QWidget *OuterWindow(QWidget *window);
const QWidget *OuterWindow(const QWidget *window);
// The outer rectangle of `window` in its parent's coordinates: the MDI area's
// client area for a child window, the screen for a top-level window. Before
// a top-level window is first shown its title bar is not known yet and the
// rectangle is its client area.
QRect OuterRect(const QWidget *window);
// The same rectangle in screen coordinates.
QRect OuterScreenRect(const QWidget *window);
// Places the outer rectangle of `window`: `place` gives its top left (in the
// coordinates of OuterRect) for the outer size. It is asked now and, for a
// top-level window whose title bar is not known yet, once more when the
// window shows and again once a window manager has framed it (its first move
// or resize with a frame); a window's own moves after that are left alone.
void PlaceOuter(QWidget *window, std::function<QPoint(QSize outer)> place);
// Moves the outer rectangle of `window` so that its top left is `place` (in
// the coordinates of OuterRect), as PlaceOuter places it.
void MoveOuter(QWidget *window, QPoint place);
// Gives the outer rectangle of `window` the place and size of `outer` (in
// the coordinates of OuterRect): its client area is `outer` less the frame.
// A top-level window is set again when it shows and once it is framed, as
// PlaceOuter places it; one of fixed size or with a fixed border
// (Qt::MSWindowsFixedSizeDialogHint) stays fixed at the new size.
void SetOuterGeometry(QWidget *window, const QRect &outer);
// True while SetOuterGeometry, PlaceOuter and the functions built on them
// move or resize `window` themselves (also when they place it again once it
// is framed): such a resize is the program's, not the user's.
bool PlacingOuter(const QWidget *window);
// Holds the outer rectangle of a top-level `window`, title bar and border
// included, at `least` or larger: its minimum size is `least` less the frame
// as far as it is known, set again whenever the frame may have changed.
void HoldLeastOuterSize(QWidget *window, QSize least);
// Centres the outer rectangle of a top-level `window` on `owner`'s client
// area, or on the screen when `owner` is null (CentredWindowPlace), through
// PlaceOuter.
void CentreOuter(QWidget *window, const QWidget *owner);
// Centres the outer rectangle of `window` in the client area it lies in: a
// child window in the MDI area's client area, a top-level window in the
// main window's visible child area (VisibleChildArea()); a window larger than
// that area starts at its top left. Through PlaceOuter.
void CentreInClientArea(QWidget *window);
// From the first call on, every message box (QMessageBox, the shared warning
// and question routines among them) opens with its frame centred on its
// owner's window (the window of its parent widget), or on the screen when it
// has none, through CentreOuter, and at least as wide as its whole title
// needs (WidenMessageBoxToTitle). Later calls change nothing.
void CentreMessageBoxesOnTheirOwners();

// The main window as the owner of tool windows and dialogs; null before it exists.
QWidget *MainOwnerWindow();

// The main window's client area (its child-window area) in pixels; 1280 x 960
// while there is none.
QSize MainClientSize();

// The main window's child-window area (the visible part of its MDI area) in
// screen coordinates; the primary screen's available area while there is no
// main window or it is not shown.
QRect VisibleChildArea();
// Where a window of `size` (frame included) opens when it has no kept place:
// inside VisibleChildArea(), at its `corner`, 8 pixels in from the edges; a
// window larger than the area starts at the area's top left.
QPoint DefaultWindowPlace(QSize size, Qt::Corner corner);
// Where a window of `size` (frame included) opens centred on `owner`'s client
// area (on the primary screen's available area when there is no owner),
// moved inside the available area of the screen it lands on; a window larger
// than that area starts at the area's top left.
QPoint CentredWindowPlace(QSize size, const QWidget *owner);
// True when a window of `size` at `place` shows at least `visible` pixels
// each way on some screen's available area.
bool PlaceOnScreen(QPoint place, QSize size, int visible = 48);

// The floating tool windows shown over the main window (the notepad, the text
// editors, the tool boxes): shown top-level tool windows whose owner is the
// main window, other than `except` and the windows it owns.
QList<QWidget *> FloatingToolWindows(const QWidget *except = nullptr);
// Moves every floating tool window that hides part of `window` (a child
// window just opened or brought forward, or a top-level window) aside within
// the visible child area (PlaceAside, common/windowplacement.h), so that the
// window is in sight in front of the others; a child window that one still
// hides, for want of room beside it, then moves aside itself within the area.
// A window guarded by a KeptInPlace is left where it is.
void MoveFloatingWindowsAside(QWidget *window);

// While it lives, MoveFloatingWindowsAside leaves `window` where it is: a
// tool window that opens child windows behind itself and then comes in
// front of them again (View > Selection's Show) stays under the user's
// pointer, and a child window's frame that a group of windows placed (the
// quick view's) keeps its place in the group.
class KeptInPlace
{
public:
    explicit KeptInPlace(QWidget *window);
    ~KeptInPlace();
    KeptInPlace(const KeptInPlace &) = delete;
    KeptInPlace &operator=(const KeptInPlace &) = delete;

private:
    QPointer<QWidget> m_window;
};
