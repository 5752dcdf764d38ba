#pragma once

#include <QStringList>
#include <QtGlobal>

#include <optional>

// The newest spectrum of the demonstration plant's cooling-water pump (drive
// end, horizontal); nullopt when the database has none.
std::optional<qint32> PumpSpectrumID();

// Saves the screen with a spectrum window holding two user marks, its zoom
// palette and its plot pop-up menu open (paths.at(0)).
bool GrabSpectrumTools(const QStringList &paths);

// Saves the screen with two spectrum windows of the pump (drive end,
// horizontal and vertical) side by side, linked to each other and given the
// same frequency and amplitude scales, with the spectrum tool bar's gap box
// (paths.at(0)).
bool GrabLinkedSpectra(const QStringList &paths);

// Saves the screen with the pump's spectrum window in the main window, its
// frame maximised, so that the bar shows the path box beside the comment box
// (paths.at(0)).
bool GrabMaximisedSpectrum(const QStringList &paths);
