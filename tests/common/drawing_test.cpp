/*
 * Draws into small in-memory images through PlotCanvas and checks single pixels or counts of a
 * colour, for the progress bar, the spectrum curve and the bearing sketch. The helpers curve and
 * sketch each build an image, run one drawing call and hand back the image with the call's
 * results, since the canvas itself ends with the helper. Expected positions follow from the image
 * size, so a changed size means working them out again.
 */
#include "common/drawing.h"
#include "common/plotcanvas.h"
#include "common/types.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {
const QRgb White = qRgb(255, 255, 255);
// What a pixel reads back as after drawing with RGB(0, 0, 192); qRgb also sets full alpha, as
// pixels of a Format_RGB32 image report it.
const QRgb Bar = qRgb(0, 0, 192);

// QRect's bottom and right are the last row and column inside the rectangle, hence <= in both
// loops.
int countColour(const QImage &image, const QRect &area, QRgb colour)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += image.pixel(x, y) == colour;
    return n;
}
} // namespace

TEST(ProgressBar, TextOfTheBar)
{
    // The text "*" asks for the percentage. It is capped at 100 but not at 0, so -0.2 reads
    // "-20%"; other text is shown as it is.
    EXPECT_EQ(ProgressBarText(0.5f, QStringLiteral("*")), QStringLiteral("50%"));
    EXPECT_EQ(ProgressBarText(1.7f, QStringLiteral("*")), QStringLiteral("100%"));
    EXPECT_EQ(ProgressBarText(0.0f, QStringLiteral("*")), QStringLiteral("0%"));
    EXPECT_EQ(ProgressBarText(-0.2f, QStringLiteral("*")), QStringLiteral("-20%"));
    EXPECT_EQ(ProgressBarText(0.25f, QStringLiteral("file.k8r")), QStringLiteral("file.k8r"));
}

TEST(ProgressBar, FillsThePartDoneAndKeepsTheTextReadable)
{
    struct Case {
        float fraction;
        qint16 rightToLeft;
        QRgb left, right; // colours at the two ends
    };
    // At 0.25 from right to left, the bar covers the last 50 of 200 columns, so the right end is
    // blue and the left white.
    const Case cases[] = {
        {0.5f, 0, Bar, White}, {1.7f, 0, Bar, Bar}, {0.0f, 0, White, White},
        {-0.3f, 0, White, White}, {0.25f, 1, White, Bar},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.fraction << " rtl " << c.rightToLeft);
        QImage image(200, 30, QImage::Format_RGB32);
        image.fill(Qt::red);
        {
            PlotCanvas canvas(&image);
            DrawProgressBar(canvas, c.fraction, QStringLiteral("*"), RGB(0, 0, 192), c.rightToLeft);
        }
        EXPECT_EQ(image.pixel(3, 15), c.left);
        EXPECT_EQ(image.pixel(196, 15), c.right);
        EXPECT_EQ(countColour(image, image.rect(), qRgb(255, 0, 0)), 0); // cleared first
    }
    // At 50 % the text straddles the bar's edge: white where the bar covers it,
    // in the bar colour beside it.
    QImage image(200, 30, QImage::Format_RGB32);
    {
        PlotCanvas canvas(&image);
        DrawProgressBar(canvas, 0.5f, QStringLiteral("*"), RGB(0, 0, 192), 0);
    }
    // The bar ends at column 100. White text over it has red 255 against the bar's 0; blue text
    // beside it has red 0 against white's 255, so the red channel alone tells text from
    // background. The low limit of 5 pixels leaves room for different fonts.
    int whiteOnBar = 0, textBeside = 0;
    for (int y = 5; y < 25; ++y)
        for (int x = 0; x < 20; ++x) {
            whiteOnBar += qRed(image.pixel(80 + x, y)) > 128;
            textBeside += qRed(image.pixel(100 + x, y)) < 128;
        }
    EXPECT_GT(whiteOnBar, 5);
    EXPECT_GT(textBeside, 5);
}

namespace {
struct CurveRun {
    QImage image{200, 100, QImage::Format_RGB32};
    bool ok = false;
    qint32 points = 0;
    // A value that shows the scale mode has not been read yet.
    int modeAfter = -1;
    double widthAfter = 0;
};

CurveRun curve(const SpectrumLineArray &lines, float first, float last, float fullScale, float spacing, float left,
               float bottom)
{
    CurveRun r;
    PlotCanvas canvas(&r.image);
    canvas.setBackColor(0xFFFFFF);
    r.ok = DrawSpectrumCurve(canvas, lines, first, last, fullScale, 0, 2, spacing, 1, 0xFFFFFF, RGB(255, 0, 0), 1,
                             left, bottom, 0, &r.points);
    // Read after drawing, to show which units the call leaves the canvas in.
    r.modeAfter = canvas.ScaleMode();
    r.widthAfter = canvas.ScaleWidth();
    return r;
}
} // namespace

TEST(SpectrumCurve, PointsAcrossTheBox)
{
    const SpectrumLineArray flat(200, 5.0f);
    const CurveRun a = curve(flat, 0, 100, 10, 1, 0, 0);
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.points, 101);
    const CurveRun b = curve(flat, 0, 100.5f, 10, 1, 0, 0);
    EXPECT_EQ(b.points, 102);
    EXPECT_EQ(b.modeAfter, PlotCanvas::Twips);
    // The width is back in twips: 200 pixels of 15 twips.
    EXPECT_DOUBLE_EQ(b.widthAfter, 3000);
    // Half the full scale: the middle row, red to the right edge (line 0, at 0 Hz,
    // converts to the floor and lies on the bottom).
    EXPECT_EQ(a.image.pixel(3, 50), qRgb(255, 0, 0));
    EXPECT_EQ(a.image.pixel(198, 50), qRgb(255, 0, 0));
}

TEST(SpectrumCurve, TheCurveSpansTheFullWidthFromTheLeftMargin)
{
    const SpectrumLineArray flat(200, 5.0f);
    const CurveRun r = curve(flat, 0, 100, 10, 1, 40, 10);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.points, 101);
    // Amplitude 5 of 10 is half of the whole height of 100, not of the 90 rows above the margin,
    // which gives row 40.
    const int y = 100 - 10 - 50; // H - bottom margin - amplitude / r
    EXPECT_EQ(r.image.pixel(43, y), qRgb(255, 0, 0));
    EXPECT_EQ(r.image.pixel(198, y), qRgb(255, 0, 0));
    EXPECT_EQ(r.image.pixel(40, 20), qRgb(0, 0, 0)); // the vertical axis
    EXPECT_EQ(r.image.pixel(120, 90), qRgb(0, 0, 0)); // the base line

    // x = n / k + left margin with k = lines per pixel of the whole width W:
    // at W 400 and a margin of 50, line 50 of 0..100 lands at 250.
    struct Case
    {
        int line;
        int x; // -1: beyond the right edge
    };
    const Case cases[] = {{50, 250}, {10, 90}, {87, 398}, {88, -1}, {100, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        // The other lines reach just a tenth of the height, so red in the top three rows can come
        // from the peak alone.
        SpectrumLineArray peak(200, 1.0f);
        peak[size_t(c.line)] = 50.0f; // above the full scale: drawn at the top edge
        CurveRun wide;
        wide.image = QImage(400, 100, QImage::Format_RGB32);
        PlotCanvas canvas(&wide.image);
        canvas.setBackColor(0xFFFFFF);
        wide.ok = DrawSpectrumCurve(canvas, peak, 0, 100, 10, 0, 2, 1, 1, 0xFFFFFF, RGB(255, 0, 0), 1, 50, 10, 0,
                                    &wide.points);
        EXPECT_TRUE(wide.ok);
        // Lines beyond the right edge still count as points.
        EXPECT_EQ(wide.points, 101);
        if (c.x < 0) {
            EXPECT_EQ(countColour(wide.image, QRect(0, 0, 400, 3), qRgb(255, 0, 0)), 0);
        } else {
            EXPECT_GT(countColour(wide.image, QRect(c.x, 0, 1, 3), qRgb(255, 0, 0)), 0);
            EXPECT_EQ(countColour(wide.image, QRect(0, 0, c.x - 2, 3), qRgb(255, 0, 0)), 0);
            EXPECT_EQ(countColour(wide.image, QRect(c.x + 3, 0, 400, 3), qRgb(255, 0, 0)), 0);
        }
    }
}

TEST(SpectrumCurve, ClipsAtTheTopAndLeavesTheCallersData)
{
    SpectrumLineArray lines(50, 100.0f);
    lines[3] = 0.0f;
    const CurveRun r = curve(lines, 0, 40, 10, 1, 0, 0);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.image.pixel(100, 0), qRgb(255, 0, 0));
    EXPECT_EQ(lines[3], 0.0f);
    // One margin 0: no axes.
    const CurveRun noAxes = curve(SpectrumLineArray(50, 1.0f), 0, 40, 10, 1, 30, 0);
    // Column 30 would hold the vertical axis, as column 40 did above, but the bottom margin is 0.
    EXPECT_EQ(noAxes.image.pixel(30, 20), qRgb(255, 255, 255));
}

TEST(SpectrumCurve, BadArgumentsAndShortArrays)
{
    const SpectrumLineArray lines(50, 5.0f);
    const CurveRun beyond = curve(lines, 0, 100, 10, 1, 0, 0);
    EXPECT_FALSE(beyond.ok);
    // The range asks for lines up to 100 but the array ends after 50: those 50 are counted and the
    // call still reports failure.
    EXPECT_EQ(beyond.points, 50);
    EXPECT_EQ(beyond.modeAfter, PlotCanvas::Twips);

    // In turn: no line spacing, an empty range, a full scale of 0, a negative start and an empty
    // array. All are refused before any point is drawn, with the canvas left in twips.
    for (const CurveRun &r : {curve(lines, 0, 40, 10, 0, 0, 0), curve(lines, 10, 10, 10, 1, 0, 0),
                              curve(lines, 0, 40, 0, 1, 0, 0), curve(lines, -5, 40, 10, 1, 0, 0),
                              curve(SpectrumLineArray(), 0, 40, 10, 1, 0, 0)}) {
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.points, 0);
        EXPECT_EQ(r.modeAfter, PlotCanvas::Twips);
        EXPECT_EQ(countColour(r.image, r.image.rect(), qRgb(255, 0, 0)), 0);
    }
    // A left margin wider than the box is no error: the whole curve lies
    // beyond the right edge.
    const CurveRun outside = curve(lines, 0, 40, 10, 1, 250, 0);
    EXPECT_TRUE(outside.ok);
    EXPECT_EQ(outside.points, 41);
    EXPECT_EQ(countColour(outside.image, outside.image.rect(), qRgb(255, 0, 0)), 0);
}

namespace {
struct Sketch {
    QImage image{200, 100, QImage::Format_RGB32};
    bool bearing = false;
};

Sketch sketch(float ratio, float count)
{
    Sketch s;
    // Yellow beforehand, so a white pixel later proves that the sketch painted its own background.
    s.image.fill(Qt::yellow);
    PlotCanvas canvas(&s.image);
    canvas.setBackColor(0xFFFFFF);
    canvas.setScaleMode(PlotCanvas::Pixels);
    s.bearing = DrawBearingSketch(canvas, ratio, count);
    return s;
}
} // namespace

TEST(BearingSketch, CrossForMissingOrImplausibleGeometry)
{
    // The ratio must be above 0 and below 3, and NaN is refused too; 151 balls are too many, while
    // 150 are accepted below.
    const float cases[][2] = {{0, 8}, {0.25f, 0}, {0.25f, 151}, {-1, 8}, {3, 8}, {NAN, 8}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c[0] << " x " << c[1]);
        const Sketch s = sketch(c[0], c[1]);
        EXPECT_FALSE(s.bearing);
        // The two strokes of the cross meet at the centre; straight above it, at the top, the
        // background stays white.
        EXPECT_EQ(s.image.pixel(100, 50), qRgb(0, 0, 0));
        EXPECT_EQ(s.image.pixel(100, 10), qRgb(255, 255, 255));
    }
    EXPECT_TRUE(sketch(0.25f, 150).bearing);
}

TEST(BearingSketch, RingsAndBalls)
{
    // 200 x 100: centre (100, 50), R = 40, ratio 0.25: balls of radius 8 on radius 32.
    const Sketch s = sketch(0.25f, 8);
    // The ratio is ball diameter to the diameter of the circle of centres, 16 / 64 = 0.25, and the
    // balls touch the outer race: 32 + 8 = 40.
    ASSERT_TRUE(s.bearing);
    EXPECT_EQ(s.image.pixel(100, 10), qRgb(0, 0, 0));       // outer race, radius 40
    EXPECT_EQ(s.image.pixel(100, 50), qRgb(255, 255, 255)); // the bore
    // A light grey: the upper limit shuts out white background, the lower one the dark outline.
    auto light = [](QRgb p) { return qRed(p) >= 170 && qRed(p) <= 200 && qRed(p) == qBlue(p); };
    EXPECT_TRUE(light(s.image.pixel(132, 50)));             // first ball's light centre
    // Eight balls stand 45 degrees apart, so the third is at 90 degrees; y grows downwards, which
    // puts it at 50 + 32 = 82.
    EXPECT_TRUE(light(s.image.pixel(100, 82)));             // third ball, clockwise below the centre
    EXPECT_NE(s.image.pixel(104, 18), qRgb(255, 255, 255)); // a ball at the top

    // 9.5 balls: nine drawn, a gap before the first.
    const Sketch gap = sketch(0.25f, 9.5f);
    ASSERT_TRUE(gap.bearing);
    // The angle comes from the full 9.5, about 37.9 degrees a ball. Indices 0 to 8 are drawn, and
    // the place of index 9, at about 341 degrees, stays empty.
    const double a = 6.28318530716 / 9.5;
    auto centre = [&](int i) { return QPoint(qRound(100 + 32 * std::cos(i * a)), qRound(50 + 32 * std::sin(i * a))); };
    EXPECT_TRUE(light(gap.image.pixel(centre(8))));
    EXPECT_EQ(gap.image.pixel(centre(9)), qRgb(255, 255, 255));
}
