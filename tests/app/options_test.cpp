// The options dialog headless: each control loaded from its key, stored to
// it by OK and read back from the files; the controls that act at once.
#include "demoprogram.h"
#include "app/modftp.h"
#include "app/ui/frmoption.h"
#include "common/inisettings.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/programfolder.h"
#include "common/programsettings.h"
#include "common/settingsstore.h"
#include "common/usersettings.h"
#include "common/rtf.h"
#include "database/createdatabase.h"
#include "database/currentdatabase.h"
#include "database/machinenotes.h"
#include "database/messagetablefile.h"
#include "reports/ui/frmtexteditor.h"
#include "common/ui/windowregistry.h"
#include "database/ui/hierarchytreewidget.h"
#include "trend/ui/frmtrend.h"
#include "views/ui/frmviewload.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QCheckBox>
#include <QFile>
#include <QTest>
#include <QTextEdit>
#include <QMessageBox>
#include <QTimer>

#include <functional>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

// Decodes the literal as UTF-8, so the accented language name used further down compares equal to
// the text the dialog shows.
QString OptionsText(const char *s)
{
    return QString::fromUtf8(s);
}

// The default is a text no case here writes, so an absent key cannot pass for a stored value.
QString Ini(const char *section, const char *key)
{
    return ReadIni(OptionsText(section), OptionsText(key), OptionsText("<missing>"));
}

// The same for the user's own settings store. The Cancel test expects the default itself, as proof
// that nothing was written.
QString User(const char *section, const char *key)
{
    return GetSetting(OptionsText(section), OptionsText(key), OptionsText("<missing>"));
}

// Gives each test fresh global settings and catches the messages the dialog would put in a box, so
// that no test waits for an answer.
class Options : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The record is global: the dialog loads controls from it and writes back to it, so values
        // of an earlier test would otherwise show up in the next one.
        ProgramSettings = ProgramSettingsRecord();
        UpdateMessageBox() = [this](const UpdateMessage &m) {
            messages << m.Text;
            return true;
        };
    }
    void TearDown() override
    {
        // The hook holds this fixture's address, and the fixture is destroyed after TearDown, so
        // the hook must not outlive it.
        UpdateMessageBox() = nullptr;
        ProgramSettings = ProgramSettingsRecord();
        SetMessageLanguage(0);
    }
    // The texts of the caught messages in the order they came; a test compares the whole list, so
    // an extra message fails too.
    QStringList messages;
};

// Table driven: each row writes one key, builds a new dialog and compares one control, turned into
// text, with the expected text.
TEST_F(Options, EachControlLoadsFromItsKey)
{
    struct Case
    {
        const char *what;
        const char *section;
        const char *key;
        const char *value; // null: missing
        // Chooses the store: true for the user's settings, false for the INI file. It also decides
        // which file is deleted for a missing key.
        bool user;
        // Returns text so that check boxes, edits and lists fit one comparison. It may also act on
        // the dialog first, as the arrow key rows do.
        std::function<QString(frmOption &)> shown;
        const char *expected;
    };
    auto checked = [](QAbstractButton *b) { return b->isChecked() ? OptionsText("on") : OptionsText("off"); };
    // The key counts from 1 and the buttons from 0, so a stored 5 shows as index 4. Stored 9 and 0
    // lie outside 1 to 5 and are expected to select index 0.
    auto trendOption = [](frmOption &d) {
        for (int i = 0; i < 5; ++i)
            if (d.optTrendShow[i]->isChecked())
                return QString::number(i);
        return OptionsText("none");
    };
    // Quick is inverted: 0 ticks the box, while 1 and 2 leave it clear. A rate the list does not
    // hold, such as 1200, selects nothing and gives index -1. The interval is stored at sixty
    // times the number shown, so 90 reads 1.5; a stored 20 still shows 20 / 60 = 0.3333333, yet
    // the store holds 30 once the dialog is built.
    const Case cases[] = {
        {"Quick 0", "RouteMode", "Quick", "0", false, [&](frmOption &d) { return checked(d.CheckQuickMode); }, "on"},
        {"Quick 1", "RouteMode", "Quick", "1", false, [&](frmOption &d) { return checked(d.CheckQuickMode); }, "off"},
        {"Quick 2", "RouteMode", "Quick", "2", false, [&](frmOption &d) { return checked(d.CheckQuickMode); }, "off"},
        {"Plot 5", "Trends", "Plot", "5", false, trendOption, "4"},
        {"Plot 3", "Trends", "Plot", "3", false, trendOption, "2"},
        {"Plot 9", "Trends", "Plot", "9", false, trendOption, "0"},
        {"Plot 0", "Trends", "Plot", "0", false, trendOption, "0"},
        {"Notepad", "General", "Notepad", "1", false, [&](frmOption &d) { return checked(d.ChkNotePad); }, "on"},
        {"Alarm", "Trends", "Alarm", "1", false, [&](frmOption &d) { return checked(d.chkAlarmChange); }, "on"},
        {"Buffer", "Trends", "Buffer", "40", false, [](frmOption &d) { return d.Text3->text(); }, "40"},
        {"Buffer above", "Trends", "Buffer", "500", false, [](frmOption &d) { return d.Text3->text(); }, "500"},
        {"Buffer below", "Trends", "Buffer", "3", false, [](frmOption &d) { return d.Text3->text(); }, "3"},
        {"Buffer missing", "Trends", "Buffer", nullptr, false, [](frmOption &d) { return d.Text3->text(); }, "24"},
        {"Buffer arrow up", "Trends", "Buffer", "40", false,
         [](frmOption &d) {
             // Loading shows a number outside the range unchanged; the arrows are what bring it
             // back. From 40 one step up gives 41.
             QTest::keyClick(d.Text3, Qt::Key_Up);
             return d.Text3->text();
         },
         "41"},
        {"Buffer arrow down above", "Trends", "Buffer", "500", false,
         [](frmOption &d) {
             // Starting from 500 the result is 127, not 499: the number is first held to the top
             // of the range, 128, and then lowered by one.
             QTest::keyClick(d.Text3, Qt::Key_Down);
             return d.Text3->text();
         },
         "127"},
        {"rate 38400", "General", "SettingComPX", "38400", false,
         [](frmOption &d) { return QString::number(d.Combo1->currentIndex()); }, "4"},
        {"rate 1200", "General", "SettingComPX", "1200", false,
         [](frmOption &d) { return QString::number(d.Combo1->currentIndex()); }, "-1"},
        {"CPM missing", "Settings", "CPM", nullptr, true, [&](frmOption &d) { return checked(d.Option2); }, "on"},
        {"CPM 0", "Settings", "CPM", "0", true, [&](frmOption &d) { return checked(d.Option2); }, "on"},
        {"CPM not a number", "Settings", "CPM", "x", true, [&](frmOption &d) { return checked(d.Option2); }, "on"},
        {"CPM 1", "Settings", "CPM", "1", true, [&](frmOption &d) { return checked(d.Option3); }, "on"},
        {"Unit missing", "Settings", "Unit", nullptr, true, [&](frmOption &d) { return checked(d.Option1[0]); }, "on"},
        {"Unit 1", "Settings", "Unit", "1", true, [&](frmOption &d) { return checked(d.Option1[1]); }, "on"},
        {"update check", "Update", "Enable", "0", true, [&](frmOption &d) { return checked(d.chkOptUpdate); }, "off"},
        {"alarm status", "AlarmStatus", "Enable", "0", true,
         [&](frmOption &d) {
             // Two controls in one text, because the interval box has to be disabled whenever the
             // alarm status loads as off.
             return checked(d.ckAlarmStatus) + (d.txtAlarmInterval->isEnabled() ? OptionsText(" enabled") : OptionsText(" disabled"));
         },
         "off disabled"},
        {"interval 90", "AlarmStatus", "RefreshInterval", "90", true,
         [](frmOption &d) { return d.txtAlarmInterval->text(); }, "1.5"},
        {"interval 20", "AlarmStatus", "RefreshInterval", "20", true,
         [](frmOption &d) { return d.txtAlarmInterval->text() + OptionsText(" ") + User("AlarmStatus", "RefreshInterval"); },
         "0.3333333 30"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString section = OptionsText(c.section);
        const QString key = OptionsText(c.key);
        const QString value = c.value != nullptr ? OptionsText(c.value) : QString();
        if (c.user)
            SaveSetting(section, key, c.value != nullptr ? value : OptionsText("x-removed"));
        else
            WriteIni(section, key, c.value != nullptr ? value : OptionsText("x-removed"));
        // Deletes the whole file, so keys left by earlier rows go as well. That does no harm,
        // since each row depends on the one key it sets itself.
        if (c.value == nullptr) {
            // A missing key: a fresh store and INI file.
            QFile::remove(c.user ? SettingsStoreFile() : ProgramIniFile());
        }
        // Must come after the key is written or removed: the controls are filled during
        // construction, and the dialog is never shown here.
        frmOption dialog;
        EXPECT_EQ(c.shown(dialog), OptionsText(c.expected));
    }
}

// These controls take their values from the global record instead of a file, so the fields have to
// be set before the dialog is built.
TEST_F(Options, ProgramSettingsAndRangesShowAsTheySay)
{
    ProgramSettings.MainCursorType = 2;
    ProgramSettings.MainCursorWidth = 3;
    ProgramSettings.LineWidth = 9; // outside 1..3: the up-down keeps its number
    ProgramSettings.GearSidebands = 7;
    ProgramSettings.dBScale = true;
    ProgramSettings.UnitOnRight = true;
    frmOption dialog;
    EXPECT_TRUE(dialog.Option4[2]->isChecked());
    EXPECT_EQ(dialog.UpDown6->value(), 3);
    // Clamping 9 to the range would give 3. The expected 1 shows that a number outside it is not
    // taken over at all.
    EXPECT_EQ(dialog.UpDown3->value(), 1);
    EXPECT_EQ(dialog.UpDown1[5]->value(), 7);
    EXPECT_TRUE(dialog.chkDecibel->isChecked());
    EXPECT_TRUE(dialog.ChkUnitOnRight->isChecked());
    // isVisible() would be false for every control of a dialog that is not shown; isVisibleTo()
    // asks whether the button would appear along with it. This hidden button can still be the
    // checked one, when Plot is 5.
    EXPECT_FALSE(dialog.optTrendShow[4]->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.CurrentPage(), 1);
    EXPECT_EQ(dialog.List1->currentRow(), 1);
    EXPECT_TRUE(dialog.cmdBody->isEnabled());
    // The selected row decides which of the two buttons is enabled. The report test depends on
    // this, since click() on a disabled button does nothing.
    dialog.List1->setCurrentRow(5);
    EXPECT_TRUE(dialog.cmdHeader->isEnabled());
    EXPECT_FALSE(dialog.cmdBody->isEnabled());
    EXPECT_EQ(dialog.List1->item(5)->text(), OptionsText("Trend report"));
}

// Sets the controls, presses OK once, then checks the results in three places: the INI file, the
// user's store and the global record.
TEST_F(Options, OkStoresEachControlInItsKeyAndField)
{
    frmOption dialog;
    // The spectra count is stored within the arrows' 10 to 128.
    dialog.Text3->setText(OptionsText(" 200 "));
    // Index 3 is stored as 4, as the key counts from 1.
    dialog.optTrendShow[3]->setChecked(true);
    dialog.ChkSmallFont->setChecked(true);
    dialog.ChkUnitOnRight->setChecked(true);
    dialog.ChkNotePad->setChecked(true);
    dialog.chkAlarmChange->setChecked(true);
    // click() emits clicked(), which setChecked() does not, so handlers bound to that signal run
    // as they would for a user.
    dialog.Option3->click();
    dialog.Option1[1]->click();
    dialog.chkDecibel->click();
    dialog.UpDown4->setValue(7);
    // Zero is a valid width here and has to be stored as 0, not treated as unset.
    dialog.UpDown5->setValue(0);
    dialog.CheckQuickMode->setChecked(true);
    dialog.UpDown3->setValue(3);
    dialog.UpDown6->setValue(4);
    dialog.Option4[1]->setChecked(true);
    // Each control gets a number of its own, index plus one, so two keys swapped in the dialog
    // would fail. Index 2 ends up as 3 under Bearing/HarmonicsNos and index 11 as 12 under
    // Belt/SideBandsNos.
    for (int i : {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})
        dialog.UpDown1[i]->setValue(i + 1);
    dialog.Combo1->setCurrentIndex(6);
    // Command3 is the OK button: it writes the keys and the record, then hides the dialog.
    dialog.Command3->click();

    struct Stored
    {
        const char *section;
        const char *key;
        const char *value;
    };
    // The typed " 200 " is expected as 128, trimmed and held to the upper bound, and the ticked
    // quick mode as 0.
    const Stored ini[] = {
        {"Trends", "Buffer", "128"},         {"Trends", "Plot", "4"},
        {"Spectrum", "FaultFont", "1"},      {"Spectrum", "UnitOnRight", "1"},
        {"General", "Notepad", "1"},         {"Trends", "Alarm", "1"},
        {"Trends", "OverallLineWidth", "7"}, {"Trends", "BCLineWidth", "0"},
        {"RouteMode", "Quick", "0"},         {"Spectrum", "LineWidth", "3"},
        {"Spectrum", "MainCursorWidth", "4"}, {"Spectrum", "MainCursorType", "1"},
        {"ShaftSpeed", "HarmonicsNos", "1"}, {"Bearing", "HarmonicsNos", "3"},
        {"Bearing", "SideBandsNos", "4"},    {"Gear", "HarmonicsNos", "5"},
        {"Gear", "SideBandsNos", "6"},       {"Multiply", "HarmonicsNos", "7"},
        {"Multiply", "SideBandsNos", "8"},   {"ElectricalMotor", "HarmonicsNos", "9"},
        {"ElectricalMotor", "SideBandsLFNos", "10"}, {"Belt", "HarmonicsNos", "11"},
        {"Belt", "SideBandsNos", "12"},      {"General", "SettingComPX", "9600"},
    };
    for (const Stored &s : ini)
        EXPECT_EQ(Ini(s.section, s.key), OptionsText(s.value)) << s.section << "/" << s.key;
    const Stored user[] = {{"Settings", "CPM", "1"}, {"Settings", "Unit", "1"}, {"Settings", "dBScale", "1"}};
    for (const Stored &s : user)
        EXPECT_EQ(User(s.section, s.key), OptionsText(s.value)) << s.section << "/" << s.key;

    EXPECT_TRUE(ProgramSettings.SmallFaultFont);
    EXPECT_TRUE(ProgramSettings.UnitOnRight);
    EXPECT_TRUE(ProgramSettings.LiveAlarmChange);
    EXPECT_TRUE(ProgramSettings.dBScale);
    EXPECT_EQ(ProgramSettings.OverallLineWidth, 7);
    EXPECT_EQ(ProgramSettings.MainCursorType, 1);
    EXPECT_EQ(ProgramSettings.BeltSidebands, 12);
    // List index 6 is the rate 9600. The key keeps the bare number, while the record holds the
    // full port text built from it.
    EXPECT_EQ(ProgramSettings.SerialSettings, OptionsText("9600,N,8,1"));
    EXPECT_EQ(QuickRouteTransfer, 1);
    EXPECT_FALSE(dialog.isVisible());

    // A second opening shows what was stored.
    frmOption again;
    EXPECT_TRUE(again.optTrendShow[3]->isChecked());
    EXPECT_EQ(again.Text3->text(), OptionsText("128"));
    EXPECT_TRUE(again.Option3->isChecked());
    EXPECT_TRUE(again.Option1[1]->isChecked());
    EXPECT_EQ(again.Combo1->currentIndex(), 6);
    // This global is not part of ProgramSettings, so the fixture does not reset it and the test
    // has to.
    QuickRouteTransfer = 0;
}

// OK keeps a typed number of spectra in trends within 10 to 128, as the
// arrows do; a text that is no number is stored as typed (the trends then
// keep their limit). A new user's OK leaves the frequencies in Hz.
TEST_F(Options, OkKeepsTheSpectraCountWithinTheArrowsAndANewUserInHz)
{
    struct Case
    {
        const char *typed;
        const char *stored;
    };
    // Covers both bounds and the numbers next to them. 2000000000 still fits a 32-bit int and
    // 99999999999 does not, yet both must end at 128; 24.4 loses its fraction.
    const Case cases[] = {{"40", "40"},    {"10", "10"},     {"128", "128"},          {"129", "128"},
                          {"3", "10"},     {"-5", "10"},     {"2000000000", "128"},   {"99999999999", "128"},
                          {"24.4", "24"},  {"abc", "abc"},   {"", ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        frmOption dialog;
        dialog.Text3->setText(OptionsText(c.typed));
        dialog.Command3->click();
        EXPECT_EQ(Ini("Trends", "Buffer"), OptionsText(c.stored));
    }

    // The loop above pressed OK and so filled the user's store. Without the file the next dialog
    // finds no CPM key, as for a new user.
    QFile::remove(SettingsStoreFile());
    frmOption dialog;
    EXPECT_TRUE(dialog.Option2->isChecked());
    EXPECT_FALSE(dialog.Option3->isChecked());
    dialog.Command3->click();
    EXPECT_EQ(User("Settings", "CPM"), OptionsText("0"));
    // The same setting read through the typed interface, so the raw "0" and the enum value are
    // known to agree.
    EXPECT_EQ(UserSettings::Instance().Get(UserKey::FrequencyDisplay), FrequencyUnit::Hz);
}

// Pressing OK without touching anything must not lose values the dialog cannot show: a plot whose
// button is hidden, and a rate that leaves the list without a selection.
TEST_F(Options, HiddenPlotAndMissingRateAreKept)
{
    WriteIni(OptionsText("Trends"), OptionsText("Plot"), OptionsText("5"));
    WriteIni(OptionsText("General"), OptionsText("SettingComPX"), OptionsText("1200"));
    // Set by hand because the fixture has cleared the record; it has to match the stored rate for
    // the last check to mean anything.
    ProgramSettings.SerialSettings = OptionsText("1200,N,8,1");
    frmOption dialog;
    dialog.Command3->click();
    EXPECT_EQ(Ini("Trends", "Plot"), OptionsText("5"));
    EXPECT_EQ(Ini("General", "SettingComPX"), OptionsText("1200"));
    EXPECT_EQ(ProgramSettings.SerialSettings, OptionsText("1200,N,8,1"));
}

// Needs a message table on disk, as the names in the language list come from its first row. The
// table is written, the language chosen and the table loaded before a dialog is built.
TEST_F(Options, LanguageListAndTheRestartMessage)
{
    SetMessageTableFile(&DatabaseMessageTableFile());
    SetMessageWarningHook([](const QString &, const QString &) {});
    MessageRow names{1, {OptionsText("English"), OptionsText("Deutsch"), std::nullopt, OptionsText("Română")}, 1};
    ASSERT_TRUE(WriteMessageTableFile(ProgramFile(MessageTableFileName()), {names}, {FormRow{1, OptionsText("General")}}));
    // Must precede LoadMessageTable(), which takes the language from this key; the assertion below
    // confirms it.
    WriteIni(OptionsText("General"), OptionsText("Language"), OptionsText("1"));
    LoadMessageTable();
    ASSERT_EQ(MessageTable().Language, 1);
    {
        frmOption dialog;
        // A null column adds nothing: the later names move up.
        ASSERT_EQ(dialog.Combo2->count(), 3);
        EXPECT_EQ(dialog.Combo2->itemText(2), OptionsText("Română"));
        // Languages count from 1 and list entries from 0, so language 1 is entry 0.
        EXPECT_EQ(dialog.Combo2->currentIndex(), 0);
        dialog.Command3->click(); // the same language: no message
        EXPECT_TRUE(messages.isEmpty());
    }
    {
        frmOption dialog;
        // Entry 1 is language 2. OK stores it, switches the loaded table at once and asks for a
        // restart.
        dialog.Combo2->setCurrentIndex(1);
        dialog.Command3->click();
        EXPECT_EQ(messages, QStringList{OptionsText("Restart Orvanta to use the new language!")});
        EXPECT_EQ(Ini("General", "Language"), OptionsText("2"));
        EXPECT_EQ(MessageTable().Language, 2);
    }
    // Numbers that match no name fall back to the first entry. The loaded table is still on
    // language 2 here, so entry 0 also shows that the selection does not come from the table.
    for (const char *stored : {"0", "7", "255"}) {
        WriteIni(OptionsText("General"), OptionsText("Language"), OptionsText(stored));
        frmOption dialog;
        EXPECT_EQ(dialog.Combo2->currentIndex(), 0) << stored;
    }
    // The table, the warning hook and the file access are shared by the whole process, so they are
    // released again for the tests that follow.
    ReleaseMessageTable();
    SetMessageWarningHook({});
    SetMessageTableFile(nullptr);
}

// Separates controls that act on the click from those that wait for OK: Cancel neither undoes the
// first kind nor stores the second.
TEST_F(Options, ImmediateControlsStoreAtOnceAndCancelKeepsThem)
{
    UserSettings &user = UserSettings::Instance();
    // Makes the box start ticked, so that the single click below clears it and stores 0.
    user.Set(UserKey::UpdateEnable, 1);
    {
        frmOption dialog;
        dialog.chkOptUpdate->click(); // cleared: check at start
        dialog.chkDecibel->click();
        dialog.ckAlarmStatus->click();
        dialog.Option3->click();
        dialog.Command4->click();
    }
    EXPECT_EQ(User("Update", "Enable"), OptionsText("0"));
    EXPECT_TRUE(ProgramSettings.dBScale);
    // The click changed the decibel scale in memory, but the key is written by OK. This check and
    // the CPM one below need a store that held neither key when the test began.
    EXPECT_EQ(User("Settings", "dBScale"), OptionsText("<missing>"));
    EXPECT_EQ(User("AlarmStatus", "Enable"), OptionsText("0"));
    EXPECT_EQ(User("Settings", "CPM"), OptionsText("<missing>"));

    struct Case
    {
        const char *typed;
        const char *stored;
    };
    // The typed number times sixty, with 30 as the lowest result: 0.4 gives 24 and is raised to
    // 30, 0.5 gives exactly 30, and 1.5 gives 90.
    const Case cases[] = {{"0.4", "30"}, {"0", "30"}, {"-2", "30"}, {"0.5", "30"}, {"2", "120"},
                          {"1.5", "90"}, {"abc", "120"}, {"", "120"}};
    frmOption dialog;
    // The first part stored the alarm status as off, so this dialog opens with the interval box
    // disabled, and a disabled box takes no keys. setChecked() emits no clicked(), hence the
    // direct call of the handler.
    dialog.ckAlarmStatus->setChecked(true);
    dialog.ckAlarmStatus_Click();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // A text without a number must leave the stored interval alone. Setting 2 first puts a
        // known 120 there, which must still be found afterwards.
        if (QString::fromUtf8(c.typed) == OptionsText("abc") || QString::fromUtf8(c.typed).isEmpty())
            dialog.txtAlarmInterval->setText(OptionsText("2")); // the value before
        dialog.txtAlarmInterval->setText(OptionsText(c.typed));
        EXPECT_EQ(User("AlarmStatus", "RefreshInterval"), OptionsText(c.stored));
    }
    dialog.txtAlarmInterval->clear();
    // Typing stores at every key: after 2 the interval is 2 * 60 = 120, and after the 5 the box
    // reads 25 and the interval becomes 1500.
    QTest::keyClicks(dialog.txtAlarmInterval, OptionsText("2"));
    EXPECT_EQ(User("AlarmStatus", "RefreshInterval"), OptionsText("120"));
    QTest::keyClicks(dialog.txtAlarmInterval, OptionsText("5"));
    EXPECT_EQ(User("AlarmStatus", "RefreshInterval"), OptionsText("1500"));
}

} // namespace

TEST_F(Options, ReportPageOpensTheEditorOnTheChosenTextAndStoresIt)
{
    // The editor reads and stores the report texts in the settings database, so one is created and
    // opened before the dialog needs it.
    const QString registryPath = ProgramFolder() + QStringLiteral("/Orvanta.dat");
    ASSERT_TRUE(CreateSettingsDatabase(registryPath));
    ASSERT_TRUE(CurrentDatabase.SettingsDatabase->OpenSqlite(registryPath));
    frmOption dialog;
    dialog.show();
    // Row, button, report text, the editor's mode.
    const struct
    {
        int row;
        bool body;
        int number, mode;
    } cases[] = {{1, true, 4, 7}, {5, false, 8, 8}, {0, false, 1, 7}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        // Comes before the click, because the row picks the report text and enables the matching
        // button.
        dialog.List1->setCurrentRow(c.row);
        // The text carries the report number, so a text stored under the wrong number cannot pass
        // for the right one.
        const QString added = QStringLiteral("Edited text %1").arg(c.number);
        bool edited = false;
        // Queued before the click, because the click does not return until the editor is closed.
        // The callback runs in the event loop that the modal editor keeps going.
        QTimer::singleShot(0, [&] {
            frmTextEditor &editor = frmTextEditor::Instance();
            EXPECT_TRUE(editor.isVisible());
            EXPECT_EQ(editor.windowModality(), Qt::ApplicationModal);
            EXPECT_EQ(editor.TypeContents(), c.mode);
            EXPECT_EQ(editor.NrHeader(), c.number);
            // Selecting everything makes the insertion replace the old text, so the stored text
            // can be compared as a whole.
            editor.rtfBoxNotes()->selectAll();
            editor.rtfBoxNotes()->insertPlainText(added);
            edited = true;
            editor.close(); // closing stores the text
        });
        (c.body ? dialog.cmdBody : dialog.cmdHeader)->click();
        // The checks inside the callback count for nothing if it never ran; this flag shows that
        // it did.
        EXPECT_TRUE(edited);
        const DbResult<QByteArray> stored = ReadReportText(c.number);
        ASSERT_TRUE(stored);
        // The text is stored as RTF, so it is reduced to plain text and trimmed of surrounding
        // white space before the comparison.
        EXPECT_EQ(RtfToPlainText(*stored).trimmed(), added);
    }
    // Leaves the dialog without OK; the texts were already stored when the editor closed.
    dialog.reject();
    CurrentDatabase.SettingsDatabase->Close();
}

// Settings > Optional Settings with 2000000000 typed as the number of spectra
// in trends, then View > Selection > Show on a direction: the trend opens on
// the rows there are. A count written into the INI file by hand reaches the
// trend too, and the trend reads the rows there are.
TEST(OptionsAsUsed, AHugeSpectraCountNeitherStaysNorEndsTheTrend)
{
    DemoProgram program;
    frmMain &main = program.Main();
    ASSERT_TRUE(CurrentDatabase.IsOpen);
    bool okPressed = false;
    // The settings dialog is answered once it is the window in front.
    QTimer press;
    // A notice Ok raises on its way (a language to restart for) is answered.
    QTimer answer;
    // While the settings dialog itself is in front the cast gives null and the tick passes without
    // effect.
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->done(QMessageBox::Ok);
    });
    answer.start(20);
    QObject::connect(&press, &QTimer::timeout, [&okPressed] {
        auto *dialog = qobject_cast<frmOption *>(QApplication::activeModalWidget());
        // The timer keeps firing, both before the dialog is up and while a notice covers it, so
        // any other active window is ignored.
        if (okPressed || dialog == nullptr)
            return;
        // Set before the click: OK may raise a notice with its own event loop, in which this timer
        // fires again and must not press OK twice.
        okPressed = true;
        dialog->Text3->setText(OptionsText("2000000000"));
        dialog->Command3->click();
    });
    press.start(20);
    // Returns once the modal dialog has closed, which is why both timers have to be running
    // beforehand.
    main.ABar2_ToolClick(QStringLiteral("butSetOptions"));
    press.stop();
    answer.stop();
    ASSERT_TRUE(okPressed);
    EXPECT_EQ(Ini("Trends", "Buffer"), OptionsText("128"));

    // Opens a trend by the user's route and returns null as soon as a step fails, or when the
    // result is not exactly one trend window.
    const auto openTrend = [&main]() -> frmTrend * {
        // Closes the trend of an earlier call, so the count at the end sees the new window alone.
        // A pointer from that earlier call must not be used afterwards.
        main.CloseAllWindows();
        main.ABar2_ToolClick(QStringLiteral("butVSelection"));
        frmViewLoad *loader = frmViewLoad::Open();
        if (loader == nullptr)
            return nullptr;
        QTreeWidget *tree = loader->tvTreeView();
        // Down the first plant, machine and point to the first direction, by clicks.
        for (QChar level : {QLatin1Char('I'), QLatin1Char('M'), QLatin1Char('S'), QLatin1Char('D')}) {
            // The search restarts from the top at each level, so nodes that HandleTreeSelection()
            // adds for the level above are found.
            QTreeWidgetItem *found = nullptr;
            for (QTreeWidgetItemIterator it(tree); *it && !found; ++it)
                if (TreeNodeKeyOf(*it).startsWith(level))
                    found = *it;
            if (found == nullptr)
                return nullptr;
            tree->setCurrentItem(found);
            loader->HandleTreeSelection();
        }
        loader->AddTreeNodeToSelection();
        loader->Command1()->click();
        // Lets queued events run before the open windows are counted.
        QApplication::processEvents();
        const QList<frmTrend *> trends = OpenWindowsOf<frmTrend>();
        return trends.size() == 1 ? trends.first() : nullptr;
    };
    frmTrend *trend = openTrend();
    ASSERT_NE(trend, nullptr);
    EXPECT_GT(trend->State().OverallCount, 0);
    EXPECT_LE(trend->State().OverallCount, 128);

    // Writing the key directly bypasses the limit OK applies, so the trend itself meets the huge
    // number.
    ASSERT_TRUE(WriteIni(OptionsText("Trends"), OptionsText("Buffer"), OptionsText("2000000000")));
    trend = openTrend();
    ASSERT_NE(trend, nullptr);
    EXPECT_GT(trend->State().OverallCount, 0);
    // The count must reflect the rows found, not the number asked for.
    EXPECT_LT(trend->State().OverallCount, 2000000000);
}
