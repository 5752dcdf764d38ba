#include "common/drawing.h"
#include "common/types.h"
#include "common/ui/picturebox.h"

#include <QImage>
#include <gtest/gtest.h>

TEST(PictureBox, ShowsTheKeptDrawingWithTheOverlayOnTop)
{
    PictureBox box;
    box.resize(200, 30);
    {
        auto canvas = box.canvas();
        DrawProgressBar(*canvas, 0.5f, QStringLiteral("*"), RGB(0, 0, 192), 0);
    }
    EXPECT_EQ(box.image().pixel(3, 15), qRgb(0, 0, 192));
    QImage shown = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.pixel(3, 15), qRgb(0, 0, 192));
    EXPECT_EQ(shown.pixel(196, 15), qRgb(255, 255, 255));

    int overlays = 0;
    box.setOverlay([&overlays](PlotCanvas &c) {
        ++overlays;
        c.setScaleMode(PlotCanvas::Pixels);
        c.Line(150, 0, 150, 30, RGB(255, 0, 0));
    });
    shown = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.pixel(150, 15), qRgb(255, 0, 0));
    EXPECT_EQ(box.image().pixel(150, 15), qRgb(255, 255, 255)); // the kept image is untouched
    EXPECT_GE(overlays, 1);
}
