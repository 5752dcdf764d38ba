#pragma once

#include <QString>
#include <QtGlobal>

// Colour values of the plot windows: 0x00BBGGRR, or 0x80000000 plus a system
// colour index (15 button face, 17 grey text, 5 window, 8 window text ...).

// The RGB value (0x00BBGGRR) a colour value stands for now; a system colour
// is taken from the application palette.
quint32 ResolveColour(quint32 colour);

// A stored colour ("Trend"/"ColorGrid" ...): the decimal text of the signed
// 32-bit value; `defaultValue` when missing or not a whole number.
quint32 ColourFromSetting(const QString &section, const QString &key, quint32 defaultValue);
QString ColourSettingText(quint32 colour);
