/*
 * Draws the bearing sketch off screen by pointing a plot canvas at a white bitmap.
 */
#include "machine/bearingsketch.h"

#include "common/drawing.h"
#include "common/inputfilters.h"
#include "common/plotcanvas.h"

#include <QLocale>

#include <cmath>

QImage BearingSketchImage(QSize size, float ballPitchRatio, float elements)
{
    // A 0 x 40 request gives a 1 x 40 image.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        // The inner scope destroys the canvas before the image is returned.
        PlotCanvas canvas(&image);
        DrawBearingSketch(canvas, ballPitchRatio, elements);
    }
    return image;
}
