// The Brisel upload's storing side: 1,000 measurement records (peaks and
// overall values) and their spectra of 1,600 lines, as the meter's replies
// give them, decoded (Proceed_GR, Proceed_GetSpectrum) and stored through
// BriselRecordStore, each record and each spectrum in a transaction of its
// own as the upload does; beside plain SQLite writing the same rows the same
// way (a Data row inserted with the peaks, then its spectrum put in), with
// the same commits. Database of 1,000 directions with 200,000 Data rows, then
// ten times both. Prints the best runs by the wall clock and by the thread's
// processor time and their ratios; asserts nothing about time. The database
// is made in $ORVANTA_BENCH_DIR and removed afterwards.

#include "bench/benchdatabase.h"
#include "bench/benchtiming.h"

#include "common/bytecodec.h"
#include "instruments/brisel/briselrecords.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QVariant>

#include <sqlite3.h>

#include <cstdio>
#include <vector>

namespace {

// Must be a multiple of ten: MakeHierarchy creates kDirections / 10 machines with ten directions
// each, so 1000 gives 100 machines.
constexpr int kDirections = 1000;
constexpr int kRecords = 1000;
// Held as qint16 because the spectrum reply carries the line count in a 16-bit field.
constexpr qint16 kLines = 1600;
constexpr qint32 kFirstSecond = 1400000000; // 2024, in seconds since 1980

// The hierarchy: one plant, 100 machines of one point with ten directions.
std::vector<qint32> MakeHierarchy(DbConnection &db)
{
    // An empty result is the failure signal: each failed insert returns {} and main stops on
    // directions.empty().
    std::vector<qint32> directions;
    QVariant plant;
    // Insert hands back the new row's key in its last argument, and that key becomes the PlantID,
    // MachineID or PointID of the rows below it. Parents therefore have to be inserted before
    // their children.
    if (!db.Insert(QStringLiteral("Plant"), {{QStringLiteral("Name"), QStringLiteral("Plant")}}, &plant))
        return {};
    for (int m = 0; m < kDirections / 10; ++m) {
        QVariant machine, point;
        if (!db.Insert(QStringLiteral("Machine"), {{QStringLiteral("PlantID"), plant},
                                                   {QStringLiteral("Name"), QStringLiteral("Pump %1").arg(m)},
                                                   {QStringLiteral("ValueRPM"), 25.0}},
                       &machine)
            || !db.Insert(QStringLiteral("Point"),
                          {{QStringLiteral("MachineID"), machine}, {QStringLiteral("Name"), QStringLiteral("DE")}},
                          &point))
            return {};
        for (int d = 0; d < 10; ++d) {
            QVariant direction;
            if (!db.Insert(QStringLiteral("Direction"),
                           {{QStringLiteral("PointID"), point}, {QStringLiteral("Name"), QStringLiteral("D%1").arg(d)}},
                           &direction))
                return {};
            directions.push_back(direction.toInt());
        }
    }
    return directions;
}

// The background rows: 100-line spectra, spread over the directions, dated
// before every replayed record.
bool FillBackground(const QString &path, const std::vector<qint32> &directions, int rows)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        return false;
    sqlite3_stmt *s = nullptr;
    // One transaction spans all the rows, so the fill pays for a single commit instead of up to
    // 2,000,000. Selecting from Direction supplies the PointID that belongs to the bound
    // DirectionID, so the caller passes direction keys only.
    bool ok = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db,
                              "INSERT INTO Data (DirectionID, PointID, MeasDate, TransDate, UnitCode, NoLines, "
                              "BandWidth, TotalRMSD, TotalRMSV, TotalRMSA, BaseLine, FlagByte, Specdata) "
                              "SELECT ?1, PointID, ?2, 46000, 2, 100, 1.25, 0.01, 2.0, 0.3, 0, 0, ?3 FROM Direction "
                              "WHERE DirectionID = ?1",
                              -1, &s, nullptr)
            == SQLITE_OK;
    const std::vector<float> lines(100, 0.5f);
    for (int r = 0; ok && r < rows; ++r) {
        // The rows go round the directions in turn: with 1,000 directions, row 1000 lands on the
        // first one again, which gives 200 rows each for 200,000 rows and 2,000 each for ten times
        // as many.
        sqlite3_bind_int(s, 1, directions[size_t(r) % directions.size()]);
        sqlite3_bind_double(s, 2, 40000.0 + r * 0.01);
        // SQLITE_STATIC makes SQLite read the vector in place, so `lines` must stay alive and
        // unchanged until the last step; it is declared outside the loop for that.
        sqlite3_bind_blob(s, 3, lines.data(), int(lines.size() * sizeof(float)), SQLITE_STATIC);
        ok = sqlite3_step(s) == SQLITE_DONE;
        // The statement has to be reset before the next round can bind new values to it.
        sqlite3_reset(s);
    }
    // Finalised before the close, because sqlite3_close refuses a connection that still has
    // statements. After a failed step the COMMIT is skipped and closing the connection rolls the
    // whole fill back.
    sqlite3_finalize(s);
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// The meter's replies of one record: its values and peaks (command 21) and
// its spectrum (command 37).
struct Replies
{
    QByteArray Measurement;
    QByteArray Spectrum;
};

// Builds one batch of kRecords reply pairs, timed a minute apart from `firstSecond`. Both replies
// of a pair carry the same direction and time, which ties the spectrum to its measurement.
std::vector<Replies> MakeReplies(const std::vector<qint32> &directions, qint32 firstSecond)
{
    std::vector<Replies> replies;
    for (int i = 0; i < kRecords; ++i) {
        const qint32 direction = directions[size_t(i) % directions.size()];
        const qint32 time = firstSecond + i * 60;
        // The fields add up to the size: 8 bytes of header with the direction at offset 4, five
        // floats from 8, the time at 28, two bytes, then ten amplitudes and ten frequencies from
        // 34, ending at 114. PlainWriter::Write reads by these offsets, so a change of layout must
        // be made there too.
        QByteArray m(114, '\0');
        // The Put functions write at the shared BufferCursor and move it on, so it has to go back
        // to 0 before each new buffer is filled.
        BufferCursor = 0;
        PutByte(1, m);
        PutByte(1, m); // vibration
        PutInt16(0, m);
        PutInt32(direction, m);
        for (float v : {0.3f, 2.5f, 12.0f, 0.0f, 0.0f})
            PutSingle(v, m);
        PutInt32(time, m);
        PutByte(1, m); // mm/s rms
        PutByte(0x1a, m);
        for (int k = 0; k < 10; ++k)
            PutSingle(0.1f * float(10 - k), m);
        for (int k = 0; k < 10; ++k)
            PutSingle(25.0f * float(k + 1), m);
        // A header of 20 bytes, then two bytes per line: 20 + 2 * 1600 = 3220 bytes.
        QByteArray s(20 + 2 * kLines, '\0');
        BufferCursor = 0;
        PutByte(1, s);
        PutByte(0x1a, s);
        PutInt32(direction, s);
        PutInt32(time, s);
        PutInt16(kLines, s);
        PutSingle(1000.0f, s);
        // The factor that turns the 16-bit line values into amplitudes; PlainWriter::Write applies
        // the same 0.5, so a raw 370 becomes 185.
        PutSingle(0.5f, s);
        for (int k = 0; k < kLines; ++k)
            PutInt16(qint16((k * 37 + i) % 4000), s);
        replies.push_back({m, s});
    }
    return replies;
}

// The program's work: decoding and storing every record, then its spectrum.
qint32 Replay(DbConnection &db, const std::vector<Replies> &replies, double transDate)
{
    // The store is constructed within the timed run, so its set-up counts as part of the program's
    // work, whereas PlainWriter prepares its statements in Open, before the timing.
    BriselRecordStore store(db, transDate);
    qint32 stored = 0;
    for (const Replies &r : replies) {
        const DecodeResult<BriselMeasurement> m = Proceed_GR(qint32(r.Measurement.size()), r.Measurement);
        // The empty check has to come first, as at(0) needs a record. Where the measurement is not
        // written, its spectrum is skipped, so `stored` counts only records whose two writes both
        // succeeded.
        if (m.Records.isEmpty() || !store.StoreMeasurement(m.Records.at(0)).IsWritten())
            continue;
        const DecodeResult<BriselSpectrum> s = Proceed_GetSpectrum(qint32(r.Spectrum.size()), r.Spectrum);
        if (!s.Records.isEmpty() && store.StoreSpectrum(s.Records.at(0)).IsWritten())
            ++stored;
    }
    return stored;
}

// Plain SQLite: the same rows written the same way, each write committed.
struct PlainWriter
{
    // The null defaults let the destructor run after an Open that stopped halfway: SQLite accepts
    // null for both finalize and close.
    sqlite3 *db = nullptr;
    sqlite3_stmt *insert = nullptr;
    sqlite3_stmt *update = nullptr;

    // The insert stores the 20 peak floats as the row's Specdata, hence its NoLines of 20; the
    // update later replaces them with the real spectrum, its line count and its band width.
    bool Open(const QString &path)
    {
        return sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK
            && sqlite3_prepare_v2(db,
                                  "INSERT INTO Data (DirectionID, PointID, MeasDate, TransDate, UnitCode, NoLines, "
                                  "BandWidth, TotalRMSD, TotalRMSV, TotalRMSA, TotalPeakD, TotalPeakV, TotalPeakA, BC, "
                                  "BaseLine, FlagByte, InstrumentType, JX_FreqRange, JX_BCFreqFilter, Specdata) "
                                  "SELECT ?1, PointID, ?2, 46000, 0, 20, 1, 0.012, 2.5, 0.3, 0.017, 3.5, 0.42, -1, 0, "
                                  "0, 1, 1000, 1000, ?3 FROM Direction WHERE DirectionID = ?1",
                                  -1, &insert, nullptr)
                == SQLITE_OK
            && sqlite3_prepare_v2(db, "UPDATE Data SET Specdata = ?1, NoLines = ?2, BandWidth = ?3 WHERE DataID = ?4",
                                  -1, &update, nullptr)
                == SQLITE_OK;
    }
    ~PlainWriter()
    {
        sqlite3_finalize(insert);
        sqlite3_finalize(update);
        sqlite3_close(db);
    }
    qint32 Write(const std::vector<Replies> &replies)
    {
        qint32 stored = 0;
        std::vector<float> lines(kLines);
        for (const Replies &r : replies) {
            const qint32 direction = GetInt32(r.Measurement, 4);
            const double date = SecondsToDate(GetInt32(r.Measurement, 28));
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
            sqlite3_bind_int(insert, 1, direction);
            sqlite3_bind_double(insert, 2, date);
            // The 80 bytes from offset 34 are the ten amplitudes and ten frequencies, bound
            // straight from the reply without decoding.
            sqlite3_bind_blob(insert, 3, r.Measurement.constData() + 34, 80, SQLITE_STATIC);
            const bool inserted = sqlite3_step(insert) == SQLITE_DONE;
            sqlite3_reset(insert);
            // Read before another insert on this connection can replace it. The update uses it as
            // the DataID, so this relies on DataID being the table's rowid.
            const sqlite3_int64 row = sqlite3_last_insert_rowid(db);
            // Committed even when the insert failed, so that the next BEGIN does not meet an open
            // transaction.
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            if (!inserted)
                continue;
            for (int k = 0; k < kLines; ++k)
                lines[size_t(k)] = float(GetInt16(r.Spectrum, 20 + 2 * k)) * 0.5f;
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
            sqlite3_bind_blob(update, 1, lines.data(), int(lines.size() * sizeof(float)), SQLITE_STATIC);
            sqlite3_bind_int(update, 2, kLines);
            // The reply's range divided by its lines: 1000 / 1600 = 0.625 per line.
            sqlite3_bind_double(update, 3, 1000.0 / kLines);
            sqlite3_bind_int64(update, 4, row);
            const bool updated = sqlite3_step(update) == SQLITE_DONE;
            sqlite3_reset(update);
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            stored += updated ? 1 : 0;
        }
        return stored;
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString folder = BenchFolder() + QStringLiteral("/briselupload");
    for (const int scale : {1, 10}) {
        // Each scale starts from an empty folder, which also lets the rename below succeed, since
        // QFile::rename does not overwrite an existing file.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const QString path = folder + QStringLiteral("/brisel.ov3");
        const int rows = 200000 * scale;
        std::fprintf(stderr, "Generating %d Data rows...\n", rows);
        std::vector<qint32> directions;
        {
            DbConnection db;
            if (!CreateBenchDatabase(BenchBuildingPath(path), db)) {
                std::fprintf(stderr, "The database could not be made in %s.\n", qPrintable(folder));
                return 1;
            }
            directions = MakeHierarchy(db);
            // This connection is closed before FillBackground opens the same file with plain
            // SQLite and before the file is renamed.
            db.Close();
        }
        if (directions.empty() || !FillBackground(BenchBuildingPath(path), directions, rows)
            || !QFile::rename(BenchBuildingPath(path), path)) {
            std::fprintf(stderr, "The database could not be filled.\n");
            return 1;
        }
        DbConnection db;
        // A second connection to the same file. The two take turns: the replay runs finish before
        // the plain runs begin, and the plain writer commits after each write.
        PlainWriter plain;
        if (!db.OpenSqlite(path) || !plain.Open(path)) {
            std::fprintf(stderr, "The database could not be opened.\n");
            return 1;
        }
        // Each run writes records of its own times, so every run adds its rows.
        const int runs = 5;
        // Built before the timing starts, so that making the replies is not measured. Batches lie
        // 60,000 seconds apart and each spans 59,940, so no two records share a time.
        std::vector<std::vector<Replies>> batches;
        for (int b = 0; b < 2 * runs; ++b)
            batches.push_back(MakeReplies(directions, kFirstSecond + b * kRecords * 60));
        int run = 0;
        qint32 stored = 0, plainStored = 0;
        // The replay takes the even batches 0, 2, 4, 6 and 8. `stored` keeps the count of the last
        // run, 1000 when all went well.
        const BenchTimes work = BestTimes(runs, [&] { stored = Replay(db, batches[size_t(2 * run++)], 46000.0); });
        // Back to 0 for the odd batches 1, 3, 5, 7 and 9; carrying on from 5 would index batch 11
        // of 10.
        run = 0;
        const BenchTimes bare = BestTimes(runs, [&] { plainStored = plain.Write(batches[size_t(2 * run++ + 1)]); });
        std::printf("%dx: %d Data rows before, %d records of %d lines stored (plain: %d)\n", scale, rows, stored,
                    int(kLines), plainStored);
        // A ratio above 1 means that the program took longer than plain SQLite.
        std::printf("  replay %.1f ms wall, %.1f ms processor; plain SQLite %.1f ms wall, %.1f ms processor; "
                    "ratio %.2f wall, %.2f processor\n",
                    work.WallMs, work.CpuMs, bare.WallMs, bare.CpuMs, work.WallMs / bare.WallMs,
                    work.CpuMs / bare.CpuMs);
        // Flushed so that the first scale's figures show before the long generation of the second,
        // even when the output goes to a file or pipe.
        std::fflush(stdout);
        db.Close();
    }
    QDir(folder).removeRecursively();
    return 0;
}
