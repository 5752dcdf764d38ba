// Copying a machine with all its measurements into another database: one
// machine of 30 directions, each with a given number of spectra of 3,200
// lines, through CopyMachineToDatabase, beside plain SQLite reading the same
// spectrum rows and writing them with one prepared insert in one transaction,
// into a fresh destination in the same run. Prints both times and their
// ratio for 20 and 200 spectra a direction (ORVANTA_BENCH_SPECTRA overrides
// the larger count); asserts nothing about time.

#include "bench/benchdatabase.h"
#include "database/hierarchyedit.h"
#include "database/machinecopy.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace {

// Builds one source database per spectra count, then times two ways of moving its rows over three
// rounds and keeps the fastest time of each. RunOnce has MakeSource write the source, and before
// each timed copy MakeDestination replaces the destination file, so neither way meets rows left by
// the other. Making the databases stays outside the timers. A step that reports false ends the
// rounds, suppresses the result line and turns the exit code to 1.
constexpr int kPoints = 10;
constexpr int kDirectionsPerPoint = 3;
// Each line takes four bytes in SpecData, so a spectrum is 12,800 bytes: 20 a direction make 600
// rows and about 7.7 MB, 200 make 6,000 rows and about 77 MB.
constexpr int kLines = 3200;

// A source database of one machine; false when it could not be made.
bool MakeSource(const QString &path, int spectraPerDirection, qint32 &machine)
{
    DbConnection db;
    if (!CreateBenchDatabase(BenchBuildingPath(path), db))
        return false;
    qint32 plant = 0;
    if (!AddPlant(db, QStringLiteral("Plant"), plant) || !AddMachine(db, plant, QStringLiteral("Pump"), machine))
        return false;
    QByteArray blob(kLines * 4, '\0');
    // Fills the blob with 0, 7, 14 and so on, wrapping at 256, so that it is not one repeated
    // byte.
    for (int i = 0; i < blob.size(); ++i)
        blob[i] = static_cast<char>(i * 7);
    // One transaction spans all the points, directions and spectra; without it SQLite would commit
    // every insert by itself.
    db.BeginTransaction();
    for (int p = 0; p < kPoints; ++p) {
        qint32 point = 0;
        if (!AddPoint(db, machine, QStringLiteral("P%1").arg(p), point, 0))
            return false;
        for (int d = 0; d < kDirectionsPerPoint; ++d) {
            qint32 direction = 0;
            if (!AddDirection(db, point, QStringLiteral("D%1").arg(d), QString(), QString(), 0, direction))
                return false;
            for (int s = 0; s < spectraPerDirection; ++s) {
                // Within a direction each MeasDate is one higher than the last, while TotalRMSV
                // cycles through 1.5 to 8.5 exclusive: s = 9 gives 45009 and 3.5.
                if (!db.Insert(QStringLiteral("Data"), {{QStringLiteral("DirectionID"), direction},
                                                         {QStringLiteral("MeasDate"), 45000.0 + s},
                                                         {QStringLiteral("NoLines"), kLines},
                                                         {QStringLiteral("TotalRMSV"), 1.5 + s % 7},
                                                         {QStringLiteral("SpecData"), blob}}))
                    return false;
            }
        }
    }
    db.Commit();
    return FinishBenchDatabase(db, path);
}

// A fresh destination with one plant.
bool MakeDestination(const QString &path, DbConnection &db, qint32 &plant)
{
    // The result is ignored on purpose of the first run, when there is no file to remove and the
    // call returns false.
    QFile::remove(path);
    if (!CreateAccessDatabase(path))
        return false;
    UpgradeAccessSchema(path);
    return db.OpenSqlite(path) && AddPlant(db, QStringLiteral("Other"), plant);
}

// The plain work: every spectrum row of the source read and inserted with
// one prepared statement in one transaction.
bool PlainCopy(const QString &source, const QString &destination)
{
    sqlite3 *in = nullptr, *out = nullptr;
    sqlite3_open(QFile::encodeName(source).constData(), &in);
    sqlite3_open(QFile::encodeName(destination).constData(), &out);
    sqlite3_stmt *read = nullptr, *write = nullptr;
    sqlite3_prepare_v2(in, "SELECT * FROM Data", -1, &read, nullptr);
    // Taking the columns from the statement keeps the insert in step with the table when the
    // schema gains a column.
    const int columns = sqlite3_column_count(read);
    QByteArray names, marks;
    // Column 0 is left out, so the destination assigns it itself. With four columns, names holds
    // columns 1 to 3 and marks is "?,?,?".
    for (int c = 1; c < columns; ++c) {
        names += QByteArray(c > 1 ? "," : "") + '"' + sqlite3_column_name(read, c) + '"';
        marks += c > 1 ? ",?" : "?";
    }
    const QByteArray sql = "INSERT INTO Data (" + names + ") VALUES (" + marks + ")";
    bool ok = sqlite3_prepare_v2(out, sql.constData(), -1, &write, nullptr) == SQLITE_OK;
    sqlite3_exec(out, "BEGIN", nullptr, nullptr, nullptr);
    while (ok && sqlite3_step(read) == SQLITE_ROW) {
        // Result columns count from 0 and parameters from 1; with column 0 skipped, the same c
        // fits both.
        for (int c = 1; c < columns; ++c)
            sqlite3_bind_value(write, c, sqlite3_column_value(read, c));
        ok = sqlite3_step(write) == SQLITE_DONE;
        // A statement must be reset before it can be stepped again; the old bindings stay until
        // the next row overwrites them.
        sqlite3_reset(write);
    }
    sqlite3_exec(out, "COMMIT", nullptr, nullptr, nullptr);
    // Both statements are finalized first because sqlite3_close refuses a connection that still
    // has open ones. Finalizing a null statement does nothing.
    sqlite3_finalize(read);
    sqlite3_finalize(write);
    sqlite3_close(in);
    sqlite3_close(out);
    return ok;
}

bool RunOnce(int spectraPerDirection)
{
    const QString folder = BenchFolder();
    QDir().mkpath(folder);
    const QString source = folder + QStringLiteral("/machinecopy-source-%1.ov3").arg(spectraPerDirection);
    // The name carries no count, so every round of both sizes uses this one file in turn.
    const QString destination = folder + QStringLiteral("/machinecopy-destination.ov3");
    qint32 machine = 0;
    if (!MakeSource(source, spectraPerDirection, machine)) {
        std::fprintf(stderr, "the source database could not be made\n");
        return false;
    }
    DbConnection from;
    if (!from.OpenSqlite(source, DbOpenMode::ReadOnly))
        return false;
    // Start values above any real time, so the first round always replaces them.
    double copyMs = 1e300, plainMs = 1e300;
    bool ok = true;
    for (int run = 0; run < 3 && ok; ++run) {
        {
            // The inner block closes this connection before the next one deletes and recreates the
            // file.
            DbConnection to;
            qint32 plant = 0;
            ok = MakeDestination(destination, to, plant);
            MachineCopyOptions options;
            options.WithMeasurements = true;
            QString reason;
            QElapsedTimer timer;
            timer.start();
            // The timer covers this call alone. If MakeDestination failed, the copy is skipped and
            // the tiny time recorded below is never printed, as ok is false.
            ok = ok && CopyMachineToDatabase(from, machine, to, plant, options, {}, &reason);
            copyMs = std::min(copyMs, static_cast<double>(timer.nsecsElapsed()) / 1e6);
            if (!ok)
                std::fprintf(stderr, "copy failed: %s\n", qPrintable(reason));
        }
        {
            DbConnection to;
            qint32 plant = 0;
            ok = ok && MakeDestination(destination, to, plant);
            // PlainCopy opens the file through its own handles, so the connection that prepared it
            // is closed before the timer starts.
            to.Close();
            QElapsedTimer timer;
            timer.start();
            ok = ok && PlainCopy(source, destination);
            plainMs = std::min(plainMs, static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
    }
    from.Close();
    QFile::remove(destination);
    QFile::remove(source);
    if (ok)
        std::printf("machine of %d directions, %d spectra of %d lines each (%d rows): copy %.1f ms, plain SQLite "
                    "%.1f ms, %.2fx\n",
                    kPoints * kDirectionsPerPoint, spectraPerDirection, kLines,
                    kPoints * kDirectionsPerPoint * spectraPerDirection, copyMs, plainMs, copyMs / plainMs);
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray env = qgetenv("ORVANTA_BENCH_SPECTRA");
    // A value that is not a number makes toInt return 0, which means directions without spectra.
    const int large = env.isEmpty() ? 200 : env.toInt();
    bool ok = RunOnce(20);
    // RunOnce stands on the left of && so that the large size runs even after the small one
    // failed.
    ok = RunOnce(large) && ok;
    return ok ? 0 : 1;
}
