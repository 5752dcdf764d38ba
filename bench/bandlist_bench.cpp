// The band list of a point (BuildBandList): 3 directions, each with 12
// spectra of 3,200 lines and 32 enabled bands, then a point of 30 such
// directions; beside plain SQLite reading the same rows with statements
// prepared once: each direction's newest spectrum row and its lines
// (decoded), its newest envelope row and its band rows; and that read plus
// bare Qt items holding one number text for each of the list's cells (16 a
// row, QStandardItem with QString::number, no formatting rules). Then the band
// lists of every point of a machine of 40 points (and of 400) of 3 such
// directions with 2 spectra each, beside plain SQLite reading each
// direction's newest spectrum and decoding it, reading its band rows and
// writing each band's sum of squares over its lines as text. An argument
// `profile` builds the smaller point's list 3,000 times and nothing else;
// `profile 10` the larger 300 times; `profile machine` (`profile machine10`)
// the smaller (larger) machine's lists 30 (3) times; `profile plain`
// (`profile plain10`) the plain reading of the smaller (larger) machine as
// often, so the two counts of instructions compare.
#include "benchdatabase.h"
#include "benchplain.h"
#include "benchtiming.h"

#include "database/measurementwriters.h"
#include "database/narrowband.h"
#include "trend/bandlist.h"

#include <QCoreApplication>
#include <QStandardItem>
#include <QtEndian>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kDirections = 3; // at 1x
constexpr int kSpectra = 12;
constexpr int kLines = 3200;
constexpr int kMachinePoints = 40; // at 1x
constexpr int kMachineSpectra = 2;

QByteArray BandListBlob(int k)
{
    QByteArray blob(kLines * 4, '\0');
    for (int j = 0; j < kLines; ++j)
        qToLittleEndian(0.2f + 0.1f * float(std::sin(j * 0.37 + k)) + (j % 200 == 0 ? 3.0f : 0.0f),
                        blob.data() + j * 4);
    return blob;
}

NarrowBandSlots BandListSlots()
{
    NarrowBandSlots s;
    for (int i = 0; i < BandSlotCount; ++i) {
        s[size_t(i)].BandName = QStringLiteral("Band %1").arg(i);
        s[size_t(i)].Multiply = float(i + 1);
        s[size_t(i)].Gap = 1;
        s[size_t(i)].Warning = 0.5f;
        s[size_t(i)].Danger = 1;
        s[size_t(i)].SpeedCalcID = 1;
        s[size_t(i)].SpeedTypeID = 1;
        s[size_t(i)].BandEnable = true;
    }
    return s;
}

// The machine and point keys of a database of `points` points with
// `directions` directions each, `spectra` spectra a direction; false on
// failure.
bool MakeBandListDatabase(const QString &path, int points, int directions, int spectra, qint32 &machineId,
                          QList<qint32> &pointIds)
{
    DbConnection db;
    if (!CreateBenchDatabase(BenchBuildingPath(path), db))
        return false;
    QVariant plant, machine;
    if (!db.Insert(QStringLiteral("Plant"), {{QStringLiteral("Name"), QStringLiteral("Plant")}}, &plant)
        || !db.Insert(QStringLiteral("Machine"),
                      {{QStringLiteral("PlantID"), plant}, {QStringLiteral("Name"), QStringLiteral("Pump")},
                       {QStringLiteral("ValueRPM"), 25.0}},
                      &machine))
        return false;
    QList<qint32> keys;
    db.BeginTransaction();
    for (int p = 0; p < points; ++p) {
        QVariant point;
        if (!db.Insert(QStringLiteral("Point"),
                       {{QStringLiteral("MachineID"), machine},
                        {QStringLiteral("Name"), QStringLiteral("P%1").arg(p + 1)},
                        {QStringLiteral("PointSpeedCoef"), 1.0}},
                       &point))
            return false;
        pointIds << point.toInt();
        for (int d = 0; d < directions; ++d) {
            QVariant dir;
            if (!db.Insert(QStringLiteral("Direction"),
                           {{QStringLiteral("PointID"), point}, {QStringLiteral("Name"), QStringLiteral("D%1").arg(d)},
                            {QStringLiteral("AlarmUnit"), 1}, {QStringLiteral("OverallW"), 4.5},
                            {QStringLiteral("OverallD"), 7.1}},
                           &dir))
                return false;
            keys << dir.toInt();
            for (int k = 0; k < spectra; ++k) {
                MeasurementRecord r;
                r.MeasDate = 46000 + k + 0.3;
                r.TransDate = r.MeasDate;
                r.UnitCode = 2;
                r.NoLines = kLines;
                r.BandWidth = 0.5f;
                r.MeasSpeed = 25;
                r.TotalRMSD = 0.01f;
                r.TotalRMSV = 2.5f;
                r.TotalRMSA = 0.2f;
                r.SpecData = BandListBlob(k);
                MeasurementRecord envelope = r;
                if (!SaveSpectrumData(db, dir.toInt(), r).IsWritten()
                    || !SaveEnvelopeData(db, dir.toInt(), envelope).IsWritten())
                    return false;
            }
        }
    }
    db.Commit();
    if (!SaveNarrowBands(db, keys, BandListSlots()))
        return false;
    machineId = machine.toInt();
    return FinishBenchDatabase(db, path);
}

struct BandListPlain : BenchPlainSqlite
{
    sqlite3_stmt *directions = nullptr, *spectrum = nullptr, *lines = nullptr, *envelope = nullptr, *bands = nullptr;

    explicit BandListPlain(const QString &path) : BenchPlainSqlite(path)
    {
        directions = Prepare("SELECT DirectionID, Name FROM Direction WHERE PointID = ? ORDER BY TreeOrder, "
                             "DirectionID");
        spectrum = Prepare("SELECT DataID, MeasDate, UnitCode, TotalRMSV, MeasSpeed FROM Data WHERE DirectionID = ? "
                           "AND FlagByte = 0 ORDER BY MeasDate DESC LIMIT 1");
        lines = Prepare("SELECT BandWidth, NoLines, SpecData FROM Data WHERE DataID = ?");
        envelope = Prepare("SELECT DataID, MeasDate, TotalRMSA FROM EnvelopeData WHERE DirectionID = ? ORDER BY "
                           "MeasDate DESC LIMIT 1");
        bands = Prepare("SELECT ID, BandName, Multiply, Gap, Warning, Danger, SpeedCalcID, SpeedTypeID, BandEnable "
                        "FROM NarrowBand WHERE DirectionID = ? ORDER BY ID");
    }
    // The rows read (directions, spectra, envelopes and bands). With
    // `items`, each row also gets BandListColumn::Count bare items, each
    // holding the text of a number the row read.
    int Read(qint32 point, bool items = false)
    {
        int rows = 0;
        std::vector<qint64> keys;
        sqlite3_bind_int(directions, 1, point);
        while (sqlite3_step(directions) == SQLITE_ROW) {
            keys.push_back(sqlite3_column_int64(directions, 0));
            sqlite3_column_text(directions, 1);
        }
        sqlite3_reset(directions);
        std::vector<float> decoded;
        std::vector<std::unique_ptr<QStandardItem>> cells;
        double check = 0;
        // One row's cells: the numbers it read, in turn.
        auto addItems = [&](const double *values, int count) {
            if (!items)
                return;
            for (int c = 0; c < BandListColumn::Count; ++c)
                cells.push_back(std::make_unique<QStandardItem>(QString::number(values[c % count])));
        };
        for (qint64 d : keys) {
            ++rows;
            double overall[4] = {double(d), 0, 0, 0};
            sqlite3_bind_int64(spectrum, 1, d);
            if (sqlite3_step(spectrum) == SQLITE_ROW) {
                ++rows;
                overall[1] = sqlite3_column_double(spectrum, 1);
                overall[2] = sqlite3_column_double(spectrum, 3);
                overall[3] = sqlite3_column_double(spectrum, 4);
                sqlite3_bind_int64(lines, 1, sqlite3_column_int64(spectrum, 0));
                if (sqlite3_step(lines) == SQLITE_ROW) {
                    const char *data = static_cast<const char *>(sqlite3_column_blob(lines, 2));
                    decoded.resize(size_t(sqlite3_column_bytes(lines, 2)) / 4);
                    for (size_t j = 0; j < decoded.size(); ++j)
                        decoded[j] = qFromLittleEndian<float>(data + 4 * j);
                    check += decoded.empty() ? 0.0 : double(decoded[decoded.size() / 2]);
                }
                sqlite3_reset(lines);
            }
            sqlite3_reset(spectrum);
            addItems(overall, 4);
            sqlite3_bind_int64(envelope, 1, d);
            rows += sqlite3_step(envelope) == SQLITE_ROW;
            sqlite3_reset(envelope);
            sqlite3_bind_int64(bands, 1, d);
            while (sqlite3_step(bands) == SQLITE_ROW) {
                sqlite3_column_text(bands, 1);
                double band[7];
                for (int c = 0; c < 7; ++c)
                    band[c] = sqlite3_column_double(bands, c < 1 ? 0 : c + 1);
                addItems(band, 7);
                ++rows;
            }
            sqlite3_reset(bands);
        }
        // The lines' sum keeps their decoding from being left out.
        return rows + (check < 0 ? 1 : 0);
    }
};

// The floor of the band lists of a machine: for each point its directions,
// each direction's newest spectrum read and decoded, its band rows read and
// each band's root of the sum of squares over its lines written as text.
struct MachineBandsPlain : BenchPlainSqlite
{
    sqlite3_stmt *points = nullptr, *directions = nullptr, *spectrum = nullptr, *bands = nullptr;

    explicit MachineBandsPlain(const QString &path) : BenchPlainSqlite(path)
    {
        points = Prepare("SELECT PointID FROM Point WHERE MachineID = ? ORDER BY TreeOrder, PointID");
        directions = Prepare("SELECT DirectionID, Name FROM Direction WHERE PointID = ? ORDER BY TreeOrder, "
                             "DirectionID");
        spectrum = Prepare("SELECT BandWidth, SpecData FROM Data WHERE DirectionID = ? AND FlagByte = 0 "
                           "ORDER BY MeasDate DESC LIMIT 1");
        bands = Prepare("SELECT BandName, Multiply, Gap, Warning, Danger FROM NarrowBand WHERE DirectionID = ? "
                        "ORDER BY ID");
    }
    // The band texts written.
    size_t Read(qint32 machine, float speed)
    {
        std::vector<qint64> pointKeys, keys;
        sqlite3_bind_int(points, 1, machine);
        while (sqlite3_step(points) == SQLITE_ROW)
            pointKeys.push_back(sqlite3_column_int64(points, 0));
        sqlite3_reset(points);
        std::vector<float> decoded;
        std::vector<QString> texts;
        for (qint64 p : pointKeys) {
            keys.clear();
            sqlite3_bind_int64(directions, 1, p);
            while (sqlite3_step(directions) == SQLITE_ROW) {
                keys.push_back(sqlite3_column_int64(directions, 0));
                sqlite3_column_text(directions, 1);
            }
            sqlite3_reset(directions);
            for (qint64 d : keys) {
                sqlite3_bind_int64(spectrum, 1, d);
                double bandWidth = 1;
                if (sqlite3_step(spectrum) == SQLITE_ROW) {
                    bandWidth = sqlite3_column_double(spectrum, 0);
                    const char *data = static_cast<const char *>(sqlite3_column_blob(spectrum, 1));
                    decoded.resize(size_t(sqlite3_column_bytes(spectrum, 1)) / 4);
                    for (size_t j = 0; j < decoded.size(); ++j)
                        decoded[j] = qFromLittleEndian<float>(data + 4 * j);
                }
                sqlite3_reset(spectrum);
                sqlite3_bind_int64(bands, 1, d);
                while (sqlite3_step(bands) == SQLITE_ROW) {
                    sqlite3_column_text(bands, 0);
                    const double f = speed * sqlite3_column_double(bands, 1);
                    const double gap = sqlite3_column_double(bands, 2);
                    const auto last = qint64(decoded.size()) - 1;
                    const qint64 lo = std::clamp(qint64(std::ceil((f - gap) / bandWidth)), qint64(0), last);
                    const qint64 hi = std::clamp(qint64(std::floor((f + gap) / bandWidth)), qint64(-1), last);
                    double sum = 0;
                    for (qint64 j = lo; j <= hi; ++j)
                        sum += double(decoded[size_t(j)]) * double(decoded[size_t(j)]);
                    texts.push_back(QString::number(std::sqrt(sum), 'f', 3));
                }
                sqlite3_reset(bands);
            }
        }
        return texts.size();
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // `profile machine` and `profile machine10` profile the machine's lists.
    const bool plainArgument = argc > 2 && QByteArray(argv[2]).startsWith("plain");
    const bool machineArgument = plainArgument || (argc > 2 && QByteArray(argv[2]).startsWith("machine"));
    const int machineProfile =
        machineArgument ? std::max(1, QByteArray(argv[2]).mid(plainArgument ? 5 : 7).toInt()) : 0;
    const int profiled = machineArgument ? 0 : BenchProfiledScale(argc, argv);
    const bool profile = profiled != 0 || machineProfile != 0;
    QDir().mkpath(BenchFolder());
    for (const int scale : {1, 10}) {
        if (profile && scale != profiled)
            continue;
        const int directions = kDirections * scale;
        const QString path = BenchFolder() + QStringLiteral("/bandlist-%1x.ov3").arg(scale);
        qint32 machine = 0;
        QList<qint32> points;
        QFile::remove(path);
        if (!MakeBandListDatabase(path, 1, directions, kSpectra, machine, points)) {
            std::fprintf(stderr, "could not build the benchmark database\n");
            return 1;
        }
        DbConnection db;
        if (!db.OpenSqlite(path))
            return 1;
        BandListPlain plain(path);
        const qint32 point = points.front();
        BandListResult list;
        auto build = [&] { list = BuildBandList(db, machine, point, 0, true); };
        if (profile) {
            for (int i = 0; i < 3000 / scale; ++i)
                build();
            return 0;
        }
        int rows = 0;
        const double plainMs = BestOfFiveMs([&] { rows = plain.Read(point); });
        const double itemsMs = BestOfFiveMs([&] { plain.Read(point, true); });
        const double listMs = BestOfFiveMs(build);
        std::printf("%dx: band list of %d directions with 32 bands each: %8.3f ms, %zu rows\n", scale, directions,
                    listMs, list.Rows.size());
        std::printf("    plain SQLite reading the same rows and lines: %8.3f ms, %d rows (the list is %.2f x this)\n",
                    plainMs, rows, listMs / plainMs);
        std::printf("    the same read plus %zu bare items of the cells: %8.3f ms (the list is %.2f x this)\n",
                    list.Rows.size() * size_t(BandListColumn::Count), itemsMs, listMs / itemsMs);
        db.Close();
        QFile::remove(path);
    }
    // The band lists of every point of a machine, as the band window shows
    // them one point after the other.
    for (const int scale : {1, 10}) {
        if (profile && machineProfile != scale)
            continue;
        const int pointCount = kMachinePoints * scale;
        const QString path = BenchFolder() + QStringLiteral("/bandlist-machine-%1x.ov3").arg(scale);
        qint32 machine = 0;
        QList<qint32> points;
        QFile::remove(path);
        if (!MakeBandListDatabase(path, pointCount, kDirections, kMachineSpectra, machine, points)) {
            std::fprintf(stderr, "could not build the benchmark database\n");
            return 1;
        }
        DbConnection db;
        if (!db.OpenSqlite(path))
            return 1;
        MachineBandsPlain plain(path);
        size_t rows = 0;
        auto build = [&] {
            rows = 0;
            for (const qint32 point : points)
                rows += BuildBandList(db, machine, point, 0, true).Rows.size();
        };
        if (machineProfile != 0) {
            for (int i = 0; i < 30 / scale; ++i) {
                if (plainArgument)
                    rows = plain.Read(machine, 25.0f);
                else
                    build();
            }
            db.Close();
            QFile::remove(path);
            continue;
        }
        size_t texts = 0;
        const double plainMs = BestOfFiveMs([&] { texts = plain.Read(machine, 25.0f); });
        const double listMs = BestOfFiveMs(build);
        std::printf("%dx: band lists of a machine of %d points of %d directions with 32 bands each: %8.3f ms, "
                    "%zu rows\n",
                    scale, pointCount, kDirections, listMs, rows);
        std::printf("    plain SQLite reading each newest spectrum and its bands, band values as text: %8.3f ms, "
                    "%zu bands (the lists are %.2f x this)\n",
                    plainMs, texts, listMs / plainMs);
        db.Close();
        QFile::remove(path);
    }
    return 0;
}
