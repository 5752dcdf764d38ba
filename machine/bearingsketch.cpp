#include "machine/bearingsketch.h"

#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

bool BearingSketchIsCross(float ballPitchRatio, float elements)
{
    return !std::isfinite(ballPitchRatio) || !std::isfinite(elements) || ballPitchRatio <= 0.0f || elements < 1.0f
           || elements > 150.0f;
}

QImage BearingSketchImage(QSize size, float ballPitchRatio, float elements)
{
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = image.width(), h = image.height();
    if (BearingSketchIsCross(ballPitchRatio, elements)) {
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(QPointF(0, 0), QPointF(w - 1, h - 1));
        p.drawLine(QPointF(w - 1, 0), QPointF(0, h - 1));
        return image;
    }
    // A ratio at or above 1 is drawn as if just below it, so the picture stays whole.
    const double ratio = std::min(double(ballPitchRatio), 0.95);
    const double side = std::min(w, h);
    const QPointF centre(w / 2.0, h / 2.0);
    const double pitch = 0.48 * side / (1.12 + ratio);
    const double ball = ratio * pitch;
    const double ring = 0.12 * pitch;

    auto annulus = [&](double inner, double outer) {
        QPainterPath path;
        path.addEllipse(centre, outer, outer);
        path.addEllipse(centre, std::max(inner, 0.0), std::max(inner, 0.0));
        p.fillPath(path, QColor(160, 160, 160));
        p.setPen(QPen(QColor(90, 90, 90), 1));
        p.drawPath(path);
    };
    annulus(pitch + ball, pitch + ball + ring);
    annulus(pitch - ball - ring, pitch - ball);

    const int count = int(std::floor(elements));
    const double step = 2.0 * M_PI / count;
    p.setPen(QPen(QColor(60, 60, 60), 1));
    for (int i = 0; i < count; ++i) {
        const QPointF at(centre.x() + pitch * std::cos(i * step - M_PI / 2.0),
                         centre.y() + pitch * std::sin(i * step - M_PI / 2.0));
        QRadialGradient shade(at - QPointF(ball / 3.0, ball / 3.0), ball * 1.3);
        shade.setColorAt(0.0, QColor(250, 250, 250));
        shade.setColorAt(1.0, QColor(110, 110, 110));
        p.setBrush(shade);
        p.drawEllipse(at, ball, ball);
    }
    return image;
}

std::optional<double> ReadNumberText(const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (!t.contains(QLatin1Char('.')))
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    const double v = c.toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}
