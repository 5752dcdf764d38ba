#pragma once

// The three parts of a spectrum window's state side by side, as the plot tests
// build them by hand.

#include "spectrum/spectrumstate.h"

struct WindowParts
{
    SpectrumView View;
    SpectrumRecord Record;
    SpectrumDrawing Drawing;
};
