#pragma once

#include <QString>

// The folder where Debian's fonts-wine puts its free fonts of Tahoma's metrics
// (tahoma.ttf, tahomabd.ttf), a folder fontconfig does not read.
QString TahomaFontFolder();

// Adds the Tahoma faces of TahomaFontFolder() to the program's fonts, once per
// process; the windows and reports set in "Tahoma" then get it. When they are
// not there, "Tahoma" is substituted by DejaVu Sans and the program runs with
// that. Returns whether Tahoma itself is available.
bool AddProgramFonts();
