// The graph-view command on the main window: the full-screen black frame
// without bands, the hidden companions, the viewer on the database picture,
// and the main window given back its form when the viewer closes.
#include "app/ui/commandbar.h"
#include "app/ui/frmmain.h"
#include "app/ui/graphviewcommand.h"
#include "common/mainwindowstate.h"
#include "common/ui/windowregistry.h"
#include "common/windowopener.h"
#include "views/ui/frmGraphView.h"

#include <QApplication>
#include <QMdiArea>

#include <gtest/gtest.h>

TEST(GraphViewCommand, TurnsTheMainWindowIntoTheViewersFrameAndBack)
{
    frmMain main;
    SetWindowOpener(&main);
    RegisterGraphViewCommand();
    QStringList messages;
    frmGraphView::SetMessageHook([&messages](const QString &text) { messages << text; });
    CommandBar *bar = main.ABar2();
    main.setGeometry(40, 50, 700, 500);
    main.show();
    const QRect normal = main.geometry();
    const QStringList bands = {QStringLiteral("bandMainMenu"), QStringLiteral("bandToolBar"),
                               QStringLiteral("bandToolSpectru"), QStringLiteral("statusBar"),
                               QStringLiteral("bandToolAlarm"), QStringLiteral("BandInstrument")};

    ASSERT_TRUE(RunCommand(QStringLiteral("ShowGraphView")));
    frmGraphView *view = frmGraphView::Open();
    ASSERT_NE(view, nullptr);
    QPointer<frmGraphView> guard(view);
    EXPECT_EQ(view->Nivel(), 1);
    EXPECT_EQ(view->Id(), 1);
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(GraphViewActive);
    EXPECT_TRUE(main.isFullScreen());
    EXPECT_EQ(main.MdiArea()->background().color(), QColor(Qt::black));
    for (const QString &band : bands)
        EXPECT_FALSE(bar->IsBandShown(band)) << band.toStdString();
    ASSERT_TRUE(GraphViewTrend);
    ASSERT_TRUE(GraphViewSpectrum);
    EXPECT_FALSE(GraphViewTrend->isVisible());
    EXPECT_FALSE(GraphViewSpectrum->isVisible());

    // The viewer fills the main window's area whenever that changes size:
    // when the full-screen size arrives after its first layout, and later.
    for (const QSize size : {QSize(0, 0), QSize(900, 640), QSize(760, 520)}) {
        if (!size.isEmpty()) {
            main.showNormal();
            main.resize(size);
        }
        QApplication::processEvents();
        const QSize area = main.MdiArea()->viewport()->size();
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(area.width()).arg(area.height()).toStdString());
        EXPECT_EQ(view->size(), area);
        EXPECT_EQ(view->picView()->width(), area.width() - 12);
        EXPECT_EQ(view->picView()->height(), area.height() - 31);
    }

    // Back on the database picture closes the viewer.
    view->lblBack_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(guard);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Exiting form GraphView")});
    EXPECT_FALSE(GraphViewActive);
    EXPECT_FALSE(main.isFullScreen());
    EXPECT_EQ(main.geometry(), normal);
    EXPECT_NE(main.MdiArea()->background().color(), QColor(Qt::black));
    for (const QString &band : bands)
        EXPECT_TRUE(bar->IsBandShown(band)) << band.toStdString();
    EXPECT_FALSE(GraphViewTrend);
    EXPECT_FALSE(GraphViewSpectrum);
    frmGraphView::SetMessageHook({});
    frmGraphView::SetMainWindowRestore({});
    SetWindowOpener(nullptr);
}
