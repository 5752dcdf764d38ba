#pragma once

#include <QStringList>

// Saves the screen with a spectrum window holding two user marks, its zoom
// palette and its plot pop-up menu open (paths.at(0)).
bool GrabSpectrumTools(const QStringList &paths);
