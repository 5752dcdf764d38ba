// Opening a manual-measurement route file of 5,000 records as the route view
// does (the file check, then LoadManualRouteFile), beside reading the same
// file's lines with QFile into texts; and repairing a file of 32,767 records
// that each lack their PointID, LastValue and ActualValue (three keys added
// to every section, written back) beside opening the repaired file. Prints
// the times and the ratios; asserts nothing about time.
//
// The file is written once into $ORVANTA_BENCH_DIR (default: the system's
// temporary folder + "/orvanta-bench") and reused by later runs; opening it
// writes nothing into it.

#include "bench/benchdatabase.h"
#include "bench/benchtiming.h"
#include "routes/manual/manualroute.h"
#include "routes/manual/manualroutefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cstdio>

namespace {

constexpr int kRecords = 5000;
constexpr int kRepairRecords = 32767;

QByteArray RouteBytes(int records)
{
    ManualRouteFileHeader header;
    header.DatabaseID = 7;
    header.DataBaseName = QStringLiteral("Bench plant data");
    header.RouteID = 12;
    header.RouteName = QStringLiteral("Weekly rounds");
    header.Written = QDateTime(QDate(2026, 12, 17), QTime(9, 30));
    QList<ManualRouteEntry> entries;
    for (int i = 1; i <= records; ++i) {
        ManualRouteEntry e;
        e.Number = i;
        e.PointID = 1000 + i;
        e.MachineID = 1 + (i - 1) / 10; // ten points a machine
        e.PlantName = QStringLiteral("Kraftwerk S\u00FCd").leftJustified(56);
        e.MachineName = QStringLiteral("K\u00FChlwasserpumpe %1").arg(e.MachineID).leftJustified(56);
        e.PointName = QStringLiteral("Lager\u00F6l %1").arg(i).leftJustified(40);
        e.Unit = QStringLiteral("\u00B0C").leftJustified(32);
        e.LastValue = 40.0f + float(i % 17) * 0.25f;
        entries << e;
    }
    return ManualRouteFileBytes(header, entries, QLocale::c());
}

bool WriteWhole(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

bool Generate(const QString &path)
{
    QByteArray bytes = RouteBytes(kRecords);
    // Half of the points measured.
    for (int i = 1; i <= kRecords; i += 2) {
        const QByteArray section = "[Record" + Format4(i).toLatin1() + "]";
        const qsizetype at = bytes.indexOf("ActualValue = -99", bytes.indexOf(section));
        bytes.replace(at, 17, "ActualValue = " + QByteArray::number(20.0 + i % 13, 'f', 2));
    }
    return WriteWhole(path, bytes);
}

// The route file without its records' PointID, LastValue and ActualValue lines.
QByteArray WithoutNumbers(const QByteArray &bytes)
{
    QByteArray out;
    out.reserve(bytes.size());
    for (const QByteArray &line : bytes.split('\n')) {
        if (line.startsWith("PointID") || line.startsWith("LastValue") || line.startsWith("ActualValue"))
            continue;
        out += line;
        out += '\n';
    }
    out.chop(1);
    return out;
}

// The file check and the reading, as the route view opens a file.
bool Open(const QString &path, qsizetype expected)
{
    ManualRouteState &state = ModManualRoute();
    state = ManualRouteState{};
    qint16 records = 0;
    if (CheckManualRouteFile(path, records) != 0)
        return false;
    state.RouteRecordCount = records;
    state.ManualRoutePath = path;
    return LoadManualRouteFile().Loaded && ModManualRoute().RouteRecords.size() == expected;
}

qint64 ReadLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    qint64 characters = 0;
    while (!file.atEnd())
        characters += QString::fromLatin1(file.readLine()).size();
    return characters;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QDir().mkpath(BenchFolder());
    const QString path = BenchFolder() + QStringLiteral("/route-5000.mpr");
    if (!QFile::exists(path) && !Generate(path))
        return 1;

    qint64 characters = 0;
    const double lines = BestOfFiveMs([&] { characters = ReadLines(path); });
    bool loaded = false;
    const double open = BestOfFiveMs([&] { loaded = Open(path, kRecords); });
    if (!loaded || characters == 0)
        return 1;
    std::printf("route file of %d records: %.2f ms to open (check and read), %.2f ms to read its lines with QFile: "
                "%.2fx (aim: within 2x)\n",
                kRecords, open, lines, open / lines);

    // Repairing: each run writes the damaged file anew and opens it; the
    // reading beside it writes the repaired file anew and opens that.
    const QString damaged = BenchFolder() + QStringLiteral("/route-repair.mpr");
    const QByteArray broken = WithoutNumbers(RouteBytes(kRepairRecords));
    if (!WriteWhole(damaged, broken) || !Open(damaged, kRepairRecords))
        return 1;
    QFile repairedFile(damaged);
    if (!repairedFile.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray repaired = repairedFile.readAll();
    bool repairedOk = true, readOk = true;
    const double repair = BestOfFiveMs([&] { repairedOk = WriteWhole(damaged, broken) && Open(damaged, kRepairRecords) && repairedOk; });
    const double reading = BestOfFiveMs([&] { readOk = WriteWhole(damaged, repaired) && Open(damaged, kRepairRecords) && readOk; });
    if (!repairedOk || !readOk)
        return 1;
    std::printf("route file of %d records missing three keys each: %.2f ms to write and repair, %.2f ms to write and "
                "read it repaired: %.2fx (aim: within 2x)\n",
                kRepairRecords, repair, reading, repair / reading);
    return 0;
}
