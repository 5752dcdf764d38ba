#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <vector>

// modSound: time signals as sound. Builds the image of a RIFF WAVE file (PCM,
// 16-bit, one channel) from float samples, writes it, reads a WAVE file back
// as the one loaded sound, plays a selection of it once and loops a whole
// image. The player window (frmPlayWave) is its only user.
//
// The sound device is reached through SoundOutput, which tests replace; the
// program's own output is a QAudioSink. The module holds one loaded sound, one
// selection and the playing flag for the whole program, all on the
// user-interface thread except the flag, which the output's end notification
// clears.

// The format record of a loaded sound (the 18 bytes at the start of the
// "fmt " chunk's data; a 16-byte chunk leaves ExtraSize 0).
struct WaveFormat
{
    quint16 FormatTag = 0;
    quint16 Channels = 0;
    quint32 SamplesPerSec = 0;
    quint32 AvgBytesPerSec = 0;
    quint16 BlockAlign = 0;
    quint16 BitsPerSample = 0;
    quint16 ExtraSize = 0;

    bool operator==(const WaveFormat &) const = default;
};

// A parsed WAVE image: the format and the data chunk's bytes.
struct WaveImage
{
    WaveFormat Format;
    QByteArray Data;
};

// The sound device. PlayOnce plays `pcm` once in `format`, asynchronously, and
// calls `done` when the buffer has been played or stopped (on any thread);
// false when the device cannot take it (then `done` is never called). PlayLoop
// loops a whole WAVE image until StopLoop; false when it cannot be started.
class SoundOutput
{
public:
    virtual ~SoundOutput() = default;
    virtual bool PlayOnce(const WaveFormat &format, const QByteArray &pcm, std::function<void()> done) = 0;
    virtual void StopOnce() = 0;
    virtual bool PlayLoop(const WaveImage &image) = 0;
    virtual void StopLoop() = 0;
};

// The output in use; tests install their own (null restores the program's).
// The module does not take ownership.
void SetSoundOutput(SoundOutput *output);
SoundOutput &TheSoundOutput();

// Byte n (0..3) of `value`, lowest first; byte 3 with its top bit cleared.
quint8 LongByte(qint32 value, int n);

// Makes `bytes` the 44-byte header of a WAVE file: 16 or 8 bits a sample,
// channel mode 0 mono, 1 to 3 stereo; the RIFF and data sizes stay 0 until
// AppendWaveSamples.
void BuildWaveHeader(QByteArray &bytes, qint32 samplesPerSecond, qint16 bitsPerSample, qint16 channelMode);

// Appends samples 0 .. N-1 of `samples` (N = its highest index; the last
// element is not a sample) to the header in `bytes` as 16-bit mono values
// round(x x 32000 / peak) (halves to even) and writes both sizes. A peak that
// is not above 0 writes silence; a sample beyond the peak is held at +-32000.
void AppendWaveSamples(const std::vector<float> &samples, float peak, QByteArray &bytes);

// Writes `bytes` as the file `path`: a new file is filled and synced under a
// temporary name beside it, then renamed over the old one. 0 when written,
// otherwise a non-zero error number (`reason` says why); the old file stays.
qint32 WriteBytesToFile(const QString &path, const QByteArray &bytes, QString *reason = nullptr);

// Reads a WAVE image: a "RIFF" chunk of form "WAVE", in it a "fmt " chunk of at
// least 16 bytes with a block align above 0, then, after it, a "data" chunk.
// Chunk sizes past the end of the image (or of the RIFF chunk) are refused.
// False with `reason` when the bytes are no such image.
bool ParseWaveImage(const QByteArray &bytes, WaveImage &image, QString *reason = nullptr);

// Loads the WAVE file at `path` as the loaded sound, all or nothing: on any
// failure the previous sound (format, data, frame count) stays loaded and
// `reason` says why. An empty path releases the loaded data.
bool LoadWaveFile(const QString &path, QString *reason = nullptr);

// The loaded sound: whether there is one, its format and frame count (data
// size / block align, halves to even).
bool SoundLoaded();
WaveFormat LoadedWaveFormat();
qint32 LoadedFrameCount();

// The selection PlayWaveBuffer plays: frames start .. end - 1.
void SetWaveSelection(qint32 startFrame, qint32 endFrame);
qint32 WaveSelectionStart();
qint32 WaveSelectionEnd();

// The playing flag of the one-shot output.
bool WavePlaying();
void SetWavePlaying(bool playing);

// Plays the selection of the loaded sound once (`device` -1: the default
// output). Nothing loaded: nothing happens and the flag stays clear. The
// device refusing the sound releases the loaded data. True when playing.
bool PlayWaveBuffer(qint16 device = -1);

// Stops the one-shot output; harmless when nothing plays.
void StopWaveOut();

// Loops the whole image `bytes` until PurgeSound. False when the image is no
// WAVE image or the device refuses it.
bool PlaySoundLoop(const QByteArray &bytes);

// Stops the looped sound; harmless when nothing loops.
void PurgeSound();
