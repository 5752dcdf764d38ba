// The update client's transfers against a local FTP server with a login.
#include "app/modftp.h"
#include "common/drawing.h"
#include "common/types.h"
#include "common/ui/picturebox.h"
#include "common/usersettings.h"
#include "fakeftpserver.h"
#include "testfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Test bytes whose blocks differ from each other. With i * 7 alone the pattern would repeat every
// 256 bytes and all blocks of 1024 would be equal; the i / 251 term shifts it. Byte 0 is 0, while
// byte 1024 is (7168 + 4) & 0xFF = 4, so a lost, doubled or swapped block shows.
QByteArray Pattern(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

// The files of the target's folder other than the target itself.
QStringList Beside(const QString &target)
{
    // Hidden files are listed too, so a temporary file left by a transfer is found whatever its
    // name. The tests expect an empty list where nothing else was put in the folder.
    const QFileInfo info(target);
    QStringList names = QDir(info.absolutePath()).entryList(QDir::Files | QDir::Hidden);
    names.removeAll(info.fileName());
    return names;
}

// A file that cannot be opened gives the marker text, which keeps it apart from an empty file,
// whose content is an empty array.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Runs each test against its own local server, with the connection test and the message box
// replaced by functions of the fixture. The open connection, the two flags and the hooks belong to
// the program and outlive a test, so TearDown puts them back.
class UpdateTransfer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The flag is read at each call, so a test can cut the connection later by changing the
        // member. Both functions hold the fixture's address and must be taken out before it is
        // destroyed.
        InternetConnectionTest() = [this] { return connected; };
        UpdateMessageBox() = [this](const UpdateMessage &m) {
            messages << m.Text;
            return true;
        };
        PointAt(server.Port(), QStringLiteral("updater"), QStringLiteral("s3cret"));
        // The test server speaks plain FTP, as a local site may when the user allows it.
        UserSettings::Instance().Set(UserKey::UpdateRequireTls, false);
    }
    void TearDown() override
    {
        // The connection is closed while the server member still lives, since members are
        // destroyed only after TearDown. The flags are cleared so that a cancelled or failed test
        // does not affect the next.
        CloseUpdateServer();
        InternetConnectionTest() = nullptr;
        UpdateMessageBox() = nullptr;
        UpdateTransferBusy = false;
        UpdateAbortRequested = false;
    }
    static void PointAt(quint16 port, const QString &user, const QString &password)
    {
        UserSettings &s = UserSettings::Instance();
        // Host and port share one setting, written as host:port, the form that
        // UpdateServerFromSettings takes apart.
        s.Set(UserKey::UpdateHost, QStringLiteral("127.0.0.1:%1").arg(port));
        s.Set(UserKey::UpdateUser, user);
        s.Set(UserKey::UpdatePassword, password);
    }
    QString Target(const QString &name) const { return TestScratchFolder(QStringLiteral("local")) + QLatin1Char('/') + name; }

    // The login must be the same as the one SetUp stores, or no test could open the connection.
    FakeFtpServer server{QStringLiteral("updater"), QStringLiteral("s3cret")};
    PictureBox bar;
    QStringList messages;
    bool connected = true;
};

// Each size goes through the same open connection and meets an older file under the target's name.
// The largest, 70001 bytes, is 68 blocks of 1024 and a rest of 369.
TEST_F(UpdateTransfer, FilesOfEveryLengthArriveWholeAndReplaceTheTarget)
{
    ASSERT_TRUE(OpenUpdateServer(&bar));
    // Empty, below one block, exactly one and several blocks, and between.
    for (const qsizetype size : {qsizetype(0), qsizetype(1), qsizetype(1023), qsizetype(1024), qsizetype(4096),
                                 qsizetype(70001)}) {
        SCOPED_TRACE(size);
        const QString name = QStringLiteral("file%1.bin").arg(size);
        server.PutFile(QStringLiteral("OrvUPDATE/sub/") + name, Pattern(size));
        const QString target = Target(name);
        // The older content differs from the pattern, so equality afterwards proves a replacement;
        // the absent .bak proves that no backup stays behind.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older file of the same name");
        old.close();
        EXPECT_TRUE(DownloadUpdateFile(QStringLiteral("/OrvUPDATE/sub"), name, target, 5000, &bar));
        EXPECT_EQ(ReadAll(target), Pattern(size));
        EXPECT_FALSE(QFile::exists(target + QStringLiteral(".bak")));
        EXPECT_FALSE(UpdateTransferBusy);
    }
    EXPECT_EQ(server.Logins.load(), 1); // one connection served every file
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(UpdateTransfer, MissingFolderOrFileKeepsTheTarget)
{
    ASSERT_TRUE(OpenUpdateServer(&bar));
    server.PutFile(QStringLiteral("OrvUPDATE/present.txt"), "x");
    const QString target = Target(QStringLiteral("kept.txt"));
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    // The bar keeps the text of the step that failed: a missing folder that of
    // changing the folder, a missing file that of opening the file.
    bar.resize(480, 24);
    // Paints the expected bar over a copy of the present picture, as the real steps paint over
    // what is there. The fractions cover two steps, so the list may hold at most two texts. The
    // inner scope ends the painting before the image is read.
    const auto expectedBar = [this](const QStringList &steps) {
        PictureBox expected;
        expected.resize(bar.size());
        {
            auto canvas = expected.canvas();
            canvas->RestorePicture(bar.image());
            const float fractions[] = {0.05F, 0.075F};
            for (int i = 0; i < steps.size(); ++i)
                DrawProgressBar(*canvas, fractions[i], steps[i], RGB(0, 0, 192), 0);
        }
        return expected.image();
    };
    // Worked out before the download, because it starts from the bar's present picture; afterwards
    // that picture would already hold the step.
    QImage wanted = expectedBar({QStringLiteral("Change remote directory to /Nowhere into Orvanta server")});
    EXPECT_FALSE(DownloadUpdateFile(QStringLiteral("/Nowhere"), QStringLiteral("present.txt"), target, 10, &bar));
    EXPECT_EQ(bar.image(), wanted);
    // Starts from the picture the first failure left, and adds two steps, as the folder exists and
    // only the file is missing.
    wanted = expectedBar({QStringLiteral("Change remote directory to /OrvUPDATE into Orvanta server"),
                          QStringLiteral("Downloading the update file absent.txt from Orvanta server")});
    EXPECT_FALSE(DownloadUpdateFile(QStringLiteral("/OrvUPDATE"), QStringLiteral("absent.txt"), target, 10, &bar));
    EXPECT_EQ(bar.image(), wanted);
    EXPECT_EQ(ReadAll(target), QByteArray("old"));
    EXPECT_EQ(Beside(target), QStringList());
    // The connection stays usable.
    EXPECT_TRUE(DownloadUpdateFile(QStringLiteral("/OrvUPDATE"), QStringLiteral("present.txt"), target, 10, &bar));
    EXPECT_EQ(ReadAll(target), QByteArray("x"));
}

TEST_F(UpdateTransfer, AFileCutShortIsNoSuccess)
{
    ASSERT_TRUE(OpenUpdateServer(&bar));
    server.PutFile(QStringLiteral("OrvUPDATE/cut.bin"), Pattern(5000));
    // The server sends 3000 of the 5000 bytes. The rest never comes, so the call must fail, the
    // older file must keep its content and no partial file may stay beside it.
    server.SendOnly = 3000;
    const QString target = Target(QStringLiteral("cut.bin"));
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("whole older file");
    old.close();
    EXPECT_FALSE(DownloadUpdateFile(QStringLiteral("/OrvUPDATE"), QStringLiteral("cut.bin"), target, 5000, &bar));
    EXPECT_EQ(ReadAll(target), QByteArray("whole older file"));
    EXPECT_EQ(Beside(target), QStringList());
}

TEST_F(UpdateTransfer, AFileLongerThanItsKindAllowsIsRefused)
{
    ASSERT_TRUE(OpenUpdateServer(&bar));
    // One byte above the limit for text files. The call below gives no limit of its own, so the
    // refusal must come from the kind of file.
    server.PutFile(QStringLiteral("OrvUPDATE/LastVersion.txt"), Pattern(UpdateTextFileMaxBytes + 1));
    server.PutFile(QStringLiteral("OrvUPDATE/pack.cab"), Pattern(5001));
    const QString target = Target(QStringLiteral("LastVersion.txt"));
    // The temporary QFile creates the file and closes it at the end of the statement. ReadAll then
    // tells the kept empty file from a deleted one.
    ASSERT_TRUE(QFile(target).open(QIODevice::WriteOnly)); // an empty older file
    // A text file: one megabyte at most.
    EXPECT_FALSE(DownloadUpdateFile(QStringLiteral("/OrvUPDATE"), QStringLiteral("LastVersion.txt"), target, 175, &bar));
    EXPECT_EQ(ReadAll(target), QByteArray());
    EXPECT_EQ(Beside(target), QStringList()); // nothing of the refused bytes is kept
    // Another file: the limit its caller gives, to the byte.
    const QString pack = Target(QStringLiteral("pack.cab"));
    // The file has 5001 bytes: a limit of 5000 refuses it and a limit of 5001 lets it through, so
    // the limit itself is still allowed.
    EXPECT_FALSE(DownloadUpdateFile(QStringLiteral("/OrvUPDATE"), QStringLiteral("pack.cab"), pack, 5000, &bar, 5000));
    EXPECT_FALSE(QFile::exists(pack));
    // The text file from the first half lies in the same folder, so it is the one neighbour
    // expected; a second name would be a leftover of the refused transfer.
    EXPECT_EQ(Beside(pack), QStringList{QStringLiteral("LastVersion.txt")});
    EXPECT_TRUE(DownloadUpdateFile(QStringLiteral("/OrvUPDATE"), QStringLiteral("pack.cab"), pack, 5001, &bar, 5001));
    EXPECT_EQ(ReadAll(pack), Pattern(5001));
}

TEST_F(UpdateTransfer, CancelKeepsTheOldTargetAndASecondDownloadIsRefused)
{
    ASSERT_TRUE(OpenUpdateServer(&bar));
    server.PutFile(QStringLiteral("OrvUPDATE/big.bin"), Pattern(200000));
    // The server halts after 3000 of 200000 bytes, which holds the first transfer open long enough
    // for the signal's handler to act in the middle of it.
    server.StallAfter = 3000;
    const QString target = Target(QStringLiteral("big.bin"));
    const QString other = Target(QStringLiteral("other.bin"));
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("previous version");
    old.close();
    // Starts as true, so the test also fails if the signal never comes and the second download is
    // never tried.
    bool secondResult = true;
    // With the bar as context the handler runs in the bar's thread, whichever thread emits the
    // signal. It is therefore run from the events processed during the outer download call.
    QObject::connect(&server, &FakeFtpServer::Stalled, &bar, [&] {
        // While the transfer runs, its events go on: a second download is
        // refused without touching anything, and Cancel stops the first.
        secondResult = DownloadUpdateFile(QStringLiteral("/OrvUPDATE"), QStringLiteral("big.bin"), other, 10, &bar);
        // The refused call must not clear the flag, which still belongs to the first transfer.
        EXPECT_TRUE(UpdateTransferBusy);
        UpdateAbortRequested = true;
    });
    EXPECT_FALSE(DownloadUpdateFile(QStringLiteral("/OrvUPDATE"), QStringLiteral("big.bin"), target, 200000, &bar));
    EXPECT_FALSE(secondResult);
    EXPECT_FALSE(QFile::exists(other));
    EXPECT_FALSE(QFile::exists(other + QStringLiteral(".bak")));
    EXPECT_EQ(ReadAll(target), QByteArray("previous version"));
    EXPECT_EQ(Beside(target), QStringList());
    EXPECT_FALSE(UpdateTransferBusy);
    EXPECT_TRUE(UpdateAbortRequested); // kept until the next transfer starts
}

// Each case breaks one thing: the connection, the server or the password. The last two give the
// same message, so the user is not told which of them it was.
TEST_F(UpdateTransfer, OpeningFailsWithItsMessage)
{
    struct Case
    {
        const char *what;
        bool connected;
        bool serverUp;
        const char *password;
        const char *message;
    };
    const Case cases[] = {
        {"no connection", false, true, "s3cret", "No any INTERNET connection are available!"},
        {"server down", true, false, "s3cret", "Orvanta server not respond or cannot be accessed"},
        {"wrong password", true, true, "guess", "Orvanta server not respond or cannot be accessed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The list gathers over the whole test, so it is emptied to let each case be compared with
        // exactly one message.
        messages.clear();
        connected = c.connected;
        // The port is taken from the running server or is one where nothing listens, so "server
        // down" needs no stopping of the server.
        PointAt(c.serverUp ? server.Port() : ClosedLocalPort(), QStringLiteral("updater"),
                QString::fromLatin1(c.password));
        EXPECT_FALSE(OpenUpdateServer(&bar));
        EXPECT_FALSE(UpdateServerIsOpen());
        EXPECT_EQ(messages, QStringList{QString::fromLatin1(c.message)});
        // Without an open connection a download must return false; it is tried after the message
        // check, so nothing it might report disturbs that comparison.
        EXPECT_FALSE(DownloadUpdateFile(QStringLiteral("/OrvUPDATE"), QStringLiteral("x"), Target(QStringLiteral("x")),
                                        1, &bar));
    }
}

TEST_F(UpdateTransfer, RequiredTlsIsNotGivenUpForAPlainServer)
{
    // Required unless the user allows plain FTP.
    EXPECT_TRUE(UserKey::UpdateRequireTls.Default);
    ASSERT_TRUE(UserSettings::Instance().Set(UserKey::UpdateRequireTls, true));
    EXPECT_TRUE(UpdateServerFromSettings()->RequireTls);
    EXPECT_FALSE(OpenUpdateServer(&bar));
    EXPECT_EQ(server.Logins.load(), 0); // the password never went out in clear
    // The same server opens once the requirement is lifted, which shows that the setting caused
    // the refusal and not the address or the login.
    UserSettings::Instance().Set(UserKey::UpdateRequireTls, false);
    EXPECT_TRUE(OpenUpdateServer(&bar));
}

TEST_F(UpdateTransfer, CloseTwiceOrWithoutConnectionDoesNothing)
{
    CloseUpdateServer();
    ASSERT_TRUE(OpenUpdateServer(&bar));
    CloseUpdateServer();
    CloseUpdateServer();
    EXPECT_FALSE(UpdateServerIsOpen());
    // After closing, a download must fail and not open a connection by itself.
    EXPECT_FALSE(DownloadUpdateFile(QStringLiteral("/"), QStringLiteral("x"), Target(QStringLiteral("x")), 1, &bar));
}

TEST(UpdateServerSettings, HostPortAndLogin)
{
    struct Case
    {
        const char *host;
        bool valid;
        const char *name;
        int port;
    };
    // A host without a port gets 21, the standard FTP port, and spaces around the value are
    // dropped. An empty host, port 0, a port that is no number and one above 65535, such as 70000,
    // give no address at all.
    const Case cases[] = {
        {"updates.example", true, "updates.example", 21},
        {"updates.example:2121", true, "updates.example", 2121},
        {"  updates.example:21  ", true, "updates.example", 21},
        {"", false, "", 0},
        {"host:0", false, "", 0},
        {"host:http", false, "", 0},
        {"host:70000", false, "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.host);
        UserSettings::Instance().Set(UserKey::UpdateHost, QString::fromLatin1(c.host));
        const auto address = UpdateServerFromSettings();
        // Stops the test when the result is unexpectedly empty, as the lines below dereference it.
        // The name and port of an invalid case are not compared.
        ASSERT_EQ(address.has_value(), c.valid);
        if (c.valid) {
            EXPECT_EQ(address->Host, QString::fromLatin1(c.name));
            EXPECT_EQ(address->Port, c.port);
        }
    }
}

} // namespace
