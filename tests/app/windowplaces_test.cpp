// Where windows open: child windows at a usable size inside the visible client
// area and in front, a spectrum opened from a list row staying in front after
// the mouse is released, and tool windows inside the client area above their owner.

#include "../trend/measurementlist_fixture.h"

#include "alarms/ui/frmISO.h"
#include "app/ui/frmmain.h"
#include "common/ui/windowregistry.h"
#include "machine/ui/frmeditangle.h"
#include "routes/manual/ui/frmMETrend.h"
#include "spectrum/ui/frmspectru.h"
#include "trend/ui/frmbandtrend.h"
#include "trend/ui/frmtrendlist.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class WindowPlaces : public trendtest::ListTest
{
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        main = std::make_unique<frmMain>();
        main->ABar2();
        main->resize(1100, 800);
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    }
    void TearDown() override
    {
        ListTest::TearDown();
        main.reset();
    }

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

    std::unique_ptr<frmMain> main;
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
    // A window that gave itself a size keeps it.
    auto *sized = new frmBandTrend;
    sized->resize(400, 250);
    main->ShowAsChildWindow(sized);
    EXPECT_EQ(sized->size(), QSize(400, 250));
    // One placed beyond the area comes back inside it when shown again.
    FrameOf(sized)->move(5000, 5000);
    main->ShowAsChildWindow(sized);
    ExpectUsableInFront(sized);
}

TEST_F(WindowPlaces, ASpectrumOpenedByDoubleClickingAListRowStaysInFrontAfterTheRelease)
{
    auto *list = new frmTrendList;
    main->ShowAsChildWindow(list);
    list->setMachineID(F.machine.toInt());
    QTreeWidget *rows = list->lvList();
    ASSERT_GT(rows->topLevelItemCount(), 0);
    QApplication::processEvents();
    const QPoint at = rows->visualItemRect(rows->topLevelItem(0)).center();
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

TEST_F(WindowPlaces, ToolWindowsOpenInsideTheClientAreaAndBelongToTheMainWindow)
{
    const QRect area = VisibleChildArea();
    frmISO *chart = ShowIsoChart(true);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->parentWidget(), main.get());
    EXPECT_TRUE(area.contains(chart->geometry().topLeft())) << chart->geometry().x() << "," << chart->geometry().y();
    chart->close();
    frmEditAngle *toolbox = frmEditAngle::Instance();
    EXPECT_EQ(toolbox->parentWidget(), main.get());
    EXPECT_TRUE(toolbox->isWindow());
    delete toolbox;
}
