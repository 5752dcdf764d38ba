#include "databaseedit_fixture.h"

#include "common/capabilities.h"
#include "statementtrace.h"

#include <QApplication>
#include <QCursor>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>

// A plant with one machine whose points and measurements the tree has not
// loaded yet: point S with a direction and two spectra, a time signal and an
// envelope, and a temperature point with one value.
class DatabaseEditDeleteTest : public DatabaseEditTest
{
protected:
    void SetUp() override
    {
        DatabaseEditTest::SetUp();
        plant = Plant(QStringLiteral("Plant"));
        machine = Machine(plant, QStringLiteral("Fan"));
        point = Point(machine, QStringLiteral("Bearing"));
        temperature = Point(machine, QStringLiteral("Casing"), 2);
        direction = Direction(point, QStringLiteral("H"));
        spectrum1 = Insert("Data", {{QStringLiteral("DirectionID"), direction}, {QStringLiteral("MeasDate"), 45000.25}});
        spectrum2 = Insert("Data", {{QStringLiteral("DirectionID"), direction}, {QStringLiteral("MeasDate"), 45001.25}});
        signal = Insert("TimeSignalData",
                        {{QStringLiteral("DirectionID"), direction}, {QStringLiteral("MeasDate"), 45002.5}});
        Insert("EnvelopeData", {{QStringLiteral("DirectionID"), direction}, {QStringLiteral("MeasDate"), 45003.5}});
        value = Insert("MEData", {{QStringLiteral("PointID"), temperature},
                                  {QStringLiteral("MeasDate"), 45000.5},
                                  {QStringLiteral("MEValue"), 40}});
    }
    QString P() const { return QStringLiteral("I%1").arg(plant); }
    QString M() const { return QStringLiteral("M%1").arg(machine); }
    qint64 Measurements()
    {
        return Count(QStringLiteral("SELECT (SELECT COUNT(*) FROM Data) + (SELECT COUNT(*) FROM TimeSignalData) + "
                                    "(SELECT COUNT(*) FROM EnvelopeData) + (SELECT COUNT(*) FROM MEData)"));
    }

    qint32 plant = 0, machine = 0, point = 0, temperature = 0, direction = 0;
    qint32 spectrum1 = 0, spectrum2 = 0, signal = 0, value = 0;
};

// The machine's points were never opened in the tree: the delete still sees them
// in the database and asks every question; the first is the delete question alone.
TEST_F(DatabaseEditDeleteTest, MachineWithUnloadedChildrenAsksEveryQuestion)
{
    frmDatabaseEdit &e = Editor();
    ASSERT_TRUE(e.SelectNode(P()));
    {
        // Only the plant level is read: the machine node has no children yet.
        QSignalBlocker blocker(e.tvTreeView);
        e.tvTreeView->setCurrentItem(Node(M()));
    }
    ASSERT_EQ(Node(M())->childCount(), 0);

    // No at the second box of the double question: nothing goes, the machine stays selected.
    answers = {true, true, false};
    e.cmdDelete_Click();
    ASSERT_EQ(questions.size(), 3);
    EXPECT_EQ(questions[0], QStringLiteral("Delete item Fan from the database?"));
    EXPECT_TRUE(questions[1].contains(QStringLiteral("because there is still information at lower levels")));
    EXPECT_EQ(titles[2], QStringLiteral("Delete"));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Machine")), 1);
    EXPECT_EQ(Selected(), M());

    // Yes to all three: the machine and everything below it go.
    questions.clear();
    answers = {true, true, true};
    e.mnuDelete_Click();
    EXPECT_EQ(questions.size(), 3);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Machine")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Point")), 0);
    EXPECT_EQ(Measurements(), 0);
    EXPECT_EQ(Node(M()), nullptr);
    EXPECT_EQ(Selected(), P());
    EXPECT_EQ(e.CurMachID, 0);
}

TEST_F(DatabaseEditDeleteTest, NoToTheFirstQuestionKeepsTheItemAndSelectsItsParent)
{
    frmDatabaseEdit &e = Editor();
    ASSERT_TRUE(e.SelectNode(P()));
    ASSERT_TRUE(e.SelectNode(M()));
    ASSERT_TRUE(e.SelectNode(QStringLiteral("S%1").arg(point)));
    answers = {false};
    e.cmdDelete_Click();
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Point")), 2);
    EXPECT_EQ(Selected(), M());
    EXPECT_TRUE(e.Frame3->isVisibleTo(&e));
}

// A value point has no rows below it: one question, the delete question alone.
TEST_F(DatabaseEditDeleteTest, ValuePointGoesAfterOneQuestionThatCountsItsValues)
{
    frmDatabaseEdit &e = Editor();
    ASSERT_TRUE(e.SelectNode(P()));
    ASSERT_TRUE(e.SelectNode(M()));
    ASSERT_TRUE(e.SelectNode(QStringLiteral("T%1").arg(temperature)));
    const QString name = Node(QStringLiteral("T%1").arg(temperature))->text(0);
    answers = {true};
    e.cmdDelete_Click();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0], QStringLiteral("Delete item %1 from the database?").arg(name));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MEData")), 0);
    EXPECT_EQ(ChildKeys(M()), QStringList{QStringLiteral("S%1").arg(point)});
}

// A direction with measurements asks the double question even when its list is
// empty; an empty direction goes after the first.
TEST_F(DatabaseEditDeleteTest, DirectionQuestionsFollowTheStoredMeasurements)
{
    const qint32 empty = Direction(point, QStringLiteral("V"));
    frmDatabaseEdit &e = Editor();
    ASSERT_TRUE(e.SelectNode(P()));
    ASSERT_TRUE(e.SelectNode(M()));
    ASSERT_TRUE(e.SelectNode(QStringLiteral("D%1").arg(direction)));
    const QString name = Node(QStringLiteral("D%1").arg(direction))->text(0);
    e.lvListView->clear();
    answers = {true, true, true};
    e.cmdDelete_Click();
    EXPECT_EQ(questions.size(), 3);
    EXPECT_EQ(questions[0], QStringLiteral("Delete item %1 from the database?").arg(name));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data")), 0);
    ASSERT_TRUE(e.SelectNode(QStringLiteral("D%1").arg(empty)));
    questions.clear();
    answers = {true};
    e.cmdDelete_Click();
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Direction")), 0);
    EXPECT_EQ(Selected(), QStringLiteral("S%1").arg(point));
}

// Keys in an empty measurement list, the Tab that moved the focus into it
// included, leave Delete on the tree's direction; in a list with rows a key
// makes the list the target, as a click does.
TEST_F(DatabaseEditDeleteTest, KeysInAnEmptyListLeaveDeleteOnTheTree)
{
    const qint32 empty = Direction(point, QStringLiteral("V"));
    frmDatabaseEdit &e = Editor();
    e.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&e));
    ASSERT_TRUE(e.SelectNode(P()));
    ASSERT_TRUE(e.SelectNode(M()));
    ASSERT_TRUE(e.SelectNode(QStringLiteral("D%1").arg(empty)));
    ASSERT_EQ(e.lvListView->topLevelItemCount(), 0);
    e.lvListView->setFocus();
    QTest::keyRelease(e.lvListView, Qt::Key_Tab);
    QTest::keyClick(e.lvListView, Qt::Key_Down);
    QTest::keyClick(e.lvListView, Qt::Key_Delete);
    EXPECT_EQ(e.cmdShowTag(), QStringLiteral("Tree"));
    EXPECT_TRUE(questions.empty());
    answers = {true};
    QTest::mouseClick(e.cmdDelete, Qt::LeftButton);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0], QStringLiteral("Delete item V from the database?"));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Direction")), 1);

    ASSERT_TRUE(e.SelectNode(QStringLiteral("D%1").arg(direction)));
    ASSERT_GT(e.lvListView->topLevelItemCount(), 0);
    e.lvListView->setFocus();
    QTest::keyClick(e.lvListView, Qt::Key_Down);
    EXPECT_EQ(e.cmdShowTag(), QStringLiteral("List"));
}

TEST_F(DatabaseEditDeleteTest, ADirectionOfATriaxialGroupTakesTheGroupAndItsThreeNodes)
{
    const qint32 x = Direction(point, QStringLiteral("T"), true);
    frmDatabaseEdit &e = Editor();
    ASSERT_TRUE(e.SelectNode(P()));
    ASSERT_TRUE(e.SelectNode(M()));
    ASSERT_TRUE(e.SelectNode(QStringLiteral("D%1").arg(x + 2)));
    answers = {true};
    e.cmdDelete_Click();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Direction WHERE PointID = ?"), {point}), 1);
    EXPECT_EQ(ChildKeys(QStringLiteral("S%1").arg(point)), QStringList{QStringLiteral("D%1").arg(direction)});
    EXPECT_EQ(Selected(), QStringLiteral("S%1").arg(point));
}

// Deleting selected list items, bottom up; a time signal deletes its own row.
TEST_F(DatabaseEditDeleteTest, ListDeleteRemovesTheSelectedMeasurements)
{
    frmDatabaseEdit &e = Editor();
    ASSERT_TRUE(e.SelectNode(P()));
    ASSERT_TRUE(e.SelectNode(M()));
    ASSERT_TRUE(e.SelectNode(QStringLiteral("D%1").arg(direction)));
    ASSERT_EQ(e.lvListView->topLevelItemCount(), 4);
    for (int i = 0; i < e.lvListView->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = e.lvListView->topLevelItem(i);
        const QString key = item->data(0, TreeNodeKeyRole).toString();
        item->setSelected(key == QStringLiteral("SP%1").arg(spectrum1) || key == QStringLiteral("TS%1").arg(signal));
    }
    e.lvListView_Click();
    EXPECT_EQ(e.cmdShowTag(), QStringLiteral("List"));
    answers = {true};
    e.cmdDelete_Click();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0], QStringLiteral("Delete this measurement(s)?"));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT DataID FROM Data")), spectrum2);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TimeSignalData")), 0);
    EXPECT_EQ(e.lvListView->topLevelItemCount(), 2);

    // The Delete key in the list deletes the rest; the empty list disables Delete.
    for (int i = 0; i < e.lvListView->topLevelItemCount(); ++i)
        e.lvListView->topLevelItem(i)->setSelected(true);
    answers = {true};
    e.lvListView_KeyUp(Qt::Key_Delete);
    EXPECT_EQ(e.lvListView->topLevelItemCount(), 0);
    EXPECT_FALSE(e.cmdDelete->isEnabled());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data")) + Count(QStringLiteral("SELECT COUNT(*) FROM EnvelopeData")),
              0);

    // A value of a temperature point.
    ASSERT_TRUE(e.SelectNode(QStringLiteral("T%1").arg(temperature)));
    ASSERT_EQ(e.lvListView->topLevelItemCount(), 1);
    e.lvListView->topLevelItem(0)->setSelected(true);
    e.lvListView_Click();
    answers = {true};
    e.cmdDelete_Click();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MEData")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Point")), 2);
}

TEST_F(DatabaseEditDeleteTest, DeleteOfARowAnotherUserRemovedSaysSo)
{
    frmDatabaseEdit &e = Editor();
    ASSERT_TRUE(e.SelectNode(P()));
    ASSERT_TRUE(e.SelectNode(M()));
    ASSERT_TRUE(e.SelectNode(QStringLiteral("T%1").arg(temperature)));
    ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM Point WHERE PointID = ?"), {temperature}));
    answers = {true};
    e.cmdDelete_Click();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(Node(QStringLiteral("T%1").arg(temperature)), nullptr);
    EXPECT_EQ(Selected(), M());
}

namespace {

// What the editor asks of the alarm status, in order.
class RecordingAlarmStatus : public AlarmStatusService
{
public:
    QStringList calls;
    bool MarkAlarmStatusStale() override
    {
        calls << QStringLiteral("stale");
        return true;
    }
    void RefreshAlarmStatusBand() override { calls << QStringLiteral("band"); }
};

} // namespace

// Deleted measurements and items no longer count in the stored alarm states
// above them: the editor marks the states stale, then refreshes the band. A time
// signal carries no alarm state, and an answered No deletes nothing.
TEST_F(DatabaseEditDeleteTest, DeletesMarkTheAlarmStatusStale)
{
    RecordingAlarmStatus alarms;
    ProvideService<AlarmStatusService>(&alarms);
    frmDatabaseEdit &e = Editor();
    ASSERT_TRUE(e.SelectNode(P()));
    ASSERT_TRUE(e.SelectNode(M()));
    ASSERT_TRUE(e.SelectNode(QStringLiteral("D%1").arg(direction)));
    auto deleteListItem = [&](const QString &key) {
        for (int i = 0; i < e.lvListView->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = e.lvListView->topLevelItem(i);
            item->setSelected(item->data(0, TreeNodeKeyRole).toString() == key);
        }
        e.lvListView_Click();
        answers = {true};
        e.cmdDelete_Click();
    };
    const QStringList staleThenBand{QStringLiteral("stale"), QStringLiteral("band")};

    deleteListItem(QStringLiteral("SP%1").arg(spectrum1));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data")), 1);
    EXPECT_EQ(alarms.calls, staleThenBand);

    alarms.calls.clear();
    deleteListItem(QStringLiteral("TS%1").arg(signal));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TimeSignalData")), 0);
    EXPECT_TRUE(alarms.calls.isEmpty());

    alarms.calls.clear();
    ASSERT_TRUE(e.SelectNode(QStringLiteral("T%1").arg(temperature)));
    answers = {false};
    e.cmdDelete_Click();
    EXPECT_TRUE(alarms.calls.isEmpty());
    ASSERT_TRUE(e.SelectNode(QStringLiteral("T%1").arg(temperature)));
    answers = {true};
    e.cmdDelete_Click();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Point WHERE PointID = ?"), {temperature}), 0);
    EXPECT_EQ(alarms.calls, staleThenBand);
    WithdrawService<AlarmStatusService>(&alarms);
}

// While the rows of a machine go, the busy pointer shows; the normal pointer
// is back when the delete is done.
TEST_F(DatabaseEditDeleteTest, TheBusyPointerShowsWhileTheRowsAreDeleted)
{
    frmDatabaseEdit &e = Editor();
    ASSERT_TRUE(e.SelectNode(P()));
    ASSERT_TRUE(e.SelectNode(M()));
    StatementTrace trace(db);
    ASSERT_TRUE(trace.Installed());
    QStringList deletes, busy;
    trace.OnStatement = [&](const QString &sql) {
        if (!sql.trimmed().startsWith(QLatin1String("DELETE"), Qt::CaseInsensitive))
            return;
        deletes << sql;
        const QCursor *cursor = QApplication::overrideCursor();
        if (cursor && cursor->shape() == Qt::WaitCursor)
            busy << sql;
    };
    answers = {true, true, true};
    e.cmdDelete_Click();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Machine")), 0);
    ASSERT_FALSE(deletes.isEmpty());
    EXPECT_EQ(busy, deletes);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
