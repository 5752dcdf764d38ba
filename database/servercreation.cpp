#include "database/servercreation.h"

#include "common/messages.h"
#include "common/programfolder.h"
#include "database/createdatabase.h"
#include "database/currentdatabase.h"
#include "database/dbmessages.h"
#include "database/registrations.h"
#include "database/serverschema.h"
#include "database/serverupgrade.h"
#include "database/sqllogins.h"
#include "database/upgradeaccess.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString Msg(const char *english, qint32 number)
{
    return GetMessageText(QString::fromLatin1(english), number);
}

// The provider's text of an error entry: what follows its last "]"
// ("[FreeTDS][SQL Server]Login failed" gives "Login failed").
QString AfterPrefixes(const QString &description)
{
    const qsizetype at = description.lastIndexOf(QLatin1Char(']'));
    return at < 0 ? description : description.mid(at + 1);
}

QString NoLoginText()
{
    return GetMessageText(QStringLiteral("The program's database login is not set (INI file, section SQL): "
                                         "no database was created."),
                          14085);
}

// The driver of `kind` in the connection registry; empty when it cannot be read.
QString RegisteredDriver(qint32 kind)
{
    DbConnection settings;
    if (!settings.OpenSqlite(ProgramFile(QStringLiteral("Orvanta.dat")), DbOpenMode::ReadOnly))
        return {};
    return ServerKindDriver(settings, kind);
}

bool Register(const CreateDatabaseFields &fields, const QString &name, DbError *error = nullptr)
{
    DbConnection settings;
    if (!settings.OpenSqlite(ProgramFile(QStringLiteral("Orvanta.dat")), DbOpenMode::ReadWrite)) {
        if (error)
            *error = settings.LastError();
        return false;
    }
    return AddRegistration(settings, fields.txtAlias, fields.ServerKind, name, fields.txtServer.trimmed(), error);
}

// The folder a folder text names, with the separator it uses at its end.
QString FolderWithSeparator(const QString &folder)
{
    QString f = folder.trimmed();
    if (f.endsWith(QLatin1Char('/')) || f.endsWith(QLatin1Char('\\')))
        return f;
    const bool slash = f.contains(QLatin1Char('/')) && !f.contains(QLatin1Char('\\'));
    return f + (slash ? QLatin1Char('/') : QLatin1Char('\\'));
}

void DropCreatedDatabase(StatementRunner &db, const QString &name)
{
    db.Execute(QStringLiteral("use master"));
    db.Execute(QStringLiteral("DROP DATABASE ") + SqlServerName(name.trimmed()));
    db.ClearError();
}

// A refusal before anything is created: the message box, and the same text
// in the results box in place of its waiting line.
void Refuse(CreationLog &log, const QString &text, DbMessageIcon icon)
{
    ShowDbMessage(ProgramTitle(), text, icon);
    log.Replace(text + kCrLf);
}

// What both SQL Server creators do once their administrator connection is
// open: the creation script, the clean-up after its failure, the upgrade,
// the registration and the messages.
qint16 CreateOnSqlServer(StatementRunner &db, const CreateDatabaseFields &fields, const QString &folder,
                         const QString &login, CreationLog &log)
{
    QString failure;
    const SqlServerSchemaResult result = CreateSqlServerSchema(db, fields.txtDBName, folder, log, login, failure);
    if (!result.ok) {
        // A database that was there before this run is never dropped.
        if (result.createdDatabase)
            DropCreatedDatabase(db, fields.txtDBName);
        const QString text = Msg("Database", 27) + QLatin1Char(' ') + fields.txtDBName + QLatin1Char(' ')
            + Msg("not created", 590) + kCrLf;
        ShowDbMessage(ProgramTitle(), text, DbMessageIcon::None);
        if (!log.Text().isEmpty() && !log.Text().endsWith(kCrLf))
            log.Append(kCrLf);
        log.Append(text);
        return 1;
    }
    log.Replace(QStringLiteral("Creating indexes and relation") + kCrLf);
    UpgradeSqlServerSchema(db);
    // The database is registered under the name it was created with.
    if (!Register(fields, fields.txtDBName.trimmed())) {
        log.Replace(QStringLiteral("Error updating the new database") + kCrLf + QStringLiteral("Database not created!") + kCrLf);
        return 1;
    }
    ShowDbMessage(ProgramTitle(),
                  Msg("Database", 27) + QLatin1Char(' ') + fields.txtDBName + QLatin1Char(' ') + Msg("successfully created", 589),
                  DbMessageIcon::None);
    log.Append(Msg("User", 588) + QLatin1Char(' ') + fields.txtDBName + QLatin1Char(' ') + Msg("successfully created", 589));
    return 0;
}

// The registered driver of the kind and the program's login on its server;
// False (with the message or log line) when either is missing.
bool DriverAndLogin(const CreateDatabaseFields &fields, qint32 kind, CreationLog &log, QString &driver, QString &login)
{
    driver = RegisteredDriver(fields.ServerKind);
    if (driver.isEmpty()) {
        Refuse(log, QStringLiteral("Consult your database 'Orvanta.dat'; driver for SQL Server is missing !"),
               DbMessageIcon::None);
        return false;
    }
    login = ProgramLoginFor(kind, CurrentDatabaseLogins());
    if (login.isEmpty()) {
        log.Replace(NoLoginText() + kCrLf);
        return false;
    }
    return true;
}

} // namespace

bool IsOracleIdentifier(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

bool AddRegistration(DbConnection &settings, const QString &orvantaName, qint32 serverKind, const QString &name,
                     const QString &service, DbError *error)
{
    const bool ok = settings.Insert(QStringLiteral("Register"), {{QStringLiteral("OrvantaName"), orvantaName},
                                                                 {QStringLiteral("ServerID"), serverKind},
                                                                 {QStringLiteral("Name"), name},
                                                                 {QStringLiteral("Service"), service}});
    if (!ok && error)
        *error = settings.LastError();
    return ok;
}

SqlServerSchemaResult CreateSqlServerSchema(StatementRunner &db, const QString &nameText, const QString &folderText,
                                            CreationLog &log, const QString &login, QString &failure)
{
    SqlServerSchemaResult result;
    const QString name = nameText.trimmed();
    const QString folder = FolderWithSeparator(folderText);

    if (!db.Execute(SqlServerCreateDatabaseSql(name, folder))) {
        log.Replace(Msg("Connection failed", 591) + QLatin1Char(':') + kCrLf);
        for (const ProviderError &e : db.ProviderErrors()) {
            const QString text = MaskSecrets(AfterPrefixes(e.description), {login});
            log.Append(kCrLf + QStringLiteral("    ") + text);
            failure = text;
        }
        db.ClearProviderErrors();
        return result;
    }
    result.createdDatabase = true;
    log.Replace(Msg("Database", 27) + QLatin1Char(' ') + name + QLatin1Char(' ') + Msg("created", 592) + kCrLf);
    log.ProcessEvents();

    // The log is truncated at each checkpoint, so it never fills its 100 MB.
    db.Execute(SqlServerRecoverySimpleSql(name));
    db.Execute(QStringLiteral("USE ") + SqlServerName(name));

    // A database its program login cannot use is no database of the program.
    if (!db.Execute(QStringLiteral("EXEC sp_grantdbaccess ?, ?"), {login, login})
        || !db.Execute(QStringLiteral("EXEC sp_addrolemember ?, ?"), {QStringLiteral("db_accessadmin"), login})
        || !db.Execute(QStringLiteral("EXEC sp_addrolemember ?, ?"), {QStringLiteral("db_owner"), login})) {
        failure = QStringLiteral("The program's login could not be given access to the database: ")
            + MaskSecrets(AfterPrefixes(db.LastError().description), {login});
        log.Append(failure + kCrLf);
        db.ClearProviderErrors();
        return result;
    }
    db.ClearProviderErrors();

    const QVector<CreationStep> steps = SqlServerSchemaSteps();
    for (qsizetype i = 0; i < steps.size(); ++i) {
        if (!db.Execute(steps[i].sql)) {
            failure = steps[i].failure;
            return result;
        }
        log.Append(steps[i].logLine + kCrLf);
        if (i + 1 < steps.size())
            log.ProcessEvents();
    }
    result.ok = true;
    return result;
}

qint16 CreateLocalSqlServerDatabase(const CreateDatabaseFields &fields, CreationLog &log)
{
    QString driver, login;
    if (!DriverAndLogin(fields, ServerKind::LocalSqlServer, log, driver, login))
        return 1;
    if (!CreateLocalSqlLogin(driver, fields.TextUser, fields.TextPass)) {
        log.Replace(QStringLiteral("Connection failed :") + kCrLf);
        return 1;
    }
    auto db = ConnectToServer(
        SqlServerConnectionString(driver, QStringLiteral("(Local)"), QStringLiteral("master"), fields.TextUser, fields.TextPass));

    // The files lie on this machine: the last level of an absolute folder is
    // created here, an existing one counts.
    QString folder = fields.txtPath.trimmed();
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/'))))
        folder.chop(1);
    const QFileInfo info(folder);
    const bool folderOk = !folder.contains(QLatin1Char('\\')) && info.isAbsolute()
        && (info.isDir() || QDir().mkdir(folder));
    if (!folderOk) {
        Refuse(log, QStringLiteral("Wrong destination path !"), DbMessageIcon::Warning);
        return 1;
    }
    if (!db->IsOpen()) {
        // The folder is not what failed: the box gives the server's reason.
        const QString reason = MaskSecrets(db->LastError().description, {login, fields.TextPass});
        log.Replace(QStringLiteral("Connection failed :") + kCrLf + reason + kCrLf);
        ShowDbMessage(ProgramTitle(),
                      GetMessageText(QStringLiteral("The connection to the local SQL Server as administrator failed: "
                                                    "no database was created."),
                                     14570)
                          + kCrLf + kCrLf + reason,
                      DbMessageIcon::Warning);
        return 1;
    }
    return CreateOnSqlServer(*db, fields, folder + QLatin1Char('/'), login, log);
}

qint16 CreateNetworkSqlServerDatabase(const CreateDatabaseFields &fields, CreationLog &log)
{
    QString driver, login;
    if (!DriverAndLogin(fields, ServerKind::NetworkSqlServer, log, driver, login))
        return 1;
    const QStringList secrets{login, fields.TextPass};
    // Does the program's login work there already?
    {
        auto probe = ConnectToServer(SqlServerConnectionString(driver, fields.txtServer, QStringLiteral("master"), login, login));
        if (!probe->IsOpen()) {
            const DbError error = probe->LastError();
            if (error.providerCode == DbErrorNumber::Unspecified) {
                log.Replace(QStringLiteral("Error creating database.") + kCrLf + MaskSecrets(error.description, secrets) + kCrLf);
                return 1;
            }
            QString errorText;
            const qint16 made = CreateSqlLogin(driver, fields.txtServer.trimmed(), fields.TextUser.trimmed(),
                                               fields.TextPass.trimmed(), errorText);
            const char *first = made == SqlLoginResult::AdministratorRefused ? "Invalid AdministratorID or Password"
                : made == SqlLoginResult::LoginNotCreated                    ? "Cannot create Orvanta database user."
                : made == SqlLoginResult::MasterAccessFailed                 ? "Error setting User atributes."
                                                                             : nullptr;
            if (first) {
                log.Replace(QLatin1String(first) + kCrLf + MaskSecrets(errorText, secrets) + kCrLf);
                return 1;
            }
        }
    }
    auto db = ConnectToServer(
        SqlServerConnectionString(driver, fields.txtServer, QStringLiteral("master"), fields.TextUser, fields.TextPass));
    if (!db->IsOpen()) {
        log.Replace(QStringLiteral("Invalid AdministratorID or Password") + kCrLf
                    + MaskSecrets(db->LastError().description, secrets) + kCrLf);
        return 1;
    }
    return CreateOnSqlServer(*db, fields, fields.txtPath, login, log);
}

bool DropOracleUser(const CreateDatabaseFields &fields)
{
    const QString name = fields.txtDBName.trimmed();
    if (!IsOracleIdentifier(name))
        return false;
    auto db = ConnectToServer(OracleConnectionString(fields.txtServer.trimmed(), fields.TextUser, fields.TextPass));
    return db->IsOpen() && db->Execute(QStringLiteral("DROP USER ") + name + QStringLiteral(" CASCADE"));
}

qint16 CreateOracleDatabase(const CreateDatabaseFields &fields, CreationLog &log)
{
    const QString name = fields.txtDBName.trimmed();
    if (!IsOracleIdentifier(name)) {
        log.Replace(GetMessageText(QStringLiteral("The database name must be a letter followed by letters, digits or "
                                                  "underscores: no database was created."),
                                   14086)
                    + kCrLf);
        return 1;
    }
    const QString password = ProgramLoginFor(ServerKind::Oracle, CurrentDatabaseLogins());
    if (password.isEmpty()) {
        log.Replace(NoLoginText() + kCrLf);
        return 1;
    }
    if (password.contains(QLatin1Char('"'))) {
        log.Replace(GetMessageText(QStringLiteral("The program's database password holds a double quote, which Oracle "
                                                  "does not accept: no database was created."),
                                   14087)
                    + kCrLf);
        return 1;
    }
    const QStringList secrets{password, fields.TextPass};
    auto db = ConnectToServer(OracleConnectionString(fields.txtServer.trimmed(), fields.TextUser, fields.TextPass));
    if (!db->IsOpen()) {
        log.Replace(MaskSecrets(db->LastError().description, secrets));
        return 1;
    }

    // The pending error: a failure is kept until the next check.
    std::optional<DbError> pending;
    auto run = [&](const QString &sql) {
        if (!db->Execute(sql))
            pending = db->LastError();
    };
    auto stop = [&](const DbError &error) {
        log.Replace(MaskSecrets(error.description, secrets));
        return qint16(1);
    };

    // The three tablespaces are shared by every database of the server: when
    // they exist already their statements are refused and the run goes on.
    for (const char *space : {"Orv_table", "Orv_index", "Orv_image"}) {
        run(QStringLiteral("CREATE TABLESPACE %1 DATAFILE '%1' SIZE 1M REUSE AUTOEXTEND ON NEXT 1M MAXSIZE UNLIMITED")
                .arg(QLatin1String(space)));
    }
    if (pending && pending->providerCode != DbErrorNumber::Unspecified && pending->providerCode != DbErrorNumber::CommandRefused)
        return stop(*pending);
    pending.reset();

    // Oracle 12c and later give RESOURCE no quota: the user gets its own.
    run(QStringLiteral("CREATE USER ") + name + QStringLiteral(" IDENTIFIED BY \"") + password
        + QStringLiteral("\" DEFAULT TABLESPACE Orv_TABLE QUOTA UNLIMITED ON Orv_table QUOTA UNLIMITED ON Orv_index"));
    if (pending)
        return stop(*pending);
    log.Replace(QStringLiteral("User ") + name + QStringLiteral(" created ...") + kCrLf);
    log.ProcessEvents();

    auto notCreated = [&] {
        const QString text = Msg("User", 588) + QLatin1Char(' ') + fields.txtDBName + QLatin1Char(' ')
            + Msg("not created", 590) + kCrLf;
        ShowDbMessage(ProgramTitle(), text, DbMessageIcon::None);
        log.Append(text);
        return qint16(12);
    };

    run(QStringLiteral("GRANT CONNECT,RESOURCE TO ") + name);
    db = ConnectToServer(OracleConnectionString(fields.txtServer.trimmed(), name, password));
    if (!db->IsOpen())
        pending = db->LastError();

    // Every group is checked, the sequences and triggers included: a table
    // without its numbering is no usable database.
    for (const OracleGroup &group : OracleSchemaGroups()) {
        for (const QString &sql : group.statements)
            run(sql);
        if (pending)
            return notCreated();
        log.Append(group.progress + kCrLf);
        log.ProcessEvents();
    }

    if (!Register(fields, name)) {
        log.Replace(QStringLiteral("Error updating the new database") + kCrLf + QStringLiteral("Database not created!") + kCrLf);
        return 1;
    }
    ShowDbMessage(ProgramTitle(),
                  Msg("User", 588) + QLatin1Char(' ') + fields.txtDBName + QLatin1Char(' ') + Msg("successfully created", 589),
                  DbMessageIcon::None);
    log.Append(Msg("Database", 27) + QLatin1Char(' ') + fields.txtDBName + QLatin1Char(' ') + Msg("successfully created", 589));
    return 0;
}

bool IsUsableFileName(const QString &name)
{
    const QString n = name.trimmed();
    if (n.isEmpty() || n == QLatin1String(".") || n.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c))
            return false;
    }
    return true;
}

QString AccessDatabaseFilePath(const QString &folder, const QString &name)
{
    QString path = folder;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    path += name;
    if (!name.trimmed().endsWith(QLatin1String(".ov3"), Qt::CaseInsensitive))
        path += QStringLiteral(".ov3");
    return path;
}

qint16 CreateRegisteredAccessDatabase(const CreateDatabaseFields &fields, CreationLog &log)
{
    if (RegisteredDriver(fields.ServerKind).isEmpty()) {
        Refuse(log, QStringLiteral("Consult your database 'Orvanta.dat'; driver for SQL Server is missing !"),
               DbMessageIcon::None);
        return 1;
    }
    // The name becomes a file name in the folder: it may not leave it.
    if (!IsUsableFileName(fields.txtDBName)) {
        Refuse(log,
               GetMessageText(QStringLiteral("The database name cannot be used as a file name: it may not hold "
                                             "\"/\", \"\\\", \"..\" or any of : * ? \" < > |"),
                              14088),
               DbMessageIcon::Warning);
        return 1;
    }
    // Only the last level of an absolute folder is created; an existing one counts.
    QString folder = fields.txtPath.trimmed();
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    const QFileInfo info(folder);
    if (folder.contains(QLatin1Char('\\')) || !info.isAbsolute() || !(info.isDir() || QDir().mkdir(folder))) {
        Refuse(log, QStringLiteral("Wrong destination path !"), DbMessageIcon::Warning);
        return 1;
    }
    const QString path = AccessDatabaseFilePath(fields.txtPath.trimmed(), fields.txtDBName);
    if (!CreateAccessDatabase(path)) {
        const QString text = Msg("Database", 27) + QLatin1Char(' ') + path + QLatin1Char(' ') + Msg("not created", 590);
        ShowDbMessage(ProgramTitle(), text, DbMessageIcon::None);
        log.Replace(text);
        return 1;
    }
    DbError error;
    const bool registered = Register(fields, path, &error);
    log.Replace(QStringLiteral("Creating indexes and relation") + kCrLf);
    log.ProcessEvents();
    UpgradeAccessSchema(path);
    if (!registered) {
        // The file is complete, but the program cannot open it until it is registered.
        const QString text = Msg("Database", 27) + QLatin1Char(' ') + path + QLatin1Char(' ')
            + GetMessageText(QStringLiteral("was created but could not be registered:"), 14089) + QLatin1Char(' ')
            + error.description;
        ShowDbMessage(ProgramTitle(), text, DbMessageIcon::Warning);
        log.Append(kCrLf + text);
        return 1;
    }
    const QString text = Msg("Database", 27) + QLatin1Char(' ') + path + QLatin1Char(' ') + Msg("successfully created", 589);
    ShowDbMessage(ProgramTitle(), text, DbMessageIcon::None);
    log.Append(kCrLf + text);
    return 0;
}
