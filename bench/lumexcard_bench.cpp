// Reading a Lumex memory card as the card window does (FillRouteStructure:
// the route list, each route's file and the three measurement lists, their
// records placed with their routes) beside a bare read of the four
// CONVERT.TBL lists; the same read followed by making the items of the first
// route (as the window's information or unload of a route does; it places
// the envelope and time-signal lists) and of every route; beside a
// bare read of the same files (the four lists and every route file), and the
// route files alone opened three ways (by path; relative to the folder's
// descriptor; the same without access-time updates). A generated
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

#include <fcntl.h>
#include <unistd.h>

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

// The route files alone, their first 8 bytes read bare in the ways a reader
// may open them: by the whole path (open, read), or relative to the folder's
// descriptor (openat, pread), with or without O_NOATIME.
enum class LumexBenchOpen
{
    Path,
    Relative,
    RelativeNoAccessTime,
};

qint64 BareRouteHeads(const QString &root, int routes, LumexBenchOpen how)
{
    const QByteArray folder = QFile::encodeName(root + QStringLiteral("/ROUTELST"));
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    qint64 sum = 0;
    char bytes[8];
    for (int r = 0; r < routes; ++r) {
        const QByteArray name = LumexBenchName('R', r) + ".TXT";
        int fd = -1;
        if (how == LumexBenchOpen::Path) {
            fd = ::open((folder + '/' + name).constData(), O_RDONLY | O_CLOEXEC);
            if (fd >= 0)
                sum += ::read(fd, bytes, 8);
        } else {
            const int extra = how == LumexBenchOpen::RelativeNoAccessTime ? O_NOATIME : 0;
            fd = ::openat(dir, name.constData(), O_RDONLY | O_CLOEXEC | extra);
            if (fd >= 0)
                sum += ::pread(fd, bytes, 8, 0);
        }
        if (fd >= 0)
            ::close(fd);
    }
    if (dir >= 0)
        ::close(dir);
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
        QList<LumexCard::CardRouteEntry> other;
        const auto items = [](const LumexCard::CardRouteEntry &e) {
            return e.SpectrumCount() + e.TimeSignalCount() + e.EnvelopeCount();
        };
        const BenchTimes firstItems = BestTimes(runs, [&] {
            LumexCard::FillRouteStructure(folder, other);
            g_lumexCardSink = g_lumexCardSink + items(other.first());
        });
        const BenchTimes allItems = BestTimes(runs, [&] {
            LumexCard::FillRouteStructure(folder, other);
            for (const LumexCard::CardRouteEntry &e : std::as_const(other))
                g_lumexCardSink = g_lumexCardSink + items(e);
        });
        const BenchTimes bare = BestTimes(runs, [&] { g_lumexCardSink = g_lumexCardSink + BareRead(folder); });
        const BenchTimes bareAll =
            BestTimes(runs, [&] { g_lumexCardSink = g_lumexCardSink + BareReadWithRouteFiles(folder, s.routes); });
        const BenchTimes byPath = BestTimes(
            runs, [&] { g_lumexCardSink = g_lumexCardSink + BareRouteHeads(folder, s.routes, LumexBenchOpen::Path); });
        const BenchTimes relative = BestTimes(runs, [&] {
            g_lumexCardSink = g_lumexCardSink + BareRouteHeads(folder, s.routes, LumexBenchOpen::Relative);
        });
        const BenchTimes noAccessTime = BestTimes(runs, [&] {
            g_lumexCardSink = g_lumexCardSink + BareRouteHeads(folder, s.routes, LumexBenchOpen::RelativeNoAccessTime);
        });
        qint64 itemCount = 0;
        for (const LumexCard::CardRouteEntry &e : std::as_const(table))
            itemCount += items(e);
        std::printf("%s: %d routes, %lld items read (code %d)\n", s.name, int(table.size()),
                    static_cast<long long>(itemCount), int(code));
        std::printf("  card read %.2f ms wall, %.2f ms processor; bare read of the four lists %.2f ms wall, "
                    "%.2f ms processor; ratio %.2f wall, %.2f processor\n",
                    work.WallMs, work.CpuMs, bare.WallMs, bare.CpuMs, work.WallMs / bare.WallMs,
                    work.CpuMs / bare.CpuMs);
        std::printf("  card read and the first route's items %.2f ms wall (ratio %.2f); and every route's items "
                    "%.2f ms wall (ratio %.2f)\n",
                    firstItems.WallMs, firstItems.WallMs / bare.WallMs, allItems.WallMs, allItems.WallMs / bare.WallMs);
        std::printf("  the four lists and every route file read bare %.2f ms wall, %.2f ms processor; ratio %.2f "
                    "wall, %.2f processor\n",
                    bareAll.WallMs, bareAll.CpuMs, work.WallMs / bareAll.WallMs, work.CpuMs / bareAll.CpuMs);
        std::printf("  the route files' 8 bytes alone, bare: open and read by path %.2f ms wall, %.2f ms processor; "
                    "openat and pread %.2f ms, %.2f ms; openat with O_NOATIME and pread %.2f ms, %.2f ms\n",
                    byPath.WallMs, byPath.CpuMs, relative.WallMs, relative.CpuMs, noAccessTime.WallMs,
                    noAccessTime.CpuMs);
    }
    QDir(folder).removeRecursively();
    return 0;
}
