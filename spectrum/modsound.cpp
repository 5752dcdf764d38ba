/*
 * Turns samples into WAVE bytes and WAVE bytes into sound. One path builds a header, fills in
 * samples and sizes, and writes the file; the other parses a file into the single loaded sound,
 * from which the selected frames are cut and handed to the output. Looping parses its own image
 * and leaves the loaded sound alone. A selection is kept as frames and becomes byte offsets only
 * when playing starts, so it can be set before or after loading.
 */
#include "spectrum/modsound.h"
#include "common/messages.h"

#include "common/atomicfile.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// WAVE files of time signals stay far below this; a larger file is no sound of ours.
constexpr qint64 kLargestWaveFile = qint64(1) << 30;

// Loaded decides whether the rest counts: releasing the sound empties Data but leaves Format and
// Frames at their last values.
struct LoadedSound
{
    bool Loaded = false;
    WaveFormat Format;
    QByteArray Data;
    qint32 Frames = 0;
};

LoadedSound &Sound()
{
    static LoadedSound sound;
    return sound;
}

qint32 g_selectionStart = 0;
qint32 g_selectionEnd = 0;
std::atomic<bool> g_playing{false};
SoundOutput *g_output = nullptr;

// Overwrites four bytes in place, lowest first, so the array must already reach at + 3. LongByte
// drops the top bit, so the value must not be negative.
void Put32(QByteArray &bytes, int at, qint32 value)
{
    for (int n = 0; n < 4; ++n)
        bytes[at + n] = char(LongByte(value, n));
}

// Negative samples come out as two's complement, since only the two low bytes are taken: -2 is
// stored as FE FF.
void Put16(QByteArray &bytes, int at, qint32 value)
{
    bytes[at] = char(LongByte(value, 0));
    bytes[at + 1] = char(LongByte(value, 1));
}

void PutId(QByteArray &bytes, int at, const char *id)
{
    for (int n = 0; n < 4; ++n)
        bytes[at + n] = id[n];
}

// Returns false so that a caller can set the reason and leave in one statement; a null reason
// drops the text.
bool Fail(QString *reason, const QString &text)
{
    if (reason)
        *reason = text;
    return false;
}

// A loop over an in-memory buffer: reads wrap round to the start.
class LoopDevice final : public QIODevice
{
public:
    explicit LoopDevice(QByteArray data) : m_data(std::move(data)) {}
    bool isSequential() const override { return true; }
    // A constant large amount, whatever has been read, so the reader never sees an end to the
    // loop.
    qint64 bytesAvailable() const override { return m_data.isEmpty() ? 0 : (qint64(1) << 30); }

protected:
    // Fills the whole request, wrapping as often as needed: with 10 bytes, position 8 and a
    // request of 5, it copies 2, then 3 from the start, and stops at position 3. The empty check
    // comes first because the loop could make no progress on no data and the remainder would
    // divide by zero.
    qint64 readData(char *out, qint64 max) override
    {
        if (m_data.isEmpty())
            return 0;
        qint64 done = 0;
        while (done < max) {
            const qint64 n = std::min<qint64>(max - done, m_data.size() - m_pos);
            std::memcpy(out + done, m_data.constData() + m_pos, size_t(n));
            done += n;
            m_pos = (m_pos + n) % m_data.size();
        }
        return done;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_pos = 0;
};

QAudioFormat ToAudioFormat(const WaveFormat &f)
{
    QAudioFormat format;
    format.setSampleRate(int(f.SamplesPerSec));
    format.setChannelCount(f.Channels);
    // WAVE stores 8-bit samples unsigned and 16-bit ones signed; StartSink lets no other width get
    // here.
    format.setSampleFormat(f.BitsPerSample == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
    return format;
}

// A sink on the default output device playing `source` in `format`; null
// when there is no device or it cannot play the format.
std::unique_ptr<QAudioSink> StartSink(const WaveFormat &format, QIODevice *source)
{
    if (format.FormatTag != 1 || (format.BitsPerSample != 8 && format.BitsPerSample != 16))
        return nullptr;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    const QAudioFormat audio = ToAudioFormat(format);
    if (device.isNull() || !device.isFormatSupported(audio))
        return nullptr;
    auto sink = std::make_unique<QAudioSink>(device, audio);
    sink->start(source);
    // A failed start shows only in the error state, so it is asked for at once; returning null
    // then destroys the sink.
    if (sink->error() != QAudio::NoError)
        return nullptr;
    return sink;
}

// The program's output: Qt Multimedia's sink on the default output device.
class QtSoundOutput final : public SoundOutput
{
public:
    bool PlayOnce(const WaveFormat &format, const QByteArray &pcm, std::function<void()> done) override
    {
        // The old sink and buffer must go before m_onceData is replaced, because the buffer reads
        // directly from that member.
        StopOnce();
        m_onceData = pcm;
        m_onceBuffer = std::make_unique<QBuffer>(&m_onceData);
        m_onceBuffer->open(QIODevice::ReadOnly);
        m_once = StartSink(format, m_onceBuffer.get());
        if (!m_once)
            return false;
        // Idle means the data has run out, Stopped that the sink was halted. Both can be reported
        // for one sound, so `done` must bear being called more than once.
        QObject::connect(m_once.get(), &QAudioSink::stateChanged, m_once.get(), [done](QAudio::State state) {
            if (state == QAudio::IdleState || state == QAudio::StoppedState)
                done();
        });
        return true;
    }
    void StopOnce() override
    {
        if (m_once) {
            // The sink is stopped and destroyed before its buffer, from which it may still be
            // reading; StopLoop keeps the same order.
            m_once->stop();
            m_once.reset();
        }
        m_onceBuffer.reset();
    }
    bool PlayLoop(const WaveImage &image) override
    {
        StopLoop();
        // The device holds its own QByteArray, so the caller's image may go away while the loop
        // plays.
        m_loopDevice = std::make_unique<LoopDevice>(image.Data);
        m_loopDevice->open(QIODevice::ReadOnly);
        m_loop = StartSink(image.Format, m_loopDevice.get());
        return m_loop != nullptr;
    }
    void StopLoop() override
    {
        if (m_loop) {
            m_loop->stop();
            m_loop.reset();
        }
        m_loopDevice.reset();
    }

private:
    // Members are destroyed in reverse order, so each sink goes before its source and the buffer
    // before its bytes. Keep this order when adding members.
    QByteArray m_onceData;
    std::unique_ptr<QBuffer> m_onceBuffer;
    std::unique_ptr<QAudioSink> m_once;
    std::unique_ptr<LoopDevice> m_loopDevice;
    std::unique_ptr<QAudioSink> m_loop;
};

} // namespace

// Only redirects later calls; whatever the previous output is playing is not stopped.
void SetSoundOutput(SoundOutput *output)
{
    g_output = output;
}

SoundOutput &TheSoundOutput()
{
    if (g_output)
        return *g_output;
    static QtSoundOutput output;
    return output;
}

quint8 LongByte(qint32 value, int n)
{
    // Shifting an unsigned copy keeps the sign from spreading. For 44100 (AC44 hex) the bytes 0 to
    // 3 are 44, AC, 0 and 0.
    const quint32 v = quint32(value);
    switch (n) {
    case 0:
        return quint8(v & 0xFF);
    case 1:
        return quint8((v >> 8) & 0xFF);
    case 2:
        return quint8((v >> 16) & 0xFF);
    case 3:
        return quint8((v >> 24) & 0x7F);
    default:
        return 0;
    }
}

void BuildWaveHeader(QByteArray &bytes, qint32 samplesPerSecond, qint16 bitsPerSample, qint16 channelMode)
{
    bytes = QByteArray(44, '\0');
    PutId(bytes, 0, "RIFF");
    PutId(bytes, 8, "WAVE");
    PutId(bytes, 12, "fmt ");
    // The format chunk has 16 bytes of data here, without the extra-size field, and tag 1 is PCM.
    Put32(bytes, 16, 16);
    Put16(bytes, 20, 1);
    const qint32 channels = channelMode == 0 ? 1 : 2;
    Put16(bytes, 22, channels);
    Put32(bytes, 24, samplesPerSecond);
    const qint32 bytesPerSample = bitsPerSample == 8 ? 1 : 2;
    Put16(bytes, 34, bitsPerSample);
    // Bytes per second and bytes per frame follow from the other fields: 44100 Hz, 16 bits and
    // mono give 88200 and 2, stereo 176400 and 4.
    Put32(bytes, 28, channels * samplesPerSecond * bytesPerSample);
    Put16(bytes, 32, channels * bytesPerSample);
    PutId(bytes, 36, "data");
}

void AppendWaveSamples(const std::vector<float> &samples, float peak, QByteArray &bytes)
{
    const qint32 n = samples.empty() ? 0 : qint32(samples.size() - 1);
    if (bytes.size() < 44)
        bytes.resize(44, '\0');
    // Samples are written from byte 44, so a second call replaces the earlier ones. Five elements
    // give n = 4, an array of 52 bytes, a data size of 8 and a RIFF size of 44, which is the total
    // less the first 8 bytes.
    bytes.resize(44 + 2 * qsizetype(n));
    Put32(bytes, 40, 2 * n);
    Put32(bytes, 4, 2 * n + 36);
    const bool scaled = std::isfinite(peak) && peak > 0;
    for (qint32 i = 0; i < n; ++i) {
        double v = 0;
        // A non-finite sample becomes silence, because NaN would pass through the clamp and has no
        // integer value. With peak 2, a sample of 0.5 gives 8000.
        if (scaled && std::isfinite(samples[size_t(i)]))
            v = std::nearbyint(double(samples[size_t(i)]) * 32000.0 / double(peak));
        const qint32 s = qint32(std::clamp(v, -32000.0, 32000.0));
        Put16(bytes, 44 + 2 * i, s);
    }
}

qint32 WriteBytesToFile(const QString &path, const QByteArray &bytes, QString *reason)
{
    QString why;
    if (WriteFileWhole(path, bytes, FileUnderConstruction::Existing::Replace, &why, FileUnderConstruction::Access::User))
        return 0;
    Fail(reason, why.isEmpty() ? GetMessageText(QStringLiteral("The file %1 could not be written."), 14071).arg(path) : why);
    return 75; // path or file access error
}

bool ParseWaveImage(const QByteArray &bytes, WaveImage &image, QString *reason)
{
    const auto id = [&bytes](qint64 at) { return bytes.mid(at, 4); };
    // Reads four bytes unchecked; both loops first make sure that a whole 8-byte chunk header is
    // there. Widening the unsigned size to 64 bits keeps huge sizes positive, so the bounds tests
    // catch them.
    const auto size32 = [&bytes](qint64 at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
    // The RIFF chunks at the top of the file: the first of form "WAVE".
    qint64 at = 0;
    qint64 riffStart = -1, riffEnd = 0;
    while (at + 8 <= bytes.size()) {
        const qint64 size = size32(at + 4);
        if (at + 8 + size > bytes.size())
            return Fail(reason, GetMessageText(QStringLiteral("A chunk of the sound file reaches past its end."), 14744));
        // The size must cover the four-byte form word before it is compared; the inner chunks
        // begin right after it, at offset 12.
        if (id(at) == "RIFF" && size >= 4 && id(at + 8) == "WAVE") {
            riffStart = at + 12;
            riffEnd = at + 8 + size;
            break;
        }
        // Chunks are padded to an even length that their size does not count: size 5 advances by 8
        // + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    if (riffStart < 0)
        return Fail(reason, GetMessageText(QStringLiteral("The file is no WAVE sound file."), 14745));
    // Inside it the format chunk, then the data chunk after it.
    WaveImage parsed;
    bool haveFormat = false;
    at = riffStart;
    while (at + 8 <= riffEnd) {
        const qint64 size = size32(at + 4);
        const qint64 body = at + 8;
        if (body + size > riffEnd)
            return Fail(reason, GetMessageText(QStringLiteral("A chunk of the sound file reaches past its end."), 14744));
        const QByteArray chunk = id(at);
        // Only the first format chunk counts. Later ones, unknown chunks and a data chunk that
        // comes before the format are stepped over.
        if (!haveFormat && chunk == "fmt ") {
            if (size < 16)
                return Fail(reason, GetMessageText(QStringLiteral("The format of the sound file is incomplete."), 14746));
            const char *f = bytes.constData() + body;
            WaveFormat &w = parsed.Format;
            w.FormatTag = qFromLittleEndian<quint16>(f);
            w.Channels = qFromLittleEndian<quint16>(f + 2);
            w.SamplesPerSec = qFromLittleEndian<quint32>(f + 4);
            w.AvgBytesPerSec = qFromLittleEndian<quint32>(f + 8);
            w.BlockAlign = qFromLittleEndian<quint16>(f + 12);
            w.BitsPerSample = qFromLittleEndian<quint16>(f + 14);
            w.ExtraSize = size >= 18 ? qFromLittleEndian<quint16>(f + 16) : 0;
            // LoadWaveFile divides by this value to count frames.
            if (w.BlockAlign == 0)
                return Fail(reason, GetMessageText(QStringLiteral("The sound file gives no block size."), 14747));
            haveFormat = true;
        } else if (haveFormat && chunk == "data") {
            parsed.Data = bytes.mid(body, size);
            // The caller's image is assigned only here, so a refused image leaves it as it was.
            image = std::move(parsed);
            return true;
        }
        at = body + size + (size & 1);
    }
    return Fail(reason, haveFormat ? GetMessageText(QStringLiteral("The sound file holds no sound after its format."), 14748)
                                   : GetMessageText(QStringLiteral("The sound file has no format."), 14749));
}

bool LoadWaveFile(const QString &path, QString *reason)
{
    LoadedSound &sound = Sound();
    if (path.isEmpty()) {
        sound.Data.clear();
        sound.Loaded = false;
        return true;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(reason, GetMessageText(QStringLiteral("The sound file %1 cannot be opened: %2"), 14750).arg(path, file.errorString()));
    // Checked before reading, so an oversized file is not pulled into memory; the limit also keeps
    // the frame count within 32 bits.
    if (file.size() > kLargestWaveFile)
        return Fail(reason, GetMessageText(QStringLiteral("The file %1 is too large for a sound file."), 14751).arg(path));
    const QByteArray bytes = file.readAll();
    file.close();
    WaveImage image;
    if (!ParseWaveImage(bytes, image, reason))
        return false;
    sound.Format = image.Format;
    sound.Data = std::move(image.Data);
    // A partial last frame may be rounded up: 7 bytes at 2 a frame give 4 frames, while 5 bytes
    // give 2. PlayWaveBuffer therefore limits its offsets to the data size.
    sound.Frames = qint32(std::nearbyint(double(sound.Data.size()) / double(sound.Format.BlockAlign)));
    sound.Loaded = true;
    return true;
}

bool SoundLoaded()
{
    return Sound().Loaded;
}

WaveFormat LoadedWaveFormat()
{
    // Not guarded by Loaded: after a release this is still the last sound's format.
    return Sound().Format;
}

qint32 LoadedFrameCount()
{
    return Sound().Loaded ? Sound().Frames : 0;
}

void SetWaveSelection(qint32 startFrame, qint32 endFrame)
{
    // Stored unchecked; PlayWaveBuffer clamps the range to the sound loaded at that time.
    g_selectionStart = startFrame;
    g_selectionEnd = endFrame;
}

qint32 WaveSelectionStart()
{
    return g_selectionStart;
}

qint32 WaveSelectionEnd()
{
    return g_selectionEnd;
}

bool WavePlaying()
{
    return g_playing.load();
}

void SetWavePlaying(bool playing)
{
    g_playing.store(playing);
}

bool PlayWaveBuffer(qint16 device)
{
    Q_UNUSED(device);
    LoadedSound &sound = Sound();
    if (!sound.Loaded)
        return false;
    const qint64 align = sound.Format.BlockAlign;
    const qint64 start = std::clamp<qint64>(qint64(g_selectionStart) * align, 0, sound.Data.size());
    // With 100 bytes at 2 a frame, frames 10 to 60 become bytes 20 to 100. Using start as the
    // lower bound turns a reversed selection into an empty one; a negative length could make mid
    // take all the rest.
    const qint64 end = std::clamp<qint64>(qint64(g_selectionEnd) * align, start, sound.Data.size());
    g_playing.store(true);
    if (!TheSoundOutput().PlayOnce(sound.Format, sound.Data.mid(start, end - start),
                                   [] { g_playing.store(false); })) {
        // A refused sound brings no end notification, so the flag is cleared here. The data is
        // released too, and a new attempt needs LoadWaveFile first.
        g_playing.store(false);
        sound.Data.clear();
        sound.Loaded = false;
        return false;
    }
    return true;
}

void StopWaveOut()
{
    TheSoundOutput().StopOnce();
    // Cleared here as well, since an output with nothing to stop need not send a notification.
    g_playing.store(false);
}

bool PlaySoundLoop(const QByteArray &bytes)
{
    WaveImage image;
    // Parsing comes first, so bytes that are no WAVE image leave a loop already running untouched.
    if (!ParseWaveImage(bytes, image))
        return false;
    return TheSoundOutput().PlayLoop(image);
}

void PurgeSound()
{
    TheSoundOutput().StopLoop();
}
