#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

class frmWaterfall;
class frmWaterfallENV;

// Opening the waterfall windows and the waterfall commands of the main window.

// A new waterfall window of `directionId`'s newest spectra (envelope spectra),
// loaded and shown as a child window of the main window (or on its own while
// there is none).
frmWaterfall *OpenWaterfallWindow(qint32 directionId);
frmWaterfallENV *OpenEnvelopeWaterfallWindow(qint32 directionId);

// The pop-up menu of a waterfall (the windows' and the trend pane's): `tools`
// enabled, then the command bar's state settled (a tool whose command does not
// exist yet stays disabled), then the band popped up at the mouse.
void PopupWaterfallBand(const QString &band, const QStringList &tools);

// Registers with the command dispatch (common/windowopener.h):
//   "ToggleWaterfallRpmHz": the active waterfall window or trend pane switches
//   Hz and RPM (WaterfallFrequencyUnit); "ToggleEnvelopeWaterfallRpmHz" the same
//   for an active envelope waterfall window.
// Called by RegisterTrendCommands.
void RegisterWaterfallCommands();
