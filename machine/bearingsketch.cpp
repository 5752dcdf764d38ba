#include "machine/bearingsketch.h"

#include "common/drawing.h"
#include "common/inputfilters.h"
#include "common/plotcanvas.h"

#include <QLocale>

#include <cmath>

QImage BearingSketchImage(QSize size, float ballPitchRatio, float elements)
{
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        PlotCanvas canvas(&image);
        DrawBearingSketch(canvas, ballPitchRatio, elements);
    }
    return image;
}

std::optional<double> ReadNumberText(const QString &text)
{
    if (!IsNumericText(text))
        return std::nullopt;
    const QString t = text.trimmed();
    bool ok = false;
    double v = QLocale::system().toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}
