#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

// The bearing sketch (DrawBearingSketch, common/drawing.h) as an image of
// `size` pixels: a rolling bearing seen along its axis with `elements` balls
// sized by the ratio d/D, or a diagonal cross when the values cannot be drawn.
QImage BearingSketchImage(QSize size, float ballPitchRatio, float elements);

// The value of a text typed in a numeric box: a number under the user's regional
// settings or with "." as the decimal sign, blanks around it allowed (the same
// texts IsNumericText accepts). Empty when the text is no finite number.
std::optional<double> ReadNumberText(const QString &text);
