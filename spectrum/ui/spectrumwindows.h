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

// Whether SpectrumLinkLevel links `other` to `self`: 0 every window, 1 the
// same direction, 2 the same point, 3 the same machine, any other level none.
bool SpectrumLinkAdmits(const frmSpectru &self, const frmSpectru &other);

// The program-wide frequency unit (FrequencyInHz), stored as "Settings"/"CPM";
// every open spectrum window is redrawn in it and the active one refreshes its
// lists. "SpecChangeRPMHZ" switches it; the trend window's waterfall pane sets it.
void SetSpectrumFrequencyUnit(bool inHz);

// Registers the commands of the spectrum windows with the command dispatch
// (common/windowopener.h): the openers from a measurement key
// ("OpenSpectrumWindow" and "OpenEnvelopeSpectrumWindow" with the key as the
// number; the openers from a trend or list are the main window's,
// app/plotopeners.h), and the unit, detection and envelope-unit menu items of the main
// window ("mnuUM", "mnuMMS", "mnug", "mnuMILS", "mnuINCHS", "mnuGIN", "mnuRMS",
// "mnuPeak", "munPP", "mnuDb", "mnugEN"). The main window calls it once at start.
// The link level between spectrum windows (0 all, 1 direction, 2 point,
// 3 machine), stored; "SetSpectrumLink*" run it.
void SetSpectrumLinkLevel(int level);
// "For both": the active spectrum window's range and scale onto the windows
// linked to it; "ApplySameScaleToSpectra" runs it.
void ApplySameScaleToSpectra();
void RegisterSpectrumWindowCommands();

// Enables or disables the controls of the main window's gap box: a spectrum
// window enables them while it holds data of the kind it shows.
void EnableGapBox(bool enabled);
// A gap box joins the boxes the spectrum windows enable and write their gap
// to when it is made; it leaves when it is destroyed.
void RegisterGapBox(QWidget *box);

// The band-pass text of an envelope's band-pass code (its UnitCode column);
// empty for codes without a band.
QString BandPassTextFromCode(qint32 code);
