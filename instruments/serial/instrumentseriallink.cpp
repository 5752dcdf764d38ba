/*
 * Turns a stored port choice and a settings string into one open QSerialPort, then runs
 * request-and-reply exchanges over it. The free functions list the ports, find the stored one in
 * that list and compute a time limit. Open sets up the port, and Exchange is built from DropInput,
 * Send and a Wait whose passes read the input. Wait and Pause run nested event loops, so other
 * handlers, including ones that close the port, can run before they return. Wait only reads
 * StopRequested; nothing here clears it.
 */
#include "instruments/serial/instrumentseriallink.h"
#include "common/messages.h"

#include "common/usersettings.h"
#include "instruments/serial/serialdevices.h"

#include <QEventLoop>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <utility>

SerialLineSettings ParseSerialSettings(const QString &settings)
{
    // Each part is judged alone, so one bad part leaves the others in force: "9600,E,7,3" gives
    // 9600 baud, even parity and 7 data bits, while the stop bits stay at 1.
    SerialLineSettings line;
    const QStringList parts = settings.split(QLatin1Char(','));
    bool ok = false;
    if (!parts.isEmpty()) {
        const qint32 baud = parts.at(0).trimmed().toInt(&ok);
        if (ok && baud > 0)
            line.Baud = baud;
    }
    if (parts.size() > 1) {
        const QString p = parts.at(1).trimmed().toUpper();
        // The length test is needed because contains() would also accept an empty text or a run
        // such as "EO".
        if (p.size() == 1 && QStringLiteral("NEOMS").contains(p))
            line.Parity = p.at(0).toLatin1();
    }
    if (parts.size() > 2) {
        const int bits = parts.at(2).trimmed().toInt(&ok);
        if (ok && bits >= 5 && bits <= 8)
            line.DataBits = bits;
    }
    if (parts.size() > 3) {
        const int stop = parts.at(3).trimmed().toInt(&ok);
        if (ok && (stop == 1 || stop == 2))
            line.StopBits = stop;
    }
    return line;
}

double SerialTransferLimit(qint64 bytes, qint32 baud, double floorSeconds)
{
    const double rate = baud > 0 ? baud : 57600.0;
    // For example, 11520 bytes at 57600 baud take 2 s on the line, times 1.6 plus 1.5 gives 4.7 s;
    // a floor of 10 s would raise that to 10.
    const double limit = double(std::max<qint64>(bytes, 0)) * 10.0 / rate * 1.6 + 1.5;
    return std::max(limit, floorSeconds);
}

QString SerialPortChoice::Text() const
{
    return HasError ? Name + QLatin1Char(' ') + ErrorText : Name;
}

QStringList ConfiguredSerialDevices()
{
    QStringList devices;
    const QString text = UserSettings::Instance().Get(UserKey::SerialDevices);
    for (const QString &part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString path = part.trimmed();
        // Only device files: the setting cannot make the link open anything else.
        if (path.startsWith(QStringLiteral("/dev/")) && !path.contains(QStringLiteral("/..")))
            devices << path;
    }
    return devices;
}

namespace {

// Handing out a reference lets SetSerialPortLister and ListSerialPorts work on the same object.
SerialPortLister &PortLister()
{
    static SerialPortLister lister;
    return lister;
}

} // namespace

void SetSerialPortLister(SerialPortLister lister)
{
    PortLister() = std::move(lister);
}

QList<SerialPortChoice> ListSerialPorts()
{
    if (PortLister())
        return PortLister()();
    QList<SerialPortChoice> ports;
    QSet<QString> seen;
    // Ports are told apart by location, not by name. The system's ports are added first, so a
    // configured path the system also reports keeps the entry with the adapter's vendor and serial
    // number.
    auto add = [&](const QString &name, const QString &location, quint16 vendor, const QString &serial) {
        if (location.isEmpty() || seen.contains(location))
            return;
        seen.insert(location);
        SerialPortChoice choice;
        choice.Name = name;
        choice.Location = location;
        choice.UsbVendorId = vendor;
        choice.UsbSerialNumber = serial;
        QSerialPort probe;
        probe.setPortName(location);
        // A port that fails to open stays in the list, marked with the reason, so the user can see
        // why it cannot be used.
        if (!probe.open(QIODevice::ReadWrite)) {
            choice.HasError = true;
            choice.ErrorText = probe.error() == QSerialPort::PermissionError ? SerialAccessText(location)
                                                                              : probe.errorString();
        }
        probe.close();
        ports << choice;
    };
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        add(info.portName(), info.systemLocation(), info.hasVendorIdentifier() ? info.vendorIdentifier() : 0,
            info.serialNumber());
    for (const QString &path : ConfiguredSerialDevices())
        add(path, path, 0, QString());
    return ports;
}

int StoredSerialPortIndex(const QList<SerialPortChoice> &ports, const QString &stored)
{
    const QString text = stored.trimmed();
    // Names and locations are tried before the text is read as a number. With three ports, a
    // stored "2" that matches none of them gives position 2; with two ports it gives -1.
    for (int i = 0; i < ports.size(); ++i) {
        if (ports.at(i).Name == text || ports.at(i).Location == text)
            return i;
    }
    bool ok = false;
    const int position = text.toInt(&ok);
    if (ok && position >= 0 && position < ports.size())
        return position;
    return -1;
}

InstrumentSerialLink::InstrumentSerialLink(QObject *parent)
    : QObject(parent)
{
}

InstrumentSerialLink::~InstrumentSerialLink()
{
    Close();
}

bool InstrumentSerialLink::Open(const QString &location, const QString &settings)
{
    // A link holds one port at a time, so the earlier one goes first, even when the new one then
    // fails to open.
    Close();
    m_errorText.clear();
    m_lost = false;
    m_line = ParseSerialSettings(settings);
    if (location.isEmpty()) {
        m_errorText = GetMessageText(QStringLiteral("No port is chosen."), 14370);
        return false;
    }
    // The port stays local until it is fully set up. A failure on the way deletes it and leaves
    // m_port null, so IsOpen answers false.
    auto *port = new QSerialPort(this);
    port->setPortName(location);
    if (!port->open(QIODevice::ReadWrite)) {
        m_errorText = port->error() == QSerialPort::PermissionError ? SerialAccessText(location)
                                                                     : port->errorString();
        delete port;
        return false;
    }
    QSerialPort::Parity parity = QSerialPort::NoParity;
    switch (m_line.Parity) {
    case 'E': parity = QSerialPort::EvenParity; break;
    case 'O': parity = QSerialPort::OddParity; break;
    case 'M': parity = QSerialPort::MarkParity; break;
    case 'S': parity = QSerialPort::SpaceParity; break;
    default: break;
    }
    // The chain stops at the first setting the port refuses, so the error text read below belongs
    // to that setting.
    const bool set = port->setBaudRate(m_line.Baud) && port->setParity(parity)
        && port->setDataBits(static_cast<QSerialPort::DataBits>(m_line.DataBits))
        && port->setStopBits(m_line.StopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop)
        && port->setFlowControl(QSerialPort::NoFlowControl);
    if (!set) {
        m_errorText = port->errorString();
        port->close();
        delete port;
        return false;
    }
    // Zero means an unlimited buffer, so a long reply can pile up between two passes.
    port->setReadBufferSize(0);
    // Connected only after the setup, so m_lost records failures of a working port. It stays set
    // until the next Open.
    connect(port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        if (error == QSerialPort::ResourceError || error == QSerialPort::PermissionError)
            m_lost = true;
    });
    m_port = port;
    return true;
}

// Calling this without a port does nothing. The port is disconnected before it closes, so closing
// cannot set m_lost, and it is deleted later because the call may come from a handler running
// inside a wait on this very port.
void InstrumentSerialLink::Close()
{
    if (m_port == nullptr)
        return;
    m_port->disconnect(this);
    m_port->close();
    m_port->deleteLater();
    m_port = nullptr;
}

bool InstrumentSerialLink::IsOpen() const
{
    return m_port != nullptr && m_port->isOpen() && !m_lost;
}

bool InstrumentSerialLink::Send(const QByteArray &bytes)
{
    if (!IsOpen())
        return false;
    // The write only queues the bytes and flush pushes them towards the device, so true does not
    // mean that the instrument has received them.
    if (m_port->write(bytes) != bytes.size())
        return false;
    m_port->flush();
    return true;
}

QByteArray InstrumentSerialLink::ReadAll(qint64 max)
{
    // Tests for the port object rather than IsOpen, so bytes buffered before the port was lost can
    // still be collected.
    if (m_port == nullptr)
        return {};
    return max > 0 ? m_port->read(max) : m_port->readAll();
}

qint64 InstrumentSerialLink::BytesWaiting() const
{
    return m_port != nullptr ? m_port->bytesAvailable() : 0;
}

void InstrumentSerialLink::DropInput()
{
    if (m_port != nullptr)
        m_port->readAll();
}

// The clock belongs to the caller, so time spent before the call counts towards the limit. The
// connections use the local loop as receiver and end with it.
InstrumentSerialLink::WaitEnd InstrumentSerialLink::Wait(const QElapsedTimer &clock, double limitSeconds,
                                                         bool pollStop, const std::function<bool()> &pass)
{
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(kTickMs);
    connect(&tick, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (m_port != nullptr)
        connect(m_port, &QSerialPort::readyRead, &loop, &QEventLoop::quit);
    tick.start();
    for (;;) {
        // The pass comes before the other tests: a reply that is already there counts as met even
        // when a stop, a lost port or the limit coincides, and a limit of 0 still gets one pass.
        if (pass())
            return WaitEnd::Met;
        if (pollStop && StopRequested)
            return WaitEnd::Stopped;
        if (!IsOpen())
            return WaitEnd::PortLost;
        if (double(clock.elapsed()) / 1000.0 > limitSeconds)
            return WaitEnd::TimedOut;
        // Returns on new bytes or at the next tick. The tick is what lets a silent line notice a
        // stop, a closed port or the limit.
        loop.exec();
    }
}

bool InstrumentSerialLink::Exchange(const QByteArray &command, const QByteArray &awaited, double limitSeconds,
                                    bool pollStop, QByteArray *reply)
{
    return Exchange(
        command, [&awaited](const QByteArray &collected) { return collected.contains(awaited); }, limitSeconds,
        pollStop, reply);
}

bool InstrumentSerialLink::Exchange(const QByteArray &command,
                                    const std::function<bool(const QByteArray &)> &complete, double limitSeconds,
                                    bool pollStop, QByteArray *reply)
{
    QByteArray collected;
    // Bytes still waiting belong to an earlier exchange (the rest of a file
    // the instrument was sending): they must not answer this command.
    DropInput();
    QElapsedTimer clock;
    clock.start();
    if (!Send(command)) {
        if (reply != nullptr)
            reply->clear();
        return false;
    }
    bool met = false;
    Wait(clock, limitSeconds, pollStop, [&] {
        // The bytes add up over the passes, so a reply split as "O" and "K" still matches an
        // awaited "OK".
        collected += ReadAll();
        met = complete(collected);
        return met;
    });
    // The reply is handed over on failure too, so the caller can look at a partial answer. False
    // alone does not tell a timeout from a stop or a lost port.
    if (reply != nullptr)
        *reply = collected;
    return met;
}

void InstrumentSerialLink::Pause(double seconds)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(kTickMs);
    connect(&tick, &QTimer::timeout, &loop, &QEventLoop::quit);
    tick.start();
    // Neither StopRequested nor the port is looked at, so a pause runs its full time; bytes
    // arriving meanwhile stay waiting.
    while (double(clock.elapsed()) / 1000.0 <= seconds)
        loop.exec();
}
