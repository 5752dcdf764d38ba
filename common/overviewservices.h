#pragma once

#include <QList>
#include <QObject>
#include <QtGlobal>

// What the overview windows (the quick view, the view loader) ask of windows
// other subsystems build, in the manner of common/capabilities.h: a service
// that makes the window or runs the export, and the capability of the window
// it makes. (The machine choice of the quick spreadsheet report is
// QuickReportChoice there.) Until a service is provided the overview windows do without it
// (their nodes empty the plots, their tools stay disabled).

// The manual-entry trend of a point as a pane of the quick view: a window the
// quick view keeps while it is open, in the place of its trend window.
class ManualEntryPane
{
public:
    virtual ~ManualEntryPane() = default;
    // Shows the values of manual-entry point `pointId` with the cursor on the
    // value of `cursorDate` (a date serial) or the nearest one; a date of 0
    // leaves the cursor on the newest value.
    virtual void ShowPointOf(qint32 pointId, double cursorDate) = 0;
};
class ManualEntryPanes
{
public:
    virtual ~ManualEntryPanes() = default;
    // A new manual-entry trend window (a ManualEntryPane and a QuickViewPane),
    // not shown.
    virtual QObject *CreateManualEntryPane() = 0;
};

// The spreadsheet exports of the trend windows.
class MachineSpreadsheets
{
public:
    virtual ~MachineSpreadsheets() = default;
    // One workbook with the trend plots and spectra of `machines`; nothing for none.
    virtual void Send2ExcelSelectedMachine(const QList<qint32> &machines) = 0;
    // A sheet with the trend plots of each measured direction for every machine
    // of the database (with a progress bar; the abort flag stops it).
    virtual void Send2ExcelWHOLEMachine() = 0;
};
