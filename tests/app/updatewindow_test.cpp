// The update check: the rules of the version file, and the update window's
// Check and the silent start-up check end to end on a local FTP server, the
// message boxes answered by the test.
#include "app/application.h"
#include "app/modftp.h"
#include "app/ui/frmftpdownload.h"
#include "app/ui/frmmain.h"
#include "app/ui/frmoption.h"
#include "app/ui/frmsplashadded.h"
#include "app/updatecheck.h"
#include "common/bytecodec.h"
#include "common/mainwindowstate.h"
#include "common/programfolder.h"
#include "common/programsettings.h"
#include "common/signature.h"
#include "common/usersettings.h"
#include "fakeftpserver.h"
#include "testfolder.h"
#include "testsigning.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include "common/messages.h"

#include <gtest/gtest.h>

namespace {

// The source literals are read as UTF-8 and become the QString the update functions take; an empty
// literal gives an empty string, which the rule tables use for a missing number or host.
QString UpdateText(const char *s)
{
    return QString::fromUtf8(s);
}

// Missing parent folders are created first, and an existing file is replaced whole. A failed open
// ends this helper and marks the test failed, but the calling test runs on. The file is closed
// when the helper returns, so the bytes can be read back at once.
void UpdatewindowWriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A file that can't be opened gives the marker "<missing>" instead of empty bytes, so a comparison
// tells an absent file from an empty one and a failure prints which it was.
QByteArray UpdatewindowReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// ------------------------------------------------------------------ rules

TEST(UpdateRules, ServicePackNumbers)
{
    struct Case
    {
        // The server's number comes without its "SP" prefix. Together with the installed pack and
        // the major version it decides the outcome: for "37", "17" and major 4 the number becomes
        // 37 - 19 = 18, and 18 is above 17, so the pack is offered as "18".
        const char *lastSp;
        const char *installed;
        int major;
        bool newer;
        // The number as it is shown to the user and used in the cabinet's name, after any
        // reduction. It is filled in even when nothing newer is offered, and empty when the
        // server's text is not a plain number.
        const char *number;
    };
    const Case cases[] = {
        {"36", "17", 4, false, "17"}, // reduced by 19
        {"37", "17", 4, true, "18"},
        {"17", "17", 4, false, "17"}, // 17 and 19 are not reduced
        {"19", "17", 4, true, "19"},
        {"20", "0", 4, true, "1"},
        {"5", "1", 3, true, "5"}, // below 4: installed 1, no reduction
        {"1", "9", 3, false, "1"},
        {"", "0", 4, false, ""},
        {"18/../x", "0", 4, false, ""}, // not a number: nothing offered
        {"1e3", "0", 4, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.lastSp) + " " + c.installed);
        // Both results are checked in each row, because the number must be right even where Newer
        // is false: "36" against "17" gives 17, which is equal and so not newer.
        const ServicePackOffer offer = CompareServicePack(UpdateText(c.lastSp), UpdateText(c.installed), c.major);
        EXPECT_EQ(offer.Newer, c.newer);
        EXPECT_EQ(offer.Number, UpdateText(c.number));
    }
}

// The first three arguments are the server's major, minor and revision, the last three the
// program's own. The parts are compared in that order, and a later part counts when the earlier
// ones are equal.
TEST(UpdateRules, ServerVersionAndFirmware)
{
    // Own version 4.17.36.
    EXPECT_TRUE(ServerVersionIsNewer(4, 17, 37, 4, 17, 36));
    // The higher minor number decides although the revision falls from 36 to 0; in the same way
    // 4.16.99 below is older in spite of its revision 99.
    EXPECT_TRUE(ServerVersionIsNewer(4, 18, 0, 4, 17, 36));
    EXPECT_TRUE(ServerVersionIsNewer(5, 0, 0, 4, 17, 36));
    EXPECT_FALSE(ServerVersionIsNewer(4, 17, 36, 4, 17, 36));
    EXPECT_FALSE(ServerVersionIsNewer(4, 16, 99, 4, 17, 36));
    EXPECT_FALSE(ServerVersionIsNewer(3, 17, 40, 4, 17, 36));

    // Point, comma and leading zero all lead to the same whole number, so a version stored from
    // the meter as "0544" can be compared with the "5.44" of a version file. Text without a number
    // gives 0.
    EXPECT_EQ(FirmwareVersionNumber(UpdateText("5.44")), 544);
    EXPECT_EQ(FirmwareVersionNumber(UpdateText("5,44")), 544);
    EXPECT_EQ(FirmwareVersionNumber(UpdateText("0544")), 544);
    EXPECT_EQ(FirmwareVersionNumber(UpdateText("abc")), 0);
    // The arguments are the meter's serial number, its present version and the version on the
    // server. Here 545 is above 544 and the serial number is a real one, so the firmware is
    // offered.
    EXPECT_TRUE(FirmwareIsOffered(UpdateText("JX12345"), UpdateText("0544"), UpdateText("5.45")));
    EXPECT_FALSE(FirmwareIsOffered(UpdateText("JX00000"), UpdateText("0544"), UpdateText("9.99"))); // no meter seen yet
    // A present version of 0 means that the meter's version is not known, and then even 9.99 is
    // not offered.
    EXPECT_FALSE(FirmwareIsOffered(UpdateText("JX12345"), UpdateText("0"), UpdateText("9.99")));
    EXPECT_FALSE(FirmwareIsOffered(UpdateText("JX12345"), UpdateText("0545"), UpdateText("5.45")));
    EXPECT_FALSE(FirmwareIsOffered(UpdateText("JX12345"), UpdateText("0544"), UpdateText("0"))); // no "BRISEL" section

    // A plain name of letters, digits, dots, underscores and hyphens passes.
    for (const char *good : {"BRISEL_545.BIN", "a-b.c_d", "x"})
        EXPECT_TRUE(IsSafeUpdateFileName(UpdateText(good))) << good;
    // Each of these names is empty, stands for a folder, holds a path separator of either kind, or
    // holds a blank or line break. The name is joined to a local folder and to a server path, so
    // it must stay a single path component.
    for (const char *bad : {"", ".", "..", "../x.bin", "/etc/passwd", "a/b", "a\\b", "name with blank", "x\n"})
        EXPECT_FALSE(IsSafeUpdateFileName(UpdateText(bad))) << bad;
}

TEST(UpdateRules, VersionFileDefaultsAndOddNumbers)
{
    const QString path = TestScratchFolder(UpdateText("v")) + UpdateText("/LastVersion.txt");
    // Three kinds of reading in one file: the "SP" prefix is dropped, "4.6x" is read as 4.6 and
    // rounded to 5, and "abc" becomes 0. The keys that are left out show the defaults.
    UpdatewindowWriteFile(path, "[ORVANTA]\r\nLast_SP=SP36\r\nMajor=4.6x\r\nMinor=abc\r\n");
    UpdateVersionInfoRecord info = ReadUpdateVersionInfo(path);
    EXPECT_EQ(info.Last_SP, UpdateText("36"));
    EXPECT_EQ(info.Major, 5); // the leading number, rounded
    EXPECT_EQ(info.Minor, 0);
    EXPECT_EQ(info.Revision, 0);
    // The default "0" for a missing firmware version is the value for which FirmwareIsOffered says
    // no, so a version file without that section offers no firmware.
    EXPECT_EQ(info.Last_Version, UpdateText("0"));
    EXPECT_EQ(info.BIN_FileLenght, 100);
    EXPECT_EQ(info.CAB_FileLenght, 2600000);
    // Odd version numbers leave this flag true; it concerns the lengths and check values, which
    // are read strictly, as the two files below show.
    EXPECT_TRUE(info.NumbersValid);

    UpdatewindowWriteFile(path, "[BRISEL]\r\nBIN_FileLenght=12k\r\n");
    // "12k" is not cut down to 12 as "4.6x" was cut to 4.6: a length or check value must be a
    // number as a whole, or the file's numbers count as invalid.
    EXPECT_FALSE(ReadUpdateVersionInfo(path).NumbersValid);
    UpdatewindowWriteFile(path, "[BRISEL]\r\nBIN_FileCRC=x\r\n");
    EXPECT_FALSE(ReadUpdateVersionInfo(path).NumbersValid);
}

// ------------------------------------------------------------------ on a server

const QByteArray kUpToDate = "Last_SP=SP36\r\nMajor=4\r\nMinor=17\r\nRevision=36\r\n";

// Fixture for the checks on a server: a local FTP server, a publisher's key made for the test, and
// a program folder of its own. The program's global hooks for the connection test and the message
// boxes are replaced in SetUp and given back in TearDown. Messages and started actions are
// collected in lists that the tests compare.
class UpdateCheck : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InternetConnectionTest() = [] { return true; };
        // Each message box, a plain notice as well as a question, takes the next entry of
        // `answers`. With none left the reply is false, so a test has to queue a true for every
        // offer it wants accepted, in the order in which the boxes appear.
        UpdateMessageBox() = [this](const UpdateMessage &m) {
            messages << m.Text;
            return answers.isEmpty() ? false : answers.takeFirst();
        };
        UserSettings &s = UserSettings::Instance();
        // Read before the setting is overwritten below, since TearDown needs the earlier folder to
        // put it back.
        appPathBefore = s.Get(UserKey::AppPath);
        s.Set(UserKey::UpdateHost, QStringLiteral("127.0.0.1:%1").arg(server.Port()));
        s.Set(UserKey::UpdateUser, UpdateText("updater"));
        s.Set(UserKey::UpdatePassword, UpdateText("pw 1"));
        s.Set(UserKey::AppPath, appPath);
        // Installed pack 17 is the base of the cases: a version file with SP37 and major 4 offers
        // 37 - 19 = 18, while SP36 gives 17 and offers nothing.
        s.Set(UserKey::ServicePack, UpdateText("17"));
        s.Set(UserKey::UpdateRequireTls, false); // the test server speaks plain FTP
        // Makes the test's key the publisher's key the program checks against, so that what `key`
        // signs is accepted and what another key signs is not. Without it the cases could not go
        // on, hence the assertion.
        ASSERT_TRUE(key.Install(TestScratchFolder(UpdateText("key")) + UpdateText("/publisher.pem")));
        server.PutFile(UpdateText("OrvUPDATE/ORVANTA_TIPS/ORVANTA_TIP1.txt"), "A tip from the server\r\n");
        InstallServicePackAtExit = false;
    }
    void TearDown() override
    {
        // The connection is closed before the fixture's server goes away, also when a test ended
        // early at a failed assertion.
        CloseUpdateServer();
        // The program folder of this case's own goes with it: the next case
        // of the program finds the program's own again.
        UserSettings::Instance().Set(UserKey::AppPath, appPathBefore);
        // The hooks are global and the message hook holds a pointer to this fixture, so they must
        // be cleared before the fixture is destroyed; a later call would otherwise reach a dead
        // object.
        InternetConnectionTest() = nullptr;
        UpdateMessageBox() = nullptr;
        InstallServicePackAtExit = false;
        UpdateAbortRequested = false;
        // Back to the usual limit, since some of the silent cases shorten it.
        SilentCheckTimeLimitMs = 5000;
    }
    QString appPathBefore;
    // Writes both sections of the version file. Each text passed in must be empty or end with a
    // line break, because the next section or key is appended directly behind it.
    void PutVersionFile(const QByteArray &orvanta, const QByteArray &brisel = QByteArray())
    {
        server.PutFile(UpdateText("OrvUPDATE/LastVersion.txt"),
                       "[BRISEL]\r\n" + brisel + "[ORVANTA]\r\n" + orvanta + "CAB_FileLenght=9\r\n");
    }
    // A file on the server, with its signature by `signer` (null: unsigned).
    void PutSigned(const QString &path, const QByteArray &bytes, const TestSigningKey *signer)
    {
        // With a null signer no signature is written, but one already on the server stays there.
        // Tests that put the same path repeatedly therefore remove the folder first.
        server.PutFile(path, bytes);
        if (signer != nullptr)
            server.PutFile(path + UpdateText(".sig"), signer->Sign(bytes));
    }
    // A service pack's cabinet with its manifest, signed by `signer` (none: unsigned).
    void PutServicePack(const QString &cabinetPath, const QByteArray &bytes, const TestSigningKey *signer,
                        qint32 number)
    {
        // The cabinet itself gets no signature. The signed manifest carries its name, size and
        // SHA-256 hash, and so the one signature covers the cabinet's bytes too. `number` is
        // separate from the number in the file name, which lets a test make the two disagree.
        server.PutFile(cabinetPath, bytes);
        ServicePackManifest manifest;
        manifest.Number = number;
        manifest.Version = UpdateText("4.17.37");
        manifest.Cabinet = QFileInfo(cabinetPath).fileName();
        manifest.Size = bytes.size();
        manifest.Sha256 = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
        PutSigned(ManifestPath(cabinetPath), ManifestText(manifest), signer);
    }
    // Stores a serial number and version 0544 as if a meter had been connected; only then does a
    // server version such as 5.45 (545 against 544) lead to a firmware offer.
    void MeetMeter()
    {
        UserSettings::Instance().Set(UserKey::BriselSerialNo, UpdateText("JX12345"));
        UserSettings::Instance().Set(UserKey::BriselSoftwareVersion, UpdateText("0544"));
    }
    // Runs one whole check in a new window whose outward actions are written to `log` instead of
    // being carried out. The order of the entries is the order of the calls, and the server
    // connection must be closed however the check ended.
    void RunCheck()
    {
        frmFTPDownload window;
        window.CloseMainWindow = [this] { log << UpdateText("close main window"); };
        window.StartProgram = [this](const QString &program, const QStringList &arguments) {
            log << UpdateText("start ") + program + QLatin1Char(' ') + arguments.join(QLatin1Char(' '));
            // True tells the window that the program was started, so the check goes on as after a
            // successful start.
            return true;
        };
        window.CloseDatabasesRoutine = [this] { log << UpdateText("close databases"); };
        window.Check();
        EXPECT_FALSE(UpdateServerIsOpen());
    }
    // Empties what was collected, for the next run within one test. Unused answers are kept, so a
    // test that runs again assigns `answers` afresh where it needs them.
    void Clear()
    {
        messages.clear();
        log.clear();
    }

    FakeFtpServer server{UpdateText("updater"), UpdateText("pw 1")};
    TestSigningKey key;
    // Must stay declared before `download`: members are initialised in the order of their
    // declaration, and `download` is built from this path.
    QString appPath = TestProgramFolder();
    QString download = appPath + UpdateText("/SP_Download");
    QStringList messages;
    QList<bool> answers;
    QStringList log;
    const QString failure = UpdateText("Error connecting to Orvanta Server\n\nTry again later!");
};

TEST_F(UpdateCheck, UpToDateRefreshesTheTipsAndSaysSo)
{
    // Switched off first, so that the true found after the check shows that the fetched tip
    // switched it on.
    UserSettings::Instance().Set(UserKey::ShowTipsAtStartup, false);
    PutVersionFile(kUpToDate);
    RunCheck();
    EXPECT_EQ(messages, QStringList{UpdateText("All software are up-to-date\n\nNo any upgrade is needed!")});
    EXPECT_EQ(UpdatewindowReadAll(appPath + UpdateText("/ORVANTA_TIP1.txt")), QByteArray("A tip from the server\r\n"));
    EXPECT_TRUE(UserSettings::Instance().Get(UserKey::ShowTipsAtStartup));
    EXPECT_TRUE(QFileInfo::exists(appPath + UpdateText("/LastVersion.txt")));
    // Nothing was started or closed: with equal versions the check touches only the tip and the
    // version file.
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(UpdateCheck, SignedServicePackIsStoredForTheInstallerAtExit)
{
    PutVersionFile("Last_SP=SP37\r\nMajor=4\r\nMinor=17\r\nRevision=36\r\n");
    PutServicePack(UpdateText("OrvUPDATE/CD_IMAGE_ORVANTA/ServicePack/Patchrun18.cab"), "MSCF cabinet bytes", &key, 18);
    // A file of the user's in the download folder, put there before the check, which must come
    // through the download unchanged.
    UpdatewindowWriteFile(download + UpdateText("/users-own-file.txt"), "kept");
    answers = {true, true}; // download it; upgrade now
    RunCheck();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].startsWith(UpdateText("A new Service Pack version SP18 for Orvanta application")));
    EXPECT_EQ(messages[1], UpdateText("Latest Service Pack version SP18 successufully downloaded in \n") + download
                               + UpdateText(" \n\nWould you like to upgrade Orvanta software now?"));
    EXPECT_EQ(UpdatewindowReadAll(download + UpdateText("/Patchrun18.cab")), QByteArray("MSCF cabinet bytes"));
    EXPECT_TRUE(ServicePackIsSigned(download)); // what the exit checks before it starts the installer
    EXPECT_EQ(UpdatewindowReadAll(download + UpdateText("/users-own-file.txt")), QByteArray("kept"));
    // The accepted pack is not started here: the flag is set for the exit and the main window is
    // asked to close, so the log holds that one entry and no "start".
    EXPECT_TRUE(InstallServicePackAtExit);
    EXPECT_EQ(log, QStringList{UpdateText("close main window")});
    // The cabinet, its manifest and the manifest's signature beside the user's file.
    EXPECT_EQ(QDir(download).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 4);
}

// Watches the download-path line and the window's timer: the line's text when
// it is shown, and whether it shows just before and just after the first tick
// that comes after it was shown (the timer's event is seen before the window's
// own tick runs, the timeout signal after it).
class DownloadPathWatch : public QObject
{
public:
    DownloadPathWatch(QLabel *label, QTimer *timer) : m_label(label), m_timer(timer)
    {
        label->installEventFilter(this);
        timer->installEventFilter(this);
        // Slots connected to one signal run in the order of their connection, so this one sees the
        // label as the slots connected earlier left it. The watch must therefore be made after the
        // window.
        connect(timer, &QTimer::timeout, this, [this] {
            // Set by the event filter only for a tick that follows the label's showing; earlier
            // ticks of the timer pass without being counted.
            if (m_inTick) {
                m_inTick = false;
                ShownAfterTheTick = m_label->isVisible();
                Ticked = true;
                if (AfterTheTick)
                    AfterTheTick();
            }
        });
    }
    QString Line;
    bool Shown = false;
    bool ShownBeforeTheTick = false;
    // Begins as true, the opposite of what the test expects, so that the test can't pass without a
    // recorded tick.
    bool ShownAfterTheTick = true;
    bool Ticked = false;
    std::function<void()> AfterTheTick;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The first showing alone is recorded, with the text the label has at that moment, since
        // the text may differ later.
        if (watched == m_label && event->type() == QEvent::ShowToParent && !Shown) {
            Shown = true;
            Line = m_label->text();
        } else if (watched == m_timer && event->type() == QEvent::Timer && Shown && !Ticked) {
            m_inTick = true;
            ShownBeforeTheTick = m_label->isVisible();
        }
        // False lets the event go on to the label or the timer; true would swallow the timer's
        // event and the tick under test would not happen.
        return false;
    }

private:
    QLabel *m_label;
    QTimer *m_timer;
    bool m_inTick = false;
};

// The download-path line shows as the service pack's download starts; the
// next tick of the window's timer hides it again.
TEST_F(UpdateCheck, TheTimersTickHidesTheDownloadPathLine)
{
    PutVersionFile("Last_SP=SP37\r\nMajor=4\r\nMinor=17\r\nRevision=36\r\n");
    PutServicePack(UpdateText("OrvUPDATE/CD_IMAGE_ORVANTA/ServicePack/Patchrun18.cab"), QByteArray(200000, 'c'), &key,
                   18);
    // The limit lies above the few bytes of the tip and the version file and far below the 200000
    // of the cabinet, so the transfer stands still in the cabinet and is still running when the
    // timer ticks.
    server.StallAfter = 4000;
    answers = {true}; // download it
    frmFTPDownload window;
    window.CloseMainWindow = [this] { log << UpdateText("close main window"); };
    DownloadPathWatch watch(window.lblDownloadPath, window.Timer1);
    // The stalled transfer would hold Check() up, so the button is pressed to cancel it as soon as
    // the tick has been observed.
    watch.AfterTheTick = [&window] { window.Command1_Click(); };
    window.Check();
    EXPECT_TRUE(watch.Line.endsWith(UpdateText("/SP_Download/Patchrun18.cab"))) << watch.Line.toStdString();
    ASSERT_TRUE(watch.Ticked);
    EXPECT_TRUE(watch.ShownBeforeTheTick);
    EXPECT_FALSE(watch.ShownAfterTheTick);
}

// A new revision accepted: its installer starts at once, the databases
// close, and the program goes on (the check ends with its firmware step).
TEST_F(UpdateCheck, RevisionStartsTheInstallerAtOnceAndTheProgramGoesOn)
{
    // SP36 gives pack 17, the installed one, so no service pack is due; revision 37 against the
    // own 36 is what leads to the offer. The cabinet accordingly bears the number 17.
    PutVersionFile("Last_SP=SP36\r\nMajor=4\r\nMinor=17\r\nRevision=37\r\n");
    PutServicePack(UpdateText("OrvUPDATE/CD_IMAGE_ORVANTA/ServicePack/Patchrun17.cab"), "revision cabinet", &key, 17);
    answers = {true, true};
    RunCheck();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].startsWith(UpdateText("A new revision 4.17.37 for Orvanta application")));
    EXPECT_FALSE(InstallServicePackAtExit);
    // The installer is started before the databases are closed. The first entry ends with a blank
    // because the argument list is empty and joins to nothing after the separator.
    EXPECT_EQ(log, (QStringList{UpdateText("start ") + InstallerProgram() + QLatin1Char(' '),
                                UpdateText("close databases")}));
    EXPECT_TRUE(ServicePackIsSigned(download));

    // Declined after the download: the way to run it by hand, nothing started.
    Clear();
    // The first answer accepts the download, the second declines the upgrade; the third message
    // then tells how to run the installer by hand.
    answers = {true, false};
    RunCheck();
    ASSERT_EQ(messages.size(), 3);
    EXPECT_EQ(messages[2], UpdateText("To update the Orvanta run manually\n") + InstallerProgram()
                               + UpdateText("\nFirst close the Orvanta application!"));
    EXPECT_TRUE(log.isEmpty());
    EXPECT_FALSE(InstallServicePackAtExit);
}

TEST_F(UpdateCheck, ServicePackWithoutAValidSignatureIsRefused)
{
    // A second key that is not installed as the publisher's. Its signatures are well formed, so
    // the refusal must come from the check against the installed key.
    TestSigningKey stranger;
    struct Case
    {
        const char *what;
        const TestSigningKey *signer;
        const char *reason;
    };
    const Case cases[] = {
        {"unsigned", nullptr, "is not signed"},
        {"signed by another key", &stranger, "is not valid"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        // Takes away the cabinet, manifest and signature of the row before, so that no old
        // signature lies beside an unsigned manifest.
        QDir(server.Root() + UpdateText("/OrvUPDATE/CD_IMAGE_ORVANTA")).removeRecursively();
        PutVersionFile("Last_SP=SP37\r\nMajor=4\r\nMinor=17\r\nRevision=36\r\n");
        PutServicePack(UpdateText("OrvUPDATE/CD_IMAGE_ORVANTA/ServicePack/Patchrun18.cab"), "tampered cabinet", c.signer, 18);
        answers = {true, true};
        RunCheck();
        // The offer, the reason for the refusal and the general failure message. The question
        // whether to upgrade now is not reached; the second true is taken by the refusal's box.
        ASSERT_EQ(messages.size(), 3);
        EXPECT_TRUE(messages[1].contains(UpdateText(c.reason))) << messages[1].toStdString();
        EXPECT_TRUE(messages[1].contains(UpdateText("refused")));
        EXPECT_EQ(messages[2], failure);
        // A refused cabinet must not stay in the download folder, where the exit looks for a pack
        // to install.
        EXPECT_FALSE(QFileInfo::exists(download + UpdateText("/Patchrun18.cab")));
        EXPECT_FALSE(ServicePackIsSigned(download));
        EXPECT_FALSE(InstallServicePackAtExit);
        EXPECT_TRUE(log.isEmpty());
    }
}

TEST_F(UpdateCheck, AnOlderServicePackUnderANewerNameIsRefused)
{
    PutVersionFile("Last_SP=SP37\r\nMajor=4\r\nMinor=17\r\nRevision=36\r\n");
    // Signed, but the manifest says 16: the installed 17 stays.
    PutServicePack(UpdateText("OrvUPDATE/CD_IMAGE_ORVANTA/ServicePack/Patchrun18.cab"), "an older cabinet", &key, 16);
    // The offer is made from the version file and the name, 18 against 17. The manifest's 16 comes
    // to light after the user has accepted, which is why the refusal is the second message.
    answers = {true, true};
    RunCheck();
    ASSERT_EQ(messages.size(), 3);
    EXPECT_TRUE(messages[1].contains(UpdateText("Service pack 16 is older than the installed service pack 17")))
        << messages[1].toStdString();
    EXPECT_FALSE(QFileInfo::exists(download + UpdateText("/Patchrun18.cab")));
    EXPECT_FALSE(ServicePackIsSigned(download));
    EXPECT_FALSE(InstallServicePackAtExit);
}

TEST_F(UpdateCheck, FirmwareIsVerifiedBeforeTheLoaderGetsIt)
{
    MeetMeter();
    UserSettings::Instance().Set(UserKey::BriselFirmwareLoader, UpdateText("/opt/brisel/loader"));
    // 22 bytes repeated 50 times, 1100 in all; the check value and length for the version file are
    // worked out from these same bytes.
    const QByteArray firmware = QByteArray("BRISEL firmware image ").repeated(50);
    const qint32 crc = ComputeCrc16(firmware, static_cast<qint32>(firmware.size()));
    const qint32 length = static_cast<qint32>(firmware.size());
    struct Case
    {
        const char *what;
        qint32 crc;
        qint32 length;
        bool signedByPublisher;
        bool loaded;
    };
    // The good row must stay last: it leaves its file in the BIN folder, and the failing rows
    // expect the folder to be empty. The remainder keeps the altered check value within 16 bits,
    // so 65535 becomes 0.
    const Case cases[] = {
        {"wrong check value", (crc + 1) % 65536, length, true, false},
        {"wrong length", crc, length + 1, true, false},
        {"unsigned", crc, length, false, false},
        {"good", crc, length, true, true},
    };
    const QString target = appPath + UpdateText("/BIN/BRISEL_545.BIN");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        QDir(server.Root() + UpdateText("/OrvUPDATE/BRISEL")).removeRecursively();
        // The program's own versions are up to date here, which makes the firmware offer the first
        // message.
        PutVersionFile(kUpToDate, QByteArrayLiteral("Last_Version=5.45\r\nBIN_FileName=BRISEL_545.BIN\r\nBIN_FileCRC=")
                                      + QByteArray::number(c.crc) + "\r\nBIN_FileLenght="
                                      + QByteArray::number(c.length) + "\r\n");
        PutSigned(UpdateText("OrvUPDATE/BRISEL/BRISEL_545.BIN"), firmware, c.signedByPublisher ? &key : nullptr);
        answers = {true};
        RunCheck();
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_TRUE(messages[0].startsWith(UpdateText("A new software version 5.45 for Brisel instrument")));
        EXPECT_TRUE(messages[0].contains(UpdateText("\tSerial number: JX12345\n\tSoftware version:0544\n")));
        if (c.loaded) {
            // The loader gets the path of the finished file in the BIN folder as its one argument,
            // after length, check value and signature have been found right.
            EXPECT_EQ(log, QStringList{UpdateText("start /opt/brisel/loader ") + target});
            EXPECT_EQ(UpdatewindowReadAll(target), firmware);
            EXPECT_EQ(messages.size(), 1);
        } else {
            EXPECT_TRUE(log.isEmpty());
            EXPECT_FALSE(QFileInfo::exists(target));
            // Whichever of the three checks fails, the run ends with the same failure message and
            // nothing is started.
            EXPECT_EQ(messages.last(), failure);
        }
        // Nothing is left of the private download folder.
        EXPECT_EQ(QDir(appPath + UpdateText("/BIN")).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot),
                  c.loaded ? QStringList({UpdateText("BRISEL_545.BIN"), UpdateText("BRISEL_545.BIN.sig")}) : QStringList());
    }
}

TEST_F(UpdateCheck, WithoutALoaderTheVerifiedFileIsNamed)
{
    MeetMeter();
    const QByteArray firmware("tiny");
    PutVersionFile(kUpToDate, QByteArrayLiteral("Last_Version=5.45\r\nBIN_FileName=F.BIN\r\nBIN_FileCRC=")
                                  + QByteArray::number(ComputeCrc16(firmware, 4)) + "\r\nBIN_FileLenght=4\r\n");
    PutSigned(UpdateText("OrvUPDATE/BRISEL/F.BIN"), firmware, &key);
    answers = {true};
    RunCheck();
    // After the offer, a second message names the stored file's full path in place of a loader's
    // start, and the log stays empty.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1].contains(appPath + UpdateText("/BIN/F.BIN")));
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(UpdateCheck, HostileNamesAreRefused)
{
    MeetMeter();
    struct Case
    {
        const char *what;
        QByteArray orvanta;
        QByteArray brisel;
        const char *refusal;
    };
    // The third row offers no service pack, as its number is not a number; revision 37 against 36
    // brings the offer instead, and the cabinet's name built from that text is then refused.
    const Case cases[] = {
        {"firmware outside its folder", kUpToDate, "Last_Version=5.45\r\nBIN_FileName=../../escaped.bin\r\n",
         "../../escaped.bin"},
        {"absolute firmware path", kUpToDate, "Last_Version=5.45\r\nBIN_FileName=/tmp/escaped.bin\r\n",
         "/tmp/escaped.bin"},
        {"service pack number with a path", "Last_SP=SP18/../../escaped\r\nMajor=4\r\nMinor=17\r\nRevision=37\r\n",
         "", "18/../../escaped"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        PutVersionFile(c.orvanta, c.brisel);
        server.PutFile(UpdateText("OrvUPDATE/escaped.bin"), "x");
        answers = {true, true};
        RunCheck();
        // The offer, the refusal quoting the name, and the failure message, in this order.
        ASSERT_EQ(messages.size(), 3);
        EXPECT_TRUE(messages[1].contains(UpdateText(c.refusal))) << messages[1].toStdString();
        EXPECT_EQ(messages[2], failure);
        EXPECT_FALSE(InstallServicePackAtExit);
        EXPECT_TRUE(log.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(appPath + UpdateText("/escaped.bin")));
        // Seen from the BIN folder, "../../escaped.bin" leads to the parent of the program folder,
        // so that place is looked at as well as the program folder itself.
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(appPath).absolutePath() + UpdateText("/escaped.bin")));
    }
}

TEST_F(UpdateCheck, FailuresEndTheCheckOnly)
{
    // No program folder yet: the message, and the program goes on.
    UserSettings::Instance().Set(UserKey::AppPath, QString());
    // An empty program folder setting stops the check with its one message, before anything is
    // fetched.
    RunCheck();
    EXPECT_EQ(messages, QStringList{UpdateText("Please run once the Orvanta application before check for updates!")});
    EXPECT_TRUE(log.isEmpty());

    // No version file on the server.
    UserSettings::Instance().Set(UserKey::AppPath, appPath);
    Clear();
    RunCheck();
    // Two boxes: one for the failed download of the version file and one for the check as a whole.
    EXPECT_EQ(messages, QStringList({UpdateText("Download with error, please try again"), failure}));

    // A version file whose lengths are no numbers: the check stops there.
    PutVersionFile("Last_SP=SP37\r\nEXE_FileLenght=lots\r\n");
    Clear();
    // The unreadable length ends the check without a word, although SP37 in the same file would be
    // an offer.
    RunCheck();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(InstallServicePackAtExit);
}

TEST_F(UpdateCheck, CancelDuringTheFirstTransferEndsTheCheck)
{
    // Replaces the short tip of SetUp by one longer than the stall limit of 2000 bytes. The tip is
    // the first file fetched, so the cancel falls into the first transfer.
    server.PutFile(UpdateText("OrvUPDATE/ORVANTA_TIPS/ORVANTA_TIP1.txt"), QByteArray(100000, 'x'));
    PutVersionFile("Last_SP=SP99\r\n");
    server.StallAfter = 2000;
    frmFTPDownload window;
    window.CloseMainWindow = [this] { log << UpdateText("close main window"); };
    // The button is pressed from inside the running check, when the server reports that it has
    // stalled. With the window as context the connection ends when the window does.
    QObject::connect(&server, &FakeFtpServer::Stalled, &window, [&window] { window.Command1_Click(); });
    window.Check();
    EXPECT_EQ(messages, QStringList{failure});
    EXPECT_FALSE(window.isVisible());
    // The part of the tip already received is not left behind, and the version file is not fetched
    // after the cancel.
    EXPECT_FALSE(QFileInfo::exists(appPath + UpdateText("/ORVANTA_TIP1.txt")));
    EXPECT_FALSE(QFileInfo::exists(appPath + UpdateText("/LastVersion.txt")));
    EXPECT_TRUE(log.isEmpty());
}

// ------------------------------------------------------------------ silent

TEST_F(UpdateCheck, SilentCheckFindsAnOfferAndNothingElse)
{
    struct Case
    {
        const char *orvanta;
        bool offer;
    };
    // The rows are a newer pack, a newer revision, equal versions, an older major whose higher
    // revision 40 does not count, and a section without versions.
    const Case cases[] = {
        {"Last_SP=SP37\r\nMajor=4\r\nMinor=17\r\nRevision=36\r\n", true},
        {"Last_SP=SP36\r\nMajor=4\r\nMinor=17\r\nRevision=37\r\n", true},
        {"Last_SP=SP36\r\nMajor=4\r\nMinor=17\r\nRevision=36\r\n", false},
        {"Last_SP=SP36\r\nMajor=3\r\nMinor=17\r\nRevision=40\r\n", false},
        {"", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.orvanta);
        PutVersionFile(c.orvanta);
        EXPECT_EQ(CheckServicePackSilently(), c.offer);
        // The silent check closes its connection itself, with an offer as well as without one.
        EXPECT_FALSE(UpdateServerIsOpen());
    }
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(UpdateCheck, SilentCheckGivesUpWithinItsLimit)
{
    UpdatewindowWriteFile(appPath + UpdateText("/LastVersion.txt"), "earlier");
    SilentCheckTimeLimitMs = 700;
    FakeFtpServer mute(UpdateText("updater"), UpdateText("pw 1"), FakeFtpServer::Mode::Silent);
    // Two ways of having no server: a port on which nobody listens, and a server that accepts the
    // connection but says nothing, where the time limit has to end the wait.
    for (const quint16 port : {ClosedLocalPort(), mute.Port()}) {
        SCOPED_TRACE(port);
        UserSettings::Instance().Set(UserKey::UpdateHost, QStringLiteral("127.0.0.1:%1").arg(port));
        EXPECT_FALSE(CheckServicePackSilently());
    }
    // Without an internet connection the check says no as well, again without a message box.
    InternetConnectionTest() = [] { return false; };
    EXPECT_FALSE(CheckServicePackSilently());
    EXPECT_TRUE(messages.isEmpty());
    // The version file of an earlier check survives the failed ones, so it is not emptied or
    // removed before a new one has arrived.
    EXPECT_EQ(UpdatewindowReadAll(appPath + UpdateText("/LastVersion.txt")), QByteArray("earlier"));
}

// The start-up with the check switched on and a server that never answers:
// "Checking for updates..." shows while the check waits, and is gone once the
// main window is up.
TEST_F(UpdateCheck, TheStartUpShowsItsSignOfLifeWhileTheSilentCheckRuns)
{
    FakeFtpServer mute(UpdateText("updater"), UpdateText("pw 1"), FakeFtpServer::Mode::Silent);
    UserSettings &s = UserSettings::Instance();
    s.Set(UserKey::UpdateHost, QStringLiteral("127.0.0.1:%1").arg(mute.Port()));
    // With 0 the start-up runs the silent check.
    s.Set(UserKey::UpdateEnable, 0);
    s.Set(UserKey::ShowTipsAtStartup, false);
    s.Set(UserKey::ShowBetaAtStartup, false);
    // Long compared with the watch's 50 ms, so the sign is on the screen for many looks before the
    // check gives up.
    SilentCheckTimeLimitMs = 2500;
    // Becomes null by itself when the window is deleted, so the test below proves that the sign
    // was destroyed and not merely hidden.
    QPointer<frmSplashAdded> sign;
    int ticksWhenShown = 0;
    QRect frame;
    QTimer watch;
    watch.setInterval(50);
    // StartApplication returns when the start-up is over, so the sign can be seen only from a
    // timer that fires while the start-up waits. The first sighting is kept, and its tick count
    // and frame are copied because the window is gone afterwards.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *shown = qobject_cast<frmSplashAdded *>(w);
            if (shown != nullptr && shown->isVisible() && sign.isNull()) {
                sign = shown;
                ticksWhenShown = shown->Ticks();
                frame = shown->frameGeometry();
            }
        }
    });
    watch.start();
    frmMain *main = StartApplication();
    watch.stop();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(ticksWhenShown, 3);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // One pixel is allowed because the centre of a rectangle is rounded to whole numbers.
    EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 1) << frame.x() << "," << frame.y();
    EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), 1) << frame.x() << "," << frame.y();
    EXPECT_TRUE(sign.isNull());
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(ProgramSettings.NewServicePackAvailable);
    FinishApplication();
}

} // namespace

TEST_F(UpdateCheck, WithoutAServerTheCheckSaysSoOnceAndOffersTheOptions)
{
    struct Case
    {
        const char *host;
        bool answer;
        const char *said;
    };
    const Case cases[] = {
        {"", false, "No update server is set."},
        {"", true, "No update server is set."},
        {"updates.example.com:99999", false, "\"updates.example.com:99999\" has no valid port"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.host);
        UserSettings::Instance().Set(UserKey::UpdateHost, UpdateText(c.host));
        Clear();
        answers = {c.answer};
        int optionsShown = 0;
        frmFTPDownload window;
        // Counts the calls instead of opening the options, so each row can check that a yes opens
        // them once and a no not at all.
        window.ShowUpdateServerOptions = [&] { ++optionsShown; };
        window.Check();
        // One message and no general failure message after it: without a usable host the check
        // stops before it connects. Port 99999 fails because it is above 65535.
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(UpdateText(c.said))) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(UpdateText("in Options")));
        EXPECT_EQ(optionsShown, c.answer ? 1 : 0);
        EXPECT_FALSE(UpdateServerIsOpen());
        EXPECT_FALSE(QFileInfo::exists(appPath + UpdateText("/ORVANTA_TIP1.txt"))); // nothing was fetched
    }
}

TEST_F(UpdateCheck, TheServerSetInOptionsFindsTheOffer)
{
    // The options' OK sets the message table's language; it is given back.
    const quint8 language = MessageTable().Language;
    UserSettings &s = UserSettings::Instance();
    // Host, user and password are emptied, so the check at the end can find the server only
    // through what the options store.
    s.Set(UserKey::UpdateHost, QString());
    s.Set(UserKey::UpdateUser, QString());
    s.Set(UserKey::UpdatePassword, QString());
    {
        frmOption options;
        options.txtUpdateHost->setText(UpdateText(" ftp://127.0.0.1/ "));
        options.txtUpdatePort->setText(QString::number(server.Port()));
        options.txtUpdateUser->setText(UpdateText("updater"));
        options.txtUpdatePassword->setText(UpdateText("pw 1"));
        options.Command3_Click();
    }
    EXPECT_EQ(s.Get(UserKey::UpdateHost), QStringLiteral("127.0.0.1:%1").arg(server.Port()));
    EXPECT_EQ(s.Get(UserKey::UpdatePassword), UpdateText("pw 1"));
    EXPECT_FALSE(s.Get(UserKey::UpdateRequireTls));
    // The password lives only in the user's own store.
    EXPECT_EQ(QFile::permissions(TestSettingsStore()) & 0x0077, QFileDevice::Permissions());
    // The store must still be readable and writable by its owner, or the program could not keep
    // its settings.
    EXPECT_EQ(QFile::permissions(TestSettingsStore()) & (QFileDevice::ReadOwner | QFileDevice::WriteOwner),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    {
        // Shown again without the password; an empty box keeps it.
        frmOption options;
        // The stored "host:port" is split again into the two boxes.
        EXPECT_EQ(options.txtUpdateHost->text(), UpdateText("127.0.0.1"));
        EXPECT_EQ(options.txtUpdatePort->text(), QString::number(server.Port()));
        EXPECT_TRUE(options.txtUpdatePassword->text().isEmpty());
        // The hint in the empty box is the sign that a password is stored, since the password
        // itself is not shown.
        EXPECT_FALSE(options.txtUpdatePassword->placeholderText().isEmpty());
        options.Command3_Click();
    }
    EXPECT_EQ(s.Get(UserKey::UpdatePassword), UpdateText("pw 1"));
    // Put back before the check runs, because the messages compared below are in the language the
    // test began with.
    SetMessageLanguage(language);

    Clear();
    PutVersionFile("Last_SP=SP37\r\nMajor=4\r\nMinor=17\r\nRevision=36\r\n");
    answers = {false}; // not now
    // The whole way is tested here: the check logs in with the host, user and password the options
    // wrote, and finds the pack as with the fixture's own settings.
    RunCheck();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages[0].startsWith(UpdateText("A new Service Pack version SP18 for Orvanta application")));
}
