#pragma once

#include "database/measurementlists.h"

#include <QString>
#include <QtGlobal>

struct ManualValues;

// What the hierarchy editor shows beside the hierarchy tree, built from what
// database/hierarchyeditdata.h reads: the values list of a manual-entry,
// temperature or speed point, and where its settings windows go.

// The values list of a manual-entry, temperature or speed point: columns
// "Date Time", "Value", "Unit" and three of width 0 (empty, "DateSng" the sort
// text, "Baseline"); one item per MEData row of the point, keyed "HP" + DataID,
// text short date "-" time, sub-items the value (two decimals), the point's
// unit, "", the sort text, "BASELINE" or empty; newest first.
MeasurementList ManualValueGrid(const ManualValues &values);

// Where a settings window goes beside the editor, all in twips: the editor
// moves to 500 right of the main window's left edge; the window goes right of
// the editor when it fits between the editor and the main window's right edge
// (equality fits), else 100 inside the main window's right edge; its top is
// `topWhenFits` or `topOtherwise`.
struct SideBySidePlacement
{
    float EditorLeft = 0;
    float WindowLeft = 0;
    float WindowTop = 0;
    bool Fits = false;
};
enum class SettingsWindowKind { Alarm, ManualEntry, LumexOrBrisel, TremoK8K9 };
SideBySidePlacement PlaceBesideEditor(float mainLeft, float mainWidth, float editorTop, float editorWidth,
                                      float windowWidth, SettingsWindowKind kind);
