/*
 * Keeps manufacturers and bearing models in an SQLite file through Qt's SQL classes. Create writes
 * an empty library; Open checks that a file has the needed tables and columns, and the other
 * operations need that open connection. Writes answer with a status, and SQL errors leave their
 * text for LastError. Read-only rows are guarded twice: by the flag in the caller's record and
 * again in the SQL, since the record may be older than the file. Searches turn * and ? into a LIKE
 * pattern first.
 */
#include "machine/bearinglibrary.h"

#include "common/messages.h"
#include "common/programfolder.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <cmath>

namespace {
// Qt replaces an existing connection when a name is used again, so each one gets its own number.
// The order between threads does not matter, only that numbers differ, so a relaxed increment is
// enough.
QAtomicInt g_connectionCounter;

QString newConnectionName()
{
    return QStringLiteral("orv_bearing_library_%1").arg(g_connectionCounter.fetchAndAddRelaxed(1) + 1);
}

// Jet's Boolean: True is -1, any non-zero value counts as True, an empty one as False.
QVariant storedBoolean(bool value)
{
    // The CHECK constraints in kSchema accept 0, -1 or NULL, so storing 1 for True would make the
    // insert fail.
    return value ? QVariant(-1) : QVariant(0);
}

bool readBoolean(const QVariant &value)
{
    return !value.isNull() && value.toLongLong() != 0;
}

// Bearing declares no key of its own, so its rows are addressed by SQLite's implicit rowid, which
// a VACUUM may renumber. No name is unique: equal manufacturers or models can stand side by side.
// NOCASE makes comparing and sorting ignore the case of ASCII letters. AUTOINCREMENT keeps the key
// of a deleted manufacturer from being given out again.
const char *const kSchema[] = {
    "CREATE TABLE Manufact ("
    " ManufactID INTEGER PRIMARY KEY AUTOINCREMENT,"
    " MANUFACTUR TEXT COLLATE NOCASE,"
    " ReadOnly INTEGER CHECK (ReadOnly IS NULL OR ReadOnly IN (0, -1)))",
    "CREATE TABLE Bearing ("
    " ManufactID INTEGER,"
    " MODEL TEXT COLLATE NOCASE,"
    " FTF REAL,"
    " BSF REAL,"
    " BPFO REAL,"
    " BPFI REAL,"
    " Readonly INTEGER CHECK (Readonly IS NULL OR Readonly IN (0, -1)))",
    "CREATE INDEX BearingManufact ON Bearing (ManufactID)",
    "CREATE INDEX BearingModel ON Bearing (MODEL)",
    "CREATE INDEX ManufactName ON Manufact (MANUFACTUR)",
};

// modelFromQuery reads these columns by position, so the two must change together. The inner join
// leaves out models whose ManufactID matches no manufacturer.
const char kModelColumns[] = "SELECT Manufact.MANUFACTUR, Bearing.ManufactID, Bearing.MODEL, Bearing.FTF, Bearing.BSF,"
                             " Bearing.BPFO, Bearing.BPFI, Bearing.Readonly, Bearing.rowid"
                             " FROM Manufact INNER JOIN Bearing ON Manufact.ManufactID = Bearing.ManufactID";

BearingLibraryRecord modelFromQuery(const QSqlQuery &q)
{
    BearingLibraryRecord r;
    r.MANUFACTUR = q.value(0).toString();
    r.ManufactID = q.value(1).toInt();
    r.MODEL = q.value(2).toString();
    // FTF and BSF come before BPFO and BPFI here, the reverse of the argument order in
    // AddBearingModel. A NULL factor reads as 0.
    r.FTF = q.value(3).toDouble();
    r.BSF = q.value(4).toDouble();
    r.BPFO = q.value(5).toDouble();
    r.BPFI = q.value(6).toDouble();
    r.Readonly = readBoolean(q.value(7));
    r.RowKey = q.value(8).toLongLong();
    return r;
}

bool allFinite(double a, double b, double c, double d)
{
    // SQLite stores NaN as NULL, which would later read back as 0, so such factors are refused
    // before a write.
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

bool hasColumns(QSqlDatabase &db, const QString &table, const QStringList &columns)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table)))
        return false;
    QStringList present;
    while (q.next())
        present << q.value(1).toString().toLower();
    // Extra columns do no harm, and case is ignored as SQLite itself does for column names.
    for (const QString &c : columns) {
        if (!present.contains(c.toLower()))
            return false;
    }
    return true;
}
} // namespace

struct BearingLibrary::Impl
{
    // Empty means that there is no connection; IsOpen and Close rely on this.
    QString connection;
    // Cleared by Open, not by a later success, so it is meaningful right after a failure.
    QString lastError;

    // Fetches the handle by name each time instead of keeping one, since a stored handle would
    // still be in use when Close removes the connection. The false stops Qt from opening a closed
    // connection by itself.
    QSqlDatabase db() const { return QSqlDatabase::database(connection, false); }

    void fail(const QSqlError &e) { lastError = e.text(); }

    // Runs a prepared change; one that touched no row answers `untouched`.
    BearingLibraryWrite change(QSqlQuery &q, BearingLibraryWrite untouched)
    {
        if (!q.exec()) {
            fail(q.lastError());
            return BearingLibraryWrite::Failed;
        }
        // SQLite counts the rows matched by the WHERE clause, even if the new values equal the old
        // ones. No row means that the key is gone or a guard in the clause held.
        return q.numRowsAffected() > 0 ? BearingLibraryWrite::Done : untouched;
    }

    // Runs a prepared query over kModelColumns and reads its rows.
    QList<BearingLibraryRecord> models(QSqlQuery &q)
    {
        QList<BearingLibraryRecord> rows;
        // A failed query and one without matches both give an empty list; the failed one also sets
        // lastError.
        if (!q.exec()) {
            fail(q.lastError());
            return rows;
        }
        while (q.next())
            rows << modelFromQuery(q);
        return rows;
    }
};

BearingLibrary::BearingLibrary() : d(new Impl) {}

BearingLibrary::~BearingLibrary()
{
    // Close works through d, so it has to run before the delete.
    Close();
    delete d;
}

QString BearingLibrary::DefaultPath()
{
    return ProgramFile(QStringLiteral("Bearing.dat"));
}

bool BearingLibrary::Create(const QString &path, QString *error)
{
    // SQLite would open an existing file instead of starting a new one, so its presence has to be
    // tested first.
    if (QFileInfo::exists(path)) {
        if (error)
            *error = QStringLiteral("The file exists already: %1").arg(path);
        return false;
    }
    const QString name = newConnectionName();
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ok = db.open();
        if (ok) {
            QSqlQuery q(db);
            // One transaction holds the whole schema, so a failed statement leaves no half-built
            // set of tables.
            ok = db.transaction();
            for (const char *statement : kSchema) {
                if (ok && !q.exec(QString::fromLatin1(statement)))
                    ok = false;
            }
            if (ok)
                ok = db.commit();
            else
                db.rollback();
        }
        if (!ok && error)
            *error = db.lastError().text();
        db.close();
    }
    // The block above ends the life of the query and the handle first; Qt warns about a connection
    // removed while still in use.
    QSqlDatabase::removeDatabase(name);
    return ok;
}

BearingLibraryOpen BearingLibrary::Open(const QString &path)
{
    // Drops a library opened earlier, also when the new path then turns out to be missing or of
    // the wrong format.
    Close();
    d->lastError.clear();
    const QFileInfo info(path);
    // Opening a missing path with SQLite would create an empty file there, so this is settled
    // before the connection is made.
    if (!info.exists() || !info.isFile()) {
        d->lastError = QStringLiteral("No file %1").arg(path);
        return BearingLibraryOpen::Missing;
    }
    d->connection = newConnectionName();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), d->connection);
    db.setDatabaseName(path);
    bool ok = db.open();
    if (ok) {
        QSqlQuery q(db);
        // Reading the schema is what fails on a file that is not SQLite at all.
        ok = q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        ok = ok && hasColumns(db, QStringLiteral("Manufact"),
                              {QStringLiteral("ManufactID"), QStringLiteral("MANUFACTUR"), QStringLiteral("ReadOnly")});
        ok = ok && hasColumns(db, QStringLiteral("Bearing"),
                              {QStringLiteral("ManufactID"), QStringLiteral("MODEL"), QStringLiteral("FTF"),
                               QStringLiteral("BSF"), QStringLiteral("BPFO"), QStringLiteral("BPFI"),
                               QStringLiteral("Readonly")});
        if (ok)
            q.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
    }
    if (!ok) {
        d->lastError = GetMessageText(QStringLiteral("The file is not a bearing library: "), 0) + path;
        // Lets go of the local handle so that Close can remove the connection. Close does not
        // touch lastError, so the message set above survives.
        db = QSqlDatabase();
        Close();
        return BearingLibraryOpen::WrongFormat;
    }
    return BearingLibraryOpen::Opened;
}

bool BearingLibrary::IsOpen() const
{
    return !d->connection.isEmpty() && d->db().isOpen();
}

void BearingLibrary::Close()
{
    // Makes a second call harmless; Open and the destructor both call this without asking whether
    // anything is open.
    if (d->connection.isEmpty())
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(d->connection, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(d->connection);
    d->connection.clear();
}

QString BearingLibrary::LastError() const
{
    return d->lastError;
}

QList<ManufacturerRecord> BearingLibrary::ListManufacturers()
{
    QList<ManufacturerRecord> rows;
    if (!IsOpen())
        return rows;
    QSqlQuery q(d->db());
    // The key as second sort column gives manufacturers of the same name a fixed order.
    if (!q.exec(QStringLiteral("SELECT Manufact.MANUFACTUR, Manufact.ManufactID, Manufact.ReadOnly FROM Manufact"
                               " ORDER BY Manufact.MANUFACTUR, Manufact.ManufactID"))) {
        d->fail(q.lastError());
        return rows;
    }
    while (q.next()) {
        ManufacturerRecord r;
        r.MANUFACTUR = q.value(0).toString();
        r.ManufactID = q.value(1).toInt();
        r.ReadOnly = readBoolean(q.value(2));
        rows << r;
    }
    return rows;
}

QList<BearingLibraryRecord> BearingLibrary::ListBearingModels(const QString &manufacturer)
{
    if (!IsOpen())
        return {};
    QSqlQuery q(d->db());
    // Matches by name, not by key, so the models of two manufacturers with the same name come out
    // as one list. In a library made by Create the match ignores ASCII case.
    q.prepare(QString::fromLatin1(kModelColumns)
              + QStringLiteral(" WHERE Manufact.MANUFACTUR = ? ORDER BY Bearing.MODEL, Bearing.rowid"));
    q.addBindValue(manufacturer);
    return d->models(q);
}

BearingLibraryWrite BearingLibrary::AddManufacturer(const QString &name, qint32 *newKey, bool readOnly)
{
    if (!IsOpen())
        return BearingLibraryWrite::Failed;
    QSqlQuery q(d->db());
    q.prepare(QStringLiteral("INSERT INTO Manufact (MANUFACTUR, ReadOnly) VALUES (?, ?)"));
    q.addBindValue(name);
    // An ordinary row gets NULL rather than 0; readBoolean and the guards in the SQL treat both as
    // not read-only.
    q.addBindValue(readOnly ? storedBoolean(true) : QVariant());
    if (!q.exec()) {
        d->fail(q.lastError());
        return BearingLibraryWrite::Failed;
    }
    // ManufactID is the table's INTEGER PRIMARY KEY, so SQLite's last insert id is the new key. On
    // failure newKey is left unchanged.
    if (newKey)
        *newKey = q.lastInsertId().toInt();
    return BearingLibraryWrite::Done;
}

BearingLibraryWrite BearingLibrary::RenameManufacturer(const ManufacturerRecord &manufacturer, const QString &newName)
{
    if (manufacturer.ReadOnly)
        return BearingLibraryWrite::ReadOnly;
    if (!IsOpen())
        return BearingLibraryWrite::Failed;
    QSqlQuery q(d->db());
    // Models refer to the key, so they follow the new name without a change of their own.
    q.prepare(QStringLiteral("UPDATE Manufact SET MANUFACTUR = ? WHERE ManufactID = ?"
                             " AND (ReadOnly IS NULL OR ReadOnly = 0)"));
    q.addBindValue(newName);
    q.addBindValue(manufacturer.ManufactID);
    return d->change(q, BearingLibraryWrite::Failed);
}

BearingLibraryWrite BearingLibrary::DeleteManufacturer(const ManufacturerRecord &manufacturer)
{
    if (manufacturer.ReadOnly)
        return BearingLibraryWrite::ReadOnly;
    if (!IsOpen())
        return BearingLibraryWrite::Failed;
    // Looks up by name, so a manufacturer without models is also kept while a namesake has some.
    // The list is empty after a failed query too, which is why the statement below tests again by
    // key.
    if (!ListBearingModels(manufacturer.MANUFACTUR).isEmpty())
        return BearingLibraryWrite::HasModels;
    QSqlQuery q(d->db());
    // A model filed under the key itself (listed under no name) still keeps its manufacturer.
    q.prepare(QStringLiteral("DELETE FROM Manufact WHERE ManufactID = ? AND (ReadOnly IS NULL OR ReadOnly = 0)"
                             " AND NOT EXISTS (SELECT 1 FROM Bearing WHERE Bearing.ManufactID = Manufact.ManufactID)"));
    q.addBindValue(manufacturer.ManufactID);
    return d->change(q, BearingLibraryWrite::HasModels);
}

BearingLibraryWrite BearingLibrary::AddBearingModel(const ManufacturerRecord &manufacturer, const QString &name,
                                                    double bpfo, double bpfi, double ftf, double bsf, bool readOnly)
{
    // Tests for finite numbers and nothing more: zero or negative factors would be stored.
    // CheckBearingFactors is the function that tests whether factors describe a bearing.
    if (!allFinite(bpfo, bpfi, ftf, bsf))
        return BearingLibraryWrite::InvalidFactors;
    if (!IsOpen())
        return BearingLibraryWrite::Failed;
    QSqlQuery q(d->db());
    q.prepare(QStringLiteral("INSERT INTO Bearing (ManufactID, MODEL, FTF, BSF, BPFO, BPFI, Readonly)"
                             " VALUES (?, ?, ?, ?, ?, ?, ?)"));
    // Values are bound by position and must follow the column list above, not the order of the
    // parameters.
    q.addBindValue(manufacturer.ManufactID);
    q.addBindValue(name);
    q.addBindValue(ftf);
    q.addBindValue(bsf);
    q.addBindValue(bpfo);
    q.addBindValue(bpfi);
    q.addBindValue(readOnly ? storedBoolean(true) : QVariant());
    if (!q.exec()) {
        d->fail(q.lastError());
        return BearingLibraryWrite::Failed;
    }
    return BearingLibraryWrite::Done;
}

BearingLibraryWrite BearingLibrary::EditBearingModel(const BearingLibraryRecord &model,
                                                     const ManufacturerRecord &manufacturer, const QString &name,
                                                     double bpfo, double bpfi, double ftf, double bsf)
{
    if (model.Readonly)
        return BearingLibraryWrite::ReadOnly;
    if (!allFinite(bpfo, bpfi, ftf, bsf))
        return BearingLibraryWrite::InvalidFactors;
    if (!IsOpen())
        return BearingLibraryWrite::Failed;
    QSqlQuery q(d->db());
    // Also moves the model when the given manufacturer differs from its present one. The order
    // here is BPFI, BPFO, BSF, FTF, unlike in the insert, and the bindings below follow it.
    q.prepare(QStringLiteral("UPDATE Bearing SET MODEL = ?, ManufactID = ?, BPFI = ?, BPFO = ?, BSF = ?, FTF = ?"
                             " WHERE rowid = ? AND (Readonly IS NULL OR Readonly = 0)"));
    q.addBindValue(name);
    q.addBindValue(manufacturer.ManufactID);
    q.addBindValue(bpfi);
    q.addBindValue(bpfo);
    q.addBindValue(bsf);
    q.addBindValue(ftf);
    q.addBindValue(model.RowKey);
    return d->change(q, BearingLibraryWrite::Failed);
}

BearingLibraryWrite BearingLibrary::DeleteBearingModel(const BearingLibraryRecord &model)
{
    if (model.Readonly)
        return BearingLibraryWrite::ReadOnly;
    if (!IsOpen())
        return BearingLibraryWrite::Failed;
    QSqlQuery q(d->db());
    q.prepare(QStringLiteral("DELETE FROM Bearing WHERE rowid = ? AND (Readonly IS NULL OR Readonly = 0)"));
    // RowKey comes from the rowid read by modelFromQuery, so the record must stem from a list or
    // search of this library.
    q.addBindValue(model.RowKey);
    return d->change(q, BearingLibraryWrite::Failed);
}

QList<BearingLibraryRecord> BearingLibrary::SearchBearingModels(const QString &pattern, bool *refused)
{
    QString like;
    const bool usable = BearingLikePattern(pattern, &like);
    // Set before the open test, so a closed library with a usable pattern gives an empty list
    // without counting as refused.
    if (refused)
        *refused = !usable;
    if (!usable || !IsOpen())
        return {};
    QSqlQuery q(d->db());
    // The escape character is a single backslash, the one BearingLikePattern puts before literal
    // signs. LIKE ignores the case of ASCII letters by default.
    q.prepare(QString::fromLatin1(kModelColumns)
              + QStringLiteral(" WHERE Bearing.MODEL LIKE ? ESCAPE '\\' ORDER BY Bearing.MODEL, Bearing.rowid"));
    q.addBindValue(like);
    return d->models(q);
}

QString BearingSearchPattern(const QString &text, BearingSearchKind kind)
{
    const QString star(QLatin1Char('*'));
    // For 6205 the results are 6205*, *6205 and *6205*. Wildcards typed in the text stay active,
    // and an empty text leaves stars alone, which BearingLikePattern refuses.
    switch (kind) {
    case BearingSearchKind::StartWith:
        return text + star;
    case BearingSearchKind::EndWith:
        return star + text;
    case BearingSearchKind::Include:
        break;
    }
    return star + text + star;
}

bool BearingLikePattern(const QString &pattern, QString *like)
{
    QString out;
    bool literal = false;
    for (const QChar ch : pattern) {
        if (ch == QLatin1Char('*')) {
            out += QLatin1Char('%');
        } else if (ch == QLatin1Char('?')) {
            out += QLatin1Char('_');
        } else {
            // These signs mean something to LIKE, so they are escaped to stand for themselves: 50%
            // becomes 50\%, while 62?5* becomes 62_5%.
            if (ch == QLatin1Char('%') || ch == QLatin1Char('_') || ch == QLatin1Char('\\'))
                out += QLatin1Char('\\');
            out += ch;
            // Blanks are copied but do not count as something to search for, so a pattern of stars
            // and blanks is refused.
            if (!ch.isSpace())
                literal = true;
        }
    }
    if (like)
        *like = literal ? out : QString();
    return literal;
}

QString BearingSearchRefusedText()
{
    return GetMessageText(QStringLiteral("Type a part of the bearing type to search for: a search of wildcards "
                                         "only would list the whole library."),
                          0);
}
