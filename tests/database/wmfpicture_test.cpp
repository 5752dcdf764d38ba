/*
 * Builds a tiny Windows metafile in memory and checks what the picture loader makes of it.
 * Metafile::Bytes supplies the input, which the tests pass on whole, cut short, overwritten or
 * with a pixel limit. The drawing has a known size and two known colours, so dimensions and
 * sampled pixels are enough to judge the result.
 */
#include "database/hierarchypicture.h"
#include "database/wmfpicture.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// A small metafile: a placeable header (1000 units an inch, 1000 x 500
// units: one inch by half an inch), a blue rectangle over the whole and a
// red one over its left half.
class Metafile
{
public:
    QByteArray Bytes(bool placeable = true) const
    {
        QByteArray records;
        // A record states its own length in 16-bit words: two for the length, one for the
        // function, then the parameters. A Rectangle has 3 + 4 = 7.
        auto record = [&records](quint16 function, std::initializer_list<qint16> params) {
            Put32(records, 3 + static_cast<quint32>(params.size()));
            Put16(records, function);
            for (qint16 p : params)
                Put16(records, static_cast<quint16>(p));
        };
        record(0x020B, {0, 0});          // SetWindowOrg
        record(0x020C, {500, 1000});     // SetWindowExt (y, x)
        // The colour is two words, low one first, with red in the lowest byte: 0x00FF, 0x0000 is
        // red and 0x0000, 0x00FF is blue.
        record(0x02FC, {0, 0x00FF, 0x0000, 0}); // CreateBrushIndirect: solid, red (object 0)
        record(0x02FC, {0, 0x0000, 0x00FF, 0}); // solid, blue (object 1)
        record(0x012D, {1});                    // SelectObject
        record(0x041B, {500, 1000, 0, 0});      // Rectangle: bottom, right, top, left
        record(0x012D, {0});
        record(0x041B, {500, 500, 0, 0});
        record(0x0000, {});              // EOF
        QByteArray header;
        Put16(header, 1);
        Put16(header, 9);
        Put16(header, 0x0300);
        // Counted in words: 18 header bytes plus 98 bytes of records give 58, which is why the
        // records are built first.
        Put32(header, static_cast<quint32>((18 + records.size()) / 2));
        Put16(header, 2);
        Put32(header, 7);
        Put16(header, 0);
        if (!placeable)
            return header + records;
        QByteArray place;
        Put32(place, 0x9AC6CDD7);
        Put16(place, 0);
        for (qint16 v : {0, 0, 1000, 500})
            Put16(place, static_cast<quint16>(v));
        Put16(place, 1000);
        Put32(place, 0);
        // The checksum is the XOR of the ten words before it, so those must be in place by now.
        quint16 sum = 0;
        for (int i = 0; i < 20; i += 2)
            sum ^= qFromLittleEndian<quint16>(place.constData() + i);
        Put16(place, sum);
        return place + header + records;
    }

private:
    static void Put16(QByteArray &b, quint16 v)
    {
        char c[2];
        qToLittleEndian(v, c);
        b.append(c, 2);
    }
    static void Put32(QByteArray &b, quint32 v)
    {
        char c[4];
        qToLittleEndian(v, c);
        b.append(c, 4);
    }
};

TEST(WindowsMetafile, APlaceableMetafileIsDrawnAtItsSize)
{
    const QByteArray bytes = Metafile().Bytes();
    ASSERT_TRUE(LooksLikeWindowsMetafile(bytes));
    const QImage image = LoadPictureFromField(bytes);
    ASSERT_FALSE(image.isNull());
    // 1000 units at 1000 an inch make one inch, 96 pixels at 96 dpi; 500 units make 48.
    EXPECT_NEAR(image.width(), 96, 2);
    EXPECT_NEAR(image.height(), 48, 2);
    const QColor left = image.pixelColor(image.width() / 4, image.height() / 2);
    const QColor right = image.pixelColor(image.width() * 3 / 4, image.height() / 2);
    EXPECT_GT(left.red(), 200);
    EXPECT_LT(left.green(), 60);
    EXPECT_GT(right.blue(), 200);
    EXPECT_LT(right.red(), 60);
}

TEST(WindowsMetafile, DamagedAndForeignBytesAreNoPicture)
{
    QByteArray cut = Metafile().Bytes().left(30);
    EXPECT_TRUE(LoadPictureFromField(cut).isNull());
    QByteArray garbage = Metafile().Bytes();
    // Starting at byte 40 leaves both headers intact, so the damage is met only in the records.
    for (int i = 22 + 18; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>(0xFF);
    LoadPictureFromField(garbage); // records the library cannot read end the drawing, not the program
    EXPECT_FALSE(LooksLikeWindowsMetafile(QByteArray("plain text that is long enough")));
    EXPECT_TRUE(DecodeWindowsMetafile(QByteArray("plain text that is long enough"), 1e6).isNull());
}

TEST(WindowsMetafile, AHugeDrawingIsDrawnSmaller)
{
    // At full size the drawing has about 96 x 48 = 4608 pixels; within 1000, its 2:1 shape allows
    // about 44 x 22 = 968.
    const QImage image = DecodeWindowsMetafile(Metafile().Bytes(), 1000);
    ASSERT_FALSE(image.isNull());
    EXPECT_LE(image.width() * image.height(), 1000);
    EXPECT_NEAR(static_cast<double>(image.width()) / image.height(), 2.0, 0.2);
}

} // namespace
