/*
 * Runs the balancer's file operations as strict sequences on one serial port: a fetch selects mode
 * and file type, empties the input, sends the get command and judges what comes back by byte count
 * or end mark. Headers and whole files are left in the port's receive buffer until enough has
 * gathered, while time signals, envelopes and balancing reports are collected piece by piece. Most
 * public methods are thin wrappers that choose a type code, minimum or time limit for a shared
 * private routine. The fetch and erase routines share m_failure, emptied at their start and filled
 * through Fail, and the port's StopRequested, which ends polled waits early. The instrument keeps
 * the selected type between commands, so the type must be set before a directory, get or erase
 * command.
 */
#include "instruments/pendix/pendixlink.h"
#include "common/messages.h"

#include "instruments/serial/instrumentseriallink.h"

#include <QElapsedTimer>

namespace {

constexpr char kAttention = '@';
constexpr char kPrompt = '>';
// The balancer's own minimum times, seconds.
constexpr double kAttentionLimit = 4.0;
constexpr double kShortLimit = 2.0;
constexpr double kEraseSpectrumLimit = 10.0;
constexpr double kWholeFileLimit = 10.0;
constexpr double kBalancingLimit = 30.0;
// The spectrum and coast-down fetches read the file in one piece once it is
// all in; the receive buffer holds no more than this.
constexpr qint64 kReceiveBufferBytes = 32000;
// Bytes of a balancing report that fill the progress bar.
constexpr double kBalancingProgressBytes = 1200.0;

// Latin-1 gives one byte per character and mirrors the fromLatin1 in GetPXDirectory, so a name
// taken from the directory goes back to the instrument with the bytes it was listed with.
QByteArray Bytes(const QString &text)
{
    return text.toLatin1();
}

// The name is sent untrimmed, since the instrument knows the file by its whole directory line;
// only the quoted form for messages is trimmed. `end` is NUL or CR depending on the kind of file,
// and the callers must pass the right one.
QByteArray GetCommand(const QString &name, char end)
{
    QByteArray command("G");
    command += Bytes(name);
    command += end;
    return command;
}

double Seconds(const QElapsedTimer &clock)
{
    return double(clock.elapsed()) / 1000.0;
}

QString PendixlinkQuoted(const QString &name)
{
    return QStringLiteral("\"%1\"").arg(name.trimmed());
}

} // namespace

// Keeps a reference to the port, which must outlive this object; the limits are copied.
PendixLink::PendixLink(InstrumentSerialLink &port, const PendixLinkLimits &limits)
    : m_port(port)
    , m_limits(limits)
{
}

// Commands that end here respect ClearsStop, whereas HeaderFetch, WholeFetch and Erase reset
// StopRequested themselves whatever the limits say.
void PendixLink::EndCommand()
{
    if (m_limits.ClearsStop)
        m_port.StopRequested = false;
}

// The callback is optional, and calling an empty std::function would throw, hence the test here
// and in ShowElapsed.
void PendixLink::ShowProgress(float fraction)
{
    if (Progress)
        Progress(fraction);
}

void PendixLink::ShowElapsed(bool shown, double seconds)
{
    if (Elapsed)
        Elapsed(shown, seconds);
}

// Returns false so that a failing path can record its reason and leave in one statement. Callers
// that still have to bring the instrument back to its prompt ignore the result and go on.
bool PendixLink::Fail(const QString &text)
{
    m_failure = text;
    return false;
}

bool PendixLink::PXAttn(quint8 noMaimute)
{
    QByteArray collected;
    QElapsedTimer clock;
    clock.start();
    const QByteArray attention(noMaimute, kAttention);
    for (;;) {
        m_port.Send(attention);
        // Taken before the pause, so the round that finds the limit passed has still waited 0.1 s
        // and read once more before the loop gives up.
        const double elapsed = Seconds(clock);
        m_port.Pause(0.1);
        // A stop leaves before reading. Earlier rounds would have ended on a prompt, so a stopped
        // call returns false.
        if (m_port.StopRequested)
            break;
        // Replies are gathered over all rounds, so a prompt that comes late, after several
        // attentions, still counts.
        collected += m_port.ReadAll();
        if (collected.contains(kPrompt) || elapsed > kAttentionLimit || !m_port.IsOpen())
            break;
    }
    return collected.contains(kPrompt);
}

bool PendixLink::PXQuit()
{
    return m_port.Exchange(QByteArrayLiteral("Q\r"), QByteArrayLiteral("Q>"), kShortLimit, true);
}

bool PendixLink::GetPXVersion(QString &sVer)
{
    PXAttn(1);
    QByteArray collected;
    // Drops what the attention left behind. A stray prompt would spoil the length taken below: in
    // ">1.02.03>" the first prompt stands at 0, which gives a text of no characters.
    m_port.DropInput();
    QElapsedTimer clock;
    clock.start();
    m_port.Send(QByteArrayLiteral("V\r"));
    auto dots = [&collected] {
        const qsizetype first = collected.indexOf('.');
        // Without a second dot indexOf gives -1, which is never greater than `first`, so one dot
        // alone does not pass.
        return first >= 0 && collected.indexOf('.', first + 1) > first;
    };
    const qsizetype length = m_limits.VersionLength;
    bool ok = false;
    if (length <= 0) {
        // The reply is read until both dots are in. The version runs from the
        // character before the first dot, as many characters as the first
        // prompt of the reply stands from its start; without a prompt yet,
        // or with the dot first, the text is left as it was.
        m_port.Wait(clock, kAttentionLimit, true, [&] {
            collected += m_port.ReadAll();
            return dots();
        });
        ok = dots();
        if (!ok) {
            sVer.clear();
        } else {
            const qsizetype first = collected.indexOf('.');
            const qsizetype prompt = collected.indexOf(kPrompt);
            if (first > 0 && prompt >= 0)
                sVer = QString::fromLatin1(collected.mid(first - 1, prompt)).trimmed();
        }
    } else {
        // Of a fixed length: taken once that many characters are in, or at
        // the reply's end (its prompt included) when it is shorter; -1 while
        // neither.
        auto versionEnd = [&collected, length] {
            const qsizetype first = collected.indexOf('.');
            if (first < 1)
                return qsizetype(-1);
            const qsizetype prompt = collected.indexOf(kPrompt, first);
            // The index just past the version text. With a length of 7 and a reply of CR LF
            // "1.02.03", the first dot is at 3 and the text ends at 3 - 1 + 7 = 9.
            const qsizetype full = first - 1 + length;
            if (collected.size() >= full)
                return full;
            return prompt >= 0 ? collected.size() : qsizetype(-1);
        };
        m_port.Wait(clock, kAttentionLimit, true, [&] {
            collected += m_port.ReadAll();
            // Both conditions are needed: a short VersionLength could be reached before the second
            // dot, and the result is judged by the dots.
            return dots() && versionEnd() >= 0;
        });
        ok = dots();
        if (!ok) {
            sVer.clear();
        } else {
            const qsizetype first = collected.indexOf('.');
            qsizetype end = versionEnd();
            // What came when the reply ended early.
            if (end < 0)
                end = collected.size();
            // `end` is exclusive and the text starts one before the dot, hence the + 1: with
            // `first` 3 and `end` 9, 7 characters are taken from position 2.
            if (first > 0 && end > first)
                sVer = QString::fromLatin1(collected.mid(first - 1, end - first + 1)).trimmed();
        }
    }
    PXAttn(1);
    EndCommand();
    return ok;
}

bool PendixLink::Switch(const QString &code, double limit)
{
    const QByteArray command = Bytes(code);
    // The acknowledgement is derived from the code itself: "TF" awaits "F>", "MB" awaits "B>". A
    // code must therefore have two characters.
    const QByteArray awaited = command.mid(1, 1) + kPrompt;
    const bool ok = m_port.Exchange(command + '\r', awaited, limit, true);
    EndCommand();
    return ok;
}

bool PendixLink::SetPXMode(const QString &bPXMod)
{
    return Switch(bPXMod, m_limits.ModeSeconds);
}

bool PendixLink::SetPXType(const QString &bPXType)
{
    return Switch(bPXType, m_limits.TypeSeconds);
}

bool PendixLink::GetPXDirectory(QString &sPXLista)
{
    QByteArray reply;
    const bool ok =
        m_port.Exchange(QByteArrayLiteral("D\r"), QByteArray(1, kPrompt), m_limits.DirectorySeconds, true, &reply);
    sPXLista = ok ? QString::fromLatin1(reply.left(reply.indexOf(kPrompt))) : QString();
    EndCommand();
    return ok;
}

void PendixLink::Resynchronise(double limit)
{
    // Stops are not polled because the stop that ended a fetch may still be set here, and the
    // instrument must be brought back to its prompt all the same.
    m_port.Exchange(QByteArray(1, kAttention), QByteArray(1, kPrompt), limit, false);
}

// Requests the file as if to read it whole, takes what has come once `minimum` bytes are in, then
// interrupts the sending with an attention. `info` may therefore be longer than `minimum`.
bool PendixLink::HeaderFetch(const QString &type, const QString &name, qint64 minimum, QByteArray &info)
{
    m_failure.clear();
    m_port.Pause(0.1);
    SetPXMode(QStringLiteral("MB"));
    m_port.Pause(0.1);
    SetPXType(type);
    // Bytes left from the mode and type replies would otherwise be counted as part of the header.
    m_port.DropInput();
    QElapsedTimer clock;
    clock.start();
    m_port.Send(GetCommand(name, '\0'));
    qint64 count = 0;
    m_port.Wait(clock, kShortLimit, true, [&] {
        count = m_port.BytesWaiting();
        return count >= minimum;
    });
    const QByteArray bytes = m_port.ReadAll();
    bool ok = count >= minimum && bytes.size() >= minimum;
    if (ok)
        info = bytes;
    else
        Fail(GetMessageText(QStringLiteral("The header of %1 did not arrive."), 14696).arg(PendixlinkQuoted(name)));
    // Done after a failure too, since the instrument may still be sending; the reason recorded
    // above is kept.
    Resynchronise(kShortLimit);
    m_port.StopRequested = false;
    return ok;
}

bool PendixLink::GetPXFileInfoSB(const QString &sNumePXFile, QByteArray &sPXInfoData)
{
    return HeaderFetch(QStringLiteral("TF"), sNumePXFile, 50, sPXInfoData);
}

bool PendixLink::GetPXFileInfoEN(const QString &sNumePXFile, QByteArray &sPXInfoData)
{
    return HeaderFetch(QStringLiteral("TE"), sNumePXFile, 50, sPXInfoData);
}

bool PendixLink::GetPXFileInfoCD(const QString &sNumePXFile, QByteArray &sPXInfoData)
{
    return HeaderFetch(QStringLiteral("TU"), sNumePXFile, 40, sPXInfoData);
}

// The bytes stay in the port's buffer, where only their number is watched, and are read in one go
// at the end. That is why a file larger than the buffer is refused before anything is sent: its
// count could never reach `fileLength`. The check also keeps zero out of the progress division.
bool PendixLink::WholeFetch(const QString &type, const QString &name, qint64 fileLength, QByteArray &data,
                            bool coastDown)
{
    m_failure.clear();
    if (fileLength <= 0 || fileLength > kReceiveBufferBytes) {
        ShowProgress(0);
        m_port.StopRequested = false;
        return Fail(GetMessageText(QStringLiteral("The file %1 (%2 bytes) does not fit the %3 bytes the balancer's link "
                                                  "receives in one piece."),
                                   14811)
                        .arg(PendixlinkQuoted(name))
                        .arg(fileLength)
                        .arg(kReceiveBufferBytes));
    }
    if (!SetPXMode(QStringLiteral("MB")) || !SetPXType(type)) {
        ShowProgress(0);
        m_port.StopRequested = false;
        return Fail(GetMessageText(QStringLiteral("The balancer did not answer the request for %1."), 14664).arg(PendixlinkQuoted(name)));
    }
    ShowProgress(0);
    m_port.DropInput();
    QElapsedTimer clock;
    clock.start();
    ShowElapsed(true, 0);
    m_port.Send(GetCommand(name, '\0'));
    const double limit = SerialTransferLimit(fileLength, m_port.Baud(), kWholeFileLimit);
    qint64 count = 0;
    const auto end = m_port.Wait(clock, limit, true, [&] {
        ShowElapsed(true, Seconds(clock));
        count = m_port.BytesWaiting();
        ShowProgress(float(double(count) / double(fileLength)));
        return count >= fileLength;
    });
    const QByteArray bytes = m_port.ReadAll(fileLength);
    // A wait that ended by a stop or the limit fails even if all the bytes are there, and `data`
    // is then left untouched.
    bool ok = end == InstrumentSerialLink::WaitEnd::Met && bytes.size() == fileLength;
    if (ok) {
        data = bytes;
        ShowProgress(1);
    } else {
        ShowProgress(0);
        Fail(end == InstrumentSerialLink::WaitEnd::Stopped
                 ? GetMessageText(QStringLiteral("The transfer of %1 was stopped."), 14789).arg(PendixlinkQuoted(name))
                 : GetMessageText(QStringLiteral("The file %1 did not arrive whole (%2 of %3 bytes)."), 14790)
                       .arg(PendixlinkQuoted(name))
                       .arg(count)
                       .arg(fileLength));
    }
    ShowElapsed(false, Seconds(clock));
    // A coast-down is closed with PXAttn, which repeats the attention until the prompt comes or
    // its limit passes; a spectrum gets a single attention and one wait. Neither outcome changes
    // the result of the fetch.
    if (coastDown)
        PXAttn(1);
    else
        Resynchronise(kAttentionLimit);
    m_port.StopRequested = false;
    return ok;
}

bool PendixLink::GetPXFileSB(const QString &sNumePXFile, QByteArray &sPXData, qint64 fileLength)
{
    return WholeFetch(QStringLiteral("TF"), sNumePXFile, fileLength, sPXData, false);
}

bool PendixLink::GetPXFileCD(const QString &sNumePXFile, QByteArray &sPXData, qint64 fileLength)
{
    return WholeFetch(QStringLiteral("TU"), sNumePXFile, fileLength, sPXData, true);
}

// Empties the port on every poll, so the file may be larger than the receive buffer, as a time
// signal of 65,584 bytes is. The caller must have set mode and type and checked that `size` is
// above 0, because the progress divides by it.
bool PendixLink::StreamedFetch(const QString &name, qint64 size, double floorSeconds, QByteArray &data)
{
    m_port.DropInput();
    m_port.Send(GetCommand(name, '\r'));
    QElapsedTimer clock;
    clock.start();
    const double limit = SerialTransferLimit(size, m_port.Baud(), floorSeconds);
    QByteArray buffer;
    buffer.reserve(size);
    const auto end = m_port.Wait(clock, limit, true, [&] {
        ShowProgress(float(double(buffer.size()) / double(size)));
        const QByteArray bytes = m_port.ReadAll();
        // Takes no more than is still missing: with 65,500 of 65,584 bytes in and 200 arriving, 84
        // are kept.
        buffer += bytes.left(size - buffer.size());
        return buffer.size() >= size;
    });
    if (end != InstrumentSerialLink::WaitEnd::Met)
        return Fail(end == InstrumentSerialLink::WaitEnd::Stopped
                        ? GetMessageText(QStringLiteral("The transfer of %1 was stopped."), 14789).arg(PendixlinkQuoted(name))
                        : GetMessageText(QStringLiteral("The file %1 did not arrive whole (%2 of %3 bytes)."), 14790)
                              .arg(PendixlinkQuoted(name))
                              .arg(buffer.size())
                              .arg(size));
    data = buffer;
    return true;
}

bool PendixLink::GetPXFileTT(const QString &sNumePXFile, QByteArray &sPXData, qint32 DataSize)
{
    m_failure.clear();
    if (DataSize <= 0 || DataSize > kPXMaxFileBytes)
        return Fail(GetMessageText(QStringLiteral("The file %1 has a size the balancer cannot hold."), 14798).arg(PendixlinkQuoted(sNumePXFile)));
    if (!SetPXMode(QStringLiteral("MB")) || !SetPXType(QStringLiteral("TT")))
        return Fail(GetMessageText(QStringLiteral("The balancer did not answer the request for %1."), 14664).arg(PendixlinkQuoted(sNumePXFile)));
    // The last but one argument is the least time allowed: for 65,584 bytes it is 18.2 + 1.5,
    // about 19.7 s.
    return StreamedFetch(sNumePXFile, DataSize, double(DataSize) * 16.0 / 57600.0 + 1.5, sPXData);
}

bool PendixLink::GetPXFileEN(const QString &sNumePXFile, QByteArray &sPXData, qint64 fileLength,
                             PXEnvelopeOverall &values)
{
    m_failure.clear();
    if (fileLength <= 0 || fileLength > kPXMaxFileBytes)
        return Fail(GetMessageText(QStringLiteral("The file %1 has a size the balancer cannot hold."), 14798).arg(PendixlinkQuoted(sNumePXFile)));
    if (!SetPXMode(QStringLiteral("MB")) || !SetPXType(QStringLiteral("TE"))) {
        ShowProgress(0);
        return Fail(GetMessageText(QStringLiteral("The balancer did not answer the request for %1."), 14664).arg(PendixlinkQuoted(sNumePXFile)));
    }
    ShowProgress(0);
    QByteArray file;
    // Reads into a local array so that `sPXData` and `values` change only once the whole file is
    // in. For a 4,144-byte file (header and 1,024 lines) the least time is about 2.65 s.
    if (!StreamedFetch(sNumePXFile, fileLength, 1.5 + 16.0 * double(fileLength) / 57600.0, file)) {
        ShowProgress(0);
        return false;
    }
    values = PXEnvelopeValues(file);
    sPXData = file;
    ShowProgress(1);
    return true;
}

// The length of a report is not known beforehand, so its end mark ends the wait. `sPXData` is
// emptied first and stays empty on failure.
bool PendixLink::GetPXFileBB(const QString &sNumePXFile, QString &sPXData)
{
    m_failure.clear();
    sPXData.clear();
    if (!SetPXMode(QStringLiteral("MT")) || !SetPXType(QStringLiteral("TB"))) {
        ShowProgress(0);
        m_port.StopRequested = false;
        return Fail(GetMessageText(QStringLiteral("The balancer did not answer the request for %1."), 14664).arg(PendixlinkQuoted(sNumePXFile)));
    }
    ShowProgress(0);
    m_port.DropInput();
    QElapsedTimer clock;
    clock.start();
    ShowElapsed(true, 0);
    m_port.Send(GetCommand(sNumePXFile, '\0'));
    QByteArray collected;
    const QByteArray end = QByteArrayLiteral(">\r\n");
    const auto waited = m_port.Wait(clock, kBalancingLimit, true, [&] {
        ShowProgress(float(double(collected.size()) / kBalancingProgressBytes));
        ShowElapsed(true, Seconds(clock));
        collected += m_port.ReadAll();
        // The size bound keeps a reply without an end mark from growing on. It also ends the wait
        // as met, so PXBalancingText below decides whether the text is complete.
        return collected.contains(end) || collected.size() > kPXMaxFileBytes;
    });
    const auto text = waited == InstrumentSerialLink::WaitEnd::Met ? PXBalancingText(collected) : std::nullopt;
    bool ok = text.has_value();
    if (ok) {
        sPXData = *text;
        ShowProgress(1);
    } else {
        ShowProgress(0);
        Fail(waited == InstrumentSerialLink::WaitEnd::Stopped
                 ? GetMessageText(QStringLiteral("The transfer of %1 was stopped."), 14789).arg(PendixlinkQuoted(sNumePXFile))
                 : GetMessageText(QStringLiteral("The balancing report %1 did not arrive whole."), 14812).arg(PendixlinkQuoted(sNumePXFile)));
    }
    ShowElapsed(false, Seconds(clock));
    PXAttn(1);
    EndCommand();
    return ok;
}

bool PendixLink::Erase(const QString &type, const QString &name, double limit)
{
    m_failure.clear();
    bool ok = false;
    // The erase command goes out only after the type is acknowledged; otherwise it could reach the
    // type selected earlier. Without the acknowledgement `ok` stays false.
    if (SetPXType(type)) {
        QByteArray command("E");
        command += Bytes(name);
        // Appended as a char: the string "\0" would count as empty and add no terminator.
        command += '\0';
        ok = m_port.Exchange(command, QByteArray(1, kPrompt), limit, true);
    }
    m_port.StopRequested = false;
    if (!ok)
        Fail(GetMessageText(QStringLiteral("The balancer did not confirm erasing %1."), 14799).arg(PendixlinkQuoted(name)));
    return ok;
}

bool PendixLink::ErasePXFileSB(const QString &sNumePXFile)
{
    return Erase(QStringLiteral("TF"), sNumePXFile, kEraseSpectrumLimit);
}

bool PendixLink::ErasePXFileEN(const QString &sNumePXFile)
{
    return Erase(QStringLiteral("TE"), sNumePXFile, kShortLimit);
}

bool PendixLink::ErasePXFileBB(const QString &sNumePXFile)
{
    return Erase(QStringLiteral("TB"), sNumePXFile, kShortLimit);
}

bool PendixLink::ErasePXFileCD(const QString &sNumePXFile)
{
    return Erase(QStringLiteral("TU"), sNumePXFile, kShortLimit);
}
