/*
 * Converts between pixels and twips and moves window places to and from the user settings.
 * StoreWindowPlace writes what StoredWindowPlaceTwips later reads, and both use the same factor of
 * 15, so whole pixels survive the round trip. Reading also corrects places that lie off the
 * primary screen.
 */
#include "alarms/ui/windowplace.h"

#include "common/usersettings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace {

constexpr double kWindowplaceTwipsPerPixel = 15.0;

QSize ScreenTwips()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen the limits assume 1024 x 768 pixels.
    const QSize px = screen ? screen->geometry().size() : QSize(1024, 768);
    return {int(px.width() * kWindowplaceTwipsPerPixel), int(px.height() * kWindowplaceTwipsPerPixel)};
}

} // namespace

int TwipsToPixels(double twips)
{
    // Rounds to the nearest pixel: 100 twips are 6.67 pixels and give 7.
    return static_cast<int>(std::lround(twips / kWindowplaceTwipsPerPixel));
}

double PixelsToTwips(int pixels)
{
    return pixels * kWindowplaceTwipsPerPixel;
}

QRect StoredWindowPlaceTwips(const QString &prefix, QRect defaults, bool withSize)
{
    using Edge = UserSettings::Edge;
    const UserSettings &s = UserSettings::Instance();
    int left = s.PositionTwips(prefix, Edge::Left, defaults.x());
    int top = s.PositionTwips(prefix, Edge::Top, defaults.y());
    int width = defaults.width();
    int height = defaults.height();
    if (withSize) {
        width = s.PositionTwips(prefix, Edge::Width, width);
        height = s.PositionTwips(prefix, Edge::Height, height);
    }
    // On a screen 1920 pixels wide the width is 28800 twips, so a stored left of 30000 becomes
    // 27360.
    const QSize screen = ScreenTwips();
    if (left > 0.95 * screen.width())
        left = int(0.95 * screen.width());
    if (top > 0.95 * screen.height())
        top = int(0.95 * screen.height());
    // A stored place that leaves nothing of the window on the screen.
    if (left + std::max(width, 0) <= 0)
        left = 0;
    if (top + std::max(height, 0) <= 0)
        top = 0;
    return {left, top, width, height};
}

void StoreWindowPlace(const QWidget *window, const QString &prefix, bool withSize)
{
    using Edge = UserSettings::Edge;
    UserSettings &s = UserSettings::Instance();
    // For a top-level window pos() includes the frame, as move() does, so restoring does not shift
    // it.
    const QPoint at = window->pos();
    s.SetPositionTwips(prefix, Edge::Left, int(PixelsToTwips(at.x())));
    s.SetPositionTwips(prefix, Edge::Top, int(PixelsToTwips(at.y())));
    if (withSize) {
        s.SetPositionTwips(prefix, Edge::Width, int(PixelsToTwips(window->width())));
        s.SetPositionTwips(prefix, Edge::Height, int(PixelsToTwips(window->height())));
    }
}
