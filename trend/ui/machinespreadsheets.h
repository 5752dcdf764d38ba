#pragma once

#include "trend/machinereport.h"

#include <QList>
#include <QPageLayout>
#include <QString>
#include <QtGlobal>

class frmTrend;

// The spreadsheet machine reports (trend/machinereport.h) drawn by a trend
// window: it is pointed at each measured direction in turn and draws its
// overall and bearing-condition plots; the spectrum picture comes from the
// first open spectrum window marked IsQuickView, which a trend window marked
// IsQuickView loads with the measurement under its cursor. The report of the
// whole database takes it only from such a trend window, and draws it
// without grid (the window's grid switch is given back afterwards).
//
// The run shows the progress strip in the status bar, lets pending events
// run after every direction (Escape sets AbortRequested) and opens the
// workbook written in the documents folder; what could not be written or
// opened, and a database with nothing to report, is told to the user. The
// program's printer is not touched: the pictures' size comes from a page
// layout of the default printer's paper (A4 without printer), in landscape.
// A run started while one is running does nothing.
void Send2ExcelMachines(frmTrend &trend, MachineReportKind kind, const QList<qint32> &machines);

// The landscape page the pictures are sized from.
QPageLayout MachineReportPageLayout();

// Provides the MachineSpreadsheets service (common/overviewservices.h): each
// report runs on a hidden trend window marked IsQuickView; the whole-database
// report also makes a hidden spectrum window marked IsQuickView, which serves
// when no earlier one is open. Registers "ShowWholeDatabaseReport" (the
// report tool "butRWhole"). Called by RegisterTrendCommands.
void RegisterMachineSpreadsheets();
