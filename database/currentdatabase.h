#pragma once

#include "database/connection.h"

#include <QString>

#include <functional>
#include <memory>

// The current measurement database and its opening (module modDatabase).
//
// The program works on one measurement database at a time. `CurrentDatabase`
// describes it and holds its one open connection; `OpenServer` (re)opens the
// database that the per-user setting "Database"/"OrvDatabaseID" names in the
// connection registry "Orvanta.dat". Every opening checks, in this order:
//   1. the format (the ten main tables and their key columns can be read),
//      before anything is written, so a file that is not a measurement
//      database is never changed;
//   2. the schema version in `InfoDB`, with the schema upgrade of the kind
//      when it is not current;
//   3. the repair of points whose kind was stored empty;
//   4. the write probe on `GraphDatabase`, which sets the read-only flag.
// Server kind 4 is an SQLite file opened directly; kinds 1 to 3 go through
// QODBC. Messages go through ShowDbMessage (database/dbmessages.h).

struct CurrentDatabaseRecord
{
    std::unique_ptr<DbConnection> SettingsDatabase = std::make_unique<DbConnection>(); // the connection registry
    qint32 RegisterID = 0;
    QString OrvantaName;      // display name of the registration
    QString Name;             // database on the server, Oracle user, or file path
    qint32 ServerKind = 0;    // 1 to 4
    QString Service;          // server or data source; " " when none; "(Local)" for kind 1
    QString ServerName;       // `Server.ServerName` of the kind
    bool IsReadOnly = false;  // the write probe failed
    // The one connection to the database; never null (closed while no database is open).
    std::unique_ptr<DbConnection> Connection = std::make_unique<DbConnection>();
    bool IsOpen = false;      // result of the last OpenServer of start-up or a switch
};

// The one program-wide record (no other instance exists).
extern CurrentDatabaseRecord CurrentDatabase;

// What a registration holds, as OpenNewConnection fills it.
struct RegistrationInfo
{
    QString OrvantaName;
    QString Name;
    qint32 ServerKind = 0;
    QString Service;
    QString ServerName;
    QString Driver;
};

// The logins of the server connections. They are settings (the INI's "SQL",
// "PSW" and the installation's standard login); the program holds none of its
// own. Secrets: never logged or shown.
struct DatabaseLogins
{
    QString DatabaseLogin;       // network SQL Server (kind 2); empty: the standard login
    QString StandardLogin;       // local SQL Server (kind 1), the Oracle password (kind 3)
    QString AlternativePassword; // tried once when a network server refuses the login; empty: no retry
    // The local server's administrator, with which the databases of the
    // local server are listed.
    QString LocalAdministrator;
    QString LocalAdministratorPassword;
};
// Installs where the logins come from. Without a provider: DatabaseLogin()
// (common/inisettings.h, INI "SQL"/"PSW") and the INI's "SQL" keys
// "StandardLogin", "AlternativePassword", "LocalAdministrator" and
// "LocalAdministratorPassword" (empty when missing; the INI file is the
// user's own, mode 0600).
void SetDatabaseLoginProvider(std::function<DatabaseLogins()> provider);
DatabaseLogins CurrentDatabaseLogins();

// The program's login on a server of `serverKind`: the login its opener
// sends, so also the login a new database of that kind grants and the
// password of a new Oracle user. Kind 1 the standard login; kind 2 the
// database login, or the standard login when that is empty; kind 3 the
// standard login; other kinds empty. Login name and password are this one text.
QString ProgramLoginFor(qint32 serverKind, const DatabaseLogins &logins);

// The ODBC connection string of a SQL Server connection: DRIVER, SERVER
// ("(Local)" is "localhost"), DATABASE, UID and PWD, each value enclosed in
// braces where ODBC needs it. Holds a password: never show it.
QString SqlServerConnectionString(const QString &driver, const QString &server, const QString &database,
                                  const QString &user, const QString &password);
// The same for an Oracle data source: DSN, UID and PWD.
QString OracleConnectionString(const QString &dataSource, const QString &user, const QString &password);

// Hooks the program installs: `unloadWindows` closes every window but the
// splash, main, change-database and gap windows; `resetFilters` sets the key of
// the route filter shown in the trees and the tree date filter's day to 0;
// `upgradeServerSchema` brings a kind 1, 2 or 3 database to the current schema.
struct OpenServerHooks
{
    std::function<void()> unloadWindows;
    std::function<void()> resetFilters;
    std::function<void(DbConnection &, qint32 serverKind)> upgradeServerSchema;
};
void SetOpenServerHooks(OpenServerHooks hooks);

// Opens ProgramFile("Orvanta.dat") into CurrentDatabase.SettingsDatabase.
bool OpenSettingsDatabase();

// Closes the current database's connection and the connection registry
// (both stay valid, closed objects). Also runs when the application object ends.
void CloseCurrentDatabase();

// Closes the current database's connection when it is open and opens it
// again as it was opened: an SQLite file (kind 4) by its file, a server by
// the connection string it was opened with. No check of the database and no
// message. True when the connection is open again.
bool ReconnectCurrentDatabase();

// (Re)opens the current database: closes the other windows when asked,
// resets the filters, reads "Database"/"OrvDatabaseID" (default "1"; a text
// that is not a number keeps the previous key) into CurrentDatabase.RegisterID
// and opens that registration into CurrentDatabase. Returns True when it is
// open and has the measurement format; the caller stores that in
// CurrentDatabase.IsOpen. `readOnly` receives the write probe's answer.
bool OpenServer(bool unloadWindows, bool &readOnly);

// Opens registration `registerId` of `settingsDatabase` into `connection`
// (the previous database is closed first; the object is reused, so
// references to it stay valid; a null pointer gets a new one), filling `info` and
// `readOnly`. Shows its own messages: the driver's error under
// "OpenNewConnection-" + source, message 566 "Invalid Orvanta database
// format" when the key has no registration, the kind is unknown or the main
// tables are missing, and the size warning for files over 800000000 bytes.
bool OpenNewConnection(qint32 registerId, DbConnection &settingsDatabase, std::unique_ptr<DbConnection> &connection,
                       RegistrationInfo &info, bool &readOnly);

// Connects `connection` to the database `info` describes (ServerKind, Name,
// Service, Driver) exactly as OpenNewConnection does (connection string,
// logins, the retry with the alternative password, the size warning of a
// large file), with no check of the database and no other message. False
// with the connection's LastError() and ProviderErrors(); a missing file is
// never created.
bool ConnectRegistration(DbConnection &connection, RegistrationInfo &info);

// The connection string of a registration, as the adapter and callers see it.
// Kind 2 has an ODBC form (DRIVER, SERVER, DATABASE, UID, PWD) in place of the
// OLE DB provider, without "DSN=" so its joins are not rewritten. Values are
// enclosed in braces where ODBC needs it. Holds a login: never show it.
QString RegistrationConnectionString(const RegistrationInfo &info, const DatabaseLogins &logins,
                                     bool alternativePassword = false);

// 0 current schema, 1 older, 2 the version table cannot be read, 3 it is empty.
// Only the first row counts; its Value is read as a number from its leading
// digits ("10.5" gives 10, "11.5" gives 12, halves to even); a Null, a text
// that is no number or a number beyond 16 bits counts as older.
qint16 CheckDatabaseVersion(DbConnection &connection);

// True when the ten main tables and their key columns can be read.
bool HasMeasurementTables(DbConnection &connection);

// HasMeasurementTables, then the write probe: the first `GraphDatabase` row
// (added with GGSpLong 0 when the table is empty) gets another GGSpLong inside
// a transaction that is rolled back (written back unchanged where the
// connection has no transactions); `readOnly` becomes True when that fails,
// and for an SQLite file also when the file or its folder cannot be written.
bool CheckDatabaseFormat(DbConnection &connection, bool &readOnly);

// Points whose kind (`FlagKey`) was stored empty become vibration points ("0"):
// Null on kind 4, a single blank on kinds 1 to 3.
void RepairPointKinds(DbConnection &connection, qint32 serverKind);
