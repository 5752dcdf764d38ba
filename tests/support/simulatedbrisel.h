#pragma once

#include "simulatedinstrument.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QtGlobal>

#include <functional>

// The Brisel meter as its USB link meets it: frames "<", command, status,
// length (int16), address (int32), payload, check value. Every whole request
// is logged (Requests); the meter answers each from its state below, or from
// a responder the test sets. Replies are built here, apart from the link's own
// frame code, so the two check each other.
//
//   SimulatedBrisel meter;
//   meter.ListAsMeter();        // the port list shows it under a "JX" serial
//   meter.Start();
class SimulatedBrisel : public SimulatedInstrument
{
public:
    struct Request
    {
        quint8 Command = 0;
        quint8 Status = 0;
        qint16 Length = 0;
        qint32 Address = 0;
        QByteArray Payload;
        bool CheckOk = false;
        QByteArray Bytes; // the whole frame as received
    };
    // The bytes sent in answer to a request; empty: the meter stays silent.
    using Responder = std::function<QByteArray(const Request &)>;

    SimulatedBrisel();
    ~SimulatedBrisel() override;

    // Replaces the port list with this meter's pseudo-terminal, listed as an FTDI
    // port with the USB serial `serial`; the destructor restores the system's list.
    void ListAsMeter(const QString &serial = QStringLiteral("JX000123"));

    // A reply frame with its check value.
    static QByteArray Frame(quint8 command, quint8 status, qint32 address, const QByteArray &payload);

    void SetSilent(bool silent);
    // The reply to the next request of `command` with `address` comes late:
    // it is held back and sent only when the following request arrives, just
    // before the answer to that one (so after the host's reads gave up on it).
    void DelayReply(quint8 command, qint32 address);
    void SetVersion(const QByteArray &version);            // command 20 (default "1.23")
    void SetRouteHeader(const QByteArray &payload);        // command 23 (default empty: no route)
    // A balancing record as the meter keeps it: the fields the application
    // reads, the rest 0. Runs beyond a list's end are 0.
    struct BalancingRuns
    {
        qint32 Seconds = 0; // Seconds1980 of the balancing
        qint16 Mark = 1947;
        quint8 VibUnit = 1;    // mm/s rms
        quint8 SpeedUnit = 28; // Hz
        QList<float> Amplitude, Phase, Speed, Mass, Angle;
        QList<quint8> RunDone;
        float CorrectionAngle = 0, CorrectionMass = 0; // three-point only
    };
    // A measurement record of `size` bytes as the meter keeps it: a vibration
    // measurement of `direction` with the overall values 0.3 (acceleration),
    // 2.5 (velocity) and 12 (displacement), no BC or envelope value, measured
    // at `seconds1980`; the rest 0.
    static QByteArray VibrationRecord(qint32 direction, qint32 seconds1980, qsizetype size);
    static QByteArray SinglePlaneRecord(const BalancingRuns &runs);
    static QByteArray ThreePointRecord(const BalancingRuns &runs);
    // The balancing record of `slot` that command 34 (single-plane) or 35
    // (three-point) gives back; a slot without one answers an empty payload.
    void SetBalancingRecord(quint8 command, qint32 slot, const QByteArray &payload);
    // A responder that answers before the built-in ones; it gives
    // std::nullopt-like "not mine" by returning the bytes of Unhandled().
    void SetResponder(Responder responder);
    static QByteArray Unhandled() { return QByteArrayLiteral("\xff\xfeUNHANDLED"); }

    QList<Request> Requests() const;
    QList<quint8> Commands() const;

protected:
    void Handle(QByteArray &pending) override;

private:
    QByteArray Answer(const Request &request);

    QList<Request> m_requests;
    Responder m_responder;
    bool m_silent = false;
    QList<QPair<quint8, qint32>> m_delayed;
    QByteArray m_held;
    bool m_listed = false;
    QByteArray m_version = "1.23";
    QByteArray m_routeHeader;
    QMap<QPair<quint8, qint32>, QByteArray> m_balancing;
};
