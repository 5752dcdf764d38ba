// Opening a measurement file as the program does once its registration is
// read (the format probes, the version check, the point-kind repair, the
// byte-flag conversion and the format check with its write probe), on
// generated files of about 22 and 220 MB, beside plain SQLite opening the same
// file and reading its version row. The conversion scans a file's measurement
// tables only the first time; the figures show that first opening apart, the
// file's mark cleared before each of its runs. The files go to
// $ORVANTA_BENCH_DIR and are removed afterwards.

#include "bench/benchdatabase.h"
#include "bench/benchtiming.h"
#include "database/byteflags.h"
#include "database/currentdatabase.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace {

bool GenerateOpenFile(const QString &path, int plants)
{
    DbConnection db;
    if (!CreateBenchDatabase(BenchBuildingPath(path), db))
        return false;
    if (!FillBenchDatabase(db, BenchDemoOptions(plants, 4, 48, 3200, true)))
        return false;
    return FinishBenchDatabase(db, path);
}

// What the program does with a measurement file it has opened.
bool OpeningChecks(DbConnection &db)
{
    if (!HasMeasurementTables(db))
        return false;
    CheckDatabaseVersion(db);
    RepairPointKinds(db, ServerKind::AccessFile);
    ConvertByteFlags(db);
    bool readOnly = false;
    return CheckDatabaseFormat(db, readOnly) && !readOnly;
}

void SetMark(const QString &path, int version)
{
    DbConnection db;
    if (db.OpenSqlite(path))
        db.Execute(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QDir().mkpath(BenchFolder());
    for (const int plants : {1, 10}) {
        const QString path = BenchFolder() + QStringLiteral("/openfile-%1.ov3").arg(plants);
        if (!QFile::exists(path) && !GenerateOpenFile(path, plants)) {
            std::fprintf(stderr, "The benchmark database could not be prepared.\n");
            return 1;
        }
        const double megabytes = double(QFileInfo(path).size()) / 1e6;
        bool ok = true;
        const BenchTimes opening = BestTimes(9, [&] {
            DbConnection db;
            ok = db.OpenSqlite(path) && OpeningChecks(db) && ok;
        });
        BenchTimes first;
        for (int run = 0; run < 3; ++run) {
            SetMark(path, 0);
            const BenchTimes once = BestTimes(1, [&] {
                DbConnection db;
                ok = db.OpenSqlite(path) && OpeningChecks(db) && ok;
            });
            first.WallMs = std::min(first.WallMs, once.WallMs);
            first.CpuMs = std::min(first.CpuMs, once.CpuMs);
        }
        const BenchTimes plain = BestTimes(9, [&] {
            sqlite3 *handle = nullptr;
            sqlite3_stmt *statement = nullptr;
            if (sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
                && sqlite3_prepare_v2(handle, "SELECT Contents, Value FROM InfoDB", -1, &statement, nullptr) == SQLITE_OK) {
                while (sqlite3_step(statement) == SQLITE_ROW) {
                }
            } else {
                ok = false;
            }
            sqlite3_finalize(statement);
            sqlite3_close(handle);
        });
        if (!ok)
            std::fprintf(stderr, "An opening failed.\n");
        std::printf("%6.0f MB  opening %8.3f ms (cpu %8.3f), plain open %8.3f ms (cpu %8.3f): %.2f x (cpu %.2f x); "
                    "first opening with the scan %8.3f ms (cpu %8.3f)\n",
                    megabytes, opening.WallMs, opening.CpuMs, plain.WallMs, plain.CpuMs, opening.WallMs / plain.WallMs,
                    opening.CpuMs / plain.CpuMs, first.WallMs, first.CpuMs);
        QFile::remove(path);
    }
    return 0;
}
