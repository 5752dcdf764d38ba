/*
 * Converts between a bearing's geometry and its four defect factors, and checks either form.
 * BearingFactorsFromGeometry and DeriveBearingGeometry are inverses of each other apart from
 * rounding. CheckBearingFactors derives the geometry and hands it to CheckBearingGeometry, so both
 * forms obey the same limits. The functions share no state.
 */
#include "machine/bearinggeometry.h"

#include "common/inputfilters.h"
#include "common/messages.h"

#include <cmath>

namespace {
// ContactCosine in bearingchoice.cpp writes out the same digits; changing one alone would give two
// cosines for one angle.
constexpr double kPiDialogs = 3.14159265358;

bool isFiniteValue(double v)
{
    return std::isfinite(v);
}
} // namespace

double DegreesToRadians(double degrees)
{
    return degrees * kPiDialogs / 180.0;
}

BearingFactors BearingFactorsFromGeometry(double ballPitchRatio, float rollingElements,
                                          double contactAngleRadians)
{
    const double c = std::cos(contactAngleRadians);
    const double cr = c * ballPitchRatio;
    const float half = rollingElements / 2.0f;
    BearingFactors f;
    // For ratio 0.2, 9 elements and angle 0, cr is 0.2: BPFO = 0.8 * 4.5 = 3.6, BPFI = 5.4, FTF =
    // 0.4 and BSF = 0.96 / 0.4 = 2.4. BPFO and BPFI add up to the number of elements.
    f.BPFO = (1.0 - cr) * double(half);
    f.BPFI = double(half) * (cr + 1.0);
    f.FTF = (1.0 - cr) * 0.5;
    f.BSF = (1.0 - cr * cr) / (2.0 * ballPitchRatio);
    return f;
}

std::optional<BearingGeometry> DeriveBearingGeometry(const BearingFactors &factors)
{
    const double sum = factors.BPFI + factors.BPFO;
    if (sum == 0.0 || factors.BSF == 0.0)
        return std::nullopt;
    BearingGeometry g;
    g.RatioCos = (factors.BPFI - factors.BPFO) / sum;
    g.BallPitchRatio = (1.0 - g.RatioCos * g.RatioCos) / (2.0 * factors.BSF);
    // Tested before the two divisions that follow. A RatioCos of 1 or -1 makes the ratio 0.
    if (g.BallPitchRatio == 0.0 || g.RatioCos == 1.0)
        return std::nullopt;
    g.CosContactAngle = g.RatioCos / g.BallPitchRatio;
    const double n = 2.0 * factors.BPFO / (1.0 - g.RatioCos);
    // NaN passes the equality tests above, so it is caught here.
    if (!isFiniteValue(g.RatioCos) || !isFiniteValue(g.BallPitchRatio) || !isFiniteValue(g.CosContactAngle) || !isFiniteValue(n))
        return std::nullopt;
    g.RollingElements = float(n);
    return g;
}

void RunningCageSpinFactors(const BearingGeometry &geometry, bool innerRaceRotates,
                            double &ftf, double &bsf)
{
    const double r = geometry.BallPitchRatio;
    if (r == 0.0)
        return;
    // With r and y both 0.2, a turning inner race gives 0.4 and 2.4, a turning outer race 0.6 and
    // 2.6. cageAndSpin in bearingchoice.cpp uses the same formulas, so keep the two in step.
    const double y = r * geometry.CosContactAngle;
    if (innerRaceRotates) {
        ftf = (1.0 - y) / 2.0;
        bsf = (1.0 - y * y) / (2.0 * r);
    } else {
        ftf = (1.0 + y) / 2.0;
        bsf = (1.0 + y * y) / (2.0 * r);
    }
}

QString CheckBearingGeometry(double ballPitchRatio, double rollingElements, double contactAngleDegrees)
{
    // The finite test is needed because NaN compares false with both limits and would pass.
    if (!isFiniteValue(ballPitchRatio) || ballPitchRatio <= 0.0 || ballPitchRatio >= 1.0)
        return GetMessageText(QStringLiteral("The rolling element diameter must be smaller than the pitch "
                                             "diameter: d/D must lie between 0 and 1."),
                              14104);
    if (!isFiniteValue(rollingElements) || rollingElements < 1.0)
        return GetMessageText(QStringLiteral("A bearing needs at least one rolling element."), 14105);
    if (!isFiniteValue(contactAngleDegrees) || contactAngleDegrees < 0.0 || contactAngleDegrees > 90.0)
        return GetMessageText(QStringLiteral("The contact angle must lie between 0 and 90 degrees."), 14106);
    return QString();
}

QString CheckBearingFactors(const BearingFactors &factors)
{
    const double all[] = {factors.BPFO, factors.BPFI, factors.FTF, factors.BSF};
    // Runs over all four before the sign test, so a NaN or infinite factor is reported as such
    // even next to a negative one.
    for (double v : all) {
        if (!isFiniteValue(v))
            return GetMessageText(QStringLiteral("The bearing factors are not valid numbers."), 14107);
    }
    for (double v : all) {
        if (v <= 0.0)
            return GetMessageText(QStringLiteral("Every bearing factor must be greater than 0."), 14108);
    }
    const auto g = DeriveBearingGeometry(factors);
    if (!g)
        return GetMessageText(QStringLiteral("These factors describe no bearing."), 14109);
    // Factors published with four decimals put the cosine of a 0 degree angle a
    // little above 1; anything further out is no real contact angle.
    if (g->CosContactAngle > 1.01)
        return GetMessageText(QStringLiteral("These factors describe no bearing."), 14109);
    // A cosine of 1.005 counts as 0 degrees. BPFI below BPFO makes the cosine negative and the
    // angle more than 90 degrees, which the geometry check refuses.
    const double c = g->CosContactAngle;
    const double degrees = c >= 1.0 ? 0.0 : (c <= -1.0 ? 180.0 : ArcCosDegrees(c));
    return CheckBearingGeometry(g->BallPitchRatio, g->RollingElements, degrees);
}
