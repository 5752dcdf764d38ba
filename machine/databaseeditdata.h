#pragma once

#include "database/measurementlists.h"

#include <QString>
#include <QtGlobal>

// Where the hierarchy editor's settings windows go beside it.

// (The values list of a manual-entry point is ManualValueGrid of
// database/manualentry.h.)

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
