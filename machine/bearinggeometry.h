#pragma once

#include <QString>

#include <optional>

// Rolling-bearing defect factors and the bearing geometry behind them.
//
// The four factors are dimensionless orders of the shaft speed (defect
// frequency in Hz = factor x shaft speed in Hz), in the form of a rotating
// inner race and a still outer race. With n rolling elements, ball-to-pitch
// diameter ratio r = d/D and contact angle a, and x = r cos a:
//   BPFO = n/2 (1 - x)    BPFI = n/2 (1 + x)
//   FTF  = (1 - x)/2      BSF  = (1 - x^2) / (2 r)

struct BearingFactors
{
    double BPFO = 0.0;
    double BPFI = 0.0;
    double FTF = 0.0;
    double BSF = 0.0;
};

// The geometry derived back from the factors (FTF takes no part).
struct BearingGeometry
{
    double RatioCos = 0.0;        // x = (BPFI - BPFO) / (BPFI + BPFO)
    double BallPitchRatio = 0.0;  // r = (1 - x^2) / (2 BSF), the ratio d/D
    double CosContactAngle = 0.0; // c = x / r
    float RollingElements = 0.0f; // n = 2 BPFO / (1 - x), kept as a 32-bit float
};

// The contact angle in degrees is ArcCosDegrees (common/inputfilters.h) of the
// cosine. Degrees to radians with the constant the bearing editor and the dialogs use
// (3.14159265358 / 180), not the full-precision pi.
double DegreesToRadians(double degrees);

// Factors of a bearing from its geometry: ratio d/D, number of rolling elements
// (not forced to a whole number; n/2 is taken in 32-bit arithmetic) and contact
// angle in radians. No range is checked: results may be infinite or NaN (d/D 0).
BearingFactors BearingFactorsFromGeometry(double ballPitchRatio, float rollingElements,
                                          double contactAngleRadians);

// The geometry behind BPFO, BPFI and BSF. Empty when a step divides by zero or
// gives a value that is not finite (BPFO + BPFI = 0, BSF = 0, x = 1, d/D 0).
std::optional<BearingGeometry> DeriveBearingGeometry(const BearingFactors &factors);

// Cage and rolling-element spin factors for the race that rotates, from the
// derived geometry (y = r c): inner race (1 - y)/2 and (1 - y^2)/(2r); outer race
// (1 + y)/2 and (1 + y^2)/(2r). `ftf` and `bsf` are left unchanged when r is 0.
void RunningCageSpinFactors(const BearingGeometry &geometry, bool innerRaceRotates,
                            double &ftf, double &bsf);

// An empty text when the geometry can be a bearing, else the reason, ready to
// show: d/D must lie strictly between 0 and 1 (ball diameter below the pitch
// diameter), at least one rolling element, contact angle from 0 to 90 degrees.
QString CheckBearingGeometry(double ballPitchRatio, double rollingElements, double contactAngleDegrees);

// An empty text when the four factors are finite, above 0 and describe a
// bearing (their derived geometry passes CheckBearingGeometry; a cosine a hair
// above 1 from rounded published factors counts as 0 degrees), else the reason.
QString CheckBearingFactors(const BearingFactors &factors);
