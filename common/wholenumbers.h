#pragma once

#include <cmath>

// std::nearbyint and std::floor for the curves' loops, which round several
// values a line: the same results to the bit, without a call into the maths
// library. A double below 2^51 in size plus 1.5 * 2^52 lands where whole
// numbers are a unit apart, so the sum is rounded to a whole number, halves
// to even, as nearbyint rounds in the default rounding mode (the program never
// sets another); taking 1.5 * 2^52 away again is exact. Larger values, which
// are whole already, infinities and NaNs go to the library.

inline double WholeNearby(double value)
{
    constexpr double shift = 6755399441055744.0; // 1.5 * 2^52
    if (!(std::fabs(value) < 2251799813685248.0)) // 2^51
        return std::nearbyint(value);
    return std::copysign((value + shift) - shift, value); // -0.4 gives -0, as nearbyint does
}

inline double WholeFloor(double value)
{
    if (!(std::fabs(value) < 2251799813685248.0))
        return std::floor(value);
    const double nearby = WholeNearby(value);
    return nearby > value ? nearby - 1.0 : nearby;
}
