// The alarm roll-up over generated databases of about 6,000 directions with
// 12 and with 120 monthly spectra and envelope spectra each, states written,
// beside the minimal indexed query that finds the newest ordinary spectrum of
// every direction on the same file in the same run (one index look-up a
// direction). Prints the times and their ratio at both sizes, and the plain
// work of a roll-up beside them: the bare reading of what it grades from and
// the bare writing of every state with its commit; asserts nothing about time.
//
// The databases are generated once into $ORVANTA_BENCH_DIR (default: the
// system's temporary folder + "/orvanta-bench") and reused by later runs.
// An argument `profile` runs the roll-up with every state written 30 times
// over the smaller database and nothing else.

#include "alarms/alarmrollup.h"
#include "bench/benchdatabase.h"
#include "bench/benchtiming.h"
#include "database/connection.h"
#include "database/sqlitestatements.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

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

// The plain reading of what the roll-up grades from, on the same connection
// as the query: every direction's settings in one statement, then for each
// direction its newest ordinary spectrum row and its newest envelope row with
// their values, one indexed look-up each (no tie on the newest date looked
// for), in one read transaction.
qint64 PlainGradingRead(sqlite3 *plain)
{
    sqlite3_stmt *directions = nullptr, *spectrum = nullptr, *envelope = nullptr;
    sqlite3_exec(plain, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(plain,
                       "SELECT DirectionID, AlarmUnit, AlarmAverage, OverallW, OverallD, OverallWg, OverallDg, "
                       "NarrowAL1, NarrowAL2 FROM Direction",
                       -1, &directions, nullptr);
    sqlite3_prepare_v2(plain,
                       "SELECT MeasDate, BC, TotalRMSD, TotalRMSV, TotalRMSA, TotalPeakD, TotalPeakV, TotalPeakA "
                       "FROM Data WHERE DirectionID = ? AND FlagByte = 0 AND UnitCode <= 8 ORDER BY MeasDate DESC LIMIT 1",
                       -1, &spectrum, nullptr);
    sqlite3_prepare_v2(plain,
                       "SELECT MeasDate, TotalRMSA FROM EnvelopeData WHERE DirectionID = ? AND FlagByte = 0 "
                       "ORDER BY MeasDate DESC LIMIT 1",
                       -1, &envelope, nullptr);
    std::vector<std::array<double, 9>> settings;
    while (sqlite3_step(directions) == SQLITE_ROW) {
        std::array<double, 9> row{};
        for (int c = 0; c < 9; ++c)
            row[c] = sqlite3_column_double(directions, c);
        settings.push_back(row);
    }
    qint64 found = 0;
    double sum = 0;
    for (sqlite3_stmt *newest : {spectrum, envelope}) {
        for (const auto &row : settings) {
            sqlite3_bind_int64(newest, 1, static_cast<sqlite3_int64>(row[0]));
            if (sqlite3_step(newest) == SQLITE_ROW) {
                ++found;
                for (int c = 0; c < sqlite3_column_count(newest); ++c)
                    sum += sqlite3_column_double(newest, c);
            }
            sqlite3_reset(newest);
        }
    }
    for (sqlite3_stmt *statement : {directions, spectrum, envelope})
        sqlite3_finalize(statement);
    sqlite3_exec(plain, "COMMIT", nullptr, nullptr, nullptr);
    return found + (sum < 0 ? 1 : 0);
}

// The plain writing of the states: FlagAlarm of every row of the four tables
// set in one transaction with its commit, on the roll-up's own connection.
void PlainStateWrite(DbConnection &db)
{
    sqlite3_exec(SqliteHandleOf(db),
                 "BEGIN; UPDATE Direction SET FlagAlarm = 1; UPDATE Point SET FlagAlarm = 1; "
                 "UPDATE Machine SET FlagAlarm = 1; UPDATE Plant SET FlagAlarm = 1; COMMIT",
                 nullptr, nullptr, nullptr);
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
        // The plain work of a roll-up with every state written: its reading
        // and its writing, each done bare.
        const BenchTimes plainRead = BestTimes(5, [plain] { PlainGradingRead(plain); });
        BenchTimes plainWrite;
        for (int i = 0; i < 5; ++i) {
            ClearStates(db);
            const BenchTimes run = BestTimes(1, [&db] { PlainStateWrite(db); });
            plainWrite.WallMs = std::min(plainWrite.WallMs, run.WallMs);
            plainWrite.CpuMs = std::min(plainWrite.CpuMs, run.CpuMs);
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
        std::printf("    plain work: reading the settings and the newest spectrum and envelope values of every "
                    "direction %.1f ms (processor %.1f ms), ratio %.2f; writing FlagAlarm of every row of the four "
                    "tables with its commit %.1f ms (processor %.1f ms), ratio %.2f; both %.2f, processor %.2f; "
                    "the roll-up against both %.2f, processor %.2f\n",
                    plainRead.WallMs, plainRead.CpuMs, plainRead.WallMs / baseline.WallMs, plainWrite.WallMs,
                    plainWrite.CpuMs, plainWrite.WallMs / baseline.WallMs,
                    (plainRead.WallMs + plainWrite.WallMs) / baseline.WallMs,
                    (plainRead.CpuMs + plainWrite.CpuMs) / baseline.CpuMs,
                    rollUp.WallMs / (plainRead.WallMs + plainWrite.WallMs),
                    rollUp.CpuMs / (plainRead.CpuMs + plainWrite.CpuMs));
        sqlite3_close(plain);
        db.Close();
    }
    return 0;
}
