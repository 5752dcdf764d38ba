#pragma once

#include "alarms/closingprotocol.h"
#include "instruments/k9/routeexport.h"

#include <QString>
#include <QStringList>

#include <functional>

// What the K9 file and card windows share around the route modules.

class PictureBox;
class QTreeWidget;
class QWidget;
class TransferReports;

// The owner of modal windows: the main window (none before it exists).
QWidget *RouteWindowOwner();
// The progress bar of the route windows: blue, "*" for the percentage.
void DrawRouteProgress(PictureBox *picture, float fraction);
// The same bar while a route's items are gathered from the database before
// the file is written: "Preparing route definition", filling from the right.
void DrawRoutePreparing(PictureBox *picture, float fraction);
// The closing of a route window: the transfer report of the last unload when
// `autoReport`, then, when the last unload measured a record, the alarm
// protocol with `updateAlarms`.
void RunRouteWindowClosing(bool autoReport, bool updateAlarms, TransferReports *reports,
                           const AlarmClosingProtocol &alarms);

// Column clicks on `list` sort it by the clicked column as text; the order
// flips at every click, whichever column was sorted before.
void SortRouteListOnColumnClick(QTreeWidget *list);
// Centres a route window: a child window in the main window's client area,
// a dialog over its owner. Nothing moves when neither is there.
void CentreRouteWindow(QWidget *window);
// Stores the window's left and top, in twips, under `section` ("Left",
// "Top"): the place of a child window's frame, or of the window itself.
void StoreRouteWindowPlace(const QWidget *window, const QString &section);

// A double click on the route list `list`: `editRoute` (the route editor)
// on the selected route, then the list filled again with the database's
// routes. False when no route is selected.
bool EditListedRoute(QTreeWidget *list, const std::function<void(qint32 routeId)> &editRoute);

// The header identity of a route written now from the open database.
RouteFileIdentity CurrentRouteFileIdentity(qint32 routeId, const QString &routeName);

struct RouteUnloadPrompts
{
    std::function<bool(const QString &question)> AskYesNo;
    std::function<void(const QString &text)> ShowMessage;
    std::function<void(const QStringList &problems)> ShowUnloadInformation;
    std::function<void(float fraction)> Progress;
};

// Checks the route file at `path`, asks what must be asked (another
// database, the record count), imports it into the open database and shows
// the unload information (or why nothing was read). True when it imported.
bool RunRouteUnload(const QString &path, const RouteUnloadPrompts &prompts,
                    const RouteFileFamily &family = K9RouteFiles());
// The question before a route file of another database is read: "This
// route seems not to be for this database." and "Do you want proceed anyway?".
QString OtherDatabaseRouteQuestion();
// The unload of a file of the card's list, which the listing has checked
// already: no question, the import with the `measured` records the file's
// check counted (-1 or 0: the import counts them), then the unload
// information, or "This route not have measurements to be transferred!"
// when the file is gone or its header counts no record.
bool RunCardRouteUnload(const QString &path, qint32 measured, const RouteUnloadPrompts &prompts);
