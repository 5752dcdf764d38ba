#pragma once

#include <QString>

#include <initializer_list>
#include <QtGlobal>

class QPushButton;
class QWidget;

// Small helpers of the route windows, which place their controls in 1/1440
// inch as designed.

// Twips to pixels at 96 dots per inch.
int RouteTwipsToPixels(double twips);
// The message text of `number` (English `english` when there is none).
QString RouteText(const char *english, qint32 number);
// A button named `name` at left, top, width, height (twips) with the program's picture `icon`.
QPushButton *PlacedButton(QWidget *parent, const char *name, int left, int top, int width, int height,
                          const char *icon);
// Widens each picture button whose caption does not fit beside its picture at
// the designed width, its left edge kept, so that both show whole.
void KeepCaptionsWhole(std::initializer_list<QPushButton *> buttons);
