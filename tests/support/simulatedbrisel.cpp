/*
 * Plays the meter's side of a framed binary protocol: Handle cuts whole frames out of the received
 * bytes, logs each and sends what Answer gives for it, at once or just ahead of the next answer.
 * Answer asks the test's responder first, then falls back on the stored version, route header and
 * balancing records. Handle runs on the instrument's thread with the mutex held, so the setters
 * and getters lock it. The static builders only lay out bytes and touch no meter state.
 */
#include "simulatedbrisel.h"

#include "common/bytecodec.h"
#include "instruments/serial/instrumentseriallink.h"

#include <utility>

SimulatedBrisel::SimulatedBrisel() = default;

SimulatedBrisel::~SimulatedBrisel()
{
    // The thread calls Handle, which uses members of this class, so it has to end before they are
    // destroyed; the base destructor would come too late.
    Stop();
    if (m_listed)
        SetSerialPortLister({});
}

void SimulatedBrisel::ListAsMeter(const QString &serial)
{
    SerialPortChoice port;
    port.Name = DevicePath();
    port.Location = DevicePath();
    port.UsbVendorId = 0x0403;
    port.UsbSerialNumber = serial;
    SetSerialPortLister([port] { return QList<SerialPortChoice>{port}; });
    m_listed = true;
}

// Numbers go out low byte first, and the check value covers everything before it, the "<"
// included. A payload of 300 bytes (0x012C) gives the length bytes 2C 01 and a frame of 9 + 300 +
// 2 = 311 bytes.
QByteArray SimulatedBrisel::Frame(quint8 command, quint8 status, qint32 address, const QByteArray &payload)
{
    QByteArray bytes;
    bytes.append('<');
    bytes.append(char(command));
    bytes.append(char(status));
    const quint16 length = quint16(payload.size());
    bytes.append(char(length & 0xFF));
    bytes.append(char(length >> 8));
    for (int i = 0; i < 4; ++i)
        bytes.append(char((quint32(address) >> (8 * i)) & 0xFF));
    bytes += payload;
    const qint32 check = ComputeCrc16(bytes, qint32(bytes.size()));
    bytes.append(char(check & 0xFF));
    bytes.append(char((check >> 8) & 0xFF));
    return bytes;
}

void SimulatedBrisel::SetSilent(bool silent)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_silent = silent;
}

void SimulatedBrisel::DelayReply(quint8 command, qint32 address)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_delayed << qMakePair(command, address);
}

void SimulatedBrisel::SetVersion(const QByteArray &version)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_version = version;
}

void SimulatedBrisel::SetRouteHeader(const QByteArray &payload)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_routeHeader = payload;
}

namespace {

void SimulatedBriselRuns(QByteArray &bytes, int offset, int count, const QList<float> &values)
{
    for (int i = 0; i < count; ++i) {
        // PutSingle writes at BufferCursor, so a call of this helper moves the cursor; the record
        // builders put their leading fields before it for that reason.
        BufferCursor = offset + 4 * i;
        PutSingle(i < values.size() ? values.at(i) : 0.0f, bytes);
    }
}

void SimulatedBriselRunBytes(QByteArray &bytes, int offset, int count, const QList<quint8> &values)
{
    for (int i = 0; i < count; ++i)
        bytes[offset + i] = char(i < values.size() ? values.at(i) : 0);
}

} // namespace

QByteArray SimulatedBrisel::VibrationRecord(qint32 direction, qint32 seconds1980, qsizetype size)
{
    QByteArray record(size, '\0');
    // The fields follow the cursor without gaps: the floats start at 8 and the time at 28, so
    // `size` has to be at least 32.
    BufferCursor = 0;
    PutByte(1, record);
    PutByte(1, record);
    PutInt16(0, record);
    PutInt32(direction, record);
    for (float v : {0.3f, 2.5f, 12.0f, 0.0f, 0.0f})
        PutSingle(v, record);
    PutInt32(seconds1980, record);
    return record;
}

QByteArray SimulatedBrisel::SinglePlaneRecord(const BalancingRuns &runs)
{
    // Five blocks of three floats, 12 bytes each, fill 30 to 89 and the run flags 90 to 92, hence
    // 93.
    QByteArray bytes(93, '\0');
    BufferCursor = 0;
    PutInt32(runs.Seconds, bytes);
    PutInt16(runs.Mark, bytes);
    bytes[21] = char(runs.VibUnit);
    bytes[23] = char(runs.SpeedUnit);
    SimulatedBriselRuns(bytes, 30, 3, runs.Amplitude);
    SimulatedBriselRuns(bytes, 42, 3, runs.Phase);
    SimulatedBriselRuns(bytes, 54, 3, runs.Speed);
    SimulatedBriselRuns(bytes, 66, 3, runs.Mass);
    SimulatedBriselRuns(bytes, 78, 3, runs.Angle);
    SimulatedBriselRunBytes(bytes, 90, 3, runs.RunDone);
    return bytes;
}

QByteArray SimulatedBrisel::ThreePointRecord(const BalancingRuns &runs)
{
    // With five runs a block takes 20 bytes: floats at 37, 57 and 77, flags at 97, the corrections
    // at 102 and 106, the end at 110. Phase and Angle are not written.
    QByteArray bytes(110, '\0');
    BufferCursor = 0;
    PutInt32(runs.Seconds, bytes);
    PutInt16(runs.Mark, bytes);
    bytes[8] = char(runs.VibUnit);
    bytes[10] = char(runs.SpeedUnit);
    SimulatedBriselRuns(bytes, 37, 5, runs.Amplitude);
    SimulatedBriselRuns(bytes, 57, 5, runs.Speed);
    SimulatedBriselRuns(bytes, 77, 5, runs.Mass);
    SimulatedBriselRunBytes(bytes, 97, 5, runs.RunDone);
    SimulatedBriselRuns(bytes, 102, 1, {runs.CorrectionAngle});
    SimulatedBriselRuns(bytes, 106, 1, {runs.CorrectionMass});
    return bytes;
}

void SimulatedBrisel::SetBalancingRecord(quint8 command, qint32 slot, const QByteArray &payload)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_balancing.insert({command, slot}, payload);
}

// The responder is called from Handle with the mutex held, so it must not call members that lock
// it, such as Requests.
void SimulatedBrisel::SetResponder(Responder responder)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_responder = std::move(responder);
}

QList<SimulatedBrisel::Request> SimulatedBrisel::Requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

QList<quint8> SimulatedBrisel::Commands() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QList<quint8> commands;
    for (const Request &request : m_requests)
        commands << request.Command;
    return commands;
}

void SimulatedBrisel::Handle(QByteArray &pending)
{
    for (;;) {
        const qsizetype start = pending.indexOf('<');
        if (start < 0) {
            pending.clear();
            return;
        }
        pending.remove(0, start);
        // The length and address end at byte 8, so nothing is decoded until nine bytes are there.
        if (pending.size() < 9)
            return;
        const qint16 length = GetInt16(pending, 3);
        if (length < 0 || length > 4097) {
            // Dropping just the "<" lets a real frame start be found in the bytes behind it.
            pending.remove(0, 1);
            continue;
        }
        const qsizetype size = 11 + length;
        if (pending.size() < size)
            return;
        Request request;
        request.Bytes = pending.left(size);
        request.Command = quint8(pending.at(1));
        request.Status = quint8(pending.at(2));
        request.Length = length;
        request.Address = GetInt32(pending, 5);
        request.Payload = pending.mid(9, length);
        const qint32 check = quint8(pending.at(9 + length)) | (quint8(pending.at(10 + length)) << 8);
        request.CheckOk = ComputeCrc16(pending, 9 + length) == check;
        pending.remove(0, size);
        m_requests << request;
        if (m_silent)
            continue;
        if (!m_held.isEmpty()) {
            Reply(m_held);
            m_held.clear();
        }
        const QByteArray answer = Answer(request);
        // removeOne uses up one entry, so a delay registered twice holds back two such requests.
        if (m_delayed.removeOne(qMakePair(request.Command, request.Address)))
            m_held = answer;
        else
            Reply(answer);
    }
}

QByteArray SimulatedBrisel::Answer(const Request &request)
{
    if (m_responder) {
        QByteArray answer = m_responder(request);
        // An empty answer is returned as well and sends nothing. The responder also gets frames
        // with a wrong check value, as CheckOk is tested only after it.
        if (answer != Unhandled())
            return answer;
    }
    if (!request.CheckOk)
        return Frame(request.Command, 1, 0, {});
    switch (request.Command) {
    case 20: return Frame(20, 0, 0, m_version);
    case 23: return Frame(23, 0, 0, m_routeHeader);
    case 34:
    case 35: return Frame(request.Command, 0, request.Address, m_balancing.value({request.Command, request.Address}));
    default: return Frame(request.Command, 0, 0, {});
    }
}
