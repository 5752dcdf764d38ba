/*
 * Works out where a settings window stands beside the hierarchy editor, by arithmetic on its
 * arguments alone.
 */
#include "machine/databaseeditdata.h"

SideBySidePlacement PlaceBesideEditor(float mainLeft, float mainWidth, float editorTop, float editorWidth,
                                      float windowWidth, SettingsWindowKind kind)
{
    SideBySidePlacement p;
    p.EditorLeft = mainLeft + 500.0f;
    // With mainLeft 0, mainWidth 15000 and editorWidth 8000, a window 6000 wide ends at 14500 and
    // fits, so WindowLeft is 8505. One 7000 wide would end at 15500, so it goes to 7900, over the
    // editor.
    p.Fits = mainLeft + mainWidth >= p.EditorLeft + editorWidth + windowWidth;
    p.WindowLeft = p.Fits ? p.EditorLeft + editorWidth + 5.0f : mainLeft + mainWidth - windowWidth - 100.0f;
    switch (kind) {
    case SettingsWindowKind::Alarm:
    case SettingsWindowKind::ManualEntry:
        p.WindowTop = editorTop;
        break;
    case SettingsWindowKind::LumexOrBrisel:
        p.WindowTop = p.Fits ? editorTop + 300.0f : editorTop;
        break;
    case SettingsWindowKind::TremoK8K9:
        p.WindowTop = 10.0f;
        break;
    }
    return p;
}
