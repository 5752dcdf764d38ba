#pragma once

#include "instruments/k9/k9routefile.h"

#include <QtGlobal>

// The state one route unload shares between its pieces (the K9 and the K8
// route imports fill it the same way): the counters of what the last unload
// did, its transfer date and the record being imported. The windows read the
// counters after the import has returned.

struct RouteUnloadCounts
{
    qint32 Total = 0;       // measured records of the kind (or that asked for the block)
    qint32 Transferred = 0; // measurements stored by this unload
    qint32 Errors = 0;      // damaged records or blocks, and measurements the writers refused or failed
};

struct RouteUnloadStatisticsRecord
{
    qint32 TotalRecords = 0;    // the header's record count
    qint32 MeasuredRecords = 0; // measured records of the file
    double TransferDate = 0;    // day serial: when the unload began; the TransDate of every stored value
    RouteUnloadCounts Spectrum;
    RouteUnloadCounts Envelope;
    RouteUnloadCounts TimeSignal;
    RouteUnloadCounts Temperature;
    RouteUnloadCounts Speed;
    RouteUnloadCounts ManualEntry;
    RouteUnloadCounts Process;
    // The unload failed as a whole (a full disk, a refused commit): nothing
    // of the file was stored, whatever the counters say was measured.
    bool Failed = false;

    // The sum of Transferred over the seven kinds.
    qint32 TransferredTotal() const;
    // The sum of Errors over the seven kinds.
    qint32 ErrorTotal() const;
};

// The last unload of this program run.
inline RouteUnloadStatisticsRecord RouteUnloadStatistics;
// The record being imported; after an unload, its last record.
inline RouteItem CurrentRouteItem;

// Sets every counter of the seven kinds to 0, Failed to false and
// TransferDate to `now` (a day serial; the present time when not given).
// TotalRecords and MeasuredRecords keep their values.
void ResetTransferStatistics(double now = -1);
