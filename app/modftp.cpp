/*
 * Fetches update files over FTP with libcurl while the Qt user interface stays alive. Connect logs
 * in and leaves one connection in g_connection; Download then reuses its easy handle for a file,
 * writes to a temporary file and renames that onto the target. CurlDriver turns each transfer into
 * a call that blocks its caller but runs a nested event loop, so other program code can run in the
 * middle of a transfer. The running count, closeRequested, UpdateTransferBusy and
 * UpdateAbortRequested keep such code from starting a second download or freeing a connection in
 * use. A server must be opened before a download.
 */
#include "app/modftp.h"

#include "common/drawing.h"
#include "common/messages.h"
#include "common/types.h"
#include "common/ui/picturebox.h"
#include "common/usersettings.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMessageBox>
#include <QNetworkInformation>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

constexpr quint32 kProgressColour = RGB(0, 0, 192);
// The upper bound for connecting; SetDeadline shortens it when less time is left.
constexpr long kConnectTimeoutMs = 15000;
// A transfer that moves less than one byte a second for this long has failed.
constexpr long kLowSpeedSeconds = 30;
// libcurl calls the progress function far more often than a bar needs drawing, so redraws are
// spaced by this.
constexpr qint64 kProgressIntervalMs = 100;
// How often the transfers are driven.
constexpr int kDriveIntervalMs = 5;

// A null box draws nothing, which lets the quiet downloads run through the same code as the
// visible ones.
void DrawProgress(PictureBox *progress, float fraction, const QString &text)
{
    if (progress == nullptr)
        return;
    if (auto canvas = progress->canvas())
        DrawProgressBar(*canvas, fraction, text, kProgressColour, 0);
    progress->update();
}

// Puts back a bar drawn before.
void RestoreProgress(PictureBox *progress, const QImage &bar)
{
    if (progress == nullptr || bar.isNull())
        return;
    if (auto canvas = progress->canvas())
        canvas->RestorePicture(bar);
    progress->update();
}

// Runs one easy handle at a time on a multi handle, driven by a timer of the
// Qt event loop (so the user interface goes on between the steps). The multi
// handle keeps the connection between transfers.
class CurlDriver : public QObject
{
public:
    // The timer is only set up here; Run starts it and stops it again, so an idle connection costs
    // no ticks.
    CurlDriver()
    {
        m_multi = curl_multi_init();
        // libcurl's own poll with no wait: reads what has arrived and returns.
        m_timer.setInterval(kDriveIntervalMs);
        connect(&m_timer, &QTimer::timeout, this, &CurlDriver::Step);
    }
    ~CurlDriver() override
    {
        m_timer.stop();
        curl_multi_cleanup(m_multi);
    }

    // Runs `easy` to its end; the transfer's result.
    CURLcode Run(CURL *easy)
    {
        // The state of the previous run is cleared first, since the same driver serves the login
        // and every later download on the connection.
        m_result = CURLE_OK;
        m_done = false;
        m_easy = easy;
        if (curl_multi_add_handle(m_multi, easy) != CURLM_OK) {
            m_easy = nullptr;
            return CURLE_FAILED_INIT;
        }
        QEventLoop loop;
        m_loop = &loop;
        m_timer.start();
        // The first step is taken at once instead of after the first tick. If it already ends the
        // transfer, the loop must not be entered: a quit() given before exec() has no effect, and
        // the loop would then wait with nothing left to end it.
        Step();
        if (!m_done)
            loop.exec();
        m_timer.stop();
        // A loop ended from outside (the program quits) ends the transfer unfinished.
        if (!m_done)
            m_result = CURLE_ABORTED_BY_CALLBACK;
        // The handle is taken off after an unfinished transfer too, because libcurl refuses to add
        // a handle that is still on a multi handle and the next Run adds the same one.
        curl_multi_remove_handle(m_multi, easy);
        m_loop = nullptr;
        m_easy = nullptr;
        return m_result;
    }

private:
    void Step()
    {
        // Once the transfer has ended, or with none under way, a step does nothing.
        if (m_done || m_easy == nullptr)
            return;
        int running = 0;
        // WriteBlock and TransferProgress are called from inside this call, so they run on the
        // thread of the event loop and may touch the picture box.
        curl_multi_perform(m_multi, &running);
        int left = 0;
        // The end of a transfer is reported only through this queue. The result is copied out
        // because the message does not outlive the handle's removal in Run.
        while (CURLMsg *msg = curl_multi_info_read(m_multi, &left)) {
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == m_easy) {
                m_result = msg->data.result;
                m_done = true;
            }
        }
        if (m_done && m_loop != nullptr)
            m_loop->quit();
    }

    CURLM *m_multi = nullptr;
    CURL *m_easy = nullptr;
    QEventLoop *m_loop = nullptr;
    QTimer m_timer;
    CURLcode m_result = CURLE_OK;
    bool m_done = false;
};

// The open connection (UpdateInternetHandle and UpdateFtpHandle in one).
struct Connection
{
    UpdateServerAddress address;
    std::unique_ptr<CurlDriver> driver;
    CURL *easy = nullptr;
    int running = 0; // transfers under way on it
    // Set by CloseUpdateServer while a transfer runs; Connect or Download then drops the
    // connection once its transfer has returned.
    bool closeRequested = false;

    // Run has already taken the easy handle off the multi handle, so it can be freed by itself;
    // the driver then frees the multi handle along with the connection it kept.
    ~Connection()
    {
        if (easy != nullptr)
            curl_easy_cleanup(easy);
        driver.reset();
    }
};

// At most one connection exists, and null means none. It is already set while the login is still
// running, so a non-null pointer alone does not mean logged in.
std::unique_ptr<Connection> g_connection;

// What one transfer writes and shows.
struct TransferState
{
    QFile *file = nullptr;
    // Set when a block was refused or not fully written; Download then does not count the file as
    // complete.
    bool writeFailed = false;
    qint64 received = 0;
    qint64 limit = UpdateTextFileMaxBytes; // the most the file may hold
    // Only scales the bar; whether the file is complete is judged by libcurl's result and the
    // writes.
    qint32 expected = 0;
    QString fileName;
    PictureBox *progress = nullptr;
    QElapsedTimer started;
    // Invalid until the first drawing, so the first progress call draws without waiting for the
    // interval.
    QElapsedTimer lastDrawn;
    bool cancellable = true;
};

// Returning fewer bytes than were offered makes libcurl stop the transfer with a write error. The
// limit is tested before writing, so a block that would pass it is refused whole: with a limit of
// 1000 and 900 received, a block of 100 is written, while one of 200 leaves the file at 900. This
// also covers a server that announces no size.
size_t WriteBlock(char *data, size_t size, size_t count, void *user)
{
    auto *state = static_cast<TransferState *>(user);
    const qint64 n = static_cast<qint64>(size * count);
    if (state->file == nullptr || state->received + n > state->limit || state->file->write(data, n) != n) {
        state->writeFailed = true;
        return 0;
    }
    state->received += n;
    return static_cast<size_t>(n);
}

// The mean rate since the start, not the momentary one: 51200 bytes after 2000 ms are 50 KB in 2
// s, shown as "25.0". At least 1 ms is assumed, so a block arriving at once does not divide by
// zero.
QString RateText(const TransferState &state)
{
    const qint64 ms = std::max<qint64>(state.started.elapsed(), 1);
    const double kb = static_cast<double>(state.received) / 1024.0 / (static_cast<double>(ms) / 1000.0);
    return QString::number(kb, 'f', 1);
}

// Fills the part of the bar from 0.1 upwards, the steps before it having used the rest: 500 of
// 1000 expected bytes give 0.1 + 0.9 * 0.5 = 0.55. A return value other than 0 makes libcurl end
// the transfer, which is how an abort request takes effect; a transfer that is not cancellable
// ignores the request.
int TransferProgress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto *state = static_cast<TransferState *>(user);
    if (state->progress != nullptr
        && (!state->lastDrawn.isValid() || state->lastDrawn.elapsed() >= kProgressIntervalMs)) {
        state->lastDrawn.start();
        const QString rate = state->received > 0 ? RateText(*state) : QString();
        const float fraction =
            0.1F + 0.9F * static_cast<float>(state->received) / static_cast<float>(std::max(state->expected, 1));
        DrawProgress(state->progress, fraction,
                     QStringLiteral("Downloading the update file ") + state->fileName
                         + QStringLiteral(" from Orvanta server (") + rate + QStringLiteral(" Kb/s)"));
    }
    return state->cancellable && UpdateAbortRequested ? 1 : 0;
}

// QUrl does the encoding, so host and path are passed in plain form.
QByteArray ServerUrl(const UpdateServerAddress &address, const QString &path)
{
    QUrl url;
    url.setScheme(QStringLiteral("ftp"));
    url.setHost(address.Host);
    url.setPort(address.Port);
    url.setPath(path);
    return url.toEncoded();
}

// A remote path as the URL of an absolute folder ("%2F" keeps the leading
// slash, so that the server changes to the folder from its root).
QByteArray FileUrl(const UpdateServerAddress &address, const QString &folder, const QString &file)
{
    QString path = folder;
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    QByteArray encoded = ServerUrl(address, QStringLiteral("/"));
    encoded += "%2F";
    if (!path.isEmpty())
        encoded += QUrl::toPercentEncoding(path, "/") + '/';
    encoded += QUrl::toPercentEncoding(file);
    return encoded;
}

// These options are set once per connection and stay on the handle for all its transfers. With
// RequireTls a server without TLS fails the login; otherwise libcurl asks for TLS and goes on
// without it if the server declines.
void SetCommonOptions(CURL *easy, const UpdateServerAddress &address)
{
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Orvanta Updater");
    // Keeps libcurl from using signals for its timeouts, as these would act on the whole process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_FTP_USE_EPSV, 1L);
    // The folder is entered with a single change of directory. A refusal comes back as
    // CURLE_REMOTE_ACCESS_DENIED, which Download tells apart from a missing file.
    curl_easy_setopt(easy, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
    // Passive mode is libcurl's own default (no CURLOPT_FTPPORT).
    curl_easy_setopt(easy, CURLOPT_USE_SSL, static_cast<long>(address.RequireTls ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, kLowSpeedSeconds);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, kLowSpeedSeconds);
    // libcurl copies string options, so these local arrays may go when the function returns.
    const QByteArray user = address.User.toUtf8();
    const QByteArray password = address.Password.toUtf8();
    curl_easy_setopt(easy, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(easy, CURLOPT_PASSWORD, password.constData());
}

// The deadline is a point in time in milliseconds since the epoch, and 0 or less means none. Both
// limits are set in either case, because the handle still carries those of the transfer before.
void SetDeadline(CURL *easy, qint64 deadline)
{
    if (deadline <= 0) {
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, 0L);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
        return;
    }
    // A deadline already passed gives 1 ms, not 0, since libcurl reads 0 as no limit. With 4000 ms
    // left both limits are 4000; with 60000 left the transfer gets 60000 and connecting keeps its
    // 15000.
    const long left = static_cast<long>(std::max<qint64>(deadline - QDateTime::currentMSecsSinceEpoch(), 1));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, left);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, std::min(left, kConnectTimeoutMs));
}

// Logs in: a request of the server's root without a body.
bool Connect(qint64 deadline)
{
    // A connection in use is never replaced; an idle one is closed, so each login reads the
    // settings afresh.
    if (g_connection && g_connection->running > 0)
        return false;
    CloseUpdateServer();
    const std::optional<UpdateServerAddress> address = UpdateServerFromSettings();
    if (!address)
        return false;
    // Runs once per process, and its result is kept: after a failure every later login fails too.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised)
        return false;
    auto connection = std::make_unique<Connection>();
    connection->address = *address;
    connection->driver = std::make_unique<CurlDriver>();
    connection->easy = curl_easy_init();
    if (connection->easy == nullptr)
        return false;
    CURL *easy = connection->easy;
    SetCommonOptions(easy, connection->address);
    const QByteArray url = ServerUrl(connection->address, QStringLiteral("/"));
    curl_easy_setopt(easy, CURLOPT_URL, url.constData());
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    SetDeadline(easy, deadline);
    // Stored before the login runs, so that CloseUpdateServer, called from the nested event loop,
    // finds the connection. The running count then makes it ask for the close instead of freeing
    // the object under this function.
    g_connection = std::move(connection);
    Connection *open = g_connection.get();
    ++open->running;
    const CURLcode result = open->driver->Run(easy);
    --open->running;
    // The handle is used again for downloads, which need the body.
    curl_easy_setopt(easy, CURLOPT_NOBODY, 0L);
    if (result != CURLE_OK || open->closeRequested) {
        g_connection.reset();
        return false;
    }
    return true;
}

// The common body of the visible and the quiet download. It returns true only when the new file
// stands at targetPath; on any failure an older file there is left as it was.
bool Download(const QString &remoteFolder, const QString &remoteFile, const QString &targetPath,
              qint32 expectedLength, PictureBox *progress, qint64 deadline, bool cancellable, qint64 maxBytes)
{
    if (UpdateTransferBusy)
        return false;
    if (!g_connection)
        return false;
    // Set before the event loop runs, since a click during the transfer can lead back here; that
    // second call returns false at once. Every way out from here on has to clear it.
    UpdateTransferBusy = true;
    // Drops a request left over from an earlier transfer, which would otherwise stop this one at
    // its first progress call.
    if (cancellable)
        UpdateAbortRequested = false;
    Connection *connection = g_connection.get();

    // The bar as each of the first two steps leaves it: a missing folder or
    // file leaves the bar of the step that failed.
    DrawProgress(progress, 0.05F,
                 QStringLiteral("Change remote directory to ") + remoteFolder + QStringLiteral(" into Orvanta server"));
    const QImage afterFolderStep = progress != nullptr ? progress->image() : QImage();
    DrawProgress(progress, 0.075F,
                 QStringLiteral("Downloading the update file ") + remoteFile + QStringLiteral(" from Orvanta server"));
    const QImage afterFileStep = progress != nullptr ? progress->image() : QImage();

    // Lies in the target's own folder, so the rename at the end stays within one file system:
    // "x.zip" is first written as "x.zip.bak".
    const QString temporary = targetPath + QStringLiteral(".bak");
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        UpdateTransferBusy = false;
        return false;
    }
    TransferState state;
    state.file = &file;
    state.expected = expectedLength;
    // A negative limit becomes 0, with which WriteBlock refuses the first byte that arrives.
    state.limit = std::max<qint64>(maxBytes, 0);
    state.fileName = remoteFile;
    state.progress = progress;
    state.cancellable = cancellable;
    state.started.start();

    CURL *easy = connection->easy;
    const QByteArray url = FileUrl(connection->address, remoteFolder, remoteFile);
    curl_easy_setopt(easy, CURLOPT_URL, url.constData());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBlock);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &state);
    // A size the server announces beyond the limit stops the transfer before it starts.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(state.limit));
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &TransferProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &state);
    SetDeadline(easy, deadline);
    ++connection->running;
    const CURLcode result = connection->driver->Run(easy);
    --connection->running;
    // The transfer state lives on this function's stack while the handle lives on, so the handle
    // must not keep pointers to it.
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, static_cast<void *>(nullptr));
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, static_cast<void *>(nullptr));
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 1L);

    // Complete only when the server reported the end of a whole transfer and
    // every byte is on disk.
    bool complete = result == CURLE_OK && !state.writeFailed && file.flush() && ::fsync(file.handle()) == 0;
    // Closing can still bring up a write error, so the file's error state is read after it and
    // before the rename.
    file.close();
    complete = complete && file.error() == QFileDevice::NoError;
    // A request made after the last byte still counts: the finished temporary file is then removed
    // and the target stays as it was.
    const bool cancelled = cancellable && UpdateAbortRequested;
    if (cancelled) {
        DrawProgress(progress, 1, QStringLiteral("Abort by the user"));
        complete = false;
    } else if (result == CURLE_REMOTE_ACCESS_DENIED) {
        RestoreProgress(progress, afterFolderStep); // the folder could not be made current
    } else if (result == CURLE_REMOTE_FILE_NOT_FOUND || result == CURLE_FTP_COULDNT_RETR_FILE) {
        RestoreProgress(progress, afterFileStep);
    } else if (!complete) {
        DrawProgress(progress, 1, QStringLiteral("Download of ") + remoteFile + QStringLiteral(" with error"));
    } else {
        DrawProgress(progress, 1, QStringLiteral("Download of ") + remoteFile + QStringLiteral(" succefully done"));
        // One step: the target is either the old file or the new one.
        complete = std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(targetPath).constData()) == 0;
    }
    // A refused, failed or cancelled transfer leaves nothing beside the target.
    if (!complete)
        QFile::remove(temporary);
    // Carries out a close that CloseUpdateServer had to put off. The connection pointer must not
    // be used after this.
    UpdateTransferBusy = false;
    if (connection->closeRequested && connection->running == 0)
        g_connection.reset();
    return complete;
}

} // namespace

// ------------------------------------------------------------------ messages

UpdateMessageHandler &UpdateMessageBox()
{
    // The handler is built on first use and handed out by reference, so a caller can put another
    // in its place.
    static UpdateMessageHandler handler = [](const UpdateMessage &message) {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        switch (message.Icon) {
        case UpdateMessageIcon::Critical:
            icon = QMessageBox::Critical;
            break;
        case UpdateMessageIcon::Exclamation:
            icon = QMessageBox::Warning;
            break;
        case UpdateMessageIcon::Information:
            icon = QMessageBox::Information;
            break;
        case UpdateMessageIcon::Question:
            icon = QMessageBox::Question;
            break;
        case UpdateMessageIcon::None:
            break;
        }
        // Both kinds of yes/no question show the same two buttons and differ only in the one
        // preselected.
        const bool yesNo = message.Buttons != UpdateMessageButtons::Ok;
        QMessageBox box(icon, message.Title, message.Text, yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                        QApplication::activeWindow());
        if (yesNo)
            box.setDefaultButton(message.Buttons == UpdateMessageButtons::YesNoDefaultNo ? QMessageBox::No
                                                                                          : QMessageBox::Yes);
        const int answer = box.exec();
        // A box with OK alone counts as confirmed however it was closed; a question needs an
        // explicit Yes.
        return !yesNo || answer == QMessageBox::Yes;
    };
    return handler;
}

bool ShowUpdateMessage(UpdateMessageIcon icon, const QString &text, UpdateMessageButtons buttons, const QString &title)
{
    UpdateMessage message;
    message.Icon = icon;
    message.Buttons = buttons;
    message.Title = title.isEmpty() ? ProgramTitle() : title;
    message.Text = text;
    // With an emptied handler nothing is shown and the answer is false, the same as a No.
    const UpdateMessageHandler &handler = UpdateMessageBox();
    return handler ? handler(message) : false;
}

// ------------------------------------------------------------------ connection

std::function<bool()> &InternetConnectionTest()
{
    static std::function<bool()> test = [] {
        // Without a backend that can tell, the machine counts as connected, and the login itself
        // shows whether the server can be reached.
        if (QNetworkInformation::instance() == nullptr
            && !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
            return true;
        const QNetworkInformation *info = QNetworkInformation::instance();
        // Only a definite "disconnected" counts as offline; an unknown state passes.
        return info == nullptr || info->reachability() != QNetworkInformation::Reachability::Disconnected;
    };
    return test;
}

// An empty test function counts as connected too.
bool IsInternetConnected()
{
    const std::function<bool()> &test = InternetConnectionTest();
    return !test || test();
}

std::optional<UpdateServerAddress> UpdateServerFromSettings()
{
    const UserSettings &settings = UserSettings::Instance();
    UpdateServerAddress address;
    QString host = settings.Get(UserKey::UpdateHost);
    // "name:port"; a bracketed IPv6 address keeps its colons.
    const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
    // Only a single colon that is not the first character splits off a port: "host:2121" gives
    // "host" and 2121. "host:" or "host:70000" yields no address at all, and without a colon the
    // port keeps the default of UpdateServerAddress.
    if (colon > 0 && host.indexOf(QLatin1Char(':')) == colon) {
        bool ok = false;
        const int port = host.mid(colon + 1).toInt(&ok);
        if (!ok || port < 1 || port > 65535)
            return std::nullopt;
        address.Port = port;
        host.truncate(colon);
    }
    address.Host = host.trimmed();
    if (address.Host.isEmpty())
        return std::nullopt;
    address.User = settings.Get(UserKey::UpdateUser);
    address.Password = settings.Get(UserKey::UpdatePassword);
    address.RequireTls = settings.Get(UserKey::UpdateRequireTls);
    return address;
}

// Stages of one bar: 0 and 0.025 here, 0.05 and 0.075 for Download's first steps, then 0.1 to 1
// for the bytes. Each failure is told to the user in a box before false is returned.
bool OpenUpdateServer(PictureBox *progress)
{
    if (!IsInternetConnected()) {
        DrawProgress(progress, 0, QStringLiteral("No any INTERNET connection available"));
        ShowUpdateMessage(UpdateMessageIcon::Critical, QStringLiteral("No any INTERNET connection are available!"));
        return false;
    }
    DrawProgress(progress, 0, QStringLiteral("Open connection to Internet"));
    DrawProgress(progress, 0.025F, QStringLiteral("Open Internet connection with Orvanta server"));
    if (!Connect(0)) {
        ShowUpdateMessage(UpdateMessageIcon::Critical, QStringLiteral("Orvanta server not respond or cannot be accessed"));
        return false;
    }
    return true;
}

// Runs without a deadline, so only the user's abort, the size limit or the low-speed limit cuts it
// short.
bool DownloadUpdateFile(const QString &remoteFolder, const QString &remoteFile, const QString &targetPath,
                        qint32 expectedLength, PictureBox *progress, qint64 maxBytes)
{
    return Download(remoteFolder, remoteFile, targetPath, expectedLength, progress, 0, true, maxBytes);
}

// May be called at any time, also from within the nested event loop. An idle connection is freed
// at once; a busy one goes when its transfer returns.
void CloseUpdateServer()
{
    if (!g_connection)
        return;
    if (g_connection->running > 0) {
        // A transfer of this connection is under way: it ends first.
        g_connection->closeRequested = true;
        // Makes a cancellable transfer stop at its next progress call; a quiet one runs on to its
        // own end first.
        UpdateAbortRequested = true;
        return;
    }
    g_connection.reset();
}

// A connection whose close has been asked for counts as closed already, although its transfer may
// still be running.
bool UpdateServerIsOpen()
{
    return g_connection && !g_connection->closeRequested;
}

// Shows no box and draws no bar; the caller learns of a failure from the result alone.
bool OpenUpdateServerQuietly(qint64 deadline)
{
    return IsInternetConnected() && Connect(deadline);
}

// Neither obeys nor clears the user's abort request; the deadline bounds it instead. The expected
// length is 0 because no bar is drawn.
bool DownloadUpdateFileQuietly(const QString &remoteFolder, const QString &remoteFile, const QString &targetPath,
                               qint64 deadline, qint64 maxBytes)
{
    return Download(remoteFolder, remoteFile, targetPath, 0, nullptr, deadline, false, maxBytes);
}
