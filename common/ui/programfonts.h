#pragma once

#include <QString>

// The folder where Debian's fonts-wine puts its free fonts of Tahoma's metrics
// (tahoma.ttf, tahomabd.ttf), a folder fontconfig does not read.
QString TahomaFontFolder();

// The point size of the program's default window font, Tahoma.
inline constexpr double ProgramFontPointSize = 8.25;

// Adds the Tahoma faces of TahomaFontFolder() to the program's fonts, once per
// process; the windows and reports set in "Tahoma" then get it. When they are
// not there, "Tahoma" is substituted by DejaVu Sans and the program runs with
// that. Then makes Tahoma ProgramFontPointSize pt the application's default
// font, which every window that sets no font of its own takes; call it after
// the application object exists and before the first window. Returns whether
// Tahoma itself is available.
bool AddProgramFonts();
