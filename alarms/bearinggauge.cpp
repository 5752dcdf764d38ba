/*
 * Maps bearing levels and shaft speeds to pixels on logarithmic scales, maps pixels back, and
 * draws the gauge background. GaugeScale::ForOuterSize fixes the geometry first; the tick lists
 * are computed from it, and DrawGaugeChart and the SpeedAtX lookups work on such lists. Level
 * positions are finished y coordinates, while speed positions are measured from the level axis, so
 * code using them adds 50. The tick tables, the boundary table and the tick index constants must
 * agree with each other.
 */
#include "alarms/bearinggauge.h"

#include "common/formats.h"
#include "common/plotcanvas.h"
#include "common/types.h"

#include <QRectF>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kLowestLevel = 0.02;
constexpr double kLowestSpeed = 100;

struct TickDefinition
{
    float Value;
    bool Labelled;
};

// TickPosition looks levels up by exact float equality, so each From and To in kBoundaries needs
// an identical entry here. The first entry must stay the lowest level, because LevelTicks pins
// index 0 to the baseline.
constexpr TickDefinition kLevelTicks[34] = {
    {0.02f, true}, {0.03f, false}, {0.04f, false}, {0.05f, true}, {0.06f, false}, {0.07f, false}, {0.08f, false},
    {0.09f, false}, {0.1f, true}, {0.15f, false}, {0.2f, true}, {0.3f, false}, {0.4f, false}, {0.5f, true},
    {0.6f, false}, {0.7f, false}, {0.8f, false}, {0.9f, false}, {1, true}, {1.5f, false}, {2, true},
    {3, false}, {4, false}, {5, true}, {6, false}, {7, false}, {8, false}, {9, false}, {10, true},
    {15, false}, {20, true}, {30, false}, {40, false}, {50, true}};

// Order and count matter: kTick500Rpm, kTick10000Rpm and kTick15000Rpm index into this table, and
// SpeedAtX needs ascending values to interpolate between neighbours.
constexpr TickDefinition kSpeedTicks[24] = {
    {100, true}, {200, true}, {500, true}, {600, false}, {700, false}, {800, false}, {900, false}, {1000, true},
    {1500, false}, {2000, true}, {2500, false}, {3000, false}, {3500, false}, {4000, false}, {4500, false},
    {5000, true}, {6000, false}, {7000, false}, {8000, false}, {9000, false}, {10000, true}, {15000, false},
    {20000, true}, {40000, true}};

// The boundary lines: level tick of the start (500 RPM) and of the end
// (10000 RPM), colour.
struct BoundaryLine
{
    float From, To;
    quint32 Colour;
};
constexpr BoundaryLine kBoundaries[4] = {{0.1f, 2, RGB(0, 128, 0)},
                                         {0.2f, 4, RGB(0, 128, 128)},
                                         {0.5f, 10, RGB(128, 0, 0)},
                                         {1.5f, 30, RGB(255, 0, 0)}};

constexpr quint32 kBlack = RGB(0, 0, 0);
constexpr quint32 kGrey = RGB(128, 128, 128);

float TickPosition(const GaugeLevelTicks &ticks, float value)
{
    for (const GaugeTick &t : ticks) {
        if (t.Value == value)
            return t.Position;
    }
    return 0;
}

void CentredText(PlotCanvas &c, const QString &text, double centreX, double top)
{
    c.CurrentX = centreX - c.TextWidth(text) / 2;
    c.CurrentY = top;
    c.Print(text, false);
}

} // namespace

GaugeScale GaugeScale::ForOuterSize(int width, int height)
{
    GaugeScale s;
    s.OuterWidth = width;
    s.OuterHeight = height;
    s.InnerWidth = width - 4;
    s.InnerHeight = height - 4;
    s.BaselineY = s.InnerHeight - 50;
    // For a plot 594 wide and 540 high this gives 100 pixels per decade, and with BaselineY at 536
    // - 50 = 486 a level of 2 g, two decades above 0.02, lies at y = 286. The width gives (590 -
    // 70) / 2.6 = 200.
    s.PixelsPerDecadeY = static_cast<qint32>(std::nearbyint((height - 100) / 4.4));
    s.PixelsPerDecadeX = static_cast<qint32>(std::nearbyint((s.InnerWidth - 70) / 2.6));
    return s;
}

double GaugeScale::LevelToY(double level) const
{
    // The absolute value folds levels below 0.02 g back above the baseline, so 0.002 g lands where
    // 0.2 g does; GaugeLevelShown tests for the range of the scale.
    return BaselineY - std::fabs(std::log10(level) - std::log10(kLowestLevel)) * PixelsPerDecadeY;
}

double GaugeScale::SpeedToX(double rpm) const
{
    return 50 + std::fabs(std::log10(rpm) - std::log10(kLowestSpeed)) * PixelsPerDecadeX;
}

double GaugeScale::YToLevel(double y) const
{
    // Around a height of 100 the scale rounds to 0 pixels per decade, and the division below would
    // have no usable result.
    if (PixelsPerDecadeY == 0)
        return kLowestLevel;
    return kLowestLevel * std::pow(10.0, std::fabs(y - BaselineY) / PixelsPerDecadeY);
}

GaugeLevelTicks GaugeScale::LevelTicks() const
{
    GaugeLevelTicks ticks;
    for (size_t i = 0; i < ticks.size(); ++i) {
        ticks[i].Value = kLevelTicks[i].Value;
        ticks[i].Labelled = kLevelTicks[i].Labelled;
        // 0.02f widened to double is not exactly 0.02, so the first tick takes the baseline
        // directly instead of the logarithm's tiny remainder.
        ticks[i].Position = i == 0 ? float(BaselineY) : static_cast<float>(LevelToY(kLevelTicks[i].Value));
    }
    return ticks;
}

GaugeSpeedTicks GaugeScale::SpeedTicks() const
{
    GaugeSpeedTicks ticks;
    for (size_t i = 0; i < ticks.size(); ++i) {
        ticks[i].Value = kSpeedTicks[i].Value;
        ticks[i].Labelled = kSpeedTicks[i].Labelled;
        ticks[i].Position = static_cast<float>(std::fabs(std::log10(double(kSpeedTicks[i].Value)) - 2.0)
                                               * PixelsPerDecadeX);
    }
    return ticks;
}

std::optional<qint32> SpeedAtX(const GaugeSpeedTicks &ticks, double x, int firstSegment, int lastSegment,
                               double tolerance)
{
    const int last = std::min(lastSegment, int(ticks.size()) - 2);
    for (int i = std::max(firstSegment, 0); i <= last; ++i) {
        const double x0 = 50.0 + ticks[i].Position;
        const double x1 = 50.0 + ticks[i + 1].Position;
        // Both ends count as inside, so an x exactly on a shared tick is settled in the lower
        // segment; the negated test also skips a NaN x.
        if (!(x0 <= x && x <= x1))
            continue;
        if (x0 - tolerance < x && x < x0 + tolerance)
            return static_cast<qint32>(ticks[i].Value);
        if (x1 - tolerance < x && x < x1 + tolerance)
            return static_cast<qint32>(ticks[i + 1].Value);
        // With 200 pixels per decade, x = 260 lies between 1000 RPM at 250 and 1500 RPM at about
        // 285.2: a = 500 x 10 = 5000, b = 35, and 5000 / 35 truncates to 142, giving 1142 RPM.
        const double a = std::nearbyint((double(ticks[i + 1].Value) - ticks[i].Value) * (x - x0));
        const double b = std::nearbyint(x1 - x0);
        // b rounds to 0 when two ticks are half a pixel or less apart, as on a very narrow gauge.
        if (b == 0)
            return static_cast<qint32>(ticks[i].Value);
        return static_cast<qint32>(ticks[i].Value) + static_cast<qint32>(std::trunc(a / b));
    }
    return std::nullopt;
}

std::optional<qint32> SpeedAtXForMouse(const GaugeSpeedTicks &ticks, double x)
{
    // Segment 19 ends at the 10000 RPM tick, hence the - 1; the key range below omits it and so
    // takes in segment 20, up to 15000 RPM.
    return SpeedAtX(ticks, x, kTick500Rpm, kTick10000Rpm - 1, 1.0);
}

std::optional<qint32> SpeedAtXForKeys(const GaugeSpeedTicks &ticks, double x)
{
    return SpeedAtX(ticks, x, kTick500Rpm, kTick10000Rpm, 0.5);
}

bool GaugeLevelShown(double level)
{
    return level >= 0.02 && level <= 50;
}

QString GaugeLevelText(double level)
{
    return FormatNumber(level, 2);
}

void DrawGaugeChart(PlotCanvas &c, const GaugeScale &s, const GaugeChartTexts &texts)
{
    const int w = s.InnerWidth;
    const int h = s.InnerHeight;
    c.setScaleMode(PlotCanvas::Pixels);
    c.setBackColor(RGB(255, 255, 255));
    c.setFontName(QStringLiteral("Arial"));
    c.DrawStyle = PlotCanvas::Solid;

    c.DrawWidth = 1;
    c.Line(50, s.BaselineY, 50, 50, kBlack);
    c.Line(50, s.BaselineY, w - 20, s.BaselineY, kBlack);

    c.setFontSize(8);
    c.setFontBold(false);
    c.ForeColor = kBlack;
    const GaugeLevelTicks levels = s.LevelTicks();
    for (const GaugeTick &t : levels) {
        if (t.Labelled) {
            c.Line(43, t.Position, w - 20, t.Position, kBlack);
            const QString text = GaugeLevelText(t.Value);
            c.CurrentX = 50 - c.TextWidth(text) - 10;
            c.CurrentY = t.Position - c.TextHeight(QStringLiteral("0")) / 2;
            c.Print(text, false);
        } else {
            c.Line(50, t.Position, 45, t.Position, kGrey);
        }
    }

    c.setFontSize(10);
    CentredText(c, texts.LevelUnit, 50, 25);

    c.setFontSize(8);
    const GaugeSpeedTicks speeds = s.SpeedTicks();
    for (const GaugeTick &t : speeds) {
        const double x = 50 + t.Position;
        if (t.Labelled) {
            c.Line(x, s.BaselineY + 10, x, 50, kBlack);
            CentredText(c, QString::number(qint64(t.Value)), x, s.BaselineY + 10);
        } else {
            c.Line(x, 50, x, s.BaselineY + 7, kGrey);
        }
    }

    c.setFontSize(10);
    c.setFontBold(true);
    CentredText(c, texts.Title, w / 2.0, 10);
    c.setFontBold(false);
    CentredText(c, texts.SpeedUnit, w - 20, h - 25);

    c.setFontBold(true);
    c.DrawWidth = 3;
    const double x0 = 50 + speeds[kTick500Rpm].Position;
    const double x1 = 50 + speeds[kTick10000Rpm].Position;
    QRectF lastName;
    for (int i = 0; i < 4; ++i) {
        const BoundaryLine &b = kBoundaries[i];
        const double y1 = TickPosition(levels, b.To);
        c.Line(x0, TickPosition(levels, b.From), x1, y1, b.Colour);
        c.ForeColor = b.Colour;
        // The name at the curve's end, kept inside the picture and clear of
        // the name before it when the gauge is small.
        const double tw = c.TextWidth(texts.Boundaries[i]);
        const double th = c.TextHeight(texts.Boundaries[i]);
        QRectF name(std::min(x1 + 5, w - tw - 5), y1 - 5, tw, th);
        // kBoundaries runs from the lowest end level to the highest, so each name belongs above
        // the one before it and moving it up clears the overlap. At 30 pixels per decade the ends
        // at 2 g and 4 g are only 9 pixels apart.
        if (!lastName.isNull() && name.intersects(lastName))
            name.moveBottom(lastName.top() - 1);
        c.CurrentX = name.left();
        c.CurrentY = name.top();
        c.Print(texts.Boundaries[i], false);
        lastName = name;
    }
    c.ForeColor = kBlack;
    c.DrawWidth = 1;
    c.setFontSize(8);
    c.setFontBold(false);
}
