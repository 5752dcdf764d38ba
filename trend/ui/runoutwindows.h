#pragma once

#include <QtGlobal>

class frmRunOut;

// Opening the frequency-response windows, and the run-out commands of the main
// window's command bar.

// A new frequency-response window of coast-down record `dataId` (Data row),
// loaded and shown as a child window of the main window (or on its own while
// there is none).
frmRunOut *OpenRunOutWindow(qint32 dataId);

// Registers with the command dispatch (common/windowopener.h):
//   "OpenRunOutWindow" (number: DataID), the opener of a measurement-list item
//   whose key begins with "RP" (the view loader, the hierarchy editor's Show);
//   "ToggleRunOutGrid", "ChangeRunOutRpmHz", "ShowRunOutColorDialog",
//   "ExportRunOutData" (the run-out tools of the pop-up menu "popCoastDown");
// and provides the TransferCoastDownViewer service (common/capabilities.h).
// Called by RegisterTrendCommands.
void RegisterRunOutCommands();
