#pragma once

#include "simulatedinstrument.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

// The Lumex route collector as the link meets it: the attention "@" answered
// ">", "Q", "I" (its information), "V" (only when given a version reply: a
// balancer on the port; otherwise "?>"), the modes "MB"/"MT", the types "TL",
// "TR", "TH", "TG" and the named lists "NR", "NH", "NG" and a route name,
// "NR " alone (the spectra of every route, as "TR" lists them), the directory
// "D" of the type set last, "E" and a route name (after "TL"), "G" and a file
// name, and route definitions ("P " ... "]" CR, after "TL"). Commands end
// with CR; anything else is answered "?>". An attention while a file is being
// sent stops it.
class SimulatedLumex : public SimulatedInstrument
{
public:
    SimulatedLumex();
    ~SimulatedLumex() override;

    // The reply to "I" before its ">" (default: a version without "***", 512
    // kB, a clock and ten transducers).
    void SetInformation(const QByteArray &reply);
    // The reply to "V" before its ">" (empty, the default: "V" is answered
    // "?>" as an unknown command).
    void SetVersion(const QByteArray &reply);
    // The directory reply before ">" of a type code ("TL", "TR", ...) or of a
    // named list ("NR ROUTE_1"; "NR " lists what "TR" does unless set).
    void SetDirectory(const QByteArray &type, const QByteArray &text);
    // A file "G" fetches under a type ("TR", "TH", "TG").
    void AddFile(const QByteArray &type, const QByteArray &name, const QByteArray &bytes);
    // A get sends at most this many bytes of a file, then nothing more (-1: all).
    void SetSendLimit(qint64 bytes);
    // A directory reply breaks off after this many bytes, without its ">"
    // (-1: whole).
    void SetDirectoryLimit(qint64 bytes);
    void SetSilent(bool silent);

    enum class DefinitionAnswer
    {
        Accept, // ">"
        Refuse, // "?>"
        Silent, // nothing
    };
    void SetDefinitionAnswer(DefinitionAnswer answer);
    // The route definitions received, each without its closing CR.
    QList<QByteArray> Definitions() const;
    // The routes erased ("E" commands), by name.
    QList<QByteArray> Erased() const;
    // The commands received, in order ("@" for a run of attention characters;
    // others without their CR; definitions as "P").
    QList<QByteArray> Commands() const;

    // The information reply of a collector: version, free kB, clock
    // ("dd/MM/yyyy HH:mm:ss") and ten transducer lines.
    static QByteArray InformationReply(const QByteArray &version, int freeKb, const QByteArray &clock,
                                       const QList<QByteArray> &transducers);
    // The information reply of a collector that lists by route name ("***" in
    // its version).
    static QByteArray NamingInformation();
    // The default information reply, with a clock that agrees with the
    // computer's.
    static QByteArray InformationOfNow();

    // ---- builders of the collector's files (little-endian)
    // A spectrum file: date YYYYMMDD, time HHMMSS, unit, Fmax, speed, the
    // block's line count, BC, inspection codes (at most 40 characters) and
    // `lines` values (none: a codes-only file of 100 bytes).
    static QByteArray SpectrumFile(qint32 date, qint32 time, qint32 unit, float fmax, float speed, qint32 blockLines,
                                   float bc, const QByteArray &codes, const QList<float> &lines);
    // A time-signal file: speed, unit, BC and sample(i) for 16,384 samples.
    static QByteArray TimeSignalFile(float speed, qint32 unit, float bc, float (*sample)(int));
    // An envelope file: speed, unit, detection and 1,024 lines.
    static QByteArray EnvelopeFile(float speed, qint16 unit, qint16 detection, const QList<float> &lines);

protected:
    void Handle(QByteArray &pending) override;

private:
    QByteArray m_information;
    QByteArray m_version;
    QMap<QByteArray, QByteArray> m_directories;
    QMap<QByteArray, QMap<QByteArray, QByteArray>> m_files;
    QList<QByteArray> m_definitions;
    QList<QByteArray> m_erased;
    QList<QByteArray> m_commands;
    QByteArray m_type = "TL";
    qint64 m_sendLimit = -1;
    qint64 m_directoryLimit = -1;
    bool m_silent = false;
    DefinitionAnswer m_definitionAnswer = DefinitionAnswer::Accept;
};
