/*
 * Runs statements directly on the SQLite engine handle behind a Qt connection and keeps them
 * prepared for the next use. KeptStatement::Of takes a statement from the connection's cache and
 * binds the values; Next or Run steps it, the column readers read the current row, and Release
 * hands the statement back. A kept statement has one user at a time, and a second user of the same
 * text gets a private one. Failures are recorded while stepping and reach the connection's error
 * through Fail. The cache has to outlive the KeptStatement objects, which hold a reference to it.
 */
#include "database/sqlitestatements.h"

#include "database/connection.h"
#include "database/transactionstate.h"

#include <QSqlDatabase>
#include <QSqlDriver>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstring>

SqliteStatementCache::SqliteStatementCache(sqlite3 *handle) : m_handle(handle)
{
    // The counter is shared by all caches of the process, so each gets its own serial, starting at
    // 1. SqliteFileStateOf uses it to tell connections apart.
    static std::atomic<quint64> opened{0};
    m_serial = ++opened;
}

SqliteStatementCache::~SqliteStatementCache()
{
    // Only kept statements are finalized here; a private one belongs to the KeptStatement that
    // took it. The engine handle must still be open at this point.
    for (sqlite3_stmt *statement : std::as_const(m_statements))
        sqlite3_finalize(statement);
}

namespace {

QString ColumnNameOf(sqlite3_stmt *statement, int column)
{
    // The engine keeps the names as UTF-8: an ASCII name widens as it stands.
    if (const char *bytes = sqlite3_column_name(statement, column)) {
        const size_t size = std::strlen(bytes);
        if (std::all_of(bytes, bytes + size, [](char c) { return uchar(c) < 0x80; }))
            return QString::fromLatin1(bytes, qsizetype(size));
    }
    const void *name = sqlite3_column_name16(statement, column);
    return name ? QString::fromUtf16(static_cast<const char16_t *>(name)) : QString();
}

sqlite3_stmt *Prepare(sqlite3 *handle, const QString &sql, unsigned flags)
{
    sqlite3_stmt *statement = nullptr;
    // The length is given in bytes, two for each UTF-16 unit. A text that is blank or holds only a
    // comment prepares without error but yields no statement, which counts as a failure too.
    if (sqlite3_prepare16_v3(handle, sql.utf16(), static_cast<int>(sql.size() * 2), flags, &statement, nullptr)
            != SQLITE_OK
        || !statement) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return statement;
}

} // namespace

sqlite3_stmt *SqliteStatementCache::Take(const QString &sql, bool &own)
{
    own = false;
    sqlite3_stmt *kept = nullptr;
    for (const RecentStatement &recent : m_recent) {
        // The same buffer and length mean the same text, so a caller that passes one shared
        // QString again skips hashing and comparing it. An equal text in another buffer is found
        // by the lookup below.
        if (recent.Statement && recent.Sql.constData() == sql.constData() && recent.Sql.size() == sql.size()) {
            kept = recent.Statement;
            break;
        }
    }
    if (!kept) {
        const auto it = m_statements.constFind(sql);
        if (it != m_statements.constEnd()) {
            kept = *it;
            // The recent entries form a ring: the new one overwrites the slot whose turn it is.
            m_recent[m_nextRecent++ % m_recent.size()] = {sql, kept};
        }
    }
    if (kept) {
        if (!m_inUse.contains(kept)) {
            m_inUse.insert(kept);
            return kept;
        }
        // The same text is already being stepped, for example by an outer loop. Sharing the
        // statement would reset that run, so the caller gets one of its own, which it must
        // finalize and not give back.
        own = true;
        return Prepare(m_handle, sql, 0);
    }
    sqlite3_stmt *statement = Prepare(m_handle, sql, SQLITE_PREPARE_PERSISTENT);
    if (!statement)
        return nullptr;
    // The hot paths use a few dozen statements; a caller building texts
    // without end must not grow the cache without end. Statements in use stay.
    if (m_statements.size() >= 256) {
        // The recent entries hold bare pointers to statements that may be finalized below.
        // Clearing them all loses nothing, as statements in use are still found by text.
        ForgetRecent();
        for (auto old = m_statements.begin(); old != m_statements.end();) {
            if (m_inUse.contains(*old)) {
                ++old;
            } else {
                // The engine may reuse the address for a later statement, which would then inherit
                // these column names.
                m_columns.remove(*old);
                sqlite3_finalize(*old);
                old = m_statements.erase(old);
            }
        }
    }
    m_statements.insert(sql, statement);
    m_inUse.insert(statement);
    m_recent[m_nextRecent++ % m_recent.size()] = {sql, statement};
    return statement;
}

void SqliteStatementCache::ForgetRecent()
{
    m_recent.fill(RecentStatement());
}

void SqliteStatementCache::Give(sqlite3_stmt *statement)
{
    // The statement is not reset here; Release does that first, so the next taker does not start
    // in the middle of a run.
    m_inUse.remove(statement);
}

void SqliteStatementCache::Drop(const QString &sql)
{
    if (sqlite3_stmt *statement = m_statements.take(sql)) {
        // Every reference to the statement goes before it is finalized, so a later Take of this
        // text prepares it anew.
        for (RecentStatement &recent : m_recent)
            if (recent.Statement == statement)
                recent = RecentStatement();
        m_inUse.remove(statement);
        m_columns.remove(statement);
        sqlite3_finalize(statement);
    }
}

const QStringList &SqliteStatementCache::ColumnNames(sqlite3_stmt *statement)
{
    // The result refers to this map entry, so it should be copied before a further call changes
    // the map.
    StatementColumns &columns = m_columns[statement];
    const int prepared = sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_REPREPARE, 0);
    const int count = sqlite3_column_count(statement);
    // The engine prepares a statement again when the schema has changed, and a SELECT * may then
    // have other columns; its counter shows that. The count check also fills a new entry, whose
    // list is still empty.
    if (columns.Prepared != prepared || columns.Names.size() != count) {
        columns.Names.clear();
        for (int c = 0; c < count; ++c)
            columns.Names << ColumnNameOf(statement, c);
        columns.Prepared = prepared;
    }
    return columns.Names;
}

sqlite3 *SqliteHandleOf(DbConnection &db)
{
    if (!db.IsSqlite())
        return nullptr;
    const QSqlDatabase database = db.Database();
    if (!database.isOpen() || !database.driver())
        return nullptr;
    const QVariant handle = database.driver()->handle();
    // The cast below is valid only if the variant really holds a sqlite3 pointer, so the type name
    // is checked first. The handle stays the driver's and ends with the connection.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

namespace {

// Binds as the Qt driver does: whole numbers and yes/no as integers, floating
// values as reals, bytes as a blob, null and invalid values as NULL, anything
// else as its text.
bool Bind(sqlite3_stmt *statement, int index, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return sqlite3_bind_null(statement, index) == SQLITE_OK;
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(statement, index, value.toLongLong()) == SQLITE_OK;
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(statement, index, static_cast<sqlite3_int64>(value.toULongLong())) == SQLITE_OK;
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(statement, index, value.toDouble()) == SQLITE_OK;
    case QMetaType::QByteArray: {
        // The value list outlives the run, so its bytes need no copy.
        const QByteArray &bytes = *static_cast<const QByteArray *>(value.constData());
        return sqlite3_bind_blob(statement, index, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_STATIC)
            == SQLITE_OK;
    }
    case QMetaType::QString: {
        const QString &text = *static_cast<const QString *>(value.constData());
        return sqlite3_bind_text16(statement, index, text.utf16(), static_cast<int>(text.size() * 2), SQLITE_STATIC)
            == SQLITE_OK;
    }
    default: {
        // This text is a local that ends with the block, so the engine is told to take a copy,
        // unlike in the two cases above.
        const QString text = value.toString();
        return sqlite3_bind_text16(statement, index, text.utf16(), static_cast<int>(text.size() * 2),
                                   SQLITE_TRANSIENT)
            == SQLITE_OK;
    }
    }
}

} // namespace

std::unique_ptr<KeptStatement> KeptStatement::Of(DbConnection &db, const QString &sql, const QVariantList &values)
{
    // A null result means that nothing was run, and no error is set on the connection here. The
    // caller must keep the values alive until the statement is released, because texts and bytes
    // are bound without a copy.
    SqliteStatementCache *cache = db.KeptStatements();
    // A lost transaction runs nothing more: DbConnection refuses the statement.
    if (!cache || TransactionLost(db))
        return nullptr;
    bool own = false;
    sqlite3_stmt *statement = cache->Take(sql, own);
    if (!statement)
        return nullptr;
    // The object takes over the statement before the checks, so that each early return below
    // releases it through the destructor.
    std::unique_ptr<KeptStatement> kept(new KeptStatement(db, *cache, sql, statement, own));
    // A parameter without a value would silently run as NULL, so the counts have to agree. List
    // position 0 goes to parameter 1, as the engine counts from 1.
    if (sqlite3_bind_parameter_count(statement) != values.size())
        return nullptr;
    for (int i = 0; i < values.size(); ++i) {
        if (!Bind(statement, i + 1, values.at(i)))
            return nullptr;
    }
    return kept;
}

KeptStatement::KeptStatement(DbConnection &db, SqliteStatementCache &cache, const QString &sql,
                             sqlite3_stmt *statement, bool own)
    : m_db(db), m_cache(cache), m_sql(sql), m_statement(statement), m_own(own)
{
}

void KeptStatement::Release()
{
    // The pointer is cleared at the end, so a second call, such as the destructor's after Fail,
    // does nothing.
    if (!m_statement)
        return;
    if (m_own) {
        sqlite3_finalize(m_statement);
    } else {
        // The reset ends the run and the read lock it may hold. Clearing the bindings drops
        // pointers to the caller's values, which may be gone when the statement is next used. Only
        // then may another user take it.
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
        m_cache.Give(m_statement);
    }
    m_statement = nullptr;
}

KeptStatement::~KeptStatement()
{
    Release();
}

int SqliteStepWhileLocked(DbConnection &db, sqlite3_stmt *statement, int result, bool *stopped)
{
    DbLockWait wait(db);
    while (DbLockWait::IsLocked(result)) {
        // The reset comes before the wait, so the statement holds no lock of its own meanwhile and
        // can be stepped from the start. If the wait gives up, the locked result is returned as it
        // was.
        sqlite3_reset(statement);
        if (!wait.Again())
            break;
        result = sqlite3_step(statement);
    }
    if (stopped)
        *stopped = wait.Stopped();
    return result;
}

bool KeptStatement::Next()
{
    // False means either the end or a failure, and m_failed tells them apart. Callers should stop
    // at the first false: after the end, another step would start the statement again, and an
    // INSERT would insert twice.
    if (!m_statement || m_failed)
        return false;
    int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW) {
        m_rowRead = true;
        return true;
    }
    // A run that has handed out rows cannot start again unseen.
    if (!m_rowRead && rc != SQLITE_DONE && DbLockWait::IsLocked(rc)) {
        rc = SqliteStepWhileLocked(m_db, m_statement, rc, &m_stopped);
        if (rc == SQLITE_ROW) {
            m_rowRead = true;
            return true;
        }
    }
    if (rc != SQLITE_DONE) {
        m_failed = true;
        // A lock or a stopped wait is kept apart from an engine failure and is not reported to
        // NoteEngineFailure.
        m_locked = m_stopped || DbLockWait::IsLocked(rc);
        if (!m_locked)
            NoteEngineFailure(m_db, rc);
    }
    return false;
}

bool KeptStatement::Run()
{
    // Rows are stepped over unread, so this suits statements run for their effect.
    while (Next()) {
    }
    return !m_failed;
}

bool KeptStatement::Restart(qint64 value)
{
    if (!m_statement || m_failed)
        return false;
    // A running statement refuses new bindings, so the reset comes first. Only parameter 1 changes
    // and the others keep their values. With m_rowRead cleared, the first step may again wait for
    // a lock.
    sqlite3_reset(m_statement);
    m_rowRead = false;
    return sqlite3_bind_int64(m_statement, 1, value) == SQLITE_OK;
}

void KeptStatement::Fail()
{
    m_failed = true;
    // A wait the user stopped has set its own error; the statement is sound.
    if (m_stopped) {
        Release();
        return;
    }
    // Code and message are copied before Release, whose engine calls can overwrite the
    // connection's last error.
    const int code = sqlite3_extended_errcode(m_cache.Handle());
    const QString text = QString::fromUtf8(sqlite3_errmsg(m_cache.Handle()));
    const bool own = m_own;
    // Release comes before Drop: Drop finalizes the kept statement, and Release would otherwise
    // reset a dead pointer. A dropped text is prepared afresh at its next use.
    Release();
    if (!own)
        m_cache.Drop(m_sql);
    // A transaction this failure lost keeps the first failure's error.
    if (TransactionLost(m_db))
        return;
    m_db.SetError(MapDbErrorNumber(text, QString::number(code), false), text);
    NoteEngineFailure(m_db, code);
}

int KeptStatement::ColumnCount() const
{
    return sqlite3_column_count(m_statement);
}

namespace {

KeptStatement::ValueType ValueTypeOf(int engineType)
{
    // Whole numbers and reals are both NumberValue; a caller that needs the difference can use
    // Value.
    switch (engineType) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return KeptStatement::NumberValue;
    case SQLITE_TEXT:
        return KeptStatement::TextValue;
    case SQLITE_BLOB:
        return KeptStatement::BlobValue;
    default:
        return KeptStatement::NullValue;
    }
}

} // namespace

KeptStatement::ValueType KeptStatement::Type(int column) const
{
    return ValueTypeOf(sqlite3_column_type(m_statement, column));
}

KeptStatement::ValueType KeptStatement::TypeAndNumber(int column, double &number) const
{
    // The column's value is read through the engine's value object: the
    // connection's lock is taken once for the type and the number.
    sqlite3_value *value = sqlite3_column_value(m_statement, column);
    const ValueType type = ValueTypeOf(sqlite3_value_type(value));
    // The number is set only for a numeric value. A text "12" gives TextValue and leaves the
    // caller's variable as it was.
    if (type == NumberValue)
        number = sqlite3_value_double(value);
    return type;
}

bool KeptStatement::IsNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

double KeptStatement::Double(int column) const
{
    // The engine converts what is not a real: NULL reads as 0, so IsNull has to be asked where the
    // two differ.
    return sqlite3_column_double(m_statement, column);
}

qint64 KeptStatement::Integer(int column) const
{
    // A real loses its fraction, so 2.7 reads as 2, and NULL reads as 0.
    return sqlite3_column_int64(m_statement, column);
}

QString KeptStatement::Text(int column) const
{
    // Names and labels are mostly ASCII: their UTF-8 bytes widen one to one,
    // without the engine's conversion to UTF-16 and its allocation.
    // Read through the value object, as TypeAndNumber does.
    sqlite3_value *value = sqlite3_column_value(m_statement, column);
    if (sqlite3_value_type(value) == SQLITE_TEXT) {
        const auto *bytes = reinterpret_cast<const char *>(sqlite3_value_text(value));
        // The size is asked after the text, so it counts the UTF-8 bytes just fetched.
        const int size = sqlite3_value_bytes(value);
        if (bytes && size > 0 && std::all_of(bytes, bytes + size, [](char c) { return uchar(c) < 0x80; }))
            return QString::fromLatin1(bytes, size);
    }
    // Texts with other characters, empty texts and numbers come this way, and the engine converts
    // them. NULL gives a null QString. The size is in bytes, so 4 bytes make 2 characters.
    const void *text = sqlite3_column_text16(m_statement, column);
    if (!text)
        return QString();
    return QString(static_cast<const QChar *>(text), sqlite3_column_bytes16(m_statement, column) / 2);
}

const char *KeptStatement::BlobData(int column) const
{
    // The pointer belongs to the engine and holds only until the next step, reset or conversion of
    // this column. It is null for NULL and for an empty blob.
    return static_cast<const char *>(sqlite3_column_blob(m_statement, column));
}

int KeptStatement::BlobSize(int column) const
{
    return sqlite3_column_bytes(m_statement, column);
}

QVariant KeptStatement::Value(int column) const
{
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(m_statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_statement, column));
    case SQLITE_BLOB: {
        const char *data = BlobData(column);
        // An empty blob has no data pointer; the "" keeps it an empty array rather than a null
        // one. The bytes are copied, so the result outlives the row.
        return QVariant(QByteArray(data ? data : "", BlobSize(column)));
    }
    case SQLITE_TEXT:
        return QVariant(Text(column));
    default:
        return QVariant();
    }
}

QString KeptStatement::ColumnName(int column) const
{
    return ColumnNameOf(m_statement, column);
}

QStringList KeptStatement::ColumnNames() const
{
    // A private statement must not enter the cache's name map, as Release finalizes it without
    // removing an entry there.
    if (!m_own)
        return m_cache.ColumnNames(m_statement);
    QStringList names;
    for (int c = 0; c < ColumnCount(); ++c)
        names << ColumnName(c);
    return names;
}

qint64 KeptStatement::Changes() const
{
    // The count belongs to the connection, not to this statement, so it has to be read before
    // another INSERT, UPDATE or DELETE runs there. The same care applies to LastInsertKey.
    return sqlite3_changes64(m_cache.Handle());
}

qint64 KeptStatement::LastInsertKey() const
{
    return sqlite3_last_insert_rowid(m_cache.Handle());
}

std::optional<SqliteFileState> SqliteFileStateOf(DbConnection &db)
{
    SqliteStatementCache *cache = db.KeptStatements();
    // Only inside a read transaction does the version describe the data that the following reads
    // see. Without one, another connection could commit in between; a write transaction may hold
    // changes not yet committed.
    if (!cache || sqlite3_txn_state(cache->Handle(), "main") != SQLITE_TXN_READ)
        return std::nullopt;
    unsigned int version = 0;
    if (sqlite3_file_control(cache->Handle(), "main", SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK)
        return std::nullopt;
    // Versions of different connections cannot be compared, so the serial goes with the number.
    return SqliteFileState{cache->Serial(), version};
}
