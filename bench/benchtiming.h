#pragma once

// Timing shared by the benchmarks that print their own figures.

#include <QByteArray>
#include <QElapsedTimer>

#include <algorithm>
#include <ctime>

// The best of five runs of `work`, in milliseconds.
template <typename F>
double BestOfFiveMs(F work)
{
    double best = 1e300;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

// The best wall-clock time and the best processor time of this thread over
// `runs` runs of `work`, in milliseconds. On a machine that others load, the
// processor time stays near what the work costs while the wall clock also
// counts the time the thread waited for a processor.
struct BenchTimes
{
    double WallMs = 1e300;
    double CpuMs = 1e300;
};

template <typename F>
BenchTimes BestTimes(int runs, F work)
{
    BenchTimes best;
    for (int i = 0; i < runs; ++i) {
        timespec cpuStart{}, cpuEnd{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuStart);
        QElapsedTimer timer;
        timer.start();
        work();
        const double wall = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuEnd);
        const double cpu = static_cast<double>(cpuEnd.tv_sec - cpuStart.tv_sec) * 1e3
            + static_cast<double>(cpuEnd.tv_nsec - cpuStart.tv_nsec) / 1e6;
        best.WallMs = std::min(best.WallMs, wall);
        best.CpuMs = std::min(best.CpuMs, cpu);
    }
    return best;
}

// The scale of the data a profiling run works on: 0 without the argument
// `profile` (the program prints its figures), else the number after it (1
// when none is given). A profiling run repeats the measured work for
// `perf record` and prints nothing.
inline int BenchProfiledScale(int argc, char **argv)
{
    if (argc < 2 || qstrcmp(argv[1], "profile") != 0)
        return 0;
    return argc > 2 ? std::max(1, QByteArray(argv[2]).toInt()) : 1;
}
