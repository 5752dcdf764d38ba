// Listing a transfer file (".tr3") of spectra of 6,400 lines, as the
// transfer-file window lists it, beside a plain SQLite select of the four
// columns the list shows (RecordID, FlagByte, MeasDate, Destination) on the
// same file in the same run, at 2,000 and 20,000 records. Prints the best of
// nine runs by the wall clock and by the thread's processor time (the steadier
// figure on a loaded machine) and their ratios; asserts nothing about time.

#include "benchtiming.h"
#include "benchtransferfile.h"

#include "database/measurementlists.h"
#include "database/transferfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int kLines = 6400;

bool Generate(const QString &path, int records)
{
    sqlite3 *db = OpenNewBenchTransferFile(path);
    if (db == nullptr)
        return false;
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO Data (FlagByte, MeasDate, TransDate, UnitCode, NoLines, BandWidth, TotalRMSD, "
                       "TotalRMSV, TotalRMSA, Specdata, Destination) VALUES (0, ?, ?, 2, ?, 0.625, 0.01, 2.0, 0.3, ?, ?)",
                       -1, &insert, nullptr);
    std::vector<float> lines(kLines);
    for (int r = 0; r < records; ++r) {
        for (int i = 0; i < kLines; ++i)
            lines[size_t(i)] = float((i * 7919 + r * 104729) % 1000) / 1000.0f;
        const QByteArray destination = QByteArray("Plant ") + QByteArray::number(r / 100) + "\\Machine "
            + QByteArray::number(r / 10) + "\\Point\\H";
        sqlite3_bind_double(insert, 1, 45000.0 + r / 1000.0);
        sqlite3_bind_double(insert, 2, 45100.0);
        sqlite3_bind_int(insert, 3, kLines);
        sqlite3_bind_blob(insert, 4, lines.data(), int(lines.size() * sizeof(float)), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 5, destination.constData(), int(destination.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(insert) != SQLITE_DONE)
            return false;
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    const bool ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// The plain work: the four listed columns of every row, read as values.
qint64 PlainSelect(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *select = nullptr;
    sqlite3_prepare_v2(db, "SELECT RecordID, FlagByte, MeasDate, Destination FROM Data ORDER BY RecordID", -1, &select,
                       nullptr);
    qint64 sum = 0;
    while (sqlite3_step(select) == SQLITE_ROW) {
        sum += sqlite3_column_int(select, 0) + sqlite3_column_int(select, 1);
        sum += qint64(sqlite3_column_double(select, 2));
        sum += sqlite3_column_bytes(select, 3);
        (void)sqlite3_column_text(select, 3);
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return sum;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    for (int records : {2000, 20000}) {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("bench.tr3"));
        if (!Generate(path, records)) {
            std::fprintf(stderr, "The transfer file could not be generated.\n");
            return 1;
        }
        qsizetype listed = 0;
        const BenchTimes list = BestTimes(9, [&] {
            MeasurementList items;
            FillTransferFileList(path, items);
            listed = items.Items.size();
        });
        qint64 sum = 0;
        const BenchTimes plain = BestTimes(9, [&] { sum += PlainSelect(path); });
        std::printf("%d records of %d lines (%lld MB, %lld listed): list %.1f ms wall, %.1f ms processor; plain select "
                    "%.1f ms wall, %.1f ms processor; ratio %.2f wall, %.2f processor\n",
                    records, kLines, static_cast<long long>(QFile(path).size() >> 20),
                    static_cast<long long>(listed), list.WallMs, list.CpuMs, plain.WallMs, plain.CpuMs,
                    list.WallMs / plain.WallMs, list.CpuMs / plain.CpuMs);
    }
    return 0;
}
