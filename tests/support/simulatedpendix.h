#pragma once

#include "simulatedinstrument.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The Pendix balancer as the link meets it: the attention "@" answered ">",
// "Q", "V", the modes "MB"/"MT", the types "TF", "TT", "TE", "TU", "TB", the
// directory "D" of the type set last, the get "G" name (NUL or CR) and erase
// "E" name NUL commands. Its files are built from the balancer's layouts by
// the builders below. An attention while a file is being sent stops it.
class SimulatedPendix : public SimulatedInstrument
{
public:
    SimulatedPendix();
    ~SimulatedPendix() override;

    // Type letters: 'F' spectra, 'T' time signals, 'E' envelopes, 'U'
    // coast-downs, 'B' balancing reports (the text of the report).
    void AddFile(char type, const QString &line, const QByteArray &bytes);
    // The directory lines of a type, in order.
    QStringList Lines(char type) const;
    // The directory reply of a type as sent before ">" (default: each line and CR LF).
    void SetDirectoryText(char type, const QByteArray &text);

    void SetSilent(bool silent);              // answers nothing
    // The reply to "V" (default "1.02.03\r\n"), then ">" unless `prompt` is
    // false (the prompt then comes with the next attention's answer).
    void SetVersion(const QByteArray &reply, bool prompt = true);
    void SetEraseAnswered(bool answered);     // an erase gets its ">"
    // A get sends at most this many bytes of a file, then nothing more (-1:
    // all); of the files of `type` only, or of every type (0).
    void SetSendLimit(qint64 bytes, char type = 0);

    // The commands received, in order ("@" for a run of attention characters;
    // others without their CR or NUL end).
    QList<QByteArray> Commands() const;
    // The get and erase commands received (those starting "G" or "E").
    QList<QByteArray> FileCommands() const;

    // ---- builders of the balancer's files (little-endian)
    // A spectrum file: one channel (6,400 lines; 1,600 with linesSetting 1600)
    // or two (3,200 + 3,200; 800 + 800). value(channel 0/1, line).
    static QByteArray SpectrumFile(int channels, qint32 linesSetting, qint32 maxFreq, qint32 unit1, qint32 unit2,
                                   float bc1, float bc2, float speed,
                                   const std::function<float(int channel, int line)> &value);
    // A time-signal file of 65,584 bytes: sample(i) for i in 0..16383.
    static QByteArray TimeSignalFile(float speed, qint32 unit1, qint32 unit2, float bc1, float bc2,
                                     const std::function<float(int sample)> &sample);
    // An envelope file: 1,024 lines after the 48-byte header.
    static QByteArray EnvelopeFile(int channels, qint32 unit, float speed, const std::vector<float> &lines);
    // A coast-down file: points of (speed, amplitude, phase) for one channel
    // or (speed, amplitude 1, phase 1, amplitude 2, phase 2) for two.
    static QByteArray CoastDownFile(int channels, qint32 unit1, qint32 unit2,
                                    const std::vector<std::vector<float>> &points);
    // Sets the WordCount of a built file (a wrong one for bad-input cases).
    static void SetWordCount(QByteArray &file, qint32 wordCount);

protected:
    void Handle(QByteArray &pending) override;

private:
    struct File
    {
        QString Line;
        QByteArray Bytes;
    };
    QMap<char, QList<File>> m_files;
    QMap<char, QByteArray> m_directoryText;
    QList<QByteArray> m_commands;
    char m_type = 'F';
    bool m_silent = false;
    bool m_eraseAnswered = true;
    qint64 m_sendLimit = -1;
    char m_sendLimitType = 0;
    QByteArray m_version = "1.02.03\r\n";
    bool m_versionPrompt = true;
};
