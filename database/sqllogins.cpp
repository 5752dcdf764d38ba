#include "database/sqllogins.h"
#include "common/messages.h"

#include "common/programfolder.h"
#include "database/currentdatabase.h"

#include <QCryptographicHash>

namespace {

ServerConnector &Connector()
{
    static ServerConnector connector;
    return connector;
}

SqlServerServiceStarter &Starter()
{
    static SqlServerServiceStarter starter;
    return starter;
}

// Creates `login` when the server has no login of that name, and for the
// standard login a user of the current database (master) in db_accessadmin.
qint16 EnsureLogin(StatementRunner &db, const QString &login, const QString &standardLogin, QString &errorText)
{
    const auto fail = [&](qint16 code) {
        errorText = MaskSecrets(db.LastError().description, {login});
        return code;
    };
    const auto exists = db.Select(QStringLiteral("SELECT name FROM sys.server_principals WHERE name = ?"), {login});
    if (!exists)
        return fail(SqlLoginResult::LoginNotCreated);
    const bool standard = login == standardLogin;
    if (exists->IsEmpty()) {
        const QByteArray sid = standard ? StandardLoginSid() : DerivedLoginSid(login);
        if (!db.Execute(QStringLiteral("EXEC sp_addlogin ?, ?, ?, ?, ?"),
                        {login, login, QStringLiteral("master"), QStringLiteral("us_english"), sid}))
            return fail(SqlLoginResult::LoginNotCreated);
    }
    if (!standard)
        return SqlLoginResult::Done;
    const auto user = db.Select(QStringLiteral("SELECT name FROM sys.database_principals WHERE name = ?"), {login});
    if (!user)
        return fail(SqlLoginResult::MasterAccessFailed);
    if (!user->IsEmpty())
        return SqlLoginResult::Done;
    if (!db.Execute(QStringLiteral("EXEC sp_grantdbaccess ?, ?"), {login, login})
        || !db.Execute(QStringLiteral("EXEC sp_addrolemember ?, ?"), {QStringLiteral("db_accessadmin"), login}))
        return fail(SqlLoginResult::MasterAccessFailed);
    return SqlLoginResult::Done;
}

} // namespace

void SetServerConnector(ServerConnector connector)
{
    Connector() = std::move(connector);
}

std::unique_ptr<StatementRunner> ConnectToServer(const QString &odbcConnectionString)
{
    if (Connector())
        return Connector()(odbcConnectionString);
    auto db = std::make_unique<DbConnection>();
    db->OpenOdbc(odbcConnectionString);
    return db;
}

QByteArray StandardLoginSid()
{
    return QByteArrayLiteral("ORVANTA-STANDARD");
}

QByteArray DerivedLoginSid(const QString &login)
{
    const QByteArray digest = QCryptographicHash::hash(login.toUtf8(), QCryptographicHash::Sha256);
    return QByteArrayLiteral("SID_") + digest.left(12);
}

qint16 CreateSqlLogin(const QString &driver, const QString &server, const QString &administrator,
                      const QString &password, QString &errorText)
{
    errorText.clear();
    const DatabaseLogins logins = CurrentDatabaseLogins();
    const QString login = ProgramLoginFor(ServerKind::NetworkSqlServer, logins);
    auto db = ConnectToServer(SqlServerConnectionString(driver, server, QStringLiteral("master"), administrator, password));
    if (!db->IsOpen()) {
        errorText = MaskSecrets(db->LastError().description, {login, password});
        return SqlLoginResult::AdministratorRefused;
    }
    if (login.isEmpty()) {
        errorText = GetMessageText(QStringLiteral("The program's database login is not set."), 14358);
        return SqlLoginResult::LoginNotCreated;
    }
    return EnsureLogin(*db, login, logins.StandardLogin, errorText);
}

bool CreateLocalSqlLogin(const QString &driver, const QString &administrator, const QString &password)
{
    const DatabaseLogins logins = CurrentDatabaseLogins();
    if (logins.StandardLogin.isEmpty())
        return false;
    auto db = ConnectToServer(
        SqlServerConnectionString(driver, QStringLiteral("(Local)"), QStringLiteral("master"), administrator, password));
    if (!db->IsOpen())
        return false;
    QString errorText;
    return EnsureLogin(*db, logins.StandardLogin, logins.StandardLogin, errorText) == SqlLoginResult::Done;
}

void SetSqlServerServiceStarter(SqlServerServiceStarter starter)
{
    Starter() = std::move(starter);
}

bool StartSqlServer(qint32 action)
{
    if ((action != 1 && action != 6) || !Starter())
        return false;
    return Starter()(action);
}

QImage ServerKindPicture(qint32 serverKind)
{
    int number = serverKind;
    if (serverKind == 99)
        number = 5;
    else if (serverKind < 1 || serverKind > 4)
        return {};
    return QImage(ProgramFile(QStringLiteral("ImgSrv%1.bmc").arg(number)));
}

QString MaskSecrets(QString text, const QStringList &secrets)
{
    for (const QString &secret : secrets) {
        if (!secret.isEmpty())
            text.replace(secret, QStringLiteral("***"));
    }
    return text;
}
