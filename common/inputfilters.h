#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// Input rules of the numeric text boxes and a few small helpers.

// Key filter of a numeric box: digits, "." (46), "," (44) and backspace (8) pass;
// any other key code (minus and Enter included) is replaced by 0. Returns true
// when the key was dropped, so the box can beep.
bool NumericKeyFilter(qint16 &keyCode);

// True when the whole text (blanks around it allowed) is a number under the
// user's regional number settings or with "." as the decimal sign: an optional
// sign, digits, decimal and group separators, an optional exponent. Empty: false.
bool IsNumericText(const QString &text);

// The value of a text typed in a numeric box: a number under the user's regional
// settings or with "." as the decimal sign, blanks around it allowed (the same
// texts IsNumericText accepts). Empty when the text is no finite number.
std::optional<double> ReadNumberText(const QString &text);

// The name of a file without folders ("\" separates them; "/" is an ordinary
// character) and without everything from its first ".": "plant 1.old.mdb" -> "plant 1".
QString FileBaseName(const QString &path);

// Arc cosine in degrees for -1 < x < 1; 0 at or beyond +-1 (so -1 gives 0, not 180).
// Degrees use pi as 3.14159265358.
double ArcCosDegrees(double x);
