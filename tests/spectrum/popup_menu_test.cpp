// The preparation of the plot pop-up "popSpectru": which tools each plot kind
// shows, the checks and the captions of the shaft-speed sources.

#include "recordingbar.h"

#include "common/messages.h"
#include "spectrum/popupmenu.h"

#include <gtest/gtest.h>

using spectrumtest::RecordingBar;

namespace {

// Baseline inputs that a test copies and then alters. The calculated, measured and cursor speeds
// agree on 24.75 Hz, the database speed is deliberately different at 25.0 Hz, and a saved speed of
// 0 stands for no saved speed. The expected captions and ticks further down rest on these numbers,
// so a change here shifts them too.
PopSpectruInputs PopupMenuSpectrum()
{
    PopSpectruInputs in;
    in.TypeGrafic = 1;
    in.CalculatedSpeed = 24.75f;
    in.MeasuredShaftSpeed = 24.75f;
    in.DatabaseShaftSpeed = 25.0f;
    in.SavedShaftSpeed = 0;
    in.CursorShaftSpeed = 24.75f;
    return in;
}

} // namespace

TEST(PopSpectru, ToolsShownForEachPlotKind)
{
    // 'S' shown, 'h' hidden, '-' untouched; then the bearing library's enabled state.
    struct Case
    {
        quint8 kind;
        bool graphView;
        // One letter per entry of "tools", matched by index, so the string and that array must
        // keep the same length and order.
        const char *shown; // baseline, main cursor, harmonics, speed, frequency list, defect list, appearance, unit, export, colour, library
        // An empty optional means that the preparation must not touch the enabled state at all,
        // which is a different result from setting it to false.
        std::optional<bool> libraryEnabled;
    };
    const char *tools[] = {"butSShowBaseline", "butSMainCursor", "butSHarmonicsCursor", "butSShaftSpeedTool",
                           "butSFrequencyList", "butSDefectList", "butSAparence", "butSRPMHZ",
                           "butSExport", "butSColor", "butSBearingLibrary"};
    // Compared with the first row, the graph view hides the speed tool, export, colour and
    // library. Kind 2 leaves only the two lists shown, and its last three tools stay untouched
    // rather than hidden.
    const Case cases[] = {
        {1, false, "SSSSSSSSSSS", true},
        {1, true, "SSShSSSShhh", std::nullopt},
        {2, false, "hhhhSShh---", false},
        {3, false, "SSSSSSSS---", true},
        {0, false, "-----------", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("kind ") + char('0' + c.kind) + (c.graphView ? " graph view" : ""));
        RecordingBar bar;
        PopSpectruInputs in = PopupMenuSpectrum();
        in.TypeGrafic = c.kind;
        in.GraphViewShown = c.graphView;
        // Set off on purpose: the check below then expects a written false, which a tool that was
        // skipped could not produce.
        in.ShowGrid = false;
        PreparePopSpectru(bar, in);
        EXPECT_EQ(bar.Get("popSpectru", "butSGrid").checked, std::optional<bool>(false));
        for (size_t i = 0; i < std::size(tools); ++i) {
            SCOPED_TRACE(tools[i]);
            // Kept as an optional so that the default branch can tell "left alone" from "hidden";
            // reading it as a plain bool would merge the two.
            const std::optional<bool> visible = bar.Get("popSpectru", tools[i]).visible;
            switch (c.shown[i]) {
            case 'S':
                EXPECT_EQ(visible, std::optional<bool>(true));
                break;
            case 'h':
                EXPECT_EQ(visible, std::optional<bool>(false));
                break;
            default:
                EXPECT_FALSE(visible.has_value());
            }
        }
        EXPECT_EQ(bar.Get("popSpectru", "butSBearingLibrary").enabled, c.libraryEnabled);
        // Nothing loaded: the grid check alone.
        if (c.kind == 0) {
            // Reading through Get adds no entry, so the eleven lookups above do not raise this
            // count. The single entry is butSGrid, the one tool the preparation wrote.
            EXPECT_EQ(bar.tools.size(), 1);
        }
    }
}

TEST(PopSpectru, UnitCaptionAndChecksFollowTheSettings)
{
    // Both units run with the same other settings, so the caption is the one expectation that
    // differs between the two passes.
    for (bool inHz : {true, false}) {
        RecordingBar bar;
        PopSpectruInputs in = PopupMenuSpectrum();
        in.FrequencyInHz = inHz;
        // Level 2 has to tick the point entry and also clear the global one; the two checks below
        // cover both sides.
        in.SpectrumLinkLevel = 2;
        // Count 3 ticks butSH3 and clears butSH0. With the limit of 10 on the next line, butSH11
        // lies outside the range and must stay unset, not merely unticked.
        in.HarmonicCount = 3;
        in.HarmonicsNos = 10;
        // Zero is a choice of its own here and ticks butSS0, instead of leaving the sideband
        // entries without a tick.
        in.SidebandCount = 0;
        in.SincroCursor = false;
        // 5 matches none of the three cursor modes, so each of them must be cleared explicitly and
        // no default may be ticked.
        in.MainCursorMove = 5;
        PreparePopSpectru(bar, in);
        // The caption names the unit the command switches to.
        EXPECT_EQ(bar.Get("popSpectru", "butSRPMHZ").caption, inHz ? RpmText() : HzText());
        EXPECT_EQ(bar.Get("popSAparence", "butSSincroCursor").checked, std::optional<bool>(false));
        EXPECT_EQ(bar.Get("popSLinkLevel", "butSLinkLevelPoint").checked, std::optional<bool>(true));
        EXPECT_EQ(bar.Get("popSLinkLevel", "butSLinkLevelGlobal").checked, std::optional<bool>(false));
        EXPECT_EQ(bar.Get("popSHarmonics", "butSH3").checked, std::optional<bool>(true));
        EXPECT_EQ(bar.Get("popSHarmonics", "butSH0").checked, std::optional<bool>(false));
        EXPECT_FALSE(bar.Get("popSHarmonics", "butSH11").checked.has_value()); // beyond "HarmonicsNos"
        EXPECT_EQ(bar.Get("popSSidebands", "butSS0").checked, std::optional<bool>(true));
        for (const char *t : {"butSMCPeak", "butSMCLineFrec", "butSMCFree"})
            EXPECT_EQ(bar.Get("popSSubMainCursor", t).checked, std::optional<bool>(false)) << t;
    }
}

TEST(PopSpectru, SpeedSourcesInHzAndCpmPresentOrNot)
{
    struct Case
    {
        const char *name;
        float measured, saved, defined;
        // Three states: false lets the speed be calculated, true forbids it, and an empty value
        // means the flag could not be read. The last row shows that an unreadable flag disables
        // the calculated source just as true does.
        std::optional<bool> notCalculated;
        bool inHz;
        // calculated, measured, defined, saved: caption, enabled, checked
        const char *captions[4];
        bool enabled[4];
        // In these rows a tick goes to an enabled source whose speed equals the cursor's 24.75 Hz.
        // That is why several can be ticked at once, why Defined at 25.00 Hz is not, and why a
        // disabled Calculated loses its tick although its speed matches.
        bool checked[4];
    };
    // Hz captions carry two decimals; RPM captions are the value times 60 with one decimal and a
    // thousands separator, so 24.75 gives 1,485.0 and 25.0 gives 1,500.0. A source without a speed
    // keeps the bare word and is disabled. The rows with 0.4 and 0.5 Hz mark the limit: 0.4 counts
    // as not measured, 0.5 as measured.
    const Case cases[] = {
        {"Hz, all present", 24.75f, 24.75f, 25.0f, false, true,
         {"Calculated (24.75 Hz)", "Measured (24.75 Hz)", "Defined (25.00 Hz)", "Saved (24.75 Hz)"},
         {true, true, true, true},
         {true, true, false, true}},
        {"CPM", 24.75f, 0, 25.0f, false, false,
         {"Calculated (1,485.0 RPM)", "Measured (1,485.0 RPM)", "Defined (1,500.0 RPM)", "Saved"},
         {true, true, true, false},
         {true, true, false, false}},
        {"measured 0.4 Hz, nothing defined", 0.4f, 0, 0, false, true,
         {"Calculated (24.75 Hz)", "Measured", "Defined", "Saved"},
         {true, false, false, false},
         {true, false, false, false}},
        {"measured 0.5 Hz, speed not to be calculated", 0.5f, 0, 25.0f, true, true,
         {"Calculated (24.75 Hz)", "Measured (0.50 Hz)", "Defined (25.00 Hz)", "Saved"},
         {false, true, true, false},
         {false, false, false, false}},
        {"the machine's flag unreadable", 24.75f, 0, 25.0f, std::nullopt, true,
         {"Calculated (24.75 Hz)", "Measured (24.75 Hz)", "Defined (25.00 Hz)", "Saved"},
         {false, true, true, false},
         {false, true, false, false}},
    };
    // Same order as the four columns of captions, enabled and checked, which are read with the
    // same index.
    const char *tools[] = {"butSShaftSpeedCalculated", "butSShaftSpeedMeasured", "butSShaftSpeedDefined",
                           "butSShaftSpeedSaved"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingBar bar;
        PopSpectruInputs in = PopupMenuSpectrum();
        in.MeasuredShaftSpeed = c.measured;
        in.SavedShaftSpeed = c.saved;
        in.DatabaseShaftSpeed = c.defined;
        in.SpeedNotCalculated = c.notCalculated;
        in.FrequencyInHz = c.inHz;
        PreparePopSpectru(bar, in);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(tools[i]);
            const RecordingBar::Tool t = bar.Get("popSShaftSpeedTool", tools[i]);
            // An unset caption turns into an empty string and fails the comparison, since no
            // expected caption is empty.
            EXPECT_EQ(t.caption.value_or(QString()), QString::fromLatin1(c.captions[i]));
            EXPECT_EQ(t.enabled, std::optional<bool>(c.enabled[i]));
            EXPECT_EQ(t.checked, std::optional<bool>(c.checked[i]));
        }
    }

    // A time signal leaves the sources alone; an envelope's calculated source
    // keeps the enabled state the command bar gave it.
    RecordingBar bar;
    PopSpectruInputs in = PopupMenuSpectrum();
    in.TypeGrafic = 2;
    PreparePopSpectru(bar, in);
    EXPECT_FALSE(bar.Get("popSShaftSpeedTool", "butSShaftSpeedMeasured").caption.has_value());
    // The same bar is used again without clearing. This works because the time signal above wrote
    // nothing to the sources, so what is found now comes from the envelope call.
    in.TypeGrafic = 3;
    in.SpeedNotCalculated = true;
    PreparePopSpectru(bar, in);
    // The flag set above would disable this source for a spectrum; for an envelope the enabled
    // state must not be written, while the tick still is.
    EXPECT_FALSE(bar.Get("popSShaftSpeedTool", "butSShaftSpeedCalculated").enabled.has_value());
    EXPECT_EQ(bar.Get("popSShaftSpeedTool", "butSShaftSpeedCalculated").checked, std::optional<bool>(true));
}
