#pragma once

#include "spectrum/spectrumstate.h"

#include <QString>
#include <QtGlobal>

#include <optional>

class frmSpectru;

// Opening spectrum windows and the program-wide facts about them.

// Creates a spectrum window for a measurement key and shows it as a child window
// of the main window (or on its own while there is none): kind 1 or 2 loads the
// Data row `dataId` (with its time signal), kind 3 the EnvelopeData row; `band`
// is drawn over the spectrum. A key that does not exist (or 0) opens the window
// empty, with its "No data" text.
frmSpectru *OpenSpectrumWindow(quint8 kind, qint32 dataId,
                               const std::optional<NarrowBandOverlay> &band = std::nullopt);

// The spectrum window that last refreshed its defect tree (the tools
// "butSGrid", "butFrequencyList", "butDefectList" and "butFineSpeedAdjust" act
// on it); null when none is open.
frmSpectru *LastSpectrumWindow();
void SetLastSpectrumWindow(frmSpectru *window);

// Registers the commands of the spectrum windows with the command dispatch
// (common/windowopener.h): the openers from a measurement key
// ("OpenSpectrumWindow" and "OpenEnvelopeSpectrumWindow" with the key as the
// number; the openers from a trend or list are the main window's,
// app/plotopeners.h), and the unit, detection and envelope-unit menu items of the main
// window ("mnuUM", "mnuMMS", "mnug", "mnuMILS", "mnuINCHS", "mnuGIN", "mnuRMS",
// "mnuPeak", "munPP", "mnuDb", "mnugEN"). The main window calls it once at start.
void RegisterSpectrumWindowCommands();

// The band-pass text of an envelope's band-pass code (its UnitCode column);
// empty for codes without a band.
QString BandPassTextFromCode(qint32 code);
