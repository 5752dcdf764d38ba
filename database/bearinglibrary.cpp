/*
 * Creates, opens, lists, searches and edits a bearing library, an SQLite file of manufacturers and
 * their bearing models. One connection and one error text, held in Impl, serve the calls on an
 * opened library; Create works on a connection of its own. Open must succeed before reads and
 * writes do anything. Reads of models share one joined query and one row decoder, while updates
 * and deletes go through one helper that turns a count of changed rows into an answer. Rows
 * flagged read-only are refused twice, first from the caller's record and then in the SQL itself.
 */
#include "database/bearinglibrary.h"

#include "common/messages.h"
#include "common/programfolder.h"
#include "database/connection.h"

#include <QFileInfo>
#include <QVariant>

#include <cmath>

namespace {

// Jet's Boolean: True is -1, any non-zero value counts as True, an empty one as False.
QVariant storedBoolean(bool value)
{
    // The CHECK constraints in kSchema admit only 0, -1 and NULL, so storing 1 for True would be
    // refused.
    return value ? QVariant(-1) : QVariant(0);
}

// Open looks at column names but not at constraints, so a file may hold other values; a stored 1
// reads as True here.
bool readBoolean(const QVariant &value)
{
    return !value.isNull() && value.toLongLong() != 0;
}

// The names compare and sort without regard to ASCII case, so "abc" finds "ABC". Neither name is
// UNIQUE, so duplicates are accepted. Bearing declares no primary key, which is why its rows are
// addressed by SQLite's implicit rowid.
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

// modelFromRow reads these columns by position, so both must change together. The inner join drops
// a model whose ManufactID matches no manufacturer. Whatever is appended has to begin with a
// space.
const char kModelColumns[] = "SELECT Manufact.MANUFACTUR, Bearing.ManufactID, Bearing.MODEL, Bearing.FTF, Bearing.BSF,"
                             " Bearing.BPFO, Bearing.BPFI, Bearing.Readonly, Bearing.rowid"
                             " FROM Manufact INNER JOIN Bearing ON Manufact.ManufactID = Bearing.ManufactID";

// An empty factor column comes out as 0, the same as a stored 0.
BearingLibraryRecord modelFromRow(const QVector<QVariant> &row)
{
    BearingLibraryRecord r;
    r.MANUFACTUR = row.value(0).toString();
    r.ManufactID = row.value(1).toInt();
    r.MODEL = row.value(2).toString();
    r.FTF = row.value(3).toDouble();
    r.BSF = row.value(4).toDouble();
    r.BPFO = row.value(5).toDouble();
    r.BPFI = row.value(6).toDouble();
    r.Readonly = readBoolean(row.value(7));
    // The implicit rowid can change when the file is vacuumed and can be reused after a delete, so
    // a RowKey is only good for a recent listing.
    r.RowKey = row.value(8).toLongLong();
    return r;
}

// SQLite stores a NaN as NULL, which would read back as a factor of 0; zero and negative factors
// pass this test.
bool allFinite(double a, double b, double c, double d)
{
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

// Extra columns are accepted, and case is ignored as SQLite does for column names.
bool hasColumns(DbConnection &db, const QString &table, const QStringList &columns)
{
    QStringList present;
    for (const QString &c : db.TableColumns(table))
        present << c.toLower();
    for (const QString &c : columns) {
        if (!present.contains(c.toLower()))
            return false;
    }
    return true;
}
} // namespace

struct BearingLibrary::Impl
{
    DbConnection db;
    QString lastError;

    // Copies the text at once, because a later call on the connection may replace it.
    void fail() { lastError = db.LastError().description; }

    // Why a reader gets no rows while no library is open: the reason the
    // last open failed, when there is one.
    DbError notOpen() const
    {
        DbError error;
        // The number is the same whatever kept the library closed; only the description tells a
        // missing file from a wrong format.
        error.number = DbErrorNumber::FileNotFound;
        error.description = lastError.isEmpty()
            ? GetMessageText(QStringLiteral("The bearing library is not open."), 14058)
            : lastError;
        return error;
    }

    // Runs a change; one that touched no row answers `untouched`.
    BearingLibraryWrite change(const QString &sql, const QVariantList &values, BearingLibraryWrite untouched)
    {
        qint64 changed = 0;
        if (!db.Execute(sql, values, &changed)) {
            fail();
            return BearingLibraryWrite::Failed;
        }
        // An UPDATE or DELETE whose WHERE matches nothing still succeeds, with a count of 0. That
        // happens when the row is gone or its stored flag is read-only.
        return changed > 0 ? BearingLibraryWrite::Done : untouched;
    }

    // Runs a query over kModelColumns and reads its rows.
    DbResult<QList<BearingLibraryRecord>> models(const QString &tail, const QVariantList &values)
    {
        const auto rows = db.Select(QString::fromLatin1(kModelColumns) + tail, values);
        if (!rows) {
            // The text is kept for LastError(), while the caller gets the full error in the
            // result.
            fail();
            return FailureOf(db);
        }
        QList<BearingLibraryRecord> records;
        records.reserve(rows->Count());
        for (const auto &row : rows->rows)
            records << modelFromRow(row);
        return records;
    }
};

BearingLibrary::BearingLibrary() : d(new Impl) {}

BearingLibrary::~BearingLibrary()
{
    Close();
    delete d;
}

QString BearingLibrary::DefaultPath()
{
    return ProgramFile(QStringLiteral("Bearing.dat"));
}

bool BearingLibrary::Create(const QString &path, QString *error)
{
    DbConnection db;
    bool ok = db.OpenSqlite(path, DbOpenMode::CreateNew) && db.BeginTransaction();
    if (ok) {
        // SQLite rolls back table and index creation too, so a failing statement leaves no partial
        // schema behind.
        for (const char *statement : kSchema) {
            // After a failure the remaining statements are skipped, which keeps the connection's
            // error that of the statement that failed.
            if (ok && !db.Execute(QString::fromLatin1(statement)))
                ok = false;
        }
        if (ok) {
            ok = db.Commit();
        } else {
            // The rollback may overwrite the connection's error, so it is saved first and put back
            // for the report below.
            const DbError failure = db.LastError();
            db.Rollback();
            db.SetError(failure.number, failure.description);
        }
    }
    if (!ok && error)
        *error = db.LastError().description;
    db.Close();
    return ok;
}

// The previous library is closed before the path is looked at, so any failure leaves none open.
BearingLibraryOpen BearingLibrary::Open(const QString &path)
{
    Close();
    d->lastError.clear();
    const QFileInfo info(path);
    // Tested before opening so that an absent file, or a folder, answers Missing and not
    // WrongFormat.
    if (!info.exists() || !info.isFile()) {
        d->lastError = GetMessageText(QStringLiteral("There is no file %1."), 14315).arg(path);
        return BearingLibraryOpen::Missing;
    }
    // Opening reads the schema, which is what fails on a file that is not SQLite at all.
    bool ok = d->db.OpenSqlite(path);
    ok = ok && hasColumns(d->db, QStringLiteral("Manufact"),
                          {QStringLiteral("ManufactID"), QStringLiteral("MANUFACTUR"), QStringLiteral("ReadOnly")});
    ok = ok && hasColumns(d->db, QStringLiteral("Bearing"),
                          {QStringLiteral("ManufactID"), QStringLiteral("MODEL"), QStringLiteral("FTF"),
                           QStringLiteral("BSF"), QStringLiteral("BPFO"), QStringLiteral("BPFI"),
                           QStringLiteral("Readonly")});
    if (!ok) {
        // Set before Close(), which leaves lastError alone, so later reads can still give this
        // reason through notOpen().
        d->lastError = GetMessageText(QStringLiteral("The file is not a bearing library: "), 14059) + path;
        Close();
        return BearingLibraryOpen::WrongFormat;
    }
    return BearingLibraryOpen::Opened;
}

bool BearingLibrary::IsOpen() const
{
    return d->db.IsOpen();
}

void BearingLibrary::Close()
{
    d->db.Close();
}

QString BearingLibrary::LastError() const
{
    return d->lastError;
}

DbResult<QList<ManufacturerRecord>> BearingLibrary::ListManufacturers()
{
    if (!IsOpen())
        return d->notOpen();
    // The key settles the order of manufacturers that share a name.
    const auto rows = d->db.Select(QStringLiteral("SELECT Manufact.MANUFACTUR, Manufact.ManufactID, Manufact.ReadOnly"
                                                  " FROM Manufact ORDER BY Manufact.MANUFACTUR, Manufact.ManufactID"));
    if (!rows) {
        d->fail();
        return FailureOf(d->db);
    }
    QList<ManufacturerRecord> records;
    records.reserve(rows->Count());
    for (const auto &row : rows->rows) {
        ManufacturerRecord r;
        r.MANUFACTUR = row.value(0).toString();
        r.ManufactID = row.value(1).toInt();
        r.ReadOnly = readBoolean(row.value(2));
        records << r;
    }
    return records;
}

DbResult<QList<BearingLibraryRecord>> BearingLibrary::ListBearingModels(const QString &manufacturer)
{
    if (!IsOpen())
        return d->notOpen();
    // Selection is by name, so manufacturers with the same name have their models listed together.
    return d->models(QStringLiteral(" WHERE Manufact.MANUFACTUR = ? ORDER BY Bearing.MODEL, Bearing.rowid"),
                     {manufacturer});
}

BearingLibraryWrite BearingLibrary::AddManufacturer(const QString &name, qint32 *newKey, bool readOnly)
{
    if (!IsOpen())
        return BearingLibraryWrite::Failed;
    // False is stored as NULL, not 0; the guards in the UPDATE and DELETE statements accept both.
    if (!d->db.Execute(QStringLiteral("INSERT INTO Manufact (MANUFACTUR, ReadOnly) VALUES (?, ?)"),
                       {name, readOnly ? storedBoolean(true) : QVariant()})) {
        d->fail();
        return BearingLibraryWrite::Failed;
    }
    // Written only after a successful insert; on failure the caller's variable keeps its value.
    if (newKey)
        *newKey = static_cast<qint32>(d->db.LastInsertKey());
    return BearingLibraryWrite::Done;
}

BearingLibraryWrite BearingLibrary::RenameManufacturer(const ManufacturerRecord &manufacturer, const QString &newName)
{
    if (manufacturer.ReadOnly)
        return BearingLibraryWrite::ReadOnly;
    if (!IsOpen())
        return BearingLibraryWrite::Failed;
    // The record's flag may be out of date, so the stored one is tested again in the statement.
    // Models refer to the key, so a rename leaves them attached.
    return d->change(QStringLiteral("UPDATE Manufact SET MANUFACTUR = ? WHERE ManufactID = ?"
                                    " AND (ReadOnly IS NULL OR ReadOnly = 0)"),
                     {newName, manufacturer.ManufactID}, BearingLibraryWrite::Failed);
}

BearingLibraryWrite BearingLibrary::DeleteManufacturer(const ManufacturerRecord &manufacturer)
{
    if (manufacturer.ReadOnly)
        return BearingLibraryWrite::ReadOnly;
    if (!IsOpen())
        return BearingLibraryWrite::Failed;
    // Looked up by name: with two manufacturers "ABC" under keys 1 and 2 and models only under 2,
    // deleting key 1 also answers HasModels.
    const auto listed = ListBearingModels(manufacturer.MANUFACTUR);
    if (!listed)
        return BearingLibraryWrite::Failed;
    if (!listed->isEmpty())
        return BearingLibraryWrite::HasModels;
    // A model filed under the key itself (listed under no name) still keeps its manufacturer.
    return d->change(QStringLiteral("DELETE FROM Manufact WHERE ManufactID = ? AND (ReadOnly IS NULL OR ReadOnly = 0)"
                                    " AND NOT EXISTS (SELECT 1 FROM Bearing WHERE Bearing.ManufactID = Manufact.ManufactID)"),
                     {manufacturer.ManufactID}, BearingLibraryWrite::HasModels);
}

BearingLibraryWrite BearingLibrary::AddBearingModel(const ManufacturerRecord &manufacturer, const QString &name,
                                                    double bpfo, double bpfi, double ftf, double bsf, bool readOnly)
{
    // Checked before the open test, so bad factors are reported even with no library open.
    if (!allFinite(bpfo, bpfi, ftf, bsf))
        return BearingLibraryWrite::InvalidFactors;
    if (!IsOpen())
        return BearingLibraryWrite::Failed;
    // The values follow the column order, not the parameter order; all four factors are doubles,
    // so the compiler would not notice a swap.
    if (!d->db.Execute(QStringLiteral("INSERT INTO Bearing (ManufactID, MODEL, FTF, BSF, BPFO, BPFI, Readonly)"
                                      " VALUES (?, ?, ?, ?, ?, ?, ?)"),
                       {manufacturer.ManufactID, name, ftf, bsf, bpfo, bpfi,
                        readOnly ? storedBoolean(true) : QVariant()})) {
        d->fail();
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
    // A different manufacturer moves the model to it. The row is found by RowKey because model
    // names may repeat.
    return d->change(QStringLiteral("UPDATE Bearing SET MODEL = ?, ManufactID = ?, BPFI = ?, BPFO = ?, BSF = ?, FTF = ?"
                                    " WHERE rowid = ? AND (Readonly IS NULL OR Readonly = 0)"),
                     {name, manufacturer.ManufactID, bpfi, bpfo, bsf, ftf, model.RowKey},
                     BearingLibraryWrite::Failed);
}

BearingLibraryWrite BearingLibrary::DeleteBearingModel(const BearingLibraryRecord &model)
{
    if (model.Readonly)
        return BearingLibraryWrite::ReadOnly;
    if (!IsOpen())
        return BearingLibraryWrite::Failed;
    return d->change(QStringLiteral("DELETE FROM Bearing WHERE rowid = ? AND (Readonly IS NULL OR Readonly = 0)"),
                     {model.RowKey}, BearingLibraryWrite::Failed);
}

DbResult<QList<BearingLibraryRecord>> BearingLibrary::SearchBearingModels(const QString &pattern)
{
    if (!IsOpen())
        return d->notOpen();
    // LIKE has to cover the whole name, so a pattern without wildcards finds exact names only,
    // ignoring ASCII case. The doubled backslash is one backslash in the SQL.
    return d->models(QStringLiteral(" WHERE Bearing.MODEL LIKE ? ESCAPE '\\' ORDER BY Bearing.MODEL, Bearing.rowid"),
                     {BearingLikePattern(pattern)});
}

// For "62" the three kinds give "62*", "*62" and "*62*". Wildcards typed in the text stay active,
// and an empty text matches every name that is not NULL.
QString BearingSearchPattern(const QString &text, BearingSearchKind kind)
{
    const QString star(QLatin1Char('*'));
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

// Translates * and ? to LIKE's % and _, and escapes characters that LIKE would treat as special:
// "6?_*" becomes "6_\_%".
QString BearingLikePattern(const QString &pattern)
{
    QString out;
    for (const QChar ch : pattern) {
        if (ch == QLatin1Char('*')) {
            out += QLatin1Char('%');
        } else if (ch == QLatin1Char('?')) {
            out += QLatin1Char('_');
        } else {
            // The backslash must match the ESCAPE clause in SearchBearingModels, and is itself
            // escaped so that it stays literal.
            if (ch == QLatin1Char('%') || ch == QLatin1Char('_') || ch == QLatin1Char('\\'))
                out += QLatin1Char('\\');
            out += ch;
        }
    }
    return out;
}
