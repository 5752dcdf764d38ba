/*
 * Checks text drawn at an angle by drawing on a white QImage through a PlotCanvas and measuring
 * the pixels that changed. Each drawing test sets the canvas position and font first, then hands
 * the canvas to a Rotator, sets the angle where one is needed, and calls Label. The image is read
 * through inkBox after the canvas has gone out of scope.
 */
#include "common/plotcanvas.h"
#include "common/rotatedtext.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {
QImage whiteImage(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
}

// The box around the pixels that are not white; null when there are none.
QRect inkBox(const QImage &image)
{
    // A null QRect united with another gives the other, so the first dark pixel sets the box and
    // later ones widen it.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                box |= QRect(x, y, 1, 1);
    return box;
}
} // namespace

TEST(RotatedText, FactorsOfTwipsAndOfAnUpwardScaleOfTheCallersOwnAndTheScaleIsKept)
{
    QImage image = whiteImage(400, 300);
    PlotCanvas twips(&image);
    Rotator r;
    r.Device(&twips);
    // The canvas starts in twips, 15 to the pixel, so 1500 twips become 100 pixels.
    EXPECT_FLOAT_EQ(r.XFactor(), 1.0f / 15.0f);
    EXPECT_FLOAT_EQ(r.YFactor(), 1.0f / 15.0f);
    EXPECT_EQ(r.ScaleToPixelX(1500), 100);
    EXPECT_EQ(twips.ScaleMode(), PlotCanvas::Twips);

    PlotCanvas own(&image);
    // The vertical axis runs upward, from 100 at the top to 0 at the bottom. The factors are
    // pixels per unit: 400 / 200 = 2 and 300 / -100 = -3. Y 100 is the top edge and so maps to
    // pixel 0.
    ASSERT_TRUE(own.Scale(0, 100, 200, 0));
    Rotator u;
    u.Device(&own);
    EXPECT_FLOAT_EQ(u.XFactor(), 2.0f);
    EXPECT_FLOAT_EQ(u.YFactor(), -3.0f);
    EXPECT_EQ(u.ScaleToPixelX(50), 100);
    EXPECT_EQ(u.ScaleToPixelY(100), 0);
    EXPECT_EQ(own.ScaleMode(), PlotCanvas::User);
    EXPECT_DOUBLE_EQ(own.ScaleLeft(), 0.0);
    EXPECT_DOUBLE_EQ(own.ScaleTop(), 100.0);
    EXPECT_DOUBLE_EQ(own.ScaleWidth(), 200.0);
    EXPECT_DOUBLE_EQ(own.ScaleHeight(), -100.0);
}

TEST(RotatedText, FontHeightWeightStylesAndEscapement)
{
    // Points become pixels at 96 / 72 and the fraction is dropped: 8.25 gives 11 exactly, while
    // 8.0 gives 10.67 and must yield 10, not 11.
    for (auto [points, height] : {std::pair{8.25, 11}, std::pair{8.0, 10}, std::pair{7.5, 10}}) {
        SCOPED_TRACE(points);
        EXPECT_EQ(Rotator::FontHeight(points), height);
    }
    QImage image = whiteImage(200, 200);
    PlotCanvas c(&image);
    c.setFontBold(true);
    c.setFontItalic(true);
    Rotator r;
    r.Device(&c);
    r.Angle(90);
    r.Label(QStringLiteral("BPFO"));
    // Escapement and orientation count tenths of a degree, so 90 becomes 900.
    EXPECT_EQ(r.RotatedFont().Escapement, 900);
    EXPECT_EQ(r.RotatedFont().Orientation, 900);
    EXPECT_EQ(r.RotatedFont().Weight, 700);
    EXPECT_EQ(r.RotatedFont().Italic, 1);
    EXPECT_EQ(r.RotatedFont().Height, 11);
}

TEST(RotatedText, NinetyDegreesRunsUpwardFromTheCurrentPositionWhichStays)
{
    QImage image = whiteImage(200, 200);
    {
        PlotCanvas c(&image);
        c.CurrentX = 1500; // pixel 100
        c.CurrentY = 2250; // pixel 150
        Rotator r;
        r.Device(&c);
        r.Angle(90);
        r.Label(QStringLiteral("1X BPFO"));
        EXPECT_EQ(c.CurrentX, 1500.0);
        EXPECT_EQ(c.CurrentY, 2250.0);
    }
    const QRect up = inkBox(image);
    ASSERT_FALSE(up.isNull());
    EXPECT_GT(up.height(), up.width());
    // One pixel of slack is allowed around the start at (100, 150).
    EXPECT_LE(up.bottom(), 151);
    EXPECT_GE(up.left(), 99);
    EXPECT_LE(up.right(), 100 + 13);

    QImage flat = whiteImage(200, 200);
    {
        PlotCanvas c(&flat);
        c.CurrentX = 1500;
        c.CurrentY = 2250;
        Rotator r;
        r.Device(&c);
        r.Label(QStringLiteral("1X BPFO"));
    }
    const QRect across = inkBox(flat);
    ASSERT_FALSE(across.isNull());
    EXPECT_GT(across.width(), across.height());
    EXPECT_GE(across.top(), 149);
}

// The height is the font's cell, ascent and descent together: a capital takes
// well under that height (about 0.63 of it in the sans-serif faces used here),
// where an em of that height would make it about 0.72.
TEST(RotatedText, TheHeightIsTheCellOfTheFont)
{
    QImage image = whiteImage(300, 200);
    const int cell = Rotator::FontHeight(36); // 48 pixels
    {
        PlotCanvas c(&image);
        c.setFontSize(36);
        c.CurrentX = 150; // pixel 10
        c.CurrentY = 750; // pixel 50
        Rotator r;
        r.Device(&c);
        r.Label(QStringLiteral("H"));
    }
    const QRect ink = inkBox(image);
    ASSERT_FALSE(ink.isNull());
    // With a cell of 48 pixels the limits are 32.2 and 26.4. A capital of 0.63 is about 30 pixels
    // and passes; one of 0.72 would be about 35 and fail.
    EXPECT_LT(ink.height(), 0.67 * cell);
    EXPECT_GT(ink.height(), 0.55 * cell);
}
