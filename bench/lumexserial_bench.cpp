// The database side of the Lumex serial unload: 500 spectrum files of 6,400
// lines, each decoded into a velocity record (DecodeLumexSpectrum), checked
// against the stored spectra of its direction (FindDataByDate) and stored in
// a transaction of its own (StoreLumexRecord), as the spectra pass does once
// a file has arrived; beside plain SQLite inserts of the same rows (the same
// columns and blob), each in a transaction of its own as well, and beside the
// same inserts all in one transaction. Then ten times the files. Prints the
// best runs by the wall clock and by the thread's processor time and their
// ratios; asserts nothing about time. The database is made in
// $ORVANTA_BENCH_DIR and removed afterwards.

#include "bench/benchdatabase.h"
#include "bench/benchtiming.h"

#include "common/bytecodec.h"
#include "database/measurementdates.h"
#include "instruments/lumex/lumexrecords.h"
#include "instruments/lumex/lumexserialtransfer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int kLumexBenchLines = 6400;
constexpr int kLumexBenchDirections = 500;

void LumexBenchLong(QByteArray &b, qint32 at, qint32 v)
{
    BufferCursor = at;
    PutInt32(v, b);
}

void LumexBenchFloat(QByteArray &b, qint32 at, float v)
{
    BufferCursor = at;
    PutSingle(v, b);
}

// A spectrum file of the collector: mm/s RMS, 3,200 Hz, 6,400 lines; file i
// measured on day 1 to 28 of December 2026 at its own second.
QByteArray LumexBenchFile(int i)
{
    QByteArray file(100 + 4 * kLumexBenchLines, '\0');
    const int day = 1 + (i / kLumexBenchDirections) % 28;
    const int second = i % kLumexBenchDirections;
    LumexBenchLong(file, 0, 20261200 + day);
    LumexBenchLong(file, 4, 80000 + (second / 60) * 100 + second % 60);
    LumexBenchLong(file, 12, 2);
    LumexBenchFloat(file, 16, 3200.0f);
    LumexBenchFloat(file, 20, 24.5f);
    LumexBenchLong(file, 32, kLumexBenchLines);
    LumexBenchFloat(file, 52, 1.5f);
    for (int k = 0; k < kLumexBenchLines; ++k)
        LumexBenchFloat(file, 100 + 4 * k, 0.01f * float(1 + (k * 7 + i) % 97));
    return file;
}

struct LumexBenchRow
{
    qint32 Direction = 0;
    MeasurementRecord Record;
};

// The program's work on every file.
int StoreThroughTheUnload(DbConnection &db, const std::vector<QByteArray> &files, const std::vector<qint32> &directions)
{
    int stored = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        auto decoded = DecodeLumexSpectrum(files[i], 46373.5, false, {});
        if (decoded.IsRefused())
            continue;
        MeasurementRecord record = decoded.Records.first();
        const DbResult<bool> found = FindDataByDate(db, directions[i], record.MeasDate);
        if (!found || *found)
            continue;
        stored += StoreLumexRecord(db, LumexRecordKind::Spectrum, directions[i], record).IsWritten() ? 1 : 0;
    }
    return stored;
}

// The same rows written by plain SQLite calls, each in its own transaction
// (`oneTransaction`: all in one).
bool PlainInserts(const QString &path, const std::vector<LumexBenchRow> &rows, bool oneTransaction)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        return false;
    sqlite3_stmt *insert = nullptr;
    const char *sql = "INSERT INTO Data (DirectionID, MeasDate, TransDate, BC, MeasSpeed, UnitCode, AverageCode, "
                      "BandWidth, NoLines, ValuePeakMaxV, FreqPeakMaxV, TotalRMSD, TotalRMSV, TotalRMSA, TotalPeakD, "
                      "TotalPeakV, TotalPeakA, Specdata, Sensitivity, FlagLong, Unit, FlagByte) VALUES (?, ?, ?, ?, "
                      "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 2, 'mm/s', 0)";
    bool ok = sqlite3_prepare_v2(db, sql, -1, &insert, nullptr) == SQLITE_OK;
    if (ok && oneTransaction)
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (const LumexBenchRow &row : rows) {
        if (!ok)
            break;
        const MeasurementRecord &r = row.Record;
        if (!oneTransaction)
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        int c = 1;
        sqlite3_bind_int(insert, c++, row.Direction);
        sqlite3_bind_double(insert, c++, r.MeasDate);
        sqlite3_bind_double(insert, c++, r.TransDate);
        for (float v : {r.BC, r.MeasSpeed})
            sqlite3_bind_double(insert, c++, double(v));
        sqlite3_bind_int(insert, c++, r.UnitCode);
        sqlite3_bind_int(insert, c++, r.AverageCode);
        sqlite3_bind_double(insert, c++, double(r.BandWidth));
        sqlite3_bind_int(insert, c++, r.NoLines);
        for (float v : {r.ValuePeakMaxV, r.FreqPeakMaxV, r.TotalRMSD, r.TotalRMSV, r.TotalRMSA, r.TotalPeakD,
                        r.TotalPeakV, r.TotalPeakA})
            sqlite3_bind_double(insert, c++, double(v));
        sqlite3_bind_blob(insert, c++, r.SpecData.constData(), int(r.SpecData.size()), SQLITE_STATIC);
        sqlite3_bind_double(insert, c++, 0.0);
        ok = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
        if (!oneTransaction)
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    if (oneTransaction)
        sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return ok;
}

bool ClearSpectra(const QString &path)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        return false;
    const bool ok = sqlite3_exec(db, "DELETE FROM Data", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// The best of `runs` runs of `work`, each on an empty Data table.
template <typename F>
BenchTimes LumexBenchBest(const QString &path, int runs, F work)
{
    BenchTimes best;
    for (int i = 0; i < runs; ++i) {
        if (!ClearSpectra(path))
            return best;
        const BenchTimes one = BestTimes(1, work);
        best.WallMs = std::min(best.WallMs, one.WallMs);
        best.CpuMs = std::min(best.CpuMs, one.CpuMs);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString folder = BenchFolder() + QStringLiteral("/lumexserial");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/lumex.ov3");
    DbConnection db;
    if (!CreateBenchDatabase(BenchBuildingPath(path), db)) {
        std::fprintf(stderr, "The database could not be made in %s.\n", qPrintable(folder));
        return 1;
    }
    QVariant key;
    db.Insert(QStringLiteral("Plant"), {{QStringLiteral("Name"), QStringLiteral("Mill")}}, &key);
    db.Insert(QStringLiteral("Machine"), {{QStringLiteral("PlantID"), key}, {QStringLiteral("Name"), QStringLiteral("Pump")}},
              &key);
    db.Insert(QStringLiteral("Point"), {{QStringLiteral("MachineID"), key}, {QStringLiteral("Name"), QStringLiteral("DE")}},
              &key);
    const QVariant point = key;
    std::vector<qint32> directionKeys;
    for (int d = 0; d < kLumexBenchDirections; ++d) {
        db.Insert(QStringLiteral("Direction"),
                  {{QStringLiteral("PointID"), point}, {QStringLiteral("Name"), QStringLiteral("H%1").arg(d)}}, &key);
        directionKeys.push_back(key.toInt());
    }
    if (!FinishBenchDatabase(db, path) || !db.OpenSqlite(path)) {
        std::fprintf(stderr, "The database could not be opened.\n");
        return 1;
    }
    for (const int scale : {1, 10}) {
        const int count = 500 * scale;
        std::vector<QByteArray> files;
        std::vector<qint32> directions;
        std::vector<LumexBenchRow> rows;
        for (int i = 0; i < count; ++i) {
            files.push_back(LumexBenchFile(i));
            directions.push_back(directionKeys[size_t(i % kLumexBenchDirections)]);
            LumexBenchRow row;
            row.Direction = directions.back();
            row.Record = DecodeLumexSpectrum(files.back(), 46373.5, false, {}).Records.first();
            rows.push_back(row);
        }
        const int runs = scale == 1 ? 5 : 3;
        int stored = 0;
        const BenchTimes work = LumexBenchBest(path, runs, [&] { stored = StoreThroughTheUnload(db, files, directions); });
        bool ok = true;
        const BenchTimes plain = LumexBenchBest(path, runs, [&] { ok = PlainInserts(path, rows, false) && ok; });
        const BenchTimes batch = LumexBenchBest(path, runs, [&] { ok = PlainInserts(path, rows, true) && ok; });
        std::printf("%dx: %d spectra of %d lines, %d stored%s\n", scale, count, kLumexBenchLines, stored,
                    ok ? "" : " (a plain insert failed)");
        std::printf("  unload's decode, check and store %.0f ms wall, %.0f ms processor; plain inserts a "
                    "transaction each %.0f ms wall, %.0f ms processor; ratio %.2f wall, %.2f processor\n",
                    work.WallMs, work.CpuMs, plain.WallMs, plain.CpuMs, work.WallMs / plain.WallMs,
                    work.CpuMs / plain.CpuMs);
        std::printf("  plain inserts in one transaction %.0f ms wall, %.0f ms processor (ratio %.2f wall, %.2f "
                    "processor)\n",
                    batch.WallMs, batch.CpuMs, work.WallMs / batch.WallMs, work.CpuMs / batch.CpuMs);
        std::fflush(stdout);
    }
    db.Close();
    QDir(folder).removeRecursively();
    return 0;
}
