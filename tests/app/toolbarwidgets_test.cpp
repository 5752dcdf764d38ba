// Widgets in the tool bars of the child windows, shown and hidden with their
// window's state: the spectrum window's path box appears while its frame is
// maximised, beside the comment box, and goes when the frame is restored.

#include "shownmain_fixture.h"

#include "app/ui/frmmain.h"
#include "common/ui/windowregistry.h"
#include "spectrum/ui/frmspectru.h"
#include "trend/ui/frmtrendlist.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class ToolBarWidgets : public ShownMainWindowTest
{
protected:

};

} // namespace

TEST_F(ToolBarWidgets, TheSpectrumPathBoxShowsWhileTheFrameIsMaximised)
{
    frmSpectru *w = OpenSpectrum();
    ASSERT_NE(w, nullptr);
    auto *frame = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    ASSERT_NE(frame, nullptr);
    QLineEdit *path = w->txtPath();
    QLineEdit *comment = w->txtComment();
    ASSERT_NE(path, nullptr);
    EXPECT_FALSE(path->isVisible());
    EXPECT_TRUE(comment->isVisible());

    frame->showMaximized();
    QApplication::processEvents();
    ASSERT_TRUE(QTest::qWaitFor([&] { return path->isVisible(); }));
    EXPECT_TRUE(comment->isVisible());
    EXPECT_EQ(path->text(), w->PlantName() + QStringLiteral("\\") + w->MachineName() + QStringLiteral("\\") +
                                w->PointName() + QStringLiteral("\\") + w->DirectionName());
    EXPECT_TRUE(path->text().contains(QStringLiteral("\\")));
    // The path fits inside the bar beside the comment box.
    const QRect bar = path->parentWidget()->rect();
    EXPECT_TRUE(bar.contains(path->geometry())) << path->geometry().x() << " " << path->width();
    EXPECT_FALSE(path->geometry().intersects(comment->geometry()));

    frame->showNormal();
    QApplication::processEvents();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !path->isVisible(); }));
    EXPECT_TRUE(comment->isVisible());
}
