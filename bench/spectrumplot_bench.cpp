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

SpectrumWindowState Spectrum(int lines)
{
    SpectrumWindowState s;
    s.TypeGrafic = SpectrumPlotKind::Spectrum;
    s.SpecLBanda = 1600.0f / float(lines);
    s.SpectrumLines.assign(size_t(lines + 6), 0.0f);
    for (int i = 1; i <= lines; ++i)
        s.SpectrumLines[size_t(i)] = 0.2f + 0.15f * float(std::sin(i * 0.37)) + (i % 97 == 0 ? 3.0f : 0.0f);
    s.SpectrumSpan = 1600;
    s.FStart = 0;
    s.FEnd = 1600;
    s.SpectruRange = 5;
    s.RMS = 2;
    s.Unit = QStringLiteral("mm/s");
    s.DetectionTextShown = QStringLiteral("RMS");
    s.OverallText = QStringLiteral("Overall");
    s.TipUnit = 2;
    s.BC = -1;
    return s;
}

// 100 harmonic marks of a 15.9 Hz shaft speed (entry 1 and its position on).
void WithHarmonics(SpectrumWindowState &s, PlotSettings &set)
{
    s.DefectTable.assign(29, DefectFrequencyEntry());
    s.DefectTable[1] = {true, 100, 15.9f, QStringLiteral("1X"), 0, 0, QStringLiteral("0")};
    SetBitFromDefectCursor(s.DefectCursorType, 7, true);
    set.Counts.NoHarmShaft = 99;
}

void DrawOnce(benchmark::State &state, bool harmonics)
{
    SpectrumWindowState s = Spectrum(int(state.range(0)));
    PlotSettings set;
    if (harmonics)
        WithHarmonics(s, set);
    QImage image(1200, 600, QImage::Format_RGB32);
    int points = 0;
    for (auto _ : state) {
        PlotCanvas canvas(&image);
        const PlotResult r = Desenare(canvas, s, PlotMode::Screen, set);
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
    SpectrumWindowState s = Spectrum(12800);
    QImage plot(1200, 600, QImage::Format_RGB32);
    {
        PlotCanvas canvas(&plot);
        Desenare(canvas, s, PlotMode::Screen, PlotSettings());
    }
    s.Overlays.LineHar.resize(101);
    s.Overlays.lblHar.resize(101);
    double x = 1000;
    for (auto _ : state) {
        x = x > 15000 ? 1000 : x + 15;
        for (int i = 1; i <= 100; ++i) {
            OverlayLine &l = s.Overlays.LineHar[size_t(i)];
            l.Visible = true;
            l.X1 = l.X2 = x * (1 + (i - 1) * 0.01);
            l.Y1 = 600;
            l.Y2 = 8000;
            OverlayLabel &t = s.Overlays.lblHar[size_t(i)];
            t.Visible = i <= 10;
            t.Caption = QString::number(i) + QLatin1Char('X');
            t.Left = l.X1;
            t.Top = 400;
            t.Width = 300;
            t.Height = 200;
        }
        QImage shown = plot.copy();
        PlotCanvas canvas(&shown);
        PaintSpectrumOverlays(canvas, s.Overlays);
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
