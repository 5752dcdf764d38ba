#pragma once

#include <QObject>

// The spectrum window the machine tool windows act on: the one the spectrum
// folder names as the last to refresh its defect tree (machine/spectrumlink.h);
// while no provider is installed, the most recently opened window of the window
// registry that offers a ToolWindowSource. Null when there is none.
QObject *ToolSpectrumWindow();
