// The typed per-user settings: every group of rows read from odd stored texts,
// written back and read again; the change notification; window places.

#include "common/programfolder.h"
#include "common/settingsstore.h"
#include "common/usersettings.h"
#include "testfolder.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Stands apart from "": a null pointer means no row is written at all, while "" is saved as a row
// holding an empty text.
const char *const kAbsent = nullptr;

// The keys have different Value types, so a row hides its type in two closures, and one vector can
// hold them all. What the loop needs without the type, section and name, it reads through the base
// pointer.
struct UsersettingsCase
{
    std::string name;
    // Not owned; the key must outlive the case.
    const SettingKey *key;
    const char *stored;                       // kAbsent: nothing stored
    // Reads the store when called, not when the row is built, so the loop must first switch stores
    // and save the text.
    std::function<std::string()> mismatch;    // empty when the row reads as expected
    std::function<std::string()> roundTrip;   // empty when Set then Get gives the value back
};

// Both sides of a failure message go through the same formatter as stored values, so enums and
// colours are printed as their stored text.
template <typename Key>
std::string Describe(const Key &key, const typename Key::Value &v)
{
    return FormatSetting(key, v).toStdString();
}

// A row: `stored` read through `key` must give `expected`; writing `expected`
// must read back as itself.
template <typename Key>
UsersettingsCase Row(const Key &key, const char *stored, typename Key::Value expected)
{
    // Key is deduced from the first argument alone, since Key::Value can't be deduced; a plain
    // literal such as 1 or 0xFF0000u is then converted to the value type of the key.
    UsersettingsCase c;
    // The null test comes before std::string(stored), because building a std::string from a null
    // pointer is undefined. A row reads like: Section/Name stored "abc", or stored nothing.
    c.name = std::string(key.Section) + "/" + key.Name + " stored " + (stored ? "\"" + std::string(stored) + "\"" : "nothing");
    // The address is kept, so `key` must be a lasting object. A temporary would also bind to the
    // const reference and leave this pointer and both closures dangling.
    c.key = &key;
    c.stored = stored;
    // `expected` is copied because the parameter is gone once Row returns; the key is captured by
    // reference and lives on outside.
    c.mismatch = [&key, expected]() -> std::string {
        const auto got = UserSettings::Instance().Get(key);
        return got == expected ? std::string() : "read " + Describe(key, got) + ", expected " + Describe(key, expected);
    };
    // Overwrites the row, so it has to run after IsStored and mismatch have looked at the stored
    // text.
    c.roundTrip = [&key, expected]() -> std::string {
        // A refused write gets its own message, so it isn't mistaken for a value that was read
        // back wrongly.
        if (!UserSettings::Instance().Set(key, expected))
            return "not written";
        const auto got = UserSettings::Instance().Get(key);
        return got == expected ? std::string() : "wrote " + Describe(key, expected) + ", read " + Describe(key, got);
    };
    return c;
}

} // namespace

TEST(UserSettings, EveryGroupReadsOddTextsByItsRuleAndRoundTrips)
{
    using namespace UserKey;
    // The round trip writes the expected value, not the stored text: for the draw width "50" it
    // writes 10, so an expected value must itself be one the row accepts. Out-of-range texts
    // differ by row: that width is held at its limit, while "256" for TrendLinkLevel falls back to
    // the default 0. Colours are 32 bits read as signed or unsigned: -2147483633 + 4294967296 =
    // 2147483663 = 0x8000000F, and "4294967296", one past the largest, gives the default.
    const std::vector<UsersettingsCase> cases = {
        // The unit system: one rule for every window. "0.0" and "" are metric,
        // any other number imperial.
        Row(DisplayUnits, kAbsent, UnitSystem::Metric),
        Row(DisplayUnits, "0", UnitSystem::Metric),
        Row(DisplayUnits, "0.0", UnitSystem::Metric),
        Row(DisplayUnits, " 0 ", UnitSystem::Metric),
        Row(DisplayUnits, "", UnitSystem::Metric),
        Row(DisplayUnits, "abc", UnitSystem::Metric),
        Row(DisplayUnits, "1", UnitSystem::Imperial),
        Row(DisplayUnits, "2", UnitSystem::Imperial),
        Row(DisplayUnits, "-1", UnitSystem::Imperial),
        // Hz or cycles per minute.
        Row(FrequencyDisplay, kAbsent, FrequencyUnit::Hz),
        Row(FrequencyDisplay, "0", FrequencyUnit::Hz),
        Row(FrequencyDisplay, "1", FrequencyUnit::Cpm),
        Row(FrequencyDisplay, "1.0", FrequencyUnit::Cpm),
        Row(FrequencyDisplay, "", FrequencyUnit::Hz),
        Row(FrequencyDisplay, "abc", FrequencyUnit::Hz),
        Row(FrequencyDisplay, "2", FrequencyUnit::Hz),
        // The main cursor mode as the menu writes it, and as a byte as the
        // spectrum window reads it.
        Row(MainCursorMove, kAbsent, MainCursorMode::Line),
        Row(MainCursorMove, "0", MainCursorMode::Peak),
        Row(MainCursorMove, "0.0", MainCursorMode::Peak),
        Row(MainCursorMove, "2", MainCursorMode::Free),
        Row(MainCursorMove, "", MainCursorMode::Line),
        Row(MainCursorMove, "abc", MainCursorMode::Line),
        Row(MainCursorMove, "3", MainCursorMode::Line),
        Row(MainCursorMove, "1.5", MainCursorMode::Line),
        Row(MainCursorMove, "-1", MainCursorMode::Line),
        Row(MainCursorMoveByte, kAbsent, 1),
        Row(MainCursorMoveByte, "5", 5),
        Row(MainCursorMoveByte, "2.5", 2),
        Row(MainCursorMoveByte, "255", 255),
        Row(MainCursorMoveByte, "256", 1),
        Row(MainCursorMoveByte, "abc", 1),
        // Flags: 1 on, any other number off, no number the default.
        Row(TrendShowGrid, kAbsent, true),
        Row(TrendShowGrid, "0", false),
        Row(TrendShowGrid, "2", false),
        Row(TrendShowGrid, " 1 ", true),
        Row(TrendShowGrid, "", true),
        Row(TrendShowGrid, "abc", true),
        Row(TrendSincroCursor, kAbsent, false),
        Row(TrendSincroCursor, "1", true),
        Row(TrendSincroCursor, "abc", false),
        Row(SpectrumSincroCursor, kAbsent, true),
        Row(SpectrumSincroCursor, "0", false),
        Row(SpectrumSincroCursor, "1", true), // the text "1" alone is on
        Row(SpectrumSincroCursor, "", false),
        Row(SpectrumSincroCursor, "01", false),
        Row(SpectrumSincroCursor, "abc", false),
        Row(ShowBetaAtStartup, "0.0", false),
        Row(ShowBetaAtStartup, "0.5", true),
        Row(EnvelopeDbScale, kAbsent, false),
        Row(EnvelopeDbScale, "1.4", true), // a leading number
        Row(EnvelopeDbScale, "abc", false),
        // Whole numbers in a range.
        Row(TrendLinkLevel, kAbsent, 0),
        Row(TrendLinkLevel, "2", 2),
        Row(TrendLinkLevel, "256", 0),
        Row(TrendLinkLevel, "-1", 0),
        Row(TrendLinkLevel, "2.0", 2),
        Row(TrendLinkLevel, "1.5", 0),
        Row(TrendLinkLevel, "", 0),
        Row(SpectrumSidebandCount, kAbsent, 2),
        Row(SpectrumSidebandCount, "abc", 2),
        Row(SpectrumSidebandCount, "300", 2),
        Row(SpectruDrawWidth, "0", 1),   // held inside 1..10
        Row(SpectruDrawWidth, "50", 10),
        Row(SpectruDrawWidth, "abc", 1),
        Row(GapValue, kAbsent, 1250),
        Row(GapValue, "2500", 2500),
        Row(GapValue, "junk", 1250),
        Row(GapValue, "99999999999", 1250),
        Row(DatabaseId, " 7 ", 7),
        Row(DatabaseId, "", 1),
        Row(AlarmStatusEnable, kAbsent, 1),
        Row(AlarmStatusEnable, "2", 2),
        Row(AlarmStatusEnable, "abc", 1),
        // The toolbox counts: leading numbers, harmonics at most 10.
        Row(NoHarmShaft, kAbsent, 1),
        Row(NoHarmShaft, "25", 10),
        Row(NoHarmShaft, "2.5x", 2),
        Row(NoHarmShaft, "abc", 0),
        Row(NoSideBear, "50", 50),
        Row(NoSideGear, "5x", 1), // a whole number only
        Row(NoSideGear, "2.5", 2),
        // Numbers.
        Row(AlarmRefreshInterval, kAbsent, 60.0),
        Row(AlarmRefreshInterval, "0", 0.0),
        Row(AlarmRefreshInterval, " 90.5 ", 90.5),
        Row(AlarmRefreshInterval, "-5", 60.0),
        Row(AlarmRefreshInterval, "soon", 60.0),
        Row(AlarmRefreshInterval, "inf", 60.0),
        Row(DatabaseEditLeft, "600", 600.0),
        Row(DatabaseEditTop, "", 400.0),
        // Colours, system colours included.
        Row(TrendColorCursor, kAbsent, 0xFF0000u),
        Row(TrendColorCursor, "-2147483633", 0x8000000Fu),
        Row(TrendColorCursor, "16711680", 0xFF0000u),
        Row(TrendColorCursor, "4294967296", 0xFF0000u),
        Row(TrendColorCursor, "red", 0xFF0000u),
        Row(SpectrumColorAxisBack, kAbsent, 0x8000000Fu),
        Row(SpectrumColorGrid, "-2147483641", 0x80000007u),
        // Texts come back as stored, or trimmed where the row says so.
        Row(ServicePack, kAbsent, QStringLiteral("0")),
        Row(ServicePack, " 17 ", QStringLiteral("17")),
        Row(NamePlant, "", QString()),
        Row(NamePlant, " Site \"A\"\nnorth ", QStringLiteral(" Site \"A\"\nnorth ")),
        Row(LastKeyReport, kAbsent, QStringLiteral("butRMachineDesc")),
    };
    // The index names the scratch folder of the case, so two rows with the same key and text still
    // get separate stores.
    for (size_t i = 0; i < cases.size(); ++i) {
        const UsersettingsCase &c = cases[i];
        // The EXPECT lines below are shared by all rows; the trace tells which row failed.
        SCOPED_TRACE(c.name);
        // Each case on a store of its own, so "nothing stored" means it.
        SetSettingsStoreOverride(TestScratchFolder(QStringLiteral("case%1").arg(i)) + QStringLiteral("/Settings.ini"));
        // Tests the pointer and not the text, so "" is still saved.
        if (c.stored) {
            // Goes round the typed Set on purpose: texts such as "abc" or "01" could not be
            // produced from a value of the key.
            ASSERT_TRUE(TrySaveSetting(QLatin1String(c.key->Section), QLatin1String(c.key->Name),
                                       QString::fromUtf8(c.stored)));
        }
        // Comes first, because the round trip creates the row even where nothing was stored.
        EXPECT_EQ(UserSettings::Instance().IsStored(*c.key), c.stored != nullptr);
        // Comparing with an empty string, not testing a bool, makes a failure print the read and
        // expected values.
        EXPECT_EQ(c.mismatch(), std::string());
        EXPECT_EQ(c.roundTrip(), std::string());
    }
    // The override is global to the process; without this line, later tests would go on using the
    // store of the last case.
    SetSettingsStoreOverride(TestSettingsStore());
}

// Get always has an answer, while Stored returns an optional that is empty both for a missing row
// and for a text the key can't read. IsStored separates those two.
TEST(UserSettings, StoredTellsMissingAndUnreadableApartFromTheDefault)
{
    UserSettings &s = UserSettings::Instance();
    // Relies on the row being absent at the start; Get then answers with the default, 1.
    EXPECT_EQ(s.Stored(UserKey::DatabaseId), std::nullopt);
    EXPECT_EQ(s.Get(UserKey::DatabaseId), 1);
    // Section and name are spelled in another case than the key spells them, and the text holds no
    // number.
    SaveSetting(QStringLiteral("database"), QStringLiteral("ORVDATABASEID"), QStringLiteral("abc"));
    EXPECT_TRUE(s.IsStored(UserKey::DatabaseId)); // names compare without case
    EXPECT_EQ(s.Stored(UserKey::DatabaseId), std::nullopt);
    // The typed write must win over the "abc" saved under the other spelling, or the next read
    // would still be empty.
    ASSERT_TRUE(s.Set(UserKey::DatabaseId, 4));
    EXPECT_EQ(s.Stored(UserKey::DatabaseId), 4);
    // A stored empty name is a name.
    ASSERT_TRUE(s.Set(UserKey::NameMachine, QString()));
    // An empty optional doesn't equal an empty QString, so this passes only if the row was found.
    EXPECT_EQ(s.Stored(UserKey::NameMachine), QString());
    EXPECT_EQ(s.Stored(UserKey::NamePoint), std::nullopt);
}

TEST(UserSettings, SetAnnouncesTheRowItWroteAndNothingWhenTheStoreCannotBeWritten)
{
    UserSettings &s = UserSettings::Instance();
    // The spy records from its construction on, so it must exist before the first Set.
    QSignalSpy spy(&s, &UserSettings::Changed);
    ASSERT_TRUE(s.Set(UserKey::MainCursorMove, MainCursorMode::Free));
    // An ASSERT, because at(0) on an empty spy would be out of range.
    ASSERT_EQ(spy.count(), 1);
    // Compares addresses, not section and name: the signal carries the key object itself, so a
    // receiver can recognise a row by its pointer.
    EXPECT_EQ(spy.at(0).at(0).value<const SettingKey *>(), &UserKey::MainCursorMove);
    // Read through the raw function to pin the stored form: the mode is saved as its number, Free
    // as "2".
    EXPECT_EQ(GetSetting(QStringLiteral("Spectrum"), QStringLiteral("MainCursorMove")), QStringLiteral("2"));

    // A store whose folder is a file cannot be written: no change, no signal.
    const QString blocker = TestScratchFolder(QStringLiteral("blocked")) + QStringLiteral("/file");
    QFile f(blocker);
    // Opening for writing creates the file. With a file where a folder is needed, the path fails
    // whatever rights the test runs with; a read-only folder would not stop root.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    SetSettingsStoreOverride(blocker + QStringLiteral("/Settings.ini"));
    EXPECT_FALSE(s.Set(UserKey::MainCursorMove, MainCursorMode::Peak));
    // The count is cumulative: the 1 is still the signal of the successful Set above.
    EXPECT_EQ(spy.count(), 1);
    SetSettingsStoreOverride(TestSettingsStore());
    // Back on the first store the mode is still Free, so the failed Set of Peak left nothing
    // behind there or in memory.
    EXPECT_EQ(s.Get(UserKey::MainCursorMove), MainCursorMode::Free);
}

// Places have no key object of their own; the row name is built from the window name and a suffix,
// and the caller brings the default.
TEST(UserSettings, WindowPlacesByName)
{
    UserSettings &s = UserSettings::Instance();
    using Edge = UserSettings::Edge;
    // No row yet, so the 1440 passed in comes back.
    EXPECT_EQ(s.PositionTwips(QStringLiteral("frmListSpec"), Edge::Left, 1440), 1440);
    ASSERT_TRUE(s.SetPositionTwips(QStringLiteral("frmListSpec"), Edge::Left, 3000));
    ASSERT_TRUE(s.SetColumnTwips(QStringLiteral("frmListSpec"), 2, 900));
    // frmListSpec + Left makes the row name. For columns the suffix is Col and the number as
    // given, so column 2 is Col2 with no shift.
    EXPECT_EQ(GetSetting(QStringLiteral("Position"), QStringLiteral("frmListSpecLeft")), QStringLiteral("3000"));
    EXPECT_EQ(GetSetting(QStringLiteral("Position"), QStringLiteral("frmListSpecCol2")), QStringLiteral("900"));
    // The passed default must no longer matter once a row exists.
    EXPECT_EQ(s.PositionTwips(QStringLiteral("frmListSpec"), Edge::Left, 1440), 3000);
    EXPECT_EQ(s.ColumnTwips(QStringLiteral("frmListSpec"), 2, 770), 900);
    // An unreadable text counts like a missing one: the caller's 2440 is returned, not 0.
    SaveSetting(QStringLiteral("Position"), QStringLiteral("frmEditAngleTop"), QStringLiteral("abc"));
    EXPECT_EQ(s.PositionTwips(QStringLiteral("frmEditAngle"), Edge::Top, 2440), 2440);

    EXPECT_EQ(s.WindowPlacement(QStringLiteral("frmMain")), std::nullopt);
    ASSERT_TRUE(s.SetWindowPlacement(QStringLiteral("frmMain"), {QRect(10, 20, 800, 600), true}));
    const auto p = s.WindowPlacement(QStringLiteral("frmMain"));
    // Stops the test here, as reading through an empty optional is undefined.
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->Normal, QRect(10, 20, 800, 600));
    EXPECT_TRUE(p->Maximized);
    // One unreadable number and the whole place is unknown.
    SaveSetting(QStringLiteral("WindowPlacement"), QStringLiteral("frmMainWidth"), QStringLiteral("wide"));
    EXPECT_EQ(s.WindowPlacement(QStringLiteral("frmMain")), std::nullopt);
}

// The program reaches the store only through the facade: no other source file
// calls the raw store functions.
TEST(UserSettings, NoSourceOutsideTheFacadeTouchesTheStore)
{
    const QDir root(SourceRoot());
    // The word boundary keeps longer names that merely end in one of these from matching, which is
    // why TrySaveSetting has to be listed beside SaveSetting. The match is on plain text, so a
    // call written in a comment or string counts too.
    const QRegularExpression raw(QStringLiteral("\\b(GetSetting|SaveSetting|TrySaveSetting|FindSetting)\\s*\\("));
    QStringList offenders;
    // Starts from the folders under the root; source files lying directly in the root are not
    // read. Without NoDotAndDotDot the walk would also climb into the parent.
    for (const QString &folder : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // Tests call the raw functions to prepare and check stored texts, as this file does.
        if (folder == QLatin1String("tests") || folder.startsWith(QLatin1String("build")))
            continue;
        QDirIterator it(root.filePath(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString relative = root.relativeFilePath(it.next());
            // The dot at the end covers both .h and .cpp but keeps a file such as
            // common/settingsstoreextra.cpp under the rule.
            if (relative.startsWith(QLatin1String("common/settingsstore.")) ||
                relative.startsWith(QLatin1String("common/usersettings.")))
                continue;
            QFile f(root.filePath(relative));
            if (f.open(QIODevice::ReadOnly) && raw.match(QString::fromUtf8(f.readAll())).hasMatch())
                offenders << relative;
        }
    }
    // Offenders are gathered first, so one run names them all.
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QLatin1Char(' ')).toStdString();
}
