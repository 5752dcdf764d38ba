// The graph-view command on the main window: the full-screen black frame
// without bands, the hidden companions, the viewer on the database picture,
// and the main window given back its form when the viewer closes.
#include "app/ui/commandbar.h"
#include "app/ui/frmmain.h"
#include "app/ui/graphviewcommand.h"
#include "common/mainwindowstate.h"
#include "common/ui/windowregistry.h"
#include "common/windowopener.h"
#include "reports/ui/frmGraphView.h"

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
