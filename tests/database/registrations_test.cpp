/*
 * Checks the registry functions and the creation of a file database without any window. The tests
 * work on the fixture's registry, whose demonstration row has key 1, so the first row a test adds
 * gets key 2. Results are often checked twice, in the returned values and in the rows the sqlite3
 * program reads, and files that must stay untouched are compared by digest. Server access goes
 * through a connector that hands out RecordingRunner objects, so the server lists need no real
 * server.
 */
#include "common/usersettings.h"
#include "database/registrations.h"
#include "database/servercreation.h"
#include "database/sqllogins.h"
#include "recordingrunner.h"
#include "registrationfixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace {

using RegistrationModule = RegistryFixture;

// Returns the SHA-256 of the file's bytes, or the word "missing" when the file cannot be opened. A
// file that is absent before and after a call thus compares equal, and one that the call creates
// does not.
QByteArray Digest(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("missing");
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

// The steps build on one another: row 2 is added, overwritten, renamed and at last removed, and
// the row in "third" clashes with the names that rows 1 and 2 hold by then. A change to an early
// step shifts the keys and names expected further down.
TEST_F(RegistrationModule, AddOverwriteRenameAndRemoveAsTheRegistryKeepsThem)
{
    // Add, then the same name in other letters overwrites in place.
    const RegistrationWrite added = WriteRegistration(Settings(), QStringLiteral("Plant A"), 4, QStringLiteral("/d/a.ov3"),
                                                      QStringLiteral("MS Access"));
    ASSERT_TRUE(added.Written);
    EXPECT_FALSE(added.Overwritten);
    EXPECT_EQ(added.RegisterID, 2);
    const RegistrationWrite again = WriteRegistration(Settings(), QStringLiteral("PLANT a"), 2, QStringLiteral("plantdb"),
                                                      QStringLiteral("dbhost"));
    ASSERT_TRUE(again.Written);
    EXPECT_TRUE(again.Overwritten);
    EXPECT_EQ(again.RegisterID, 2);
    // The row keeps its key 2 but takes all the new values, the new spelling of the name included.
    EXPECT_EQ(Sqlite3("SELECT RegisterID, OrvantaName, ServerID, Name, Service FROM Register ORDER BY RegisterID"),
              QStringList({QStringLiteral("1|DemoOrvanta|4|") + DemoDatabasePath() + QStringLiteral("|MS Access"),
                           QStringLiteral("2|PLANT a|2|plantdb|dbhost")}));

    // Names of blanks only write nothing.
    for (const auto &[name, db] : {std::pair{"   ", "x"}, std::pair{"N", "  "}}) {
        const RegistrationWrite blank = WriteRegistration(Settings(), QLatin1String(name), 4, QLatin1String(db), QString());
        EXPECT_FALSE(blank.Written);
        EXPECT_TRUE(blank.BlankName);
    }
    EXPECT_EQ(Sqlite3("SELECT count(*) FROM Register"), QStringList{QStringLiteral("2")});

    // Rename onto a taken name appends "(Orv)" until the name is free.
    QString stored;
    EXPECT_EQ(RenameRegistration(Settings(), 2, QStringLiteral("demoorvanta"), &stored), RenameOutcome::Renamed);
    EXPECT_EQ(stored, QStringLiteral("demoorvanta(Orv)"));
    const qint32 third = WriteRegistration(Settings(), QStringLiteral("Third"), 4, QStringLiteral("/d/t.ov3"), QString()).RegisterID;
    // DemoOrvanta is taken by row 1 and DemoOrvanta(Orv) by row 2, whose letters differ only in
    // case, so the suffix goes on twice.
    EXPECT_EQ(RenameRegistration(Settings(), third, QStringLiteral("DemoOrvanta"), &stored), RenameOutcome::Renamed);
    EXPECT_EQ(stored, QStringLiteral("DemoOrvanta(Orv)(Orv)"));
    // Renaming to its own name in other letters is no clash.
    EXPECT_EQ(RenameRegistration(Settings(), 1, QStringLiteral("DEMOORVANTA"), &stored), RenameOutcome::Renamed);
    EXPECT_EQ(stored, QStringLiteral("DEMOORVANTA"));
    // A taken name that cannot grow within 255 characters is refused; nothing changes.
    const QString longName(252, QLatin1Char('L'));
    // The 252 letters fit, but a clash adds the five characters of "(Orv)", and 257 passes the
    // limit, so the next rename gives TooLong.
    ASSERT_EQ(RenameRegistration(Settings(), 1, longName), RenameOutcome::Renamed);
    EXPECT_EQ(RenameRegistration(Settings(), third, longName.toLower()), RenameOutcome::TooLong);
    EXPECT_EQ(RenameRegistration(Settings(), 99, QStringLiteral("Gone")), RenameOutcome::NotFound);
    EXPECT_EQ(Sqlite3("SELECT OrvantaName FROM Register ORDER BY RegisterID").mid(1),
              QStringList({QStringLiteral("demoorvanta(Orv)"), QStringLiteral("DemoOrvanta(Orv)(Orv)")}));

    // Remove deletes the registration only, once.
    EXPECT_TRUE(DeleteRegisterDatabase(Settings(), 2));
    EXPECT_FALSE(DeleteRegisterDatabase(Settings(), 2));
    EXPECT_EQ(Sqlite3("SELECT RegisterID FROM Register ORDER BY RegisterID"),
              QStringList({QStringLiteral("1"), QString::number(third)}));
    EXPECT_EQ(Sqlite3("SELECT count(*) FROM Server"), QStringList{QStringLiteral("4")});

    // The list read joins the kind's name, in key order.
    const auto list = ReadRegisteredDatabases(Settings());
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2);
    EXPECT_EQ(list->at(1).OrvantaName, QStringLiteral("DemoOrvanta(Orv)(Orv)"));
    EXPECT_EQ(list->at(1).ServerName, QStringLiteral("MS Access"));
    EXPECT_EQ(list->at(1).Name, QStringLiteral("/d/t.ov3"));
    // Blanks at both ends and the case of the letters are ignored, so this matches
    // DemoOrvanta(Orv)(Orv).
    EXPECT_EQ(IsNameRegistered(Settings(), QStringLiteral("  demoorvanta(orv)(ORV) ")), std::optional<bool>(true));
    EXPECT_EQ(IsNameRegistered(Settings(), QStringLiteral("Other")), std::optional<bool>(false));
}

TEST_F(RegistrationModule, AnUnreadableRegistryGivesNoListAndWritesNothing)
{
    DbConnection closed;
    EXPECT_FALSE(ReadRegisteredDatabases(closed));
    EXPECT_FALSE(ReadServerKinds(closed));
    // An empty optional means that the registry could not be read, which is different from the
    // false that a readable registry gives for an unknown name. The check looks at the optional
    // itself, not at an answer inside it.
    EXPECT_FALSE(IsNameRegistered(closed, QStringLiteral("x")));
    EXPECT_FALSE(WriteRegistration(closed, QStringLiteral("x"), 4, QStringLiteral("y"), QString()).Written);
    EXPECT_EQ(ServerKindDriver(closed, 4), QString());
    const auto kinds = ReadServerKinds(Settings());
    ASSERT_TRUE(kinds);
    ASSERT_EQ(kinds->size(), 4);
    EXPECT_EQ(kinds->at(0).ServerName, QStringLiteral("(Local)"));
    EXPECT_EQ(kinds->at(3).ServerID, 4);
}

// A switch shows in the user's DatabaseId setting, the current record, one unload and one refresh
// of the alarm band. The test first sees all of them change for a working file, then shows that
// three failing keys leave each as it was.
TEST_F(RegistrationModule, SwitchOpensTheRegistrationOnlyAfterATestOpen)
{
    const QString path = NewDatabase(QStringLiteral("second.ov3"));
    const qint32 second = Register(QStringLiteral("Second"), 4, path);
    ASSERT_TRUE(SwitchToRegisteredDatabase(second));
    EXPECT_EQ(UserSettings::Instance().Get(UserKey::DatabaseId), second);
    EXPECT_TRUE(CurrentDatabase.IsOpen);
    EXPECT_EQ(CurrentDatabase.RegisterID, second);
    EXPECT_EQ(CurrentDatabase.Name, path);
    EXPECT_EQ(CurrentDatabase.Connection->FilePath(), path);
    EXPECT_EQ(unloads, 1);
    EXPECT_EQ(band.refreshes, 1);

    // A registration that does not open changes nothing.
    const QString damaged = DamagedFile(QStringLiteral("bad.ov3"));
    const QByteArray before = Digest(damaged);
    const qint32 bad = Register(QStringLiteral("Bad"), 4, damaged);
    const qint32 missing = Register(QStringLiteral("Missing"), 4, QStringLiteral("/nowhere/x.ov3"));
    // The first key points at a damaged file, the second at a path that does not exist, and 77 has
    // no row in the registry.
    for (qint32 key : {bad, missing, 77}) {
        SCOPED_TRACE(key);
        shown.clear();
        EXPECT_FALSE(SwitchToRegisteredDatabase(key));
        EXPECT_FALSE(shown.empty());
        EXPECT_EQ(UserSettings::Instance().Get(UserKey::DatabaseId), second);
        EXPECT_EQ(CurrentDatabase.RegisterID, second);
        EXPECT_TRUE(CurrentDatabase.Connection->IsOpen());
        EXPECT_EQ(CurrentDatabase.Connection->FilePath(), path);
    }
    // Still the one from the successful switch: a refused switch stops before the old data is
    // unloaded.
    EXPECT_EQ(unloads, 1);
    EXPECT_EQ(band.refreshes, 1);
    EXPECT_EQ(Digest(damaged), before);
    // Trying the path must not create an empty file there, which SQLite does by default when it
    // opens a database for writing.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/nowhere/x.ov3")));
}

// Two answers are kept apart: whether the target opened, and whether it has the expected format.
// Both are needed, because a foreign SQLite file connects without trouble and is still no
// measurement database.
TEST_F(RegistrationModule, ConnectionTestConnectsAsTheOpenAndChecksTheFormat)
{
    const QString good = NewDatabase(QStringLiteral("good.ov3"));
    const QString damaged = DamagedFile(QStringLiteral("damaged.ov3"));
    const QString emptyDb = TestScratchFolder(QStringLiteral("e")) + QStringLiteral("/empty.ov3");
    {
        // The block ends this connection's life before the cases run, so the digest and the
        // connection test read a finished file.
        DbConnection e;
        ASSERT_TRUE(e.OpenSqlite(emptyDb, DbOpenMode::CreateNew));
        ASSERT_TRUE(e.Execute(QStringLiteral("CREATE TABLE Other (x INTEGER)")));
    }
    const QString missing = TestScratchFolder(QStringLiteral("m")) + QStringLiteral("/missing.ov3");
    struct Case
    {
        const char *name;
        qint32 kind;
        QString path;
        bool connected, valid;
        const char *textStart;
    };
    const Case cases[] = {
        {"measurement file", 4, good, true, true, "Connection OK !"},
        {"damaged file", 4, damaged, false, false, "Connection failed :\n\n    "},
        {"missing file", 4, missing, false, false, "Connection failed :\n\n    "},
        {"foreign database", 4, emptyDb, true, false, "Connection OK !\n\nInvalid Orvanta database format"},
        {"unknown kind", 9, good, false, false, "Connection failed :"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // For the missing file both digests are the word "missing", so the comparison also fails
        // if the test creates the file.
        const QByteArray before = Digest(c.path);
        const ConnectionTestResult r = TestDatabaseConnection(Settings(), c.kind, QStringLiteral("MS Access"), c.path);
        EXPECT_EQ(r.Connected, c.connected);
        EXPECT_EQ(r.ValidFormat, c.valid);
        EXPECT_TRUE(ConnectionTestText(r).startsWith(QString::fromUtf8(c.textStart))) << ConnectionTestText(r).toStdString();
        if (!c.connected) {
            EXPECT_EQ(Digest(c.path), before);
        }
    }
    EXPECT_FALSE(QFileInfo::exists(missing));

    // Provider messages lose their bracketed sources.
    ConnectionTestResult failed;
    // Three bracketed prefixes go from the first message and only "Login failed" stays; a message
    // without brackets passes through whole.
    failed.Errors = {QStringLiteral("[unixODBC][FreeTDS][SQL Server]Login failed"), QStringLiteral("No brackets")};
    EXPECT_EQ(ConnectionTestText(failed), QStringLiteral("Connection failed :\n\n    Login failed\n    No brackets"));
}

TEST_F(RegistrationModule, LocalServerDatabasesAreListedAsTheLocalAdministrator)
{
    SetDatabaseLoginProvider([] {
        return DatabaseLogins{QStringLiteral("dblogin"), QStringLiteral("stdlogin"), QString(), QStringLiteral("admin"),
                              QStringLiteral("adminpw")};
    });
    // The local server's databases come through the local administrator.
    QStringList connections;
    SetServerConnector([&](const QString &cs) {
        connections << cs;
        auto runner = std::make_unique<RecordingRunner>();
        DbRows rows;
        rows.columns = {QStringLiteral("FILENAME"), QStringLiteral("NAME")};
        // The choice goes by the file name, not by the database name. The first entry ends in a
        // blank and the third is in capitals, and both still count as .ov7 files; master.mdf is
        // left out.
        rows.rows = {{QStringLiteral("C:\\MSSQL\\Data\\plant1.ov7 "), QStringLiteral("plant1")},
                     {QStringLiteral("C:\\MSSQL\\Data\\master.mdf"), QStringLiteral("master")},
                     {QStringLiteral("D:\\x\\Plant2.OV7"), QStringLiteral("Plant2")}};
        runner->Answer(QStringLiteral("SYSDATABASES"), rows);
        return std::unique_ptr<StatementRunner>(std::move(runner));
    });
    EXPECT_EQ(LocalServerDatabases(), QStringList({QStringLiteral("plant1"), QStringLiteral("Plant2")}));
    ASSERT_EQ(connections.size(), 1);
    EXPECT_TRUE(connections[0].contains(QLatin1String("UID=admin;PWD=adminpw")));
    SetServerConnector([](const QString &) {
        auto runner = std::make_unique<RecordingRunner>();
        runner->SetOpenFailure(DbErrorNumber::Unspecified, {QStringLiteral("unreachable")});
        return std::unique_ptr<StatementRunner>(std::move(runner));
    });
    // A server that cannot be reached gives an empty list, the same answer as a server without
    // matching databases.
    EXPECT_TRUE(LocalServerDatabases().isEmpty());
    // The connector and the login provider outlive the test and TearDown does not reset them, so
    // they are removed here.
    SetServerConnector({});
    SetDatabaseLoginProvider({});
}

// Creates one file database for real, then tries the ways in which creation is refused; the return
// code is 0 for success and 1 for the refusals. The log, the message shown, the folder and the row
// count are compared to show that a refusal leaves nothing behind. The last case differs: its file
// is made, and only the registration fails.
TEST_F(RegistrationModule, AccessCreationBuildsRegistersAndUpgradesTheFile)
{
    const QString folder = TestScratchFolder(QStringLiteral("new")) + QStringLiteral("/Data");
    CreateDatabaseFields f;
    f.ServerKind = 4;
    f.txtServer = QStringLiteral("MS Access");
    f.TextUser = QStringLiteral("admin");
    f.txtDBName = QStringLiteral("Plant1");
    f.txtAlias = QStringLiteral("Plant one");
    f.txtPath = folder + QLatin1Char('/');
    TextCreationLog log;
    log.Replace(QStringLiteral("Wait while creating the database..."));
    ASSERT_EQ(CreateRegisteredAccessDatabase(f, log), 0);
    const QString path = folder + QStringLiteral("/Plant1.ov3");
    ASSERT_TRUE(QFileInfo(path).isFile());
    // The waiting line set before the call is gone: creation replaces the log's text instead of
    // adding to it.
    EXPECT_EQ(log.Text(), QStringLiteral("Creating indexes and relation\r\n\r\nDatabase ") + path + QStringLiteral(" successfully created"));
    // The last column is 1 because Password is NULL: no password is stored for a file database.
    EXPECT_EQ(Sqlite3("SELECT OrvantaName, ServerID, Name, Service, Password IS NULL FROM Register WHERE RegisterID > 1"),
              QStringList{QStringLiteral("Plant one|4|") + path + QStringLiteral("|MS Access|1")});
    {
        DbConnection db;
        ASSERT_TRUE(db.OpenSqlite(path, DbOpenMode::ReadOnly));
        EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT Value FROM InfoDB ORDER BY rowid"))->toString(), QStringLiteral("11"));
    }

    // The file exists already: "not created", untouched, nothing registered.
    const QByteArray before = Digest(path);
    shown.clear();
    f.txtAlias = QStringLiteral("Another");
    f.txtDBName = QStringLiteral("Plant1.OV3 ");
    // The path keeps the name as typed, with its capitals and its trailing blank, and no second
    // .ov3 is added to a name that already ends in one.
    EXPECT_EQ(AccessDatabaseFilePath(f.txtPath, f.txtDBName), folder + QStringLiteral("/Plant1.OV3 "));
    f.txtDBName = QStringLiteral("Plant1");
    EXPECT_EQ(CreateRegisteredAccessDatabase(f, log), 1);
    EXPECT_EQ(log.Text(), QStringLiteral("Database ") + path + QStringLiteral(" not created"));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, log.Text());
    EXPECT_EQ(Digest(path), before);
    EXPECT_EQ(Sqlite3("SELECT count(*) FROM Register"), QStringList{QStringLiteral("2")});

    // Names that leave the folder, and folders that cannot be made, create nothing.
    struct Refused
    {
        const char *name, *folder;
    };
    const QString parentless = TestScratchFolder(QStringLiteral("p")) + QStringLiteral("/no/such");
    // The first six names hold a path separator, a parent step or a character that Windows forbids
    // in file names. The last two entries keep a good name and pass a relative or an empty folder
    // instead.
    const Refused refused[] = {{"../escape", nullptr}, {"a/b", nullptr}, {"..", nullptr}, {"a\\b", nullptr},
                               {"a:b", nullptr},       {"a*b", nullptr}, {"ok", "relative/folder"}, {"ok", ""}};
    for (const Refused &r : refused) {
        SCOPED_TRACE(r.name);
        shown.clear();
        // The copy starts from fields that were accepted before, so a null folder keeps the good
        // path and only the name is at fault.
        CreateDatabaseFields g = f;
        g.txtAlias = QStringLiteral("Refused");
        g.txtDBName = QString::fromUtf8(r.name);
        if (r.folder)
            g.txtPath = QString::fromUtf8(r.folder);
        log.Replace(QStringLiteral("Wait while creating the database..."));
        EXPECT_EQ(CreateRegisteredAccessDatabase(g, log), 1);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].icon, DbMessageIcon::Warning);
        EXPECT_EQ(log.Text(), shown[0].text + QStringLiteral("\r\n")); // the results box says why
    }
    {
        CreateDatabaseFields g = f;
        g.txtPath = parentless + QLatin1Char('/');
        shown.clear();
        EXPECT_EQ(CreateRegisteredAccessDatabase(g, log), 1);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, QStringLiteral("Wrong destination path !"));
        EXPECT_FALSE(QFileInfo::exists(parentless));
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("Plant1.ov3")});
    EXPECT_EQ(Sqlite3("SELECT count(*) FROM Register"), QStringList{QStringLiteral("2")});

    // A registration the registry refuses is reported, not called a success.
    shown.clear();
    f.txtDBName = QStringLiteral("Plant2");
    // PLANT ONE is "Plant one" in other letters. Unlike WriteRegistration, creation does not
    // overwrite the existing row, so the registration fails after Plant2.ov3 has been made, and
    // the file stays.
    f.txtAlias = QStringLiteral("PLANT ONE");
    EXPECT_EQ(CreateRegisteredAccessDatabase(f, log), 1);
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/Plant2.ov3")).isFile());
    EXPECT_FALSE(log.Text().contains(QLatin1String("successfully")));
    EXPECT_TRUE(log.Text().contains(QLatin1String("could not be registered")));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].icon, DbMessageIcon::Warning);
    EXPECT_EQ(Sqlite3("SELECT count(*) FROM Register"), QStringList{QStringLiteral("2")});
}
