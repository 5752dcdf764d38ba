#include "common/plotcanvas.h"
#include "common/types.h"
#include "common/units.h"
#include "database/measurementcommon.h"
#include "spectrum/spectrumplot.h"
#include "trend/colourtables.h"
#include "trend/machineplots.h"
#include "trend/trendplot.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>

namespace {

TrendPlotGeometry Geometry(int count)
{
    TrendPlotGeometry g;
    g.L = 600;
    g.R = 300;
    g.T = 200;
    g.Bm = 400;
    g.W = 2400;
    g.H = 1800;
    g.ScaleWidth = g.L + g.W + g.R;
    g.ScaleHeight = g.T + g.H + g.Bm;
    g.XScale = float(count) / float(g.W);
    g.YScale = 10.0f / float(g.H);
    return g;
}

} // namespace

// A press anywhere in a measurement's slot picks that measurement (the one
// whose centre is nearest), never its left neighbour.
TEST(TrendMath, PressSelectsTheMeasurementOfItsSlot)
{
    const TrendPlotGeometry g = Geometry(4); // slots of 600 twips
    struct Case { double x; int index; } cases[] = {
        {599, 0},            // left margin: no measurement
        {600, 1},            // left edge of the first slot
        {600 + 100, 1},      // left half of slot 1
        {600 + 650, 2},      // left half of slot 2 (the old rule gave 1)
        {600 + 1199, 2},
        {600 + 1800 + 10, 4},
        {600 + 2400 + 500, 4}, // right margin: the newest
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(TrendIndexAtX(g, c.x, 4), c.index);
    }
    EXPECT_EQ(TrendIndexAtX(g, 900, 0), 0);
    TrendPlotGeometry flat = g;
    flat.XScale = 0;
    EXPECT_EQ(TrendIndexAtX(flat, 900, 4), 0);
    EXPECT_NEAR(TrendSlotX(g, 2), 600 + 900, 1e-3);
}

// A level of 0 or 9999 is "not set" on its own: it never turns points yellow or red.
TEST(TrendMath, MarkerColoursIgnoreLevelsThatAreNotSet)
{
    const quint32 black = 0, green = 0x00FF00, yellow = 0x00FFFF, red = 0x0000FF;
    struct Case { float v, w, d; quint32 colour; } cases[] = {
        {5, 0, 0, black},       {5, 9999, 9999, black}, {5, 0, 9999, black},
        {1, 2, 4, green},       {2, 2, 4, yellow},      {4, 2, 4, red},
        {3, 0, 4, green},       // warning 0 is not a level of 0
        {4.5f, 0, 4, red},      {3, 2, 9999, yellow},   {30, 2, 9999, yellow},
        {std::numeric_limits<float>::quiet_NaN(), 2, 4, green},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.v << " " << c.w << " " << c.d);
        EXPECT_EQ(TrendMarkerColour(c.v, c.w, c.d), c.colour);
    }
}

TEST(TrendMath, NearestDateIndexPrefersExactThenNearestThenNewer)
{
    std::vector<TrendPoint> p(4);
    p[1].MeasDate = 100;
    p[2].MeasDate = 102;
    p[3].MeasDate = 105;
    struct Case { double date; int index; } cases[] = {{101, 2}, {102, 2}, {103.6, 3}, {50, 1}, {900, 3}, {60000, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date);
        EXPECT_EQ(NearestDateIndex(p, 3, c.date), c.index);
    }
    EXPECT_EQ(NearestDateIndex(p, 0, 101), 0);
}

TEST(TrendMath, LayoutsAndButtons)
{
    EXPECT_EQ(TipDesenFromButtons(false, false, false), 0);
    EXPECT_EQ(TipDesenFromButtons(false, true, true), 5);
    EXPECT_EQ(TipDesenFromButtons(true, true, true), 6);
    const auto five = LayoutOfTipDesen(5);
    ASSERT_TRUE(five);
    EXPECT_FALSE(five->Pressed[0]);
    EXPECT_TRUE(five->Pressed[1] && five->Pressed[2]);
    EXPECT_EQ(five->Active, 2);
    EXPECT_FALSE(LayoutOfTipDesen(9));
    const TrendPlotPlace env = PlacePlot(6, 3, 30, 300);
    EXPECT_TRUE(env.Shown);
    EXPECT_DOUBLE_EQ(env.Top, 230);
    EXPECT_FALSE(PlacePlot(1, 1, 30, 300).Shown);
}

TEST(TrendMath, AlarmCaptionsQuantiseByQuantity)
{
    struct Case { float v; int kind; bool metric; const char *text; } cases[] = {
        {32.5f, AlarmUnitKind::Displacement, true, "30"}, {37.5f, AlarmUnitKind::Displacement, true, "40"},
        {0.125f, AlarmUnitKind::Velocity, false, "0.125"}, {4.53f, AlarmUnitKind::Velocity, true, "4.55"},
        {1.2344f, AlarmUnitKind::Acceleration, true, "1.235"}, {3.14159f, 0, true, "3.14"},
        {1.26f, AlarmUnitKind::Displacement, false, "1.5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatAlarmLabel(c.v, c.kind, c.metric), QString::fromLatin1(c.text));
    }
}

// Imperial levels convert by 25.4 for velocity and displacement only; g is g.
TEST(TrendMath, AlarmLevelsToStore)
{
    auto store = [](AlarmLevels shown, bool metric, int unit, bool inDb) {
        return AlarmLevelsStored(shown, {unit, metric, inDb});
    };
    AlarmLevels l = store({0.2f, 0, 0.5f, 1, 20, 9999}, false, AlarmUnitKind::Velocity, true);
    EXPECT_NEAR(l.OverallW, 5.08f, 1e-5);
    EXPECT_EQ(l.OverallD, 0.0f);
    EXPECT_EQ(l.OverallWg, 0.5f);
    EXPECT_NEAR(l.NARROWAL1, 0.0001f, 1e-9);
    EXPECT_EQ(l.NARROWAL2, 0.0f);

    l = store({2.5f, 9999, 0, 0, 1.5f, 3}, false, AlarmUnitKind::Acceleration, false);
    EXPECT_EQ(l.OverallW, 2.5f);
    EXPECT_EQ(l.OverallD, 9999.0f);
    EXPECT_EQ(l.NARROWAL1, 1.5f);

    // A level that slid below the zero line is stored as "not set", never negative.
    l = store({-0.3f, 4, -1, 2, -2, 3}, true, AlarmUnitKind::Velocity, false);
    EXPECT_EQ(l.OverallW, 0.0f);
    EXPECT_EQ(l.OverallWg, 0.0f);
    EXPECT_EQ(l.NARROWAL1, 0.0f);

    auto shown = [](float stored, int unit) { return AlarmLevelShown(stored, AlarmQuantity::Overall, {unit, false, false}); };
    EXPECT_NEAR(shown(4.5f, AlarmUnitKind::Velocity), 4.5f / 25.4f, 1e-6);
    EXPECT_EQ(shown(4.5f, AlarmUnitKind::Acceleration), 4.5f);
    EXPECT_EQ(shown(0, AlarmUnitKind::Velocity), 0.0f);
    EXPECT_EQ(shown(9999, AlarmUnitKind::Displacement), 9999.0f);
}

TEST(TrendMath, AlarmDragLimits)
{
    const TrendPlotGeometry g = Geometry(4);
    const double b = g.B(); // 2000
    // Warning line: not above 1.05 x the danger line, not below 0.95 x the axis.
    EXPECT_NEAR(AlarmDragY(true, 500, 1000, true, g), 1050, 1e-3);
    EXPECT_NEAR(AlarmDragY(true, 1990, 1000, true, g), 0.95 * b, 1e-3);
    EXPECT_NEAR(AlarmDragY(true, 1500, 1000, true, g), 1500, 1e-3);
    // Danger line: not above T + 100; past 0.9 x the warning line it sits at 0.95 x.
    EXPECT_NEAR(AlarmDragY(false, 100, 1500, true, g), 300, 1e-3);
    EXPECT_NEAR(AlarmDragY(false, 1400, 1500, true, g), 1425, 1e-3);
    // Partner not set: the line stays inside the plot area, never below the zero line.
    EXPECT_NEAR(AlarmDragY(true, 5000, b, false, g), b, 1e-3);
    EXPECT_NEAR(AlarmDragY(true, 50, b, false, g), g.T, 1e-3);
    EXPECT_NEAR(AlarmDragY(false, 3000, -1e9, false, g), b, 1e-3);
}

TEST(TrendMath, FullScaleDragProposal)
{
    EXPECT_FLOAT_EQ(RangeDragRaw(10, 0.01f, 1000), 0.0f);
    EXPECT_FLOAT_EQ(RangeDragRaw(10, 0.01f, 500), 5.0f);
    EXPECT_FLOAT_EQ(RangeDragRaw(10, 0.01f, -10), 10.0f);
    EXPECT_FLOAT_EQ(RangeDragRaw(10, 0.01f, -100), 90.0f);
}

TEST(TrendMath, ListEntryMoves)
{
    using V = std::vector<char>;
    V v{'A', 'B', 'C', 'D'};
    MoveListEntry(v, 1, 3);
    EXPECT_EQ(v, (V{'B', 'C', 'A', 'D'}));
    v = {'A', 'B', 'C', 'D'};
    MoveListEntry(v, 4, 2);
    EXPECT_EQ(v, (V{'A', 'D', 'B', 'C'}));
    MoveListEntry(v, 2, 2);
    MoveListEntry(v, 2, 0);
    EXPECT_EQ(v, (V{'A', 'D', 'B', 'C'}));
}

TEST(TrendMath, ColourTables)
{
    EXPECT_EQ(ColourTable(ColourDialogKind::Trend).Entries.size(), 9u);
    EXPECT_EQ(ColourTable(ColourDialogKind::Spectrum).SaveOrder.size(), 11u);
    EXPECT_EQ(PaletteCellOf(0x00FF0000), 22);
    EXPECT_EQ(PaletteCellOf(0), 40);
    EXPECT_EQ(PaletteCellOf(0x8000000F), 0);
    for (const auto kind : {ColourDialogKind::Spectrum, ColourDialogKind::Trend, ColourDialogKind::ManualEntryTrend})
        for (const ColourEntry &e : ColourTable(kind).Entries)
            EXPECT_EQ(ColourPalette()[size_t(PaletteCellOf(e.Default))], e.Default) << e.Property;
}

// Bad series paint without dividing by zero: one point, NaN, a scale of 0, a
// box too small to hold a plot.
TEST(TrendPaint, DegenerateSeriesPaintSafely)
{
    std::vector<TrendPoint> pts(4);
    for (int k = 1; k <= 3; ++k) {
        pts[size_t(k)].MeasDate = 46000 + k;
        pts[size_t(k)].Value = float(k);
    }
    pts[2].Value = std::numeric_limits<float>::quiet_NaN();
    pts[3].Baseline = true;
    struct Case { int count; float scale; QSize size; } cases[] = {
        {3, 5, {600, 300}}, {1, 5, {600, 300}}, {3, 0, {600, 300}}, {3, 5, {5, 5}}, {0, 5, {600, 300}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " " << c.scale << " " << c.size.width());
        QImage img(c.size, QImage::Format_RGB32);
        PlotCanvas canvas(&img);
        TrendPlotInput in;
        in.Plot = TrendPlot::Bearing;
        in.Points = &pts;
        in.Count = c.count;
        in.Max = 3;
        in.FullScale = c.scale;
        in.Warning = 1.5f;
        in.Danger = 2.5f;
        const TrendPlotResult r = PaintTrendPlot(canvas, in);
        EXPECT_EQ(r.AnyPoints, c.count > 0);
        EXPECT_TRUE(std::isfinite(r.Geometry.XScale) && r.Geometry.XScale > 0);
        EXPECT_TRUE(std::isfinite(r.Geometry.YScale) && r.Geometry.YScale > 0);
        if (c.count == 3 && c.scale > 0 && c.size.width() > 100) {
            EXPECT_TRUE(r.Markers[2].isEmpty()); // NaN is left out
            EXPECT_FALSE(r.Markers[1].isEmpty());
            EXPECT_EQ(r.BaselineIndex, 3);
            EXPECT_EQ(r.MarkerColours[3], 0x0000FFu);
        }
    }
}

// Axis and marker times carry the seconds but no time-zone name.
TEST(TrendMath, LongTimeHasSecondsAndNoZone)
{
    // 16 Jan 2025 09:02:05 as a day serial.
    const double serial = 45673.0 + (9 * 3600 + 2 * 60 + 5) / 86400.0;
    const QString text = TrendLongTime(serial);
    EXPECT_TRUE(text.contains(QStringLiteral("02:05"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("UTC"))) << text.toStdString();
    EXPECT_EQ(text, text.trimmed());
}

// Stored times are the wall clock of the measurement. In a zone with summer
// time they show as they stand, also on the days the clock moves.
TEST(TrendMath, StoredTimesShowAsTheyStandInAZoneWithSummerTime)
{
    const QByteArray oldZone = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    tzset();
    struct Case
    {
        double day;     // day serial
        int hour;
        const char *plotted;
    };
    const Case cases[] = {
        {46110, 10, "29-Mar-26 10:00:00"}, // the clock went forward at 02:00
        {46110, 2, "29-Mar-26 02:00:00"},  // an hour the clock skipped
        {46204, 12, "01-Jul-26 12:00:00"}, // summer time
        {46320, 12, "25-Oct-26 12:00:00"}, // the clock went back at 03:00
        {46320, 1, "25-Oct-26 01:00:00"},  // before it went back
        {46100, 9, "19-Mar-26 09:00:00"},  // winter time
    };
    for (const Case &c : cases) {
        const double serial = c.day + c.hour / 24.0;
        const QDateTime at = SerialToDateTime(serial);
        EXPECT_EQ(at.time(), QTime(c.hour, 0)) << c.plotted;
        EXPECT_EQ(PlotDateText(serial), QLatin1String(c.plotted));
        // In a 12- or a 24-hour format.
        const int shown = c.hour % 12 == 0 ? 12 : c.hour % 12;
        EXPECT_TRUE(TrendLongTime(serial).contains(QStringLiteral("%1:00:00").arg(shown)))
            << c.plotted << " " << TrendLongTime(serial).toStdString();
        EXPECT_NEAR(DateTimeToSerial(at), serial, 1e-9) << c.plotted;
    }
    // A time that rounds to midnight is the next day's midnight.
    EXPECT_EQ(SerialToDateTime(46204.9999999999), QDateTime(QDate(2026, 7, 2), QTime(0, 0)));
    if (hadZone)
        qputenv("TZ", oldZone);
    else
        qunsetenv("TZ");
    tzset();
}
