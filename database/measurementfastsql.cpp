#include "database/measurementcommon.h"

#include <QSqlDriver>
#include <QStringList>

#if __has_include(<sqlite3.h>) && __has_include(<dlfcn.h>)
#define ORVANTA_ENGINE_STATEMENTS 1
#include <dlfcn.h>
#include <sqlite3.h>
#endif

#ifdef ORVANTA_ENGINE_STATEMENTS

// The engine functions are taken from the SQLite library the Qt driver has
// already loaded, so the handle and the functions belong to one engine.
namespace {

struct SqliteApi
{
    decltype(&sqlite3_prepare_v2) prepare = nullptr;
    decltype(&sqlite3_bind_int64) bindInt64 = nullptr;
    decltype(&sqlite3_bind_double) bindDouble = nullptr;
    decltype(&sqlite3_bind_text) bindText = nullptr;
    decltype(&sqlite3_bind_blob) bindBlob = nullptr;
    decltype(&sqlite3_bind_null) bindNull = nullptr;
    decltype(&sqlite3_step) step = nullptr;
    decltype(&sqlite3_column_count) columnCount = nullptr;
    decltype(&sqlite3_column_name) columnName = nullptr;
    decltype(&sqlite3_column_type) columnType = nullptr;
    decltype(&sqlite3_column_int64) columnInt64 = nullptr;
    decltype(&sqlite3_column_double) columnDouble = nullptr;
    decltype(&sqlite3_column_text) columnText = nullptr;
    decltype(&sqlite3_column_blob) columnBlob = nullptr;
    decltype(&sqlite3_column_bytes) columnBytes = nullptr;
    decltype(&sqlite3_finalize) finalize = nullptr;
    decltype(&sqlite3_errmsg) errmsg = nullptr;
    decltype(&sqlite3_changes) changes = nullptr;
    decltype(&sqlite3_last_insert_rowid) lastInsertRowid = nullptr;
    bool ok = false;
};

const SqliteApi &Api()
{
    static const SqliteApi api = [] {
        SqliteApi a;
        void *lib = dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_NOLOAD);
        if (!lib)
            return a;
        auto load = [lib](auto &fn, const char *name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            return fn != nullptr;
        };
        a.ok = load(a.prepare, "sqlite3_prepare_v2") && load(a.bindInt64, "sqlite3_bind_int64")
            && load(a.bindDouble, "sqlite3_bind_double") && load(a.bindText, "sqlite3_bind_text")
            && load(a.bindBlob, "sqlite3_bind_blob") && load(a.bindNull, "sqlite3_bind_null")
            && load(a.step, "sqlite3_step") && load(a.columnCount, "sqlite3_column_count")
            && load(a.columnName, "sqlite3_column_name") && load(a.columnType, "sqlite3_column_type")
            && load(a.columnInt64, "sqlite3_column_int64") && load(a.columnDouble, "sqlite3_column_double")
            && load(a.columnText, "sqlite3_column_text") && load(a.columnBlob, "sqlite3_column_blob")
            && load(a.columnBytes, "sqlite3_column_bytes") && load(a.finalize, "sqlite3_finalize")
            && load(a.errmsg, "sqlite3_errmsg") && load(a.changes, "sqlite3_changes")
            && load(a.lastInsertRowid, "sqlite3_last_insert_rowid");
        return a;
    }();
    return api;
}

sqlite3 *Handle(const DbConnection &db)
{
    if (!db.IsSqlite() || !db.IsOpen() || !Api().ok)
        return nullptr;
    const QSqlDatabase database = db.Database();
    const QSqlDriver *driver = database.driver();
    if (!driver)
        return nullptr;
    const QVariant v = driver->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

// A prepared statement finalised on every path.
class Statement
{
public:
    Statement(DbConnection &db, sqlite3 *handle, const QString &sql) : m_db(db), m_handle(handle)
    {
        const QByteArray text = sql.toUtf8();
        if (Api().prepare(handle, text.constData(), static_cast<int>(text.size()), &m_stmt, nullptr) != SQLITE_OK) {
            Fail(DbErrorNumber::SyntaxError);
            m_stmt = nullptr;
        }
    }
    ~Statement()
    {
        if (m_stmt)
            Api().finalize(m_stmt);
    }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool Bind(const QVariantList &values)
    {
        if (!m_stmt)
            return false;
        int i = 1;
        for (const QVariant &v : values) {
            int rc = SQLITE_OK;
            if (!v.isValid() || v.isNull()) {
                rc = Api().bindNull(m_stmt, i);
            } else {
                switch (v.typeId()) {
                case QMetaType::Bool:
                case QMetaType::Int:
                case QMetaType::UInt:
                case QMetaType::LongLong:
                case QMetaType::ULongLong:
                case QMetaType::Short:
                case QMetaType::UShort:
                case QMetaType::UChar:
                case QMetaType::SChar:
                case QMetaType::Char:
                    rc = Api().bindInt64(m_stmt, i, v.toLongLong());
                    break;
                case QMetaType::Double:
                case QMetaType::Float:
                    rc = Api().bindDouble(m_stmt, i, v.toDouble());
                    break;
                case QMetaType::QByteArray: {
                    const QByteArray b = v.toByteArray();
                    rc = Api().bindBlob(m_stmt, i, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
                    break;
                }
                default: {
                    const QByteArray t = v.toString().toUtf8();
                    rc = Api().bindText(m_stmt, i, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
                    break;
                }
                }
            }
            if (rc != SQLITE_OK) {
                Fail(DbErrorNumber::Unspecified);
                return false;
            }
            ++i;
        }
        return true;
    }

    sqlite3_stmt *Get() const { return m_stmt; }

    void Fail(qint32 fallback)
    {
        const QString text = QString::fromUtf8(Api().errmsg(m_handle));
        const qint32 mapped = MapDbErrorNumber(text, QString(), false);
        m_db.SetError(mapped != DbErrorNumber::None ? mapped : fallback, text);
    }

private:
    DbConnection &m_db;
    sqlite3 *m_handle;
    sqlite3_stmt *m_stmt = nullptr;
};

QVariant ColumnValue(sqlite3_stmt *stmt, int c)
{
    switch (Api().columnType(stmt, c)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(Api().columnInt64(stmt, c)));
    case SQLITE_FLOAT:
        return QVariant(Api().columnDouble(stmt, c));
    case SQLITE_TEXT: {
        const auto *text = reinterpret_cast<const char *>(Api().columnText(stmt, c));
        return QVariant(QString::fromUtf8(text, Api().columnBytes(stmt, c)));
    }
    case SQLITE_BLOB: {
        const void *blob = Api().columnBlob(stmt, c);
        return QVariant(QByteArray(static_cast<const char *>(blob), Api().columnBytes(stmt, c)));
    }
    default:
        return QVariant();
    }
}

std::optional<DbRows> EngineSelect(DbConnection &db, sqlite3 *handle, const QString &sql, const QVariantList &values)
{
    db.ClearError();
    Statement s(db, handle, sql);
    if (!s.Bind(values))
        return std::nullopt;
    DbRows rows;
    const int n = Api().columnCount(s.Get());
    for (int c = 0; c < n; ++c)
        rows.columns << QString::fromUtf8(Api().columnName(s.Get(), c));
    for (;;) {
        const int rc = Api().step(s.Get());
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW) {
            s.Fail(DbErrorNumber::Unspecified);
            return std::nullopt;
        }
        QVector<QVariant> row(n);
        for (int c = 0; c < n; ++c)
            row[c] = ColumnValue(s.Get(), c);
        rows.rows << std::move(row);
    }
    return rows;
}

bool EngineExecute(DbConnection &db, sqlite3 *handle, const QString &sql, const QVariantList &values,
                   qint64 *rowsAffected)
{
    db.ClearError();
    if (rowsAffected)
        *rowsAffected = 0;
    Statement s(db, handle, sql);
    if (!s.Bind(values))
        return false;
    const int rc = Api().step(s.Get());
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        s.Fail(DbErrorNumber::Unspecified);
        return false;
    }
    if (rowsAffected)
        *rowsAffected = Api().changes(handle);
    return true;
}

} // namespace
#endif

namespace {

bool HaveEngine(const DbConnection &db)
{
#ifdef ORVANTA_ENGINE_STATEMENTS
    return Handle(db) != nullptr;
#else
    Q_UNUSED(db);
    return false;
#endif
}

qint64 LastInsertKey(const DbConnection &db)
{
#ifdef ORVANTA_ENGINE_STATEMENTS
    if (sqlite3 *handle = Handle(db))
        return Api().lastInsertRowid(handle);
#endif
    return db.LastInsertKey();
}

} // namespace

std::optional<DbRows> MeasurementSelect(DbConnection &db, const QString &sql, const QVariantList &values)
{
#ifdef ORVANTA_ENGINE_STATEMENTS
    if (sqlite3 *handle = Handle(db))
        return EngineSelect(db, handle, sql, values);
#endif
    return db.Select(sql, values);
}

bool MeasurementExecute(DbConnection &db, const QString &sql, const QVariantList &values, qint64 *rowsAffected)
{
#ifdef ORVANTA_ENGINE_STATEMENTS
    if (sqlite3 *handle = Handle(db))
        return EngineExecute(db, handle, sql, values, rowsAffected);
#endif
    return db.Execute(sql, values, rowsAffected);
}

bool MeasurementInsert(DbConnection &db, const QString &table, const DbValues &values, qint64 *newKey)
{
    if (!HaveEngine(db)) {
        QVariant key;
        const bool ok = db.Insert(table, values, &key);
        if (ok && newKey)
            *newKey = key.toLongLong();
        return ok;
    }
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
    if (!DbConnection::IsPlainIdentifier(table)) {
        db.SetError(DbErrorNumber::SyntaxError, QStringLiteral("Invalid table name."));
        return false;
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    if (!MeasurementExecute(db, sql, bound))
        return false;
    if (newKey)
        *newKey = LastInsertKey(db);
    return true;
}

bool MeasurementUpdateById(DbConnection &db, const QString &table, const DbValues &values, qint64 dataId,
                           qint64 *rowsAffected)
{
    if (!HaveEngine(db))
        return db.Update(table, values, QStringLiteral("DataID = ?"), {dataId}, rowsAffected);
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
    return MeasurementExecute(db, QStringLiteral("UPDATE %1 SET %2 WHERE DataID = ?").arg(table, sets.join(QStringLiteral(", "))),
                              bound, rowsAffected);
}
