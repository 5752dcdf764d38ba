/*
 * Paints a progress bar, a spectrum curve and a bearing sketch on a PlotCanvas, fitting each to
 * the canvas's size. The canvas carries its draw mode, colours, pen width, current point and scale
 * from one call to the next, so a change made here is seen by whatever draws afterwards. The curve
 * therefore puts the scale back on every return, and the sketch puts the pen width back after
 * drawing. The progress bar ends in copy mode with the bar's colour as the text colour.
 */
#include "common/drawing.h"

#include "common/formats.h"
#include "common/units.h"

#include <QPaintEngine>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr quint32 White = 0xFFFFFF;
constexpr quint32 Black = 0x000000;

double whole(double v)
{
    // Halves go to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives
    // 4.
    return std::nearbyint(v);
}

bool rasterOps(const PlotCanvas &canvas)
{
    const QPainter *p = canvas.painter();
    return p && p->paintEngine() && p->paintEngine()->hasFeature(QPaintEngine::RasterOpModes);
}

// Nearest integer, halves to even, that must fit 16 bits.
bool toInt16(double v, int &out)
{
    const double r = std::nearbyint(v);
    // The range is tested after rounding, so 32767.4 passes as 32767 while 32767.5 fails. NaN and
    // infinity fail too, and `out` then keeps its old value.
    if (!std::isfinite(r) || r < -32768.0 || r > 32767.0)
        return false;
    out = int(r);
    return true;
}

} // namespace

QString ProgressBarText(float fraction, const QString &caption)
{
    if (caption != QStringLiteral("*"))
        return caption;
    float percent = float(double(fraction) * 100.0);
    if (percent > 100.0f)
        percent = 100.0f;
    return FormatNumber(percent, 0) + QStringLiteral("%");
}

void DrawProgressBar(PlotCanvas &canvas, float fraction, const QString &caption, quint32 barColor, qint16 rightToLeft)
{
    canvas.DrawMode = PlotCanvas::CopyPen;
    canvas.ForeColor = barColor;
    canvas.setBackColor(White);

    const QString text = ProgressBarText(fraction, caption);

    const double tw = whole(canvas.TextWidth(text));
    const double th = whole(canvas.TextHeight(text));
    const double left = canvas.ScaleLeft();
    const double top = canvas.ScaleTop();
    const double x = whole(left + canvas.ScaleWidth() / 2.0 - tw / 2.0);
    const double y = whole(top + canvas.ScaleHeight() / 2.0 - th / 2.0);
    canvas.Line(x, y, x + tw, y + th, canvas.BackColor(), PlotCanvas::BoxFilled);
    canvas.CurrentX = x;
    canvas.CurrentY = y;
    canvas.Print(text, false);

    if (fraction <= 0.0f)
        return; // white under not-xor leaves the picture as it is
    const double w = canvas.ScaleWidth();
    const double h = canvas.ScaleHeight();
    // With a width of 200 and a fraction of 0.25, the bar runs from 0 to 50, or from 150 to 200
    // when filled from the right.
    const double from = rightToLeft != 0 ? left + w - double(fraction) * w : left;
    const double to = rightToLeft != 0 ? left + w : left + double(fraction) * w;

    if (rasterOps(canvas)) {
        // Not-xor swaps the two colours in one pass: over white it leaves the bar's colour, and
        // over text in the bar's colour it leaves white. This needs the text to be on the canvas
        // already, in exactly `barColor`.
        canvas.DrawMode = PlotCanvas::NotXorPen;
        canvas.Line(from, top, to, top + h, barColor, PlotCanvas::BoxFilled);
        canvas.DrawMode = PlotCanvas::CopyPen;
        return;
    }
    // Devices without raster operations (PDF, printers): the same picture drawn
    // directly, the bar in its colour and the covered text in white.
    canvas.Line(from, top, to, top + h, barColor, PlotCanvas::BoxFilled);
    QPainter *p = canvas.painter();
    if (!p)
        return;
    p->save();
    // The clip limits the second, white print to the bar, so letters on its edge are split between
    // the two colours. The text must start at the same x and y as before.
    p->setClipRect(QRectF(canvas.toPixel(from, top), canvas.toPixel(to, top + h)).normalized(), Qt::IntersectClip);
    canvas.ForeColor = White;
    canvas.CurrentX = x;
    canvas.CurrentY = y;
    canvas.Print(text, false);
    canvas.ForeColor = barColor;
    p->restore();
}

bool DrawSpectrumCurve(PlotCanvas &canvas, const SpectrumLineArray &spectrum, float firstFrequency, float lastFrequency,
                       float fullScale, quint8 detection, qint32 unit, float spacing, quint8 lineWidth,
                       quint32 backColor, quint32 curveColor, qint16 clear, float leftMargin, float bottomMargin,
                       float sensitivity, qint32 *pointCount)
{
    qint32 drawn = 0;
    // The destructor writes the count on every way out, so the caller gets 0 after an early return
    // and the points drawn so far after a broken-off curve.
    struct CountOut {
        qint32 *out;
        const qint32 &n;
        ~CountOut()
        {
            if (out)
                *out = n;
        }
    } countOut{pointCount, drawn};

    if (clear != 0)
        canvas.setBackColor(backColor);

    // Restores the caller's scale on every return. A user scale is rebuilt from its corners, since
    // its mode number alone does not hold them.
    struct SavedScale {
        PlotCanvas &c;
        int mode;
        double l, t, w, h;
        ~SavedScale()
        {
            if (mode == PlotCanvas::User)
                c.Scale(l, t, l + w, t + h);
            else
                c.setScaleMode(mode);
        }
    } saved{canvas, canvas.ScaleMode(), canvas.ScaleLeft(), canvas.ScaleTop(), canvas.ScaleWidth(), canvas.ScaleHeight()};

    canvas.setScaleMode(PlotCanvas::Pixels);
    const double W = canvas.pixelWidth();
    const double H = canvas.pixelHeight();
    // The curve spans the full width W from the left margin on: with a margin
    // its right end lies the margin's width beyond the edge and is clipped.
    if (spacing == 0.0f || !(W > 0) || !(H > 0) || !std::isfinite(spacing))
        return false;
    // Spectrum lines per pixel: a range of 1000 at spacing 1 over 500 pixels gives 2, so line n =
    // 100 lies 50 pixels right of the margin.
    const double k = (double(lastFrequency) - double(firstFrequency)) / double(spacing) / W;
    const double r = double(fullScale) / H;
    float t = firstFrequency / spacing;

    // The axes come before the range check, so an empty range still shows them.
    if (leftMargin != 0.0f && bottomMargin != 0.0f) {
        canvas.DrawWidth = 1;
        const double base = whole(H - bottomMargin);
        const double lm = whole(leftMargin);
        canvas.Line(lm, 0, lm, base, Black);
        canvas.Line(lm, base, whole(W), base, Black);
        canvas.Line(lm, base, 0, whole(H), Black);
    }
    // Written as a negation so that NaN is refused along with zero and negative values.
    if (!(k > 0) || !std::isfinite(k) || r == 0.0 || !std::isfinite(r))
        return false;

    canvas.DrawWidth = qMax<int>(1, lineWidth);
    canvas.ForeColor = curveColor;
    // The first LineTo starts here, so the curve rises from the base line at the left margin.
    canvas.CurrentX = leftMargin;
    canvas.CurrentY = H - bottomMargin;

    const float lastIndex = lastFrequency / spacing;
    double n = 0;
    for (;;) {
        const double idx = std::nearbyint(double(t));
        if (!(idx >= 0) || idx >= double(spectrum.size()))
            return false;
        const float amplitude = ConvertLineAmplitude(spectrum[size_t(idx)], float(double(t) * spacing), unit,
                                                     detection, sensitivity);
        const double x = whole(n / k + leftMargin);
        double y = whole(H - bottomMargin - double(amplitude) / r);
        if (y < 0)
            y = 0;
        canvas.LineTo(x, y);
        ++drawn;
        const bool more = lastIndex > t;
        const float next = t + 1.0f;
        if (!more)
            return true;
        if (next == t)
            return false; // beyond the precision of a single: no further line can be told apart
        t = next;
        n += 1;
    }
}

bool DrawBearingSketch(PlotCanvas &canvas, float ratio, float count)
{
    const double L = canvas.ScaleLeft(), T = canvas.ScaleTop();
    const double SW = canvas.ScaleWidth(), SH = canvas.ScaleHeight();
    auto cross = [&]() {
        canvas.Cls();
        canvas.Line(L, T, L + SW, T + SH, Black);
        canvas.Line(L, T + SH, L + SW, T, Black);
        return false;
    };
    if (ratio == 0.0f || count == 0.0f || count > 150.0f || std::isnan(ratio) || std::isnan(count))
        return cross();

    const double cx = L + SW / 2.0, cy = T + SH / 2.0;
    const double h = SW < SH ? SW / 2.0 : SH / 2.0;
    const double R = 0.8 * h;
    // This makes d / Rp equal to `ratio`. With R = 80 and a ratio of 0.25, d is 16, Rp is 64 and
    // Ri is 48. A ratio above 1 makes Ri negative and ends in the cross.
    const double d = R * ratio / (double(ratio) + 1.0);
    const double Ri = R - 2.0 * d;
    const double Rp = R - d;
    int lastBall = 0, lastShade = 0;
    if (!std::isfinite(d) || d < 0 || Ri < 0 || R < 0 || !toInt16(double(count) - 1.0, lastBall)
        || !toInt16(d - 1.0, lastShade))
        return cross();
    std::vector<int> greys;
    for (int j = 0; j <= lastShade; ++j) {
        int g = 0;
        // The shade falls from 200 at the centre towards 100 at the rim: with d = 16, j = 8 gives
        // 150. When d is 0, lastShade is -1 and the loop, with its division, does not run.
        if (!toInt16(200.0 - 100.0 * j / d, g))
            return cross();
        greys.push_back(qBound(0, g, 255));
    }

    const int savedWidth = canvas.DrawWidth;
    canvas.setBackColor(White);
    const quint32 grey = RGB(100, 100, 100);
    canvas.DrawWidth = 3;
    canvas.Circle(cx, cy, 1.08 * R, grey);
    canvas.Circle(cx, cy, 0.92 * Ri, grey);
    canvas.DrawWidth = 1;
    canvas.Circle(cx, cy, R, Black);
    canvas.Circle(cx, cy, Ri, Black);

    // The angle uses the unrounded count: 8.4 draws eight balls about 43 degrees apart, with a
    // wider gap after the last.
    const double a = 6.28318530716 / double(count);
    for (int i = 0; i <= lastBall; ++i) {
        const double bx = cx + Rp * std::cos(i * a);
        const double by = cy + Rp * std::sin(i * a);
        canvas.DrawWidth = 2;
        for (int j = 0; j <= lastShade; ++j)
            canvas.Circle(bx, by, j, RGB(greys[j], greys[j], greys[j]));
        canvas.DrawWidth = 1;
        canvas.Circle(bx, by, d, Black);
    }
    canvas.DrawWidth = savedWidth;
    return true;
}
