#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// The bearing sketch (DrawBearingSketch, common/drawing.h) as an image of
// `size` pixels: a rolling bearing seen along its axis with `elements` balls
// sized by the ratio d/D, or a diagonal cross when the values cannot be drawn.
QImage BearingSketchImage(QSize size, float ballPitchRatio, float elements);
