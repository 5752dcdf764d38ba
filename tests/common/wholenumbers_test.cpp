/*
 * Checks WholeNearby and WholeFloor against std::nearbyint and std::floor. Hand-picked values,
 * quarter steps around five edges and 20000 random values go into one vector, and SameBits
 * compares every result. The generator has a fixed seed, so each run tests the same numbers.
 */
#include "common/wholenumbers.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>
#include <gtest/gtest.h>

namespace {

bool SameBits(double a, double b)
{
    // NaNs may differ in sign and payload, so two of them count as the same; a NaN against a
    // number doesn't.
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0; // tells -0 from +0
}

} // namespace

TEST(WholeNumbers, RoundAndFloorAsTheLibraryToTheBit)
{
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> values = {0.0, -0.0, 0.4, -0.4, 0.5, -0.5, 0.5000000000000001, 0.49999999999999994, 1.5, -1.5,
                                  2.5, -2.5, 3.5, -3.5, 1e-310, -1e-310, 7.0, -7.0, 1234.5, -1234.5, 2147483647.5,
                                  -2147483648.5, 1073741823.5, 1073741824.5, 4503599627370495.5, -4503599627370495.5,
                                  2251799813685247.5, -2251799813685247.5, 2251799813685248.0, 2251799813685249.0,
                                  4503599627370496.0, 9007199254740993.0, 1e300, -1e300, inf, -inf,
                                  std::numeric_limits<double>::quiet_NaN()};
    // Every half and quarter around the edges of the shortcut, and random
    // values of every size.
    for (const double edge : {0.0, 2251799813685248.0, -2251799813685248.0, 1073741824.0, -1073741824.0})
        for (int k = -8; k <= 8; ++k)
            values.push_back(edge + k * 0.25);
    std::mt19937_64 random(51);
    for (int k = 0; k < 20000; ++k) {
        // The remainder 0 to 119 gives scales from 2^-60 to 2^59, applied to thousandths between
        // -1000 and 1000.
        const double scale = std::ldexp(1.0, int(random() % 120) - 60);
        values.push_back((double(random() % 2000001) - 1000000.0) / 1000.0 * scale);
    }
    for (const double v : values) {
        SCOPED_TRACE(v);
        EXPECT_TRUE(SameBits(WholeNearby(v), std::nearbyint(v)));
        EXPECT_TRUE(SameBits(WholeFloor(v), std::floor(v)));
    }
}
