/*
 * Keeps the list of registered databases in the settings database: reads it, adds, renames and
 * deletes entries, and makes one of them the current database. It also tests a connection from
 * values not yet registered and lists the databases of the local server. Most functions work only
 * on the settings connection passed in; switching uses the shared CurrentDatabase and the user
 * settings instead.
 */
#include "database/registrations.h"

#include "common/capabilities.h"
#include "common/messages.h"
#include "common/usersettings.h"
#include "database/currentdatabase.h"
#include "database/servercreation.h"
#include "database/sqllogins.h"

namespace {

const QString kOrvSuffix = QStringLiteral("(Orv)");

} // namespace

std::optional<QVector<RegisteredDatabase>> ReadRegisteredDatabases(DbConnection &settings)
{
    // The inner join leaves out registrations whose ServerID has no row in Server.
    const auto rows = settings.Select(
        QStringLiteral("SELECT Register.RegisterID, Register.OrvantaName, Register.Name, Register.ServerID, "
                       "Server.ServerName FROM Server INNER JOIN Register ON Server.ServerID = Register.ServerID "
                       "ORDER BY Register.RegisterID"));
    if (!rows)
        return std::nullopt;
    QVector<RegisteredDatabase> out;
    out.reserve(rows->rows.size());
    for (const auto &row : rows->rows)
        out.append({row.value(0).toInt(), row.value(1).toString(), row.value(2).toString(), row.value(3).toInt(),
                    row.value(4).toString()});
    return out;
}

std::optional<QVector<ServerKindEntry>> ReadServerKinds(DbConnection &settings)
{
    const auto rows = settings.Select(QStringLiteral("SELECT ServerName, ServerID FROM Server ORDER BY rowid"));
    if (!rows)
        return std::nullopt;
    QVector<ServerKindEntry> out;
    for (const auto &row : rows->rows)
        out.append({row.value(1).toInt(), row.value(0).toString()});
    return out;
}

// An unknown kind and a failed read both give an empty text, and the connection's error is
// cleared, so callers cannot tell the two apart.
QString ServerKindDriver(DbConnection &settings, qint32 serverKind)
{
    const auto driver = settings.SelectValue(QStringLiteral("SELECT Driver FROM Server WHERE ServerID = ?"), {serverKind});
    settings.ClearError();
    return driver ? driver->toString().trimmed() : QString();
}

// False both when the statement fails and when no row has this ID.
bool DeleteRegisterDatabase(DbConnection &settings, qint32 registerId)
{
    qint64 deleted = 0;
    const bool ok = settings.Execute(QStringLiteral("DELETE FROM Register WHERE RegisterID = ?"), {registerId}, &deleted);
    return ok && deleted > 0;
}

// Tries the name and, each time the database refuses it as a duplicate, adds the suffix and tries
// again: with "Plant" and "Plant(Orv)" taken, "Plant(Orv)(Orv)" is stored. A blank name becomes a
// single space. `storedName` is filled only on Renamed and `error` only on Failed.
RenameOutcome RenameRegistration(DbConnection &settings, qint32 registerId, const QString &name, QString *storedName,
                                 DbError *error)
{
    QString candidate = name.trimmed().isEmpty() ? QStringLiteral(" ") : name;
    for (;;) {
        // This check also ends the loop: every retry is five characters longer, so a name that
        // keeps colliding finally becomes too long.
        if (candidate.size() > kRegisteredNameLength)
            return RenameOutcome::TooLong;
        qint64 changed = 0;
        if (settings.Update(QStringLiteral("Register"), {{QStringLiteral("OrvantaName"), candidate}},
                            QStringLiteral("RegisterID = ?"), {registerId}, &changed)) {
            if (changed == 0)
                return RenameOutcome::NotFound;
            if (storedName)
                *storedName = candidate;
            return RenameOutcome::Renamed;
        }
        // Only a duplicate key is worth another try; any other error would come back with every
        // name.
        if (settings.LastError().number != DbErrorNumber::DuplicateKey) {
            if (error)
                *error = settings.LastError();
            return RenameOutcome::Failed;
        }
        candidate += kOrvSuffix;
    }
}

// Stores a registration under its name, overwriting the row that already has it. The result tells
// a blank name, an overwritten row and a failed write apart.
RegistrationWrite WriteRegistration(DbConnection &settings, const QString &orvantaName, qint32 serverKind,
                                    const QString &name, const QString &service)
{
    RegistrationWrite result;
    if (orvantaName.trimmed().isEmpty() || name.trimmed().isEmpty()) {
        result.BlankName = true;
        return result;
    }
    const auto found = settings.SelectValue(QStringLiteral("SELECT RegisterID FROM Register WHERE OrvantaName = ?"),
                                            {orvantaName});
    // SelectValue gives nothing both for no match and for a failed read; only the last error
    // separates them. Without this check a failed read would go on to insert a row.
    if (!found && settings.LastError().IsSet()) {
        result.Error = settings.LastError();
        return result;
    }
    // The row is updated in place and keeps its RegisterID, so a stored DatabaseId setting that
    // names it still finds it.
    if (found) {
        result.RegisterID = found->toInt();
        result.Overwritten = true;
        result.Written = settings.Update(QStringLiteral("Register"),
                                         {{QStringLiteral("OrvantaName"), orvantaName},
                                          {QStringLiteral("ServerID"), serverKind},
                                          {QStringLiteral("Name"), name},
                                          {QStringLiteral("Service"), service}},
                                         QStringLiteral("RegisterID = ?"), {result.RegisterID});
        if (!result.Written)
            result.Error = settings.LastError();
        return result;
    }
    result.Written = AddRegistration(settings, orvantaName, serverKind, name, service, &result.Error);
    // The new key is read straight after the insert, before another insert on this connection can
    // replace it.
    if (result.Written)
        result.RegisterID = static_cast<qint32>(settings.LastInsertKey());
    return result;
}

// Names are compared here rather than in SQL, ignoring case and outer spaces: "plant " matches
// "Plant". Nothing is returned when the list cannot be read, which callers must not take for a
// free name.
std::optional<bool> IsNameRegistered(DbConnection &settings, const QString &name)
{
    const auto rows = settings.Select(QStringLiteral("SELECT OrvantaName FROM Register"));
    if (!rows)
        return std::nullopt;
    const QString wanted = name.trimmed();
    for (const auto &row : rows->rows) {
        if (row.value(0).toString().trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Makes a registration the current database in a fixed order: try it, store the choice, then open
// it. True means that the choice was stored; whether the final opening worked is in
// CurrentDatabase.IsOpen.
bool SwitchToRegisteredDatabase(qint32 registerId)
{
    if (!CurrentDatabase.SettingsDatabase || !CurrentDatabase.SettingsDatabase->IsOpen())
        return false;
    {
        // The trial runs on a connection of its own, closed before the real opening. When it
        // fails, the setting and the current database stay as they were.
        auto probe = std::make_unique<DbConnection>();
        RegistrationInfo info;
        bool readOnly = false;
        const bool opened = OpenNewConnection(registerId, *CurrentDatabase.SettingsDatabase, probe, info, readOnly);
        probe->Close();
        if (!opened)
            return false;
    }
    if (!UserSettings::Instance().Set(UserKey::DatabaseId, registerId))
        return false;
    CurrentDatabase.IsOpen = OpenServer(true, CurrentDatabase.IsReadOnly);
    if (AlarmStatusService *alarms = TheService<AlarmStatusService>())
        alarms->RefreshAlarmStatusBand();
    return true;
}

// Builds the registration in memory, so that it can be tried before any Register row exists.
// ValidFormat is determined only after a successful connection.
ConnectionTestResult TestDatabaseConnection(DbConnection &settings, qint32 serverKind, const QString &service,
                                            const QString &name)
{
    ConnectionTestResult result;
    if (serverKind < ServerKind::LocalSqlServer || serverKind > ServerKind::AccessFile) {
        result.Errors << GetMessageText(QStringLiteral("The registration names a database server of no known kind."), 14082);
        return result;
    }
    RegistrationInfo info;
    info.ServerKind = serverKind;
    info.Name = name.trimmed();
    info.Service = service.trimmed();
    info.Driver = ServerKindDriver(settings, serverKind);
    DbConnection connection;
    result.Connected = ConnectRegistration(connection, info);
    if (!result.Connected) {
        // Error texts may repeat parts of the connection string, so the logins and the password
        // are masked before the texts reach the result.
        const DatabaseLogins logins = CurrentDatabaseLogins();
        const QStringList secrets{logins.DatabaseLogin, logins.StandardLogin, logins.AlternativePassword};
        const QList<ProviderError> errors = connection.ProviderErrors();
        for (const ProviderError &e : errors)
            result.Errors << MaskSecrets(e.description, secrets);
        // Without provider records the connection's own error is used, so a failed attempt always
        // leaves at least one entry.
        if (errors.isEmpty())
            result.Errors << MaskSecrets(connection.LastError().description, secrets);
        return result;
    }
    bool readOnly = false;
    result.ValidFormat = CheckDatabaseFormat(connection, readOnly);
    connection.Close();
    return result;
}

QString ConnectionTestText(const ConnectionTestResult &result)
{
    if (!result.Connected) {
        QString text = QStringLiteral("Connection failed :\n");
        for (const QString &e : result.Errors) {
            // Drivers put their component names in brackets before the message; only what follows
            // the last bracket is shown. "[A][B]Login failed" becomes "Login failed", and a text
            // without a bracket stays whole.
            const qsizetype at = e.lastIndexOf(QLatin1Char(']'));
            text += QStringLiteral("\n    ") + (at < 0 ? e : e.mid(at + 1));
        }
        return text;
    }
    QString text = GetMessageText(QStringLiteral("Connection OK !"), 565);
    if (!result.ValidFormat)
        text += QStringLiteral("\n\n") + GetMessageText(QStringLiteral("Invalid Orvanta database format"), 566);
    return text;
}

// Asks the local server's master database, logged in as its administrator. An unreachable server
// and a failed query both give an empty list.
QStringList LocalServerDatabases()
{
    const DatabaseLogins logins = CurrentDatabaseLogins();
    auto db = ConnectToServer(SqlServerConnectionString(QStringLiteral("{SQL Server}"), QStringLiteral("(Local)"),
                                                        QStringLiteral("master"), logins.LocalAdministrator,
                                                        logins.LocalAdministratorPassword));
    QStringList names;
    if (!db->IsOpen())
        return names;
    const auto rows = db->Select(QStringLiteral("SELECT FILENAME,NAME FROM SYSDATABASES"));
    if (!rows)
        return names;
    for (const auto &row : rows->rows) {
        // A database is recognised by its file's extension, in upper or lower case, but listed by
        // its name on the server: a file "plant.ov7" of database "Plant" gives "Plant".
        if (row.value(0).toString().trimmed().toUpper().endsWith(QLatin1String(".OV7")))
            names << row.value(1).toString();
    }
    return names;
}
