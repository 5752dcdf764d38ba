/*
 * Paints a trend plot and converts between its points, levels and canvas positions. PaintTrendPlot
 * works out a TrendPlotGeometry, draws with it and returns it with the marker boxes; the
 * conversion functions and PaintTrendCursor take that geometry, so they match the picture when
 * given the one from its last painting. Points count from 1, and index 0 means no point. The
 * remaining functions decide which plots share the window, round alarm labels and limit the
 * dragging of alarm lines and of the full scale.
 */
#include "trend/trendplot.h"

#include "common/formats.h"
#include "common/plotcanvas.h"
#include "common/types.h"
#include "common/units.h"
#include "database/measurementcommon.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

// Colours are 0x00BBGGRR, so red is in the low byte.
constexpr quint32 kTrendplotBlack = 0x000000;
constexpr quint32 kTrendplotGreen = 0x00FF00;
constexpr quint32 kYellow = 0x00FFFF;
constexpr quint32 kTrendplotRed = 0x0000FF;
constexpr quint32 kTrendplotZoneRed = 0xB4B4FF;    // RGB 255, 180, 180
constexpr quint32 kTrendplotZoneYellow = 0xB4FFFF; // RGB 255, 255, 180
constexpr quint32 kTrendplotZoneGreen = 0xB4FFB4;  // RGB 180, 255, 180

bool Drawable(int plot, float v)
{
    if (!std::isfinite(v))
        return false;
    // The bearing-condition and envelope series hold -1 where nothing was measured.
    return plot == TrendPlot::Overall || v >= 0;
}

} // namespace

double TrendSlotX(const TrendPlotGeometry &g, int k)
{
    if (g.XScale == 0)
        return g.L;
    // Each point sits in the middle of its own slot, 1 / XScale wide. Ten points over 5000 units
    // give slots of 500: point 1 lies at L + 250, point 10 at L + 4750.
    return g.L + (k - 0.5) / double(g.XScale);
}

double TrendValueY(const TrendPlotGeometry &g, float v)
{
    if (g.YScale == 0)
        return g.B();
    return g.B() - double(v) / double(g.YScale);
}

double TrendLevelY(const TrendPlotGeometry &g, float v)
{
    // Measures up from T + H, the base also used for the alarm zones and by TrendLevelAtY, which
    // turns a position back into a level.
    if (g.YScale == 0)
        return g.T + g.H;
    return g.T + g.H - double(v) / double(g.YScale);
}

float TrendLevelAtY(const TrendPlotGeometry &g, double y)
{
    // With a YScale of 0.0025, a position 1000 above the base is level 2.5. Positions below the
    // base give 0, not a negative level.
    return std::max(0.0f, float((g.T + g.H - y) * double(g.YScale)));
}

int TrendIndexAtX(const TrendPlotGeometry &g, double x, int count)
{
    if (count <= 0 || g.XScale <= 0 || !std::isfinite(x))
        return 0;
    const double rel = x - g.L;
    if (rel < 0)
        return 0;
    // The whole slot belongs to its point: with slots of 500, 1200 from the left edge is slot 2.4,
    // so point 3. Beyond the last slot the last point is taken, and comparing before the
    // conversion keeps a huge position out of the int.
    const double slot = std::floor(rel * double(g.XScale));
    if (slot >= count)
        return count;
    return int(slot) + 1;
}

quint32 TrendMarkerColour(float value, float warning, float danger)
{
    // States without a case of their own, 1 among them, give green.
    switch (AlarmLevelState(value, warning, danger)) {
    case 0: return kTrendplotBlack;
    case 2: return kYellow;
    case 3: return kTrendplotRed;
    default: return kTrendplotGreen;
    }
}

int NearestDateIndex(const std::vector<TrendPoint> &points, int count, double date)
{
    // Stands as the answer when no point lies within 50000 days of the date.
    int position = count;
    double best = 50000;
    const int n = std::min<int>(count, int(points.size()) - 1);
    for (int i = 1; i <= n; ++i) {
        const double d = date - points[size_t(i)].MeasDate;
        if (d == 0)
            return i;
        // Of two equally near points the later one wins: for day 12, points on days 10 and 14 give
        // the second. For an exact match the first one found is returned above.
        if (std::abs(d) <= best) {
            position = i;
            best = std::abs(d);
        }
    }
    return position;
}

TrendPlotPlace PlacePlot(int tipDesen, int plot, double tb, double a)
{
    auto at = [&](double top, double height) { return TrendPlotPlace{true, top, height}; };
    // The numbers 0 to 6 mean the same arrangements in LayoutOfTipDesen and TipDesenFromButtons,
    // so the three must change together. A plot that its arrangement does not show falls through
    // to the default place at the end.
    switch (tipDesen) {
    case 0: if (plot == 1) return at(tb, a); break;
    case 1: if (plot == 2) return at(tb, a); break;
    case 2: if (plot == 3) return at(tb, a); break;
    case 3:
        if (plot == 1) return at(tb, a / 2);
        if (plot == 2) return at(tb + a / 2, a / 2);
        break;
    case 4:
        if (plot == 1) return at(tb, a / 2);
        if (plot == 3) return at(tb + a / 2, a / 2);
        break;
    case 5:
        if (plot == 2) return at(tb, a / 2);
        if (plot == 3) return at(tb + a / 2, a / 2);
        break;
    case 6:
        // Three equal bands from the top: with tb 100 and a 3000, plot 2 starts at 1100 and is
        // 1000 high.
        if (plot >= 1 && plot <= 3) return at(tb + (plot - 1) * a / 3, a / 3);
        break;
    default: break;
    }
    return {};
}

std::optional<TrendLayout> LayoutOfTipDesen(int tipDesen)
{
    static const bool pressed[7][3] = {{true, false, false}, {false, true, false}, {false, false, true},
                                       {true, true, false},  {true, false, true},  {false, true, true},
                                       {true, true, true}};
    // The active plot is the lowest-numbered one shown in each arrangement.
    static const quint8 active[7] = {1, 2, 3, 1, 1, 2, 1};
    if (tipDesen < 0 || tipDesen > 6)
        return std::nullopt;
    TrendLayout l;
    for (int i = 0; i < 3; ++i)
        l.Pressed[i] = pressed[tipDesen][i];
    l.Active = active[tipDesen];
    return l;
}

int TipDesenFromButtons(bool overall, bool bearing, bool envelope)
{
    // The order matters: the pair tests ignore the third button and the single tests ignore the
    // others, so the larger sets must come first. No button at all gives 0, the same as overall
    // alone.
    if (overall && bearing && envelope) return 6;
    if (bearing && envelope) return 5;
    if (overall && envelope) return 4;
    if (overall && bearing) return 3;
    if (envelope) return 2;
    if (bearing) return 1;
    return 0;
}

QString FormatAlarmLabel(float value, int kind, bool metric)
{
    // Scaling, rounding and scaling back snaps a value to a step: 0.005 for acceleration, so 1.234
    // becomes 246.8, then 247, then 1.235. Metric displacement has a step of 5, so 63 becomes 65.
    // The decimals of each case are just enough to show its step.
    auto n = [](float x) { return float(std::nearbyint(x)); };
    switch (kind) {
    case AlarmUnitKind::Acceleration:
        return FormatNumber(float(n(value * 200.0f) / 200.0f), 3);
    case AlarmUnitKind::Velocity:
        if (metric)
            return FormatNumber(float(n(value * 20.0f) / 20.0f), 2);
        return FormatNumber(float(n(value * 200.0f) / 200.0f), 3);
    case AlarmUnitKind::Displacement:
        if (metric)
            return FormatNumber(float(n(value / 5.0f) * 5.0f), 0);
        return FormatNumber(float(n(value * 2.0f) / 2.0f), 1);
    default:
        return FormatNumber(value, 2);
    }
}

double AlarmDragY(bool warningLine, double candidate, double otherY, bool otherSet, const TrendPlotGeometry &g)
{
    // Positions grow downwards, so a higher level has a smaller y and the danger line belongs
    // above the warning line.
    float c = float(candidate);
    const float t = float(g.T);
    const float b = float(g.T + g.H);
    if (warningLine) {
        if (otherSet) {
            // The warning line stays at least 5 percent of the danger line's y below it and clear
            // of the bottom: with the danger line at 1000 and b at 4000, it moves between 1050 and
            // 3800. For a danger line near the bottom, top can exceed b, and the final limit then
            // holds the result at b.
            const float top = 1.05f * float(otherY);
            const float bottom = 0.95f * b;
            if (top > c)
                c = top;
            else if (c > bottom)
                c = bottom;
        } else {
            // Without a danger line to stay under, the warning line may go up to the plot's top
            // edge.
            c = std::max(c, t);
        }
    } else {
        // The danger line keeps 100 units of room below the top edge.
        if (t + 100.0f > c)
            c = t + 100.0f;
        else if (otherSet && c > 0.9f * float(otherY))
            c = 0.95f * float(otherY);
    }
    // Never below the zero line: a level under 0 is no level.
    return std::min(c, b);
}

float RangeDragRaw(float fullScale, float yScale, qint32 d)
{
    // A positive drag lowers the scale in proportion: from 10 with a yScale of 0.0025, 1000 units
    // give 7.5. Past zero the absolute value turns it upwards again, so 5000 give 2.5.
    if (d >= 0)
        return std::abs(fullScale - yScale * float(d));
    // A negative drag works with the square, so the scale grows faster the further it goes: from
    // 10 with 0.0025, -100 gives 15 and -200 gives 90. Short drags such as -50 come out below the
    // old scale and are held at 10. d must not go below -46340, or the square no longer fits 32
    // bits.
    const qint32 d2 = d * d;
    float raw = std::abs(fullScale - yScale * float(d2));
    if (raw < fullScale)
        raw = fullScale;
    return raw;
}

QString TrendShortDate(double serial)
{
    return QLocale::system().toString(SerialToDateTime(serial).date(), QLocale::ShortFormat);
}

QString TrendLongTime(double serial)
{
    return LongTimeText(SerialToDateTime(serial).time());
}

QString TrendLongDate(double serial)
{
    return QLocale::system().toString(SerialToDateTime(serial).date(), QLocale::LongFormat);
}

// The order of painting matters. Background, zones, curve and squares come first and may spill
// over the plot area; the four margin boxes then cover the spill, and ticks, labels, frame and
// heading go on top. Drawn earlier, the labels would vanish under the margins.
TrendPlotResult PaintTrendPlot(PlotCanvas &c, const TrendPlotInput &in)
{
    TrendPlotResult r;
    // Holds just the unused element 0, so missing points count as none.
    const std::vector<TrendPoint> empty{TrendPoint()};
    const std::vector<TrendPoint> &pts = in.Points ? *in.Points : empty;
    const int count = std::max(0, std::min<int>(in.Count, int(pts.size()) - 1));
    r.AnyPoints = count > 0;
    // One element more than there are points, so Markers[k] belongs to point k. A point without a
    // visible square keeps an empty rectangle.
    r.Markers.assign(size_t(count) + 1, QRectF());
    r.MarkerColours.assign(size_t(count) + 1, 0);

    c.setBackColor(in.ColorTrendBack);
    c.setFontName(QStringLiteral("Tahoma"));
    c.setFontBold(false);
    c.setFontSize(7);

    // The margins are measured in the width and height of a "0", so the font must be set before
    // this.
    const double zw = c.TextWidth(QStringLiteral("0"));
    const double zh = c.TextHeight(QStringLiteral("0"));
    TrendPlotGeometry &g = r.Geometry;
    g.ScaleWidth = c.ScaleWidth();
    g.ScaleHeight = c.ScaleHeight();
    g.L = 7 * zw;
    g.R = 4 * zw;
    g.T = 1.5 * zh;
    g.Bm = (in.Plot == TrendPlot::Bearing ? 2.5 : 3.0) * zh;
    // With zh at 120 the strip of an overall plot grows from 360 to 390.
    if (in.WholeDateLabels) // the labels begin 120 below the axis, two lines high
        g.Bm = std::max(g.Bm, 120 + 2 * zh + 30);
    g.W = qint32(std::nearbyint(g.ScaleWidth - g.L - g.R));
    g.H = qint32(std::nearbyint(g.ScaleHeight - g.T - g.Bm));
    const bool sized = g.W > 0 && g.H > 0;
    const bool scaled = std::isfinite(in.FullScale) && in.FullScale > 0;
    // Both scales are amounts per canvas unit, so positions divide by them: 10 points over 5000
    // units give 0.002, a full scale of 10 over 4000 gives 0.0025.
    g.XScale = sized ? float(count) / float(g.W) : 0.0f;
    g.YScale = sized ? in.FullScale / float(g.H) : 0.0f;
    // A scale of 0 (no width, no height, a full scale of 0) would divide by
    // zero below: it stands as a tiny scale instead, as the envelope plot always did.
    if (g.XScale == 0 || !std::isfinite(g.XScale))
        g.XScale = 0.0001f;
    if (g.YScale == 0 || !std::isfinite(g.YScale))
        g.YScale = 0.0001f;
    const double L = g.L, T = g.T, B = g.B();
    const double SW = g.ScaleWidth, SH = g.ScaleHeight;

    c.Line(L, T, L + g.W, T + g.H, in.ColorTrendBack, PlotCanvas::BoxFilled);

    // Alarm zones from the stored levels; a level that is not set draws none.
    r.AlarmLevelsSet = AlarmLevelIsSet(in.Warning) && AlarmLevelIsSet(in.Danger);
    if (r.AnyPoints && in.ShowAlarm && r.AlarmLevelsSet && scaled) {
        // The limits keep the zones inside the plot and in order. A danger level of 12 on a scale
        // of 10 puts yd at the top edge, leaving the red zone no height, and yw cannot rise above
        // yd.
        const double yd = std::clamp(T + g.H - double(in.Danger) / double(g.YScale), T, T + g.H);
        const double yw = std::clamp(T + g.H - double(in.Warning) / double(g.YScale), yd, T + g.H);
        c.Line(L, T, L + g.W, yd, kTrendplotZoneRed, PlotCanvas::BoxFilled);
        c.Line(L, yd, L + g.W, yw, kTrendplotZoneYellow, PlotCanvas::BoxFilled);
        c.Line(L, yw, L + g.W, T + g.H, kTrendplotZoneGreen, PlotCanvas::BoxFilled);
    }

    // Trend line and squares.
    if (r.AnyPoints && sized && scaled) {
        bool havePrevious = false;
        double px = 0, py = 0;
        for (int k = 1; k <= count; ++k) {
            const TrendPoint &p = pts[size_t(k)];
            // A skipped point leaves the previous position alone, so the line bridges the gap:
            // with point 3 missing, 2 is joined to 4.
            if (!Drawable(in.Plot, p.Value))
                continue;
            const double x = TrendSlotX(g, k);
            const double y = TrendValueY(g, p.Value);
            const quint32 colour = TrendMarkerColour(p.Value, in.Warning, in.Danger);
            if (!havePrevious) {
                c.DrawWidth = std::max(1, in.FirstDotWidth);
                c.PSet(x, y, in.ColorTrend);
            } else {
                c.DrawWidth = std::max(1, in.LineWidth);
                c.Line(px, py, x, y, in.ColorTrend);
            }
            // The line runs on to points beyond the full scale, but such a point gets no square
            // and no marker box.
            if (y <= B && y >= T) {
                c.DrawWidth = 1;
                c.Line(x - 40, y - 40, x + 40, y + 40, colour, PlotCanvas::BoxFilled);
                r.Markers[size_t(k)] = QRectF(x - 40, y - 40, 80, 80);
                r.MarkerColours[size_t(k)] = colour;
            }
            // The last point drawn with the mark wins; a skipped point does not count.
            if (p.Baseline)
                r.BaselineIndex = k;
            havePrevious = true;
            px = x;
            py = y;
        }
    }
    c.DrawWidth = 1;

    // Margins cover what lies outside the plot area.
    c.Line(0, 0, L, SH, in.ColorAxisBack, PlotCanvas::BoxFilled);
    c.Line(0, 0, SW, T, in.ColorAxisBack, PlotCanvas::BoxFilled);
    c.Line(SW - g.R, 0, SW, SH, in.ColorAxisBack, PlotCanvas::BoxFilled);
    c.Line(0, B, SW, SH, in.ColorAxisBack, PlotCanvas::BoxFilled);

    c.ForeColor = in.ColorAxisFont;
    const QString t1 = QLatin1Char(' ') + in.HeadUnit + QLatin1Char(' ');
    const QString t2 = QLatin1Char(' ') + in.HeadDetection + QLatin1Char(' ');
    // The unit and the detection stand side by side, their lower edges on the plot's top edge; the
    // range label follows them at the end.
    c.CurrentX = L;
    c.CurrentY = T - c.TextHeight(t1);
    c.Print(t1, false);
    c.CurrentX = L + c.TextWidth(t1);
    c.CurrentY = T - c.TextHeight(t2);
    c.Print(t2, false);

    if (r.AnyPoints) {
        for (int i = 0; i <= 4; ++i) {
            // Five marks from zero to the full scale: 0, 2.5, 5, 7.5 and 10 for a full scale of
            // 10.
            const float value = float(i) * in.FullScale / 4.0f;
            const QString text = FormatValue(value, in.FullScale);
            const double y = B - i * g.H / 4.0;
            c.Line(L, y, L - 60, y, in.ColorAxisFont);
            if (in.ShowGrid) {
                c.DrawStyle = PlotCanvas::Dot;
                c.Line(L, y, SW - g.R, y, in.ColorGrid);
                c.DrawStyle = PlotCanvas::Solid;
            }
            c.CurrentX = L - c.TextWidth(text) - 120;
            c.CurrentY = y - c.TextHeight(text) / 2;
            c.Print(text, false);
        }
        // Starts left of the canvas, so that the first date is not held back by a label that does
        // not exist.
        double last = -L;
        for (int k = 1; k <= count; ++k) {
            const double x = TrendSlotX(g, k);
            // Points without a value get their tick, grid line and date as well, since the curve
            // alone skips them.
            c.Line(x, B, x, B + 60, in.ColorAxisFont);
            if (in.ShowGrid) {
                c.DrawStyle = PlotCanvas::Dot;
                c.Line(x, T, x, B, in.ColorGrid);
                c.DrawStyle = PlotCanvas::Solid;
            }
            const double date = pts[size_t(k)].MeasDate;
            const QString ds = TrendShortDate(date);
            const QString ts = TrendLongTime(date);
            const double cx = x - c.TextWidth(ds) / 2;
            const double cy = B + 120;
            // A date is printed when it starts to the right of where the last printed one ends.
            // With dates 600 wide and points 500 apart, every second point is labelled; the longer
            // tick drawn below marks those points.
            if (last + c.TextWidth(ds) < cx) {
                c.CurrentX = cx;
                c.CurrentY = cy;
                c.Print(ds, false);
                c.CurrentX = x - c.TextWidth(ts) / 2;
                c.CurrentY = cy + c.TextHeight(ts);
                c.Print(ts, false);
                c.Line(x, B, x, B + 120, in.ColorAxisFont);
                last = cx;
            }
        }
    }

    c.Line(L, T, SW - g.R, B, in.ColorAxisFont, PlotCanvas::Box);

    QString label;
    if (r.AnyPoints) {
        // Works out the scale that the data would get and compares it exactly, so a FullScale that
        // differs in the slightest is shown as fixed.
        const float a = NiceScaleMax(in.Max, in.ScaleUnit, &r.AutoScaleText);
        r.RangeFixed = a != in.FullScale;
        label = r.RangeFixed ? QStringLiteral(" [Fixed] ") : QStringLiteral(" [Auto] ");
    } else {
        label = QStringLiteral(" [No data] ");
    }
    label += QStringLiteral("  ") + in.Name;
    r.RangeLabel = label;
    c.ForeColor = in.ColorAxisFont;
    c.CurrentX = L + c.TextWidth(t1) + c.TextWidth(t2);
    c.CurrentY = T - c.TextHeight(label);
    c.Print(label, false);
    return r;
}

void PaintTrendCursor(PlotCanvas &c, const TrendPlotGeometry &g, int k, quint32 colour)
{
    // TrendIndexAtX gives 0 to the left of the plot, which draws no cursor.
    if (k <= 0)
        return;
    const double x = TrendSlotX(g, k);
    c.DrawWidth = 1;
    c.Line(x, g.T, x, g.B(), colour);
}
