#pragma once

// The main window's commands that open a new plot window for what the user
// points at in the plot window in front (each click a new window):
//   "ShowSpectrumOfTrend": the spectrum under the active trend window's
//     cursor (overall-value and bearing-condition plots) or the envelope
//     spectrum (envelope plot);
//   "ShowSpectrumOfMeasurementList": the same for the row chosen in the
//     active measurement list (manual values and no row open nothing);
//   "ShowWaterfallOfTrend", "ShowWaterfallOfMeasurementList": the spectra
//     (plots 1 and 2) or envelope spectra (plot 3) of the direction behind them;
//   "ShowBandSpectrum": the spectrum of the active band list's row with the
//     band it holds drawn over it.
// Each acts only when the active child window is of its source class
// ("frmTrend", "frmTrendList", "frmBandList") and reads it through its
// capabilities (common/capabilities.h; the trend window's active plot and
// direction through the window itself). It also gives the hierarchy editor
// its Show opener (OpenViewOfKey of the view loader). Called once at start-up.
void RegisterPlotOpenerCommands();
