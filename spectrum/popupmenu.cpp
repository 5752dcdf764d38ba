/*
 * Brings the plot pop-up of a spectrum window in line with that window's state, passed in as plain
 * values. PreparePopSpectru first has ShowToolsOfKind choose the tools for the plot kind and stops
 * there when nothing is loaded. It then sets the checks, the captions and, for spectra and
 * envelopes, the shaft-speed sources through SpeedSource. The command bar holds the resulting
 * state, so whatever one plot kind switches off must be switched on again by the kinds that need
 * it.
 */
#include "spectrum/popupmenu.h"

#include "common/commandbarcontrol.h"
#include "common/formats.h"
#include "common/messages.h"

#include <QString>

namespace {

const QString kBand = QStringLiteral("popSpectru");

void Show(CommandBarControl &bar, const char *tool, bool visible)
{
    bar.SetVisible(kBand, QString::fromLatin1(tool), visible);
}

void Enable(CommandBarControl &bar, const char *tool, bool enabled)
{
    bar.SetEnabled(kBand, QString::fromLatin1(tool), enabled);
}

// Step 3: the tools of the plot kind. False for a window with nothing loaded.
bool ShowToolsOfKind(CommandBarControl &bar, const PopSpectruInputs &in)
{
    switch (in.TypeGrafic) {
    case 1:
        for (const char *t : {"butSShowBaseline", "butSMainCursor", "butSHarmonicsCursor"})
            Show(bar, t, true);
        // While the graph view is shown these four tools are hidden, and the enabled states below
        // are left untouched.
        for (const char *t : {"butSShaftSpeedTool", "butSExport", "butSColor", "butSBearingLibrary"})
            Show(bar, t, !in.GraphViewShown);
        if (!in.GraphViewShown) {
            for (const char *t : {"butSBearingLibrary", "butSExport", "butSColor"})
                Enable(bar, t, true);
        }
        for (const char *t : {"butSFrequencyList", "butSDefectList", "butSAparence", "butSRPMHZ"})
            Show(bar, t, true);
        return true;
    case 2:
        for (const char *t : {"butSShowBaseline", "butSMainCursor", "butSHarmonicsCursor", "butSShaftSpeedTool"})
            Show(bar, t, false);
        for (const char *t : {"butSFrequencyList", "butSDefectList"})
            Show(bar, t, true);
        for (const char *t : {"butSAparence", "butSRPMHZ"})
            Show(bar, t, false);
        // This state stays in the command bar, which is why the spectrum and envelope cases enable
        // the tool again.
        Enable(bar, "butSBearingLibrary", false);
        return true;
    case 3:
        for (const char *t : {"butSShowBaseline", "butSMainCursor", "butSHarmonicsCursor", "butSShaftSpeedTool",
                              "butSFrequencyList", "butSDefectList", "butSAparence", "butSRPMHZ"})
            Show(bar, t, true);
        Enable(bar, "butSBearingLibrary", true);
        return true;
    default:
        return false;
    }
}

// Step 10: one shaft-speed source of "popSShaftSpeedTool". The calculated
// source always shows its speed (`withSpeed`); the others only when available.
void SpeedSource(CommandBarControl &bar, const char *tool, const QString &name, float speed, bool available,
                 const PopSpectruInputs &in, bool withSpeed = false)
{
    const QString band = QStringLiteral("popSShaftSpeedTool");
    const QString t = QString::fromLatin1(tool);
    // The conditional applies to the whole `available || withSpeed`. An unavailable source without
    // `withSpeed` gets its bare name, so no meaningless speed is shown.
    bar.SetCaption(band, t, available || withSpeed ? SpeedSourceCaption(name, speed, in.FrequencyInHz) : name);
    bar.SetEnabled(band, t, available);
    // The comparison is exact, so the check shows only when the cursor holds the very value of
    // this source. Two available sources with equal speeds are both checked.
    bar.SetChecked(band, t, available && speed == in.CursorShaftSpeed);
}

} // namespace

QString SpeedSourceCaption(const QString &name, float speed, bool inHz)
{
    // A speed of 25 Hz is shown as 25 * 60 = 1500 RPM when `inHz` is false.
    const QString value = inHz ? FormatNumber(double(speed), 2) + QLatin1Char(' ') + HzText()
                               : FormatNumber(double(speed * 60.0f), 1, true) + QLatin1Char(' ') + RpmText();
    return name + QStringLiteral(" (") + value + QLatin1Char(')');
}

void PreparePopSpectru(CommandBarControl &bar, const PopSpectruInputs &in)
{
    // The grid check comes before the test of the plot kind, so it is brought up to date even for
    // a window with nothing loaded.
    bar.SetChecked(kBand, QStringLiteral("butSGrid"), in.ShowGrid);
    if (!ShowToolsOfKind(bar, in))
        return;
    bar.SetChecked(kBand, QStringLiteral("butSShowBaseline"), in.ShowBaseline);
    // The unit tool names the unit it switches to.
    bar.SetCaption(kBand, QStringLiteral("butSRPMHZ"),
                   in.FrequencyInHz ? GetMessageText(QStringLiteral("RPM"), 5) : GetMessageText(QStringLiteral("Hz"), 4));
    bar.SetChecked(QStringLiteral("popSAparence"), QStringLiteral("butSSincroCursor"), in.SincroCursor);

    const QString link = QStringLiteral("popSLinkLevel");
    // The four checks are set one by one from the same value, so at most one is on; a level
    // outside 0 to 3 clears them all.
    bar.SetChecked(link, QStringLiteral("butSLinkLevelGlobal"), in.SpectrumLinkLevel == 0);
    bar.SetChecked(link, QStringLiteral("butSLinkLevelDirection"), in.SpectrumLinkLevel == 1);
    bar.SetChecked(link, QStringLiteral("butSLinkLevelPoint"), in.SpectrumLinkLevel == 2);
    bar.SetChecked(link, QStringLiteral("butSLinkLevelMachine"), in.SpectrumLinkLevel == 3);

    // Both ends count: with HarmonicsNos 10 the entries butSH0 to butSH10 are set, and a
    // HarmonicCount of 12 leaves them all unchecked. Entries above 30 are not touched, whatever
    // the setting.
    for (int i = 0; i <= in.HarmonicsNos && i <= 30; ++i)
        bar.SetChecked(QStringLiteral("popSHarmonics"), QStringLiteral("butSH%1").arg(i), in.HarmonicCount == i);
    for (int i = 0; i <= 10; ++i)
        bar.SetChecked(QStringLiteral("popSSidebands"), QStringLiteral("butSS%1").arg(i), in.SidebandCount == i);

    // A time signal skips this block, so its speed sources keep the captions and checks of the
    // last preparation.
    if (in.TypeGrafic == 1 || in.TypeGrafic == 3) {
        const QString calculated = GetMessageText(QStringLiteral("Calculated"), 318);
        if (in.TypeGrafic == 1) {
            // A flag that could not be read counts as not available: the tool is disabled and
            // unchecked, yet its caption still carries the speed.
            SpeedSource(bar, "butSShaftSpeedCalculated", calculated, in.CalculatedSpeed,
                        in.SpeedNotCalculated.has_value() && !*in.SpeedNotCalculated, in, true);
        } else {
            // An envelope's calculated speed always shows; the command bar keeps
            // its enabled state.
            const QString band = QStringLiteral("popSShaftSpeedTool");
            bar.SetCaption(band, QStringLiteral("butSShaftSpeedCalculated"),
                           SpeedSourceCaption(calculated, in.CalculatedSpeed, in.FrequencyInHz));
            // The check depends on the equal speed alone here, not on the not-calculated flag as
            // it does for a spectrum.
            bar.SetChecked(band, QStringLiteral("butSShaftSpeedCalculated"),
                           in.CalculatedSpeed == in.CursorShaftSpeed);
        }
        // A measured speed counts from 0.5 Hz, which is 30 RPM, while the defined and saved speeds
        // need only be above 0.
        SpeedSource(bar, "butSShaftSpeedMeasured", GetMessageText(QStringLiteral("Measured"), 319),
                    in.MeasuredShaftSpeed, in.MeasuredShaftSpeed >= 0.5f, in);
        SpeedSource(bar, "butSShaftSpeedDefined", GetMessageText(QStringLiteral("Defined"), 320),
                    in.DatabaseShaftSpeed, in.DatabaseShaftSpeed > 0, in);
        SpeedSource(bar, "butSShaftSpeedSaved", GetMessageText(QStringLiteral("Saved"), 8044), in.SavedShaftSpeed,
                    in.SavedShaftSpeed > 0, in);
        bar.SetCaption(QStringLiteral("popSShaftSpeedTool"), QStringLiteral("butSShaftSpeedSave"),
                       GetMessageText(QStringLiteral("Save current speed"), 8046));
    }

    const QString cursor = QStringLiteral("popSSubMainCursor");
    bar.SetChecked(cursor, QStringLiteral("butSMCPeak"), in.MainCursorMove == 0);
    bar.SetChecked(cursor, QStringLiteral("butSMCLineFrec"), in.MainCursorMove == 1);
    bar.SetChecked(cursor, QStringLiteral("butSMCFree"), in.MainCursorMove == 2);
}
