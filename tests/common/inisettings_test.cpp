/*
 * Checks how text in the program's INI file becomes typed settings, and how the first-run file is
 * written. A test puts known entries into a settings store, runs a reader and compares what
 * arrives, either in the global ProgramSettings or as a function's result. The INI file and
 * ProgramSettings are shared and outlive a single read, so input has to be written before the read
 * that judges it. The number tables at the top give the rounding and range rules that the later
 * expectations rest on.
 */
#include "common/ini.h"
#include "common/inisettings.h"
#include "common/programfolder.h"
#include "common/programsettings.h"
#include "common/settingsstore.h"
#include "testfolder.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// A file that cannot be opened gives the same empty array as an empty file. The caller compares
// the result with a non-empty text, so both cases fail there.
QByteArray inisettingsReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening with WriteOnly alone truncates, so the bytes replace the whole INI file and nothing of
// an earlier write is left. The file is closed when the helper returns, before a reader opens it.
// A failed ASSERT_TRUE leaves this helper only, and the calling test goes on.
void writeIni(const QByteArray &bytes)
{
    QFile file(ProgramIniFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(IniNumbers, LeadingNumberAndWholeNumber)
{
    // The leading number is read from the start of the text and is 0 when there is none; it is
    // missing only when the number does not fit 32 bits. The whole number needs the entire text,
    // apart from blanks around it, to be a number, and has to fit 16 bits: "2.5x" leads with 2 but
    // is no whole number.
    struct Case
    {
        const char *text;
        std::optional<qint32> leading;
        std::optional<qint32> whole;
    } cases[] = {
        {"2", 2, 2},
        {"  7 ", 7, 7},
        {"2.5", 2, 2},     // halves to the even neighbour
        {"3.5", 4, 4},
        {"-2.5", -2, -2},
        {"2.5x", 2, std::nullopt},
        {"x2", 0, std::nullopt},
        {"", 0, std::nullopt},
        {"-3", -3, -3},
        {"+4", 4, 4},
        {".5", 0, 0},
        {"1e2", 100, 100},
        {"1e", 1, std::nullopt},
        {"09600", 9600, 9600},
        {"2147483647", 2147483647, std::nullopt}, // beyond 16 bits
        {"2147483648", std::nullopt, std::nullopt},
        {"32767", 32767, 32767},
        {"-32768", -32768, -32768},
        {"32768", 32768, std::nullopt},
        {"1e400", std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(IniLeadingNumber(text), c.leading);
        const auto whole = IniWholeNumber(text);
        // The whole number is widened to qint32 so that both sides of the comparison have the same
        // type, a missing value included.
        EXPECT_EQ(whole ? std::optional<qint32>(*whole) : std::nullopt, c.whole);
    }
    // This reader keeps the fraction, where IniLeadingNumber would round the same kind of text to
    // 2.
    EXPECT_DOUBLE_EQ(LeadingNumberValue(u"  2.5x"), 2.5);
    // The 32-bit reader takes the value that the 16-bit one refuses in the table above.
    EXPECT_EQ(IniWholeNumber32(u"2147483647"), 2147483647);
}

TEST(DefaultIni, FirstRunFileHasExactlyTheDefaultLines)
{
    const QString path = ProgramIniFile();
    ASSERT_TRUE(WriteDefaultIni(path));
    const QByteArray bytes = inisettingsReadFile(path);
    const QByteArray folder = ProgramFolder().toUtf8();
    // The comparison is byte for byte: line ends are CR LF, some entries have blanks around '=',
    // and "PSW = " ends in a blank. The program folder is spliced in because it differs from run
    // to run.
    const QByteArray expected =
        "[General]\r\nLanguage=0\r\nMessageOrv=" + folder
        + "/MessageOrv.mdb\r\nTranslateMode=0\r\n"
          "; TranslateMode=0 Un-translated message will be shown in English\r\n"
          "; TranslateMode=1 Un-translated message will be shown as #NoMessage = Message in English\r\n"
          "; TranslateMode=2 Un-translated message can be edited on fly\r\n"
          "\r\nSettingComPX = 57600\r\n\r\n"
          "[Trends]\r\nBuffer=24\r\nOverallLineWidth=2\r\nBCLineWidth=2\r\n\r\n"
          "[Spectrum]\r\nLineWidth=1\r\nMainCursorWidth=1\r\nMainCursorType=0\r\n\r\n"
          "[ShaftSpeed]\r\nHarmonicsNos=10\r\n\r\n"
          "[Bearing]\r\nHarmonicsNos=10\r\nSideBandsNos=3\r\n\r\n"
          "[Belt]\r\nHarmonicsNos=10\r\nSideBandsNos=3\r\n\r\n"
          "[Gear]\r\nHarmonicsNos=10\r\nSideBandsNos=3\r\n\r\n"
          "[Multiply]\r\nHarmonicsNos=10\r\nSideBandsNos=3\r\n\r\n"
          "[ElectricalMotor]\r\nHarmonicsNos=10\r\nSideBandsLFNos=3\r\n\r\n"
          "[Default Instrument]\r\nType = 0\r\n\r\n"
          "[SQL]\r\nPSW = \r\n\r\n";
    EXPECT_EQ(bytes, expected);
    // Blank lines and the three comment lines count too, one per CR LF in the text above.
    EXPECT_EQ(DefaultIniLines().size(), 49);
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    // A single permission bit for the group or for others fails this check; the file also holds
    // the PSW entry that DatabaseLogin() reads.
    EXPECT_FALSE(QFileInfo(path).permissions() & others);

    // Read back: every field at its first-run value.
    ProgramSettings.OverallLineWidth = 99;
    ProgramSettings.SerialSettings = QStringLiteral("x");
    ProgramSettings.LiveAlarmChange = true;
    ReadIniSettings();
    const ProgramSettingsRecord &p = ProgramSettings;
    EXPECT_EQ(p.OverallLineWidth, 2);
    EXPECT_EQ(p.BCLineWidth, 2);
    EXPECT_EQ(p.LineWidth, 1);
    EXPECT_EQ(p.MainCursorWidth, 1);
    EXPECT_EQ(p.MainCursorType, 0);
    for (qint32 harmonics : {p.ShaftSpeedHarmonics, p.BearingHarmonics, p.BeltHarmonics, p.GearHarmonics,
                             p.MultiplyHarmonics, p.MotorHarmonics})
        EXPECT_EQ(harmonics, 10);
    for (qint32 sidebands : {p.BearingSidebands, p.BeltSidebands, p.GearSidebands, p.MultiplySidebands,
                             p.MotorLineSidebands})
        EXPECT_EQ(sidebands, 3);
    // The file holds the bare speed 57600, and the reader adds the rest of the serial settings.
    EXPECT_EQ(p.SerialSettings, QStringLiteral("57600,N,8,1"));
    EXPECT_EQ(p.DefaultInstrument, 0);
    // Alarm, FaultFont and UnitOnRight have no line in the first-run file, so these three show the
    // defaults for missing entries.
    EXPECT_FALSE(p.LiveAlarmChange);
    EXPECT_FALSE(p.SmallFaultFont);
    EXPECT_FALSE(p.UnitOnRight);
    // The blank after "PSW =" is trimmed away, which leaves an empty login.
    EXPECT_EQ(DatabaseLogin(), QString());
    EXPECT_EQ(DefaultTrendPlotKind(), 0);
}

TEST(ReadIniSettings, BoundsConversionsAndSerialSpeeds)
{
    // Each entry aims at one rule: above a bound, on it, rounded, empty, repeated, too large for
    // 32 bits, or no number. The sections leave out some entries so that the defaults show as
    // well.
    writeIni("[Trends]\r\nOverallLineWidth=25\r\nBCLineWidth=-3\r\nAlarm=1\r\n"
             "[Spectrum]\r\nLineWidth=3.5\r\nMainCursorWidth=2.5\r\nMainCursorType=7\r\nFaultFont=1.0\r\nUnitOnRight=yes\r\n"
             "[ShaftSpeed]\r\nHarmonicsNos=abc\r\n"
             "[Bearing]\r\nHarmonicsNos=\r\nSideBandsNos=50\r\nHarmonicsNos=7\r\n"
             "[Belt]\r\nHarmonicsNos=100\r\nSideBandsNos=20\r\n"
             "[Gear]\r\nHarmonicsNos=101\r\nSideBandsNos=0\r\n"
             "[Multiply]\r\nHarmonicsNos=99999999999\r\n"
             "[ElectricalMotor]\r\nSideBandsLFNos=21\r\n"
             "[Default Instrument]\r\nType=2\r\n"
             "[SQL]\r\nPSW =  orvuser  \r\n");
    ReadIniSettings();
    const ProgramSettingsRecord &p = ProgramSettings;
    EXPECT_EQ(p.OverallLineWidth, 10);
    EXPECT_EQ(p.BCLineWidth, -3); // only the upper bound applies
    EXPECT_EQ(p.LineWidth, 3);    // 3.5 rounds to 4, then the bound
    // 2.5 goes to the even neighbour 2, which lies within the bound.
    EXPECT_EQ(p.MainCursorWidth, 2);
    EXPECT_EQ(p.MainCursorType, 2);
    EXPECT_EQ(p.ShaftSpeedHarmonics, 0);  // letters
    EXPECT_EQ(p.BearingHarmonics, 0);     // present and empty: 0, not the default; the first entry counts
    EXPECT_EQ(p.BearingSidebands, 20);
    // 100 is the bound itself and stays, while the 101 for the gear below comes down to it.
    EXPECT_EQ(p.BeltHarmonics, 100);
    EXPECT_EQ(p.BeltSidebands, 20);
    EXPECT_EQ(p.GearHarmonics, 100);
    EXPECT_EQ(p.GearSidebands, 0);
    EXPECT_EQ(p.MultiplyHarmonics, 10);   // beyond 32 bits: the default stays
    EXPECT_EQ(p.MultiplySidebands, 3);    // missing
    EXPECT_EQ(p.MotorHarmonics, 10);
    EXPECT_EQ(p.MotorLineSidebands, 20);
    EXPECT_EQ(p.DefaultInstrument, 2);
    EXPECT_TRUE(p.LiveAlarmChange);
    // "1.0" reads as the whole number 1, so the switch is on.
    EXPECT_TRUE(p.SmallFaultFont);
    EXPECT_FALSE(p.UnitOnRight);          // not a number: the default 0
    EXPECT_EQ(DatabaseLogin(), QStringLiteral("orvuser"));

    struct Speed
    {
        // The stored speed is trimmed and then has to match a known speed as text: " 2400 " is
        // taken, but "09600" falls back to 57600 although its number is 9600.
        const char *stored;
        const char *settings;
    } speeds[] = {{"9600", "9600,N,8,1"},     {"256000", "256000,N,8,1"}, {"115200", "57600,N,8,1"},
                  {"09600", "57600,N,8,1"},   {" 2400 ", "2400,N,8,1"},   {"", "57600,N,8,1"},
                  {"fast", "57600,N,8,1"}};
    for (const Speed &s : speeds) {
        SCOPED_TRACE(s.stored);
        EXPECT_EQ(SerialSettingsFromSpeed(QString::fromUtf8(s.stored)), QString::fromUtf8(s.settings));
    }
    writeIni("[General]\r\nSettingComPX = 9600\r\n");
    ReadIniSettings();
    EXPECT_EQ(ProgramSettings.SerialSettings, QStringLiteral("9600,N,8,1"));
}

TEST(ReadIniSettings, PerUserToolboxCounts)
{
    // These counts come from the store that SaveSetting writes. The second name is in lower case
    // and still has to fill NoHarmGear, so names are matched without regard to case.
    SaveSetting(QStringLiteral("Spectrum"), QStringLiteral("NoHarmShaft"), QStringLiteral("25"));
    SaveSetting(QStringLiteral("Spectrum"), QStringLiteral("noharmgear"), QStringLiteral("4"));
    SaveSetting(QStringLiteral("Spectrum"), QStringLiteral("NoSideBear"), QStringLiteral("50"));
    SaveSetting(QStringLiteral("Spectrum"), QStringLiteral("NoSideGear"), QStringLiteral("5x"));
    SaveSetting(QStringLiteral("Spectrum"), QStringLiteral("NoSideBelt"), QStringLiteral("2.5"));
    ReadIniSettings();
    const ProgramSettingsRecord &p = ProgramSettings;
    // The harmonic count 25 is cut to 10, while the sideband count 50 below stays as stored.
    EXPECT_EQ(p.NoHarmShaft, 10);
    EXPECT_EQ(p.NoHarmGear, 4);
    // Nothing was stored under this name, so the default 1 applies.
    EXPECT_EQ(p.NoHarmBear, 1);
    EXPECT_EQ(p.NoSideBear, 50);
    EXPECT_EQ(p.NoSideGear, 1); // not a whole number: the default
    EXPECT_EQ(p.NoSideBelt, 2);
    EXPECT_EQ(p.NoSideMult, 1);
}

TEST(DefaultTrendPlotKind, MapsThePlotSetting)
{
    // The stored numbers do not map in order, and 7, 0 and a text without a number all end at kind
    // 0. " 3 " shows that blanks are trimmed.
    const std::pair<const char *, qint16> cases[] = {{"1", 0}, {"2", 3}, {"3", 6}, {"4", 5}, {"5", 2},
                                                     {"7", 0}, {"0", 0}, {"x", 0}, {" 3 ", 6}};
    for (const auto &[stored, kind] : cases) {
        SCOPED_TRACE(stored);
        // A failed write has to stop the test, since the read would otherwise judge the entry of
        // the previous round.
        ASSERT_TRUE(WriteIni(QStringLiteral("Trends"), QStringLiteral("Plot"), QString::fromUtf8(stored)));
        EXPECT_EQ(DefaultTrendPlotKind(), kind);
    }
}

TEST(StoredVersion, ComparesRankByRank)
{
    // The ranks are compared one by one with 4.17.36, and one rank below its counterpart is enough
    // to be older. So 4.18.0 is older because 0 is below 36, and 5.0.0 is older too: a higher
    // major number does not outweigh lower ranks after it.
    struct Case
    {
        StoredVersion stored;
        bool older;
    } cases[] = {
        {{4, 17, 35}, true}, {{4, 18, 40}, false}, {{4, 18, 0}, true},
        {{5, 0, 0}, true},   {{4, 17, 36}, false}, {{0, 0, 0}, true},   {{3, 20, 40}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored.Major << '.' << c.stored.Minor << '.' << c.stored.Revision);
        EXPECT_EQ(StoredVersionIsOlder(c.stored, 4, 17, 36), c.older);
    }
    // Minor is no number and Revision is missing; both read as 0.
    writeIni("[Version]\r\nMajor=4\r\nMinor=x\r\n");
    const StoredVersion read = ReadStoredVersion();
    EXPECT_EQ(read.Major, 4);
    EXPECT_EQ(read.Minor, 0);
    EXPECT_EQ(read.Revision, 0);
}

// The switches read from the INI file when a window opens: one rule each for
// every reader, a text that is no whole number counting as the default.
TEST(ProgramSettingsSwitches, NotepadQuickRouteAndMessageTable)
{
    const struct
    {
        // The two switches turn on at different numbers: Notepad needs 1, Quick needs 0. A missing
        // Quick entry leaves quick route off, so absence is not the same as 0, and "0x" does not
        // count as 0 either.
        const char *ini;
        bool allNotes, quickRoute;
        const char *messageTable;
    } cases[] = {
        {"", false, false, "fallback"},
        {"[General]\r\nNotepad=1\r\nMessageOrv= /x/MessageOrv.mdb \r\n[RouteMode]\r\nQuick=0\r\n", true, true,
         "/x/MessageOrv.mdb"},
        {"[General]\r\nNotepad=2\r\n[RouteMode]\r\nQuick=1\r\n", false, false, "fallback"},
        {"[General]\r\nNotepad=1x\r\n[RouteMode]\r\nQuick=0x\r\n", false, false, "fallback"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ini);
        writeIni(c.ini);
        EXPECT_EQ(NotepadAllNotesSetting(), c.allNotes);
        EXPECT_EQ(QuickRouteModeSetting(), c.quickRoute);
        EXPECT_EQ(MessageTableSetting(QStringLiteral("fallback")), QLatin1String(c.messageTable));
    }
}
