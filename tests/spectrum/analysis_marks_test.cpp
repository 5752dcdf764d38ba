// Defect-frequency marks, the defect tree and the DefectCursorType positions.
#include "spectrum/defectmarks.h"

#include <gtest/gtest.h>

namespace {

QStringList L(std::initializer_list<const char *> texts)
{
    QStringList out;
    for (const char *t : texts)
        out << QString::fromUtf8(t);
    return out;
}

// Flattens each mark to "label@frequency/style", so one list comparison checks content and order
// together. The default number format drops trailing zeros: 25.0f reads "25".
QStringList Labels(const std::vector<DefectMark> &marks)
{
    QStringList out;
    for (const DefectMark &m : marks)
        out << QStringLiteral("%1@%2/%3").arg(m.Label).arg(double(m.Frequency)).arg(m.DrawStyle);
    return out;
}

// Index 0 and the gaps stay default entries. The last two values of an entry are its sideband
// spacing and that spacing's label. An entry's cursor position is its index plus 6 (7 is at 13, 13
// at 19), while positions 1 to 5 switch whole families.
DefectFrequencyTable Table()
{
    DefectFrequencyTable t(29);
    t[1] = {true, 10, 25.0f, QStringLiteral("Motor"), 0, 0, QStringLiteral("0")};
    t[4] = {false, 10, 50.0f, QStringLiteral("LF"), 0, 0, QStringLiteral("0")};
    t[5] = {true, 10, 2.0f, QStringLiteral("PP"), 3, 0, QStringLiteral("0")};
    t[7] = {true, 10, 10.0f, QStringLiteral("Belt"), 3, 25.0f, QStringLiteral("Motor")};
    t[13] = {true, 10, 100.0f, QStringLiteral("BPFO"), 3, 25.0f, QStringLiteral("Motor")};
    t[16] = {true, 10, 9.0f, QStringLiteral("FTF"), 0, 0, QString()};
    return t;
}

QString With(std::initializer_list<int> positions)
{
    QString bits = InitialDefectCursorType();
    for (int p : positions)
        SetBitFromDefectCursor(bits, p, true);
    return bits;
}

TEST(DefectCursorType, Positions)
{
    QString bits = InitialDefectCursorType();
    ASSERT_EQ(bits.size(), 256);
    EXPECT_FALSE(GetBitFromDefectCursor(bits, 0));
    EXPECT_FALSE(GetBitFromDefectCursor(bits, 300));
    // The string has 256 characters, yet position 256 is refused just like 0; 255 is the highest
    // one that takes.
    SetBitFromDefectCursor(bits, 256, true);
    EXPECT_EQ(bits, InitialDefectCursorType());
    SetBitFromDefectCursor(bits, 255, true);
    EXPECT_TRUE(GetBitFromDefectCursor(bits, 255));
    EXPECT_EQ(bits.count(QLatin1Char('1')), 1);
    SetBitFromDefectCursor(bits, 255, false);
    // Position 255 was cleared just before, so the comparison below proves both that clearing
    // restores the string and that setting position 0 changes nothing.
    SetBitFromDefectCursor(bits, 0, true);
    EXPECT_EQ(bits, InitialDefectCursorType());
}

TEST(DefectMarks, FamiliesThenEntriesWithHarmonicsAndSidebands)
{
    const ProgramSettingsRecord st; // one harmonic and one sideband each
    const DefectFrequencyTable t = Table();
    EXPECT_TRUE(BuildDefectMarks(t, InitialDefectCursorType(), 0, 1000, st, {}).empty());

    // Bearing entry 13 (position 19), moved onto its peak at 101 Hz.
    auto snap = [](float f) { return f == 100.0f ? 101.0f : f; };
    // Harmonics and sidebands follow the moved peak, not the table's 100 Hz: 2 x 101 = 202, and
    // 101 + 25 = 126.
    EXPECT_EQ(Labels(BuildDefectMarks(t, With({19}), 0, 1000, st, snap)),
              L({"BPFO@101/1", "BPFO+Motor@126/2", "BPFO-Motor@76/2", "2xBPFO@202/1", "2xBPFO+Motor@227/2",
                           "2xBPFO-Motor@177/2"}));
    // The cage entry has no sideband label: harmonics only.
    EXPECT_EQ(Labels(BuildDefectMarks(t, With({22}), 0, 1000, st, {})), L({"FTF@9/1", "2xFTF@18/1"}));

    // A harmonic at a range limit is left out with its sidebands; a sideband at the limit stays.
    EXPECT_EQ(Labels(BuildDefectMarks(t, With({13}), 0, 20, st, {})),
              L({"Belt@10/1"}));
    // The fundamental at 10 Hz sits on the lower limit, so its sideband at 35 Hz is missing
    // although it lies inside the range. Of the second harmonic's sidebands, 20 + 25 = 45 is kept
    // and 20 - 25 = -5 falls outside.
    EXPECT_EQ(Labels(BuildDefectMarks(t, With({13}), 10, 45, st, {})),
              L({"2xBelt@20/1", "2xBelt+Motor@45/2"}));

    // Family pass: fundamentals strictly inside; electrical pairs regardless of Shown.
    EXPECT_EQ(Labels(BuildDefectMarks(t, With({1, 2, 3, 5}), 0, 100, st, {})),
              L({"Motor@25/1", "LF+PP@52/2", "LF-PP@48/2", "Belt@10/1", "FTF@9/1"}));
    // Pole pass entry (position 11): only the pairs j x LF +- k x PP.
    QStringList pp = Labels(BuildDefectMarks(t, With({11}), 0, 200, st, {}));
    EXPECT_EQ(pp, L({"LF+PP@52/2", "LF-PP@48/2", "2xLF+PP@102/2", "2xLF-PP@98/2"}));
    ProgramSettingsRecord none = st;
    none.NoSideElect = 0;
    // LF is never drawn alone here, so a sideband count of 0 leaves no marks at all.
    EXPECT_TRUE(BuildDefectMarks(t, With({11}), 0, 200, none, {}).empty());
    // A negative harmonic count draws no entry marks; a hidden entry draws nothing.
    none.NoHarmBelt = -1;
    // A count of 1 gives 1x and 2x, so -1 removes even the fundamental.
    EXPECT_TRUE(BuildDefectMarks(t, With({13}), 0, 200, none, {}).empty());
    DefectFrequencyTable hidden = t;
    hidden[13].Shown = false;
    hidden[16].Shown = false;
    // Position 5 covers both bearing entries and 19 only entry 13, so both must be hidden to show
    // that neither pass draws them.
    EXPECT_TRUE(BuildDefectMarks(hidden, With({5, 19}), 0, 1000, st, {}).empty());
    // An empty range or table draws nothing.
    EXPECT_TRUE(BuildDefectMarks(t, With({19}), 0, 0, st, {}).empty());
    // Positions 1 and 7 reach the family pass and the entry pass, neither of which may index into
    // the empty table.
    EXPECT_TRUE(BuildDefectMarks(DefectFrequencyTable(), With({1, 7}), 0, 100, st, {}).empty());
}

TEST(DefectTree, NodesPerShownEntry)
{
    DefectFrequencyTable t = Table();
    // Table() ends at index 28, so it must grow before entry 31 is written.
    t.resize(36);
    t[31] = {true, 10, 500.0f, QStringLiteral("Mesh"), 3, 12.5f, QStringLiteral("Fan")};
    const QString bits = With({5, 19});
    const std::vector<DefectTreeNode> nodes =
        BuildDefectTree(t, bits, QStringLiteral("Measured"), true, QStringLiteral("Hz"), QStringLiteral("RPM"));
    QStringList keys;
    for (const DefectTreeNode &n : nodes)
        keys << n.Key + QLatin1Char(':') + n.Parent;
    // Each family node comes directly before its entries. LF (entry 4) is not shown and gets no D4
    // node, although its family node stays for D5.
    EXPECT_EQ(keys, L({"SPED:", "D1:SPED", "ELEC:", "D5:ELEC", "BELT:", "D7:BELT", "BEAR:", "D13:BEAR",
                                 "D16:BEAR", "GEAR:", "D31:GEAR"}));
    EXPECT_EQ(nodes[0].Text, QStringLiteral("Shaft speeds [Measured]"));
    EXPECT_EQ(nodes[1].Text, QStringLiteral("Motor = 25.0000 Hz"));
    EXPECT_EQ(nodes[6].Tag, 5);
    EXPECT_TRUE(nodes[6].Checked);
    EXPECT_EQ(nodes[7].Tag, 19);
    EXPECT_TRUE(nodes[7].Checked);
    // Entry 16 (position 22) stays unchecked under a checked family: a node reflects its own bit,
    // not its parent's.
    EXPECT_FALSE(nodes[8].Checked);
    // The sideband label goes in brackets; Motor above, with spacing 0 and label "0", has none.
    EXPECT_EQ(nodes[10].Text, QStringLiteral("Mesh[Fan] = 500.0000 Hz"));

    EXPECT_EQ(LbLFreq(24.75f, true, QStringLiteral("Hz"), QStringLiteral("RPM")), QStringLiteral("24.7500 Hz"));
    // 24.75 Hz x 60 = 1485 RPM, with a thousands separator and one decimal instead of four.
    EXPECT_EQ(LbLFreq(24.75f, false, QStringLiteral("Hz"), QStringLiteral("RPM")), QStringLiteral("1,485.0 RPM"));
    // In these four calls the first argument is matched against the last two: 10 meets the third,
    // where the second argument separates Measured from Calculated, 3 meets the fourth, and 4
    // meets neither.
    EXPECT_EQ(SpeedSourceWord(10, 10, 10, 3), QStringLiteral("Measured"));
    EXPECT_EQ(SpeedSourceWord(10, 1, 10, 3), QStringLiteral("Calculated"));
    EXPECT_EQ(SpeedSourceWord(3, 1, 10, 3), QStringLiteral("Saved"));
    EXPECT_EQ(SpeedSourceWord(4, 1, 10, 3), QStringLiteral("Defined"));
    EXPECT_TRUE(BuildDefectTree(DefectFrequencyTable(), bits, QString(), true, QString(), QString()).empty());
}

} // namespace
