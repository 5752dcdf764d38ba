#pragma once

#include "simulatedinstrument.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

// The Lumex route collector as the link meets it: the attention "@" answered
// ">", "Q", "I" (its information), the modes "MB"/"MT", the types "TL",
// "TR", "TH", "TG" and the named lists "NR", "NH", "NG" and a route name, the
// directory "D" of the type set last, "E" and a route name (after "TL"), "G"
// and a file name, and route definitions ("P " ... "]" CR, after "TL").
// Commands end with CR. An attention while a file is being sent stops it.
class SimulatedLumex : public SimulatedInstrument
{
public:
    SimulatedLumex();
    ~SimulatedLumex() override;

    // The reply to "I" before its ">" (default: a version without "***", 512
    // kB, a clock and ten transducers).
    void SetInformation(const QByteArray &reply);
    // The directory reply before ">" of a type code ("TL", "TR", ...) or of a
    // named list ("NR ROUTE_1").
    void SetDirectory(const QByteArray &type, const QByteArray &text);
    // A file "G" fetches under a type ("TR", "TH", "TG").
    void AddFile(const QByteArray &type, const QByteArray &name, const QByteArray &bytes);
    // A get sends at most this many bytes of a file, then nothing more (-1: all).
    void SetSendLimit(qint64 bytes);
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

protected:
    void Handle(QByteArray &pending) override;

private:
    QByteArray m_information;
    QMap<QByteArray, QByteArray> m_directories;
    QMap<QByteArray, QMap<QByteArray, QByteArray>> m_files;
    QList<QByteArray> m_definitions;
    QList<QByteArray> m_erased;
    QList<QByteArray> m_commands;
    QByteArray m_type = "TL";
    qint64 m_sendLimit = -1;
    bool m_silent = false;
    DefinitionAnswer m_definitionAnswer = DefinitionAnswer::Accept;
};
