#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <array>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

class DbConnection;

// Statements of the hot paths run through SQLite's own interface on the very
// connection QtSql opened (the driver's handle): the same file, the same
// transaction and the same locks, so what one side writes the other reads at
// once. QtSql builds a record of every column for each statement it runs and
// hands out values by QVariant; these statements are prepared once per
// connection, read columns by position straight from the engine, and are
// reset after each run.
//
// Only SQLite connections have kept statements; on any other connection
// KeptStatement::Of answers nullptr and the caller goes through DbConnection.
// DbConnection::Close finalises them before the driver closes the file (a
// statement left open would keep the file open).

// The statements kept on one connection, by their text.
class SqliteStatementCache
{
public:
    explicit SqliteStatementCache(sqlite3 *handle);
    ~SqliteStatementCache();
    SqliteStatementCache(const SqliteStatementCache &) = delete;
    SqliteStatementCache &operator=(const SqliteStatementCache &) = delete;

    sqlite3 *Handle() const { return m_handle; }
    // A number of this cache alone: no other cache of this run of the program
    // has it, before or after (a connection closed and opened again has a new one).
    quint64 Serial() const { return m_serial; }

private:
    friend class KeptStatement;
    // The prepared statement of `sql` for one run, marked in use; nullptr when
    // it cannot be prepared. While the kept one is in use (a run inside a
    // run), the caller gets a statement of its own (`own` set) to finalise.
    sqlite3_stmt *Take(const QString &sql, bool &own);
    // Marks a kept statement free again.
    void Give(sqlite3_stmt *statement);
    // Finalises the kept statement of `sql` (after a failed run).
    void Drop(const QString &sql);

    // Forgets the texts remembered by address (their statements finalised).
    void ForgetRecent();
    // The column names of a kept statement, made once while its columns stay
    // as they were prepared (the engine counts each preparing again).
    const QStringList &ColumnNames(sqlite3_stmt *statement);

    sqlite3 *m_handle;
    quint64 m_serial;
    QHash<QString, sqlite3_stmt *> m_statements;
    QSet<sqlite3_stmt *> m_inUse;
    // The texts of the statements asked for last, found again by the address
    // of their characters: the hot paths pass the same kept text for every
    // row, and hashing a long text costs more than running a short look-up.
    // A text held here cannot be freed or changed (a change detaches it), so
    // the same address and length is the same text.
    struct RecentStatement
    {
        QString Sql;
        sqlite3_stmt *Statement = nullptr;
    };
    std::array<RecentStatement, 32> m_recent;
    size_t m_nextRecent = 0;
    struct StatementColumns
    {
        int Prepared = -1; // the engine's count of preparings when the names were made
        QStringList Names;
    };
    QHash<sqlite3_stmt *, StatementColumns> m_columns; // of kept statements, dropped with them
};

// One run of a kept statement: binds values, steps through rows and resets
// the statement when it goes out of scope. Column numbers start at 0.
class KeptStatement
{
public:
    // The kept statement of `sql` on `db`, values bound; nullptr for a
    // connection that is not an open SQLite file or a statement SQLite
    // cannot prepare or bind (the caller then runs it through DbConnection,
    // which reports the error).
    static std::unique_ptr<KeptStatement> Of(DbConnection &db, const QString &sql, const QVariantList &values = {});
    ~KeptStatement();
    KeptStatement(const KeptStatement &) = delete;
    KeptStatement &operator=(const KeptStatement &) = delete;

    // Steps to the next row: true on a row; false at the end or on an error
    // (Failed() tells which). A first step that finds the file locked by
    // another connection is tried again as DbLockWait allows.
    bool Next();
    // Runs a statement that returns no rows to its end; false on an error.
    bool Run();
    // Starts the run again from its first row with `value` bound to the
    // first parameter, the others kept: one statement looks up key after key
    // without being taken and given back each time. False after a failed run
    // or when the value cannot be bound.
    bool Restart(qint64 value);
    bool Failed() const { return m_failed; }
    // The run failed because another connection held the file locked for
    // longer than the wait allowed, or the user stopped the wait: trying the
    // statement again elsewhere would only wait again.
    bool Locked() const { return m_locked; }
    // Drops the statement from the cache (its run failed) and sets the
    // engine's error on the connection.
    void Fail();

    int ColumnCount() const;
    // The storage class of a column's value in the current row.
    enum ValueType { NullValue, NumberValue, TextValue, BlobValue };
    ValueType Type(int column) const;
    // The storage class of a column's value and, for a number, the number
    // (`number` untouched otherwise): one engine call where Type and Double
    // take two. The statement's connection is used by one thread only.
    ValueType TypeAndNumber(int column, double &number) const;
    bool IsNull(int column) const;
    double Double(int column) const;
    qint64 Integer(int column) const;
    // Plain ASCII text is widened as it stands; other text is converted by
    // the engine.
    QString Text(int column) const;
    // The bytes of a blob or text column; valid until the next step or reset.
    const char *BlobData(int column) const;
    int BlobSize(int column) const;
    // A copy of the column as QtSql gives it: integer as qlonglong, real as
    // double, text as QString, blob as QByteArray, null as an invalid QVariant.
    QVariant Value(int column) const;
    QString ColumnName(int column) const;
    // Every column's name, as ColumnName gives them.
    QStringList ColumnNames() const;

    // Rows changed by the last run and the key of the last insert on the connection.
    qint64 Changes() const;
    qint64 LastInsertKey() const;

private:
    KeptStatement(DbConnection &db, SqliteStatementCache &cache, const QString &sql, sqlite3_stmt *statement, bool own);
    void Release();
    DbConnection &m_db;
    SqliteStatementCache &m_cache;
    QString m_sql;
    sqlite3_stmt *m_statement;
    bool m_own;
    bool m_failed = false;
    bool m_rowRead = false; // a row of this run was handed out
    bool m_stopped = false; // the user stopped the wait for a lock
    bool m_locked = false;  // the run failed on a lock held elsewhere
};

// After sqlite3_step of `statement` on `db` gave `result` (locked by another
// connection): resets and steps again while DbLockWait allows; returns the
// last step's result. `stopped` tells whether the user stopped the wait
// (then db's LastError() says so). Only for a statement that has handed out
// no row since its last reset.
int SqliteStepWhileLocked(DbConnection &db, sqlite3_stmt *statement, int result, bool *stopped = nullptr);

// The content of an SQLite connection's main file as the connection sees it,
// inside a read transaction that holds the file's lock: equal states hold the
// same content, so a row read in one state may be used again in an equal one
// without reading it. The engine counts every change of the content: this
// connection's when they are committed, those of other connections (and
// other programs) when it takes the lock. Nothing outside such a transaction,
// in a transaction that has written (its changes are counted only at the
// commit), and on connections that are not open SQLite files.
struct SqliteFileState
{
    quint64 Connection = 0; // SqliteStatementCache::Serial of the connection's open
    unsigned int Version = 0;
    bool operator==(const SqliteFileState &) const = default;
};
std::optional<SqliteFileState> SqliteFileStateOf(DbConnection &db);

// The driver's SQLite handle of an open SQLite connection; nullptr otherwise.
sqlite3 *SqliteHandleOf(DbConnection &db);
