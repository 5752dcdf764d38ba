/*
 * Runs a poll loop on the master end of a pseudo-terminal: received bytes go into the log and the
 * pending buffer, the subclass's Handle consumes them and queues replies, and the loop writes the
 * queue out in chunks. One mutex guards the log, the pending bytes and the queue, and it is held
 * while Handle runs.
 */
#include "simulatedinstrument.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Bytes written at a time: a reply arrives in chunks, as over a real line.
constexpr int kChunk = 512;

} // namespace

SimulatedInstrument::SimulatedInstrument()
{
    char name[128] = {};
    termios raw{};
    cfmakeraw(&raw);
    cfsetspeed(&raw, B57600);
    // The slave end stays open here too; without it the master would report a hang-up whenever the
    // link closes its port.
    if (openpty(&m_master, &m_slave, name, &raw, nullptr) != 0) {
        m_master = m_slave = -1;
        return;
    }
    // A write to a full terminal has to return at once, since Run writes with the mutex held.
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_path = QString::fromLocal8Bit(name);
}

SimulatedInstrument::~SimulatedInstrument()
{
    Stop();
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
}

void SimulatedInstrument::Start()
{
    if (m_thread.joinable() || m_master < 0)
        return;
    m_stop = false;
    m_thread = std::thread([this] { Run(); });
}

void SimulatedInstrument::Stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

QByteArray SimulatedInstrument::ReceivedBytes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_log;
}

void SimulatedInstrument::ClearLog()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_log.clear();
}

void SimulatedInstrument::Reply(const QByteArray &bytes)
{
    // There is no lock here because Handle calls this with the mutex held, and a second lock would
    // deadlock.
    m_queue += bytes;
}

void SimulatedInstrument::DropReplies()
{
    m_queue.clear();
}

void SimulatedInstrument::Run()
{
    char buffer[4096];
    while (!m_stop) {
        pollfd fd{m_master, POLLIN, 0};
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Asking for POLLOUT with nothing to send would make poll return immediately and the
            // loop spin.
            if (!m_queue.isEmpty())
                fd.events |= POLLOUT;
        }
        if (::poll(&fd, 1, 10) <= 0)
            continue;
        if (fd.revents & POLLIN) {
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n > 0) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_log.append(buffer, n);
                m_pending.append(buffer, n);
                Handle(m_pending);
            }
        }
        // Reading comes first, so an attention can empty the queue before the next chunk goes out.
        if (fd.revents & POLLOUT) {
            std::lock_guard<std::mutex> lock(m_mutex);
            const qsizetype chunk = std::min<qsizetype>(m_queue.size(), kChunk);
            const ssize_t n = ::write(m_master, m_queue.constData(), size_t(chunk));
            if (n > 0)
                m_queue.remove(0, n);
        }
    }
}

bool SimulatedInstrument::TakeAttention(QByteArray &pending, QList<QByteArray> &commands, bool silent)
{
    if (pending.isEmpty() || pending.at(0) != '@')
        return false;
    qsizetype n = 0;
    while (n < pending.size() && pending.at(n) == '@')
        ++n;
    pending.remove(0, n);
    // A run split over two reads is logged once, yet each part drops the queue and is answered.
    if (commands.isEmpty() || commands.last() != "@")
        commands << QByteArray("@");
    DropReplies();
    if (!silent)
        Reply(">");
    return true;
}
