// Overlays over the kept plot image: a moved cursor repaints only the overlay,
// and labels paint as the window's label controls look.
#include "spectrum/plotoverlay.h"

#include "common/ui/picturebox.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>

namespace {

SpectrumWindowState Spectrum()
{
    SpectrumWindowState s;
    s.TypeGrafic = SpectrumPlotKind::Spectrum;
    s.ColorSpectruLine = 0x0000FF;
    s.ShowGrid = false;
    s.SpecLBanda = 0.125f;
    s.SpectrumLines.assign(12806, 0.5f);
    s.SpectrumLines[4000] = 6;
    s.SpectrumSpan = 1600;
    s.FStart = 1599; // narrower than 20 lines at the top: widened downwards
    s.FEnd = 1600;
    s.SpectruRange = 10;
    s.BC = -1;
    return s;
}

int CountColour(const QImage &image, const QColor &c)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == c;
    return n;
}

TEST(PlotOverlay, MovingTheCursorRepaintsOnlyTheOverlay)
{
    SpectrumWindowState s = Spectrum();
    s.FStart = 0;
    PictureBox box;
    box.resize(640, 400);
    int plotDraws = 0;
    {
        std::unique_ptr<PlotCanvas> canvas = box.canvas();
        ASSERT_TRUE(DrawSpectrumWindowPlot(*canvas, s, PlotMode::Screen, PlotSettings()));
        ++plotDraws;
    }
    const QImage plot = box.image();
    const QColor cursorColour = OleColorToQColor(0xC000C0);
    box.setOverlay([&](PlotCanvas &canvas) { PaintSpectrumOverlays(canvas, s.Overlays); });
    OverlayLine &cursor = s.Overlays.LineCursor;
    cursor.Visible = true;
    cursor.Color = 0xC000C0;
    cursor.Y1 = s.Geometry.MarginTop;
    cursor.Y2 = s.Geometry.ScaleHeight - s.Geometry.MarginBottom;
    for (int step = 0; step < 20; ++step) {
        cursor.X1 = cursor.X2 = s.Geometry.MarginLeft + 300.0 * step;
        const QImage shown = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const int column = int(std::floor(cursor.X1 / 15.0));
        const int mid = int((cursor.Y1 + cursor.Y2) / 30.0);
        const bool near = shown.pixelColor(column, mid) == cursorColour || shown.pixelColor(column + 1, mid) == cursorColour;
        EXPECT_TRUE(near) << step;
    }
    EXPECT_EQ(plotDraws, 1);
    EXPECT_EQ(box.image(), plot); // the kept plot image never changed
}

TEST(PlotOverlay, LabelsPaintAsTheirControls)
{
    QImage image(300, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    PlotCanvas canvas(&image);
    OverlayLabel label;
    label.BackColor = 0xFFFF00; // cyan
    label.Caption = QStringLiteral("   ");
    PaintLabel(canvas, 150, 150, 1500, 300, label);
    EXPECT_EQ(image.pixelColor(10, 20), QColor(0, 0, 0)); // border
    EXPECT_EQ(image.pixelColor(50, 10), QColor(0, 0, 0));
    EXPECT_EQ(image.pixelColor(50, 20), QColor(0, 255, 255)); // background
    EXPECT_EQ(CountColour(image.copy(12, 12, 96, 16), QColor(0, 255, 255)), 96 * 16); // no text

    // Sixty lines: the first fifty are painted, the canvas font size is restored.
    image.fill(Qt::white);
    QStringList lines;
    for (int i = 0; i < 60; ++i)
        lines << QStringLiteral("W");
    label.Caption = lines.join(QStringLiteral("\r\n"));
    label.Opaque = false;
    label.Border = false;
    label.FontSize = 6;
    canvas.setFontSize(12);
    PaintLabel(canvas, 0, 0, 4500, 9000, label);
    EXPECT_EQ(canvas.FontSize(), 12.0);
    canvas.setFontSize(label.FontSize);
    const double lineHeight = canvas.TextHeight(QStringLiteral("W")) / 15.0;
    int lowest = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != QColor(Qt::white))
                lowest = y;
    EXPECT_GT(lowest, 49 * lineHeight);
    EXPECT_LT(lowest, 50 * lineHeight + 1);
}

TEST(PlotOverlay, WindowRoutineStoresWhatTheRedrawSettled)
{
    SpectrumWindowState s = Spectrum();
    QImage image(640, 400, QImage::Format_RGB32);
    PlotCanvas canvas(&image);
    ASSERT_TRUE(DrawSpectrumWindowPlot(canvas, s, PlotMode::Screen, PlotSettings()));
    EXPECT_FLOAT_EQ(s.FStart, 1600 - 20 * 0.125f);
    EXPECT_FLOAT_EQ(s.FEnd, 1600.0f);
    EXPECT_TRUE(s.Geometry.Drawn);
    EXPECT_GT(s.Geometry.PlotWidth, 0);
    EXPECT_FLOAT_EQ(s.Geometry.UnitsPerY, 10.0f / float(s.Geometry.PlotHeight));

    s.SpectrumLines.clear();
    EXPECT_FALSE(DrawSpectrumWindowPlot(canvas, s, PlotMode::Screen, PlotSettings()));
    EXPECT_FALSE(s.Geometry.Drawn);
    EXPECT_FLOAT_EQ(s.FStart, 1600 - 20 * 0.125f); // kept
}

} // namespace
