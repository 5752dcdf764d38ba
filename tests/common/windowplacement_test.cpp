// Where floating windows go so that a new window is in sight: the visible
// part of a window under covers, and the place aside for a floating window.
#include "common/windowplacement.h"

#include <gtest/gtest.h>

TEST(WindowPlacement, VisiblePartCountsEachHiddenPixelOnce)
{
    const QRect r(0, 0, 100, 50); // 5000 pixels
    const struct
    {
        const char *name;
        QList<QRect> covers;
        qint64 visible;
    } cases[] = {
        {"no cover", {}, 5000},
        {"a cover elsewhere", {QRect(200, 0, 10, 10)}, 5000},
        {"a corner", {QRect(-10, -10, 20, 20)}, 5000 - 100},
        {"two overlapping covers", {QRect(0, 0, 60, 50), QRect(40, 0, 60, 50)}, 0},
        {"the same cover twice", {QRect(10, 10, 10, 10), QRect(10, 10, 10, 10)}, 5000 - 100},
        {"a strip left", {QRect(0, 0, 100, 50), QRect(0, 0, 0, 0)}, 0},
        {"crossing bars", {QRect(0, 20, 100, 10), QRect(45, 0, 10, 50)}, 5000 - 1000 - 500 + 100},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VisiblePart(r, c.covers), c.visible);
    }
    EXPECT_EQ(VisiblePart(QRect(), {}), 0);
}

TEST(WindowPlacement, AFloatingWindowMovesWhereItHidesTheLeast)
{
    const QRect area(0, 0, 1000, 600);
    const struct
    {
        const char *name;
        QRect floating, keep;
        QPoint place;
    } cases[] = {
        // Hiding nothing: it stays.
        {"clear of it", QRect(600, 300, 300, 200), QRect(0, 0, 400, 300), QPoint(600, 300)},
        // Over the top left window: of the places that hide nothing, the
        // nearest, flush below it.
        {"over the window", QRect(100, 50, 300, 200), QRect(0, 0, 500, 300), QPoint(100, 300)},
        {"over a tall window", QRect(100, 50, 300, 200), QRect(0, 0, 380, 600), QPoint(380, 50)},
        // A window in the middle: flush below it.
        {"middle", QRect(350, 250, 300, 200), QRect(300, 100, 400, 300), QPoint(350, 400)},
        // Nowhere free: the least hidden of the places inside the area.
        {"filling the area", QRect(100, 100, 300, 200), QRect(0, 0, 1000, 500), QPoint(100, 400)},
        // Larger than the area: at its top left edges.
        {"too large", QRect(50, 50, 1200, 700), QRect(0, 0, 200, 200), QPoint(0, 0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint place = PlaceAside(c.floating, c.keep, area);
        EXPECT_EQ(place, c.place) << place.x() << "," << place.y();
        const QRect moved(place, c.floating.size());
        if (c.floating.width() <= area.width() && c.floating.height() <= area.height())
            EXPECT_TRUE(area.contains(moved));
    }
}

// The other open windows are no place to go: a floating window moves only
// to a place that covers none of them where the window it gives way to
// leaves them in sight; where every such place hides as much, it stays.
TEST(WindowPlacement, AFloatingWindowMovesOverNoOtherOpenWindow)
{
    const QRect area(0, 0, 1000, 600);
    const struct
    {
        const char *name;
        QRect floating, keep;
        QList<QRect> others;
        QPoint place;
    } cases[] = {
        // Flush below the new window lies another: the nearest free place,
        // flush right of it.
        {"below taken", QRect(100, 50, 300, 200), QRect(0, 0, 500, 300), {QRect(0, 300, 500, 300)},
         QPoint(500, 50)},
        // The other window wholly under the new one: no obstacle.
        {"other under the new window", QRect(100, 50, 300, 200), QRect(0, 0, 500, 300), {QRect(10, 10, 100, 100)},
         QPoint(100, 300)},
        // Every free place covers the other window (the list view left of the
        // new views, the notepad at the bottom left): it stays.
        {"no free place", QRect(250, 400, 300, 200), QRect(300, 0, 700, 600), {QRect(0, 0, 300, 600)},
         QPoint(250, 400)},
        // Hiding nothing: it stays, whatever lies around.
        {"clear of it", QRect(600, 300, 300, 200), QRect(0, 0, 400, 300), {QRect(600, 300, 300, 200)},
         QPoint(600, 300)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint place = PlaceAside(c.floating, c.keep, area, c.others);
        EXPECT_EQ(place, c.place) << place.x() << "," << place.y();
    }
}
