// Inputs that used to get through: a picture that asks for a huge image, and
// a seeded set of mutated INI files and pictures, read under the test build's
// sanitizers.
#include "common/ini.h"
#include "database/connection.h"
#include "database/hierarchypicture.h"
#include "testfolder.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

QByteArray Encode(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return bytes;
}

QImage Pattern(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::blue);
    painter.drawLine(0, 0, width - 1, height - 1);
    painter.drawEllipse(width / 4, height / 4, width / 2, height / 2);
    return image;
}

QByteArray BigEndian(quint32 v)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
    return bytes;
}

// A PNG chunk: length, type, data and the CRC-32 of type and data.
QByteArray Chunk(const char *type, const QByteArray &data)
{
    const QByteArray body = QByteArray(type, 4) + data;
    quint32 crc = 0xFFFFFFFFU;
    for (const char c : body) {
        crc ^= static_cast<quint8>(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320U & (0U - (crc & 1U)));
    }
    return BigEndian(static_cast<quint32>(data.size())) + body + BigEndian(crc ^ 0xFFFFFFFFU);
}

// One of a few mutations a damaged file shows: flipped bits, bytes set to
// extremes, cut short, a run repeated or removed, line breaks thrown in.
QByteArray Mutate(QByteArray bytes, QRandomGenerator &random)
{
    const int rounds = 1 + static_cast<int>(random.bounded(4U));
    for (int r = 0; r < rounds && !bytes.isEmpty(); ++r) {
        const qsizetype at = static_cast<qsizetype>(random.bounded(static_cast<quint32>(bytes.size())));
        switch (random.bounded(7U)) {
        case 0:
            bytes[at] = static_cast<char>(bytes.at(at) ^ (1 << random.bounded(8U)));
            break;
        case 1:
            bytes[at] = random.bounded(2U) ? '\xFF' : '\0';
            break;
        case 2:
            bytes.truncate(at);
            break;
        case 3:
            bytes.insert(at, bytes.mid(at, 1 + static_cast<qsizetype>(random.bounded(64U))));
            break;
        case 4:
            bytes.remove(at, 1 + static_cast<qsizetype>(random.bounded(16U)));
            break;
        case 5:
            bytes.insert(at, random.bounded(2U) ? "\r" : "\n=[");
            break;
        default:
            for (int i = 0; i < 4 && at + i < bytes.size(); ++i)
                bytes[at + i] = static_cast<char>(random.bounded(256U));
            break;
        }
    }
    return bytes;
}

} // namespace

// A 1 x 1500 picture whose two resolutions differ 39370 to 1: redrawn six
// inches wide at its own scale it would need tens of gigabytes.
TEST(PictureBound, APictureThatWouldScaleBeyondTheBoundIsUnreadable)
{
    QImage thin(1, 1500, QImage::Format_RGB32);
    thin.fill(Qt::black);
    thin.setDotsPerMeterX(39370);
    thin.setDotsPerMeterY(1);
    const QByteArray png = Encode(thin, "PNG");
    ASSERT_LT(png.size(), 400);
    EXPECT_TRUE(LoadPictureFromField(png).isNull());

    // The same picture at sane resolutions still loads.
    thin.setDotsPerMeterX(3780);
    thin.setDotsPerMeterY(3780);
    const QImage sane = LoadPictureFromField(Encode(thin, "PNG"));
    EXPECT_EQ(sane.size(), QSize(1, 1500));
}

TEST(PictureBound, APictureWhoseDecodingNeedsTooMuchMemoryIsUnreadable)
{
    // A black 6000 x 6000 RGB picture: a few hundred kilobytes stored, 144 MB
    // once decoded, more than one stored picture may take.
    const quint32 side = 6000;
    QByteArray header = BigEndian(side) + BigEndian(side);
    header += QByteArray("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, no filter, no interlace
    const QByteArray rows(qsizetype(side) * (1 + 3 * side), '\0');
    const QByteArray zlib = qCompress(rows, 1).mid(4); // the stream without Qt's length prefix
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header) + Chunk("IDAT", zlib)
                           + Chunk("IEND", QByteArray());
    EXPECT_TRUE(LoadPictureFromField(png).isNull());
}

TEST(MutatedInput, IniFilesParseWriteAndReadBack)
{
    const QByteArray seeds[] = {
        "; settings\r\n[General]\r\nLanguage=2\r\nMessageOrv=C:\\Orvanta\\MessageOrv.mdb\r\n\r\n[Version]\r\nMajor=4\r\n",
        "[A]\nk=1\nj= 2 \n[B]\r\nx=\"quoted\"\r",
        "\xEF\xBB\xBF[Fran\xC3\xA7" "ais]\nname=Fran\xC3\xA7ois\n",
        "[Ansi]\r\nname=Fran\xE7ois\r\n",
    };
    QRandomGenerator random(1804);
    for (int i = 0; i < 600; ++i) {
        const QByteArray input = Mutate(seeds[i % 4], random);
        SCOPED_TRACE(input.toHex().toStdString());
        IniDocument document = IniDocument::fromBytes(input);
        // Unchanged, a valid UTF-8 file is written back byte for byte.
        if (QString::fromUtf8(input).toUtf8() == input) {
            EXPECT_EQ(document.toBytes(), input);
        }
        for (const QString &section : document.sections()) {
            for (const QString &key : document.keys(section))
                (void)document.value(section, key);
        }
        ASSERT_TRUE(document.setValue(QStringLiteral("Fuzz"), QStringLiteral("Key"), QStringLiteral("value")));
        const IniDocument reread = IniDocument::fromBytes(document.toBytes());
        EXPECT_EQ(reread.value(QStringLiteral("Fuzz"), QStringLiteral("Key")), QStringLiteral("value"));
    }
}

TEST(MutatedInput, PicturesLoadOrAreRefusedWithinTheBound)
{
    QImage withResolution = Pattern(48, 32);
    withResolution.setDotsPerMeterX(3780);
    withResolution.setDotsPerMeterY(3780);
    const QByteArray seeds[] = {
        Encode(withResolution, "PNG"),
        Encode(Pattern(40, 30), "BMP"),
        Encode(Pattern(40, 30), "JPEG"),
        Encode(Pattern(16, 16), "PPM"),
    };
    QRandomGenerator random(2018);
    int loaded = 0;
    for (int i = 0; i < 400; ++i) {
        const QByteArray input = Mutate(seeds[i % 4], random);
        const QImage image = LoadPictureFromField(input);
        if (image.isNull())
            continue;
        ++loaded;
        EXPECT_LE(static_cast<double>(image.width()) * image.height(), 32.0 * 1024 * 1024);
    }
    // Most mutations leave a readable picture: the loader is not refusing everything.
    EXPECT_GT(loaded, 40);
}

// A file that is no database is refused without Qt complaining that the
// refused connection was still in use when it was removed.
TEST(MutatedInput, AFailedOpenLeavesNoConnectionBehind)
{
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
        warnings << text;
    });
    const QString folder = TestScratchFolder(QStringLiteral("refused"));
    QFile text(folder + QStringLiteral("/text.ov3"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(QByteArray(4096, 'x'));
    text.close();
    for (const QString &path : {text.fileName(), folder + QStringLiteral("/none.ov3"), folder}) {
        SCOPED_TRACE(path.toStdString());
        DbConnection db;
        EXPECT_FALSE(db.OpenSqlite(path, DbOpenMode::ReadWrite));
        EXPECT_FALSE(db.LastError().description.isEmpty());
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}
