#include "routes/manual/manualtrendplot.h"

#include "common/formats.h"
#include "common/messages.h"
#include "common/plotcanvas.h"

#include <QDate>
#include <QLocale>
#include <QTime>

#include <climits>
#include <cmath>
#include <utility>

namespace {

constexpr quint32 kBandGreen = 0xC0FFC0;  // RGB 192, 255, 192
constexpr quint32 kBandYellow = 0xC0FFFF; // RGB 255, 255, 192
constexpr quint32 kBandRed = 0xC0C0FF;    // RGB 255, 192, 192

// The short date and short time texts of day serials, for the axis rows. The
// stored serials are local wall-clock times, so the texts come from the day
// number and the time of day directly: no time-zone conversion per value,
// and one locale for the whole drawing.
class AxisTexts
{
public:
    QString Date(double serial)
    {
        const qint64 day = Split(serial).first;
        if (day != m_day || m_dayText.isNull()) {
            m_day = day;
            m_dayText = m_locale.toString(QDate(1899, 12, 30).addDays(day), QLocale::ShortFormat);
        }
        return m_dayText;
    }
    QString Time(double serial)
    {
        return m_locale.toString(QTime::fromMSecsSinceStartOfDay(int(Split(serial).second)), QLocale::ShortFormat);
    }

private:
    // Whole days and the milliseconds of the day, rounded to the millisecond.
    static std::pair<qint64, qint64> Split(double serial)
    {
        if (!std::isfinite(serial) || std::fabs(serial) > 3.0e6)
            return {0, 0};
        qint64 day = qint64(std::floor(serial));
        qint64 ms = qint64(std::nearbyint((serial - double(day)) * 86400000.0));
        if (ms >= 86400000) {
            ++day;
            ms -= 86400000;
        }
        return {day, ms};
    }
    QLocale m_locale = QLocale::system();
    qint64 m_day = 0;
    QString m_dayText;
};

} // namespace

double ManualTrendX(const ManualTrendGeometry &g, int row)
{
    if (g.Count <= 1)
        return g.Width / 2 + g.L - g.R;
    return g.Right() - (row + 0.5) * g.W() / g.Count;
}

double ManualTrendY(const ManualTrendGeometry &g, float value)
{
    if (g.Range == 0 || !std::isfinite(g.Range))
        return g.Bottom();
    return g.Bottom() - (double(value) - double(g.RangeLO)) * g.H() / double(g.Range);
}

int ManualTrendRowAt(const ManualTrendGeometry &g, double x)
{
    if (g.Count <= 0 || !(g.W() > 0))
        return -1;
    return g.Count - int(std::nearbyint((x - g.L) * g.Count / g.W()));
}

ManualValueAxis ManualValueDivision(float range)
{
    struct Row
    {
        float upTo;
        double step;
        int decimals;
    };
    static const Row rows[] = {{1, 0.1, 3},      {5, 0.2, 2},       {10, 1, 1},         {20, 5, 1},
                               {100, 10, 1},     {1000, 100, 0},    {2500, 400, 0},     {5000, 500, 0},
                               {10000, 1000, 0}, {100000, 10000, 0}};
    ManualValueAxis axis;
    for (const Row &row : rows) {
        if (range <= row.upTo) {
            axis.Step = row.step;
            axis.Decimals = row.decimals;
            break;
        }
    }
    const double divisions = std::nearbyint(double(range) / axis.Step);
    // A tiny range would give no division to divide by: one division then.
    axis.Divisions = std::isfinite(divisions) && divisions != 0 ? int(divisions) : 1;
    return axis;
}

QString ManualValueText(double value, int decimals)
{
    return FormatShownNumber(value, decimals);
}

quint32 ManualStateColour(int state)
{
    switch (state) {
    case 3: return 0x0000FF;
    case 2: return 0x00FFFF;
    case 1: return 0x00FF00;
    default: return 0;
    }
}

QString ManualStateText(int state)
{
    switch (state) {
    case 3: return GetMessageText(QStringLiteral("Danger"), 182);
    case 2: return GetMessageText(QStringLiteral("Warning"), 181);
    case 1: return GetMessageText(QStringLiteral("OK"), 10009);
    default: return QString();
    }
}

ManualTrendResult PaintManualTrendPlot(PlotCanvas &c, const ManualTrendInput &in)
{
    ManualTrendResult r;
    ManualTrendGeometry &g = r.Geometry;
    const QList<ManualValueRow> empty;
    const QList<ManualValueRow> &rows = in.Rows != nullptr ? *in.Rows : empty;
    const int n = int(rows.size());

    c.Cls();
    c.setFontName(QStringLiteral("Tahoma"));
    c.setFontBold(false);
    c.setFontSize(8);
    g.Width = c.ScaleWidth();
    g.Height = c.ScaleHeight();
    g.L = c.TextWidth(QStringLiteral("000000"));
    g.R = c.TextWidth(QStringLiteral("000"));
    g.T = c.TextHeight(QStringLiteral("0"));
    g.B = 2 * c.TextHeight(QStringLiteral("0"));
    if (n == 0)
        return r;
    g.Count = n;
    g.RangeLO = in.RangeLO;
    g.Range = in.RangeHI - in.RangeLO;
    const ManualValueAxis axis = ManualValueDivision(g.Range);
    g.Decimals = axis.Decimals;
    g.HalfSlot = n == 1 ? -(g.Width / 2 - g.L) : -g.W() / (2.0 * n);
    r.Markers.assign(size_t(n), QRectF());
    for (int i = 0; i < n; ++i) {
        const double x = ManualTrendX(g, i), y = ManualTrendY(g, float(rows[i].MEValue));
        r.Markers[size_t(i)] = QRectF(x - 60, y - 60, 120, 120);
        if (rows[i].BaseLine)
            r.BaselineRow = i;
    }

    const double L = g.L, T = g.T, Rt = g.Right(), E = g.Bottom();
    c.ForeColor = in.ColorAxisFont;
    c.setBackColor(in.ColorAxisBack);
    if (!(g.W() > 0) || !(g.H() > 0))
        return r; // no room for a plot area: the margins alone

    const bool levels = in.DangerHI != 0 || in.AlertHI != 0 || in.AlertLO != 0 || in.DangerLO != 0;
    if (in.ShowAlarm && levels) {
        // Later bands cover earlier ones; a level of 0 lies at the value 0.
        const struct
        {
            float from, to;
            quint32 colour;
        } bands[] = {{in.AlertHI, in.AlertLO, kBandGreen},
                     {in.DangerHI, in.AlertHI, kBandYellow},
                     {in.DangerLO, in.AlertLO, kBandYellow},
                     {in.RangeHI, in.DangerHI, kBandRed},
                     {in.RangeLO, in.DangerLO, kBandRed}};
        for (const auto &b : bands)
            c.Line(L, ManualTrendY(g, b.from), Rt, ManualTrendY(g, b.to), b.colour, PlotCanvas::BoxFilled);
    } else {
        c.Line(L, T, Rt, E, in.ColorTrendBack, PlotCanvas::BoxFilled);
    }

    auto stateOf = [&](int i) { return in.States != nullptr && i < in.States->size() ? int(in.States->at(i)) : 0; };
    for (int i = 0; i < n; ++i) {
        const QRectF &m = r.Markers[size_t(i)];
        const double x = m.center().x(), y = m.center().y();
        if (!in.Screen)
            c.Line(x - 50, y - 50, x + 50, y + 50, ManualStateColour(stateOf(i)), PlotCanvas::BoxFilled);
        if (i + 1 < n) {
            c.DrawWidth = 2;
            const QPointF older = r.Markers[size_t(i + 1)].center();
            c.Line(x, y, older.x(), older.y(), in.ColorTrendRMS);
            c.DrawWidth = 1;
        }
    }

    // Margins cover whatever the bands and the line put beyond the plot area.
    c.Line(0, 0, L, g.Height, in.ColorAxisBack, PlotCanvas::BoxFilled);
    c.Line(0, 0, g.Width, T, in.ColorAxisBack, PlotCanvas::BoxFilled);
    c.Line(0, E, g.Width, g.Height, in.ColorAxisBack, PlotCanvas::BoxFilled);
    c.Line(Rt, 0, g.Width, g.Height, in.ColorAxisBack, PlotCanvas::BoxFilled);

    c.setFontSize(7);
    const float absRange = std::fabs(g.Range);
    const int divisions = axis.Divisions;
    for (int k = 0; k <= std::max(0, divisions); ++k) {
        const double share = double(k) / divisions * double(g.Range);
        const QString text = FormatValue(float(double(g.RangeLO) + share), absRange);
        const double y = g.Range == 0 ? E : E - share * g.H() / double(g.Range);
        c.CurrentX = L - c.TextWidth(QLatin1Char(' ') + text);
        c.CurrentY = y - c.TextHeight(text) / 2;
        c.Print(text, false);
        c.Line(L - 30, y, L + 30, y, in.ColorAxisFont);
        if (in.ShowGrid)
            c.Line(L, y, Rt, y, in.ColorGrid);
    }

    // The date row, then the time row: a label is printed when it lies farther
    // from the last one printed than its own width and "00" (the position
    // carries over from the date row to the time row). "00" alone is narrower
    // than any label, so a row closer than that is passed without formatting.
    double last = 0;
    const double closest = c.TextWidth(QStringLiteral("00"));
    auto label = [&](double x, const QString &text, double rowTop) {
        if (std::fabs(x - last) <= c.TextWidth(text + QStringLiteral("00")))
            return;
        const double h = c.TextHeight(text);
        c.CurrentX = x - c.TextWidth(text) / 2;
        c.CurrentY = E + rowTop * h;
        c.Print(text, false);
        last = x;
    };
    AxisTexts texts;
    // Values closer together than a pixel share its grid line and ticks: a
    // line drawn again over the same pixels changes nothing.
    int lastColumn = INT_MIN;
    for (int i = 0; i < n; ++i) {
        const double x = r.Markers[size_t(i)].center().x();
        if (x < L || x > Rt)
            continue;
        if (std::fabs(x - last) > closest)
            label(x, texts.Date(rows[i].MeasDate), 0.2);
        const int column = int(std::floor(c.toPixelX(x)));
        if (column == lastColumn)
            continue;
        lastColumn = column;
        if (in.ShowGrid)
            c.Line(x, T, x, E, in.ColorGrid);
        c.Line(x, E - 30, x, E + 60, 0);
        c.Line(x + g.HalfSlot, E, x + g.HalfSlot, E + 30, 0);
    }
    for (int i = 0; i < n; ++i) {
        const double x = r.Markers[size_t(i)].center().x();
        if (x < L || x > Rt || std::fabs(x - last) <= closest)
            continue;
        label(x, texts.Time(rows[i].MeasDate), 1.1);
    }

    c.Line(L, T, Rt, E, in.ColorAxisFont, PlotCanvas::Box);
    c.setFontSize(8);
    c.CurrentX = L;
    c.CurrentY = T - c.TextHeight(in.UnitStr);
    c.Print(in.UnitStr, false);
    c.ForeColor = in.ColorAxisFont;

    // The screen's markers stand above the drawing, margins included.
    if (in.Screen) {
        for (int i = 0; i < n; ++i) {
            const QRectF &m = r.Markers[size_t(i)];
            c.Line(m.left(), m.top(), m.right(), m.bottom(), ManualStateColour(stateOf(i)), PlotCanvas::BoxFilled);
            c.Line(m.left(), m.top(), m.right(), m.bottom(), 0, PlotCanvas::Box);
        }
    }
    return r;
}
