#pragma once

#include "app/modftp.h"

#include "app/updatecheck.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class PictureBox;
class QLabel;
class QPixmap;
class QPushButton;
class QTimer;

// Picture `step` (0 to 3) of the busy animation of the update windows: a
// ring with one bright quarter, 32 x 32 pixels.
QPixmap BusyPicture(int step);

// The update window: a frameless window (dragged by its background) with a
// busy animation, a status line, an advertising panel of our own, the
// progress bar and Cancel. Its Check runs the whole interactive check: the
// tips file of the user's language, the version file, then the offers of a
// service pack, a revision and Brisel firmware.
//
// On this system no installer is downloaded: a service pack is its cabinet
// and the cabinet's detached signature, stored in "SP_Download" of the
// program folder, where the installer beside the program finds it: a new
// service pack when the program ends (InstallServicePackAtExit), a new
// revision at once, while the program goes on with its databases closed. Firmware is stored in "BIN" with
// its signature and given to the loader program the per-user setting
// "Brisel"/"FirmwareLoader" names. Whatever arrives is checked against the
// publisher's key first, and anything without a valid signature is removed
// again and never used; nothing downloaded is run.
class frmFTPDownload : public QDialog
{
    Q_OBJECT

public:
    explicit frmFTPDownload(QWidget *owner = nullptr);
    ~frmFTPDownload() override;

    // Runs the check; returns when it has ended.
    void Check();
    // True: "Options"/"Show Tips at Startup" := "1".
    void Check2ShowTOOLTIP(bool flag);

    // The version file as the last Check read it.
    UpdateVersionInfoRecord UpdateVersionInfo;

    // What the check does outside the window, replaceable (tests):
    // ends the program in order (the main window's exit; the installer then
    // runs because InstallServicePackAtExit is set),
    std::function<void()> CloseMainWindow;
    // starts a program with arguments (true when it started),
    std::function<bool(const QString &program, const QStringList &arguments)> StartProgram;
    // closes the databases and every window but the main window (after a
    // revision whose installer was started at once: the program goes on),
    std::function<void()> CloseDatabasesRoutine;
    // opens the options on the update server's boxes (offered when none is set).
    std::function<void()> ShowUpdateServerOptions;

    // Controls.
    QLabel *Label1 = nullptr;          // status line
    QLabel *Label2 = nullptr;          // title
    QLabel *lblDownloadPath = nullptr;
    QLabel *Label3 = nullptr;          // advertising headline
    QLabel *Label4 = nullptr;          // web address
    QLabel *Label5 = nullptr;          // advertising text lines
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;          // contact line
    QLabel *Image1 = nullptr;          // busy animation
    QLabel *Image2 = nullptr;          // advertising picture
    PictureBox *Picture1 = nullptr;    // progress bar
    QPushButton *Command1 = nullptr;   // Cancel
    QTimer *Timer1 = nullptr;

    void Timer1_Timer();
    void Command1_Click();

    // Escape acts as Cancel.
    void reject() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    enum class Step { Done, Failed, Offered };
    enum class Fetch { Ok, Cancelled, Failed };

    void ProcessEvents();
    void SetStatus(const QString &text);
    void ResetProgress();
    void FailureEnding();
    // One file; longer than `maxBytes` it is refused.
    Fetch Download(const QString &folder, const QString &file, const QString &target, qint32 expected,
                   qint64 maxBytes = UpdateTextFileMaxBytes);
    // Downloads `file` (at most `maxBytes`) and its signature into the folder
    // `incoming` and checks the signature; `bytes` gets the checked bytes,
    // `refusal` the text of a refusal, naming the file in `destination`.
    Fetch FetchSigned(const QString &folder, const QString &file, const QString &incoming, qint32 expected,
                      qint64 maxBytes, const QString &destination, QByteArray *bytes, QString *refusal);
    // Downloads `file` and its signature into `destination` through a
    // private folder; both move in only when the signature holds and
    // `accept` (when given) agrees. `refusal` gets the text of a refusal.
    Fetch DownloadSigned(const QString &folder, const QString &file, const QString &destination, qint32 expected,
                         const std::function<bool(const QByteArray &bytes)> &accept, QString *refusal);
    // The service pack `number`: its manifest and the manifest's signature
    // first, then the cabinet the manifest names, no longer than it says;
    // the three move into `destination` only when the manifest is signed,
    // names a pack not older than the installed one, and the cabinet matches it.
    Fetch DownloadServicePack(const QString &folder, const QString &number, const QString &destination,
                              QString *refusal);
    Step ServicePackDownload(const QString &appPath, const QString &openingWords, bool *install);
    Step FirmwareStep(const QString &appPath);

    int m_ticks = 0;
    int m_phase = 0;
};
