/*
 * Draws the vibration severity chart, with four machine groups of a rigid and a flexible column
 * each, and supplies its boundary labels and the group under a point. Drawing and hit test use the
 * same twip coordinates: groups start at 660 and repeat every 840, columns every 420, so a change
 * to one must be carried into the other. The line positions, the zone ends and the boundary labels
 * share one index, from the lowest boundary at the top to the highest at the bottom.
 */
#include "alarms/isochart.h"

#include "common/formats.h"
#include "common/plotcanvas.h"
#include "common/types.h"
#include "common/units.h"

namespace {

// The lines of the ladder, twips from the top; the bars start at 960.
constexpr int kLineY[7] = {1320, 1680, 2040, 2400, 2760, 3120, 3480};
// The bars begin 15 twips above the lower edge of the foundation boxes (660 + 315 = 975), so the
// outlines overlap.
constexpr int kBarTop = 960;
constexpr int kBarBottom = 3855;
// 15 more than the column spacing of 420, so neighbouring columns share their border.
constexpr int kColumnWidth = 435;

// Per column: the line index (into kLineY) at which green, light yellow and
// orange end. Columns 5 to 8 repeat columns 1 to 4.
constexpr int kZoneEnds[4][3] = {
    {1, 4, 5}, // group 1 rigid: 2.3, 4.5, 7.1
    {3, 5, 6}, // group 1 flexible: 3.5, 7.1, 11
    {0, 2, 4}, // group 2 rigid: 1.4, 2.8, 4.5
    {1, 4, 5}, // group 2 flexible: 2.3, 4.5, 7.1
};
constexpr quint32 kZoneColour[4] = {RGB(0, 192, 0), RGB(255, 255, 128), RGB(255, 128, 0), RGB(255, 0, 0)};

constexpr quint32 kText = RGB(0, 0, 0);

void Outline(PlotCanvas &c, double x, double y, double w, double h)
{
    c.Line(x, y, x + w, y + h, kText, PlotCanvas::Box);
}

// A label of `text` at (x, y); centred in `width` when one is given.
void Label(PlotCanvas &c, const QString &text, double x, double y, double width = 0)
{
    c.CurrentX = width > 0 ? x + (width - c.TextWidth(text)) / 2 : x;
    c.CurrentY = y;
    c.Print(text, false);
}

} // namespace

// In inches 4.5 becomes 0.177, with the given decimal point. Metric labels keep their shortest
// form, such as 4.5 or 11, and always use a period.
QStringList IsoBoundaryLabels(bool imperial, const QString &decimalPoint)
{
    QStringList labels;
    for (double v : IsoBoundaries) {
        QString text = imperial ? FormatNumber(v / MmPerInch, 3) : QString::number(v);
        if (imperial)
            text.replace(QLatin1Char('.'), decimalPoint);
        labels << text;
    }
    return labels;
}

int IsoGroupAt(double x, double y)
{
    if (y < 300 || y > IsoChartHeight)
        return 0;
    // Group areas are 855 wide but only 840 apart, so they overlap by 15. Searching from the right
    // gives the overlap to the right-hand group: x = 1505 lies in groups 1 and 2 and returns 2.
    for (int group = 4; group >= 1; --group) {
        const double left = 660 + 840 * (group - 1);
        if (x >= left && x < left + 855)
            return group;
    }
    return 0;
}

QString IsoGroupToolTip(int group)
{
    switch (group) {
    case 1: return QStringLiteral("Group 1 - Large machines with rated power between 300kW - 50MW");
    case 2: return QStringLiteral("Group 2 - Medium size machines with rated power between 15kW-300kW");
    case 3: return QStringLiteral("Group 3 - Pumps with multivane impeller and with separate driver with power above 15 kW");
    case 4: return QStringLiteral("Group 4 - Pumps with multivane impeller and with integrated driver with power above 15 kW");
    default: return QString();
    }
}

// Later steps paint over earlier ones, and pen, fill and font settings persist on the canvas, so
// both the order of the steps and each reset matter.
void DrawIsoChart(PlotCanvas &c, const IsoChartTexts &texts)
{
    c.setBackColor(RGB(255, 255, 255));
    c.DrawWidth = 1;
    c.DrawStyle = PlotCanvas::Solid;
    c.ForeColor = kText;

    // Zone bars first, so that the outlines and lines lie on top.
    for (int column = 0; column < 8; ++column) {
        const double left = 660 + 420 * column;
        const int *ends = kZoneEnds[column % 4];
        double top = kBarTop;
        for (int zone = 0; zone < 4; ++zone) {
            // Each zone reaches 15 past its line and the next starts on the line, so the boxes
            // overlap. In the first column green runs from 960 to 1695, light yellow from 1680 to
            // 2775, orange from 2760 to 3135 and red from 3120 to 3855.
            const double bottom = zone < 3 ? kLineY[ends[zone]] + 15 : kBarBottom;
            c.FillStyle = PlotCanvas::FillSolid;
            c.FillColor = kZoneColour[zone];
            c.Line(left, top, left + kColumnWidth, bottom, kText, PlotCanvas::Box);
            // Without this reset the outline boxes drawn later would be filled and hide the bars.
            c.FillStyle = PlotCanvas::FillTransparent;
            top = zone < 3 ? kLineY[ends[zone]] : top;
        }
    }

    // Unit box, group headers, foundation boxes and the frame.
    Outline(c, 60, 360, 615, 315);
    for (int group = 0; group < 4; ++group)
        Outline(c, 660 + 840 * group, 360, 855, 315);
    for (int k = 0; k < 8; ++k)
        Outline(c, 660 + 420 * k, 660, kColumnWidth, 315);
    Outline(c, 60, 660, 2295, 3195);

    // The dotted boundary lines.
    c.DrawStyle = PlotCanvas::Dot;
    for (int y : kLineY)
        c.Line(60, y, 4020, y, kText);
    c.DrawStyle = PlotCanvas::Solid;

    // Texts.
    c.setFontName(QStringLiteral("Tahoma"));
    // Font settings come before the labels they apply to, because centring measures the text in
    // the current font.
    c.setFontSize(8.25);
    c.setFontBold(true);
    Label(c, texts.Title, 60, 60, 3975);
    c.setFontBold(false);
    Label(c, texts.Unit, 180, 420);
    c.setFontName(QStringLiteral("Arial"));
    c.setFontBold(true);
    const int headerLeft[4] = {795, 1620, 2415, 3300};
    for (int group = 0; group < 4; ++group)
        Label(c, QStringLiteral("Group %1").arg(group + 1), headerLeft[group], 420, 660);
    c.setFontBold(false);
    c.setFontSize(6.75);
    const char *foundation[8] = {"Rigid", "Flex.", "Rigid", "Flex", "Rigid", "Flex.", "Rigid", "Flex"};
    for (int k = 0; k < 8; ++k)
        Label(c, QLatin1String(foundation[k]), 660 + 420 * k + 60, 720);
    c.setFontSize(8.25);
    // The dotted lines run through the label column; an opaque text background keeps them from
    // crossing the numbers.
    c.FontTransparent = false;
    // A list with fewer than seven labels leaves the remaining lines unlabelled.
    for (int i = 0; i < 7 && i < texts.Boundaries.size(); ++i)
        Label(c, texts.Boundaries.at(i), 130, kLineY[i] - 60, 450);
    c.FontTransparent = true;
}
