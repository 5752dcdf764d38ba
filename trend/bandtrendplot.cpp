/*
 * Draws the trend of one band on a plot canvas and converts between measurements and canvas
 * positions. PaintBandTrendPlot first measures its margins from text sizes and stores them in the
 * geometry, which the slot and value helpers then use for the curve, markers and labels. It paints
 * in layers, each over the last: alarm zones, curve, markers, margin strips, then axis texts and
 * frame. The result hands back the geometry, the marker rectangles and the baseline position.
 */
#include "trend/bandtrendplot.h"

#include "common/alarmlevels.h"
#include "common/formats.h"
#include "common/plotcanvas.h"
#include "trend/trendplot.h"

#include <cmath>

namespace {

// Colour numbers with red in the low byte, so 0xC0C0FF is a light red.
constexpr quint32 kZoneGreen = 0xC0FFC0;
constexpr quint32 kZoneYellow = 0xC0FFFF;
constexpr quint32 kZoneRed = 0xC0C0FF;

} // namespace

// The x of a slot's centre. Slot 0 is the rightmost and higher slots run left: with R = 1000, W =
// 800 and 4 slots, slot 0 is at 900 and slot 3 at 300.
double BandSlotX(const BandPlotGeometry &g, int slot)
{
    if (g.Slots <= 0)
        return g.R();
    return g.R() - (slot + 0.5) * g.W() / g.Slots;
}

// Zero lies on the bottom edge E and y falls as the value grows: with E = 900, H = 800 and a full
// scale of 20, a value of 5 is at 700. The result is not clamped, so a value above full scale
// lands above the plot area.
double BandValueY(const BandPlotGeometry &g, float value)
{
    // Written as negated comparisons so that NaN is caught together with zero and negative sizes.
    if (!(g.FullScale > 0) || !(g.H() > 0))
        return g.E();
    return g.E() - double(value) / (double(g.FullScale) / g.H());
}

int BandSlotAtX(const BandPlotGeometry &g, double x)
{
    if (g.Slots <= 0 || !(g.W() > 0))
        return 0;
    // Counts from the right: x at L gives Slots, and x one plot width further right gives 0.
    // Nothing is clamped, so an x outside the plot gives a negative number or one above Slots.
    return g.Slots - int(std::nearbyint((x - g.L) * g.Slots / g.W()));
}

// Picks the first row whose upper bound is not below the full scale: 8 falls in the row up to 10,
// with step 1 and so 8 divisions. The rows must stay in ascending order. A full scale above 100000
// matches no row and keeps the starting values.
BandValueAxis BandValueDivision(float f)
{
    struct Row
    {
        float upTo;
        double step;
        int decimals;
    };
    static const Row rows[] = {{0.2f, 0, 3},       {1, 0.5, 3},       {5, 0.5, 2},         {10, 1, 1},
                               {20, 5, 1},         {100, 10, 1},      {1000, 100, 0},      {2500, 400, 0},
                               {5000, 500, 0},     {10000, 1000, 0},  {100000, 10000, 0}};
    BandValueAxis axis{100000, 0, 1};
    for (const Row &row : rows) {
        if (f <= row.upTo) {
            axis.Step = row.step;
            axis.Decimals = row.decimals;
            break;
        }
    }
    // The first row has step 0, which skips this division and keeps the starting count. The
    // minimum of 1 matters for small scales: 0.21 / 0.5 rounds to 0, and the painter divides by
    // this count.
    if (axis.Step > 0)
        axis.Divisions = std::max(1, int(std::nearbyint(double(f) / axis.Step)));
    return axis;
}

quint32 BandStateMarkerColour(int state)
{
    switch (state) {
    case 3: return 0x0000FF;
    case 2: return 0x00FFFF;
    case 1: return 0x00FF00;
    default: return 0;
    }
}

BandPlotResult PaintBandTrendPlot(PlotCanvas &c, const BandPlotInput &in)
{
    BandPlotResult r;
    const BandTrend empty;
    const BandTrend &trend = in.Trend != nullptr ? *in.Trend : empty;
    // Points[0] is a placeholder, so the usable count is one less than the vector's size. Taking
    // the smaller of that and Count keeps each index below in range, and an empty vector gives 0.
    const int n = std::max(0, std::min<int>(trend.Count, int(trend.Points.size()) - 1));
    BandPlotGeometry &g = r.Geometry;
    // One extra entry lets Markers[k] belong to Points[k]; entry 0 stays a null rectangle.
    r.Markers.assign(size_t(n) + 1, QRectF());

    c.Cls();
    c.setFontName(QStringLiteral("Tahoma"));
    c.setFontBold(false);
    c.setFontSize(8);
    // The margins come from text sizes, so the font must be set before they are measured.
    g.Width = c.ScaleWidth();
    g.Height = c.ScaleHeight();
    g.L = c.TextWidth(QStringLiteral("000000"));
    g.M = c.TextWidth(QStringLiteral("000"));
    g.T = c.TextHeight(QStringLiteral("0"));
    g.B = 2 * c.TextHeight(QStringLiteral("0"));
    // One slot more than there are measurements leaves a free slot at the left edge. Without a
    // trend there are no slots and the canvas stays cleared, while a trend with no measurements
    // still gets its axes.
    g.Slots = in.Trend != nullptr ? n + 1 : 0;
    if (g.Slots == 0)
        return r;
    g.FullScale = in.FullScale;
    const double L = g.L, T = g.T, R = g.R(), E = g.E(), W = g.W(), H = g.H();
    const double F = in.FullScale;

    c.CurrentX = 0;
    c.CurrentY = 0;
    c.ForeColor = in.ColorAxisFont;
    c.setBackColor(in.ColorAxisBack);
    const BandValueAxis axis = BandValueDivision(in.FullScale);
    g.Decimals = axis.Decimals;

    // The plot area: the alarm zones when there are levels to show, each one
    // covering the ones before; otherwise the plain background.
    const bool w = AlarmLevelIsSet(in.AlarmW), d = AlarmLevelIsSet(in.AlarmD);
    if (in.ShowAlarm && (w || d)) {
        // The yellow zone ends at the danger level or, when that is not set, at the top of the
        // plot. With only a danger level, green reaches up to it and red follows.
        const double yd = d ? BandValueY(g, in.AlarmD) : T;
        c.Line(L, E, R, yd, kZoneGreen, PlotCanvas::BoxFilled);
        if (w)
            c.Line(L, BandValueY(g, in.AlarmW), R, yd, kZoneYellow, PlotCanvas::BoxFilled);
        if (d)
            c.Line(L, yd, R, BandValueY(g, in.FullScale), kZoneRed, PlotCanvas::BoxFilled);
    } else {
        c.Line(L, T, R, E, in.ColorTrendBack, PlotCanvas::BoxFilled);
    }

    // The measurements, newest at the right.
    for (int k = 1; k <= n; ++k) {
        const BandTrendPoint &p = trend.Points[size_t(k)];
        const double x = BandSlotX(g, k - 1), y = BandValueY(g, p.Value);
        // Each point is joined to the next older one, so the last has no segment.
        if (k < n) {
            c.DrawWidth = 2;
            c.Line(x, y, BandSlotX(g, k), BandValueY(g, trend.Points[size_t(k + 1)].Value), in.ColorTrendRMS);
            c.DrawWidth = 1;
        }
        // Later passes overwrite earlier ones, so with several flagged points the highest index is
        // kept.
        if (p.Baseline)
            r.BaselinePosition = k;
    }
    // Markers over the line: framed 120-twip squares on the screen, filled
    // 100-twip squares on a copy.
    for (int k = 1; k <= n; ++k) {
        const double x = BandSlotX(g, k - 1), y = BandValueY(g, trend.Points[size_t(k)].Value);
        // States is indexed like Points; a point without an entry counts as state 0 and gets a
        // black marker.
        const quint32 colour = BandStateMarkerColour(k < int(in.States.size()) ? in.States[size_t(k)] : 0);
        const double half = in.Screen ? 60 : 50;
        // The stored rectangle is 120 twips wide even when the drawn square is 100.
        r.Markers[size_t(k)] = QRectF(x - 60, y - 60, 120, 120);
        c.Line(x - half, y - half, x + half, y + half, colour, PlotCanvas::BoxFilled);
        if (in.Screen)
            c.Line(x - half, y - half, x + half, y + half, 0, PlotCanvas::Box);
    }

    // Margin strips cover whatever reaches past the plot area.
    c.Line(0, 0, L, g.Height, in.ColorAxisBack, PlotCanvas::BoxFilled);
    c.Line(0, 0, g.Width, T, in.ColorAxisBack, PlotCanvas::BoxFilled);
    c.Line(0, E, g.Width, g.Height, in.ColorAxisBack, PlotCanvas::BoxFilled);
    c.Line(R, 0, g.Width, g.Height, in.ColorAxisBack, PlotCanvas::BoxFilled);

    // Axis texts and ticks lie partly in the margins, so they have to be drawn after the strips
    // that would cover them.
    c.setFontSize(7);
    c.ForeColor = in.ColorAxisFont;
    for (int i = 0; i <= axis.Divisions; ++i) {
        // The full scale is split evenly, so labels need not fall on multiples of the table's
        // step: 2.4 with step 0.5 gives 5 divisions of 0.48.
        const float v = float(F * i / axis.Divisions);
        const QString text = FormatValue(v, std::fabs(in.FullScale));
        const double y = E - double(i) / axis.Divisions * H;
        c.CurrentX = L - c.TextWidth(text + QLatin1Char(' '));
        c.CurrentY = y - c.TextHeight(text) / 2;
        c.Print(text, false);
        c.Line(L - 30, y, L + 30, y, in.ColorAxisFont);
        if (in.ShowGrid)
            c.Line(L, y, R, y, in.ColorGrid);
    }

    // Dates, then times, under their slots; a label that would come closer
    // than "00" to the last one printed is skipped (the position carries over
    // from the date row to the time row).
    double last = 0;
    // Centres the text on x. Slots are visited from the right, so when space is short the newest
    // labels are tried first.
    auto label = [&](double x, const QString &text, double rowTop) {
        if (std::fabs(x - last) <= c.TextWidth(QStringLiteral("00") + text))
            return;
        c.CurrentX = x - c.TextWidth(text) / 2;
        c.CurrentY = E + rowTop * c.TextHeight(text);
        c.Print(text, false);
        last = x;
    };
    const double slotWidth = W / g.Slots;
    for (int k = 1; k <= n; ++k) {
        const double x = BandSlotX(g, k - 1);
        label(x, TrendShortDate(trend.Points[size_t(k)].MeasDate), 0.4);
        if (in.ShowGrid)
            c.Line(x, T, x, E, in.ColorGrid);
        c.Line(x, E - 30, x, E + 60, 0);
        // A short tick at the slot's left boundary, beside the longer one at its centre.
        c.Line(x - slotWidth / 2, E, x - slotWidth / 2, E + 30, 0);
    }
    for (int k = 1; k <= n; ++k)
        label(BandSlotX(g, k - 1), TrendLongTime(trend.Points[size_t(k)].MeasDate), 1.4);

    // The frame comes last so that zones, grid and ticks do not cover it.
    c.Line(L, T, R, E, in.ColorAxisFont, PlotCanvas::Box);
    const QString title = in.UnitStr + QStringLiteral(" (") + in.BandName + QLatin1Char(')');
    c.CurrentX = L;
    c.CurrentY = T - c.TextHeight(title);
    c.Print(title, false);
    return r;
}
