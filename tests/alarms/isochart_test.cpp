/*
 * Checks the ISO 10816 chart at three levels: the boundary labels as text, the lookup from a twip
 * position to a machine group, and the window with its painted zones, units and stored place. The
 * window test is one running sequence: it shows, moves, closes and reopens the chart, and the
 * place and units read later come from the shared UserSettings instance, so its steps depend on
 * their order.
 */
#include "alarms/isochart.h"
#include "alarms/ui/frmISO.h"
#include "common/ui/windowregistry.h"
#include "common/usersettings.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

TEST(IsoChart, BoundaryLabelsInBothUnitSystems)
{
    EXPECT_EQ(IsoBoundaryLabels(false).join(QLatin1Char(' ')), QStringLiteral("1.4 2.3 2.8 3.5 4.5 7.1 11"));
    // The mm/s limits divided by 25.4, to three decimals: 1.4 / 25.4 = 0.0551 gives 0.055 and 11 /
    // 25.4 = 0.4331 gives 0.433.
    EXPECT_EQ(IsoBoundaryLabels(true).join(QLatin1Char(' ')),
              QStringLiteral("0.055 0.091 0.110 0.138 0.177 0.280 0.433"));
    EXPECT_EQ(IsoBoundaryLabels(true, QStringLiteral(",")).at(0), QStringLiteral("0,055"));
}

TEST(IsoChart, GroupAreasCarryTheirTooltips)
{
    struct Case
    {
        double x, y;
        // Group 0 means outside the areas. The last four cases lie beyond an edge: x 659 and 4035,
        // y 299 and 5000, while x 4030 and y 300 still count.
        int group;
    } cases[] = {{700, 400, 1}, {1499, 3000, 1}, {1510, 300, 2}, {2340, 3900, 3}, {4030, 2000, 4},
                 {659, 1000, 0}, {4035, 1000, 0}, {1000, 299, 0}, {3400, 5000, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(c.x).arg(c.y).toStdString());
        EXPECT_EQ(IsoGroupAt(c.x, c.y), c.group);
    }
    EXPECT_TRUE(IsoGroupToolTip(3).startsWith(QStringLiteral("Group 3 - Pumps with multivane impeller")));
    EXPECT_TRUE(IsoGroupToolTip(0).isEmpty());
}

TEST(IsoChart, WindowPaintsTheZonesAndKeepsItsPlace)
{
    frmISO *chart = ShowIsoChart(true);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->windowTitle(), QStringLiteral("ISO 10816"));
    EXPECT_EQ(chart->Texts().Unit, QStringLiteral("mm/s"));
    EXPECT_EQ(chart->Texts().Title, QStringLiteral("Extraction from ISO 10816"));
    EXPECT_EQ(chart->size(), QSize(275, 265));
    // Without a kept place its frame is at 20, 20 twips on the screen.
    EXPECT_EQ(chart->pos(), QPoint(1, 1));

    // Zone colours, twips -> pixels: group 1 rigid turns yellow at 2.3, red at 7.1;
    // group 2 rigid is yellow just under 1.4; columns 5 to 8 repeat 1 to 4.
    const QImage image = chart->ChartImage();
    // 15 twips make a pixel, so (800, 1200) reads pixel (53, 80).
    auto at = [&image](int x, int y) { return image.pixelColor(x / 15, y / 15); };
    EXPECT_EQ(at(800, 1200), QColor(0, 192, 0));
    EXPECT_EQ(at(800, 1900), QColor(255, 255, 128));
    EXPECT_EQ(at(800, 3400), QColor(255, 0, 0));
    EXPECT_EQ(at(1700, 1500), QColor(255, 255, 128));
    EXPECT_EQ(at(800 + 1680, 3400), QColor(255, 0, 0));
    EXPECT_EQ(at(1700 + 1680, 1500), QColor(255, 255, 128));

    // Shown again while open: the same window.
    EXPECT_EQ(ShowIsoChart(false), chart);
    chart->move(90, 60);
    chart->close();
    EXPECT_EQ(IsoChartWindow(), nullptr);
    const UserSettings &s = UserSettings::Instance();
    EXPECT_EQ(s.PositionTwips(QStringLiteral("frmISO"), UserSettings::Edge::Left, 0), 1350);
    EXPECT_EQ(s.PositionTwips(QStringLiteral("frmISO"), UserSettings::Edge::Top, 0), 900);

    // Imperial units and a place beyond the screen.
    UserSettings::Instance().Set(UserKey::DisplayUnits, UnitSystem::Imperial);
    // At 133333 pixels this is far past the screen, so x is held at 95 % of the width. Top was not
    // changed, and 900 / 15 gives 60 again.
    UserSettings::Instance().SetPositionTwips(QStringLiteral("frmISO"), UserSettings::Edge::Left, 2000000);
    frmISO *again = ShowIsoChart(false);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Texts().Unit, QStringLiteral("inch/s"));
    EXPECT_EQ(again->Texts().Boundaries.at(6), QStringLiteral("0.433"));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(again->x(), qRound(0.95 * screen.width()));
    EXPECT_EQ(again->y(), 60);
    again->close();
}

} // namespace
