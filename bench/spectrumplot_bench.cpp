// Drawing cost of the spectrum plot: a spectrum of 1,600 and of 12,800 lines
// on the same canvas (a curve wider than the plot is drawn per pixel column, so
// the two should cost about the same), the same with 100 harmonic marks, and
// one cursor move that repaints only the overlay over the kept image.
#include "spectrum/defectmarks.h"
#include "spectrum/plotoverlay.h"
#include "spectrum/spectrumplot.h"

#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// The view, record and drawing of a spectrum window, built by hand.
struct WindowParts
{
    SpectrumView View;
    SpectrumRecord Record;
    SpectrumDrawing Drawing;
};

WindowParts Spectrum(int lines)
{
    WindowParts s;
    s.View.TypeGrafic = SpectrumPlotKind::Spectrum;
    s.Record.SpecLBanda = 1600.0f / float(lines);
    s.Record.SpectrumLines.assign(size_t(lines + 6), 0.0f);
    for (int i = 1; i <= lines; ++i)
        s.Record.SpectrumLines[size_t(i)] = 0.2f + 0.15f * float(std::sin(i * 0.37)) + (i % 97 == 0 ? 3.0f : 0.0f);
    s.View.SpectrumSpan = 1600;
    s.View.FStart = 0;
    s.View.FEnd = 1600;
    s.View.SpectruRange = 5;
    s.View.RMS = 2;
    s.View.Unit = QStringLiteral("mm/s");
    s.View.DetectionTextShown = QStringLiteral("RMS");
    s.View.OverallText = QStringLiteral("Overall");
    s.View.TipUnit = 2;
    s.Record.BC = -1;
    return s;
}

// 100 harmonic marks of a 15.9 Hz shaft speed (entry 1 and its position on).
void WithHarmonics(WindowParts &s, PlotSettings &set)
{
    s.Record.MachID = 1;
    s.Record.MachineKinematics.ValueRPM = 15.9f;
    s.Record.Kinematics.PointSpeedCoef = 1;
    s.View.CursorShaftSpeed = 15.9f;
    set.Counts.ShaftSpeedHarmonics = 100;
    SetBitFromDefectCursor(s.View.DefectCursorType, 7, true);
    set.Counts.NoHarmShaft = 99;
}

void DrawOnce(benchmark::State &state, bool harmonics)
{
    WindowParts s = Spectrum(int(state.range(0)));
    PlotSettings set;
    if (harmonics)
        WithHarmonics(s, set);
    QImage image(1200, 600, QImage::Format_RGB32);
    int points = 0;
    for (auto _ : state) {
        PlotCanvas canvas(&image);
        const PlotResult r = Desenare(canvas, s.View, s.Record, PlotMode::Screen, set);
        points = r.CurvePoints;
        benchmark::DoNotOptimize(r.Drawn);
    }
    state.counters["curve_points"] = points;
}

void BM_DrawSpectrum(benchmark::State &state)
{
    DrawOnce(state, false);
}
BENCHMARK(BM_DrawSpectrum)->Arg(1600)->Arg(12800)->Unit(benchmark::kMillisecond);

void BM_DrawSpectrumWith100Harmonics(benchmark::State &state)
{
    DrawOnce(state, true);
}
BENCHMARK(BM_DrawSpectrumWith100Harmonics)->Arg(1600)->Arg(12800)->Unit(benchmark::kMillisecond);

// A cursor move: the kept plot image copied and 100 harmonic lines with their
// labels painted over it; the curve is not drawn again.
void BM_CursorMoveOverlay(benchmark::State &state)
{
    WindowParts s = Spectrum(12800);
    QImage plot(1200, 600, QImage::Format_RGB32);
    {
        PlotCanvas canvas(&plot);
        Desenare(canvas, s.View, s.Record, PlotMode::Screen, PlotSettings());
    }
    s.Drawing.Overlays.LineHar.resize(101);
    s.Drawing.Overlays.lblHar.resize(101);
    double x = 1000;
    for (auto _ : state) {
        x = x > 15000 ? 1000 : x + 15;
        for (int i = 1; i <= 100; ++i) {
            OverlayLine &l = s.Drawing.Overlays.LineHar[size_t(i)];
            l.Visible = true;
            l.X1 = l.X2 = x * (1 + (i - 1) * 0.01);
            l.Y1 = 600;
            l.Y2 = 8000;
            OverlayLabel &t = s.Drawing.Overlays.lblHar[size_t(i)];
            t.Visible = i <= 10;
            t.Caption = QString::number(i) + QLatin1Char('X');
            t.Left = l.X1;
            t.Top = 400;
            t.Width = 300;
            t.Height = 200;
        }
        QImage shown = plot.copy();
        PlotCanvas canvas(&shown);
        PaintSpectrumOverlays(canvas, s.Drawing.Overlays);
        benchmark::DoNotOptimize(shown.constBits());
    }
}
BENCHMARK(BM_CursorMoveOverlay)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
