#pragma once

class DbConnection;

// The reads of one short step (a direction of a diagnosis run) as one read
// transaction on an SQLite connection: the engine then takes and checks its
// file lock once for all of them instead of once a statement. A transaction
// already open on the connection is joined; other connections read as usual.
// The transaction ends when the scope does, keeping the connection's last
// error. Nothing inside the scope may run the event loop or wait for the
// user: while it is open, other programs cannot write to the file.
class ReadSnapshot
{
public:
    explicit ReadSnapshot(DbConnection &db);
    ~ReadSnapshot();
    ReadSnapshot(const ReadSnapshot &) = delete;
    ReadSnapshot &operator=(const ReadSnapshot &) = delete;

private:
    DbConnection &m_db;
    bool m_owned = false;
};
