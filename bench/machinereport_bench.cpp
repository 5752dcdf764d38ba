// The spreadsheet machine report of the whole database: 300 measured
// directions (30 machines of ten, 24 spectra each) and ten times as many,
// beside the drawing and PNG-encoding of the same pictures alone (each
// direction's trends read, its overall, bearing-condition and third picture
// drawn and encoded). The pictures are drawn by the trend plot modules at the
// report's size for A4; the run adds the queries, the sheets, the spooling of
// the pictures and the writing of the workbook.
#include "benchdatabase.h"
#include "benchtiming.h"

#include "common/plotcanvas.h"
#include "database/measurementwriters.h"
#include "database/reportqueries.h"
#include "database/trendseries.h"
#include "trend/machinereport.h"
#include "trend/trendplot.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPageSize>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Times the full report against its drawing share on the same generated database, with the machine
// count as the benchmark argument. Both benchmarks go through Open, which has MakeDatabase build
// the file or reuse it, and both draw with a BenchPainter. The painter keeps one direction's
// series at a time, so LoadDirection has to come before the pictures of that direction. Opening,
// generating and counting happen outside the timed loops.
constexpr int kDirectionsPerMachine = 10;
constexpr int kSpectra = 24;

QString MakeDatabase(int machines)
{
    // The name holds only the machine count. After a change to kSpectra, kDirectionsPerMachine or
    // the values below, an existing file is still reused until it is deleted.
    const QString path = BenchFolder() + QStringLiteral("/machinereport-%1.ov3").arg(machines);
    if (QFile::exists(path))
        return path;
    QDir().mkpath(BenchFolder());
    const QString building = BenchBuildingPath(path);
    DbConnection db;
    if (!CreateBenchDatabase(building, db))
        return QString();
    QVariant plant;
    db.Insert(QStringLiteral("Plant"), {{QStringLiteral("Name"), QStringLiteral("Plant")}}, &plant);
    db.BeginTransaction();
    for (int m = 0; m < machines; ++m) {
        // Insert hands back the new row's key in these variants, and the rows one level down use
        // it as their parent.
        QVariant machine, point;
        db.Insert(QStringLiteral("Machine"),
                  {{QStringLiteral("PlantID"), plant}, {QStringLiteral("Name"), QStringLiteral("Machine %1").arg(m)}},
                  &machine);
        db.Insert(QStringLiteral("Point"), {{QStringLiteral("MachineID"), machine}, {QStringLiteral("Name"), QStringLiteral("P1")}},
                  &point);
        for (int d = 0; d < kDirectionsPerMachine; ++d) {
            QVariant dir;
            db.Insert(QStringLiteral("Direction"), {{QStringLiteral("PointID"), point},
                                                    {QStringLiteral("Name"), QStringLiteral("D%1").arg(d)},
                                                    {QStringLiteral("AlarmUnit"), 1},
                                                    {QStringLiteral("OverallW"), 4.5},
                                                    {QStringLiteral("OverallD"), 7.1}},
                      &dir);
            for (int k = 0; k < kSpectra; ++k) {
                MeasurementRecord r;
                // Consecutive spectra lie 1 apart, at 46000.3, 46001.3 and so on, so a direction
                // has 24 distinct dates.
                r.MeasDate = r.TransDate = 46000 + k + 0.3;
                r.UnitCode = 2;
                r.NoLines = 100;
                r.BandWidth = 1;
                r.BC = 0.1f + 0.02f * float(k % 7);
                r.TotalRMSD = 0.01f;
                // Runs from 1.0 to 4.0 and so stays below the OverallW of 4.5. The direction
                // number shifts the pattern: k = 1 gives 3.1 for d = 0 and 4.0 for d = 3.
                r.TotalRMSV = 1.0f + 0.3f * float((k * 7 + d) % 11);
                r.TotalRMSA = 0.2f;
                r.SpecData = QByteArray(r.NoLines * 4, '\0');
                SaveSpectrumData(db, dir.toInt(), r);
            }
        }
    }
    db.Commit();
    // An empty path tells Open that there is no database.
    return FinishBenchDatabase(db, path) ? path : QString();
}

// Draws what the trend window draws: the direction's series read as its
// load reads them, each plot painted at the picture's size.
class BenchPainter : public MachineReportPainter
{
public:
    // Keeps a reference only, so the connection must outlive the painter.
    explicit BenchPainter(DbConnection &db) : m_db(db) {}
    void LoadDirection(qint32 directionId) override
    {
        // Replaces the previous direction's series. A failed read leaves an empty one, so the
        // pictures never show data of the direction before.
        m_series = ReadTrendSeries(m_db, directionId, kSpectra, kSpectra, true, false).ValueOr(TrendSeries());
    }
    QString NamePoint() const override { return QStringLiteral("P1"); }
    QString NameDirection() const override { return QStringLiteral("D"); }
    QImage TrendPicture(int plot, const QSize &pixels) override { return Draw(plot, pixels); }
    // Draws the overall trend once more, from the series already loaded, and ignores the flag; the
    // third picture therefore costs a trend plot and no further query.
    QImage SpectrumPicture(const QSize &pixels, bool) override { return Draw(1, pixels); }

private:
    QImage Draw(int plot, const QSize &pixels)
    {
        QImage image(pixels, QImage::Format_RGB32);
        // A new QImage has undefined pixels, so the background is filled before anything is
        // painted.
        image.fill(Qt::white);
        PlotCanvas canvas(&image);
        TrendPlotInput in;
        in.Plot = plot;
        // Plot 2 takes the bearing series and any other number the overall one; points, count and
        // maximum must come from the same series. The pointer refers to m_series and is good until
        // the next LoadDirection.
        in.Points = plot == 2 ? &m_series.Bearing : &m_series.Overall;
        in.Count = plot == 2 ? m_series.BearingCount : m_series.OverallCount;
        in.Max = plot == 2 ? m_series.BearingMax : m_series.OverallMax;
        // Scale and limits are fixed for every picture; 4.5 and 7.1 match the OverallW and
        // OverallD that MakeDatabase stores.
        in.FullScale = 10;
        in.Warning = 4.5f;
        in.Danger = 7.1f;
        in.HeadUnit = in.ScaleUnit = QStringLiteral("mm/s");
        in.HeadDetection = QStringLiteral("RMS");
        in.Name = QStringLiteral("Overall");
        PaintTrendPlot(canvas, in);
        return image;
    }
    DbConnection &m_db;
    TrendSeries m_series;
};

QSize PictureSize()
{
    // Both benchmarks take their size from here, so they draw pictures of equal pixel count and
    // their times can be compared.
    return MachineReportPictureSize(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
}

// The measured directions of the database, as the report walks them.
QList<qint32> Directions(DbConnection &db)
{
    // A query that fails counts as an empty list, so the result may be short or empty without an
    // error.
    QList<qint32> ids;
    for (const ReportMachine &m : ReadReportMachines(db).ValueOr({}))
        for (const ReportDirection &d : ReadMachineReportDirections(db, m.MachineID).ValueOr({}))
            if (d.Measured)
                ids << d.DirectionID;
    return ids;
}

// Opens the database of `state.range(0)` machines (generated on first use).
bool Open(benchmark::State &state, DbConnection &db)
{
    const QString path = MakeDatabase(int(state.range(0)));
    if (path.isEmpty() || !db.OpenSqlite(path)) {
        // The caller has to return without entering its loop once the state is marked as skipped.
        state.SkipWithError("no database");
        return false;
    }
    return true;
}

void Report(benchmark::State &state)
{
    DbConnection db;
    if (!Open(state, db))
        return;
    BenchPainter painter(db);
    // Holds the workbooks and deletes them with the folder when the benchmark function ends.
    QTemporaryDir out;
    int n = 0;
    for (auto _ : state) {
        const MachineReportResult r =
            WriteMachineReport(db, out.filePath(QStringLiteral("r%1.xlsx").arg(n++)), MachineReportKind::WholeDatabase,
                               {}, PictureSize(), painter, {});
        if (!r.Outcome.IsWritten())
            state.SkipWithError(qPrintable(r.Outcome.Reason));
    }
    // Read after the loop, where the clock has stopped, so these queries do not add to the
    // report's time.
    state.counters["directions"] = double(Directions(db).size());
}

void DrawingAlone(benchmark::State &state)
{
    DbConnection db;
    if (!Open(state, db))
        return;
    BenchPainter painter(db);
    // The list and the size are fetched before the loop, which leaves reading the series, drawing
    // and encoding as the timed work.
    const QList<qint32> directions = Directions(db);
    const QSize size = PictureSize();
    for (auto _ : state) {
        qint64 bytes = 0;
        for (qint32 id : directions) {
            painter.LoadDirection(id);
            // The list is built first, so all three pictures of a direction are drawn and held in
            // memory before the first is encoded.
            for (const QImage &picture :
                 {painter.TrendPicture(1, size), painter.TrendPicture(2, size), painter.SpectrumPicture(size, true)}) {
                QByteArray png;
                // Encoding goes to memory, which keeps disk writes out of this figure.
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                picture.save(&buffer, "PNG");
                bytes += png.size();
            }
        }
        // Uses the byte total so that the compiler cannot treat it as unneeded.
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["directions"] = double(directions.size());
}

} // namespace

// The arguments are machines: 30 give 300 directions and 900 pictures per iteration, 300 give
// 3,000 and 9,000. The iteration count is fixed at two instead of being chosen by the library.
BENCHMARK(DrawingAlone)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(Report)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char **argv)
{
    // Has to be set before QGuiApplication is constructed, which is when Qt picks its platform
    // plugin; offscreen lets the drawing run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
