#pragma once

#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>

// A small passive-mode FTP server on 127.0.0.1 for the update client's tests,
// running on a thread of its own (the client blocks briefly while it says
// goodbye). It serves the files under Root() to the one login it accepts:
// USER/PASS, PWD, CWD to absolute or relative folders, TYPE, EPSV/PASV, SIZE,
// RETR, NOOP, QUIT; AUTH (TLS) is refused, so a client that requires TLS
// fails. Started by the constructor, stopped by the destructor.
class FakeFtpServer : public QObject
{
    Q_OBJECT

public:
    enum class Mode {
        Normal,
        Silent, // accepts connections and never answers
    };
    FakeFtpServer(const QString &user, const QString &password, Mode mode = Mode::Normal);
    ~FakeFtpServer() override;

    quint16 Port() const { return m_port; }
    // The folder served as "/".
    QString Root() const;
    // Writes `bytes` at `path` under the root (folders created).
    void PutFile(const QString &path, const QByteArray &bytes) const;

    // A RETR sends this many bytes, then waits (Stalled is emitted) until the
    // client goes; 0 sends whole files.
    std::atomic<qint64> StallAfter{0};
    // A RETR sends only this many bytes and then reports a complete transfer
    // (a server that cuts files short); 0 sends whole files.
    std::atomic<qint64> SendOnly{0};
    // Logins accepted so far.
    std::atomic<int> Logins{0};

signals:
    void Stalled();

private:
    class Worker;
    QString m_root;
    std::unique_ptr<QThread> m_thread;
    Worker *m_worker = nullptr;
    quint16 m_port = 0;
};

// A port on 127.0.0.1 where nothing listens.
quint16 ClosedLocalPort();
