#pragma once

#include "common/writeoutcome.h"
#include "instruments/k9/routeexport.h"
#include "instruments/k9/routeimport.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

class DbConnection;

// The route files on the collector's memory card: its folder "Route", the
// listing with each file's check, and the file tools (write, rename, delete).
// Every name that reaches a path is an 8.3 route-file name checked to stay
// inside the route folder (IsRouteCardFileName).

// The card's route folder: "Route" under `cardRoot` in whatever case the card
// has it ("ROUTE"); `cardRoot` + "Route" when there is none.
QString CardRouteFolder(const QString &cardRoot);

// One row of the card list.
struct CardRouteFile
{
    QString Name;        // as on the card
    RouteFileValidation Check;
    qint32 Measured = -1; // -1 until checked
    qint32 WrongRecords = 0;
    // 1 this database, 2 damaged header, 6 another database, 7 this database
    // with wrong records, 8 another database with wrong records.
    int Icon() const;
};

// The files of the family's extension (".qmr", ".k8r", any case) in the
// folder, in name order, each checked by its header alone; a file that is not
// a route file or cannot be read is left out. Nothing when the folder cannot
// be listed.
std::optional<QList<CardRouteFile>> ListCardRouteFiles(const QString &folder, const RouteDatabaseIdentity &database,
                                                       const RouteFileFamily &family = K9RouteFiles());

// Counts the measured and the damaged records of a listed file (the list's
// Check). False when the file cannot be read or its header is damaged.
bool CheckCardRouteFile(const QString &folder, CardRouteFile &file);

// The path of card file `name` in `folder`; empty when the name is not an
// 8.3 route-file name of the family (nothing outside the folder can be reached).
QString CardRouteFilePath(const QString &folder, const QString &name, const RouteFileFamily &family = K9RouteFiles());

// The name of the file in `folder` that is `name` compared without case;
// empty when there is none.
QString CardFileNameIgnoringCase(const QString &folder, const QString &name);

// Renames a card file; Refused for a new name that is empty, not 8.3, already
// taken by a file (compared without case; the file itself too when only the
// case of its name changes), or an old name that is not
// there; Failed when the card refuses. A new name without the family's
// extension gets it.
WriteOutcome RenameCardRouteFile(const QString &folder, const QString &oldName, QString newName,
                                 const RouteFileFamily &family = K9RouteFiles());
WriteOutcome DeleteCardRouteFile(const QString &folder, const QString &name,
                                 const RouteFileFamily &family = K9RouteFiles());

// Writes the route onto the card as `fileName` (RouteCardFileName of the
// route) in the card's route folder: the whole export, with "Error saving the
// route file!" when the folder is missing or the card refuses the file. An
// existing file is replaced only with `replace` (the window asks first).
RouteExportResult WriteRouteToCard(DbConnection &db, DbConnection &registry, const std::vector<RouteNodeEntry> &nodes,
                                   const RouteItemOptions &options, const RouteFileIdentity &identity,
                                   const QString &folder, const QString &fileName, bool replace, bool nameAdjusted,
                                   const std::function<void(qint32)> &progress = {},
                                   const RouteFileFamily &family = K9RouteFiles());
