/*
 * Checks the arithmetic behind a bearing choice without any window or database: contact angle to
 * cosine and back, the four factors derived from geometry, and the geometry derived back from
 * library factors. The sample geometry gives round results that can be checked by hand.
 */
#include "kinematics_fixture.h"

#include "machine/bearingchoice.h"
#include "machine/kinematicsedit.h"

namespace {
// With ratio r = 0.2, n = 9 balls and cosine 1, BPFO = 9/2 × 0.8 = 3.6, BPFI = 9/2 × 1.2 = 5.4,
// FTF = 0.8/2 = 0.4 and BSF = (1 − 0.04)/0.4 = 2.4.
PointBearingRecord geometryBearing(bool inner)
{
    PointBearingRecord b;
    b.BallPitchRatio = 0.2f;
    b.NosOfBalls = 9;
    b.BearInner = inner;
    return b;
}
} // namespace

TEST(BearingChoice, ContactAngleOfTheToolboxIsKeptWithinZeroToFortyFive)
{
    struct Case
    {
        float cosine;
        float degrees;
        int tenths;
    } cases[] = {{0.0f, 45.0f, 450}, {1.0f, 0.0f, 0}, {1.5f, 0.0f, 0}, {float(std::cos(12.34 * 3.14159265358 / 180)), 12.34f, 123}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cosine);
        PointBearingRecord b;
        b.CosAngle = c.cosine;
        EXPECT_NEAR(ToolboxContactAngle(b), c.degrees, 1e-3);
        EXPECT_EQ(ContactAngleTenths(ToolboxContactAngle(b)), c.tenths);
    }
    EXPECT_FLOAT_EQ(ContactCosine(0), 1.0f);
    // The argument is in tenths of a degree, so 450 means 45 degrees.
    EXPECT_NEAR(ContactCosine(450), std::sqrt(0.5f), 1e-6);
}

TEST(BearingChoice, NewContactAngleRecomputesFactorsForTheRaceThatTurns)
{
    PointBearingRecord inner = geometryBearing(true);
    SetBearingContactCosine(inner, 1.0f);
    EXPECT_NEAR(inner.CoefBPFO, 3.6, 1e-6);
    EXPECT_NEAR(inner.CoefBPFI, 5.4, 1e-6);
    EXPECT_NEAR(inner.CoefFTF, 0.4, 1e-6);
    EXPECT_NEAR(inner.CoefBSF, 2.4, 1e-6);
    // The results are factor times shaft speed, with the ball spin before the cage: 3.6, 5.4, 2.4
    // and 0.4 times 25 give 90, 135, 60 and 10.
    const auto f = BearingEntryFrequencies(inner, 25.0f);
    EXPECT_NEAR(f[0], 90.0f, 1e-4);
    EXPECT_NEAR(f[1], 135.0f, 1e-4);
    EXPECT_NEAR(f[2], 60.0f, 1e-4);
    EXPECT_NEAR(f[3], 10.0f, 1e-4);

    PointBearingRecord outer = geometryBearing(false);
    SetBearingContactCosine(outer, 1.0f);
    EXPECT_NEAR(outer.CoefFTF, 0.6, 1e-6);
    EXPECT_NEAR(outer.CoefBSF, 2.6, 1e-6);
    // With the outer race turning, only the Coef fields switch to that case; the Stored fields
    // keep the values for a turning inner race.
    EXPECT_NEAR(outer.StoredFTF, 0.4, 1e-6);
    EXPECT_NEAR(outer.StoredBSF, 2.4, 1e-6);

    PointBearingRecord flat; // r = 0: the spin factor cannot be computed and stays
    flat.CoefBSF = 7;
    SetBearingContactCosine(flat, 1.0f);
    EXPECT_EQ(flat.CoefBSF, 7.0);
}

TEST(BearingChoice, ALibraryModelReplacesTheCageFactorByTheOneItsGeometryGives)
{
    PointBearingRecord b;
    // The ball count comes from 3.6 + 5.4 = 9, and the cage factor is then 3.6 / 9 = 0.4, which
    // replaces the 0.5 passed in.
    SetBearingFromLibraryValues(b, QStringLiteral("SKF"), QStringLiteral("X"), 3.6f, 5.4f, 0.5f, 2.4f, true);
    EXPECT_NEAR(b.CoefFTF, 0.4, 1e-6);
    EXPECT_NEAR(b.CoefBSF, 2.4, 1e-5);
    EXPECT_NEAR(b.NosOfBalls, 9.0f, 1e-4);
    EXPECT_EQ(b.BearProducer, QStringLiteral("SKF"));
}
