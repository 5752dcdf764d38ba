// The spectrum window's outputs: 220 transfer-report entries built into one
// report document beside drawing 220 spectrum pictures alone (the entries
// should cost at most twice the pictures), and the player's waveform of
// 131,072 samples beside 16,384 on the same canvas (the trace is reduced per
// pixel column, so the longer signal should cost at most twice the shorter).
#include "benchtiming.h"

#include "common/plotcanvas.h"
#include "reports/reportdocument.h"
#include "spectrum/spectrumplot.h"
#include "spectrum/spectrumreport.h"
#include "spectrum/timesignalplayer.h"

#include <QGuiApplication>
#include <QImage>

#include <cmath>
#include <cstdio>

namespace {

// Both timings use this count, so their ratio compares equal numbers of items. The printed labels
// spell out 220 and have to change with it.
constexpr int kEntries = 220;

SpectrumReportInput EntryInput()
{
    SpectrumReportInput in;
    in.PlantName = QStringLiteral("Plant");
    in.MachineName = QStringLiteral("Machine");
    in.PointName = QStringLiteral("Point");
    in.DirectionName = QStringLiteral("Horizontal");
    in.MeasDate = 46000.5;
    in.RMS = 2.5f;
    in.UnitText = QStringLiteral("mm/s");
    in.DetectionText = QStringLiteral("RMS");
    in.BC = 0.4f;
    in.OverallW = 2, in.OverallD = 4, in.NarrowAl1 = 0.5f, in.NarrowAl2 = 1;
    in.CursorShaftSpeed = 24.75f;
    // Slot 0 stays zero and the harmonics fill 1 to 30: k = 2 gives 49.5 with amplitude 1.5.
    in.PeakFrequencies.assign(31, 0.0f);
    in.PeakAmplitudes.assign(31, 0.0f);
    for (int k = 1; k <= 30; ++k) {
        in.PeakFrequencies[size_t(k)] = 24.75f * float(k);
        in.PeakAmplitudes[size_t(k)] = 3.0f / float(k);
    }
    DefectFrequencyEntry shaft;
    shaft.Label = QStringLiteral("1X");
    shaft.Frequency = 24.75f;
    shaft.Shown = true;
    shaft.HarmonicCount = 10;
    // Entry 0 keeps its defaults; the shaft goes in at index 1.
    in.DefectTable.assign(2, DefectFrequencyEntry());
    in.DefectTable[1] = shaft;
    return in;
}

double EntriesMs()
{
    const SpectrumReportInput in = EntryInput();
    return BestOfFiveMs([&] {
        // Each timed pass builds its own document, so entries never pile up from one pass to the
        // next.
        ReportDocument doc;
        doc.StartDoc();
        for (int i = 1; i <= kEntries; ++i)
            PrintTransferEntry(0, doc, in, 10, QString::number(i), 0.3f);
        doc.EndDoc();
    });
}

double PicturesMs()
{
    SpectrumView view;
    SpectrumRecord record;
    view.TypeGrafic = SpectrumPlotKind::Spectrum;
    record.SpecLBanda = 1.0f;
    record.SpectrumLines.assign(1606, 0.0f);
    // Every 97th line is raised by 3, which gives 16 peaks (97 to 1552). No value exceeds 3.35, so
    // all stay under the SpectruRange of 5.
    for (int i = 1; i <= 1600; ++i)
        record.SpectrumLines[size_t(i)] = 0.2f + 0.15f * float(std::sin(i * 0.37)) + (i % 97 == 0 ? 3.0f : 0.0f);
    view.SpectrumSpan = 1600, view.FStart = 0, view.FEnd = 1600, view.SpectruRange = 5, view.RMS = 2;
    view.Unit = QStringLiteral("mm/s");
    view.TipUnit = 2;
    const PlotSettings settings;
    // Twice the canvas size given below in each direction. All the pictures are drawn over this
    // one image, so its allocation is not timed.
    QImage image(1300, 650, QImage::Format_RGB32);
    return BestOfFiveMs([&] {
        for (int i = 0; i < kEntries; ++i) {
            PlotCanvas canvas(&image, QRectF(), QSizeF(650, 325));
            Desenare(canvas, view, record, PlotMode::Copy, settings);
        }
    });
}

double WaveformMs(int samples)
{
    PlayerSignalRecord s;
    s.N = samples;
    // One element more than the signal has samples; the last is not written below and stays zero.
    s.Samples.resize(size_t(samples) + 1);
    for (int i = 0; i < samples; ++i)
        s.Samples[size_t(i)] = float(std::sin(i * 0.05) + 0.3 * std::sin(i * 1.7));
    // Upper bound of the two sines added above, 1 + 0.3.
    s.Peak = 1.3f;
    s.DurationMs = 2000;
    QImage image(435, 219, QImage::Format_RGB32);
    return BestOfFiveMs([&] {
        // Five drawings make up one timed pass, so the caller divides by 5 to get the time of one.
        for (int i = 0; i < 5; ++i) {
            PlotCanvas canvas(&image);
            DrawGraphWaveform(canvas, s, 255);
        }
    });
}

} // namespace

int main(int argc, char **argv)
{
    // Must exist before anything is drawn, since Qt needs it for text and fonts.
    QGuiApplication app(argc, argv);
    const double entries = EntriesMs();
    const double pictures = PicturesMs();
    std::printf("220 transfer-report entries:   %8.3f ms (%.2f x the pictures)\n", entries, entries / pictures);
    std::printf("220 spectrum pictures alone:   %8.3f ms\n", pictures);
    const double small = WaveformMs(16384);
    const double large = WaveformMs(131072);
    std::printf("Waveform of 16,384 samples:    %8.3f ms\n", small / 5);
    // The ratio uses the undivided times, as the factor of 5 cancels out.
    std::printf("Waveform of 131,072 samples:   %8.3f ms (%.2f x the 16,384-sample drawing)\n", large / 5,
                large / small);
    return 0;
}
