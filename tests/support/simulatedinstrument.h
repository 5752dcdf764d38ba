#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <mutex>
#include <thread>

// A simulated serial instrument for the link tests: one end of a
// pseudo-terminal pair that the link under test opens as its port
// (DevicePath()), served by a thread of its own. A subclass answers the
// bytes it receives (Handle) from the layouts of its instrument; every byte
// received is logged.
//
//   SimulatedPendix pendix;      // opens the pair
//   pendix.Start();              // answers from now on
//   link.Open(pendix.DevicePath(), "57600,N,8,1");
//   ...
//   pendix.Stop();               // also done by the destructor
class SimulatedInstrument
{
public:
    SimulatedInstrument();
    virtual ~SimulatedInstrument();
    SimulatedInstrument(const SimulatedInstrument &) = delete;
    SimulatedInstrument &operator=(const SimulatedInstrument &) = delete;

    void Start();
    void Stop();
    // The device the link opens ("/dev/pts/N"); empty when the pair could not be made.
    QString DevicePath() const { return m_path; }
    // Every byte received since the start or the last ClearLog.
    QByteArray ReceivedBytes() const;
    void ClearLog();

protected:
    // Called on the instrument's thread with the received bytes not yet
    // handled (the mutex held): consumes what it answers, leaves an
    // incomplete command in `pending`, and queues replies with Reply.
    virtual void Handle(QByteArray &pending) = 0;
    // Queues bytes to send (in chunks, as a line would carry them).
    void Reply(const QByteArray &bytes);
    // Drops the queued bytes not yet sent (the instrument stops sending).
    void DropReplies();
    // A run of attention characters "@" at the start of `pending`: consumed,
    // logged in `commands` as one "@" (once for runs in a row), the sending
    // stopped and, unless `silent`, answered ">". False when `pending` does
    // not start with "@".
    bool TakeAttention(QByteArray &pending, QList<QByteArray> &commands, bool silent);

    mutable std::mutex m_mutex;

private:
    void Run();

    int m_master = -1;
    int m_slave = -1;
    QString m_path;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    QByteArray m_log;
    QByteArray m_pending;
    QByteArray m_queue;
};
