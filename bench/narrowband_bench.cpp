// Narrow bands: the band trend of one direction over 640 spectra of 12,800
// lines (GetBandTrend) beside plain SQLite reading and decoding of the same
// blobs; and the copy of 32 band slots to the other two directions of each of
// 40 three-direction points (SaveNarrowBands, one transaction a point) beside
// plain SQLite updates of the same rows, one transaction a point.
#include "benchdatabase.h"
#include "benchtiming.h"

#include "database/measurementwriters.h"
#include "database/narrowband.h"
#include "spectrum/bandtrend.h"

#include <QCoreApplication>
#include <QtEndian>

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// One pass over the trend data decodes 640 x 12,800 four-byte floats, about 33 MB, so reading and
// decoding outweigh the fixed cost of a query. The copy touches two of the three directions at
// each of the 40 points, which makes 80 directions a pass.
constexpr int Spectra = 640;
constexpr int Lines = 12800;
constexpr int Points = 40;

QByteArray Blob(int k)
{
    QByteArray blob(Lines * 4, '\0');
    for (int j = 0; j < Lines; ++j)
        qToLittleEndian(0.2f + 0.1f * float(std::sin(j * 0.37 + k)) + (j % 800 == 0 ? 3.0f : 0.0f),
                        blob.data() + j * 4);
    return blob;
}

// One direction with the spectra, and 40 points of three directions.
bool MakeDatabase(const QString &path, qint32 &trendDirection, std::vector<std::vector<qint32>> &points)
{
    DbConnection db;
    if (!CreateBenchDatabase(path, db))
        return false;
    QVariant plant, machine;
    if (!db.Insert(QStringLiteral("Plant"), {{QStringLiteral("Name"), QStringLiteral("Plant")}}, &plant) ||
        !db.Insert(QStringLiteral("Machine"),
                   {{QStringLiteral("PlantID"), plant}, {QStringLiteral("Name"), QStringLiteral("Pump")},
                    {QStringLiteral("ValueRPM"), 25.0}},
                   &machine))
        return false;
    // Each point gets its directions in the order H, V, A, and that order matters later: index 0
    // counts as the source of a copy, indexes 1 and 2 as its targets.
    for (int p = 0; p < Points; ++p) {
        QVariant point;
        if (!db.Insert(QStringLiteral("Point"),
                       {{QStringLiteral("MachineID"), machine}, {QStringLiteral("Name"), QStringLiteral("P%1").arg(p)}},
                       &point))
            return false;
        std::vector<qint32> directions;
        for (const char *name : {"H", "V", "A"}) {
            QVariant dir;
            if (!db.Insert(QStringLiteral("Direction"),
                           {{QStringLiteral("PointID"), point},
                            {QStringLiteral("Name"), QLatin1String(name)},
                            {QStringLiteral("AlarmUnit"), 1}},
                           &dir))
                return false;
            directions.push_back(dir.toInt());
        }
        points.push_back(directions);
    }
    // Only the first direction of the first point receives spectra; the other directions serve the
    // copy alone.
    trendDirection = points.front().front();
    // One transaction encloses all 640 saves, so the rows are not committed one at a time.
    db.BeginTransaction();
    for (int k = 0; k < Spectra; ++k) {
        MeasurementRecord r;
        // Each spectrum gets its own day, 45000 to 45639, so sorting by MeasDate is unambiguous.
        r.MeasDate = 45000 + k;
        r.TransDate = r.MeasDate;
        // Must stay at 8 or below, or the plain query in PlainTrendMs would skip these rows.
        r.UnitCode = 2;
        r.NoLines = Lines;
        r.BandWidth = 0.125f;
        r.MeasSpeed = 25;
        r.TotalRMSD = 0.01f;
        r.TotalRMSV = 1;
        r.TotalRMSA = 0.2f;
        r.SpecData = Blob(k);
        if (!SaveSpectrumData(db, trendDirection, r).IsWritten())
            return false;
    }
    db.Commit();
    // The connection has to be closed before main renames the file.
    db.Close();
    return true;
}

// Times the reference for the band trend: first the keys of the matching rows, newest first, then
// each blob fetched by its key and decoded in full. Both statements are prepared before the clock
// starts and reused by every run, so only binding, stepping and decoding are measured.
double PlainTrendMs(sqlite3 *plain, qint32 direction)
{
    sqlite3_stmt *keys = nullptr, *blob = nullptr;
    sqlite3_prepare_v2(plain,
                       "SELECT DataID, MeasDate, TransDate, BaseLine, MeasSpeed, SavedSpeed FROM Data WHERE "
                       "DirectionID = ? AND FlagByte = 0 AND UnitCode <= 8 ORDER BY MeasDate DESC",
                       -1, &keys, nullptr);
    sqlite3_prepare_v2(plain, "SELECT BandWidth, NoLines, SpecData FROM Data WHERE DataID = ?", -1, &blob, nullptr);
    const double ms = BestOfFiveMs([&] {
        sqlite3_bind_int(keys, 1, direction);
        std::vector<int> ids;
        while (sqlite3_step(keys) == SQLITE_ROW)
            ids.push_back(sqlite3_column_int(keys, 0));
        // The reset ends the read but keeps the compiled statement for the next run.
        sqlite3_reset(keys);
        double sum = 0;
        for (int id : ids) {
            sqlite3_bind_int(blob, 1, id);
            if (sqlite3_step(blob) == SQLITE_ROW) {
                // SQLite owns this memory and it is valid only until the statement is stepped or
                // reset, so decoding has to finish before the reset below.
                const char *data = static_cast<const char *>(sqlite3_column_blob(blob, 2));
                const int size = sqlite3_column_bytes(blob, 2);
                std::vector<float> lines(size_t(size) / 4);
                for (size_t j = 0; j < lines.size(); ++j)
                    lines[j] = qFromLittleEndian<float>(data + 4 * j);
                sum += lines[400];
            }
            sqlite3_reset(blob);
        }
        if (ids.size() != size_t(Spectra) || sum == 0)
            std::fprintf(stderr, "plain read found %zu spectra\n", ids.size());
    });
    sqlite3_finalize(keys);
    sqlite3_finalize(blob);
    return ms;
}

// The definitions written by both sides of the copy comparison. Slot i differs by its name and its
// multiple, i + 1; fields not set here keep their defaults.
NarrowBandSlots Slots()
{
    NarrowBandSlots s;
    for (int i = 0; i < BandSlotCount; ++i) {
        s[size_t(i)].BandName = QStringLiteral("Band %1").arg(i);
        s[size_t(i)].Multiply = float(i + 1);
        s[size_t(i)].Gap = 1;
        s[size_t(i)].SpeedCalcID = 1;
        s[size_t(i)].SpeedTypeID = 1;
        s[size_t(i)].BandEnable = true;
    }
    return s;
}

// Times the reference for the copy. It only updates rows and never inserts, so the NarrowBand rows
// of the target directions must exist beforehand; main sees to that with an untimed
// SaveNarrowBands pass.
double PlainCopyMs(sqlite3 *plain, const std::vector<std::vector<qint32>> &points)
{
    sqlite3_stmt *keys = nullptr, *update = nullptr;
    sqlite3_prepare_v2(plain, "SELECT ID FROM NarrowBand WHERE DirectionID = ? ORDER BY ID", -1, &keys, nullptr);
    sqlite3_prepare_v2(plain,
                       "UPDATE NarrowBand SET DirectionID = ?, BandName = ?, Multiply = ?, Gap = ?, Warning = ?, "
                       "Danger = ?, SpeedCalcID = ?, SpeedTypeID = ?, BandEnable = ? WHERE ID = ?",
                       -1, &update, nullptr);
    const NarrowBandSlots s = Slots();
    const double ms = BestOfFiveMs([&] {
        for (const auto &directions : points) {
            sqlite3_exec(plain, "BEGIN", nullptr, nullptr, nullptr);
            // Starts at 1 because index 0 is the source direction, which a copy leaves alone.
            for (size_t d = 1; d < directions.size(); ++d) {
                sqlite3_bind_int(keys, 1, directions[d]);
                int slot = 0;
                // The keys are collected and the SELECT is reset before the first UPDATE, so no
                // row changes under an open cursor on the same table.
                std::vector<int> ids;
                while (sqlite3_step(keys) == SQLITE_ROW)
                    ids.push_back(sqlite3_column_int(keys, 0));
                sqlite3_reset(keys);
                for (int id : ids) {
                    // The rows come in ID order, so the n-th row takes slot n. A direction may
                    // therefore hold at most BandSlotCount rows.
                    const NarrowBandDefinition &b = s[size_t(slot++)];
                    const QByteArray name = b.BandName.toUtf8();
                    sqlite3_bind_int(update, 1, directions[d]);
                    // SQLITE_TRANSIENT makes SQLite copy the text, so the binding does not depend
                    // on the lifetime of the local byte array.
                    sqlite3_bind_text(update, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
                    sqlite3_bind_double(update, 3, b.Multiply);
                    sqlite3_bind_double(update, 4, b.Gap);
                    sqlite3_bind_double(update, 5, b.Warning);
                    sqlite3_bind_double(update, 6, b.Danger);
                    sqlite3_bind_int(update, 7, b.SpeedCalcID);
                    sqlite3_bind_int(update, 8, b.SpeedTypeID);
                    // An enabled band is stored as -1, not 1.
                    sqlite3_bind_int(update, 9, b.BandEnable ? -1 : 0);
                    sqlite3_bind_int(update, 10, id);
                    sqlite3_step(update);
                    sqlite3_reset(update);
                }
            }
            sqlite3_exec(plain, "COMMIT", nullptr, nullptr, nullptr);
        }
    });
    sqlite3_finalize(keys);
    sqlite3_finalize(update);
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString path = BenchFolder() + QStringLiteral("/narrowband.ov3");
    QDir().mkpath(BenchFolder());
    qint32 direction = 0;
    std::vector<std::vector<qint32>> points;
    std::fprintf(stderr, "Generating the benchmark database...\n");
    if (!MakeDatabase(BenchBuildingPath(path), direction, points)) {
        std::fprintf(stderr, "could not build the benchmark database\n");
        return 1;
    }
    // QFile::rename does not overwrite, so a file left by an earlier run has to go first. The new
    // file takes the final name only after it was built completely.
    QFile::remove(path);
    QFile::rename(BenchBuildingPath(path), path);
    DbConnection db;
    if (!db.OpenSqlite(path))
        return 1;

    BandTrendRequest request;
    request.DirectionID = direction;
    // With 0 the trend is expected to cover all spectra; the count check in the timed block
    // reports any other result.
    request.Limit = 0;
    request.Band.Freq = 100;
    request.Band.Gap = 2;
    request.Band.Multiply = 4;
    request.Band.CalcType = 0;
    request.Band.DefectNo = 1;
    const double trendMs = BestOfFiveMs([&] {
        BandTrend trend;
        if (!GetBandTrend(db, request, trend) || trend.Count != Spectra)
            std::fprintf(stderr, "the band trend read %d spectra\n", trend.Count);
    });

    // The rows exist before the copies are timed: both sides overwrite them.
    for (const auto &directions : points)
        SaveNarrowBands(db, {directions[1], directions[2]}, Slots());
    const double copyMs = BestOfFiveMs([&] {
        for (const auto &directions : points)
            if (!SaveNarrowBands(db, {directions[1], directions[2]}, Slots()))
                std::fprintf(stderr, "a copy failed\n");
    });
    // Closed before the plain connection opens the file for writing, so the two never compete for
    // a lock.
    db.Close();

    sqlite3 *plain = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &plain, SQLITE_OPEN_READWRITE, nullptr);
    const double plainTrendMs = PlainTrendMs(plain, direction);
    const double plainCopyMs = PlainCopyMs(plain, points);
    sqlite3_close(plain);

    // The ratios divide the program's time by the plain time, so 2.00 x means twice as long as
    // plain SQLite.
    std::printf("Band trend over %d spectra of %d lines: %8.2f ms; plain reading and decoding %8.2f ms (%.2f x)\n",
                Spectra, Lines, trendMs, plainTrendMs, trendMs / plainTrendMs);
    std::printf("Copy to all directions on %d points:     %8.2f ms; plain SQLite updates  %8.2f ms (%.2f x)\n", Points,
                copyMs, plainCopyMs, copyMs / plainCopyMs);
    return 0;
}
