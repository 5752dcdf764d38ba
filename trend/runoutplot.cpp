/*
 * Draws a coast-down record in two forms: phase and amplitude over speed in two stacked panes, and
 * a polar plot of the same points. LayoutBode turns a window size into rectangles and scales in
 * twips, and the drawing, cursor and range-drag functions all read that one layout, so it has to
 * be built again when the size, the first speed or the full scale changes. Picture gives each
 * strip its own short-lived canvas, whose origin is the strip's top left corner. DrawNyquistPlot
 * returns the positions it computed, and marker painting and hit testing work from that result.
 */
#include "trend/runoutplot.h"

#include "common/formats.h"
#include "common/messages.h"
#include "common/plotcanvas.h"

#include <QPainter>
#include <QLineF>
#include <QVector>

#include <cmath>
#include <memory>

namespace {

// Colours hold red in the lowest byte and blue in the highest, the reverse of the usual RGB
// notation: 0x0000FF is red.
constexpr quint32 kBlack = 0x000000;
constexpr quint32 kGreen = 0x00C000;
constexpr quint32 kRed = 0x0000FF;
constexpr quint32 kLightGrey = 0xC0C0C0;
constexpr quint32 kWhite = 0xFFFFFF;
constexpr double kPi = 3.14159265358;

// A canvas in twips over one picture of the window (null for a picture
// without area, which a very small window gives).
std::unique_ptr<PlotCanvas> Picture(QPainter &painter, const QRectF &twips)
{
    // The negated tests also turn away a width or height that is not a number, which a plain "<=
    // 0" would let through. Callers must check for null before drawing.
    if (!(twips.width() > 0) || !(twips.height() > 0))
        return nullptr;
    // The canvas is placed in device pixels, while callers go on drawing in twips measured from
    // the strip's own corner.
    const QRectF pixels(twips.x() / kTwipsPerPixel, twips.y() / kTwipsPerPixel, twips.width() / kTwipsPerPixel,
                        twips.height() / kTwipsPerPixel);
    return std::make_unique<PlotCanvas>(&painter, pixels, pixels.size());
}

// Paints a strip's background; a strip without area is skipped. It covers what was there, so it
// has to come before any drawing in the strip.
void Fill(QPainter &painter, const QRectF &twips, quint32 colour)
{
    if (auto c = Picture(painter, twips))
        c->setBackColor(ResolveColour(colour));
}

QFont LabelFont()
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(7.5);
    f.setBold(true);
    return f;
}

// Prints with the text's top left corner at (x, y). Callers that centre or right-align first
// subtract the text's width or height, measured with the same canvas and font.
void PrintAt(PlotCanvas &c, const QString &text, double x, double y)
{
    c.CurrentX = x;
    c.CurrentY = y;
    c.Print(text, false);
}

// A curve through points in the canvas's units, drawn in one call as the list
// of its segments with the pen the canvas gives its lines of the current
// DrawWidth (round caps from 2 pixels on): the very pixels of the segments
// drawn one by one, without a pen and a painter state for each. (A polyline
// with round joins looks the same but costs Qt's raster engine more than
// twice as much: it strokes the whole curve as one outline.) Strokes run
// through pixel centres, as the canvas's own lines do.
void RunOutCurve(PlotCanvas &c, const QVector<QPointF> &points, quint32 colour)
{
    if (points.isEmpty())
        return;
    // The current position moves to the last point even when nothing is drawn, as it would after
    // drawing the segments one by one.
    c.CurrentX = points.constLast().x();
    c.CurrentY = points.constLast().y();
    // One point makes no segment, so callers draw a dot for it themselves.
    if (points.size() < 2 || !c.isActive())
        return;
    QVector<QLineF> segments;
    segments.reserve(points.size() - 1);
    // Shifts every vertex by half a pixel, from the corner of a pixel to its centre.
    const QPointF centre(0.5, 0.5);
    QPointF previous = c.toPixel(points.constFirst().x(), points.constFirst().y()) + centre;
    for (qsizetype i = 1; i < points.size(); ++i) {
        const QPointF next = c.toPixel(points[i].x(), points[i].y()) + centre;
        segments << QLineF(previous, next);
        previous = next;
    }
    QPen pen(OleColorToQColor(colour));
    // DrawWidth counts pixels; 0 or less is taken as 1. The dotted style is honoured only at width
    // 1, and thicker curves come out solid whatever DrawStyle says.
    const int width = std::max(1, c.DrawWidth);
    pen.setWidthF(width);
    if (width == 1) {
        pen.setStyle(c.DrawStyle == PlotCanvas::Dot ? Qt::DotLine : Qt::SolidLine);
        pen.setCapStyle(Qt::FlatCap);
    } else {
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    }
    c.painter()->setPen(pen);
    c.painter()->drawLines(segments);
}

// Each pane is drawn with its own canvas, one canvas at a time: canvases on
// one painter live one after the other, never side by side.

// The vertical grid of a pane at the speed divisions.
void SpeedGrid(PlotCanvas &c, const BodeLayout &l, const CoastDownCurve &curve, const BodeStyle &s, quint32 grid)
{
    if (!s.ShowGrid)
        return;
    // Speeds[0] and AmplSpeedScale are usable only when HasSpeedScale holds, so callers test that
    // first.
    const double end = SpeedAxisEnd(curve.Speeds[0]);
    const int n = std::max(1, s.Divisions);
    for (int i = 1; i <= n; ++i) {
        // The divisions split the rounded axis end, but the pane's width stands for the first
        // point's speed. With a first speed of 47 Hz, a pane 9400 twips wide and 5 divisions, the
        // scale is 200 twips per Hz and the lines stand at 2000, 4000, 6000, 8000 and 10000, the
        // last one beyond the pane's right edge.
        const double x = end / n * i * l.AmplSpeedScale;
        c.DrawWidth = 1;
        c.DrawStyle = PlotCanvas::Dot;
        c.Line(x, 0, x, c.ScaleHeight(), grid);
        c.DrawStyle = PlotCanvas::Solid;
    }
}

// The speed ticks and labels of the bottom strip.
void SpeedLabels(QPainter &painter, const BodeLayout &l, const CoastDownCurve &curve, const BodeStyle &s,
                 quint32 grid, quint32 fore)
{
    auto bottom = Picture(painter, l.Bottom);
    if (!bottom)
        return;
    const double end = SpeedAxisEnd(curve.Speeds[0]);
    const int n = std::max(1, s.Divisions);
    bottom->ForeColor = fore;
    // The label of the axis end sets the step for the whole strip. Its width depends on the unit,
    // since the same speed has more digits in RPM than in Hz.
    const int step =
        SpeedLabelStep(bottom->TextWidth(QLatin1Char(' ') + SpeedAxisLabel(end, s.InHz)), n, l.Bottom.width());
    for (int i = 0; i <= n; ++i) {
        const double value = end / n * i;
        // Measured from the plot's left edge. The bottom strip starts at the window's left edge,
        // hence LeftMargin is added wherever x is used.
        const double x = value * l.AmplSpeedScale;
        bottom->DrawStyle = PlotCanvas::Dot;
        bottom->Line(x + s.LeftMargin, 0, x + s.LeftMargin, 30, grid);
        bottom->DrawStyle = PlotCanvas::Solid;
        if (SpeedLabelShown(i, step)) {
            const QString label = SpeedAxisLabel(value, s.InHz);
            PrintAt(*bottom, label, x - bottom->TextWidth(label) / 2 + s.LeftMargin, 50);
        }
    }
}

// Draws a dotted line across the whole pane. The style goes back to solid because the curve is
// drawn later on the same canvas.
void GridLine(PlotCanvas &c, double y, quint32 grid)
{
    c.DrawStyle = PlotCanvas::Dot;
    c.Line(0, y, c.ScaleWidth(), y, grid);
    c.DrawStyle = PlotCanvas::Solid;
}

// Draws a 60 twip tick at the strip's right edge, where the plot begins, and the text
// right-aligned against it and centred on y.
void AxisLabel(PlotCanvas &c, const QString &text, double y, quint32 grid)
{
    const double w = c.ScaleWidth();
    c.Line(w, y, w - 60, y, grid);
    PrintAt(c, text, w - 60 - c.TextWidth(text), y - c.TextHeight(text) / 2);
}

// The phase pane: frame, grids and the phase curve (a wrap past 300 degrees
// is drawn dotted). Gives the pane's height in its own units.
double DrawPhasePane(QPainter &painter, const BodeLayout &l, const CoastDownCurve &curve, const BodeStyle &s,
                     quint32 grid, quint32 colour)
{
    auto faza = Picture(painter, l.Faza);
    if (!faza)
        return 0;
    // The frame ends one pixel short of the size so that its right and bottom edges fall inside
    // the pane.
    faza->Line(0, 0, faza->ScaleWidth() - kTwipsPerPixel, faza->ScaleHeight() - kTwipsPerPixel, kBlack,
               PlotCanvas::Box);
    if (curve.HasSpeedScale())
        SpeedGrid(*faza, l, curve, s, grid);
    // The lines mark 90, 180, 270 and 360 degrees from the top down, matching the labels
    // ValueLabels writes beside them.
    for (int j = 1; j <= 4 && s.ShowGrid; ++j)
        GridLine(*faza, faza->ScaleHeight() * j / 4, grid);
    if (curve.HasSpeedScale()) {
        const double s0 = curve.Speeds[0];
        const double w = faza->ScaleWidth();
        // The first point lies on the right edge and a point at half its speed in the middle.
        // Dividing by s0 is sound because HasSpeedScale requires the first speed to be above 0.
        auto x = [&](int i) { return w * curve.Speeds[size_t(i)] / s0; };
        // Phase grows downwards: 0 degrees is the top edge and 360 the bottom one.
        auto y = [&](int i) { return l.PhaseValueScale * curve.Phases[size_t(i)]; };
        faza->DrawWidth = 2;
        faza->PSet(x(0), y(0), colour);
        // Runs of solid segments in one call each; a wrap between two runs
        // is its own dotted line.
        QVector<QPointF> run;
        run.reserve(std::max(0, curve.NoLines));
        // RunOutCurve draws nothing for a single point, so a record of one point gets its mark
        // here.
        if (curve.NoLines == 1)
            faza->LineTo(x(0), y(0), colour);
        for (int i = 0; i < curve.NoLines; ++i) {
            // Going from 355 to 5 degrees is a jump of 350 on paper but only 10 degrees in fact; a
            // solid line across the whole pane would look like a real swing.
            const bool wrapped = i >= 2 && std::abs(curve.Phases[size_t(i)] - curve.Phases[size_t(i - 1)]) > 300;
            if (wrapped) {
                // The run has to be drawn before DrawWidth drops to 1, since RunOutCurve takes its
                // pen from the canvas. Point i then opens the next run, so the dotted line joins
                // the two runs end to end.
                RunOutCurve(*faza, run, colour);
                faza->DrawWidth = 1;
                faza->DrawStyle = PlotCanvas::Dot;
                faza->Line(x(i - 1), y(i - 1), x(i), y(i), colour);
                faza->DrawWidth = 2;
                faza->DrawStyle = PlotCanvas::Solid;
                run.clear();
            }
            run << QPointF(x(i), y(i));
        }
        RunOutCurve(*faza, run, colour);
        faza->DrawStyle = PlotCanvas::Solid;
        faza->DrawWidth = 1;
    }
    return faza->ScaleHeight();
}

// The amplitude pane: frame, grids, the speed unit and the amplitude curve.
// Gives the pane's height in its own units.
double DrawAmplitudePane(QPainter &painter, const BodeLayout &l, const CoastDownCurve &curve, const BodeStyle &s,
                         quint32 grid, quint32 fore, quint32 colour)
{
    auto ampl = Picture(painter, l.Ampl);
    if (!ampl)
        return 0;
    ampl->Line(0, 0, ampl->ScaleWidth() - kTwipsPerPixel, ampl->ScaleHeight() - kTwipsPerPixel, kBlack,
               PlotCanvas::Box);
    if (curve.HasSpeedScale())
        SpeedGrid(*ampl, l, curve, s, grid);
    for (int k = 1; k <= 5 && s.ShowGrid; ++k)
        GridLine(*ampl, ampl->ScaleHeight() - ampl->ScaleHeight() * k / 5, grid);
    // Starts from the canvas's current font, so that only the weight changes and the family and
    // size stay.
    QFont bold = ampl->Font();
    bold.setBold(true);
    ampl->setFont(bold);
    ampl->ForeColor = fore;
    const QString unit = s.InHz ? HzText() : RpmText();
    // Sits in the bottom right corner; the extra blank in the measured width keeps the text off
    // the frame.
    PrintAt(*ampl, unit, ampl->ScaleWidth() - ampl->TextWidth(QLatin1Char(' ') + unit),
            ampl->ScaleHeight() - ampl->TextHeight(unit));
    if (curve.HasSpeedScale()) {
        const double s0 = curve.Speeds[0];
        const double w = ampl->ScaleWidth();
        const double h = ampl->ScaleHeight();
        auto x = [&](int i) { return w * curve.Speeds[size_t(i)] / s0; };
        // Amplitude grows upwards from the bottom edge. In a pane 3000 twips high with full scale
        // 5, one unit is 600 twips and an amplitude of 2 lies at 3000 - 1200 = 1800.
        auto y = [&](int i) { return h - l.AmplValueScale * curve.Amplitudes[size_t(i)]; };
        ampl->DrawWidth = 2;
        ampl->PSet(x(0), y(0), colour);
        if (curve.NoLines == 1)
            ampl->LineTo(x(0), y(0), colour);
        QVector<QPointF> points;
        points.reserve(std::max(0, curve.NoLines));
        for (int i = 0; i < curve.NoLines; ++i)
            points << QPointF(x(i), y(i));
        RunOutCurve(*ampl, points, colour);
        ampl->DrawWidth = 1;
    }
    return ampl->ScaleHeight();
}

// The value labels left of both panes.
void ValueLabels(QPainter &painter, const BodeLayout &l, const CoastDownCurve &curve, const BodeStyle &s,
                 quint32 grid, quint32 fore, double phaseHeight, double amplitudeHeight)
{
    if (auto leftF = Picture(painter, l.LeftF)) {
        leftF->ForeColor = fore;
        // LeftF starts at the window's top while the phase pane starts at TopMargin, so the margin
        // is added to bring each label level with its grid line.
        for (int j = 0; j <= 4; ++j)
            AxisLabel(*leftF, QString::number(j * 90), phaseHeight * j / 4 + s.TopMargin, grid);
    }
    if (auto leftA = Picture(painter, l.LeftA)) {
        leftA->ForeColor = fore;
        // LeftA starts 70 twips above the amplitude pane, which gives the topmost label room; the
        // 70 added to y makes up for that. Counting from 1 leaves the zero line without a label.
        for (int k = 1; k <= 5; ++k)
            AxisLabel(*leftA, FormatValue(curve.FullScale / 5 * float(k), curve.FullScale),
                      amplitudeHeight - amplitudeHeight * k / 5 + 70, grid);
    }
}

// Writes the unit and detection texts between the panes, and the phase unit and the record's date
// above them.
void Labels(QPainter &painter, const BodeLayout &l, const BodeStyle &s, quint32 fore)
{
    if (auto centre = Picture(painter, l.Centru)) {
        centre->setFont(LabelFont());
        centre->ForeColor = fore;
        PrintAt(*centre, s.UnitLabel, 100, 100);
        PrintAt(*centre, s.AverageLabel, centre->TextWidth(s.UnitLabel) + 100, 100);
    }
    if (auto top = Picture(painter, l.Top)) {
        top->setFont(LabelFont());
        top->ForeColor = fore;
        PrintAt(*top, s.DegText, 100, s.TopMargin - top->TextHeight(s.DegText));
        QString date = s.LongDate + QLatin1Char(' ') + s.LongTime;
        const double inner = top->ScaleWidth();
        // When date and time together would run into the phase unit's text on the left, the time
        // is dropped and the date alone is printed.
        if (100 + top->TextWidth(s.DegText) > inner - top->TextWidth(date) - s.RightMargin - 100)
            date = s.LongDate;
        // The top strip reaches the window's right edge, so RightMargin is taken off to end the
        // text within the plot's width.
        PrintAt(*top, date, inner - top->TextWidth(date) - s.RightMargin - 100, s.TopMargin - top->TextHeight(date));
    }
}

} // namespace

// Divides the window into strips and panes and derives the scales. A window smaller than its
// margins gives negative sizes, which are kept here and turned away by Picture and DrawBode.
BodeLayout LayoutBode(double width, double height, const BodeStyle &s, const CoastDownCurve &curve)
{
    BodeLayout l;
    // Both panes get the same height, and the 140 taken from each leaves the 280 twips of the
    // strip between them. With height 8000 and margins of 400 and 600, h is 3500 - 140 = 3360:
    // phase from 400 to 3760, the strip to 4040, amplitude to 7400.
    const double h = (height - s.TopMargin - s.BottomMargin) / 2 - 140;
    const double plotWidth = width - s.LeftMargin - s.RightMargin;
    l.Top = QRectF(s.LeftMargin, 0, width - s.LeftMargin, s.TopMargin);
    l.Faza = QRectF(s.LeftMargin, s.TopMargin, plotWidth, h);
    l.LeftA = QRectF(0, height - s.BottomMargin - h - 70, s.LeftMargin, h + 70);
    l.LeftF = QRectF(0, 0, s.LeftMargin, s.TransferLayout ? h + s.LeftMargin - 70 : l.LeftA.top());
    l.Centru = QRectF(l.Faza.left(), l.Faza.top() + h, plotWidth, 280);
    l.Ampl = QRectF(s.LeftMargin, height - s.BottomMargin - h, plotWidth, h);
    l.Bottom = QRectF(0, height - s.BottomMargin, width, s.BottomMargin);
    l.Right = QRectF(width - s.RightMargin, s.TopMargin, s.RightMargin, height - s.TopMargin - s.BottomMargin);
    // Without a usable first speed both speed scales keep their defaults, and the functions that
    // need them are guarded by the same test.
    if (curve.HasSpeedScale()) {
        l.AmplSpeedScale = plotWidth / curve.Speeds[0];
        l.PhaseSpeedScale = l.AmplSpeedScale;
    }
    if (curve.FullScale > 0)
        l.AmplValueScale = h / curve.FullScale;
    l.PhaseValueScale = h / 360;
    return l;
}

// Paints all backgrounds first, then the panes, then the labels. Colours are resolved here once,
// so the pane helpers receive final values.
void DrawBode(QPainter &painter, const BodeLayout &l, const CoastDownCurve &curve, const BodeStyle &s,
              const RunOutColours &colours)
{
    for (const QRectF &strip : {l.LeftF, l.LeftA, l.Top, l.Bottom, l.Centru, l.Right})
        Fill(painter, strip, colours.AxisBack);
    Fill(painter, l.Faza, colours.FazaBack);
    Fill(painter, l.Ampl, colours.AmplBack);
    // Until the record is marked as drawn, the window shows only its coloured areas.
    if (!s.Drawn)
        return;
    if (!(l.Ampl.width() > 0 && l.Ampl.height() > 0 && l.Faza.width() > 0 && l.Faza.height() > 0))
        return;
    const quint32 grid = ResolveColour(colours.Grid);
    const quint32 fore = ResolveColour(colours.AxisFore);
    // The panes come before the labels because their returned heights place the value labels.
    const double phaseHeight = DrawPhasePane(painter, l, curve, s, grid, ResolveColour(colours.FazaFore));
    const double amplitudeHeight =
        DrawAmplitudePane(painter, l, curve, s, grid, fore, ResolveColour(colours.AmplFore));
    if (curve.HasSpeedScale())
        SpeedLabels(painter, l, curve, s, grid, fore);
    ValueLabels(painter, l, curve, s, grid, fore, phaseHeight, amplitudeHeight);
    Labels(painter, l, s, fore);
}

// Works out where the cursor goes without painting it. An index outside the points, such as the -1
// of CursorPointIndex, or a record without a speed scale gives the default cursor.
BodeCursor PlaceBodeCursor(const BodeLayout &l, const CoastDownCurve &curve, int index, float lineSpeed,
                           const QString &readout)
{
    BodeCursor c;
    if (index < 0 || index >= curve.NoLines || !curve.HasSpeedScale())
        return c;
    c.Visible = true;
    // The vertical line follows lineSpeed, not the point's own speed, while the two heights below
    // come from the point at index. Positions are relative to each pane's corner, not the
    // window's.
    c.X = double(lineSpeed) * l.AmplSpeedScale;
    c.PhaseY = double(curve.Phases[size_t(index)]) * l.PhaseValueScale;
    c.AmplitudeY = l.Ampl.height() - double(curve.Amplitudes[size_t(index)]) * l.AmplValueScale;
    c.Readout = readout;
    return c;
}

void PaintBodeCursor(QPainter &painter, const BodeLayout &l, const BodeCursor &cursor, const RunOutColours &colours)
{
    if (!cursor.Visible)
        return;
    const quint32 colour = ResolveColour(colours.Cursor);
    // Draws the vertical line, a short cross bar and a circle in one pane. The amplitude pane's
    // height serves for both, as LayoutBode makes them equally high.
    auto marks = [&](const QRectF &plot, double y) {
        auto c = Picture(painter, plot);
        if (!c)
            return;
        c->Line(cursor.X, 0, cursor.X, l.Ampl.height(), colour);
        c->Line(cursor.X - 140, y, cursor.X + 140, y, colour);
        c->Circle(cursor.X, y, 66, colour);
    };
    marks(l.Faza, cursor.PhaseY);
    marks(l.Ampl, cursor.AmplitudeY);
    auto centre = Picture(painter, l.Centru);
    if (!centre)
        return;
    const double w = centre->TextWidth(cursor.Readout) + 120;
    const double h = centre->TextHeight(cursor.Readout) + 30;
    // The middle strip has the panes' left edge and width, so cursor.X is valid here too. The box
    // is centred on the line but kept inside: at 5800 in a strip of 6000, a box 1500 wide starts
    // at 4500 instead of 5050. The inner max keeps the upper bound from going below 0 when the
    // text is wider than the strip, which std::clamp does not allow.
    const double left = std::clamp(cursor.X - w / 2, 0.0, std::max(0.0, centre->ScaleWidth() - w));
    const double top = (centre->ScaleHeight() - h) / 2;
    centre->FillStyle = PlotCanvas::FillSolid;
    centre->FillColor = ResolveColour(0x80000018u);
    centre->Line(left, top, left + w, top + h, kBlack, PlotCanvas::Box);
    centre->FillStyle = PlotCanvas::FillTransparent;
    centre->ForeColor = kBlack;
    PrintAt(*centre, cursor.Readout, left + 60, top + 15);
}

// Shows a full-scale drag in the amplitude pane: a thick line at y and a text box whose right edge
// is at x. Both are relative to the pane, and the box is kept within its height.
void PaintRangeDrag(QPainter &painter, const BodeLayout &l, double x, double y, const QString &text)
{
    auto c = Picture(painter, l.Ampl);
    if (!c)
        return;
    c->DrawWidth = 3;
    c->Line(0, y, c->ScaleWidth(), y, 0x808080);
    c->DrawWidth = 1;
    const double w = c->TextWidth(text) + 60;
    const double h = c->TextHeight(text) + 30;
    const double top = std::clamp(y - h / 2, 0.0, std::max(0.0, c->ScaleHeight() - h));
    c->FillStyle = PlotCanvas::FillSolid;
    c->FillColor = kWhite;
    c->Line(x - w, top, x, top + h, kBlack, PlotCanvas::Box);
    c->FillStyle = PlotCanvas::FillTransparent;
    c->ForeColor = kBlack;
    PrintAt(*c, text, x - w + 30, top + 15);
}

NyquistResult DrawNyquistPlot(PlotCanvas &c, const CoastDownCurve &curve, const NyquistInput &in)
{
    NyquistResult r;
    const double m = 400;
    r.Geometry = NyquistLayout(c.Width(), c.Height(), m);
    const double d = r.Geometry.D;
    // The centre has equal x and y, so this one value serves for both throughout.
    const double cx = r.Geometry.Centre();
    const double radius = r.Geometry.Radius();
    c.DrawStyle = PlotCanvas::Solid;
    c.DrawWidth = 1;
    c.Cls();
    const int n = std::max(0, curve.NoLines);
    int marked = 0;
    for (int i = 0; i < n && size_t(i) < in.Marks.size(); ++i)
        marked += in.Marks[size_t(i)] ? 1 : 0;
    // A line needs two points, so with fewer than two marks the whole record is drawn at its own
    // full scale.
    r.Subset = marked >= 2;
    // Marks may be shorter than the record; points beyond its end count as unmarked.
    auto isMarked = [&](int i) { return r.Subset && size_t(i) < in.Marks.size() && in.Marks[size_t(i)]; };
    if (r.Subset) {
        float largest = 0;
        for (int i = 0; i < n; ++i)
            if (isMarked(i) && curve.Amplitudes[size_t(i)] > largest)
                largest = curve.Amplitudes[size_t(i)];
        // A subset is scaled by its own largest amplitude, so a few small points still fill the
        // disc.
        r.FullScale = NiceScaleMax(largest, QString());
    } else {
        r.FullScale = curve.FullScale;
    }
    // Twips per amplitude unit: a disc of diameter 6000 with full scale 5 gives 600. A full scale
    // of 0 gives 0, which puts every point at the centre.
    r.K = r.FullScale > 0 ? (d / 2) / r.FullScale : 0;
    // Rim: a white disc with a black edge.
    c.FillStyle = PlotCanvas::FillSolid;
    // The filled disc has to come before grid, axes and points, which it would otherwise cover.
    c.FillColor = kWhite;
    c.Circle(cx, cx, radius, kBlack);
    c.FillStyle = PlotCanvas::FillTransparent;
    // Scale bar: full scale at both ends, 0 at the centre.
    c.ForeColor = kBlack;
    c.Line(d + 2 * m, m, d + 2 * m, d + m, kBlack);
    const QString unit = QLatin1Char(' ') + curve.UnitCaption + QLatin1Char(' ') + curve.AverageCaption;
    const double ticks[3] = {m, m + d / 2, m + d};
    for (int t = 0; t < 3; ++t) {
        c.Line(d + 2 * m, ticks[t], d + 2 * m + 150, ticks[t], kBlack);
        const QString text = FormatValue(t == 1 ? 0.0f : r.FullScale, r.FullScale) + unit;
        PrintAt(c, text, d + 2 * m + 200, ticks[t] - c.TextHeight(text) / 2);
    }
    if (in.ShowGrid) {
        // As fractions of the diameter these are three quarters, a half and a quarter of full
        // scale.
        for (double f : {3.0 / 8, 1.0 / 4, 1.0 / 8})
            c.Circle(cx, cx, d * f, kLightGrey);
        for (double a : {45.0, 135.0, 225.0, 315.0}) {
            const double q = a * kPi / 180;
            // The sine is subtracted because y grows downwards, which makes angles run
            // counterclockwise with 90 at the top.
            c.Line(cx, cx, cx + radius * std::cos(q), cx - radius * std::sin(q), kLightGrey);
        }
    }
    c.Line(cx, m, cx, d + m, in.ForeColor);
    c.Line(m, cx, d + m, cx, in.ForeColor);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8);
    c.setFont(font);
    c.ForeColor = in.ForeColor;
    auto label = [&](const QString &t, double x, double y) { PrintAt(c, t, x, y); };
    const QString l90 = QStringLiteral("90"), l270 = QStringLiteral("270"), l180 = QStringLiteral("180"),
                  l0 = QStringLiteral("0");
    label(l90, cx - c.TextWidth(l90) / 2, m / 2);
    label(l270, cx - c.TextWidth(l270) / 2, d + m);
    label(l180, m - c.TextWidth(l180), cx - c.TextHeight(l180) / 2);
    label(l0, d + m + c.TextWidth(l0) / 2, cx - c.TextHeight(l0) / 2);
    // Direction arrow: an arc from 210 to 240 degrees, its head at the 210 end.
    const double arc = 1.01 * d / 2 + m;
    auto polar = [&](double deg, double rad) {
        const double q = deg * kPi / 180;
        return QPointF(cx + rad * std::cos(q), cx - rad * std::sin(q));
    };
    QPointF prev = polar(210, arc);
    for (int a = 211; a <= 240; ++a) {
        const QPointF next = polar(a, arc);
        c.Line(prev.x(), prev.y(), next.x(), next.y(), kBlack);
        prev = next;
    }
    const QPointF head = polar(210, arc);
    // The two barbs run from the tip to points 5 degrees further along the arc, 90 twips outside
    // and inside it.
    for (double rad : {arc + 90, arc - 90}) {
        const QPointF p = polar(215, rad);
        c.Line(head.x(), head.y(), p.x(), p.y(), kBlack);
    }
    // The points.
    c.DrawWidth = 2;
    // One more element than there are points, like the curve's own arrays; the extra one stays at
    // the centre.
    r.Points.assign(size_t(n) + 1, QPointF(cx, cx));
    for (int i = 0; i < n; ++i)
        r.Points[size_t(i)] = NyquistPosition(r.Geometry, r.K, curve.Amplitudes[size_t(i)], curve.Phases[size_t(i)]);
    if (n > 0)
        c.PSet(r.Points[0].x(), r.Points[0].y(), in.ForeColor);
    // Every point in black, or the marked subset in green (its first point a
    // green dot unless it is the first of all), in one call.
    QVector<QPointF> line;
    line.reserve(n);
    for (int i = 0; i < n; ++i) {
        // Unmarked points are left out and their neighbours joined directly: marks on 1, 4 and 6
        // give the segments 1-4 and 4-6.
        if (r.Subset && !isMarked(i))
            continue;
        const QPointF p = r.Points[size_t(i)];
        if (r.Subset && line.isEmpty() && i > 0)
            c.PSet(p.x(), p.y(), kGreen);
        line << p;
    }
    RunOutCurve(c, line, r.Subset ? kGreen : kBlack);
    c.DrawWidth = 1;
    return r;
}

// Returns the index of the marker under `at`, or -1. It searches from the last to the first
// because later markers are painted over earlier ones, so the topmost wins. Hidden markers cannot
// be hit, and the square reaches 15 twips past the marker on every side.
int NyquistMarkerAt(const NyquistResult &plot, const std::vector<MarkerColour> &markers, QPointF at)
{
    for (int i = int(std::min(markers.size(), plot.Points.size())) - 1; i >= 0; --i) {
        if (markers[size_t(i)] == MarkerColour::Hidden)
            continue;
        const QPointF p = plot.Points[size_t(i)];
        if (std::abs(at.x() - p.x()) <= kMarkerSize / 2 + 15 && std::abs(at.y() - p.y()) <= kMarkerSize / 2 + 15)
            return i;
    }
    return -1;
}

// Paints the markers over a finished polar plot, using the positions DrawNyquistPlot returned. An
// index outside the points, such as -1, selects nothing.
void PaintNyquistMarkers(QPainter &painter, const NyquistResult &plot, const std::vector<MarkerColour> &markers,
                         int selected)
{
    const QRectF all(0, 0, painter.device()->width() * kTwipsPerPixel, painter.device()->height() * kTwipsPerPixel);
    auto c = Picture(painter, all);
    if (!c)
        return;
    const double centre = plot.Geometry.Centre();
    // The line to the selected point is drawn first so that the markers lie on top of it.
    if (selected >= 0 && size_t(selected) < plot.Points.size())
        c->Line(centre, centre, plot.Points[size_t(selected)].x(), plot.Points[size_t(selected)].y(), kRed);
    const double half = kMarkerSize / 2;
    for (size_t i = 0; i < markers.size() && i < plot.Points.size(); ++i) {
        quint32 colour = kBlack;
        switch (markers[i]) {
        // This continue belongs to the loop, so a hidden marker skips the drawing below.
        case MarkerColour::Hidden: continue;
        case MarkerColour::Black: colour = kBlack; break;
        case MarkerColour::Green: colour = kGreen; break;
        case MarkerColour::Red: colour = kRed; break;
        }
        const QPointF p = plot.Points[i];
        c->Line(p.x() - half, p.y() - half, p.x() + half, p.y() + half, colour, PlotCanvas::BoxFilled);
    }
}
