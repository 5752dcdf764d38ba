/*
 * Checks that the settings dialog shows, edits, copies and stores the limits of a manual-entry
 * point, first alone and then through the hierarchy editor and the route editor. The first fixture
 * writes known rows into the Point table, builds a dialog on the same database and records the
 * warnings, the beep and the alarm requests. A typical test loads a point with ShowSettingsOf,
 * changes widgets as a user would, saves with cmdOK_Click and reads the columns back. Numbers are
 * kept in °C and Hz and converted for display, so the expected texts and the expected columns
 * often differ. The second fixture extends the first with the current database connection and the
 * settings panel service, through which both editors reach one shared dialog. The copied settings,
 * the services and the warning hook are shared by the whole process, so the fixtures set them
 * before each test and clear them afterwards.
 */
#include "routefixture.h"

#include "common/capabilities.h"
#include "common/desktopopener.h"
#include "common/mainwindowstate.h"
#include "common/programfolder.h"
#include "common/programsettings.h"
#include "common/ui/helppage.h"
#include "common/ui/warning.h"
#include "common/ui/windowregistry.h"
#include "database/currentdatabase.h"
#include "database/hierarchytree.h"
#include "database/manualentry.h"
#include "database/ui/hierarchytreewidget.h"
#include "machine/ui/frmDatabaseEdit.h"
#include "routes/manual/manualsettings.h"
#include "routes/manual/ui/frmMESetting.h"
#include "routes/ui/frmRouteEdit.h"
#include "routes/ui/routewindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

// The settings dialog of a manual-entry point, driven as its two hosts drive
// it, headless, on the route fixture database (process point P, temperature
// point T, speed point Z of machine M1).

namespace {

// Takes the place of the alarm service and notes which of its two requests arrived. The flags are
// not cleared within a test, so they tell that a request came at least once, not how often.
class RecordingAlarmStatus : public AlarmStatusService
{
public:
    bool MarkAlarmStatusStale() override
    {
        stale = true;
        return true;
    }
    void RefreshAlarmStatusBand() override { band = true; }
    bool stale = false, band = false;
};

} // namespace

// The dialog on its own, without a host window. One point of each kind gets a unit and six limits,
// which the tests then use as their starting numbers.
class ManualSettingsDialog : public RouteDatabase
{
protected:
    // The base fixture comes first because it supplies db and the point IDs. The rows are stored
    // before the dialog is built on them. The lambdas write into this fixture, so the hook must be
    // taken back before the fixture ends.
    void SetUp() override
    {
        RouteDatabase::SetUp();
        TheCopiedManualSettings() = CopiedManualSettings{};
        ProvideService<AlarmStatusService>(&alarms);
        SetWarningHook([this](const QString &text) { warnings << text; });
        Store(pointP, QStringLiteral("bar"), {9, 8, 2, 1, 10, 0});
        Store(pointT, QStringLiteral("\u00B0F"), {80, 60, 0, 0, 120, 0});
        Store(pointZ, QStringLiteral("RPM"), {30, 25, 0, 0, 50, 0});
        window = std::make_unique<frmMESetting>(&db);
        window->Beep = [this] { beeped = true; };
    }
    // The dialog goes first, while the database, the alarm service and the list behind the warning
    // hook still exist. The service is withdrawn because alarms is a member and dies with the
    // fixture.
    void TearDown() override
    {
        window.reset();
        WithdrawService<AlarmStatusService>(&alarms);
        SetWarningHook(nullptr);
        TheCopiedManualSettings() = CopiedManualSettings{};
        ResetServices();
    }
    // Stores the unit and the six numbers (AHiD, AHiW, ALoW, ALoD, RangeHI, RangeLO) of a point.
    void Store(qint32 point, const QString &unit, std::array<float, 6> n)
    {
        // The columns carry bearing names but hold limits here: {9, 8, 2, 1, 10, 0} puts 9 in
        // CoefBSF1, 8 in CoefFTF1, 2 in CoefBPFO1, 1 in CoefBPFI1, 10 in CoefFTF2 and 0 in
        // CoefBSF2. A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Point SET BearType1 = ?, CoefBSF1 = ?, CoefFTF1 = ?, CoefBPFO1 = ?, "
                                              "CoefBPFI1 = ?, CoefFTF2 = ?, CoefBSF2 = ? WHERE PointID = ?"),
                               {unit, n[0], n[1], n[2], n[3], n[4], n[5], point}))
            << db.LastError().description.toStdString();
    }
    QVariant Column(qint32 point, const char *column)
    {
        // A column name cannot be bound as a parameter, so it is put into the text of the
        // statement, while the point ID is bound.
        return Value(QStringLiteral("SELECT %1 FROM Point WHERE PointID = ?").arg(QLatin1String(column)), {point});
    }
    // A number as the boxes show it: two decimals, the user's decimal sign.
    static QString Shown(double value)
    {
        // QString::number writes a point in any locale and no group separators, so 1800 becomes
        // "1800.00", or "1800,00" where the decimal sign is a comma.
        return QString::number(value, 'f', 2).replace(QLatin1Char('.'), QLocale().decimalPoint());
    }

    RecordingAlarmStatus alarms;
    std::unique_ptr<frmMESetting> window;
    QStringList warnings;
    // Set by the Beep callback of the dialog, so a test can see the beep without a sound.
    bool beeped = false;
};

TEST_F(ManualSettingsDialog, EachKindShowsItsNumbersInTheUnitOfItsList)
{
    const qint32 pointC = Point(m1, QStringLiteral("C"), 2); // a unit its list does not hold
    // The unit is a plain "C" without the degree sign. The dialog still treats the point as a
    // temperature and labels the boxes °C, but finds no matching entry in its list.
    Store(pointC, QStringLiteral("C"), {80, 0, 0, 0, 100, 0});
    struct
    {
        const char *name;
        qint32 point;
        const char *unit;   // stored
        double dangerHigh;  // shown
        const char *labels; // beside the boxes
        // A pointer to member names the unit list that must be visible for the kind, so one loop
        // can check the three lists.
        QComboBox *frmMESetting::*list;
        // -1 is a real expectation, a list with nothing selected. -2 means that the position is
        // not checked and the text is compared instead.
        int position;
        const char *caption;
    } const cases[] = {
        {"process", pointP, "bar", 9, "bar", &frmMESetting::Combo1, -2, "Process or Manual entry point"},
        {"temperature in \u00B0F", pointT, "\u00B0F", 176, "\u00B0F", &frmMESetting::Combo2, 1, "Temperature measurement"},
        {"temperature in \u00B0C", pointT, "\u00B0C", 80, "\u00B0C", &frmMESetting::Combo2, 0, "Temperature measurement"},
        {"speed in RPM", pointZ, "RPM", 1800, "RPM", &frmMESetting::Combo3, 0, "Speed measurement"},
        {"speed in Hz", pointZ, "Hz", 30, "Hz", &frmMESetting::Combo3, 1, "Speed measurement"},
        {"temperature in C", pointC, "C", 80, "\u00B0C", &frmMESetting::Combo2, -1, "Temperature measurement"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Only the unit changes between the cases of one point; the stored numbers stay. The same
        // 80 shows as 80 × 9 / 5 + 32 = 176 in °F and as 80 in °C, and the same 30 as 30 × 60 =
        // 1800 in RPM and as 30 in Hz.
        ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Point SET BearType1 = ? WHERE PointID = ?"),
                               {QString::fromUtf8(c.unit), c.point}));
        window->ShowSettingsOf(c.point);
        EXPECT_EQ(window->txtAHiD->text(), Shown(c.dangerHigh));
        for (QLabel *label : window->lblUnit)
            EXPECT_EQ(label->text(), QString::fromUtf8(c.labels));
        // Picks the expected list out of this dialog; the other two must be hidden.
        QComboBox *list = (*window).*c.list;
        for (QComboBox *other : {window->Combo1, window->Combo2, window->Combo3})
            EXPECT_EQ(other->isHidden(), other != list);
        // The position of a process unit depends on which units the points of the database hold,
        // so that case compares the text.
        if (c.position >= -1)
            EXPECT_EQ(list->currentIndex(), c.position);
        else
            EXPECT_EQ(list->currentText(), QString::fromUtf8(c.unit));
        EXPECT_EQ(window->windowTitle(), QLatin1String(c.caption));
        // The extra controls follow the kind: the check box belongs to process points, the
        // emissivity to temperature points and the sensor list to speed points.
        const bool process = list == window->Combo1, temperature = list == window->Combo2;
        EXPECT_EQ(window->Check1->isHidden(), !process);
        EXPECT_EQ(window->Text1->isHidden(), !temperature);
        EXPECT_EQ(window->UpDown1->isEnabled(), temperature);
        EXPECT_EQ(window->Combo4->isHidden(), list != window->Combo3);
        // Filling the boxes must not count as an edit. If it did, moving on to the next point
        // would store a row nobody changed.
        EXPECT_FALSE(window->Dirty());
        EXPECT_FALSE(window->cmdOK->isEnabled());
    }
    // The unit list of a process point holds the units of all manual-entry points.
    window->ShowSettingsOf(pointP);
    // Hz is the unit last written to the speed point in the loop above, so finding it here shows
    // that the list is read from the database and across kinds.
    EXPECT_GE(window->Combo1->findText(QStringLiteral("Hz")), 0);
}

TEST_F(ManualSettingsDialog, SavingStoresInStorageUnitsWithoutDrift)
{
    // Danger high 80 °C shows as 176.00 °F; editing another box keeps it at 80.
    window->ShowSettingsOf(pointT);
    // 212 °F is (212 - 32) × 5 / 9 = 100 °C, the value expected in the upper range column below.
    window->txtRangeHI->setText(QStringLiteral("212"));
    EXPECT_TRUE(window->cmdOK->isEnabled());
    window->cmdOK_Click();
    EXPECT_FALSE(window->Dirty());
    // The untouched limit is compared exactly, since it must not pass through its rounded display
    // text. The edited one gets a tolerance because it was converted from °F.
    EXPECT_EQ(Column(pointT, "CoefBSF1").toFloat(), 80.0f);
    EXPECT_NEAR(Column(pointT, "CoefFTF2").toDouble(), 100.0, 1e-4);
    EXPECT_EQ(Column(pointT, "BearType1").toString(), QStringLiteral("\u00B0F"));
    EXPECT_TRUE(alarms.stale);
    EXPECT_TRUE(alarms.band);

    // 3000 RPM is stored as 50 Hz, the sensor as chosen; an emptied box as 0 (not set).
    window->ShowSettingsOf(pointZ);
    window->txtAHiW->setText(QStringLiteral("3000"));
    window->txtAHiD->clear();
    window->Combo4->setCurrentIndex(3);
    // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex, so
    // the test emits it to reach the dialog's handler.
    emit window->Combo4->activated(3);
    window->cmdOK_Click();
    EXPECT_EQ(Column(pointZ, "CoefFTF1").toFloat(), 50.0f);
    EXPECT_EQ(Column(pointZ, "CoefBSF1").toFloat(), 0.0f);
    EXPECT_EQ(Column(pointZ, "Z2ID").toInt(), 3);

    // The process flag and unit of a process point.
    window->ShowSettingsOf(pointP);
    window->Check1->click();
    window->Combo1->setEditText(QStringLiteral("kPa"));
    // The labels follow the unit while it is being typed, before anything is saved.
    EXPECT_EQ(window->lblUnit[5]->text(), QStringLiteral("kPa"));
    window->txtALoD->setText(QStringLiteral("0.5"));
    window->cmdOK_Click();
    EXPECT_EQ(Column(pointP, "BearType1").toString(), QStringLiteral("kPa"));
    EXPECT_EQ(Column(pointP, "FlagByte").toInt(), 1);
    EXPECT_EQ(Column(pointP, "CoefBPFI1").toFloat(), 0.5f);
    // The low warning limit beside the edited low danger limit keeps its 2, so the save does not
    // shift or blank neighbouring columns.
    EXPECT_EQ(Column(pointP, "CoefBPFO1").toFloat(), 2.0f);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('|')).toStdString();
}

TEST_F(ManualSettingsDialog, EmissivityStaysWithinItsRange)
{
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Point SET Z1 = 0.9 WHERE PointID = ?"), {pointT}));
    window->ShowSettingsOf(pointT);
    EXPECT_EQ(window->Text1->text(), Shown(0.9));
    // The up-down control counts in hundredths: an emissivity of 0.9 stands at position 90.
    EXPECT_EQ(window->UpDown1->value(), 90);
    struct
    {
        int position;
        double shown;
    } const cases[] = {{79, 0.80}, {80, 0.80}, {95, 0.95}, {100, 1.00}, {101, 1.00}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.position);
        window->UpDown1->setValue(c.position);
        EXPECT_EQ(window->Text1->text(), Shown(c.shown));
    }
    EXPECT_TRUE(window->Dirty());
    window->cmdOK_Click();
    // The last case left the control at 101, so this also shows that the limited 1.00 is stored
    // and not 1.01.
    EXPECT_FLOAT_EQ(Column(pointT, "Z1").toFloat(), 1.0f);
    // A stored emissivity outside 0.8..1.0 shows as 0.98.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Point SET Z1 = 0 WHERE PointID = ?"), {pointT}));
    // Selecting the point already shown reads its row again, which is how the value written
    // directly to the table reaches the dialog.
    window->ShowSettingsOf(pointT);
    EXPECT_EQ(window->Text1->text(), Shown(0.98));
}

TEST_F(ManualSettingsDialog, ChoosingAUnitShowsTheStoredNumbersAndDropsEdits)
{
    window->ShowSettingsOf(pointT);
    // Two unsaved edits, a limit and the emissivity, that the change of unit must throw away.
    window->txtAHiD->setText(QStringLiteral("50"));
    window->UpDown1->setValue(85);
    window->Combo2->setCurrentIndex(0);
    emit window->Combo2->activated(0);
    // The 80 comes from the row. The typed 50 is neither kept nor converted from °F to °C.
    EXPECT_EQ(window->txtAHiD->text(), Shown(80));
    EXPECT_EQ(window->Text1->text(), Shown(0.98));
    EXPECT_EQ(window->lblUnit[0]->text(), QStringLiteral("\u00B0C"));
    // The boxes are back to the stored state, but the new unit still has to be saved.
    EXPECT_TRUE(window->Dirty());
    window->cmdOK_Click();
    EXPECT_EQ(Column(pointT, "BearType1").toString(), QStringLiteral("\u00B0C"));
    // Changing the unit rewrites BearType1 alone. The number stays exactly 80, as it is held in °C
    // whichever unit is shown.
    EXPECT_EQ(Column(pointT, "CoefBSF1").toFloat(), 80.0f);
}

TEST_F(ManualSettingsDialog, CopyPastesOntoPointsOfTheSameKindOnly)
{
    const qint32 pointT2 = Point(m1, QStringLiteral("T2"), 2);
    Store(pointT2, QStringLiteral("\u00B0C"), {0, 0, 0, 0, 100, 0});
    window->ShowSettingsOf(pointT);
    // This emissivity is not saved before the copy. It turns up in the pasted point as 0.93, so
    // the copy takes what the dialog shows and not what the row holds.
    window->UpDown1->setValue(93);
    window->cmdCopy_Click();
    // Not for the point copied from, nor for other kinds.
    EXPECT_FALSE(window->cmdPaste->isEnabled());
    struct
    {
        qint32 point;
        bool pastes;
    } const cases[] = {{pointP, false}, {pointZ, false}, {pointT2, true}, {pointT, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.point);
        window->ShowSettingsOf(c.point);
        EXPECT_EQ(window->cmdPaste->isEnabled(), c.pastes);
    }

    // Pasted onto a temperature point in °C: the numbers and the unit as copied (°F).
    window->ShowSettingsOf(pointT2);
    window->cmdPaste_Click();
    // Pasted numbers are written without padding, "176", where a loaded one would read "176.00".
    EXPECT_EQ(window->txtAHiD->text(), QStringLiteral("176"));
    EXPECT_EQ(window->Combo2->currentIndex(), 1);
    EXPECT_EQ(window->lblUnit[0]->text(), QStringLiteral("\u00B0F"));
    EXPECT_TRUE(window->Dirty());
    window->cmdOK_Click();
    // The pasted 176 °F goes back to 80 °C on saving, and the upper range of 120 °C makes the same
    // trip as 248 °F. Both pass through a conversion, hence the tolerance.
    EXPECT_NEAR(Column(pointT2, "CoefBSF1").toDouble(), 80.0, 1e-4);
    EXPECT_NEAR(Column(pointT2, "CoefFTF2").toDouble(), 120.0, 1e-4);
    EXPECT_EQ(Column(pointT2, "BearType1").toString(), QStringLiteral("\u00B0F"));
    EXPECT_NEAR(Column(pointT2, "Z1").toDouble(), 0.93, 1e-6);

    // A speed copy carries its sensor.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Point SET Z2ID = 2 WHERE PointID = ?"), {pointZ}));
    const qint32 pointZ2 = Point(m1, QStringLiteral("Z2"), 3);
    Store(pointZ2, QStringLiteral("Hz"), {0, 0, 0, 0, 100, 0});
    window->ShowSettingsOf(pointZ);
    window->cmdCopy_Click();
    window->ShowSettingsOf(pointZ2);
    window->cmdPaste_Click();
    window->cmdOK_Click();
    EXPECT_EQ(Column(pointZ2, "Z2ID").toInt(), 2);
    // The target was in Hz and takes over RPM with the paste. Its limit still ends up as 30 in the
    // table, since 1800 RPM is 30 Hz.
    EXPECT_EQ(Column(pointZ2, "BearType1").toString(), QStringLiteral("RPM"));
    EXPECT_NEAR(Column(pointZ2, "CoefBSF1").toDouble(), 30.0, 1e-4);
}

TEST_F(ManualSettingsDialog, SwitchingPointsStoresEditsAndReselectingDropsThem)
{
    window->ShowSettingsOf(pointP);
    window->txtAHiD->setText(QStringLiteral("7"));
    window->ShowSettingsOf(pointZ); // stored without asking
    EXPECT_EQ(Column(pointP, "CoefBSF1").toFloat(), 7.0f);
    EXPECT_EQ(window->PointID(), pointZ);

    window->txtAHiD->setText(QStringLiteral("600"));
    window->ShowSettingsOf(pointZ); // the same point: reloaded
    // The typed 600 would have been stored as 10 Hz. Instead the 30 Hz of the row shows again as
    // 1800, and the column is unchanged.
    EXPECT_EQ(window->txtAHiD->text(), Shown(1800));
    EXPECT_FALSE(window->Dirty());
    EXPECT_EQ(Column(pointZ, "CoefBSF1").toFloat(), 30.0f);

    // Exit drops the edits.
    window->txtAHiD->setText(QStringLiteral("600"));
    // The fixture owns the dialog through a unique_ptr. If closing deleted it as well, TearDown
    // would delete it a second time.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->cmdCancel_Click();
    EXPECT_EQ(Column(pointZ, "CoefBSF1").toFloat(), 30.0f);
}

TEST_F(ManualSettingsDialog, TheProcessUnitIsNeverBlankNorLongerThanItsColumn)
{
    window->ShowSettingsOf(pointP);
    window->show();
    window->Combo1->setFocus();
    // With the old unit selected, the first typed key replaces it, so the result consists of typed
    // letters alone.
    window->Combo1->lineEdit()->selectAll();
    // More keys than the column can take are typed. The box stops accepting them at
    // ManualUnitLength, and what it shows is what gets stored.
    QTest::keyClicks(window->Combo1->lineEdit(), QString(30, QLatin1Char('u')));
    EXPECT_EQ(window->Combo1->currentText(), QString(ManualUnitLength, QLatin1Char('u')));
    window->cmdOK_Click();
    EXPECT_EQ(Column(pointP, "BearType1").toString(), QString(ManualUnitLength, QLatin1Char('u')));

    window->Combo1->setEditText(QStringLiteral(" "));
    // The handler is called directly, so the check does not depend on the focus really moving. A
    // single blank becomes two blanks, with a beep.
    window->Combo1_LostFocus();
    EXPECT_EQ(window->Combo1->currentText(), QStringLiteral("  "));
    EXPECT_TRUE(beeped);
}

TEST_F(ManualSettingsDialog, APointWithoutRowShowsTheDefaultsAndStoresNothing)
{
    window->ShowSettingsOf(pointP);
    // No point has this ID. The dialog must fall back to its defaults, limits of 0, a range of 0
    // to 100 and °C, and not keep the numbers of the process point shown just before.
    window->ShowSettingsOf(999999);
    EXPECT_EQ(window->txtAHiD->text(), QStringLiteral("0"));
    EXPECT_EQ(window->txtRangeHI->text(), QStringLiteral("100"));
    EXPECT_EQ(window->txtRangeLO->text(), QStringLiteral("0"));
    EXPECT_EQ(window->Combo1->currentText(), QStringLiteral("\u00B0C"));
    window->txtAHiD->setText(QStringLiteral("5"));
    window->cmdOK_Click();
    // The dialog counts as saved and the alarm status is marked stale although the update met no
    // row. The single warning is what the user gets to see.
    EXPECT_FALSE(window->Dirty());
    EXPECT_TRUE(alarms.stale);
    // Counting over the whole table also shows that the 5 did not land on the point shown before.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Point WHERE CoefBSF1 = 5")), 0);
    EXPECT_EQ(warnings.size(), 1);
}

// ---------------------------------------------------------------- the hosts

class ManualSettingsHosts : public ManualSettingsDialog
{
protected:
    // The base fixture still builds its own dialog on db. The hosts do not use that one: they ask
    // the panel service for the shared dialog.
    void SetUp() override
    {
        ManualSettingsDialog::SetUp();
        ProgramSettings.DefaultInstrument = 0;
        CurrentFilter = CurrentFilterRecord{};
        TreeDateFilter = TreeDateFilterState{};
        ProvideManualSettingPanel();
        // The hosts' one dialog works on the current database.
        ASSERT_TRUE(CurrentDatabase.Connection->OpenSqlite(path));
    }
    void TearDown() override
    {
        // deleteLater takes effect only when the event is delivered, and no event loop runs here,
        // so windows closed by the test are deleted now. A dialog still open is deleted next,
        // before its connection closes; the QPointer is null if it has already gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete shared.data();
        CurrentDatabase.Connection->Close();
        ManualSettingsDialog::TearDown();
    }
    // The one dialog of the program, when it is open.
    frmMESetting *Shared()
    {
        // Asking with false returns the dialog only if it exists, so looking for it never opens
        // one. The pointer found is kept for TearDown.
        SettingsPanels *panels = TheService<SettingsPanels>(ServiceKey(SettingsPanelKind::ManualEntry));
        auto *dialog = panels ? qobject_cast<frmMESetting *>(panels->SettingsPanel(false)) : nullptr;
        if (dialog)
            shared = dialog;
        return dialog;
    }
    // A QPointer because the dialog may be deleted by its host during the test; it then turns null
    // by itself.
    QPointer<frmMESetting> shared;
};

TEST_F(ManualSettingsHosts, TheHierarchyEditorOpensItAndItFollowsTheTree)
{
    frmDatabaseEdit editor(&db);
    // Answers yes to the editor's questions, so no message box waits for a user.
    editor.AskYesNo = [](const QString &, const QString &, frmDatabaseEdit::QuestionIcon, bool) { return true; };
    editor.show();
    ASSERT_TRUE(editor.SelectNode(QStringLiteral("I%1").arg(plantA)));
    ASSERT_TRUE(editor.SelectNode(QStringLiteral("M%1").arg(m1)));
    ASSERT_TRUE(editor.SelectNode(QStringLiteral("H%1").arg(pointP)));
    EXPECT_TRUE(editor.cmdSpeedAlarm->isEnabled());
    // Selecting a point only enables the button. The dialog must not exist until the button is
    // used.
    EXPECT_EQ(Shared(), nullptr);
    editor.cmdSpeedAlarm_Click();
    frmMESetting *dialog = Shared();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->PointID(), pointP);
    EXPECT_EQ(dialog->lblStatus->text(), QStringLiteral("A\\M1\\P"));
    // No minimise or maximise button, and a size the user cannot change.
    EXPECT_FALSE(dialog->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes are what fix the size of a Qt window.
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());

    // Another point selected: the edits go to the first, the dialog shows the second.
    dialog->txtAHiW->setText(QStringLiteral("4"));
    // Selecting a node in the editor passes the new point to the open dialog, which first stores
    // the 4 typed for the old one.
    ASSERT_TRUE(editor.SelectNode(QStringLiteral("T%1").arg(pointT)));
    EXPECT_EQ(Column(pointP, "CoefFTF1").toFloat(), 4.0f);
    EXPECT_EQ(dialog->PointID(), pointT);
    EXPECT_EQ(dialog->lblStatus->text(), QStringLiteral("A\\M1\\T"));

    // Closing the editor closes it.
    QPointer<frmMESetting> open(dialog);
    editor.close();
    EXPECT_TRUE(open.isNull() || IsUnloaded(open));
}

// A click on the information picture or on the emissivity warning of a
// temperature point opens the help page on the point settings; a click that
// is released off them opens nothing.
TEST_F(ManualSettingsHosts, TheEmissivityPictureAndWarningOpenTheHelpPage)
{
    // Records the files it is asked to open, so that no program is started on the desktop.
    class Browser : public DesktopOpener
    {
    public:
        bool OpenFile(const QString &path) override
        {
            opened << path;
            return true;
        }
        QStringList opened;
    } browser;
    // Sets up the program folder the help page is looked up in. The page is checked below, so a
    // missing file fails there and not as a click without effect.
    ASSERT_TRUE(SeedProgramFolder());
    ProvideService<DesktopOpener>(&browser);
    frmDatabaseEdit editor(&db);
    editor.AskYesNo = [](const QString &, const QString &, frmDatabaseEdit::QuestionIcon, bool) { return true; };
    editor.show();
    ASSERT_TRUE(editor.SelectNode(QStringLiteral("I%1").arg(plantA)));
    ASSERT_TRUE(editor.SelectNode(QStringLiteral("M%1").arg(m1)));
    ASSERT_TRUE(editor.SelectNode(QStringLiteral("T%1").arg(pointT)));
    editor.cmdSpeedAlarm_Click();
    frmMESetting *dialog = Shared();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    // The picture and the warning must be visible for this kind of point before the clicks on them
    // mean anything.
    ASSERT_TRUE(dialog->Image1->isVisible());
    ASSERT_TRUE(dialog->lbl_Emys_Info->isVisible());
    const QString page = HelpPageFile(QStringLiteral("ManualEntry.html"));
    ASSERT_TRUE(QFileInfo::exists(page));

    QTest::mouseClick(dialog->Image1, Qt::LeftButton, {}, dialog->Image1->rect().center());
    EXPECT_EQ(browser.opened, QStringList{page});
    QTest::mouseClick(dialog->lbl_Emys_Info, Qt::LeftButton, {}, dialog->lbl_Emys_Info->rect().center());
    EXPECT_EQ(browser.opened, (QStringList{page, page}));
    // Pressed on the warning, released beside it.
    QTest::mousePress(dialog->lbl_Emys_Info, Qt::LeftButton, {}, dialog->lbl_Emys_Info->rect().center());
    // The release lands 5 pixels to the right of the label at half its height. The list keeps its
    // two entries, so the page opens on a release inside the label and not on the press.
    QTest::mouseRelease(dialog->lbl_Emys_Info, Qt::LeftButton, {},
                        QPoint(dialog->lbl_Emys_Info->width() + 5, dialog->lbl_Emys_Info->height() / 2));
    EXPECT_EQ(browser.opened.size(), 2);
    EXPECT_TRUE(warnings.isEmpty());
    // The recorder is local to this test, so the service must not keep pointing to it.
    WithdrawService<DesktopOpener>(&browser);
}

TEST_F(ManualSettingsHosts, ADoubleClickInTheRouteEditorOpensIt)
{
    AddM1(weekly);
    frmRouteEdit editor(2, nullptr, &db);
    editor.setRouteID(weekly);
    editor.UpdateRoute();
    // The point nodes (a direction of the triaxial point is named "Z" too).
    auto node = [&editor](const QString &text) {
        for (QTreeWidgetItemIterator it(editor.tvRoute); *it; ++it)
            if ((*it)->text(0) == text && !TreeNodeKeyOf(*it).startsWith(QLatin1Char('D')))
                return *it;
        // The cast gives both return statements the same type, which the deduced return type of
        // the lambda needs.
        return static_cast<QTreeWidgetItem *>(nullptr);
    };
    ASSERT_NE(node(QStringLiteral("Z")), nullptr);
    // Shown before by the hierarchy editor, with a path.
    ProvideManualSettingPanel();
    // Asking with true creates the dialog if there is none. It is noted in shared at once, so
    // TearDown deletes it even if a later ASSERT ends the test.
    auto *before = qobject_cast<frmMESetting *>(
        TheService<SettingsPanels>(ServiceKey(SettingsPanelKind::ManualEntry))->SettingsPanel(true));
    shared = before;
    // A path is set beforehand so that the empty label checked below proves the route editor
    // cleared it. ShowSettingsOf fills the dialog but does not show it.
    before->SetPathText(QStringLiteral("A\\M1\\P"));
    before->ShowSettingsOf(pointP);
    editor.tvRoute->setCurrentItem(node(QStringLiteral("Z")));
    // Changing the current item is followed by a direct call of the click handler, which stands
    // for the user's click.
    editor.tvRoute_NodeClick();
    EXPECT_FALSE(before->isVisible()); // a click alone opens nothing
    editor.tvRoute_DblClick();
    frmMESetting *dialog = Shared();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->lblStatus->text().isEmpty()); // the route editor gives no path
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->PointID(), pointZ);
    EXPECT_EQ(dialog->Combo3->currentText(), QStringLiteral("RPM"));
    // A click on another manual-entry point while it is shown switches it.
    editor.tvRoute->setCurrentItem(node(QStringLiteral("P")));
    // The same click as before, but now the dialog is visible, so it moves from the speed point to
    // the process point.
    editor.tvRoute_NodeClick();
    EXPECT_EQ(dialog->PointID(), pointP);
}
