#include "database/readsnapshot.h"

#include "database/connection.h"
#include "database/sqlitestatements.h"

// Kept statements leave the connection's last error alone when they succeed.

ReadSnapshot::ReadSnapshot(DbConnection &db) : m_db(db)
{
    if (!db.IsOpen() || db.InTransaction())
        return;
    // A deferred transaction: the first read takes the lock. Only SQLite
    // connections have kept statements.
    const auto begin = KeptStatement::Of(db, QStringLiteral("BEGIN"));
    m_owned = begin && begin->Run();
}

ReadSnapshot::~ReadSnapshot()
{
    if (!m_owned || !m_db.IsOpen() || !m_db.InTransaction())
        return;
    const auto commit = KeptStatement::Of(m_db, QStringLiteral("COMMIT"));
    if (commit && commit->Run())
        return;
    // Nothing was written in here; leave no transaction open behind.
    if (const auto rollback = KeptStatement::Of(m_db, QStringLiteral("ROLLBACK")))
        rollback->Run();
}
