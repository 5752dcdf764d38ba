/*
 * A savepoint of one fixed name is opened by the constructor and closed exactly once, by whichever
 * of Release, Rollback or the destructor comes first. A done flag turns later calls into no-ops,
 * so the destructor does nothing after a successful Release.
 */
#include "database/recordsavepoint.h"

#include "database/connection.h"
#include "database/sqlitestatements.h"

namespace {

bool RecordSavepointRun(DbConnection &db, const QString &sql)
{
    if (auto kept = KeptStatement::Of(db, sql)) {
        if (kept->Run())
            return true;
        kept->Fail();
        return false;
    }
    return db.Execute(sql);
}

} // namespace

RecordSavepoint::RecordSavepoint(DbConnection &db) : m_db(db)
{
    m_begun = RecordSavepointRun(m_db, QStringLiteral("SAVEPOINT record_writes"));
}

RecordSavepoint::~RecordSavepoint()
{
    Rollback();
}

bool RecordSavepoint::Release()
{
    if (m_done)
        return m_released;
    if (!m_begun || !RecordSavepointRun(m_db, QStringLiteral("RELEASE record_writes"))) {
        Rollback();
        return false;
    }
    m_done = true;
    m_released = true;
    return true;
}

void RecordSavepoint::Rollback()
{
    if (m_done)
        return;
    m_done = true;
    if (!m_begun)
        return;
    // The statements below may set an error of their own, so the one that led here is saved and
    // put back.
    const DbError error = m_db.LastError();
    // ROLLBACK TO undoes the writes but leaves the savepoint open; the RELEASE after it removes
    // it.
    RecordSavepointRun(m_db, QStringLiteral("ROLLBACK TO record_writes"));
    RecordSavepointRun(m_db, QStringLiteral("RELEASE record_writes"));
    if (error.IsSet())
        m_db.SetError(error.number, error.description);
}
