/*
 * Adds up and resets the shared counters of a route unload; an import resets them before it
 * counts, and the totals are summed afresh on each call.
 */
#include "instruments/k9/routeunloadstate.h"

#include "database/measurementcommon.h"

#include <QDateTime>

namespace {

// The callable picks the counter to add, so both totals run over the same seven kinds.
template <typename F>
qint32 sumCounts(const RouteUnloadStatisticsRecord &s, F member)
{
    qint32 sum = 0;
    for (const RouteUnloadCounts *c :
         {&s.Spectrum, &s.Envelope, &s.TimeSignal, &s.Temperature, &s.Speed, &s.ManualEntry, &s.Process})
        sum += member(*c);
    return sum;
}

} // namespace

qint32 RouteUnloadStatisticsRecord::TransferredTotal() const
{
    return sumCounts(*this, [](const RouteUnloadCounts &c) { return c.Transferred; });
}

qint32 RouteUnloadStatisticsRecord::ErrorTotal() const
{
    return sumCounts(*this, [](const RouteUnloadCounts &c) { return c.Errors; });
}

void ResetTransferStatistics(double now)
{
    RouteUnloadStatisticsRecord &s = RouteUnloadStatistics;
    for (RouteUnloadCounts *c :
         {&s.Spectrum, &s.Envelope, &s.TimeSignal, &s.Temperature, &s.Speed, &s.ManualEntry, &s.Process})
        *c = RouteUnloadCounts();
    s.Failed = false;
    // A date of 0 is accepted as given; only a negative one means the present time.
    s.TransferDate = now >= 0 ? now : DateTimeToSerial(QDateTime::currentDateTime());
}
