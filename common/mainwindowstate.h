#pragma once

#include <QString>
#include <QtGlobal>

// Program-wide state owned or set by the main window and the start-up, read and
// written by the windows of every subsystem. One name per value (the names other
// parts of the program use for the same value are noted beside it).

// Set by the Escape key anywhere in the program and by the closing of some report
// windows; every long job clears it when it starts and stops when it finds it set.
// (The serial transfers' own StopRequested is a separate flag of their windows.)
inline bool AbortRequested = false;

// Set by the update check when the user chose to install a downloaded service pack
// now: the exit then asks nothing and starts the installer.
inline bool InstallServicePackAtExit = false;

// True while the main window shows the full-screen graphic overview
// (also called GraphViewShown, GraphicViewShown, GraphViewMode, GraphicViewActive).
inline bool GraphViewActive = false;

// True while the notepad, and the report or description text editor, is open.
inline bool NotepadShown = false;
inline bool DescriptionShown = false;

// The quick route transfer of the Lumex collector: 1 on, 0 off. Set by the
// options dialog's OK; the serial route transfer reads INI "RouteMode"/"Quick".
inline quint8 QuickRouteTransfer = 0;

// True from the start of the quick view's loading until its unloading.
inline bool QuickViewOpen = false;

// True while the transfer-file spectrum viewer and text viewer are loaded
// (also called TransferSpectrumShown, TransferTextShown).
inline bool QMSpectruOpen = false;
inline bool QMTextShowOpen = false;

// The spectrum window skips refreshing its frequency list and defect tree while
// this is false (also called SpectrumToolsFollow).
inline bool ToolWindowRefreshEnabled = true;

// FrequencyInHz, HzText and RpmText (also called HzUnitText, RpmUnitText) are kept
// with the message table (common/messages.h).

// Frequency tolerance in Hz used when peaks are identified (the gap box), 0 to 2.5 Hz
// in steps of 0.125 Hz; stored as "Spectrum"/"GapValue" in 1/10000 Hz.
// (Also called IdentificationGap, SpectrumGapHz.)
inline float FrequencyGap = 0.125F;

// Number of harmonic cursors of the spectrum windows ("Spectrum"/"NoHarmonics").
inline int SpectrumHarmonicCount = 0;

// Which open trend windows follow a linked change: 0 all shown, 1 same machine,
// 2 same point ("Trend"/"LevelSincro").
inline int TrendLinkLevel = 0;

// Which open spectrum windows follow: 0 all shown, 1 same direction, 2 same point,
// 3 same machine ("Spectrum"/"LevelSincro").
inline int SpectrumLinkLevel = 0;

// The route or filter applied to the hierarchy views (RRID 0: none) and its
// name; set when the route-filter dialog is confirmed, reset when another
// database is opened. (Also called ActiveRouteFilter, TreeRoute,
// TreeRouteFilter, TreeRouteID, CurrentRouteID.)
struct CurrentFilterRecord
{
    qint32 RRID = 0;
    QString Name;
};
inline CurrentFilterRecord CurrentFilter;
