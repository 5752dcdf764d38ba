// Listing the collectors' measurement files of a card and marking those
// already stored, as the card window does for each kind folder
// (ListMeasurementFolder, then MatchFilesToStoredMeasurements), beside a bare
// loop that lists the same folders and reads each file's 392-byte header.
// 1,000 generated files of about 200 KB (K8 and K9; spectra, envelope spectra
// and coast-down records; one to three channels; half of them stored) against
// 200,000 Data rows, then ten times both. Prints the best runs by the wall
// clock and by the thread's processor time and their ratios; asserts nothing
// about time. The files and the database are made in $ORVANTA_BENCH_DIR and
// removed afterwards.

#include "bench/benchdatabase.h"
#include "bench/benchtiming.h"

#include "instruments/k8/k8measurementfile.h"
#include "measurementfilegenerator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr double kFirstDay = 43000.0; // the stored rows and the files span 2,000 days from here
constexpr double kDays = 2000.0;
constexpr qint32 kFileBytes = 200 * 1024;
constexpr double kSecond = 1.0 / 86400.0;

// Keeps the bare loop's reads from being left out.
volatile qint64 g_sink = 0;

const MeasurementFileKind kKinds[] = {MeasurementFileKind::Spectra, MeasurementFileKind::Envelope,
                                      MeasurementFileKind::CoastDown};

// A file of the kind, family and channels, filled to about 200 KB.
GeneratedFile FileOf(MeasurementFileKind kind, CollectorFamily family, quint8 channels)
{
    const qint32 values = kFileBytes / 4 - 120;
    switch (kind) {
    case MeasurementFileKind::Envelope:
        return EnvelopeFile(family, channels, values / channels);
    case MeasurementFileKind::CoastDown:
        return CoastDownFile(family, channels, values / (2 * channels + 1));
    default:
        return SpectraFile(family, channels, 6400, values / channels - 6400);
    }
}

// Every fourth file an envelope spectrum, every fourth a coast-down record,
// the rest spectra; K8 and K9 by turns; one, two or three channels.
MeasurementFileKind KindOfFile(int i)
{
    switch (i % 4) {
    case 2:
        return MeasurementFileKind::Envelope;
    case 3:
        return MeasurementFileKind::CoastDown;
    default:
        return MeasurementFileKind::Spectra;
    }
}

bool WriteFiles(const QString &root, int count)
{
    // One image a kind, family and channel count; each file its own time.
    QByteArray images[3][2][3];
    for (int k = 0; k < 3; ++k)
        for (int f = 0; f < 2; ++f)
            for (int c = 0; c < 3; ++c)
                images[k][f][c] = BuildMeasurementFile(
                    FileOf(kKinds[k], f == 0 ? CollectorFamily::K8 : CollectorFamily::K9, quint8(c + 1)));
    const qint32 firstSecond = qint32((kFirstDay - 29221.0) * 86400.0);
    const qint32 spacing = qint32(kDays * 86400.0 / count);
    for (int i = 0; i < count; ++i) {
        const MeasurementFileKind kind = KindOfFile(i);
        const int k = kind == MeasurementFileKind::Spectra ? 0 : kind == MeasurementFileKind::Envelope ? 1 : 2;
        QByteArray bytes = images[k][(i / 4) % 2][(i / 8) % 3];
        PatchInt32(bytes, 12, firstSecond + i * spacing + 7);
        const QString name = QStringLiteral("M%1.%2").arg(i, 5, 10, QLatin1Char('0')).arg(KindInfo(kind).Extension);
        if (WriteGeneratedFile(KindFolder(root, kind), name, bytes).isEmpty())
            return false;
    }
    return true;
}

struct Inserter
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *data = nullptr;
    sqlite3_stmt *envelope = nullptr;
    std::vector<float> lines = std::vector<float>(100, 0.5f);

    bool Open(const QString &path)
    {
        if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
            return false;
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        const char *columns = "(DirectionID, PointID, MeasDate, TransDate, UnitCode, NoLines, BandWidth, TotalRMSD, "
                              "TotalRMSV, TotalRMSA, BaseLine, FlagByte, %1) VALUES (?, ?, ?, 46000, 2, 100, 1.25, "
                              "0.01, 2.0, 0.3, 0, ?, ?)";
        const QByteArray dataSql = "INSERT INTO Data " + QString::fromLatin1(columns).arg(QStringLiteral("Specdata")).toLatin1();
        const QByteArray envelopeSql =
            "INSERT INTO EnvelopeData " + QString::fromLatin1(columns).arg(QStringLiteral("EnvelopeData")).toLatin1();
        return sqlite3_prepare_v2(db, dataSql.constData(), -1, &data, nullptr) == SQLITE_OK
            && sqlite3_prepare_v2(db, envelopeSql.constData(), -1, &envelope, nullptr) == SQLITE_OK;
    }
    bool Insert(bool toEnvelope, int direction, double date, int flagByte)
    {
        sqlite3_stmt *s = toEnvelope ? envelope : data;
        sqlite3_bind_int(s, 1, direction);
        sqlite3_bind_int(s, 2, 1 + direction / 3);
        sqlite3_bind_double(s, 3, date);
        sqlite3_bind_int(s, 4, flagByte);
        sqlite3_bind_blob(s, 5, lines.data(), int(lines.size() * sizeof(float)), SQLITE_STATIC);
        const bool ok = sqlite3_step(s) == SQLITE_DONE;
        sqlite3_reset(s);
        return ok;
    }
    bool Close()
    {
        sqlite3_finalize(data);
        sqlite3_finalize(envelope);
        const bool ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        return ok;
    }
};

// The database: the measurements of every other listed file, stored where
// an import puts them, and background rows (a tenth of them envelope spectra,
// a tenth of the Data rows coast-down records) on 2,000 directions, dated
// 0.3 s off any whole second so that no file matches them, up to `dataRows`
// Data rows in all.
bool WriteDatabase(const QString &path, const QString &root, int dataRows)
{
    DbConnection db;
    if (!CreateBenchDatabase(BenchBuildingPath(path), db))
        return false;
    db.Close();
    Inserter in;
    if (!in.Open(BenchBuildingPath(path)))
        return false;
    int stored = 0;
    for (const MeasurementFileKind kind : kKinds) {
        const QList<MeasurementFileItem> items = ListMeasurementFolder(KindFolder(root, kind), kind);
        for (const MeasurementFileItem &item : items) {
            if (QFileInfo(item.Path).completeBaseName().mid(1).toInt() % 2 != 0)
                continue;
            const bool envelope = kind == MeasurementFileKind::Envelope;
            if (!in.Insert(envelope, 1 + stored % 2000, item.Date, kind == MeasurementFileKind::CoastDown ? 1 : 0))
                return false;
            stored += envelope ? 0 : 1;
        }
    }
    const int background = dataRows - stored;
    const double step = kDays / background;
    for (int r = 0; r < background; ++r) {
        const double date = kFirstDay + r * step + 0.3 * kSecond;
        if (!in.Insert(false, 1 + r % 2000, date, r % 10 == 9 ? 1 : 0))
            return false;
        if (r % 10 == 4 && !in.Insert(true, 1 + r % 2000, date, 0))
            return false;
    }
    if (!in.Close())
        return false;
    QFile::remove(path);
    return QFile::rename(BenchBuildingPath(path), path);
}

// The card window's work on each kind folder: the rows listed, then marked.
struct Listed
{
    qsizetype Items = 0;
    qsizetype Marked = 0;
};

Listed ListAndMark(DbConnection &db, const QString &root)
{
    Listed out;
    for (const MeasurementFileKind kind : kKinds) {
        QList<MeasurementFileItem> items = ListMeasurementFolder(KindFolder(root, kind), kind);
        MatchFilesToStoredMeasurements(db, items);
        out.Items += items.size();
        for (const MeasurementFileItem &item : items)
            out.Marked += item.Tag.isEmpty() ? 0 : 1;
    }
    return out;
}

// The bare work: each kind folder listed by name, each file opened, its size
// taken and its header read.
qint64 ReadHeaders(const QString &root)
{
    qint64 sum = 0;
    for (const MeasurementFileKind kind : kKinds) {
        const QDir dir(KindFolder(root, kind));
        const QStringList names = dir.entryList(QDir::Files, QDir::Name);
        for (const QString &name : names) {
            QFile file(dir.filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            sum += file.size();
            sum += file.read(MeasurementHeaderSize).at(12);
        }
    }
    return sum;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString folder = BenchFolder() + QStringLiteral("/k8files");
    // An argument 1 runs the first size only (for a profiler).
    const int largest = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 10;
    for (const int scale : {1, 10}) {
        if (scale > largest)
            break;
        QDir(folder).removeRecursively();
        const QString root = folder + QStringLiteral("/card");
        const QString path = folder + QStringLiteral("/k8files.ov3");
        const int files = 1000 * scale;
        const int rows = 200000 * scale;
        std::fprintf(stderr, "Generating %d files and %d Data rows...\n", files, rows);
        if (!QDir().mkpath(root) || !WriteFiles(root, files) || !WriteDatabase(path, root, rows)) {
            std::fprintf(stderr, "The files or the database could not be generated in %s.\n", qPrintable(folder));
            QDir(folder).removeRecursively();
            return 1;
        }
        DbConnection db;
        if (!db.OpenSqlite(path)) {
            std::fprintf(stderr, "The database could not be opened.\n");
            return 1;
        }
        const int runs = scale == 1 ? 9 : 5;
        Listed listed;
        const BenchTimes work = BestTimes(runs, [&] { listed = ListAndMark(db, root); });
        qint64 sum = 0;
        const BenchTimes bare = BestTimes(runs, [&] { sum += ReadHeaders(root); });
        // The parts: listing alone, and marking rows listed beforehand.
        const BenchTimes list = BestTimes(runs, [&] {
            for (const MeasurementFileKind kind : kKinds)
                sum += ListMeasurementFolder(KindFolder(root, kind), kind).size();
        });
        QList<MeasurementFileItem> all;
        for (const MeasurementFileKind kind : kKinds)
            all += ListMeasurementFolder(KindFolder(root, kind), kind);
        const BenchTimes mark = BestTimes(runs, [&] {
            QList<MeasurementFileItem> items = all;
            MatchFilesToStoredMeasurements(db, items);
        });
        std::printf("%dx: %d files, %d Data rows, %lld rows listed, %lld marked\n", scale, files, rows,
                    static_cast<long long>(listed.Items), static_cast<long long>(listed.Marked));
        std::printf("  list and mark %.1f ms wall, %.1f ms processor; bare header loop %.1f ms wall, %.1f ms "
                    "processor; ratio %.2f wall, %.2f processor\n",
                    work.WallMs, work.CpuMs, bare.WallMs, bare.CpuMs, work.WallMs / bare.WallMs,
                    work.CpuMs / bare.CpuMs);
        std::printf("  of which listing %.1f ms, marking %.1f ms processor (%.1f us a row)\n", list.CpuMs, mark.CpuMs,
                    1000.0 * mark.CpuMs / qMax<qsizetype>(1, all.size()));
        std::fflush(stdout);
        db.Close();
        QDir(folder).removeRecursively();
        g_sink = sum;
    }
    return 0;
}
