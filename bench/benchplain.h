#pragma once

// Plain SQLite on a benchmark's database: the file opened read-only, or a
// connection the program already holds, borrowed; the statements prepared once
// and finalised with this object.

#include <QString>

#include <sqlite3.h>

#include <cstdio>
#include <vector>

class BenchPlainSqlite
{
public:
    explicit BenchPlainSqlite(const QString &path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    }
    // Borrows `connection`: it stays open after this object.
    explicit BenchPlainSqlite(sqlite3 *connection) : db(connection), m_owned(false) {}
    ~BenchPlainSqlite()
    {
        for (sqlite3_stmt *s : m_statements)
            sqlite3_finalize(s);
        if (m_owned)
            sqlite3_close(db);
    }
    BenchPlainSqlite(const BenchPlainSqlite &) = delete;
    BenchPlainSqlite &operator=(const BenchPlainSqlite &) = delete;

    // The statement of `sql`, kept until the connection closes; an error goes to stderr.
    sqlite3_stmt *Prepare(const char *sql)
    {
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        m_statements.push_back(s);
        return s;
    }

    sqlite3 *db = nullptr;

private:
    bool m_owned = true;
    std::vector<sqlite3_stmt *> m_statements;
};
