#pragma once

#include "instruments/k9/routeexport.h"
#include "instruments/k9/routefamily.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <vector>

class DbConnection;

// The K8 collector's route files (".k8r"): the K9 route-file modules with the
// K8 family. A K8 file differs from a K9 one in its extension, its card
// names (letters, digits, "_" and "-"), the version of a file written
// anywhere but the card (3), the tacho choice 1 written as 2, the envelope
// filter as stored (a band number above 9 too), no newest
// measurement time in its records, the range of a manual-entry or process
// point in its record (top at 224, bottom at 244) and the message of a
// process record's direction name.

const RouteFileFamily &K8RouteFiles();

// The item options of a K8 route file.
RouteItemOptions K8RouteItemOptions(quint8 unitSetting);

// Where TransferROUTE2VADIZO8 writes.
struct K8RouteTarget
{
    enum class Kind : quint8
    {
        Card, // the card's route folder, as an 8.3 name, version 2
        File, // any path, version 3
    };
    Kind Where = Kind::Card;
    QString Folder;        // Card: the card's route folder
    QString FileName;      // Card: the 8.3 name (RouteCardFileName with the K8 family)
    QString Path;          // File: the chosen path
    bool Replace = false;  // an existing file is replaced (the caller asked)
    bool NameAdjusted = false; // Card: the route name was shortened

    static K8RouteTarget OnCard(const QString &folder, const QString &fileName, bool replace, bool nameAdjusted);
    static K8RouteTarget AtPath(const QString &path, bool replace);
    qint32 Version() const;
};

// The path a File target writes: `path`, with ".k8r" appended when it ends
// in another extension (in any case ".k8r" is kept as it is).
QString K8RouteFilePath(const QString &path);

// Writes a route as a K8 route file: items from the route tree's nodes (the
// K9 item builder with the K8 options), codes from the registry, assembly
// with the target's version, and the write beside an old file and renamed
// over it. A refused route (fewer than two records) or a failed write leaves
// an old file untouched. A File path that gets ".k8r" appended replaces no
// file it was not asked about.
RouteExportResult TransferROUTE2VADIZO8(DbConnection &db, DbConnection &registry,
                                        const std::vector<RouteNodeEntry> &nodes, quint8 unitSetting,
                                        RouteFileIdentity identity, const K8RouteTarget &target,
                                        const std::function<void(qint32)> &progress = {});
