#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

class DbConnection;

// Counts of one kind of a route transfer file unload.
struct LumexRouteFileCounts
{
    qint32 Read = 0;     // records of the route taken
    qint32 Stored = 0;   // measurements stored
    qint32 Existing = 0; // measurements the database held already
};

struct LumexRouteFileResult
{
    bool Opened = false; // false: the file could not be read (Report says why)
    LumexRouteFileCounts Spectra, TimeSignals, Envelopes;
    qint32 CodesOnly = 0; // spectrum records of inspection codes without samples
    QString Report;       // the report's lines joined by CR LF
    qint32 StoredTotal() const { return Spectra.Stored + TimeSignals.Stored + Envelopes.Stored; }
};

// Unloads the measurements of one route from a route transfer file (".tr4",
// read only): the records of the route's name and source database `databaseId`
// (spectra 4, then time signals 81, then envelope spectra 82), each stored
// through the measurement writers unless its direction holds one at that
// date. A spectrum record without samples appends its inspection codes to the
// machine's note of today unless that note holds them already, and counts in
// CodesOnly either way; codes that cannot be written are reported as a
// spectrum not saved. `progress` is told the direction being stored
// (fraction 0 before, 1 after).
LumexRouteFileResult UnloadLumexRouteFile(DbConnection &db, const QString &path, const QString &routeName,
                                          qint32 databaseId, double transferDate,
                                          const std::function<void(float fraction, const QString &text)> &progress = {},
                                          const std::function<QString(const QString &codes)> &expandCodes = {});
