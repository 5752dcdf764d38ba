#include "cabwriter.h"

#include "common/atomicfile.h"
#include "common/programfolder.h"
#include "common/swapjournal.h"
#include "common/ui/picturebox.h"
#include "common/usersettings.h"
#include "database/messagetablefile.h"
#include "installer/servicepack.h"
#include "installer/ui/frmServicePack.h"
#include "testfolder.h"
#include "testsigning.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>

#include <gtest/gtest.h>

#include <csignal>
#include <map>

#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Every file below `folder` but the download folder, with a digest of its bytes.
std::map<std::string, std::string> snapshot(const QString &folder)
{
    std::map<std::string, std::string> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = QDir(folder).relativeFilePath(it.next());
        if (!name.startsWith(QStringLiteral("SP_Download/")))
            files[name.toStdString()] =
                QCryptographicHash::hash(readAll(it.filePath()), QCryptographicHash::Sha256).toHex().left(16).toStdString();
    }
    return files;
}

MessageRow message(qint32 number, const char *english, std::optional<QString> german)
{
    MessageRow row;
    row.Nrcrt = number;
    row.Lang[0] = QString::fromUtf8(english);
    row.Lang[1] = std::move(german);
    return row;
}

QByteArray messageTableBytes(const std::vector<MessageRow> &rows)
{
    const QString path = TestScratchFolder(QStringLiteral("table")) + QStringLiteral("/MessageOrv.mdb");
    if (!WriteMessageTableFile(path, rows, {FormRow{1, QStringLiteral("General")}}))
        return QByteArray();
    return readAll(path);
}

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
        entries = {
            {"Orvanta.dat", "new program data"},
            {"BIN\\Brisel_544.bin", QByteArray(50000, 'f')},
            {"Tips.txt", "new tips"},
            {"MessageOrv.mdb",
             messageTableBytes({message(1, "English", QStringLiteral("Deutsch")), message(5, "RPM", QStringLiteral("U/min")),
                                message(6, "New message", QStringLiteral("Neue Meldung"))})},
        };
    }

    void TearDown() override { SetFileBuildCheckpoint(nullptr); }

    // The installed program: its settings file, a program file, the instrument file and the user's messages.
    void installProgram()
    {
        UserSettings::Instance().Set(UserKey::ServicePack, QStringLiteral("16"));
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
    void publish(qint32 number = 17)
    {
        const QString cab = download + QStringLiteral("/Patchrun%1.cab").arg(number);
        ASSERT_TRUE(WriteBytes(cab, StoredCabinet(entries)));
        ASSERT_TRUE(key.SignFile(cab));
    }

    // Next on the welcome page: the run.
    void run()
    {
        ASSERT_EQ(window.WizardStep, 1);
        window.cmdNext->click();
    }

    QStringList messagesOfTable()
    {
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), QStringLiteral("-nullvalue"),
                                                 QStringLiteral("<null>"), program + QStringLiteral("/MessageOrv.mdb"),
                                                 QStringLiteral("SELECT Nrcrt, Lang1, Lang2 FROM Translate ORDER BY rowid")});
        sqlite.waitForFinished(30000);
        return QString::fromUtf8(sqlite.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    void expectFailurePage(const QString &text)
    {
        EXPECT_EQ(window.WizardStep, 0);
        EXPECT_EQ(window.Label2->text(), text);
        EXPECT_EQ(window.Label3->text(), QStringLiteral("Press Cancel to exit"));
        EXPECT_TRUE(window.cmdBack->isEnabled());
        EXPECT_FALSE(window.cmdNext->isEnabled());
        EXPECT_TRUE(window.cmdCancel->isEnabled());
        EXPECT_EQ(UserSettings::Instance().Get(UserKey::ServicePack), QStringLiteral("16"));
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
    EXPECT_FALSE(window.picProg->isVisibleTo(&window));
    EXPECT_TRUE(window.TempFolder().isEmpty());
}

TEST_F(ServicePack, ASignedServicePackReplacesFilesMergesMessagesAndRecordsItsNumber)
{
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

    EXPECT_EQ(readAll(program + QStringLiteral("/Orvanta.dat")), QByteArray("new program data"));
    EXPECT_EQ(readAll(program + QStringLiteral("/Tips.txt")), QByteArray("new tips"));
    // Stored in a folder of the cabinet, measured where it was written, routed to BIN by its name.
    EXPECT_EQ(readAll(program + QStringLiteral("/BIN/Brisel_544.bin")), QByteArray(50000, 'f'));
    EXPECT_EQ(messagesOfTable(), (QStringList{QStringLiteral("1|English|Deutsch (mine)"),
                                              QStringLiteral("5|RPM|U/min"),
                                              QStringLiteral("6|New message|Neue Meldung")}));
    EXPECT_EQ(UserSettings::Instance().Get(UserKey::ServicePack), QStringLiteral("17"));
    // Nothing of the swap is left behind.
    for (const auto &[name, digest] : snapshot(program))
        EXPECT_TRUE(name.find(".sp-") == std::string::npos && name.find(".part-") == std::string::npos) << name;

    // Finish closes the window and removes the private working folder.
    const QString work = window.TempFolder();
    ASSERT_FALSE(work.isEmpty());
    EXPECT_TRUE(QFileInfo(work).isDir());
    EXPECT_EQ(QFile::permissions(work) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    window.cmdCancel->click();
    EXPECT_FALSE(QFileInfo::exists(work));
}

TEST_F(ServicePack, TheFallbackCabinetAndAMissingTableAreInstalledToo)
{
    ASSERT_TRUE(QFile::remove(program + QStringLiteral("/MessageOrv.mdb")));
    publish(37);
    run();
    EXPECT_EQ(window.WizardStep, 10) << window.Label2->text().toStdString();
    EXPECT_EQ(readAll(program + QStringLiteral("/MessageOrv.mdb")), entries[3].Data);
    EXPECT_EQ(UserSettings::Instance().Get(UserKey::ServicePack), QStringLiteral("17"));
}

TEST_F(ServicePack, ChecksThatFailChangeNothing)
{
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
    ASSERT_TRUE(QFile::copy(download + QStringLiteral("/Patchrun17.cab"), elsewhere + QStringLiteral("/SP_Download/Patchrun17.cab")));
    UserSettings::Instance().Set(UserKey::AppPath, elsewhere);
    run();
    expectFailurePage(QStringLiteral("Orvanta 4.0 software must be installed first!\n") + runOnce);
    window.cmdBack->click();
    UserSettings::Instance().Set(UserKey::AppPath, program);

    // Unsigned, and changed after signing.
    const QString cab = download + QStringLiteral("/Patchrun17.cab");
    ASSERT_TRUE(QFile::remove(cab + QStringLiteral(".sig")));
    run();
    expectFailurePage(QStringLiteral("The file %1 is not signed (%1.sig is missing).\n").arg(cab) + kAborted);
    window.cmdBack->click();
    ASSERT_TRUE(key.SignFile(cab));
    QByteArray bytes = readAll(cab);
    bytes[bytes.size() - 10] = 'X';
    ASSERT_TRUE(WriteBytes(cab, bytes));
    run();
    expectFailurePage(QStringLiteral("The signature of %1 is not valid.\n").arg(cab) + kAborted);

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
        ASSERT_TRUE(running.tryLock(0));
        run();
        expectFailurePage(QStringLiteral("The following files are in use\n       - Orvanta (process %1)\n")
                              .arg(QCoreApplication::applicationPid())
                          + tail);
        EXPECT_TRUE(window.TempFolder().isEmpty() || !QFileInfo::exists(window.TempFolder() + QStringLiteral("/files")));
        window.cmdBack->click();
    }
    // Another process holds a file to be replaced open.
    QProcess holder;
    holder.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exec 3<\"$0\"; echo ready; exec sleep 60"),
                                        program + QStringLiteral("/BIN/Brisel_544.bin")});
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    run();
    holder.kill();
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
    run();
    expectFailurePage(QStringLiteral("The following file(s) extracted with errors \n       - Tips.txt\n"
                                     "\nPlease try again.\n")
                      + kAborted);
    EXPECT_TRUE(window.picProg->isVisibleTo(&window));
    EXPECT_EQ(snapshot(program), before);

    // The swap failing at its last file puts back the ones already swapped.
    SetFileBuildCheckpoint(nullptr);
    window.cmdBack->click();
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
        bytes.chop(std::max<qsizetype>(c.Cut, 0));
        ASSERT_TRUE(WriteBytes(cab, bytes));
        ASSERT_TRUE(key.SignFile(cab));
        run();
        EXPECT_EQ(window.WizardStep, 0);
        EXPECT_TRUE(window.Label2->text().startsWith(c.Expected)) << window.Label2->text().toStdString();
        EXPECT_TRUE(window.Label2->text().endsWith(kAborted));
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
        const pid_t pid = fork();
        if (pid == 0) {
            int steps = 0;
            SetFileBuildCheckpoint([&steps, killAt](const QString &stage) {
                if (stage.contains(QStringLiteral(": swap-")) && ++steps == killAt)
                    std::raise(SIGKILL);
                return true;
            });
            window.cmdNext->click();
            _exit(window.WizardStep == 10 ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    };
    auto files = [this] {
        auto files = snapshot(program);
        files.erase(ProgramLockFileName().toStdString());
        return files;
    };
    const auto before = files();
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
        if (WIFEXITED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), 0);
            break;
        }
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        ASSERT_TRUE(QFileInfo::exists(SwapJournalPath(program)));
        // The next start.
        const SwapRecovery recovery = RecoverInterruptedSwap(program);
        EXPECT_FALSE(QFileInfo::exists(SwapJournalPath(program)));
        if (recovery == SwapRecovery::Completed) {
            EXPECT_EQ(files(), after);
            EXPECT_EQ(messagesOfTable(), installedMessages);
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
    EXPECT_TRUE(rows.contains(QStringLiteral("1|English|Deutsch (mine)")));
    EXPECT_TRUE(rows.contains(QStringLiteral("6|New message|Neue Meldung")));
    EXPECT_FALSE(QFileInfo::exists(program + QStringLiteral("/MessageOrv.mdb.sp-old")));
}

} // namespace
