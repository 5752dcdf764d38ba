// Reading a measured K9 route file into the measurement database
// (ImportRouteFile: the whole file decoded and checked, then each record's
// spectrum, time signal and envelope stored whole or not at all), beside
// plain SQLite inserts of the very rows the import stored, in one
// transaction, on a fresh copy of the same database. 1,000 measured records
// (3,200-line spectra, 4,096-sample time signals, 1,600-line envelopes),
// then ten times as many. Prints the best runs by the wall clock and by the
// thread's processor time and their ratios; asserts nothing about time. The
// database and the file are made in $ORVANTA_BENCH_DIR and removed afterwards.

#include "bench/benchdatabase.h"
#include "bench/benchtiming.h"

#include "common/bytecodec.h"
#include "database/createdatabase.h"
#include "instruments/k9/routeexport.h"
#include "instruments/k9/routeimport.h"
#include "instruments/k9/routeunloadstate.h"
#include "routecollector.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kPointsPerMachine = 10;
constexpr int kSpectrumLines = 3200;   // resolution code 2
constexpr int kTimeSamples = 4096;
constexpr int kEnvelopeLines = 1600;
constexpr int kRuns = 3;
constexpr double kMeasured = 46010.375;

// The measurement tables the import writes, in the order the plain work
// fills them.
const char *const kK9RouteBenchTables[] = {"Data", "TimeSignalData", "EnvelopeData"};

// `records` directions (one a point, ten points a machine) that collect a
// 3,200-line spectrum, a time signal and an envelope; their keys in route order.
bool MakeDatabase(const QString &path, int records, std::vector<RouteNodeEntry> &nodes)
{
    DbConnection db;
    if (!CreateBenchDatabase(BenchBuildingPath(path), db))
        return false;
    QVariant plant;
    if (!db.Insert(QStringLiteral("Plant"), {{QStringLiteral("Name"), QStringLiteral("Works")}}, &plant))
        return false;
    db.BeginTransaction();
    nodes = {{QLatin1Char('R'), 1}};
    QVariant machine;
    for (int r = 0; r < records; ++r) {
        if (r % kPointsPerMachine == 0
            && !db.Insert(QStringLiteral("Machine"),
                          {{QStringLiteral("PlantID"), plant},
                           {QStringLiteral("Name"), QStringLiteral("Pump %1").arg(r / kPointsPerMachine + 1)},
                           {QStringLiteral("ValueRPM"), 24.8}},
                          &machine))
            return false;
        QVariant point, direction;
        if (!db.Insert(QStringLiteral("Point"),
                       {{QStringLiteral("MachineID"), machine},
                        {QStringLiteral("Name"), QStringLiteral("P%1").arg(r % kPointsPerMachine + 1)}},
                       &point)
            || !db.Insert(QStringLiteral("Direction"),
                          {{QStringLiteral("PointID"), point},
                           {QStringLiteral("Name"), QStringLiteral("H")},
                           {QStringLiteral("AlarmUnit"), 2},
                           {QStringLiteral("AlarmAverage"), 50},
                           {QStringLiteral("REVIV_Resolution"), 2},
                           {QStringLiteral("REVIV_FreqRange"), 2},
                           {QStringLiteral("RCollectTime"), 1},
                           {QStringLiteral("NarrowAL6"), 2}},
                          &direction))
            return false;
        nodes.push_back({QLatin1Char('P'), point.toInt()});
        nodes.push_back({QLatin1Char('D'), direction.toInt()});
    }
    if (!db.Commit())
        return false;
    db.Close();
    QFile::remove(path);
    return QFile::rename(BenchBuildingPath(path), path);
}

std::vector<float> Wave(int n, float scale, int phase)
{
    std::vector<float> v(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        v[size_t(k)] = scale * (1.1f + float(std::sin(0.013 * k + phase)));
    return v;
}

// The route exported for the database, then measured whole by the stand-in
// collector.
bool MakeRouteFile(const QString &folder, const QString &databasePath, const std::vector<RouteNodeEntry> &nodes,
                   const QString &routePath)
{
    const QString registryPath = folder + QStringLiteral("/Orvanta.dat");
    QFile::remove(registryPath);
    DbConnection db, registry;
    if (!CreateSettingsDatabase(registryPath) || !registry.OpenSqlite(registryPath) || !db.OpenSqlite(databasePath))
        return false;
    RouteFileIdentity identity;
    identity.RegisterID = 4711;
    identity.DatabaseName = QStringLiteral("Bench");
    identity.RouteID = 1;
    identity.RouteName = QStringLiteral("Round");
    const RouteExportResult exported =
        ExportRouteFile(db, registry, nodes, DefaultRouteItemOptions(0), identity, routePath, true);
    if (!exported.IsWritten()) {
        std::fprintf(stderr, "%s\n", qPrintable(exported.Report));
        return false;
    }
    QFile file(routePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray route = file.readAll();
    file.close();
    std::vector<CollectorMeasurement> measured(size_t(exported.Assembly.RecordCount));
    const qint32 t = DateToSeconds(kMeasured);
    for (qint32 r = 0; r < exported.Assembly.RecordCount; ++r) {
        CollectorMeasurement &m = measured[size_t(r)];
        m.Record = r + 1, m.Seconds = t + r, m.Value = 2.5f, m.BC = 1.25f, m.Speed = 24.8f;
        m.TimeStep = 0.5f, m.EnvelopeSpacing = 2.5f;
        m.Spectrum = Wave(kSpectrumLines, 0.1f, r);
        m.TimeSignal = Wave(kTimeSamples, 0.01f, r);
        m.Envelope = Wave(kEnvelopeLines, 0.02f, r);
    }
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(MeasureRouteFile(route, measured)) > 0 && file.flush();
}

bool FreshCopy(const QString &from, const QString &to)
{
    QFile::remove(to);
    QFile::remove(to + QStringLiteral("-journal"));
    return QFile::copy(from, to);
}

// The rows of the measurement tables as SQLite holds them, to be inserted
// again unchanged by the plain work.
struct K9RouteBenchTable
{
    QByteArray Insert;                          // INSERT with every column
    std::vector<std::vector<sqlite3_value *>> Rows;
};

bool ReadRows(const QString &path, std::vector<K9RouteBenchTable> &tables)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        return false;
    bool ok = true;
    for (const char *name : kK9RouteBenchTables) {
        K9RouteBenchTable table;
        sqlite3_stmt *s = nullptr;
        const QByteArray select = QByteArray("SELECT * FROM ") + name;
        ok = ok && sqlite3_prepare_v2(db, select.constData(), -1, &s, nullptr) == SQLITE_OK;
        if (!ok)
            break;
        const int columns = sqlite3_column_count(s);
        QByteArray names, marks;
        for (int c = 0; c < columns; ++c) {
            names += (c > 0 ? ", " : "") + QByteArray(sqlite3_column_name(s, c));
            marks += c > 0 ? ", ?" : "?";
        }
        table.Insert = QByteArray("INSERT INTO ") + name + " (" + names + ") VALUES (" + marks + ")";
        while (sqlite3_step(s) == SQLITE_ROW) {
            std::vector<sqlite3_value *> row(size_t(columns), nullptr);
            for (int c = 0; c < columns; ++c)
                row[size_t(c)] = sqlite3_value_dup(sqlite3_column_value(s, c));
            table.Rows.push_back(std::move(row));
        }
        sqlite3_finalize(s);
        tables.push_back(std::move(table));
    }
    sqlite3_close(db);
    return ok;
}

void FreeRows(std::vector<K9RouteBenchTable> &tables)
{
    for (K9RouteBenchTable &t : tables)
        for (auto &row : t.Rows)
            for (sqlite3_value *v : row)
                sqlite3_value_free(v);
    tables.clear();
}

// The plain work: the same rows, one prepared insert a table, one transaction,
// on a connection set up as the program's (foreign keys, 64 MB page cache).
bool PlainInsert(const QString &path, const std::vector<K9RouteBenchTable> &tables)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        return false;
    sqlite3_exec(db, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);
    bool ok = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (const K9RouteBenchTable &t : tables) {
        sqlite3_stmt *s = nullptr;
        ok = ok && sqlite3_prepare_v2(db, t.Insert.constData(), -1, &s, nullptr) == SQLITE_OK;
        for (size_t r = 0; ok && r < t.Rows.size(); ++r) {
            const auto &row = t.Rows[r];
            for (size_t c = 0; c < row.size(); ++c)
                sqlite3_bind_value(s, int(c) + 1, row[c]);
            ok = sqlite3_step(s) == SQLITE_DONE;
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
    }
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// Best times of `work` over kRuns runs, each on a fresh copy of `base` made
// outside the timing.
template <typename F>
BenchTimes OnFreshCopies(const QString &base, const QString &copy, F work)
{
    BenchTimes best;
    for (int i = 0; i < kRuns; ++i) {
        if (!FreshCopy(base, copy))
            return {};
        const BenchTimes once = BestTimes(1, [&] { work(); });
        best.WallMs = std::min(best.WallMs, once.WallMs);
        best.CpuMs = std::min(best.CpuMs, once.CpuMs);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString folder = BenchFolder() + QStringLiteral("/k9route");
    // An argument 1 runs the first size only (for a profiler).
    const int largest = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 10;
    for (const int scale : {1, 10}) {
        if (scale > largest)
            break;
        QDir(folder).removeRecursively();
        if (!QDir().mkpath(folder))
            return 1;
        const int records = 1000 * scale;
        const QString base = folder + QStringLiteral("/base.ov3");
        const QString copy = folder + QStringLiteral("/work.ov3");
        const QString route = folder + QStringLiteral("/ROUND.QMR");
        std::fprintf(stderr, "Generating a route of %d measured records...\n", records);
        std::vector<RouteNodeEntry> nodes;
        if (!MakeDatabase(base, records, nodes) || !MakeRouteFile(folder, base, nodes, route)) {
            std::fprintf(stderr, "The database or the route file could not be generated in %s.\n", qPrintable(folder));
            QDir(folder).removeRecursively();
            return 1;
        }

        RouteImportOptions options;
        options.TransferDate = 46011.5;
        qint32 stored = 0;
        QString failure;
        const BenchTimes import = OnFreshCopies(base, copy, [&] {
            DbConnection db;
            if (!db.OpenSqlite(copy)) {
                failure = QStringLiteral("the copy cannot be opened");
                return;
            }
            const RouteImportResult result = ImportRouteFile(db, route, 0, options);
            stored = RouteUnloadStatistics.TransferredTotal();
            if (!result.Imported() || !result.StoreErrors.isEmpty())
                failure = result.Report.RefusedReason + result.StoreErrors.join(QLatin1Char(' '));
            db.Close();
        });
        if (!failure.isEmpty() || stored != 3 * records) {
            std::fprintf(stderr, "The import stored %d blocks of %d: %s\n", stored, 3 * records, qPrintable(failure));
            QDir(folder).removeRecursively();
            return 1;
        }

        // The file read whole and decoded alone (every block checked).
        const BenchTimes decode = BestTimes(kRuns, [&] {
            QFile file(route);
            if (!file.open(QIODevice::ReadOnly))
                return;
            const QByteArray bytes = file.readAll();
            failure = QString::number(DecodeRouteFile(bytes).Records.size());
        });

        // The rows of the last import, inserted again by plain SQLite.
        std::vector<K9RouteBenchTable> tables;
        if (!ReadRows(copy, tables)) {
            std::fprintf(stderr, "The imported rows cannot be read.\n");
            return 1;
        }
        size_t rows = 0;
        for (const K9RouteBenchTable &t : tables)
            rows += t.Rows.size();
        bool plainOk = true;
        const BenchTimes plain = OnFreshCopies(base, copy, [&] { plainOk = PlainInsert(copy, tables) && plainOk; });
        FreeRows(tables);
        if (!plainOk) {
            std::fprintf(stderr, "The plain inserts failed.\n");
            return 1;
        }

        const qint64 fileBytes = QFileInfo(route).size();
        std::printf("%dx: route file of %d measured records (%.1f MB), %zu rows stored\n", scale, records,
                    double(fileBytes) / 1e6, rows);
        std::printf("  import (ImportRouteFile)       %9.1f ms wall  %9.1f ms processor\n", import.WallMs, import.CpuMs);
        std::printf("  file read whole and decoded    %9.1f ms wall  %9.1f ms processor\n", decode.WallMs, decode.CpuMs);
        std::printf("  plain SQLite inserts, one txn  %9.1f ms wall  %9.1f ms processor\n", plain.WallMs, plain.CpuMs);
        std::printf("  ratio                          %9.2fx wall  %9.2fx processor\n", import.WallMs / plain.WallMs,
                    import.CpuMs / plain.CpuMs);
        std::fflush(stdout);
    }
    // ORVANTA_BENCH_KEEP set: the last database (the imported rows) and file stay, to be compared.
    if (qEnvironmentVariableIsEmpty("ORVANTA_BENCH_KEEP"))
        QDir(folder).removeRecursively();
    return 0;
}
