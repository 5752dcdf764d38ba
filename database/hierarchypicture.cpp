/*
 * Loads pictures from a file or from a machine's database field and stores a file's bytes in that
 * field. Both ways of loading end in the same decoder, which tries Qt's image formats, then a
 * Windows metafile, and limits the size of what it returns. A null image stands for every failure;
 * the file loader can add a reason, while the database reader reports the stored byte count
 * separately.
 */
#include "database/hierarchypicture.h"
#include "common/messages.h"

#include "database/connection.h"
#include "database/wmfpicture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace {
constexpr double kTwipsPerInch = 1440.0;
constexpr double kLargestArea = 12000.0 * 10000.0; // twips x twips
constexpr double kScaledWidth = 8640.0;            // twips
// Bounds of what one stored picture may cost: the decoded image, and the
// image it is redrawn to.
constexpr int kLargestDecodeMegabytes = 128;
// At four bytes a pixel this comes to 128 MB.
constexpr double kLargestScaledPixels = 32.0 * 1024 * 1024;

// An inch is 0.0254 m, so 3780 dots per metre give about 96 dpi. An image without a resolution is
// taken as 96 dpi, which also keeps the divisions below away from zero.
double DotsPerInch(int dotsPerMeter)
{
    return dotsPerMeter > 0 ? dotsPerMeter * 0.0254 : 96.0;
}
} // namespace

QImage LoadPictureFromField(const QByteArray &bytes, PictureSize size)
{
    if (bytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(kLargestDecodeMegabytes);
    QImage image;
    // The metafile decoder runs only when Qt could not read the bytes, and its result replaces
    // `image` within the condition.
    if ((!reader.read(&image) || image.isNull())
        && (image = DecodeWindowsMetafile(bytes, kLargestScaledPixels)).isNull())
        return {};
    // The whole picture keeps its pixels and is refused, not shrunk, when it has too many. The
    // product is formed as double so that it cannot overflow an int.
    if (size == PictureSize::Whole)
        return static_cast<double>(image.width()) * image.height() > kLargestScaledPixels ? QImage() : image;
    const double dpiX = DotsPerInch(image.dotsPerMeterX());
    const double dpiY = DotsPerInch(image.dotsPerMeterY());
    // The printed size decides, not the pixel count: 1920 x 1080 at 96 dpi is 28800 x 16200 twips,
    // above the limit, and is redrawn 8640 * 96 / 1440 = 576 pixels wide and 324 high.
    const double widthTwips = image.width() * kTwipsPerInch / dpiX;
    const double heightTwips = image.height() * kTwipsPerInch / dpiY;
    if (widthTwips * heightTwips <= kLargestArea)
        return image;
    // A very low resolution could round the width to 0, so at least one pixel is kept.
    const int width = std::max(1, static_cast<int>(std::lround(kScaledWidth * dpiX / kTwipsPerInch)));
    // A tiny picture with an absurd resolution would ask for a huge one.
    const double height = static_cast<double>(image.height()) * width / image.width();
    if (static_cast<double>(width) * height > kLargestScaledPixels)
        return {};
    return image.scaledToWidth(width, Qt::SmoothTransformation);
}

QImage LoadPictureScaled(const QString &path, QString *reason, PictureSize size)
{
    // Each message has one %1, which takes the path in the platform's notation. Without `reason`
    // the caller gets just the null image.
    const auto fail = [&](const QString &why) {
        if (reason != nullptr)
            *reason = why.arg(QDir::toNativeSeparators(path));
        return QImage();
    };
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return fail(GetMessageText(QStringLiteral("The picture file %1 does not exist."), 14630));
    if (!info.isFile())
        return fail(GetMessageText(QStringLiteral("%1 is not a picture file."), 14631));
    if (info.size() > kLargestPictureFileBytes)
        return fail(GetMessageText(QStringLiteral("The picture file %1 is too large (more than 64 MB)."), 14632));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(GetMessageText(QStringLiteral("The picture file %1 cannot be read."), 14633));
    // One byte more than allowed is requested, so a file that grew after the size check is noticed
    // without reading all of it.
    const QByteArray bytes = file.read(kLargestPictureFileBytes + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > kLargestPictureFileBytes)
        return fail(GetMessageText(QStringLiteral("The picture file %1 cannot be read."), 14633));
    const QImage image = LoadPictureFromField(bytes, size);
    if (image.isNull())
        return fail(GetMessageText(QStringLiteral("%1 holds no picture that can be shown, or one too large to load."), 14634));
    return image;
}

QImage ReadMachinePicture(DbConnection &connection, qint32 machineKey, qint32 &size)
{
    // `size` stays as passed here and after a failed read; it is set only once the database has
    // answered.
    if (machineKey == 0)
        return {};
    auto rows = connection.Select(QStringLiteral("SELECT MachPicture FROM Machine WHERE MachineID = ?"), {machineKey});
    if (!rows)
        return {};
    if (rows->IsEmpty()) {
        size = 0;
        return {};
    }
    const QVariant value = rows->rows.at(0).value(0);
    const QByteArray bytes = value.isNull() ? QByteArray() : value.toByteArray();
    // Counts the stored bytes, so a null image with a size above 0 means that a picture is stored
    // but could not be shown.
    size = static_cast<qint32>(bytes.size());
    return LoadPictureFromField(bytes);
}

qint32 SaveMachinePicture(DbConnection &connection, qint32 machineKey, const QString &path)
{
    QByteArray bytes;
    // The file is read completely before the database is touched, so an unreadable file leaves the
    // stored picture as it was. An empty path skips the reading and clears the picture.
    if (!path.isEmpty()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            connection.SetError(DbErrorNumber::FileNotFound,
                                GetMessageText(QStringLiteral("The picture file %1 cannot be read."), 14633).arg(path));
            return -1;
        }
        bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            connection.SetError(DbErrorNumber::FileNotFound,
                                GetMessageText(QStringLiteral("The picture file %1 cannot be read."), 14633).arg(path));
            return -1;
        }
    }
    // An empty QByteArray binds as an empty blob, a null one as Null: a
    // cleared picture holds no bytes.
    const QVariant value = bytes.isEmpty() ? QVariant(QByteArray("", 0)) : QVariant(bytes);
    qint64 changed = 0;
    if (!connection.Update(QStringLiteral("Machine"), {{QStringLiteral("MachPicture"), value}},
                           QStringLiteral("MachineID = ?"), {machineKey}, &changed))
        return -1;
    // A key without a row is a failure too, though the update itself succeeded; no error is set
    // here for it.
    if (changed != 1)
        return -1;
    // A cleared picture returns 0, so callers must test for -1 and not for zero.
    return static_cast<qint32>(bytes.size());
}
