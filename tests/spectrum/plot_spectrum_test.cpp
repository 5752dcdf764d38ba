// The three plots drawn into images: properties that catch faults (curve
// inside the frame, the peak at its pixel, marks at their frequencies, range
// rules written back, bad data giving an empty plot), not whole golden images.
#include "plot_parts.h"
#include "spectrum/defectmarks.h"
#include "spectrum/plotgeometry.h"
#include "spectrum/spectrumplot.h"

#include "common/plotcanvas.h"
#include "common/rotatedtext.h"
#include "common/ui/picturebox.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintEngine>
#include <QTransform>
#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int PixW = 900;
constexpr int PixH = 500;
constexpr quint32 PlotSpectrumCurve = 0x0000FF; // red
constexpr quint32 Mark = 0x00FF00;  // green bearing marks

struct Render
{
    QImage image;
    PlotResult result;
};

Render SpectrumPlotDraw(const WindowParts &s, quint8 mode = PlotMode::Screen, PlotSettings set = PlotSettings(),
            QSize size = QSize(PixW, PixH))
{
    Render r{QImage(size, QImage::Format_RGB32), {}};
    r.image.fill(Qt::black);
    PlotCanvas canvas(&r.image);
    r.result = Desenare(canvas, s.View, s.Record, mode, set);
    return r;
}

WindowParts BaseState()
{
    WindowParts s;
    s.View.ColorSpectruLine = PlotSpectrumCurve;
    s.View.ColorBearing = Mark;
    s.View.ColorGrid = 0xC0C0C0;
    s.View.ColorAxisBack = 0xF0F0F0;
    s.View.ColorOverall = 0x800080;
    s.View.ShowGrid = true;
    s.Record.DateStorage = 46000.5;
    s.View.Unit = QStringLiteral("mm/s");
    s.View.DetectionTextShown = QStringLiteral("RMS");
    s.View.OverallText = QStringLiteral("Overall");
    s.View.TipUnit = 2;
    s.View.TipAverage = 0;
    s.Record.BC = -1;
    return s;
}

// A spectrum of `lines` lines (0.25 Hz … spacing) with a Hanning peak at `peakLine`.
WindowParts SpectrumState(int lines, float spacing, int peakLine, float peak = 8.0f)
{
    WindowParts s = BaseState();
    s.View.TypeGrafic = SpectrumPlotKind::Spectrum;
    s.Record.SpecLBanda = spacing;
    s.Record.SpectrumLines.assign(size_t(lines + 6), 0.0f);
    for (int i = 1; i <= lines; ++i)
        s.Record.SpectrumLines[size_t(i)] = 0.2f + 0.1f * float(std::sin(i * 0.37));
    s.Record.SpectrumLines[size_t(peakLine - 1)] = peak / 2;
    s.Record.SpectrumLines[size_t(peakLine)] = peak;
    s.Record.SpectrumLines[size_t(peakLine + 1)] = peak / 2;
    s.View.SpectrumSpan = lines * spacing;
    s.View.FStart = 0;
    s.View.FEnd = s.View.SpectrumSpan;
    s.View.SpectruRange = 10;
    s.View.RMS = 4;
    return s;
}

QRect PlotArea(const PlotResult &r)
{
    const SpectrumPlotGeometry &g = r.Geometry;
    const int left = int(std::floor(g.MarginLeft / 15.0));
    const int top = int(std::floor(g.MarginTop / 15.0));
    const int right = int(std::floor((g.ScaleWidth - g.MarginRight) / 15.0));
    const int bottom = int(std::floor((g.ScaleHeight - g.MarginBottom) / 15.0));
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

std::vector<QPoint> PixelsOf(const QImage &image, quint32 oleColour)
{
    const QColor c = OleColorToQColor(oleColour);
    std::vector<QPoint> out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == c)
                out.emplace_back(x, y);
    return out;
}

QPoint Topmost(const std::vector<QPoint> &pixels)
{
    QPoint best(-1, 1 << 30);
    for (const QPoint &p : pixels)
        if (p.y() < best.y())
            best = p;
    return best;
}

TEST(SpectrumPlot, CurveInsideTheFrameAndPeakAtItsPixel)
{
    for (int lines : {400, 1600, 12800}) {
        SCOPED_TRACE(lines);
        const float spacing = 1600.0f / float(lines);
        const int peakLine = lines / 4 + 3;
        const WindowParts s = SpectrumState(lines, spacing, peakLine);
        const Render r = SpectrumPlotDraw(s);
        ASSERT_TRUE(r.result.Drawn);
        const QRect area = PlotArea(r.result);
        const std::vector<QPoint> curve = PixelsOf(r.image, PlotSpectrumCurve);
        ASSERT_FALSE(curve.empty());
        for (const QPoint &p : curve)
            ASSERT_TRUE(area.adjusted(-1, -1, 1, 1).contains(p)) << p.x() << "," << p.y();
        // The highest curve pixel is the peak: its column and height on the scale.
        const QPoint top = Topmost(curve);
        const SpectrumPlotGeometry &g = r.result.Geometry;
        const double xPeak = (peakLine * spacing - r.result.Start) / g.HzPerX + g.MarginLeft;
        const double yPeak = g.ScaleHeight - g.MarginBottom - 8.0 / g.UnitsPerY;
        EXPECT_NEAR(top.x(), xPeak / 15.0, 1.5);
        EXPECT_NEAR(top.y(), yPeak / 15.0, 1.5);
        // Drawing follows the width, not the line count.
        EXPECT_LE(r.result.CurvePoints, 3 * area.width());
        EXPECT_FALSE(r.result.MoreRange);
    }
}

TEST(SpectrumPlot, RangeRulesAreReturnedNotWrittenIntoTheState)
{
    WindowParts s = SpectrumState(800, 1.0f, 200);
    s.View.FStart = 100;
    s.View.FEnd = 105;
    Render r = SpectrumPlotDraw(s);
    EXPECT_FLOAT_EQ(r.result.Start, 85.0f);
    EXPECT_FLOAT_EQ(r.result.End, 105.0f);
    EXPECT_TRUE(r.result.MoreRange);
    EXPECT_FLOAT_EQ(s.View.FStart, 100.0f);

    s.View.FStart = -5;
    s.View.FEnd = 10;
    r = SpectrumPlotDraw(s);
    EXPECT_FLOAT_EQ(r.result.Start, 0.0f);
    EXPECT_FLOAT_EQ(r.result.End, 20.0f);

    s.View.FStart = 0;
    s.View.FEnd = 5000;
    r = SpectrumPlotDraw(s);
    EXPECT_FLOAT_EQ(r.result.End, 800.0f);
    EXPECT_FLOAT_EQ(r.result.Geometry.HzPerX, 800.0f / float(r.result.Geometry.PlotWidth));

    // A peak-pair spectrum: 3200 Hz limit, 5 Hz shows 1000 Hz.
    s = SpectrumState(12800, 0.25f, 400);
    s.Record.SpectrumIsPeakList = true;
    s.View.FEnd = 5;
    r = SpectrumPlotDraw(s);
    EXPECT_TRUE(r.result.PeakPairShown);
    EXPECT_FLOAT_EQ(r.result.MaxFrequency, 3200.0f);
    EXPECT_FLOAT_EQ(r.result.End, 1000.0f);

    // A page at twice the resolution gets the same layout in twips.
    s = SpectrumState(800, 1.0f, 200);
    QImage page(2 * PixW, 2 * PixH, QImage::Format_RGB32);
    PlotCanvas pageCanvas(&page, QRectF(0, 0, 2 * PixW, 2 * PixH), QSizeF(PixW, PixH));
    const PlotResult onPage = Desenare(pageCanvas, s.View, s.Record, PlotMode::Copy, PlotSettings());
    const PlotResult onCopy = SpectrumPlotDraw(s, PlotMode::Copy).result;
    EXPECT_TRUE(onPage.Drawn);
    EXPECT_EQ(onPage.Geometry.PlotWidth, onCopy.Geometry.PlotWidth);
    EXPECT_EQ(onPage.Geometry.PlotHeight, onCopy.Geometry.PlotHeight);
    EXPECT_FLOAT_EQ(onPage.Geometry.HzPerX, onCopy.Geometry.HzPerX);

    // Copy mode: five text heights above the plot for the title.
    s = SpectrumState(800, 1.0f, 200);
    const Render screen = SpectrumPlotDraw(s, PlotMode::Screen);
    const Render copy = SpectrumPlotDraw(s, PlotMode::Copy);
    EXPECT_NEAR(copy.result.Geometry.MarginTop, 2.5 * screen.result.Geometry.MarginTop, 1);
}

TEST(SpectrumPlot, BadDataGivesAnEmptyPlotOrWhatIsValid)
{
    struct Case
    {
        const char *name;
        std::function<void(WindowParts &)> change;
        bool drawn;
    };
    const Case cases[] = {
        {"no lines", [](WindowParts &s) { s.Record.SpectrumLines.clear(); }, false},
        {"one element", [](WindowParts &s) { s.Record.SpectrumLines.assign(1, 3.0f); }, false},
        {"line spacing 0", [](WindowParts &s) { s.Record.SpecLBanda = 0; }, false},
        {"NaN spacing", [](WindowParts &s) { s.Record.SpecLBanda = NAN; }, false},
        {"all zeros", [](WindowParts &s) { std::fill(s.Record.SpectrumLines.begin(), s.Record.SpectrumLines.end(), 0.0f); }, true},
        {"NaN and infinite lines",
         [](WindowParts &s) {
             s.Record.SpectrumLines[50] = NAN;
             s.Record.SpectrumLines[51] = INFINITY;
         },
         true},
        {"full scale 0", [](WindowParts &s) { s.View.SpectruRange = 0; }, true},
        {"shaft speed 0", [](WindowParts &s) { s.View.CursorShaftSpeed = 0; }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WindowParts s = SpectrumState(400, 1.0f, 100);
        c.change(s);
        const Render r = SpectrumPlotDraw(s);
        EXPECT_EQ(r.result.Drawn, c.drawn);
        const std::vector<QPoint> curve = PixelsOf(r.image, PlotSpectrumCurve);
        if (!c.drawn) {
            EXPECT_TRUE(curve.empty());
            continue;
        }
        const QRect area = PlotArea(r.result).adjusted(-1, -1, 1, 1);
        for (const QPoint &p : curve)
            ASSERT_TRUE(area.contains(p));
    }
    // A picture without room for a plot.
    WindowParts s = SpectrumState(400, 1.0f, 100);
    EXPECT_FALSE(SpectrumPlotDraw(s, PlotMode::Screen, PlotSettings(), QSize(20, 10)).result.Drawn);
    s.View.TypeGrafic = 0;
    EXPECT_FALSE(SpectrumPlotDraw(s).result.Drawn);
}

TEST(SpectrumPlot, BearingMarkAtItsFrequencyAndNarrowBand)
{
    WindowParts s = SpectrumState(800, 1.0f, 300);
    // Bearing 1's outer race at 10 orders of a 29.98 Hz shaft: BPFO 299.8 Hz.
    s.Record.MachID = 1;
    s.Record.MachineKinematics.ValueRPM = 29.98f;
    s.Record.Kinematics.PointSpeedCoef = 1;
    s.View.CursorShaftSpeed = 29.98f;
    s.View.Bearings[0].CoefBPFO = 10;
    s.View.DefectCursorType[4] = QLatin1Char('1'); // family 5, bearings
    s.View.FEnd = 400;
    PlotSettings set;
    set.FrequencyGap = 0.5f;
    Render r = SpectrumPlotDraw(s, PlotMode::Screen, set);
    std::vector<QPoint> marks = PixelsOf(r.image, Mark);
    ASSERT_FALSE(marks.empty());
    // The mark sits on the peak it snapped to, 300 Hz, not on the nominal 299.8 Hz.
    const SpectrumPlotGeometry &g = r.result.Geometry;
    const double x300 = ((300.0 - r.result.Start) / g.HzPerX + g.MarginLeft) / 15.0;
    int onLine = 0;
    for (const QPoint &p : marks)
        onLine += std::abs(p.x() - int(std::floor(x300))) <= 1;
    EXPECT_GT(onLine, int(marks.size()) / 2);

    // Narrow band in another unit: one light magenta box.
    s.View.DefectCursorType = InitialDefectCursorType();
    s.View.BandVisible = true;
    s.View.BandFreq = 100;
    s.View.BandGap = 10;
    s.View.AlarmW = 2;
    s.View.AlarmD = 0;
    s.View.StringUnitBand = QStringLiteral("mm/s RMS");
    r = SpectrumPlotDraw(s);
    EXPECT_FLOAT_EQ(r.result.AlarmD, 2.0f); // danger takes the warning level
    const QRect area = PlotArea(r.result);
    const int x100 = int(((100.0 - r.result.Start) / r.result.Geometry.HzPerX + r.result.Geometry.MarginLeft) / 15.0);
    EXPECT_EQ(r.image.pixelColor(x100 + 3, area.bottom() - 3), OleColorToQColor(0xC0FFC0));
    EXPECT_EQ(r.image.pixelColor(x100 + 3, area.top() + 3), OleColorToQColor(0xC0C0FF));
    s.View.StringUnitBand = QStringLiteral("g RMS");
    r = SpectrumPlotDraw(s);
    EXPECT_EQ(r.image.pixelColor(x100 + 3, area.bottom() - 3), OleColorToQColor(0xFFC0FF));
}

namespace {

// A paint device that keeps the texts drawn on it with their font and the
// painter's turn, and draws nothing.
class TextRecorder : public QPaintDevice
{
public:
    struct Text
    {
        QString text;
        int pixelSize = 0;
        QFont font;
        QPointF at; // device pixels of the text's origin
        QTransform transform;
    };
    explicit TextRecorder(QSize size) : m_size(size), m_engine(this) {}
    QPaintEngine *paintEngine() const override { return &m_engine; }
    std::vector<Text> texts;

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmWidthMM: return m_size.width() * 254 / 960;
        case PdmHeightMM: return m_size.height() * 254 / 960;
        case PdmNumColors: return 0x7fffffff;
        case PdmDepth: return 32;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        explicit Engine(TextRecorder *owner) : QPaintEngine(QPaintEngine::AllFeatures), m_owner(owner) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &state) override
        {
            if (state.state() & QPaintEngine::DirtyTransform)
                m_transform = state.transform();
        }
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
        void drawPath(const QPainterPath &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}
        void drawLines(const QLineF *, int) override {}
        void drawLines(const QLine *, int) override {}
        void drawRects(const QRectF *, int) override {}
        void drawRects(const QRect *, int) override {}
        void drawPoints(const QPointF *, int) override {}
        void drawEllipse(const QRectF &) override {}
        void drawTextItem(const QPointF &p, const QTextItem &item) override
        {
            m_owner->texts.push_back({item.text(), item.font().pixelSize(), item.font(), m_transform.map(p), m_transform});
        }
        Type type() const override { return QPaintEngine::User; }

    private:
        TextRecorder *m_owner;
        QTransform m_transform;
    };
    QSize m_size;
    mutable Engine m_engine;
};

} // namespace

// The labels of the defect marks are written turned upward along their lines,
// in the canvas font at the cell height of its size (96 dpi x points / 72, the
// remainder dropped; ascent and descent together, the em a little smaller),
// from half their text height left of the line.
TEST(SpectrumPlot, DefectMarkLabelsRunUpwardAtTheTruncatedCellHeight)
{
    WindowParts s = SpectrumState(800, 1.0f, 300);
    s.Record.MachID = 1;
    s.Record.MachineKinematics.ValueRPM = 29.98f;
    s.Record.Kinematics.PointSpeedCoef = 1;
    s.View.CursorShaftSpeed = 29.98f;
    s.View.Bearings[0].CoefBPFO = 10;
    s.View.DefectCursorType[4] = QLatin1Char('1');
    s.View.FEnd = 400;
    PlotSettings set;
    set.FrequencyGap = 0.5f;
    // A square picture of n pixels gives labels of n / 60 points.
    const struct
    {
        int pixels;
        int height; // cell height in pixels
    } cases[] = {{480, 10}, {660, 14}, {495, 11}, {900, 20}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pixels);
        const double points = c.pixels / 60.0;
        ASSERT_EQ(Rotator::FontHeight(points), c.height);
        TextRecorder device(QSize(c.pixels, c.pixels));
        PlotCanvas canvas(&device);
        const PlotResult result = Desenare(canvas, s.View, s.Record, PlotMode::Screen, set);
        ASSERT_TRUE(result.Drawn);
        std::vector<TextRecorder::Text> turned;
        for (const TextRecorder::Text &t : device.texts) {
            if (std::abs(t.transform.m12() + 1) < 1e-9 && std::abs(t.transform.m21() - 1) < 1e-9)
                turned.push_back(t);
        }
        ASSERT_FALSE(turned.empty());
        const SpectrumPlotGeometry &g = result.Geometry;
        const double x300 = ((300.0 - result.Start) / g.HzPerX + g.MarginLeft) / 15.0;
        for (const TextRecorder::Text &t : turned) {
            SCOPED_TRACE(t.text.toStdString());
            EXPECT_NEAR(QFontMetricsF(t.font).height(), c.height, 1.0);
            EXPECT_LT(t.pixelSize, c.height);
            // Its baseline runs beside the line, the text centred on it.
            EXPECT_LT(std::abs(t.at.x() - x300), c.height) << t.at.x() << " " << x300;
        }
    }
}

// The frame kept between two drawings (SpectrumAxisLayer): a drawing that
// copies it and one that draws it anew give the pixels of a drawing without
// it, over headers of every kind (unit on either side, the bearing condition,
// a narrow band, a ten-line spectrum, cycles per minute); a new full scale, a
// new size or a new unit text draws the frame again.
TEST(SpectrumPlot, KeptFrameGivesThePixelsOfAFreshDrawing)
{
    struct Case
    {
        const char *name;
        std::function<void(WindowParts &, PlotSettings &)> change;
        bool keptSmall = true; // false: on the small picture a record's text runs into the left margin
    };
    const Case cases[] = {
        {"plain", [](WindowParts &, PlotSettings &) {}},
        {"unit on the right and bearing condition",
         [](WindowParts &s, PlotSettings &set) {
             set.UnitOnRight = true;
             s.Record.BC = 0.42f;
         }},
        {"bearing condition, no grid; on the small picture no room for the date",
         [](WindowParts &s, PlotSettings &) {
             s.Record.BC = 0.37f;
             s.View.ShowGrid = false;
         },
         false},
        {"narrow band in the unit shown",
         [](WindowParts &s, PlotSettings &) {
             s.View.BandVisible = true;
             s.View.BandFreq = 200;
             s.View.BandGap = 20;
             s.View.AlarmW = 2;
             s.View.AlarmD = 5;
             s.View.StringUnitBand = QStringLiteral("mm/s RMS");
         }},
        {"ten-line spectrum in cycles a minute",
         [](WindowParts &s, PlotSettings &set) {
             s.Record.SpectrumIsPeakList = true;
             set.InHz = false;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PlotSettings set;
        WindowParts first = SpectrumState(800, 1.0f, 200);
        c.change(first, set);
        // The next date's record: other lines, overall value, date and condition.
        WindowParts second = first;
        second.Record.SpectrumLines = SpectrumState(800, 1.0f, 310, 6.0f).Record.SpectrumLines;
        second.View.RMS = 7.25f;
        second.Record.DateStorage = first.Record.DateStorage + 31.25;
        if (second.Record.BC >= 0)
            second.Record.BC = 0.61f;
        SpectrumAxisLayer layer;
        for (const QSize size : {QSize(PixW, PixH), QSize(280, 250)}) {
            SCOPED_TRACE(size.width());
            for (const WindowParts *s : {&first, &second}) {
                QImage kept(size, QImage::Format_RGB32);
                kept.fill(Qt::black);
                {
                    PlotCanvas canvas(&kept);
                    ASSERT_TRUE(Desenare(canvas, s->View, s->Record, PlotMode::Screen, set, &layer).Drawn);
                }
                EXPECT_EQ(kept, SpectrumPlotDraw(*s, PlotMode::Screen, set, size).image);
            }
        }
        const int small = c.keptSmall ? 1 : 0;
        EXPECT_EQ(layer.Draws, 1 + small) << "one frame a size";
        EXPECT_EQ(layer.Reuses, 1 + small) << "the second date of each size";

        // A new full scale, unit text or scale mode draws the frame again, and
        // the older frame is still found afterwards.
        const std::function<void(WindowParts &)> changes[] = {
            [](WindowParts &s) { s.View.SpectruRange = 20; },
            [](WindowParts &s) { s.View.Unit = QStringLiteral("in/s"); },
            [](WindowParts &s) { s.View.SpectrumScaleFixed = !s.View.SpectrumScaleFixed; },
        };
        for (const auto &change : changes) {
            WindowParts changed = second;
            change(changed);
            const int draws = layer.Draws, reuses = layer.Reuses;
            for (const WindowParts *s : {&changed, &second}) {
                QImage kept(QSize(280, 250), QImage::Format_RGB32);
                PlotCanvas canvas(&kept);
                Desenare(canvas, s->View, s->Record, PlotMode::Screen, set, &layer);
                canvas.painter()->end();
                EXPECT_EQ(kept, SpectrumPlotDraw(*s, PlotMode::Screen, set, QSize(280, 250)).image);
            }
            EXPECT_EQ(layer.Draws, draws + small);
            EXPECT_EQ(layer.Reuses, reuses + small);
        }
        EXPECT_LE(layer.Frames.size(), size_t(SpectrumAxisLayer::kMaxFrames));
        // Dropped, the frame is drawn again.
        layer.Drop();
        const int draws = layer.Draws;
        QImage kept(QSize(280, 250), QImage::Format_RGB32);
        {
            PlotCanvas canvas(&kept);
            Desenare(canvas, second.View, second.Record, PlotMode::Screen, set, &layer);
        }
        EXPECT_EQ(layer.Draws, draws + small);
        EXPECT_EQ(kept, SpectrumPlotDraw(second, PlotMode::Screen, set, QSize(280, 250)).image);
    }
}

// Dates after one another on the window's picture box, as the spectrum
// window draws them: the kept frame copied back only where the date before
// drew gives the pixels of a fresh drawing of each date (peaks high and low,
// left and right, overall bars of every height, a bearing condition), and so
// does the frame of another full scale copied over it.
TEST(SpectrumPlot, KeptFrameCopiedBackWhereTheDateBeforeDrewOnAPictureBox)
{
    struct Date
    {
        int peakLine;
        float peak, overall, condition, fullScale;
    };
    const Date dates[] = {{200, 8, 4, -1, 10},     {650, 9.5f, 0.5f, 0.42f, 20}, {30, 2, 9.8f, -1, 10},
                          {790, 0.3f, 0, -1, 20},  {420, 12, 6, 0.1f, 10},       {410, 15, 19, -1, 20},
                          {200, 8, 4, -1, 10}};
    PictureBox box;
    box.resize(520, 260);
    SpectrumAxisLayer layer;
    const PlotSettings set;
    double day = 46000.5;
    for (const Date &d : dates) {
        SCOPED_TRACE(d.peakLine);
        WindowParts s = SpectrumState(800, 1.0f, d.peakLine, d.peak);
        s.View.RMS = d.overall;
        s.View.SpectruRange = d.fullScale;
        s.Record.BC = d.condition;
        s.Record.DateStorage = day += 30.75;
        {
            auto canvas = box.canvas();
            ASSERT_TRUE(Desenare(*canvas, s.View, s.Record, PlotMode::Screen, set, &layer).Drawn);
        }
        ASSERT_EQ(box.image(), SpectrumPlotDraw(s, PlotMode::Screen, set, box.size()).image);
    }
    EXPECT_EQ(layer.Draws, 2);
    EXPECT_EQ(layer.Reuses, int(std::size(dates)) - 2);
}

// A record with user marks, a copy or a canvas over part of an image keeps no frame.
TEST(SpectrumPlot, MarksCopiesAndPartsOfAPictureKeepNoFrame)
{
    WindowParts s = SpectrumState(800, 1.0f, 200);
    SpectrumAxisLayer layer;
    QImage image(QSize(PixW, PixH), QImage::Format_RGB32);
    {
        PlotCanvas copy(&image);
        Desenare(copy, s.View, s.Record, PlotMode::Copy, PlotSettings(), &layer);
    }
    {
        PlotCanvas part(&image, QRectF(10, 10, 400, 300));
        Desenare(part, s.View, s.Record, PlotMode::Screen, PlotSettings(), &layer);
    }
    s.Record.SpectrumMarks = QStringLiteral("SP1=100;@SP2=200;@SP3=0.3;@SP4=a;@\r\n");
    QImage marked(QSize(PixW, PixH), QImage::Format_RGB32);
    {
        PlotCanvas screen(&marked);
        EXPECT_EQ(Desenare(screen, s.View, s.Record, PlotMode::Screen, PlotSettings(), &layer).MarkLabels.size(), 1u);
    }
    EXPECT_EQ(layer.Draws + layer.Reuses, 0);
    EXPECT_TRUE(layer.Frames.empty());
    EXPECT_EQ(marked, SpectrumPlotDraw(s).image);
}

TEST(SpectrumPlot, BaselineDrawnFromItsShiftedOrigin)
{
    WindowParts s = SpectrumState(800, 1.0f, 200);
    s.Record.BaselineLoaded = true;
    s.Record.BaselineLines = s.Record.SpectrumLines;
    s.Record.BaselineLineSpacing = 2.0f; // its own spacing
    s.View.ColorBaseLine = 0x00FFFF;   // yellow
    const Render r = SpectrumPlotDraw(s);
    const std::vector<QPoint> baseline = PixelsOf(r.image, 0x00FFFF);
    ASSERT_FALSE(baseline.empty());
    const SpectrumPlotGeometry &g = r.result.Geometry;
    const double originX = (g.MarginLeft + 700) / 15.0;
    const double originY = (g.ScaleHeight - g.MarginBottom - 700) / 15.0;
    for (const QPoint &p : baseline) {
        ASSERT_GE(p.x(), originX - 1);
        ASSERT_LE(p.y(), originY + 1);
    }
    // The measured curve is drawn over it, from the plot's own origin.
    EXPECT_FALSE(PixelsOf(r.image, PlotSpectrumCurve).empty());
}

TEST(EnvelopePlot, RangeOnWholeLinesAndDecibels)
{
    WindowParts s = BaseState();
    s.View.TypeGrafic = SpectrumPlotKind::Envelope;
    s.Record.EnvelopeLineSpacing = 1.25f;
    s.Record.EnvelopeLines.assign(405, 0.01f);
    s.Record.EnvelopeLines[59] = 60;
    s.Record.EnvelopeLines[60] = 70;
    s.Record.EnvelopeLines[61] = 65;
    s.View.EnvelopeSpan = 500;
    s.View.EnvelopeStart = 11;
    s.View.EnvelopeEnd = 101;
    s.View.EnvelopeRange = 80;
    s.View.EnvelopeUnit = 1;
    s.Record.EnvelopeOverall = 200; // above the full scale: the bar stops at the top
    Render r = SpectrumPlotDraw(s);
    ASSERT_TRUE(r.result.Drawn);
    EXPECT_FLOAT_EQ(r.result.Start, 10.0f);
    EXPECT_FLOAT_EQ(r.result.End, 100.0f);
    const QRect area = PlotArea(r.result).adjusted(-1, -1, 1, 1);
    const std::vector<QPoint> curve = PixelsOf(r.image, PlotSpectrumCurve);
    for (const QPoint &p : curve)
        ASSERT_TRUE(area.contains(p));
    const QPoint top = Topmost(curve);
    const SpectrumPlotGeometry &g = r.result.Geometry;
    EXPECT_NEAR(top.x(), ((60 * 1.25 - 10) / g.HzPerX + g.MarginLeft) / 15.0, 1.5);
    EXPECT_NEAR(top.y(), (g.ScaleHeight - g.MarginBottom - 70 / g.UnitsPerY) / 15.0, 1.5);
    const std::vector<QPoint> bar = PixelsOf(r.image, 0x800080);
    ASSERT_FALSE(bar.empty());
    EXPECT_GE(Topmost(bar).y(), PlotArea(r.result).top() - 1);
}

TEST(TimeSignalPlot, SymmetricScaleAndAViewThatNeverStartsBeforeZero)
{
    WindowParts s = BaseState();
    s.View.TypeGrafic = SpectrumPlotKind::TimeSignal;
    const int n = 4096;
    s.Record.TimeSamples.resize(n);
    for (int i = 0; i < n; ++i)
        s.Record.TimeSamples[size_t(i)] = float(3.0 * std::sin(i * 2 * M_PI / 64));
    s.Record.TimeSpan = 0.5f;
    s.Record.TimeStep = s.Record.TimeSpan / n;
    s.View.TimeRange = 4;
    s.View.TimeStart = 0.00123f;
    s.View.TimeEnd = 0.4f;
    Render r = SpectrumPlotDraw(s);
    ASSERT_TRUE(r.result.Drawn);
    EXPECT_NEAR(r.result.Start, 10 * s.Record.TimeStep, 1e-6); // moved down onto a whole sample
    const QRect area = PlotArea(r.result).adjusted(-1, -1, 1, 1);
    const std::vector<QPoint> curve = PixelsOf(r.image, PlotSpectrumCurve);
    ASSERT_FALSE(curve.empty());
    int above = 0, below = 0;
    const double mid = (r.result.Geometry.MarginTop + r.result.Geometry.PlotHeight / 2.0) / 15.0;
    for (const QPoint &p : curve) {
        ASSERT_TRUE(area.contains(p));
        above += p.y() < mid - 5;
        below += p.y() > mid + 5;
    }
    EXPECT_GT(above, 0);
    EXPECT_GT(below, 0);
    // +3 of a full scale of 4 lies three eighths of the height above the middle.
    EXPECT_NEAR(Topmost(curve).y(), mid - 3.0 / 8.0 * r.result.Geometry.PlotHeight / 15.0, 1.5);

    // Five steps from the start: the view widens to the right, not before 0 s.
    s.View.TimeStart = 0;
    s.View.TimeEnd = 5 * s.Record.TimeStep;
    r = SpectrumPlotDraw(s);
    EXPECT_FLOAT_EQ(r.result.Start, 0.0f);
    EXPECT_NEAR(r.result.End, 20 * s.Record.TimeStep, 1e-7);

    s.Record.TimeStep = 0;
    EXPECT_FALSE(SpectrumPlotDraw(s).result.Drawn);
    s.Record.TimeSamples.clear();
    EXPECT_FALSE(SpectrumPlotDraw(s).result.Drawn);
}

TEST(UserMarks, ParsersAndPlacement)
{
    const QString crlf = QStringLiteral("\r\n");
    const QString two = QStringLiteral("a") + crlf + QStringLiteral("b") + crlf;
    EXPECT_EQ(ExtractTS_LINE(1, QStringLiteral("no line end")), QString());
    EXPECT_EQ(ExtractTS_LINE(2, two), QStringLiteral("b"));
    EXPECT_EQ(ExtractTS_LINE(0, two), QStringLiteral("a"));
    EXPECT_EQ(ExtractTS_Column(3, QStringLiteral("SP1=1;@SP2=2;@")), QString());
    EXPECT_EQ(ExtractTS_Column(2, QStringLiteral("SP1=1;@SP2=2;@")), QStringLiteral("SP2=2"));
    struct Case
    {
        const char *text;
        double value;
    };
    for (const Case &c : {Case{"0,25", 0.25}, Case{"12.5", 12.5}, Case{" 3 ", 3}, Case{"x", 0}, Case{"", 0},
                          Case{"-1.5e2Hz", -150}, Case{".", 0}}) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(ReadMarkNumber(QString::fromUtf8(c.text)), c.value);
    }

    WindowParts s = SpectrumState(800, 1.0f, 300);
    s.View.FEnd = 400;
    // Marks 1 and 2 are drawn, mark 2 from 0 Hz; mark 3 has no start of its own
    // and is not drawn; mark 4 lacks its CR LF and is read as far as it goes.
    s.Record.SpectrumMarks = QStringLiteral("SP1=100;@SP2=200;@SP3=0.3;@SP4= ;@") + crlf
                      + QStringLiteral("SP1=0;@SP2=250;@SP3=0.4;@SP4=x;@") + crlf
                      + QStringLiteral("SP2=350;@SP3=0.5;@SP4=y;@") + crlf
                      + QStringLiteral("SP1=50;@SP2=60;@SP3=0.5;@SP4=z;@");
    const Render r = SpectrumPlotDraw(s);
    ASSERT_EQ(r.result.MarkLabels.size(), 3u);
    EXPECT_EQ(r.result.MarkLabels[0].Line, 1);
    EXPECT_EQ(r.result.MarkLabels[0].Tag, ExtractTS_LINE(1, s.Record.SpectrumMarks) + crlf);
    EXPECT_EQ(r.result.MarkLabels[1].Line, 2);
    EXPECT_EQ(r.result.MarkLabels[2].Line, 4);
    EXPECT_EQ(r.result.MarkLabels[2].Tag, QStringLiteral("SP1=50;@SP2=60;@SP3=0.5;@SP4=z;@") + crlf);
    EXPECT_TRUE(SpectrumPlotDraw(s, PlotMode::Copy).result.MarkLabels.empty());
    // The mark's dimension line is drawn in the marks' colour at 0.3 of the height.
    const std::vector<QPoint> mark = PixelsOf(r.image, Mark);
    ASSERT_FALSE(mark.empty());
    int atHeight = 0;
    for (const QPoint &p : mark)
        atHeight += std::abs(p.y() - int(0.3 * PixH)) <= 1;
    EXPECT_GT(atHeight, 10);
}

} // namespace
