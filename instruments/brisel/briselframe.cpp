/*
 * Builds request frames, finds and opens the meter's serial port, and reads replies back with
 * their length and check value tested. A BriselDevice carries the state the functions share: the
 * open link, the read limit, the last open problem and the count of dropped replies.
 * OpenBriselDevice has to succeed first; ExchangeBriselCommand then runs one command by encoding
 * and sending through SendFrame and waiting in ReceiveFrame. ReceiveFrame empties the line after a
 * failure, so one bad reply does not spill into the next exchange.
 */
#include "instruments/brisel/briselframe.h"

#include "common/bytecodec.h"
#include "common/messages.h"
#include "instruments/serial/serialdevices.h"

#include <QElapsedTimer>

namespace {

// The three attempts in ReceiveFrame are shared by short headers, blocks without a '<' and replies
// to other requests.
constexpr int kAttempts = 3;
constexpr int kSerialLength = 8;
const QString kLineSettings = QStringLiteral("230400,N,8,1");

// Up to `n` bytes, waiting at most `limit` seconds for all of them.
QByteArray ReadBytes(InstrumentSerialLink &link, qint64 n, double limit)
{
    QElapsedTimer clock;
    clock.start();
    // The result of Wait is not used: a time-out shows only as fewer than `n` bytes returned, so
    // callers compare the size.
    link.Wait(clock, limit, false, [&] { return link.BytesWaiting() >= n; });
    return link.ReadAll(n);
}

// Drops what is waiting and what still arrives until the line has been quiet
// for a moment (the rest of a refused reply), at most `limit` seconds.
void Purge(InstrumentSerialLink &link, double limit)
{
    // Every arrival restarts the quiet time. On a silent line the wait ends after just over 30 ms,
    // while a line that keeps sending is given up at `limit`.
    constexpr qint64 kQuietMs = 30;
    QElapsedTimer clock;
    clock.start();
    qint64 lastByte = 0;
    link.DropInput();
    link.Wait(clock, limit, false, [&] {
        if (link.BytesWaiting() > 0) {
            link.DropInput();
            lastByte = clock.elapsed();
        }
        return clock.elapsed() - lastByte > kQuietMs;
    });
    link.DropInput();
}

// The meter's serial number in a port's USB serial: from its "JX" on
// (8 characters at most, NULs dropped); empty when it holds none.
QString MeterSerialOf(const SerialPortChoice &port)
{
    const QString text = port.UsbSerialNumber;
    const qsizetype at = text.indexOf(QStringLiteral("JX"), 0, Qt::CaseInsensitive);
    // "ABJX01234567" gives "JX012345". NULs are removed after the cut, so a NUL among the eight
    // characters shortens the result instead of pulling in a ninth.
    return at < 0 ? QString() : text.mid(at, kSerialLength).remove(QChar(0));
}

// Why the meter's port `location` cannot be opened, for the user.
QString OpenProblemText(const QString &location, const QString &reason)
{
    QStringList lines;
    lines << GetMessageText(QStringLiteral("The port %1 of the BRISEL Instrument cannot be opened:"), 9040)
                 .arg(location)
          << reason;
    // The permission text names the group already; other failures get the hint.
    if (!reason.contains(QStringLiteral("group")))
        lines << GetMessageText(QStringLiteral("A user who may not open serial ports joins the group "
                                               "\"dialout\" (sudo adduser $USER dialout) and logs in again."),
                                9041);
    lines << GetMessageText(QStringLiteral("Route transfering aborted."), 9042);
    return lines.join(QLatin1Char('\n'));
}

// Needs at least 5 bytes. 34 12 gives 0x1234 = 4660; FF FF gives -1, which is why ReceiveFrame
// tests for negative lengths.
qint16 FrameLength(const QByteArray &header)
{
    return qint16(quint16(quint8(header.at(3))) | quint16(quint16(quint8(header.at(4))) << 8));
}

} // namespace

QByteArray EncodeBriselFrame(const BriselFrame &frame)
{
    if (frame.Length < 0 || frame.Length > BriselFrame::kPayloadSize)
        return {};
    QByteArray bytes(BriselFrame::kHeaderSize + frame.Length, '\0');
    // The Put functions write at this shared cursor and move it on. Without the reset the header
    // would land wherever the last user of the cursor left it.
    BufferCursor = 0;
    PutByte(60, bytes);
    PutByte(frame.Command, bytes);
    PutByte(frame.Status, bytes);
    PutInt16(frame.Length, bytes);
    PutInt32(frame.Address, bytes);
    // A Payload shorter than Length is filled up with zeros, so the frame has the size its header
    // claims.
    for (int i = 0; i < frame.Length; ++i)
        bytes[BriselFrame::kHeaderSize + i] = i < frame.Payload.size() ? frame.Payload.at(i) : '\0';
    const qint32 n = BriselFrame::kHeaderSize + frame.Length;
    AppendCrc16(bytes, n);
    // Leaves exactly two check bytes after the payload: a frame with Length 0 ends at 9 + 2 = 11
    // bytes.
    bytes.truncate(n + 2);
    return bytes;
}

int FindBriselPort(const QList<SerialPortChoice> &ports, QString *serial)
{
    QList<int> ftdi;
    for (int i = 0; i < ports.size(); ++i) {
        if (ports.at(i).UsbVendorId == kFtdiVendorId)
            ftdi << i;
    }
    // The first match is kept but the search goes on, because a second meter turns the result into
    // -2. `serial` is written only when exactly one meter is found.
    int found = -1;
    int meters = 0;
    for (int i : ftdi) {
        if (ports.at(i).UsbSerialNumber.contains(QStringLiteral("JX"), Qt::CaseInsensitive)) {
            if (found < 0)
                found = i;
            ++meters;
        }
    }
    if (meters > 1)
        return -2;
    if (found >= 0 && serial != nullptr)
        *serial = MeterSerialOf(ports.at(found));
    return found;
}

qint16 OpenBriselDevice(BriselDevice &device)
{
    return OpenBriselDevice(device, ListSerialPorts(), QString());
}

qint16 OpenBriselDevice(BriselDevice &device, const QList<SerialPortChoice> &ports, const QString &chosen,
                        int *opened)
{
    // Closing and clearing come first, so a failed open leaves no old link, serial number or error
    // text behind.
    device.Link.Close();
    device.ErrorText.clear();
    device.MeterSerialNumber.clear();
    if (opened != nullptr)
        *opened = -1;
    const int mine = chosen.trimmed().isEmpty() ? -1 : StoredSerialPortIndex(ports, chosen.trimmed());
    if (mine >= 0 && device.Link.Open(ports.at(mine).Location, kLineSettings)) {
        device.MeterSerialNumber = MeterSerialOf(ports.at(mine));
        device.Link.DropInput();
        if (opened != nullptr)
            *opened = mine;
        return BriselOpened;
    }
    // The chosen port is gone or cannot be opened now: the meter may be on another.
    const QString chosenProblem = mine >= 0 ? device.Link.ErrorText() : QString();
    QString serial;
    const int index = FindBriselPort(ports, &serial);
    if (index == -2)
        return BriselSeveralMeters;
    // When the search leads back to the chosen port, it is not opened a second time, as it has
    // just failed. The text then gives the reason kept from that first try; with no chosen port
    // listed, ErrorText stays empty.
    if (index < 0 || index == mine) {
        if (mine >= 0)
            device.ErrorText = OpenProblemText(ports.at(mine).Location, chosenProblem);
        return BriselOpenFailed;
    }
    device.MeterSerialNumber = serial;
    const SerialPortChoice &port = ports.at(index);
    if (!device.Link.Open(port.Location, kLineSettings)) {
        device.ErrorText = OpenProblemText(port.Location, device.Link.ErrorText());
        return BriselOpenFailed;
    }
    // Bytes that were waiting before the first request could otherwise be read as its reply.
    device.Link.DropInput();
    if (opened != nullptr)
        *opened = index;
    return BriselOpened;
}

bool SendFrame(BriselDevice &device, BriselFrame &request)
{
    request.Start = 60;
    const QByteArray bytes = EncodeBriselFrame(request);
    if (bytes.isEmpty())
        return false;
    return device.Link.Send(bytes);
}

bool ReplyAnswers(const BriselFrame &request, const BriselFrame &reply)
{
    if (reply.Command != request.Command)
        return false;
    // A request for address 5 accepts a reply with 5 or 0 and refuses one with 4.
    return request.Address == 0 || reply.Address == 0 || reply.Address == request.Address;
}

namespace {

void PresetReply(BriselFrame &reply)
{
    // Payload is not reset, so only its first Length bytes belong to the current reply.
    reply.Start = 255;
    reply.Command = 255;
    reply.Status = 255;
    reply.Length = -1;
    reply.Address = 0;
}

} // namespace

bool ReceiveFrame(BriselDevice &device, BriselFrame &reply, const BriselFrame *request)
{
    PresetReply(reply);
    InstrumentSerialLink &link = device.Link;
    const double limit = device.ReadLimitSeconds;

    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        QByteArray frame = ReadBytes(link, BriselFrame::kHeaderSize, limit);
        if (frame.size() < BriselFrame::kHeaderSize)
            continue;
        // The ninth byte is not searched, so `p` is 0 to 7. With '<' at 3, six bytes are kept and
        // three more are read to complete the header.
        const qsizetype p = frame.left(BriselFrame::kHeaderSize - 1).indexOf('<');
        if (p < 0)
            continue;
        // A reply that began late in the block: the rest of its header follows.
        frame = frame.mid(p);
        if (p > 0)
            frame += ReadBytes(link, p, limit);
        if (frame.size() < BriselFrame::kHeaderSize)
            continue;

        reply.Start = quint8(frame.at(0));
        reply.Command = quint8(frame.at(1));
        reply.Status = quint8(frame.at(2));
        reply.Length = FrameLength(frame);
        reply.Address = GetInt32(frame, 5);
        // With an unusable length the end of the frame is unknown, so there is no further attempt:
        // the rest is purged.
        if (reply.Length < 0 || reply.Length >= 4096)
            break;
        const QByteArray rest = ReadBytes(link, reply.Length + 2, limit);
        if (rest.size() < reply.Length + 2)
            break;
        frame += rest;
        const qint32 n = BriselFrame::kHeaderSize + reply.Length;
        // Low byte first: 8E 67 on the wire is 0x678E.
        const quint32 check = quint32(quint8(frame.at(n))) | (quint32(quint8(frame.at(n + 1))) << 8);
        const bool whole = quint32(ComputeCrc16(frame, n)) == check;
        // Only a reply with a correct check value is compared with the request; in a damaged one
        // the command and address may themselves be wrong.
        if (whole && request != nullptr && !ReplyAnswers(*request, reply)) {
            // The reply of an earlier request that came after its time-out,
            // or a second copy of one: the awaited reply may follow it.
            ++device.DiscardedReplies;
            PresetReply(reply);
            continue;
        }
        // Keeps at least 4097 bytes, so the copy below stays inside the array for every length
        // accepted above.
        if (reply.Payload.size() < BriselFrame::kPayloadSize)
            reply.Payload.resize(BriselFrame::kPayloadSize);
        for (int i = 0; i < reply.Length; ++i)
            reply.Payload[i] = frame.at(BriselFrame::kHeaderSize + i);
        // Tested after the copy, so a reply with a wrong check value still hands its header and
        // payload to the caller along with the false result.
        if (!whole)
            break;
        return true;
    }
    Purge(link, limit);
    return false;
}

BriselExchange ExchangeBriselCommand(BriselDevice &device, quint8 command, qint32 address, const QByteArray &payload,
                                     quint8 status)
{
    BriselExchange exchange;
    BriselFrame request;
    request.Command = command;
    request.Status = status;
    request.Address = address;
    // A longer payload is cut to 4097 bytes, which also keeps the value inside the range of
    // qint16.
    request.Length = qint16(std::min<qsizetype>(payload.size(), BriselFrame::kPayloadSize));
    // Replaces as many bytes as it inserts, so Payload keeps its full size.
    request.Payload.replace(0, request.Length, payload.left(request.Length));
    exchange.Sent = SendFrame(device, request);
    if (!exchange.Sent)
        return exchange;
    // Not answered covers silence, a damaged reply and a whole reply with another Status; in the
    // last case Reply still holds what the meter sent.
    exchange.Answered = ReceiveFrame(device, exchange.Reply, &request) && exchange.Reply.Status == 0;
    return exchange;
}
