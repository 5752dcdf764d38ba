/*
 * Opens one SQLite or ODBC connection through Qt SQL, runs statements on it and turns the engines'
 * failures into one set of error numbers. Insert and Update build their SQL for Execute, rows come
 * back through Select, and both reach the driver in ExecWaiting, which repeats a statement while
 * the SQLite file is locked by someone else. Driver errors go through TakeError, which on SQLite
 * also lets NoteEngineFailure decide whether the open transaction is lost. A table shared by the
 * connections records that loss, and Execute, Select and Commit consult it before doing anything.
 */
#include "database/connection.h"

#include "common/messages.h"
#include "database/odbcdiagnostics.h"
#include "database/sqlitestatements.h"
#include "database/transactionstate.h"

#include <QAtomicInt>
#include <QAtomicPointer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QThread>
#include <QUrl>

#include <sqlite3.h>

namespace {
QAtomicInt g_connectionCounter;
QAtomicInt g_defaultBusyTimeoutMs(5000);
// Not owned here: whoever installs the waiter keeps it alive and sets null before destroying it.
// SetLockWaiter stores with release order and LockWaiter loads with acquire order, so a thread
// that sees the pointer also sees the finished object.
QAtomicPointer<DbLockWaiter> g_lockWaiter;
// A page cache of up to 64 MB (SQLite's default is 2 MB) keeps the header
// pages of a plant's newest measurements between the roll-up, the tree and
// the trend reads; it grows only as pages are read.
constexpr const char *kConnectionCacheSize = "PRAGMA cache_size=-65536";
// SQLite's own size, for a transaction writing many new pages.
constexpr const char *kBulkWriteCacheSize = "PRAGMA cache_size=-2000";

QString QuoteIdentifier(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}
} // namespace

// Names compare without regard to case. When a join returns the same name twice, the first column
// wins; -1 means no such column.
int DbRows::ColumnIndex(const QString &name) const
{
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

// A missing column or a row out of range gives an invalid QVariant. isNull() is true for that as
// well as for a stored NULL, so a caller that must tell them apart needs isValid() or ColumnIndex.
QVariant DbRows::Value(qsizetype row, const QString &column) const
{
    const int c = ColumnIndex(column);
    if (c < 0 || row < 0 || row >= rows.size())
        return {};
    return rows.at(row).value(c);
}

// Works on the lower-cased message text, so the order of the tests decides when several would
// match. The native code counts only for ODBC logins. Text that matches nothing becomes
// Unspecified, which several callers then replace by a number fitting what they were doing.
qint32 MapDbErrorNumber(const QString &engineText, const QString &nativeCode, bool odbc)
{
    const QString t = engineText.toLower();
    // Named CHECK constraints of our schemas tell which rule failed.
    if (t.contains(QLatin1String("check constraint failed"))) {
        // The constraint's name is part of the engine's message, so its ending selects the number:
        // "CHECK constraint failed: Name_size" gives FieldTooSmall. A schema constraint without
        // either ending is reported as ValidationRule, so renaming one changes the error that
        // callers see.
        if (t.contains(QLatin1String("_notempty")))
            return DbErrorNumber::ZeroLengthText;
        if (t.contains(QLatin1String("_size")))
            return DbErrorNumber::FieldTooSmall;
        return DbErrorNumber::ValidationRule;
    }
    if (t.contains(QLatin1String("unique constraint failed")) || t.contains(QLatin1String("is not unique"))
        || t.contains(QLatin1String("primary key constraint failed")) || t.contains(QLatin1String("duplicate key")))
        return DbErrorNumber::DuplicateKey;
    if (t.contains(QLatin1String("foreign key constraint failed")))
        return DbErrorNumber::RelatedRecordRequired;
    if (t.contains(QLatin1String("not null constraint failed")))
        return DbErrorNumber::RequiredValue;
    if (t.contains(QLatin1String("no such table")))
        return DbErrorNumber::ObjectNotFound;
    if (t.contains(QLatin1String("no such column")))
        return DbErrorNumber::ItemNotFound;
    if (t.contains(QLatin1String("already exists")) || t.contains(QLatin1String("duplicate column name")))
        return DbErrorNumber::TableExists;
    if (t.contains(QLatin1String("readonly database")) || t.contains(QLatin1String("read-only")))
        return DbErrorNumber::ReadOnlyDatabase;
    if (t.contains(QLatin1String("database is locked")) || t.contains(QLatin1String("database table is locked")))
        return DbErrorNumber::FileInUse;
    if (t.contains(QLatin1String("file is not a database")) || t.contains(QLatin1String("malformed"))
        || t.contains(QLatin1String("file is encrypted")))
        return DbErrorNumber::NotADatabase;
    if (t.contains(QLatin1String("unable to open database")))
        return DbErrorNumber::FileNotFound;
    if (t.contains(QLatin1String("syntax error")))
        return DbErrorNumber::SyntaxError;
    if (odbc && (nativeCode == QLatin1String("28000") || t.contains(QLatin1String("28000"))
                 || t.contains(QLatin1String("login failed"))))
        return DbErrorNumber::LoginRefused;
    return DbErrorNumber::Unspecified;
}

// Sorts an ODBC SQLSTATE by its class. "08001" means no connection and gives Unspecified. "IM002",
// no data source found, gives Unspecified while opening but CommandRefused for a statement.
// "42S02" on a statement gives CommandRefused, and "28000" gives LoginRefused in both cases. While
// opening, any state not caught by the first test counts as a refused login.
qint32 ProviderCodeOfState(const QString &sqlState, bool statement)
{
    // The server cannot be reached, or did not answer in time.
    if (sqlState.isEmpty() || sqlState.startsWith(QLatin1String("08")) || sqlState.startsWith(QLatin1String("HYT"))
        || (!statement && sqlState.startsWith(QLatin1String("IM"))))
        return DbErrorNumber::Unspecified;
    if (sqlState == QLatin1String("28000") || !statement)
        return DbErrorNumber::LoginRefused;
    return DbErrorNumber::CommandRefused;
}

// Qt keeps its connections in a registry by name, so each object needs a name of its own:
// orv_db_1, orv_db_2 and so on. The atomic counter keeps them distinct even when objects are made
// on several threads.
DbConnection::DbConnection()
    : m_name(QStringLiteral("orv_db_%1").arg(g_connectionCounter.fetchAndAddRelaxed(1) + 1))
{
}

namespace {

// The transactions begun by BeginTransaction on SQLite connections that are
// open now, and whether a failed write has lost them (database/transactionstate.h).
// Everything runs on the user-interface thread.
struct HeldTransaction
{
    bool Lost = false;
    DbError Error; // the failure that lost it
};

// Keyed by the object's address, so an entry must go before the object does; otherwise a later
// connection at the same address would inherit a lost transaction. Close, which the destructor
// calls, removes it.
QHash<const DbConnection *, HeldTransaction> &HeldTransactions()
{
    // Never destroyed: connections that live as long as the program close
    // after the statics of this file are gone.
    static auto *held = new QHash<const DbConnection *, HeldTransaction>;
    return *held;
}

// The failures after which the file takes nothing more of the transaction.
bool IsStorageFailure(int engineCode)
{
    // The low byte is the primary result code, the higher bits the extended detail.
    // SQLITE_IOERR_WRITE is 778, and 778 & 0xff is 10, which is SQLITE_IOERR, so the detailed
    // forms are caught too.
    switch (engineCode & 0xff) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_NOMEM:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return true;
    default:
        return false;
    }
}

// True (with the loss's error set on `db`) when the transaction of `db` is
// lost: the statement must not run.
bool RefusedAsLost(DbConnection &db)
{
    const auto it = HeldTransactions().constFind(&db);
    if (it == HeldTransactions().constEnd() || !it->Lost)
        return false;
    // The callers clear the error first, so the failure that lost the transaction is set again
    // here. Each refused statement thus reports the original cause, not a follow-up.
    db.SetError(it->Error.number, it->Error.description);
    return true;
}

} // namespace

bool TransactionLost(const DbConnection &db)
{
    const auto it = HeldTransactions().constFind(&db);
    return it != HeldTransactions().constEnd() && it->Lost;
}

// Called after a failure to decide whether the transaction survived it. A broken constraint leaves
// the transaction open and usable, so nothing is recorded. It is lost when the engine has already
// ended it, or when the storage failed. Without this, later statements would run in autocommit
// mode and be stored one by one, leaving half of a change in the file.
void NoteEngineFailure(DbConnection &db, int engineCode)
{
    const auto it = HeldTransactions().find(&db);
    // No entry means that no transaction was begun through BeginTransaction. One already lost
    // keeps its first error, since later failures are only consequences.
    if (it == HeldTransactions().end() || it->Lost)
        return;
    sqlite3 *handle = SqliteHandleOf(db);
    // Autocommit is on exactly when no transaction is open, so a nonzero answer here says that the
    // engine rolled back by itself. A connection without a handle is treated the same way.
    const bool ended = handle == nullptr || sqlite3_get_autocommit(handle) != 0;
    if (!ended && !IsStorageFailure(engineCode))
        return;
    // Lost and Error are set before the rollback below, so the cause is kept whatever the rollback
    // returns. When TakeError is the caller, LastError already holds the failure.
    it->Lost = true;
    it->Error = db.LastError();
    if (!it->Error.IsSet()) {
        // An engine call of the connection layer's own: the engine's message.
        const QString text = handle ? QString::fromUtf8(sqlite3_errstr(engineCode))
                                    : GetMessageText(QStringLiteral("The database broke off storing the changes."), 14060);
        it->Error = DbError{MapDbErrorNumber(text, QString::number(engineCode), false), text, QStringLiteral("SQLite")};
        db.SetError(it->Error.number, it->Error.description);
    }
    // What the transaction wrote goes now: the file is as it was before it.
    if (!ended)
        sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
}

DbConnection::~DbConnection()
{
    Close();
}

void DbConnection::SetDefaultBusyTimeout(int milliseconds)
{
    g_defaultBusyTimeoutMs.storeRelaxed(milliseconds);
}

int DbConnection::DefaultBusyTimeout()
{
    return g_defaultBusyTimeoutMs.loadRelaxed();
}

void DbConnection::SetLockWaiter(DbLockWaiter *waiter)
{
    g_lockWaiter.storeRelease(waiter);
}

DbLockWaiter *DbConnection::LockWaiter()
{
    return g_lockWaiter.loadAcquire();
}

// Called by SQLite with the number of earlier calls for the same lock; 0 gives up and the
// statement fails as busy, 1 tries again. `slept` is the sum of the sleeps so far: 0, 1, 3, 8, 18,
// 28. With a limit of 25 ms, call 4 sleeps min(10, 25 - 18) = 7 ms, and call 5 finds 25 - 28 below
// zero and stops.
int DbConnection::SqliteBusyHandler(void *connection, int count)
{
    // The engine's own wait, kept short so that the connection's tries can
    // run between: sleeps of 1, 2, 5 and then 10 ms up to LockTryMilliseconds.
    auto *db = static_cast<DbConnection *>(connection);
    // Tells DbLockWait::Again that the engine did wait for this lock, as opposed to returning busy
    // at once.
    db->m_lockHandled = true;
    const int limit = qMin(db->m_busyTimeoutMs, LockTryMilliseconds);
    static constexpr int delays[] = {1, 2, 5, 10};
    const int slept = count < 4 ? (count > 0 ? 1 : 0) + (count > 1 ? 2 : 0) + (count > 2 ? 5 : 0) : 18 + (count - 4) * 10;
    const int delay = qMin(delays[qMin(count, 3)], limit - slept);
    if (delay <= 0)
        return 0;
    sqlite3_sleep(delay);
    return 1;
}

DbLockWait::~DbLockWait()
{
    // LockWaitEnds goes out only if LockWaitBegins did, so the waiter sees matched calls whichever
    // way the wait ended.
    if (m_told) {
        if (DbLockWaiter *waiter = DbConnection::LockWaiter())
            waiter->LockWaitEnds();
    }
}

bool DbLockWait::IsLocked(int engineCode)
{
    // Takes the extended forms too: SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5, SQLITE_BUSY.
    // SQLITE_LOCKED, a conflict inside the same connection or a shared cache, does not count, as
    // waiting here would not resolve it.
    return (engineCode & 0xff) == SQLITE_BUSY;
}

bool DbLockWait::IsLocked(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    if (ok)
        return IsLocked(code);
    return error.databaseText().contains(QLatin1String("database is locked"), Qt::CaseInsensitive);
}

// Decides after a busy failure whether the caller should try the statement again. The wait is made
// of many short engine waits, and between them the waiter can handle events and let the user stop.
// Once stopped, it keeps answering false.
bool DbLockWait::Again()
{
    if (m_stopped)
        return false;
    // The engine returns at once, without its busy handler, where waiting
    // could only end in both connections waiting for each other.
    const bool handled = m_db.m_lockHandled;
    // Reset before each new try, so that the next answer rests on that try alone.
    m_db.m_lockHandled = false;
    if (!handled || !m_db.IsSqlite())
        return false;
    const qint64 now = QDeadlineTimer::current().deadline();
    // The first engine wait is already over when this runs, so the start is moved back by its
    // length. The timeout then covers the whole wait, not just the part after the first failure.
    if (m_started < 0)
        m_started = now - qMin(m_db.m_busyTimeoutMs, DbConnection::LockTryMilliseconds);
    if (now - m_started >= m_db.m_busyTimeoutMs)
        return false;
    DbLockWaiter *waiter = DbConnection::LockWaiter();
    // The waiter handles the user interface's events: only on its thread.
    const QCoreApplication *application = QCoreApplication::instance();
    // Without a waiter, or on another thread, the tries go on silently until the timeout. This
    // does not spin, because each try sleeps in the engine's busy handler.
    if (!waiter || !application || QThread::currentThread() != application->thread())
        return true;
    if (!m_told) {
        m_told = true;
        waiter->LockWaitBegins(m_db.FilePath());
    }
    if (waiter->KeepWaiting())
        return true;
    m_stopped = true;
    // Sets the error itself, so a caller that finds Stopped() true must return without TakeError,
    // which would replace this text with the engine's lock message.
    m_db.SetError(DbErrorNumber::FileInUse,
                  GetMessageText(QStringLiteral("Waiting for the database %1, which another program is using, was "
                                                "stopped. Nothing was written."),
                                 14061)
                      .arg(QDir::toNativeSeparators(m_db.FilePath())));
    return false;
}

// The second argument keeps Qt from opening the connection as a side effect. A closed connection
// gives an invalid QSqlDatabase, on which isOpen() is false. The copy returned counts as a use of
// the connection, so it must be gone before Close removes the name.
QSqlDatabase DbConnection::Database() const
{
    if (!m_registered || !QSqlDatabase::contains(m_name))
        return {};
    return QSqlDatabase::database(m_name, false);
}

bool DbConnection::IsPlainIdentifier(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

// For errors found by this layer, not reported by a driver. The provider list is replaced by a
// single entry with the same text, so no records of an earlier failure remain beside the new one.
void DbConnection::SetError(qint32 number, const QString &description)
{
    m_error.number = number;
    m_error.description = description;
    m_error.source = m_sqlite || m_connectionString.isEmpty() ? QStringLiteral("SQLite") : QStringLiteral("ODBC");
    m_error.providerCode = number == DbErrorNumber::None ? DbErrorNumber::None : DbErrorNumber::Unspecified;
    m_providerErrors = {ProviderError{QString(), 0, description}};
}

// Fills both error views from a driver failure: the mapped number with its text, and the
// provider's records. Pass the query when a statement failed and leave it null when opening or a
// transaction call failed, because this decides how the state is read.
void DbConnection::TakeError(const QSqlError &error, const QSqlQuery *query)
{
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    if (text.isEmpty())
        text = error.driverText();
    m_error.number = MapDbErrorNumber(text + QLatin1Char(' ') + error.driverText(), error.nativeErrorCode(), !m_sqlite);
    m_error.description = text;
    m_error.source = m_sqlite ? QStringLiteral("SQLite") : QStringLiteral("ODBC");
    // A failed statement is one the server refused; a failed open, one that
    // found no server unless the records say otherwise.
    m_providerErrors.clear();
    // ODBC keeps diagnostic records on the statement handle until its next call, so they must be
    // fetched while the query still exists and before it is used again.
    if (!m_sqlite && query && query->result())
        m_providerErrors = OdbcStatementDiagnostics(query->result()->handle());
    if (m_providerErrors.isEmpty()) {
        m_providerErrors << ProviderError{QString(), error.nativeErrorCode().toInt(), text};
        m_error.providerCode = query ? DbErrorNumber::CommandRefused : DbErrorNumber::Unspecified;
    } else {
        m_error.providerCode = ProviderCodeOfState(m_providerErrors.first().sqlState, query != nullptr);
    }
    // A login refusal may be recognisable only by its SQLSTATE, for instance when the message is
    // in another language. The more exact provider code then corrects the general number.
    if (m_error.number == DbErrorNumber::Unspecified && m_error.providerCode == DbErrorNumber::LoginRefused)
        m_error.number = DbErrorNumber::LoginRefused;
    // Must stay last: NoteEngineFailure copies m_error as the reason for the loss.
    if (m_sqlite)
        NoteEngineFailure(*this, error.nativeErrorCode().toInt());
}

// Checks the path, opens the file through the driver, then lets ApplySqliteSettings read it. The
// last step matters because SQLite opens a file without reading its content, so a damaged or
// foreign one shows only at the first read. On failure the connection is closed, but the error and
// the path remain.
bool DbConnection::OpenSqlite(const QString &filePath, DbOpenMode mode)
{
    Close();
    ClearError();
    m_sqlite = true;
    m_filePath = filePath;
    const QFileInfo info(filePath);
    if (mode == DbOpenMode::CreateNew) {
        if (info.exists()) {
            SetError(DbErrorNumber::TableExists, GetMessageText(QStringLiteral("The file %1 already exists."), 14062).arg(filePath));
            return false;
        }
        if (!info.absoluteDir().exists()) {
            SetError(DbErrorNumber::FileNotFound, GetMessageText(QStringLiteral("The folder of %1 does not exist."), 14063).arg(filePath));
            return false;
        }
    } else if (!info.isFile()) {
        SetError(DbErrorNumber::FileNotFound, GetMessageText(QStringLiteral("The database file %1 was not found."), 14064).arg(filePath));
        return false;
    }

    // Every handle on the connection is gone before Close() removes it, or Qt
    // warns that the connection is still in use.
    bool opened = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        m_registered = true;
        QStringList options{QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(qMin(m_busyTimeoutMs, LockTryMilliseconds))};
        if (mode == DbOpenMode::CreateNew) {
            db.setDatabaseName(filePath);
        } else {
            // mode=rw never creates a missing file; a write-protected file opens for reading.
            options << QStringLiteral("QSQLITE_OPEN_URI");
            // Full encoding keeps characters of the file name from being read as parts of the URI.
            // "a#b.db" becomes "a%23b.db", followed by "?mode=rw"; left bare, the # would cut off
            // both the rest of the name and the mode.
            QString uri = QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded);
            uri += mode == DbOpenMode::ReadOnly ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=rw");
            db.setDatabaseName(uri);
        }
        db.setConnectOptions(options.join(QLatin1Char(';')));
        opened = db.open();
        if (!opened)
            TakeError(db.lastError());
    }
    if (!opened) {
        if (m_error.number == DbErrorNumber::Unspecified)
            m_error.number = DbErrorNumber::FileNotFound;
        Close();
        m_filePath = filePath;
        return false;
    }
    if (!ApplySqliteSettings()) {
        // Only the description is rewritten, to name the file; the number stays as it was for
        // callers that test it.
        DbError error = m_error;
        if (error.number == DbErrorNumber::NotADatabase)
            error.description = GetMessageText(QStringLiteral("The file %1 is damaged or is not a database (%2)."), 14065).arg(filePath, error.description);
        else if (error.number == DbErrorNumber::FileInUse)
            error.description =
                GetMessageText(QStringLiteral("The database file %1 is in use by another program (%2)."), 14066).arg(filePath, error.description);
        Close();
        m_error = error;
        m_filePath = filePath;
        return false;
    }
    return true;
}

// Runs right after the open. A SQLite connection has one busy handler, so setting it here replaces
// the one that the driver made from QSQLITE_BUSY_TIMEOUT. The handler gets `this`, so the object
// must stay at its address while the connection is open.
bool DbConnection::ApplySqliteSettings()
{
    // The engine waits for a lock only briefly; the connection's tries do the rest.
    if (sqlite3 *handle = SqliteHandleOf(*this))
        sqlite3_busy_handler(handle, &DbConnection::SqliteBusyHandler, this);
    QSqlQuery q(Database());
    // Reading the catalogue tells a damaged or foreign file at once.
    const QString catalogue = QStringLiteral("SELECT count(*) FROM sqlite_master");
    DbLockWait wait(*this);
    bool read = q.exec(catalogue);
    while (!read && DbLockWait::IsLocked(q.lastError()) && wait.Again())
        read = q.exec(catalogue);
    // Again has already set the error for a wait the user stopped.
    if (wait.Stopped())
        return false;
    if (!read) {
        TakeError(q.lastError());
        if (m_error.number == DbErrorNumber::Unspecified)
            m_error.number = DbErrorNumber::NotADatabase;
        return false;
    }
    q.finish();
    // SQLite enforces foreign keys per connection and by default not at all. A connection that
    // cannot switch them on is refused, since writes through it could break relations. The cache
    // size below affects speed alone, so its result is ignored.
    if (!q.exec(QStringLiteral("PRAGMA foreign_keys=ON"))) {
        TakeError(q.lastError());
        return false;
    }
    q.exec(QString::fromLatin1(kConnectionCacheSize));
    return true;
}

// Lasts as long as the object lives, so `db` must outlive it. SQLite reads a negative cache size
// as KiB: -2000 is about 2 MB, -65536 is 64 MB. The destructor sets the connection's standard
// size, not one read beforehand, and does so only if the change here succeeded.
BulkWriteCache::BulkWriteCache(DbConnection &db) : m_db(db)
{
    if (sqlite3 *handle = db.IsSqlite() ? SqliteHandleOf(db) : nullptr)
        m_set = sqlite3_exec(handle, kBulkWriteCacheSize, nullptr, nullptr, nullptr) == SQLITE_OK;
}

BulkWriteCache::~BulkWriteCache()
{
    if (sqlite3 *handle = m_set && m_db.IsSqlite() ? SqliteHandleOf(m_db) : nullptr)
        sqlite3_exec(handle, kConnectionCacheSize, nullptr, nullptr, nullptr);
}

bool DbConnection::OpenOdbc(const QString &odbcConnectionString)
{
    Close();
    ClearError();
    m_sqlite = false;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_name);
    m_registered = true;
    if (!db.isValid()) {
        SetError(DbErrorNumber::Unspecified, GetMessageText(QStringLiteral("The ODBC database driver is not available."), 14067));
        // Drops the local handle first, because Close removes the connection by name and Qt warns
        // while a copy is still held.
        db = QSqlDatabase();
        Close();
        return false;
    }
    // QODBC puts "DSN=" in front of a string without DRIVER= or SERVER=.
    QString name = odbcConnectionString;
    const QString upper = name.toUpper();
    if (!upper.contains(QLatin1String("DRIVER=")) && !upper.contains(QLatin1String("SERVER="))
        && upper.startsWith(QLatin1String("DSN=")))
        name = name.mid(4);
    // "DSN=plant;UID=x" arrives here as "plant;UID=x", and the driver puts the prefix back;
    // otherwise it would send "DSN=DSN=plant".
    db.setDatabaseName(name);
    if (!db.open()) {
        TakeError(db.lastError());
        db = QSqlDatabase();
        Close();
        // The driver's handle is gone with the failed open: the records come
        // from a second attempt of the same connection.
        const QList<ProviderError> records = OdbcConnectDiagnostics(odbcConnectionString);
        // When the second attempt gives records, they are more exact than Qt's text and replace
        // what TakeError stored. If it gives none, for instance because it succeeded, the first
        // error stands.
        if (!records.isEmpty()) {
            m_providerErrors = records;
            m_error.providerCode = ProviderCodeOfState(records.first().sqlState, false);
            if (m_error.providerCode == DbErrorNumber::LoginRefused)
                m_error.number = DbErrorNumber::LoginRefused;
        }
        return false;
    }
    // The SQLite ODBC driver keeps relations off unless asked.
    const QString lower = odbcConnectionString.toLower();
    if (lower.contains(QLatin1String("sqlite"))) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
    }
    return true;
}

// The adapted texts were made for the old connection string, so a different one drops them all.
// Pointers and references handed out by AdaptedText and KeepAdaptedText end with them.
void DbConnection::SetConnectionString(const QString &text)
{
    if (text != m_connectionString)
        m_adapted = AdaptedTexts();
    m_connectionString = text;
}

// Looks first in a small ring of recent texts, then in the hash, and copies a hit into the ring.
// Null means that the text has not been adapted yet. The pointer leads into a ring slot and holds
// only until that slot is reused, so use it before looking up many others.
const QString *DbConnection::AdaptedText(const QString &sql) const
{
    // An unused ring slot holds empty strings, which an empty text could match by pointer and
    // length.
    if (sql.isEmpty())
        return nullptr;
    for (const AdaptedTexts::Recent &recent : m_adapted.Last) {
        // Comparing the buffer address avoids hashing the whole SQL. It is enough because the slot
        // holds a share of the string: the buffer cannot be freed and reused while the slot refers
        // to it, and a changed QString gets a buffer of its own.
        if (recent.Sql.constData() == sql.constData() && recent.Sql.size() == sql.size())
            return &recent.Adapted;
    }
    const auto it = m_adapted.ByText.constFind(sql);
    if (it == m_adapted.ByText.constEnd())
        return nullptr;
    AdaptedTexts::Recent &recent = m_adapted.Last[m_adapted.Next++ % m_adapted.Last.size()];
    recent = {sql, *it};
    return &recent.Adapted;
}

const QString &DbConnection::KeepAdaptedText(const QString &sql, const QString &adapted) const
{
    // The statements adapted are a fixed set (values are bound); a caller
    // building texts without end must not grow the set without end.
    if (m_adapted.ByText.size() >= 256)
        m_adapted.ByText.clear();
    m_adapted.ByText.insert(sql, adapted);
    AdaptedTexts::Recent &recent = m_adapted.Last[m_adapted.Next++ % m_adapted.Last.size()];
    recent = {sql, adapted};
    return recent.Adapted;
}

// Made on first use and kept until Close, which destroys it, so do not hold the pointer across a
// close or reopen. Null for ODBC and for a connection that is not open; callers need another way
// for those.
SqliteStatementCache *DbConnection::KeptStatements()
{
    if (m_kept)
        return m_kept.get();
    if (!m_sqlite || !m_registered)
        return nullptr;
    sqlite3 *handle = SqliteHandleOf(*this);
    if (!handle)
        return nullptr;
    m_kept = std::make_unique<SqliteStatementCache>(handle);
    return m_kept.get();
}

// May be called at any time and repeatedly. It leaves m_error alone, which the open functions rely
// on: they record a failure and then close. A SQLite transaction still open is rolled back by the
// engine.
void DbConnection::Close()
{
    // A statement left prepared would keep the file open after the driver closes it.
    m_kept.reset();
    m_inTransaction = false;
    HeldTransactions().remove(this);
    m_columnTypes.clear();
    if (!m_registered)
        return;
    m_registered = false;
    if (QSqlDatabase::contains(m_name)) {
        {
            // The inner block ends this handle's life before removeDatabase, which warns if a copy
            // still exists.
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
}

bool DbConnection::IsOpen() const
{
    return m_registered && Database().isOpen();
}

// Runs a statement that returns no rows. On false LastError tells why, and rowsAffected stays 0.
bool DbConnection::Execute(const QString &sql, const QVariantList &values, qint64 *rowsAffected)
{
    ClearError();
    if (rowsAffected)
        *rowsAffected = 0;
    if (RefusedAsLost(*this))
        return false;
    if (!IsOpen()) {
        SetError(DbErrorNumber::Unspecified, GetMessageText(QStringLiteral("The database connection is not open."), 14068));
        return false;
    }
    // Six characters are enough for the three words that change a table. The cached column types
    // are dropped before the statement runs, whether or not it succeeds, so ConvertForColumn
    // cannot work from an outdated declaration.
    const QString head = sql.trimmed().left(6).toUpper();
    if (head.startsWith(QLatin1String("ALTER")) || head.startsWith(QLatin1String("CREATE"))
        || head.startsWith(QLatin1String("DROP")))
        m_columnTypes.clear();
    QSqlQuery q(Database());
    if (!m_sqlite && values.isEmpty()) {
        // Sent as it stands: the driver would read ":name" in it as a placeholder.
        if (!ExecWaiting(q, false, sql))
            return false;
    } else {
        if (!q.prepare(sql)) {
            TakeError(q.lastError(), &q);
            return false;
        }
        for (const QVariant &v : values)
            q.addBindValue(v);
        if (!ExecWaiting(q, true))
            return false;
    }
    if (rowsAffected)
        *rowsAffected = q.numRowsAffected();
    // Drivers may give no key; m_lastInsertKey then keeps its former value, which is why Insert
    // sets it to 0 beforehand.
    const QVariant key = q.lastInsertId();
    if (key.isValid() && !key.isNull())
        m_lastInsertKey = key.toLongLong();
    return true;
}

// Reads the whole result into memory. No value means failure; a query that finds nothing gives a
// DbRows with its column names and no rows, so test the two separately.
std::optional<DbRows> DbConnection::Select(const QString &sql, const QVariantList &values)
{
    ClearError();
    if (RefusedAsLost(*this))
        return std::nullopt;
    if (!IsOpen()) {
        SetError(DbErrorNumber::Unspecified, GetMessageText(QStringLiteral("The database connection is not open."), 14068));
        return std::nullopt;
    }
    QSqlQuery q(Database());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        TakeError(q.lastError(), &q);
        return std::nullopt;
    }
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!ExecWaiting(q, true))
        return std::nullopt;
    DbRows result;
    const QSqlRecord record = q.record();
    const int n = record.count();
    for (int i = 0; i < n; ++i)
        result.columns << record.fieldName(i);
    while (q.next()) {
        QVector<QVariant> row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << q.value(i);
        result.rows << row;
    }
    // next() returns false both at the end and on an error. Without this test a read that broke
    // off would pass for a complete, shorter result.
    if (q.lastError().isValid()) {
        TakeError(q.lastError(), &q);
        return std::nullopt;
    }
    return result;
}

// Runs `q` and repeats it while the file is locked and Again allows. With `prepared` set, the
// bound values stay in the query between tries and `sql` is not used. The wait object is made at
// the first lock, so an ordinary statement pays nothing for it.
bool DbConnection::ExecWaiting(QSqlQuery &q, bool prepared, const QString &sql)
{
    m_lockHandled = false;
    std::optional<DbLockWait> wait;
    while (!(prepared ? q.exec() : q.exec(sql))) {
        if (m_sqlite && DbLockWait::IsLocked(q.lastError())) {
            if (!wait)
                wait.emplace(*this);
            if (wait->Again())
                continue;
            if (wait->Stopped())
                return false;
        }
        TakeError(q.lastError(), &q);
        return false;
    }
    // A statement that an event ran during the wait may have left its error.
    if (wait)
        ClearError();
    return true;
}

// No value means either that the query failed or that it found no row; LastError tells which. A
// NULL in the first row comes back as a value that is itself null.
std::optional<QVariant> DbConnection::SelectValue(const QString &sql, const QVariantList &values)
{
    auto rows = Select(sql, values);
    if (!rows || rows->rows.isEmpty() || rows->rows.first().isEmpty())
        return std::nullopt;
    return rows->rows.first().first();
}

// Asks SQLite for a table's columns once and keeps them by lower-case name, as table_info gives
// the name in field 1 and the declared type in field 2. An unknown table is kept as an empty set
// too, until DDL through Execute or Close clears it. ODBC connections get an empty string.
QString DbConnection::DeclaredType(const QString &table, const QString &column)
{
    if (!m_sqlite)
        return {};
    const QString tableKey = table.toLower();
    auto it = m_columnTypes.find(tableKey);
    if (it == m_columnTypes.end()) {
        QHash<QString, QString> types;
        QSqlQuery q(Database());
        if (q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(QuoteIdentifier(table)))) {
            while (q.next())
                types.insert(q.value(1).toString().toLower(), q.value(2).toString().toUpper());
        }
        it = m_columnTypes.insert(tableKey, types);
    }
    return it->value(column.toLower());
}

// Brings a value into the form its column stores, by the declared type. Over ODBC no type is
// known, so values pass unchanged, as do nulls.
QVariant DbConnection::ConvertForColumn(const QString &table, const QString &column, const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return value;
    const QString type = DeclaredType(table, column);
    if (type == QLatin1String("FLOAT")) {
        bool ok = false;
        const double d = value.toDouble(&ok);
        return ok ? QVariant(ToSingle(d)) : value;
    }
    // True written into a number column is -1, as the old engine stored it;
    // a Byte column holds that as 255.
    if (value.typeId() == QMetaType::Bool && !type.isEmpty() && !type.startsWith(QLatin1String("TEXT"))
        && type != QLatin1String("BLOB"))
        return type == QLatin1String("BYTE") ? (value.toBool() ? 255 : 0) : (value.toBool() ? -1 : 0);
    // Numbers and numeric text become the same two values as a bool: 0 stays 0, while 1 or 2
    // becomes -1. Text that is no number is left as it is.
    if (type == QLatin1String("BOOLEAN")) {
        bool ok = false;
        const double d = value.toDouble(&ok);
        return ok ? QVariant(d != 0.0 ? -1 : 0) : value;
    }
    return value;
}

QString DbConnection::Quoted(const QString &name) const
{
    // Oracle keeps unquoted names in capitals, and a quoted name must match exactly.
    return QuoteIdentifier(m_serverKind == ServerKind::Oracle ? name.toUpper() : name);
}

// Table and column names cannot be bound as values, so they are tested before they enter the SQL;
// the values themselves travel as parameters. A single bad name stops the insert before anything
// is stored.
bool DbConnection::Insert(const QString &table, const DbValues &values, QVariant *newKey)
{
    ClearError();
    if (!IsPlainIdentifier(table)) {
        SetError(DbErrorNumber::SyntaxError, GetMessageText(QStringLiteral("The program asked for a kind of record the database does not know."), 14318));
        return false;
    }
    QStringList names;
    QStringList marks;
    QVariantList bound;
    for (const auto &[column, value] : values) {
        if (!IsPlainIdentifier(column)) {
            SetError(DbErrorNumber::SyntaxError, GetMessageText(QStringLiteral("The program asked for a value the database does not know."), 14319));
            return false;
        }
        names << Quoted(column);
        marks << QStringLiteral("?");
        bound << ConvertForColumn(table, column, value);
    }
    const QString sql = names.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(Quoted(table))
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(Quoted(table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    // Cleared so that the key of an earlier insert is not reported for this row. If it is still 0
    // at the end, no key was obtained, though the row is stored.
    m_lastInsertKey = 0;
    if (!Execute(sql, bound))
        return false;
    if (m_lastInsertKey == 0 && m_sqlite) {
        if (auto key = SelectValue(QStringLiteral("SELECT last_insert_rowid()")))
            m_lastInsertKey = key->toLongLong();
    }
    if (newKey)
        *newKey = m_lastInsertKey;
    return true;
}

// For callers that cannot go on without the new key. It refuses before storing if neither the
// driver nor a known statement can supply one, then inserts, then asks the server where the driver
// gave none.
bool DbConnection::Insert(const QString &table, const DbValues &values, const QString &keyColumn, qint64 &newKey)
{
    newKey = 0;
    if (!IsPlainIdentifier(keyColumn)) {
        SetError(DbErrorNumber::SyntaxError, GetMessageText(QStringLiteral("The program asked for a value the database does not know."), 14319));
        return false;
    }
    // Known before anything is stored: whether this row's own key can be had.
    const bool driverGivesKey = m_sqlite || Database().driver()->hasFeature(QSqlDriver::LastInsertId);
    if (!driverGivesKey && InsertedKeySql(OdbcDbmsName(Database().driver()->handle()), table).isEmpty()) {
        SetError(DbErrorNumber::CommandRefused,
                 GetMessageText(QStringLiteral("The database gives no key of a new row: nothing was stored."), 13300));
        return false;
    }
    QVariant key;
    if (!Insert(table, values, &key))
        return false;
    newKey = key.toLongLong();
    if (newKey != 0 || driverGivesKey)
        return true;
    newKey = InsertedKey(table, keyColumn);
    if (newKey != 0)
        return true;
    // The row has been stored by now; false means that its key is unknown. An error set by
    // InsertedKey is kept as the better reason.
    if (!LastError().IsSet())
        SetError(DbErrorNumber::Unspecified,
                 GetMessageText(QStringLiteral("The database did not give the key of the new row."), 13301));
    return false;
}

// Call it directly after the insert on the same connection, because the statements used report the
// session's last key and another insert would change it. The key column is checked but does not
// enter the SQL. 0 means failure.
qint64 DbConnection::InsertedKey(const QString &table, const QString &keyColumn)
{
    ClearError();
    if (!IsPlainIdentifier(table) || !IsPlainIdentifier(keyColumn)) {
        SetError(DbErrorNumber::SyntaxError, GetMessageText(QStringLiteral("The program asked for a kind of record or a value the database does not know."), 14320));
        return 0;
    }
    const QString sql = m_sqlite ? InsertedKeySql(QStringLiteral("SQLite"), table)
                                 : InsertedKeySql(OdbcDbmsName(Database().driver()->handle()), table);
    if (sql.isEmpty()) {
        SetError(DbErrorNumber::CommandRefused,
                 GetMessageText(QStringLiteral("The database gives no key of a new row: nothing was stored."), 13300));
        return 0;
    }
    const std::optional<QVariant> key = SelectValue(sql);
    return key ? key->toLongLong() : 0;
}

// Oracle needs a sequence named after the table: "Plant" gives "SELECT SEQ_PLANT.CURRVAL FROM
// DUAL". An empty result means that no statement is known for this server, and Insert takes that
// as a reason not to store.
QString DbConnection::InsertedKeySql(const QString &dbmsName, const QString &table)
{
    if (!IsPlainIdentifier(table))
        return {};
    if (dbmsName.contains(QLatin1String("Oracle"), Qt::CaseInsensitive))
        return QStringLiteral("SELECT SEQ_%1.CURRVAL FROM DUAL").arg(table.toUpper());
    if (dbmsName.contains(QLatin1String("SQLite"), Qt::CaseInsensitive))
        return QStringLiteral("SELECT last_insert_rowid()");
    // A statement of its own runs outside the insert's scope, where
    // SCOPE_IDENTITY() is NULL; @@IDENTITY is the session's last key, and no
    // trigger of the schema inserts rows of its own.
    if (dbmsName.contains(QLatin1String("SQL Server"), Qt::CaseInsensitive))
        return QStringLiteral("SELECT @@IDENTITY");
    return {};
}

bool DbConnection::Update(const QString &table, const DbValues &values, const QString &where,
                          const QVariantList &whereValues, qint64 *rowsAffected)
{
    ClearError();
    if (!IsPlainIdentifier(table) || values.isEmpty()) {
        SetError(DbErrorNumber::SyntaxError, GetMessageText(QStringLiteral("The program asked to change a kind of record the database does not know, or gave no value to change."), 14321));
        return false;
    }
    QStringList sets;
    QVariantList bound;
    for (const auto &[column, value] : values) {
        if (!IsPlainIdentifier(column)) {
            SetError(DbErrorNumber::SyntaxError, GetMessageText(QStringLiteral("The program asked for a value the database does not know."), 14319));
            return false;
        }
        sets << Quoted(column) + QStringLiteral(" = ?");
        bound << ConvertForColumn(table, column, value);
    }
    QString sql = QStringLiteral("UPDATE %1 SET %2").arg(Quoted(table), sets.join(QStringLiteral(", ")));
    // A blank condition changes every row of the table. The condition goes in as written, so its
    // values belong in whereValues behind question marks.
    if (!where.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    // Parameters are matched by position, so these must follow the SET values: SET A = ?, B = ?
    // WHERE ID = ? takes A, B, then ID.
    bound << whereValues;
    return Execute(sql, bound, rowsAffected);
}

// On SQLite a fresh entry in HeldTransactions starts the watch for a lost transaction; it is made
// only after the begin succeeded, so failures outside a transaction are not recorded as losses.
bool DbConnection::BeginTransaction()
{
    ClearError();
    QSqlDatabase db = Database();
    if (!db.isOpen() || !db.transaction()) {
        if (db.isValid())
            TakeError(db.lastError());
        if (!m_error.IsSet())
            SetError(DbErrorNumber::Unspecified, GetMessageText(QStringLiteral("The database could not begin to store the changes."), 14069));
        return false;
    }
    m_inTransaction = true;
    if (m_sqlite)
        HeldTransactions().insert(this, HeldTransaction());
    return true;
}

// Retries while the file is locked, as ExecWaiting does for statements. After a lock that did not
// clear, SQLite still holds the transaction, so the caller can commit again or must roll back. A
// lost transaction ends here with its original error.
bool DbConnection::Commit()
{
    ClearError();
    QSqlDatabase db = Database();
    if (RefusedAsLost(*this)) {
        // Nothing of it is left to commit; the error says why.
        HeldTransactions().remove(this);
        m_inTransaction = false;
        return false;
    }
    m_inTransaction = false;
    m_lockHandled = false;
    std::optional<DbLockWait> wait;
    bool committed = db.isOpen() && db.commit();
    // A commit that found the file locked keeps its transaction and may be tried again.
    while (!committed && m_sqlite && DbLockWait::IsLocked(db.lastError())) {
        if (!wait)
            wait.emplace(*this);
        if (!wait->Again())
            break;
        committed = db.commit();
    }
    // Comes before TakeError below on purpose. If the engine ended the transaction, the entry is
    // gone and no later statement is refused; if it is still open, the entry stays and a storage
    // failure can mark it lost.
    if (committed || !InTransaction())
        HeldTransactions().remove(this);
    if (wait && wait->Stopped())
        return false;
    if (!committed) {
        if (db.isValid())
            TakeError(db.lastError());
        if (!m_error.IsSet())
            SetError(DbErrorNumber::Unspecified, GetMessageText(QStringLiteral("The database could not store the changes."), 14070));
        return false;
    }
    return true;
}

// Sets no error and clears none, so LastError still tells why the caller had to roll back. For a
// lost transaction that has already ended it reports success without asking the driver, as SQLite
// refuses a ROLLBACK when none is open.
bool DbConnection::Rollback()
{
    QSqlDatabase db = Database();
    m_inTransaction = false;
    const bool lost = TransactionLost(*this);
    HeldTransactions().remove(this);
    // A lost transaction was rolled back when it was lost.
    if (lost && !InTransaction())
        return true;
    return db.isOpen() && db.rollback();
}

// Asks the engine on SQLite, because it can end a transaction by itself and m_inTransaction would
// not show that. ODBC relies on the flag.
bool DbConnection::InTransaction()
{
    if (m_sqlite && IsOpen()) {
        if (sqlite3 *handle = SqliteHandleOf(*this))
            return sqlite3_get_autocommit(handle) == 0;
    }
    return m_inTransaction;
}

// Tells of a file opened read-only by mode and also of a write-protected one that SQLite opened
// for reading instead. ODBC and closed connections answer false, which there says nothing about
// write access.
bool DbConnection::IsReadOnly()
{
    if (m_sqlite && IsOpen()) {
        if (sqlite3 *handle = SqliteHandleOf(*this))
            return sqlite3_db_readonly(handle, "main") == 1;
    }
    return false;
}

// Case does not matter in either branch. On SQLite views are not counted. False also covers a
// closed connection or a failed query, so it does not prove that the table is missing.
bool DbConnection::TableExists(const QString &table)
{
    if (!IsOpen())
        return false;
    if (m_sqlite) {
        QSqlQuery q(Database());
        q.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"));
        q.addBindValue(table);
        return q.exec() && q.next();
    }
    return Database().tables().contains(table, Qt::CaseInsensitive);
}

// Reads the names afresh on each call, unlike DeclaredType. Oracle is asked in capitals, as Quoted
// does. An empty list stands for an unknown table, a table_info failure or a closed connection
// alike.
QStringList DbConnection::TableColumns(const QString &table)
{
    QStringList names;
    if (!IsOpen())
        return names;
    if (!m_sqlite) {
        const QSqlRecord record = Database().record(m_serverKind == ServerKind::Oracle ? table.toUpper() : table);
        for (int i = 0; i < record.count(); ++i)
            names << record.fieldName(i);
        return names;
    }
    QSqlQuery q(Database());
    if (q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(QuoteIdentifier(table)))) {
        while (q.next())
            names << q.value(1).toString();
    }
    return names;
}
