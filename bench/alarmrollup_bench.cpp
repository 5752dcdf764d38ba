// The alarm roll-up over generated databases of about 6,000 directions with
// 12 and with 120 monthly spectra and envelope spectra each, states written,
// beside the minimal indexed query that finds the newest ordinary spectrum of
// every direction on the same file in the same run (one index look-up a
// direction). Prints the times and their ratio at both sizes; asserts nothing
// about time.
//
// The databases are generated once into $ORVANTA_BENCH_DIR (default: the
// system's temporary folder + "/orvanta-bench") and reused by later runs.
// An argument `profile` runs the roll-up with every state written 30 times
// over the smaller database and nothing else.

#include "alarms/alarmrollup.h"
#include "bench/benchdatabase.h"
#include "bench/benchtiming.h"
#include "database/connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kPlants = 10;
constexpr int kMachinesPerPlant = 82; // 22 directions each three machines: about 6,000 directions

bool Generate(const QString &path, int months)
{
    DbConnection db;
    if (!CreateBenchDatabase(BenchBuildingPath(path), db))
        return false;
    if (!FillBenchDatabase(db, BenchDemoOptions(kPlants, kMachinesPerPlant, months, 100, true)))
        return false;
    return FinishBenchDatabase(db, path);
}

void ClearStates(DbConnection &db)
{
    for (const char *table : {"Direction", "Point", "Machine", "Plant"})
        db.Execute(QStringLiteral("UPDATE %1 SET FlagAlarm = 0").arg(QLatin1String(table)));
}

// The newest ordinary spectrum date of every direction: one look-up a
// direction in the index on direction, kind and date, nothing else read.
qint64 NewestOfEveryDirectionPlain(sqlite3 *plain)
{
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(plain,
                       "SELECT Direction.DirectionID, (SELECT MAX(Data.MeasDate) FROM Data WHERE Data.DirectionID = "
                       "Direction.DirectionID AND Data.FlagByte = 0) FROM Direction",
                       -1, &statement, nullptr);
    qint64 rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW)
        rows += sqlite3_column_type(statement, 1) != SQLITE_NULL;
    sqlite3_finalize(statement);
    return rows;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool profile = argc > 1 && qstrcmp(argv[1], "profile") == 0;
    QDir().mkpath(BenchFolder());
    for (const int months : {12, 120}) {
        const QString path =
            BenchFolder() + QStringLiteral("/alarms-%1x%2x%3.ov3").arg(kPlants).arg(kMachinesPerPlant).arg(months);
        if (!QFile::exists(path) && !Generate(path, months)) {
            std::fprintf(stderr, "The benchmark database could not be prepared.\n");
            return 1;
        }
        DbConnection db;
        sqlite3 *plain = nullptr;
        if (!db.OpenSqlite(path)
            || sqlite3_open_v2(QFile::encodeName(path).constData(), &plain, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "The benchmark database could not be opened.\n");
            return 1;
        }
        const qint64 directions = db.SelectValue(QStringLiteral("SELECT count(*) FROM Direction"))->toLongLong();
        const qint64 spectra = db.SelectValue(QStringLiteral("SELECT count(*) FROM Data"))->toLongLong();
        if (profile) {
            for (int i = 0; i < 30; ++i) {
                ClearStates(db);
                UpdateAlarmsStatus(db, AlarmRollUpHooks());
            }
            sqlite3_close(plain);
            return 0;
        }
        // The roll-up times exclude clearing the states before each run.
        BenchTimes rollUp;
        for (int i = 0; i < 5; ++i) {
            ClearStates(db);
            const BenchTimes run = BestTimes(1, [&db] {
                if (!UpdateAlarmsStatus(db, AlarmRollUpHooks()))
                    std::fprintf(stderr, "The roll-up failed.\n");
            });
            rollUp.WallMs = std::min(rollUp.WallMs, run.WallMs);
            rollUp.CpuMs = std::min(rollUp.CpuMs, run.CpuMs);
        }
        const qint32 rowsWritten = LastAlarmRollUpCounts().RowsWritten;
        // The everyday case: a roll-up over states that are already stored,
        // which reads everything and writes nothing.
        const BenchTimes unchanged = BestTimes(5, [&db] { UpdateAlarmsStatus(db, AlarmRollUpHooks()); });
        const BenchTimes baseline = BestTimes(5, [plain] { NewestOfEveryDirectionPlain(plain); });
        // Processor time leaves out the wait for the commit's writes to reach the disk.
        std::printf("%lld directions, %lld spectra (%d a direction): roll-up with %d states written %.1f ms "
                    "(processor %.1f ms); indexed newest-row query %.1f ms (processor %.1f ms); ratio %.2f, "
                    "processor %.2f (aim: at most 4)\n",
                    directions, spectra, months, rowsWritten, rollUp.WallMs, rollUp.CpuMs, baseline.WallMs,
                    baseline.CpuMs, rollUp.WallMs / baseline.WallMs, rollUp.CpuMs / baseline.CpuMs);
        std::printf("    the same roll-up over stored states (%d written) %.1f ms (processor %.1f ms); ratio %.2f, "
                    "processor %.2f\n",
                    LastAlarmRollUpCounts().RowsWritten, unchanged.WallMs, unchanged.CpuMs,
                    unchanged.WallMs / baseline.WallMs, unchanged.CpuMs / baseline.CpuMs);
        sqlite3_close(plain);
        db.Close();
    }
    return 0;
}
