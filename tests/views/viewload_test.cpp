// The view loader: its selection list filled by double clicks and drops,
// reordered by drags, and opened by Show.

#include "overview_fixture.h"

#include "common/inisettings.h"
#include "common/overviewservices.h"
#include "spectrum/ui/frmspectru.h"
#include "trend/ui/frmrunout.h"
#include "trend/ui/frmtrend.h"
#include "views/ui/frmviewload.h"

#include <QFrame>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <memory>

using namespace overviewtest;

namespace {

// The manual-entry trends of the test: records the points it is asked for.
class FakeManualTrends : public ManualEntryTrends
{
public:
    QObject *ShowManualEntryTrend(qint32 pointId, double) override
    {
        points << pointId;
        return &window;
    }
    QList<qint32> points;
    QObject window;
};

class ViewLoad : public testing::Test
{
protected:
    void SetUp() override
    {
        F.Build();
        ASSERT_FALSE(HasFatalFailure());
        frmViewLoad::SetMessageHook([this](const QString &text) { messages << text; });
        w = new frmViewLoad;
        w->Load();
    }
    void TearDown() override
    {
        frmViewLoad::SetMessageHook(nullptr);
        CloseEverything();
    }

    // Clicks down the tree to `key` (plant, machine, then the node).
    void Select(const QVariant &machine, const QString &key)
    {
        Click(w->tvTreeView(), Key('I', F.plant));
        Click(w->tvTreeView(), Key('M', machine));
        ASSERT_NE(Click(w->tvTreeView(), key), nullptr) << key.toStdString();
    }
    // The measurement-list row of `key`, made current.
    bool PickMeasurement(const QString &key)
    {
        QTreeWidget *list = w->List1();
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            if (TreeNodeKeyOf(list->topLevelItem(i)) == key) {
                list->setCurrentItem(list->topLevelItem(i));
                return true;
            }
        }
        return false;
    }
    // A measurement-list row of the test's own (a record the fixture lacks).
    void AddMeasurementRow(const QString &key)
    {
        auto *item = new QTreeWidgetItem(w->List1());
        item->setText(0, key);
        item->setData(0, TreeNodeKeyRole, key);
        w->List1()->setCurrentItem(item);
    }
    QStringList Keys() const
    {
        QStringList keys;
        for (int i = 0; i < w->List2()->topLevelItemCount(); ++i)
            keys << w->SelectionKey(i);
        return keys;
    }
    QPoint PositionOf(int row) const
    {
        return w->List2()->visualItemRect(w->List2()->topLevelItem(row)).center();
    }

    // The main window of the test, counting its tilings.
    struct Host : MdiHost
    {
        void Arrange(int arrangement) override { tilings += arrangement == 1 ? 1 : 0; }
        int tilings = 0;
    };

    Fixture F;
    Host host;
    int &tilings = host.tilings;
    frmViewLoad *w = nullptr;
    QStringList messages;
};

QString Sp(qint32 id)
{
    return QStringLiteral("SP") + QString::number(id);
}

} // namespace

TEST_F(ViewLoad, DoubleClicksFillTheSelectionOnceAndTheFramesFollowTheTree)
{
    // A damaged picture shows none.
    ASSERT_TRUE(F.Db().Execute(QStringLiteral("UPDATE Machine SET MachPicture = ? WHERE MachineID = ?"),
                               {QByteArray("\x89PNG not a picture"), F.machine}));
    EXPECT_FALSE(w->Command1()->isEnabled());
    EXPECT_TRUE(w->Label1()->isVisibleTo(w)) << "no data before a node is chosen";
    Click(w->tvTreeView(), Key('I', F.plant));
    EXPECT_FALSE(w->frameMach()->isVisibleTo(w));
    Click(w->tvTreeView(), Key('M', F.machine));
    EXPECT_TRUE(w->frameMach()->isVisibleTo(w));
    EXPECT_EQ(w->lblMachineName()->text(), QStringLiteral("Fan"));
    EXPECT_EQ(w->ShownMachineID(), F.machine.toInt());
    EXPECT_TRUE(w->Image1()->pixmap().isNull());
    Click(w->tvTreeView(), Key('S', F.point));
    EXPECT_TRUE(w->picBear()->isVisibleTo(w));

    ASSERT_NE(Click(w->tvTreeView(), Key('D', F.dirH)), nullptr);
    EXPECT_TRUE(w->frameDir()->isVisibleTo(w));
    EXPECT_EQ(w->StatusBar1()->currentMessage().count(QLatin1Char('\\')), 4) << "root\\plant\\machine\\point\\direction";
    EXPECT_EQ(w->List1()->topLevelItemCount(), int(2 * F.dataIds.size())) << "spectra and envelope spectra";

    w->AddTreeNodeToSelection();
    w->AddTreeNodeToSelection();
    EXPECT_EQ(Keys(), QStringList{Key('D', F.dirH)});
    EXPECT_EQ(w->SelectionPicture(0), frmViewLoad::kDirectionPicture);
    EXPECT_EQ(w->List2()->topLevelItem(0)->text(0), QStringLiteral("Fan\\P1\\Horizontal"));
    EXPECT_EQ(messages, QStringList{QStringLiteral("This item is already added !")});
    EXPECT_TRUE(w->Command1()->isEnabled());

    ASSERT_TRUE(PickMeasurement(Sp(F.dataIds.back())));
    w->AddMeasurementToSelection();
    EXPECT_EQ(Keys(), (QStringList{Key('D', F.dirH), Sp(F.dataIds.back())}));
    EXPECT_TRUE(w->List2()->topLevelItem(1)->text(0).startsWith(QStringLiteral("Fan\\P1\\Horizontal - ")));

    // A manual value adds nothing and says nothing.
    Click(w->tvTreeView(), Key('M', F.pump));
    Click(w->tvTreeView(), Key('T', F.temperature));
    AddMeasurementRow(QStringLiteral("HP12"));
    w->AddMeasurementToSelection();
    EXPECT_EQ(Keys().size(), 2);
    EXPECT_EQ(messages.size(), 1);

    w->List2()->setCurrentItem(w->List2()->topLevelItem(0));
    w->RemoveFromSelection();
    EXPECT_EQ(Keys(), QStringList{Sp(F.dataIds.back())});
}

TEST_F(ViewLoad, DropsFromTheTreeAndTheMeasurementList)
{
    Select(F.machine, Key('D', F.dirH));
    ASSERT_TRUE(PickMeasurement(Sp(F.dataIds.front())));
    // A measurement clicked first, then the direction dragged: only the direction comes.
    std::unique_ptr<QMimeData> tree(w->DragDataFromTree());
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(w->DropOnSelection(tree.get(), QPoint(5, 5)));
    EXPECT_EQ(Keys(), QStringList{Key('D', F.dirH)});
    EXPECT_FALSE(w->DropOnSelection(tree.get(), QPoint(5, 5)));
    EXPECT_EQ(messages.size(), 1) << "the duplicate message";

    std::unique_ptr<QMimeData> measurement(w->DragDataFromMeasurements());
    ASSERT_NE(measurement, nullptr);
    EXPECT_TRUE(w->DropOnSelection(measurement.get(), QPoint(5, 5)));
    EXPECT_EQ(Keys(), (QStringList{Key('D', F.dirH), Sp(F.dataIds.front())}));

    // Plants, machines, vibration points and the root cannot be dragged; a
    // foreign drag is not taken.
    for (const QString &key : {Key('S', F.point), Key('M', F.machine), Key('I', F.plant), QStringLiteral("R")}) {
        Click(w->tvTreeView(), key);
        EXPECT_EQ(std::unique_ptr<QMimeData>(w->DragDataFromTree()), nullptr) << key.toStdString();
    }
    QMimeData foreign;
    foreign.setText(Key('D', F.dirV));
    EXPECT_FALSE(frmViewLoad::IsOwnDrag(&foreign));
    EXPECT_FALSE(w->DropOnSelection(&foreign, QPoint(5, 5)));
    EXPECT_FALSE(frmViewLoad::DragPicture(QStringLiteral("Fan\\P1\\Horizontal")).isNull());
}

TEST_F(ViewLoad, DraggingWithinTheSelectionMovesTheItem)
{
    Select(F.machine, Key('D', F.dirH));
    const QStringList abcd{Sp(F.dataIds[0]), Sp(F.dataIds[1]), Sp(F.dataIds[2]), Sp(F.dataIds[3])};
    struct Case
    {
        int from, to; // 1-based; 0: below the last item
        QList<int> order;
    } cases[] = {{1, 3, {1, 2, 0, 3}}, {4, 2, {0, 3, 1, 2}}, {2, 2, {0, 1, 2, 3}}, {3, 0, {0, 1, 2, 3}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 onto %2").arg(c.from).arg(c.to).toStdString());
        w->List2()->clear();
        for (const QString &key : abcd) {
            ASSERT_TRUE(PickMeasurement(key));
            w->AddMeasurementToSelection();
        }
        SetTreeNodePicture(w->List2()->topLevelItem(c.from - 1), frmViewLoad::kOpenedPicture);
        w->List2()->setCurrentItem(w->List2()->topLevelItem(c.from - 1));
        std::unique_ptr<QMimeData> drag(w->DragDataFromSelection());
        const QPoint at = c.to > 0 ? PositionOf(c.to - 1) : QPoint(5, w->List2()->viewport()->height() - 2);
        w->DropOnSelection(drag.get(), at);
        QStringList expected;
        for (int i : c.order)
            expected << abcd[i];
        EXPECT_EQ(Keys(), expected);
        EXPECT_EQ(w->SelectionPicture(int(Keys().indexOf(abcd[c.from - 1]))), frmViewLoad::kOpenedPicture)
            << "the opened mark goes with the item";
    }
}

TEST_F(ViewLoad, ShowOpensEachItemOnceInListOrderAndTilesUnlessAQuickViewPaneIsOpen)
{
    FakeManualTrends manual;
    ProvideService<ManualEntryTrends>(&manual);
    ASSERT_TRUE(WriteIni(QStringLiteral("Trends"), QStringLiteral("Plot"), QStringLiteral("3")));
    Select(F.machine, Key('D', F.dirH));
    for (const QString &key : {Sp(F.dataIds.back()), QStringLiteral("EN") + QString::number(F.envelopeIds.back()),
                               QStringLiteral("RP") + QString::number(F.dataIds.front())}) {
        if (!PickMeasurement(key))
            AddMeasurementRow(key);
        w->AddMeasurementToSelection();
    }
    w->AddTreeNodeToSelection();
    Click(w->tvTreeView(), Key('M', F.pump));
    Click(w->tvTreeView(), Key('T', F.temperature));
    w->AddTreeNodeToSelection();
    ASSERT_EQ(Keys().size(), 5);

    w->Command1()->click();
    QStringList opened;
    for (QWidget *window : OpenWindows()) {
        if (const auto *spectrum = qobject_cast<frmSpectru *>(window))
            opened << QStringLiteral("frmSpectru%1").arg(spectrum->TypeGrafic());
        else if (qobject_cast<frmRunOut *>(window) != nullptr)
            opened << QStringLiteral("frmRunOut");
        else if (qobject_cast<frmTrend *>(window) != nullptr)
            opened << QStringLiteral("frmTrend");
    }
    EXPECT_EQ(opened, (QStringList{QStringLiteral("frmSpectru1"), QStringLiteral("frmSpectru3"),
                                   QStringLiteral("frmRunOut"), QStringLiteral("frmTrend")}));
    EXPECT_EQ(manual.points, QList<qint32>{F.temperature.toInt()});
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(w->SelectionPicture(i), frmViewLoad::kOpenedPicture) << i;
    EXPECT_EQ(OpenWindowsOf<frmTrend>().first()->TipDesen(), 6) << "the INI plot combination";
    EXPECT_EQ(tilings, 1);

    // The second press opens nothing but tiles again; a quick-view pane stops the tiling.
    w->Command1()->click();
    EXPECT_EQ(OpenWindowsOf<frmSpectru>().size(), 2);
    EXPECT_EQ(manual.points.size(), 1);
    EXPECT_EQ(tilings, 2);
    OpenWindowsOf<frmSpectru>().first()->setIsQuickView(true);
    w->Command1()->click();
    EXPECT_EQ(tilings, 2);
}

TEST_F(ViewLoad, ClosingTakesTheDescriptionEditorDownAndTheSelectionIsNotKept)
{
    DescriptionShown = true;
    w->close();
    EXPECT_FALSE(DescriptionShown);
    auto *again = new frmViewLoad;
    again->Load();
    EXPECT_EQ(again->List2()->topLevelItemCount(), 0);
    EXPECT_FALSE(again->Command1()->isEnabled());
}

TEST_F(ViewLoad, ATimeSignalKeyOpensTheSpectrumWindowOfItsSpectrumShowingTheSignal)
{
    const qint32 spectrum = F.dataIds.back();
    const double date =
        F.Db().SelectValue(QStringLiteral("SELECT MeasDate FROM Data WHERE DataID = ?"), {spectrum})->toDouble();
    QVariant signal, lonely;
    ASSERT_TRUE(F.Db().Insert(QStringLiteral("TimeSignalData"),
                              {{QStringLiteral("DirectionID"), F.dirH}, {QStringLiteral("MeasDate"), date}}, &signal));
    ASSERT_TRUE(F.Db().Insert(QStringLiteral("TimeSignalData"),
                              {{QStringLiteral("DirectionID"), F.dirH}, {QStringLiteral("MeasDate"), date + 0.5}},
                              &lonely));
    EXPECT_TRUE(OpenViewOfKey(QStringLiteral("TS") + signal.toString()));
    const auto windows = OpenWindowsOf<frmSpectru>();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows.first()->TypeGrafic(), 2);
    // A signal without its spectrum, a manual value and a machine open nothing.
    EXPECT_FALSE(OpenViewOfKey(QStringLiteral("TS") + lonely.toString()));
    EXPECT_FALSE(OpenViewOfKey(QStringLiteral("HP1")));
    EXPECT_FALSE(OpenViewOfKey(Key('M', F.machine)));
    EXPECT_EQ(OpenWindowsOf<frmSpectru>().size(), 1);
}
