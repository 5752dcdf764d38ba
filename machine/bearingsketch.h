#pragma once

#include <QImage>
#include <QSize>

#include <optional>

// A rolling bearing seen along its axis, on white: the outer and inner rings as
// grey rings and `elements` shaded rolling elements evenly spaced on the pitch
// circle, sized from the smaller side of the picture and the ratio d/D.
// A ratio of 0 or less, a number of elements below 1 or above 150, or values
// that are not finite draw only the two diagonals of the picture (a cross).
QImage BearingSketchImage(QSize size, float ballPitchRatio, float elements);

// True when BearingSketchImage would draw the cross for these values.
bool BearingSketchIsCross(float ballPitchRatio, float elements);

// Reads a number typed in a numeric box: blanks around it are ignored and a
// decimal comma counts as a decimal point. Empty when the text is no finite number.
std::optional<double> ReadNumberText(const QString &text);
