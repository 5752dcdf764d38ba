// Importing the spectra of a Lumex memory card route (ImportCardRoute: each
// file read and decoded, its direction and a stored measurement of its date
// looked up, the row written through SaveSpectrumData in a transaction of its
// own) beside plain SQLite inserts of the same rows, each in a transaction of
// its own too. 500 spectra of 6,400 lines on 500 directions, then ten times
// as many (ten a direction). Prints the best of three runs of each by the
// wall clock and by the thread's processor time and their ratios; asserts
// nothing about time. The card and the database are made in
// $ORVANTA_BENCH_DIR and removed afterwards.

#include "bench/benchdatabase.h"
#include "bench/benchtiming.h"

#include "database/hierarchyedit.h"
#include "instruments/lumex/lumexcardimport.h"
#include "lumexcardgenerator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <cstdio>

namespace {

// Pads the number with zeros to seven digits, so 42 becomes S0000042 and every name below ten
// million is eight characters long and distinct.
QByteArray LumexImportBenchName(int n)
{
    return "S" + QByteArray::number(n).rightJustified(7, '0');
}

// Builds the tree at the temporary building path and moves it to the given path only once every
// row is in, so an early false leaves no new file there. The keys are appended in creation order,
// five to a point.
bool MakeDatabase(const QString &path, int directions, QList<qint32> &keys)
{
    DbConnection db;
    if (!CreateBenchDatabase(BenchBuildingPath(path), db))
        return false;
    qint32 plant = 0, machine = 0;
    if (!AddPlant(db, QStringLiteral("Plant"), plant) || !AddMachine(db, plant, QStringLiteral("Machine"), machine))
        return false;
    // Integer division: 500 directions give 100 points of five, and a count that is not a multiple
    // of five is rounded down to one.
    for (int p = 0; p < directions / 5; ++p) {
        qint32 point = 0;
        if (!AddPoint(db, machine, QStringLiteral("P%1").arg(p), point, 0))
            return false;
        for (int d = 0; d < 5; ++d) {
            qint32 key = 0;
            if (!AddDirection(db, point, QStringLiteral("D%1").arg(d), QString(), QString(), 0, key))
                return false;
            keys << key;
        }
    }
    // The connection has to be closed before the file is moved, and an existing target removed,
    // because QFile::rename does not overwrite.
    db.Close();
    QFile::remove(path);
    return QFile::rename(BenchBuildingPath(path), path);
}

// Plain inserts of the records, each in its own transaction.
bool PlainInserts(const QString &path, const QList<QPair<qint32, MeasurementRecord>> &records)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        return false;
    sqlite3_stmt *insert = nullptr;
    // Six of the 22 columns are literals, the same for every row, which leaves 16 parameters.
    // UnitCode and AverageCode take none, so parameter 6 is BandWidth.
    sqlite3_prepare_v2(db,
                       "INSERT INTO Data (DirectionID, MeasDate, TransDate, BC, MeasSpeed, UnitCode, AverageCode, "
                       "BandWidth, NoLines, ValuePeakMaxV, FreqPeakMaxV, TotalRMSD, TotalRMSV, TotalRMSA, TotalPeakD, "
                       "TotalPeakV, TotalPeakA, Specdata, Sensitivity, FlagLong, Unit, FlagByte) VALUES "
                       "(?, ?, ?, ?, ?, 2, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 2, 'mm/s', 0)",
                       -1, &insert, nullptr);
    // A failed prepare leaves the statement null, and the result then stays false.
    bool ok = insert != nullptr;
    for (const auto &[direction, r] : records) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_bind_int(insert, 1, direction);
        sqlite3_bind_double(insert, 2, r.MeasDate);
        sqlite3_bind_double(insert, 3, r.TransDate);
        sqlite3_bind_double(insert, 4, r.BC);
        sqlite3_bind_double(insert, 5, r.MeasSpeed);
        sqlite3_bind_double(insert, 6, r.BandWidth);
        sqlite3_bind_int(insert, 7, r.NoLines);
        sqlite3_bind_double(insert, 8, r.ValuePeakMaxV);
        sqlite3_bind_double(insert, 9, r.FreqPeakMaxV);
        sqlite3_bind_double(insert, 10, r.TotalRMSD);
        sqlite3_bind_double(insert, 11, r.TotalRMSV);
        sqlite3_bind_double(insert, 12, r.TotalRMSA);
        sqlite3_bind_double(insert, 13, r.TotalPeakD);
        sqlite3_bind_double(insert, 14, r.TotalPeakV);
        sqlite3_bind_double(insert, 15, r.TotalPeakA);
        // SQLITE_STATIC makes SQLite use the bytes in place without a copy, so the record must
        // outlive the step; the caller's list does.
        sqlite3_bind_blob(insert, 16, r.SpecData.constData(), int(r.SpecData.size()), SQLITE_STATIC);
        // The step stands before ok in the condition so that a row is still inserted after an
        // earlier one failed.
        ok = sqlite3_step(insert) == SQLITE_DONE && ok;
        // Without the reset, the binds of the next record would be refused as misuse.
        sqlite3_reset(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return ok;
}

} // namespace

// For each scale the database, the card and the decoded rows are prepared outside the timing.
// Import and plain inserts then take turns on the same Data table, emptied before each.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString folder = BenchFolder() + QStringLiteral("/lumexcardimport");
    for (const int scale : {1, 10}) {
        // Also clears what a run that returned early left behind.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const QString path = folder + QStringLiteral("/import.ov3");
        const QString card = folder + QStringLiteral("/card");
        QList<qint32> directions;
        if (!MakeDatabase(path, 500, directions)) {
            std::fprintf(stderr, "The database could not be made in %s.\n", qPrintable(folder));
            return 1;
        }
        const int spectra = 500 * scale;
        std::fprintf(stderr, "Generating %d spectra of 6,400 lines...\n", spectra);
        LumexCardBuilder builder(card);
        builder.AddRoute("BENCH", "BENCH001", 1, spectra);
        for (int i = 0; i < spectra; ++i) {
            LumexCardSpectrumSpec s;
            // The day moves on after every 500 spectra, just when the directions start over, so no
            // direction gets two spectra of one day at either scale. Spectrum 1234 gets 20261203
            // and time 80334: 1234 / 500 is 2, 234 / 60 is 3 minutes, and 1234 % 60 is 34 seconds.
            s.Date = 20261201 + i / 500 % 28;
            s.Time = 80000 + (i % 500) / 60 * 100 + (i % 60);
            builder.AddSpectrum("BENCH", directions.at(i % directions.size()), LumexImportBenchName(i),
                                LumexCardSpectrum(s));
        }
        builder.Write();
        QList<LumexCard::CardRouteEntry> table;
        if (LumexCard::FillRouteStructure(card, table) != 0 || table.size() != 1) {
            std::fprintf(stderr, "The card could not be read.\n");
            return 1;
        }
        LumexCard::CardImportOptions options;
        // The same value goes into the decoding of the plain rows below, so both sides work with
        // one transfer date.
        options.TransferDate = 46373.5;
        // The rows the import stores, for the plain inserts.
        QList<QPair<qint32, MeasurementRecord>> records;
        // Reading and decoding happen here, untimed, so the plain inserts measure database work
        // alone while the import's time includes both.
        for (const LumexCard::CardMeasurementItem &item : table.first().Spectra()) {
            DecodeResult<QByteArray> file = LumexCard::ReadCardMeasurementFile(card, LumexCard::kSpectrumFolder, item.MeasFile);
            DecodeResult<LumexCard::CardSpectrum> s =
                LumexCard::DecodeCardSpectrum(file.Records.first(), options.TransferDate, false);
            records.append({item.DirectionID, s.Records.first().Record});
        }
        DbConnection db;
        if (!db.OpenSqlite(path))
            return 1;
        // Rows left by the previous run would be found by the import's lookup of stored dates.
        auto clear = [&db] { db.Execute(QStringLiteral("DELETE FROM Data")); };
        BenchTimes work, plain;
        qint32 stored = 0;
        for (int run = 0; run < 3; ++run) {
            clear();
            // A fresh copy, taken outside the timing, keeps the table's entry as it was read from
            // the card.
            LumexCard::CardRouteEntry entry = table.first();
            // One run per call, because the table has to be emptied between runs without that
            // being timed; the minimum is kept by hand below.
            const BenchTimes t = BestTimes(1, [&] { LumexCard::ImportCardRoute(db, card, entry, options); });
            work.WallMs = std::min(work.WallMs, t.WallMs);
            work.CpuMs = std::min(work.CpuMs, t.CpuMs);
            // Overwritten in each run, so the printed count is that of the last import.
            stored = LumexCard::CardTransferStatistics().Spectra.Transferred;
            clear();
            // The timing includes opening a second connection, preparing the statement and
            // closing, while the import uses the connection already open.
            const BenchTimes p = BestTimes(1, [&] { PlainInserts(path, records); });
            plain.WallMs = std::min(plain.WallMs, p.WallMs);
            plain.CpuMs = std::min(plain.CpuMs, p.CpuMs);
        }
        std::printf("%dx: %d spectra of 6,400 lines, %d stored\n", scale, spectra, int(stored));
        // A ratio above 1 means the import took longer: 600 ms against 400 ms prints 1.50.
        std::printf("  import %.0f ms wall, %.0f ms processor; plain inserts %.0f ms wall, %.0f ms processor; ratio "
                    "%.2f wall, %.2f processor\n",
                    work.WallMs, work.CpuMs, plain.WallMs, plain.CpuMs, work.WallMs / plain.WallMs,
                    work.CpuMs / plain.CpuMs);
    }
    QDir(folder).removeRecursively();
    return 0;
}
