#pragma once

#include "alarms/closingprotocol.h"
#include "instruments/k9/routeexport.h"

#include <QString>
#include <QStringList>

#include <functional>

// What the K9 file and card windows share around the route modules.

class PictureBox;
class QWidget;
class TransferReports;

// The owner of modal windows: the main window (none before it exists).
QWidget *RouteWindowOwner();
// The progress bar of the route windows: blue, "*" for the percentage.
void DrawRouteProgress(PictureBox *picture, float fraction);
// The closing of a route window: the transfer report of the last unload when
// `autoReport`, then, when the last unload measured a record, the alarm
// protocol with `updateAlarms`.
void RunRouteWindowClosing(bool autoReport, bool updateAlarms, TransferReports *reports,
                           const AlarmClosingProtocol &alarms);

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
