/*
 * Creates an empty SQLite transfer database by building it under a temporary name in the target
 * folder and renaming it once the table exists. One constant column table feeds both the CREATE
 * TABLE statement and the published list of names, so the two cannot drift apart. Failures return
 * false and put their reason through an optional error pointer.
 */
#include "database/exportdatabase.h"
#include "common/messages.h"

#include "common/atomicfile.h"

#include <QAtomicInt>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>

namespace {

// The definition is the SQL that follows the name: type, default and any check. Array order
// becomes column order in the file.
struct Column {
    const char *name;
    const char *definition;
};

// Declared types tell the reader what the Jet column was: DATETIME and DOUBLE
// are doubles, FLOAT singles, TINYINT bytes, BOOLEAN Yes/No (-1 true).
constexpr Column Columns[] = {
    {"RecordID", "INTEGER PRIMARY KEY AUTOINCREMENT"},
    {"MeasDate", "DATETIME DEFAULT 0"},
    {"TransDate", "DATETIME"},
    {"Sensitivity", "DOUBLE DEFAULT 0"},
    {"BC", "DOUBLE DEFAULT 0"},
    {"Unit", "TEXT COLLATE NOCASE DEFAULT 'Spectrum' CHECK (length(Unit) <= 20)"},
    {"UnitType", "FLOAT DEFAULT 0"},
    {"AlarmStatus", "INTEGER DEFAULT 0"},
    {"Band1Val", "DOUBLE DEFAULT 0"},
    {"Band2Val", "DOUBLE DEFAULT 0"},
    {"Band3Val", "DOUBLE DEFAULT 0"},
    {"Band4Val", "DOUBLE DEFAULT 0"},
    {"Band5Val", "DOUBLE DEFAULT 0"},
    {"Band6Val", "DOUBLE DEFAULT 0"},
    {"MeasSpeed", "DOUBLE DEFAULT 0"},
    {"UnitCode", "TINYINT DEFAULT 2 CHECK (UnitCode BETWEEN 0 AND 255)"},
    {"AverageCode", "TINYINT DEFAULT 0 CHECK (AverageCode BETWEEN 0 AND 255)"},
    {"BandWidth", "FLOAT DEFAULT 0"},
    {"NoLines", "INTEGER DEFAULT 0"},
    {"ValuePeakMaxV", "FLOAT DEFAULT 0"},
    {"FreqPeakMaxV", "FLOAT DEFAULT 0"},
    {"TotalRMSD", "FLOAT DEFAULT 0"},
    {"TotalRMSV", "FLOAT DEFAULT 0"},
    {"TotalRMSA", "FLOAT DEFAULT 0"},
    {"TotalPeakD", "FLOAT DEFAULT 0"},
    {"TotalPeakV", "FLOAT DEFAULT 0"},
    {"TotalPeakA", "FLOAT DEFAULT 0"},
    {"Specdata", "BLOB"},
    {"BaseLine", "BOOLEAN DEFAULT 0"},
    {"FlagLogic", "BOOLEAN DEFAULT 0"},
    {"FlagByte", "TINYINT DEFAULT 0 CHECK (FlagByte BETWEEN 0 AND 255)"},
    {"TreeOrder", "INTEGER DEFAULT 0"},
    {"Destination", "TEXT COLLATE NOCASE CHECK (length(Destination) <= 255)"},
};

// Gives "CREATE TABLE Data (RecordID INTEGER PRIMARY KEY AUTOINCREMENT, MeasDate DATETIME DEFAULT
// 0, ...)". Names go in unquoted, so a new column needs a plain identifier.
QString createStatement()
{
    QStringList parts;
    for (const Column &c : Columns)
        parts << QLatin1String(c.name) + QLatin1Char(' ') + QLatin1String(c.definition);
    return QStringLiteral("CREATE TABLE Data (") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// A null pointer means the caller wants no text.
void setError(QString *errorText, const QString &text)
{
    if (errorText)
        *errorText = text;
}

// Builds the database in `path`; the connection is gone when this returns.
bool buildDatabase(const QString &path, QString *errorText)
{
    // Connection names are shared by the whole process, and adding one already in use replaces
    // that connection; the counter gives each call its own.
    static QAtomicInt serial;
    const QString connection = QStringLiteral("orv_export_%1").arg(serial.fetchAndAddRelaxed(1));
    bool ok = false;
    {
        // The inner block destroys the query and the database handle before removeDatabase()
        // below, which requires that nothing still uses the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (!db.open()) {
            setError(errorText, db.lastError().text());
        } else {
            QSqlQuery q(db);
            ok = q.exec(createStatement());
            if (!ok)
                setError(errorText, q.lastError().text());
            // Ends the statement so that it no longer holds the database when the connection
            // closes.
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

} // namespace

QStringList ExportDatabaseColumns()
{
    QStringList names;
    for (const Column &c : Columns)
        names << QLatin1String(c.name);
    return names;
}

bool CreateExportDatabase(const QString &fileName, QString *errorText)
{
    const QFileInfo target(fileName);
    if (fileName.isEmpty()) {
        setError(errorText, GetMessageText(QStringLiteral("No file name given."), 14622));
        return false;
    }
    // exists() follows links and is false for one whose target is gone; isSymLink() catches that
    // case, so the name still counts as taken.
    if (target.exists() || target.isSymLink()) {
        setError(errorText, GetMessageText(QStringLiteral("The file \"%1\" exists already."), 14623).arg(fileName));
        return false;
    }
    if (!target.absoluteDir().exists()) {
        setError(errorText, GetMessageText(QStringLiteral("The folder \"%1\" does not exist."), 14624).arg(target.absolutePath()));
        return false;
    }

    // Made under a private name beside the target and renamed when complete, so a
    // failure leaves no half-made file under the chosen name.
    QTemporaryFile scratch(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    // Opening creates the file and fills in the XXXXXX, so the final name can only be read
    // afterwards. For out.tr3 it begins with ".out.tr3." and lies in the same folder, which keeps
    // the later rename within one directory.
    if (!scratch.open()) {
        setError(errorText, GetMessageText(QStringLiteral("The file \"%1\" cannot be written: %2"), 14625).arg(fileName, scratch.errorString()));
        return false;
    }
    const QString scratchPath = scratch.fileName();
    // Closing releases the handle but keeps the empty file, which SQLite accepts as a new
    // database. Until auto-removal is switched off, each early return deletes it through the
    // destructor of scratch.
    scratch.close();
    // A file of the user's: the permissions of a new file, not the scratch file's own.
    if (!QFile::setPermissions(scratchPath, NewFilePermissions())) {
        setError(errorText, GetMessageText(QStringLiteral("The file \"%1\" cannot be written: its permissions cannot be set."), 14626).arg(fileName));
        return false;
    }

    // The error text is already set by the callee. Its connection is closed by now, so the rename
    // moves a finished file.
    if (!buildDatabase(scratchPath, errorText))
        return false;
    // rename() never replaces an existing file: a file made meanwhile stays.
    if (!QFile::rename(scratchPath, fileName)) {
        setError(errorText, GetMessageText(QStringLiteral("The file \"%1\" cannot be created."), 14627).arg(fileName));
        return false;
    }
    // The scratch object still remembers the old name, which no longer belongs to it after the
    // rename; its destructor must not delete anything there.
    scratch.setAutoRemove(false);
    return true;
}
