#pragma once

#include "common/usersettings.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QtGlobal>

#include <optional>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// What the overview windows (frmQuickView, frmListView, frmViewLoad) share:
// the places of their groups in the main window, the keys of their tree
// nodes, and the commands that open and arrange them.
//
// Places are stored in twips (15 to a pixel) and handled in pixels of the main
// window's client area; the notepad, a window of its own, is placed on the
// screen.

constexpr int kOverviewTwipsPerPixel = 15;

// The size of the main window's client area (a default size while there is none).
QSize OverviewClientSize();
// The screen position of the client area's top-left corner, measured as the
// distance of the client area from the main window's outer corner (DX, DY)
// added to that corner; (0, 0) while there is no main window.
QPoint ClientOriginOnScreen();

// The frame of a child window (its sub-window in the main window), or the
// window itself.
QWidget *OverviewFrame(QWidget *window);
// Shows or hides a child window together with its frame.
void SetChildWindowVisible(QWidget *window, bool visible);

// A saved place in pixels; nullopt when one of the four numbers is missing or
// no whole number, or when Left holds a "nothing saved" default other than 0
// (9999 of the quick view and the list view themselves).
std::optional<QRect> ReadOverviewPlace(const UserKey::WindowPlaceKeys &keys);
// Writes a place given in pixels as twips.
void WriteOverviewPlace(const UserKey::WindowPlaceKeys &keys, const QRect &pixels);
// A place kept inside the client area: at least 60 x 40 pixels, no larger than
// the area, moved in when it lies partly or wholly outside.
QRect ClampedToClient(const QRect &place, const QSize &client);

// Places the notepad (the program's one notes window, created when needed)
// directly below the child window rectangle `above` (client pixels), `width`
// x `height` pixels. The notepad is not shown by this.
void PlaceNotepadBelow(const QRect &above, int width, int height);
// The notepad: TypeContents 0, shown modeless (its own Load), no machine,
// RefaceNotepad; NotepadShown is then true.
void ShowOverviewNotepad();
// Closes the notepad when it is open.
void CloseOverviewNotepad();

// Shows a window as a child window of the main window (on its own while
// there is none).
void ShowOverviewChild(QWidget *window);
// Makes a window a child window of the main window without showing it, so
// that it takes its place first.
void AddOverviewChild(QWidget *window);
// Recomputes the command bar's states.
void UpdateOverviewCommandBar();
// Fills a tree with the root and the plants of the current database under
// the current filter.
void FillOverviewTree(QTreeWidget *tree);
// The one open window of class W brought forward, or a new one loaded.
template <typename W>
W *ShowOverviewWindow()
{
    if (W *open = W::Open()) {
        ShowOverviewChild(open);
        return open;
    }
    auto *window = new W;
    window->Load();
    return window;
}

// The letter and number of a tree node's key; false (letter null, number 0)
// when the node is null or its number does not parse.
bool OverviewNodeKey(const QTreeWidgetItem *node, QChar *letter, qint32 *number);
// The number in the key of the node `levels` above `node` (1 the parent);
// 0 when there is none or it does not parse.
qint32 AncestorKeyNumber(const QTreeWidgetItem *node, int levels);

// Registers with the command dispatch (common/windowopener.h): "ShowQuickView",
// "ArrangeQuickView", "frmQuickView.ShowExcelReport", "ShowListView",
// "ArrangeListView" and "ShowViewLoad". Called once at start-up.
void RegisterOverviewCommands();
