// Automatic diagnosis: the runs of a full report (last and baseline
// measurements, DiagnoseMachine) over a machine of 20 directions whose spectra
// have 12,800 lines, beside plain SQLite reading and decoding of the same 40
// spectra once each.
#include "benchdatabase.h"
#include "benchtiming.h"

#include "alarms/diagnosis/diagnosisrun.h"
#include "database/measurementwriters.h"

#include <QCoreApplication>
#include <QtEndian>

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// With two directions per point and two measurements per direction this gives 20 directions and 40
// spectra; main derives its expected counts from it.
constexpr int Points = 10;
constexpr int Lines = 12800;
constexpr int Runs = 9;

// One spectrum as little-endian floats, 12800 * 4 = 51,200 bytes, the form PlainReadTimes decodes.
// `k` shifts the phase of the sine, so that the spectra differ from one another.
QByteArray Blob(int k)
{
    QByteArray blob(Lines * 4, '\0');
    for (int j = 0; j < Lines; ++j) {
        // The floor swings between 0.03 and 0.07, so the 64 raised lines stand out clearly at
        // about 2.
        float v = 0.05f + 0.02f * float(std::sin(j * 0.37 + k));
        if (j % 198 == 197) // lines at multiples of 24.75 Hz (0.125 Hz spacing)
            v += 2.0f;
        qToLittleEndian(v, blob.data() + j * 4);
    }
    return blob;
}

// Fills a new file at `path` and returns the machine's key through `machineId`. Any failed write
// returns before the Commit and gives false, on which main stops.
bool MakeDatabase(const QString &path, qint32 &machineId)
{
    DbConnection db;
    if (!CreateBenchDatabase(path, db))
        return false;
    QVariant plant, machine;
    if (!db.Insert(QStringLiteral("Plant"), {{QStringLiteral("Name"), QStringLiteral("Plant")}}, &plant)
        || !db.Insert(QStringLiteral("Machine"),
                      {{QStringLiteral("PlantID"), plant},
                       {QStringLiteral("Name"), QStringLiteral("Pump")},
                       {QStringLiteral("ValueRPM"), 25.0},
                       {QStringLiteral("ValueRPMs"), 1.0},
                       {QStringLiteral("ValueLF"), 50.0},
                       {QStringLiteral("NosOfPole"), 4},
                       {QStringLiteral("NosOfBars"), 28},
                       {QStringLiteral("BeltInCoef"), 2}},
                      &machine))
        return false;
    machineId = machine.toInt();
    // Groups the points, directions, 40 spectra and the baseline mark into one commit, instead of
    // paying for one per row.
    db.BeginTransaction();
    // Runs on across all points and directions, so the spectra get the numbers 0 to 39.
    int k = 0;
    for (int p = 0; p < Points; ++p) {
        QVariant point;
        // Speed, pole, bar, belt and bearing values are filled in on the machine and its points so
        // that the diagnosis has such data to work with; the second bearing gets only two of the
        // four coefficients.
        if (!db.Insert(QStringLiteral("Point"),
                       {{QStringLiteral("MachineID"), machine},
                        {QStringLiteral("Name"), QStringLiteral("P%1").arg(p)},
                        {QStringLiteral("PointSpeedCoef"), 1.0},
                        {QStringLiteral("BearType1"), QStringLiteral("6205")},
                        {QStringLiteral("CoefBPFI1"), 5.42},
                        {QStringLiteral("CoefBPFO1"), 3.58},
                        {QStringLiteral("CoefBSF1"), 2.36},
                        {QStringLiteral("CoefFTF1"), 0.4},
                        {QStringLiteral("BearType2"), QStringLiteral("6306")},
                        {QStringLiteral("CoefBPFI2"), 4.95},
                        {QStringLiteral("CoefBPFO2"), 3.05}},
                       &point))
            return false;
        for (const char *name : {"H", "V"}) {
            QVariant dir;
            if (!db.Insert(QStringLiteral("Direction"),
                           {{QStringLiteral("PointID"), point}, {QStringLiteral("Name"), QLatin1String(name)},
                            {QStringLiteral("AlarmUnit"), 1}, {QStringLiteral("AlarmAverage"), 50},
                            {QStringLiteral("OverallW"), 4.5}, {QStringLiteral("OverallD"), 7.1}},
                           &dir))
                return false;
            for (int m = 0; m < 2; ++m) {
                MeasurementRecord r;
                // The first measurement is dated 45000 with a velocity overall of 2, the second
                // 45030 with 3. The later one is thus the direction's last measurement, and the
                // UPDATE below finds the earlier one by its date.
                r.MeasDate = 45000 + 30 * m;
                r.TransDate = r.MeasDate;
                r.UnitCode = 2;
                r.NoLines = Lines;
                r.BandWidth = 0.125f;
                r.TotalRMSD = 0.01f;
                r.TotalRMSV = 2 + m;
                r.TotalRMSA = 0.2f;
                r.SpecData = Blob(k++);
                if (!SaveSpectrumData(db, dir.toInt(), r).IsWritten())
                    return false;
            }
        }
    }
    // The older spectrum of each direction is its baseline.
    if (!db.Execute(QStringLiteral("UPDATE Data SET BaseLine = 255 WHERE MeasDate = 45000")))
        return false;
    db.Commit();
    db.Close();
    return true;
}

// Discards the lines that DiagnoseMachine reports, so that showing or storing them adds nothing to
// the measured time.
struct Sink : DiagnosisProgress
{
    void AppendLine(const QString &) override {}
};

// Reads on a connection the caller opens and closes; only the statement belongs to this function,
// and it is prepared once, outside the timing.
BenchTimes PlainReadTimes(sqlite3 *plain, int expected)
{
    sqlite3_stmt *blob = nullptr;
    sqlite3_prepare_v2(plain, "SELECT BandWidth, NoLines, SpecData FROM Data ORDER BY DataID", -1, &blob, nullptr);
    const BenchTimes times = BestTimes(Runs, [&] {
        int count = 0;
        double sum = 0;
        while (sqlite3_step(blob) == SQLITE_ROW) {
            // The pointer stays valid only until the next step or reset, so the row is decoded
            // before the loop moves on.
            const char *data = static_cast<const char *>(sqlite3_column_blob(blob, 2));
            const int size = sqlite3_column_bytes(blob, 2);
            std::vector<float> lines(size_t(size) / 4);
            for (size_t j = 0; j < lines.size(); ++j)
                lines[j] = qFromLittleEndian<float>(data + 4 * j);
            sum += lines[400];
            ++count;
        }
        // Rewinds the statement, so that the next run starts again at the first row.
        sqlite3_reset(blob);
        if (count != expected || sum == 0)
            std::fprintf(stderr, "plain read found %d spectra\n", count);
    });
    sqlite3_finalize(blob);
    return times;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString path = BenchFolder() + QStringLiteral("/diagnosis.ov3");
    QDir().mkpath(BenchFolder());
    qint32 machine = 0;
    std::fprintf(stderr, "Generating the benchmark database...\n");
    if (!MakeDatabase(BenchBuildingPath(path), machine)) {
        std::fprintf(stderr, "could not build the benchmark database\n");
        return 1;
    }
    // QFile::rename does not replace an existing file, so the database of an earlier run has to go
    // first.
    QFile::remove(path);
    QFile::rename(BenchBuildingPath(path), path);
    DbConnection db;
    if (!db.OpenSqlite(path))
        return 1;
    // Each run starts with empty results but keeps the connection, so the best of nine is likely
    // to be a run with the file already cached.
    const BenchTimes run = BestTimes(Runs, [&] {
        Sink sink;
        DiagnosisResults last, baseline;
        // The size check expects one result per direction, 2 * 10 = 20, so that a run which
        // skipped directions does not pass unnoticed as a fast one.
        if (!DiagnoseMachine(db, machine, last, sink, DataChoice::Last)
            || !DiagnoseMachine(db, machine, baseline, sink, DataChoice::Baseline) || last.size() != 2 * Points)
            std::fprintf(stderr, "a diagnosis run failed\n");
    });
    db.Close();

    sqlite3 *plain = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &plain, SQLITE_OPEN_READONLY, nullptr);
    // 4 * Points is 10 points by two directions by two measurements, the 40 spectra of the whole
    // Data table.
    const BenchTimes plainRead = PlainReadTimes(plain, 4 * Points);
    sqlite3_close(plain);

    // The two sides differ in work: the program also diagnoses, while plain SQLite only reads and
    // decodes, so the ratio shows the cost of the diagnosis on top of the bare reading.
    std::printf("Diagnosis of %d directions, last and baseline, %d lines: %8.2f ms; plain reading and decoding of "
                "the %d spectra %8.2f ms (%.2f x)\n",
                2 * Points, Lines, run.WallMs, 4 * Points, plainRead.WallMs, run.WallMs / plainRead.WallMs);
    std::printf("The same in processor time of the thread: %8.2f ms against %8.2f ms (%.2f x)\n", run.CpuMs,
                plainRead.CpuMs, run.CpuMs / plainRead.CpuMs);
    return 0;
}
