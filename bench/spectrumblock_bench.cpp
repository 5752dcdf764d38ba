// Speed of the conversions every transfer and every redraw runs per line.
#include "common/spectrumblock.h"
#include "common/units.h"

#include <QByteArray>
#include <benchmark/benchmark.h>
#include <cstring>

namespace {

QByteArray spectrum(int lines)
{
    QByteArray b(4 * lines, '\0');
    for (int i = 0; i < lines; ++i) {
        const float v = 0.5f + float(i % 97) * 0.01f;
        std::memcpy(b.data() + 4 * i, &v, 4);
    }
    return b;
}

void BM_SpectrumOverallValues(benchmark::State &state)
{
    const int lines = int(state.range(0));
    const QByteArray in = spectrum(lines);
    // Allocated once ahead of the loop, so its allocation stays out of the measured time.
    QByteArray out(4 * lines, '\0');
    for (auto _ : state) {
        // Declared anew in each pass, so nothing a call leaves in them reaches the next.
        qint16 unit = 1;
        qint32 count = 0;
        SpectrumOverall overall;
        benchmark::DoNotOptimize(SpectrumOverallValues(in, 0, lines, unit, 2, out, count, 1.25f, overall));
        benchmark::DoNotOptimize(overall);
    }
    state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_SpectrumOverallValues)->Arg(400)->Arg(3200)->Arg(25600);

void BM_ConvertLineAmplitude(benchmark::State &state)
{
    const int lines = int(state.range(0));
    std::vector<float> values(size_t(lines), 1.5f);
    for (auto _ : state) {
        // The sum depends on every conversion, which keeps the compiler from dropping the calls.
        float sum = 0;
        for (int i = 0; i < lines; ++i)
            sum += ConvertLineAmplitude(values[size_t(i)], float(i) * 1.25f, 7, 51, 0);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_ConvertLineAmplitude)->Arg(3200);

} // namespace

BENCHMARK_MAIN();
