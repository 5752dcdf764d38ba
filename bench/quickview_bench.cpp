// The quick view's date change: the program started on a fresh folder (the
// demonstration database), a plant of two directions added, the quick view
// opened on a direction and the trend pane in front; then a click on one
// measurement after another of the overall trend, each loading its spectrum
// into the spectrum pane, with the events that follow (the panes' painting).
// Beside it, the plain work on the same data in the same run: the same
// spectrum rows read with one prepared SQLite statement (on the program's
// connection) and decoded, drawn as
// one polyline on a picture of the spectrum pane's size, and the trend's
// points drawn as a polyline on a picture of the trend pane's size.
// 1x: 60 measurements of 1,280 lines; 10x: 600 of 12,800. Prints the cost of
// a change, the plain cost and their ratio; asserts nothing about time.
// Then the trend's cursor moved to each date in turn on a direction of the
// demonstration data (3 machines, 24 monthly spectra of 800 lines a
// direction, 1x) and on one of 240 monthly spectra of 8,000 lines with their
// envelope spectra (10x), beside the plain work of a date: the spectrum of
// that date read and decoded, one polyline of each pixel column's lowest and
// highest line at the spectrum pane's size, and the three trends drawn as
// polylines with a cursor line at the trend pane's size.
// An argument "profile" runs 2,000 changes at 1x and nothing else (for a
// profiler); "profile demo" (or "profile demo10") moves the cursor over the
// demonstration direction's (the 10x direction's) dates 100 times (10 times),
// "profile plaindemo" ("profile plaindemo10") runs the plain work of those
// dates as often, so that the two counts of instructions compare.

#include "benchprogram.h"
#include "benchtiming.h"

#include "app/entry.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/measurementwriters.h"
#include "database/sqlitestatements.h"
#include "database/ui/hierarchytreewidget.h"
#include "spectrum/ui/frmspectru.h"
#include "trend/ui/frmtrend.h"
#include "views/ui/frmquickview.h"

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPolygonF>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtEndian>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr double kQuickBenchFirstDay = 45000;
constexpr int kRounds = 3;

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Rounds of the program's work beside the plain work, one after the other:
// the medians of each one's times and of the rounds' ratios.
struct QuickBenchRounds
{
    std::vector<double> Wall, Cpu, PlainWall, PlainCpu, Ratio, CpuRatio;
    void Add(const BenchTimes &change, const BenchTimes &plain)
    {
        Wall.push_back(change.WallMs);
        Cpu.push_back(change.CpuMs);
        PlainWall.push_back(plain.WallMs);
        PlainCpu.push_back(plain.CpuMs);
        Ratio.push_back(change.WallMs / plain.WallMs);
        CpuRatio.push_back(change.CpuMs / plain.CpuMs);
    }
    // "<change> ms (processor <ms>), plain read and draw <ms> (processor <ms>): <ratio>x (processor <ratio>x)"
    // a change, each the median of the rounds; then the ratios' range.
    void Print(const char *what, int changes) const
    {
        const auto [low, high] = std::minmax_element(Ratio.begin(), Ratio.end());
        std::printf("%s %.3f ms (processor %.3f ms), plain read and draw %.3f ms (processor %.3f ms): "
                    "%.2fx (processor %.2fx), medians of %d rounds; the rounds %.2f-%.2fx\n",
                    what, Median(Wall) / changes, Median(Cpu) / changes, Median(PlainWall) / changes,
                    Median(PlainCpu) / changes, Median(Ratio), Median(CpuRatio), int(Ratio.size()), *low, *high);
    }
};

QByteArray QuickBenchBlob(int lines, int k)
{
    QByteArray blob(lines * 4, '\0');
    for (int j = 0; j < lines; ++j) {
        const bool peak = j % 97 == 13;
        qToLittleEndian(0.2f + 0.1f * float(std::sin(j * 0.37 + k)) + (peak ? 3.0f : 0.0f), blob.data() + j * 4);
    }
    return blob;
}

// A direction of `count` spectra of `lines` lines, one a day.
bool AddQuickBenchDirection(DbConnection &db, const QVariant &point, const QString &name, int count, int lines,
                            qint32 &direction)
{
    QVariant dir;
    if (!db.Insert(QStringLiteral("Direction"),
                   {{QStringLiteral("PointID"), point}, {QStringLiteral("Name"), name}, {QStringLiteral("AlarmUnit"), 1}},
                   &dir))
        return false;
    direction = dir.toInt();
    if (!db.BeginTransaction())
        return false;
    for (int k = 0; k < count; ++k) {
        MeasurementRecord r;
        r.MeasDate = kQuickBenchFirstDay + k;
        r.TransDate = r.MeasDate;
        r.UnitCode = 2;
        r.NoLines = lines;
        r.BandWidth = 1000.0f / float(lines);
        r.MeasSpeed = 24.5f;
        r.BC = 0.3f + 0.01f * float(k % 7);
        r.TotalRMSD = 0.01f;
        r.TotalRMSV = 1.0f + 0.02f * float(k % 13);
        r.TotalRMSA = 0.2f;
        r.TotalPeakD = 0.014f;
        r.TotalPeakV = 1.4f;
        r.TotalPeakA = 0.28f;
        r.SpecData = QuickBenchBlob(lines, k);
        if (!SaveSpectrumData(db, direction, r).IsWritten()) {
            db.Rollback();
            return false;
        }
    }
    return db.Commit();
}

QTreeWidgetItem *QuickBenchClick(QTreeWidget *tree, const QString &key)
{
    QTreeWidgetItem *node = FindTreeNode(tree, key);
    if (node == nullptr)
        return nullptr;
    tree->setCurrentItem(node);
    emit tree->itemClicked(node, 0);
    return node;
}

QString QuickBenchKey(char letter, const QVariant &id)
{
    return QString(QLatin1Char(letter)) + QString::number(id.toInt());
}

struct QuickBenchCase
{
    QString Label;
    qint32 Direction = 0;
    int Count = 0;
    int Lines = 0;
};

// The ids of the direction's spectra, oldest first.
std::vector<qint32> QuickBenchIds(sqlite3 *plain, qint32 direction)
{
    std::vector<qint32> ids;
    sqlite3_stmt *select = nullptr;
    sqlite3_prepare_v2(plain, "SELECT DataID FROM Data WHERE DirectionID = ? ORDER BY MeasDate", -1, &select, nullptr);
    sqlite3_bind_int(select, 1, direction);
    while (sqlite3_step(select) == SQLITE_ROW)
        ids.push_back(sqlite3_column_int(select, 0));
    sqlite3_finalize(select);
    return ids;
}

// Reads the header columns and lines of the spectrum `id`, decodes them and
// draws the spectrum and the trend as polylines on pictures of the panes' sizes.
void PlainReadAndDraw(sqlite3_stmt *select, qint32 id, const QPolygonF &trend, QImage &spectrumImage,
                      QImage &trendImage)
{
    sqlite3_bind_int(select, 1, id);
    std::vector<float> lines;
    float spacing = 0;
    if (sqlite3_step(select) == SQLITE_ROW) {
        spacing = float(sqlite3_column_double(select, 2));
        const char *blob = static_cast<const char *>(sqlite3_column_blob(select, 8));
        const int size = sqlite3_column_bytes(select, 8);
        lines.resize(size_t(size) / 4);
        for (size_t j = 0; j < lines.size(); ++j)
            lines[j] = qFromLittleEndian<float>(blob + 4 * j);
    }
    sqlite3_reset(select);
    float top = 1e-6f;
    for (float v : lines)
        top = std::max(top, v);
    QPolygonF curve;
    curve.reserve(qsizetype(lines.size()));
    const double w = spectrumImage.width(), h = spectrumImage.height();
    const double span = std::max(1e-6, double(spacing) * double(lines.size()));
    for (size_t j = 0; j < lines.size(); ++j)
        curve << QPointF(double(j) * double(spacing) / span * w, h - double(lines[j]) / double(top) * h);
    {
        QPainter painter(&spectrumImage);
        painter.fillRect(spectrumImage.rect(), Qt::white);
        painter.setPen(QPen(Qt::blue, 1));
        painter.drawPolyline(curve);
    }
    QPainter painter(&trendImage);
    painter.fillRect(trendImage.rect(), Qt::white);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawPolyline(trend);
}

// The plain work of a date on the trend: the spectrum `id` read and decoded,
// one polyline of each pixel column's lowest and highest line at the spectrum
// picture's size; the three trends as polylines and a cursor line at `cursor`
// on the trend picture.
void PlainDateChange(sqlite3_stmt *select, qint32 id, const QPolygonF (&trends)[3], double cursor,
                     QImage &spectrumImage, QImage &trendImage)
{
    sqlite3_bind_int(select, 1, id);
    std::vector<float> lines;
    if (sqlite3_step(select) == SQLITE_ROW) {
        const char *blob = static_cast<const char *>(sqlite3_column_blob(select, 8));
        lines.resize(size_t(sqlite3_column_bytes(select, 8)) / 4);
        for (size_t j = 0; j < lines.size(); ++j)
            lines[j] = qFromLittleEndian<float>(blob + 4 * j);
    }
    sqlite3_reset(select);
    float top = 1e-6f;
    for (float v : lines)
        top = std::max(top, v);
    const int w = spectrumImage.width();
    const double h = spectrumImage.height();
    QPolygonF curve;
    curve.reserve(2 * w);
    const size_t n = lines.size();
    for (int x = 0; x < w && n > 0; ++x) {
        const size_t from = n * size_t(x) / size_t(w), to = std::max(from + 1, n * size_t(x + 1) / size_t(w));
        if (from >= n)
            break;
        float low = lines[from], high = low;
        for (size_t j = from + 1; j < to && j < n; ++j) {
            low = std::min(low, lines[j]);
            high = std::max(high, lines[j]);
        }
        curve << QPointF(x, h - double(low) / double(top) * h);
        if (high != low)
            curve << QPointF(x, h - double(high) / double(top) * h);
    }
    {
        QPainter painter(&spectrumImage);
        painter.fillRect(spectrumImage.rect(), Qt::white);
        painter.setPen(QPen(Qt::blue, 1));
        painter.drawPolyline(curve);
    }
    QPainter painter(&trendImage);
    painter.fillRect(trendImage.rect(), Qt::white);
    painter.setPen(QPen(Qt::black, 1));
    for (const QPolygonF &t : trends)
        painter.drawPolyline(t);
    painter.setPen(QPen(Qt::red, 1));
    painter.drawLine(QPointF(cursor, 0), QPointF(cursor, trendImage.height()));
}

// A direction of `count` monthly spectra of `lines` lines, each with an
// envelope spectrum of the same day.
bool AddMonthlyDirection(DbConnection &db, const QVariant &point, int count, int lines, qint32 &direction)
{
    if (!AddQuickBenchDirection(db, point, QStringLiteral("Monthly"), 0, lines, direction) || !db.BeginTransaction())
        return false;
    for (int k = 0; k < count; ++k) {
        MeasurementRecord r;
        r.MeasDate = kQuickBenchFirstDay + 30.0 * k;
        r.TransDate = r.MeasDate;
        r.UnitCode = 2;
        r.NoLines = lines;
        r.BandWidth = 1000.0f / float(lines);
        r.MeasSpeed = 24.5f;
        r.BC = 0.3f + 0.01f * float(k % 7);
        r.TotalRMSD = 0.01f;
        r.TotalRMSV = 1.0f + 0.02f * float(k % 13);
        r.TotalRMSA = 0.2f;
        r.TotalPeakD = 0.014f;
        r.TotalPeakV = 1.4f;
        r.TotalPeakA = 0.28f;
        r.SpecData = QuickBenchBlob(lines, k);
        MeasurementRecord envelope = r;
        envelope.NoLines = 400;
        envelope.BandWidth = 1.25f;
        envelope.SpecData = QuickBenchBlob(400, k);
        if (!SaveSpectrumData(db, direction, r).IsWritten() || !SaveEnvelopeData(db, direction, envelope).IsWritten()) {
            db.Rollback();
            return false;
        }
    }
    return db.Commit();
}

struct QuickBenchPath
{
    qint32 Plant = 0, Machine = 0, Direction = 0;
};

// The plant, machine and direction of the first measured direction of the
// demonstration data.
QuickBenchPath FirstMeasuredDirection(sqlite3 *plain)
{
    QuickBenchPath path;
    sqlite3_stmt *select = nullptr;
    sqlite3_prepare_v2(plain,
                       "SELECT Machine.PlantID, Machine.MachineID, Direction.DirectionID FROM Data INNER JOIN "
                       "Direction ON Direction.DirectionID = Data.DirectionID INNER JOIN Point ON Point.PointID = "
                       "Direction.PointID INNER JOIN Machine ON Machine.MachineID = Point.MachineID "
                       "ORDER BY Data.DataID LIMIT 1",
                       -1, &select, nullptr);
    if (sqlite3_step(select) == SQLITE_ROW)
        path = {sqlite3_column_int(select, 0), sqlite3_column_int(select, 1), sqlite3_column_int(select, 2)};
    sqlite3_finalize(select);
    return path;
}

// Opens the quick view's trend of `path.Direction` with the trend pane in front.
frmTrend *QuickBenchTrendInFront(frmQuickView *quick, const QuickBenchPath &path)
{
    QuickBenchClick(quick->tvTreeView(), QuickBenchKey('I', path.Plant));
    QuickBenchClick(quick->tvTreeView(), QuickBenchKey('M', path.Machine));
    if (QuickBenchClick(quick->tvTreeView(), QuickBenchKey('D', path.Direction)) == nullptr)
        return nullptr;
    frmTrend *trend = quick->TrendWindow();
    QApplication::setActiveWindow(MainFrame());
    if (auto *frame = qobject_cast<QMdiSubWindow *>(trend->parentWidget()))
        frame->mdiArea()->setActiveSubWindow(frame);
    QCoreApplication::processEvents();
    if (TheWindowOpener() == nullptr || TheWindowOpener()->ActiveChildWindow() != trend)
        std::fprintf(stderr, "the trend pane is not in front\n");
    return trend;
}

// The trend's cursor moved to each date of the direction in turn, beside the
// plain work of each date; `profileRounds` not 0 moves it that many times over
// and prints nothing.
bool CursorOverEachDate(frmQuickView *quick, sqlite3 *plain, sqlite3_stmt *select, const QString &label,
                        const QuickBenchPath &path, int profileRounds, bool profilePlain = false)
{
    frmTrend *trend = QuickBenchTrendInFront(quick, path);
    frmSpectru *spectrum = quick->SpectrumWindow();
    const std::vector<qint32> ids = QuickBenchIds(plain, path.Direction);
    const int count = int(ids.size());
    if (trend == nullptr || spectrum == nullptr || count == 0) {
        std::fprintf(stderr, "the quick view's panes or the spectra of %s are missing\n", qPrintable(label));
        return false;
    }
    auto moveOverAll = [&] {
        for (int k = 1; k <= count; ++k) {
            trend->lblVal_Click(0, k);
            QCoreApplication::processEvents();
        }
    };
    if (profileRounds != 0 && !profilePlain) {
        for (int i = 0; i < profileRounds; ++i)
            moveOverAll();
        return true;
    }
    const SpectrumAxisLayer &layer = spectrum->AxisLayer();
    const int reusedBefore = layer.Reuses, drawnBefore = layer.Draws;
    QImage spectrumImage(spectrum->size(), QImage::Format_RGB32);
    QImage trendImage(trend->size(), QImage::Format_RGB32);
    QPolygonF trends[3];
    for (int t = 0; t < 3; ++t)
        for (int k = 0; k < count; ++k)
            trends[t] << QPointF(double(k) * trendImage.width() / count,
                                 trendImage.height() * ((t + 1) / 3.0 - 0.02 * double(k % 13)));
    auto plainOverAll = [&] {
        for (int k = 0; k < count; ++k)
            PlainDateChange(select, ids[size_t(k)], trends, double(k) * trendImage.width() / count, spectrumImage,
                            trendImage);
    };
    if (profilePlain) {
        for (int i = 0; i < profileRounds; ++i)
            plainOverAll();
        return true;
    }
    QuickBenchRounds rounds;
    for (int round = 0; round < kRounds; ++round) {
        const BenchTimes change = BestTimes(5, moveOverAll);
        const BenchTimes base = BestTimes(5, plainOverAll);
        rounds.Add(change, base);
    }
    const bool loaded = spectrum->SpectruID() != 0;
    rounds.Print(qPrintable(QStringLiteral("%1 (cursor over %2 dates): date change").arg(label).arg(count)), count);
    std::printf("%s: the kept frame of axes copied %d times, drawn %d times\n", qPrintable(label),
                layer.Reuses - reusedBefore, layer.Draws - drawnBefore);
    if (!loaded)
        std::fprintf(stderr, "no spectrum loaded\n");
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool profile = argc > 1 && qstrcmp(argv[1], "profile") == 0;
    // "profile demo" and "profile demo10": the cursor over the dates alone;
    // "profile plaindemo" (plaindemo10): the plain work of those dates as often.
    const QByteArray profiled = profile && argc > 2 ? QByteArray(argv[2]) : QByteArray();
    QTemporaryDir home;
    if (!StartBenchProgram(FreshBenchProgram(home.path())))
        return 1;

    DbConnection &db = *CurrentDatabase.Connection;
    QVariant plant, machine, point;
    if (!db.Insert(QStringLiteral("Plant"), {{QStringLiteral("Name"), QStringLiteral("Bench plant")}}, &plant) ||
        !db.Insert(QStringLiteral("Machine"),
                   {{QStringLiteral("PlantID"), plant}, {QStringLiteral("Name"), QStringLiteral("Bench pump")}},
                   &machine) ||
        !db.Insert(QStringLiteral("Point"),
                   {{QStringLiteral("MachineID"), machine}, {QStringLiteral("Name"), QStringLiteral("P1")}}, &point)) {
        std::fprintf(stderr, "could not add the bench plant\n");
        return 1;
    }
    std::vector<QuickBenchCase> cases{{QStringLiteral("1x"), 0, 60, 1280}, {QStringLiteral("10x"), 0, 600, 12800}};
    if (profile)
        cases.resize(profiled.isEmpty() ? 1 : 0); // no time spent making spectra that are not profiled
    QuickBenchPath monthly{plant.toInt(), machine.toInt(), 0};
    if ((!profile || profiled.endsWith("demo10")) && !AddMonthlyDirection(db, point, 240, 8000, monthly.Direction)) {
        std::fprintf(stderr, "could not add the monthly direction\n");
        return 1;
    }
    for (QuickBenchCase &c : cases) {
        if (!AddQuickBenchDirection(db, point, c.Label, c.Count, c.Lines, c.Direction)) {
            std::fprintf(stderr, "could not add the bench direction %s\n", qPrintable(c.Label));
            return 1;
        }
    }

    frmQuickView *quick = OpenQuickView();
    // The plain statements run on the program's own SQLite connection (it holds the file's lock).
    sqlite3 *plain = SqliteHandleOf(db);
    sqlite3_stmt *select = nullptr;
    sqlite3_prepare_v2(plain,
                       "SELECT MeasDate, NoLines, BandWidth, UnitCode, MeasSpeed, TotalRMSD, TotalRMSV, TotalRMSA, "
                       "SpecData FROM Data WHERE DataID = ?",
                       -1, &select, nullptr);

    if (!profiled.isEmpty()) {
        const bool demo = !profiled.endsWith("demo10");
        const bool done = CursorOverEachDate(quick, plain, select, QString(), demo ? FirstMeasuredDirection(plain) : monthly,
                                             demo ? 100 : 10, profiled.startsWith("plain"));
        sqlite3_finalize(select);
        EndProgram();
        return done ? 0 : 1;
    }
    QuickBenchClick(quick->tvTreeView(), QuickBenchKey('I', plant));
    QuickBenchClick(quick->tvTreeView(), QuickBenchKey('M', machine));
    for (const QuickBenchCase &c : cases) {
        if (QuickBenchClick(quick->tvTreeView(), QuickBenchKey('D', c.Direction)) == nullptr) {
            std::fprintf(stderr, "the quick view has no node of the direction %s\n", qPrintable(c.Label));
            return 1;
        }
        frmTrend *trend = quick->TrendWindow();
        frmSpectru *spectrum = quick->SpectrumWindow();
        // The trend pane in front, as after a click on it.
        QApplication::setActiveWindow(MainFrame());
        if (auto *frame = qobject_cast<QMdiSubWindow *>(trend->parentWidget()))
            frame->mdiArea()->setActiveSubWindow(frame);
        QCoreApplication::processEvents();
        if (TheWindowOpener() == nullptr || TheWindowOpener()->ActiveChildWindow() != trend)
            std::fprintf(stderr, "the trend pane is not in front\n");

        const std::vector<qint32> ids = QuickBenchIds(plain, c.Direction);
        if (trend == nullptr || spectrum == nullptr || int(ids.size()) != c.Count) {
            std::fprintf(stderr, "the quick view's panes or the spectra of %s (%zu in %s) are missing\n",
                         qPrintable(c.Label), ids.size(), qPrintable(CurrentDatabase.Name));
            return 1;
        }
        int next = 0;
        if (profile) {
            // For a profiler: the changes alone, many times over.
            for (int i = 0; i < 2000; ++i) {
                trend->lblVal_Click(0, 1 + (next++ * 7) % c.Count);
                QCoreApplication::processEvents();
            }
            break;
        }
        constexpr int kChanges = 20;

        QImage spectrumImage(spectrum->size(), QImage::Format_RGB32);
        QImage trendImage(trend->size(), QImage::Format_RGB32);
        QPolygonF trendLine;
        for (int k = 0; k < c.Count; ++k)
            trendLine << QPointF(double(k) * trendImage.width() / c.Count,
                                 trendImage.height() * (0.9 - 0.02 * double(k % 13)));
        QuickBenchRounds rounds;
        for (int round = 0; round < kRounds; ++round) {
            next = 0;
            const BenchTimes change = BestTimes(5, [&] {
                for (int i = 0; i < kChanges; ++i) {
                    trend->lblVal_Click(0, 1 + (next++ * 7) % c.Count);
                    QCoreApplication::processEvents();
                }
            });
            next = 0;
            const BenchTimes base = BestTimes(5, [&] {
                for (int i = 0; i < kChanges; ++i)
                    PlainReadAndDraw(select, ids[size_t((next++ * 7) % c.Count)], trendLine, spectrumImage,
                                     trendImage);
            });
            rounds.Add(change, base);
        }
        const bool loaded = spectrum->SpectruID() != 0;
        rounds.Print(qPrintable(QStringLiteral("%1 (%2 measurements of %3 lines%4): date change")
                                    .arg(c.Label)
                                    .arg(c.Count)
                                    .arg(c.Lines)
                                    .arg(loaded ? QString() : QStringLiteral(", NO SPECTRUM LOADED"))),
                     kChanges);
    }
    if (!profile
        && (!CursorOverEachDate(quick, plain, select, QStringLiteral("demonstration data, 1x"),
                                FirstMeasuredDirection(plain), 0)
            || !CursorOverEachDate(quick, plain, select, QStringLiteral("monthly, 10x"), monthly, 0)))
        return 1;
    sqlite3_finalize(select);
    EndProgram();
    return 0;
}
