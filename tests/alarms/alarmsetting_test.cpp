/*
 * Runs the alarm settings dialog against a test database and compares its boxes with the Direction
 * rows it reads and writes. The AlarmSetting fixture builds one plant, machine, point and
 * direction, and replaces the status service, the warning box and the yes/no question with
 * recorders that the tests inspect. A typical test opens the dialog on a direction, types into
 * boxes, presses OK and reads the columns back. Levels are stored in metric units and converted
 * for display, so several tests switch the unit system before opening the dialog. The last test
 * also drives the modal bearing gauge.
 */
#include "alarmfixture.h"

#include "alarms/alarmstatus.h"
#include "alarms/bearinggauge.h"
#include "alarms/ui/frmAlarmSetting.h"
#include "alarms/ui/frmBearing.h"
#include "common/capabilities.h"
#include "common/ui/warning.h"
#include "common/ui/windowregistry.h"
#include "common/usersettings.h"
#include "database/hierarchyrecords.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <memory>

namespace {

// Marks the test database's states stale and counts the marks and refreshes.
class StaleCounter : public AlarmStatusService
{
public:
    explicit StaleCounter(DbConnection &db) : m_db(db) {}
    // The leading :: picks the free function instead of this override. The real record is written
    // too, so StoredStale can check the database as well as the count.
    bool MarkAlarmStatusStale() override
    {
        ++marks;
        return ::MarkAlarmStatusStale(m_db);
    }
    void RefreshAlarmStatusBand() override { ++refreshes; }
    int marks = 0, refreshes = 0;

private:
    DbConnection &m_db;
};

// The hierarchy editor as the dialog sees it.
class EditorList : public QWidget, public SettingsPanelHost
{
public:
    // Registering the window is what lets the dialog find it; the tests see the result in refills.
    EditorList() { RegisterOpenWindow(this); }
    void RefreshItemList() override { ++refills; }
    int refills = 0;
};

// Settings, services and hooks are global state, so SetUp puts them in a known condition for each
// test and TearDown takes back what points into the fixture.
class AlarmSetting : public AlarmDb
{
protected:
    void SetUp() override
    {
        // Has to come first, since the rows added below need the open database.
        AlarmDb::SetUp();
        plant = AddPlant(QStringLiteral("Works"));
        machine = AddMachine(plant);
        point = AddPoint(machine);
        ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Point SET Name = 'Motor' WHERE PointID = ?"), {point}));
        direction = AddDirection(point);
        // The copied settings outlive a dialog and therefore a test. With both overall levels
        // marked as not set, Paste starts disabled no matter which test ran before.
        CopiedDirectionSettings = DirectionSettingsRecord();
        CopiedDirectionSettings.Levels.OverallW = CopiedDirectionSettings.Levels.OverallD = AlarmLevelNotSet;
        ProvideService<AlarmStatusService>(&stale);
        SetWarningHook([this](const QString &text) { warnings << text; });
        SetUnits(UnitSystem::Metric);
    }
    void TearDown() override
    {
        // The dialog goes first, while the service and the warning hook it may use are still in
        // place. Both of those point into the fixture and must be withdrawn before it is
        // destroyed.
        dialog.reset();
        WithdrawService<AlarmStatusService>(&stale);
        SetWarningHook(nullptr);
    }
    static void SetUnits(UnitSystem units) { UserSettings::Instance().Set(UserKey::DisplayUnits, units); }

    // Replaces the dialog of an earlier call, so a reference returned before is no longer valid.
    // Units must be set beforehand, because the boxes are filled here.
    frmAlarmSetting &Open(qint32 key)
    {
        dialog = std::make_unique<frmAlarmSetting>(&db);
        // The unique_ptr owns the dialog. If closing deleted it as well, it would be freed twice,
        // and tests could not look at it after close().
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        // The member is read when the question is asked, so a test can change its answer while the
        // dialog is open.
        dialog->AskYesNo = [this](const QString &, bool) { return answer; };
        dialog->ShowSettingsOf(key);
        return *dialog;
    }
    QStringList Boxes() const
    {
        QStringList texts;
        // The order is warning then danger, for the overall level, the g level and the envelope
        // level. The joined strings in the tests rely on it.
        for (QLineEdit *e : {dialog->txtWarning, dialog->txtDanger, dialog->txtWarningG, dialog->txtDangerG,
                             dialog->txtW_EN, dialog->txtD_EN})
            texts << e->text();
        return texts;
    }
    // Gives -1 when the query fails, finds no row or finds NULL, a value none of the tests expect.
    // The column name is pasted into the text because a placeholder can bind only values.
    double Column(qint32 key, const char *column)
    {
        auto v = db.SelectValue(QStringLiteral("SELECT %1 FROM Direction WHERE DirectionID = ?").arg(QLatin1String(column)),
                                {key});
        return v && !v->isNull() ? v->toDouble() : -1;
    }
    bool StoredStale()
    {
        // A record that cannot be read counts as not stale, so a true result proves that the
        // record exists and is marked.
        const auto record = ReadAlarmStatus(db);
        return record && record->FlagMustUpdate;
    }
    void RefuseWritesTo(qint32 key)
    {
        // The trigger aborts an update of this one row and leaves other directions writable, which
        // allows a failure in the middle of a machine-wide store. The key is pasted in because
        // SQLite accepts no bound parameters inside a trigger.
        ASSERT_TRUE(db.Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Direction WHEN OLD.DirectionID = %1 "
                                              "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                   .arg(key)));
    }

    qint32 plant = 0, machine = 0, point = 0, direction = 0;
    // Holds a reference to db, which belongs to the base class and is therefore constructed
    // earlier and destroyed later.
    StaleCounter stale{db};
    QStringList warnings;
    bool answer = true;
    std::unique_ptr<frmAlarmSetting> dialog;
};

TEST_F(AlarmSetting, LoadsCaptionsListsAndLevelsAndStoresAnEditedLevel)
{
    EditorList editor;
    frmAlarmSetting &d = Open(direction);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Alarm settings"));
    EXPECT_EQ(d.lblPath->text(), QStringLiteral("Works\\M\\Motor\\H"));
    // These are the levels AddDirection uses when none are given; metric values show two decimals.
    EXPECT_EQ(Boxes().join(QLatin1Char(' ')), QStringLiteral("4.50 7.10 3.00 6.00 0.50 1.00"));
    EXPECT_EQ(d.Combo1->count(), 3);
    EXPECT_EQ(d.Combo1->currentText(), QStringLiteral("mm/s"));
    EXPECT_EQ(d.Combo2->currentText(), QStringLiteral("RMS"));
    EXPECT_EQ(d.Label3[2]->text(), QStringLiteral("mm/s RMS"));
    EXPECT_EQ(d.Label3[0]->text(), QStringLiteral("g"));
    EXPECT_FALSE(d.cmdOK->isEnabled());
    EXPECT_FALSE(d.cmdPaste->isEnabled()); // nothing copied since the start

    d.txtWarning->setText(QStringLiteral("2.8"));
    EXPECT_TRUE(d.cmdOK->isEnabled());
    // The list position is stored as 50 plus the index, so the third entry, PP, ends up as 52 in
    // AlarmAverage.
    d.Combo2->setCurrentIndex(2);
    EXPECT_EQ(d.Label3[3]->text(), QStringLiteral("mm/s PP"));
    d.cmdOK->click();
    EXPECT_FALSE(d.cmdOK->isEnabled());
    // The expected value is a float literal and the column is read as a double, so both sides are
    // compared as floats.
    EXPECT_FLOAT_EQ(float(Column(direction, "OverallW")), 2.8f);
    EXPECT_FLOAT_EQ(float(Column(direction, "OverallD")), 7.1f);
    EXPECT_EQ(Column(direction, "AlarmAverage"), 52);
    EXPECT_EQ(Column(direction, "AlarmUnit"), 1);
    EXPECT_TRUE(StoredStale());
    EXPECT_EQ(stale.marks, 1);
    EXPECT_EQ(stale.refreshes, 1);
    EXPECT_EQ(editor.refills, 1);
    // Nothing pending: OK stores nothing and marks nothing.
    d.cmdOK_Click();
    EXPECT_EQ(stale.marks, 1);
}

TEST_F(AlarmSetting, ImperialUnitsConvertVelocityAndDisplacementOnlyAndNeverDrift)
{
    SetUnits(UnitSystem::Imperial);
    struct Case
    {
        int unit;
        // The stored value is metric and the shown one is divided by 25.4 for velocity and
        // displacement: 254 um shows as 10 mils, and 2 typed mils are written as 50.8 um.
        float stored;
        const char *shown;
        const char *typed;
        float written;
        const char *unitText;
    } cases[] = {
        {1, 25.4f, "1.0000", "1", 25.4f, "inch/s RMS"},
        {2, 254.0f, "10.0000", "2", 50.8f, "mils RMS"},
        {3, 2.5f, "2.5000", "1", 1.0f, "g RMS"}, // g is g in both systems
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.unit);
        const qint32 key = AddDirection(point, c.stored, 9999, 3, 6, 0.5f, 1, c.unit, 50);
        frmAlarmSetting &d = Open(key);
        EXPECT_EQ(d.txtWarning->text(), QLatin1String(c.shown));
        // 9999 marks a level that is not set. Converted like the others it would show as about
        // 393.66 and come back as an ordinary level.
        EXPECT_EQ(d.txtDanger->text(), QStringLiteral("9999.0000")); // not set stays not set
        EXPECT_EQ(d.txtWarningG->text(), QStringLiteral("3.00"));
        EXPECT_EQ(d.Label3[2]->text(), QLatin1String(c.unitText));
        d.txtWarning->setText(QLatin1String(c.typed));
        d.txtW_EN->setText(QStringLiteral("0.7"));
        d.cmdOK_Click();
        EXPECT_FLOAT_EQ(float(Column(key, "OverallW")), c.written);
        EXPECT_EQ(Column(key, "OverallD"), 9999);
        EXPECT_FLOAT_EQ(float(Column(key, "NarrowAL1")), 0.7f); // envelope levels never convert
    }

    // 2.8 mm/s shows as 0.1102 inch/s; storing another box leaves it exact.
    const qint32 key = AddDirection(point, 2.8f, 7.1f);
    frmAlarmSetting &d = Open(key);
    EXPECT_EQ(d.txtWarning->text(), QStringLiteral("0.1102"));
    d.txtDanger->setText(QStringLiteral("0.3"));
    d.cmdOK_Click();
    // A second store through yet another box; a rounding error made on each store would show up by
    // now.
    d.txtDangerG->setText(QStringLiteral("5"));
    d.cmdOK_Click();
    // Compared exactly on purpose, since a tolerance could hide the drift this test looks for. The
    // edited danger level did go through the conversion, 0.3 * 25.4 = 7.62.
    EXPECT_EQ(float(Column(key, "OverallW")), 2.8f);
    EXPECT_FLOAT_EQ(float(Column(key, "OverallD")), 7.62f);
}

TEST_F(AlarmSetting, UnitAndDetectionDefaultsAndValuesOutsideTheLists)
{
    // The two trailing zeros leave unit and detection unset. The dialog shows mm/s and RMS for
    // them, and the next store writes those as 1 and 50.
    const qint32 defaults = AddDirection(point, 4.5f, 7.1f, 3, 6, 0.5f, 1, 0, 0);
    frmAlarmSetting &d = Open(defaults);
    EXPECT_EQ(d.Combo1->currentIndex(), 1);
    EXPECT_EQ(d.Combo2->currentIndex(), 0);
    d.txtWarningG->setText(QStringLiteral("2"));
    d.cmdOK_Click();
    EXPECT_EQ(Column(defaults, "AlarmUnit"), 1);
    EXPECT_EQ(Column(defaults, "AlarmAverage"), 50);

    // 7 and 9 are in neither list, so nothing is selected. A store of another box must then write
    // the old numbers back and not the defaults.
    const qint32 odd = AddDirection(point, 4.5f, 7.1f, 3, 6, 0.5f, 1, 7, 9);
    Open(odd);
    EXPECT_EQ(dialog->Combo1->currentIndex(), -1);
    EXPECT_EQ(dialog->Combo2->currentIndex(), -1);
    dialog->txtWarningG->setText(QStringLiteral("2"));
    dialog->cmdOK_Click();
    EXPECT_EQ(Column(odd, "AlarmUnit"), 7);
    EXPECT_EQ(Column(odd, "AlarmAverage"), 9);
}

TEST_F(AlarmSetting, BoxesWithoutANumberKeepTheirLevelAndEmptyColumnsReadAsNotSet)
{
    // Empty columns appear as 0.00, unlike a level of 9999, which keeps its own number.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Direction SET NarrowAL1 = NULL, OverallDg = NULL WHERE DirectionID = ?"),
                           {direction}));
    frmAlarmSetting &d = Open(direction);
    EXPECT_EQ(d.txtW_EN->text(), QStringLiteral("0.00"));
    EXPECT_EQ(d.txtDangerG->text(), QStringLiteral("0.00"));
    EXPECT_EQ(d.txtWarning->text(), QStringLiteral("4.50"));

    for (const char *bad : {"abc", "", "1..5"}) {
        SCOPED_TRACE(bad);
        d.txtWarning->setText(QLatin1String(bad));
        // A good entry goes along with the bad one, so the store really runs and the bad box is
        // shown to be skipped on its own.
        d.txtDanger->setText(QStringLiteral("8"));
        d.cmdOK_Click();
        EXPECT_FLOAT_EQ(float(Column(direction, "OverallW")), 4.5f);
        EXPECT_FLOAT_EQ(float(Column(direction, "OverallD")), 8.0f);
    }
    // "1,5" is no number where "," groups thousands: the level stays.
    if (QLocale::system().groupSeparator() == QStringLiteral(",")) {
        d.txtWarning->setText(QStringLiteral("1,5"));
        d.cmdOK_Click();
        EXPECT_FLOAT_EQ(float(Column(direction, "OverallW")), 4.5f);
    }
}

TEST_F(AlarmSetting, CopyInImperialUnitsPastesMetricValues)
{
    SetUnits(UnitSystem::Imperial);
    const qint32 source = AddDirection(point, 25.4f, 50.8f, 1, 2, 0.3f, 0.6f, 2, 51);
    const qint32 target = AddDirection(point);
    // The dialog shows 25.4 um as 1 mil here, yet the copy must hold 25.4. Copying the shown text
    // would paste a wrong level once the units change.
    Open(source).cmdCopy_Click();
    EXPECT_TRUE(dialog->cmdPaste->isEnabled());
    // Copying is no edit and leaves nothing for OK to store.
    EXPECT_FALSE(dialog->Changed());
    EXPECT_FLOAT_EQ(CopiedDirectionSettings.Levels.OverallW, 25.4f);

    // Switched before the target opens, so source and target dialogs use different units.
    SetUnits(UnitSystem::Metric);
    frmAlarmSetting &d = Open(target);
    EXPECT_TRUE(d.cmdPaste->isEnabled());
    d.cmdPaste_Click();
    EXPECT_EQ(Boxes().join(QLatin1Char(' ')), QStringLiteral("25.40 50.80 1.00 2.00 0.30 0.60"));
    EXPECT_EQ(d.Combo1->currentText(), QStringLiteral("um"));
    EXPECT_EQ(d.Combo2->currentText(), QStringLiteral("Peak"));
    EXPECT_TRUE(d.cmdOK->isEnabled());
    EXPECT_FLOAT_EQ(float(Column(target, "OverallW")), 4.5f); // nothing stored before OK
    d.cmdOK_Click();
    EXPECT_FLOAT_EQ(float(Column(target, "OverallW")), 25.4f);
    EXPECT_FLOAT_EQ(float(Column(target, "OverallD")), 50.8f);
    EXPECT_EQ(Column(target, "AlarmUnit"), 2);
    EXPECT_EQ(Column(target, "AlarmAverage"), 51);
}

TEST_F(AlarmSetting, NodeClicksStorePendingEntriesForAnotherDirectionAndDropThemForTheSame)
{
    const qint32 other = AddDirection(point, 1, 2);
    frmAlarmSetting &d = Open(direction);
    d.txtWarning->setText(QStringLiteral("3.3"));
    // Moving to another direction stores the pending 3.3 in the one being left before the new
    // levels are loaded.
    d.ShowSettingsOf(other);
    EXPECT_EQ(d.DirectionID(), other);
    EXPECT_FLOAT_EQ(float(Column(direction, "OverallW")), 3.3f);
    EXPECT_EQ(d.txtWarning->text(), QStringLiteral("1.00"));

    // The direction already shown, clicked again: the stored levels come back.
    d.txtWarning->setText(QStringLiteral("1.5"));
    d.ShowSettingsOf(other);
    EXPECT_FLOAT_EQ(float(Column(other, "OverallW")), 1.0f);
    EXPECT_EQ(d.txtWarning->text(), QStringLiteral("1.00"));
    EXPECT_FALSE(d.Changed());
    // Still 1, from the store on leaving the first direction; dropping an entry marks nothing.
    EXPECT_EQ(stale.marks, 1);

    // The DirectionID property itself: the same value does nothing.
    d.txtWarning->setText(QStringLiteral("9"));
    // ShowSettingsOf with the same key reloads and drops the entries, while this setter returns
    // without touching them. The pending 9 is therefore still there for close() to store.
    d.setDirectionID(other);
    EXPECT_TRUE(d.Changed());
    // Closing stores what is pending.
    EXPECT_TRUE(d.close());
    EXPECT_FLOAT_EQ(float(Column(other, "OverallW")), 9.0f);
}

TEST_F(AlarmSetting, AFailedStoreKeepsTheEntriesPendingAndNamesTheDirection)
{
    const qint32 other = AddDirection(point, 1, 2);
    RefuseWritesTo(direction);
    frmAlarmSetting &d = Open(direction);
    d.txtWarning->setText(QStringLiteral("3.3"));
    d.cmdOK_Click();
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.at(0).contains(QStringLiteral("Works\\M\\Motor\\H")));
    EXPECT_TRUE(d.Changed());
    EXPECT_TRUE(d.cmdOK->isEnabled());
    // The states are marked stale only after a successful write, so a refused one leaves the
    // service alone.
    EXPECT_EQ(stale.marks, 0);

    // Another node: the window stays on the direction whose entries are pending.
    d.ShowSettingsOf(other);
    // Leaving would lose the 3.3 that could not be stored, so the switch itself is called off.
    EXPECT_EQ(d.DirectionID(), direction);
    EXPECT_EQ(d.txtWarning->text(), QStringLiteral("3.3"));

    // Closing asks; No keeps the window open.
    answer = false;
    // close() returns false when the dialog refuses the close event. Answering Yes afterwards
    // gives the entry up, and the column still holds 4.5.
    EXPECT_FALSE(d.close());
    answer = true;
    EXPECT_TRUE(d.close());
    EXPECT_FLOAT_EQ(float(Column(direction, "OverallW")), 4.5f);
}

TEST_F(AlarmSetting, ADirectionThatNoLongerExistsIsReportedAndNothingIsWritten)
{
    frmAlarmSetting &d = Open(direction);
    // Deleted behind the open dialog, so the store finds no row to update.
    ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM Direction WHERE DirectionID = ?"), {direction}));
    d.txtWarning->setText(QStringLiteral("3"));
    d.cmdOK_Click();
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.at(0).contains(QStringLiteral("no longer")));
    // With the row gone there is nowhere left to store the entry, so it is dropped and does not
    // block the next node.
    EXPECT_FALSE(d.Changed());
    d.ShowSettingsOf(direction + 100);
    EXPECT_EQ(d.DirectionID(), direction + 100);
}

TEST_F(AlarmSetting, ApplyToTheWholeMachineWritesEveryDirectionInOneStep)
{
    // One more direction on the same point, one on a second point of the machine and one on
    // another machine. The first two must change and the last must not.
    const qint32 secondPoint = AddPoint(machine);
    const qint32 v = AddDirection(point, 1, 2, 0.1f, 0.2f, 0.1f, 0.2f, 2, 51);
    const qint32 far = AddDirection(secondPoint, 1, 2, 0.1f, 0.2f, 0.1f, 0.2f, 3, 52);
    const qint32 otherMachine = AddDirection(AddPoint(AddMachine(plant)), 1, 2);

    frmAlarmSetting &d = Open(direction);
    answer = false;
    d.Command3_Click();
    EXPECT_EQ(Column(v, "AlarmUnit"), 2);
    EXPECT_EQ(stale.marks, 0);

    answer = true;
    // Left pending on purpose: the machine-wide store takes what the boxes show, including entries
    // not yet confirmed with OK, so each direction gets 7.
    d.txtDangerG->setText(QStringLiteral("7"));
    d.Command3_Click();
    for (qint32 key : {direction, v, far}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(Column(key, "AlarmUnit"), 1);
        EXPECT_EQ(Column(key, "AlarmAverage"), 50);
        EXPECT_FLOAT_EQ(float(Column(key, "OverallW")), 4.5f);
        EXPECT_FLOAT_EQ(float(Column(key, "OverallD")), 7.1f);
        EXPECT_FLOAT_EQ(float(Column(key, "OverallWg")), 3.0f);
        EXPECT_FLOAT_EQ(float(Column(key, "OverallDg")), 7.0f);
        EXPECT_FLOAT_EQ(float(Column(key, "NarrowAL1")), 0.5f);
        EXPECT_FLOAT_EQ(float(Column(key, "NarrowAL2")), 1.0f);
    }
    EXPECT_FLOAT_EQ(float(Column(otherMachine, "OverallW")), 1.0f);
    // One mark for the whole machine, not one for each direction.
    EXPECT_EQ(stale.marks, 1);
    EXPECT_TRUE(StoredStale());
    EXPECT_FALSE(d.Changed());

    // One refused write leaves every direction as it was.
    RefuseWritesTo(far);
    d.txtWarning->setText(QStringLiteral("2"));
    d.Command3_Click();
    // These rows would accept the write, so their old levels show that the whole step is undone
    // when one direction fails.
    EXPECT_FLOAT_EQ(float(Column(direction, "OverallW")), 4.5f);
    EXPECT_FLOAT_EQ(float(Column(v, "OverallW")), 4.5f);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(d.Changed());
    EXPECT_EQ(stale.marks, 1);
}

// Sends one mouse event to the gauge at a point of its plot.
void Mouse(frmBearing &g, QEvent::Type type, QPointF plotPoint, Qt::MouseButtons buttons)
{
    // Callers give plot coordinates, and the gauge expects widget coordinates. Qt reports no
    // triggering button for a move, so the held button travels in the buttons argument.
    const QPointF at = plotPoint + frmBearing::PlotOrigin();
    QMouseEvent e(type, at, g.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(&g, &e);
}

TEST_F(AlarmSetting, BcValueHandsTheLevelsToAModalGaugeAndTakesThemBack)
{
    // A machine value of 25 with coefficient 1 and reference 0 reaches the gauge as a speed of
    // 1500, that is 25 * 60.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Machine SET ValueRPM = 25 WHERE MachineID = ?"), {machine}));
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Point SET PointSpeedCoef = 1, PointSpeedRef = 0 WHERE PointID = ?"),
                           {point}));
    frmAlarmSetting &d = Open(direction);
    // Both envelope levels are stored as zero, so the gauge has to open with its own starting
    // marks, 0.5 and 1.
    d.txtWarningG->setText(QStringLiteral("0"));
    d.txtDangerG->setText(QStringLiteral("0"));
    d.cmdOK_Click();

    BearingGaugeReading seen;
    double droppedAt = 0;
    // Command2_Click blocks until the gauge closes. The zero timer fires inside the gauge's own
    // event loop, so it must be started before the call, and it has to close the gauge or the test
    // would never go on.
    QTimer::singleShot(0, [&] {
        auto *g = qobject_cast<frmBearing *>(QApplication::activeModalWidget());
        ASSERT_NE(g, nullptr);
        seen = {g->Dang, g->War, g->CurValue, g->SpeedRef};
        // The warning mark dragged up by 20 pixels.
        const double y = g->WarningMark().Y;
        // Press on the mark, move, release: y grows downwards, so 20 pixels less means a higher
        // level.
        Mouse(*g, QEvent::MouseButtonPress, {100, y}, Qt::LeftButton);
        Mouse(*g, QEvent::MouseMove, {100, y - 20}, Qt::LeftButton);
        Mouse(*g, QEvent::MouseButtonRelease, {100, y - 20}, Qt::NoButton);
        droppedAt = g->War;
        // Even a rejected gauge hands its levels back, which is why the boxes are expected to
        // change below.
        g->reject();
    });
    d.Command2_Click();
    EXPECT_EQ(seen.War, 0.5);
    EXPECT_EQ(seen.Dang, 1.0);
    EXPECT_EQ(seen.CurValue, 0);
    EXPECT_FLOAT_EQ(float(seen.SpeedRef), 1500.0f);
    EXPECT_GT(droppedAt, 0.5);
    EXPECT_EQ(d.txtWarningG->text(), GaugeLevelText(droppedAt));
    EXPECT_EQ(d.txtDangerG->text(), QStringLiteral("1.00"));
    EXPECT_TRUE(d.Changed());

    // Danger 2 with warning 3: only the danger level goes and comes back.
    d.txtWarningG->setText(QStringLiteral("3"));
    d.txtDangerG->setText(QStringLiteral("2"));
    QTimer::singleShot(0, [&] {
        auto *g = qobject_cast<frmBearing *>(QApplication::activeModalWidget());
        ASSERT_NE(g, nullptr);
        seen = {g->Dang, g->War, g->CurValue, g->SpeedRef};
        EXPECT_FALSE(g->WarningMark().Visible);
        g->reject();
    });
    d.Command2_Click();
    EXPECT_EQ(seen.Dang, 2.0);
    EXPECT_EQ(seen.War, 0.0);
    // The warning box keeps the typed "3" without decimals, which proves it was not rewritten; the
    // danger box came back from the gauge as "2.00".
    EXPECT_EQ(d.txtWarningG->text(), QStringLiteral("3"));
    EXPECT_EQ(d.txtDangerG->text(), QStringLiteral("2.00"));
}

} // namespace
