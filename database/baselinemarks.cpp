/*
 * Applies a list of baseline marks inside one hierarchy transaction, choosing the setter by the
 * mark's kind letter in either case, and stops at the first mark that is refused.
 */
#include "database/baselinemarks.h"

#include "database/connection.h"
#include "database/hierarchytransaction.h"
#include "database/measurementsettings.h"

qsizetype MarkBaselines(DbConnection &db, const QList<BaselineMark> &marks)
{
    HierarchyTransaction transaction(db);
    for (qsizetype i = 0; i < marks.size(); ++i) {
        const BaselineMark &m = marks.at(i);
        bool ok = true;
        switch (m.Kind.toUpper().unicode()) {
        case 'V':
            ok = SetDataBaseline(db, m.DataID, m.KeyID, true);
            break;
        case 'E':
            ok = SetEnvelopeBaseline(db, m.DataID, m.KeyID, true);
            break;
        case 'M':
            ok = SetMEBaseline(db, m.DataID, m.KeyID, true);
            break;
        default:
            break;
        }
        if (!ok) {
            transaction.Rollback();
            return i;
        }
    }
    // A failed commit belongs to no single mark, so it answers the last index, or 0 for an empty
    // list.
    return transaction.Commit() ? -1 : qMax<qsizetype>(0, marks.size() - 1);
}
