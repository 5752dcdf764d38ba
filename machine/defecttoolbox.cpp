/*
 * Turns toolbox entry numbers into families, and families into harmonic and sideband counts. The
 * global ProgramSettings record is the shared state: ToolboxCounts reads it, the store functions
 * write it. A store goes from entry to family, then to the field, and takes the matching user
 * setting key from ToolboxCounts. The text functions at either end read node keys and frequencies
 * back from the tree.
 */
#include "machine/defecttoolbox.h"

#include "common/programsettings.h"
#include "common/usersettings.h"

#include <QLocale>

int EntryNumberOfKey(const QString &key)
{
    // "D13" gives 13. "D" alone, "D0", "D-2" and "Dx" give 0, which the functions below treat as
    // no entry.
    if (key.size() < 2 || key.at(0) != QLatin1Char('D'))
        return 0;
    bool ok = false;
    const int n = key.mid(1).toInt(&ok);
    return ok && n > 0 ? n : 0;
}

int ToolboxFamilyOfEntry(int e)
{
    // Each test gives only an upper bound and relies on the earlier ones having returned, so their
    // order matters. Entry 9 falls past 3, 6 and 7, then meets e <= 12 and gives 4.
    if (e < 1)
        return 0;
    if (e <= 3)
        return 1;
    if (e <= 6)
        return 2;
    if (e == 7)
        return 3;
    if (e <= 12)
        return 4;
    if (e <= 28)
        return 5;
    return 6;
}

int ToolboxBearingOfEntry(int e)
{
    // Each bearing owns four consecutive entries: 16 gives 3 / 4 + 1 = 1, 17 gives 4 / 4 + 1 = 2
    // and 28 gives 15 / 4 + 1 = 4.
    return (e >= 13 && e <= 28) ? (e - 13) / 4 + 1 : 0;
}

ToolboxFamilyCounts ToolboxCounts(int family)
{
    const ProgramSettingsRecord &s = ProgramSettings;
    ToolboxFamilyCounts c;
    // Counts and limits are copied, but the setting members point at the UserKey objects
    // themselves.
    auto set = [&c](int harmLimit, int harm, const WholeKey &harmKey, int sideLimit, int side,
                    const WholeKey *sideKey) {
        c.ModeHeight = 1;
        c.HarmonicLimit = harmLimit;
        c.Harmonics = harm;
        c.HarmonicSetting = &harmKey;
        c.SidebandLimit = sideLimit;
        c.Sidebands = side;
        c.SidebandSetting = sideKey;
    };
    using namespace UserKey;
    switch (family) {
    case 1:
        set(s.ShaftSpeedHarmonics, s.NoHarmShaft, NoHarmShaft, 0, 0, nullptr);
        break;
    case 2:
        set(s.MotorHarmonics, s.NoHarmElect, NoHarmElect, s.MotorLineSidebands, s.NoSideElect, &NoSideElect);
        break;
    case 3:
        set(s.BeltHarmonics, s.NoHarmBelt, NoHarmBelt, s.BeltSidebands, s.NoSideBelt, &NoSideBelt);
        break;
    case 4:
        set(s.MultiplyHarmonics, s.NoHarmMult, NoHarmMult, s.MultiplySidebands, s.NoSideMult, &NoSideMult);
        break;
    case 5:
        set(s.BearingHarmonics, s.NoHarmBear, NoHarmBear, s.BearingSidebands, s.NoSideBear, &NoSideBear);
        // Has to follow set(), which puts ModeHeight back to 1.
        c.ModeHeight = 2;
        break;
    case 6:
        set(s.GearHarmonics, s.NoHarmGear, NoHarmGear, s.GearSidebands, s.NoSideGear, &NoSideGear);
        break;
    default:
        break;
    }
    return c;
}

namespace {
// The family numbers must match the cases of ToolboxCounts, because a store takes the field from
// here and the key from there.
qint32 *harmonicField(int family)
{
    ProgramSettingsRecord &s = ProgramSettings;
    switch (family) {
    case 1: return &s.NoHarmShaft;
    case 2: return &s.NoHarmElect;
    case 3: return &s.NoHarmBelt;
    case 4: return &s.NoHarmMult;
    case 5: return &s.NoHarmBear;
    case 6: return &s.NoHarmGear;
    default: return nullptr;
    }
}

qint32 *sidebandField(int family)
{
    ProgramSettingsRecord &s = ProgramSettings;
    switch (family) {
    case 2: return &s.NoSideElect;
    case 3: return &s.NoSideBelt;
    case 4: return &s.NoSideMult;
    case 5: return &s.NoSideBear;
    case 6: return &s.NoSideGear;
    // Family 1 lands here too. The null result keeps StoreToolboxSidebands from dereferencing the
    // null SidebandSetting of that family.
    default: return nullptr;
    }
}
} // namespace

void StoreToolboxHarmonics(int entry, int value)
{
    const int family = ToolboxFamilyOfEntry(entry);
    if (qint32 *field = harmonicField(family)) {
        *field = value;
        // Every family that has a field here also gets a HarmonicSetting, so the pointer is not
        // null.
        UserSettings::Instance().Set(*ToolboxCounts(family).HarmonicSetting, value);
    }
}

void StoreToolboxSidebands(int entry, int value)
{
    const int family = ToolboxFamilyOfEntry(entry);
    if (qint32 *field = sidebandField(family)) {
        *field = value;
        UserSettings::Instance().Set(*ToolboxCounts(family).SidebandSetting, value);
    }
}

std::optional<float> TreeNodeFrequency(const QString &text, bool inHz, const QString &hzText, const QString &rpmText)
{
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    if (eq < 0)
        return std::nullopt;
    QString rest = text.mid(eq + 1).trimmed();
    const QString unit = inHz ? hzText : rpmText;
    if (!unit.isEmpty() && rest.endsWith(unit))
        rest.chop(unit.size());
    rest = rest.trimmed();
    // The tree's number formats: a decimal point, and "," grouping in RPM.
    bool ok = false;
    // "= 1,500.0 RPM" becomes "1500.0", and 1500 / 60 returns 25 Hz. The system locale is tried
    // only if this reading fails, and then with the commas kept.
    double v = QLocale::c().toDouble(QString(rest).remove(QLatin1Char(',')), &ok);
    if (!ok)
        v = QLocale::system().toDouble(rest, &ok);
    if (!ok)
        return std::nullopt;
    return float(inHz ? v : v / 60.0);
}
