#include "spectrum/plotoverlay.h"

#include <algorithm>

void PaintLabel(PlotCanvas &canvas, double left, double top, double width, double height, const OverlayLabel &label)
{
    const QFont previous = canvas.Font();
    const double previousSize = canvas.FontSize();
    const quint32 previousFore = canvas.ForeColor;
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
        canvas.Line(s.Left, s.Top, s.Left + s.Width, s.Top + s.Height, s.BorderColor, PlotCanvas::Box);
    };
    auto label = [&](const OverlayLabel &l) {
        if (l.Visible)
            PaintLabel(canvas, l.Left, l.Top, l.Width, l.Height, l);
    };
    canvas.DrawStyle = PlotCanvas::Solid;
    for (const OverlayLine &l : o.LineHar)
        line(l);
    for (const OverlayLine &l : o.LineSide)
        line(l);
    for (const OverlayLine *l : {&o.LineShaftSpeed, &o.LineEst1, &o.LineEst2, &o.LineCursorB, &o.LineCursorOB,
                                 &o.LineCursor, &o.LineCursorO, &o.LineLinkCursor, &o.LineTS[0], &o.LineTS[1],
                                 &o.LineTS[2], &o.lineSplitter})
        line(*l);
    for (const OverlayShape *s : {&o.shpCursorB, &o.shpCursor, &o.Shape1})
        shape(*s);
    canvas.DrawWidth = 1;
    for (const OverlayLabel &l : o.lblHar)
        label(l);
    for (const OverlayLabel *l : {&o.lblCurShaftSpeed, &o.lblEst, &o.lblCursorB, &o.lblCursor, &o.lblCursorTS,
                                  &o.lblSplitter})
        label(*l);
    canvas.DrawWidth = width;
    canvas.DrawStyle = style;
}

bool DrawSpectrumWindowPlot(PlotCanvas &canvas, SpectrumWindowState &state, quint8 mode)
{
    return DrawSpectrumWindowPlot(canvas, state, mode, CurrentPlotSettings());
}

bool DrawSpectrumWindowPlot(PlotCanvas &canvas, SpectrumWindowState &state, quint8 mode, const PlotSettings &settings,
                            PlotResult *out)
{
    PlotResult r = Desenare(canvas, state, mode, settings);
    if (r.Drawn) {
        switch (state.TypeGrafic) {
        case SpectrumPlotKind::Spectrum:
            state.FStart = r.Start;
            state.FEnd = r.End;
            state.SpectrumSpan = r.MaxFrequency;
            state.AlarmW = r.AlarmW;
            state.AlarmD = r.AlarmD;
            break;
        case SpectrumPlotKind::Envelope:
            state.EnvelopeStart = r.Start;
            state.EnvelopeEnd = r.End;
            break;
        case SpectrumPlotKind::TimeSignal:
            state.TimeStart = r.Start;
            state.TimeEnd = r.End;
            break;
        default:
            break;
        }
        // The header texts and range handles keep whatever the window set.
        const SpectrumPlotGeometry &g = r.Geometry;
        state.Geometry.ScaleWidth = g.ScaleWidth;
        state.Geometry.ScaleHeight = g.ScaleHeight;
        state.Geometry.OuterWidth = g.OuterWidth;
        state.Geometry.OuterHeight = g.OuterHeight;
        state.Geometry.MarginLeft = g.MarginLeft;
        state.Geometry.MarginRight = g.MarginRight;
        state.Geometry.MarginTop = g.MarginTop;
        state.Geometry.MarginBottom = g.MarginBottom;
        state.Geometry.PlotWidth = g.PlotWidth;
        state.Geometry.PlotHeight = g.PlotHeight;
        state.Geometry.HzPerX = g.HzPerX;
        state.Geometry.UnitsPerY = g.UnitsPerY;
        state.Geometry.LabelFontSize = g.LabelFontSize;
    }
    state.Geometry.Drawn = r.Drawn;
    const bool drawn = r.Drawn;
    if (out)
        *out = std::move(r);
    return drawn;
}
