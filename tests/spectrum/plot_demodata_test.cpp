// The three plots drawn from the demonstration data: the curve stays in the
// frame, the highest line of the shown range is the highest point of the curve
// at its own pixel, and the range rules hold.
#include "plot_parts.h"
#include "spectrum/plotgeometry.h"
#include "spectrum/spectrumplot.h"

#include "common/formats.h"
#include "database/connection.h"
#include "database/createdatabase.h"
#include "database/demodata.h"
#include "database/spectrumstore.h"
#include "database/upgradeaccess.h"
#include "testfolder.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Draw finds the curve again by this exact colour, so nothing else in the picture may be drawn in
// it. OLE colours keep red in the low byte, which makes this pure red.
constexpr quint32 Curve = 0x0000FF;

// GoogleTest builds a new fixture for each test, so each one fills its own database. A test reads
// a stored record, completes the state from Base, renders it with Draw and compares pixels with
// stored values.
class DemoPlots : public ::testing::Test
{
protected:
    // A failed ASSERT in here keeps the test body from running, so the tests can take a filled
    // database for granted.
    void SetUp() override
    {
        const QString path = TestScratchFolder(QStringLiteral("demo")) + QStringLiteral("/DemoOrvanta.ov3");
        ASSERT_TRUE(CreateAccessDatabase(path));
        UpgradeAccessSchema(path);
        ASSERT_TRUE(db.OpenSqlite(path));
        DemoDataOptions options;
        options.MachinesPerPlant = 1;
        options.Months = 3;
        options.CoastDowns = false;
        // A fixed last day keeps the stored dates from following the clock of the machine that
        // runs the test.
        options.LastDate = 46000;
        QString error;
        ASSERT_TRUE(FillDemonstrationDatabase(db, options, nullptr, &error)) << error.toStdString();
    }

    // The table name is joined into the statement because SQL cannot bind a name as a parameter;
    // pass literals.
    qint32 Newest(const char *table)
    {
        return db.SelectValue(QStringLiteral("SELECT max(DataID) FROM ") + QLatin1String(table))->toInt();
    }

    // Holds what the three plots share. The caller still has to add the lines or samples, their
    // spacing, the shown range and the full scale.
    static WindowParts Base(quint8 kind)
    {
        WindowParts s;
        s.View.TypeGrafic = kind;
        s.View.ColorSpectruLine = Curve;
        s.View.ColorBaseLine = 0x808000;
        // A serial day whose fraction is the time of day: 0.4 of 24 hours is 09:36.
        s.Record.DateStorage = 46000.4;
        s.View.Unit = QStringLiteral("mm/s");
        s.View.DetectionTextShown = QStringLiteral("RMS");
        s.View.OverallText = QStringLiteral("Overall");
        s.View.TipUnit = 2;
        return s;
    }

    struct Drawn
    {
        QImage image;
        PlotResult result;
        std::vector<QPoint> curve;
        QRect area;
    };

    static Drawn Draw(const WindowParts &s)
    {
        Drawn d{QImage(1000, 560, QImage::Format_RGB32), {}, {}, {}};
        PlotCanvas canvas(&d.image);
        d.result = Desenare(canvas, s.View, s.Record, PlotMode::Screen, PlotSettings());
        const SpectrumPlotGeometry &g = d.result.Geometry;
        // The geometry is in twips, 15 to a pixel at this resolution. The int casts cut fractions,
        // so a margin of 700 twips, 46.67 pixels, becomes 46. A QRect made from two points
        // includes both corners.
        d.area = QRect(QPoint(int(g.MarginLeft / 15), int(g.MarginTop / 15)),
                       QPoint(int((g.ScaleWidth - g.MarginRight) / 15), int((g.ScaleHeight - g.MarginBottom) / 15)));
        const QColor c = OleColorToQColor(Curve);
        // The pixels are gathered row by row from the top and from left to right, so among equally
        // high ones the leftmost comes first. Blended edge pixels do not match the exact colour
        // and are left out.
        for (int y = 0; y < d.image.height(); ++y)
            for (int x = 0; x < d.image.width(); ++x)
                if (d.image.pixelColor(x, y) == c)
                    d.curve.emplace_back(x, y);
        return d;
    }

    // The value is in the unit of the vertical axis, peakX in that of the horizontal one. A
    // failing ASSERT leaves this helper, not the calling test, which goes on with its next plot.
    static void ExpectInsideAndPeakAt(const Drawn &d, double peakValue, double peakX)
    {
        ASSERT_TRUE(d.result.Drawn);
        ASSERT_FALSE(d.curve.empty());
        const QRect frame = d.area.adjusted(-1, -1, 1, 1);
        for (const QPoint &p : d.curve)
            ASSERT_TRUE(frame.contains(p)) << p.x() << "," << p.y();
        // Pixel rows count downwards, so the smallest y is the highest point.
        const QPoint top = *std::min_element(d.curve.begin(), d.curve.end(),
                                             [](const QPoint &a, const QPoint &b) { return a.y() < b.y(); });
        const SpectrumPlotGeometry &g = d.result.Geometry;
        // Zero lies on the bottom edge and the value rises from there. With 0.002 units per twip a
        // value of 5 would stand 2500 twips, about 167 pixels, above it. The 1.5 pixels allow for
        // rounding and the width of the pen.
        EXPECT_NEAR(top.y(), (g.ScaleHeight - g.MarginBottom - peakValue / g.UnitsPerY) / 15.0, 1.5);
        EXPECT_NEAR(top.x(), ((peakX - d.result.Start) / g.HzPerX + g.MarginLeft) / 15.0, 1.5);
    }

    DbConnection db;
};

TEST_F(DemoPlots, SpectrumEnvelopeAndTimeSignal)
{
    // Spectrum: the whole stored range, full scale from the highest line.
    StoredSpectrum sp;
    ASSERT_TRUE(ReadSpectrumData(db, Newest("Data"), sp));
    WindowParts s = Base(SpectrumPlotKind::Spectrum);
    s.Record.SpectrumLines = sp.Lines;
    s.Record.SpecLBanda = sp.LineSpacing;
    s.View.SpectrumSpan = float(sp.LineCount) * sp.LineSpacing;
    s.View.FEnd = s.View.SpectrumSpan;
    size_t best = 1;
    for (size_t i = 1; i <= size_t(sp.LineCount); ++i)
        if (sp.Lines[i] > sp.Lines[best])
            best = i;
    // The full scale has to reach the highest line; otherwise the curve is cut at the top edge and
    // the height check fails.
    s.View.SpectruRange = NiceScaleMax(sp.Lines[best], s.View.Unit);
    ExpectInsideAndPeakAt(Draw(s), sp.Lines[best], double(best) * sp.LineSpacing);

    // Envelope in gE.
    StoredEnvelope env;
    ASSERT_TRUE(ReadEnvelopeData(db, Newest("EnvelopeData"), 0, env));
    WindowParts e = Base(SpectrumPlotKind::Envelope);
    e.Record.EnvelopeLines = env.Lines;
    e.Record.EnvelopeLineSpacing = env.BandWidth;
    e.View.EnvelopeSpan = float(env.NoLines) * env.BandWidth;
    e.View.EnvelopeEnd = e.View.EnvelopeSpan;
    best = 1;
    // Unlike the spectrum, the envelope is searched up to line NoLines - 1.
    for (size_t i = 1; i < size_t(env.NoLines); ++i)
        if (env.Lines[i] > env.Lines[best])
            best = i;
    e.View.EnvelopeRange = NiceScaleMax(env.Lines[best], QStringLiteral("gE"));
    ExpectInsideAndPeakAt(Draw(e), env.Lines[best], double(best) * env.BandWidth);

    // Time signal: symmetric scale, the largest sample at its pixel.
    const auto row = db.SelectValue(QStringLiteral("SELECT DirectionID FROM TimeSignalData ORDER BY DataID DESC"));
    // The same ordering as in the query before, so that direction and date belong to the same
    // record.
    const auto date = db.SelectValue(QStringLiteral("SELECT MeasDate FROM TimeSignalData ORDER BY DataID DESC"));
    ASSERT_TRUE(row && date);
    StoredTimeSignal ts;
    ASSERT_TRUE(ReadTimeSignalByDate(db, row->toInt(), date->toDouble(), 0, ts));
    WindowParts t = Base(SpectrumPlotKind::TimeSignal);
    t.Record.TimeSamples.assign(ts.Samples.begin(), ts.Samples.begin() + ts.NoLines);
    // For a time signal BandWidth holds the length of the whole signal, not a spacing; dividing it
    // by the number of samples gives the step.
    t.Record.TimeSpan = ts.BandWidth;
    t.Record.TimeStep = ts.BandWidth / float(ts.NoLines);
    t.View.TimeEnd = t.Record.TimeSpan / 8; // a part of the signal, so every sample has its own pixel columns
    t.View.TimeRange = NiceScaleMax(ts.LargestAbs, QString());
    const Drawn d = Draw(t);
    ASSERT_TRUE(d.result.Drawn);
    const QRect frame = d.area.adjusted(-1, -1, 1, 1);
    for (const QPoint &p : d.curve)
        ASSERT_TRUE(frame.contains(p));
    size_t shownBest = 0;
    // The end is taken from the result, since drawing may move it onto a sample. Rounding matters:
    // a quotient of 127.9999 must count as 128, where a plain cast would give 127.
    const size_t shown = size_t(std::nearbyint(d.result.End / t.Record.TimeStep));
    for (size_t i = 0; i <= shown && i < t.Record.TimeSamples.size(); ++i)
        if (t.Record.TimeSamples[i] > t.Record.TimeSamples[shownBest])
            shownBest = i;
    const QPoint top = *std::min_element(d.curve.begin(), d.curve.end(),
                                         [](const QPoint &a, const QPoint &b) { return a.y() < b.y(); });
    const SpectrumPlotGeometry &g = d.result.Geometry;
    // Here zero lies halfway up the plot, which is why ExpectInsideAndPeakAt, measuring from the
    // bottom edge, cannot be used.
    EXPECT_NEAR(top.y(), (g.MarginTop + g.PlotHeight / 2.0 - t.Record.TimeSamples[shownBest] / g.UnitsPerY) / 15.0, 1.5);
    EXPECT_FLOAT_EQ(d.result.Start, 0.0f);
    // An eighth of the signal is shown, so there is more to show.
    EXPECT_TRUE(d.result.MoreRange);
}

} // namespace

#include "spectrum/peaksearch.h"

#include <QDateTime>

// The demonstration's outer-race defect lies on its computed frequency (the
// bearing's BPFO factor times the measured shaft speed) and its harmonics on
// theirs, within the default identification gap; and with no last day given,
// nothing is dated later than the moment the data are made.
TEST(DemoDefect, TheOuterRacePeaksLieOnTheirDefectFrequenciesAndNothingIsDatedAhead)
{
    const QString path = TestScratchFolder(QStringLiteral("demodefect")) + QStringLiteral("/Demo.ov3");
    ASSERT_TRUE(CreateAccessDatabase(path));
    UpgradeAccessSchema(path);
    DbConnection db;
    ASSERT_TRUE(db.OpenSqlite(path));
    // LastDate stays at its default, because the check on dates below is about data made without a
    // given last day.
    DemoDataOptions options;
    options.MachinesPerPlant = 1;
    options.CoastDowns = false;
    options.TimeSignals = false;
    options.ProcessPoints = false;
    const QDateTime made = QDateTime::currentDateTime();
    QString error;
    ASSERT_TRUE(FillDemonstrationDatabase(db, options, nullptr, &error)) << error.toStdString();
    // Days since 30 December 1899 plus the elapsed part of the day in milliseconds: noon adds
    // 43200000 / 86400000 = 0.5.
    const double madeSerial = double(QDate(1899, 12, 30).daysTo(made.date())) + made.time().msecsSinceStartOfDay() / 86400000.0;
    for (const char *table : {"Data", "EnvelopeData"}) {
        // In SQLite the inner max, with two arguments, picks the later date of a row, and the
        // outer one aggregates over the rows.
        const auto newest = db.SelectValue(QStringLiteral("SELECT max(max(MeasDate), max(TransDate)) FROM ") + QLatin1String(table));
        ASSERT_TRUE(newest.has_value());
        // One second of slack, as the clock was read before the database was filled.
        EXPECT_LE(newest->toDouble(), madeSerial + 1.0 / 86400) << table;
    }

    // The newest measurement comes first; DataID settles equal dates, so the same row is chosen
    // every time.
    const auto rows = db.Select(QStringLiteral(
        "SELECT Data.DataID, Data.MeasSpeed, Point.CoefBPFO1 FROM Data INNER JOIN Direction ON Data.DirectionID = "
        "Direction.DirectionID INNER JOIN Point ON Direction.PointID = Point.PointID WHERE Point.Name = 'Pump DE' "
        "AND Data.FlagByte = 0 ORDER BY Data.MeasDate DESC, Data.DataID"));
    ASSERT_TRUE(rows.has_value() && !rows->IsEmpty());
    const QVector<QVariant> &row = rows->rows.front();
    StoredSpectrum sp;
    ASSERT_TRUE(ReadSpectrumData(db, row.value(0).toInt(), sp));
    // The speed counts in revolutions per second here, so the product is already in Hz.
    const double bpfo = row.value(1).toDouble() * row.value(2).toDouble();
    // Pins the frequency itself. With a speed or factor of 0 the loop below would look for all
    // three harmonics at 0 Hz.
    ASSERT_NEAR(bpfo, 88.7, 0.5);
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        const float f = float(k * bpfo);
        const float found = InterpolatePeak(sp.Lines, sp.LineSpacing, std::round(f / sp.LineSpacing), 2, 0);
        EXPECT_NEAR(found, f, 0.125f);
    }
}
