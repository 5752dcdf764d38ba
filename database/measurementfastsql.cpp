#include "database/measurementcommon.h"

#include <QPointer>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <memory>
#include <vector>

// Prepared statements of the hot paths, kept between calls. Preparing a
// statement costs SQLite about a microsecond for every column it names (a
// spectrum header names eighty), so the statements are prepared once per
// connection and run again with new values.
//
// Lifetime: a cached query belongs to the driver of the connection that made
// it. Closing the connection finalises the driver's statements (the driver
// does that for every query it made), and once the driver is gone the entry is
// dropped at the next look-up; a query whose run fails is dropped and the
// statement goes once more through the connection layer, which reports the
// error. Only SQLite connections use the cache.
namespace {

struct CachedQuery
{
    QPointer<QSqlDriver> driver;
    QString sql;
    std::unique_ptr<QSqlQuery> query;
};

constexpr size_t kMaxCachedQueries = 64;

std::vector<CachedQuery> &Cache()
{
    static std::vector<CachedQuery> cache;
    return cache;
}

void Drop(QSqlQuery *query)
{
    auto &cache = Cache();
    cache.erase(std::remove_if(cache.begin(), cache.end(), [query](const CachedQuery &c) { return c.query.get() == query; }),
                cache.end());
}

// The prepared query of `sql` on the connection, or nullptr when the
// connection does not use the cache or the statement cannot be prepared.
QSqlQuery *Prepared(DbConnection &db, const QString &sql)
{
    if (!db.IsSqlite() || !db.IsOpen())
        return nullptr;
    QSqlDatabase database = db.Database();
    QSqlDriver *driver = database.driver();
    if (!driver)
        return nullptr;
    auto &cache = Cache();
    cache.erase(std::remove_if(cache.begin(), cache.end(), [](const CachedQuery &c) { return c.driver.isNull(); }),
                cache.end());
    for (CachedQuery &c : cache) {
        if (c.driver == driver && c.sql == sql)
            return c.query.get();
    }
    auto query = std::make_unique<QSqlQuery>(database);
    query->setForwardOnly(true);
    if (!query->prepare(sql))
        return nullptr;
    if (cache.size() >= kMaxCachedQueries)
        cache.erase(cache.begin());
    cache.push_back(CachedQuery{QPointer<QSqlDriver>(driver), sql, std::move(query)});
    return cache.back().query.get();
}

bool Run(QSqlQuery *query, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        query->bindValue(i, values.at(i));
    return query->exec();
}

} // namespace

std::optional<DbRows> MeasurementSelect(DbConnection &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery *query = Prepared(db, sql);
    if (!query || !Run(query, values)) {
        if (query)
            Drop(query);
        return db.Select(sql, values);
    }
    db.ClearError();
    DbRows rows;
    const QSqlRecord record = query->record();
    const int n = record.count();
    for (int c = 0; c < n; ++c)
        rows.columns << record.fieldName(c);
    while (query->next()) {
        QVector<QVariant> row(n);
        for (int c = 0; c < n; ++c)
            row[c] = query->value(c);
        rows.rows << std::move(row);
    }
    const bool failed = query->lastError().isValid();
    query->finish();
    if (failed) {
        Drop(query);
        return db.Select(sql, values);
    }
    return rows;
}

bool MeasurementExecute(DbConnection &db, const QString &sql, const QVariantList &values, qint64 *rowsAffected)
{
    QSqlQuery *query = Prepared(db, sql);
    if (!query || !Run(query, values)) {
        // The connection layer runs it again and reports why it fails.
        if (query)
            Drop(query);
        return db.Execute(sql, values, rowsAffected);
    }
    db.ClearError();
    if (rowsAffected)
        *rowsAffected = query->numRowsAffected();
    query->finish();
    return true;
}

bool MeasurementInsert(DbConnection &db, const QString &table, const DbValues &values, qint64 *newKey)
{
    QStringList names, marks;
    QVariantList bound;
    for (const auto &[column, value] : values) {
        if (!DbConnection::IsPlainIdentifier(column)) {
            db.SetError(DbErrorNumber::SyntaxError, QStringLiteral("Invalid column name."));
            return false;
        }
        names << column;
        marks << QStringLiteral("?");
        bound << value;
    }
    if (!DbConnection::IsPlainIdentifier(table) || names.isEmpty()) {
        db.SetError(DbErrorNumber::SyntaxError, QStringLiteral("Invalid table name."));
        return false;
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    QSqlQuery *query = Prepared(db, sql);
    if (!query || !Run(query, bound)) {
        if (query)
            Drop(query);
        QVariant key;
        const bool ok = db.Insert(table, values, &key);
        if (ok && newKey)
            *newKey = key.toLongLong();
        return ok;
    }
    db.ClearError();
    if (newKey)
        *newKey = query->lastInsertId().toLongLong();
    query->finish();
    return true;
}

bool MeasurementUpdateById(DbConnection &db, const QString &table, const DbValues &values, qint64 dataId,
                           qint64 *rowsAffected)
{
    QStringList sets;
    QVariantList bound;
    for (const auto &[column, value] : values) {
        if (!DbConnection::IsPlainIdentifier(column)) {
            db.SetError(DbErrorNumber::SyntaxError, QStringLiteral("Invalid column name."));
            return false;
        }
        sets << column + QStringLiteral(" = ?");
        bound << value;
    }
    if (!DbConnection::IsPlainIdentifier(table) || sets.isEmpty()) {
        db.SetError(DbErrorNumber::SyntaxError, QStringLiteral("Invalid table name."));
        return false;
    }
    bound << dataId;
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE DataID = ?").arg(table, sets.join(QStringLiteral(", ")));
    QSqlQuery *query = Prepared(db, sql);
    if (!query || !Run(query, bound)) {
        if (query)
            Drop(query);
        return db.Update(table, values, QStringLiteral("DataID = ?"), {dataId}, rowsAffected);
    }
    db.ClearError();
    if (rowsAffected)
        *rowsAffected = query->numRowsAffected();
    query->finish();
    return true;
}
