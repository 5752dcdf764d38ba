// The waterfall: drawing ten spectra of 1,600 and of 12,800 lines onto a
// 1200 x 600 picture beside bare QPainter::drawPolyline of the same ten traces
// (every line a point), and loading the ten newest spectra of a direction with
// their headers beside plain SQLite reading and decoding of the same blobs
// into the amplitudes drawn: of a direction of 120 spectra of 1,280 lines
// (1x) and of one of 120 spectra of 12,800 lines (10x). An argument `profile`
// loads the 1x spectra 3,000 times and nothing else (`profile 10`: the 10x
// spectra), for a profiler; `profile plain` (`profile plain10`) runs the plain
// work as often.
#include "benchdatabase.h"
#include "benchtiming.h"

#include "common/plotcanvas.h"
#include "common/units.h"
#include "database/measurementwriters.h"
#include "trend/waterfall.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QtEndian>

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

WaterfallData Traces(int lines)
{
    WaterfallData d;
    for (int k = 1; k <= WaterfallPlanes; ++k) {
        WaterfallTrace &t = d.Traces[size_t(k)];
        t.MeasDate = 46000 - k;
        t.BandWidth = 1600.0f / float(lines);
        t.NoLines = lines;
        t.Amplitudes.resize(size_t(lines));
        // The same spectrum at either resolution: a function of the frequency.
        for (int j = 0; j < lines; ++j) {
            const double f = t.Frequency(j);
            const bool peak = std::fmod(f, 97.0) < t.BandWidth;
            t.Amplitudes[size_t(j)] = 0.2f + 0.15f * float(std::sin(f * 0.37 + k)) + (peak ? 3.0f : 0.0f) + 0.1f * float(k);
        }
    }
    d.TraceCount = WaterfallPlanes;
    d.FreqRange = 1600;
    d.AmplMax = 4.2f;
    FinishWaterfallLoad(d);
    return d;
}

double DrawWaterfallMs(const WaterfallData &d, QImage &image)
{
    WaterfallView view;
    ResetWaterfallZoom(view, d);
    const WaterfallStyle style = SpectraWaterfallStyle();
    return BestOfFiveMs([&] {
        for (int i = 0; i < 5; ++i) {
            PlotCanvas canvas(&image);
            WaterfallLayout layout;
            DrawGraphWaterfall(canvas, d, view, style, WaterfallTarget::Screen, layout);
        }
    }) / 5;
}

// The same ten traces as plain polylines of every line, in the drawing's place.
double BarePolylinesMs(const WaterfallData &d, QImage &image)
{
    WaterfallView view;
    ResetWaterfallZoom(view, d);
    WaterfallLayout layout;
    {
        PlotCanvas canvas(&image);
        DrawGraphWaterfall(canvas, d, view, SpectraWaterfallStyle(), WaterfallTarget::Screen, layout);
    }
    std::vector<QPolygonF> polylines;
    for (int k = 1; k <= WaterfallPlanes; ++k) {
        const WaterfallTrace &t = d.Traces[size_t(k)];
        QPolygonF p;
        p.reserve(t.NoLines);
        const double dx = (k - 1) * view.OffsetX / 10, dy = (k - 1) * view.OffsetY / 10;
        for (int j = 0; j < t.NoLines; ++j)
            p << QPointF((layout.MarginLeft + dx + t.Frequency(j) / layout.FreqPerTwip) / 15,
                         (layout.H - layout.MarginBottom - dy - t.Amplitudes[size_t(j)] / layout.AmplPerTwip) / 15);
        polylines.push_back(p);
    }
    return BestOfFiveMs([&] {
        for (int i = 0; i < 5; ++i) {
            QPainter painter(&image);
            painter.setPen(QPen(Qt::black, 1));
            for (const QPolygonF &p : polylines)
                painter.drawPolyline(p);
        }
    }) / 5;
}

QByteArray Blob(int lines, int k)
{
    QByteArray blob(lines * 4, '\0');
    for (int j = 0; j < lines; ++j)
        qToLittleEndian(0.2f + 0.1f * float(std::sin(j * 0.37 + k)), blob.data() + j * 4);
    return blob;
}

constexpr int kWaterfallSpectra = 120;

// A database of two directions, each with 120 spectra: of 1,280 lines and of
// 12,800 lines.
bool MakeDatabase(const QString &path, qint32 (&directions)[2])
{
    DbConnection db;
    if (!CreateBenchDatabase(path, db))
        return false;
    QVariant plant, machine, point;
    if (!db.Insert(QStringLiteral("Plant"), {{QStringLiteral("Name"), QStringLiteral("Plant")}}, &plant) ||
        !db.Insert(QStringLiteral("Machine"),
                   {{QStringLiteral("PlantID"), plant}, {QStringLiteral("Name"), QStringLiteral("Pump")}}, &machine) ||
        !db.Insert(QStringLiteral("Point"),
                   {{QStringLiteral("MachineID"), machine}, {QStringLiteral("Name"), QStringLiteral("P1")}}, &point))
        return false;
    for (int d = 0; d < 2; ++d) {
        const int lines = d == 0 ? 1280 : 12800;
        QVariant dir;
        if (!db.Insert(QStringLiteral("Direction"),
                       {{QStringLiteral("PointID"), point},
                        {QStringLiteral("Name"), d == 0 ? QStringLiteral("H") : QStringLiteral("V")},
                        {QStringLiteral("AlarmUnit"), 1}},
                       &dir))
            return false;
        directions[d] = dir.toInt();
        db.BeginTransaction();
        for (int k = 0; k < kWaterfallSpectra; ++k) {
            MeasurementRecord r;
            r.MeasDate = 46000 + k;
            r.TransDate = r.MeasDate;
            r.UnitCode = 2;
            r.NoLines = lines;
            r.BandWidth = 1600.0f / float(lines);
            r.TotalRMSD = 0.01f;
            r.TotalRMSV = 1;
            r.TotalRMSA = 0.2f;
            r.SpecData = Blob(lines, k);
            if (!SaveSpectrumData(db, directions[d], r).IsWritten())
                return false;
        }
        if (!db.Commit())
            return false;
    }
    db.Close();
    return true;
}

// The plain work of a load: the ten newest blobs of the direction read with
// one prepared statement and decoded into the points drawn (velocity RMS as
// stored, a line not above 0 at the floor of the plot's scale).
struct PlainLoad
{
    explicit PlainLoad(sqlite3 *plain)
    {
        sqlite3_prepare_v2(plain,
                           "SELECT SpecData FROM Data WHERE DirectionID = ? AND FlagByte = 0 AND UnitCode <= 8 "
                           "ORDER BY MeasDate DESC LIMIT 10",
                           -1, &select, nullptr);
    }
    ~PlainLoad() { sqlite3_finalize(select); }
    void Run(qint32 direction)
    {
        sqlite3_bind_int(select, 1, direction);
        std::vector<std::vector<float>> traces;
        while (sqlite3_step(select) == SQLITE_ROW) {
            const char *blob = static_cast<const char *>(sqlite3_column_blob(select, 0));
            const int size = sqlite3_column_bytes(select, 0);
            std::vector<float> lines(size_t(size) / 4);
            for (size_t j = 0; j < lines.size(); ++j) {
                const float x = qFromLittleEndian<float>(blob + 4 * j);
                lines[j] = x > 0.0f ? x : AmplitudeFloor;
            }
            traces.push_back(std::move(lines));
        }
        sqlite3_reset(select);
        if (traces.size() != 10)
            std::fprintf(stderr, "plain read found %zu traces\n", traces.size());
    }
    sqlite3_stmt *select = nullptr;
};

double PlainLoadMs(sqlite3 *plain, qint32 direction)
{
    PlainLoad load(plain);
    return BestOfFiveMs([&] {
        for (int i = 0; i < 5; ++i)
            load.Run(direction);
    }) / 5;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int profiled = BenchProfiledScale(argc, argv);
    const bool profile = profiled != 0;

    if (!profile) {
        QImage image(1200, 600, QImage::Format_RGB32);
        const WaterfallData small = Traces(1600), large = Traces(12800);
        const double draw1600 = DrawWaterfallMs(small, image);
        const double draw12800 = DrawWaterfallMs(large, image);
        const double bare12800 = BarePolylinesMs(large, image);
        std::printf("Drawing ten traces of 1,600 lines:   %8.3f ms\n", draw1600);
        std::printf("Drawing ten traces of 12,800 lines:  %8.3f ms (%.2f x the 1,600-line drawing)\n", draw12800,
                    draw12800 / draw1600);
        std::printf("Bare drawPolyline of the 12,800-line traces: %8.3f ms (the drawing is %.2f x this)\n",
                    bare12800, draw12800 / bare12800);
    }

    const QString path = BenchFolder() + QStringLiteral("/waterfall.ov3");
    QDir().mkpath(BenchFolder());
    qint32 directions[2] = {};
    if (!MakeDatabase(BenchBuildingPath(path), directions)) {
        std::fprintf(stderr, "could not build the benchmark database\n");
        return 1;
    }
    QFile::remove(path);
    QFile::rename(BenchBuildingPath(path), path);
    DbConnection db;
    if (!db.OpenSqlite(path))
        return 1;
    sqlite3 *plain = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &plain, SQLITE_OPEN_READONLY, nullptr);
    if (profile) {
        // `profile plain` (`profile plain10`): the plain work as often, so
        // that the two counts of instructions compare.
        const QByteArray what = argc > 2 ? QByteArray(argv[2]) : QByteArray();
        const qint32 direction = directions[profiled == 10 || what == "plain10" ? 1 : 0];
        if (what.startsWith("plain")) {
            PlainLoad load(plain);
            for (int i = 0; i < 3000; ++i)
                load.Run(direction);
        } else {
            WaterfallData loaded;
            for (int i = 0; i < 3000; ++i)
                getWaterfallArray(db, direction, true, WaterfallUnitChoice(), loaded);
        }
        sqlite3_close(plain);
        return 0;
    }
    for (int d = 0; d < 2; ++d) {
        const double plainMs = PlainLoadMs(plain, directions[d]);
        WaterfallData loaded;
        const double loadMs = BestOfFiveMs([&] {
                                  for (int i = 0; i < 5; ++i)
                                      getWaterfallArray(db, directions[d], true, WaterfallUnitChoice(), loaded);
                              }) /
                              5;
        std::printf("%s: loading the ten newest of %d spectra of %d lines: %8.3f ms\n", d == 0 ? "1x" : "10x",
                    kWaterfallSpectra, d == 0 ? 1280 : 12800, loadMs);
        std::printf("    plain SQLite reading and decoding of their blobs into amplitudes: %8.3f ms (the load is "
                    "%.2f x this)\n",
                    plainMs, loadMs / plainMs);
        if (loaded.TraceCount != 10)
            std::fprintf(stderr, "the load found %d traces\n", loaded.TraceCount);
    }
    sqlite3_close(plain);
    db.Close();
    QFile::remove(path);
    return 0;
}
