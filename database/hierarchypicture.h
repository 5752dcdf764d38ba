#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QtGlobal>

class DbConnection;

// Machine pictures: the bytes of a picture file kept whole in
// `Machine.MachPicture` (null or no bytes: no picture), decoded in memory.

// How a decoded picture is sized.
enum class PictureSize {
    // The machine pictures' rule: a picture larger than 12000 x 10000 twips
    // (its size at its own resolution, 96 dpi when it has none) comes back
    // redrawn 8640 twips (six inches) wide, its aspect ratio kept.
    MachinePicture,
    // As decoded: the graphic overview's pictures, which fill a screen.
    Whole,
};

// Decodes stored picture bytes (BMP, JPEG, GIF, PNG, icon and the other
// formats the image readers know, and Windows metafiles through
// database/wmfpicture.h), sized by `size`. A null image when the bytes are
// empty or no readable picture. A picture whose decoding needs more than
// 128 MB, or whose image would hold more than 32 Mi pixels, counts as
// unreadable (a null image).
QImage LoadPictureFromField(const QByteArray &bytes, PictureSize size = PictureSize::MachinePicture);

// The picture file at `path`, decoded and scaled by the rule of
// LoadPictureFromField (the editors' Insert Picture, the note import). A null
// image when the file is missing, not a regular file, larger than
// kLargestPictureFileBytes or no readable picture; `reason` (when given) then
// says why, naming the file.
constexpr qint64 kLargestPictureFileBytes = 64LL * 1024 * 1024;
QImage LoadPictureScaled(const QString &path, QString *reason = nullptr,
                         PictureSize size = PictureSize::MachinePicture);

// The picture of machine `machineKey`; `size` receives the number of stored
// bytes (0 for none; a stored value that is no picture gives a null image
// with its size). A key of 0 reads nothing and leaves `size`; a key without a
// row gives size 0; a failed read leaves `size` as it was.
QImage ReadMachinePicture(DbConnection &connection, qint32 machineKey, qint32 &size);

// Stores the bytes of the file at `path` as the machine's picture, or clears
// it for an empty path. Returns the number of bytes stored (0 after clearing).
// Returns -1 and changes nothing when the file cannot be read (the stored
// picture stays), when no machine has the key, or when the write fails.
qint32 SaveMachinePicture(DbConnection &connection, qint32 machineKey, const QString &path);
