/*
 * Checks the conversion between a bearing's geometry and its four factors in both directions, and
 * the rules that decide which values are accepted. Two tests run over a table of published
 * bearings with tolerances, the others over small numbers worked by hand. The check functions
 * return a text that is empty when the values are accepted, so the tests ask isEmpty. The last
 * test feeds the table reader lines that break those rules.
 */
#include "common/inputfilters.h"
#include "machine/bearingfacts.h"
#include "machine/bearinggeometry.h"
#include "testfolder.h"

#include <QBuffer>
#include <QFile>
#include <gtest/gtest.h>

#include <cmath>

namespace {
QList<BearingFact> publishedFacts()
{
    QFile csv(FixturePath(QStringLiteral("machine/bearings.csv")));
    // A function that returns a value cannot use ASSERT, so a failed opening is recorded and
    // reading goes on; the caller checks how many bearings arrived.
    EXPECT_TRUE(csv.open(QIODevice::ReadOnly));
    const BearingFactsResult r = ReadBearingFacts(csv);
    EXPECT_TRUE(r.Warnings.isEmpty()) << r.Warnings.join(QLatin1Char('\n')).toStdString();
    return r.Facts;
}

void expectWithin(double computed, double published, double fraction, const char *what)
{
    // The tolerance is relative: 0.005 of a published 3.58 allows 0.0179 either way.
    EXPECT_NEAR(computed, published, std::fabs(published) * fraction) << what;
}
} // namespace

TEST(BearingGeometry, FactorsFromGeometryAgreeWithPublishedFactors)
{
    const QList<BearingFact> facts = publishedFacts();
    ASSERT_EQ(facts.size(), 11);
    for (const BearingFact &f : facts) {
        SCOPED_TRACE(f.Designation.toStdString());
        const BearingFactors k = BearingFactorsFromGeometry(f.ElementDiameterMm / f.PitchDiameterMm,
                                                            float(f.Elements), DegreesToRadians(f.ContactAngleDeg));
        expectWithin(k.BPFO, f.BPFO, 0.005, "BPFO");
        expectWithin(k.BPFI, f.BPFI, 0.005, "BPFI");
        expectWithin(k.FTF, f.FTF, 0.005, "FTF");
        expectWithin(k.BSF, f.BSF, 0.005, "BSF");
        // The braces take BPFO, BPFI, FTF, BSF, while the columns of the table have bsf ahead of
        // ftf.
        EXPECT_TRUE(CheckBearingFactors({f.BPFO, f.BPFI, f.FTF, f.BSF}).isEmpty());
    }
}

TEST(BearingGeometry, GeometryDerivedFromPublishedFactors)
{
    for (const BearingFact &f : publishedFacts()) {
        SCOPED_TRACE(f.Designation.toStdString());
        const auto g = DeriveBearingGeometry({f.BPFO, f.BPFI, f.FTF, f.BSF});
        ASSERT_TRUE(g.has_value());
        EXPECT_NEAR(g->RollingElements, f.Elements, 0.01);
        const double ratio = f.ElementDiameterMm / f.PitchDiameterMm;
        EXPECT_NEAR(g->BallPitchRatio, ratio, ratio * 0.005);
        // The angle itself is ill-conditioned near 0 degrees; its cosine is not.
        EXPECT_NEAR(g->CosContactAngle, std::cos(DegreesToRadians(f.ContactAngleDeg)), 0.001);
    }
}

TEST(BearingGeometry, WorkedExamples)
{
    // d/D 0.2, 9 rolling elements, 15 degrees.
    const BearingFactors k = BearingFactorsFromGeometry(0.2, 9.0f, DegreesToRadians(15.0));
    // x = 0.2 * cos 15° = 0.1932. Then 4.5 * (1 - x) = 3.6307, 4.5 * (1 + x) = 5.3693, (1 - x) / 2
    // = 0.4034 and (1 - x²) / 0.4 = 2.4067.
    EXPECT_NEAR(k.BPFO, 3.6307, 5e-5);
    EXPECT_NEAR(k.BPFI, 5.3693, 5e-5);
    EXPECT_NEAR(k.FTF, 0.4034, 5e-5);
    EXPECT_NEAR(k.BSF, 2.4067, 5e-5);

    // BPFO 3.6, BPFI 5.4, BSF 2.4: d/D 0.2, 9 elements, cosine 1 (0 degrees).
    auto g = DeriveBearingGeometry({3.6, 5.4, 0.0, 2.4});
    ASSERT_TRUE(g);
    // x = (5.4 - 3.6) / 9 = 0.2, and d/D = (1 - 0.04) / (2 * 2.4) = 0.2. The FTF of 0 passed in
    // shows that the derivation does without it.
    EXPECT_NEAR(g->RatioCos, 0.2, 1e-12);
    EXPECT_NEAR(g->BallPitchRatio, 0.2, 1e-12);
    EXPECT_NEAR(g->RollingElements, 9.0f, 1e-5);
    EXPECT_NEAR(g->CosContactAngle, 1.0, 1e-12);
    EXPECT_EQ(ArcCosDegrees(g->CosContactAngle), 0.0);

    // Then 10 elements at the 0 degrees shown: BPFO 4, BPFI 6.
    const BearingFactors ten = BearingFactorsFromGeometry(g->BallPitchRatio, 10.0f, DegreesToRadians(0.0));
    EXPECT_NEAR(ten.BPFO, 4.0, 1e-9);
    EXPECT_NEAR(ten.BPFI, 6.0, 1e-9);

    // Rotating outer race: BPFO 3.5848, BPFI 5.4152 gives x 0.2034, cage 0.6017.
    g = DeriveBearingGeometry({3.5848, 5.4152, 0.39828, 2.35675});
    ASSERT_TRUE(g);
    EXPECT_NEAR(g->RatioCos, 0.2034, 5e-5);
    double ftf = 0.0, bsf = 0.0;
    // The flag is false for a rotating outer race, where the cage factor is (1 + x) / 2 = 0.6017;
    // with true it is (1 - x) / 2 = 0.3983, the FTF given above.
    RunningCageSpinFactors(*g, false, ftf, bsf);
    EXPECT_NEAR(ftf, 0.6017, 5e-5);
    EXPECT_NEAR(bsf, (1.0 + 0.2034 * 0.2034) / (2.0 * g->BallPitchRatio), 1e-3);
    RunningCageSpinFactors(*g, true, ftf, bsf);
    EXPECT_NEAR(ftf, 0.39828, 5e-5);
    EXPECT_NEAR(bsf, 2.35675, 5e-5);
}

TEST(BearingGeometry, FactorsWithoutGeometry)
{
    struct Case
    {
        const char *name;
        // The sum BPFO + BPFI and the BSF are both divisors. A BPFI of 0 gives x = -1, so 1 - x²
        // and with it d/D become 0.
        BearingFactors f;
    } cases[] = {
        {"all zero", {0, 0, 0, 0}},
        {"BPFO + BPFI = 0", {3.0, -3.0, 0.4, 2.0}},
        {"BSF 0", {3.6, 5.4, 0.4, 0.0}},
        {"BPFI 0", {3.6, 0.0, 0.4, 2.4}},
        {"NaN", {std::nan(""), 5.4, 0.4, 2.4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(DeriveBearingGeometry(c.f).has_value());
        EXPECT_FALSE(CheckBearingFactors(c.f).isEmpty());
    }
    // d/D 0: the geometry-to-factors step gives a BSF that is not finite.
    EXPECT_FALSE(std::isfinite(BearingFactorsFromGeometry(0.0, 9.0f, 0.0).BSF));
}

TEST(BearingGeometry, GeometryThatCannotBeABearingIsRefused)
{
    struct Case
    {
        // The limits: a ratio strictly between 0 and 1, at least one element, and an angle from 0
        // to 90 degrees with both ends allowed. NaN compares false with everything, so it needs a
        // case of its own.
        double ratio, elements, angle;
        bool ok;
    } cases[] = {
        {0.2, 9, 0, true},     {0.2, 9, 90, true},   {0.999, 1, 45, true}, {1.0, 9, 0, false},
        {1.3, 9, 0, false},    {0.0, 9, 0, false},   {-0.2, 9, 0, false},  {0.2, 0, 0, false},
        {0.2, 0.5, 0, false},  {0.2, 9, 90.5, false}, {0.2, 9, -1, false}, {std::nan(""), 9, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.ratio << " " << c.elements << " " << c.angle);
        EXPECT_EQ(CheckBearingGeometry(c.ratio, c.elements, c.angle).isEmpty(), c.ok);
    }
    // BPFO above BPFI puts the contact angle over 90 degrees.
    EXPECT_FALSE(CheckBearingFactors({5.4, 3.6, 0.6, 2.4}).isEmpty());
    // x = 0.2 with BSF 0.4 gives d/D 1.2: a ball wider than its pitch circle.
    EXPECT_FALSE(CheckBearingFactors({3.6, 5.4, 0.4, 0.4}).isEmpty());
}

TEST(BearingGeometry, ArcCosDegrees)
{
    const struct
    {
        // Only values strictly between -1 and 1 get a real angle. Both ends, anything beyond them
        // and NaN give 0, so -1 does not give 180.
        double x, degrees;
    } cases[] = {{0.5, 60.0}, {0.0, 90.0}, {-0.5, 120.0}, {1.0, 0.0}, {-1.0, 0.0}, {1.5, 0.0}, {std::nan(""), 0.0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_NEAR(ArcCosDegrees(c.x), c.degrees, 1e-6);
    }
}

TEST(BearingFacts, LinesThatDoNotDescribeABearingAreLeftOut)
{
    // After the good first line, each one breaks a single rule: a ball of 40 in a pitch circle of
    // 39.04, no elements, an angle of 95, and a count that is not a number. That makes four
    // warnings.
    QByteArray csv = "designation,type,elements,element_diameter_mm,pitch_diameter_mm,contact_angle_deg,"
                     "bpfo,bpfi,bsf,ftf,factors_origin,source\n"
                     "ACME 1,ball,9,7.94,39.04,0,3.58,5.41,2.35,0.39,computed,\"catalogue, page 3\"\n"
                     "ACME 2,ball,9,40,39.04,0,3.58,5.41,2.35,0.39,computed,x\n"
                     "ACME 3,ball,0,7.94,39.04,0,3.58,5.41,2.35,0.39,computed,x\n"
                     "ACME 4,ball,9,7.94,39.04,95,3.58,5.41,2.35,0.39,computed,x\n"
                     "ACME 5,ball,nine,7.94,39.04,0,3.58,5.41,2.35,0.39,computed,x\n";
    QBuffer buffer(&csv);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    const BearingFactsResult r = ReadBearingFacts(buffer);
    ASSERT_EQ(r.Facts.size(), 1);
    EXPECT_EQ(r.Facts.at(0).Manufacturer(), QStringLiteral("ACME"));
    EXPECT_EQ(r.Facts.at(0).Model(), QStringLiteral("1"));
    // The comma inside the quotes belongs to the field and does not start a new column.
    EXPECT_EQ(r.Facts.at(0).Source, QStringLiteral("catalogue, page 3"));
    EXPECT_EQ(r.Warnings.size(), 4);
}
