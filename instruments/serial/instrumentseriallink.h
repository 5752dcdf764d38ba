#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

class QSerialPort;

// The serial link of every serial instrument (the balancer, the route
// collectors): one port, bytes in and out, and the waits of a
// request-and-reply protocol run on the interface thread.
//
// A byte is one character: texts are sent and compared as Latin-1, so NUL
// and every other byte keep their value.
//
// Waits. A wait runs passes until its test is met, its time limit has passed
// or the user asked to stop. Between passes a nested event loop runs until
// bytes arrive or a short tick passes, so the window stays responsive: it can
// set StopRequested (the Escape key, a port choice, closing), which ends a
// wait that polls it at its next pass. A limit is passed when the elapsed time
// is greater than it. Waits do not nest deeper than the window lets them: a
// window that starts another exchange from inside a wait must first end the
// running one through StopRequested (see frmTransPX).

// Line settings "baud,parity,data bits,stop bits" ("57600,N,8,1"). Unreadable
// parts keep 57600, no parity, 8 data bits, 1 stop bit.
struct SerialLineSettings
{
    qint32 Baud = 57600;
    char Parity = 'N'; // N, E, O, M or S
    int DataBits = 8;
    int StopBits = 1;
};
SerialLineSettings ParseSerialSettings(const QString &settings);

// Time allowed for `bytes` to arrive at `baud`: 10 bits a byte with a margin
// of 1.6, plus 1.5 s, never less than `floorSeconds` (the instrument's own
// minimum for the operation). A baud of 0 or less counts as 57600.
double SerialTransferLimit(qint64 bytes, qint32 baud, double floorSeconds);

// One port the user can choose.
struct SerialPortChoice
{
    QString Name;     // what the list shows and the setting stores ("ttyUSB0", "/dev/pts/3")
    QString Location; // the device path opened
    bool HasError = false; // the port could not be opened when the list was made
    QString ErrorText;     // then: the port layer's description
    // The USB adapter behind the port, as the system reports it: the vendor
    // identifier (0 when the port is no USB port or the system does not say)
    // and the adapter's serial number (empty when none).
    quint16 UsbVendorId = 0;
    QString UsbSerialNumber;
    // The list text: the name, and after a blank the error description.
    QString Text() const;
};

// The ports of the system (QSerialPortInfo) followed by the device paths of
// the per-user setting "Settings"/"SerialDevices" (paths under /dev/ separated
// by ";", so that a pseudo-terminal can be chosen; others are ignored), each
// once. Each is opened and closed once to learn whether it can be used.
QList<SerialPortChoice> ListSerialPorts();
// Tests list their simulated instruments in place of the system's ports: while
// a lister is set, ListSerialPorts answers what it gives (an empty function
// restores the system's list).
using SerialPortLister = std::function<QList<SerialPortChoice>()>;
void SetSerialPortLister(SerialPortLister lister);
// The device paths of the setting, as read.
QStringList ConfiguredSerialDevices();

// The position in `ports` of a stored port setting: the name of a port, or
// (a setting written by older versions) a number, the list position. -1 when
// the stored name is not in the list or the number is outside it.
int StoredSerialPortIndex(const QList<SerialPortChoice> &ports, const QString &stored);

class InstrumentSerialLink : public QObject
{
    Q_OBJECT
public:
    explicit InstrumentSerialLink(QObject *parent = nullptr);
    ~InstrumentSerialLink() override;

    // Opens the device at `location` with the line `settings`. False, with
    // ErrorText, when it cannot be opened or set up (nothing stays open).
    bool Open(const QString &location, const QString &settings);
    void Close();
    bool IsOpen() const;
    QString ErrorText() const { return m_errorText; }
    qint32 Baud() const { return m_line.Baud; }

    // The user asked to stop: waits that poll it end at their next pass.
    bool StopRequested = false;

    // Sends the bytes; false when the port is closed or the write failed.
    bool Send(const QByteArray &bytes);
    // Reads (and removes) everything received so far; `max` > 0 reads at most
    // that many bytes and leaves the rest waiting.
    QByteArray ReadAll(qint64 max = 0);
    // Number of received bytes waiting to be read.
    qint64 BytesWaiting() const;
    // Drops everything received so far.
    void DropInput();

    enum class WaitEnd
    {
        Met,      // the pass test answered true
        TimedOut, // the limit passed
        Stopped,  // StopRequested was set (only when polled)
        PortLost, // the port closed or failed meanwhile
    };
    // Runs passes until `pass` answers true, more than `limitSeconds` have
    // passed on `clock`, or (with `pollStop`) StopRequested is set. The first
    // pass runs at once; each further one after bytes arrived or a tick.
    WaitEnd Wait(const QElapsedTimer &clock, double limitSeconds, bool pollStop, const std::function<bool()> &pass);

    // The plain exchange: drops what is waiting, sends `command` and collects
    // every byte received until `awaited` is anywhere in them, the limit passes
    // or (with `pollStop`) a stop. True when `awaited` arrived; `reply` gets
    // everything collected.
    bool Exchange(const QByteArray &command, const QByteArray &awaited, double limitSeconds, bool pollStop,
                  QByteArray *reply = nullptr);
    // The same with a reply test of the caller's.
    bool Exchange(const QByteArray &command, const std::function<bool(const QByteArray &)> &complete,
                  double limitSeconds, bool pollStop, QByteArray *reply = nullptr);

    // Lets the interface run for `seconds` (no reading).
    void Pause(double seconds);

    // Ticks of the waits, in milliseconds.
    static constexpr int kTickMs = 10;

private:
    QSerialPort *m_port = nullptr;
    SerialLineSettings m_line;
    QString m_errorText;
    bool m_lost = false;
};
