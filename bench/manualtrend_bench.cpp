// Drawing cost of the manual-entry trend: 5,000 values with alarm bands,
// markers, grid, ticks and the date and time rows on a 1200 x 600 picture,
// beside bare QPainter drawing the same points (the trend line, a framed
// marker and a grid line for each value) on the same picture.
#include "benchtiming.h"

#include "common/plotcanvas.h"
#include "routes/manual/manualtrendplot.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdio>

namespace {

// Shared by the generated series, the check of the drawn count and the bare drawing, so both
// pictures hold the same number of points.
constexpr int kValues = 5000;

// Rows and States run in parallel: States[i] is the alarm state of Rows[i].
struct Series
{
    QList<ManualValueRow> Rows;
    QList<quint8> States;
};

Series Values()
{
    Series s;
    for (int i = 0; i < kValues; ++i) {
        // The two waves keep the value between 0 and 100, the range both drawings use. The dates
        // step back by 0.37 days, so the newest value comes first.
        const double v = 50 + 45 * std::sin(i * 0.013) + 5 * std::sin(i * 0.7);
        s.Rows << ManualValueRow{i + 1, 46000 - i * 0.37, v, false};
        // These limits repeat the alarm limits set in DrawTrendMs and must change with them. A
        // value of 85 gives state 2, 90 gives 3, and exactly 80 still gives 1.
        s.States << quint8(v >= 90 || v <= 20 ? 3 : v > 80 || v < 30 ? 2 : 1);
    }
    return s;
}

double DrawTrendMs(const Series &s, QImage &image)
{
    ManualTrendInput in;
    // The input holds pointers into the series, which therefore has to outlive the timed calls.
    in.Rows = &s.Rows;
    in.States = &s.States;
    in.RangeHI = 100;
    in.DangerHI = 90;
    in.AlertHI = 80;
    in.AlertLO = 30;
    in.DangerLO = 20;
    in.UnitStr = QStringLiteral("bar");
    return BestOfFiveMs([&] {
        PlotCanvas canvas(&image);
        const ManualTrendResult r = PaintManualTrendPlot(canvas, in);
        if (r.Geometry.Count != kValues)
            std::fprintf(stderr, "drew %d values\n", r.Geometry.Count);
    });
}

double BareDrawMs(const Series &s, QImage &image)
{
    return BestOfFiveMs([&] {
        QPainter p(&image);
        p.fillRect(image.rect(), Qt::white);
        const double w = image.width(), h = image.height();
        // Index 0 is the newest value and lands at the right edge: x(0) is 1199.88 and x(4999) is
        // 0.12 on a picture 1200 wide. The value 100 lies at the top and 0 at the bottom.
        auto x = [&](int i) { return w - (i + 0.5) * w / kValues; };
        auto y = [&](int i) { return h - s.Rows[i].MEValue * h / 100; };
        p.setPen(QPen(Qt::blue, 2));
        for (int i = 0; i + 1 < kValues; ++i)
            p.drawLine(QPointF(x(i), y(i)), QPointF(x(i + 1), y(i + 1)));
        p.setPen(QPen(QColor(192, 192, 192), 1));
        for (int i = 0; i < kValues; ++i)
            p.drawLine(QPointF(x(i), 0), QPointF(x(i), h));
        p.setPen(QPen(Qt::black, 1));
        for (int i = 0; i < kValues; ++i) {
            const QRectF r(x(i) - 4, y(i) - 4, 8, 8);
            p.fillRect(r, s.States[i] == 3 ? Qt::red : s.States[i] == 2 ? Qt::yellow : Qt::green);
            p.drawRect(r);
        }
    });
}

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while the application object is constructed, so this must be
    // set before that. It lets the benchmark run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QImage image(1200, 600, QImage::Format_RGB32);
    const Series s = Values();
    const double trend = DrawTrendMs(s, image);
    const double bare = BareDrawMs(s, image);
    std::printf("Manual-entry trend of %d values: %8.3f ms\n", kValues, trend);
    std::printf("Bare QPainter, the same points:   %8.3f ms (the trend is %.2f x this)\n", bare, trend / bare);
    return 0;
}
