#pragma once

#include <QString>

// The calculator keypad of the manual entry window, applied to its read-out:
// a digit replaces a read-out that is empty or reads as zero without a ".",
// else it is appended; "." is appended to a non-zero read-out, else the
// read-out becomes "."; "E" (CE) empties it; "C" removes its last character.
// The read-out's number is its leading number with "." as the decimal point
// (empty or no number: zero).
enum class KeypadKey { Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9, Point,
                       ClearEntry, Back };
QString PressKeypad(const QString &readout, KeypadKey key);
// The key of a character "0".."9", "." , "E" (CE), "C".
KeypadKey KeypadKeyOf(QChar c);
