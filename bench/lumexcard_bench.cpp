// Reading a Lumex memory card as the card window does (FillRouteStructure:
// the route list, each route's file and the three measurement lists, grouped
// by route) beside a bare read of the four CONVERT.TBL lists, and beside a
// bare read of the same files (the four lists and every route file). A generated
// card of 200 routes and 30,000 list records (15,000 spectra, 7,500 time
// signals, 7,500 envelope spectra, spread evenly over the routes), then the
// largest card the list format allows at ten times the routes: 2,000 routes
// and 32,767 records in each measurement list. Prints the best runs by the
// wall clock and by the thread's processor time and their ratios; asserts
// nothing about time. The card is made in $ORVANTA_BENCH_DIR and removed
// afterwards.

#include "bench/benchdatabase.h"
#include "bench/benchtiming.h"

#include "instruments/lumex/lumexcard.h"
#include "lumexcardgenerator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

volatile qint64 g_lumexCardSink = 0;

QByteArray LumexBenchName(char letter, int n)
{
    return QByteArray(1, letter) + QByteArray::number(n).rightJustified(7, '0');
}

void WriteCard(const QString &root, int routes, int spectra, int timeSignals, int envelopes)
{
    LumexCardBuilder card(root);
    for (int r = 0; r < routes; ++r)
        card.AddRoute("Route " + QByteArray::number(r), LumexBenchName('R', r), 1, spectra / routes + 1);
    // The records of a route follow each other, as the collector writes a
    // route's measurements; direction d of route r is r * 1000 + d, and time
    // signals and envelopes belong to directions with a spectrum.
    auto route = [routes](int i, int count) { return i / ((count + routes - 1) / routes); };
    auto direction = [routes](int i, int count) {
        const int perRoute = (count + routes - 1) / routes;
        return (i / perRoute) * 1000 + i % perRoute;
    };
    for (int i = 0; i < spectra; ++i)
        card.AddSpectrum("Route " + QByteArray::number(route(i, spectra)), direction(i, spectra),
                         LumexBenchName('S', i), QByteArray());
    for (int i = 0; i < timeSignals; ++i)
        card.AddTimeSignal("Route " + QByteArray::number(route(i, timeSignals)), direction(i, timeSignals),
                           LumexBenchName('T', i), QByteArray());
    for (int i = 0; i < envelopes; ++i)
        card.AddEnvelope("Route " + QByteArray::number(route(i, envelopes)), direction(i, envelopes),
                         LumexBenchName('E', i), QByteArray());
    card.Write();
}

qint64 BareRead(const QString &root)
{
    qint64 sum = 0;
    for (const char *kind : {"ROUTELST", "ROUTEDAT", "R-TIMDAT", "R-ENVDAT"}) {
        QFile file(root + u'/' + QLatin1String(kind) + QStringLiteral("/CONVERT.TBL"));
        if (file.open(QIODevice::ReadOnly))
            sum += file.readAll().size();
    }
    return sum;
}

// The same files read bare: the four lists and every route file.
qint64 BareReadWithRouteFiles(const QString &root, int routes)
{
    qint64 sum = BareRead(root);
    for (int r = 0; r < routes; ++r) {
        QFile file(root + QStringLiteral("/ROUTELST/") + QString::fromLatin1(LumexBenchName('R', r))
                   + QStringLiteral(".TXT"));
        if (file.open(QIODevice::ReadOnly))
            sum += file.read(8).size();
    }
    return sum;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString folder = BenchFolder() + QStringLiteral("/lumexcard");
    struct Scale
    {
        const char *name;
        int routes, spectra, timeSignals, envelopes;
    };
    for (const Scale &s : {Scale{"1x", 200, 15000, 7500, 7500}, Scale{"10x routes", 2000, 32767, 32767, 32767}}) {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        WriteCard(folder, s.routes, s.spectra, s.timeSignals, s.envelopes);
        const int runs = 9;
        QList<LumexCard::CardRouteEntry> table;
        qint16 code = 0;
        const BenchTimes work = BestTimes(runs, [&] { code = LumexCard::FillRouteStructure(folder, table); });
        const BenchTimes bare = BestTimes(runs, [&] { g_lumexCardSink = g_lumexCardSink + BareRead(folder); });
        const BenchTimes bareAll =
            BestTimes(runs, [&] { g_lumexCardSink = g_lumexCardSink + BareReadWithRouteFiles(folder, s.routes); });
        qint64 items = 0;
        for (const LumexCard::CardRouteEntry &e : table)
            items += e.SpectrumCount() + e.TimeSignalCount() + e.EnvelopeCount();
        std::printf("%s: %d routes, %lld items read (code %d)\n", s.name, int(table.size()),
                    static_cast<long long>(items), int(code));
        std::printf("  card read %.1f ms wall, %.1f ms processor; bare read of the four lists %.1f ms wall, "
                    "%.1f ms processor; ratio %.2f wall, %.2f processor\n",
                    work.WallMs, work.CpuMs, bare.WallMs, bare.CpuMs, work.WallMs / bare.WallMs,
                    work.CpuMs / bare.CpuMs);
        std::printf("  the four lists and every route file read bare %.1f ms wall, %.1f ms processor; ratio %.2f "
                    "wall, %.2f processor\n",
                    bareAll.WallMs, bareAll.CpuMs, work.WallMs / bareAll.WallMs, work.CpuMs / bareAll.CpuMs);
    }
    QDir(folder).removeRecursively();
    return 0;
}
