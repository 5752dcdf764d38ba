#include "common/messages.h"
#include "common/settingsstore.h"
#include "database/createdatabase.h"
#include "database/currentdatabase.h"
#include "database/dbmessages.h"
#include "database/firststart.h"
#include "database/graphicrecords.h"
#include "database/hierarchyedit.h"
#include "database/machinecopy.h"
#include "database/measurementsettings.h"
#include "database/routestore.h"
#include "database/servercreation.h"
#include "database/serverschema.h"
#include "database/serverupgrade.h"
#include "database/sqllogins.h"
#include "database/upgradeaccess.h"
#include "database/ui/frmCreateDatabase.h"
#include "recordingrunner.h"
#include "shippedmessages.h"
#include "testfolder.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>


#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define ORV_LSAN_DISABLE() __lsan_disable()
#define ORV_LSAN_ENABLE() __lsan_enable()
#else
#define ORV_LSAN_DISABLE()
#define ORV_LSAN_ENABLE()
#endif

// The server kinds go through QODBC. No server runs here: the SQLite ODBC
// driver stands in for one, registered in a private odbcinst.ini.
namespace {

const char kDriverLibrary[] = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

class OdbcTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QFileInfo::exists(QLatin1String(kDriverLibrary)))
            GTEST_SKIP() << "the SQLite ODBC driver (libsqliteodbc) is not installed";
        // The driver manager and the driver keep a few allocations for the
        // life of the process, from libraries they unload again: not ours to report.
        ORV_LSAN_DISABLE();
        lsanDisabled = true;
        // The driver manager keeps what it read of its ini files for a few
        // seconds, whatever the environment says meanwhile: every test of the
        // process uses the same files, and the data source the same path.
        static QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        database = folder.filePath(QStringLiteral("server.ov3"));
        QFile::remove(database);
        ASSERT_TRUE(CreateAccessDatabase(database));
        UpgradeAccessSchema(database);
        TakeTheServersUnitColumns(database);
        WriteFile(folder.filePath(QStringLiteral("odbcinst.ini")),
                  QStringLiteral("[SQLite3]\nDescription=SQLite3 ODBC\nDriver=%1\n").arg(QLatin1String(kDriverLibrary)));
        WriteFile(folder.filePath(QStringLiteral("odbc.ini")),
                  QStringLiteral("[OrvantaTest]\nDriver=SQLite3\nDatabase=%1\n").arg(database));
        qputenv("ODBCSYSINI", folder.path().toLocal8Bit());
        qputenv("ODBCINSTINI", "odbcinst.ini");
        qputenv("ODBCINI", folder.filePath(QStringLiteral("odbc.ini")).toLocal8Bit());

        SetDbMessageHandler([this](const QString &t, const QString &x, DbMessageIcon) { shown << t + QLatin1Char('|') + x; });
        SetDatabaseLoginProvider([] { return DatabaseLogins{QStringLiteral("s3cret"), QStringLiteral("stdlogin"), QString(), QString(), QString()}; });
        ASSERT_TRUE(PrepareSettingsDatabase());
        ASSERT_TRUE(OpenSettingsDatabase());
        ASSERT_TRUE(CurrentDatabase.SettingsDatabase->Execute(QStringLiteral("UPDATE Server SET Driver = '{SQLite3}'")));
    }
    void TearDown() override
    {
        CloseCurrentDatabase();
        CurrentDatabase = CurrentDatabaseRecord();
        SetDbMessageHandler({});
        SetDatabaseLoginProvider({});
        if (lsanDisabled)
            ORV_LSAN_ENABLE();
    }

    // The stand-in holds the measurement tables' Unit columns as the server
    // creates them: NOT NULL with the default "0", and an empty text allowed
    // (the file's own columns refuse an empty text and take Null).
    static void TakeTheServersUnitColumns(const QString &path)
    {
        DbConnection file;
        ASSERT_TRUE(file.OpenSqlite(path));
        ASSERT_TRUE(file.Execute(QStringLiteral("PRAGMA writable_schema = ON")));
        for (const char *table : {"Data", "TimeSignalData", "EnvelopeData"}) {
            SCOPED_TRACE(table);
            const auto sql = file.SelectValue(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"),
                                              {QLatin1String(table)});
            ASSERT_TRUE(sql.has_value());
            QString text = sql->toString();
            const QRegularExpression column(QStringLiteral("(\"Unit\" TEXT\\(10\\) COLLATE NOCASE)( DEFAULT '0')"
                                                           "( CONSTRAINT \\S+ CHECK \\(\"Unit\" <> ''\\))"));
            ASSERT_TRUE(column.match(text).hasMatch()) << text.toStdString();
            text.replace(column, QStringLiteral("\\1 NOT NULL\\2"));
            ASSERT_TRUE(file.Execute(QStringLiteral("UPDATE sqlite_master SET sql = ? WHERE type = 'table' AND name = ?"),
                                     {text, QLatin1String(table)}));
        }
        const auto version = file.SelectValue(QStringLiteral("PRAGMA schema_version"));
        ASSERT_TRUE(version.has_value());
        ASSERT_TRUE(file.Execute(QStringLiteral("PRAGMA schema_version = %1").arg(version->toInt() + 1)));
        ASSERT_TRUE(file.Execute(QStringLiteral("PRAGMA writable_schema = OFF")));
        const auto check = file.SelectValue(QStringLiteral("PRAGMA integrity_check"));
        ASSERT_TRUE(check.has_value());
        ASSERT_EQ(check->toString(), QStringLiteral("ok"));
    }

    static void WriteFile(const QString &path, const QString &text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }

    bool OpenRegistration(qint32 kind, const QString &name, const QString &service)
    {
        QVariant key;
        EXPECT_TRUE(CurrentDatabase.SettingsDatabase->Insert(
            QStringLiteral("Register"), {{QStringLiteral("OrvantaName"), QStringLiteral("Server %1").arg(kind)},
                                         {QStringLiteral("ServerID"), kind}, {QStringLiteral("Name"), name},
                                         {QStringLiteral("Service"), service}},
            &key));
        SaveSetting(QStringLiteral("Database"), QStringLiteral("OrvDatabaseId"), key.toString());
        CurrentDatabase.IsOpen = OpenServer(true, CurrentDatabase.IsReadOnly);
        return CurrentDatabase.IsOpen;
    }

    // Writes a plant with a machine and reads them back through the connection.
    void WriteAndRead()
    {
        DbConnection &db = *CurrentDatabase.Connection;
        ASSERT_TRUE(db.Insert(QStringLiteral("Plant"), {{QStringLiteral("Name"), QStringLiteral("Boiler house")}}))
            << db.LastError().description.toStdString();
        const QVariant plant = db.SelectValue(QStringLiteral("SELECT MAX(PlantID) FROM Plant")).value_or(QVariant());
        const QByteArray picture("\x00\x01\xfe\xff", 4);
        ASSERT_TRUE(db.Insert(QStringLiteral("Machine"), {{QStringLiteral("PlantID"), plant},
                                                          {QStringLiteral("Name"), QStringLiteral("Fan")},
                                                          {QStringLiteral("MachPicture"), picture}}))
            << db.LastError().description.toStdString();
        auto rows = db.Select(QStringLiteral("SELECT Plant.Name, Machine.Name, Machine.MachPicture FROM Plant INNER JOIN "
                                             "Machine ON Plant.PlantID = Machine.PlantID WHERE Plant.PlantID = ?"),
                              {plant});
        ASSERT_TRUE(rows);
        ASSERT_EQ(rows->Count(), 1);
        EXPECT_EQ(rows->rows[0][0].toString(), QStringLiteral("Boiler house"));
        EXPECT_EQ(rows->rows[0][1].toString(), QStringLiteral("Fan"));
        EXPECT_EQ(rows->rows[0][2].toByteArray(), picture);
        EXPECT_FALSE(db.Insert(QStringLiteral("Plant"), {{QStringLiteral("PlantID"), plant}, {QStringLiteral("Name"), QStringLiteral("x")}}));
        EXPECT_EQ(db.LastError().number, DbErrorNumber::DuplicateKey);
    }

    QString database;
    QStringList shown;
    bool lsanDisabled = false;
};

} // namespace

TEST_F(OdbcTest, LocalServerKindOpensReadsAndWrites)
{
    ASSERT_TRUE(OpenRegistration(ServerKind::LocalSqlServer, database, QStringLiteral("elsewhere"))) << shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(CurrentDatabase.Connection->IsSqlite());
    EXPECT_EQ(CurrentDatabase.Service, QStringLiteral("(Local)"));
    EXPECT_FALSE(CurrentDatabase.IsReadOnly);
    WriteAndRead();
    // The log options of SQL Server are not known to this driver: their failure
    // is shown and the database stays open.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QLatin1String("OpenServer Chg. LOG options -ODBC|")));
    EXPECT_TRUE(CurrentDatabase.Connection->IsOpen());
    EXPECT_FALSE(shown.join(QString()).contains(QLatin1String("stdlogin")));
}

// Creating a database on the local SQL Server in the wizard: the program's login is made
// (a double stands in for the server's login tables), then the driver cannot
// open the administrator's connection to the master database (a folder lies
// where the driver keeps that database). Whether the folder for the files
// was made by this run or was there already, the user is told so in a box
// with the driver's reason, and nothing is created or registered.
TEST_F(OdbcTest, ARefusedAdministratorConnectionToTheLocalServerIsToldInABox)
{
    const QString scratch = TestScratchFolder(QStringLiteral("localrefused"));
    ASSERT_TRUE(QDir(scratch).mkpath(QStringLiteral("server/master")));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(scratch + QStringLiteral("/server")));
    int connections = 0;
    QStringList refused;
    SetServerConnector([&](const QString &connection) -> std::unique_ptr<StatementRunner> {
        if (++connections % 2 == 1)
            return std::make_unique<RecordingRunner>();
        auto db = std::make_unique<DbConnection>();
        db->OpenOdbc(connection);
        refused << db->LastError().description;
        return db;
    });
    const int registered = CurrentDatabase.SettingsDatabase->SelectValue(QStringLiteral("SELECT COUNT(*) FROM Register"))->toInt();
    // The wizard as the user goes through it: the local server, the name and
    // folder, the summary's Next.
    SaveSetting(QStringLiteral("Settings"), QStringLiteral("Inreg"), QStringLiteral("2"));
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "the folder was there" : "the folder is made");
        shown.clear();
        refused.clear();
        const QString folder = scratch + (existing ? QStringLiteral("/server") : QStringLiteral("/Data"));
        frmCreateDatabase wizard;
        wizard.show();
        wizard.Combo1->setCurrentIndex(0);
        wizard.Combo1_Click();
        ASSERT_EQ(wizard.SelectedKind(), ServerKind::LocalSqlServer);
        wizard.cmdNext->click();
        ASSERT_EQ(wizard.CurrentPage, 3);
        wizard.txtDBName->setText(QStringLiteral("Plant1"));
        wizard.txtPath->setText(folder);
        wizard.cmdNext->click();
        ASSERT_EQ(wizard.CurrentPage, 4);
        wizard.cmdNext->click();
        ASSERT_EQ(refused.size(), 1);
        const QString reason = refused[0];
        EXPECT_FALSE(reason.isEmpty());
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].section(QLatin1Char('|'), 1),
                  QStringLiteral("The connection to the local SQL Server as administrator failed: no database was "
                                 "created.\r\n\r\n")
                      + reason);
        EXPECT_TRUE(wizard.txtLog->toPlainText().startsWith(QStringLiteral("Connection failed :\n") + reason))
            << wizard.txtLog->toPlainText().toStdString();
        EXPECT_FALSE(shown[0].contains(QLatin1String("s3cret")) || shown[0].contains(QLatin1String("stdlogin")));
        EXPECT_TRUE(QFileInfo(folder).isDir());
        EXPECT_TRUE(wizard.cmdClose->isEnabled());
    }
    EXPECT_EQ(CurrentDatabase.SettingsDatabase->SelectValue(QStringLiteral("SELECT COUNT(*) FROM Register"))->toInt(),
              registered);
    SetServerConnector({});
    QDir::setCurrent(before);
    const ShippedMessagesInEnglish shipped;
    ASSERT_TRUE(shipped.Loaded());
    EXPECT_EQ(GetMessageText(QString(), 14570),
              QStringLiteral("The connection to the local SQL Server as administrator failed: no database was created."));
}

TEST_F(OdbcTest, DataSourceKindOpensTheDataSourceNamedInService)
{
    ASSERT_TRUE(OpenRegistration(ServerKind::Oracle, QStringLiteral("ORVUSER"), QStringLiteral("OrvantaTest")))
        << shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(CurrentDatabase.Connection->TableExists(QStringLiteral("Plant")));
    EXPECT_EQ(CurrentDatabase.Connection->TableColumns(QStringLiteral("Plant")).value(1).toUpper(), QStringLiteral("NAME"));
    WriteAndRead();
    // The write probe gave GraphDatabase its row through the driver.
    EXPECT_EQ(CurrentDatabase.Connection->SelectValue(QStringLiteral("SELECT count(*) FROM GraphDatabase"))->toInt(), 1);
}

TEST_F(OdbcTest, RefusedConnectionShowsTheDriversErrorWithoutTheLogin)
{
    // No driver of that name is registered here.
    ASSERT_TRUE(CurrentDatabase.SettingsDatabase->Execute(
        QStringLiteral("UPDATE Server SET Driver = '{SQL Server}' WHERE ServerID = 2")));
    EXPECT_FALSE(OpenRegistration(ServerKind::NetworkSqlServer, QStringLiteral("db"), QStringLiteral("nowhere")));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QLatin1String("OpenNewConnection-ODBC|"))) << shown[0].toStdString();
    EXPECT_FALSE(shown[0].contains(QLatin1String("s3cret")));
    EXPECT_FALSE(CurrentDatabase.IsOpen);
}

TEST_F(OdbcTest, OlderSchemaOnANetworkServerKindRunsTheServerUpgradeThroughTheDriver)
{
    {
        DbConnection file;
        ASSERT_TRUE(file.OpenSqlite(database));
        ASSERT_TRUE(file.Execute(QStringLiteral("UPDATE InfoDB SET Value = '10' WHERE Contents = 'Version'")));
        ASSERT_TRUE(file.Execute(QStringLiteral("DELETE FROM InfoDB WHERE Contents = 'Last Upgrade'")));
    }
    QList<qint32> upgraded;
    OpenServerHooks hooks;
    hooks.upgradeServerSchema = [&upgraded](DbConnection &db, qint32 kind) {
        upgraded << kind;
        UpgradeServerSchema(db, kind);
    };
    SetOpenServerHooks(hooks);
    const bool opened = OpenRegistration(ServerKind::NetworkSqlServer, database, QStringLiteral("elsewhere"));
    SetOpenServerHooks({});
    ASSERT_TRUE(opened) << shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(upgraded, QList<qint32>{ServerKind::NetworkSqlServer});
    // The version rows went through the driver, values bound, outside the groups' transactions.
    DbConnection &db = *CurrentDatabase.Connection;
    const auto rows = db.Select(QStringLiteral("SELECT Contents, Value FROM InfoDB"));
    ASSERT_TRUE(rows);
    // By their place: the first row takes the version; two rows get no third.
    ASSERT_EQ(rows->Count(), 2);
    EXPECT_EQ(rows->rows[0][1].toString(), QStringLiteral("11"));
    EXPECT_EQ(rows->rows[1][0].toString(), QStringLiteral("Create"));
    EXPECT_EQ(CheckDatabaseVersion(db), 0);
    EXPECT_FALSE(db.LastError().IsSet());
}

TEST_F(OdbcTest, AFailedStatementKeepsTheDriversDiagnosticRecords)
{
    ASSERT_TRUE(OpenRegistration(ServerKind::Oracle, QStringLiteral("ORVUSER"), QStringLiteral("OrvantaTest")));
    DbConnection &db = *CurrentDatabase.Connection;
    EXPECT_FALSE(db.Execute(QStringLiteral("CREATE TABLE Plant (x int)")));
    ASSERT_FALSE(db.ProviderErrors().isEmpty());
    EXPECT_FALSE(db.ProviderErrors().first().sqlState.isEmpty());
    EXPECT_FALSE(db.ProviderErrors().first().description.isEmpty());
    EXPECT_EQ(db.LastError().providerCode, DbErrorNumber::CommandRefused);

    // A data source that does not exist: the connection records say why, and
    // no server was reached.
    DbConnection other;
    EXPECT_FALSE(other.OpenOdbc(QStringLiteral("DSN=NoSuchSource;UID=u;PWD=p;")));
    ASSERT_FALSE(other.ProviderErrors().isEmpty());
    EXPECT_TRUE(other.ProviderErrors().first().sqlState.startsWith(QLatin1String("IM")))
        << other.ProviderErrors().first().sqlState.toStdString();
    EXPECT_EQ(other.LastError().providerCode, DbErrorNumber::Unspecified);
}

// The driver reports no key for an insert: each new row takes the key the
// server gave this connection's own row, also when a second user of the
// shared database inserts into the same table between the insert and the
// key's read (the table's largest key is then the other user's row); new
// plants, machines, points and directions, and a machine copied into such a
// database, hang under their own rows.
TEST_F(OdbcTest, NewRowsTakeTheirOwnKeyWhenAnotherUserInsertsInBetween)
{
    ASSERT_TRUE(OpenRegistration(ServerKind::Oracle, QStringLiteral("ORVUSER"), QStringLiteral("OrvantaTest")));
    DbConnection &db = *CurrentDatabase.Connection;
    const auto keyOf = [&db](const char *column, const char *table, const QString &name) {
        return db.SelectValue(QStringLiteral("SELECT %1 FROM %2 WHERE Name = ?").arg(QLatin1String(column), QLatin1String(table)),
                              {name})
            .value_or(QVariant())
            .toInt();
    };
    const auto largest = [&db](const char *column, const char *table) {
        return db.SelectValue(QStringLiteral("SELECT MAX(%1) FROM %2").arg(QLatin1String(column), QLatin1String(table)))
            .value_or(QVariant())
            .toInt();
    };
    // A second user on the same data source, through a connection of its own.
    DbConnection second;
    ASSERT_TRUE(second.OpenOdbc(QStringLiteral("DSN=OrvantaTest;UID=other;PWD=other;")))
        << second.LastError().description.toStdString();
    qint32 secondPlant = 0;
    ASSERT_TRUE(AddPlant(second, QStringLiteral("Second user's plant"), secondPlant));
    EXPECT_EQ(secondPlant, keyOf("PlantID", "Plant", QStringLiteral("Second user's plant")));

    // The two statements of an insert, the other user's insert between them.
    ASSERT_TRUE(db.Insert(QStringLiteral("Plant"), {{QStringLiteral("Name"), QStringLiteral("Mine")},
                                                    {QStringLiteral("TreeOrder"), 2147480000},
                                                    {QStringLiteral("FlagLogic"), 0},
                                                    {QStringLiteral("FlagByte"), 0},
                                                    {QStringLiteral("FlagLong"), 0},
                                                    {QStringLiteral("FlagKey"), QStringLiteral("0")}}));
    qint32 between = 0;
    ASSERT_TRUE(AddPlant(second, QStringLiteral("Inserted in between"), between));
    const qint64 mine = db.InsertedKey(QStringLiteral("Plant"), QStringLiteral("PlantID"));
    EXPECT_EQ(mine, keyOf("PlantID", "Plant", QStringLiteral("Mine")));
    EXPECT_NE(mine, largest("PlantID", "Plant"));
    EXPECT_EQ(between, largest("PlantID", "Plant"));

    qint32 plant = 0, machine = 0, point = 0, direction = 0, group = 0;
    ASSERT_TRUE(AddPlant(db, QStringLiteral("Boiler house"), plant)) << db.LastError().description.toStdString();
    EXPECT_EQ(plant, keyOf("PlantID", "Plant", QStringLiteral("Boiler house")));
    qint32 unused = 0;
    ASSERT_TRUE(AddPlant(second, QStringLiteral("Second user's second plant"), unused));
    ASSERT_TRUE(AddMachine(db, plant, QStringLiteral("Fan"), machine)) << db.LastError().description.toStdString();
    EXPECT_EQ(machine, keyOf("MachineID", "Machine", QStringLiteral("Fan")));
    ASSERT_TRUE(AddMachine(second, secondPlant, QStringLiteral("Second user's pump"), unused));
    ASSERT_TRUE(AddPoint(db, machine, QStringLiteral("Bearing 1"), point, 0)) << db.LastError().description.toStdString();
    EXPECT_EQ(point, keyOf("PointID", "Point", QStringLiteral("Bearing 1")));
    EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT count(*) FROM Point"))->toInt(), 1);
    ASSERT_TRUE(AddDirection(db, point, QStringLiteral("H"), QString(), QString(), 0, direction));
    EXPECT_EQ(direction, keyOf("DirectionID", "Direction", QStringLiteral("H")));
    ASSERT_TRUE(AddDirection(db, point, QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z"), 1, group));
    EXPECT_EQ(group, direction + 1);
    const auto names = db.Select(QStringLiteral("SELECT Name FROM Direction WHERE DirectionID >= ? ORDER BY DirectionID"),
                                 {group});
    ASSERT_TRUE(names);
    ASSERT_EQ(names->Count(), 3);
    EXPECT_EQ(names->rows[0][0].toString(), QStringLiteral("X"));
    second.Close();

    // The same machine copied back into its own plant through the driver.
    DbConnection source;
    ASSERT_TRUE(source.OpenSqlite(database));
    QString reason;
    ASSERT_TRUE(CopyMachineToDatabase(source, machine, db, plant, MachineCopyOptions{}, {}, &reason))
        << reason.toStdString();
    EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT count(*) FROM Machine WHERE PlantID = ?"), {plant})->toInt(), 2);
    const auto copied = db.Select(QStringLiteral("SELECT count(*) FROM Direction INNER JOIN Point ON "
                                                 "Direction.PointID = Point.PointID WHERE Point.MachineID = ?"),
                                  {largest("MachineID", "Machine")});
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->rows[0][0].toInt(), 4);
}

// The key of a connection's own new row, by the DBMS its driver names. On
// Oracle it is the CURRVAL of the sequence that the table's key trigger
// draws from: every table the schema and its upgrades give a key trigger.
TEST(OdbcKeys, EachServerIsAskedForTheKeyOfItsOwnRow)
{
    struct Case
    {
        const char *dbms, *table, *sql;
    };
    const Case cases[] = {
        {"Oracle", "Plant", "SELECT SEQ_PLANT.CURRVAL FROM DUAL"},
        {"Oracle", "MEData", "SELECT SEQ_MEDATA.CURRVAL FROM DUAL"},
        {"Microsoft SQL Server", "Point", "SELECT @@IDENTITY"},
        {"SQLite", "Machine", "SELECT last_insert_rowid()"},
        {"PostgreSQL", "Plant", ""},
        {"", "Plant", ""},
        {"Oracle", "Plant; DROP TABLE Plant", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dbms);
        EXPECT_EQ(DbConnection::InsertedKeySql(QLatin1String(c.dbms), QLatin1String(c.table)), QLatin1String(c.sql));
    }
    QStringList statements;
    for (const OracleGroup &g : OracleSchemaGroups())
        statements << g.statements;
    for (const QStringList &g : OracleUpgradeGroups())
        statements << g;
    const QRegularExpression trigger(QStringLiteral("ON (\\w+) FOR EACH ROW[\\s\\S]*SELECT (\\w+)\\.NEXTVAL"));
    int triggers = 0;
    for (const QString &statement : statements) {
        const QRegularExpressionMatch m = trigger.match(statement);
        if (!m.hasMatch())
            continue;
        ++triggers;
        EXPECT_EQ(DbConnection::InsertedKeySql(QStringLiteral("Oracle"), m.captured(1)),
                  QStringLiteral("SELECT %1.CURRVAL FROM DUAL").arg(m.captured(2).toUpper()))
            << m.captured(1).toStdString();
    }
    EXPECT_GE(triggers, 13);
}

// The rows that other rows hang under take their own key on a server whose
// driver reports none: the database picture's row of the graphic overview, a
// route (another user's route inserted first) and its route plant, machine
// and point.
TEST_F(OdbcTest, PictureAndRouteRowsTakeTheirOwnKeyBesideAnotherUsersRows)
{
    ASSERT_TRUE(OpenRegistration(ServerKind::Oracle, QStringLiteral("ORVUSER"), QStringLiteral("OrvantaTest")));
    DbConnection &db = *CurrentDatabase.Connection;
    DbConnection second;
    ASSERT_TRUE(second.OpenOdbc(QStringLiteral("DSN=OrvantaTest;UID=other;PWD=other;")))
        << second.LastError().description.toStdString();

    qint32 plant = 0, machine = 0, point = 0, direction = 0, unused = 0;
    ASSERT_TRUE(AddPlant(db, QStringLiteral("Boiler house"), plant));
    // No database picture row yet: placing a plant makes it, and the plant's
    // tag hangs under it; saving the picture makes it too, and fills it.
    ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM GraphDatabase")));
    const WriteOutcome placed = AddPlantTag(db, plant, QStringLiteral("Boiler house"), GraphicTagGeometry{});
    ASSERT_TRUE(placed.IsWritten()) << placed.Reason.toStdString();
    const auto tag = db.Select(QStringLiteral("SELECT t.GGID, g.GGID FROM GPlant t LEFT JOIN GraphDatabase g "
                                              "ON g.GGID = t.GGID WHERE t.PlantID = ?"),
                               {plant});
    ASSERT_TRUE(tag);
    ASSERT_EQ(tag->Count(), 1);
    EXPECT_GT(tag->rows[0][0].toLongLong(), 0);
    EXPECT_EQ(tag->rows[0][1], tag->rows[0][0]) << "the tag hangs under the new picture row";
    ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM GPlant")));
    ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM GraphDatabase")));
    const QByteArray picture("picture bytes");
    const WriteOutcome saved = SaveGraphDatabasePicture(db, picture);
    ASSERT_TRUE(saved.IsWritten()) << saved.Reason.toStdString();
    const auto rows = db.Select(QStringLiteral("SELECT GGPicture, GGSpLong FROM GraphDatabase"));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->Count(), 1);
    EXPECT_EQ(rows->rows[0][0].toByteArray(), picture);
    EXPECT_EQ(rows->rows[0][1].toInt(), 1);

    ASSERT_TRUE(AddMachine(db, plant, QStringLiteral("Fan"), machine));
    ASSERT_TRUE(AddPoint(db, machine, QStringLiteral("Bearing 1"), point, 0));
    ASSERT_TRUE(AddDirection(db, point, QStringLiteral("H"), QString(), QString(), 0, direction));
    qint32 otherRoute = 0, route = 0;
    ASSERT_TRUE(InsertRoute(second, QStringLiteral("Other user's route"), 0, &otherRoute).HasValue());
    ASSERT_TRUE(AddPlant(second, QStringLiteral("Other user's plant"), unused));
    ASSERT_TRUE(InsertRoute(db, QStringLiteral("Weekly"), 0, &route).HasValue()) << db.LastError().description.toStdString();
    EXPECT_EQ(route, db.SelectValue(QStringLiteral("SELECT RRID FROM Route WHERE RRName = ?"), {QStringLiteral("Weekly")})
                         ->toInt());
    EXPECT_NE(route, otherRoute);
    qint32 rfid = 0, rmid = 0;
    ASSERT_EQ(AddMachineToRoute(db, route, machine, plant, rfid, &rmid), RouteAddition::Added)
        << db.LastError().description.toStdString();
    const auto chain = db.Select(QStringLiteral("SELECT f.RFID, f.RRID, m.RMID, p.PointID, d.DirectionID FROM RPlant f "
                                                "JOIN RMachine m ON m.RFID = f.RFID JOIN RPoint p ON p.RMID = m.RMID "
                                                "JOIN RDirection d ON d.RPID = p.RPID"));
    ASSERT_TRUE(chain);
    ASSERT_EQ(chain->Count(), 1);
    EXPECT_EQ(chain->rows[0][0].toInt(), rfid);
    EXPECT_EQ(chain->rows[0][1].toInt(), route);
    EXPECT_EQ(chain->rows[0][2].toInt(), rmid);
    EXPECT_EQ(chain->rows[0][3].toInt(), point);
    EXPECT_EQ(chain->rows[0][4].toInt(), direction);
    second.Close();
}

// The unit name of a spectrum in the sensor's unit goes to a server as given,
// an empty name included: its Unit column is NOT NULL and refuses the Null
// that an empty name is in a database file.
TEST_F(OdbcTest, TheUnitNameGoesToAServerAsGivenAnEmptyNameIncluded)
{
    ASSERT_TRUE(OpenRegistration(ServerKind::LocalSqlServer, database, QStringLiteral("elsewhere")));
    DbConnection &db = *CurrentDatabase.Connection;
    qint32 plant = 0, machine = 0, point = 0, direction = 0;
    ASSERT_TRUE(AddPlant(db, QStringLiteral("Boiler house"), plant));
    ASSERT_TRUE(AddMachine(db, plant, QStringLiteral("Fan"), machine));
    ASSERT_TRUE(AddPoint(db, machine, QStringLiteral("Bearing 1"), point, 0));
    ASSERT_TRUE(AddDirection(db, point, QStringLiteral("H"), QString(), QString(), 0, direction));
    ASSERT_TRUE(db.Insert(QStringLiteral("Data"), {{QStringLiteral("DirectionID"), direction},
                                                   {QStringLiteral("PointID"), point},
                                                   {QStringLiteral("UnitCode"), 9}}))
        << db.LastError().description.toStdString();
    const qint32 id = db.SelectValue(QStringLiteral("SELECT MAX(DataID) FROM Data"))->toInt();
    // The stand-in holds the server's rule.
    EXPECT_FALSE(db.Update(QStringLiteral("Data"), {{QStringLiteral("Unit"), QVariant()}}, QStringLiteral("DataID = ?"), {id}));

    for (const QString &name : {QStringLiteral("bar"), QString(), QStringLiteral("m/s2")}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(SaveDataSensitivity(db, id, name, 12.5f)) << db.LastError().description.toStdString();
        QString unit = QStringLiteral("kept");
        float sensitivity = 0;
        ASSERT_TRUE(ReadDataSensitivity(db, id, unit, sensitivity));
        EXPECT_EQ(unit, name);
        EXPECT_FLOAT_EQ(sensitivity, 12.5f);
        const auto stored = db.SelectValue(QStringLiteral("SELECT Unit FROM Data WHERE DataID = ?"), {id});
        ASSERT_TRUE(stored.has_value());
        EXPECT_FALSE(stored->isNull());
    }
}
