#pragma once

#include <QByteArray>
#include <QImage>

// Windows metafiles (".wmf", with or without the placeable header), which
// Qt's image readers do not know, drawn into an image through libwmf.

// True when the bytes begin as a metafile does: the placeable header's key,
// or a metafile header (type 1 or 2, nine words long, version 1 or 3).
bool LooksLikeWindowsMetafile(const QByteArray &bytes);

// The metafile drawn at 96 dots per inch (its own size: the placeable
// header's units per inch, or the extent of what it draws), white behind.
// A drawing that would hold more than `largestPixels` pixels is drawn
// smaller, its proportions kept. A null image when the bytes are no metafile
// or the library cannot draw them. The image carries 96 dots per inch.
QImage DecodeWindowsMetafile(const QByteArray &bytes, double largestPixels);
