#include "common/drawing.h"
#include "common/types.h"
#include "common/ui/picturebox.h"

#include <QImage>
#include <QPaintEvent>
#include <gtest/gtest.h>

namespace {
// The number of rectangles of the last region a widget was asked to paint.
class PaintedRectangles : public QObject
{
public:
    int Count = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            Count = static_cast<QPaintEvent *>(e)->region().rectCount();
        return false;
    }
};
} // namespace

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

// A region of several rectangles (a box with a child over it, two moved
// cursor columns) paints each of its pixels as the whole box is painted, and
// no pixel outside it.
TEST(PictureBox, ARegionOfSeveralRectanglesPaintsThePixelsOfTheWholeBox)
{
    PictureBox box;
    box.resize(160, 90);
    {
        auto canvas = box.canvas();
        canvas->setScaleMode(PlotCanvas::Pixels);
        for (int k = 0; k < 40; ++k)
            canvas->Line(k * 4, 0, 159 - k * 3, 89, RGB(k * 6, 255 - k * 5, (k * 37) % 256));
    }
    box.setOverlay([](PlotCanvas &c) {
        c.setScaleMode(PlotCanvas::Pixels);
        c.Line(0, 45, 159, 20, RGB(255, 0, 0));
        c.Line(77, 0, 77, 89, RGB(0, 0, 255));
    });
    const QImage whole = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
    PaintedRectangles painted;
    box.installEventFilter(&painted);

    const QRegion regions[] = {
        QRegion(box.rect()) - QRegion(100, 10, 30, 20),
        QRegion(10, 0, 5, 90) + QRegion(75, 0, 5, 90) + QRegion(150, 0, 5, 90),
        QRegion(0, 0, 40, 30) + QRegion(40, 30, 40, 30) + QRegion(120, 60, 40, 30),
    };
    for (const QRegion &region : regions) {
        SCOPED_TRACE(testing::Message() << "region of " << region.rectCount() << " rectangles");
        ASSERT_GT(region.rectCount(), 1);
        QImage part(box.size(), QImage::Format_RGB32);
        part.fill(Qt::black);
        // Rendering puts the region's bounding rectangle at the offset.
        box.render(&part, region.boundingRect().topLeft(), region);
        EXPECT_EQ(painted.Count, region.rectCount());
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width(); ++x)
                ASSERT_EQ(part.pixel(x, y), region.contains(QPoint(x, y)) ? whole.pixel(x, y) : qRgb(0, 0, 0))
                    << "pixel " << x << "," << y;
    }
}
