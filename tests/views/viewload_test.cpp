// The view loader: its selection list filled by double clicks and drops,
// reordered by drags, and opened by Show.

#include "overview_fixture.h"
#include "messageboxes.h"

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
#include <QGuiApplication>
#include <QHeaderView>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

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
    // The loader as View > Selection opens it: owned by the main window,
    // centred on it, shown and exposed.
    void OpenAsTheCommandDoes()
    {
        delete w;
        w = OpenViewLoad();
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->parentWidget(), &host.main);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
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
    {
        // The window's own box: a plain message, no icon, OK alone, over the
        // view loader.
        frmViewLoad::SetMessageHook(nullptr);
        AnsweredMessageBoxes boxes;
        w->AddTreeNodeToSelection();
        frmViewLoad::SetMessageHook([this](const QString &text) { messages << text; });
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].Text, QStringLiteral("This item is already added !"));
        EXPECT_EQ(boxes.shown[0].Icon, QMessageBox::NoIcon);
        EXPECT_EQ(boxes.shown[0].Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        EXPECT_EQ(boxes.shown[0].Owner, w->window());
        EXPECT_EQ(Keys(), QStringList{Key('D', F.dirH)});
    }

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
}

// The arrow keys walk the tree as clicks do: the path line, the frames and
// the measurement list follow the highlighted node.
TEST_F(ViewLoad, ArrowKeysChooseTheNodeAsAClickDoes)
{
    w->show();
    Click(w->tvTreeView(), Key('I', F.plant));
    Click(w->tvTreeView(), Key('M', F.machine));
    Click(w->tvTreeView(), Key('S', F.point));
    w->tvTreeView()->expandItem(w->tvTreeView()->currentItem());
    w->tvTreeView()->setFocus();
    QTest::keyClick(w->tvTreeView(), Qt::Key_Down);
    EXPECT_EQ(w->LastNodeKey(), Key('D', F.dirH));
    EXPECT_TRUE(w->frameDir()->isVisibleTo(w));
    EXPECT_TRUE(w->StatusBar1()->currentMessage().endsWith(QStringLiteral("\\P1\\Horizontal")))
        << w->StatusBar1()->currentMessage().toStdString();
    EXPECT_EQ(w->List1()->topLevelItemCount(), int(2 * F.dataIds.size()));
    QTest::keyClick(w->tvTreeView(), Qt::Key_Up);
    EXPECT_EQ(w->LastNodeKey(), Key('S', F.point));
    EXPECT_TRUE(w->frameMach()->isVisibleTo(w));
    EXPECT_FALSE(w->frameDir()->isVisibleTo(w));
    // Loaded again: the root chosen, no frame, the keys walk from there.
    w->Load();
    EXPECT_TRUE(w->Label1()->isVisibleTo(w));
    QTest::keyClick(w->tvTreeView(), Qt::Key_Down);
    EXPECT_EQ(w->LastNodeKey(), Key('I', F.plant));
}

// The measurement list shows each column's heading and texts whole, and
// its first columns, up to the unit with its detection ("mm/s RMS"), in
// sight without scrolling.
TEST_F(ViewLoad, TheMeasurementListShowsItsTextsWhole)
{
    w->show();
    Select(F.machine, Key('D', F.dirH));
    QTreeWidget *list = w->List1();
    ASSERT_GT(list->topLevelItemCount(), 0);
    QApplication::processEvents();
    int unit = -1;
    for (int c = 0; c < list->columnCount(); ++c)
        if (list->headerItem()->text(c) == QStringLiteral("Unit"))
            unit = c;
    ASSERT_GE(unit, 0);
    EXPECT_TRUE(list->topLevelItem(0)->text(unit).endsWith(QStringLiteral(" RMS")));
    EXPECT_LE(list->header()->sectionPosition(unit) + list->columnWidth(unit), list->viewport()->width());
    int checked = 0;
    for (int c = 0; c < list->columnCount(); ++c) {
        if (list->isColumnHidden(c))
            continue;
        SCOPED_TRACE(list->headerItem()->text(c).toStdString());
        EXPECT_GE(list->columnWidth(c), list->header()->sectionSizeHint(c));
        for (int r = 0; r < list->topLevelItemCount(); ++r) {
            const QModelIndex index = list->model()->index(r, c);
            if (index.data().toString().isEmpty())
                continue;
            ++checked;
            EXPECT_GE(list->visualRect(index).width(), list->sizeHintForIndex(index).width())
                << index.data().toString().toStdString();
        }
    }
    EXPECT_GT(checked, list->topLevelItemCount());
}

// While a direction is dragged from the tree, the window's own picture of
// its name follows the pointer: greyed over the window, drawn normally over
// the selection list, where the drop adds it. Real drags need a window
// system's drag and drop (the window-manager run).
TEST_F(ViewLoad, TheDragPictureIsGreyedButOverTheSelectionList)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "a drag needs the platform's drag and drop";
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    Select(F.machine, Key('D', F.dirH));
    QTreeWidget *tree = w->tvTreeView();
    const QPoint start = tree->viewport()->mapTo(w, tree->visualItemRect(tree->currentItem()).center());
    const QPoint overTree = start + QPoint(0, 30);
    const QPoint overSelection = w->List2()->viewport()->mapTo(w, w->List2()->viewport()->rect().center());
    const QPoint overButton = w->Command2()->mapTo(w, w->Command2()->rect().center());
    struct Seen
    {
        bool visible = false, enabled = false;
        QPoint bottomCentre;
        QString text;
    };
    QList<Seen> seen;
    QWindow *window = w->windowHandle();
    auto moveTo = [&](const QPoint &at) {
        for (int i = 0; i < 3; ++i) {
            QTest::mouseMove(window, at + QPoint(i, 0));
            QTest::qWait(30);
        }
        const QLabel *picture = w->DragPicture();
        seen << Seen{picture->isVisible(), picture->isEnabled(),
                     QPoint(picture->geometry().center().x(), picture->geometry().bottom()), picture->text()};
    };
    QTimer::singleShot(100, [&] {
        moveTo(overTree);
        moveTo(overSelection);
        moveTo(overButton);
        moveTo(overSelection);
        QTest::mouseRelease(window, Qt::LeftButton, {}, overSelection + QPoint(2, 0));
    });
    QTest::mousePress(window, Qt::LeftButton, {}, start);
    for (int i = 1; i <= 3 && seen.isEmpty(); ++i)
        QTest::mouseMove(window, start + QPoint(0, 8 * i));
    QTest::qWait(200);
    ASSERT_EQ(seen.size(), 4) << "the drag did not run";
    const bool expectedEnabled[] = {false, true, false, true};
    const QPoint pointer[] = {overTree, overSelection, overButton, overSelection};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(seen[i].visible);
        EXPECT_EQ(seen[i].enabled, expectedEnabled[i]);
        EXPECT_EQ(seen[i].text, QStringLiteral("Horizontal"));
        // Centred over the pointer, its lower edge a little above it.
        EXPECT_NEAR(seen[i].bottomCentre.x(), pointer[i].x() + 2, 3);
        EXPECT_LT(seen[i].bottomCentre.y(), pointer[i].y());
        EXPECT_GT(seen[i].bottomCentre.y(), pointer[i].y() - 8);
    }
    EXPECT_FALSE(w->DragPicture()->isVisible()) << "hidden once the drag ends";
    EXPECT_EQ(Keys(), QStringList{Key('D', F.dirH)});
}

// A double click on a measurement row adds that row, also where the release
// of its first click scrolls the row's neighbour into view and so moves
// another row under the pointer: near the list's foot the list scrolls up a
// row, near its head (scrolled to its end first) down a row.
TEST_F(ViewLoad, ADoubleClickAddsTheMeasurementRowItBeganOn)
{
    OpenAsTheCommandDoes();
    Select(F.machine, Key('D', F.dirH));
    QTreeWidget *list = w->List1();
    QWidget *viewport = list->viewport();
    ASSERT_GT(list->topLevelItemCount(), 8);
    QApplication::processEvents();
    struct Case
    {
        const char *name;
        bool atEnd; // the list scrolled to its end first
    } cases[] = {{"the lowest whole row", false}, {"the highest whole row", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        w->List2()->clear();
        if (c.atEnd)
            list->scrollToBottom();
        else
            list->scrollToTop();
        QApplication::processEvents();
        // The row at the edge whose neighbour lies (partly) out of sight.
        QTreeWidgetItem *row = nullptr;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = list->topLevelItem(c.atEnd ? list->topLevelItemCount() - 1 - i : i);
            const QRect r = list->visualItemRect(item);
            if (r.top() < 0 || r.bottom() >= viewport->height())
                break;
            row = item;
        }
        ASSERT_NE(row, nullptr);
        ASSERT_NE(c.atEnd ? list->itemAbove(row) : list->itemBelow(row), nullptr);
        const QString key = TreeNodeKeyOf(row);
        const QPoint at = viewport->mapTo(w, QPoint(20, list->visualItemRect(row).center().y()));
        ASSERT_EQ(at.y() > viewport->mapTo(w, QPoint(0, viewport->height() / 2)).y(), !c.atEnd)
            << "the row lies in the half the case names";
        QTest::mouseDClick(w->windowHandle(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
        EXPECT_NE(list->itemAt(viewport->mapFrom(w, at)), row) << "the first release scrolled the list";
        EXPECT_EQ(Keys(), QStringList{key});
        EXPECT_TRUE(w->Command1()->isEnabled());
        EXPECT_TRUE(messages.isEmpty());
    }
}

// While an item of the selection list is dragged within it, the item under
// the pointer is marked as where it goes (drawn as a selected row), no item
// where none lies under the pointer, and the mark goes with the drop. A
// real drag (the window-manager run).
TEST_F(ViewLoad, AMoveWithinTheSelectionMarksTheItemUnderThePointer)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "a drag needs the platform's drag and drop";
    OpenAsTheCommandDoes();
    Select(F.machine, Key('D', F.dirH));
    QStringList abcd;
    for (int i = 0; i < 4; ++i) {
        abcd << Sp(F.dataIds[size_t(i)]);
        ASSERT_TRUE(PickMeasurement(abcd.back()));
        w->AddMeasurementToSelection();
    }
    QTreeWidget *list = w->List2();
    QWidget *viewport = list->viewport();
    QApplication::processEvents();
    auto inWindow = [&](int row) { return viewport->mapTo(w, PositionOf(row)); };
    const QPoint start = inWindow(0);
    const QPoint belowTheItems = viewport->mapTo(w, QPoint(PositionOf(0).x(), viewport->height() - 4));
    const QColor highlight = list->palette().color(QPalette::Active, QPalette::Highlight);
    // What the list shows at the left of row `row`: the highlight colour or not.
    auto drawnSelected = [&](int row) {
        const QImage shot = viewport->grab().toImage();
        const QRect r = list->visualItemRect(list->topLevelItem(row));
        return shot.pixelColor(r.right() - 4, r.center().y()) == highlight;
    };
    struct Seen
    {
        QTreeWidgetItem *mark = nullptr;
        bool targetDrawn = false;
    };
    QList<Seen> seen;
    QWindow *window = w->windowHandle();
    auto moveTo = [&](const QPoint &at, int row) {
        for (int i = 0; i < 3; ++i) {
            QTest::mouseMove(window, at + QPoint(i, 0));
            QTest::qWait(30);
        }
        seen << Seen{w->DropHighlight(), row >= 0 && drawnSelected(row)};
    };
    QTimer::singleShot(100, [&] {
        moveTo(inWindow(2), 2);
        moveTo(belowTheItems, -1);
        moveTo(inWindow(3), 3);
        moveTo(inWindow(2), 2);
        QTest::mouseRelease(window, Qt::LeftButton, {}, inWindow(2) + QPoint(2, 0));
    });
    list->setCurrentItem(list->topLevelItem(0));
    QTest::mousePress(window, Qt::LeftButton, {}, start);
    for (int i = 1; i <= 3 && seen.isEmpty(); ++i)
        QTest::mouseMove(window, start + QPoint(0, 4 * i));
    QTest::qWait(200);
    ASSERT_EQ(seen.size(), 4) << "the drag did not run";
    // Rows 2, none, 3 and 2 of A, B, C, D: C, none, D, C.
    const QString expected[] = {abcd[2], QString(), abcd[3], abcd[2]};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].mark != nullptr ? TreeNodeKeyOf(seen[i].mark) : QString(), expected[i]);
        EXPECT_EQ(seen[i].targetDrawn, !expected[i].isEmpty());
    }
    EXPECT_EQ(Keys(), (QStringList{abcd[1], abcd[2], abcd[0], abcd[3]}));
    EXPECT_EQ(w->DropHighlight(), nullptr) << "no mark once the item is dropped";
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
