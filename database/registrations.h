#pragma once

#include "database/connection.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// The registered measurement databases of the connection registry
// "Orvanta.dat" (tables `Server` and `Register`): the reads behind the lists
// and combo boxes of registrations, adding, renaming and removing a
// registration, the switch of the current database to a registration, and
// the connection test of the add-database window. Every value reaches the
// registry bound; nothing here shows a window (the opening routines of
// database/currentdatabase.h show their own messages through ShowDbMessage).

// One registration joined with its server kind.
struct RegisteredDatabase
{
    qint32 RegisterID = 0;
    QString OrvantaName; // display name, unique without regard to case
    QString Name;        // database on the server, Oracle user, or the file's full path
    qint32 ServerID = 0; // ServerKind
    QString ServerName;  // `Server.ServerName` of the kind
};

// Every registration of `settings` in the order the registry keeps them (by
// RegisterID). nullopt when the registry cannot be read.
std::optional<QVector<RegisteredDatabase>> ReadRegisteredDatabases(DbConnection &settings);

// One row of the `Server` table.
struct ServerKindEntry
{
    qint32 ServerID = 0;
    QString ServerName;
};

// The server kinds of `settings` in their stored order. nullopt when the
// table cannot be read.
std::optional<QVector<ServerKindEntry>> ReadServerKinds(DbConnection &settings);

// The registered driver of `serverKind` (`Server.Driver`), trimmed; empty
// when the row is missing or cannot be read.
QString ServerKindDriver(DbConnection &settings, qint32 serverKind);

// Deletes the registration `registerId` (its `Register` row only). True when
// a row was deleted.
bool DeleteRegisterDatabase(DbConnection &settings, qint32 registerId);

// What a rename did.
enum class RenameOutcome {
    Renamed,  // stored (maybe with "(Orv)" appended)
    NotFound, // no registration of that key
    TooLong,  // no free name fits the column's 255 characters: nothing stored
    Failed,   // the registry refused the write for another reason: nothing stored
};

// Gives registration `registerId` the display name `name` (a single blank
// when `name` is blank). While another registration holds the name (without
// regard to case) "(Orv)" is appended and the write tried again.
// `storedName` receives the name written; `error` the registry's reason of a
// failure.
RenameOutcome RenameRegistration(DbConnection &settings, qint32 registerId, const QString &name,
                                 QString *storedName = nullptr, DbError *error = nullptr);

// The longest display name the registry keeps.
constexpr int kRegisteredNameLength = 255;

// What WriteRegistration did.
struct RegistrationWrite
{
    bool Written = false;
    bool Overwritten = false; // an existing registration of that name was rewritten
    qint32 RegisterID = 0;    // the key of the row written
    bool BlankName = false;   // refused: the display name or the database name is blank
    DbError Error;            // the registry's reason when it refused the row
};

// Registers a database under `orvantaName`: a registration of that name
// (without regard to case) is rewritten in place, keeping its key and its
// other columns; otherwise a new one is added (AddRegistration,
// database/servercreation.h). A display name or a database name that is blank
// is refused and nothing is written.
RegistrationWrite WriteRegistration(DbConnection &settings, const QString &orvantaName, qint32 serverKind,
                                    const QString &name, const QString &service);

// True when a registration's display name equals `name`, both trimmed and
// compared without regard to case; nullopt when the registry cannot be read.
std::optional<bool> IsNameRegistered(DbConnection &settings, const QString &name);

// Makes registration `registerId` the current database: opens it on a
// connection of its own with OpenNewConnection (which shows its messages and
// upgrades an older schema) and closes that again; only when that worked it
// stores the key as "Database"/"OrvDatabaseID", reopens the current database
// with OpenServer (whose hooks close the other windows and reset the
// filters) into CurrentDatabase.IsOpen and refreshes the alarm band
// (AlarmStatusService). False, with nothing changed, when the test open failed.
bool SwitchToRegisteredDatabase(qint32 registerId);

// The result of a connection test.
struct ConnectionTestResult
{
    bool Connected = false;
    bool ValidFormat = false;
    QStringList Errors; // the provider's messages of a failed connection, secrets masked
};

// Tests the database that a registration of kind `serverKind` with `service`
// and `name` would open: it connects exactly as OpenNewConnection does (the
// same driver of the kind, connection string and logins), then checks the
// format with CheckDatabaseFormat, and closes. It creates no file and runs no
// schema upgrade. An unknown kind does not connect.
ConnectionTestResult TestDatabaseConnection(DbConnection &settings, qint32 serverKind, const QString &service,
                                            const QString &name);

// The text of a test's result: "Connection failed :" and, for each message, a
// line break, four blanks and the message from after its last "]"; or
// message 565 "Connection OK !", followed by two line breaks and message 566
// "Invalid Orvanta database format" when the format is not valid.
QString ConnectionTestText(const ConnectionTestResult &result);

// The databases of the program on the SQL Server of this machine (those
// whose data file ends in ".OV7"), listed over the master database as the
// local administrator of CurrentDatabaseLogins(). Empty when the server
// cannot be reached.
QStringList LocalServerDatabases();
