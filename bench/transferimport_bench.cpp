// Importing every spectrum of a transfer file (".tr3", the SQLite form) as the
// transfer-file window does: the file listed once, then each record imported
// onto a direction with the time signal of its date (ImportSpectrumFromFile
// through the window's held file: the record read by key, its time signal
// found among the rows held since the listing, both stored in one
// transaction, the record then removed from the file). Beside it, plain
// SQLite inserts of the same rows into the same empty database, each
// record's spectrum and time signal in a transaction of their own; and the
// same with the plain removal of each record from a copy of the file. 500 and
// 5,000 spectra of 6,400 lines, each with a time signal of 6,400 samples; the
// records carry no note text (appending thousands of lines to one day's note
// is a cost of its own, measured by notes_bench), so each day gets its empty
// note once. Prints the best of three runs (one at 5,000) by the wall clock
// and by the thread's processor time and their ratios; asserts nothing about
// time. The files are made in $ORVANTA_BENCH_DIR and removed afterwards. Arguments,
// when given, are the sizes to measure instead (e.g. "500" for a profiler).

#include "bench/benchdatabase.h"
#include "bench/benchtiming.h"
#include "bench/benchtransferfile.h"

#include "database/hierarchyedit.h"
#include "database/measurementlists.h"
#include "database/transferfile.h"
#include "instruments/transfer/transferimport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int kLines = 6400;
constexpr int kPerDay = 100;

double DateOf(int r)
{
    return 45000.0 + r / kPerDay + (r % kPerDay + 1) / 1440.0;
}

bool MakeTransferFile(const QString &path, int records)
{
    sqlite3 *db = OpenNewBenchTransferFile(path);
    if (db == nullptr)
        return false;
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO Data (FlagByte, MeasDate, TransDate, UnitCode, NoLines, BandWidth, TotalRMSD, "
                       "TotalRMSV, TotalRMSA, TotalPeakD, TotalPeakV, TotalPeakA, Specdata, Destination, Unit) "
                       "VALUES (?, ?, 45100, 2, ?, 0.625, 0.01, 2.0, 0.3, 0.014, 2.8, 0.42, ?, '', 'Plant North route')",
                       -1, &insert, nullptr);
    std::vector<float> values(kLines);
    bool ok = insert != nullptr;
    for (int r = 0; r < records && ok; ++r) {
        for (int kind : {0, 81}) {
            for (int i = 0; i < kLines; ++i)
                values[size_t(i)] = float((i * 7919 + r * 104729 + kind) % 1000) / 1000.0f;
            sqlite3_bind_int(insert, 1, kind);
            sqlite3_bind_double(insert, 2, DateOf(r));
            sqlite3_bind_int(insert, 3, kLines);
            sqlite3_bind_blob(insert, 4, values.data(), int(values.size() * sizeof(float)), SQLITE_TRANSIENT);
            ok = sqlite3_step(insert) == SQLITE_DONE;
            sqlite3_reset(insert);
        }
    }
    sqlite3_finalize(insert);
    ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
    sqlite3_close(db);
    return ok;
}

bool MakeDatabase(const QString &path, qint32 &machine, qint32 &direction)
{
    DbConnection db;
    if (!CreateBenchDatabase(BenchBuildingPath(path), db))
        return false;
    qint32 plant = 0, point = 0;
    if (!AddPlant(db, QStringLiteral("Plant"), plant) || !AddMachine(db, plant, QStringLiteral("Machine"), machine)
        || !AddPoint(db, machine, QStringLiteral("P"), point, 0)
        || !AddDirection(db, point, QStringLiteral("H"), QString(), QString(), 0, direction))
        return false;
    db.Close();
    QFile::remove(path);
    return QFile::rename(BenchBuildingPath(path), path);
}

bool Copy(const QString &from, const QString &to)
{
    QFile::remove(to);
    return QFile::copy(from, to);
}

// The rows the import stores: each spectrum with its time signal.
struct PlainRow
{
    qint32 RecordId = 0;
    MeasurementRecord Spectrum, Signal;
};

// Plain inserts of the rows, each record's in a transaction of its own (with
// the day's empty note where the day has none); then, when `file` is given,
// the record's removal from it.
bool PlainWork(const QString &path, const QString &file, qint32 machine, qint32 direction,
               const std::vector<PlainRow> &rows)
{
    sqlite3 *db = nullptr, *tr3 = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        return false;
    if (!file.isEmpty() && sqlite3_open(QFile::encodeName(file).constData(), &tr3) != SQLITE_OK)
        return false;
    const char *common = "DirectionID, MeasDate, TransDate, BC, MeasSpeed, UnitCode, AverageCode, BandWidth, NoLines, "
                         "ValuePeakMaxV, FreqPeakMaxV, TotalRMSD, TotalRMSV, TotalRMSA, TotalPeakD, TotalPeakV, "
                         "TotalPeakA, %1, Sensitivity";
    const QByteArray spectrumSql =
        QStringLiteral("INSERT INTO Data (%1, FlagLong, Unit, FlagByte) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                       "?, ?, ?, ?, ?, ?, ?, 2, ?, 0)")
            .arg(QString::fromLatin1(common).arg(QStringLiteral("Specdata")))
            .toUtf8();
    const QByteArray signalSql = QStringLiteral("INSERT INTO TimeSignalData (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                                "?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                                     .arg(QString::fromLatin1(common).arg(QStringLiteral("TimeSignalData")))
                                     .toUtf8();
    sqlite3_stmt *spectrum = nullptr, *signal = nullptr, *note = nullptr, *remove = nullptr;
    sqlite3_prepare_v2(db, spectrumSql.constData(), -1, &spectrum, nullptr);
    sqlite3_prepare_v2(db, signalSql.constData(), -1, &signal, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO NotePad (MachineID, NoteDate, Notes) VALUES (?, ?, '')", -1, &note, nullptr);
    if (tr3 != nullptr)
        sqlite3_prepare_v2(tr3, "DELETE FROM Data WHERE RecordID = ?", -1, &remove, nullptr);
    bool ok = spectrum != nullptr && signal != nullptr && note != nullptr && (tr3 == nullptr || remove != nullptr);
    const auto bind = [](sqlite3_stmt *s, qint32 direction, const MeasurementRecord &r) {
        sqlite3_bind_int(s, 1, direction);
        sqlite3_bind_double(s, 2, r.MeasDate);
        sqlite3_bind_double(s, 3, r.TransDate);
        sqlite3_bind_double(s, 4, r.BC);
        sqlite3_bind_double(s, 5, r.MeasSpeed);
        sqlite3_bind_int(s, 6, r.UnitCode);
        sqlite3_bind_int(s, 7, r.AverageCode);
        sqlite3_bind_double(s, 8, r.BandWidth);
        sqlite3_bind_int(s, 9, r.NoLines);
        sqlite3_bind_double(s, 10, r.ValuePeakMaxV);
        sqlite3_bind_double(s, 11, r.FreqPeakMaxV);
        sqlite3_bind_double(s, 12, r.TotalRMSD);
        sqlite3_bind_double(s, 13, r.TotalRMSV);
        sqlite3_bind_double(s, 14, r.TotalRMSA);
        sqlite3_bind_double(s, 15, r.TotalPeakD);
        sqlite3_bind_double(s, 16, r.TotalPeakV);
        sqlite3_bind_double(s, 17, r.TotalPeakA);
        sqlite3_bind_blob(s, 18, r.SpecData.constData(), int(r.SpecData.size()), SQLITE_STATIC);
        sqlite3_bind_double(s, 19, r.Sensitivity);
    };
    double lastDay = -1;
    for (const PlainRow &row : rows) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        const double day = std::floor(row.Spectrum.MeasDate);
        if (day != lastDay) {
            sqlite3_bind_int(note, 1, machine);
            sqlite3_bind_double(note, 2, day);
            ok = sqlite3_step(note) == SQLITE_DONE && ok;
            sqlite3_reset(note);
            lastDay = day;
        }
        bind(spectrum, direction, row.Spectrum);
        sqlite3_bind_text(spectrum, 20, "Plant Nort", -1, SQLITE_STATIC);
        ok = sqlite3_step(spectrum) == SQLITE_DONE && ok;
        sqlite3_reset(spectrum);
        bind(signal, direction, row.Signal);
        ok = sqlite3_step(signal) == SQLITE_DONE && ok;
        sqlite3_reset(signal);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        if (remove != nullptr) {
            sqlite3_bind_int(remove, 1, row.RecordId);
            ok = sqlite3_step(remove) == SQLITE_DONE && ok;
            sqlite3_reset(remove);
        }
    }
    for (sqlite3_stmt *s : {spectrum, signal, note, remove})
        sqlite3_finalize(s);
    sqlite3_close(db);
    if (tr3 != nullptr)
        sqlite3_close(tr3);
    return ok;
}

void Keep(BenchTimes &best, const BenchTimes &t)
{
    best.WallMs = std::min(best.WallMs, t.WallMs);
    best.CpuMs = std::min(best.CpuMs, t.CpuMs);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString folder = BenchFolder() + QStringLiteral("/transferimport");
    // The sizes to measure: the arguments, or 500 and 5,000; "import" or
    // "plain" runs that part alone, once (for a profiler).
    std::vector<int> sizes;
    QString only;
    for (const QString &arg : app.arguments().mid(1)) {
        if (const int n = arg.toInt(); n > 0)
            sizes.push_back(n);
        else if (arg == QLatin1String("import") || arg == QLatin1String("plain"))
            only = arg;
    }
    if (sizes.empty())
        sizes = {500, 5000};
    for (const int records : sizes) {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const QString made = folder + QStringLiteral("/made.tr3"), file = folder + QStringLiteral("/import.tr3");
        const QString empty = folder + QStringLiteral("/empty.ov3"), path = folder + QStringLiteral("/import.ov3");
        qint32 machine = 0, direction = 0;
        std::fprintf(stderr, "Generating %d spectra of 6,400 lines with their time signals...\n", records);
        if (!MakeTransferFile(made, records) || !MakeDatabase(empty, machine, direction)) {
            std::fprintf(stderr, "The files could not be made in %s.\n", qPrintable(folder));
            return 1;
        }
        const double transDate = 46373.5;
        std::vector<PlainRow> rows;
        {
            TransferFileHandle held(made);
            MeasurementList list;
            held.Fill(list);
            for (const MeasurementListItem &item : list.Items) {
                PlainRow row;
                row.RecordId = item.Key.mid(1).toInt();
                held.Read(row.RecordId, row.Spectrum);
                row.Spectrum.TransDate = transDate;
                row.Signal = row.Spectrum;
                held.FindTimeSignal(row.Spectrum.MeasDate, row.Signal, row.RecordId);
                rows.push_back(row);
            }
        }
        BenchTimes work, plain, plainRemoving;
        qint64 stored = 0;
        const int runs = records > 1000 || !only.isEmpty() ? 1 : 3;
        for (int run = 0; run < runs; ++run) {
            if (!Copy(made, file) || !Copy(empty, path))
                return 1;
            if (only != QLatin1String("plain")) {
                DbConnection db;
                if (!db.OpenSqlite(path))
                    return 1;
                Keep(work, BestTimes(1, [&] {
                    TransferFileHandle held(file);
                    MeasurementList list;
                    held.Fill(list);
                    for (const MeasurementListItem &item : list.Items)
                        ImportSpectrumFromFile(db, held, item.Key.mid(1).toInt(), direction, transDate);
                }));
                stored = db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM TimeSignalData")).value_or(0).toLongLong();
            }
            if (only == QLatin1String("import"))
                continue;
            if (!Copy(empty, path))
                return 1;
            Keep(plain, BestTimes(1, [&] { PlainWork(path, QString(), machine, direction, rows); }));
            if (!Copy(made, file) || !Copy(empty, path))
                return 1;
            if (only.isEmpty())
                Keep(plainRemoving, BestTimes(1, [&] { PlainWork(path, file, machine, direction, rows); }));
        }
        if (!only.isEmpty()) {
            const BenchTimes &t = only == QLatin1String("import") ? work : plain;
            std::printf("%d spectra: %s %.0f ms wall, %.0f ms processor\n", records, qPrintable(only), t.WallMs,
                        t.CpuMs);
            continue;
        }
        std::printf("%d spectra of 6,400 lines with their time signals, %lld stored with their signals\n", records,
                    static_cast<long long>(stored));
        std::printf("  import %.0f ms wall, %.0f ms processor\n", work.WallMs, work.CpuMs);
        std::printf("  plain inserts %.0f ms wall, %.0f ms processor: ratio %.2f wall, %.2f processor\n",
                    plain.WallMs, plain.CpuMs, work.WallMs / plain.WallMs, work.CpuMs / plain.CpuMs);
        std::printf("  plain inserts and removals from the file %.0f ms wall, %.0f ms processor: ratio %.2f wall, "
                    "%.2f processor\n",
                    plainRemoving.WallMs, plainRemoving.CpuMs, work.WallMs / plainRemoving.WallMs,
                    work.CpuMs / plainRemoving.CpuMs);
    }
    QDir(folder).removeRecursively();
    return 0;
}
