/*
 * Estimates a shaft speed from the peak near a start speed, and provides the limits and zoom
 * window for adjusting it. The functions keep no state; EstimateShaftSpeed may change the caller's
 * `speed`.
 */
#include "spectrum/shaftspeed.h"

#include "spectrum/peaksearch.h"

#include <cmath>

std::optional<ShaftSpeedEstimate> EstimateShaftSpeed(int plotKind, float &speed, float realShaftSpeed,
                                                     const SpectrumLineArray &lines, float spacing, qint32 unit,
                                                     quint8 detection)
{
    if (plotKind == 3)
        return ShaftSpeedEstimate{speed, true};
    if (plotKind != 1 && plotKind != 2)
        return std::nullopt;
    if (speed > 0)
        speed = realShaftSpeed;
    const PeakSearchResult r = FindPeakNear(lines, speed, spacing, unit, detection);
    if (r.found())
        return ShaftSpeedEstimate{r.Frequency, true};
    // With nothing to search the start speed is the calculated speed; a range
    // whose highest line is no peak has none (the start speed only stands in).
    return ShaftSpeedEstimate{speed, r.Outcome == PeakSearchOutcome::EmptyRange};
}

float ClampShaftSpeed(float speed, float maxFrequency)
{
    // NaN needs its own test: every comparison with it is false, so it would otherwise be returned
    // unchanged.
    if (std::isnan(speed) || speed < 0)
        return 0;
    if (speed > maxFrequency)
        return maxFrequency;
    return speed;
}

SpeedZoom SpeedZoomWindow(float speed, float spacing, float maxFrequency)
{
    // Written as a negation so that a NaN spacing is caught too.
    if (!(spacing > 0) || !std::isfinite(spacing) || !std::isfinite(speed))
        return {0, maxFrequency};
    SpeedZoom z;
    // Speed 25.3 with spacing 0.5 gives floor(20.3 / 0.5) = 40 lines, so Start is 20; End is 60
    // lines, or 30.
    z.Start = float(std::floor(double(speed - 10.0f * spacing) / spacing) * spacing);
    z.End = float(std::floor(double(speed + 10.0f * spacing) / spacing) * spacing);
    if (z.Start < 0) {
        z.Start = 0;
        z.End = 20.0f * spacing;
    }
    if (z.End > maxFrequency) {
        z.End = maxFrequency;
        z.Start = maxFrequency - 20.0f * spacing;
    }
    return z;
}
