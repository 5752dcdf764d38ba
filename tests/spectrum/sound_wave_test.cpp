// The WAVE images of time signals, their files, the chunk reader's accept and
// reject rules, and the one-shot and looped output through a fake device.

#include "outputs_fakes.h"
#include "spectrum/modsound.h"
#include "testfolder.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace outputstest;

namespace {

// Lowest byte first, whatever the byte order of the host: 42 becomes 2a 00 00 00. The array must
// already have its four bytes, because the conversion writes straight into its buffer.
QByteArray Le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray Le16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// A negative claimedSize writes the true length of the body; any other value goes into the header
// as given, which lets a test build a chunk that lies about its size. No padding byte is added, so
// a caller with an odd body appends it. The id must have at least four characters.
QByteArray Chunk(const char *id, const QByteArray &body, qint64 claimedSize = -1)
{
    return QByteArray(id, 4) + Le32(quint32(claimedSize < 0 ? body.size() : claimedSize)) + body;
}

// The 16 bytes of a PCM format chunk. The derived fields follow from the arguments: two channels
// of 16 bits give an alignment of 4, and at 11025 frames a second 44100 bytes a second.
QByteArray FormatBody(quint32 rate, quint16 channels = 1, quint16 bits = 16)
{
    const quint16 align = quint16(channels * bits / 8);
    return Le16(1) + Le16(channels) + Le32(rate) + Le32(rate * align) + Le16(align) + Le16(bits);
}

// The form type counts towards the RIFF size because it is part of the body, while the eight
// header bytes do not.
QByteArray Riff(const QByteArray &chunks, const char *form = "WAVE", qint64 claimedSize = -1)
{
    const QByteArray body = QByteArray(form, 4) + chunks;
    return Chunk("RIFF", body, claimedSize);
}

// The file is flushed and closed when "f" goes out of scope, so the returned path can be read at
// once. Opening for writing truncates, and a name used before is replaced.
QString WriteFile(const QString &name, const QByteArray &bytes)
{
    const QString path = TestScratchFolder(QStringLiteral("wav")) + QLatin1Char('/') + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

} // namespace

TEST(SoundWave, ImageOfThreeSamplesEqualsTheHandBuiltFile)
{
    QByteArray bytes;
    BuildWaveHeader(bytes, 2560, 16, 0);
    // The last element is not written: four values go in and three samples come out. 99.0 is far
    // beyond the peak, so it would show if it slipped through.
    AppendWaveSamples({0.5f, -1.0f, 0.25f, 99.0f}, 1.0f, bytes);

    // The RIFF size 42 is 4 for the form, 24 for the format chunk, 8 for the data header and 6 for
    // the samples; with the leading 8 bytes the file has 50.
    QByteArray expected = QByteArray("RIFF") + Le32(42) + QByteArray("WAVEfmt ") + Le32(16) + Le16(1) + Le16(1) +
                          Le32(2560) + Le32(5120) + Le16(2) + Le16(16) + QByteArray("data") + Le32(6);
    // Full scale is 32000: 0.5 gives 16000 (3e80), -1.0 gives -32000 (8300) and 0.25 gives 8000
    // (1f40), each stored low byte first.
    expected += QByteArray::fromHex("803e0083401f");
    EXPECT_EQ(bytes.toHex(), expected.toHex());
    EXPECT_EQ(bytes.size(), 50);
}

TEST(SoundWave, HeaderFieldsFollowBitsAndChannels)
{
    // Mode 0 gives one channel, while 1 and 3 both give two. Alignment is channels times bits / 8,
    // and the byte rate is that times 1000: 8 bits in mode 3 give 2 and 2000.
    const struct
    {
        qint16 bits, mode;
        quint16 channels, align;
        quint32 perSecond;
    } cases[] = {
        {16, 0, 1, 2, 2000}, {8, 0, 1, 1, 1000}, {16, 1, 2, 4, 4000}, {8, 3, 2, 2, 2000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 bits, mode %2").arg(c.bits).arg(c.mode).toStdString());
        QByteArray bytes;
        BuildWaveHeader(bytes, 1000, c.bits, c.mode);
        ASSERT_EQ(bytes.size(), 44);
        // Fixed offsets in the 44-byte header: channels at 22, byte rate at 28, block alignment at
        // 32, bits per sample at 34.
        EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 22), c.channels);
        EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 28), c.perSecond);
        EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 32), c.align);
        EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 34), quint16(c.bits));
        // The RIFF size is still zero after the header alone. AppendWaveSamples has to fill it in,
        // so a header without that call is not a finished file.
        EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 4), 0u);
    }
}

TEST(SoundWave, SamplesRoundHalvesToEvenAndStayWithinThePeak)
{
    // x x 32000 / peak: 2.5 -> 2, 3.5 -> 4, -2.5 -> -2; a sample past the
    // peak is held at 32000; no peak writes silence.
    const struct
    {
        // Holds one value more than "expected", since the last one is dropped; the trailing 0 in
        // the rows is that extra value.
        std::vector<float> samples;
        // A peak of 32000 makes the scale exactly 1, so 2.5 reaches the rounding unchanged. The
        // peak of 0 checks that there is no division by it.
        float peak;
        std::vector<qint16> expected;
    } cases[] = {
        {{2.5f, 3.5f, -2.5f, 0}, 32000.0f, {2, 4, -2}},
        {{2.0f, -3.0f, 0}, 1.0f, {32000, -32000}},
        {{1.0f, -1.0f, 0}, 0.0f, {0, 0}},
        {{}, 1.0f, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.peak);
        QByteArray bytes;
        BuildWaveHeader(bytes, 100, 16, 0);
        AppendWaveSamples(c.samples, c.peak, bytes);
        // Two bytes per expected sample after the header; the empty input must leave just the 44
        // bytes and not count down below zero.
        ASSERT_EQ(bytes.size(), 44 + 2 * qsizetype(c.expected.size()));
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(qFromLittleEndian<qint16>(bytes.constData() + 44 + 2 * i), c.expected[i]) << i;
    }
}

TEST(SoundWave, LongByteClearsTheTopBitOfTheFourthByte)
{
    EXPECT_EQ(LongByte(0x12345678, 0), 0x78);
    EXPECT_EQ(LongByte(0x12345678, 1), 0x56);
    EXPECT_EQ(LongByte(0x12345678, 2), 0x34);
    EXPECT_EQ(LongByte(0x12345678, 3), 0x12);
    // -2 is FFFFFFFE, so byte 0 is FE, and byte 3 would be FF but comes back as 7F. The positive
    // value above cannot show this, as its top bit is already clear.
    EXPECT_EQ(LongByte(-2, 0), 0xFE);
    EXPECT_EQ(LongByte(-2, 3), 0x7F);
}

TEST(SoundWave, WrittenFileLoadsWithItsFrameCount)
{
    QByteArray bytes;
    BuildWaveHeader(bytes, 4096, 16, 0);
    // 1001 values, because the last is dropped and 1000 frames are expected after loading.
    std::vector<float> samples(1001, 0.25f);
    samples[0] = -1.0f;
    AppendWaveSamples(samples, 1.0f, bytes);
    const QString path = TestScratchFolder(QStringLiteral("wav")) + QStringLiteral("/Temp.wav");
    // Longer than the second write on purpose: if the file were not truncated, old bytes would
    // remain at the end and the comparison below would fail.
    ASSERT_EQ(WriteBytesToFile(path, QByteArray("an older, longer file that is replaced whole") + bytes), 0);
    ASSERT_EQ(WriteBytesToFile(path, bytes), 0);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);

    QString why;
    ASSERT_TRUE(LoadWaveFile(path, &why)) << why.toStdString();
    EXPECT_EQ(LoadedFrameCount(), 1000);
    EXPECT_EQ(LoadedWaveFormat().SamplesPerSec, 4096u);
    EXPECT_EQ(LoadedWaveFormat().BlockAlign, 2);
}

TEST(SoundWave, WriteIntoAMissingFolderFailsAndNamesIt)
{
    QString why;
    // Any nonzero result means failure; the code itself is left open, and only the presence of a
    // reason is checked.
    EXPECT_NE(WriteBytesToFile(TestScratchFolder(QStringLiteral("wav")) + QStringLiteral("/no/such/a.wav"),
                               QByteArray(44, '\0'), &why),
              0);
    EXPECT_FALSE(why.isEmpty());
}

TEST(SoundWave, DamagedFilesLoadNothingAndKeepThePreviousSound)
{
    const QByteArray fmt = Chunk("fmt ", FormatBody(8000));
    const QByteArray data = Chunk("data", QByteArray(400, '\x01'));
    // 400 data bytes at two bytes a frame give the 200 frames that must survive the failed loads
    // below.
    const QString good = WriteFile(QStringLiteral("good.wav"), Riff(fmt + data));
    ASSERT_TRUE(LoadWaveFile(good));
    ASSERT_EQ(LoadedFrameCount(), 200);
    // A copy, so that it still holds the old format if a failed load were to change the loaded
    // one.
    const WaveFormat kept = LoadedWaveFormat();

    // Each row breaks one rule of the reader. The truncated row keeps 60 of 444 bytes while its
    // headers still claim the full sizes; a zero alignment must be turned down because the frame
    // count is the data size divided by it.
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"truncated", Riff(fmt + data).left(60)},
        {"data before fmt", Riff(data + fmt)},
        {"form AVI", Riff(fmt + data, "AVI ")},
        {"no fmt", Riff(data)},
        {"no data", Riff(fmt)},
        {"data size past the end", Riff(fmt + Chunk("data", QByteArray(10, '\0'), 1000000))},
        {"riff size past the end", Riff(fmt + data, "WAVE", 100000)},
        {"short fmt", Riff(Chunk("fmt ", FormatBody(8000).left(12)) + data)},
        {"block align 0", Riff(Chunk("fmt ", Le16(1) + Le16(1) + Le32(8000) + Le32(0) + Le16(0) + Le16(16)) + data)},
        {"empty", QByteArray()},
        {"not riff", QByteArray("just some text, not a sound at all")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString why;
        EXPECT_FALSE(LoadWaveFile(WriteFile(QStringLiteral("bad.wav"), c.bytes), &why));
        EXPECT_FALSE(why.isEmpty());
        // A load takes effect only if the whole file is accepted: sound, frame count and format
        // must be unchanged, not just one of them.
        EXPECT_TRUE(SoundLoaded());
        EXPECT_EQ(LoadedFrameCount(), 200);
        EXPECT_TRUE(LoadedWaveFormat() == kept);
    }
    QString why;
    EXPECT_FALSE(LoadWaveFile(TestScratchFolder(QStringLiteral("wav")) + QStringLiteral("/missing.wav"), &why));
    EXPECT_EQ(LoadedFrameCount(), 200);
}

TEST(SoundWave, ChunksAreWalkedPastOthersAndOddPadding)
{
    // A list chunk of odd length (padded) before the format, a fact chunk between.
    const QByteArray list = Chunk("LIST", QByteArray("abc")) + QByteArray(1, '\0');
    const QByteArray bytes =
        Riff(list + Chunk("fmt ", FormatBody(11025, 2)) + Chunk("fact", Le32(5)) + Chunk("data", QByteArray(20, '\x02')));
    ASSERT_TRUE(LoadWaveFile(WriteFile(QStringLiteral("chunks.wav"), bytes)));
    EXPECT_EQ(LoadedWaveFormat().Channels, 2);
    // Two channels of 16 bits take 4 bytes a frame, so the 20 data bytes hold 5 frames.
    EXPECT_EQ(LoadedFrameCount(), 5);
}

TEST(SoundWave, OneShotPlaysTheSelectionsBytesUntilTheDeviceIsDone)
{
    FakeSound sound;
    QByteArray bytes;
    BuildWaveHeader(bytes, 1000, 16, 0);
    // One more than the 500 filled below, to make up for the dropped last value. The rising ramp
    // makes a wrong start of the selection visible in the bytes.
    std::vector<float> samples(501);
    for (size_t i = 0; i < 500; ++i)
        samples[i] = float(i) / 500.0f;
    AppendWaveSamples(samples, 1.0f, bytes);
    ASSERT_TRUE(LoadWaveFile(WriteFile(QStringLiteral("ramp.wav"), bytes)));

    SetWaveSelection(100, 300);
    ASSERT_TRUE(PlayWaveBuffer(-1));
    EXPECT_TRUE(WavePlaying());
    // The selection counts frames and its end is exclusive: 100 to 300 starts 200 bytes into the
    // data and covers 200 frames, or 400 bytes.
    EXPECT_EQ(sound.Played, bytes.mid(44 + 200, 400));
    EXPECT_EQ(sound.Format.SamplesPerSec, 1000u);
    sound.Finish();
    EXPECT_FALSE(WavePlaying());

    // The sound stays loaded after it has finished, so it can be played again without another
    // load. The second stop below finds nothing playing and must do no harm.
    ASSERT_TRUE(PlayWaveBuffer(-1));
    StopWaveOut();
    EXPECT_FALSE(WavePlaying());
    StopWaveOut();
    EXPECT_FALSE(WavePlaying());

    // A device that refuses the sound leaves nothing loaded and nothing playing.
    sound.Refuse = true;
    EXPECT_FALSE(PlayWaveBuffer(-1));
    EXPECT_FALSE(WavePlaying());
    // A refusal also drops the loaded sound, unlike a normal end or a stop.
    EXPECT_FALSE(SoundLoaded());
    EXPECT_FALSE(PlayWaveBuffer(-1));
}

TEST(SoundWave, LoopPlaysTheWholeImageUntilPurged)
{
    FakeSound sound;
    QByteArray bytes;
    BuildWaveHeader(bytes, 800, 16, 0);
    AppendWaveSamples({0.1f, 0.2f, -0.3f, 0}, 0.3f, bytes);
    // The loop takes the image directly, so no file is written or loaded first. The device gets
    // the data after the 44 header bytes, with the format passed separately.
    ASSERT_TRUE(PlaySoundLoop(bytes));
    EXPECT_TRUE(sound.Looping);
    EXPECT_EQ(sound.Looped.Data, bytes.mid(44));
    EXPECT_EQ(sound.Looped.Format.SamplesPerSec, 800u);
    PurgeSound();
    EXPECT_FALSE(sound.Looping);
    // Purging with no loop running must be harmless.
    PurgeSound();
    EXPECT_FALSE(PlaySoundLoop(QByteArray("no sound")));
}
