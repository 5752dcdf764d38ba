// Unloading a measured K8 route file (ImportRouteFile over a ".k8r" file the
// tests' collector stand-in has measured) beside plain SQLite inserts of the
// same Data rows (the same columns and spectrum bytes) in one transaction on
// a copy of the same database. 1,000 measured direction records of 800-line
// spectra, then ten times as many. Each run starts from a fresh copy of the
// database (not timed). Prints the best runs by the wall clock and by the
// thread's processor time and their ratios; asserts nothing about time. The
// files go to $ORVANTA_BENCH_DIR and are removed afterwards. An argument
// `profile` (`profile 10` for the larger file) unloads the file sixty times
// (six at 10x) on fresh copies and nothing else, for `perf record`. With
// $ORVANTA_BENCH_KEEP set, the database of the last unload of each size is
// copied to that path with "-1x.ov3" or "-10x.ov3" appended (to compare the
// rows two builds store).

#include "bench/benchdatabase.h"
#include "bench/benchtiming.h"

#include "common/bytecodec.h"
#include "database/measurementcommon.h"
#include "instruments/k8/route/k8routefiles.h"
#include "instruments/k9/routeexport.h"
#include "instruments/k9/routeimport.h"
#include "instruments/k9/routeunloadstate.h"
#include "routecollector.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr int kLines = 800;
constexpr double kMeasuredDay = 46010.25;

struct Hierarchy
{
    std::vector<RouteItem> Items; // one a direction, in route order
};

// A plant, one machine a ten points, two directions a point: `records`
// directions in all.
bool WriteHierarchy(DbConnection &db, int records, Hierarchy &h)
{
    QVariant key;
    if (!db.Insert(QStringLiteral("Plant"), {{QStringLiteral("Name"), QStringLiteral("Plant")}}, &key))
        return false;
    const qint32 plant = key.toInt();
    qint32 machine = 0, point = 0;
    if (!db.Execute(QStringLiteral("BEGIN")))
        return false;
    for (int r = 0; r < records; ++r) {
        if (r % 20 == 0) {
            if (!db.Insert(QStringLiteral("Machine"),
                           {{QStringLiteral("PlantID"), plant}, {QStringLiteral("Name"), QStringLiteral("M%1").arg(r)}},
                           &key))
                return false;
            machine = key.toInt();
        }
        if (r % 2 == 0) {
            if (!db.Insert(QStringLiteral("Point"),
                           {{QStringLiteral("MachineID"), machine}, {QStringLiteral("Name"), QStringLiteral("P%1").arg(r)}},
                           &key))
                return false;
            point = key.toInt();
        }
        if (!db.Insert(QStringLiteral("Direction"),
                       {{QStringLiteral("PointID"), point},
                        {QStringLiteral("Name"), r % 2 == 0 ? QStringLiteral("H") : QStringLiteral("V")},
                        {QStringLiteral("AlarmUnit"), 1},
                        {QStringLiteral("AlarmAverage"), 50}},
                       &key))
            return false;
        RouteItem item;
        item.Number = r + 1;
        item.PlantID = plant, item.MachineID = machine, item.PointID = point, item.DirectionID = key.toInt();
        item.PlantName = QStringLiteral("Plant"), item.MachineName = QStringLiteral("M%1").arg(r / 20 * 20);
        item.PointName = QStringLiteral("P%1").arg(r / 2 * 2), item.DirectionName = QStringLiteral("H");
        item.Kind = RouteRecordKind::Direction;
        item.UnitCode = RouteUnitCode::MillimetresPerSecond;
        item.Resolution = 0;     // 800 lines
        item.FrequencyRange = 1; // 1600 Hz
        item.Sensitivity = 100;
        h.Items.push_back(item);
    }
    return db.Execute(QStringLiteral("COMMIT"));
}

// The route file of the items, measured: every record a spectrum.
QByteArray MeasuredFile(const Hierarchy &h)
{
    RouteFileIdentity identity;
    identity.RegisterID = 1, identity.DatabaseName = QStringLiteral("Bench"), identity.RouteName = QStringLiteral("B");
    identity.Version = K8RouteFiles().CardVersion;
    const RouteAssembly a = AssembleRouteFile(h.Items, {}, identity);
    std::vector<CollectorMeasurement> measured;
    const qint32 first = DateToSeconds(kMeasuredDay);
    for (size_t r = 0; r < h.Items.size(); ++r) {
        CollectorMeasurement m;
        m.Record = qint32(r) + 1;
        m.Seconds = first + qint32(r) * 7;
        m.Value = 2.0f + float(r % 10) / 10.0f;
        m.Spectrum.resize(kLines);
        for (int k = 0; k < kLines; ++k)
            m.Spectrum[size_t(k)] = 0.01f * float((k * 7 + int(r)) % 97);
        measured.push_back(std::move(m));
    }
    return MeasureRouteFile(a.Bytes, measured);
}

// The plain work: the same Data rows, column for column, in one transaction.
bool PlainInserts(const QString &path, const Hierarchy &h)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        return false;
    sqlite3_stmt *s = nullptr;
    const char *sql = "INSERT INTO Data (DirectionID, MeasDate, TransDate, UnitCode, NoLines, BandWidth, TotalRMSD, "
                      "TotalRMSV, TotalRMSA, TotalPeakD, TotalPeakV, TotalPeakA, ValuePeakMaxV, FreqPeakMaxV, "
                      "MeasSpeed, BC, AverageCode, Sensitivity, FlagByte, SpecData) "
                      "VALUES (?, ?, 46011, 2, 800, 2, 0.01, 2.0, 0.3, 0.014, 2.8, 0.42, 0.9, 100, -1, 0, 0, 0, 0, ?)";
    bool ok = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK;
    std::vector<float> values(kLines);
    for (size_t r = 0; ok && r < h.Items.size(); ++r) {
        for (int k = 0; k < kLines; ++k)
            values[size_t(k)] = 0.01f * float((k * 7 + int(r)) % 97);
        const QByteArray blob = EncodeStoredValues(values.data(), kLines);
        sqlite3_bind_int(s, 1, h.Items[r].DirectionID);
        sqlite3_bind_double(s, 2, SecondsToDate(DateToSeconds(kMeasuredDay) + qint32(r) * 7));
        sqlite3_bind_blob(s, 3, blob.constData(), int(blob.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(s) == SQLITE_DONE;
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct K8UnloadTimes
{
    double WallMs = 1e300, CpuMs = 1e300;
};

// The best of `runs` runs of `work` on a fresh copy of `templ` at `work`.
template <typename F>
K8UnloadTimes BestOnFreshCopies(int runs, const QString &templ, const QString &copy, F work)
{
    K8UnloadTimes best;
    for (int i = 0; i < runs; ++i) {
        QFile::remove(copy);
        if (!QFile::copy(templ, copy))
            return best;
        const double cpu = ThreadCpuMs();
        QElapsedTimer timer;
        timer.start();
        if (!work())
            std::fprintf(stderr, "A run failed.\n");
        best.WallMs = std::min(best.WallMs, double(timer.nsecsElapsed()) / 1e6);
        best.CpuMs = std::min(best.CpuMs, ThreadCpuMs() - cpu);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString folder = BenchFolder() + QStringLiteral("/k8routeunload");
    const int profiled = BenchProfiledScale(argc, argv);
    // An argument "1" runs the first size only.
    const int largest = profiled == 0 && argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 10;
    for (const int scale : {1, 10}) {
        if (scale > largest)
            break;
        if (profiled != 0 && scale != profiled)
            continue;
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const int records = 1000 * scale;
        const QString templ = folder + QStringLiteral("/template.ov3");
        const QString copy = folder + QStringLiteral("/work.ov3");
        const QString file = folder + QStringLiteral("/ROUND.K8R");
        std::fprintf(stderr, "Generating %d measured records...\n", records);
        Hierarchy h;
        {
            DbConnection db;
            if (!CreateBenchDatabase(BenchBuildingPath(templ), db) || !WriteHierarchy(db, records, h)
                || !FinishBenchDatabase(db, templ)) {
                std::fprintf(stderr, "The database could not be generated in %s.\n", qPrintable(folder));
                return 1;
            }
        }
        const QByteArray bytes = MeasuredFile(h);
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            return 1;
        out.close();

        const int runs = profiled != 0 ? 60 / scale : scale == 1 ? 7 : 3;
        qint32 stored = 0;
        const K8UnloadTimes unload = BestOnFreshCopies(runs, templ, copy, [&] {
            DbConnection db;
            if (!db.OpenSqlite(copy))
                return false;
            RouteImportOptions options;
            options.TransferDate = 46011;
            const RouteImportResult r = ImportRouteFile(db, file, 0, options);
            stored = RouteUnloadStatistics.Spectrum.Transferred;
            db.Close();
            return r.Imported() && r.StoreErrors.isEmpty();
        });
        if (const QByteArray keep = qgetenv("ORVANTA_BENCH_KEEP"); !keep.isEmpty()) {
            const QString kept = QString::fromLocal8Bit(keep) + QStringLiteral("-%1x.ov3").arg(scale);
            QFile::remove(kept);
            QFile::copy(copy, kept);
        }
        if (profiled != 0) {
            QDir(folder).removeRecursively();
            return 0;
        }
        const K8UnloadTimes plain = BestOnFreshCopies(runs, templ, copy, [&] { return PlainInserts(copy, h); });
        std::printf("%dx: %d measured records (%lld bytes), %d spectra stored\n", scale, records,
                    static_cast<long long>(bytes.size()), stored);
        std::printf("  unload %.1f ms wall, %.1f ms processor; plain inserts %.1f ms wall, %.1f ms processor; "
                    "ratio %.2f wall, %.2f processor\n",
                    unload.WallMs, unload.CpuMs, plain.WallMs, plain.CpuMs, unload.WallMs / plain.WallMs,
                    unload.CpuMs / plain.CpuMs);
        std::fflush(stdout);
        QDir(folder).removeRecursively();
    }
    return 0;
}
