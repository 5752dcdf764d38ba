#include "common/rotatedtext.h"

#include "common/plotcanvas.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStringEncoder>

#include <algorithm>
#include <cmath>

void Rotator::Device(PlotCanvas *canvas)
{
    m_canvas = canvas;
    m_xFactor = m_yFactor = 0;
    if (canvas == nullptr)
        return;
    const int mode = canvas->ScaleMode();
    const double left = canvas->ScaleLeft();
    const double top = canvas->ScaleTop();
    const double right = left + canvas->ScaleWidth();
    const double bottom = top + canvas->ScaleHeight();
    m_left = float(left);
    m_top = float(top);
    // The size in pixels, then the scale put back: a standard mode by its
    // number, a scale of the caller's own from its two corners.
    canvas->setScaleMode(PlotCanvas::Pixels);
    const double w = canvas->ScaleWidth();
    const double h = canvas->ScaleHeight();
    if (mode != PlotCanvas::User)
        canvas->setScaleMode(mode);
    else
        canvas->Scale(left, top, right, bottom);
    if (right != left)
        m_xFactor = float(w / (right - left));
    if (bottom != top)
        m_yFactor = float(h / (bottom - top));
}

qint32 Rotator::ScaleToPixelX(float x) const
{
    return qint32(std::nearbyint((double(x) - double(m_left)) * double(m_xFactor)));
}

qint32 Rotator::ScaleToPixelY(float y) const
{
    return qint32(std::nearbyint((double(y) - double(m_top)) * double(m_yFactor)));
}

qint32 Rotator::FontHeight(double points, int dpi)
{
    return qint32(std::nearbyint(double(dpi) * points)) / 72;
}

void Rotator::Label(const QString &text)
{
    if (m_canvas == nullptr)
        return;
    const QFont source = m_canvas->Font();
    QStringEncoder toAnsi(QStringEncoder::System);
    m_font.FaceName = QByteArray(toAnsi(source.family())).left(31);
    m_font.Height = FontHeight(m_canvas->FontSize());
    m_font.Italic = source.italic() ? 1 : 0;
    m_font.Underline = source.underline() ? 1 : 0;
    m_font.StrikeOut = source.strikeOut() ? 1 : 0;
    m_font.Weight = source.weight();
    m_font.Escapement = m_font.Orientation = qint32(m_angle) * 10;

    QPainter *p = m_canvas->painter();
    if (p == nullptr || !m_canvas->isActive() || m_font.Height <= 0)
        return;
    // The height is the font's cell (ascent plus descent), not its em size:
    // the em is made smaller by the font's own ratio of the two.
    QFont font = source;
    font.setPixelSize(m_font.Height);
    const double cell = QFontMetricsF(font).height();
    if (cell > 0)
        font.setPixelSize(std::max(1, int(std::nearbyint(double(m_font.Height) * m_font.Height / cell))));
    const QPointF at(ScaleToPixelX(float(m_canvas->CurrentX)), ScaleToPixelY(float(m_canvas->CurrentY)));
    // The canvas's painter works in box pixels; turn about the start point.
    p->save();
    p->setFont(font);
    p->translate(at);
    p->rotate(-double(m_font.Escapement) / 10.0);
    const QFontMetricsF metrics(font);
    if (!m_canvas->FontTransparent)
        p->fillRect(QRectF(0, 0, metrics.horizontalAdvance(text), metrics.height()),
                    OleColorToQColor(m_canvas->BackColor()));
    p->setPen(OleColorToQColor(m_canvas->ForeColor));
    p->drawText(QPointF(0, metrics.ascent()), text);
    p->restore();
}
