#pragma once

#include "instruments/pendix/pendixlink.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <array>
#include <functional>

class InstrumentSerialLink;

// One transducer slot of the Lumex collector.
struct LumexTransducer
{
    quint8 Number = 0;       // the slot, 0..9
    qint32 Code = 0;         // the instrument's code of the transducer (kept, shown nowhere)
    qint32 Unit = 0;         // its UnitCode (0..9)
    float Sensitivity = 0;   // mV per unit
    QString Name;
};

// What the collector tells of itself on "I".
struct LumexInstrumentInfo
{
    QString Version;
    qint32 Memory = 0; // free memory, bytes
    QDateTime Clock;
    std::array<LumexTransducer, 10> Transducers{};
};

// The last answer of this run, for the information window.
struct CurrentLumexInformation
{
    QString Version;
    qint32 MemoryMB = 0;
    QDateTime Clock;
    std::array<LumexTransducer, 10> Transducers{};
};
CurrentLumexInformation &CurrentLumexInfo();

// The collector lists measurements by route name ("NR", "NH", "NG") and sends
// its low-frequency spectra on the named-list line rule when its version text
// holds "***": the last version that answered, in this run or an earlier one
// (a user setting), so that the memory-card import keeps the rule of the
// collector the card came from.
bool NamedListSupported();
// Records a version that answered.
void NoteLumexVersion(const QString &version);
// The stored version of an earlier run ("Lumex"/"LastVersion").
QString StoredLumexVersion();
void SetStoredLumexVersion(const QString &version);

// The measured quantity of a transducer's unit code: 0, 1 "ACC"; 2..4 "VEL";
// 5, 6 "DISP"; 7, 8 "DISPL"; 9 "VOLTM"; "?" otherwise.
QString LumexTransducerType(qint32 unit);
// The unit text of a unit code (0..9), "?" otherwise.
QString LumexTransducerUnit(qint32 unit);

// Reads the reply to "I" (text lines ended by CR LF, the whole ended by ">"):
// version, free kilobytes, clock, then one line per transducer slot
// "code unit sensitivity name". Fields of `info` whose text cannot be read
// keep what they held. False when the reply has fewer than four lines (the
// first three are taken all the same).
bool ParseLumexInfo(const QByteArray &reply, LumexInstrumentInfo &info);

// The largest file the collector's lists may announce; larger sizes are
// refused before anything is fetched.
inline constexpr qint64 kLumexMaxFileBytes = 1 << 20;
// A spectrum read of at most this many bytes takes only a file's header.
inline constexpr qint64 kLumexShortRead = 104;

// The command protocol of the Lumex route collector: the balancer's protocol
// (PendixLink) with the collector's own limits (mode 3 s, type 1 s, directory
// 60 s), and its further commands. Every wait polls StopRequested and leaves
// it as it is: the transfer window owns it for the whole of an operation.
//
// Types: "TL" routes, "TR" spectra, "TH" time signals, "TG" envelope spectra;
// "NR"/"NH"/"NG" and a blank and a route name list one route's files.
class LumexLink
{
public:
    explicit LumexLink(InstrumentSerialLink &port);

    InstrumentSerialLink &Port() { return m_protocol.Port(); }
    PendixLink &Protocol() { return m_protocol; }

    // Progress of a file read (bytes received, bytes expected): the window's
    // step bar. Not called for a short read.
    std::function<void(qint64 received, qint64 expected)> Progress;

    bool PXAttn(quint8 noMaimute) { return m_protocol.PXAttn(noMaimute); }
    bool PXQuit() { return m_protocol.PXQuit(); }
    // The balancer's "V", for a balancer on the collector's port: true when
    // the reply held two dots within 4 s; `sVer` is the nine characters from
    // the one before the first dot as they came (a prompt among them kept:
    // "1.02.03>"), fewer when the reply is shorter, trimmed.
    bool GetPXVersion(QString &sVer) { return m_protocol.GetPXVersion(sVer); }
    bool SetPXMode(const QString &code) { return m_protocol.SetPXMode(code); }
    bool SetPXType(const QString &code) { return m_protocol.SetPXType(code); }
    // "D": the whole reply, its ">" included, once a ">" came within 60 s;
    // empty otherwise. DirectoryProgress gets the seconds elapsed at every
    // pass of the wait.
    bool GetPXDirectory(QString &list);
    std::function<void(double seconds)> DirectoryProgress;

    // Type "TL", then "E" and the route name; true when ">" came within 60 s.
    bool ErasePXListRoute(const QString &sNumePXFile);

    // "I": true when the reply came within 4 s and held four lines or more.
    // Fills `info` and CurrentLumexInfo (also the first three lines of a short
    // reply); on success notes the version (NamedListSupported). On failure
    // Version is emptied and Memory is 0. An attention precedes and follows.
    bool GetLXVersion(LumexInstrumentInfo &info);

    // A measurement file of `DataSize` bytes after mode "MB" and the type
    // ("TR", "TH", "TG"). The limit follows the line's speed
    // (SerialTransferLimit, never below DataSize × 16 / 57600 + 1.5 s). A
    // stop, a passed limit or a size above kLumexMaxFileBytes fails and hands
    // nothing back.
    // Spectra: exactly `DataSize` bytes; a short read (kLumexShortRead bytes
    // or fewer) is followed by an attention, as the rest of the file may
    // still be coming.
    bool GetDataFromLX_SP(const QString &RouteSpectrumName, QByteArray &sPXData, qint64 DataSize);
    // Time signals and envelopes: `DataSize` + 1 bytes, the last the first
    // byte beyond the file or 0.
    bool GetDataFromLX_TS(const QString &RouteSpectrumName, QByteArray &sPXData, qint64 DataSize);
    bool GetDataFromLX_EN(const QString &RouteSpectrumName, QByteArray &sPXData, qint64 DataSize);

    // Type "TL", the definition and CR sent in pieces of 2048 characters, then
    // up to 30 s for the answer, which ends at a ">" or a stop. Loaded only
    // when the answer holds ">" and not "?>": a refusal, silence until the
    // limit, a stop (before or after the text is sent whole) and a failed
    // type or sending are no load, each with its FailureText.
    // SendProgress draws the overall bar meanwhile (fraction, text; "*" when
    // done).
    bool PutRouteDefinition2LX(const QString &stringLoadPX);
    std::function<void(float fraction, const QString &text)> SendProgress;

    // What the last failed file read or definition met; empty after success.
    QString FailureText() const { return m_failure; }

private:
    bool Fetch(const QString &type, const QString &name, qint64 size, bool streamed, QByteArray &data);
    bool Fail(const QString &text);

    PendixLink m_protocol;
    QString m_failure;
};
