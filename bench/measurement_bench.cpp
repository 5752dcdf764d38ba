// Benchmarks of the measurement hot paths on a generated database of 2,200
// directions x 60 spectra (plus one direction of 240 and 256 spectra of 6,400
// lines), each beside the same
// work done by plain SQLite calls on the same file in the same run. Prints the
// figures and the ratios; asserts nothing about time.
//
// The database is generated once into $ORVANTA_BENCH_DIR (default: the system's
// temporary folder + "/orvanta-bench") and reused by later runs.

#include "bench/benchdatabase.h"
#include "database/connection.h"
#include "database/measurementcommon.h"
#include "database/measurementheader.h"
#include "database/measurementlatest.h"
#include "database/measurementwriters.h"
#include "database/spectrumstore.h"
#include "database/trendseries.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <map>
#include <random>
#include <string>

namespace {

// What the benchmarks share: two connections to one database file and the keys they work on.
// Prepare fills it before the first benchmark runs, and main closes the connections and frees it.
struct BenchData
{
    QString path;
    DbConnection db;
    sqlite3 *plain = nullptr;
    std::vector<qint32> dataIds;     // spectra of 6,400 lines to read
    qint32 longDirection = 0;        // the direction of 240 spectra
    qint32 longerDirection = 0;      // the direction of 2,400 spectra
    qint32 machine = 0;              // a machine for the latest values
    // The directions of that machine, all read in one iteration of the latest values benchmark.
    std::vector<qint32> machineDirections;
    // The first directions of the database, up to 1,000, over which the written spectra are spread
    // in turn.
    std::vector<qint32> writeDirections;
    double writeDate = 60000;        // dates far after the generated ones
};

// Global because Google Benchmark passes only its state object to a benchmark function.
BenchData *Data = nullptr;

constexpr int kPlants = 10;
constexpr int kMachinesPerPlant = 30; // 22 directions each three machines: 2,200 directions
constexpr int kMonths = 60;
constexpr int kLongSpectra = 256;    // spectra of 6,400 lines, one a direction
constexpr double kLongSpectrumDate = 50000; // after the generated ones
constexpr int kLongerTrend = 2400;   // the trend ten times as long

// A spectrum record of `lines` lines at `spacing` Hz taken at `date`.
MeasurementRecord BenchSpectrum(double date, qint32 lines, float spacing)
{
    // The stored values are made once for each length (the timed writes reuse them).
    static std::map<qint32, QByteArray> blobs;
    // The key is the number of lines alone, since the spacing has no influence on the stored
    // values. The reference stays valid when other lengths are added, as std::map does not move
    // its elements.
    QByteArray &blob = blobs[lines];
    if (blob.isEmpty()) {
        std::vector<float> values(static_cast<size_t>(lines));
        // The values fall from 0.51 at k = 0 to about 0.015 at k = 96 and then repeat.
        for (size_t k = 0; k < values.size(); ++k)
            values[k] = 0.01f + 0.5f / (1.0f + float(k % 97));
        blob = EncodeStoredValues(values.data(), lines);
    }
    MeasurementRecord r;
    r.MeasDate = date;
    r.TransDate = r.MeasDate;
    r.UnitCode = 2;
    r.NoLines = lines;
    r.BandWidth = spacing;
    // QByteArray shares its data when assigned, so a record costs no copy of the blob inside the
    // timed loops.
    r.SpecData = blob;
    r.TotalRMSD = 0.01f;
    r.TotalRMSV = 2.5f;
    r.TotalRMSA = 0.3f;
    r.TotalPeakD = 0.014f;
    r.TotalPeakV = 3.5f;
    r.TotalPeakA = 0.42f;
    r.MeasSpeed = 24.75f;
    return r;
}

// Builds the database under a separate building path and passes the final path to
// FinishBenchDatabase only after the fill. Prepare takes a file at the final path as complete and
// does not generate it again.
bool Generate(const QString &path)
{
    DbConnection db;
    if (!CreateBenchDatabase(BenchBuildingPath(path), db))
        return false;
    // Write-ahead logging serves the fill only. The switch back to DELETE at the end folds the log
    // into the database file, and it has to come after the commit because SQLite cannot leave WAL
    // mode inside a transaction.
    db.Execute(QStringLiteral("PRAGMA journal_mode=WAL"));
    if (!FillBenchDatabase(db, BenchDemoOptions(kPlants, kMachinesPerPlant, kMonths, 800, false)))
        return false;
    // One direction with 240 monthly spectra: 180 more before the generated ones.
    const auto first = db.Select(QStringLiteral("SELECT DataID, DirectionID FROM Data ORDER BY DataID LIMIT 1"));
    const qint32 direction = first->rows[0][1].toInt();
    const auto row = db.Select(QStringLiteral("SELECT * FROM Data WHERE DataID = ?"), {first->rows[0][0]});
    const MeasurementRow r(*row, 0);
    db.BeginTransaction();
    for (int k = 1; k <= 180; ++k) {
        MeasurementRecord m;
        // The dates continue backwards from the 60 generated months: k = 1 gives 44145.6 and k =
        // 180 gives 38704.
        m.MeasDate = 46000 - 30.4 * (kMonths + k);
        m.TransDate = m.MeasDate + 0.3;
        m.UnitCode = 2;
        m.BandWidth = 1.25f;
        m.NoLines = r.Long(QStringLiteral("NoLines")).value_or(0);
        m.SpecData = r.Bytes(QStringLiteral("Specdata")).value_or(QByteArray());
        m.TotalRMSD = 0.01f;
        m.TotalRMSV = 1.0f + 0.01f * k;
        m.TotalRMSA = 0.2f;
        m.TotalPeakD = 0.014f;
        // The peak follows from the RMS value by the factor of a sine wave, the square root of
        // two.
        m.TotalPeakV = m.TotalRMSV * 1.414f;
        m.TotalPeakA = 0.28f;
        SaveSpectrumData(db, direction, m);
    }
    // Spectra of 6,400 lines (12,800 Hz at 2 Hz), the size a spectrum window opens.
    const auto directions = db.Select(QStringLiteral("SELECT DirectionID FROM Direction ORDER BY DirectionID LIMIT ?"),
                                      {kLongSpectra});
    // Each of the chosen directions gets one long spectrum. All carry the same date, which lies
    // below the dates of the timed writes, so RemoveWritten leaves them in place.
    for (const auto &d : directions->rows) {
        MeasurementRecord m = BenchSpectrum(kLongSpectrumDate, 6400, 2.0f);
        SaveSpectrumData(db, d[0].toInt(), m);
    }
    db.Commit();
    db.Execute(QStringLiteral("PRAGMA journal_mode=DELETE"));
    return FinishBenchDatabase(db, path);
}

// Opens or generates the database and picks the keys for the benchmarks. The order matters: the
// long direction is chosen with the 2,400 extra spectra in mind, which may or may not be in the
// file yet.
bool Prepare()
{
    QDir().mkpath(BenchFolder());
    Data = new BenchData;
    // The sizes are part of the name, here measurements-10x30x60-6400.ov3, so changing one of the
    // three constants leads to a new file. Other changes to the generated data take effect only
    // once the old file is deleted.
    Data->path = BenchFolder()
        + QStringLiteral("/measurements-%1x%2x%3-6400.ov3").arg(kPlants).arg(kMachinesPerPlant).arg(kMonths);
    if (!QFile::exists(Data->path) && !Generate(Data->path))
        return false;
    if (!Data->db.OpenSqlite(Data->path))
        return false;
    // Opened for writing too, since the plain insert benchmark stores its rows through this
    // connection.
    if (sqlite3_open_v2(QFile::encodeName(Data->path).constData(), &Data->plain, SQLITE_OPEN_READWRITE, nullptr)
        != SQLITE_OK)
        return false;
    const auto directions = Data->db.SelectValue(QStringLiteral("SELECT count(*) FROM Direction"));
    const auto spectra = Data->db.SelectValue(QStringLiteral("SELECT count(*) FROM Data"));
    std::fprintf(stderr, "Database %s: %lld directions, %lld spectra\n", qPrintable(Data->path),
                 directions->toLongLong(), spectra->toLongLong());

    const auto ids = Data->db.Select(QStringLiteral("SELECT DataID FROM Data WHERE NoLines = 6400"));
    // Without any long spectrum the modulo below would divide by zero.
    if (!ids || ids->rows.isEmpty())
        return false;
    // The fixed seed gives the same reading order in each run on the same file. The 4,096 draws
    // repeat keys, as there are far fewer long spectra than that.
    std::mt19937 random(7);
    for (int i = 0; i < 4096; ++i)
        Data->dataIds.push_back(ids->rows[static_cast<qsizetype>(random() % ids->rows.size())][0].toInt());
    // The limit of 1,000 keeps out the direction with the 2,400 added spectra, which would
    // otherwise win on every run after the first. Among the rest, the direction with the most
    // spectra is the one Generate extended.
    Data->longDirection = Data->db.SelectValue(QStringLiteral(
        "SELECT DirectionID FROM Data GROUP BY DirectionID HAVING count(*) < 1000 ORDER BY count(*) DESC LIMIT 1"))->toInt();
    // The trend ten times as long: 2,400 monthly spectra more on the last
    // direction, added once to the file (its earlier runs made none).
    Data->longerDirection = Data->db.SelectValue(QStringLiteral("SELECT max(DirectionID) FROM Direction"))->toInt();
    // The count makes the addition happen once: a later run finds at least 2,400 spectra here and
    // skips it.
    if (Data->db.SelectValue(QStringLiteral("SELECT count(*) FROM Data WHERE DirectionID = ?"), {Data->longerDirection})
            ->toInt()
        < kLongerTrend) {
        Data->db.BeginTransaction();
        for (int k = 0; k < kLongerTrend; ++k) {
            // The dates run ten days apart from 20000 to 43990, and so stay clear of the dates of
            // the timed writes.
            MeasurementRecord m = BenchSpectrum(20000 + 10.0 * k, 800, 1.25f);
            m.TotalRMSV = 1.0f + 0.001f * float(k);
            SaveSpectrumData(Data->db, Data->longerDirection, m);
        }
        Data->db.Commit();
    }
    Data->machine = Data->db.SelectValue(QStringLiteral("SELECT MachineID FROM Machine ORDER BY MachineID LIMIT 1"))->toInt();
    // A direction is tied to its machine only through its point, hence the join.
    const auto dirs = Data->db.Select(QStringLiteral("SELECT Direction.DirectionID FROM Direction INNER JOIN Point ON "
                                                     "Direction.PointID = Point.PointID WHERE Point.MachineID = ?"),
                                      {Data->machine});
    for (const auto &row : dirs->rows)
        Data->machineDirections.push_back(row[0].toInt());
    const auto all = Data->db.Select(QStringLiteral("SELECT DirectionID FROM Direction ORDER BY DirectionID LIMIT 1000"));
    for (const auto &row : all->rows)
        Data->writeDirections.push_back(row[0].toInt());
    return true;
}

// The i-th spectrum to write. The dates lie 0.001 days apart, so two spectra that fall on the same
// direction, such as 0 and 1,000 with 1,000 directions, are a whole day apart and never share a
// date.
MeasurementRecord WriteRecord(qint32 i)
{
    return BenchSpectrum(Data->writeDate + i * 0.001, 3200, 0.3125f);
}

// Takes the written spectra out again so that each iteration starts from the same database. It
// goes by date alone, from 59999 on, which works only while all other data is older; the long
// spectra at 50000 are the newest of those made here.
void RemoveWritten()
{
    QVariantList values{Data->writeDate - 1};
    Data->db.Execute(QStringLiteral("DELETE FROM Data WHERE MeasDate >= ?"), values);
    Data->db.Execute(QStringLiteral("DELETE FROM NotePad WHERE NoteDate >= ?"), values);
}

// Stores the spectra through SaveSpectrumData, all of one iteration in a single transaction. The
// commit is inside the measured time, the removal outside it.
void BM_WriteSpectra_Orvanta(benchmark::State &state)
{
    const auto count = static_cast<qint32>(state.range(0));
    for (auto _ : state) {
        Data->db.BeginTransaction();
        for (qint32 i = 0; i < count; ++i) {
            MeasurementRecord r = WriteRecord(i);
            // The modulo spreads the spectra over the directions: with 1,000 directions, 10,000
            // spectra put ten on each.
            if (!SaveSpectrumData(Data->db, Data->writeDirections[static_cast<size_t>(i) % Data->writeDirections.size()], r)
                     .IsWritten())
                state.SkipWithError("SaveSpectrumData failed");
        }
        Data->db.Commit();
        state.PauseTiming();
        RemoveWritten();
        state.ResumeTiming();
    }
    // Adds spectra per second to the report, which makes the runs of 1,000 and 10,000 comparable.
    state.SetItemsProcessed(state.iterations() * count);
}

// The yardstick for the benchmark above: the same records to the same directions, with one
// prepared INSERT and no further work around it.
void BM_WriteSpectra_PlainSqlite(benchmark::State &state)
{
    sqlite3_stmt *insert = nullptr;
    // Prepared once outside the loop, so parsing the SQL does not count. The fixed columns are
    // literals, which leaves 13 parameters to bind.
    sqlite3_prepare_v2(Data->plain,
                       "INSERT INTO Data (DirectionID, MeasDate, TransDate, BC, MeasSpeed, UnitCode, AverageCode, "
                       "BandWidth, NoLines, ValuePeakMaxV, FreqPeakMaxV, TotalRMSD, TotalRMSV, TotalRMSA, TotalPeakD, "
                       "TotalPeakV, TotalPeakA, Specdata, Sensitivity, FlagLong, Unit, FlagByte) VALUES "
                       "(?, ?, ?, 0, ?, 2, 0, ?, ?, 0, 0, ?, ?, ?, ?, ?, ?, ?, 0, 2, 'mm/s', 0)",
                       -1, &insert, nullptr);
    const auto count = static_cast<qint32>(state.range(0));
    for (auto _ : state) {
        sqlite3_exec(Data->plain, "BEGIN", nullptr, nullptr, nullptr);
        for (qint32 i = 0; i < count; ++i) {
            const MeasurementRecord r = WriteRecord(i);
            sqlite3_bind_int(insert, 1, Data->writeDirections[static_cast<size_t>(i) % Data->writeDirections.size()]);
            sqlite3_bind_double(insert, 2, r.MeasDate);
            sqlite3_bind_double(insert, 3, r.TransDate);
            sqlite3_bind_double(insert, 4, r.MeasSpeed);
            sqlite3_bind_double(insert, 5, r.BandWidth);
            sqlite3_bind_int(insert, 6, r.NoLines);
            sqlite3_bind_double(insert, 7, r.TotalRMSD);
            sqlite3_bind_double(insert, 8, r.TotalRMSV);
            sqlite3_bind_double(insert, 9, r.TotalRMSA);
            sqlite3_bind_double(insert, 10, r.TotalPeakD);
            sqlite3_bind_double(insert, 11, r.TotalPeakV);
            sqlite3_bind_double(insert, 12, r.TotalPeakA);
            // SQLITE_STATIC lets SQLite read the bytes where they are, so r has to stay alive
            // until the step is done.
            sqlite3_bind_blob(insert, 13, r.SpecData.constData(), static_cast<int>(r.SpecData.size()), SQLITE_STATIC);
            sqlite3_step(insert);
            // A statement must be reset before new values can be bound to it.
            sqlite3_reset(insert);
        }
        // The commit has to come before RemoveWritten, which deletes through the other connection
        // and would find the database locked while this transaction was open.
        sqlite3_exec(Data->plain, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        RemoveWritten();
        state.ResumeTiming();
    }
    sqlite3_finalize(insert);
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_ReadSpectrumWithHeader_Orvanta(benchmark::State &state)
{
    size_t k = 0;
    for (auto _ : state) {
        // Walks through the prepared keys and starts over after 4,096, so successive reads mostly
        // hit different spectra.
        const qint32 id = Data->dataIds[k++ % Data->dataIds.size()];
        StoredSpectrum s;
        SpectrumHeader h;
        if (!ReadSpectrumHeader(Data->db, id, true, h) || !ReadSpectrumData(Data->db, id, s))
            state.SkipWithError("read failed");
        // Keeps the optimizer from dropping a result that nothing else uses.
        benchmark::DoNotOptimize(s.Lines.data());
    }
}

// The least work that gets a spectrum out of the database: fetch the blob by key and copy it into
// floats, without a header or decoding.
void BM_ReadSpectrumBlob_PlainSqlite(benchmark::State &state)
{
    sqlite3_stmt *select = nullptr;
    sqlite3_prepare_v2(Data->plain, "SELECT Specdata FROM Data WHERE DataID = ?", -1, &select, nullptr);
    size_t k = 0;
    for (auto _ : state) {
        sqlite3_bind_int(select, 1, Data->dataIds[k++ % Data->dataIds.size()]);
        if (sqlite3_step(select) == SQLITE_ROW) {
            const void *blob = sqlite3_column_blob(select, 0);
            const int size = sqlite3_column_bytes(select, 0);
            std::vector<float> lines(static_cast<size_t>(size) / 4);
            // SQLite's blob pointer is valid only until the statement is stepped or reset, so the
            // copy is taken before the reset.
            std::memcpy(lines.data(), blob, lines.size() * 4);
            benchmark::DoNotOptimize(lines.data());
        }
        sqlite3_reset(select);
    }
    sqlite3_finalize(select);
}

// Measures the decoding alone. The record is made before the loop and no database call is timed.
void BM_DecodeSpectrum3200(benchmark::State &state)
{
    const MeasurementRecord r = WriteRecord(0);
    for (auto _ : state) {
        StoredSpectrum s;
        DecodeStoredSpectrum(r.SpecData, r.NoLines, r.BandWidth, s);
        benchmark::DoNotOptimize(s.Lines.data());
    }
}

// The direction of the trend of `points` points.
qint32 TrendDirection(int points)
{
    // 240 points come from the direction Generate extended and 2,400 from the one Prepare
    // extended. Any new point count in the registrations must not exceed what its direction holds.
    return points > 240 ? Data->longerDirection : Data->longDirection;
}

void BM_TrendSeries_Orvanta(benchmark::State &state)
{
    const auto points = static_cast<qint32>(state.range(0));
    const qint32 direction = TrendDirection(points);
    for (auto _ : state) {
        // A failed read turns into an empty series, so the count below catches it together with a
        // direction that is too short.
        const TrendSeries s = ReadTrendSeries(Data->db, direction, points, points, true, false).ValueOr({});
        if (s.OverallCount != points)
            state.SkipWithError("the trend's direction has too few spectra");
        benchmark::DoNotOptimize(s.Overall.data());
    }
}

void BM_TrendSeries_PlainSqlite(benchmark::State &state)
{
    const auto points = static_cast<int>(state.range(0));
    const qint32 direction = TrendDirection(points);
    // The page cache of the program's connections (64 MB): 2,400 rows with
    // their spectra span more pages than SQLite's default cache holds.
    sqlite3_exec(Data->plain, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);
    sqlite3_stmt *select = nullptr;
    sqlite3_prepare_v2(Data->plain,
                       "SELECT DataID, MeasDate, TransDate, BaseLine, BC, TotalRMSD, TotalRMSV, TotalRMSA, TotalPeakD, "
                       "TotalPeakV, TotalPeakA FROM Data WHERE DirectionID = ? AND FlagByte = 0 AND UnitCode <= 8 "
                       "ORDER BY MeasDate DESC LIMIT ?",
                       -1, &select, nullptr);
    for (auto _ : state) {
        sqlite3_bind_int(select, 1, direction);
        sqlite3_bind_int(select, 2, points);
        // The same columns the trend reads: keys, dates, baseline flag, BC and the six totals.
        std::vector<std::array<double, 11>> read;
        // Reserving the full size keeps reallocations out of the figure.
        read.reserve(static_cast<size_t>(points));
        while (sqlite3_step(select) == SQLITE_ROW) {
            std::array<double, 11> p;
            // Every column is read as a double, keys included, and SQLite returns 0.0 for NULL.
            // That is enough here, as the values are only fetched and not used.
            for (int c = 0; c < 11; ++c)
                p[static_cast<size_t>(c)] = sqlite3_column_double(select, c);
            read.push_back(p);
        }
        sqlite3_reset(select);
        benchmark::DoNotOptimize(read.data());
    }
    sqlite3_finalize(select);
    // Puts SQLite's default cache size back, so that benchmarks running later on this connection
    // are not affected.
    sqlite3_exec(Data->plain, "PRAGMA cache_size=-2000", nullptr, nullptr, nullptr);
}

// One iteration reads the newest values of every direction of the machine, so the time is that of
// the whole machine. The item count gives the rate for single directions.
void BM_LatestValuesOfMachine_Orvanta(benchmark::State &state)
{
    for (auto _ : state) {
        for (qint32 direction : Data->machineDirections) {
            LatestValues v;
            ReadTrendValues(Data->db, direction, true, v);
            benchmark::DoNotOptimize(v.Overall.Value);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Data->machineDirections.size()));
}

// Collects the mean time of each benchmark for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (!run.error_occurred)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        // The base class still prints the usual table.
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

// Prints how many times the plain figure ours takes. Both benchmarks must be registered with the
// same time unit, because the stored times are in each one's own unit and only then cancel out.
void PrintRatio(const RatioReporter &r, const char *what, const std::string &ours, const std::string &plain, double goal)
{
    const auto a = r.times.find(ours);
    const auto b = r.times.find(plain);
    // A benchmark left out by a command-line filter has no entry, and its line is then simply not
    // printed.
    if (a == r.times.end() || b == r.times.end() || b->second <= 0)
        return;
    std::printf("%-44s %6.2fx plain SQLite (goal: within %.0fx)\n", what, a->second / b->second, goal);
}

// A time against a goal in milliseconds, with the ratio to the plain figure beside it.
void PrintTime(const RatioReporter &r, const char *what, const std::string &ours, const std::string &plain,
               double goalMs)
{
    const auto a = r.times.find(ours);
    const auto b = r.times.find(plain);
    // Only our own figure is required here. Without a plain one the time is printed and the ratio
    // left off.
    if (a == r.times.end())
        return;
    // Google Benchmark reports in each benchmark's own unit; these run in microseconds.
    const double ms = a->second / 1000.0;
    std::printf("%-44s %6.3f ms (goal: within %.0f ms)", what, ms, goalMs);
    if (b != r.times.end() && b->second > 0)
        std::printf("; %.2fx plain SQLite", a->second / b->second);
    std::printf("\n");
}

} // namespace

// 1,000 spectra of 3,200 lines (12.8 MB) in one transaction, and 10,000 (128 MB).
BENCHMARK(BM_WriteSpectra_Orvanta)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(10000)->Iterations(3);
// The fixed iteration count becomes part of the reported name, giving
// BM_WriteSpectra_PlainSqlite/1000/iterations:3. The names looked up in main have to change with
// it.
BENCHMARK(BM_WriteSpectra_PlainSqlite)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(10000)->Iterations(3);
BENCHMARK(BM_ReadSpectrumWithHeader_Orvanta)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadSpectrumBlob_PlainSqlite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeSpectrum3200)->Unit(benchmark::kMicrosecond);
// The microseconds are needed by PrintTime, which divides by 1,000 to get milliseconds.
BENCHMARK(BM_TrendSeries_Orvanta)->Unit(benchmark::kMicrosecond)->Arg(240)->Arg(2400);
BENCHMARK(BM_TrendSeries_PlainSqlite)->Unit(benchmark::kMicrosecond)->Arg(240)->Arg(2400);
BENCHMARK(BM_LatestValuesOfMachine_Orvanta)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Takes the library's own options out of argc and argv.
    benchmark::Initialize(&argc, argv);
    // Must succeed before any benchmark runs, since all of them use Data without checking it.
    if (!Prepare()) {
        std::fprintf(stderr, "The benchmark database could not be prepared.\n");
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    // The names must match the reported ones exactly, or the line is silently missing from the
    // summary.
    PrintRatio(reporter, "Store 1,000 spectra of 3,200 lines:", "BM_WriteSpectra_Orvanta/1000/iterations:3",
               "BM_WriteSpectra_PlainSqlite/1000/iterations:3", 2);
    PrintRatio(reporter, "Store 10,000 spectra of 3,200 lines:", "BM_WriteSpectra_Orvanta/10000/iterations:3",
               "BM_WriteSpectra_PlainSqlite/10000/iterations:3", 2);
    PrintRatio(reporter, "Open a 6,400-line spectrum with its header:", "BM_ReadSpectrumWithHeader_Orvanta",
               "BM_ReadSpectrumBlob_PlainSqlite", 4);
    PrintTime(reporter, "Trend series of 240 points:", "BM_TrendSeries_Orvanta/240", "BM_TrendSeries_PlainSqlite/240", 1);
    PrintTime(reporter, "Trend series of 2,400 points:", "BM_TrendSeries_Orvanta/2400", "BM_TrendSeries_PlainSqlite/2400",
              10);
    // The plain handle is a bare pointer that deleting Data would not close, so it is closed
    // first.
    sqlite3_close(Data->plain);
    Data->db.Close();
    delete Data;
    benchmark::Shutdown();
    return 0;
}
