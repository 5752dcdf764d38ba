/*
 * Creates the template, the registry and the demonstration database when their paths hold nothing,
 * and turns failures into text for the user. HoldsNothing decides for all three whether a path may
 * be built over, so a file with content is not recreated. The caller takes a FirstStartLock and
 * asks IsHeld before it clears leftovers or builds. The steps share no variables: what one leaves
 * for later is the file on disk and, after a new registry, the DatabaseId user setting.
 */
#include "database/firststart.h"

#include "common/atomicfile.h"
#include "common/messages.h"
#include "common/programfolder.h"
#include "common/usersettings.h"
#include "database/connection.h"
#include "database/createdatabase.h"
#include "database/currentdatabase.h"
#include "database/machinecopy.h"
#include "database/upgradeaccess.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace {

QString TemplatePath()
{
    return TemplateLibraryPath();
}

QString RegistryPath()
{
    return ProgramFile(QStringLiteral("Orvanta.dat"));
}

// A caller that passed no `failure` learns of the error from the false return alone.
void SetFailure(QString *failure, const QString &what, const QString &path, const QString &reason)
{
    if (failure)
        *failure = FirstStartFailure(what, path, reason);
}

// The schema upgrade reports nothing: a file it could not bring to the
// current version tells by its version table.
bool UpgradedToCurrent(const QString &path, DbError &error)
{
    if (!UpgradeAccessSchema(path, &error))
        return false;
    DbConnection db;
    if (!db.OpenSqlite(path, DbOpenMode::ReadOnly)) {
        error = db.LastError();
        return false;
    }
    // Zero is the one result taken as current; an upgrade that returned true but left another
    // version ends here as an error.
    if (CheckDatabaseVersion(db) != 0) {
        error.number = DbErrorNumber::Unspecified;
        error.source = QStringLiteral("SQLite");
        error.description = GetMessageText(QStringLiteral("The database could not be brought up to version %1."), 14078)
                                .arg(CurrentSchemaVersion());
        return false;
    }
    return true;
}

} // namespace

struct FirstStartLock::Lock
{
    QLockFile file{ProgramFile(QStringLiteral(".firststart.lock"))};
};

// Blocks for up to 60 seconds. A false m_held can mean that another start kept the lock or that
// the lock file could not be made, so the caller has to ask IsHeld.
FirstStartLock::FirstStartLock()
    : m_lock(new Lock)
{
    // A start that is building files holds the lock for seconds; a lock whose
    // program died is stale at once.
    m_held = m_lock->file.tryLock(60000);
}

FirstStartLock::~FirstStartLock()
{
    if (m_held)
        m_lock->file.unlock();
    delete m_lock;
}

void RemoveFirstStartLeftovers()
{
    for (const QString &path : {TemplatePath(), RegistryPath(), DemoDatabasePath()})
        RemovePartialFiles(path);
}

bool HoldsNothing(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return true;
    if (!info.isFile())
        return false;
    if (info.size() == 0)
        return true;
    DbConnection db;
    // A file that SQLite cannot open may be a damaged database, so it does not count as empty and
    // is kept.
    if (!db.OpenSqlite(path, DbOpenMode::ReadOnly))
        return false;
    // Indexes, views and triggers count as well as tables. A failed query gives no value and so
    // false, which again keeps the file.
    const auto objects = db.SelectValue(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    return objects && objects->toLongLong() == 0;
}

QString FirstStartFailure(const QString &what, const QString &path, const QString &reason)
{
    QString text = what + QStringLiteral(": ") + path;
    // Without a reason the text stays on one line.
    if (!reason.isEmpty())
        text += QLatin1Char('\n') + reason;
    return text;
}

bool PrepareTemplateDatabase(QString *failure)
{
    const QString path = TemplatePath();
    bool ok = true;
    if (HoldsNothing(path)) {
        DbError error;
        const bool replace = QFileInfo::exists(path);
        if (replace) {
            // Only an empty file is in the way: CreateTemplateDatabase keeps
            // every existing file, so the empty one goes first.
            QFile::remove(path);
        }
        ok = CreateTemplateDatabase(path, &error);
        if (!ok)
            SetFailure(failure, GetMessageText(QStringLiteral("Template database not created"), 14413), path, error.description);
    }
    // Outside the branch above, so that a template from an earlier start is upgraded as well.
    UpgradeAccessSchema(path);
    return ok;
}

bool PrepareSettingsDatabase(QString *failure)
{
    const QString path = RegistryPath();
    if (!HoldsNothing(path))
        return true;
    DbError error;
    // Replace is passed only for the empty file that is in the way; where no file exists, Keep is
    // passed.
    const auto existing = QFileInfo::exists(path) ? FileUnderConstruction::Existing::Replace
                                                  : FileUnderConstruction::Existing::Keep;
    if (!CreateSettingsDatabase(path, &error, existing)) {
        SetFailure(failure, GetMessageText(QStringLiteral("Database settings not created"), 14414), path, error.description);
        return false;
    }
    // Reached only after a new registry was made, so an existing registry leaves the chosen
    // database as it is.
    UserSettings::Instance().Set(UserKey::DatabaseId, 1);
    return true;
}

bool PrepareDemoDatabase(const DemoDatabaseFill &fill, QString *failure)
{
    const QString path = DemoDatabasePath();
    if (!HoldsNothing(path))
        return true;
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        SetFailure(failure, GetMessageText(QStringLiteral("Demonstration database not created"), 14415), path,
                   GetMessageText(QStringLiteral("The folder cannot be created."), 14079));
        return false;
    }
    const auto existing = QFileInfo::exists(path) ? FileUnderConstruction::Existing::Replace
                                                  : FileUnderConstruction::Existing::Keep;
    DbError error;
    const bool ok = BuildDatabaseFile(
        path,
        [&fill](const QString &temporaryPath, DbError &failed) {
            // Order matters: the tables come first, the upgrade works on them, and `fill` gets a
            // file with the current schema. An empty `fill` is skipped and counts as success.
            if (!CreateCurrentAccessTables(temporaryPath, failed) || !UpgradedToCurrent(temporaryPath, failed))
                return false;
            QString reason = GetMessageText(QStringLiteral("stopped for a test"), 14300);
            if (PassFileBuildCheckpoint(QStringLiteral("DemoOrvanta.ov3: schema"))
                && (!fill || fill(temporaryPath, &reason)))
                return true;
            failed.number = DbErrorNumber::Unspecified;
            failed.source = QStringLiteral("SQLite");
            failed.description = reason;
            return false;
        },
        existing, &error);
    if (!ok)
        SetFailure(failure, GetMessageText(QStringLiteral("Demonstration database not created"), 14415), path, error.description);
    return ok;
}
