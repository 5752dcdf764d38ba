/*
 * Checks the toolbar band that shows whether the stored alarm states are up to date, together with
 * the roll-up that refreshes them. The fixture puts one measured direction under a plant, opens
 * the same file as the current database and installs a band that the refresh functions then
 * update. The band takes its look from the stored status record, the Enable setting and a few
 * globals, and it redraws open plant trees when the record's update time is new. The last test
 * follows the same path from a freshly filled demonstration database.
 */
#include "alarmfixture.h"

#include "alarms/alarmrollup.h"
#include "alarms/alarmstatus.h"
#include "alarms/ui/alarmband.h"
#include "common/capabilities.h"
#include "common/mainwindowstate.h"
#include "common/settingsstore.h"
#include "common/ui/windowregistry.h"
#include "common/windowopener.h"
#include "database/createdatabase.h"
#include "database/currentdatabase.h"
#include "database/demodata.h"
#include "database/firststart.h"
#include "database/ui/hierarchytreewidget.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

// The current database on `path`, a stand-alone band installed, and a window
// holding a tree of the plants.
class AlarmBand : public AlarmDb
{
protected:
    void SetUp() override
    {
        AlarmDb::SetUp();
        plant = AddPlant();
        machine = AddMachine(plant);
        point = AddPoint(machine);
        direction = AddDirection(point);
        // The value 8 brings the direction to state 3 in a roll-up; until then the stored states
        // stay 0.
        AddSpectrum(direction, 10, 8.0f);
        OpenCurrent(path);
        SetAlarmBandControl(&band);
        // Remembers the last update time drawn and outlives a test. Set to 0, it makes the first
        // refresh count any dated record as new.
        LastShownAlarmUpdate = 0;
        GraphViewActive = false;
    }
    void TearDown() override
    {
        // The global control points to the band in this fixture, so it is cleared before the
        // fixture is destroyed.
        SetAlarmBandControl(nullptr);
        window.reset();
        // The connection is shared by the tests too, and each of them opens its own file on it.
        CurrentDatabase.Connection->Close();
        CurrentDatabase.IsOpen = false;
    }
    void OpenCurrent(const QString &file)
    {
        ASSERT_TRUE(CurrentDatabase.Connection->OpenSqlite(file));
        CurrentDatabase.IsOpen = true;
    }
    QTreeWidget *OpenTree()
    {
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        auto *tree = new QTreeWidget(window.get());
        layout->addWidget(tree);
        // Only a registered window is found when the trees are redrawn. The layout makes the tree
        // a child of the window, so resetting the window deletes both.
        RegisterOpenWindow(window.get());
        FillTreePlants(*CurrentDatabase.Connection, tree, QStringLiteral("Root"), 0, QString());
        return tree;
    }
    static int Picture(QTreeWidget *tree, const QString &key)
    {
        QTreeWidgetItem *item = FindTreeNode(tree, key);
        // -1 stands for a missing node, so a wrong key cannot pass for a picture number.
        return item ? item->data(0, TreePictureRole).toInt() : -1;
    }
    QString Tip() const { return band.RefreshButton()->toolTip(); }

    AlarmBandWidget band;
    std::unique_ptr<QWidget> window;
    qint32 plant = 0, machine = 0, point = 0, direction = 0;
};

QAction *PopupAction(const AlarmBandWidget &band, const char *name)
{
    // Looks the action up by object name. An unknown name gives null, which callers do not check.
    return band.PopupMenu()->findChild<QAction *>(QString::fromLatin1(name));
}

} // namespace

TEST_F(AlarmBand, NewDatabaseAsksForAnUpdate)
{
    RefreshAlarmStatusBand(db);
    EXPECT_TRUE(band.IsBandShown(QStringLiteral("bandToolAlarm")));
    EXPECT_TRUE(band.RefreshButton()->isEnabled());
    EXPECT_FALSE(band.RefreshButton()->isChecked());
    EXPECT_EQ(Tip(), QStringLiteral("Alarm status update required"));
    EXPECT_FALSE(band.DateLabel()->isEnabled());
    EXPECT_TRUE(band.DateLabel()->text().isEmpty());
    EXPECT_TRUE(PopupAction(band, "butDARefresh")->isVisible());
    EXPECT_TRUE(PopupAction(band, "butDARefresh")->isEnabled());
}

TEST_F(AlarmBand, RefreshCommandRollsUpRecordsAndRedrawsTreesOnce)
{
    QTreeWidget *tree = OpenTree();
    const QString plantKey = QStringLiteral("I%1").arg(plant);
    EXPECT_EQ(Picture(tree, plantKey), 3); // stored state 0

    int asked = 0;
    // Replaces the question box, so nothing waits for a user. Each test here that asks the
    // question installs its own answer first.
    AlarmUpdateQuestion() = [&asked](const QString &title, const QString &text) {
        ++asked;
        EXPECT_EQ(title, QStringLiteral("Update alarm status"));
        EXPECT_EQ(text, QStringLiteral("Update alarms in database now?"));
        return true;
    };
    RegisterAlarmCommands();
    ASSERT_TRUE(RunCommand(QStringLiteral("AskUpdateAlarmStatus")));
    EXPECT_EQ(asked, 1);
    // State 3 of the only direction has travelled up through point and machine to the plant.
    EXPECT_EQ(Flag("Plant", "PlantID", plant), 3);
    EXPECT_TRUE(band.RefreshButton()->isChecked());
    EXPECT_TRUE(PopupAction(band, "butDARefresh")->isChecked());
    EXPECT_EQ(Tip(), QStringLiteral("No any changes in alarm status"));
    const auto record = ReadAlarmStatus(db);
    ASSERT_TRUE(record);
    EXPECT_FALSE(record->FlagMustUpdate);
    EXPECT_EQ(band.DateLabel()->text(), AlarmBandDateText(record->LastUpdate));
    EXPECT_EQ(band.DateLabel()->text().count(QStringLiteral("\r\n")), 1);
    EXPECT_EQ(Picture(tree, plantKey), 41); // red plant

    // The timer's refresh of the same record does not redraw the trees.
    SetTreeNodePicture(FindTreeNode(tree, plantKey), 3);
    AlarmStatusService *service = TheService<AlarmStatusService>();
    ASSERT_NE(service, nullptr);
    service->RefreshAlarmStatusBand();
    EXPECT_EQ(Picture(tree, plantKey), 3);

    // Marked stale through the service other windows use: not pressed, the date
    // stays, the trees are not redrawn.
    const QString date = band.DateLabel()->text();
    ASSERT_TRUE(service->MarkAlarmStatusStale());
    ASSERT_TRUE(ReadAlarmStatus(db));
    EXPECT_TRUE(ReadAlarmStatus(db)->FlagMustUpdate);
    service->RefreshAlarmStatusBand();
    EXPECT_FALSE(band.RefreshButton()->isChecked());
    EXPECT_EQ(Tip(), QStringLiteral("Alarm status update required"));
    EXPECT_EQ(band.DateLabel()->text(), date);
    EXPECT_EQ(Picture(tree, plantKey), 3);
}

TEST_F(AlarmBand, AnsweringNoChangesNothing)
{
    // A fixed old time that a double holds exactly, so the comparison at the end can be exact.
    ASSERT_TRUE(StoreAlarmStatusAt(db, true, 46000.5));
    AlarmUpdateQuestion() = [](const QString &, const QString &) { return false; };
    EXPECT_FALSE(AskUpdateAlarmStatus());
    // The spectrum is there and would give 3, so a 0 shows that no roll-up ran.
    EXPECT_EQ(Flag("Direction", "DirectionID", direction), 0);
    const auto record = ReadAlarmStatus(db);
    EXPECT_TRUE(record->FlagMustUpdate);
    EXPECT_EQ(record->LastUpdate, 46000.5);
}

TEST_F(AlarmBand, EnableSettingAndGraphicViewDecideWhatShows)
{
    ASSERT_TRUE(StoreAlarmStatusAt(db, false, 46000.5));
    // Rolls the states up first, so the plant is in alarm and a redraw would be visible against
    // the marker picture set below.
    ASSERT_TRUE(UpdateAlarmsStatus(db, AlarmRollUpHooks()));
    QTreeWidget *tree = OpenTree();
    const QString plantKey = QStringLiteral("I%1").arg(plant);

    SaveSetting(QStringLiteral("AlarmStatus"), QStringLiteral("Enable"), QStringLiteral("0"));
    RefreshAlarmStatusBand(db);
    EXPECT_FALSE(band.IsBandShown(QStringLiteral("bandToolAlarm")));
    EXPECT_FALSE(PopupAction(band, "butDARefresh")->isVisible());
    EXPECT_FALSE(PopupAction(band, "Tool163")->isVisible());

    // Any value but 0 shows the band; only 1 draws tree pictures.
    SetTreeNodePicture(FindTreeNode(tree, plantKey), 3);
    SaveSetting(QStringLiteral("AlarmStatus"), QStringLiteral("Enable"), QStringLiteral("2"));
    RefreshAlarmStatusBand(db);
    EXPECT_TRUE(band.IsBandShown(QStringLiteral("bandToolAlarm")));
    EXPECT_TRUE(PopupAction(band, "Tool163")->isVisible());
    EXPECT_EQ(Picture(tree, plantKey), 3);

    // The graph view disables refreshing but does not hide the band.
    GraphViewActive = true;
    RefreshAlarmStatusBand(db);
    EXPECT_FALSE(band.RefreshButton()->isEnabled());
    EXPECT_FALSE(PopupAction(band, "butDARefresh")->isEnabled());
    GraphViewActive = false;

    // The flag alone is enough to disable the button, although the connection itself is still
    // open.
    CurrentDatabase.IsOpen = false;
    RefreshAlarmStatusBand(db);
    EXPECT_FALSE(band.RefreshButton()->isEnabled());
}

TEST_F(AlarmBand, StoppedRollUpShowsStaleWithTheOldStates)
{
    // A complete run first gives the states something to keep. The date stored next is the one
    // that must survive the stopped run.
    ASSERT_TRUE(UpdateAlarmsStatus(db, AlarmRollUpHooks()));
    ASSERT_TRUE(StoreAlarmStatusAt(db, false, 46000.5));
    AlarmRollUpHooks hooks;
    // The roll-up calls this hook while it works, so the stop request arrives in the middle of the
    // run and not before it.
    hooks.ProcessEvents = [] { AbortRequested = true; };
    SetDefaultAlarmRollUpHooks(hooks);
    AlarmUpdateQuestion() = [](const QString &, const QString &) { return true; };
    EXPECT_FALSE(AskUpdateAlarmStatus());
    // The default hooks and the abort flag are global; left as they are, they would stop roll-ups
    // in later tests.
    SetDefaultAlarmRollUpHooks(AlarmRollUpHooks());
    AbortRequested = false;
    EXPECT_EQ(Flag("Plant", "PlantID", plant), 3);
    EXPECT_FALSE(band.RefreshButton()->isChecked());
    EXPECT_EQ(Tip(), QStringLiteral("Alarm status update required"));
    EXPECT_EQ(band.DateLabel()->text(), AlarmBandDateText(46000.5));
}

TEST_F(AlarmBand, RollUpShowsItsProgressInTheStatusBar)
{
    QMainWindow main;
    InstallStatusBarRollUpProgress(main.statusBar());
    int drawn = 0;
    AlarmRollUpHooks hooks = DefaultAlarmRollUpHooks();
    // Copied before the hook is replaced, so the wrapper can still call the status bar's own
    // drawing.
    const auto progress = hooks.Progress;
    hooks.Progress = [&](float fraction, const QString &text) {
        // Checked inside the hook, because the progress widget exists only while the roll-up runs.
        EXPECT_NE(main.statusBar()->findChild<QWidget *>(QStringLiteral("frmP")), nullptr);
        progress(fraction, text);
        ++drawn;
    };
    ASSERT_TRUE(UpdateAlarmsStatus(db, hooks));
    EXPECT_EQ(drawn, 1);
    // The widget is removed by a deferred delete, which waits for the event loop. Sending those
    // events by hand carries it out now; otherwise the lookup below could still find it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main.statusBar()->findChild<QWidget *>(QStringLiteral("frmP")), nullptr);
    // The default hooks draw into this window's status bar, so they are taken out before the
    // window is destroyed.
    InstallStatusBarRollUpProgress(nullptr);
    EXPECT_FALSE(DefaultAlarmRollUpHooks().ShowBusy);
}

TEST(AlarmDemonstration, FirstStartShowsTheDefectiveMachineInRed)
{
    ASSERT_TRUE(PrepareDemoDatabase());
    const QString path = DemoDatabasePath();
    ASSERT_TRUE(FillDemonstrationDatabaseIfEmpty(path));
    ASSERT_TRUE(RollUpNewDatabase(path));
    EXPECT_FALSE(RollUpNewDatabase(path)); // recorded once; later starts leave it

    ASSERT_TRUE(CurrentDatabase.Connection->OpenSqlite(path));
    CurrentDatabase.IsOpen = true;
    DbConnection &db = *CurrentDatabase.Connection;
    const auto ids = db.Select(QStringLiteral("SELECT MachineID, PlantID, FlagAlarm FROM Machine WHERE Name = ?"),
                               {QStringLiteral("Cooling Water Pump P-101")});
    // Stops here if the query failed or the name is not unique, since the lines below index the
    // first row directly.
    ASSERT_TRUE(ids && ids->Count() == 1);
    const qint32 machine = ids->rows[0][0].toInt(), plant = ids->rows[0][1].toInt();
    EXPECT_EQ(ids->rows[0][2].toInt(), 3);
    EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT FlagAlarm FROM Plant WHERE PlantID = ?"), {plant})->toInt(), 3);

    AlarmBandWidget band;
    SetAlarmBandControl(&band);
    LastShownAlarmUpdate = 0;
    RefreshAlarmStatusBand(db);
    EXPECT_TRUE(band.RefreshButton()->isChecked());
    EXPECT_FALSE(band.DateLabel()->text().isEmpty());

    QTreeWidget tree;
    FillTreePlants(db, &tree, QStringLiteral("Demo"), 0, QString());
    tree.setCurrentItem(FindTreeNode(&tree, QStringLiteral("I%1").arg(plant)));
    FillTreeMachines(db, &tree, plant, 0);
    QTreeWidgetItem *node = FindTreeNode(&tree, QStringLiteral("M%1").arg(machine));
    ASSERT_NE(node, nullptr);
    // A machine in state 3 has picture 44, where a plant in the same state has 41.
    EXPECT_EQ(node->data(0, TreePictureRole).toInt(), 44);
    // The band is a local variable here, so the global control must let go of it before the test
    // returns.
    SetAlarmBandControl(nullptr);
    CurrentDatabase.Connection->Close();
    CurrentDatabase.IsOpen = false;
}
