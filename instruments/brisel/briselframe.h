#pragma once

#include "instruments/serial/instrumentseriallink.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

// The Brisel meter's USB link: one request frame, one reply frame.
//
// On the wire (little-endian, no gaps):
//   0 '<'  1 Command  2 Status  3 Length (int16)  5 Address (int32)
//   9 Length payload bytes  9 + Length check value (ComputeCrc16 of bytes
//   0 .. 8 + Length, low byte first)
// so a frame is Length + 11 bytes; the version request is
// 3C 14 00 00 00 00 00 00 00 8E 67.
//
// The meter is an FTDI USB serial adapter (the kernel's driver gives it a
// ttyUSB port) whose USB serial number holds "JX". The line runs at 230400
// baud, 8 data bits, no parity, 1 stop bit; each read waits at most 200 ms.

struct BriselFrame
{
    static constexpr int kPayloadSize = 4097; // indices 0 .. 4096
    static constexpr int kHeaderSize = 9;

    quint8 Start = 60;
    quint8 Command = 0;
    quint8 Status = 0;
    qint16 Length = 0;
    qint32 Address = 0;
    QByteArray Payload = QByteArray(kPayloadSize, '\0');
};

// The frame's bytes on the wire; empty when Length lies outside 0 .. 4097
// (nothing of such a frame may be sent).
QByteArray EncodeBriselFrame(const BriselFrame &frame);

// The USB vendor identifier of FTDI adapters.
inline constexpr quint16 kFtdiVendorId = 0x0403;

// The opened meter: the serial link and the USB serial number it was found by.
struct BriselDevice
{
    InstrumentSerialLink Link;
    // The meter's serial number as listed, from its "JX" on (8 characters at
    // most); empty until a meter is found.
    QString MeterSerialNumber;
    // Why the last open failed, for the user (empty after a success or when
    // simply no meter is attached).
    QString ErrorText;
    // Time allowed for each read of a reply (seconds).
    double ReadLimitSeconds = 0.2;
    // Whole replies that answered another request (a late or doubled reply,
    // another command's) and were dropped, since the device was made.
    qint32 DiscardedReplies = 0;
};

// OpenBriselDevice's results.
enum BriselOpenResult : qint16
{
    BriselOpened = 0,
    BriselOpenFailed = 1,
    BriselSeveralMeters = 2,
};

// The meter among `ports`: the FTDI ports (kFtdiVendorId) whose USB serial
// number holds "JX" in any case. One FTDI port only: it must hold "JX". Gives
// the index in `ports` of the meter, -1 when none, -2 when several meters are
// attached; `serial` gets the serial number from its "JX" on (8 characters).
int FindBriselPort(const QList<SerialPortChoice> &ports, QString *serial = nullptr);

// Finds the one meter among the listed ports (ListSerialPorts), opens it at
// 230400,N,8,1 and drops what is waiting. 0 opened; 1 no meter, or its port
// cannot be opened (ErrorText then says why and how to get the right to open
// it); 2 more than one meter (nothing opened).
qint16 OpenBriselDevice(BriselDevice &device);
// The same among `ports`, trying first the port the user chose (`chosen`, a
// port's name as StoredSerialPortIndex finds it; empty: none): when it is
// listed and opens, it is taken whatever its USB adapter says (its serial
// number from a "JX" on, or empty); when it is not listed or cannot be
// opened, the meter is looked for as above. `opened` gets the position in
// `ports` of the port opened (-1 when none).
qint16 OpenBriselDevice(BriselDevice &device, const QList<SerialPortChoice> &ports, const QString &chosen,
                        int *opened = nullptr);

// Sends the request (Start set to '<'); false when the link cannot write it or
// Length lies outside 0 .. 4097 (nothing is sent).
bool SendFrame(BriselDevice &device, BriselFrame &request);

// Whether `reply` answers `request`: the same Command, and the same Address
// when both name one (an Address of 0 names none: commands without a
// parameter, and a meter that does not repeat it in its reply).
bool ReplyAnswers(const BriselFrame &request, const BriselFrame &reply);

// Reads one reply: up to three attempts at its 9-byte header (each waiting at
// most ReadLimitSeconds), then its payload and check value. True when a whole
// reply with a correct check value came; its fields are filled in. A refused
// reply (Length negative or 4096 and more, wrong check value) keeps the header
// received; silence keeps the preset Command 255, Status 255, Length -1. Every
// failure drops what is waiting, so the next exchange starts on an empty line.
// With `request`, a whole reply that does not answer it (ReplyAnswers) is
// dropped and counted in DiscardedReplies; it takes one of the three attempts,
// and what follows it stays on the line for the next one.
bool ReceiveFrame(BriselDevice &device, BriselFrame &reply, const BriselFrame *request = nullptr);

// One command: a request of `command` (Status `status`) with `address` and the first
// `payload.size()` bytes as payload, then its reply (replies to other requests
// dropped, see ReceiveFrame). Sent false: the request could not be written
// (the USB link is lost). Answered: the reply came whole with Status 0.
struct BriselExchange
{
    bool Sent = false;
    bool Answered = false;
    BriselFrame Reply;
};
BriselExchange ExchangeBriselCommand(BriselDevice &device, quint8 command, qint32 address = 0,
                                     const QByteArray &payload = QByteArray(), quint8 status = 0);
