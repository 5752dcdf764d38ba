/*
 * Recomputes a bearing record's defect factors when its contact angle changes or a library model
 * replaces it. Both setters store their inputs in the record first, because cageAndSpin reads the
 * ratio, the cosine and the turning race back from there. A derived result that is not finite
 * leaves its field's earlier value. The angle helpers convert between a cosine and tenths of a
 * degree.
 */
#include "machine/bearingchoice.h"

#include "common/inputfilters.h"

#include <cmath>

namespace {
bool isFiniteNumber(double v)
{
    return std::isfinite(v);
}

// Cage and spin factors from r and c: running for the race that turns, stored
// for a turning inner race.
void cageAndSpin(PointBearingRecord &b)
{
    const double r = b.BallPitchRatio;
    const double rc = r * double(b.CosAngle);
    const double innerFtf = (1.0 - rc) / 2.0;
    // Divides by r: at r = 0 this is infinite, so the spin fields stay as they are while the cage
    // factors become 0.5.
    const double innerBsf = (1.0 - rc * rc) / (2.0 * r);
    const double runFtf = b.BearInner ? innerFtf : (1.0 + rc) / 2.0;
    const double runBsf = b.BearInner ? innerBsf : (1.0 + rc * rc) / (2.0 * r);
    if (isFiniteNumber(runFtf))
        b.CoefFTF = runFtf;
    if (isFiniteNumber(runBsf))
        b.CoefBSF = runBsf;
    if (isFiniteNumber(innerFtf))
        b.StoredFTF = innerFtf;
    if (isFiniteNumber(innerBsf))
        b.StoredBSF = innerBsf;
}
} // namespace

float ToolboxContactAngle(const PointBearingRecord &bearing)
{
    const float a = float(ArcCosDegrees(double(bearing.CosAngle)));
    // NaN compares false with both limits, so without isnan it would be returned as the angle.
    if (std::isnan(a) || a < 0.0f)
        return 0.0f;
    return a > 45.0f ? 45.0f : a;
}

int ContactAngleTenths(float degrees)
{
    // In the default rounding mode 12.25 degrees becomes 122.5 and then 122.
    return int(std::nearbyint(double(degrees) * 10.0));
}

float ContactCosine(int tenths)
{
    const float a = float(tenths) / 10.0f;
    return float(std::cos(double(a) * 3.14159265358 / 180.0));
}

void SetBearingContactCosine(PointBearingRecord &b, float c)
{
    b.CosAngle = c;
    const double r = b.BallPitchRatio;
    const double rc = r * double(c);
    const float half = b.NosOfBalls / 2.0f;
    const double bpfo = double(half) * (1.0 - rc);
    const double bpfi = double(half) * (rc + 1.0);
    if (isFiniteNumber(bpfo))
        b.CoefBPFO = bpfo;
    if (isFiniteNumber(bpfi))
        b.CoefBPFI = bpfi;
    cageAndSpin(b);
}

void SetBearingFromLibraryValues(PointBearingRecord &b, const QString &maker, const QString &model, float bpfo,
                                 float bpfi, float ftf, float bsf, bool innerRaceRotates)
{
    b.BearInner = innerRaceRotates;
    b.BearProducer = maker;
    b.BearType = model;
    b.CoefFTF = ftf;
    b.CoefBPFO = bpfo;
    b.CoefBPFI = bpfi;
    b.CoefBSF = bsf;
    // With BPFO 3.6, BPFI 5.4 and BSF 2.4: x = 1.8 / 9 = 0.2, r = 0.96 / 4.8 = 0.2, c = 1 and n =
    // 7.2 / 0.8 = 9.
    const float x = (bpfi - bpfo) / (bpfi + bpfo);
    if (std::isfinite(x))
        b.BallPitchCos = x;
    const float r = (1.0f - b.BallPitchCos * b.BallPitchCos) / (2.0f * bsf);
    if (std::isfinite(r))
        b.BallPitchRatio = r;
    const float c = b.BallPitchCos / b.BallPitchRatio;
    if (std::isfinite(c))
        b.CosAngle = c;
    const float n = 2.0f * bpfo / (1.0f - b.BallPitchCos);
    if (std::isfinite(n))
        b.NosOfBalls = n;
    if (b.BallPitchRatio != 0.0f)
        cageAndSpin(b);
}

std::array<float, 4> BearingEntryFrequencies(const PointBearingRecord &b, float shaftSpeed)
{
    const double s = shaftSpeed;
    return {float(s * b.CoefBPFO), float(s * b.CoefBPFI), float(s * b.CoefBSF), float(s * b.CoefFTF)};
}
