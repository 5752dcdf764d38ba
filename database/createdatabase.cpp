/*
 * Builds new SQLite files for measurements, templates and settings, each with its tables,
 * triggers, indexes and, for settings, first rows. The path-level functions go through
 * BuildDatabaseFile, which checks the target, has a callback fill a temporary file and commits
 * that file only when the callback succeeded. The callbacks end in WriteInTransaction, so schema
 * and rows are stored together or not at all. Errors travel back as a DbError filled at the first
 * step that fails.
 */
#include "database/createdatabase.h"

#include "common/messages.h"
#include "common/programfolder.h"
#include "database/connection.h"
#include "database/dbmessages.h"
#include "database/defaultreporttexts.h"
#include "database/schemadefinition.h"
#include "database/upgradeaccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Creates the tables in order, then the relation indexes and the yes/no
// triggers. `readIndexes` are created when their table is among `tables`.
bool CreateTables(DbConnection &db, const QVector<TableDef> &tables, const QVector<RelationDef> &relations,
                  const QVector<IndexDef> &readIndexes)
{
    QStringList all;
    for (const TableDef &t : tables)
        all << t.name;
    for (const TableDef &t : tables) {
        if (!db.Execute(CreateTableSql(t, relations, all)))
            return false;
        // Triggers follow their own table at once, since SQLite refuses CREATE TRIGGER on a table
        // that does not exist yet.
        for (const QString &sql : BooleanTriggerSql(t)) {
            if (!db.Execute(sql))
                return false;
        }
    }
    QVector<IndexDef> indexes;
    // Read indexes for tables outside this set are dropped here, because creating them would fail.
    // Relations get no such filter, so each relation passed in must index a table in `tables`.
    for (const IndexDef &ix : readIndexes) {
        if (all.contains(ix.table, Qt::CaseInsensitive))
            indexes << ix;
    }
    for (const RelationDef &r : relations) {
        const IndexDef ix = RelationIndex(r);
        // An index that starts with the column serves the relation as well.
        const bool covered = std::any_of(indexes.cbegin(), indexes.cend(), [&](const IndexDef &o) {
            // Only the first column counts, so every index needs at least one. `indexes` grows
            // during the loop: if two relations both index column A of one table, the first adds
            // its index and the second finds it and adds none.
            return o.table.compare(ix.table, Qt::CaseInsensitive) == 0
                && o.columns.first().compare(ix.columns.first(), Qt::CaseInsensitive) == 0;
        });
        if (!covered)
            indexes << ix;
    }
    for (const IndexDef &ix : indexes) {
        if (!db.Execute(CreateIndexSql(ix)))
            return false;
    }
    return true;
}

// Declared ahead because CreateSettingsDatabase uses it before its body appears; both unnamed
// namespaces in this source are the same one, so declaration and definition match.
bool FillRegistry(DbConnection &db);

// Runs `build` on the SQLite file at `path` inside one transaction.
template <typename Build>
bool WriteInTransaction(const QString &path, DbError &failure, Build build)
{
    DbConnection db;
    // ReadWrite opens an existing file, so the caller must have made it beforehand.
    if (!db.OpenSqlite(path, DbOpenMode::ReadWrite)) {
        failure = db.LastError();
        return false;
    }
    // The chain stops at the first failure: without a transaction nothing is built, and a failed
    // build is never committed.
    const bool ok = db.BeginTransaction() && build(db) && db.Commit();
    if (!ok) {
        // Copied before Rollback, which works on the same connection and could replace its last
        // error.
        failure = db.LastError();
        db.Rollback();
    }
    return ok;
}

// Builds a new SQLite file whole, `build` running inside one transaction.
template <typename Build>
bool CreateFile(const QString &path, DbError *error, Build build,
                FileUnderConstruction::Existing existing = FileUnderConstruction::Existing::Keep)
{
    return BuildDatabaseFile(
        path,
        [&build](const QString &temporaryPath, DbError &failure) {
            // The connection is local to WriteInTransaction and therefore gone before
            // BuildDatabaseFile commits the file.
            return WriteInTransaction(temporaryPath, failure, build);
        },
        existing, error);
}

DbError FileError(qint32 number, const QString &description)
{
    DbError error;
    error.number = number;
    error.description = description;
    error.source = QStringLiteral("SQLite");
    return error;
}

} // namespace

// `ok` carries the result through the steps, so after the first failure the later ones are skipped
// and its error is kept. `error` may be null and is written only on failure; after a success it
// still holds whatever the caller had in it.
bool BuildDatabaseFile(const QString &path, const DatabaseFileBuild &build, FileUnderConstruction::Existing existing,
                       DbError *error)
{
    DbError failure;
    const QFileInfo target(path);
    bool ok = true;
    // An existing target is refused only under Keep; the number for an existing table also serves
    // for an existing file.
    if (existing == FileUnderConstruction::Existing::Keep && target.exists()) {
        failure = FileError(DbErrorNumber::TableExists,
                            GetMessageText(QStringLiteral("The file %1 already exists."), 14062).arg(path));
        ok = false;
    } else if (!target.absoluteDir().exists()) {
        failure = FileError(DbErrorNumber::FileNotFound,
                            GetMessageText(QStringLiteral("The folder of %1 does not exist."), 14063).arg(path));
        ok = false;
    }
    FileUnderConstruction file(path);
    QString reason;
    if (ok && !file.Create(&reason)) {
        failure = FileError(DbErrorNumber::ReadOnlyDatabase, reason);
        ok = false;
    }
    if (ok) {
        ok = build(file.TemporaryPath(), failure);
        // A callback may return false without setting an error; the general one is filled in so
        // that a failure always has a number.
        if (!ok && !failure.IsSet())
            failure = FileError(DbErrorNumber::Unspecified,
                                GetMessageText(QStringLiteral("The file %1 could not be written."), 14071).arg(path));
    }
    if (ok && !file.Commit(existing, &reason)) {
        failure = FileError(DbErrorNumber::Unspecified, reason);
        ok = false;
    }
    if (!ok && error)
        *error = failure;
    return ok;
}

bool CreateAccessDatabase(const QString &path, DbError *error)
{
    return BuildDatabaseFile(
        path, [](const QString &temporaryPath, DbError &failure) { return CreateAccessTables(temporaryPath, failure); },
        FileUnderConstruction::Existing::Keep, error);
}

// Fills the file at `path` directly, without the target checks or temporary file of
// BuildDatabaseFile, so it can serve as the callback of CreateAccessDatabase.
bool CreateAccessTables(const QString &path, DbError &error)
{
    return WriteInTransaction(path, error, [](DbConnection &db) {
        return CreateTables(db, MeasurementBaseTables(), MeasurementRelations(), MeasurementReadIndexes());
    });
}

bool CreateCurrentAccessTables(const QString &path, DbError &error)
{
    return WriteInTransaction(path, error, [](DbConnection &db) {
        return CreateTables(db, WithUpgradeColumns(MeasurementBaseTables()), MeasurementRelations(),
                            MeasurementReadIndexes());
    });
}

bool CreateTemplateDatabase(const QString &path, DbError *reported)
{
    DbError error;
    const bool ok = CreateFile(path, &error, [](DbConnection &db) {
        return CreateTables(db, WithUpgradeColumns(TemplateTables()), TemplateRelations(), {});
    });
    // A caller that passes `reported` gets the error and no message is shown; with null the user
    // sees the message instead.
    if (!ok && reported)
        *reported = error;
    else if (!ok) {
        QString text = GetMessageText(QStringLiteral("The template database could not be created."), 14072) + QLatin1Char('\n')
                       + path;
        if (!error.description.isEmpty())
            text += QLatin1Char('\n') + error.description;
        ShowDbMessage(QStringLiteral("CreateTemplate"), text, DbMessageIcon::Warning);
    }
    return ok;
}

QString DemoDatabasePath()
{
    return ProgramFolder() + QStringLiteral("/Data/DemoOrvanta.ov3");
}

bool CreateSettingsDatabase(const QString &path, DbError *error, FileUnderConstruction::Existing existing)
{
    return CreateFile(path, error, FillRegistry, existing);
}

namespace {

// Runs inside the transaction of WriteInTransaction, so one refused insert also undoes the tables
// created here.
bool FillRegistry(DbConnection &db)
{
    if (!CreateTables(db, RegistryTables(), RegistryRelations(), {}))
        return false;
    struct ServerRow
    {
        int id;
        const char *name;
        const char *driver;
    };
    // The ids equal the ServerKind constants, 1 to 4, and must stay in step with them; the
    // Register row below refers to id 4.
    static const ServerRow servers[] = {
        {1, "(Local)", "{SQL Server}"},
        {2, "SQL Server", "{SQL Server}"},
        {3, "Oracle", "{Microsoft ODBC for Oracle}"},
        {4, "MS Access", "{Microsoft Access Driver (*.mdb)}"},
    };
    for (const ServerRow &s : servers) {
        if (!db.Insert(QStringLiteral("Server"), {{QStringLiteral("ServerID"), s.id},
                                                  {QStringLiteral("ServerName"), QLatin1String(s.name)},
                                                  {QStringLiteral("Driver"), QLatin1String(s.driver)}}))
            return false;
    }
    // Inserted after the servers, so its ServerID names a stored row. The path is saved as text,
    // as it stands when the file is created, and does not follow a later move of the program
    // folder.
    if (!db.Insert(QStringLiteral("Register"), {{QStringLiteral("OrvantaName"), QStringLiteral("DemoOrvanta")},
                                                {QStringLiteral("ServerID"), ServerKind::AccessFile},
                                                {QStringLiteral("Name"), DemoDatabasePath()},
                                                {QStringLiteral("Service"), QStringLiteral("MS Access")},
                                                {QStringLiteral("ReadOnly"), true}}))
        return false;
    // All default texts go into a single Setting row, one column per text, so each `column` must
    // be a plain identifier.
    DbValues texts;
    for (const DefaultReportText &t : kDefaultReportTexts)
        texts << qMakePair(QString::fromLatin1(t.column), QVariant(QString::fromLatin1(t.rtf)));
    if (!db.Insert(QStringLiteral("Setting"), texts))
        return false;
    static const char *const names[] = {"OK", "Seal leaking", "Big noise", "Bearing super-heated"};
    for (int no = 1; no <= 64; ++no) {
        DbValues row{{QStringLiteral("CodeNo"), no}};
        // Must match the length of `names`: number 4 takes names[3], while 5 to 64 are stored with
        // their number alone.
        if (no <= 4)
            row << qMakePair(QStringLiteral("CodeName"), QVariant(QString::fromLatin1(names[no - 1])));
        if (!db.Insert(QStringLiteral("Code"), row))
            return false;
    }
    return true;
}

} // namespace

// Returns only success or failure; the error details do not reach the caller.
bool CreateSettingsDatabase()
{
    return CreateSettingsDatabase(ProgramFile(QStringLiteral("Orvanta.dat")));
}
