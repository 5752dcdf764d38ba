#pragma once

#include "common/types.h"

#include <QtGlobal>
#include <optional>

// The calculated shaft speed of a spectrum window (FindBestShaftSpeed) and the
// zoom window of the fine speed adjustment.

struct ShaftSpeedEstimate
{
    float Speed = 0;         // Hz
    bool Calculated = false; // false: the window held no peak, Speed is the start speed
};

// Kinds 1 (spectrum) and 2 (time signal): a positive `speed` is first replaced
// by `realShaftSpeed`; then the highest line within two lines of it is refined
// (a speed of 0 first becomes the frequency of the highest line of the whole
// spectrum, written back to `speed`). When the spacing is 0 or the window
// holds at most one line, nothing is searched and the start speed is the
// calculated speed. When the highest line of the window is no local maximum
// the result is the start speed with Calculated false, never a speed passed
// off as calculated.
// Kind 3 (envelope): the given speed, unchanged, Calculated true. Other kinds:
// nullopt (nothing changes).
std::optional<ShaftSpeedEstimate> EstimateShaftSpeed(int plotKind, float &speed, float realShaftSpeed,
                                                     const SpectrumLineArray &lines, float spacing, qint32 unit,
                                                     quint8 detection);

// A speed cursor kept between 0 and `maxFrequency` (Hz); NaN becomes 0.
float ClampShaftSpeed(float speed, float maxFrequency);

// The fine-adjustment zoom window: 10 lines either side of `speed`, each end
// rounded down to whole lines, moved to 0 .. 20 lines near 0 and to
// max - 20 lines .. max near the top. A spacing that is not above 0 gives 0 .. max.
struct SpeedZoom
{
    float Start = 0;
    float End = 0;
};
SpeedZoom SpeedZoomWindow(float speed, float spacing, float maxFrequency);
