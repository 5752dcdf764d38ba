/*
 * Exercises the gauge in two layers: the arithmetic of a logarithmic level and speed scale, then a
 * live frmBearing window driven by synthetic mouse and key events. The scale tests pin pixel
 * positions for a 404 x 304 plot and the way back from a pixel to a speed. The window tests set
 * War, Dang, SpeedRef or CurValue, call GraphG so that the marks follow, then read marks, labels
 * and levels back. Drags run press, move, release; some results are checked while the button is
 * still down, others after the release has written the levels.
 */
#include "alarms/bearinggauge.h"
#include "alarms/ui/frmBearing.h"
#include "common/usersettings.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(BearingGaugeScale, GeometryOfAKnownSize)
{
    // Inner 400 x 300 pixels, outer 404 x 304.
    const GaugeScale s = GaugeScale::ForOuterSize(404, 304);
    EXPECT_EQ(s.BaselineY, 250);
    EXPECT_EQ(s.PixelsPerDecadeY, 46);
    EXPECT_EQ(s.PixelsPerDecadeX, 127);
    // Both axes are logarithmic, so a position is a number of decades times the pixels per decade:
    // level 1 lies log10(1 / 0.02) = 1.699 decades above the baseline, 250 - 1.699 * 46 = 171.85.
    // Y shrinks as the level rises.
    struct Case
    {
        double level, y;
    } levels[] = {{0.02, 250}, {50, 93.69}, {1, 171.85}, {0.1, 217.85}};
    for (const Case &c : levels) {
        SCOPED_TRACE(c.level);
        EXPECT_NEAR(s.LevelToY(c.level), c.y, 0.01);
        EXPECT_NEAR(s.YToLevel(s.LevelToY(c.level)), c.level, 1e-9);
    }
    struct SpeedCase
    {
        double rpm, x;
    } speeds[] = {{100, 50}, {500, 138.77}, {1000, 177}, {10000, 304}, {40000, 380.46}};
    for (const SpeedCase &c : speeds) {
        SCOPED_TRACE(c.rpm);
        EXPECT_NEAR(s.SpeedToX(c.rpm), c.x, 0.01);
    }
    // Decade sizes are whole pixels, so one more pixel of window may or may not change them: here
    // the taller window gains a step in Y, the wider one keeps 127 in X.
    EXPECT_EQ(GaugeScale::ForOuterSize(404, 305).PixelsPerDecadeY, 47);
    EXPECT_EQ(GaugeScale::ForOuterSize(405, 304).PixelsPerDecadeX, 127);

    const GaugeLevelTicks levelTicks = s.LevelTicks();
    QStringList labelled;
    for (const GaugeTick &t : levelTicks)
        if (t.Labelled)
            labelled << GaugeLevelText(t.Value);
    EXPECT_EQ(labelled.join(QLatin1Char(' ')), QStringLiteral("0.02 0.05 0.10 0.20 0.50 1.00 2.00 5.00 10.00 20.00 50.00"));
    // A level tick's Position is already a plot Y, whereas speed tick positions count from the
    // left axis and need 50 added.
    EXPECT_EQ(levelTicks.front().Position, 250.0f);
    const GaugeSpeedTicks speedTicks = s.SpeedTicks();
    labelled.clear();
    for (const GaugeTick &t : speedTicks)
        if (t.Labelled)
            labelled << QString::number(qint64(t.Value));
    EXPECT_EQ(labelled.join(QLatin1Char(' ')), QStringLiteral("100 200 500 1000 2000 5000 10000 20000 40000"));
    EXPECT_EQ(speedTicks[kTick500Rpm].Value, 500.0f);
    EXPECT_EQ(speedTicks[kTick10000Rpm].Value, 10000.0f);

    // "Good" runs from 0.1 g at 500 RPM to 2 g at 10000 RPM: 0.2 g at 1000, 1 g at 5000.
    const double x0 = s.SpeedToX(500), x1 = s.SpeedToX(10000);
    const double y0 = s.LevelToY(0.1), y1 = s.LevelToY(2);
    // A straight line in pixels between the two corner points. Both axes are logarithmic and both
    // ranges span a factor of 20, so it amounts to level = RPM / 5000.
    auto goodAt = [&](double rpm) { return s.YToLevel(y0 + (y1 - y0) * (s.SpeedToX(rpm) - x0) / (x1 - x0)); };
    EXPECT_NEAR(goodAt(1000), 0.2, 1e-6);
    EXPECT_NEAR(goodAt(5000), 1.0, 1e-6);
}

TEST(BearingGaugeScale, SpeedAtXInterpolatesInWholeRpmBetweenTicks)
{
    GaugeSpeedTicks ticks = GaugeScale::ForOuterSize(404, 304).SpeedTicks();
    // The 1000 RPM tick at x = 177, the 1500 RPM tick at 199.36 (a width of 22).
    ticks[7].Position = 127;
    ticks[8].Position = 149.36f;
    // At x = 188 the result is 1000 + 500 * 11 / 22 = 1250; at 178 the extra 22.7 RPM are cut to
    // 22. Points less than one pixel from a tick, such as 177.9 and 198.5, give the tick's own
    // speed.
    struct Case
    {
        double x;
        qint32 rpm;
    } cases[] = {{188, 1250}, {177, 1000}, {178, 1022}, {199, 1500}, {177.9, 1000}, {198.5, 1500}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(SpeedAtXForMouse(ticks, c.x), c.rpm);
    }
    const double x500 = 50 + ticks[kTick500Rpm].Position;
    const double x10000 = 50 + ticks[kTick10000Rpm].Position;
    const double x15000 = 50 + ticks[kTick15000Rpm].Position;
    // Mouse lookups end at the 500 and 10000 RPM ticks, key lookups reach on to 15000. Beyond its
    // range a lookup yields no value rather than a clamped one.
    EXPECT_EQ(SpeedAtXForMouse(ticks, x500 - 1), std::nullopt);
    EXPECT_EQ(SpeedAtXForMouse(ticks, x10000 + 1), std::nullopt);
    EXPECT_EQ(SpeedAtXForKeys(ticks, x10000 + 3).value_or(0) > 10000, true);
    EXPECT_EQ(SpeedAtXForKeys(ticks, x15000 + 1), std::nullopt);
    // The keys' tolerance is half a pixel.
    EXPECT_EQ(SpeedAtXForKeys(ticks, 177.4), 1000);
    // 0.6 pixel is past that tolerance, so it interpolates: 500 * 0.6 / 22 = 13.6, cut to 13.
    EXPECT_EQ(SpeedAtXForKeys(ticks, 177.6), 1013);
}

class Gauge : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g.resize(604, 404);
        g.War = 1;
        g.Dang = 5;
        g.SpeedRef = 1500;
        g.show();
        g.GraphG();
    }
    void Press(QPointF at) { Send(QEvent::MouseButtonPress, at, Qt::LeftButton); }
    void Move(QPointF at, Qt::MouseButtons buttons = Qt::LeftButton) { Send(QEvent::MouseMove, at, buttons); }
    void Release(QPointF at) { Send(QEvent::MouseButtonRelease, at, Qt::NoButton); }
    void Drag(QPointF from, QPointF to)
    {
        Press(from);
        Move(to);
        Release(to);
    }
    // Positions arrive in plot coordinates and are shifted by PlotOrigin into window coordinates.
    // A move names no changed button, just the held ones, as Qt itself reports it. sendEvent
    // delivers at once, so the effect can be checked on the next line.
    void Send(QEvent::Type type, QPointF plot, Qt::MouseButtons buttons)
    {
        const QPointF at = plot + frmBearing::PlotOrigin();
        QMouseEvent e(type, at, g.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
        QApplication::sendEvent(&g, &e);
    }
    void Key(int key)
    {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&g, &e);
    }
    frmBearing g;
};

TEST_F(Gauge, DrawPlacesMarksByTheirLevelsAndHidesLevelsOffTheScale)
{
    const GaugeScale &s = g.Scale();
    EXPECT_TRUE(g.WarningMark().Visible);
    EXPECT_NEAR(g.WarningMark().Y, s.LevelToY(1), 1e-9);
    EXPECT_EQ(g.WarningMark().LevelText, QStringLiteral("1.00"));
    EXPECT_EQ(g.DangerMark().Name, QStringLiteral("Danger"));
    EXPECT_FALSE(g.ValueMark().Visible); // CurValue 0
    EXPECT_EQ(g.SpeedText(), QStringLiteral("Shaft Speed = 1500 RPM"));
    // Both ends of the scale, 0.02 and 50, still count as on it. 0 has no place on a logarithmic
    // axis, and NaN must be hidden as well.
    struct Case
    {
        double level;
        bool shown;
    } cases[] = {{0, false}, {0.02, true}, {50, true}, {50.001, false}, {std::nan(""), false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level);
        g.War = c.level;
        g.GraphG();
        EXPECT_EQ(g.WarningMark().Visible, c.shown);
    }
    g.War = 0.02;
    g.GraphG();
    EXPECT_EQ(g.WarningMark().Y, s.BaselineY);
    g.SpeedRef = 1234.6;
    g.CurValue = 2;
    g.GraphG();
    EXPECT_EQ(g.SpeedText(), QStringLiteral("Shaft Speed = 1235 RPM"));
    EXPECT_GT(g.SpeedLineX(), s.SpeedToX(1000));
    EXPECT_LT(g.SpeedLineX(), s.SpeedToX(1500));
    EXPECT_TRUE(g.ValueMark().Visible);
    // Speed 0 has no logarithm, so the line is hidden instead of placed. It also cannot cover the
    // pixel sampled below.
    g.SpeedRef = 0;
    g.GraphG();
    EXPECT_FALSE(g.SpeedLineVisible());
    // The plot image holds the chart and the marks in their colours.
    const QImage plot = g.PlotImage();
    EXPECT_EQ(plot.pixelColor(300, int(g.ValueMark().Y)), QColor(128, 128, 255));
}

TEST_F(Gauge, MarksSnapToTheScaleOnReleaseAndTheLevelsKeepTwoDecimals)
{
    const GaugeScale &s = g.Scale();
    const double top = g.LevelTicks().back().Position;
    // Danger above the top: the text follows beyond 50 while the button is down.
    Press({300, g.DangerMark().Y});
    EXPECT_EQ(g.DragTarget(), frmBearing::Target::Danger);
    Move({300, top - 30});
    EXPECT_GT(g.DangerMark().LevelText.toDouble(), 50);
    Release({300, top - 30});
    EXPECT_EQ(g.DangerMark().Y, top);
    EXPECT_EQ(g.DangerMark().LevelText, QStringLiteral("50.00"));
    EXPECT_EQ(g.Dang, 50);

    // Warning below the speed axis.
    Drag({300, g.WarningMark().Y}, {300, s.BaselineY + 20.0});
    EXPECT_EQ(g.WarningMark().Y, s.BaselineY);
    EXPECT_EQ(g.WarningMark().LevelText, QStringLiteral("0.02"));
    EXPECT_EQ(g.War, 0.02);

    // A click anywhere writes both levels with two decimals.
    g.War = 0.123;
    g.GraphG();
    Press({200, 20});
    // With nothing grabbed, the change from 0.123 to 0.12 comes from the click itself, not from a
    // dragged mark.
    EXPECT_EQ(g.DragTarget(), frmBearing::Target::None);
    Release({200, 20});
    EXPECT_EQ(g.War, 0.12);
}

TEST_F(Gauge, PressesGrabWithinTwoPixelsSpeedLineFirst)
{
    const double y = g.WarningMark().Y;
    // The reach is strict: exactly 2 pixels away misses, 1.5 hits.
    Press({300, y + 2});
    EXPECT_EQ(g.DragTarget(), frmBearing::Target::None);
    Release({300, y + 2});
    Press({300, y + 1.5});
    EXPECT_EQ(g.DragTarget(), frmBearing::Target::Warning);
    Release({300, y + 1.5});
    // On the speed line and a mark at once: the speed line.
    Press({g.SpeedLineX() + 1, y});
    EXPECT_EQ(g.DragTarget(), frmBearing::Target::Speed);
    Release({g.SpeedLineX() + 1, y});
}

TEST_F(Gauge, DraggedLabelsStepAsideAndADangerAtTheWarningIsFlagged)
{
    const int nameHeight = g.DangerMark().NameLabel.height();
    // Warning up to the danger mark: " !!!" until the warning is below again.
    const double dangerY = g.DangerMark().Y;
    // Y grows downwards, so the warning at 1 starts with a larger Y than the danger at 5 and is
    // dragged up by lowering Y.
    Press({300, g.WarningMark().Y});
    Move({300, dangerY + 2}); // still below the danger mark
    EXPECT_EQ(g.DangerMark().Name, QStringLiteral("Danger"));
    Move({300, dangerY - 1});
    EXPECT_EQ(g.DangerMark().Name, QStringLiteral("Danger !!!"));
    Move({300, dangerY - 3.0 * nameHeight});
    EXPECT_EQ(g.DangerMark().Name, QStringLiteral("Danger !!!"));
    Move({300, dangerY + nameHeight + 20});
    EXPECT_EQ(g.DangerMark().Name, QStringLiteral("Danger"));
    Release({300, dangerY + nameHeight + 20});

    // Danger down until its name overlaps the warning name from above.
    const double warningY = g.WarningMark().Y;
    const int warningNameWidth = g.WarningMark().NameLabel.width();
    // Taken before the labels step aside, so that the shifted and the restored position are both
    // measured from the same place.
    const int dangerLevelLeft = g.DangerMark().LevelLabel.x();
    Press({300, g.DangerMark().Y});
    Move({300, warningY - nameHeight / 2.0});
    EXPECT_TRUE(g.LabelsSideBySide());
    EXPECT_EQ(g.DangerMark().NameLabel.x(), warningNameWidth + 65);
    EXPECT_EQ(g.DangerMark().LevelLabel.x(), dangerLevelLeft - g.WarningMark().LevelLabel.width());
    Move({300, warningY - nameHeight / 2.0 - 1}); // still beside: no second shift
    EXPECT_EQ(g.DangerMark().LevelLabel.x(), dangerLevelLeft - g.WarningMark().LevelLabel.width());
    Move({300, warningY - 3.0 * nameHeight});
    EXPECT_FALSE(g.LabelsSideBySide());
    EXPECT_EQ(g.DangerMark().NameLabel.x(), 65);
    EXPECT_EQ(g.DangerMark().LevelLabel.x(), dangerLevelLeft);
    Release({300, warningY - 3.0 * nameHeight});
}

TEST_F(Gauge, TheSpeedLineFollowsMouseAndArrowKeysWithinItsRange)
{
    const GaugeSpeedTicks &t = g.SpeedTicks();
    const double x500 = 50 + t[kTick500Rpm].Position;
    const double x10000 = 50 + t[kTick10000Rpm].Position;
    Press({g.SpeedLineX(), 100});
    Move({x500 - 30, 100});
    EXPECT_EQ(g.SpeedLineX(), x500);
    EXPECT_EQ(g.ShownSpeed(), 500);
    EXPECT_EQ(g.SpeedText(), QStringLiteral("Shaft Speed = 500 RPM"));
    Move({x10000 + 30, 100});
    EXPECT_EQ(g.SpeedLineX(), x10000);
    EXPECT_EQ(g.ShownSpeed(), 10000);
    const int x = int(50 + t[7].Position) + 3; // just right of 1000 RPM
    Move({double(x), 100});
    EXPECT_EQ(g.ShownSpeed(), float(*SpeedAtXForMouse(t, x)));
    Release({double(x), 100});
    EXPECT_EQ(g.SpeedRef, 1500); // the line never writes the speed

    // A key step moves the line by one pixel and reads the speed with the keys' own lookup, whose
    // tolerance and upper end differ from the mouse's.
    Key(Qt::Key_Right);
    EXPECT_EQ(g.SpeedLineX(), x + 1);
    EXPECT_EQ(g.ShownSpeed(), float(*SpeedAtXForKeys(t, x + 1)));
    Key(Qt::Key_Left);
    Key(Qt::Key_Left);
    EXPECT_EQ(g.SpeedLineX(), x - 1);

    // Beyond the 15000 RPM tick the line moves on and the text stays.
    g.SpeedRef = 14000;
    g.GraphG();
    // From 14000 to 15000 RPM is about 0.03 of a decade, so 40 one-pixel steps end well past the
    // tick.
    for (int i = 0; i < 40; ++i)
        Key(Qt::Key_Right);
    const QString text = g.SpeedText();
    Key(Qt::Key_Right);
    EXPECT_EQ(g.SpeedText(), text);
    EXPECT_GT(g.SpeedLineX(), 50 + t[kTick15000Rpm].Position);
}

TEST_F(Gauge, PlaceIsStoredOnCloseAndKeptOnTheScreen)
{
    g.move(30, 40);
    g.resize(500, 300);
    g.close();
    const UserSettings &s = UserSettings::Instance();
    // Sizes are stored in twips, 15 to the pixel: 500 * 15 = 7500 and 300 * 15 = 4500.
    EXPECT_EQ(s.PositionTwips(QStringLiteral("frmBearingAlarm"), UserSettings::Edge::Width, 0), 7500);
    EXPECT_EQ(s.PositionTwips(QStringLiteral("frmBearingAlarm"), UserSettings::Edge::Height, 0), 4500);

    // 900000 twips are 60000 pixels, far off the screen; the new window reads these shared
    // settings and starts at 95 % of the screen width instead. The stored width of 10 twips gives
    // way to the minimum, 6000 / 15 = 400 pixels.
    UserSettings::Instance().SetPositionTwips(QStringLiteral("frmBearingAlarm"), UserSettings::Edge::Left, 900000);
    UserSettings::Instance().SetPositionTwips(QStringLiteral("frmBearingAlarm"), UserSettings::Edge::Width, 10);
    frmBearing again;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(again.x(), qRound(0.95 * screen.width() * 15 / 15.0));
    EXPECT_GE(again.width(), 400); // never below 6000 x 4000 twips
}

} // namespace
