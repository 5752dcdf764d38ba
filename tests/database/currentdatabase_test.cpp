/*
 * Drives the opening of the current database from its registration to a usable connection. A test
 * registers a file in the settings database, stores the row's key as a setting and calls
 * OpenServer, which finds the registration, opens the file, checks its format and version,
 * upgrades it where needed and fills the global CurrentDatabase record. Messages meant for the
 * user go to a handler that collects them, so a test can tell a silent success from a refusal or a
 * warning. Since the record, the handler and the hooks are global, they are set up before and
 * cleared after each fixture test.
 */
#include "common/programfolder.h"
#include "common/settingsstore.h"
#include "database/createdatabase.h"
#include "database/currentdatabase.h"
#include "database/dbmessages.h"
#include "database/firststart.h"
#include "database/upgradeaccess.h"
#include "testfolder.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

struct ShownMessage
{
    QString title;
    QString text;
    DbMessageIcon icon;
};

// A file that cannot be opened gives the word "missing", which no 32-byte SHA-256 digest can
// equal. Comparing before and after thus also shows whether opening created a file that was not
// there.
QByteArray FileDigest(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("missing");
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Provides an open settings database and a demonstration database, plus helpers that register a
// file and open it the way the program does.
class CurrentDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The handler and the hooks hold a pointer to this fixture, so TearDown has to remove them
        // before the object goes away. The handler comes first so that messages from the
        // preparation are collected too.
        SetDbMessageHandler([this](const QString &t, const QString &x, DbMessageIcon i) { shown.push_back({t, x, i}); });
        SetOpenServerHooks({[this] { ++unloads; }, [this] { ++resets; }, {}});
        ASSERT_TRUE(PrepareSettingsDatabase());
        ASSERT_TRUE(PrepareDemoDatabase());
        // Register writes through this connection and OpenServer finds registrations in the same
        // file, so it must be open before a test body runs.
        ASSERT_TRUE(OpenSettingsDatabase());
    }
    void TearDown() override
    {
        // Closed first, while the record still holds its connections; the next line then replaces
        // the whole record, so no key, name or read-only mark reaches the following test.
        CloseCurrentDatabase();
        CurrentDatabase = CurrentDatabaseRecord();
        SetDbMessageHandler({});
        SetOpenServerHooks({});
        SetDatabaseLoginProvider({});
    }

    // Returns the key of the new row, which Open takes. Kind 4 is a database file, whose path goes
    // into dbName.
    qint32 Register(const QString &name, qint32 kind, const QString &dbName, const QString &service = QStringLiteral("MS Access"))
    {
        QVariant key;
        EXPECT_TRUE(CurrentDatabase.SettingsDatabase->Insert(
            QStringLiteral("Register"), {{QStringLiteral("OrvantaName"), name}, {QStringLiteral("ServerID"), kind},
                                         {QStringLiteral("Name"), dbName}, {QStringLiteral("Service"), service}},
            &key));
        return key.toInt();
    }

    // Takes the key through the stored setting, as OpenServer reads it from there. IsReadOnly is
    // filled in by the call, whereas IsOpen is set here from the result.
    bool Open(qint32 key)
    {
        SaveSetting(QStringLiteral("Database"), QStringLiteral("OrvDatabaseId"), QString::number(key));
        CurrentDatabase.IsOpen = OpenServer(true, CurrentDatabase.IsReadOnly);
        return CurrentDatabase.IsOpen;
    }

    QString NewDatabase(const QString &name, const char *version = "11", const QString &folder = QStringLiteral("dbs"))
    {
        const QString path = TestScratchFolder(folder) + QLatin1Char('/') + name;
        EXPECT_TRUE(CreateAccessDatabase(path));
        // The upgrade must come before the UPDATE below: a newly created file has no InfoDB table,
        // so there would be no Version row to change.
        UpgradeAccessSchema(path);
        DbConnection db;
        EXPECT_TRUE(db.OpenSqlite(path));
        EXPECT_TRUE(db.Execute(QStringLiteral("UPDATE InfoDB SET Value = ? WHERE Contents = 'Version'"), {QLatin1String(version)}));
        return path;
    }

    // The lowest rowid is the Version row, the same first row that the version check reads. Needs
    // an open connection and a filled InfoDB, as the result is used without a test.
    QString FirstInfoValue()
    {
        return CurrentDatabase.Connection->SelectValue(QStringLiteral("SELECT Value FROM InfoDB ORDER BY rowid"))->toString();
    }

    // Messages in the order they were shown; tests that open several files clear it or count on
    // from what is there.
    std::vector<ShownMessage> shown;
    int unloads = 0;
    int resets = 0;
};

} // namespace

TEST_F(CurrentDatabaseTest, OpensTheDemonstrationDatabaseForWriting)
{
    // Key 1 is the demonstration database's row in the registry.
    ASSERT_TRUE(Open(1));
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(CurrentDatabase.IsReadOnly);
    EXPECT_EQ(CurrentDatabase.RegisterID, 1);
    EXPECT_EQ(CurrentDatabase.OrvantaName, QStringLiteral("DemoOrvanta"));
    EXPECT_EQ(CurrentDatabase.Name, DemoDatabasePath());
    EXPECT_EQ(CurrentDatabase.ServerKind, ServerKind::AccessFile);
    EXPECT_EQ(CurrentDatabase.ServerName, QStringLiteral("MS Access"));
    EXPECT_EQ(CurrentDatabase.Service, QStringLiteral("MS Access"));
    EXPECT_TRUE(CurrentDatabase.Connection->ConnectionString().endsWith(QLatin1String("DSN=")));
    // One opening calls the unload hook and the reset hook once each.
    EXPECT_EQ(unloads, 1);
    EXPECT_EQ(resets, 1);
    // The write probe gave the empty GraphDatabase its first row.
    EXPECT_EQ(CurrentDatabase.Connection->SelectValue(QStringLiteral("SELECT count(*) FROM GraphDatabase"))->toInt(), 1);

    // A setting that is not a number keeps the key opened before.
    SaveSetting(QStringLiteral("Database"), QStringLiteral("OrvDatabaseID"), QStringLiteral("abc"));
    // Calls OpenServer directly, since Open would overwrite the unusable setting with a number.
    EXPECT_TRUE(OpenServer(true, CurrentDatabase.IsReadOnly));
    EXPECT_EQ(CurrentDatabase.RegisterID, 1);
    // Still one row after the second opening: the probe adds a row to an empty table and does not
    // pile up more.
    EXPECT_EQ(CurrentDatabase.Connection->SelectValue(QStringLiteral("SELECT count(*) FROM GraphDatabase"))->toInt(), 1);
}

// The codes are 0 for a usable version, 1 for one that is too old or unusable, 2 when InfoDB is
// missing and 3 when it has no rows.
TEST_F(CurrentDatabaseTest, VersionCheckReadsTheFirstRowAsANumber)
{
    const QString path = NewDatabase(QStringLiteral("v.ov3"));
    DbConnection db;
    ASSERT_TRUE(db.OpenSqlite(path));
    struct Case
    {
        QVariant value;
        qint16 code;
    };
    // The limit is not a plain comparison with 11: 10.5 is too old, but 10.6 passes. A number at
    // the start is enough, so "11 ABC" passes, while text, blank and null count as too old. 99999,
    // beyond the 16-bit maximum of 32767, is refused as well.
    const Case cases[] = {
        {QStringLiteral("11"), 0},   {QStringLiteral("12"), 0},  {QStringLiteral("10"), 1},
        {QStringLiteral("10.5"), 1}, {QStringLiteral("11.5"), 0}, {QStringLiteral("10.6"), 0},
        {QStringLiteral("abc"), 1},  {QStringLiteral(" "), 1},    {QVariant(), 1},
        {QStringLiteral("99999"), 1}, {QStringLiteral("11 ABC"), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE InfoDB SET Value = ? WHERE Contents = 'Version'"), {c.value}));
        EXPECT_EQ(CheckDatabaseVersion(db), c.code);
    }
    // Rows go first and the table second, so that the empty table and the missing table are seen
    // as two different results.
    ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM InfoDB")));
    EXPECT_EQ(CheckDatabaseVersion(db), 3);
    ASSERT_TRUE(db.Execute(QStringLiteral("DROP TABLE InfoDB")));
    EXPECT_EQ(CheckDatabaseVersion(db), 2);
}

TEST_F(CurrentDatabaseTest, OlderSchemaIsUpgradedNewerLeftAlone)
{
    // 10.5 gives code 1 in the version check and 11.5 gives 0, so just the first of the two files
    // is due for an upgrade.
    const qint32 older = Register(QStringLiteral("Older"), 4, NewDatabase(QStringLiteral("older.ov3"), "10.5"));
    const qint32 newer = Register(QStringLiteral("Newer"), 4, NewDatabase(QStringLiteral("newer.ov3"), "11.5"));
    ASSERT_TRUE(Open(older));
    EXPECT_EQ(FirstInfoValue(), QStringLiteral("11"));
    ASSERT_TRUE(Open(newer));
    EXPECT_EQ(FirstInfoValue(), QStringLiteral("11.5"));

    // A base-schema file without InfoDB gets the later tables at its first opening.
    const QString bare = TestScratchFolder(QStringLiteral("dbs")) + QStringLiteral("/bare.ov3");
    ASSERT_TRUE(CreateAccessDatabase(bare));
    ASSERT_TRUE(Open(Register(QStringLiteral("Bare"), 4, bare)));
    EXPECT_EQ(FirstInfoValue(), QStringLiteral("11"));
    EXPECT_TRUE(CurrentDatabase.Connection->TableExists(QStringLiteral("MEData")));
}

TEST_F(CurrentDatabaseTest, AFileInAFolderNamedLikeATemplateIsUpgradedButKeepsItsVersionRows)
{
    const QString path = NewDatabase(QStringLiteral("plant.ov3"), "10", QStringLiteral("Old.tp8"));
    {
        // The block ends this connection before the file is opened as the current database.
        DbConnection db;
        ASSERT_TRUE(db.OpenSqlite(path));
        // A value no upgrade would write, so it shows below whether the row was touched. The table
        // dropped next does the same for the schema steps: it can come back only if they ran.
        ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE InfoDB SET Value = '2.5' WHERE Contents = 'Last Upgrade'")));
        ASSERT_TRUE(db.Execute(QStringLiteral("DROP TABLE AlarmStatus")));
    }
    ASSERT_TRUE(Open(Register(QStringLiteral("InOld"), 4, path)));
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(CurrentDatabase.IsReadOnly);
    // The schema steps ran; the version rows are a template's, left as they were.
    EXPECT_TRUE(CurrentDatabase.Connection->TableExists(QStringLiteral("AlarmStatus")));
    auto rows = CurrentDatabase.Connection->Select(QStringLiteral("SELECT Value FROM InfoDB ORDER BY rowid"));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->Count(), 3);
    // Row 0 is the version set by NewDatabase and row 2 the last upgrade changed above.
    EXPECT_EQ(rows->rows[0][0].toString(), QStringLiteral("10"));
    EXPECT_EQ(rows->rows[2][0].toString(), QStringLiteral("2.5"));
}

TEST_F(CurrentDatabaseTest, PointsStoredWithoutKindBecomeVibrationPoints)
{
    const QString path = NewDatabase(QStringLiteral("kinds.ov3"));
    {
        DbConnection db;
        ASSERT_TRUE(db.OpenSqlite(path));
        QVariant plant, machine;
        ASSERT_TRUE(db.Insert(QStringLiteral("Plant"), {{QStringLiteral("Name"), QStringLiteral("P")}}, &plant));
        ASSERT_TRUE(db.Insert(QStringLiteral("Machine"), {{QStringLiteral("PlantID"), plant}}, &machine));
        // One point gets a null FlagKey and the next a single blank. Only null counts as stored
        // without a kind: it becomes "0", and the blank is kept.
        ASSERT_TRUE(db.Insert(QStringLiteral("Point"), {{QStringLiteral("MachineID"), machine}, {QStringLiteral("FlagKey"), QVariant()}}));
        ASSERT_TRUE(db.Insert(QStringLiteral("Point"), {{QStringLiteral("MachineID"), machine}, {QStringLiteral("FlagKey"), QStringLiteral(" ")}}));
    }
    ASSERT_TRUE(Open(Register(QStringLiteral("Kinds"), 4, path)));
    auto kinds = CurrentDatabase.Connection->Select(QStringLiteral("SELECT FlagKey FROM Point ORDER BY PointID"));
    EXPECT_EQ(kinds->rows[0][0].toString(), QStringLiteral("0"));
    EXPECT_EQ(kinds->rows[1][0].toString(), QStringLiteral(" "));
}

TEST_F(CurrentDatabaseTest, BadFilesOpenNothingAndAreNotWritten)
{
    const QString folder = TestScratchFolder(QStringLiteral("bad"));
    // Returns the path so the call can stand inside the case table; the file is flushed and closed
    // when f goes out of scope.
    auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile f(folder + QLatin1Char('/') + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    // A correct SQLite signature followed by rubbish. The signature is 16 bytes including its
    // closing zero, which the literal leaves out and the next line adds: 15 + 1 + 4080 = 4096
    // bytes.
    QByteArray damaged = QByteArrayLiteral("SQLite format 3");
    damaged.append('\0');
    damaged.append(QByteArray(4080, '\x5a'));
    // A healthy SQLite file with none of the program's tables, so the refusal must come from the
    // format check.
    const QString foreign = folder + QStringLiteral("/foreign.ov3");
    {
        DbConnection db;
        ASSERT_TRUE(db.OpenSqlite(foreign, DbOpenMode::CreateNew));
        ASSERT_TRUE(db.Execute(QStringLiteral("CREATE TABLE Notes (Text TEXT)")));
    }
    struct Case
    {
        const char *name;
        QString path;
        const char *titleStart;
    };
    // The title tells how far the opening got. The first three fail while connecting; the last two
    // do connect, because SQLite takes an empty file for an empty database, and are then refused
    // for their format.
    const Case cases[] = {
        {"missing file", folder + QStringLiteral("/none.ov3"), "OpenNewConnection-"},
        {"text file", write(QStringLiteral("text.ov3"), QByteArrayLiteral("Plant;Machine\r\n")), "OpenNewConnection-"},
        {"damaged file", write(QStringLiteral("damaged.ov3"), damaged), "OpenNewConnection-"},
        {"empty file", write(QStringLiteral("empty.ov3"), QByteArray()), "Orvanta"},
        {"another SQLite database", foreign, "Orvanta"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        // For the missing file both digests are "missing", so the comparison after the opening
        // also proves that nothing was created.
        const QByteArray before = FileDigest(c.path);
        const qint32 key = Register(QStringLiteral("Bad%1").arg(++n), 4, c.path);
        EXPECT_FALSE(Open(key));
        EXPECT_FALSE(CurrentDatabase.IsOpen);
        EXPECT_FALSE(CurrentDatabase.Connection->IsOpen());
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(shown[0].title.startsWith(QLatin1String(c.titleStart))) << shown[0].title.toStdString();
        EXPECT_FALSE(shown[0].text.isEmpty());
        EXPECT_EQ(FileDigest(c.path), before);
        EXPECT_EQ(QFileInfo::exists(folder + QStringLiteral("/none.ov3")), false);
    }
    // The list was cleared in each round, so this is the message for the last case, the other
    // SQLite database.
    EXPECT_EQ(shown[0].text, QStringLiteral("Invalid Orvanta database format"));
}

TEST_F(CurrentDatabaseTest, KeyWithoutRegistrationOpensNothing)
{
    // Opened first so that there is a working connection which the failed opening has to close.
    ASSERT_TRUE(Open(1));
    EXPECT_FALSE(Open(42));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("Invalid Orvanta database format"));
    // The previous registration is not reopened under the new key.
    EXPECT_FALSE(CurrentDatabase.Connection->IsOpen());
    // The record already carries the new key although nothing is open under it.
    EXPECT_EQ(CurrentDatabase.RegisterID, 42);
}

TEST_F(CurrentDatabaseTest, EmptyRegistryAndUnknownKindOpenNothing)
{
    ASSERT_TRUE(CurrentDatabase.SettingsDatabase->Execute(QStringLiteral("DELETE FROM Register")));
    EXPECT_FALSE(Open(1));
    // Gives kind 9 a server row and points the registration at a good file, so what remains to
    // refuse is the kind itself.
    ASSERT_TRUE(CurrentDatabase.SettingsDatabase->Insert(QStringLiteral("Server"), {{QStringLiteral("ServerID"), 9}, {QStringLiteral("ServerName"), QStringLiteral("Other")}}));
    EXPECT_FALSE(Open(Register(QStringLiteral("Nine"), 9, DemoDatabasePath())));
    ASSERT_EQ(shown.size(), 2u);
    for (const ShownMessage &m : shown)
        EXPECT_EQ(m.text, QStringLiteral("Invalid Orvanta database format"));
}

TEST_F(CurrentDatabaseTest, FileThatCannotBeWrittenOpensReadOnly)
{
    const QString path = NewDatabase(QStringLiteral("locked.ov3"));
    {
        // Give the file its GraphDatabase row while it can still be written.
        DbConnection db;
        ASSERT_TRUE(db.OpenSqlite(path));
        // Starts as true, so the check below proves that the call set it to false.
        bool ro = true;
        ASSERT_TRUE(CheckDatabaseFormat(db, ro));
        ASSERT_FALSE(ro);
    }
    const QByteArray before = FileDigest(path);
    const QByteArray local = path.toLocal8Bit();
    bool immutable = false;
    // Permission bits do not stop root from writing, so as root the file is made immutable
    // instead; other users just lose the write permission.
    if (geteuid() == 0) {
        const int fd = ::open(local.constData(), O_RDONLY);
        int flags = 0;
        // The comma first adds the flag to the value read and then writes it back. If the file
        // system knows no such flags, a call fails and immutable stays false.
        immutable = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0
            && (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
        if (fd >= 0)
            ::close(fd);
    } else {
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    // Trying to open the file for writing settles whether the lock took hold. Opening with
    // O_WRONLY alone changes nothing in the file.
    const int probe = ::open(local.constData(), O_WRONLY);
    if (probe >= 0) {
        ::close(probe);
        GTEST_SKIP() << "this file system lets the file be written whatever its flags";
    }
    const bool opened = Open(Register(QStringLiteral("Locked"), 4, path));
    // Copied before closing, so the expectations below do not depend on what closing does to the
    // record.
    const bool readOnly = CurrentDatabase.IsReadOnly;
    CloseCurrentDatabase();
    // The flag is taken off before any expectation is checked, since an immutable file could not
    // be deleted or replaced by a later run.
    if (immutable) {
        const int fd = ::open(local.constData(), O_RDONLY);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0)
            ::close(fd);
    }
    EXPECT_TRUE(opened);
    EXPECT_TRUE(readOnly);
    EXPECT_TRUE(shown.empty());
    // Even the write probe must have left no trace in the file.
    EXPECT_EQ(FileDigest(path), before);
}

TEST_F(CurrentDatabaseTest, LargeFileIsWarnedAboutAndOpened)
{
    const QString path = NewDatabase(QStringLiteral("large.ov3"));
    const qint32 key = Register(QStringLiteral("Large"), 4, path);
    // 800000000 bytes is the largest size without a warning; one byte more, further down, brings
    // it. The added bytes lie behind the database's own pages, so the file stays readable.
    ASSERT_TRUE(QFile::resize(path, 800000000));
    ASSERT_TRUE(Open(key));
    EXPECT_TRUE(shown.empty());
    // Closed while the file is resized. The settings database is opened again afterwards because
    // Open needs it to find the registration.
    CloseCurrentDatabase();
    ASSERT_TRUE(OpenSettingsDatabase());
    ASSERT_TRUE(QFile::resize(path, 800000001));
    ASSERT_TRUE(Open(key));
    ASSERT_EQ(shown.size(), 1u);
    // The icon is the critical one although the opening succeeded: the message warns and does not
    // refuse.
    EXPECT_EQ(shown[0].icon, DbMessageIcon::Critical);
    EXPECT_EQ(shown[0].text, QStringLiteral("Database: ") + path
                                 + QStringLiteral(" is too large!\nPlease delete older measurements and compress it!\n"
                                                  "To do this use 'Database -> Maintenance'"));
}

TEST(ConnectionStrings, EveryKindHasItsFormAndLoginsStayInside)
{
    // Positions matter: the first field is the database login, the second the standard login and
    // the third the alternative password used when the last argument is true.
    const DatabaseLogins logins{QStringLiteral("orvuser"), QStringLiteral("standard"), QStringLiteral("second"), QString(), QString()};
    RegistrationInfo info;
    // The semicolon would end the value in a connection string, so the name has to come out in
    // braces; otherwise "Data" would be read as a separate entry.
    info.Name = QStringLiteral("Plant;Data");
    info.Service = QStringLiteral("srv");
    info.Driver = QStringLiteral("{SQL Server}");
    info.ServerKind = 1;
    // Kind 1 signs in with the standard login as both user and password, and carries an empty DSN
    // entry that kind 2 must not have.
    EXPECT_EQ(RegistrationConnectionString(info, logins),
              QStringLiteral("DRIVER={SQL Server};SERVER=srv;DSN=;DATABASE={Plant;Data};UID=standard;PWD=standard"));
    info.ServerKind = 2;
    EXPECT_EQ(RegistrationConnectionString(info, logins),
              QStringLiteral("DRIVER={SQL Server};SERVER=srv;DATABASE={Plant;Data};UID=orvuser;PWD=orvuser;"));
    EXPECT_EQ(RegistrationConnectionString(info, logins, true),
              QStringLiteral("DRIVER={SQL Server};SERVER=srv;DATABASE={Plant;Data};UID=orvuser;PWD=second;"));
    EXPECT_FALSE(RegistrationConnectionString(info, logins).contains(QLatin1String("DSN=")));
    info.ServerKind = 3;
    info.Name = QStringLiteral("ORV");
    // Here the service is the data source, and the registered name serves as the user, with the
    // standard login as password.
    EXPECT_EQ(RegistrationConnectionString(info, logins), QStringLiteral("DSN=srv;UID=ORV;PWD=standard;"));
    info.ServerKind = 4;
    info.Name = QStringLiteral("/data/a.ov3");
    info.Driver = QStringLiteral("{Microsoft Access Driver (*.mdb)}");
    // A file needs none of the logins. The blank after the path and the closing empty DSN entry
    // belong to the expected form.
    EXPECT_EQ(RegistrationConnectionString(info, logins),
              QStringLiteral("DRIVER={Microsoft Access Driver (*.mdb)};DBQ=/data/a.ov3 ;DefaultDir=;;UID=admin;PWD=;DSN="));
    // The standard login stands in for a missing database login.
    info.ServerKind = 2;
    EXPECT_TRUE(RegistrationConnectionString(info, {QString(), QStringLiteral("std"), QString(), QString(), QString()})
                    .contains(QLatin1String("UID=std;PWD=std;")));
}

TEST_F(CurrentDatabaseTest, DatabaseLockedByAnotherUserOpensNothing)
{
    // Shortens the wait for a locked file, so the refusal comes after about 50 ms. The value
    // applies to connections opened later, hence it is set first and put back at the end.
    DbConnection::SetDefaultBusyTimeout(50);
    const QString path = NewDatabase(QStringLiteral("busy.ov3"));
    const qint32 key = Register(QStringLiteral("Busy"), 4, path);
    DbConnection other;
    ASSERT_TRUE(other.OpenSqlite(path));
    // An exclusive transaction keeps other connections from reading as well as writing, so the
    // opening already fails at the connecting stage, as the title below shows.
    ASSERT_TRUE(other.Execute(QStringLiteral("BEGIN EXCLUSIVE")));
    ASSERT_TRUE(other.Execute(QStringLiteral("UPDATE InfoDB SET Value = 'x' WHERE Contents = 'Create'")));
    EXPECT_FALSE(Open(key));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, QStringLiteral("OpenNewConnection-SQLite"));
    EXPECT_TRUE(shown[0].text.contains(QLatin1String("in use"))) << shown[0].text.toStdString();
    // Drops the uncommitted change and frees the file.
    ASSERT_TRUE(other.Execute(QStringLiteral("ROLLBACK")));
    DbConnection::SetDefaultBusyTimeout(5000);
}

TEST_F(CurrentDatabaseTest, SwitchingKeepsTheConnectionObjectThatWindowsHold)
{
    ASSERT_TRUE(Open(1));
    // Holds the object itself, as a window would. Were a switch to put a new object in its place,
    // this reference would dangle.
    DbConnection &held = *CurrentDatabase.Connection;
    const qint32 other = Register(QStringLiteral("Other"), 4, NewDatabase(QStringLiteral("other.ov3")));
    ASSERT_TRUE(Open(other));
    EXPECT_EQ(&held, CurrentDatabase.Connection.get());
    EXPECT_EQ(held.FilePath(), CurrentDatabase.Name);
    // A failed switch must keep the object too; it ends up closed, not replaced.
    EXPECT_FALSE(Open(4711));
    EXPECT_EQ(&held, CurrentDatabase.Connection.get());
    EXPECT_FALSE(held.IsOpen());
}

TEST(CurrentDatabaseRegistry, DamagedRegistryOpensNothingAndIsLeftAsItWas)
{
    std::vector<QString> titles;
    // Keeps just the titles. The handler refers to a local variable, so it is removed before the
    // test returns.
    SetDbMessageHandler([&](const QString &t, const QString &, DbMessageIcon) { titles.push_back(t); });
    const QString path = ProgramFile(QStringLiteral("Orvanta.dat"));
    {
        QFile f(path);
        // WriteOnly empties the file, so the registry consists of nothing but the 2048 filler
        // bytes.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(2048, '\x01'));
    }
    const QByteArray before = FileDigest(path);
    EXPECT_TRUE(PrepareSettingsDatabase()); // present: never recreated
    EXPECT_FALSE(OpenSettingsDatabase());
    bool readOnly = false;
    // Called although the settings could not be opened: it must report the trouble under its own
    // title and leave no connection open.
    EXPECT_FALSE(OpenServer(true, readOnly));
    EXPECT_FALSE(CurrentDatabase.Connection->IsOpen());
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[0], QStringLiteral("OpenSettings-SQLite"));
    EXPECT_EQ(titles[1], QStringLiteral("OpenServer-SQLite"));
    EXPECT_EQ(FileDigest(path), before);
    CloseCurrentDatabase();
    SetDbMessageHandler({});
}

TEST_F(CurrentDatabaseTest, MarksStoredAsOneAreRewrittenAs255WhenTheDatabaseOpens)
{
    // The demonstration file as an earlier version wrote it.
    {
        DbConnection db;
        // Goes straight to the file, past the opening steps, so the old values stay as written
        // until Open runs.
        ASSERT_TRUE(db.OpenSqlite(DemoDatabasePath()));
        QVariant plant, machine, point, direction;
        ASSERT_TRUE(db.Insert(QStringLiteral("Plant"), {{QStringLiteral("Name"), QStringLiteral("P")}}, &plant));
        ASSERT_TRUE(db.Insert(QStringLiteral("Machine"), {{QStringLiteral("PlantID"), plant}}, &machine));
        ASSERT_TRUE(db.Insert(QStringLiteral("Point"), {{QStringLiteral("MachineID"), machine}}, &point));
        ASSERT_TRUE(db.Insert(QStringLiteral("Direction"), {{QStringLiteral("PointID"), point}}, &direction));
        // The rows above exist to give this one its chain of parents: plant, machine, point and
        // direction.
        ASSERT_TRUE(db.Insert(QStringLiteral("Data"), {{QStringLiteral("DirectionID"), direction},
                                                       {QStringLiteral("MeasDate"), 38000.0},
                                                       {QStringLiteral("BaseLine"), 1}}));
        ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Point SET BearInner1 = 1")));
    }
    ASSERT_TRUE(Open(1));
    // Nothing here calls the conversion, so the 255 shows that opening a writable database runs
    // it.
    EXPECT_EQ(CurrentDatabase.Connection->SelectValue(QStringLiteral("SELECT BaseLine FROM Data"))->toInt(), 255);
    EXPECT_EQ(CurrentDatabase.Connection->SelectValue(QStringLiteral("SELECT BearInner1 FROM Point"))->toInt(), 255);
}
