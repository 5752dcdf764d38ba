#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

class PictureBox;

// The update client's transfer layer: one FTP connection to the update
// server at a time, single files downloaded from its folders into local
// files, the progress drawn into the caller's picture box.
//
// The transfers run on libcurl's multi interface driven by the Qt event
// loop: while a file arrives the user interface goes on (the update window's
// Cancel button and timer act), and a second transfer started from such an
// event is refused. Passive FTP, the agent "Orvanta Updater", TLS when the
// server offers it (required when "Update"/"RequireTLS" is set), a connect
// time limit and a low-speed limit.
//
//   if (OpenUpdateServer(bar)) {
//       DownloadUpdateFile("/OrvUPDATE", "LastVersion.txt", target, 175, bar);
//       CloseUpdateServer();
//   }

// True while a download runs; a second download is refused.
inline bool UpdateTransferBusy = false;
// Set by the update window's Cancel; cleared when a download starts and
// polled while it runs.
inline bool UpdateAbortRequested = false;

// ------------------------------------------------------------------ messages
// The message boxes of the update client and the update check (fixed English
// texts, titled with the program title unless a title is given).
enum class UpdateMessageIcon { None, Critical, Exclamation, Information, Question };
enum class UpdateMessageButtons { Ok, YesNo, YesNoDefaultNo }; // Yes the default of YesNo
struct UpdateMessage
{
    UpdateMessageIcon Icon = UpdateMessageIcon::None;
    UpdateMessageButtons Buttons = UpdateMessageButtons::Ok;
    QString Title;
    QString Text;
};
// Shows one message box; true for Yes (and for OK). The default asks with
// Yes, or No for YesNoDefaultNo, as the default button, owned by the active
// window. Replaceable (tests).
using UpdateMessageHandler = std::function<bool(const UpdateMessage &message)>;
UpdateMessageHandler &UpdateMessageBox();
bool ShowUpdateMessage(UpdateMessageIcon icon, const QString &text,
                       UpdateMessageButtons buttons = UpdateMessageButtons::Ok, const QString &title = QString());

// ------------------------------------------------------------------ connection
// Whether the computer has a network connection: false only when the
// system's network information reports none; true when it cannot tell.
// Replaceable (tests).
std::function<bool()> &InternetConnectionTest();
bool IsInternetConnected();

// Where the update server is, from the per-user section "Update".
struct UpdateServerAddress
{
    QString Host;
    int Port = 21;
    QString User;
    QString Password; // a secret: never logged or shown
    bool RequireTls = false;
};
// nullopt when no host is set, or its port is not a number from 1 to 65535.
std::optional<UpdateServerAddress> UpdateServerFromSettings();

// Opens the connection: the connection test, then a login to the server,
// with progress steps into `progress` (may be null) and the failure messages
// "No any INTERNET connection are available!" and "Orvanta server not
// respond or cannot be accessed". True when the connection is open.
bool OpenUpdateServer(PictureBox *progress);

// The most a text file of the update server (the version file, the tips)
// may hold.
inline constexpr qint64 UpdateTextFileMaxBytes = 1024 * 1024;

// Downloads `remoteFile` from the absolute server folder `remoteFolder` into
// `targetPath`: the bytes go to `targetPath` + ".bak", which replaces the
// target only after a complete transfer. `expectedLength` scales the
// progress bar only. False at once while another download runs or no
// connection is open; false, the target untouched, when the folder or the
// file is missing, the transfer fails or ends short, the file is longer than
// `maxBytes` (the transfer stops there), the user cancels
// (UpdateAbortRequested) or the local file cannot be written.
bool DownloadUpdateFile(const QString &remoteFolder, const QString &remoteFile, const QString &targetPath,
                        qint32 expectedLength, PictureBox *progress, qint64 maxBytes = UpdateTextFileMaxBytes);

// Closes the connection; nothing when none is open.
void CloseUpdateServer();
bool UpdateServerIsOpen();

// The silent variants for the start-up check: no progress, no message, no
// cancel, and every transfer ends by `deadline` (milliseconds since the
// epoch, as QDateTime::currentMSecsSinceEpoch()).
bool OpenUpdateServerQuietly(qint64 deadline);
bool DownloadUpdateFileQuietly(const QString &remoteFolder, const QString &remoteFile, const QString &targetPath,
                               qint64 deadline, qint64 maxBytes = UpdateTextFileMaxBytes);
