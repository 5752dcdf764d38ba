#pragma once

#include "database/connection.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <memory>

// The server side of the program's logins (module of the local SQL Server
// service and logins): opening administrator connections, creating the
// program's login on a SQL Server, starting the local server.

// Opens the connections of the server routines; the default opens a
// DbConnection through ODBC. The returned runner is never null: when the
// connection failed, IsOpen() is false and LastError() and ProviderErrors()
// tell why. Tests install a double; an empty function restores the default.
using ServerConnector = std::function<std::unique_ptr<StatementRunner>(const QString &odbcConnectionString)>;
void SetServerConnector(ServerConnector connector);
std::unique_ptr<StatementRunner> ConnectToServer(const QString &odbcConnectionString);

// The 16-byte security identifiers the program's logins are created with:
// the standard login always gets the same one; any other login "SID_"
// followed by the first 12 bytes of the SHA-256 of its name, so that the
// name (which is also its password) is not kept in the server's catalogue.
QByteArray StandardLoginSid();
QByteArray DerivedLoginSid(const QString &login);

// Result codes of CreateSqlLogin.
namespace SqlLoginResult {
constexpr qint16 Done = 0;
constexpr qint16 AdministratorRefused = 100;
constexpr qint16 LoginNotCreated = 101;
constexpr qint16 MasterAccessFailed = 102;
}

// Makes sure the program's login of a network server (ProgramLoginFor(2),
// database/currentdatabase.h) exists on `server`, connecting to its master
// database as `administrator` with `password` through `driver`. The login
// gets no server role (each new database makes it db_owner); when it is the
// standard login it is also made a user of master in db_accessadmin. Values
// go to the system procedures bound. `errorText` receives the description of
// the error that ended the routine (empty on success; the login never
// appears in it).
qint16 CreateSqlLogin(const QString &driver, const QString &server, const QString &administrator,
                      const QString &password, QString &errorText);

// The same for the standard login on the server of this machine, as
// `administrator` with `password` (the password typed into the wizard).
// True when every step succeeded.
bool CreateLocalSqlLogin(const QString &driver, const QString &administrator, const QString &password);

// Starts the local SQL Server's service manager with action 1 or 6 through
// the installed starter and answers whether it was started. Linux has no
// service manager of that server to call: without a starter (the default) it
// answers False and nothing happens; any other action is False too.
using SqlServerServiceStarter = std::function<bool(qint32 action)>;
void SetSqlServerServiceStarter(SqlServerServiceStarter starter);
bool StartSqlServer(qint32 action);

// The picture of a server kind, from the program's own pictures in the
// program folder: "ImgSrv1.bmc" to "ImgSrv4.bmc" for kinds 1 to 4,
// "ImgSrv5.bmc" for 99. A null image for any other kind, or when the file is
// missing or cannot be read.
QImage ServerKindPicture(qint32 serverKind);

// `text` with each non-empty secret replaced by "***" (provider messages may
// quote a login, which is also its password).
QString MaskSecrets(QString text, const QStringList &secrets);
