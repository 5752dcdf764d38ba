// The header row above the plot: the unit group on the left or the right, the
// overall text, the bearing condition that never reaches the date, and the
// time signal's overall value with the decimals of the spectrum's full scale.
#include "plot_parts.h"
#include "spectrum/spectrumplot.h"

#include "common/formats.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

WindowParts State(quint8 kind)
{
    WindowParts s;
    s.View.TypeGrafic = kind;
    s.Record.SpecLBanda = 1;
    s.Record.SpectrumLines.assign(806, 0.3f);
    s.View.SpectrumSpan = 800;
    s.View.FEnd = 800;
    s.View.SpectruRange = 100;
    s.Record.TimeSamples.assign(1024, 0.001f);
    s.Record.TimeSpan = 1;
    s.Record.TimeStep = 1.0f / 1024;
    s.View.TimeEnd = 1;
    s.View.TimeRange = 0.01f;
    s.Record.TimeUnitText = QStringLiteral("g");
    s.View.Unit = QStringLiteral("mm/s");
    s.View.DetectionTextShown = QStringLiteral("RMS");
    s.View.OverallText = QStringLiteral("Overall");
    s.View.RMS = 0.005f;
    s.Record.DateStorage = 46000.5;
    return s;
}

PlotResult Draw(const WindowParts &s, const PlotSettings &set = PlotSettings(), int width = 900)
{
    QImage image(width, 400, QImage::Format_RGB32);
    PlotCanvas canvas(&image);
    return Desenare(canvas, s.View, s.Record, PlotMode::Screen, set);
}

double Width(const QString &text)
{
    QImage image(10, 10, QImage::Format_RGB32);
    PlotCanvas canvas(&image);
    canvas.setFontSize(8);
    return canvas.TextWidth(text);
}

TEST(PlotHeader, UnitGroupLeftOrRightAndBearingCondition)
{
    WindowParts s = State(SpectrumPlotKind::Spectrum);
    s.Record.BC = 1.5f;
    PlotResult r = Draw(s);
    const SpectrumPlotGeometry &g = r.Geometry;
    EXPECT_DOUBLE_EQ(r.UnitLabel.left(), g.MarginLeft);
    EXPECT_DOUBLE_EQ(r.AverageLabel.left(), r.UnitLabel.right());
    EXPECT_NEAR(r.RMSLabel.right(), g.MarginLeft + g.PlotWidth, 1e-6);
    EXPECT_DOUBLE_EQ(r.UnitLabel.bottom(), g.MarginTop);
    ASSERT_FALSE(r.BCLabel.isEmpty());
    EXPECT_NEAR(r.BCLabel.left(), r.RMSLabel.left() - 1.5 * r.BCLabel.width(), 1e-6);

    PlotSettings right;
    right.UnitOnRight = true;
    r = Draw(s, right);
    EXPECT_DOUBLE_EQ(r.RMSLabel.left(), r.Geometry.MarginLeft);
    EXPECT_DOUBLE_EQ(r.UnitLabel.right(), r.AverageLabel.left());
    EXPECT_NEAR(r.AverageLabel.right() + Width(QStringLiteral(" [Auto]")), r.Geometry.MarginLeft + r.Geometry.PlotWidth,
                1e-6);
    EXPECT_DOUBLE_EQ(r.BCLabel.left(), r.RMSLabel.right());

    // No bearing condition, and one that would reach the date on a narrow plot.
    s.Record.BC = -1;
    EXPECT_TRUE(Draw(s).BCLabel.isEmpty());
    s.Record.BC = 1.5f;
    EXPECT_TRUE(Draw(s, PlotSettings(), 420).BCLabel.isEmpty());
    EXPECT_FALSE(Draw(s, PlotSettings(), 420).RMSLabel.isEmpty()); // the overall text always stays
}

TEST(PlotHeader, TimeSignalOverallTakesTheDecimalsOfTheSpectrumsFullScale)
{
    const WindowParts s = State(SpectrumPlotKind::TimeSignal);
    const PlotResult r = Draw(s);
    ASSERT_TRUE(r.Drawn);
    // 0.005 on the spectrum's 100 and on the signal's own 0.01.
    const QString spectrum = QStringLiteral("Overall = ") + FormatValueFine(s.View.RMS, s.View.SpectruRange) + QLatin1Char(' ');
    const QString own = QStringLiteral("Overall = ") + FormatValueFine(s.View.RMS, s.View.TimeRange) + QLatin1Char(' ');
    ASSERT_NE(Width(own), Width(spectrum));
    EXPECT_NEAR(r.RMSLabel.width(), Width(spectrum), 1e-6);
}

} // namespace

TEST(PlotHeader, DateKeepsClearOfTheTextsBesideItOnNarrowPlots)
{
    // Widths of a window, of the spreadsheet's pictures and below; both unit
    // places; an overall value with many digits.
    WindowParts s = State(SpectrumPlotKind::Spectrum);
    s.View.RMS = 8.0f;
    s.View.SpectruRange = 10;
    for (const bool unitOnRight : {false, true})
        for (const int width : {900, 600, 449, 420}) {
            SCOPED_TRACE(testing::Message() << width << (unitOnRight ? " unit on the right" : ""));
            PlotSettings set;
            set.UnitOnRight = unitOnRight;
            const PlotResult r = Draw(s, set, width);
            for (const QRectF &other : {r.UnitLabel, r.AverageLabel, r.RMSLabel})
                EXPECT_FALSE(r.DateLabel.intersects(other.adjusted(1, 0, -1, 0)));
            if (width >= 449) // the whole date, from the spreadsheet's pictures up
                EXPECT_NEAR(r.DateLabel.width(), Width(QStringLiteral("09-Dec-25 12:00:00")), 1);
            if (width == 900) // room enough: in the middle of the plot
                EXPECT_NEAR(r.DateLabel.center().x(), r.Geometry.MarginLeft + r.Geometry.PlotWidth / 2, 1);
        }
}
