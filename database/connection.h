#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <array>
#include <memory>
#include <optional>

class QSqlDatabase;
class SqliteStatementCache;

// The connection layer every data-access routine goes through: one open
// database (an SQLite file, or an ODBC data source through QODBC), statements
// with bound values (positional "?"), rows read whole into vectors, explicit
// INSERT and UPDATE, blobs as whole QByteArrays, the key of the last insert and
// transactions. Failures never throw: the call returns false or an empty
// result and LastError() tells the error number and its description.

// Server kinds (key of the registry's `Server` table).
namespace ServerKind {
constexpr qint32 LocalSqlServer = 1;
constexpr qint32 NetworkSqlServer = 2;
constexpr qint32 Oracle = 3;
constexpr qint32 AccessFile = 4; // an SQLite file here
}

// Error numbers callers test, in the numbering the program has always used.
namespace DbErrorNumber {
constexpr qint32 None = 0;
constexpr qint32 TableExists = 3010;          // table or index already there
constexpr qint32 FileNotFound = 3024;         // the database file does not exist
constexpr qint32 ReadOnlyDatabase = 3027;     // the database or file cannot be written
constexpr qint32 FileInUse = 3045;            // locked by another user or program
constexpr qint32 ObjectNotFound = 3078;       // no such table
constexpr qint32 DuplicateKey = 3022;         // a unique key would be duplicated
constexpr qint32 FieldTooSmall = 3163;        // text longer than its column allows
constexpr qint32 RecordHasRelated = 3200;     // delete refused by a relation
constexpr qint32 RelatedRecordRequired = 3201; // child row names no parent row
constexpr qint32 ItemNotFound = 3265;         // no such column
constexpr qint32 NoCurrentRecord = 3021;      // the row asked for is not (or no longer) there
constexpr qint32 RequiredValue = 3314;        // a required column left empty
constexpr qint32 ZeroLengthText = 3315;       // empty text where none is allowed
constexpr qint32 ValidationRule = 3317;       // a value outside its column's range
constexpr qint32 NotADatabase = 3343;         // not a database file, or damaged
constexpr qint32 SyntaxError = 3131;          // the statement could not be prepared
constexpr qint32 LoginRefused = static_cast<qint32>(0x80040E4D); // the server refused the login
constexpr qint32 CommandRefused = static_cast<qint32>(0x80040E14);
constexpr qint32 Unspecified = static_cast<qint32>(0x80004005);
}

struct DbError
{
    qint32 number = DbErrorNumber::None;
    QString description; // the engine's text (never holds a login)
    QString source;      // "SQLite" or "ODBC"
    // The provider's result code of the failure, as the server routines test
    // it: Unspecified for a server that cannot be reached (SQLSTATE 08001,
    // 08S01, HYT00), LoginRefused for a refused login (28000), CommandRefused
    // for a statement the server refused. 0 when nothing failed.
    qint32 providerCode = DbErrorNumber::None;
    bool IsSet() const { return number != DbErrorNumber::None; }
};

// One diagnostic record of a failure, in the order the provider gave them
// (ODBC: SQLGetDiagRec). `description` keeps the provider's prefixes
// ("[FreeTDS][SQL Server]...").
struct ProviderError
{
    QString sqlState;
    qint32 nativeError = 0;
    QString description;
};

// The provider code of an SQLSTATE (see DbError::providerCode). Of a
// statement: 08xxx and HYTxx Unspecified, 28000 LoginRefused, any other
// CommandRefused. Of a connection: 08xxx, HYTxx, IMxxx (no such driver or
// data source) Unspecified, any other LoginRefused (the server answered and
// refused). An empty state: Unspecified.
qint32 ProviderCodeOfState(const QString &sqlState, bool statement);

// A result set read whole: column names in select order and the rows.
// Column names compare without regard to case.
struct DbRows
{
    QStringList columns;
    QVector<QVector<QVariant>> rows;

    int ColumnIndex(const QString &name) const; // -1 when missing
    bool IsEmpty() const { return rows.isEmpty(); }
    qsizetype Count() const { return rows.size(); }
    // Value of `column` in row `row`; an invalid QVariant when either is missing.
    QVariant Value(qsizetype row, const QString &column) const;
};

// Ordered column/value pairs of an explicit INSERT or UPDATE. Column names
// must be plain identifiers (letters, digits, "_"); values are always bound.
using DbValues = QList<QPair<QString, QVariant>>;

// What the program does while a statement waits for a lock that another
// program holds on an SQLite file. The engine gives up after a short try
// (LockTryMilliseconds); the connection then asks the waiter between two
// tries, when no statement of it is inside the engine, so the waiter may
// handle events and show a notice. Without a waiter the connection simply
// tries again until its busy time-out is used up.
class DbLockWaiter
{
public:
    virtual ~DbLockWaiter() = default;
    // A statement on the file `filePath` found it locked and will try again.
    // Waits nest when a statement run by an event of KeepWaiting waits too.
    virtual void LockWaitBegins(const QString &filePath) = 0;
    // Between two tries: false when the user chose to stop waiting.
    virtual bool KeepWaiting() = 0;
    // The statement got its lock, gave up or was stopped (once per Begins).
    virtual void LockWaitEnds() = 0;
};

// How an SQLite file is opened.
enum class DbOpenMode { ReadWrite, CreateNew, ReadOnly };

// What the server routines (schema creation and upgrade, logins) need of a
// connection: statements with bound values, transactions, the last error and
// the provider's error list of the last failure. DbConnection implements it;
// tests replace it with a double that records the statements.
class StatementRunner
{
public:
    virtual ~StatementRunner() = default;
    virtual bool IsOpen() const = 0;
    virtual bool Execute(const QString &sql, const QVariantList &values = {}, qint64 *rowsAffected = nullptr) = 0;
    virtual std::optional<DbRows> Select(const QString &sql, const QVariantList &values = {}) = 0;
    virtual bool BeginTransaction() = 0;
    virtual bool Commit() = 0;
    virtual const DbError &LastError() const = 0;
    virtual void ClearError() = 0;
    // The diagnostic records of the last failure; a failure replaces them,
    // a success leaves them.
    virtual QList<ProviderError> ProviderErrors() const = 0;
    virtual void ClearProviderErrors() = 0;
};

class DbConnection : public StatementRunner
{
public:
    DbConnection();
    ~DbConnection() override;
    DbConnection(const DbConnection &) = delete;
    DbConnection &operator=(const DbConnection &) = delete;

    // Opens an existing SQLite file (ReadWrite, ReadOnly) or creates a new one
    // (CreateNew fails when the file exists). A file that cannot be written is
    // opened for reading only. Checks that the file is an SQLite database and
    // switches foreign keys on. False with LastError() on failure; a failing
    // file is never written.
    bool OpenSqlite(const QString &filePath, DbOpenMode mode = DbOpenMode::ReadWrite);

    // Opens an ODBC connection with the given ODBC connection string. On
    // failure the provider's diagnostic records are in ProviderErrors().
    bool OpenOdbc(const QString &odbcConnectionString);

    void Close();
    bool IsOpen() const override;
    bool IsSqlite() const { return m_sqlite; }
    QString FilePath() const { return m_filePath; } // SQLite only

    // The connection string callers see: for registered databases, the one
    // the opener built (the dialect adapter reads it). The login in it is
    // never shown or logged.
    QString ConnectionString() const { return m_connectionString; }
    // Also forgets the statement texts adapted for the old string (AdaptedText).
    void SetConnectionString(const QString &text);

    // The texts the dialect adapter made of statements for this connection's
    // connection string (Adapted, database/measurementcommon.h), kept while
    // the string stays: the last ones asked for are found again by the
    // address of the statement's characters (the hot paths pass the same kept
    // text each time, and hashing a long text costs more than its look-up),
    // the others by their text. Nullptr when `sql` was not kept yet.
    const QString *AdaptedText(const QString &sql) const;
    // Keeps `adapted` as the text of `sql` and returns the kept copy.
    const QString &KeepAdaptedText(const QString &sql, const QString &adapted) const;

    // The server kind the connection was opened for (0 when not set); Insert
    // and Update write Oracle's names in capitals.
    void SetServerKind(qint32 kind) { m_serverKind = kind; }
    qint32 ServerKindOf() const { return m_serverKind; }

    // Runs a statement that returns no rows. `rowsAffected` receives the count.
    // On an ODBC connection a statement without values is sent as it stands
    // (no placeholder is read into it, so ":NEW" of a trigger body stays).
    bool Execute(const QString &sql, const QVariantList &values = {}, qint64 *rowsAffected = nullptr) override;

    // Runs a query and reads every row. std::nullopt on failure.
    std::optional<DbRows> Select(const QString &sql, const QVariantList &values = {}) override;

    // First column of the first row; std::nullopt on failure or when there is no row.
    std::optional<QVariant> SelectValue(const QString &sql, const QVariantList &values = {});

    // INSERT INTO table (columns) VALUES (?, …). On SQLite files, values for
    // columns of the 32-bit float type are rounded to float first, yes/no
    // columns hold -1 for any non-zero value, and a bool written into a
    // number column is -1 (255 in a Byte column) or 0.
    // `newKey` receives the key the database gave the row.
    bool Insert(const QString &table, const DbValues &values, QVariant *newKey = nullptr);
    // Insert, and `newKey` receives the key of the stored row in `keyColumn`.
    // Where the driver reports no key for an insert (QODBC for Oracle and
    // most ODBC sources), the server is asked for the key it gave this
    // connection's own row (InsertedKeySql), never the table's largest: on a
    // shared database another user may insert in between. A server that
    // offers no such means gets no row: the insert is refused with a message
    // (message 13300) and nothing is stored. False, `newKey` 0, when the
    // insert fails, or when the key's read fails or gives none (message
    // 13301; the row then stays stored).
    bool Insert(const QString &table, const DbValues &values, const QString &keyColumn, qint64 &newKey);

    // The key the server gave the row this connection inserted last into
    // `table`, read by the server's own per-connection means (InsertedKeySql
    // for the connection's DBMS); 0 when the server gives none or the read
    // fails (LastError then says why).
    qint64 InsertedKey(const QString &table, const QString &keyColumn);

    // The statement that reads the key a server gave the last row that this
    // connection inserted into `table`, by the DBMS name its ODBC driver
    // reports: Oracle the CURRVAL of the table's sequence "SEQ_<TABLE>"
    // (filled by the key trigger), SQLite last_insert_rowid(), SQL Server
    // @@IDENTITY. Empty for any other DBMS.
    static QString InsertedKeySql(const QString &dbmsName, const QString &table);

    // UPDATE table SET columns = ? WHERE `where` (with its own bound values).
    bool Update(const QString &table, const DbValues &values, const QString &where,
                const QVariantList &whereValues = {}, qint64 *rowsAffected = nullptr);

    // Key of the last row inserted on this connection (0 when none).
    qint64 LastInsertKey() const { return m_lastInsertKey; }

    bool BeginTransaction() override;
    bool Commit() override;
    bool Rollback();
    // True while a transaction is open on this connection, however it began
    // (SQLite files ask the engine, which also sees SAVEPOINT and BEGIN).
    bool InTransaction();
    // True when the open database takes no writes (an SQLite file opened
    // read-only or write-protected); false for server databases.
    bool IsReadOnly();

    // True when `table` exists (SQLite: in the file's catalogue).
    bool TableExists(const QString &table);
    // Column names of `table` in their stored order; empty when missing.
    QStringList TableColumns(const QString &table);

    const DbError &LastError() const override { return m_error; }
    void ClearError() override { m_error = DbError(); }
    void SetError(qint32 number, const QString &description);
    QList<ProviderError> ProviderErrors() const override { return m_providerErrors; }
    void ClearProviderErrors() override { m_providerErrors.clear(); }

    // Milliseconds an SQLite statement waits for a lock held elsewhere
    // (before OpenSqlite); new connections start with DefaultBusyTimeout().
    // The engine itself waits at most LockTryMilliseconds per try; the rest
    // of the wait is tries of the connection's (DbLockWait), with the
    // program's lock waiter asked between them. A wait the user stops fails
    // with FileInUse and a text that says it was stopped.
    void SetBusyTimeout(int milliseconds) { m_busyTimeoutMs = milliseconds; }
    int BusyTimeout() const { return m_busyTimeoutMs; }
    static void SetDefaultBusyTimeout(int milliseconds);
    static int DefaultBusyTimeout();
    static constexpr int LockTryMilliseconds = 100;
    // The program's lock waiter (nullptr: none); the caller keeps it alive
    // while it is set.
    static void SetLockWaiter(DbLockWaiter *waiter);
    static DbLockWaiter *LockWaiter();

    // The Qt connection underneath, for the database layer's own statement
    // loops (include <QSqlDatabase> to use it).
    QSqlDatabase Database() const;

    // The statements kept prepared on this SQLite connection
    // (database/sqlitestatements.h); nullptr when the connection is not an
    // open SQLite file. Close() finalises them.
    SqliteStatementCache *KeptStatements();

    // The float rounding the 32-bit float columns store.
    static double ToSingle(double value) { return static_cast<double>(static_cast<float>(value)); }
    // True for plain identifiers ([A-Za-z_][A-Za-z0-9_]*).
    static bool IsPlainIdentifier(const QString &name);

private:
    friend class DbLockWait;
    static int SqliteBusyHandler(void *connection, int count);
    // Runs a prepared query, trying again while the file is locked elsewhere;
    // false with LastError() set on failure.
    bool ExecWaiting(class QSqlQuery &q, bool prepared, const QString &sql = QString());
    bool ApplySqliteSettings();
    void TakeError(const class QSqlError &error, const class QSqlQuery *query = nullptr);
    QString DeclaredType(const QString &table, const QString &column);
    QString Quoted(const QString &name) const;
    QVariant ConvertForColumn(const QString &table, const QString &column, const QVariant &value);

    QString m_name;
    QString m_filePath;
    QString m_connectionString;
    bool m_sqlite = false;
    qint32 m_serverKind = 0;
    bool m_registered = false; // a QSqlDatabase of this name was added
    bool m_inTransaction = false;
    int m_busyTimeoutMs = DefaultBusyTimeout();
    bool m_lockHandled = false; // the engine's busy handler ran since the last wait's try
    qint64 m_lastInsertKey = 0;
    DbError m_error;
    QList<ProviderError> m_providerErrors;
    QHash<QString, QHash<QString, QString>> m_columnTypes; // table -> column -> declared type
    std::unique_ptr<SqliteStatementCache> m_kept;
    struct AdaptedTexts
    {
        QHash<QString, QString> ByText;
        struct Recent
        {
            QString Sql; // held, so that its characters cannot be freed and their address reused
            QString Adapted;
        };
        std::array<Recent, 16> Last;
        size_t Next = 0;
    };
    mutable AdaptedTexts m_adapted;
};

// One statement's wait for a lock held elsewhere on an SQLite file. After a
// try that failed with the file locked (IsLocked), Again() decides whether to
// try once more: not when the engine returned without waiting (two
// connections each waiting for the other's lock: one must give way at once,
// as the engine means it to), not when the connection's busy time-out is used
// up, and not when the program's lock waiter says the user stopped (then the
// connection's LastError() is FileInUse with a text saying so, and Stopped()
// is true). The first wait tells the waiter at once; the end of the scope
// tells it the wait is over.
class DbLockWait
{
public:
    explicit DbLockWait(DbConnection &db) : m_db(db) {}
    ~DbLockWait();
    DbLockWait(const DbLockWait &) = delete;
    DbLockWait &operator=(const DbLockWait &) = delete;

    bool Again();
    bool Stopped() const { return m_stopped; }
    // True for an engine result code (plain or extended) that means "locked
    // by another connection".
    static bool IsLocked(int engineCode);
    static bool IsLocked(const class QSqlError &error);

private:
    DbConnection &m_db;
    qint64 m_started = -1; // steady-clock milliseconds of the first Again()
    bool m_told = false;   // the waiter was told LockWaitBegins
    bool m_stopped = false;
};

// The page cache of an SQLite connection while one transaction writes many
// new pages (an instrument file's thousands of measurements): SQLite's own
// 2 MB instead of the connection's 64 MB, for the life of the object; then the
// connection's again. Pages written once and not read again gain nothing from
// staying in memory, and a cache that keeps them all has to find fresh memory
// for each one (an unload of 10,000 spectra ran about a tenth faster with the
// smaller cache). What is stored is the same. Does nothing on other
// connections.
class BulkWriteCache
{
public:
    explicit BulkWriteCache(DbConnection &db);
    ~BulkWriteCache();
    BulkWriteCache(const BulkWriteCache &) = delete;
    BulkWriteCache &operator=(const BulkWriteCache &) = delete;

private:
    DbConnection &m_db;
    bool m_set = false;
};

// Maps an engine message to the error number callers test.
qint32 MapDbErrorNumber(const QString &engineText, const QString &nativeCode, bool odbc);
