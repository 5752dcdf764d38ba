#pragma once

#include "common/ui/windowregistry.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <QtGlobal>

class QWidget;
class frmTrend;

// Opening trend windows, the trend commands of the main window's command bar,
// and the small services the trend display needs of the main window.

// Opens a trend window for a direction: DirectionID, the layout (`tipDesen`,
// -1 keeps the overall plot alone), RefreshTREND, the cursor date (0: none),
// shown as a child window of the main window (or on its own while there is none).
frmTrend *OpenTrendWindow(qint32 directionId, double cursorDate = 0, int tipDesen = -1);

// States of a tool of a band of the main window's command bar, found by band
// and tool name; a missing band or tool is passed over.
enum class BandToolState { Enabled, Checked, Visible };
void SetBandToolState(const QString &band, const QString &tool, BandToolState state, bool on);
bool BandToolChecked(const QString &band, const QString &tool);
// The Windows key code of an arrow key (37 Left, 38 Up, 39 Right, 40 Down);
// any other Qt key code comes back as it is.
int WindowsKey(int qtKey);

// Pops a band of the command bar up at the mouse pointer (returns at once).
void PopupBand(const QString &band);

// Closes the windows that serve plot windows when the last of them closes:
// the notepad and machine description (through their commands) and the trend
// colour dialog.
void CloseTrendToolWindows();

// What a latest-values list does as it closes: hides itself, closes the
// machine description editor and the picture window, and has the main window
// redraw every trend and spectrum window.
void CloseListCompanionWindows(QWidget *list);

// Places a child window (its frame when it has one) at a rectangle of the client area.
void PlaceChildWindow(QWidget *window, int left, int top, int width, int height);
QRect ChildWindowRect(QWidget *window);

// Whether TrendLinkLevel reaches a window of `machine` and `point` from one of
// `fromMachine` and `fromPoint`: every window (0), the same machine's (1), the
// same point's (2); none at any other level.
bool LinkLevelReaches(qint32 fromMachine, qint32 fromPoint, qint32 machine, qint32 point);

// Registers with the command dispatch (common/windowopener.h):
//   "ShowTrendWindow" (number: DirectionID), "ShowTrendOfSpectrum";
//   the trend tools of the plot-window commands: "ToggleTrendGrid",
//   "ToggleTrendAlarmLimits", "ApplySameTrendScales", "ApplySameTrendPlots"
//   (with a manual-entry trend window in front: the manual-entry trend windows
//   of the link level take its grid and alarm-limit display),
//   "ToggleTrendSameCursor", "ToggleTrendSamePlot", "SetTrendLinkAll",
//   "SetTrendLinkMachine", "SetTrendLinkPoint";
//   the colour dialogs "ShowSpectrumColorDialog", "ShowTrendColorDialog";
//   the launcher "ShowMachinePlots";
//   the waterfall commands (RegisterWaterfallCommands, waterfallwindows.h);
//   the spreadsheet machine reports and "ShowWholeDatabaseReport"
//   (RegisterMachineSpreadsheets, machinespreadsheets.h).
// The main window calls it once at start.
void RegisterTrendCommands();
