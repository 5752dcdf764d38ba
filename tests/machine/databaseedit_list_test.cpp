#include "databaseedit_fixture.h"

#include "common/capabilities.h"

#include <QPushButton>
#include <QTest>

namespace {

class StaleAlarms : public AlarmStatusService
{
public:
    bool MarkAlarmStatusStale() override
    {
        ++stale;
        return true;
    }
    void RefreshAlarmStatusBand() override {}
    int stale = 0;
};

// Machine M with point S (directions A and B) and temperature point T.
// Direction A: spectrum 1 with its time signal (same instant), spectrum 2, a
// coast-down, an envelope at spectrum 1's instant. Direction B: a baseline
// spectrum. T: two values.
class DatabaseEditListTest : public DatabaseEditTest
{
protected:
    void SetUp() override
    {
        DatabaseEditTest::SetUp();
        ProvideService<AlarmStatusService>(&alarms);
        plant = Plant(QStringLiteral("Plant"));
        machine = Machine(plant, QStringLiteral("Fan"));
        point = Point(machine, QStringLiteral("Bearing"));
        temperature = Point(machine, QStringLiteral("Casing"), 2);
        a = Direction(point, QStringLiteral("A"));
        b = Direction(point, QStringLiteral("B"));
        spectrum1 = Insert("Data", {{QStringLiteral("DirectionID"), a}, {QStringLiteral("MeasDate"), 45000.25}});
        signal1 = Insert("TimeSignalData", {{QStringLiteral("DirectionID"), a}, {QStringLiteral("MeasDate"), 45000.25}});
        spectrum2 = Insert("Data", {{QStringLiteral("DirectionID"), a}, {QStringLiteral("MeasDate"), 45001.25}});
        coastDown = Insert("Data", {{QStringLiteral("DirectionID"), a},
                                    {QStringLiteral("MeasDate"), 45002.25},
                                    {QStringLiteral("FlagByte"), 1}});
        envelope = Insert("EnvelopeData", {{QStringLiteral("DirectionID"), a}, {QStringLiteral("MeasDate"), 45000.25}});
        baselineB = Insert("Data", {{QStringLiteral("DirectionID"), b},
                                    {QStringLiteral("MeasDate"), 44000.5},
                                    {QStringLiteral("BaseLine"), 1}});
        value1 = Insert("MEData", {{QStringLiteral("PointID"), temperature},
                                   {QStringLiteral("MeasDate"), 45000.5},
                                   {QStringLiteral("MEValue"), 40}});
        value2 = Insert("MEData", {{QStringLiteral("PointID"), temperature},
                                   {QStringLiteral("MeasDate"), 45001.5},
                                   {QStringLiteral("MEValue"), 41}});
    }
    void TearDown() override { ProvideService<AlarmStatusService>(nullptr); }

    frmDatabaseEdit &Opened(const QString &node)
    {
        frmDatabaseEdit &e = Editor();
        e.ShowHandler = [this](const QString &key) {
            shown << key;
            return true;
        };
        EXPECT_TRUE(e.SelectNode(QStringLiteral("I%1").arg(plant)));
        EXPECT_TRUE(e.SelectNode(QStringLiteral("M%1").arg(machine)));
        EXPECT_TRUE(e.SelectNode(QStringLiteral("S%1").arg(point)));
        EXPECT_TRUE(e.SelectNode(node));
        return e;
    }
    // Makes the row of `key` the current, only selected row and clicks it.
    QTreeWidgetItem *Pick(frmDatabaseEdit &e, const QString &key)
    {
        for (int i = 0; i < e.lvListView->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = e.lvListView->topLevelItem(i);
            if (item->data(0, TreeNodeKeyRole).toString() == key) {
                e.lvListView->clearSelection();
                e.lvListView->setCurrentItem(item);
                item->setSelected(true);
                e.lvListView_Click();
                return item;
            }
        }
        ADD_FAILURE() << "no row " << key.toStdString();
        return nullptr;
    }
    int Baseline(const char *table, qint32 id)
    {
        return Value(QStringLiteral("SELECT BaseLine FROM %1 WHERE DataID = ?").arg(QLatin1String(table)), {id}).toInt();
    }
    QString A() const { return QStringLiteral("D%1").arg(a); }
    QString B() const { return QStringLiteral("D%1").arg(b); }

    StaleAlarms alarms;
    QStringList shown;
    qint32 plant = 0, machine = 0, point = 0, temperature = 0, a = 0, b = 0;
    qint32 spectrum1 = 0, signal1 = 0, spectrum2 = 0, coastDown = 0, envelope = 0, baselineB = 0, value1 = 0, value2 = 0;
};

TEST_F(DatabaseEditListTest, DoubleClickSwitchesTheBaselineOfEachKind)
{
    frmDatabaseEdit &e = Opened(A());
    // A spectrum takes its time signal with it; Delete goes off for the lone baseline.
    Pick(e, QStringLiteral("SP%1").arg(spectrum1));
    e.lvListView_DblClick();
    EXPECT_NE(Baseline("Data", spectrum1), 0);
    EXPECT_NE(Baseline("TimeSignalData", signal1), 0);
    EXPECT_FALSE(e.cmdDelete->isEnabled());
    EXPECT_EQ(e.lvListView->currentItem()->text(5), QStringLiteral("BASELINE"));
    // A key moving to another row sets the buttons for it.
    QTreeWidgetItem *other = e.lvListView->itemBelow(e.lvListView->currentItem());
    if (!other)
        other = e.lvListView->itemAbove(e.lvListView->currentItem());
    ASSERT_NE(other, nullptr);
    e.lvListView->clearSelection();
    e.lvListView->setCurrentItem(other);
    other->setSelected(true);
    e.lvListView_KeyUp(Qt::Key_Down);
    EXPECT_TRUE(e.cmdDelete->isEnabled());
    // Another spectrum takes the mark over.
    Pick(e, QStringLiteral("SP%1").arg(spectrum2));
    e.lvListView_DblClick();
    EXPECT_EQ(Baseline("Data", spectrum1), 0);
    EXPECT_EQ(Baseline("TimeSignalData", signal1), 0);
    EXPECT_NE(Baseline("Data", spectrum2), 0);
    // A double click on the baseline removes it and Delete comes back.
    Pick(e, QStringLiteral("SP%1").arg(spectrum2));
    e.lvListView_DblClick();
    EXPECT_EQ(Baseline("Data", spectrum2), 0);
    EXPECT_TRUE(e.cmdDelete->isEnabled());
    // Envelope spectra have their own mark; time signals and coast-downs none.
    Pick(e, QStringLiteral("EN%1").arg(envelope));
    e.lvListView_DblClick();
    EXPECT_NE(Baseline("EnvelopeData", envelope), 0);
    Pick(e, QStringLiteral("TS%1").arg(signal1));
    e.lvListView_DblClick();
    Pick(e, QStringLiteral("RP%1").arg(coastDown));
    e.lvListView_DblClick();
    EXPECT_EQ(Baseline("TimeSignalData", signal1), 0);
    EXPECT_EQ(Baseline("Data", coastDown), 0);
    // A manual value.
    ASSERT_TRUE(e.SelectNode(QStringLiteral("T%1").arg(temperature)));
    Pick(e, QStringLiteral("HP%1").arg(value2));
    EXPECT_FALSE(e.cmdShow->isEnabled()); // manual values have no plot of their own
    e.lvListView_DblClick();
    EXPECT_NE(Baseline("MEData", value2), 0);
    EXPECT_EQ(Baseline("MEData", value1), 0);
}

TEST_F(DatabaseEditListTest, ShowOpensEverySelectedMeasurementOrTheSelectedNode)
{
    frmDatabaseEdit &e = Opened(A());
    // The tree: a direction's trend.
    EXPECT_TRUE(e.cmdShow->isEnabled());
    e.cmdShow_Click();
    EXPECT_EQ(shown, QStringList{A()});
    // The list: each selected measurement row in list order.
    shown.clear();
    Pick(e, QStringLiteral("SP%1").arg(spectrum1));
    EXPECT_TRUE(e.cmdShow->isEnabled());
    for (int i = 0; i < e.lvListView->topLevelItemCount(); ++i)
        e.lvListView->topLevelItem(i)->setSelected(true);
    e.cmdShow_Click();
    QStringList expected;
    for (int i = 0; i < e.lvListView->topLevelItemCount(); ++i)
        expected << e.lvListView->topLevelItem(i)->data(0, TreeNodeKeyRole).toString();
    EXPECT_EQ(shown, expected);
    for (const QString &kind : {QStringLiteral("SP"), QStringLiteral("TS"), QStringLiteral("EN"), QStringLiteral("RP")})
        EXPECT_EQ(shown.filter(kind).size(), kind == QLatin1String("SP") ? 2 : 1) << kind.toStdString();
    // A manual-entry point: its trend from the tree, nothing for its values.
    shown.clear();
    ASSERT_TRUE(e.SelectNode(QStringLiteral("T%1").arg(temperature)));
    e.cmdShow_Click();
    EXPECT_EQ(shown, QStringList{QStringLiteral("T%1").arg(temperature)});
    shown.clear();
    Pick(e, QStringLiteral("HP%1").arg(value1));
    e.cmdShow_Click();
    EXPECT_TRUE(shown.isEmpty());
    // The list's pop-up: Show on, Delete only for a row that is no baseline.
    const QHash<QString, bool> states = e.ListPopupToolStates();
    EXPECT_TRUE(states.value(QStringLiteral("butTVShow")));
    EXPECT_TRUE(states.value(QStringLiteral("butTVDelete")));
    EXPECT_FALSE(states.value(QStringLiteral("butTVCopy")));
}

TEST_F(DatabaseEditListTest, ADroppedSpectrumMovesWithItsTimeSignalAfterTheQuestion)
{
    frmDatabaseEdit &e = Opened(A());
    Pick(e, QStringLiteral("SP%1").arg(spectrum1));
    ASSERT_TRUE(e.BeginMeasurementDrag());
    EXPECT_EQ(e.DragSourceKey, A());
    // Not on a machine or a point: nothing asked.
    e.tvTreeView_DragDrop(Node(QStringLiteral("M%1").arg(machine)));
    e.tvTreeView_DragDrop(Node(QStringLiteral("S%1").arg(point)));
    EXPECT_TRUE(questions.isEmpty());
    // No keeps everything.
    answers = {false};
    e.tvTreeView_DragDrop(Node(B()));
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].startsWith(QLatin1String("Do you want to move measurement?\r\n")));
    EXPECT_TRUE(questions[0].contains(QLatin1String("\r\nfrom:\r\n   Plant\\Fan\\Bearing\\A\r\nto:\r\n   Plant\\Fan\\Bearing\\B")))
        << questions[0].toStdString();
    EXPECT_EQ(Value(QStringLiteral("SELECT DirectionID FROM Data WHERE DataID = ?"), {spectrum1}).toInt(), a);
    // Yes moves the spectrum and its time signal; the envelope of that instant stays.
    answers = {true};
    e.tvTreeView_DragDrop(Node(B()));
    EXPECT_EQ(Value(QStringLiteral("SELECT DirectionID FROM Data WHERE DataID = ?"), {spectrum1}).toInt(), b);
    EXPECT_EQ(Value(QStringLiteral("SELECT DirectionID FROM TimeSignalData WHERE DataID = ?"), {signal1}).toInt(), b);
    EXPECT_EQ(Value(QStringLiteral("SELECT DirectionID FROM EnvelopeData WHERE DataID = ?"), {envelope}).toInt(), a);
    EXPECT_EQ(alarms.stale, 1);
    for (int i = 0; i < e.lvListView->topLevelItemCount(); ++i)
        EXPECT_NE(e.lvListView->topLevelItem(i)->data(0, TreeNodeKeyRole).toString(), QStringLiteral("SP%1").arg(spectrum1));
}

TEST_F(DatabaseEditListTest, AMovedBaselineLosesItsMarkWhereTheDestinationHasOne)
{
    frmDatabaseEdit &e = Opened(A());
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Data SET BaseLine = 1 WHERE DataID = ?"), {spectrum2}));
    e.MoveMeasurement(QStringLiteral("SP%1").arg(spectrum2), B());
    EXPECT_EQ(Value(QStringLiteral("SELECT DirectionID FROM Data WHERE DataID = ?"), {spectrum2}).toInt(), b);
    EXPECT_EQ(Baseline("Data", spectrum2), 0);
    EXPECT_NE(Baseline("Data", baselineB), 0);
    // A time signal takes its spectrum along; onto a plant nothing moves.
    e.MoveMeasurement(QStringLiteral("TS%1").arg(signal1), B());
    EXPECT_EQ(Value(QStringLiteral("SELECT DirectionID FROM Data WHERE DataID = ?"), {spectrum1}).toInt(), b);
    e.MoveMeasurement(QStringLiteral("EN%1").arg(envelope), QStringLiteral("I%1").arg(plant));
    EXPECT_EQ(Value(QStringLiteral("SELECT DirectionID FROM EnvelopeData WHERE DataID = ?"), {envelope}).toInt(), a);
}

} // namespace

// Clicking a direction lists its measurements with the newest selected and
// the value and BC figures on the right of their columns.
TEST_F(DatabaseEditListTest, ADirectionClickSelectsTheFirstRowAndAlignsTheFigures)
{
    frmDatabaseEdit &e = Opened(B());
    e.show();
    QTreeWidgetItem *node = Node(A());
    ASSERT_NE(node, nullptr);
    e.tvTreeView->scrollToItem(node);
    QTest::mouseClick(e.tvTreeView->viewport(), Qt::LeftButton, {}, e.tvTreeView->visualItemRect(node).center());
    ASSERT_EQ(Selected(), A());
    QTreeWidget *list = e.lvListView;
    ASSERT_GT(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->currentItem(), list->topLevelItem(0));
    EXPECT_EQ(list->selectedItems(), QList<QTreeWidgetItem *>{list->topLevelItem(0)});
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        const QTreeWidgetItem *item = list->topLevelItem(row);
        EXPECT_TRUE(item->textAlignment(1) & Qt::AlignRight) << row;
        EXPECT_TRUE(item->textAlignment(3) & Qt::AlignRight) << row;
        EXPECT_FALSE(item->textAlignment(0) & Qt::AlignRight) << row;
        EXPECT_FALSE(item->textAlignment(2) & Qt::AlignRight) << row;
    }
    EXPECT_TRUE(list->headerItem()->textAlignment(1) & Qt::AlignRight);
}
