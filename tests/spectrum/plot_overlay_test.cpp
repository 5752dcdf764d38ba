// Overlays over the kept plot image: a moved cursor repaints only the overlay,
// and labels paint as the window's label controls look.
#include "plot_parts.h"
#include "spectrum/plotoverlay.h"

#include "common/ui/picturebox.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>

namespace {

WindowParts Spectrum()
{
    WindowParts s;
    s.View.TypeGrafic = SpectrumPlotKind::Spectrum;
    // Colours are OLE values with blue in the high byte: 0x0000FF is red, and 0xFFFF00 further
    // down is cyan.
    s.View.ColorSpectruLine = 0x0000FF;
    s.View.ShowGrid = false;
    s.Record.SpecLBanda = 0.125f;
    s.Record.SpectrumLines.assign(12806, 0.5f);
    s.Record.SpectrumLines[4000] = 6;
    s.View.SpectrumSpan = 1600;
    s.View.FStart = 1599; // narrower than 20 lines at the top: widened downwards
    s.View.FEnd = 1600;
    s.View.SpectruRange = 10;
    s.Record.BC = -1;
    return s;
}

// Matches exactly, so a pixel blended with its neighbour by smoothing is not counted.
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
    WindowParts s = Spectrum();
    s.View.FStart = 0;
    PictureBox box;
    box.resize(640, 400);
    int plotDraws = 0;
    {
        // The canvas lives only in this block, so painting has ended before the image is read
        // below.
        std::unique_ptr<PlotCanvas> canvas = box.canvas();
        const PlotResult r = Desenare(*canvas, s.View, s.Record, PlotMode::Screen, PlotSettings());
        ASSERT_TRUE(r.Drawn);
        KeepScreenDrawing(r, s.View, s.Drawing);
        ++plotDraws;
    }
    const QImage plot = box.image();
    const QColor cursorColour = OleColorToQColor(0xC000C0);
    // The lambda captures by reference, so each later paint reads the cursor's current place. The
    // state must outlive the box, which it does by being declared first.
    box.setOverlay([&](PlotCanvas &canvas) { PaintSpectrumOverlays(canvas, s.Drawing.Overlays); });
    OverlayLine &cursor = s.Drawing.Overlays.LineCursor;
    cursor.Visible = true;
    cursor.Color = 0xC000C0;
    cursor.Y1 = s.Drawing.Geometry.MarginTop;
    cursor.Y2 = s.Drawing.Geometry.ScaleHeight - s.Drawing.Geometry.MarginBottom;
    for (int step = 0; step < 20; ++step) {
        // Positions are in twips, 15 to a pixel: each step moves the cursor 20 pixels, the last
        // one to 380 pixels right of the margin.
        cursor.X1 = cursor.X2 = s.Drawing.Geometry.MarginLeft + 300.0 * step;
        // Grabbing renders the widget with its overlay, whereas box.image() holds the plot alone.
        const QImage shown = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const int column = int(std::floor(cursor.X1 / 15.0));
        const int mid = int((cursor.Y1 + cursor.Y2) / 30.0);
        // Rounding may put the line on either of two neighbouring columns.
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
    // In pixels this is a box 100 wide and 20 high at (10, 10). The 96 by 16 area counted below
    // lies wholly inside its border.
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
    // Without background and border, any pixel that is not white belongs to the text.
    label.Opaque = false;
    label.Border = false;
    label.FontSize = 6;
    // Differs from the label's 6, so a size left behind by the painting would show.
    canvas.setFontSize(12);
    PaintLabel(canvas, 0, 0, 4500, 9000, label);
    EXPECT_EQ(canvas.FontSize(), 12.0);
    canvas.setFontName(QStringLiteral("Tahoma")); // the labels' font
    canvas.setFontSize(label.FontSize);
    const double lineHeight = canvas.TextHeight(QStringLiteral("W")) / 15.0;
    // Rows are scanned downwards, so the last hit is the lowest inked row.
    int lowest = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != QColor(Qt::white))
                lowest = y;
    // The fiftieth line spans 49 to 50 line heights. Ink beyond 49 shows that it was painted, and
    // none beyond 50, give or take a pixel, that the next was not.
    EXPECT_GT(lowest, 49 * lineHeight);
    EXPECT_LT(lowest, 50 * lineHeight + 1);
}

TEST(PlotOverlay, TheScreenDrawingKeepsWhatTheRedrawSettled)
{
    WindowParts s = Spectrum();
    s.View.BandVisible = true;
    s.View.BandFreq = 1599;
    s.View.BandGap = 0.5f;
    s.View.AlarmW = 4;
    s.View.AlarmD = 2; // below the warning: lowered to it
    s.View.StringUnitBand = s.View.Unit + QLatin1Char(' ') + s.View.DetectionTextShown;
    QImage image(640, 400, QImage::Format_RGB32);
    PlotCanvas canvas(&image);
    // Compared before KeepScreenDrawing, which does write the settled range and alarms into the
    // view.
    const WindowParts before = s;
    const PlotResult r = Desenare(canvas, s.View, s.Record, PlotMode::Screen, PlotSettings());
    ASSERT_TRUE(r.Drawn);
    EXPECT_EQ(s.View, before.View); // the drawing itself changes nothing
    KeepScreenDrawing(r, s.View, s.Drawing);
    // The requested 1 Hz is only 8 lines, so the start moves down to 1600 - 2.5 = 1597.5 Hz.
    EXPECT_FLOAT_EQ(s.View.FStart, 1600 - 20 * 0.125f);
    EXPECT_FLOAT_EQ(s.View.FEnd, 1600.0f);
    // The warning of 4 comes back as the danger level of 2.
    EXPECT_FLOAT_EQ(s.View.AlarmW, 2.0f);
    EXPECT_TRUE(s.Drawing.Geometry.Drawn);
    EXPECT_GT(s.Drawing.Geometry.PlotWidth, 0);
    // The full scale of 10 spread over the plot height gives the value of one twip.
    EXPECT_FLOAT_EQ(s.Drawing.Geometry.UnitsPerY, 10.0f / float(s.Drawing.Geometry.PlotHeight));
    EXPECT_GT(s.Drawing.Geometry.lblUnit.Width, 0); // the legend places come with it
    EXPECT_EQ(s.Drawing.Geometry.imgFreqRange.Width, 0); // the whole range is shown

    s.Record.SpectrumLines.clear();
    const PlotResult empty = Desenare(canvas, s.View, s.Record, PlotMode::Screen, PlotSettings());
    EXPECT_FALSE(empty.Drawn);
    // A result that was not drawn clears the Drawn flag but leaves range and scales, so a positive
    // PlotWidth does not prove that a plot is showing.
    KeepScreenDrawing(empty, s.View, s.Drawing);
    EXPECT_FALSE(s.Drawing.Geometry.Drawn);
    EXPECT_FLOAT_EQ(s.View.FStart, 1600 - 20 * 0.125f); // kept
    EXPECT_GT(s.Drawing.Geometry.PlotWidth, 0);          // the last scales kept
}

} // namespace
