/*
 * Opens, checks and closes the one measurement database the program works on, whose state is
 * shared through the global record below. OpenSettingsDatabase must have opened the registry
 * before OpenServer runs, since OpenServer takes the stored key, looks the registration up there
 * through OpenNewConnection and copies the result into the record. OpenByKind turns a registration
 * into a connection, by file path for kind 4 and by ODBC string for the others, and
 * ConnectRegistration uses the same path without the checks. The checks and repairs clear the
 * connection's error afterwards, so an expected failure is not reported later as the cause of
 * another one.
 */
#include "database/currentdatabase.h"

#include "common/inisettings.h"
#include "common/messages.h"
#include "common/programfolder.h"
#include "common/usersettings.h"
#include "database/byteflags.h"
#include "database/dbmessages.h"
#include "database/serverschema.h"
#include "database/upgradeaccess.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

CurrentDatabaseRecord CurrentDatabase;

namespace {

constexpr qint64 kLargeFileBytes = 800000000;
constexpr qint32 kInvalidFormatMessage = 566;

// Returns a reference, so SetDatabaseLoginProvider assigns through it. As a local static it exists
// from its first use, whatever the order in which other globals are initialised.
std::function<DatabaseLogins()> &LoginProvider()
{
    static std::function<DatabaseLogins()> provider;
    return provider;
}

OpenServerHooks &Hooks()
{
    static OpenServerHooks hooks;
    return hooks;
}

// The connections of the current database are closed before Qt's SQL
// registry goes away at program end.
void EnsureCleanupAtExit()
{
    static bool registered = false;
    // Without an application object nothing is registered and the flag stays false, so a later
    // call can still do it. That is why each function that opens a connection calls this first.
    if (!registered && QCoreApplication::instance()) {
        qAddPostRoutine(CloseCurrentDatabase);
        registered = true;
    }
}

void ShowInvalidFormat()
{
    ShowDbMessage(ProgramTitle(), GetMessageText(QStringLiteral("Invalid Orvanta database format"), kInvalidFormatMessage),
                  DbMessageIcon::None);
}

// The title joins the prefix and the error's source: "OpenServer-" with source "SQLite" gives
// "OpenServer-SQLite". An empty description is replaced by a general text, so the message is never
// blank.
void ShowError(const QString &titlePrefix, const DbError &error)
{
    QString text = error.description;
    if (text.isEmpty())
        text = GetMessageText(QStringLiteral("The database could not be opened."), 14073);
    ShowDbMessage(titlePrefix + error.source, text, DbMessageIcon::Warning);
}

// A value inside an ODBC connection string, in braces when it holds a
// character that would end or change the attribute.
QString OdbcValue(const QString &value)
{
    // Blanks count at the start or end of the value, not inside it: "my db" stays as it is, " db"
    // becomes "{ db}".
    static const QRegularExpression special(QStringLiteral("[;{}=]|^\\s|\\s$"));
    if (value.isEmpty() || !special.match(value).hasMatch())
        return value;
    QString escaped = value;
    // A closing brace is doubled because a single one would end the quoted value: "a;b}c" becomes
    // "{a;b}}c}".
    escaped.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return QLatin1Char('{') + escaped + QLatin1Char('}');
}

QString OdbcDriver(const QString &driver)
{
    // A driver name already in braces must not go through OdbcValue, which would quote the braces
    // themselves and turn "{X}" into "{{X}}}".
    if (driver.startsWith(QLatin1Char('{')) && driver.endsWith(QLatin1Char('}')))
        return driver;
    return OdbcValue(driver);
}

// DRIVER, SERVER ("(Local)" is "localhost"), DATABASE, UID and PWD; with
// `dsnMark` an empty "DSN=" before DATABASE.
QString SqlServerString(const QString &driver, const QString &server, const QString &database, const QString &user,
                        const QString &password, bool dsnMark)
{
    // Trimming and ignoring case serve the comparison alone: " (local) " becomes "localhost",
    // while another server name is passed on with its blanks.
    const QString host = server.trimmed().compare(QLatin1String("(Local)"), Qt::CaseInsensitive) == 0
        ? QStringLiteral("localhost")
        : server;
    return QStringLiteral("DRIVER=") + OdbcDriver(driver) + QStringLiteral(";SERVER=") + OdbcValue(host)
        + (dsnMark ? QStringLiteral(";DSN=") : QString()) + QStringLiteral(";DATABASE=") + OdbcValue(database)
        + QStringLiteral(";UID=") + OdbcValue(user) + QStringLiteral(";PWD=") + OdbcValue(password);
}

// The leading number of a text, as the version check reads it ("10.5x" gives 10.5).
std::optional<double> LeadingNumber(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?)"));
    const auto m = re.match(text);
    // Text without a leading number counts as 0, not as a failure. No value is returned just for a
    // number too large for a double, such as "1e400"; CheckDatabaseVersion treats that as an older
    // schema.
    if (!m.hasMatch())
        return 0.0;
    bool ok = false;
    const double v = m.captured(1).toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// `info` is changed for kind 1, so callers see the service that was really used. On failure the
// reason stays in the connection's LastError() and the caller decides whether to show it.
bool OpenByKind(DbConnection &connection, RegistrationInfo &info, const DatabaseLogins &logins)
{
    connection.SetServerKind(info.ServerKind);
    switch (info.ServerKind) {
    case ServerKind::LocalSqlServer:
        // Must be set before the connection string is built, because the string takes its SERVER
        // from this field; SqlServerString then writes it as "localhost".
        info.Service = QStringLiteral("(Local)");
        [[fallthrough]];
    case ServerKind::Oracle: {
        const QString cs = RegistrationConnectionString(info, logins);
        // The string is kept in the connection because ReconnectCurrentDatabase reads it back to
        // open the same server again.
        connection.SetConnectionString(cs);
        return connection.OpenOdbc(cs);
    }
    case ServerKind::NetworkSqlServer: {
        const QString cs = RegistrationConnectionString(info, logins);
        connection.SetConnectionString(cs);
        if (connection.OpenOdbc(cs))
            return true;
        // A second attempt is made just for a refused login. For other errors, such as an
        // unreachable server, another password would not help, and the first error stays for the
        // caller.
        if (connection.LastError().number == DbErrorNumber::LoginRefused && !logins.AlternativePassword.isEmpty()) {
            const QString retry = RegistrationConnectionString(info, logins, true);
            // Replaces the refused string, so a later reconnect uses the alternative password at
            // once instead of the one the server turned down.
            connection.SetConnectionString(retry);
            return connection.OpenOdbc(retry);
        }
        return false;
    }
    case ServerKind::AccessFile: {
        const QFileInfo file(info.Name);
        // The size is a warning, not a limit: the file is opened afterwards all the same. A file
        // of exactly 800000000 bytes gives no message.
        if (file.isFile() && file.size() > kLargeFileBytes) {
            ShowDbMessage(ProgramTitle(),
                          GetMessageText(QStringLiteral("Database: "), 0) + info.Name
                              + GetMessageText(QStringLiteral(" is too large!"), 0) + QLatin1Char('\n')
                              + GetMessageText(QStringLiteral("Please delete older measurements and compress it!"), 0)
                              + QLatin1Char('\n')
                              + GetMessageText(QStringLiteral("To do this use 'Database -> Maintenance'"), 0),
                          DbMessageIcon::Critical);
        }
        // For kind 4 the string is descriptive; the file is opened by its path in `info.Name`.
        connection.SetConnectionString(RegistrationConnectionString(info, logins));
        return connection.OpenSqlite(info.Name, DbOpenMode::ReadWrite);
    }
    default:
        return false;
    }
}

} // namespace

void SetDatabaseLoginProvider(std::function<DatabaseLogins()> provider)
{
    LoginProvider() = std::move(provider);
}

DatabaseLogins CurrentDatabaseLogins()
{
    // A provider replaces the whole set of logins; the INI file is then not read. The logins are
    // fetched anew at each call, so a changed setting takes effect at the next opening.
    if (LoginProvider())
        return LoginProvider()();
    // The installation keeps the standard login and the alternative password
    // beside the database login, in the program's INI file (mode 0600).
    auto sql = [](const char *key) { return ReadIni(QStringLiteral("SQL"), QLatin1String(key), QString()).trimmed(); };
    // The values are matched to the fields by position, so this order must follow the declaration
    // of DatabaseLogins.
    return DatabaseLogins{DatabaseLogin(), sql("StandardLogin"), sql("AlternativePassword"), sql("LocalAdministrator"),
                          sql("LocalAdministratorPassword")};
}

QString ProgramLoginFor(qint32 serverKind, const DatabaseLogins &logins)
{
    switch (serverKind) {
    case ServerKind::LocalSqlServer:
    case ServerKind::Oracle:
        return logins.StandardLogin;
    case ServerKind::NetworkSqlServer:
        return logins.DatabaseLogin.isEmpty() ? logins.StandardLogin : logins.DatabaseLogin;
    default:
        return {};
    }
}

QString SqlServerConnectionString(const QString &driver, const QString &server, const QString &database,
                                  const QString &user, const QString &password)
{
    return SqlServerString(driver, server, database, user, password, false) + QLatin1Char(';');
}

QString OracleConnectionString(const QString &dataSource, const QString &user, const QString &password)
{
    return QStringLiteral("DSN=") + OdbcValue(dataSource) + QStringLiteral(";UID=") + OdbcValue(user)
        + QStringLiteral(";PWD=") + OdbcValue(password) + QLatin1Char(';');
}

void SetOpenServerHooks(OpenServerHooks hooks)
{
    Hooks() = std::move(hooks);
}

// One login text serves as both user and password for kinds 1 and 2. For kind 3 the user is the
// registration's Name and the login is its password. `alternativePassword` has an effect for kind
// 2 alone.
QString RegistrationConnectionString(const RegistrationInfo &info, const DatabaseLogins &logins, bool alternativePassword)
{
    const QString login = ProgramLoginFor(info.ServerKind, logins);
    switch (info.ServerKind) {
    case ServerKind::LocalSqlServer:
        // "DSN=" marks the connection whose joins the dialect adapter rewrites.
        return SqlServerString(info.Driver, info.Service, info.Name, login, login, true);
    case ServerKind::NetworkSqlServer:
        return SqlServerConnectionString(info.Driver, info.Service, info.Name, login,
                                         alternativePassword ? logins.AlternativePassword : login);
    case ServerKind::Oracle:
        return OracleConnectionString(info.Service, info.Name, login);
    case ServerKind::AccessFile:
        return QStringLiteral("DRIVER=") + info.Driver + QStringLiteral(";DBQ=") + info.Name
            + QStringLiteral(" ;DefaultDir=;") + QStringLiteral(";UID=admin;PWD=;DSN=");
    // An unknown kind gives an empty string, which ReconnectCurrentDatabase takes as nothing to
    // open.
    default:
        return {};
    }
}

bool ConnectRegistration(DbConnection &connection, RegistrationInfo &info)
{
    EnsureCleanupAtExit();
    return OpenByKind(connection, info, CurrentDatabaseLogins());
}

bool ReconnectCurrentDatabase()
{
    EnsureCleanupAtExit();
    if (!CurrentDatabase.Connection)
        CurrentDatabase.Connection = std::make_unique<DbConnection>();
    DbConnection &db = *CurrentDatabase.Connection;
    // Copied before the close, so reopening does not depend on what Close leaves in the connection
    // object.
    const QString text = db.ConnectionString();
    db.Close();
    if (CurrentDatabase.ServerKind == ServerKind::AccessFile)
        return !CurrentDatabase.Name.isEmpty() && db.OpenSqlite(CurrentDatabase.Name, DbOpenMode::ReadWrite);
    // An empty string means that no server was opened before, or that the last opening stopped
    // before it had a string; no attempt is made then.
    return !text.isEmpty() && db.OpenOdbc(text);
}

bool OpenSettingsDatabase()
{
    EnsureCleanupAtExit();
    if (!CurrentDatabase.SettingsDatabase)
        CurrentDatabase.SettingsDatabase = std::make_unique<DbConnection>();
    DbConnection &db = *CurrentDatabase.SettingsDatabase;
    const bool ok = db.OpenSqlite(ProgramFile(QStringLiteral("Orvanta.dat")), DbOpenMode::ReadWrite);
    if (!ok)
        ShowError(QStringLiteral("OpenSettings-"), db.LastError());
    return ok;
}

void CloseCurrentDatabase()
{
    // The loop runs over the addresses of the two pointers, so a null one can be given a new,
    // closed object. The registry is closed too: OpenSettingsDatabase has to run again before the
    // next OpenServer.
    for (auto *db : {&CurrentDatabase.Connection, &CurrentDatabase.SettingsDatabase}) {
        if (*db)
            (*db)->Close();
        else
            *db = std::make_unique<DbConnection>();
    }
    CurrentDatabase.IsOpen = false;
}

qint16 CheckDatabaseVersion(DbConnection &connection)
{
    auto rows = connection.Select(QStringLiteral("SELECT Contents,Value FROM InfoDB WHERE 1=1"));
    // The query is expected to fail on a database without InfoDB. That error is dropped here, and
    // the return value 2 carries the information.
    connection.ClearError();
    if (!rows)
        return 2;
    if (rows->IsEmpty())
        return 3;
    const QVariant value = rows->rows.first().value(1);
    if (value.isNull())
        return 1;
    const auto number = LeadingNumber(value.toString());
    if (!number)
        return 1;
    const double rounded = std::nearbyint(*number);
    // Checked before the cast, because converting a double outside the range of the integer type
    // is undefined in C++.
    if (rounded < -32768.0 || rounded > 32767.0)
        return 1;
    const qint16 current = static_cast<qint16>(CurrentSchemaVersion().toInt());
    // With a current version of 12, a stored "11.4" rounds to 11 and gives 1. A stored 13 gives 0,
    // so a database newer than the program is not sent to the upgrade.
    return static_cast<qint16>(rounded) < current ? 1 : 0;
}

bool HasMeasurementTables(DbConnection &connection)
{
    static const char *const probes[][2] = {
        {"PlantID", "Plant"}, {"MachineID", "Machine"}, {"PointID", "Point"}, {"DirectionID", "Direction"},
        {"DataID", "Data"},   {"RRID", "Route"},        {"RFID", "RPlant"},   {"RMID", "RMachine"},
        {"RPID", "RPoint"},   {"RDID", "RDirection"},
    };
    bool ok = true;
    for (const auto &p : probes) {
        // WHERE 1=0 returns no rows, yet the engine must still resolve the table and the column.
        // The probe is therefore cheap on large tables, and an empty table passes.
        if (!connection.Select(QStringLiteral("SELECT %1 FROM %2 WHERE 1=0").arg(QLatin1String(p[0]), QLatin1String(p[1]))))
            ok = false;
    }
    connection.ClearError();
    return ok;
}

// The result and `readOnly` are independent: the result tells whether the ten tables can be read,
// while a missing or unreadable GraphDatabase merely makes the database read-only.
bool CheckDatabaseFormat(DbConnection &connection, bool &readOnly)
{
    const bool ok = HasMeasurementTables(connection);
    bool written = false;
    auto first = connection.Select(QStringLiteral("SELECT GGID, GGSpLong FROM GraphDatabase ORDER BY GGID"));
    // The probe needs a row to update. This insert stands outside the transaction below, so the
    // new row stays; if it is refused, the database counts as read-only.
    if (first && first->IsEmpty()) {
        if (connection.Insert(QStringLiteral("GraphDatabase"), {{QStringLiteral("GGSpLong"), 0}}))
            first = connection.Select(QStringLiteral("SELECT GGID, GGSpLong FROM GraphDatabase ORDER BY GGID"));
        else
            first.reset();
    }
    if (first && !first->IsEmpty()) {
        const QVariant key = first->rows.first().value(0);
        const qint32 value = first->rows.first().value(1).toInt();
        const QString probe = QStringLiteral("UPDATE GraphDatabase SET GGSpLong = ? WHERE GGID = ?");
        // SQLite skips a write that changes nothing, also in a folder where
        // it could not write its journal: the probe writes another value and
        // takes it back.
        if (connection.BeginTransaction()) {
            // A stored 0 is probed with 1 and any other value with 0, so the write always differs
            // from what is stored. A stored 5, for example, is set to 0 and is 5 again after the
            // rollback.
            written = connection.Execute(probe, {value == 0 ? 1 : 0, key});
            connection.Rollback();
        } else {
            written = connection.Execute(probe, {value, key});
        }
    }
    // A file that cannot be written, or whose folder cannot take the journal,
    // is read-only whatever the engine let through.
    if (written && connection.IsSqlite()) {
        const QFileInfo file(connection.FilePath());
        written = file.isWritable() && QFileInfo(file.absolutePath()).isWritable();
    }
    readOnly = !written;
    connection.ClearError();
    return ok;
}

void RepairPointKinds(DbConnection &connection, qint32 serverKind)
{
    QString condition;
    if (serverKind == ServerKind::AccessFile)
        condition = QStringLiteral("FlagKey Is Null");
    else if (serverKind >= ServerKind::LocalSqlServer && serverKind <= ServerKind::Oracle)
        condition = QStringLiteral("FlagKey = ' '");
    else
        return;
    // Looking first avoids a write on databases that need no repair, which matters for one that
    // cannot be written. A refused update does not stop the opening, as its error is cleared
    // below.
    auto rows = connection.Select(QStringLiteral("SELECT PointID FROM Point WHERE ") + condition);
    if (rows && !rows->IsEmpty())
        connection.Execute(QStringLiteral("UPDATE Point SET FlagKey ='0' WHERE ") + condition);
    connection.ClearError();
}

// Returns true once the database is connected, brought up to date and checked. `readOnly` is set
// by the last check alone, so an earlier failure leaves the caller's value as it was.
bool OpenNewConnection(qint32 registerId, DbConnection &settingsDatabase, std::unique_ptr<DbConnection> &connection,
                       RegistrationInfo &info, bool &readOnly)
{
    EnsureCleanupAtExit();
    // The inner join also drops a registration whose ServerID has no row in Server; it then counts
    // as an unknown key.
    auto rows = settingsDatabase.Select(
        QStringLiteral("SELECT Register.RegisterID, Register.OrvantaName, Register.ServerID, Register.Name, "
                       "Register.Service, Server.ServerName, Server.Driver FROM Server INNER JOIN Register ON "
                       "Server.ServerID = Register.ServerID WHERE Register.RegisterID = ?"),
        {registerId});
    // The previous database is closed whatever happens next. The connection
    // object itself stays, so references that windows hold remain valid.
    if (!connection)
        connection = std::make_unique<DbConnection>();
    connection->Close();
    // Emptied so that after a failed opening a reconnect cannot bring back the previous server
    // through its old string.
    connection->SetConnectionString(QString());
    connection->ClearError();
    if (!rows) {
        DbError error = settingsDatabase.LastError();
        if (error.description.isEmpty())
            error.description = GetMessageText(QStringLiteral("The list of registered databases cannot be read."), 14074);
        ShowError(QStringLiteral("OpenNewConnection-"), error);
        return false;
    }
    if (rows->IsEmpty()) {
        // A key without a registration opens nothing (it must not reopen the
        // previous registration under the new key).
        ShowInvalidFormat();
        return false;
    }
    // The positions follow the column list of the query above; changing that list means changing
    // these indexes.
    const auto &row = rows->rows.first();
    info.OrvantaName = row.value(1).toString();
    info.ServerKind = row.value(2).toInt();
    info.Name = row.value(3).toString();
    info.Service = row.value(4).isNull() ? QStringLiteral(" ") : row.value(4).toString();
    info.ServerName = row.value(5).toString();
    info.Driver = row.value(6).toString();

    // Stops kinds outside 1 to 4 before any login is fetched; OpenByKind would refuse them without
    // setting an error to show.
    if (info.ServerKind < ServerKind::LocalSqlServer || info.ServerKind > ServerKind::AccessFile) {
        ShowInvalidFormat();
        return false;
    }
    const DatabaseLogins logins = CurrentDatabaseLogins();
    if (!OpenByKind(*connection, info, logins)) {
        ShowError(QStringLiteral("OpenNewConnection-"), connection->LastError());
        return false;
    }
    // The format is checked before anything is written: a file that is not a
    // measurement database is closed again unchanged.
    if (!HasMeasurementTables(*connection)) {
        connection->Close();
        ShowInvalidFormat();
        return false;
    }
    // Covers an older version as well as a missing or empty InfoDB. A file fresh from
    // CreateAccessDatabase, which has no InfoDB, gives 2 and is upgraded here. A server database
    // is upgraded when the hook is installed and is otherwise opened with the schema it has.
    if (CheckDatabaseVersion(*connection) > 0) {
        if (info.ServerKind == ServerKind::AccessFile)
            UpgradeAccessSchema(info.Name);
        else if (Hooks().upgradeServerSchema)
            Hooks().upgradeServerSchema(*connection, info.ServerKind);
    }
    RepairPointKinds(*connection, info.ServerKind);
    // Files written while yes/no marks of Byte columns were stored as 1.
    ConvertByteFlags(*connection);
    // Reads the tables again after the upgrade and the repairs, so the result describes the
    // database as it is now, and finds out whether it can be written.
    if (!CheckDatabaseFormat(*connection, readOnly)) {
        ShowInvalidFormat();
        return false;
    }
    return true;
}

bool OpenServer(bool unloadWindows, bool &readOnly)
{
    // Done before the connection is closed, so that the windows are gone when their database
    // changes.
    if (unloadWindows && Hooks().unloadWindows)
        Hooks().unloadWindows();
    if (Hooks().resetFilters)
        Hooks().resetFilters();

    // A stored key that is no number leaves the key opened before.
    const UserSettings &settings = UserSettings::Instance();
    // Stored() gives no value both for a missing key and for a text that is not a number.
    // IsStored() tells them apart: a missing key takes the default, a bad text keeps the previous
    // key.
    if (const std::optional<qint32> key = settings.Stored(UserKey::DatabaseId))
        CurrentDatabase.RegisterID = *key;
    else if (!settings.IsStored(UserKey::DatabaseId))
        CurrentDatabase.RegisterID = UserKey::DatabaseId.Default;

    if (!CurrentDatabase.SettingsDatabase || !CurrentDatabase.SettingsDatabase->IsOpen()) {
        // Closed here because OpenNewConnection, which normally does it, is not reached; otherwise
        // the previous database would stay open under the new key.
        if (CurrentDatabase.Connection)
            CurrentDatabase.Connection->Close();
        // Built by hand, since no database call was made that could have left an error.
        DbError error;
        error.number = DbErrorNumber::FileNotFound;
        error.source = QStringLiteral("SQLite");
        error.description = GetMessageText(QStringLiteral("The list of registered databases (Orvanta.dat) is not open."), 14075);
        ShowError(QStringLiteral("OpenServer-"), error);
        return false;
    }

    // Starts from the current values because OpenNewConnection can return before it fills `info`;
    // copying back then changes nothing. The driver is left empty, as the record does not hold it.
    RegistrationInfo info{CurrentDatabase.OrvantaName, CurrentDatabase.Name,        CurrentDatabase.ServerKind,
                          CurrentDatabase.Service,     CurrentDatabase.ServerName, QString()};
    const bool opened =
        OpenNewConnection(CurrentDatabase.RegisterID, *CurrentDatabase.SettingsDatabase, CurrentDatabase.Connection, info, readOnly);
    // Copied after a failure too, so the record may describe a registration that is not open. The
    // return value tells the difference, and IsOpen is left to the caller.
    CurrentDatabase.OrvantaName = info.OrvantaName;
    CurrentDatabase.Name = info.Name;
    CurrentDatabase.ServerKind = info.ServerKind;
    CurrentDatabase.Service = info.Service;
    CurrentDatabase.ServerName = info.ServerName;

    if (opened
        && (CurrentDatabase.ServerKind == ServerKind::LocalSqlServer
            || CurrentDatabase.ServerKind == ServerKind::NetworkSqlServer)) {
        // The simple recovery model truncates the log at each checkpoint, so
        // the log file (capped at 100 MB by the creation) never fills.
        DbConnection &db = *CurrentDatabase.Connection;
        // A failure is shown but does not change the result: the database is open and usable
        // without this setting.
        if (!db.Execute(SqlServerRecoverySimpleSql(CurrentDatabase.Name)))
            ShowError(QStringLiteral("OpenServer Chg. LOG options -"), db.LastError());
    }
    return opened;
}
