/*
 * Counts the open scopes of each connection and lets the first one begin and end the transaction,
 * while inner scopes only change the count. Commit and Rollback mark a scope as done, so the
 * destructor rolls back only a scope that called neither.
 */
#include "database/hierarchytransaction.h"

#include "database/connection.h"

#include <QHash>

namespace {
// Depth of open scopes per connection (everything runs on the UI thread).
QHash<const DbConnection *, int> &Depths()
{
    static QHash<const DbConnection *, int> depths;
    return depths;
}
} // namespace

HierarchyTransaction::HierarchyTransaction(DbConnection &connection)
    : m_connection(connection)
{
    int &depth = Depths()[&connection];
    m_outermost = depth == 0;
    ++depth;
    // A transaction the caller opened itself is joined, not begun again.
    if (m_outermost && !connection.InTransaction())
        m_owned = connection.BeginTransaction();
    connection.ClearError();
}

HierarchyTransaction::~HierarchyTransaction()
{
    if (!m_done)
        Rollback();
    auto &depths = Depths();
    auto it = depths.find(&m_connection);
    // The entry goes when its count reaches zero, so a later connection at the same address starts
    // at depth 0.
    if (it != depths.end() && --it.value() <= 0)
        depths.erase(it);
}

bool HierarchyTransaction::Commit()
{
    if (m_done)
        return true;
    m_done = true;
    if (!m_owned)
        return true;
    if (m_connection.Commit())
        return true;
    // The error is copied first because the rollback works on the same connection and could
    // replace it.
    const DbError error = m_connection.LastError();
    m_connection.Rollback();
    m_connection.SetError(error.number, error.description);
    return false;
}

void HierarchyTransaction::Rollback()
{
    if (m_done)
        return;
    m_done = true;
    if (!m_owned)
        return;
    const DbError error = m_connection.LastError();
    m_connection.Rollback();
    if (error.IsSet())
        m_connection.SetError(error.number, error.description);
}
