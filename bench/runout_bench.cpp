// Drawing a coast-down record: the Bode pair (DrawBode: backgrounds, frames,
// grids, labels and the phase and amplitude curves on a 1200 x 800 picture)
// and the polar plot (DrawNyquistPlot on 600 x 600), for records of 1,000 and
// 10,000 points, beside bare QPainter drawing the same curves as polylines
// with the plots' pen (2 pixels, round caps and joins) on the same pictures;
// for comparison also the Bode curves' segments drawn one call each, and as
// one list of lines in one call (what the plots do).
#include "benchtiming.h"

#include "common/plotcanvas.h"
#include "trend/runoutplot.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <cmath>
#include <cstdio>

namespace {

// A run-down from 50 Hz to 5 Hz through a resonance near 20 Hz, its phase
// turning by 180 degrees there and wrapping past 360 twice.
CoastDownCurve Record(int points)
{
    CoastDownCurve c;
    c.IDRunOut = 1;
    c.NoLines = points;
    c.Speeds.assign(size_t(points) + 1, 0.0f);
    c.Amplitudes.assign(size_t(points) + 1, 0.0f);
    c.Phases.assign(size_t(points) + 1, 0.0f);
    for (int i = 0; i < points; ++i) {
        const double speed = 50.0 - 45.0 * i / points;
        const double r = speed / 20.0;
        const double damping = 0.05;
        const double amplitude = r * r / std::sqrt((1 - r * r) * (1 - r * r) + (2 * damping * r) * (2 * damping * r));
        const double phase = std::fmod(300.0 + std::atan2(2 * damping * r, 1 - r * r) * 180.0 / 3.14159265358979
                                            + 0.02 * i + 3.0 * std::sin(i * 0.3),
                                        360.0);
        c.Speeds[size_t(i)] = float(speed);
        c.Amplitudes[size_t(i)] = float(amplitude * 2.0);
        c.Phases[size_t(i)] = float(phase);
        c.MaxAmplitude = std::max(c.MaxAmplitude, c.Amplitudes[size_t(i)]);
    }
    c.FullScale = 20.0f;
    c.UnitCaption = QStringLiteral("mm/s");
    c.AverageCaption = QStringLiteral("RMS");
    return c;
}

QPen CurvePen()
{
    QPen pen(Qt::black);
    pen.setWidthF(2);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

struct Curves
{
    QPolygonF Phase, Amplitude, Polar;
};

// The curves' points in pixels, as the plots place them.
Curves PixelCurves(const CoastDownCurve &c, const BodeLayout &l, const NyquistResult &polar)
{
    Curves p;
    const double s0 = c.Speeds[0];
    for (int i = 0; i < c.NoLines; ++i) {
        const double x = l.Faza.left() + l.Faza.width() * c.Speeds[size_t(i)] / s0;
        p.Phase << QPointF(x, l.Faza.top() + l.PhaseValueScale * c.Phases[size_t(i)]) / kTwipsPerPixel;
        p.Amplitude << QPointF(x, l.Ampl.bottom() - l.AmplValueScale * c.Amplitudes[size_t(i)]) / kTwipsPerPixel;
        p.Polar << polar.Points[size_t(i)] / kTwipsPerPixel;
    }
    return p;
}

void Bench(int points)
{
    const CoastDownCurve curve = Record(points);
    QImage bode(1200, 800, QImage::Format_RGB32);
    QImage nyquist(600, 600, QImage::Format_RGB32);
    BodeStyle style;
    style.DegText = QStringLiteral("deg");
    style.UnitLabel = QStringLiteral("mm/s");
    style.AverageLabel = QStringLiteral("RMS");
    style.LongDate = QStringLiteral("18 December 2026");
    style.LongTime = QStringLiteral("09:00");
    const BodeLayout layout = LayoutBode(bode.width() * kTwipsPerPixel, bode.height() * kTwipsPerPixel, style, curve);
    const RunOutColours colours;
    NyquistInput input;
    NyquistResult polar;

    const BenchTimes bodeTimes = BestTimes(9, [&] {
        QPainter painter(&bode);
        DrawBode(painter, layout, curve, style, colours);
    });
    const BenchTimes nyquistTimes = BestTimes(9, [&] {
        PlotCanvas canvas(&nyquist);
        polar = DrawNyquistPlot(canvas, curve, input);
    });
    const Curves p = PixelCurves(curve, layout, polar);
    const BenchTimes bodeBare = BestTimes(9, [&] {
        QPainter painter(&bode);
        painter.fillRect(bode.rect(), Qt::white);
        painter.setPen(CurvePen());
        painter.drawPolyline(p.Phase);
        painter.drawPolyline(p.Amplitude);
    });
    const BenchTimes nyquistBare = BestTimes(9, [&] {
        QPainter painter(&nyquist);
        painter.fillRect(nyquist.rect(), Qt::white);
        painter.setPen(CurvePen());
        painter.drawPolyline(p.Polar);
    });
    const BenchTimes bodeSegments = BestTimes(9, [&] {
        QPainter painter(&bode);
        painter.fillRect(bode.rect(), Qt::white);
        painter.setPen(CurvePen());
        for (const QPolygonF *line : {&p.Phase, &p.Amplitude})
            for (qsizetype i = 1; i < line->size(); ++i)
                painter.drawLine(line->at(i - 1), line->at(i));
    });
    const BenchTimes bodeLines = BestTimes(9, [&] {
        QPainter painter(&bode);
        painter.fillRect(bode.rect(), Qt::white);
        painter.setPen(CurvePen());
        for (const QPolygonF *line : {&p.Phase, &p.Amplitude}) {
            QVector<QLineF> lines;
            for (qsizetype i = 1; i < line->size(); ++i)
                lines << QLineF(line->at(i - 1), line->at(i));
            painter.drawLines(lines);
        }
    });
    std::printf("%6d points  Bode %8.3f ms (cpu %8.3f), polylines %8.3f ms (cpu %8.3f): %.2f x (cpu %.2f x); "
                "segment by segment %8.3f ms (cpu %8.3f), drawLines %8.3f ms (cpu %8.3f)\n",
                points, bodeTimes.WallMs, bodeTimes.CpuMs, bodeBare.WallMs, bodeBare.CpuMs,
                bodeTimes.WallMs / bodeBare.WallMs, bodeTimes.CpuMs / bodeBare.CpuMs, bodeSegments.WallMs,
                bodeSegments.CpuMs, bodeLines.WallMs, bodeLines.CpuMs);
    std::printf("%6d points  Nyquist %8.3f ms (cpu %8.3f), polyline %8.3f ms (cpu %8.3f): %.2f x (cpu %.2f x)\n",
                points, nyquistTimes.WallMs, nyquistTimes.CpuMs, nyquistBare.WallMs, nyquistBare.CpuMs,
                nyquistTimes.WallMs / nyquistBare.WallMs, nyquistTimes.CpuMs / nyquistBare.CpuMs);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    for (const int points : {1000, 10000})
        Bench(points);
    return 0;
}
