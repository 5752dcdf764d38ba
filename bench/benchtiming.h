#pragma once

// Timing shared by the benchmarks that print their own figures.

#include <QElapsedTimer>

#include <algorithm>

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
