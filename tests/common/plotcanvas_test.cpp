/*
 * Checks a drawing canvas that maps the caller's units to the pixels of an image or a PDF page.
 * Expected values come from arithmetic where the mapping is known, and otherwise from a second
 * rendering: single lines against a batch, a fresh canvas against a reused one, or QPainter's own
 * text against the canvas's. Those pairs must agree pixel for pixel, while the PDF page,
 * rasterised by an outside program, is compared with a tolerance. A canvas keeps its scale, pen,
 * font and current position between calls, so the order of calls within a test matters.
 */
#include "common/drawing.h"
#include "common/plotcanvas.h"
#include "common/types.h"
#include "testfolder.h"

#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPageSize>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>
#include <gtest/gtest.h>

TEST(PlotCanvas, CoordinateMappingTable)
{
    QImage image(400, 300, QImage::Format_RGB32);
    struct Case {
        const char *name;
        double x1, y1, x2, y2; // the scale; all zero: the default twips
        double x, y;           // a point in scale units
        double px, py;         // its pixel
    };
    // By default 15 twips make a pixel: 1500 / 15 = 100. With a scale set, the pixel is the share
    // of the range times the box: in "offset", (1250 - 1000) / 1000 * 400 = 100 and (0 + 50) / 100
    // * 300 = 150. Points outside the range are not clamped: -1 / 4 * 400 = -100.
    const Case cases[] = {
        {"twips", 0, 0, 0, 0, 1500, 750, 100, 50},
        {"twips origin", 0, 0, 0, 0, 0, 0, 0, 0},
        {"y upwards", 0, 100, 200, 0, 50, 100, 100, 0},
        {"y upwards bottom", 0, 100, 200, 0, 200, 0, 400, 300},
        {"x reversed", 200, 0, 0, 100, 150, 50, 100, 150},
        {"offset", 1000, -50, 2000, 50, 1250, 0, 100, 150},
        {"outside the box", 0, 0, 4, 3, -1, 6, -100, 600},
        {"fractions", 0, 0, 800, 600, 1, 1, 0.5, 0.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PlotCanvas canvas(&image);
        // Four zeros stand for the default and must not be passed on, since a range of no width is
        // refused.
        if (c.x1 != 0 || c.y1 != 0 || c.x2 != 0 || c.y2 != 0) {
            ASSERT_TRUE(canvas.Scale(c.x1, c.y1, c.x2, c.y2));
        }
        EXPECT_DOUBLE_EQ(canvas.toPixelX(c.x), c.px);
        EXPECT_DOUBLE_EQ(canvas.toPixelY(c.y), c.py);
        EXPECT_NEAR(canvas.fromPixelX(c.px), c.x, 1e-9);
        EXPECT_NEAR(canvas.fromPixelY(c.py), c.y, 1e-9);
    }
}

TEST(PlotCanvas, ScaleModesAndRefusedScales)
{
    QImage image(400, 300, QImage::Format_RGB32);
    PlotCanvas canvas(&image);
    EXPECT_EQ(canvas.ScaleMode(), PlotCanvas::Twips);
    EXPECT_DOUBLE_EQ(canvas.ScaleWidth(), 6000);
    EXPECT_DOUBLE_EQ(canvas.ScaleHeight(), 4500);
    EXPECT_DOUBLE_EQ(canvas.Width(), 6000);

    ASSERT_TRUE(canvas.Scale(0, 100, 200, 0));
    EXPECT_EQ(canvas.ScaleMode(), PlotCanvas::User);
    // 0 - 100: the height keeps its sign, which is what makes y run upwards.
    EXPECT_DOUBLE_EQ(canvas.ScaleHeight(), -100);
    // Zero-width and zero-height ranges are refused and leave the scale as it was.
    EXPECT_FALSE(canvas.Scale(5, 0, 5, 10));
    EXPECT_FALSE(canvas.Scale(0, 7, 10, 7));
    EXPECT_FALSE(canvas.Scale(0, 0, NAN, 10));
    EXPECT_FALSE(canvas.setScaleWidth(0));
    // After four refusals the first scale still holds: 50 / 200 * 400 = 100 pixels.
    EXPECT_DOUBLE_EQ(canvas.ScaleLeft(), 0);
    EXPECT_DOUBLE_EQ(canvas.ScaleWidth(), 200);
    EXPECT_DOUBLE_EQ(canvas.toPixelX(50), 100);

    ASSERT_TRUE(canvas.setScaleMode(PlotCanvas::Pixels));
    EXPECT_DOUBLE_EQ(canvas.ScaleWidth(), 400);
    EXPECT_DOUBLE_EQ(canvas.ScaleLeft(), 0);
    ASSERT_TRUE(canvas.setScaleMode(PlotCanvas::User)); // keeps the present values
    EXPECT_DOUBLE_EQ(canvas.ScaleWidth(), 400);
    EXPECT_FALSE(canvas.setScaleMode(42));
    canvas.Scale();
    EXPECT_EQ(canvas.ScaleMode(), PlotCanvas::Twips);

    // An inch is 1440 twips or 96 pixels, from which come the 15 twips to a pixel.
    EXPECT_DOUBLE_EQ(canvas.ScaleX(1440, PlotCanvas::Twips, PlotCanvas::Inches), 1.0);
    EXPECT_DOUBLE_EQ(canvas.ScaleX(96, PlotCanvas::Pixels, PlotCanvas::Twips), 1440.0);
    EXPECT_NEAR(canvas.ScaleY(10, PlotCanvas::Millimeters, PlotCanvas::Centimeters), 1.0, 1e-12);

    // Text is measured in the scale's units.
    const double twips = canvas.TextWidth(QStringLiteral("Hz"));
    canvas.setScaleMode(PlotCanvas::Pixels);
    EXPECT_NEAR(canvas.TextWidth(QStringLiteral("Hz")) * 15.0, twips, 1e-9);
    EXPECT_GT(canvas.TextHeight(QStringLiteral("Hz")), 0);
    // The height goes by the number of lines, so two lines are twice as high as one.
    EXPECT_NEAR(canvas.TextHeight(QStringLiteral("a\nb")), 2 * canvas.TextHeight(QStringLiteral("a")), 1e-9);
}

TEST(PlotCanvas, BoxWithoutSize)
{
    QImage image(10, 10, QImage::Format_RGB32);
    PlotCanvas canvas(&image, QRectF(0, 0, 10, 10), QSizeF(0, 0));
    // With no size there is nothing to divide by: the pixel comes out as 0 and the way back as the
    // scale's own edge, in place of an infinity or NaN.
    EXPECT_DOUBLE_EQ(canvas.toPixelX(1234), 0);
    EXPECT_DOUBLE_EQ(canvas.fromPixelY(5), canvas.ScaleTop());
    canvas.Line(0, 0, 100, 100); // nothing to draw on, nothing breaks
    canvas.Print(QStringLiteral("x"));
}

TEST(PlotCanvas, PrintMovesTheCurrentPosition)
{
    QImage image(400, 300, QImage::Format_RGB32);
    PlotCanvas canvas(&image);
    // A new QImage holds undefined pixels; setting the background paints it and gives the test a
    // known start.
    canvas.setBackColor(0xFFFFFF);
    EXPECT_EQ(image.pixel(10, 10), qRgb(255, 255, 255));
    canvas.CurrentX = 300;
    canvas.CurrentY = 150;
    const double w = canvas.TextWidth(QStringLiteral("abc"));
    const double h = canvas.TextHeight(QStringLiteral("abc"));
    // With false the text leaves the position at its right end on the same line; without it, as
    // further down, Print returns x to 0 and goes down one line height.
    canvas.Print(QStringLiteral("abc"), false);
    EXPECT_DOUBLE_EQ(canvas.CurrentX, 300 + w);
    EXPECT_DOUBLE_EQ(canvas.CurrentY, 150);
    canvas.Print(QStringLiteral("abc"));
    EXPECT_DOUBLE_EQ(canvas.CurrentX, 0);
    EXPECT_DOUBLE_EQ(canvas.CurrentY, 150 + h);
    canvas.Cls();
    EXPECT_EQ(canvas.CurrentX, 0);
    EXPECT_EQ(canvas.CurrentY, 0);
}

TEST(PlotCanvas, LinesBoxesAndPointsLandOnTheirPixels)
{
    QImage image(100, 100, QImage::Format_RGB32);
    PlotCanvas canvas(&image);
    canvas.setBackColor(0xFFFFFF);
    canvas.setScaleMode(PlotCanvas::Pixels);
    canvas.Line(10, 20, 60, 20, RGB(255, 0, 0));
    canvas.Line(70, 70, 80, 80, RGB(0, 0, 255), PlotCanvas::BoxFilled);
    canvas.PSet(5, 5, RGB(0, 255, 0));
    EXPECT_EQ(image.pixel(30, 20), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(75, 75), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(5, 5), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(30, 30), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.CurrentX, 5);

    // Not-xor over white takes the pen's colour and turns that colour white.
    canvas.DrawMode = PlotCanvas::NotXorPen;
    // Over white: FFFFFF ^ FF0000 = 00FFFF, inverted FF0000, which is red. Over the red line at y
    // = 20: FF0000 ^ FF0000 = 000000, inverted FFFFFF, which is white.
    canvas.Line(0, 15, 99, 25, RGB(255, 0, 0), PlotCanvas::BoxFilled);
    EXPECT_EQ(image.pixel(30, 20), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(30, 17), qRgb(255, 0, 0));
}

namespace {

// One drawing routine for every target.
void drawSample(PlotCanvas &canvas)
{
    // White comes first, because setting the background paints the target and would cover lines
    // drawn before it.
    canvas.setBackColor(0xFFFFFF);
    canvas.setScaleMode(PlotCanvas::Pixels);
    canvas.DrawWidth = 2;
    canvas.Line(20, 20, 380, 20, RGB(0, 0, 0));
    canvas.Line(20, 20, 20, 280, RGB(0, 0, 0));
    canvas.Line(60, 60, 140, 120, RGB(0, 0, 200), PlotCanvas::BoxFilled);
    canvas.DrawWidth = 3;
    canvas.Circle(260, 150, 60, RGB(200, 0, 0));
    canvas.DrawWidth = 1;
    // Now 0 to 100 spans the width and 10 lies at the top, so the curve's range of 1 to 9 falls on
    // pixels 270 to 30. LineTo starts from the current position, so the first call draws straight
    // down from the top left corner (0, 10) to (0, 5).
    canvas.Scale(0, 10, 100, 0);
    canvas.CurrentX = 0;
    canvas.CurrentY = 10;
    for (int i = 0; i <= 100; i += 5)
        canvas.LineTo(i, 5 + 4 * std::sin(i / 10.0), RGB(0, 150, 0));
    canvas.setScaleMode(PlotCanvas::Twips);
    canvas.setFontSize(14);
    canvas.CurrentX = 900;
    canvas.CurrentY = 3300;
    canvas.Print(QStringLiteral("Orvanta 123"));
}

// Pixels that are not white.
QImage ink(const QImage &image)
{
    // White in the mask means ink, which unmatched() reads from the red channel. The limit of 200
    // drops faint edge pixels of anti-aliased text, and colour is dropped too, so just the shapes
    // are compared.
    QImage mask(image.size(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            mask.setPixel(x, y, qGray(image.pixel(x, y)) < 200 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    return mask;
}

// Ink pixels of `a` with no ink of `b` within one pixel.
int unmatched(const QImage &a, const QImage &b, int *total)
{
    // The search goes one way: ink that b has and a lacks is not counted, so a caller needs a
    // second call with the pictures swapped.
    int missing = 0;
    *total = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (!qRed(a.pixel(x, y)))
                continue;
            ++*total;
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx) {
                    const int u = x + dx, v = y + dy;
                    found = u >= 0 && v >= 0 && u < b.width() && v < b.height() && qRed(b.pixel(u, v));
                }
            if (!found)
                ++missing;
        }
    return missing;
}

QImage renderPdf(const std::function<void(PlotCanvas &)> &routine, const QString &folder)
{
    const QString pdf = folder + QStringLiteral("/page.pdf");
    {
        // The end of the block destroys the canvas and then the writer, so that the PDF is
        // complete on disk before pdftoppm opens it.
        QPdfWriter writer(pdf);
        writer.setResolution(1200);
        writer.setPageSize(QPageSize(QSizeF(300, 225), QPageSize::Point)); // 400 x 300 pixels at 96 dpi
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // At 1200 dpi the page is 5000 x 3750 units for a box of 400 x 300 pixels, 12.5 units to a
        // pixel.
        PlotCanvas canvas(&writer, QRectF(0, 0, writer.width(), writer.height()), QSizeF(400, 300));
        routine(canvas);
    }
    QProcess p;
    // -singlefile leaves the page number out of the output name, so the result is page.png.
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), pdf, folder + QStringLiteral("/page")});
    p.waitForFinished(60000);
    // If the conversion failed there is no file to load, the image is null and the caller's size
    // check fails.
    return QImage(folder + QStringLiteral("/page.png")).convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(PlotCanvas, ScreenImageAndPdfPageShowTheSamePicture)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    const QString folder = TestScratchFolder(QStringLiteral("pdf"));
    const std::function<void(PlotCanvas &)> routines[] = {
        drawSample,
        [](PlotCanvas &c) { DrawProgressBar(c, 0.5f, QStringLiteral("*"), RGB(0, 0, 192), 0); },
        [](PlotCanvas &c) {
            c.setScaleMode(PlotCanvas::Pixels);
            DrawBearingSketch(c, 0.25f, 8);
        },
    };
    int index = 0;
    for (const auto &routine : routines) {
        SCOPED_TRACE(index++);
        QImage screen(400, 300, QImage::Format_RGB32);
        {
            PlotCanvas canvas(&screen);
            routine(canvas);
        }
        const QImage page = renderPdf(routine, folder);
        ASSERT_EQ(page.size(), screen.size());
        const QImage a = ink(screen), b = ink(page);
        int inkA = 0, inkB = 0;
        const int missA = unmatched(a, b, &inkA);
        const int missB = unmatched(b, a, &inkB);
        // Two blank pictures would match perfectly, hence a least amount of ink. For 2000 ink
        // pixels the limits below give 2000 / 50 + 5 = 45, so up to 44 may go unmatched.
        EXPECT_GT(inkA, 100);
        // Within a pixel, allowing for the anti-aliased edges of text.
        EXPECT_LT(missA, inkA / 50 + 5) << missA << " of " << inkA;
        EXPECT_LT(missB, inkB / 50 + 5) << missB << " of " << inkB;
        // Otherwise a failed conversion in the next round would load this round's page and compare
        // with that.
        QFile::remove(folder + QStringLiteral("/page.png"));
    }
}

TEST(PlotCanvas, OpaqueTextClearsItsCell)
{
    QImage image(100, 40, QImage::Format_RGB32);
    image.fill(Qt::red);
    PlotCanvas canvas(&image);
    canvas.setScaleMode(PlotCanvas::Pixels);
    canvas.FontTransparent = false;
    canvas.CurrentX = 10;
    canvas.CurrentY = 10;
    canvas.Print(QStringLiteral("ab"));
    const int w = int(canvas.TextWidth(QStringLiteral("ab")));
    EXPECT_EQ(image.pixel(10, 10), qRgb(255, 255, 255)); // the cell's corner, in BackColor
    // Two pixels past the cell, because w is cut to a whole number and the last column may be
    // covered in part.
    EXPECT_EQ(image.pixel(10 + w + 2, 10), qRgb(255, 0, 0));
}

TEST(PlotCanvas, SegmentsTogetherLandOnTheSamePixelsAsLineByLine)
{
    // A curve as the spectrum plots hand it over: joins between columns and
    // vertical strokes inside them, touching and overlapping.
    std::vector<QLineF> segments;
    double x = 300, y = 2000;
    for (int k = 0; k < 120; ++k) {
        // Every third step is a full column of 15 twips and the others are 6 twips, so several
        // segments share a pixel column. For k = 5, ny is 500 + 3655 mod 3000 = 1155.
        const double nx = x + 15 * (k % 3 == 0 ? 1 : 0.4), ny = 500 + std::fmod(k * 731.0, 3000.0);
        segments.emplace_back(x, y, nx, ny);
        // The stroke hangs from the join, and the curve goes on from the join, not from the
        // stroke's end.
        if (k % 4 == 0)
            segments.emplace_back(nx, ny, nx, ny + 450);
        x = nx;
        y = ny;
    }
    // Then generated curves of a column (15 twips) to three a step, with
    // strokes inside columns, reaching past the box's right and lower edges.
    std::mt19937 random(71);
    for (int curve = 0; curve < 3; ++curve) {
        x = 7.5 * double(random() % 20);
        y = 15.0 * double(random() % 300);
        // Steps average 1.5 columns, about 1050 pixels over 700 steps, so a curve leaves the 400
        // pixel box on the right. ny reaches 7.5 * 699 = 5242.5 twips, below the box's 4500.
        for (int k = 0; k < 700; ++k) {
            const double nx = x + 15.0 * double(random() % 4), ny = 7.5 * double(random() % 700);
            segments.emplace_back(x, y, nx, ny);
            if (random() % 3 == 0)
                segments.emplace_back(nx, ny, nx, ny + 15.0 * double(random() % 40));
            x = nx;
            y = ny;
        }
    }
    // And strokes of every way and slope one after another, each running
    // against the one before it in x or in y, some of them shorter than a
    // pixel, some steep, some flat and some at 45 degrees.
    x = 3000;
    y = 2250;
    for (int k = 0; k < 400; ++k) {
        const double step = 15.0 * double(random() % 12) + (k % 7 == 0 ? 5.0 : 0.0);
        // sx turns round at each step and sy at every second: (+,+), (-,+), (+,-), (-,-). Slope 2
        // cuts x to a quarter for a steep stroke, slope 0 cuts y for a flat one, and slope 1
        // leaves 45 degrees unless the clamp shortens one side.
        const double sx = k % 2 == 0 ? 1 : -1, sy = (k / 2) % 2 == 0 ? 1 : -1;
        const int slope = int(random() % 3);
        const double nx = std::clamp(x + sx * step * (slope == 2 ? 0.25 : 1.0), 0.0, 5985.0);
        const double ny = std::clamp(y + sy * step * (slope == 0 ? 0.25 : 1.0), 0.0, 4485.0);
        segments.emplace_back(x, y, nx, ny);
        x = nx;
        y = ny;
    }
    // Vertical strokes at every fraction of a pixel, up and down, short and
    // long, some reaching out of the box at its top and bottom.
    for (int k = 0; k < 300; ++k) {
        const double vx = double(random() % 60000) / 10.0, vy = double(random() % 50000) / 10.0 - 250.0;
        // Every fifth stroke is under 3 twips, less than a fifth of a pixel; the others go up to
        // nearly 60 pixels. Those with odd k are given with their ends swapped.
        const double length = k % 5 == 0 ? double(random() % 30) / 10.0 : double(random() % 9000) / 10.0;
        segments.emplace_back(vx, k % 2 == 0 ? vy : vy + length, vx, k % 2 == 0 ? vy + length : vy);
    }
    // Xor is strict about overlaps: a pixel drawn twice goes back to what it was, so one shared by
    // several segments must be hit an odd or an even number of times alike in the batch and in the
    // single calls.
    struct Case
    {
        const char *name;
        int width, style, mode;
        QSize device; // the picture; the box keeps 400 x 300 pixels (a larger picture is a page)
    } cases[] = {
        {"screen", 1, PlotCanvas::Solid, PlotCanvas::CopyPen, {400, 300}},
        {"wide", 3, PlotCanvas::Solid, PlotCanvas::CopyPen, {400, 300}},
        {"page", 1, PlotCanvas::Solid, PlotCanvas::CopyPen, {1000, 750}},
        {"wide on a page", 2, PlotCanvas::Solid, PlotCanvas::CopyPen, {1000, 750}},
        {"dotted", 1, PlotCanvas::Dot, PlotCanvas::CopyPen, {400, 300}},
        {"xor", 1, PlotCanvas::Solid, PlotCanvas::XorPen, {400, 300}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage one(c.device, QImage::Format_RGB32), all(c.device, QImage::Format_RGB32);
        double lastX[2] = {}, lastY[2] = {};
        for (int k = 0; k < 2; ++k) {
            QImage &image = k == 0 ? one : all;
            image.fill(Qt::white);
            PlotCanvas canvas(&image, QRectF(), QSizeF(400, 300));
            canvas.DrawWidth = c.width;
            canvas.DrawStyle = c.style;
            canvas.DrawMode = c.mode;
            canvas.ForeColor = RGB(200, 0, 0);
            if (k == 0) {
                for (const QLineF &s : segments)
                    canvas.Line(s.x1(), s.y1(), s.x2(), s.y2());
            } else {
                canvas.Lines(segments);
            }
            // Lines() must leave the current position where the last single Line() leaves it,
            // since a LineTo() or Print() after it would start there.
            lastX[k] = canvas.CurrentX;
            lastY[k] = canvas.CurrentY;
        }
        EXPECT_TRUE(one == all);
        EXPECT_EQ(lastX[0], lastX[1]);
        EXPECT_EQ(lastY[0], lastY[1]);
        int ink = 0;
        for (int py = 0; py < all.height(); ++py) {
            for (int px = 0; px < all.width(); ++px)
                ink += all.pixel(px, py) != qRgb(255, 255, 255) ? 1 : 0;
        }
        EXPECT_GT(ink, 100);
    }
}

TEST(PlotCanvas, TextFollowsEachChangeOfTheFont)
{
    // One canvas whose font changes between its labels (back and forth, so
    // that a font's kept measures are met again) measures and draws each label
    // as a canvas made with that font alone.
    struct Setting
    {
        double size;
        bool bold, italic;
        const char *family;
    } settings[] = {
        {8, false, false, "DejaVu Sans"}, {10, false, false, "DejaVu Sans"}, {8, true, false, "DejaVu Sans"},
        {8, false, false, "DejaVu Sans"}, {7, false, true, "DejaVu Sans"}, {8, false, false, "DejaVu Serif"},
        {10, false, false, "DejaVu Sans"},
    };
    const QString label = QStringLiteral("12-Mar-23 125.5 Hz");
    QImage changed(320, 200, QImage::Format_RGB32), fresh(320, 200, QImage::Format_RGB32);
    changed.fill(Qt::white);
    fresh.fill(Qt::white);
    // All four settings are made each time, so nothing of the former font is left. Setting 3
    // repeats setting 0 and setting 6 repeats setting 1, with other fonts between, which is where
    // wrongly kept measures would show.
    auto apply = [](PlotCanvas &canvas, const Setting &s) {
        canvas.setFontName(QString::fromLatin1(s.family));
        canvas.setFontSize(s.size);
        canvas.setFontBold(s.bold);
        canvas.setFontItalic(s.italic);
    };
    PlotCanvas one(&changed);
    for (size_t i = 0; i < std::size(settings); ++i) {
        SCOPED_TRACE(i);
        const double y = 60 + 400 * double(i);
        apply(one, settings[i]);
        one.CurrentX = 90;
        one.CurrentY = y;
        one.Print(label, false);
        PlotCanvas alone(&fresh);
        apply(alone, settings[i]);
        alone.CurrentX = 90;
        alone.CurrentY = y;
        alone.Print(label, false);
        EXPECT_EQ(one.TextWidth(label), alone.TextWidth(label));
        EXPECT_EQ(one.TextHeight(label), alone.TextHeight(label));
        EXPECT_EQ(one.CurrentX, alone.CurrentX);
    }
    // Widths of zero would also pass the equal checks above.
    EXPECT_NE(one.TextWidth(label), 0.0);
    EXPECT_TRUE(changed == fresh);
}

TEST(PlotCanvas, TextDrawnAgainLooksTheSameInEachFontAndPlace)
{
    // Labels in two fonts at fractional places, twice over (the second time
    // from the glyphs kept the first time), land where QPainter's own text does.
    const QStringList labels{QStringLiteral("0"), QStringLiteral("125.5"), QStringLiteral("12-Mar-23 10:00:00"),
                             QStringLiteral("Hz")};
    for (bool bold : {false, true}) {
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(testing::Message() << "bold " << bold << ", pass " << pass);
            QImage drawn(300, 120, QImage::Format_RGB32), laid(300, 120, QImage::Format_RGB32);
            drawn.fill(Qt::white);
            laid.fill(Qt::white);
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setHintingPreference(QFont::PreferNoHinting);
            // Bold is the one font setting made on the canvas, so this font has to match the
            // canvas's defaults in all else. 11 * 72 / 96 = 8.25.
            font.setPixelSize(11); // 8.25 points at 96 dpi
            font.setBold(bold);
            {
                PlotCanvas canvas(&drawn);
                canvas.setFontBold(bold);
                canvas.ForeColor = RGB(0, 0, 128);
                QPainter painter(&laid);
                painter.setRenderHint(QPainter::TextAntialiasing, true);
                painter.setFont(font);
                painter.setPen(QColor(0, 0, 128));
                const QFontMetricsF fm(font);
                for (int i = 0; i < labels.size(); ++i) {
                    canvas.CurrentX = 150 + 37.5 * i; // twips: fractional pixels
                    canvas.CurrentY = 100 + 400 * i;
                    canvas.Print(labels[i], false);
                    // drawText() takes the baseline and Print() the top of the line, so the ascent
                    // is added. 37.5 / 15 sets each label 2.5 pixels further right than the one
                    // before.
                    painter.drawText(QPointF((150 + 37.5 * i) / 15, (100 + 400 * i) / 15.0 + fm.ascent()), labels[i]);
                }
            }
            EXPECT_TRUE(drawn == laid);
        }
    }
}

// A line met again is drawn from the pixels it gave before where the picture
// under it is one plain colour: over plain backgrounds of two colours, over a
// stroke, at whole and fractional places and at the picture's edges, drawn
// twice, the canvas gives QPainter's own pixels every time.
TEST(PlotCanvas, TextOverPlainAndDrawnBackgroundsLooksAsQPainterDrawsIt)
{
    const QStringList labels{QStringLiteral("29-Mar-26 02:30:00"), QStringLiteral("Overall = 1.234 mm/s RMS"),
                             QStringLiteral("fj|Qy"), QStringLiteral("   ")};
    struct Place
    {
        double x, y; // twips
    };
    // 4455 / 15 = 297 of 300 columns and 1680 / 15 = 112 of 120 rows, so text there is cut off by
    // the edge. 307.5 / 15 = 20.5 is a fractional place, and its text also falls over that of the
    // first place, so the ground under it is not plain.
    const Place places[] = {{300, 300}, {307.5, 311}, {3001, 1234.4}, {4455, 300}, {300, 1680}, {0, 0}};
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setPixelSize(11);
    const QFontMetricsF fm(font);
    // Pixels kept for one pair of background and text colour must not be used for another, which
    // the changing pairs would show.
    for (quint32 back : {RGB(255, 255, 255), RGB(240, 240, 240)}) {
        for (quint32 colour : {RGB(0, 0, 0), RGB(200, 0, 90)}) {
            for (int pass = 0; pass < 2; ++pass) {
                SCOPED_TRACE(testing::Message() << "back " << back << " colour " << colour << " pass " << pass);
                QImage drawn(300, 120, QImage::Format_RGB32);
                drawn.fill(OleColorToQColor(back));
                // A stroke under some of the text: those lines are not plain.
                {
                    QPainter under(&drawn);
                    under.setPen(QColor(0, 128, 0));
                    under.drawLine(0, 25, 299, 27);
                }
                // Taken after the stroke, so that both pictures start alike; copy() gives this one
                // pixels of its own.
                QImage laid = drawn.copy();
                {
                    PlotCanvas canvas(&drawn);
                    canvas.ForeColor = colour;
                    QPainter painter(&laid);
                    painter.setRenderHint(QPainter::TextAntialiasing, true);
                    painter.setFont(font);
                    painter.setPen(OleColorToQColor(colour));
                    for (const Place &p : places) {
                        // Each label starts 150 / 15 = 10 pixels below the one before, so lines of
                        // this 11 pixel font touch or overlap. Both routes therefore have to draw
                        // the labels in the same order.
                        for (int i = 0; i < labels.size(); ++i) {
                            canvas.CurrentX = p.x + 20 * i;
                            canvas.CurrentY = p.y + 150 * i;
                            canvas.Print(labels[i], false);
                            painter.drawText(QPointF((p.x + 20 * i) / 15, (p.y + 150 * i) / 15 + fm.ascent()), labels[i]);
                        }
                    }
                }
                EXPECT_TRUE(drawn == laid);
            }
        }
    }
}
