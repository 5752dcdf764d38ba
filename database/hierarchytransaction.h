#pragma once

class DbConnection;

// One transaction around a change that touches several rows (a triaxial
// group, a delete with everything below it). Scopes nest: only the outermost
// scope on a connection begins and ends the transaction, so DeletePlant can
// run DeleteMachine inside its own transaction. When the connection cannot
// begin one (a caller already holds a transaction of its own), the work runs
// inside the caller's transaction and this scope neither commits nor rolls
// back. A scope that is destroyed without Commit() rolls back (outermost only).
class HierarchyTransaction
{
public:
    explicit HierarchyTransaction(DbConnection &connection);
    ~HierarchyTransaction();
    HierarchyTransaction(const HierarchyTransaction &) = delete;
    HierarchyTransaction &operator=(const HierarchyTransaction &) = delete;

    // Commits when this scope is the one that began the transaction. False
    // when the commit failed (the changes are then rolled back). The error
    // the connection held before the commit is kept.
    bool Commit();
    // Rolls back when this scope began the transaction; keeps the connection's
    // last error so that the caller can still report it.
    void Rollback();

private:
    DbConnection &m_connection;
    bool m_outermost = false;
    bool m_owned = false;
    bool m_done = false;
};
