// Where windows open: child windows at a usable size inside the visible client
// area and in front, a spectrum opened from a list row staying in front after
// the mouse is released, and tool windows inside the client area above their owner.

#include "shownmain_fixture.h"

#include "alarms/ui/frmAlarmSetting.h"
#include "alarms/ui/frmISO.h"
#include "app/commandregistration.h"
#include "app/ui/frmmain.h"
#include "common/capabilities.h"
#include "common/mainwindowstate.h"
#include "common/windowopener.h"
#include "common/usersettings.h"
#include "common/windowplacement.h"
#include "machine/ui/frmDatabaseEdit.h"
#include "reports/ui/frmnotepad.h"
#include "reports/ui/frmtexteditor.h"
#include "common/ui/picturebox.h"
#include "common/ui/windowregistry.h"
#include "machine/ui/frmeditangle.h"
#include "routes/manual/ui/frmMESetting.h"
#include "routes/manual/ui/frmMETrend.h"
#include "spectrum/ui/frmspectru.h"
#include "trend/ui/frmbandtrend.h"
#include "trend/ui/frmtrend.h"
#include "trend/ui/frmtrendlist.h"
#include "trend/ui/frmwaterfall.h"
#include "trend/ui/waterfallwindows.h"
#include "views/ui/frmlistview.h"
#include "views/ui/frmquickview.h"
#include "views/ui/frmviewload.h"
#include "database/ui/hierarchytreewidget.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>
#include <QWindow>

#include <cmath>
#include <gtest/gtest.h>

namespace {

class WindowPlaces : public ShownMainWindowTest
{
protected:
    QMdiSubWindow *FrameOf(QWidget *w) const { return qobject_cast<QMdiSubWindow *>(w->parentWidget()); }

    // The frame of `w` is at least a usable size, lies inside the visible
    // client area and is the active child window.
    void ExpectUsableInFront(QWidget *w)
    {
        QMdiSubWindow *frame = FrameOf(w);
        ASSERT_NE(frame, nullptr);
        const QRect view = main->MdiArea()->viewport()->rect();
        const QRect r = frame->geometry();
        EXPECT_GE(r.width(), 240) << r.width();
        EXPECT_GE(r.height(), 140) << r.height();
        EXPECT_TRUE(view.contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
        EXPECT_EQ(main->MdiArea()->activeSubWindow(), frame);
        EXPECT_TRUE(frame->isVisible());
    }

    // The measurement list of the fixture's machine, a child window of the
    // main window, with every command registered as the program has them.
    frmTrendList *ShowMachineList()
    {
        ResetCommandRegistry();
        RegisterAllCommands();
        auto *list = new frmTrendList;
        main->ShowAsChildWindow(list);
        list->setMachineID(F.machine.toInt());
        return list;
    }
    // A tool of the main window's second band clicked, with every command
    // registered as the program has them.
    void ClickTool(const char *tool)
    {
        ResetCommandRegistry();
        RegisterAllCommands();
        main->ABar2_ToolClick(QString::fromLatin1(tool));
    }
    // The place and size stored under `key`, in twips, are those of `frame`.
    static void ExpectStoredFrame(const QString &key, const QRect &frame)
    {
        const UserSettings &s = UserSettings::Instance();
        using Edge = UserSettings::Edge;
        EXPECT_EQ(s.PositionTwips(key, Edge::Width, 0), frame.width() * 15);
        EXPECT_EQ(s.PositionTwips(key, Edge::Height, 0), frame.height() * 15);
        EXPECT_EQ(s.PositionTwips(key, Edge::Left, 0), frame.x() * 15);
        EXPECT_EQ(s.PositionTwips(key, Edge::Top, 0), frame.y() * 15);
    }
    // The fixture's horizontal direction clicked down to in the loader's
    // tree and added to its selection by a double-click, as a user does.
    void ChooseFixtureDirection(frmViewLoad *loader)
    {
        QTreeWidget *tree = loader->tvTreeView();
        for (const QString &key :
             {QStringLiteral("I%1").arg(F.plant.toInt()), QStringLiteral("M%1").arg(F.machine.toInt()),
              QStringLiteral("S%1").arg(F.point.toInt()), QStringLiteral("D%1").arg(F.dirH.toInt())}) {
            QTreeWidgetItem *node = FindTreeNode(tree, key);
            ASSERT_NE(node, nullptr) << key.toStdString();
            tree->scrollToItem(node);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
        }
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->currentItem()).center());
    }
    // The fixture machine's measurement list, shown as a child window, with
    // the centre of its first row.
    frmTrendList *ShowMeasurementList(QPoint *firstRow)
    {
        frmTrendList *list = ShowMachineList();
        QTreeWidget *rows = list->lvList();
        EXPECT_GT(rows->topLevelItemCount(), 0);
        QApplication::processEvents();
        if (rows->topLevelItemCount() > 0)
            *firstRow = rows->visualItemRect(rows->topLevelItem(0)).center();
        return list;
    }
};

} // namespace

TEST_F(WindowPlaces, NewChildWindowsOpenAtAUsableSizeInsideTheAreaInFront)
{
    QWidget *windows[] = {new frmBandTrend, new frmMETrend, new frmTrendList};
    for (QWidget *w : windows) {
        SCOPED_TRACE(WindowClassName(w).toStdString());
        main->ShowAsChildWindow(w);
        ExpectUsableInFront(w);
    }
    // A window that gave itself a size keeps it: as its inner area, or, for
    // a window that sizes itself by its frame, as its frame.
    auto *sized = new frmTrendList;
    sized->resize(400, 250);
    main->ShowAsChildWindow(sized);
    EXPECT_EQ(sized->size(), QSize(400, 250));
    auto *framed = new frmBandTrend;
    framed->resize(400, 250);
    main->ShowAsChildWindow(framed);
    EXPECT_EQ(FrameOf(framed)->size(), QSize(400, 250));
    // One placed beyond the area comes back inside it when shown again.
    FrameOf(framed)->move(5000, 5000);
    main->ShowAsChildWindow(framed);
    ExpectUsableInFront(framed);
}

// A trend window opened with the hierarchy editor's Show on a direction, and
// a band trend window, open with their frames (title bar and border
// included) 0.48 of the client area's width and a third of its height.
// View > Selection keeps its place when Show opens the chosen views behind
// it: the pointer stays on the button it pressed.
TEST_F(WindowPlaces, TheViewLoaderStaysInItsPlaceWhenShowOpensTheViews)
{
    ClickTool("butVSelection");
    frmViewLoad *loader = frmViewLoad::Open();
    ASSERT_NE(loader, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(loader));
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        ASSERT_TRUE(QTest::qWaitFor([loader] { return loader->windowHandle()->frameMargins().top() > 0; }, 10000));
    QTest::qWait(300);
    // The user works in the loader: it is the active window (a click on it
    // activates it under a window manager).
    loader->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(loader));
    ChooseFixtureDirection(loader);
    ASSERT_EQ(loader->List2()->topLevelItemCount(), 1);
    ASSERT_TRUE(loader->Command1()->isEnabled());
    const QRect before = loader->frameGeometry();
    const QPoint pointer = loader->Command1()->mapToGlobal(loader->Command1()->rect().center());
    QTest::mouseClick(loader->Command1(), Qt::LeftButton);
    ASSERT_EQ(loader->SelectionPicture(0), frmViewLoad::kOpenedPicture);
    QTest::qWait(600);
    EXPECT_EQ(loader->frameGeometry(), before);
    EXPECT_TRUE(loader->Command1()->rect().contains(loader->Command1()->mapFromGlobal(pointer)));
    EXPECT_TRUE(loader->isVisible());
    loader->close();
}

TEST_F(WindowPlaces, TrendWindowsOpenWithTheirFramesAtTheirFirstSize)
{
    ResetCommandRegistry();
    RegisterAllCommands();
    main->ABar2_ToolClick(QStringLiteral("butTBEdit"));
    frmDatabaseEdit *editor = DatabaseEditWindow(false);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->SelectNode(QStringLiteral("I") + F.plant.toString()));
    ASSERT_TRUE(editor->SelectNode(QStringLiteral("M") + F.machine.toString()));
    ASSERT_TRUE(editor->SelectNode(QStringLiteral("D") + F.dirH.toString()));
    const QSize client = main->MdiArea()->viewport()->size();
    QTest::mouseClick(editor->cmdShow, Qt::LeftButton);
    QApplication::processEvents();
    const QList<frmTrend *> trends = OpenWindowsOf<frmTrend>();
    ASSERT_EQ(trends.size(), 1);
    ASSERT_NE(FrameOf(trends.front()), nullptr);
    EXPECT_EQ(FrameOf(trends.front())->size(),
              QSize(int(std::nearbyint(0.48 * client.width())), client.height() / 3));
    EXPECT_LT(trends.front()->height(), FrameOf(trends.front())->height());
    auto *band = new frmBandTrend;
    main->ShowAsChildWindow(band);
    EXPECT_EQ(FrameOf(band)->size(), QSize(int(0.48 * client.width()), client.height() / 3));
    main->CloseAllWindows();
    QApplication::processEvents();
    ResetCommandRegistry();
}

// A manual-entry trend window and a spectrum opened with a double-click on a
// measurement list row open with their frames (title bar and border included) 0.48 of
// the client area's width and a third of its height.
TEST_F(WindowPlaces, ManualTrendAndSpectrumWindowsOpenWithTheirFramesAtTheirFirstSize)
{
    const QSize client = main->MdiArea()->viewport()->size();
    const QSize first(int(std::nearbyint(0.48 * client.width())), client.height() / 3);
    ResetCommandRegistry();
    RegisterAllCommands();
    ManualEntryTrends *trends = TheService<ManualEntryTrends>();
    ASSERT_NE(trends, nullptr);
    auto *manual = qobject_cast<frmMETrend *>(trends->ShowManualEntryTrend(F.process.toInt()));
    ASSERT_NE(manual, nullptr);
    QApplication::processEvents();
    ASSERT_NE(FrameOf(manual), nullptr);
    EXPECT_EQ(FrameOf(manual)->size(), first);
    EXPECT_LT(manual->height(), FrameOf(manual)->height());

    frmSpectru *spectrum = OpenSpectrum();
    ASSERT_NE(spectrum, nullptr);
    ASSERT_NE(FrameOf(spectrum), nullptr);
    EXPECT_EQ(FrameOf(spectrum)->size(), first);
    EXPECT_LT(spectrum->height(), FrameOf(spectrum)->height());
    main->CloseAllWindows();
    QApplication::processEvents();
    ResetCommandRegistry();
}

TEST_F(WindowPlaces, ASpectrumOpenedByDoubleClickingAListRowStaysInFrontAfterTheRelease)
{
    QPoint at;
    frmTrendList *list = ShowMeasurementList(&at);
    QTreeWidget *rows = list->lvList();
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(rows->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
    const QList<frmSpectru *> spectra = OpenWindowsOf<frmSpectru>();
    ASSERT_EQ(spectra.size(), 1);
    ExpectUsableInFront(spectra.front());
    // A later click in the list brings the list back to the front.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(main->MdiArea()->activeSubWindow(), FrameOf(list));
}

// The severity chart, as the alarm levels dialog's button shows it, and the
// bearing-condition gauge, double-clicking a spectrum's bearing-condition
// read-out: both float above the main window and, with no place kept, open
// with their frames at their own places on the screen, the chart at 20, 20
// twips and the gauge in the screen's corner.
TEST_F(WindowPlaces, TheChartAndTheGaugeBelongToTheMainWindowAndOpenAtTheirScreenPlaces)
{
    frmISO *chart = ShowIsoChart(true);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->parentWidget(), main.get());
    EXPECT_TRUE(chart->isWindow());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chart));
    QTRY_COMPARE(chart->frameGeometry().topLeft(), QPoint(1, 1));
    chart->close();

    ResetCommandRegistry();
    RegisterAllCommands();
    QPoint row;
    QTreeWidget *rows = ShowMeasurementList(&row)->lvList();
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, row);
    QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, row);
    QTest::mouseRelease(rows->viewport(), Qt::LeftButton, {}, row);
    QApplication::processEvents();
    const QList<frmSpectru *> found = OpenWindowsOf<frmSpectru>();
    ASSERT_EQ(found.size(), 1);
    frmSpectru *spectrum = found.front();
    QTRY_VERIFY(spectrum->Drawing().Geometry.lblBC.Width > 0);
    const PlotRect &bc = spectrum->Drawing().Geometry.lblBC;
    const QPoint at(int((bc.Left + bc.Width / 2) / 15), int((bc.Top + bc.Height / 2) / 15));
    QTest::mouseDClick(spectrum->picSpectru(), Qt::LeftButton, {}, at);
    const auto shownGauge = []() -> QWidget * {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmBearing") && w->isVisible())
                return w;
        return nullptr;
    };
    QTRY_VERIFY(shownGauge() != nullptr);
    QWidget *gauge = shownGauge();
    EXPECT_EQ(gauge->parentWidget(), main.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(gauge));
    QTRY_COMPARE(gauge->frameGeometry().topLeft(), QPoint(0, 0));
    gauge->close();

    frmEditAngle *toolbox = frmEditAngle::Instance();
    EXPECT_EQ(toolbox->parentWidget(), main.get());
    EXPECT_TRUE(toolbox->isWindow());
    delete toolbox;
}

namespace {

// The share of `w`'s frame in sight: inside the visible child area and
// under no floating window of `floating`.
double WindowPlacesShareInSight(QWidget *w, const QList<QWidget *> &floating)
{
    auto *frame = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    if (frame == nullptr)
        return 0;
    const QRect r(frame->mapToGlobal(QPoint(0, 0)), frame->size());
    QList<QRect> covers;
    for (QWidget *f : floating)
        if (f->isVisible())
            covers << f->frameGeometry();
    const QRect view = VisibleChildArea();
    return double(VisiblePart(r.intersected(view), covers)) / (double(r.width()) * r.height());
}

} // namespace

// The floating notepad wherever the user left it: a spectrum opened by
// double-clicking a list row, and the hierarchy editor opened by its tool,
// are in sight in front of it (the notepad moves aside where that covers no
// other window, else the new window moves), and the notepad stays shown
// inside the area.
TEST_F(WindowPlaces, NewWindowsOpenInSightOfTheFloatingNotepad)
{
    frmTrendList *list = ShowMachineList();
    QTreeWidget *rows = list->lvList();
    ASSERT_GT(rows->topLevelItemCount(), 0);
    main->ABar2_ToolClick(QStringLiteral("butLShowNotePad"));
    ASSERT_TRUE(frmNotePad::Exists());
    QPointer<QWidget> notepad = &frmNotePad::Instance();
    ASSERT_TRUE(notepad->isVisible());
    const QRect area = VisibleChildArea();
    const QPoint places[] = {area.topLeft(), area.center() - QPoint(notepad->width() / 2, notepad->height() / 2),
                             QPoint(area.right() - notepad->width(), area.top()),
                             QPoint(area.left(), area.bottom() - notepad->height())};
    for (const QPoint &place : places) {
        SCOPED_TRACE(std::to_string(place.x()) + "," + std::to_string(place.y()));
        notepad->move(place);
        QApplication::processEvents();
        const QPoint left = notepad->frameGeometry().topLeft();
        main->MdiArea()->setActiveSubWindow(FrameOf(list));
        const QPoint at = rows->visualItemRect(rows->topLevelItem(0)).center();
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
        const QList<frmSpectru *> spectra = OpenWindowsOf<frmSpectru>();
        ASSERT_FALSE(spectra.isEmpty());
        ASSERT_TRUE(notepad);
        frmSpectru *spectrum = spectra.back();
        EXPECT_EQ(main->MdiArea()->activeSubWindow(), FrameOf(spectrum));
        // Where every place aside would cover the measurement list, the
        // notepad stays and the spectrum window moves aside itself, as far
        // as the area has room.
        const bool stayed = notepad->frameGeometry().topLeft() == left;
        EXPECT_GE(WindowPlacesShareInSight(spectrum, {notepad}), stayed ? 0.8 : 0.9);
        EXPECT_TRUE(notepad->isVisible());
        EXPECT_TRUE(area.intersects(notepad->frameGeometry()));
    }
    ASSERT_TRUE(notepad);
    notepad->move(area.topLeft());
    main->ABar2_ToolClick(QStringLiteral("butTBEdit"));
    frmDatabaseEdit *editor = DatabaseEditWindow(false);
    ASSERT_NE(editor, nullptr);
    EXPECT_GE(WindowPlacesShareInSight(editor, {notepad}), 0.9)
        << "editor " << FrameOf(editor)->width() << "x" << FrameOf(editor)->height() << " notepad "
        << notepad->frameGeometry().x() << "," << notepad->frameGeometry().y() << " " << notepad->width() << "x"
        << notepad->height() << " area " << VisibleChildArea().width() << "x" << VisibleChildArea().height();
    main->CloseAllWindows();
    ResetCommandRegistry();
}

namespace {

// The shown window of class T, top-level or a child window.
template <typename T>
QWidget *ShownWindowOf()
{
    for (QWidget *w : QApplication::allWidgets())
        if (qobject_cast<T *>(w) != nullptr && w->isVisible())
            return w;
    return nullptr;
}

} // namespace

// With the hierarchy editor maximised, the alarm settings of a direction and
// the settings of a manual-entry point open beside it at their real size,
// inside the screen.
TEST_F(WindowPlaces, TheEditorsSettingsWindowsOpenAtTheirRealSizeInsideTheScreen)
{
    ResetCommandRegistry();
    RegisterAllCommands();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    main->setGeometry(screen);
    QApplication::processEvents();
    struct Case
    {
        const char *name;
        QString node;
        std::function<QWidget *()> window;
    };
    const Case cases[] = {
        {"alarm settings", QStringLiteral("D") + F.dirH.toString(),
         [] { return ShownWindowOf<frmAlarmSetting>(); }},
        {"manual-entry settings", QStringLiteral("H") + F.process.toString(),
         [] { return ShownWindowOf<frmMESetting>(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        main->ABar2_ToolClick(QStringLiteral("butTBEdit"));
        frmDatabaseEdit *editor = DatabaseEditWindow(false);
        ASSERT_NE(editor, nullptr);
        FrameOf(editor)->showMaximized();
        QApplication::processEvents();
        ASSERT_TRUE(editor->SelectNode(QStringLiteral("I") + F.plant.toString()));
        ASSERT_TRUE(editor->SelectNode(QStringLiteral("M") + F.machine.toString()));
        ASSERT_TRUE(editor->SelectNode(c.node));
        ASSERT_TRUE(editor->cmdSpeedAlarm->isVisible());
        QTest::mouseClick(editor->cmdSpeedAlarm, Qt::LeftButton);
        QApplication::processEvents();
        QWidget *settings = c.window();
        ASSERT_NE(settings, nullptr);
        ASSERT_TRUE(settings->isVisible());
        // Under a window manager the frame comes once the window is mapped.
        QTest::qWaitFor(
            [&] {
                const QMargins m = settings->windowHandle() ? settings->windowHandle()->frameMargins() : QMargins();
                const bool framed = QGuiApplication::platformName() != QLatin1String("xcb")
                    || (m.top() > 0 && m.left() >= 0 && m.right() >= 0 && m.bottom() >= 0);
                return framed && screen.contains(OuterScreenRect(settings));
            },
            10000);
        const QRect frame = OuterScreenRect(settings);
        EXPECT_GT(frame.width(), 200);
        EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                            << frame.height() << " in " << screen.width() << "x" << screen.height();
        QPointer<QWidget> open = settings;
        main->CloseAllWindows();
        if (open)
            UnloadWindow(open);
        QApplication::processEvents();
    }
    ResetCommandRegistry();
}

// The floating notepad, the list view and View > Selection opened by their
// commands, then Show on a direction: the views come up in front, and the
// notepad, moved aside for them, covers neither the list view's part in sight
// nor the selection window; where no such place is, it stays where it was.
TEST_F(WindowPlaces, TheNotepadMovedAsideCoversNoOtherOpenWindow)
{
    ResetCommandRegistry();
    RegisterAllCommands();
    const bool framed = QGuiApplication::platformName() == QLatin1String("xcb");
    auto settle = [framed](QWidget *w) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        if (framed)
            ASSERT_TRUE(QTest::qWaitFor([w] { return w->windowHandle()->frameMargins().top() > 0; }, 10000));
        QTest::qWait(300);
    };
    main->ABar2_ToolClick(QStringLiteral("butNotepad"));
    ASSERT_TRUE(frmNotePad::Exists());
    QPointer<QWidget> notepad = &frmNotePad::Instance();
    settle(notepad);
    main->ABar2_ToolClick(QStringLiteral("butVListView"));
    frmListView *view = frmListView::Open();
    ASSERT_NE(view, nullptr);
    QTest::qWait(300);
    ASSERT_TRUE(notepad);
    const QRect before = notepad->frameGeometry();

    main->ABar2_ToolClick(QStringLiteral("butVSelection"));
    frmViewLoad *loader = frmViewLoad::Open();
    ASSERT_NE(loader, nullptr);
    settle(loader);
    loader->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(loader));
    ChooseFixtureDirection(loader);
    ASSERT_EQ(loader->List2()->topLevelItemCount(), 1);
    QTest::mouseClick(loader->Command1(), Qt::LeftButton);
    QTest::qWait(600);
    ASSERT_TRUE(notepad);
    ASSERT_TRUE(notepad->isVisible());

    // The list view as far as the windows opened after it leave it in sight.
    QMdiSubWindow *listFrame = FrameOf(view);
    ASSERT_NE(listFrame, nullptr);
    const QRect list(listFrame->mapToGlobal(QPoint(0, 0)), listFrame->size());
    QList<QRect> above;
    for (QMdiSubWindow *sub : main->MdiArea()->subWindowList())
        if (sub != listFrame && sub->isVisible())
            above << QRect(sub->mapToGlobal(QPoint(0, 0)), sub->size());
    ASSERT_FALSE(above.isEmpty()) << "Show opened no view";
    const QRect after = notepad->frameGeometry();
    if (after.topLeft() != before.topLeft()) {
        EXPECT_EQ(VisiblePart(after.intersected(list), above), 0)
            << "the notepad moved from " << before.x() << "," << before.y() << " to " << after.x() << ","
            << after.y() << " over the list view at " << list.x() << "," << list.y() << " " << list.width() << "x"
            << list.height();
        EXPECT_FALSE(after.intersects(loader->frameGeometry()));
    }
    loader->close();
    main->CloseAllWindows();
    if (notepad)
        notepad->close();
    ResetCommandRegistry();
}

// The notepad, opened by the list's notepad tool and closed: its frame, title
// bar included, has the stored (or the default) size, raised to its least
// frame; it stores its frame's place and size when it closes, and the next
// opening brings it back there.
TEST_F(WindowPlaces, TheNotepadReopensWithItsFrameWhereItClosed)
{
    ShowMachineList();
    const bool framed = QGuiApplication::platformName() == QLatin1String("xcb");
    QList<QRect> frames;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        main->ABar2_ToolClick(QStringLiteral("butLShowNotePad"));
        ASSERT_TRUE(frmNotePad::Exists());
        QWidget *w = &frmNotePad::Instance();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        if (framed)
            ASSERT_TRUE(QTest::qWaitFor([w] { return w->windowHandle()->frameMargins().top() > 0; }, 10000));
        // The frame takes the place and size it is given once it is framed:
        // 8300 x 5600 twips at the first opening.
        const QSize wanted = i == 0 ? QSize(554, 373) : frames.first().size();
        EXPECT_TRUE(QTest::qWaitFor([&] { return OuterScreenRect(w).size() == wanted; }, 10000))
            << OuterScreenRect(w).width() << "x" << OuterScreenRect(w).height();
        frames << OuterScreenRect(w);
        w->close();
        QApplication::processEvents();
        EXPECT_FALSE(NotepadShown);
        ExpectStoredFrame(QStringLiteral("NotePad"), frames.last());
    }
    EXPECT_EQ(frames.at(1), frames.at(0));
    main->CloseAllWindows();
    ResetCommandRegistry();
}

// The description editor opens with its frame, title bar included, at the
// stored place and size (7950 x 5600 twips at the first opening: the stored
// 7900 is raised to its least width) and stores its frame when it closes.
// Putting the frame in place once the window manager has framed it is part
// of the opening: a box hidden for want of a machine stays hidden until the
// window is resized.
TEST_F(WindowPlaces, TheDescriptionEditorReopensWithItsFrameWhereItClosed)
{
    ShowMachineList();
    const bool framed = QGuiApplication::platformName() == QLatin1String("xcb");
    const auto shownFramed = [framed](QWidget *w) {
        return QTest::qWaitForWindowExposed(w)
               && (!framed || QTest::qWaitFor([w] { return w->windowHandle()->frameMargins().top() > 0; }, 10000));
    };
    QList<QRect> frames;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        main->ABar2_ToolClick(QStringLiteral("butLShowMachineDesc"));
        ASSERT_TRUE(frmTextEditor::Exists());
        QWidget *w = &frmTextEditor::Instance();
        ASSERT_TRUE(shownFramed(w));
        const QSize wanted = i == 0 ? QSize(530, 373) : frames.first().size();
        EXPECT_TRUE(QTest::qWaitFor([&] { return OuterScreenRect(w).size() == wanted; }, 10000))
            << OuterScreenRect(w).width() << "x" << OuterScreenRect(w).height();
        if (i == 0) {
            // Made larger before it closes, so that the reopening shows the stored frame.
            w->resize(w->size() + QSize(60, 40));
            EXPECT_TRUE(QTest::qWaitFor([&] { return OuterScreenRect(w).size() == wanted + QSize(60, 40); }, 10000));
        }
        frames << OuterScreenRect(w);
        w->close();
        QApplication::processEvents();
        EXPECT_FALSE(DescriptionShown);
        ExpectStoredFrame(QStringLiteral("Description"), frames.last());
    }
    EXPECT_EQ(frames.at(1), frames.at(0));

    frmTextEditor &editor = frmTextEditor::Instance();
    DescriptionShown = true;
    editor.setTypeContents(2);
    editor.setNrMach(0);
    editor.RefaceDescription();
    editor.show();
    ASSERT_TRUE(shownFramed(&editor));
    EXPECT_TRUE(QTest::qWaitFor([&] { return OuterScreenRect(&editor) == frames.first(); }, 10000));
    QApplication::processEvents();
    EXPECT_FALSE(editor.rtfBoxNotes()->isVisibleTo(&editor));
    editor.resize(editor.size() + QSize(10, 10));
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor.rtfBoxNotes()->isVisibleTo(&editor); }, 10000));
    editor.close();
    main->CloseAllWindows();
    ResetCommandRegistry();
}

// The description editor, opened for the first time, lies inside the child
// area below the menu and tool bars.
TEST_F(WindowPlaces, TheDescriptionEditorOpensInsideTheChildArea)
{
    ShowMachineList();
    main->ABar2_ToolClick(QStringLiteral("butLShowMachineDesc"));
    QWidget *editor = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<frmTextEditor *>(w) != nullptr && w->isVisible())
            editor = w;
    ASSERT_NE(editor, nullptr);
    const QRect area = VisibleChildArea();
    EXPECT_TRUE(area.contains(editor->frameGeometry().topLeft()))
        << editor->frameGeometry().x() << "," << editor->frameGeometry().y();
    main->CloseAllWindows();
    ResetCommandRegistry();
}

// The transfer windows that open centred, opened by their tools in the main
// window: the frame lies in the middle of the MDI client area; those that
// keep a place store their frame's place (twips) when they close.
TEST_F(WindowPlaces, TransferWindowsOpenCentredAndStoreTheirFramesPlace)
{
    ResetCommandRegistry();
    RegisterAllCommands();
    UserSettings &settings = UserSettings::Instance();
    struct Case
    {
        const char *tool;
        const char *section; // where the place is kept; null for none
    };
    const Case cases[] = {
        {"butTManualEntry", nullptr},
        {"butREVIV1FILE", "frmVOVIZE9measFromFile"},
        {"butREVIV2FILE", "frmVADIZO8measFromFile"},
        {"butToFromFile", "VOVIZE9_3"},
        {"butToFromFileK8", "VADIZO8_3"},
    };
    const auto stored = [&settings](const char *section, UserSettings::Edge edge) {
        return settings.GroupPositionTwips(QString::fromLatin1(section), QString(), edge);
    };
    for (const char *section : {"frmVOVIZE9measFromFile", "frmVADIZO8measFromFile", "VOVIZE9_3", "VADIZO8_3"}) {
        settings.SetGroupPositionTwips(QString::fromLatin1(section), QString(), UserSettings::Edge::Left, 0);
        settings.SetGroupPositionTwips(QString::fromLatin1(section), QString(), UserSettings::Edge::Top, 0);
    }
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tool);
        ++index;
        main->ABar2_ToolClick(QString::fromLatin1(c.tool));
        QApplication::processEvents();
        QMdiSubWindow *frame = main->MdiArea()->activeSubWindow();
        ASSERT_NE(frame, nullptr);
        QWidget *w = frame->widget();
        ASSERT_NE(w, nullptr);
        const QRect area = main->MdiArea()->viewport()->rect();
        const QRect r = frame->geometry();
        EXPECT_EQ(r.topLeft(), QPoint(std::max(0, (area.width() - r.width()) / 2),
                                      std::max(0, (area.height() - r.height()) / 2)))
            << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << " in " << area.width() << "x"
            << area.height();
        EXPECT_GT(r.x() + r.y(), 0);
        // Each window to a place of its own, 15 twips a pixel.
        frame->move(20 * index, 12 * index);
        ASSERT_TRUE(UnloadWindow(w));
        QApplication::processEvents();
    }
    // Each window wrote its own section, and only that one.
    index = 0;
    for (const Case &c : cases) {
        ++index;
        if (c.section == nullptr)
            continue;
        SCOPED_TRACE(c.section);
        EXPECT_EQ(stored(c.section, UserSettings::Edge::Left), std::optional<int>(300 * index));
        EXPECT_EQ(stored(c.section, UserSettings::Edge::Top), std::optional<int>(180 * index));
    }
    ResetCommandRegistry();
}

// The quick view opened beside the list view's measurement list and a
// waterfall: its spectrum and trend windows come up in front of them, in
// their places, and the manual-entry and band-trend panes wait hidden in the
// trend's place.
TEST_F(WindowPlaces, TheQuickViewsTrendAndSpectrumComeUpInFrontOfTheWindowsOpenBefore)
{
    ClickTool("butVListView");
    frmListView *listView = frmListView::Open();
    ASSERT_NE(listView, nullptr);
    QTreeWidget *tree = listView->tvTreeView();
    for (const QString &key : {QStringLiteral("I%1").arg(F.plant.toInt()), QStringLiteral("M%1").arg(F.machine.toInt())}) {
        QApplication::processEvents();
        QTreeWidgetItem *node = FindTreeNode(tree, key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        tree->scrollToItem(node);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
    }
    frmTrendList *measurements = listView->MeasurementList();
    ASSERT_NE(measurements, nullptr);
    ASSERT_TRUE(FrameOf(measurements)->isVisible());
    // A waterfall over the lower right quarter, where the quick view puts its spectrum.
    frmWaterfall *waterfall = OpenWaterfallWindow(F.dirH.toInt());
    ASSERT_NE(waterfall, nullptr);
    const QSize client = main->MdiArea()->viewport()->size();
    FrameOf(waterfall)->setGeometry(client.width() / 2, client.height() / 2, client.width() / 2, client.height() / 2);
    QTest::qWait(200);
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));

    // The windows that come up, in turn, as the quick view opens.
    QStringList cameUp;
    const QMetaObject::Connection watch =
        QObject::connect(main->MdiArea(), &QMdiArea::subWindowActivated, [&cameUp](QMdiSubWindow *frame) {
            const QString name = frame != nullptr ? QString::fromLatin1(WindowClassName(frame->widget())) : QString();
            if (!name.isEmpty() && !cameUp.contains(name))
                cameUp << name;
        });
    main->ABar2_ToolClick(QStringLiteral("butVQuickView"));
    frmQuickView *quick = frmQuickView::Open();
    ASSERT_NE(quick, nullptr);
    QTest::qWait(300);
    QObject::disconnect(watch);
    // The quick view, then its spectrum and trend windows; the manual-entry
    // and band-trend panes stay hidden.
    EXPECT_EQ(cameUp, (QStringList{QStringLiteral("frmQuickView"), QStringLiteral("frmSpectru"),
                                   QStringLiteral("frmTrend")}));
    struct Window
    {
        const char *name;
        QWidget *window;
    } windows[] = {{"the spectrum window", quick->SpectrumWindow()}, {"the trend window", quick->TrendWindow()}};
    const QList<QMdiSubWindow *> stacking = main->MdiArea()->subWindowList(QMdiArea::StackingOrder);
    for (const Window &w : windows) {
        SCOPED_TRACE(w.name);
        ASSERT_NE(w.window, nullptr);
        QMdiSubWindow *frame = FrameOf(w.window);
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->isVisible());
        EXPECT_GT(stacking.indexOf(frame), stacking.indexOf(FrameOf(measurements)));
        EXPECT_GT(stacking.indexOf(frame), stacking.indexOf(FrameOf(waterfall)));
        // What the user sees at its centre and near its corners is the
        // window itself (where the window system says which window is where).
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            continue;
        const QRect r = frame->geometry();
        for (const QPoint &at : {r.center(), r.topLeft() + QPoint(12, 40), r.bottomRight() - QPoint(12, 12)}) {
            const QWidget *seen = QApplication::widgetAt(main->MdiArea()->viewport()->mapToGlobal(at));
            EXPECT_TRUE(seen != nullptr && (seen == frame || frame->isAncestorOf(seen)))
                << at.x() << "," << at.y() << ": " << (seen ? WindowClassName(seen->window()).toStdString() : "none");
        }
    }
    const QRect trend = FrameOf(quick->TrendWindow())->geometry();
    bool manualPane = false, bandPane = false;
    for (QWidget *w : OpenWindows()) {
        auto *manual = qobject_cast<frmMETrend *>(w);
        auto *band = qobject_cast<frmBandTrend *>(w);
        if ((manual == nullptr || !manual->IsQuickView()) && (band == nullptr || !band->IsQuickView()))
            continue;
        (manual != nullptr ? manualPane : bandPane) = true;
        SCOPED_TRACE(WindowClassName(w).toStdString());
        ASSERT_NE(FrameOf(w), nullptr);
        EXPECT_FALSE(FrameOf(w)->isVisible());
        EXPECT_EQ(FrameOf(w)->geometry(), trend);
    }
    EXPECT_TRUE(manualPane);
    EXPECT_TRUE(bandPane);
    main->CloseAllWindows();
}
