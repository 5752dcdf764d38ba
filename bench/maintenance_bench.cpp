// Database maintenance on a fresh copy of a generated database, beside plain
// SQLite doing the same work on another fresh copy in the same run: delete by
// number keeping 30 rows per direction against one plain DELETE of the same
// rows per table, and the repair against a plain VACUUM INTO, with and
// without an fsync of its result. At 1x and 10x the data. Prints the times
// and their ratios; asserts nothing about time.

#include "bench/benchdatabase.h"
#include "database/maintenance.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <fcntl.h>
#include <map>
#include <string>
#include <unistd.h>

namespace {

constexpr int kKeep = 30;

QString SourcePath(int scale)
{
    return BenchFolder() + QStringLiteral("/maintenance-%1x.ov3").arg(scale);
}
QString CopyPath()
{
    return BenchFolder() + QStringLiteral("/maintenance-work.ov3");
}

// Monthly spectra with envelopes for four years: about 48 rows a direction.
bool EnsureDatabase(int scale)
{
    const QString path = SourcePath(scale);
    if (QFile::exists(path))
        return true;
    DbConnection db;
    if (!CreateBenchDatabase(BenchBuildingPath(path), db))
        return false;
    if (!FillBenchDatabase(db, BenchDemoOptions(2 * scale, 5, 48, 400, true)))
        return false;
    return FinishBenchDatabase(db, path);
}

bool FreshCopy(int scale)
{
    QFile::remove(CopyPath());
    return QFile::copy(SourcePath(scale), CopyPath());
}

double Seconds(const QElapsedTimer &timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

bool PlainExec(sqlite3 *db, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", error);
        sqlite3_free(error);
        return false;
    }
    return true;
}

void BM_DeleteByNumber_Orvanta(benchmark::State &state)
{
    const int scale = static_cast<int>(state.range(0));
    for (auto _ : state) {
        if (!FreshCopy(scale)) {
            state.SkipWithError("copy failed");
            return;
        }
        DbConnection db;
        db.OpenSqlite(CopyPath());
        QElapsedTimer timer;
        timer.start();
        const MaintenanceOutcome outcome = DeleteByNumber(db, kKeep, false);
        state.SetIterationTime(Seconds(timer));
        if (!outcome.Done)
            state.SkipWithError("run failed");
    }
}

void BM_DeleteByNumber_PlainSqlite(benchmark::State &state)
{
    const int scale = static_cast<int>(state.range(0));
    for (auto _ : state) {
        if (!FreshCopy(scale)) {
            state.SkipWithError("copy failed");
            return;
        }
        sqlite3 *db = nullptr;
        sqlite3_open(qPrintable(CopyPath()), &db);
        QElapsedTimer timer;
        timer.start();
        bool ok = PlainExec(db, "BEGIN");
        for (const char *table : {"Data", "TimeSignalData", "EnvelopeData"}) {
            const std::string sql = std::string("DELETE FROM ") + table
                + " WHERE BaseLine = 0 AND DataID IN (SELECT DataID FROM (SELECT DataID, ROW_NUMBER() OVER"
                  " (PARTITION BY DirectionID ORDER BY MeasDate DESC, DataID DESC) AS RN FROM "
                + table + ") WHERE RN > 30)";
            ok = PlainExec(db, sql.c_str()) && ok;
        }
        ok = PlainExec(db, "COMMIT") && ok;
        state.SetIterationTime(Seconds(timer));
        sqlite3_close(db);
        if (!ok)
            state.SkipWithError("plain delete failed");
    }
}

void BM_Repair_Orvanta(benchmark::State &state)
{
    const int scale = static_cast<int>(state.range(0));
    for (auto _ : state) {
        if (!FreshCopy(scale)) {
            state.SkipWithError("copy failed");
            return;
        }
        QElapsedTimer timer;
        timer.start();
        const RepairOutcome outcome = RepairDatabaseFile(CopyPath());
        state.SetIterationTime(Seconds(timer));
        if (!outcome.Done)
            state.SkipWithError("repair failed");
    }
}

// A plain VACUUM INTO; with `synced` the result is then synced to disk
// (fsync), the least a copy that is to replace a database needs.
void PlainVacuumInto(benchmark::State &state, bool synced)
{
    const int scale = static_cast<int>(state.range(0));
    const QString target = CopyPath() + QStringLiteral(".vacuum");
    for (auto _ : state) {
        if (!FreshCopy(scale)) {
            state.SkipWithError("copy failed");
            return;
        }
        QFile::remove(target);
        sqlite3 *db = nullptr;
        sqlite3_open(qPrintable(CopyPath()), &db);
        QElapsedTimer timer;
        timer.start();
        const std::string sql = "VACUUM INTO '" + target.toStdString() + "'";
        bool ok = PlainExec(db, sql.c_str());
        if (ok && synced) {
            const int fd = ::open(qPrintable(target), O_RDONLY | O_CLOEXEC);
            ok = fd >= 0 && ::fsync(fd) == 0;
            if (fd >= 0)
                ::close(fd);
        }
        state.SetIterationTime(Seconds(timer));
        sqlite3_close(db);
        QFile::remove(target);
        if (!ok)
            state.SkipWithError("vacuum failed");
    }
}

void BM_Repair_PlainVacuumInto(benchmark::State &state)
{
    PlainVacuumInto(state, false);
}

void BM_Repair_PlainVacuumIntoSynced(benchmark::State &state)
{
    PlainVacuumInto(state, true);
}

// Collects each benchmark's mean time for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            seconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

// The mean time of `name` at `scale` ("BM_x/10/iterations:3/manual_time").
const double *SecondsOf(const RatioReporter &r, const std::string &name, const char *scale)
{
    const std::string prefix = name + "/" + scale + "/";
    for (const auto &[run, seconds] : r.seconds) {
        if (run.compare(0, prefix.size(), prefix) == 0)
            return &seconds;
    }
    return nullptr;
}

void PrintRatio(const RatioReporter &r, const char *scale, const std::string &what, const std::string &ours,
                const std::string &plain)
{
    const double *a = SecondsOf(r, ours, scale);
    const double *b = SecondsOf(r, plain, scale);
    if (!a || !b || *b <= 0)
        return;
    std::printf("%-44s %.2f times the plain work\n", (what + ", " + scale + "x:").c_str(), *a / *b);
}

} // namespace

// The small database's runs are short: more of them even out the noise.
#define MAINTENANCE_BENCHMARK(name)                                                                                    \
    BENCHMARK(name)->Arg(1)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);                           \
    BENCHMARK(name)->Arg(10)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond)

MAINTENANCE_BENCHMARK(BM_DeleteByNumber_Orvanta);
MAINTENANCE_BENCHMARK(BM_DeleteByNumber_PlainSqlite);
MAINTENANCE_BENCHMARK(BM_Repair_Orvanta);
MAINTENANCE_BENCHMARK(BM_Repair_PlainVacuumInto);
MAINTENANCE_BENCHMARK(BM_Repair_PlainVacuumIntoSynced);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QDir().mkpath(BenchFolder());
    for (int scale : {1, 10}) {
        if (!EnsureDatabase(scale))
            return 1;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char *scale : {"1", "10"}) {
        PrintRatio(reporter, scale, "Delete by number (N = 30)", "BM_DeleteByNumber_Orvanta",
                   "BM_DeleteByNumber_PlainSqlite");
        PrintRatio(reporter, scale, "Repair", "BM_Repair_Orvanta", "BM_Repair_PlainVacuumInto");
        PrintRatio(reporter, scale, "Repair against a synced copy", "BM_Repair_Orvanta", "BM_Repair_PlainVacuumIntoSynced");
    }
    QFile::remove(CopyPath());
    return 0;
}
