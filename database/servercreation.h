#pragma once

#include "database/connection.h"

#include <QString>

// Creation of new, empty measurement databases on SQL Server, Oracle and as
// SQLite files
// (modules modCreateDatabaseSQL and the creators of the creation wizard
// frmCreateDatabase). The creators read the wizard's fields from one record,
// write their progress into its results box through a log, show their
// message boxes through ShowDbMessage (database/dbmessages.h) and register
// the new database in "Orvanta.dat". Server connections are opened through
// ConnectToServer (database/sqllogins.h). The administrator password serves
// only these connections: it is never stored, logged or shown, and neither
// is the program's login (also its password) nor a connection string.

// The wizard's fields as a creator reads them.
struct CreateDatabaseFields
{
    qint32 ServerKind = 0; // item data of the selected `Combo1` entry
    QString txtServer;     // server name, "(Local)" for kind 1, or the Oracle data source
    QString TextUser;      // administrator ID
    QString TextPass;      // administrator password
    QString txtDBName;     // database name (on Oracle the user)
    QString txtAlias;      // name under which the database is registered
    QString txtPath;       // folder of the database files (SQL Server)
};

// The wizard's results box: its whole text replaced, or text added at its
// end as it stands (lines end with "\r\n"). ProcessEvents lets the window
// repaint between the steps.
class CreationLog
{
public:
    virtual ~CreationLog() = default;
    virtual void Replace(const QString &text) = 0;
    virtual void Append(const QString &text) = 0;
    virtual QString Text() const = 0;
    virtual void ProcessEvents() {}
};

// A log that only keeps its text.
class TextCreationLog : public CreationLog
{
public:
    void Replace(const QString &text) override { m_text = text; }
    void Append(const QString &text) override { m_text += text; }
    QString Text() const override { return m_text; }

private:
    QString m_text;
};

// What CreateSqlServerSchema did.
struct SqlServerSchemaResult
{
    bool ok = false;              // every checked step succeeded
    bool createdDatabase = false; // this run created the database (callers drop only such a one)
};

// Builds a new database on the SQL Server of `connection` (an administrator
// connection with master current): CREATE DATABASE `name` (trimmed; in
// brackets) with its files in `folder` (trimmed; it keeps its own separator,
// "/" or "\", and gets one at its end when it has none), the simple recovery
// model, USE, the access of `login` with the roles db_accessadmin and
// db_owner (checked), the sixteen tables and the 29 constraint statements.
// Writes the log lines of each step; on failure `failure` receives the
// failure text and the log keeps what was done. After success the new
// database is the connection's current one.
SqlServerSchemaResult CreateSqlServerSchema(StatementRunner &connection, const QString &name, const QString &folder,
                                            CreationLog &log, const QString &login, QString &failure);

// The creators of kinds 1, 2 and 3: 0 created and registered, 1 nothing
// usable was created (or the registration failed), and for Oracle 12: the
// user was created but a later step failed (the caller then removes it with
// DropOracleUser).
qint16 CreateLocalSqlServerDatabase(const CreateDatabaseFields &fields, CreationLog &log);
qint16 CreateNetworkSqlServerDatabase(const CreateDatabaseFields &fields, CreationLog &log);
qint16 CreateOracleDatabase(const CreateDatabaseFields &fields, CreationLog &log);

// The creator of kind 4: a new SQLite measurement file (CreateAccessDatabase,
// database/createdatabase.h) in the folder `txtPath` (an absolute folder
// without "\"; its last level is created when missing), named by `txtDBName`
// as typed with ".ov3" added unless it ends so, registered under `txtAlias`
// with its full path as `Name` and `txtServer` as `Service`, then brought to
// the current schema (UpgradeAccessSchema). A name that is no plain file name
// (a separator, "..", a character file names may not hold) and a folder that
// cannot be made are refused with a message before anything is created; a
// file already at the path is left untouched ("not created"). 0 created and
// registered; 1 otherwise (a file that was created but could not be
// registered is reported as such and stays).
qint16 CreateRegisteredAccessDatabase(const CreateDatabaseFields &fields, CreationLog &log);

// True when `name` can be the name of a file in a folder: not blank, no "/",
// "\", "..", control character or any of : * ? " < > |.
bool IsUsableFileName(const QString &name);

// The file of a new kind 4 database: `folder`, "/" unless it ends with one,
// `name` as typed, and ".ov3" unless the trimmed name ends with it (any case).
QString AccessDatabaseFilePath(const QString &folder, const QString &name);

// Removes the Oracle user of `fields` with everything created for it
// (DROP USER … CASCADE) over an administrator connection. False when the
// connection or the statement failed, or the name is not a plain identifier.
bool DropOracleUser(const CreateDatabaseFields &fields);

// Adds one row to `Register` of the connection registry `settings`: the
// registered name, server kind, database and service, values bound; the
// other columns keep their defaults (no password is written). False with
// `error` when the row could not be stored (a name already registered in
// another letter case, a value too long).
bool AddRegistration(DbConnection &settings, const QString &orvantaName, qint32 serverKind, const QString &name,
                     const QString &service, DbError *error = nullptr);

// True for a name Oracle takes as a plain identifier: a letter followed by
// letters, digits or underscores.
bool IsOracleIdentifier(const QString &name);
