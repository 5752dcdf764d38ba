#pragma once

#include "app/commandbarcontrol.h"
#include "common/windowopener.h"

#include <QString>

class QObject;

// The facts the command bar's state is computed from.
struct CommandBarInputs
{
    bool databaseOpen = false;  // the database-open flag of the current database
    bool readOnly = false;      // the current database refused a test write
    QString displayName;        // the name under which the database is registered
    QString databaseName;       // its database name or file
    QString serverName;         // the name of its server kind
    int filterKey = 0;          // CurrentFilter: RRID of the chosen route or filter, 0 none
    QString filterName;
    bool quickViewOpen = false; // QuickViewOpen
    bool listViewOpen = false;  // the list view is open (it provides LatestMeasurementsMark)
    bool onlineManualSet = false; // the online manual has an address ("Help online")
    // The quick spreadsheet report can run: its machine choice
    // (QuickReportChoice) and the spreadsheet export (MachineSpreadsheets,
    // common/overviewservices.h) are provided.
    bool quickExcelReportReady = false;
    int shaftSpeedHarmonics = 10; // INI "ShaftSpeed"/"HarmonicsNos"
    QString programTitle = QStringLiteral("Orvanta");
    // The main window's active child window (null: none); a tool bound to a
    // capability of the active window is enabled only while it implements it.
    const QObject *activeWindow = nullptr;
};

// Sets the captions of the command-bar tools from the message table (the bands of
// TranslatedBandOrder(), the tools with a message number). `hzText` is the Hz unit
// text fetched once at start-up.
void TranslateCommandBar(CommandBarControl &bar, const QString &hzText);

// One complete run of the state table: the shown, enabled and checked states, the
// texts of the status panels, the last-used buttons' tool tips and the harmonic-count
// tools. Afterwards every tool whose action cannot run (no routine registered, an
// active window without the capability: IsDispatchActionAvailable) is disabled.
// Returns the main window's caption.
QString ApplyCommandBarState(CommandBarControl &bar, const CommandBarInputs &inputs);

// What a child window's activation changes on the command bar, and nothing
// more: the tools bound to the window in front (IsDispatchActionAvailable)
// follow it, and the notepad tool follows a band window (NotepadToolOffer) or
// a spectrum window (ApplySpectrumWindowTools). The state table's shown and
// enabled rules are left as the last complete run and the windows set them.
void ApplyActiveWindowTools(CommandBarControl &bar, const CommandBarInputs &inputs);

// The spectrum window's tools of "bandToolSpectru" for `spectrum`: the
// notepad while it shows data (also in a quick-view pane), the defect list,
// frequency list and fine speed adjustment while it shows data, the fine speed
// adjustment checked while its IsZoom is on. Nothing for a window that is no
// spectrum window (SpectrumToolbarState).
void ApplySpectrumWindowTools(CommandBarControl &bar, const QObject *spectrum);

// Sets or clears the check marks of the tools that stand for `window`, in the
// tool band and in every pop-up menu that holds one, and lays the bar out
// again. The state table leaves these marks alone: only the windows set them.
void SetWindowToolsChecked(CommandBarControl &bar, CheckingWindow window, bool checked);

// The texts of the three status panels for `inputs`.
QString StatusDatabaseText(const CommandBarInputs &inputs);
QString StatusServerText(const CommandBarInputs &inputs);
QString StatusFilterText(const CommandBarInputs &inputs);

// The last-used command buttons of the main tool bar.
//
// The last command of each group ("Transfer", "View", "Report") is kept in the
// per-user section "LastKey" under the group's name, spelled exactly as the tool.

// The tool name stored for `group`, with the group's default.
QString LastKey(const QString &group);

// The band a saved name of `group` is looked up in; empty when it has none.
QString LastKeyHomeBand(const QString &group, const QString &toolName);

// Sets the fixed tool tips of the tool bars and the tool tips of the three buttons
// (the caption of the saved tool of each group).
void UpdateLastKeyButtons(CommandBarControl &bar);

// Stores `toolName` as the last command of `group` and refreshes the tool tips.
void SaveLastKey(CommandBarControl &bar, const QString &group, const QString &toolName);

// The tool a face click on `buttonName` (butTBTransfer, butTBView, butTBReport)
// repeats: its home band and name. False when the button, the saved name or its home
// band gives none, or when that tool is disabled.
bool LastKeyToolToRepeat(const CommandBarControl &bar, const QString &buttonName, QString *band,
                         QString *toolName);
