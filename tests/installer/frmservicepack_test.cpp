/*
 * Drives the installer's window through its buttons against a scratch program folder and judges a
 * run by the page texts, the recorded service pack number and digests of the files on disk. The
 * fixture lays out an old program and the entries of a cabinet; a test publishes them with a
 * signed manifest, presses Next through run() and compares snapshots. After a failed run cmdBack
 * leads back to the welcome page, where run() has to start. UserSettings and the build checkpoint
 * are shared by the whole process, so the fixture sets or clears them around each test.
 */
#include "cabwriter.h"
#include "enterpresses.h"

#include "common/atomicfile.h"
#include "common/programfolder.h"
#include "common/signature.h"
#include "common/swapjournal.h"
#include "common/ui/picturebox.h"
#include "common/ui/windowregistry.h"
#include "common/usersettings.h"
#include "database/messagetablefile.h"
#include "installer/servicepack.h"
#include "installer/ui/frmServicePack.h"
#include "testfolder.h"
#include "testsigning.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <csignal>
#include <map>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// The marker keeps a file that is gone or cannot be opened apart from an empty one, both in direct
// comparisons and in the digests of snapshot().
QByteArray servicepackReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Every file below `folder` but the download folder, with a digest of its bytes.
std::map<std::string, std::string> snapshot(const QString &folder)
{
    std::map<std::string, std::string> files;
    // Hidden files count too, so a leftover whose name starts with a dot shows up. Folders are not
    // listed: one that holds no file makes no difference between two snapshots.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = QDir(folder).relativeFilePath(it.next());
        // Tests rewrite cabinets, manifests and signatures between two snapshots; counting the
        // download folder would make them differ although the program's files are unchanged.
        if (!name.startsWith(QStringLiteral("SP_Download/")))
            files[name.toStdString()] =
                QCryptographicHash::hash(servicepackReadAll(it.filePath()), QCryptographicHash::Sha256).toHex().left(16).toStdString();
    }
    return files;
}

// Without a `german` text Lang[1] holds no value, which is not the same as an empty text: the
// installed row 5 is made this way and has to be filled from the service pack, while row 1 has a
// text of the user's that must survive.
MessageRow message(qint32 number, const char *english, std::optional<QString> german)
{
    MessageRow row;
    row.Nrcrt = number;
    row.Lang[0] = QString::fromUtf8(english);
    row.Lang[1] = std::move(german);
    return row;
}

// Makes a real table file in a scratch folder and hands back its bytes for use as a cabinet entry.
// With no `rows` the file still has its form row, so it is a table without messages; an empty
// result means that writing failed.
QByteArray messageTableBytes(const std::vector<MessageRow> &rows)
{
    const QString path = TestScratchFolder(QStringLiteral("table")) + QStringLiteral("/MessageOrv.mdb");
    if (!WriteMessageTableFile(path, rows, {FormRow{1, QStringLiteral("General")}}))
        return QByteArray();
    return servicepackReadAll(path);
}

// `window` is constructed before SetUp stores the program folder in the settings. That works
// because the folder is looked up when a run starts, which is also why a test can change AppPath
// between two runs of the same window.
class ServicePack : public ::testing::Test
{
protected:
    void SetUp() override
    {
        program = TestProgramFolder();
        download = program + QStringLiteral("/SP_Download");
        ASSERT_TRUE(QDir().mkpath(download));
        ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("/BIN")));
        UserSettings::Instance().Set(UserKey::AppPath, program);
        UserSettings::Instance().Set(UserKey::ServicePack, QStringLiteral("16"));
        ASSERT_TRUE(key.Install(TestScratchFolder(QStringLiteral("key")) + QStringLiteral("/publisher.pem")));
        installProgram();
        // The order matters: one test reads the table back as entries[3], and another makes the
        // third file, Tips.txt, fail after two have been prepared. The firmware entry starts at
        // byte 16 of the payload and ends at 50016, so its data crosses the block boundary at
        // 32768.
        entries = {
            {"Orvanta.dat", "new program data"},
            {"BIN\\Brisel_544.bin", QByteArray(50000, 'f')},
            {"Tips.txt", "new tips"},
            {"MessageOrv.mdb",
             messageTableBytes({message(1, "English", QStringLiteral("Deutsch")), message(5, "RPM", QStringLiteral("U/min")),
                                message(6, "New message", QStringLiteral("Neue Meldung"))})},
        };
    }

    // The checkpoint is process-wide. Cleared here, it is gone even after a test that left early
    // at a failed ASSERT, and cannot make a copy fail in the next one.
    void TearDown() override { SetFileBuildCheckpoint(nullptr); }

    // The installed program: its settings file, a program file, the instrument file and the user's messages.
    void installProgram()
    {
        // Also called between the rounds of the kill test, so it has to undo a finished or
        // half-finished installation: the number goes back to 16 together with the files.
        UserSettings::Instance().Set(UserKey::ServicePack, QStringLiteral("16"));
        // Takes files of the top folder only, leftovers of a swap among them. SP_Download is a
        // folder and stays, so a cabinet published earlier can be installed again without a new
        // publish().
        for (const QString &name : QDir(program).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(program + QLatin1Char('/') + name);
        QDir(program + QStringLiteral("/BIN")).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("/BIN")));
        ASSERT_TRUE(WriteBytes(program + QStringLiteral("/Orvanta.ini"), "[General]\nLanguage=2\n"));
        ASSERT_TRUE(WriteBytes(program + QStringLiteral("/Orvanta.dat"), "old program data"));
        ASSERT_TRUE(WriteBytes(program + QStringLiteral("/BIN/Brisel_544.bin"), "old firmware"));
        ASSERT_TRUE(WriteMessageTableFile(program + QStringLiteral("/MessageOrv.mdb"),
                                          {message(1, "English", QStringLiteral("Deutsch (mine)")),
                                           message(5, "RPM", std::nullopt)},
                                          {FormRow{1, QStringLiteral("General")}}));
    }

    // The signed cabinet of `entries` in the download folder.
    // The cabinet of `entries` in the download folder, as "Patchrun<number>.cab",
    // with its manifest (naming service pack `manifestNumber`) signed.
    void publish(qint32 number = 17, qint32 manifestNumber = 17)
    {
        // `number` goes into the file name alone and `manifestNumber` into the signed manifest.
        // publish(37) therefore offers service pack 17 under the name Patchrun37.cab, and
        // publish(17, 19) offers 19 as Patchrun17.cab.
        const QString cab = download + QStringLiteral("/Patchrun%1.cab").arg(number);
        // The cabinet has to be complete before the manifest is made, because the manifest records
        // its size and digest. A failed ASSERT in such a helper leaves the helper, not the test
        // that called it.
        ASSERT_TRUE(WriteBytes(cab, StoredCabinet(entries)));
        signManifest(cab, manifestNumber);
    }

    // Writes and signs the manifest of the cabinet `cab` as it is now.
    void signManifest(const QString &cab, qint32 manifestNumber = 17)
    {
        // Size and digest come from the bytes on disk now. A cabinet damaged before this call gets
        // a manifest that fits it and is refused for its contents; one damaged afterwards is
        // refused because it no longer fits the manifest.
        const QByteArray bytes = servicepackReadAll(cab);
        ServicePackManifest manifest;
        manifest.Number = manifestNumber;
        manifest.Version = QStringLiteral("4.%1.36").arg(manifestNumber);
        manifest.Cabinet = QFileInfo(cab).fileName();
        manifest.Size = bytes.size();
        manifest.Sha256 = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
        ASSERT_TRUE(WriteBytes(ManifestPath(cab), ManifestText(manifest)));
        // The signature covers the manifest's bytes, so it comes after the manifest is written; a
        // changed manifest needs a new one.
        ASSERT_TRUE(key.SignFile(ManifestPath(cab)));
    }

    // Next on the welcome page: the run.
    void run()
    {
        // click() does nothing on a disabled button, so a forgotten cmdBack would leave the
        // previous result on the page and a test could check that instead.
        ASSERT_EQ(window.WizardStep, 1);
        // The run is over when click() returns, so callers look at the page and the files right
        // away.
        window.cmdNext->click();
    }

    // Asks the sqlite3 command line tool, which has to be installed, so the check does not lean on
    // the project's own table code. A row reads "5|RPM|U/min", and a column without a value shows
    // as <null> and not as an empty text. If the tool cannot run, the list is empty.
    QStringList messagesOfTable()
    {
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), QStringLiteral("-nullvalue"),
                                                 QStringLiteral("<null>"), program + QStringLiteral("/MessageOrv.mdb"),
                                                 QStringLiteral("SELECT Nrcrt, Lang1, Lang2 FROM Translate ORDER BY rowid")});
        sqlite.waitForFinished(30000);
        return QString::fromUtf8(sqlite.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // The failure page is step 0 and leaves Back and Cancel as the ways on. `servicePack` is the
    // number recorded before the run, 16 from SetUp unless a test stored another; a failed run
    // must not move it.
    void expectFailurePage(const QString &text, const QString &servicePack = QStringLiteral("16"))
    {
        EXPECT_EQ(window.WizardStep, 0);
        EXPECT_EQ(window.Label2->text(), text);
        EXPECT_EQ(window.Label3->text(), QStringLiteral("Press Cancel to exit"));
        EXPECT_TRUE(window.cmdBack->isEnabled());
        EXPECT_FALSE(window.cmdNext->isEnabled());
        EXPECT_TRUE(window.cmdCancel->isEnabled());
        EXPECT_EQ(UserSettings::Instance().Get(UserKey::ServicePack), servicePack);
    }

    QString program;
    QString download;
    TestSigningKey key;
    std::vector<CabEntrySpec> entries;
    frmServicePack window;
};

const QString kAborted = QStringLiteral("Installation aborted!");

TEST_F(ServicePack, TheWelcomePageOpensTheWizard)
{
    EXPECT_EQ(window.windowTitle(), QStringLiteral("ServicePack Installer for Orvanta 4.0 SP17 Ver.4.17.36"));
    EXPECT_EQ(window.size(), QSize(495, 363));
    EXPECT_EQ(window.WizardStep, 1);
    EXPECT_EQ(window.Label1->text(), QStringLiteral("Welcome to the ServicePack Installer for Orvanta 4.0 Ver.4.17.36"));
    EXPECT_EQ(window.Label2->text(), QStringLiteral("The ServicePack Installer(R) will upgrade Orvanta software to "
                                                    "Ver.4.0 . To continue, click Next."));
    EXPECT_FALSE(window.cmdBack->isEnabled());
    EXPECT_TRUE(window.cmdNext->isEnabled());
    EXPECT_TRUE(window.cmdCancel->isEnabled());
    EXPECT_EQ(window.cmdCancel->text(), QStringLiteral("Cancel"));
    // isVisibleTo tells whether the bar would show if the window did. The fixture's window is not
    // shown, so isVisible would be false whatever the page.
    EXPECT_FALSE(window.picProg->isVisibleTo(&window));
    EXPECT_TRUE(window.TempFolder().isEmpty());
}

TEST_F(ServicePack, ASignedServicePackReplacesFilesMergesMessagesAndRecordsItsNumber)
{
    // Covers the three ways a message is merged. Row 1 keeps the user's German text over the
    // pack's "Deutsch", row 5 had none and takes "U/min", and row 6 is new and is added.
    publish();
    run();
    EXPECT_EQ(window.Label2->text(), QStringLiteral("Setup successfully done"));
    EXPECT_EQ(window.Label3->text(), QStringLiteral("Press Finish to exit"));
    EXPECT_EQ(window.WizardStep, 10);
    EXPECT_EQ(window.cmdCancel->text(), QStringLiteral("Finish"));
    EXPECT_TRUE(window.cmdCancel->isEnabled());
    EXPECT_FALSE(window.cmdNext->isEnabled());
    EXPECT_FALSE(window.cmdBack->isEnabled());
    EXPECT_FLOAT_EQ(window.ProgressFraction(), 1.0f);

    EXPECT_EQ(servicepackReadAll(program + QStringLiteral("/Orvanta.dat")), QByteArray("new program data"));
    EXPECT_EQ(servicepackReadAll(program + QStringLiteral("/Tips.txt")), QByteArray("new tips"));
    // Stored in a folder of the cabinet, measured where it was written, routed to BIN by its name.
    EXPECT_EQ(servicepackReadAll(program + QStringLiteral("/BIN/Brisel_544.bin")), QByteArray(50000, 'f'));
    EXPECT_EQ(messagesOfTable(), (QStringList{QStringLiteral("1|English|Deutsch (mine)"),
                                              QStringLiteral("5|RPM|U/min"),
                                              QStringLiteral("6|New message|Neue Meldung")}));
    EXPECT_EQ(UserSettings::Instance().Get(UserKey::ServicePack), QStringLiteral("17"));
    // Nothing of the swap is left behind.
    for (const auto &[name, digest] : snapshot(program))
        EXPECT_TRUE(name.find(".sp-") == std::string::npos && name.find(".part-") == std::string::npos) << name;

    // Finish closes the window and removes the private working folder.
    const QString work = window.TempFolder();
    // The folder's name is taken before Finish is pressed, and the folder has to be there still at
    // that point; otherwise its absence afterwards would prove nothing about Finish.
    ASSERT_FALSE(work.isEmpty());
    EXPECT_TRUE(QFileInfo(work).isDir());
    EXPECT_EQ(QFile::permissions(work) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    window.cmdCancel->click();
    EXPECT_FALSE(QFileInfo::exists(work));
}

TEST_F(ServicePack, TheFallbackCabinetAndAMissingTableAreInstalledToo)
{
    // With no table of the user's there is nothing to merge, so the pack's table must arrive byte
    // for byte, as the comparison with entries[3] checks.
    ASSERT_TRUE(QFile::remove(program + QStringLiteral("/MessageOrv.mdb")));
    publish(37);
    run();
    EXPECT_EQ(window.WizardStep, 10) << window.Label2->text().toStdString();
    EXPECT_EQ(servicepackReadAll(program + QStringLiteral("/MessageOrv.mdb")), entries[3].Data);
    EXPECT_EQ(UserSettings::Instance().Get(UserKey::ServicePack), QStringLiteral("17"));
}

TEST_F(ServicePack, ChecksThatFailChangeNothing)
{
    // Taken once and compared once at the end, after the last refusal, so a change made by one of
    // the failed runs in between shows there.
    const auto before = snapshot(program);
    const QString runOnce = QStringLiteral("Before to install Service Pack 17 please run once Orvanta 4.0");

    // No cabinet: the message names the fallback.
    run();
    expectFailurePage(QStringLiteral("File ") + download + QStringLiteral("/Patchrun37.cab missing!\nInstallation aborted"));
    EXPECT_FALSE(window.picProg->isVisibleTo(&window));

    // Back shows the welcome page again; Next runs again from the start.
    publish();
    window.cmdBack->click();
    EXPECT_EQ(window.WizardStep, 1);
    EXPECT_FALSE(window.cmdBack->isEnabled());

    // The setting that names the program folder is missing.
    UserSettings::Instance().Set(UserKey::AppPath, QStringLiteral("0"));
    run();
    expectFailurePage(runOnce);
    window.cmdBack->click();

    // A folder without Orvanta's settings file is not Orvanta's.
    const QString elsewhere = TestScratchFolder(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere + QStringLiteral("/SP_Download")));
    // The signature is not copied along, and still the message is about the missing program: the
    // folder is checked before the signature is looked for.
    ASSERT_TRUE(QFile::copy(download + QStringLiteral("/Patchrun17.cab"), elsewhere + QStringLiteral("/SP_Download/Patchrun17.cab")));
    ASSERT_TRUE(QFile::copy(download + QStringLiteral("/Patchrun17.manifest"), elsewhere + QStringLiteral("/SP_Download/Patchrun17.manifest")));
    UserSettings::Instance().Set(UserKey::AppPath, elsewhere);
    run();
    expectFailurePage(QStringLiteral("Orvanta 4.0 software must be installed first!\n") + runOnce);
    window.cmdBack->click();
    UserSettings::Instance().Set(UserKey::AppPath, program);

    // An unsigned manifest, a manifest changed after signing, a cabinet
    // changed after it, and a manifest of another cabinet.
    const QString cab = download + QStringLiteral("/Patchrun17.cab");
    const QString manifest = download + QStringLiteral("/Patchrun17.manifest");
    ASSERT_TRUE(QFile::remove(manifest + QStringLiteral(".sig")));
    run();
    expectFailurePage(QStringLiteral("The file %1 is not signed (%1.sig is missing).\n").arg(manifest) + kAborted);
    window.cmdBack->click();
    // Writes manifest and signature anew, so the next case starts from a valid pair and differs
    // from it in one point.
    signManifest(cab);
    // The text is replaced after signing and the signature left as it was. The new number has as
    // many digits as the old one, so the manifest's length gives nothing away.
    ASSERT_TRUE(WriteBytes(manifest, servicepackReadAll(manifest).replace("Number=17", "Number=99")));
    run();
    expectFailurePage(QStringLiteral("The signature of %1 is not valid.\n").arg(manifest) + kAborted);
    window.cmdBack->click();
    signManifest(cab);
    QByteArray bytes = servicepackReadAll(cab);
    // Changes one stored byte near the end and keeps the length, so the digest has to catch it,
    // not the size.
    bytes[bytes.size() - 10] = 'X';
    ASSERT_TRUE(WriteBytes(cab, bytes));
    run();
    expectFailurePage(QStringLiteral("The service pack file %1 is not the one its signed list of contents names.\n").arg(cab) + kAborted);
    window.cmdBack->click();
    // Patchrun18.cab gets the same bytes as Patchrun17.cab. Once its manifest and signature are
    // renamed to those of 17, the signature, size and digest all fit, and the cabinet name inside
    // the manifest is the one thing left that tells them apart.
    ASSERT_TRUE(WriteBytes(download + QStringLiteral("/Patchrun18.cab"), bytes));
    signManifest(download + QStringLiteral("/Patchrun18.cab"), 18);
    ASSERT_TRUE(QFile::remove(manifest) && QFile::remove(manifest + QStringLiteral(".sig")));
    ASSERT_TRUE(QFile::rename(download + QStringLiteral("/Patchrun18.manifest"), manifest));
    ASSERT_TRUE(QFile::rename(download + QStringLiteral("/Patchrun18.manifest.sig"), manifest + QStringLiteral(".sig")));
    ASSERT_TRUE(QFile::remove(download + QStringLiteral("/Patchrun18.cab")));
    run();
    expectFailurePage(QStringLiteral("The list of contents %1 belongs to Patchrun18.cab, not to %2.\n").arg(manifest, cab) + kAborted);

    EXPECT_EQ(snapshot(program), before);
}

TEST_F(ServicePack, ARunningProgramOrAnOpenFileStopsTheRunBeforeExtraction)
{
    publish();
    const auto before = snapshot(program);
    const QString tail = QStringLiteral("\nPlease close any Orvanta 4.0 programs and try again.\n") + kAborted;
    {
        // The program's lock, held by a live process (this one).
        QLockFile running(program + QLatin1Char('/') + ProgramLockFileName());
        // Does not wait for the lock. It is given up at the end of this block, so the later runs
        // meet no running program and the snapshots can match.
        ASSERT_TRUE(running.tryLock(0));
        run();
        expectFailurePage(QStringLiteral("The following files are in use\n       - Orvanta (process %1)\n")
                              .arg(QCoreApplication::applicationPid())
                          + tail);
        // Either no working folder was made or it holds no extracted files: the check for files in
        // use comes before extraction.
        EXPECT_TRUE(window.TempFolder().isEmpty() || !QFileInfo::exists(window.TempFolder() + QStringLiteral("/files")));
        window.cmdBack->click();
    }
    // Another process holds a file to be replaced open.
    QProcess holder;
    // The shell opens the file on descriptor 3, says "ready", and then becomes sleep, which
    // inherits the descriptor. Waiting for the output makes sure the file is open before the run,
    // and thanks to exec the kill hits the very process that holds it.
    holder.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exec 3<\"$0\"; echo ready; exec sleep 60"),
                                        program + QStringLiteral("/BIN/Brisel_544.bin")});
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    run();
    holder.kill();
    // Waits until the process is gone and its descriptor closed; without that the last run of this
    // test could still find the file in use.
    holder.waitForFinished();
    expectFailurePage(QStringLiteral("The following files are in use\n       - Brisel_544.bin\n") + tail);
    EXPECT_EQ(snapshot(program), before);

    // Once both are gone the same service pack installs.
    window.cmdBack->click();
    run();
    EXPECT_EQ(window.WizardStep, 10) << window.Label2->text().toStdString();
}

TEST_F(ServicePack, ACopyFailingMidwayLeavesEveryOldFile)
{
    publish();
    const auto before = snapshot(program);
    // The third file cannot be written beside the one it replaces.
    SetFileBuildCheckpoint([](const QString &stage) { return !stage.startsWith(QStringLiteral("Tips.txt.sp-new")); });
    // The checkpoint is asked before a step and fails that step by returning false, here for the
    // new copy of Tips.txt. Two files have been prepared by then, and neither they nor their
    // helper files may show in the snapshot.
    run();
    expectFailurePage(QStringLiteral("The following file(s) extracted with errors \n       - Tips.txt\n"
                                     "\nPlease try again.\n")
                      + kAborted);
    // Shown because the run got as far as extraction; a run stopped by a missing cabinet leaves it
    // hidden.
    EXPECT_TRUE(window.picProg->isVisibleTo(&window));
    EXPECT_EQ(snapshot(program), before);

    // The swap failing at its last file puts back the ones already swapped.
    SetFileBuildCheckpoint(nullptr);
    window.cmdBack->click();
    // The old table is moved aside to this name. A folder with something in it cannot be
    // overwritten by a renamed file, so the swap breaks at the table after the other files have
    // been exchanged.
    ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("/MessageOrv.mdb.sp-old/blocked")));
    const auto blocked = snapshot(program);
    run();
    EXPECT_EQ(window.WizardStep, 0);
    EXPECT_TRUE(window.Label2->text().contains(QStringLiteral("could not be replaced; every file was put back")))
        << window.Label2->text().toStdString();
    EXPECT_EQ(snapshot(program), blocked);
    EXPECT_EQ(UserSettings::Instance().Get(UserKey::ServicePack), QStringLiteral("16"));
}

TEST_F(ServicePack, BadCabinetsAndTablesFailWithTheirFileNamed)
{
    const auto before = snapshot(program);
    const QString cab = download + QStringLiteral("/Patchrun17.cab");
    // `Expected` is how the message begins; details may follow before the closing line. `Cut`
    // above zero shortens the cabinet, 0 leaves it whole, and -1 stands for a file without a
    // single byte.
    const struct
    {
        const char *Case;
        std::vector<CabEntrySpec> Entries;
        qsizetype Cut; // bytes cut off the end
        QString Expected;
    } cases[] = {
        {"truncated", entries, 20000,
         QStringLiteral("Error 30 (CabFile) reading %1:\nThe system cannot read from the specified device.\n").arg(cab)},
        {"empty", {}, -1,
         QStringLiteral("Error 13 (CabFile) reading %1:\nInvalid data.\n").arg(cab)},
        {"hostile name", {{"..\\..\\escape.txt", "x"}}, 0,
         QStringLiteral("Error 123 (CabFile) reading %1:\nThe filename, directory name, or volume label syntax is "
                        "incorrect.\n")
             .arg(cab)},
        {"table without messages", {{"Orvanta.dat", "new"}, {"MessageOrv.mdb", messageTableBytes({})}}, 0,
         QStringLiteral("The message table could not be updated:\n")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        QByteArray bytes = c.Cut < 0 ? QByteArray() : StoredCabinet(c.Entries);
        // Brings -1 to 0, as there is nothing to cut from the empty file.
        bytes.chop(std::max<qsizetype>(c.Cut, 0));
        ASSERT_TRUE(WriteBytes(cab, bytes));
        // Signed after the damage, so that signature, size and digest pass and the fault is met
        // while reading the cabinet or the table.
        signManifest(cab);
        run();
        EXPECT_EQ(window.WizardStep, 0);
        EXPECT_TRUE(window.Label2->text().startsWith(c.Expected)) << window.Label2->text().toStdString();
        EXPECT_TRUE(window.Label2->text().endsWith(kAborted));
        // In the last case Orvanta.dat itself is good, yet it must not be replaced when the table
        // that comes with it fails.
        EXPECT_EQ(snapshot(program), before);
        EXPECT_EQ(UserSettings::Instance().Get(UserKey::ServicePack), QStringLiteral("16"));
        window.cmdBack->click();
    }
}

// The swap killed before each of its renames and each removal of an old file:
// the next start finds every file old or every file new, the user's messages
// kept, and the next run installs.
TEST_F(ServicePack, AKillAnywhereInTheSwapIsFinishedOrUndoneAtTheNextStart)
{
    publish();
    // The run in a process of its own, ended with SIGKILL at the `killAt`-th
    // step of the swap (0: never); its exit status.
    auto runKilledAt = [this](int killAt) {
        // The child works on its own copy of the window and the checkpoint, so the parent's window
        // stays on the welcome page and no checkpoint remains set there. The files are shared, and
        // they are what the parent examines.
        const pid_t pid = fork();
        if (pid == 0) {
            int steps = 0;
            SetFileBuildCheckpoint([&steps, killAt](const QString &stage) {
                // Counts the stages of the swap and lets the copying before it pass. `steps` is 1
                // at the first of them, so a `killAt` of 0 is not met and the run goes through.
                if (stage.contains(QStringLiteral(": swap-")) && ++steps == killAt)
                    std::raise(SIGKILL);
                return true;
            });
            window.cmdNext->click();
            // _exit skips destructors and exit handlers; returning instead would let the child
            // carry on with the rest of this test next to its parent.
            _exit(window.WizardStep == 10 ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    };
    // The lock file is no part of the installation, and a killed process cannot remove one it
    // holds, so it does not count in the comparison.
    auto files = [this] {
        auto files = snapshot(program);
        files.erase(ProgramLockFileName().toStdString());
        return files;
    };
    const auto before = files();
    // An undisturbed run gives the state that a completed swap is compared with. `before` and
    // `after` must differ, or the checks below could not tell the two outcomes apart.
    ASSERT_EQ(runKilledAt(0), 0);
    const auto after = files();
    ASSERT_NE(after, before);
    const QStringList installedMessages = messagesOfTable();

    int killAt = 1;
    for (;; ++killAt) {
        SCOPED_TRACE(killAt);
        installProgram();
        ASSERT_EQ(files(), before);
        const int status = runKilledAt(killAt);
        // A normal exit means that `killAt` went past the last step: the child was not killed, and
        // there is no further place to try.
        if (WIFEXITED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), 0);
            break;
        }
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        // Holds for the first step too, so the journal has to be on disk before the first rename;
        // recovery could not know what to undo otherwise.
        ASSERT_TRUE(QFileInfo::exists(SwapJournalPath(program)));
        // The next start.
        const SwapRecovery recovery = RecoverInterruptedSwap(program);
        EXPECT_FALSE(QFileInfo::exists(SwapJournalPath(program)));
        if (recovery == SwapRecovery::Completed) {
            EXPECT_EQ(files(), after);
            EXPECT_EQ(messagesOfTable(), installedMessages);
            // The setting was put back to 16 before the run. When recovery completes the swap it
            // has to record the new number as well, or the files would be newer than what is
            // recorded.
            EXPECT_EQ(UserSettings::Instance().Get(UserKey::ServicePack), QStringLiteral("17"));
        } else {
            EXPECT_EQ(recovery, SwapRecovery::RolledBack);
            EXPECT_EQ(files(), before);
            EXPECT_TRUE(messagesOfTable().contains(QStringLiteral("1|English|Deutsch (mine)")));
            EXPECT_EQ(UserSettings::Instance().Get(UserKey::ServicePack), QStringLiteral("16"));
            // The run after it installs.
            run();
            EXPECT_EQ(window.WizardStep, 10);
            EXPECT_EQ(files(), after);
            // After a success cmdNext is disabled and click() would do nothing, so the step is
            // reset and the handler called directly. That leads back to the welcome page, from
            // which the next child has to start.
            window.WizardStep = 0;
            window.cmdNext_Click();
        }
    }
    // Seven renames and three old files removed.
    EXPECT_EQ(killAt, 11);
}

// A backup that a swap without journal left in place of the user's message
// table: the new messages are merged into it, not the bare table installed.
TEST_F(ServicePack, TheUsersMessageTableIsReadFromItsBackupWhenOnlyThatIsLeft)
{
    publish();
    ASSERT_TRUE(QFile::rename(program + QStringLiteral("/MessageOrv.mdb"), program + QStringLiteral("/MessageOrv.mdb.sp-old")));
    run();
    EXPECT_EQ(window.WizardStep, 10) << window.Label2->text().toStdString();
    const QStringList rows = messagesOfTable();
    // The pack's own row 1 says "Deutsch", so this text can have come from the backup alone. With
    // neither table nor backup the pack's table is installed as it is.
    EXPECT_TRUE(rows.contains(QStringLiteral("1|English|Deutsch (mine)")));
    EXPECT_TRUE(rows.contains(QStringLiteral("6|New message|Neue Meldung")));
    EXPECT_FALSE(QFileInfo::exists(program + QStringLiteral("/MessageOrv.mdb.sp-old")));
}

// An older pack never goes over a newer one; the same one again only when
// the user asks; the number recorded is the manifest's.
TEST_F(ServicePack, AnOlderPackIsRefusedAndTheSamePackOnlyInstalledAgainWhenAsked)
{
    const auto before = snapshot(program);
    UserSettings::Instance().Set(UserKey::ServicePack, QStringLiteral("18"));
    publish(17, 17);
    run();
    // The number recorded before the run is 18 here, and the refusal has to leave it at that.
    expectFailurePage(QStringLiteral("Service pack 17 is older than the installed service pack 18.\n") + kAborted, QStringLiteral("18"));
    EXPECT_EQ(snapshot(program), before);
    window.cmdBack->click();

    // Downloaded as Patchrun17.cab, the manifest says 19: 19 is recorded.
    publish(17, 19);
    UserSettings::Instance().Set(UserKey::ServicePack, QStringLiteral("19"));
    run();
    EXPECT_EQ(window.WizardStep, 0);
    EXPECT_TRUE(window.Label2->text().startsWith(QStringLiteral("Service pack 19 is installed already.")))
        << window.Label2->text().toStdString();
    EXPECT_EQ(snapshot(program), before);
    window.cmdBack->click();
    // Offered on the welcome page after the refusal. Unticked, the same pack is turned down;
    // ticked, the run goes through and records 19 again.
    ASSERT_TRUE(window.chkReinstall->isVisibleTo(&window));
    window.chkReinstall->setChecked(true);
    run();
    EXPECT_EQ(window.WizardStep, 10) << window.Label2->text().toStdString();
    EXPECT_EQ(UserSettings::Instance().Get(UserKey::ServicePack), QStringLiteral("19"));
}

// Program files go beside the running program, data files stay in the
// program folder; a replaced file keeps its mode, a new program file is
// 0755 and a new data file 0644; a folder that cannot take the program files
// is named.
TEST_F(ServicePack, ProgramFilesGoBesideTheRunningProgramWithTheirModes)
{
    const QString executables = TestScratchFolder(QStringLiteral("programs")) + QLatin1Char('/');
    window.ExecutableFolder = executables;
    ASSERT_TRUE(WriteBytes(executables + QStringLiteral("Orvanta"), "old program"));
    ASSERT_TRUE(QFile::setPermissions(executables + QStringLiteral("Orvanta"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup));
    ASSERT_TRUE(QFile::setPermissions(program + QStringLiteral("/Orvanta.dat"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    // These names decide the place: a program, the installer and a library with a version after
    // .so belong beside the running program. Orvanta.dat and Tips.txt stay data files.
    entries.push_back({"Orvanta", "new program"});
    entries.push_back({"Patchrun", "new installer"});
    entries.push_back({"libnew.so.1", "library"});

    // Nowhere to write the program files: named, nothing changed.
    const auto before = snapshot(program);
    // Orvanta.ini is a file, so no folder can exist below it. This fails for a superuser too, whom
    // missing write permission would not stop.
    window.ExecutableFolder = program + QStringLiteral("/Orvanta.ini/");
    publish();
    run();
    EXPECT_EQ(window.WizardStep, 0);
    EXPECT_TRUE(window.Label2->text().contains(program + QStringLiteral("/Orvanta.ini/")) &&
                window.Label2->text().contains(QStringLiteral("right to write")))
        << window.Label2->text().toStdString();
    EXPECT_EQ(snapshot(program), before);
    window.cmdBack->click();

    window.ExecutableFolder = executables;
    run();
    ASSERT_EQ(window.WizardStep, 10) << window.Label2->text().toStdString();
    EXPECT_EQ(servicepackReadAll(executables + QStringLiteral("Orvanta")), QByteArray("new program"));
    EXPECT_FALSE(QFileInfo::exists(program + QStringLiteral("/Orvanta")));
    // Qt keeps owner, current user, group and others in one hex digit each. The mask drops the
    // digit of the current user, which depends on who runs the test: 0750 is compared as 0x7050,
    // 0755 as 0x7055 and 0644 as 0x6044.
    const auto mode = [](const QString &path) { return int(QFile::permissions(path)) & 0x7077; };
    const int kept = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup;
    const int runnable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                         | QFile::ReadOther | QFile::ExeOther;
    const int data = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    EXPECT_EQ(mode(executables + QStringLiteral("Orvanta")), kept & 0x7077);
    EXPECT_EQ(mode(executables + QStringLiteral("Patchrun")), runnable & 0x7077);
    EXPECT_EQ(mode(executables + QStringLiteral("libnew.so.1")), runnable & 0x7077);
    EXPECT_EQ(mode(program + QStringLiteral("/Tips.txt")), data & 0x7077);
    EXPECT_EQ(mode(program + QStringLiteral("/Orvanta.dat")), int(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup) & 0x7077);
    EXPECT_EQ(servicepackReadAll(program + QStringLiteral("/Orvanta.dat")), QByteArray("new program data"));
}

} // namespace

// The installer's window opens in the middle of the screen by its frame,
// title bar included (on an X server once the window manager has framed it).
TEST(ServicePackWindow, OpensCentredOnTheScreenByItsFrame)
{
    frmServicePack window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Other platforms need not wait for a frame, so the condition below holds for them at once;
    // under X the top margin is zero until the frame is there.
    const bool underWindowManager = QGuiApplication::platformName() == QLatin1String("xcb");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !underWindowManager || window.windowHandle()->frameMargins().top() > 0; }, 10000));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // On an available area of 1920 x 1080 the centre is (959, 539), so a frame of 495 x 390 is
    // expected at (712, 344). One pixel is allowed either way for the halving of odd sizes.
    const auto centred = [&] {
        const QRect frame = OuterScreenRect(&window);
        const QPoint expected = screen.center() - QPoint(frame.width() / 2, frame.height() / 2);
        return std::abs(frame.x() - expected.x()) <= 1 && std::abs(frame.y() - expected.y()) <= 1;
    };
    // Asked repeatedly, since a window manager may move the window some time after it was shown.
    EXPECT_TRUE(QTest::qWaitFor(centred, 10000)) << OuterScreenRect(&window).x() << "," << OuterScreenRect(&window).y();
    window.close();
}

// Shown as the program shows it at its start, the installer's window takes
// Enter in each of its controls as a press of its default button, Next.
TEST(ServicePackWindow, EnterPressesNextInEachControl)
{
    frmServicePack window;
    window.show();
    // The lower bound keeps the test from passing when hardly a control was tried.
    EXPECT_GE(ExpectEnterPressesOnly(&window, "&Next >"), 3u);
}
