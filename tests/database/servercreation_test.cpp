/*
 * Runs the creation of SQL Server and Oracle databases against recorded connections, and checks
 * the statements sent, the log, the messages shown and the registration in the settings file. The
 * fixture installs global hooks for the logins, the messages and the connections. A test sets up
 * refusals and answers first and then calls a creator, because each connection takes its copy when
 * it is opened. All connections write to one journal, so the order of statements across them can
 * be checked. The last tests need no server and cover error codes, the service starter, login
 * choice and pictures.
 */
#include "common/programfolder.h"
#include "database/currentdatabase.h"
#include "database/dbmessages.h"
#include "database/firststart.h"
#include "database/servercreation.h"
#include "database/serverschema.h"
#include "database/serverupgrade.h"
#include "database/sqllogins.h"
#include "recordingrunner.h"
#include "testfolder.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

// The SQL Server and Oracle creators through a fake server: every connection
// they open is a recording double; the journal keeps the statements of all
// of them, and a connection line for each opening (its password masked).
namespace {

// The two logins differ so that a result shows which of them was used. Together with the
// administrator's password they are the texts that must never reach the user.
const QString kLogin = QStringLiteral("orvlogin");
const QString kStandard = QStringLiteral("stdlogin");
const QString kAdminPassword = QStringLiteral("Adm1nPw");

// A message as the handler received it. The icon is not kept.
struct ServercreationShownMessage
{
    QString title;
    QString text;
};

class ServerCreationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes first because a successful creation adds a row to the settings file, and the tests
        // compare its rows before and after.
        ASSERT_TRUE(PrepareSettingsDatabase());
        SetDatabaseLoginProvider([] { return DatabaseLogins{kLogin, kStandard, QString(), QString(), QString()}; });
        SetDbMessageHandler([this](const QString &t, const QString &x, DbMessageIcon) { shown.push_back({t, x}); });
        // Called for every connection a creator opens. The journal is shared by pointer, while
        // failures and answers are copied, so changing them later has no effect on a connection
        // already open.
        SetServerConnector([this](const QString &cs) {
            auto runner = std::make_unique<RecordingRunner>();
            runner->journal = &journal;
            runner->failures = failures;
            runner->answers = answers;
            QString line = cs;
            // Only the copy for the journal is masked: "UID=sa;PWD=Adm1nPw;" becomes
            // "UID=sa;PWD=***;". The patterns below are matched against the full string.
            line.replace(QRegularExpression(QStringLiteral("PWD=[^;]*")), QStringLiteral("PWD=***"));
            journal << QStringLiteral("-- connect ") + line;
            // The first matching pattern decides. The connection line is already in the journal by
            // then, so refused attempts are recorded too.
            for (const auto &[pattern, code] : refusedConnections) {
                if (QRegularExpression(pattern).match(cs).hasMatch()) {
                    // The error text carries the login on purpose, so that a creator passing it on
                    // unchanged is caught by ExpectNoSecretShown.
                    runner->SetOpenFailure(code, {QStringLiteral("[FreeTDS][SQL Server]Unable to connect: ") + kLogin});
                    break;
                }
            }
            return std::unique_ptr<StatementRunner>(std::move(runner));
        });
    }
    // The hooks are global and two of them hold a pointer to this fixture, so they must be gone
    // before it is destroyed.
    void TearDown() override
    {
        SetServerConnector({});
        SetDatabaseLoginProvider({});
        SetDbMessageHandler({});
    }

    // Makes every statement that matches the pattern fail, in any letter case. It has to be called
    // before the creator opens its connections.
    void Fail(const QString &pattern, qint32 code, const QStringList &descriptions = {QStringLiteral("refused")})
    {
        failures << RecordingRunner::Failure{QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption), code,
                                             descriptions};
    }

    // Fields of a complete, valid request, which the tests then change where they need to. The
    // blanks around the database name are there to show that it gets trimmed. The path is one of
    // the server and need not exist on this machine.
    static CreateDatabaseFields NetworkFields()
    {
        CreateDatabaseFields f;
        f.ServerKind = ServerKind::NetworkSqlServer;
        f.txtServer = QStringLiteral("dbhost");
        f.TextUser = QStringLiteral("sa");
        f.TextPass = kAdminPassword;
        f.txtDBName = QStringLiteral(" Plant1 ");
        f.txtAlias = QStringLiteral("Plant one");
        f.txtPath = QStringLiteral("D:\\Data\\");
        return f;
    }

    // The registrations of "Orvanta.dat", read straight from the file.
    QList<QStringList> Registrations()
    {
        // A connection of its own, opened read-only, so the check sees what is really in the file
        // and cannot change it.
        DbConnection settings;
        EXPECT_TRUE(settings.OpenSqlite(ProgramFile(QStringLiteral("Orvanta.dat")), DbOpenMode::ReadOnly));
        QList<QStringList> out;
        // In the order of RegisterID a new registration comes last, which lets the tests look at
        // last().
        const auto rows = settings.Select(
            QStringLiteral("SELECT OrvantaName, ServerID, Name, Service, Password FROM Register ORDER BY RegisterID"));
        for (const auto &row : rows->rows) {
            QStringList r;
            for (const QVariant &v : row)
                r << v.toString();
            out << r;
        }
        return out;
    }

    // Nothing the user sees holds a secret.
    void ExpectNoSecretShown(const TextCreationLog &log)
    {
        // Searches the log and all messages together. The journal is left out, because statements
        // such as CREATE USER have to carry a password.
        QString all = log.Text();
        for (const ServercreationShownMessage &m : shown)
            all += m.title + m.text;
        for (const QString &secret : {kLogin, kStandard, kAdminPassword})
            EXPECT_FALSE(all.contains(secret)) << all.toStdString();
    }

    QStringList journal;
    // Refusals and prepared answers that apply to connections opened from now on.
    QList<RecordingRunner::Failure> failures;
    QList<QPair<QRegularExpression, DbRows>> answers;
    // Pairs of a pattern for the connection string and the error code with which a matching
    // connection is refused.
    QList<QPair<QString, qint32>> refusedConnections;
    std::vector<ServercreationShownMessage> shown;
};

} // namespace

TEST_F(ServerCreationTest, NetworkCreationSendsTheGoldenStatementsAndRegistersOnce)
{
    const auto before = Registrations();
    TextCreationLog log;
    EXPECT_EQ(CreateNetworkSqlServerDatabase(NetworkFields(), log), 0);
    // The whole journal is compared, connection lines included, so an added, missing or reordered
    // statement shows up.
    EXPECT_TRUE(MatchesGolden(GoldenText(journal), QStringLiteral("sqlserver_create.sql")));

    const auto after = Registrations();
    // Exactly one more row: the creation registers the database once, and the rows that were there
    // stay.
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after.last(), (QStringList{QStringLiteral("Plant one"), QStringLiteral("2"), QStringLiteral("Plant1"),
                                         QStringLiteral("dbhost"), QString()}));
    // On success only these two lines are left in the log. The lines about single tables appear
    // when a step fails, as a later test shows.
    EXPECT_EQ(log.Text(), QStringLiteral("Creating indexes and relation\r\nUser  Plant1  successfully created"));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("Database  Plant1  successfully created"));
    ExpectNoSecretShown(log);
}

TEST_F(ServerCreationTest, UnreachableServerCreatesAndRegistersNothing)
{
    // Matches every connection string that names this server, so no connection can be opened at
    // all.
    refusedConnections << qMakePair(QStringLiteral("SERVER=dbhost"), DbErrorNumber::Unspecified);
    const auto before = Registrations();
    TextCreationLog log;
    EXPECT_EQ(CreateNetworkSqlServerDatabase(NetworkFields(), log), 1);
    EXPECT_TRUE(log.Text().startsWith(QLatin1String("Error creating database.\r\n[FreeTDS][SQL Server]Unable to connect: ")))
        << log.Text().toStdString();
    // Keeps the journal lines that do not start with the connection mark. None may be left, since
    // no statement can be sent without a connection.
    EXPECT_EQ(journal.filter(QRegularExpression(QStringLiteral("^(?!-- connect)"))), QStringList());
    EXPECT_EQ(Registrations(), before);
    ExpectNoSecretShown(log);
}

TEST_F(ServerCreationTest, TakenDatabaseNameIsNotDropped)
{
    // The server reports two errors for one statement, and both must reach the log.
    Fail(QStringLiteral("^CREATE DATABASE"), DbErrorNumber::CommandRefused,
         {QStringLiteral("[FreeTDS][SQL Server]Database 'Plant1' already exists."),
          QStringLiteral("[FreeTDS][SQL Server]CREATE DATABASE failed.")});
    const auto before = Registrations();
    TextCreationLog log;
    EXPECT_EQ(CreateNetworkSqlServerDatabase(NetworkFields(), log), 1);
    // The driver prefix in square brackets is removed, and each description gets its own line with
    // four blanks in front.
    EXPECT_EQ(log.Text(), QStringLiteral("Connection failed:\r\n\r\n    Database 'Plant1' already exists.\r\n"
                                         "    CREATE DATABASE failed.\r\nDatabase  Plant1  not created\r\n"));
    // The database of that name existed before and belongs to someone else, so the clean-up used
    // after a later failure must not run here.
    EXPECT_TRUE(journal.filter(QStringLiteral("DROP")).isEmpty());
    EXPECT_EQ(Registrations(), before);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("Database  Plant1  not created\r\n"));
}

TEST_F(ServerCreationTest, FailedStepAfterTheCreationDropsTheNewDatabase)
{
    // A pattern for the statement that fails, and the last progress line that must be in the log
    // by then.
    struct Case
    {
        const char *failing;
        const char *lastLine;
    };
    // The failures lie at different stages: while the tables are made, while the relations are
    // added and while the login gets its rights. By the last stage all tables exist, yet the
    // database is still dropped.
    const Case cases[] = {
        {"^CREATE TABLE \\[dbo\\]\\.\\[Point\\]", "Table 'NotePad' created ...\r\n"},
        {"^ALTER TABLE \\[dbo\\]\\.\\[RDirection\\] ADD CONSTRAINT \\[FK", "Alter table 'RDirection' OK,\r\n"},
        // A database its login cannot use is no database of the program.
        {"sp_addrolemember", "Database Plant1 created\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.failing);
        // All cases run in one fixture, so what the case before has left must be cleared or its
        // failure would strike again.
        journal.clear();
        failures.clear();
        shown.clear();
        Fail(QLatin1String(c.failing), DbErrorNumber::CommandRefused);
        const auto before = Registrations();
        TextCreationLog log;
        EXPECT_EQ(CreateNetworkSqlServerDatabase(NetworkFields(), log), 1);
        const QRegularExpression failing(QLatin1String(c.failing));
        // Finds the first statement the pattern matches, which is the one that was refused.
        qsizetype failed = 0;
        while (failed < journal.size() && !failing.match(journal[failed]).hasMatch())
            ++failed;
        // Fatal, because without a match the pattern has missed and the lines after it would be
        // compared for nothing.
        ASSERT_LT(failed, journal.size());
        // Nothing but the clean-up may follow the refused statement. The switch to master comes
        // first because SQL Server does not drop a database that is in use.
        EXPECT_EQ(journal.mid(failed + 1), (QStringList{QStringLiteral("use master"), QStringLiteral("DROP DATABASE [Plant1]")}));
        EXPECT_TRUE(log.Text().contains(QLatin1String(c.lastLine))) << log.Text().toStdString();
        EXPECT_TRUE(log.Text().endsWith(QStringLiteral("\r\nDatabase  Plant1  not created\r\n"))) << log.Text().toStdString();
        EXPECT_EQ(Registrations(), before);
    }
}

TEST_F(ServerCreationTest, LocalCreationMakesTheFolderAndReachesTheServerOfThisMachine)
{
    // The scratch folder exists, but the folder below it does not. One missing level is created,
    // whereas two are refused, as the next test shows.
    const QString folder = TestScratchFolder(QStringLiteral("local")) + QStringLiteral("/Data");
    CreateDatabaseFields f = NetworkFields();
    f.ServerKind = ServerKind::LocalSqlServer;
    f.txtServer = QStringLiteral("(Local)");
    // The trailing backslash is accepted on this path as well. The statement checked further down
    // has a slash in its place.
    f.txtPath = folder + QLatin1Char('\\');
    TextCreationLog log;
    EXPECT_EQ(CreateLocalSqlServerDatabase(f, log), 0) << log.Text().toStdString();
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // The typed "(Local)" is replaced by localhost in the connection string, and the first
    // database is master because the new one does not exist yet.
    for (const QString &connect : journal.filter(QStringLiteral("-- connect")))
        EXPECT_TRUE(connect.contains(QLatin1String("SERVER=localhost;DATABASE=master;UID=sa;PWD=***;"))) << connect.toStdString();
    // The administrator's typed password is sent, and the standard login is
    // created without a server role and granted in the new database.
    const qsizetype added = journal.indexOf(QStringLiteral("EXEC sp_addlogin ?, ?, ?, ?, ?"));
    ASSERT_GE(added, 0);
    EXPECT_TRUE(journal.filter(QStringLiteral("srvrolemember")).isEmpty());
    // Built with the same function the creator uses, so this checks the trimmed name and the
    // folder that are passed, not the wording of the statement.
    EXPECT_EQ(journal.filter(QRegularExpression(QStringLiteral("^CREATE DATABASE"))).value(0),
              SqlServerCreateDatabaseSql(QStringLiteral("Plant1"), folder + QLatin1Char('/')));
    // The registration keeps "(Local)" as it was typed, not the localhost used for connecting. The
    // 1 stands for a local server, against 2 in the network test.
    EXPECT_EQ(Registrations().last().mid(1, 3),
              (QStringList{QStringLiteral("1"), QStringLiteral("Plant1"), QStringLiteral("(Local)")}));
}

TEST_F(ServerCreationTest, LocalCreationRefusesAFolderThatIsNoPathOfThisMachine)
{
    CreateDatabaseFields f = NetworkFields();
    f.ServerKind = ServerKind::LocalSqlServer;
    f.txtServer = QStringLiteral("(Local)");
    // A path with a drive letter, a relative path, and a folder whose parent is missing too.
    for (const QString &path : {QStringLiteral("D:\\Data\\"), QStringLiteral("relative/Data"),
                                TestScratchFolder(QStringLiteral("nested")) + QStringLiteral("/a/b")}) {
        SCOPED_TRACE(path.toStdString());
        shown.clear();
        journal.clear();
        f.txtPath = path;
        TextCreationLog log;
        EXPECT_EQ(CreateLocalSqlServerDatabase(f, log), 1);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, QStringLiteral("Wrong destination path !"));
        // The folder is checked before the database is made, so a bad path leaves nothing to clean
        // up.
        EXPECT_TRUE(journal.filter(QStringLiteral("CREATE DATABASE")).isEmpty());
    }
}

TEST_F(ServerCreationTest, NamesAndPathsCannotChangeTheStatements)
{
    // Each quoting has its own escape: the closing bracket is doubled inside the square brackets
    // of the name, and the apostrophe inside the quoted paths. The bracket in "Pl]ant_table.ov7"
    // therefore stays single.
    EXPECT_EQ(SqlServerCreateDatabaseSql(QStringLiteral("Pl]ant"), QStringLiteral("/srv/o'data/")),
              QStringLiteral("CREATE DATABASE [Pl]]ant] ON PRIMARY (NAME = N'OrvTable_dat', FILENAME = N'/srv/o''data/Pl]ant_table.ov7', "
                             "SIZE = 10MB, MAXSIZE = UNLIMITED, FILEGROWTH = 10%), FILEGROUP [OrvIndex] (NAME = N'OrvIndex_dat', "
                             "FILENAME = N'/srv/o''data/Pl]ant_index.ov7', SIZE = 10MB, MAXSIZE = UNLIMITED, FILEGROWTH = 10%), "
                             "FILEGROUP [OrvImage] (NAME = N'OrvImage_dat', FILENAME = N'/srv/o''data/Pl]ant_image.ov7', SIZE = 10MB, "
                             "MAXSIZE = UNLIMITED, FILEGROWTH = 10%) LOG ON (NAME = N'Orv_log', FILENAME = N'/srv/o''data/Pl]ant_log.ov7', "
                             "SIZE = 10MB, MAXSIZE = 100, FILEGROWTH = 10%)"));
    // The folder keeps its own separator.
    RecordingRunner runner;
    TextCreationLog log;
    QString failure;
    // Each pair is a folder as typed and the file expected in it. Blanks around the folder are
    // removed, and a missing separator is added in the style of the folder: a slash for
    // "/var/opt/mssql/data", a backslash for "D:\Data". One that is there is not doubled.
    for (const auto &[folder, file] : {std::pair{"/var/opt/mssql/data", "/var/opt/mssql/data/X_table.ov7"},
                                       std::pair{" D:\\Data ", "D:\\Data\\X_table.ov7"},
                                       std::pair{"D:\\Data\\", "D:\\Data\\X_table.ov7"}}) {
        // The first statement is the one looked at, so the statements of the folder before have to
        // be removed.
        runner.statements.clear();
        EXPECT_TRUE(CreateSqlServerSchema(runner, QStringLiteral(" X "), QLatin1String(folder), log, kLogin, failure).ok);
        EXPECT_TRUE(runner.statements.value(0).contains(QLatin1String(file))) << runner.statements.value(0).toStdString();
    }
    // The login goes to the system procedures bound.
    const qsizetype grant = runner.statements.indexOf(QStringLiteral("EXEC sp_grantdbaccess ?, ?"));
    ASSERT_GE(grant, 0);
    // The bound values are kept under the same index as their statement. The login is passed
    // twice, for the two parameters of the procedure.
    EXPECT_EQ(runner.boundValues[grant], (QVariantList{kLogin, kLogin}));
}

TEST_F(ServerCreationTest, AnEmptyLoginStopsBeforeAnythingIsCreated)
{
    // Replaces the provider from SetUp with one whose logins are all empty. TearDown clears it
    // again.
    SetDatabaseLoginProvider([] { return DatabaseLogins{}; });
    CreateDatabaseFields f = NetworkFields();
    for (qint32 kind : {ServerKind::LocalSqlServer, ServerKind::NetworkSqlServer, ServerKind::Oracle}) {
        SCOPED_TRACE(kind);
        f.ServerKind = kind;
        // The name follows the Oracle rules and the folder below exists, so nothing but the
        // missing login can be the reason for the refusal.
        f.txtDBName = QStringLiteral("PLANT1");
        f.txtPath = TestScratchFolder(QStringLiteral("empty"));
        TextCreationLog log;
        // Each kind has its own creator, and all three must stop with the same result.
        const qint16 result = kind == ServerKind::LocalSqlServer ? CreateLocalSqlServerDatabase(f, log)
            : kind == ServerKind::NetworkSqlServer               ? CreateNetworkSqlServerDatabase(f, log)
                                                                 : CreateOracleDatabase(f, log);
        EXPECT_EQ(result, 1);
        EXPECT_TRUE(log.Text().contains(QLatin1String("login is not set"))) << log.Text().toStdString();
        // Opening a connection would leave a line too, so an empty journal means that the server
        // was not even contacted.
        EXPECT_TRUE(journal.isEmpty());
    }
}

TEST_F(ServerCreationTest, SqlLoginOfTheNetworkServer)
{
    // The login may exist already, or a statement may be made to fail. A null pointer means that
    // nothing fails.
    struct Case
    {
        const char *name;
        bool loginExists;
        const char *failing;
        qint16 result;
    };
    const Case cases[] = {
        {"new login", false, nullptr, SqlLoginResult::Done},
        {"existing login", true, nullptr, SqlLoginResult::Done},
        {"refused creation", false, "sp_addlogin", SqlLoginResult::LoginNotCreated},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        failures.clear();
        answers.clear();
        // Answers the query on server_principals with one row that holds the login, which is how
        // the code learns that it exists.
        if (c.loginExists)
            answers << qMakePair(QRegularExpression(QStringLiteral("server_principals")),
                                 DbRows{{QStringLiteral("name")}, {{kLogin}}});
        // The description ends with the login, so the check on the error text below has something
        // to find if it is passed on.
        if (c.failing)
            Fail(QLatin1String(c.failing), DbErrorNumber::CommandRefused, {QStringLiteral("no right for ") + kLogin});
        QString errorText;
        EXPECT_EQ(CreateSqlLogin(QStringLiteral("{SQL Server}"), QStringLiteral("dbhost"), QStringLiteral("sa"), kAdminPassword,
                                 errorText),
                  c.result);
        // An existing login is not created again. A refused creation is tried once and not
        // repeated.
        EXPECT_EQ(journal.filter(QStringLiteral("sp_addlogin")).size(), c.loginExists ? 0 : 1);
        // The login gets no server role, and the old sysusers table is not touched.
        EXPECT_TRUE(journal.filter(QRegularExpression(QStringLiteral("srvrolemember|sysusers"))).isEmpty());
        EXPECT_FALSE(errorText.contains(kLogin));
    }
    // A login other than the standard one gets a SID that does not spell its name.
    EXPECT_EQ(DerivedLoginSid(kLogin).size(), 16);
    EXPECT_TRUE(DerivedLoginSid(kLogin).startsWith("SID_"));
    EXPECT_FALSE(DerivedLoginSid(kLogin).contains(kLogin.left(4).toLatin1()));
    EXPECT_EQ(StandardLoginSid().size(), 16);

    // Added only after the loop, since it refuses every connection of sa and would have stopped
    // the cases above.
    refusedConnections << qMakePair(QStringLiteral("UID=sa"), DbErrorNumber::LoginRefused);
    QString errorText;
    EXPECT_EQ(CreateSqlLogin(QStringLiteral("{SQL Server}"), QStringLiteral("dbhost"), QStringLiteral("sa"), kAdminPassword, errorText),
              SqlLoginResult::AdministratorRefused);
    EXPECT_FALSE(errorText.isEmpty());
    EXPECT_FALSE(errorText.contains(kLogin));
}

TEST_F(ServerCreationTest, OracleGroupsMatchTheGoldenFile)
{
    // Joins all groups into one text, each under its progress line, so the order of the groups is
    // checked along with their statements.
    QString text;
    for (const OracleGroup &g : OracleSchemaGroups())
        text += QStringLiteral("-- ") + g.progress + QLatin1Char('\n') + GoldenText(g.statements);
    EXPECT_TRUE(MatchesGolden(text, QStringLiteral("oracle_create.sql")));
}

TEST_F(ServerCreationTest, OracleCreation)
{
    // The statement that fails with its error code, the result expected, and the end of the log.
    struct Case
    {
        const char *name;
        const char *failing;
        qint32 code;
        qint16 result;
        const char *logEnd;
    };
    // A refused tablespace command counts as one that is already there and the work goes on, but a
    // refused login at the same place stops it. Result 1 means that the failure came no later than
    // the creation of the user. From then on it is 12, as for the table Machine or the trigger of
    // GMachine.
    const Case cases[] = {
        {"success", nullptr, 0, 0, "Triggers created ...\r\nDatabase  plant1  successfully created"},
        {"tablespaces there", "^CREATE TABLESPACE", DbErrorNumber::CommandRefused, 0, "Database  plant1  successfully created"},
        {"tablespaces refused otherwise", "^CREATE TABLESPACE", DbErrorNumber::LoginRefused, 1, "refused"},
        {"user taken", "^CREATE USER", DbErrorNumber::CommandRefused, 1, "refused"},
        {"table after the user", "^CREATE TABLE Machine", DbErrorNumber::CommandRefused, 12,
         "Table 'Plant' created ...\r\nUser  plant1  not created\r\n"},
        {"trigger of GMachine", "^CREATE TRIGGER TRG_GMACHINE", DbErrorNumber::CommandRefused, 12,
         "Table 'RDirection' created ...\r\nUser  plant1  not created\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Journal, failures and messages belong to a single case and are emptied before the next.
        journal.clear();
        failures.clear();
        shown.clear();
        if (c.failing)
            Fail(QLatin1String(c.failing), c.code);
        const auto before = Registrations();
        CreateDatabaseFields f = NetworkFields();
        f.ServerKind = ServerKind::Oracle;
        f.txtServer = QStringLiteral("OrvDsn");
        f.txtDBName = QStringLiteral(" plant1 ");
        // Every case gets its own alias, so the successful ones do not register the same name
        // twice.
        f.txtAlias = QStringLiteral("Oracle %1").arg(QLatin1String(c.name));
        TextCreationLog log;
        EXPECT_EQ(CreateOracleDatabase(f, log), c.result);
        // Only the end is compared, as the progress lines before it depend on how far the creation
        // came.
        EXPECT_TRUE(log.Text().endsWith(QLatin1String(c.logEnd))) << log.Text().toStdString();
        ExpectNoSecretShown(log);
        const auto after = Registrations();
        if (c.result == 0) {
            // Fatal, because last() needs the row that was added.
            ASSERT_EQ(after.size(), before.size() + 1);
            // The alias differs from case to case and is skipped. The 3 stands for Oracle, and the
            // name is stored without its blanks.
            EXPECT_EQ(after.last().mid(1), (QStringList{QStringLiteral("3"), QStringLiteral("plant1"),
                                                        QStringLiteral("OrvDsn"), QString()}));
            // The user gets its quota and the opener's password; the schema is made as the new user.
            EXPECT_EQ(journal.filter(QRegularExpression(QStringLiteral("^CREATE USER"))).value(0),
                      QStringLiteral("CREATE USER plant1 IDENTIFIED BY \"stdlogin\" DEFAULT TABLESPACE Orv_TABLE "
                                     "QUOTA UNLIMITED ON Orv_table QUOTA UNLIMITED ON Orv_index"));
            // Shows a second connection, opened with the new user instead of the administrator.
            EXPECT_TRUE(journal.contains(QStringLiteral("-- connect DSN=OrvDsn;UID=plant1;PWD=***;")));
        } else {
            // A failure leaves the registrations as they were, whether or not the user had been
            // created by then.
            EXPECT_EQ(after, before);
        }
    }
}

TEST_F(ServerCreationTest, OracleRefusesNamesAndPasswordsItCannotTake)
{
    CreateDatabaseFields f = NetworkFields();
    f.ServerKind = ServerKind::Oracle;
    // A name may not start with a digit, contain a blank or a semicolon, or be empty. It is
    // refused instead of quoted.
    for (const QString &name : {QStringLiteral("1plant"), QStringLiteral("plant one"), QStringLiteral("x;DROP USER SYSTEM"),
                                QString()}) {
        f.txtDBName = name;
        TextCreationLog log;
        EXPECT_EQ(CreateOracleDatabase(f, log), 1);
        EXPECT_FALSE(log.Text().isEmpty());
        // Dropping applies the same rule to the name. Otherwise the third one would end up in a
        // DROP USER statement.
        EXPECT_FALSE(DropOracleUser(f));
    }
    // Checked after the whole loop: none of the names led to a connection, neither for creating
    // nor for dropping.
    EXPECT_TRUE(journal.isEmpty());
    // The password stands between double quotes in CREATE USER, so one that contains a double
    // quote cannot be used. The login in first place is empty, which does not matter here because
    // Oracle uses the standard one.
    SetDatabaseLoginProvider([] { return DatabaseLogins{QString(), QStringLiteral("pa\"ss"), QString(), QString(), QString()}; });
    f.txtDBName = QStringLiteral("plant1");
    TextCreationLog log;
    EXPECT_EQ(CreateOracleDatabase(f, log), 1);
    EXPECT_TRUE(log.Text().contains(QLatin1String("double quote")));
    EXPECT_TRUE(journal.isEmpty());
    // Dropping needs the administrator's fields and the name but not this password, so it succeeds
    // where the creation was refused.
    EXPECT_TRUE(DropOracleUser(f));
    // Oracle refuses to drop a user who still owns tables unless CASCADE is given.
    EXPECT_EQ(journal.last(), QStringLiteral("DROP USER plant1 CASCADE"));
}

TEST(ServerLogins, ProviderCodesOfSqlStates)
{
    // A SQLSTATE, whether it came from a statement or from opening a connection, and the code it
    // must be turned into.
    struct Case
    {
        const char *state;
        bool statement;
        qint32 code;
    };
    // The same state can mean different things. Class 42 refuses a command when it comes from a
    // statement, as 42S01 does, but 42000 while connecting counts as a refused login. 28000 is a
    // refused login in both, and 08001 is unspecified in both.
    const Case cases[] = {
        {"08001", true, DbErrorNumber::Unspecified},   {"HYT00", true, DbErrorNumber::Unspecified},
        {"28000", true, DbErrorNumber::LoginRefused},  {"42S01", true, DbErrorNumber::CommandRefused},
        {"HY000", true, DbErrorNumber::CommandRefused}, {"", true, DbErrorNumber::Unspecified},
        {"08001", false, DbErrorNumber::Unspecified},  {"IM002", false, DbErrorNumber::Unspecified},
        {"28000", false, DbErrorNumber::LoginRefused}, {"42000", false, DbErrorNumber::LoginRefused},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        EXPECT_EQ(ProviderCodeOfState(QLatin1String(c.state), c.statement), c.code);
    }
}

TEST(ServerLogins, StartSqlServerNeedsAStarterAndAKnownAction)
{
    // No starter is set yet, so even a known action fails.
    EXPECT_FALSE(StartSqlServer(1));
    QList<qint32> started;
    SetSqlServerServiceStarter([&started](qint32 action) {
        started << action;
        return true;
    });
    EXPECT_TRUE(StartSqlServer(1));
    EXPECT_TRUE(StartSqlServer(6));
    // Action 2 is turned down before the starter is called, which is why the list at the end holds
    // only 1 and 6.
    EXPECT_FALSE(StartSqlServer(2));
    // The starter is global and refers to the local list, so it must be removed before the test
    // returns.
    SetSqlServerServiceStarter({});
    EXPECT_EQ(started, (QList<qint32>{1, 6}));
}

TEST(ServerLogins, EachKindOpensAndGrantsOneLogin)
{
    const DatabaseLogins logins{QStringLiteral("db"), QStringLiteral("std"), QString(), QString(), QString()};
    // A local server and Oracle use the standard login, while a network server uses the database
    // login.
    EXPECT_EQ(ProgramLoginFor(ServerKind::LocalSqlServer, logins), QStringLiteral("std"));
    EXPECT_EQ(ProgramLoginFor(ServerKind::NetworkSqlServer, logins), QStringLiteral("db"));
    // Without a database login, the network server falls back to the standard one.
    EXPECT_EQ(ProgramLoginFor(ServerKind::NetworkSqlServer, DatabaseLogins{QString(), QStringLiteral("std"), {}, {}, {}}),
              QStringLiteral("std"));
    EXPECT_EQ(ProgramLoginFor(ServerKind::Oracle, logins), QStringLiteral("std"));
    // A semicolon would end the value in an ODBC connection string, so "p;w" is put in braces. The
    // machine's own name is recognised in lower case too.
    EXPECT_EQ(SqlServerConnectionString(QStringLiteral("{SQL Server}"), QStringLiteral("(local)"), QStringLiteral("master"),
                                        QStringLiteral("sa"), QStringLiteral("p;w")),
              QStringLiteral("DRIVER={SQL Server};SERVER=localhost;DATABASE=master;UID=sa;PWD={p;w};"));
}

TEST(ServerLogins, ServerKindPictures)
{
    // Puts the picture files into the program folder, from which they are loaded.
    ASSERT_TRUE(SeedProgramFolder());
    // Besides the kinds 1 to 4, the number 99 has a picture as well.
    for (qint32 kind : {1, 2, 3, 4, 99})
        EXPECT_FALSE(ServerKindPicture(kind).isNull()) << kind;
    for (qint32 kind : {0, 5, -1})
        EXPECT_TRUE(ServerKindPicture(kind).isNull()) << kind;
    // The picture of kind 3 was loaded a moment ago. That it is now null shows that the file is
    // read on each call and that a missing file gives an empty picture.
    QFile::remove(ProgramFile(QStringLiteral("ImgSrv3.bmc")));
    EXPECT_TRUE(ServerKindPicture(3).isNull());
}
