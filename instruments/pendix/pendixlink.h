#pragma once

#include "instruments/pendix/pendixformats.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>

class InstrumentSerialLink;

// The time limits of the protocol's short commands, and whether they end by
// clearing StopRequested. The balancer's are the defaults; the route
// collector passes its own (see instruments/lumex/lumexlink.h).
struct PendixLinkLimits
{
    double ModeSeconds = 2.0;       // "MB"/"MT"
    double TypeSeconds = 2.0;       // the file types
    double DirectorySeconds = 10.0; // "D"
    // The balancer's commands clear StopRequested at their end; a caller that
    // keeps the stop for a whole run (ESC ends an unload) sets this false.
    bool ClearsStop = true;
    // 0: the version text is read as the balancer's (see GetPXVersion).
    // Otherwise it is this many characters from the one before the first dot
    // as they came, the prompt among them when the reply ends sooner; taken
    // once they are in without awaiting the prompt.
    int VersionLength = 0;
};

// The command protocol of the Pendix balancer over an InstrumentSerialLink:
// short ASCII commands, each answered by the instrument and ended with the
// prompt ">". Results are true on success. Every wait lets the window run and
// ends early on the link's StopRequested where the operation polls it.
//
// Commands: attention "@" (answered ">"), quit "Q" CR ("Q>"), version "V" CR
// (a text with two dots), mode "MB"/"MT" CR ("B>"/"T>"), file type "TF",
// "TT", "TE", "TU", "TB" CR (second letter and ">"), directory "D" CR (lines
// before ">"), get "G" name NUL (headers, spectra, coast-downs, balancing
// reports) or "G" name CR (time signals, envelopes), erase "E" name NUL (">").
// A file name is the file's directory line as listed.
//
// Time limits follow the configured speed: a file of n bytes may take
// SerialTransferLimit(n, baud, the balancer's own minimum) seconds.
class PendixLink
{
public:
    explicit PendixLink(InstrumentSerialLink &port, const PendixLinkLimits &limits = {});

    InstrumentSerialLink &Port() { return m_port; }

    // Progress of file operations, 0..1 (the window's progress bar).
    std::function<void(float fraction)> Progress;
    // Elapsed seconds of a spectrum, coast-down or balancing fetch: shown
    // while it runs, hidden at its end (the window's seconds label).
    std::function<void(bool shown, double seconds)> Elapsed;

    // Why the last fetch or erase failed, naming the file; empty after success.
    QString FailureText() const { return m_failure; }

    // `noMaimute` attention characters every 0.1 s until ">" arrives (4 s),
    // or a stop. StopRequested is left as it is.
    bool PXAttn(quint8 noMaimute);
    // "Q" CR, awaiting "Q>" for 2 s.
    bool PXQuit();
    // "V" CR; true when the reply held two dots within 4 s, the wait ending
    // as soon as both are in. The version text, trimmed: from the character
    // before the first dot, as many characters as the reply's first ">"
    // stands from its start ("1.02.03>" gives "1.02.03"); left unchanged
    // when no ">" had come by then or the reply begins with the dot; empty
    // without two dots. (VersionLength: see PendixLinkLimits.) Clears
    // StopRequested when the limits say so.
    bool GetPXVersion(QString &sVer);
    // "MB"/"MT" and the file types, acknowledged by the code's second letter
    // and ">" (the limits' mode and type seconds). Clear StopRequested.
    bool SetPXMode(const QString &bPXMod);
    bool SetPXType(const QString &bPXType);
    // The directory of the type set last: the reply before the first ">"
    // (the limits' directory seconds), or empty. Clears StopRequested.
    bool GetPXDirectory(QString &sPXLista);

    // The first bytes of a file (at least 50 for spectra and envelopes, 40 for
    // coast-downs) within 2 s; then the instrument is brought back to its
    // prompt. `sPXInfoData` is set only on success. Clear StopRequested.
    bool GetPXFileInfoSB(const QString &sNumePXFile, QByteArray &sPXInfoData);
    bool GetPXFileInfoEN(const QString &sNumePXFile, QByteArray &sPXInfoData);
    bool GetPXFileInfoCD(const QString &sNumePXFile, QByteArray &sPXInfoData);

    // A whole spectrum or coast-down file of `fileLength` bytes (exactly that
    // many are handed back). A stop or a passed limit fails: a file cut short
    // is never handed back. A file of more than 32,000 bytes, more than the
    // link receives in one piece, fails at once. Clear StopRequested.
    bool GetPXFileSB(const QString &sNumePXFile, QByteArray &sPXData, qint64 fileLength);
    bool GetPXFileCD(const QString &sNumePXFile, QByteArray &sPXData, qint64 fileLength);
    // The time-signal file of a spectrum, `DataSize` bytes, read as they
    // arrive (bytes beyond it are dropped); DataSize x 16 / 57,600 + 1.5 s at
    // least. A stop fails; StopRequested is left as it is.
    bool GetPXFileTT(const QString &sNumePXFile, QByteArray &sPXData, qint32 DataSize);
    // An envelope file of `fileLength` bytes, with its speed, overall value
    // and peak. A stop fails; StopRequested is left as it is.
    bool GetPXFileEN(const QString &sNumePXFile, QByteArray &sPXData, qint64 fileLength,
                     PXEnvelopeOverall &values);
    // A balancing report's text (until ">" CR LF, 30 s), or empty.
    // Clears StopRequested.
    bool GetPXFileBB(const QString &sNumePXFile, QString &sPXData);

    // Erase a file: true when the instrument acknowledged it (10 s for
    // spectra, 2 s for the others). Clear StopRequested.
    bool ErasePXFileSB(const QString &sNumePXFile);
    bool ErasePXFileEN(const QString &sNumePXFile);
    bool ErasePXFileBB(const QString &sNumePXFile);
    bool ErasePXFileCD(const QString &sNumePXFile);

private:
    bool HeaderFetch(const QString &type, const QString &name, qint64 minimum, QByteArray &info);
    bool WholeFetch(const QString &type, const QString &name, qint64 fileLength, QByteArray &data, bool coastDown);
    bool StreamedFetch(const QString &name, qint64 size, double floorSeconds, QByteArray &data);
    bool Erase(const QString &type, const QString &name, double limit);
    // One attention character, then text until ">" (no stop polling).
    void Resynchronise(double limit);
    void ShowProgress(float fraction);
    void ShowElapsed(bool shown, double seconds);
    bool Fail(const QString &text);

    bool Switch(const QString &code, double limit);
    void EndCommand();

    InstrumentSerialLink &m_port;
    PendixLinkLimits m_limits;
    QString m_failure;
};
