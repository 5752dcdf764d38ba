// The alarm roll-up over a generated database of about 6,000 directions with
// 120 monthly spectra and envelope spectra each, states written, beside the
// plain SQLite query that finds the newest spectrum of every direction on the
// same file in the same run. Prints both times and their ratio; asserts
// nothing about time.
//
// The database is generated once into $ORVANTA_BENCH_DIR (default: the
// system's temporary folder + "/orvanta-bench") and reused by later runs.

#include "alarms/alarmrollup.h"
#include "bench/benchdatabase.h"
#include "database/connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kPlants = 10;
constexpr int kMachinesPerPlant = 82; // 22 directions each three machines: about 6,000 directions
constexpr int kMonths = 120;

QString g_path;
DbConnection *g_db = nullptr;
sqlite3 *g_plain = nullptr;

bool Generate(const QString &path)
{
    DbConnection db;
    if (!CreateBenchDatabase(BenchBuildingPath(path), db))
        return false;
    if (!FillBenchDatabase(db, BenchDemoOptions(kPlants, kMachinesPerPlant, kMonths, 100, true)))
        return false;
    return FinishBenchDatabase(db, path);
}

void ClearStates()
{
    for (const char *table : {"Direction", "Point", "Machine", "Plant"})
        g_db->Execute(QStringLiteral("UPDATE %1 SET FlagAlarm = 0").arg(QLatin1String(table)));
}

bool RollUp()
{
    return UpdateAlarmsStatus(*g_db, AlarmRollUpHooks());
}

qint64 NewestOfEveryDirectionPlain()
{
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(g_plain,
                       "SELECT DirectionID, MAX(MeasDate) FROM Data WHERE FlagByte = 0 AND UnitCode <= 8 "
                       "GROUP BY DirectionID",
                       -1, &statement, nullptr);
    qint64 rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW)
        ++rows;
    sqlite3_finalize(statement);
    return rows;
}

void BM_RollUp_Orvanta(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        ClearStates();
        state.ResumeTiming();
        if (!RollUp())
            state.SkipWithError("the roll-up failed");
    }
    state.counters["directions"] = LastAlarmRollUpCounts().Directions;
    state.counters["written"] = LastAlarmRollUpCounts().RowsWritten;
}

void BM_NewestOfEveryDirection_PlainSqlite(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(NewestOfEveryDirectionPlain());
}

BENCHMARK(BM_RollUp_Orvanta)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_NewestOfEveryDirection_PlainSqlite)->Unit(benchmark::kMillisecond)->Iterations(3);

template <typename F>
double BestOfThreeMs(F work, bool clearFirst)
{
    double best = 1e300;
    for (int i = 0; i < 3; ++i) {
        if (clearFirst)
            ClearStates();
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QDir().mkpath(BenchFolder());
    g_path = BenchFolder() + QStringLiteral("/alarms-%1x%2x%3.ov3").arg(kPlants).arg(kMachinesPerPlant).arg(kMonths);
    if (!QFile::exists(g_path) && !Generate(g_path)) {
        std::fprintf(stderr, "The benchmark database could not be prepared.\n");
        return 1;
    }
    DbConnection db;
    if (!db.OpenSqlite(g_path)
        || sqlite3_open_v2(QFile::encodeName(g_path).constData(), &g_plain, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "The benchmark database could not be opened.\n");
        return 1;
    }
    g_db = &db;
    std::fprintf(stderr, "Database %s: %lld directions, %lld spectra\n", qPrintable(g_path),
                 db.SelectValue(QStringLiteral("SELECT count(*) FROM Direction"))->toLongLong(),
                 db.SelectValue(QStringLiteral("SELECT count(*) FROM Data"))->toLongLong());
    benchmark::RunSpecifiedBenchmarks();

    const double rollUp = BestOfThreeMs([] { RollUp(); }, true);
    const double plain = BestOfThreeMs([] { NewestOfEveryDirectionPlain(); }, false);
    std::printf("\nRoll-up with states written: %.1f ms; plain newest-row query: %.1f ms; ratio %.2f (aim: at most 4)\n",
                rollUp, plain, plain > 0 ? rollUp / plain : 0.0);
    sqlite3_close(g_plain);
    db.Close();
    benchmark::Shutdown();
    return 0;
}
