#pragma once

// Stand-ins for what the spectrum window's outputs reach outside the program:
// the sound device, the desktop's opener, the file dialogs, and the programs
// that read the files back (pdftotext, unzip, sqlite3).

#include "common/capabilities.h"
#include "common/desktopopener.h"
#include "common/ui/GCommonDialog.h"
#include "windowfakes.h"
#include "spectrum/modsound.h"

#include <QProcess>
#include <QStringList>

#include <functional>

namespace outputstest {

// A sound device that plays nothing and keeps what it was given; `done` is
// called by Finish() (the end of the buffer) or by StopOnce.
class FakeSound : public SoundOutput
{
public:
    FakeSound() { SetSoundOutput(this); }
    ~FakeSound() override { SetSoundOutput(nullptr); }
    bool PlayOnce(const WaveFormat &format, const QByteArray &pcm, std::function<void()> done) override
    {
        if (Refuse)
            return false;
        Format = format;
        Played = pcm;
        m_done = std::move(done);
        return true;
    }
    void StopOnce() override { Finish(); }
    bool PlayLoop(const WaveImage &image) override
    {
        if (Refuse)
            return false;
        Looped = image;
        Looping = true;
        return true;
    }
    void StopLoop() override { Looping = false; }
    void Finish()
    {
        if (m_done) {
            auto done = std::move(m_done);
            m_done = nullptr;
            done();
        }
    }

    bool Refuse = false;
    WaveFormat Format;
    QByteArray Played;
    WaveImage Looped;
    bool Looping = false;

private:
    std::function<void()> m_done;
};

// The desktop's opener: keeps the files it was asked to open.
class FakeOpener : public DesktopOpener
{
public:
    FakeOpener() { ProvideService<DesktopOpener>(this); }
    ~FakeOpener() override { WithdrawService<DesktopOpener>(this); }
    bool OpenFile(const QString &path) override
    {
        Opened << path;
        return true;
    }
    QStringList Opened;
};

using ::FakeDialogs;

// Runs `program` with `arguments`; its standard output, or empty when it failed.
inline QByteArray RunTool(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QByteArray();
    return p.readAllStandardOutput();
}

} // namespace outputstest
