/*
 * Paints the cursor layer over a finished plot and hands the results of a drawing back to the
 * window's state. SizeOverlayLabel measures a caption on a cached canvas and PaintLabel later
 * writes it, so both must agree on font name, weight, size, line splitting and 15 twips to the
 * pixel. PaintSpectrumOverlays works on the caller's canvas and puts its line width and style back
 * at the end. KeepScreenDrawing copies the settled range into the view and stores the geometry
 * that GeometryOf puts together from the plot result.
 */
#include "spectrum/plotoverlay.h"

#include <QHash>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Measuring and painting both take the font name from here, so a change of font reaches the two
// together and sized labels still fit their text.
const QString &OverlayLabelFont()
{
    static const QString font = QStringLiteral("Tahoma");
    return font;
}

// A canvas of one label size, kept to measure with, and the advances of the
// lines it measured: the speed label is sized again at every redraw, and
// shaping a text costs far more than a look-up.
struct OverlayLabelMetrics
{
    // Canvas is built on this one-pixel image, so the image is declared first: members are
    // destroyed in reverse order, and it outlives the canvas that points to it.
    QImage Probe{1, 1, QImage::Format_RGB32};
    std::unique_ptr<PlotCanvas> Canvas;
    QHash<QString, double> Advances;
};

OverlayLabelMetrics &OverlayLabelMetricsOf(double pointSize)
{
    // Each thread has its own table, so no lock is needed. The metrics sit behind a shared
    // pointer, so the reference handed out stays valid when the hash grows and moves its entries.
    thread_local QHash<double, std::shared_ptr<OverlayLabelMetrics>> sizes;
    std::shared_ptr<OverlayLabelMetrics> &m = sizes[pointSize];
    if (!m) {
        m = std::make_shared<OverlayLabelMetrics>();
        m->Canvas = std::make_unique<PlotCanvas>(&m->Probe);
        m->Canvas->setFontName(OverlayLabelFont());
        m->Canvas->setFontBold(false);
        m->Canvas->setFontSize(pointSize);
    }
    // Captions with changing values would let the table grow without end. It is emptied here,
    // before the caller looks anything up, so no iterator of a running measurement is lost.
    if (m->Advances.size() > 2000)
        m->Advances.clear();
    return *m;
}

} // namespace

void SizeOverlayLabel(OverlayLabel &label)
{
    OverlayLabelMetrics &m = OverlayLabelMetricsOf(label.FontSize);
    // An empty caption still splits into one empty line, so its label keeps the height of one
    // line.
    const QStringList lines = QString(label.Caption).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    double widest = 0; // pixels
    for (const QString &line : lines) {
        auto found = m.Advances.constFind(line);
        if (found == m.Advances.constEnd())
            found = m.Advances.insert(line, m.Canvas->TextWidth(line) / 15.0);
        widest = std::max(widest, *found);
    }
    const double lineHeight = m.Canvas->TextHeight(QStringLiteral("X")) / 15.0;
    // A widest line of 40.2 pixels gives ceil(46.2) = 47 pixels, or 705 twips.
    label.Width = std::ceil(widest + 6) * 15.0;
    label.Height = std::ceil(lineHeight * double(lines.size()) + 2) * 15.0;
}

void PaintLabel(PlotCanvas &canvas, double left, double top, double width, double height, const OverlayLabel &label)
{
    const QFont previous = canvas.Font();
    const double previousSize = canvas.FontSize();
    const quint32 previousFore = canvas.ForeColor;
    canvas.setFontName(OverlayLabelFont());
    canvas.setFontBold(false);
    canvas.setFontItalic(false);
    canvas.setFontSize(label.FontSize);
    canvas.ForeColor = label.ForeColor;
    if (label.Opaque)
        canvas.Line(left, top, left + width, top + height, label.BackColor, PlotCanvas::BoxFilled);
    if (label.Border)
        canvas.Line(left, top, left + width, top + height, 0x000000, PlotCanvas::Box);
    if (!label.Caption.trimmed().isEmpty()) {
        QString caption = label.Caption + QLatin1Char('\n');
        caption.remove(QLatin1Char('\r'));
        const QStringList lines = caption.split(QLatin1Char('\n'));
        // The split leaves an empty piece after the appended line feed.
        const int count = std::min<int>(50, int(lines.size()) - 1);
        for (int i = 0; i < count; ++i) {
            const QString &line = lines[i];
            // Half the text width is taken off the middle of the label, so a line wider than the
            // label sticks out equally on both sides.
            canvas.CurrentX = left + width * 0.5 - canvas.TextWidth(line) * 0.5;
            canvas.CurrentY = top + i * canvas.TextHeight(line);
            canvas.Print(line, false);
        }
    }
    canvas.setFont(previous);
    canvas.setFontSize(previousSize);
    canvas.ForeColor = previousFore;
}

void PaintSpectrumOverlays(PlotCanvas &canvas, const SpectrumOverlays &o)
{
    const int width = canvas.DrawWidth;
    const int style = canvas.DrawStyle;
    auto line = [&](const OverlayLine &l) {
        if (!l.Visible)
            return;
        canvas.DrawWidth = std::max(1, l.BorderWidth);
        canvas.Line(l.X1, l.Y1, l.X2, l.Y2, l.Color);
    };
    auto shape = [&](const OverlayShape &s) {
        if (!s.Visible)
            return;
        canvas.DrawWidth = std::max(1, s.BorderWidth);
        canvas.FillStyle = PlotCanvas::FillTransparent;
        canvas.Line(s.Left, s.Top, s.Left + s.Width, s.Top + s.Height, s.BorderColor,
                    s.Filled ? PlotCanvas::BoxFilled : PlotCanvas::Box);
    };
    auto label = [&](const OverlayLabel &l) {
        if (l.Visible)
            PaintLabel(canvas, l.Left, l.Top, l.Width, l.Height, l);
    };
    canvas.DrawStyle = PlotCanvas::Solid;
    // Painting order is stacking order: the cursor lines cover the harmonic and sideband lines,
    // and the captions come last so that no line runs through them.
    for (const OverlayLine &l : o.LineHar)
        line(l);
    for (const OverlayLine &l : o.LineSide)
        line(l);
    for (const OverlayLine *l : {&o.LineShaftSpeed, &o.LineEst1, &o.LineEst2, &o.LineCursorB, &o.LineCursorOB,
                                 &o.LineCursor, &o.LineCursorO, &o.LineLinkCursor, &o.LineTS[0], &o.LineTS[1],
                                 &o.LineTS[2], &o.lineSplitter})
        line(*l);
    for (const OverlayShape *s :
         {&o.shpCursorB, &o.shpCursor, &o.Shape1, &o.Image1, &o.lblOffset, &o.shpCenter, &o.HoverFrame})
        shape(*s);
    // The step arrows: a triangle pointing up (right of the handle) or down (left).
    for (const OverlayShape *s : {&o.imgSpeedUP, &o.imgSpeedDN}) {
        if (!s->Visible)
            continue;
        const bool up = s == &o.imgSpeedUP;
        const double mid = s->Left + s->Width / 2, top = s->Top, bottom = s->Top + s->Height;
        canvas.DrawWidth = 1;
        for (double y = top; y <= bottom; y += 15) {
            const double half = (up ? y - top : bottom - y) / s->Height * s->Width / 2;
            canvas.Line(mid - half, y, mid + half, y, s->BorderColor);
        }
    }
    canvas.DrawWidth = 1;
    for (const OverlayLabel &l : o.lblHar)
        label(l);
    for (const OverlayLabel *l : {&o.lblCurShaftSpeed, &o.lblEst, &o.lblCursorB, &o.lblCursor, &o.lblCursorTS,
                                  &o.lblSplitter})
        label(*l);
    canvas.DrawWidth = width;
    canvas.DrawStyle = style;
}

SpectrumPlotGeometry GeometryOf(const PlotResult &r)
{
    auto rect = [](const QRectF &q) { return PlotRect{q.left(), q.top(), q.width(), q.height()}; };
    SpectrumPlotGeometry g = r.Geometry;
    g.Drawn = r.Drawn;
    g.lblUnit = rect(r.UnitLabel);
    g.lblAverage = rect(r.AverageLabel);
    g.lblRMS = rect(r.RMSLabel);
    g.lblBC = rect(r.BCLabel);
    g.lblChRange = rect(r.RangeHandle);
    g.lblChStart = rect(r.StartHandle);
    g.lblChEnd = rect(r.EndHandle);
    // Without a drawing, or with nothing more to show, the rectangle has no size, so an earlier
    // position of the sign does not linger.
    g.imgFreqRange = r.Drawn && r.MoreRange ? rect(r.RangeSign) : PlotRect{};
    return g;
}

void KeepScreenDrawing(const PlotResult &r, SpectrumView &view, SpectrumDrawing &drawing)
{
    drawing.MarkLabels = r.MarkLabels;
    if (!r.Drawn) {
        // Returning here leaves the view's ranges and the other geometry fields as they were; only
        // the mark labels are dropped.
        drawing.Geometry.Drawn = false;
        drawing.MarkLabels.clear();
        return;
    }
    switch (view.TypeGrafic) {
    case SpectrumPlotKind::Spectrum:
        view.FStart = r.Start;
        view.FEnd = r.End;
        view.SpectrumSpan = r.MaxFrequency;
        view.AlarmW = r.AlarmW;
        view.AlarmD = r.AlarmD;
        break;
    case SpectrumPlotKind::Envelope:
        view.EnvelopeStart = r.Start;
        view.EnvelopeEnd = r.End;
        break;
    case SpectrumPlotKind::TimeSignal:
        view.TimeStart = r.Start;
        view.TimeEnd = r.End;
        break;
    default:
        break;
    }
    drawing.Geometry = GeometryOf(r);
}
