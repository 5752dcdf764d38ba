/*
 * Serves the colour dialogs from constant tables: one per dialog kind, holding its list entries
 * and save order, plus a shared palette grid. Each entry ties a list text and window property to a
 * default colour and to the UserKey setting that keeps it. The save order names the same
 * properties again as text, so an entry that is added or renamed has to change in both lists.
 * PaletteCellOf goes the other way, from a colour to the cell that shows it.
 */
#include "trend/colourtables.h"

// The first call builds all the tables and later calls return the same objects, so callers may
// hold on to the reference. The dialog kind picks the table, while its first member names the
// window kind it colours; for RunOut that is CoastDown.
const ColourDialogTable &ColourTable(ColourDialogKind kind)
{
    // Defaults read blue, green, red from the high byte down: 0x00C000C0 has blue C0, green 00 and
    // red C0, so the main cursor starts out magenta, and 0x000000FF is red, not blue.
    static const ColourDialogTable spectrum{
        ChildWindowKind::Spectrum,
        {{237, "Main cursor", "ColorCursor", 0x00C000C0, &UserKey::SpectrumColorCursor},
         {64, "Harmonics cursors", "ColorHarmonics", 0x0000C000, &UserKey::SpectrumColorHarmonics},
         {8048, "Side-band cursors", "ColorSidebands", 0x0000C0C0, &UserKey::SpectrumColorSidebands},
         {238, "Bearing cursors", "ColorBearing", 0x00FF0000, &UserKey::SpectrumColorBearing},
         {239, "Axis background", "ColorAxisBack", 0x00FFFFFF, &UserKey::SpectrumColorAxisBack},
         {240, "Axis foreground", "ColorAxisFont", 0, &UserKey::SpectrumColorAxisFont},
         {241, "Overall bargraph", "ColorOverall", 0x00C00000, &UserKey::SpectrumColorOverall},
         {242, "Spectrum grid", "ColorGrid", 0x00808080, &UserKey::SpectrumColorGrid},
         {243, "Spectrum line", "ColorSpectruLine", 0x000000FF, &UserKey::SpectrumColorSpectruLine},
         {244, "Spectrum background", "ColorSpectruBack", 0x00FFFFFF, &UserKey::SpectrumColorSpectruBack},
         {10016, "Baseline", "ColorBaseLine", 0x00404040, &UserKey::SpectrumColorBaseLine}},
        {"ColorHarmonics", "ColorSidebands", "ColorBearing", "ColorAxisBack", "ColorAxisFont", "ColorSpectruBack",
         "ColorSpectruLine", "ColorBaseLine", "ColorGrid", "ColorOverall", "ColorCursor"}};
    static const ColourDialogTable trend{
        ChildWindowKind::Trend,
        {{237, "Main cursor", "ColorCursor", 0x00FF0000, &UserKey::TrendColorCursor},
         {239, "Axis background", "ColorAxisBack", 0x00FFFFFF, &UserKey::TrendColorAxisBack},
         {240, "Axis foreground", "ColorAxisFont", 0, &UserKey::TrendColorAxisFont},
         {367, "Trend grid", "ColorGrid", 0x00808080, &UserKey::TrendColorGrid},
         {368, "Trend overall line", "ColorTrendRMS", 0x000000FF, &UserKey::TrendColorTrendRMS},
         {369, "Trend bearing line", "ColorTrendBC", 0x00008000, &UserKey::TrendColorTrendBC},
         {370, "Trend background", "ColorTrendBack", 0x00FFFFFF, &UserKey::TrendColorTrendBack},
         {9171, "Trend Envelope", "ColorTrendENV", 0x00FF0000, &UserKey::TrendColorTrendENV},
         {9172, "Active Plot", "ColorActivePlot", 0x000000FF, &UserKey::TrendColorActivePlot}},
        {"ColorAxisBack", "ColorAxisFont", "ColorCursor", "ColorGrid", "ColorTrendBack", "ColorTrendBC",
         "ColorTrendRMS", "ColorTrendENV", "ColorActivePlot"}};
    // The manual-entry and band trend windows share one list under their own sections.
    struct Small
    {
        // These have to be references to the long-lived UserKey objects. The entries store the
        // addresses of what they refer to in static tables, whereas the Small itself is a
        // temporary that is gone once the table is built; members held by value would leave those
        // pointers dangling.
        const ColourKey &Cursor, &AxisBack, &AxisFont, &Grid, &TrendRMS, &TrendBack;
    };
    // Message numbers, texts and defaults come out identical for both windows; only the setting
    // addresses differ, so changing a default here changes it for both.
    auto small = [](const Small &k) {
        return std::vector<ColourEntry>{{237, "Main cursor", "ColorCursor", 0x00008000, &k.Cursor},
                                        {239, "Axis background", "ColorAxisBack", 0x00FFFFFF, &k.AxisBack},
                                        {240, "Axis foreground", "ColorAxisFont", 0, &k.AxisFont},
                                        {367, "Trend grid", "ColorGrid", 0x00C0C0C0, &k.Grid},
                                        {368, "Trend overall line", "ColorTrendRMS", 0x00FF0000, &k.TrendRMS},
                                        {370, "Trend background", "ColorTrendBack", 0x00FFFFFF, &k.TrendBack}};
    };
    // Has to stay above the two tables below, which copy it while they are being initialised.
    static const std::vector<const char *> smallOrder{"ColorAxisBack", "ColorAxisFont", "ColorCursor",
                                                      "ColorGrid",     "ColorTrendBack", "ColorTrendRMS"};
    using namespace UserKey;
    // The keys must follow the member order of Small: cursor, axis background, axis font, grid,
    // line, background. They share one type, so two swapped keys would still compile and would
    // save each colour under the other's setting.
    static const ColourDialogTable manual{
        ChildWindowKind::ManualEntryTrend,
        small({METrendColorCursor, METrendColorAxisBack, METrendColorAxisFont, METrendColorGrid, METrendColorTrendRMS,
               METrendColorTrendBack}),
        smallOrder};
    static const ColourDialogTable band{
        ChildWindowKind::BandTrend,
        small({BandTrendColorCursor, BandTrendColorAxisBack, BandTrendColorAxisFont, BandTrendColorGrid,
               BandTrendColorTrendRMS, BandTrendColorTrendBack}),
        smallOrder};
    // The closing true sets FrameMarksApplied, which the other tables leave false. The grid
    // default is a system colour, index 0x0F, that is not among the palette cells, so
    // PaletteCellOf gives 0 for it.
    static const ColourDialogTable runOut{
        ChildWindowKind::CoastDown,
        {{237, "Main cursor", "ColorCursor", 0x0000FF, &RunOutColorCursor},
         {239, "Axis background", "ColorAxisBack", 0xFFFF00, &RunOutColorAxisBack},
         {240, "Axis foreground", "ColorAxisFore", 0, &RunOutColorAxisFore},
         {430, "Grid color", "ColorGrid", 0x8000000Fu, &RunOutColorGrid},
         {431, "Amplitude background", "ColorAmplBack", 0xFFFFFF, &RunOutColorAmplBack},
         {432, "Amplitude line", "ColorAmplFore", 0, &RunOutColorAmplFore},
         {433, "Phase background", "ColorFazaBack", 0xFFFFFF, &RunOutColorFazaBack},
         {434, "Phase line", "ColorFazaFore", 0, &RunOutColorFazaFore}},
        {"ColorCursor", "ColorAxisBack", "ColorAxisFore", "ColorGrid", "ColorAmplBack", "ColorAmplFore",
         "ColorFazaBack", "ColorFazaFore"},
        true};
    switch (kind) {
    case ColourDialogKind::RunOut: return runOut;
    case ColourDialogKind::Spectrum: return spectrum;
    case ColourDialogKind::Trend: return trend;
    case ColourDialogKind::ManualEntryTrend: return manual;
    case ColourDialogKind::BandTrend: break;
    }
    return band;
}

const std::array<quint32, 56> &ColourPalette()
{
    // Position is meaning here: the cell at row r and column c, both from 0, is element 8r + c, so
    // reordering moves colours in the grid.
    static const std::array<quint32, 56> cells{
        0x00FFFFFF, 0x00C0C0FF, 0x00C0E0FF, 0x00C0FFFF, 0x00C0FFC0, 0x00FFFFC0, 0x00FFC0C0, 0x00FFC0FF,
        0x00E0E0E0, 0x008080FF, 0x0080C0FF, 0x0080FFFF, 0x0080FF80, 0x00FFFF80, 0x00FF8080, 0x00FF80FF,
        0x00C0C0C0, 0x000000FF, 0x000080FF, 0x0000FFFF, 0x0000FF00, 0x00FFFF00, 0x00FF0000, 0x00FF00FF,
        0x00808080, 0x000000C0, 0x000040C0, 0x0000C0C0, 0x0000C000, 0x00C0C000, 0x00C00000, 0x00C000C0,
        0x00404040, 0x00000080, 0x00004080, 0x00008080, 0x00008000, 0x00808000, 0x00800000, 0x00800080,
        0x00000000, 0x00000040, 0x00404080, 0x00004040, 0x00004000, 0x00404000, 0x00400000, 0x00400040,
        0x80000007, 0x80000003, 0x80000000, 0x80000001, 0x80000002, 0x80000005, 0x80000018, 0x80000004};
    return cells;
}

// Compares the whole 32-bit value, so a system colour matches only its own index and not a plain
// colour that looks the same. For example, 0x00FF0000 gives 22. A result of 0 can mean white,
// which is cell 0, or a colour that is not in the palette; callers that must tell them apart have
// to compare the colour themselves.
int PaletteCellOf(quint32 colour)
{
    const auto &cells = ColourPalette();
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i] == colour)
            return int(i);
    return 0;
}
