#include "kinematics_fixture.h"

#include "machine/bearingchoice.h"
#include "machine/kinematicsedit.h"

namespace {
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
    const auto f = BearingEntryFrequencies(inner, 25.0f);
    EXPECT_NEAR(f[0], 90.0f, 1e-4);
    EXPECT_NEAR(f[1], 135.0f, 1e-4);
    EXPECT_NEAR(f[2], 60.0f, 1e-4);
    EXPECT_NEAR(f[3], 10.0f, 1e-4);

    PointBearingRecord outer = geometryBearing(false);
    SetBearingContactCosine(outer, 1.0f);
    EXPECT_NEAR(outer.CoefFTF, 0.6, 1e-6);
    EXPECT_NEAR(outer.CoefBSF, 2.6, 1e-6);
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
    SetBearingFromLibraryValues(b, QStringLiteral("SKF"), QStringLiteral("X"), 3.6f, 5.4f, 0.5f, 2.4f, true);
    EXPECT_NEAR(b.CoefFTF, 0.4, 1e-6);
    EXPECT_NEAR(b.CoefBSF, 2.4, 1e-5);
    EXPECT_NEAR(b.NosOfBalls, 9.0f, 1e-4);
    EXPECT_EQ(b.BearProducer, QStringLiteral("SKF"));
}

namespace {
using BearingSave = KinematicsDatabase;
}

TEST_F(BearingSave, EveryPickedPlaceIsSavedNotOnlyTheLast)
{
    const qint32 point = Point(machine);
    PointBearings stored;
    ASSERT_TRUE(ReadPointBearings(db, point, stored));
    ApplyLibraryBearing(stored, 0, QStringLiteral("FAG"), QStringLiteral("6000"), {3, 5, 0.375, 2}, true);
    ASSERT_TRUE(SavePointBearings(db, point, stored, 0));

    PointBearings window = stored; // the spectrum window's copy
    BearingPlaces picked;
    SetBearingFromLibraryValues(window[1], QStringLiteral("SKF"), QStringLiteral("6205"), 3.6f, 5.4f, 0.4f, 2.4f, true);
    picked.Mark(2);
    SetBearingFromLibraryValues(window[3], QStringLiteral("NSK"), QStringLiteral("6309"), 3.0f, 5.0f, 0.375f, 2.0f,
                                false);
    picked.Mark(4);
    window[0].BearType = QStringLiteral("changed but not picked");
    ASSERT_TRUE(SaveBearingPlaces(*CurrentDatabase.Connection, point, window, picked, 4));

    PointBearings back;
    ASSERT_TRUE(ReadPointBearings(db, point, back));
    EXPECT_EQ(back[0].BearType, QStringLiteral("6000"));
    EXPECT_EQ(back[1].BearType, QStringLiteral("6205"));
    EXPECT_EQ(back[2].BearType, QStringLiteral("-"));
    EXPECT_EQ(back[3].BearType, QStringLiteral("6309"));
    EXPECT_FALSE(back[3].BearInner);

    EXPECT_FALSE(SaveBearingPlaces(*CurrentDatabase.Connection, point + 99, window, picked, 4));
}
