#pragma once

class DbConnection;

// One record's writes inside a transaction already running on an SQLite
// connection, kept or undone alone: a savepoint begun at construction,
// released by Release and rolled back by Rollback or at destruction. An
// import of many records in one transaction pays one commit for all of them
// and still stores each record whole or not at all. The statements are kept
// prepared on the connection (database/sqlitestatements.h).
class RecordSavepoint
{
public:
    explicit RecordSavepoint(DbConnection &db);
    ~RecordSavepoint();
    RecordSavepoint(const RecordSavepoint &) = delete;
    RecordSavepoint &operator=(const RecordSavepoint &) = delete;

    bool Begun() const { return m_begun; }
    // Keeps the record's writes; false (and rolled back) when the engine refuses.
    bool Release();
    // Undoes the record's writes; the connection's last error stays as it was.
    void Rollback();

private:
    DbConnection &m_db;
    bool m_begun = false;
    bool m_done = false;
    bool m_released = false;
};
