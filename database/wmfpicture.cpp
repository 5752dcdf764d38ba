/*
 * Turns the bytes of a Windows metafile into an opaque RGB image. The byte check runs first, so
 * libwmf is only started on data that begins like a metafile. Decoding then goes through libwmf in
 * a fixed order: open, scan for the bounds, size, play into its gd device. The device's PNG output
 * goes to a memory stream, and Qt reads that back and paints it over white.
 */
#include "database/wmfpicture.h"

#include <QPainter>

#include <libwmf/api.h>
#include <libwmf/gd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Reads two bytes as a little-endian word: D7 CD gives 0xCDD7. The casts to quint8 keep a byte
// above 0x7F from being sign-extended into the high half. The caller must make sure that `at + 1`
// lies inside the array.
quint16 Word(const QByteArray &bytes, int at)
{
    return static_cast<quint16>(static_cast<quint8>(bytes.at(at)) | (static_cast<quint8>(bytes.at(at + 1)) << 8));
}

// The library's handle, released on every path.
struct Api
{
    wmfAPI *api = nullptr;
    bool opened = false;
    ~Api()
    {
        if (api == nullptr)
            return;
        // The memory input is closed before the API that holds it is destroyed, and only when it
        // was really opened.
        if (opened)
            wmf_mem_close(api);
        wmf_api_destroy(api);
    }
};

constexpr double kDotsPerInch = 96.0;

} // namespace

bool LooksLikeWindowsMetafile(const QByteArray &bytes)
{
    if (bytes.size() < 18)
        return false;
    // The placeable header is 22 bytes and stands before the 18-byte metafile header, so at least
    // 40 bytes are needed.
    if (Word(bytes, 0) == 0xCDD7 && Word(bytes, 2) == 0x9AC6)
        return bytes.size() >= 22 + 18;
    const quint16 type = Word(bytes, 0);
    const quint16 version = Word(bytes, 4);
    return (type == 1 || type == 2) && Word(bytes, 2) == 9 && (version == 0x0300 || version == 0x0100);
}

QImage DecodeWindowsMetafile(const QByteArray &bytes, double largestPixels)
{
    if (!LooksLikeWindowsMetafile(bytes))
        return {};
    Api handle;
    wmfAPI_Options options;
    std::memset(&options, 0, sizeof options);
    options.function = wmf_gd_function;
    const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&handle.api, flags, &options) != wmf_E_None || handle.api == nullptr)
        return {};
    // The library reads the bytes in place and never writes them.
    QByteArray copy = bytes;
    if (wmf_mem_open(handle.api, reinterpret_cast<unsigned char *>(copy.data()), copy.size()) != wmf_E_None)
        return {};
    handle.opened = true;
    wmfD_Rect bbox;
    // The scan supplies the bounds that the display size and the later play depend on, so it has
    // to come first.
    if (wmf_scan(handle.api, 0, &bbox) != wmf_E_None)
        return {};
    unsigned int width = 0, height = 0;
    if (wmf_display_size(handle.api, &width, &height, kDotsPerInch, kDotsPerInch) != wmf_E_None || width == 0
        || height == 0)
        return {};
    // A drawing too large to hold is drawn smaller, its proportions kept.
    const double area = static_cast<double>(width) * height;
    if (area > largestPixels) {
        // The root spreads the reduction over both sides: 4000 x 1000 with a limit of 1,000,000
        // gives a factor of 0.5 and 2000 x 500. The lower bound of 1 keeps a very thin drawing
        // from losing a side.
        const double factor = std::sqrt(largestPixels / area);
        width = std::max(1u, static_cast<unsigned int>(width * factor));
        height = std::max(1u, static_cast<unsigned int>(height * factor));
    }
    wmf_gd_t *device = WMF_GD_GetData(handle.api);
    if ((device->flags & WMF_GD_SUPPORTS_PNG) == 0)
        return {};
    // The drawing comes back as PNG bytes written to a stream in memory;
    // the device frees its own image after writing them.
    char *buffer = nullptr;
    size_t length = 0;
    FILE *stream = open_memstream(&buffer, &length);
    if (stream == nullptr)
        return {};
    device->type = wmf_gd_png;
    device->width = width;
    device->height = height;
    device->bbox = bbox;
    device->flags |= WMF_GD_OUTPUT_FILE;
    device->file = stream;
    const bool played = wmf_play(handle.api, 0, &bbox) == wmf_E_None;
    // Closing the stream flushes it and makes `buffer` and `length` final, so it must happen
    // before they are read. The buffer then belongs to this function, which copies and frees it
    // even when playing failed.
    std::fclose(stream);
    const QByteArray png(buffer, static_cast<qsizetype>(length));
    std::free(buffer);
    if (!played || png.isEmpty())
        return {};
    QImage drawn;
    if (!drawn.loadFromData(png, "PNG"))
        return {};
    // What the drawing leaves transparent shows white.
    QImage image(drawn.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.drawImage(0, 0, drawn);
    }
    // Qt stores the resolution per metre: 96 / 0.0254 is 3779.5, rounded to 3780.
    const int dotsPerMeter = static_cast<int>(std::lround(kDotsPerInch / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}
