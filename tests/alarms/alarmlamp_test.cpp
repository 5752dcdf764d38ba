/*
 * Drives the ctrlAlarmnou lamp widget through its setters and through synthetic mouse events, then
 * checks the rendered picture, the widget mask, the signals and the saved property map. Tests set
 * the caption and size first, usually call Deseneaza to lay the lamp out, and then set AlarmCode,
 * which makes the lamp visible and decides its colour and blinking. Blinking runs on a timer, so
 * those checks spin the event loop until the lamp changes phase. Expected sizes are computed from
 * the primary screen's width, so they hold on different displays.
 */
#include "alarms/ui/ctrlAlarmnou.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Samples the picture the lamp has drawn rather than a grab of the screen, so it works on a lamp
// that was never shown. The circle's centre is fractional and is rounded to the nearest pixel.
QColor CentreColour(const ctrlAlarmnou &lamp)
{
    const QPointF c = lamp.LampCircle().center();
    return lamp.Picture().pixelColor(c.toPoint());
}

// The events go out through sendEvent, which returns after the handlers have run, so callers can
// check the result on the next line. The release carries NoButton as its held buttons because Qt
// reports the state after the event.
void Click(QWidget *target, QPoint at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

TEST(AlarmLamp, StatesColourTheLampAndBlinkUntilClicked)
{
    ctrlAlarmnou lamp;
    lamp.setAlarmCaption(QStringLiteral("Pump"));
    lamp.Deseneaza();
    EXPECT_EQ(lamp.AlarmCode(), 1);
    EXPECT_FALSE(lamp.LampVisible()); // hidden until AlarmCode is set

    // Code 3 has to stay last: the check after the loop sets 7 and expects the red centre and the
    // blinking that code 3 left behind.
    struct Case
    {
        int code;
        QColor centre;
        bool blinking;
    } cases[] = {{0, ctrlAlarmnou::MaskColour(), false},
                 {1, QColor(0, 255, 0), false},
                 {2, QColor(255, 255, 0), true},
                 {3, QColor(255, 0, 0), true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        lamp.setAlarmCode(c.code);
        EXPECT_TRUE(lamp.LampVisible());
        EXPECT_EQ(CentreColour(lamp), c.centre);
        EXPECT_EQ(lamp.Blinking(), c.blinking);
    }
    // 7 keeps the look and the blinking; numbers beyond a byte are ignored.
    lamp.setAlarmCode(7);
    EXPECT_EQ(lamp.AlarmCode(), 7);
    EXPECT_EQ(CentreColour(lamp), QColor(255, 0, 0));
    EXPECT_TRUE(lamp.Blinking());
    // 300 is above 255 and -1 is below 0, so both are dropped and the code stays at 7.
    lamp.setAlarmCode(300);
    lamp.setAlarmCode(-1);
    EXPECT_EQ(lamp.AlarmCode(), 7);

    // The shared timer hides and shows the lamp; a click stops it, shown.
    QSignalSpy clicks(&lamp, &ctrlAlarmnou::Click);
    // qWaitFor keeps processing events while it polls, which lets the blink timer fire. The 3000
    // ms is only an upper limit; the wait ends at the first dark phase.
    EXPECT_TRUE(QTest::qWaitFor([&lamp] { return !lamp.LampVisible(); }, 3000));
    Click(&lamp, lamp.LampCircle().center().toPoint());
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_FALSE(lamp.Blinking());
    EXPECT_TRUE(lamp.LampVisible());
    // A click silences the current alarm only. Setting a blinking code afterwards starts the
    // blinking again.
    lamp.setAlarmCode(2);
    EXPECT_TRUE(lamp.Blinking());
    // A click on the caption stops it too.
    Click(lamp.Caption(), QPoint(2, 2));
    // The spy keeps counting from the first click on the lamp, so the click on the caption makes
    // it 2.
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_FALSE(lamp.Blinking());
}

TEST(AlarmLamp, CaptionEventsArriveInTheLampsTwips)
{
    ctrlAlarmnou lamp;
    lamp.setAlarmCaption(QStringLiteral("Fan"));
    lamp.Deseneaza();
    QSignalSpy downs(&lamp, &ctrlAlarmnou::MouseDown);
    const QPoint at(3, 4);
    // Left button with Shift held: both the button and the shift argument are expected as 1.
    QMouseEvent press(QEvent::MouseButtonPress, at, lamp.Caption()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::ShiftModifier);
    QApplication::sendEvent(lamp.Caption(), &press);
    ASSERT_EQ(downs.count(), 1);
    const QList<QVariant> args = downs.takeFirst();
    EXPECT_EQ(args.at(0).toInt(), 1);
    EXPECT_EQ(args.at(1).toInt(), 1);
    // The caption's own position is added before scaling, so the signal speaks in the lamp's
    // coordinates. One pixel is 15 twips: x = 3 in a caption that starts at x = 0 gives 45.
    EXPECT_FLOAT_EQ(args.at(2).toFloat(), float((at.x() + lamp.Caption()->x()) * 15));
    EXPECT_FLOAT_EQ(args.at(3).toFloat(), float((at.y() + lamp.Caption()->y()) * 15));
}

TEST(AlarmLamp, SizesFollowSizeTypeAndScaleFactorOnTheScreen)
{
    const QSizeF screen = QGuiApplication::primaryScreen()->geometry().size();
    // Widths scale with the screen, 1012 pixels being factor 1. On a screen 1920 wide sx is about
    // 1.897, so size step 1 at full scale is 1.897 * 847 / 15, rounded to 107 pixels.
    const double sx = screen.width() / 1012.0;
    ctrlAlarmnou lamp;
    lamp.setAlarmCaption(QStringLiteral("M"));
    struct Case
    {
        int sizeType;
        float scale;
        int n;
        // The font is 6 points times n times the scale, but at least 6. Step 3 at 0.5 gives 9,
        // while step 1 at 0.5 would give 3 and is held at 6.
        double points;
    } cases[] = {{0, 1, 1, 6}, {1, 1, 1, 6}, {2, 1, 2, 12}, {3, 1, 3, 18},
                 // Drawn smaller: never under the 6 points of the smallest lamp at full size.
                 {1, 0.5f, 1, 6}, {3, 0.5f, 3, 9}, {1, 0.25f, 1, 6}};
    for (const Case &c : cases) {
        // Packs both inputs into one number for the failure message: size step 3 at scale 0.5
        // reads 30.5.
        SCOPED_TRACE(c.sizeType * 10 + c.scale);
        lamp.setSizeType(c.sizeType);
        lamp.setScaleFactor(c.scale); // lays out at once
        EXPECT_EQ(lamp.width(), int(std::lround(sx * c.scale * c.n * 847 / 15)));
        EXPECT_DOUBLE_EQ(lamp.Caption()->font().pointSizeF(), c.points);
        EXPECT_EQ(lamp.Caption()->font().bold(), c.n >= 2);
        // The caption's bottom edge coincides with the lamp's, whatever the size.
        EXPECT_EQ(lamp.Caption()->y() + lamp.Caption()->height(), lamp.height());
    }
    // Size step 4 keeps the size; a long caption wraps and makes the lamp taller.
    const QSize before = lamp.size();
    lamp.setSizeType(4);
    lamp.Deseneaza();
    EXPECT_EQ(lamp.size(), before);
    lamp.setSizeType(1);
    lamp.setScaleFactor(1);
    const int shortHeight = lamp.height();
    lamp.setAlarmCaption(QStringLiteral("Cooling water pump, drive end bearing"));
    lamp.Deseneaza();
    EXPECT_GT(lamp.height(), shortHeight);
    // Drawn smaller, a word wider than the lamp widens the caption and the control.
    lamp.setAlarmCaption(QStringLiteral("Turbocompressor"));
    lamp.setScaleFactor(0.5f);
    const int lampWidth = int(std::lround(sx * 0.5 * 847 / 15));
    const QFontMetrics metrics(lamp.Caption()->font());
    // Strictly greater, because the caption must be wider than the bare text and not just equal to
    // it.
    EXPECT_GT(lamp.Caption()->width(), metrics.horizontalAdvance(QStringLiteral("Turbocompressor")));
    EXPECT_GE(lamp.width(), lamp.Caption()->width());
    EXPECT_GT(lamp.width(), lampWidth);
}

TEST(AlarmLamp, TransparentLampsLetClicksThroughOutsideIconLampAndCaption)
{
    ctrlAlarmnou lamp;
    lamp.setHierarchy(2);
    lamp.setAlarmCaption(QStringLiteral("Motor"));
    lamp.setSizeType(2);
    lamp.Deseneaza();
    lamp.setAlarmCode(1);
    const QPoint centre = lamp.LampCircle().center().toPoint();
    EXPECT_TRUE(lamp.mask().contains(centre));
    EXPECT_TRUE(lamp.mask().contains(lamp.Caption()->geometry().center()));
    EXPECT_FALSE(lamp.mask().contains(QPoint(lamp.width() - 1, 0))); // the top right corner
    // A hidden lamp lets the picture show where the circle was, and the circle
    // still takes the clicks: a double-click in the dark phase is the lamp's.
    {
        // The parent is filled with solid blue, so a grab of it tells a see-through pixel of the
        // lamp from a drawn one.
        QWidget back;
        back.setAutoFillBackground(true);
        QPalette palette = back.palette();
        palette.setColor(QPalette::Window, QColor(0, 0, 200));
        back.setPalette(palette);
        auto *onBack = new ctrlAlarmnou(&back);
        onBack->setHierarchy(2);
        onBack->setAlarmCaption(QStringLiteral("Motor"));
        onBack->setSizeType(2);
        onBack->Deseneaza();
        onBack->move(10, 10);
        back.resize(onBack->width() + 20, onBack->height() + 20);
        onBack->setAlarmCode(3);
        const QPoint at = onBack->LampCircle().center().toPoint();
        // The dark phase is checked first and the lit phase after it. The mask has to contain the
        // centre in both, since a mask that followed the blinking would let clicks fall through
        // half the time.
        ASSERT_TRUE(QTest::qWaitFor([onBack] { return !onBack->LampVisible(); }, 3000));
        EXPECT_EQ(back.grab().toImage().pixelColor(onBack->pos() + at), QColor(0, 0, 200));
        EXPECT_TRUE(onBack->mask().contains(at));
        ASSERT_TRUE(QTest::qWaitFor([onBack] { return onBack->LampVisible(); }, 3000));
        EXPECT_EQ(back.grab().toImage().pixelColor(onBack->pos() + at), QColor(255, 0, 0));
        EXPECT_TRUE(onBack->mask().contains(at));
    }
    // An opaque lamp covers its rectangle.
    lamp.setBackStyle(1);
    lamp.setBackColorImage(QColor(10, 20, 30));
    lamp.Deseneaza();
    // An empty region here means that no mask is set, so the whole rectangle draws and takes the
    // mouse.
    EXPECT_TRUE(lamp.mask().isEmpty());
    EXPECT_EQ(lamp.Picture().pixelColor(lamp.width() - 1, 0), QColor(10, 20, 30));
}

TEST(AlarmLamp, PropertiesAreAnnouncedSavedAndReadBack)
{
    ctrlAlarmnou lamp;
    QSignalSpy changed(&lamp, &ctrlAlarmnou::PropertyChanged);
    lamp.setId(42);
    lamp.setHierarchy(3);
    lamp.setAlarmCaption(QStringLiteral("H"));
    lamp.setAlarmCode(2);
    // One announcement for each of the four setters, in the order of the calls. The announced name
    // is "Id" while the saved key is "ID", and map keys are case-sensitive.
    EXPECT_EQ(changed.count(), 4);
    EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("Id"));
    const QVariantMap saved = lamp.WriteProperties();
    EXPECT_EQ(saved.value(QStringLiteral("ID")).toInt(), 42);
    EXPECT_EQ(saved.value(QStringLiteral("AlarmCode")).toInt(), 2);
    EXPECT_FALSE(saved.contains(QStringLiteral("SizeType"))); // the default is not written

    ctrlAlarmnou loaded;
    loaded.ReadProperties(saved);
    EXPECT_EQ(loaded.Id(), 42);
    EXPECT_EQ(loaded.Hierarchy(), 3);
    EXPECT_EQ(loaded.AlarmCaption(), QStringLiteral("H"));
    EXPECT_EQ(loaded.AlarmCode(), 2);
    EXPECT_FALSE(loaded.LampVisible()); // not applied until the container sets it
    EXPECT_FALSE(loaded.Blinking());
    // Damaged values read as their defaults.
    loaded.ReadProperties({{QStringLiteral("SizeType"), 900}, {QStringLiteral("ScaleFactor"), QStringLiteral("x")}});
    EXPECT_EQ(loaded.SizeType(), 1);
    EXPECT_EQ(loaded.ScaleFactor(), 1.0f);

    // Focus: active caption colours and Selectie.
    lamp.show();
    lamp.activateWindow();
    lamp.setFocus();
    QApplication::processEvents();
    // Some platforms refuse to activate a window during a test run. The focus checks are then
    // skipped instead of failing.
    if (lamp.hasFocus()) {
        EXPECT_TRUE(lamp.Selectie());
        EXPECT_EQ(lamp.Caption()->palette().color(QPalette::Window),
                  QApplication::palette().color(QPalette::Active, QPalette::Highlight));
    }
}

// The lamp with the focus shows its caption as an active title bar, the
// others as inactive ones: two pairs of colours a user tells apart.
TEST(AlarmLamp, TheFocusedLampsCaptionStandsOutFromTheOthers)
{
    QWidget panel;
    auto *first = new ctrlAlarmnou(&panel);
    auto *second = new ctrlAlarmnou(&panel);
    second->move(0, 60);
    first->setAlarmCaption(QStringLiteral("Pump"));
    second->setAlarmCaption(QStringLiteral("Fan"));
    panel.show();
    panel.activateWindow();
    // Keyboard focus reaches a child only in an active window, so the focus changes below depend
    // on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    auto colours = [](const ctrlAlarmnou *lamp) {
        const QPalette p = lamp->Caption()->palette();
        return std::pair{p.color(QPalette::Window), p.color(QPalette::WindowText)};
    };
    // Each lamp takes a turn with the focus, which also proves that the first one goes back to the
    // inactive colours once it loses it.
    for (ctrlAlarmnou *focused : {first, second}) {
        ctrlAlarmnou *other = focused == first ? second : first;
        focused->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return focused->hasFocus(); }));
        const auto [activeBack, activeText] = colours(focused);
        const auto [inactiveBack, inactiveText] = colours(other);
        EXPECT_NE(activeBack, inactiveBack);
        EXPECT_NE(activeText, activeBack);
        EXPECT_NE(inactiveText, inactiveBack);
    }
}

} // namespace
