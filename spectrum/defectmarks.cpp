/*
 * Turns the table of defect frequencies into the marks drawn on a spectrum and into the nodes of
 * the selection tree. Both read the same text of switches, in which positions 1 to 6 stand for
 * families and position i + 6 for table entry i, so a node's Tag is the position its tick belongs
 * to. DefectFamilyOf ties the two numberings together. BuildDefectMarks goes through the table
 * twice, first for the fundamentals of switched families, then for the harmonics and sidebands of
 * switched entries.
 */
#include "spectrum/defectmarks.h"

#include "common/formats.h"
#include "common/messages.h"

QString InitialDefectCursorType()
{
    return QString(256, QLatin1Char('0'));
}

bool GetBitFromDefectCursor(const QString &text, int bit)
{
    if (bit < 1 || bit > text.size())
        return false;
    // Any character other than "1" counts as off.
    return text.at(bit - 1) == QLatin1Char('1');
}

void SetBitFromDefectCursor(QString &text, int bit, bool value)
{
    if (bit < 1 || bit >= text.size())
        return;
    text[bit - 1] = value ? QLatin1Char('1') : QLatin1Char('0');
}

// The limits follow the layout BuildDefectTable writes: 13 to 28 are four bearings of four
// entries, and everything above is gears. If an entry moves there, these limits must move too,
// because counts, peak snapping and tree captions all depend on the family.
int DefectFamilyOf(int index)
{
    if (index < 1)
        return 0;
    if (index <= 3)
        return 1;
    if (index <= 6)
        return 2;
    if (index == 7)
        return 3;
    if (index <= 12)
        return 4;
    if (index <= 28)
        return 5;
    return 6;
}

namespace {

struct Counts
{
    int h = 0;
    int s = 0;
};

// The counts come from the settings, not from HarmonicCount and SidebandCount of the table entry.
// Index 4, the line frequency, gets no sidebands.
Counts FamilyCounts(int index, const ProgramSettingsRecord &st)
{
    switch (DefectFamilyOf(index)) {
    case 1: return {st.NoHarmShaft, 0};
    case 2: return {st.NoHarmElect, index == 4 ? 0 : st.NoSideElect};
    case 3: return {st.NoHarmBelt, st.NoSideBelt};
    case 4: return {st.NoHarmMult, st.NoSideMult};
    case 5: return {st.NoHarmBear, st.NoSideBear};
    default: return {st.NoHarmGear, st.NoSideGear};
    }
}

// A factor of 1 is left out: 1 gives "RPM", 3 gives "3xRPM".
QString Multiple(int n, const QString &label)
{
    return n > 1 ? QString::number(n) + QLatin1Char('x') + label : label;
}

class MarkList
{
public:
    MarkList(float a, float b) : m_a(a), m_b(b) {}
    // The range test every mark passes (both limits included).
    void add(float f, const QString &label, int style)
    {
        if (f >= m_a && f <= m_b)
            m_marks.push_back({f, label, style});
    }
    // Stricter than add: a harmonic exactly on a limit is dropped, while a sideband exactly there
    // is kept.
    bool inside(float f) const { return m_a < f && f < m_b; }
    // Moves the marks out, so it has to be the last call on the list.
    std::vector<DefectMark> take() { return std::move(m_marks); }

private:
    float m_a, m_b;
    std::vector<DefectMark> m_marks;
};

} // namespace

std::vector<DefectMark> BuildDefectMarks(const DefectFrequencyTable &table, const QString &bits, float a, float b,
                                         const ProgramSettingsRecord &st,
                                         const std::function<float(float)> &snapBearing)
{
    MarkList marks(a, b);
    const int last = int(table.size()) - 1;
    // Written as a negation so that a NaN limit also ends here. Element 0 of the table is unused,
    // hence at least two elements are needed.
    if (!(a < b) || last < 1)
        return marks.take();
    auto entry = [&](int i) -> const DefectFrequencyEntry & { return table[size_t(i)]; };
    auto frequencyOf = [&](int i) {
        const float f = entry(i).Frequency;
        // Both passes read frequencies through here, so a bearing's fundamental and its harmonics
        // start from the same snapped peak.
        return (DefectFamilyOf(i) == 5 && snapBearing) ? snapBearing(f) : f;
    };
    const float f4 = last >= 4 ? entry(4).Frequency : 0.0f;
    const float f5 = last >= 5 ? entry(5).Frequency : 0.0f;
    const QString l4 = last >= 4 ? entry(4).Label : QString();
    const QString l5 = last >= 5 ? entry(5).Label : QString();

    // Family pass: the fundamentals of every shown entry of a switched family.
    for (int family = 1; family <= 6; ++family) {
        if (!GetBitFromDefectCursor(bits, family))
            continue;
        for (int i = 1; i <= last; ++i) {
            if (DefectFamilyOf(i) != family || i == DefectEntry::PolePass || !entry(i).Shown)
                continue;
            const float f = frequencyOf(i);
            if (marks.inside(f))
                marks.add(f, entry(i).Label, 1);
        }
        if (family == 2 && last >= 5) {
            // The pole pass frequency is drawn around the line frequency instead of at its own
            // place, which is why the loop above skips it: 50 and 2 Hz give marks at 52 and 48.
            const float up = f4 + f5;
            const float down = f4 - f5;
            if (marks.inside(up))
                marks.add(up, l4 + QLatin1Char('+') + l5, 2);
            if (marks.inside(down))
                marks.add(down, l4 + QLatin1Char('-') + l5, 2);
        }
    }

    // Entry pass: harmonics and sidebands of every switched, shown entry.
    for (int i = 1; i <= last; ++i) {
        if (!GetBitFromDefectCursor(bits, i + 6) || !entry(i).Shown)
            continue;
        const DefectFrequencyEntry &e = entry(i);
        const Counts c = FamilyCounts(i, st);
        if (i == DefectEntry::PolePass) {
            // The setting counts harmonics beyond the fundamental, so 2 gives 1x, 2x and 3x. No
            // test of the centre comes first here; add judges each sideband alone, and one inside
            // the range is drawn even when its line-frequency harmonic lies outside.
            for (int j = 1; j <= c.h + 1; ++j) {
                for (int k = 1; k <= c.s; ++k) {
                    const QString lf = Multiple(j, l4);
                    const QString pp = Multiple(k, l5);
                    marks.add(float(j) * f4 + float(k) * f5, lf + QLatin1Char('+') + pp, 2);
                    marks.add(float(j) * f4 - float(k) * f5, lf + QLatin1Char('-') + pp, 2);
                }
            }
            continue;
        }
        const int family = DefectFamilyOf(i);
        const float f = frequencyOf(i);
        int sidebands = c.s;
        if (family == 1 || i == DefectEntry::LineFrequency)
            sidebands = 0;
        // An entry without a sideband label, as BuildDefectTable leaves the FTF entries, has no
        // sideband frequency either; its sidebands would all fall on the harmonic itself.
        if (family == 5 && e.SidebandLabel.trimmed().isEmpty())
            sidebands = 0;
        for (int j = 1; j <= c.h + 1; ++j) {
            // Multiplies the snapped frequency, so harmonic j is not searched for a peak of its
            // own.
            const float h = float(j) * f;
            // Leaves out the sidebands along with the harmonic, unlike the pole pass branch above.
            if (!marks.inside(h))
                continue;
            const QString label = Multiple(j, e.Label);
            marks.add(h, label, 1);
            for (int k = 1; k <= sidebands; ++k) {
                const QString side = Multiple(k, e.SidebandLabel);
                marks.add(h + float(k) * e.SidebandFrequency, label + QLatin1Char('+') + side, 2);
                marks.add(h - float(k) * e.SidebandFrequency, label + QLatin1Char('-') + side, 2);
            }
        }
    }
    return marks.take();
}

QString LbLFreq(float frequency, bool inHz, const QString &hzText, const QString &rpmText)
{
    if (inHz)
        return FormatNumber(frequency, 4) + QLatin1Char(' ') + hzText;
    // From Hz to turns per minute: 24.5 becomes 1,470.0.
    const float cpm = frequency * 60.0f;
    return FormatNumber(cpm, 1, true) + QLatin1Char(' ') + rpmText;
}

// The order settles ties: a cursor equal to both the measured and the saved speed reads
// "Measured". Since the comparison is exact, a speed that differs by a rounding bit reads
// "Defined".
QString SpeedSourceWord(float cursor, float measured, float calculated, float saved)
{
    if (cursor == measured)
        return GetMessageText(QStringLiteral("Measured"), 319);
    if (cursor == calculated)
        return GetMessageText(QStringLiteral("Calculated"), 318);
    if (cursor == saved)
        return GetMessageText(QStringLiteral("Saved"), 8044);
    return GetMessageText(QStringLiteral("Defined"), 320);
}

std::vector<DefectTreeNode> BuildDefectTree(const DefectFrequencyTable &table, const QString &bits,
                                            const QString &speedWord, bool inHz, const QString &hzText,
                                            const QString &rpmText)
{
    static const char *const keys[] = {"SPED", "ELEC", "BELT", "MULT", "BEAR", "GEAR"};
    const QString captions[] = {
        GetMessageText(QStringLiteral("Shaft speeds"), 321) + QStringLiteral(" [") + speedWord + QStringLiteral("]"),
        GetMessageText(QStringLiteral("Electrical motor"), 322),
        GetMessageText(QStringLiteral("Belt"), 323),
        GetMessageText(QStringLiteral("Multiply"), 130),
        GetMessageText(QStringLiteral("Bearing(s)"), 324),
        GetMessageText(QStringLiteral("Gear"), 154),
    };
    std::vector<DefectTreeNode> nodes;
    int lastFamily = 0;
    for (int n = 1; n < int(table.size()); ++n) {
        const DefectFrequencyEntry &e = table[size_t(n)];
        if (!e.Shown)
            continue;
        const int family = DefectFamilyOf(n);
        const QString familyKey = QLatin1String(keys[family - 1]);
        // A family node is added just before its first shown entry. This gives one node per family
        // only because each family occupies one unbroken run of indexes.
        if (family != lastFamily) {
            nodes.push_back({familyKey, QString(), captions[family - 1], family, GetBitFromDefectCursor(bits, family)});
            lastFamily = family;
        }
        QString text = e.Label;
        // The two entries of a gear share label and mesh frequency; the sideband label in brackets
        // tells them apart.
        if (family == 6)
            text += QLatin1Char('[') + e.SidebandLabel + QLatin1Char(']');
        text += QStringLiteral(" = ") + LbLFreq(e.Frequency, inHz, hzText, rpmText);
        nodes.push_back({QLatin1Char('D') + QString::number(n), familyKey, text, n + 6,
                         GetBitFromDefectCursor(bits, n + 6)});
    }
    return nodes;
}
