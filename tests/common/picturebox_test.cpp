/*
 * Checks that a widget keeps a drawing, shows it with an overlay on top, and repaints or restores
 * parts of it without a wrong pixel. Drawings go into the box through a canvas held in an inner
 * block, which ends before the kept image or a grab is read. The expected pixels come from fixed
 * colours, from a grab of the whole box, or from the same drawing made by a plain canvas on a copy
 * of the picture.
 */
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
    // Each paint overwrites the count, so after a render it tells of the last paint event alone.
    // Returning false passes the event on; otherwise the box would not paint.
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
    // At 0.5 the bar fills the left half of the 200 pixels: column 3 lies in it, column 196 is
    // still background.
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
    // Installed after the grab, so that the count comes from the render calls below.
    box.installEventFilter(&painted);

    // The first region falls into 4 rectangles: the band above the hole, the two pieces beside it
    // and the band below. The overlay's column at x = 77 runs through the middle strip of the
    // second region and the middle rectangle of the third.
    const QRegion regions[] = {
        QRegion(box.rect()) - QRegion(100, 10, 30, 20),
        QRegion(10, 0, 5, 90) + QRegion(75, 0, 5, 90) + QRegion(150, 0, 5, 90),
        QRegion(0, 0, 40, 30) + QRegion(40, 30, 40, 30) + QRegion(120, 60, 40, 30),
    };
    for (const QRegion &region : regions) {
        SCOPED_TRACE(testing::Message() << "region of " << region.rectCount() << " rectangles");
        ASSERT_GT(region.rectCount(), 1);
        QImage part(box.size(), QImage::Format_RGB32);
        // Black marks what was not painted. The second region's bounding rectangle begins at x =
        // 10, so without the offset its strips would land 10 pixels too far left.
        part.fill(Qt::black);
        // Rendering puts the region's bounding rectangle at the offset.
        box.render(&part, region.boundingRect().topLeft(), region);
        // Shows that the box was really handed the separate rectangles; one merged rectangle would
        // leave the case under test unvisited.
        EXPECT_EQ(painted.Count, region.rectCount());
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width(); ++x)
                ASSERT_EQ(part.pixel(x, y), region.contains(QPoint(x, y)) ? whole.pixel(x, y) : qRgb(0, 0, 0))
                    << "pixel " << x << "," << y;
    }
}

// A picture restored over the box after a drawing is copied back only where
// the box was drawn on since: each drawing of the table over the restored
// picture gives the pixels of the same drawing over the picture copied whole,
// the next restore taking every pixel of the one before away.
TEST(PictureBox, ARestoredPictureTakesAwayEveryPixelOfTheDrawingBefore)
{
    const QSize size(203, 125);
    QImage picture(size, QImage::Format_RGB32), other(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            // Red gives x and green gives y, so no two pixels of this picture are alike and a
            // piece copied back to the wrong place shows. 255 - x never equals x, so the two
            // pictures also differ at every pixel.
            picture.setPixel(x, y, qRgb(x, y * 2, (x * y) & 0xFF));
            other.setPixel(x, y, qRgb(255 - x, 90, y));
        }
    QImage small(7, 5, QImage::Format_RGB32);
    small.fill(qRgb(0, 200, 40));
    struct Step
    {
        const char *name;
        std::function<void(PlotCanvas &)> draw;
        const QImage *restored = nullptr; // else `picture`
    };
    const Step steps[] = {
        {"a line", [](PlotCanvas &c) { c.Line(10, 10, 150, 90, RGB(255, 0, 0)); }},
        {"a wide line", [](PlotCanvas &c) {
             c.DrawWidth = 6;
             c.Line(20, 118, 190, 31, RGB(0, 0, 255));
         }},
        {"strokes of a curve, some off the box", [](PlotCanvas &c) {
             std::vector<QLineF> strokes;
             for (int x = 0; x < 60; ++x)
                 strokes.emplace_back(40 + x, 60 + (x % 7) * 5, 40 + x + (x % 3 == 0 ? 0 : 1), 62 - (x % 5) * 9);
             // Leaves the box through the top near x = 186; the next stroke runs past the lower
             // edge at y = 125.
             strokes.emplace_back(150, 20, 240, -30);
             strokes.emplace_back(201.6, 3, 201.6, 140);
             c.Lines(strokes, RGB(0, 128, 0));
         }},
        {"dotted strokes", [](PlotCanvas &c) {
             c.DrawStyle = PlotCanvas::Dot;
             c.Lines({QLineF(5, 120, 198, 2), QLineF(198, 2, 198, 124)}, RGB(90, 0, 90));
         }},
        {"boxes", [](PlotCanvas &c) {
             c.Line(30, 40, 70, 80, RGB(200, 100, 0), PlotCanvas::Box);
             c.Line(120, 5, 180.5, 22.5, RGB(0, 100, 200), PlotCanvas::BoxFilled);
         }},
        {"a filled circle", [](PlotCanvas &c) {
             c.FillStyle = PlotCanvas::FillSolid;
             c.FillColor = RGB(250, 250, 0);
             c.Circle(150, 80, 33, RGB(0, 0, 0));
         }},
        {"points", [](PlotCanvas &c) {
             c.PSet(0, 0, RGB(255, 0, 255));
             c.DrawWidth = 5;
             c.PSet(202, 124, RGB(255, 0, 255));
         }},
        {"text, one line and two on its background", [](PlotCanvas &c) {
             c.CurrentX = 182;
             c.CurrentY = 2;
             c.setFontSize(14);
             c.Print(QStringLiteral("Ågj|W"), false);
             c.FontTransparent = false;
             c.setBackColorUnpainted(RGB(255, 255, 255));
             c.CurrentX = 3.5;
             c.CurrentY = 70.25;
             c.setFontItalic(true);
             c.Print(QStringLiteral("ffy\nTp"));
         }},
        {"a picture stretched", [&small](PlotCanvas &c) { c.PaintPicture(small, 60.5, 100, 30, 20); }},
        {"through the painter", [](PlotCanvas &c) {
             // Drawn without the canvas's own drawing methods, and still the next restore has to
             // take it away.
             c.painter()->setPen(QColor(0, 0, 0));
             c.painter()->drawLine(0, 124, 202, 50);
         }},
        {"another picture restored", [](PlotCanvas &c) { c.Line(100, 0, 100, 124, RGB(255, 0, 0)); }, &other},
        {"the picture again", [](PlotCanvas &c) { c.Line(0, 60, 202, 60, RGB(0, 0, 255)); }},
        {"nothing drawn", [](PlotCanvas &) {}},
    };
    // One box serves all the steps, since each restore is tested on what the step before left. The
    // order counts: the last step draws nothing and so shows the bare removal of the blue line.
    PictureBox box;
    box.resize(size);
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        const QImage &restored = step.restored ? *step.restored : picture;
        {
            auto canvas = box.canvas();
            canvas->setScaleMode(PlotCanvas::Pixels);
            // What is drawn before a restore goes with it.
            canvas->Line(180, 118, 200, 121, RGB(10, 20, 30));
            canvas->RestorePicture(restored);
            step.draw(*canvas);
        }
        QImage whole = restored.copy();
        {
            // This canvas starts with the default pen, fill and font, so the steps after a changed
            // pen agree only if box.canvas() also hands out one without the settings of the step
            // before.
            PlotCanvas canvas(&whole);
            canvas.setScaleMode(PlotCanvas::Pixels);
            step.draw(canvas);
        }
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                ASSERT_EQ(box.image().pixel(x, y), whole.pixel(x, y)) << "pixel " << x << "," << y;
    }
}
