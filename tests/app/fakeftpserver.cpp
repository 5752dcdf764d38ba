/*
 * Serves files from a scratch folder over FTP, from a thread of its own. The worker listens on
 * that thread and turns each accepted connection into a session, which reads command lines and
 * answers them on the control connection. A download needs both a RETR and a data connection, and
 * whichever comes second starts the sending. Tests steer and watch the sessions from their own
 * thread through the atomics StallAfter, SendOnly and Logins.
 */
#include "fakeftpserver.h"

#include "testfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

// One client's control connection and its passive data connection.
class Session : public QObject
{
public:
    Session(QTcpSocket *control, FakeFtpServer *owner, QString root, QString user, QString password,
            bool silent)
        : m_control(control), m_owner(owner), m_root(std::move(root)), m_user(std::move(user)),
          m_password(std::move(password))
    {
        // The session owns its control socket and deletes itself when that socket disconnects,
        // taking its data listener and data sockets along as children.
        control->setParent(this);
        connect(control, &QTcpSocket::disconnected, this, &QObject::deleteLater);
        // A silent session sends no greeting and reads nothing, so the client waits for its own
        // timeout; the disconnect above still cleans up.
        if (silent)
            return;
        connect(control, &QTcpSocket::readyRead, this, &Session::ReadCommands);
        Reply("220 Test server ready");
    }

private:
    void Reply(const QByteArray &line) { m_control->write(line + "\r\n"); }

    QString Resolve(const QString &name) const
    {
        // With m_cwd "/sub", "a.txt" becomes "/sub/a.txt" and "/a.txt" stays "/a.txt"; cleanPath
        // removes the doubled slash added below.
        const QString path = name.startsWith(QLatin1Char('/')) ? name : m_cwd + QLatin1Char('/') + name;
        return QDir::cleanPath(QStringLiteral("/") + path);
    }
    QString LocalPath(const QString &serverPath) const { return m_root + serverPath; }

    void ReadCommands()
    {
        // One readyRead can bring several commands or part of one: the loop takes the complete
        // lines and leaves a partial one buffered until more arrives.
        while (m_control->canReadLine()) {
            const QByteArray line = m_control->readLine().trimmed();
            // Only the first space splits, so "retr my file.txt" gives the verb RETR and the
            // argument "my file.txt".
            const qsizetype space = line.indexOf(' ');
            const QByteArray verb = (space < 0 ? line : line.left(space)).toUpper();
            const QString arg = space < 0 ? QString() : QString::fromUtf8(line.mid(space + 1));
            Command(verb, arg);
        }
    }

    void Command(const QByteArray &verb, const QString &arg)
    {
        if (verb == "USER") {
            m_givenUser = arg;
            Reply("331 Password required");
        } else if (verb == "PASS") {
            // Checked anew on each PASS, so a wrong password after a good login logs the session
            // out again.
            m_loggedIn = m_givenUser == m_user && arg == m_password;
            if (m_loggedIn)
                ++m_owner->Logins;
            Reply(m_loggedIn ? "230 Logged in" : "530 Login incorrect");
        } else if (verb == "QUIT") {
            Reply("221 Bye");
            m_control->disconnectFromHost();
        } else if (!m_loggedIn) {
            // The branches above work without a login; everything below needs one.
            Reply("530 Please log in");
        } else if (verb == "PWD") {
            Reply("257 \"" + m_cwd.toUtf8() + "\" is the current folder");
        } else if (verb == "CWD") {
            const QString folder = Resolve(arg);
            if (QFileInfo(LocalPath(folder)).isDir()) {
                m_cwd = folder == QStringLiteral("/") ? QString() : folder;
                Reply("250 Folder changed");
            } else {
                Reply("550 No such folder");
            }
        } else if (verb == "TYPE" || verb == "NOOP" || verb == "MODE" || verb == "STRU") {
            Reply("200 OK");
        } else if (verb == "EPSV" || verb == "PASV") {
            OpenDataPort(verb == "EPSV");
        } else if (verb == "SIZE") {
            const QFileInfo info(LocalPath(Resolve(arg)));
            if (info.isFile())
                Reply("213 " + QByteArray::number(info.size()));
            else
                Reply("550 No such file");
        } else if (verb == "RETR") {
            Retrieve(arg);
        } else {
            Reply("502 Not implemented");
        }
    }

    void OpenDataPort(bool extended)
    {
        // Each EPSV or PASV gets a fresh listener on a port the system picks, and the previous
        // port stops accepting.
        delete m_dataServer;
        m_dataServer = new QTcpServer(this);
        m_dataServer->listen(QHostAddress::LocalHost);
        connect(m_dataServer, &QTcpServer::newConnection, this, [this] {
            m_data = m_dataServer->nextPendingConnection();
            // An accepted socket starts as a child of its listener; without the new parent, the
            // next EPSV or PASV would delete it too.
            m_data->setParent(this);
            SendPending();
        });
        // PASV sends the port as two bytes: 50000 becomes 195,80, since 195 * 256 + 80 = 50000.
        const quint16 port = m_dataServer->serverPort();
        if (extended)
            Reply("229 Entering Extended Passive Mode (|||" + QByteArray::number(port) + "|)");
        else
            Reply("227 Entering Passive Mode (127,0,0,1," + QByteArray::number(port / 256) + ","
                  + QByteArray::number(port % 256) + ")");
    }

    void Retrieve(const QString &name)
    {
        QFile file(LocalPath(Resolve(name)));
        if (!QFileInfo(file.fileName()).isFile() || !file.open(QIODevice::ReadOnly)) {
            Reply("550 No such file");
            return;
        }
        // The content waits here until SendPending finds a data connection, which may already be
        // open or still to come.
        m_pending = file.readAll();
        m_sending = true;
        Reply("150 Opening BINARY connection");
        SendPending();
    }

    void SendPending()
    {
        // Called both by RETR and by a new data connection; the first of the two calls returns
        // here.
        if (!m_sending || m_data == nullptr)
            return;
        m_sending = false;
        const qint64 stall = m_owner->StallAfter.load();
        // With StallAfter 1000, a 5000-byte file stops after 1000 bytes, with no 226 and the data
        // connection left open; a file of 1000 bytes or fewer goes out whole. Stalled is queued so
        // that it is emitted on the owner's thread.
        if (stall > 0 && stall < m_pending.size()) {
            m_data->write(m_pending.left(stall));
            m_data->flush();
            QMetaObject::invokeMethod(m_owner, &FakeFtpServer::Stalled, Qt::QueuedConnection);
            return; // the client gives up and goes
        }
        const qint64 only = m_owner->SendOnly.load();
        m_data->write(only > 0 && only < m_pending.size() ? m_pending.left(only) : m_pending);
        // Clearing m_data makes the next RETR wait for a connection of its own. The handler is
        // connected before disconnectFromHost because an empty file leaves nothing to write, and
        // the socket can then disconnect at once.
        QPointer<QTcpSocket> data = m_data;
        m_data = nullptr;
        connect(data, &QTcpSocket::disconnected, this, [this, data] {
            Reply("226 Transfer complete");
            if (data)
                data->deleteLater();
        });
        data->disconnectFromHost();
    }

    QTcpSocket *m_control;
    FakeFtpServer *m_owner;
    QString m_root;
    QString m_user;
    QString m_password;
    QString m_givenUser;
    QString m_cwd; // "" is the root
    bool m_loggedIn = false;
    QTcpServer *m_dataServer = nullptr;
    QTcpSocket *m_data = nullptr;
    QByteArray m_pending;
    bool m_sending = false;
};

} // namespace

class FakeFtpServer::Worker : public QObject
{
public:
    Worker(FakeFtpServer *owner, QString root, QString user, QString password, bool silent)
        : m_owner(owner), m_root(std::move(root)), m_user(std::move(user)), m_password(std::move(password)),
          m_silent(silent)
    {
    }

    quint16 Start()
    {
        // Created here rather than in the constructor, because Start runs on the worker's thread
        // and the socket must belong to it.
        m_server = new QTcpServer(this);
        if (!m_server->listen(QHostAddress::LocalHost))
            return 0;
        connect(m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server->nextPendingConnection())
                (new Session(socket, m_owner, m_root, m_user, m_password, m_silent))->setParent(this);
        });
        return m_server->serverPort();
    }

private:
    FakeFtpServer *m_owner;
    QString m_root;
    QString m_user;
    QString m_password;
    bool m_silent;
    QTcpServer *m_server = nullptr;
};

FakeFtpServer::FakeFtpServer(const QString &user, const QString &password, Mode mode)
    : m_root(TestScratchFolder(QStringLiteral("ftproot"))), m_thread(std::make_unique<QThread>())
{
    m_worker = new Worker(this, m_root, user, password, mode == Mode::Silent);
    m_worker->moveToThread(m_thread.get());
    connect(m_thread.get(), &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start();
    // Blocks until Start has run on the new thread, so Port() is valid once the constructor
    // returns; it is 0 if listening failed. The thread must already be running, or this call would
    // never return.
    QMetaObject::invokeMethod(m_worker, [this] { return m_worker->Start(); }, Qt::BlockingQueuedConnection,
                              &m_port);
}

FakeFtpServer::~FakeFtpServer()
{
    // The sessions are children of the worker's thread objects: end them there.
    QMetaObject::invokeMethod(
        m_worker,
        [this] {
            // findChildren returns a separate list, so deleting children does not disturb the
            // loop.
            const auto children = m_worker->findChildren<QObject *>(QString(), Qt::FindDirectChildrenOnly);
            for (QObject *child : children)
                delete child;
        },
        Qt::BlockingQueuedConnection);
    m_thread->quit();
    // The worker is deleted as the thread finishes, so waiting here keeps the owner alive until
    // then.
    m_thread->wait();
}

QString FakeFtpServer::Root() const
{
    return m_root;
}

void FakeFtpServer::PutFile(const QString &path, const QByteArray &bytes) const
{
    const QString local = m_root + QLatin1Char('/') + path;
    QDir().mkpath(QFileInfo(local).absolutePath());
    QFile file(local);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

quint16 ClosedLocalPort()
{
    // Listening briefly makes the system pick a free port; closing releases it, so connections to
    // it are refused as long as nothing else takes it.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}
