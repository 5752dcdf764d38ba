// The service-pack installer's pages for reviewers: a service pack made with
// gcab, its manifest signed with a throw-away key through the openssl program
// (the way a publisher signs one) is put into the download folder of the program
// folder of the running user, then the welcome page, the failure page of a
// running program and the finished page are saved:
//
//   HOME=$(mktemp -d) xvfb-run -s "-screen 0 1600x1000x24" orv_uishot --servicepack welcome.png failure.png finished.png

#include "common/inisettings.h"
#include "common/programfolder.h"
#include "common/programsettings.h"
#include "common/signature.h"
#include "common/usersettings.h"
#include "installer/ui/frmServicePack.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QLockFile>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

bool runTool(const QString &program, const QStringList &arguments, const QString &folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAllStandardError().constData());
        return false;
    }
    return true;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

bool grab(const QString &path)
{
    QEventLoop loop;
    QTimer::singleShot(600, &loop, &QEventLoop::quit);
    loop.exec();
    return QGuiApplication::primaryScreen()->grabWindow(0).save(path);
}

// The manifest of the cabinet `cab` as it is now, naming service pack 17.
bool writeManifest(const QString &cab)
{
    QFile file(cab);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    ServicePackManifest manifest;
    manifest.Number = 17;
    manifest.Version = ProgramVersionText();
    manifest.Cabinet = QFileInfo(cab).fileName();
    manifest.Size = bytes.size();
    manifest.Sha256 = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    return writeFile(ManifestPath(cab), ManifestText(manifest));
}

// A service pack with its signed manifest in the download folder, and the key that checks it.
bool publishServicePack(const QString &program, const QString &scratch)
{
    const QString files = scratch + QStringLiteral("/files");
    if (!QDir().mkpath(files + QStringLiteral("/BIN")) || !QDir().mkpath(program + QStringLiteral("/SP_Download"))
        || !writeFile(files + QStringLiteral("/Tips.txt"), "Press F1 for help.\n")
        || !writeFile(files + QStringLiteral("/BIN/Brisel_544.bin"), QByteArray(4096, '\x5A')))
        return false;
    const QString cab = program + QStringLiteral("/SP_Download/Patchrun17.cab");
    const QString key = scratch + QStringLiteral("/publisher.pem");
    const QString publicKey = scratch + QStringLiteral("/publisher.pub.pem");
    const QString manifest = ManifestPath(cab);
    if (!runTool(QStringLiteral("gcab"), {QStringLiteral("-c"), QStringLiteral("-z"), cab, QStringLiteral("Tips.txt"),
                                          QStringLiteral("BIN/Brisel_544.bin")},
                 files)
        || !runTool(QStringLiteral("openssl"),
                    {QStringLiteral("genpkey"), QStringLiteral("-algorithm"), QStringLiteral("ed25519"),
                     QStringLiteral("-out"), key},
                    scratch)
        || !runTool(QStringLiteral("openssl"),
                    {QStringLiteral("pkey"), QStringLiteral("-in"), key, QStringLiteral("-pubout"),
                     QStringLiteral("-out"), publicKey},
                    scratch)
        || !writeManifest(cab)
        || !runTool(QStringLiteral("openssl"),
                    {QStringLiteral("pkeyutl"), QStringLiteral("-sign"), QStringLiteral("-rawin"),
                     QStringLiteral("-inkey"), key, QStringLiteral("-in"), manifest, QStringLiteral("-out"),
                     manifest + QStringLiteral(".sig")},
                    scratch))
        return false;
    return UserSettings::Instance().Set(UserKey::ServicePackKeyFile, publicKey);
}

} // namespace

int GrabServicePack(const QStringList &paths)
{
    if (paths.size() < 3)
        return 2;
    const QString program = ProgramFolder();
    QTemporaryDir scratch;
    if (!scratch.isValid() || !WriteDefaultIni(ProgramIniFile()) || !UserSettings::Instance().Set(UserKey::AppPath, program)
        || !publishServicePack(program, scratch.path()))
        return 1;

    frmServicePack window;
    window.show();
    window.move(300, 200);
    bool ok = grab(paths.at(0));
    {
        // Orvanta is still running: its lock is held.
        QLockFile running(ProgramFile(ProgramLockFileName()));
        running.tryLock(0);
        window.cmdNext->click();
        ok = grab(paths.at(1)) && ok;
    }
    window.cmdBack->click();
    window.cmdNext->click();
    ok = grab(paths.at(2)) && ok && window.WizardStep == 10;
    return ok ? 0 : 1;
}
