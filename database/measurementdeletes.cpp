/*
 * Removes single measurement rows by key and reports whether exactly one row went. A spectrum
 * takes the time signals of its direction and instant with it inside one transaction; the other
 * two kinds need one statement each.
 */
#include "database/measurementdeletes.h"

#include "database/connection.h"
#include "database/hierarchytransaction.h"
#include "database/measurementdates.h"

namespace {
bool DeleteOneRow(DbConnection &connection, const QString &sql, qint32 dataId)
{
    qint64 removed = 0;
    if (!connection.Execute(sql, {dataId}, &removed))
        return false;
    return removed == 1;
}
} // namespace

bool DeleteSpectrumMeasurement(DbConnection &connection, qint32 dataId)
{
    HierarchyTransaction transaction(connection);
    // Date and direction are the only link to the time signal, so they are read before the Data
    // row goes.
    auto rows = connection.Select(QStringLiteral("SELECT MeasDate, DirectionID FROM Data WHERE DataID = ?"), {dataId});
    if (!rows)
        return false;
    if (!rows->IsEmpty()) {
        const QVariant measDate = rows->rows.at(0).at(0);
        const QVariant directionId = rows->rows.at(0).at(1);
        // A null date would convert to 0 and match signals stored at 0; without both values only
        // the spectrum is deleted.
        if (!measDate.isNull() && !directionId.isNull()) {
            QVariantList values;
            const QString dateCondition = SqlDateEquals(QStringLiteral("MeasDate"), measDate.toDouble(), values);
            // The direction's "?" follows the two date bounds: date 38000.5 and direction 12 bind
            // 38000.4999999999, 38000.5000000001, 12.
            values << directionId;
            if (!connection.Execute(QStringLiteral("DELETE FROM TimeSignalData WHERE") + dateCondition
                                        + QStringLiteral("AND DirectionID = ?"),
                                    values))
                return false;
        }
    }
    qint64 removed = 0;
    if (!connection.Execute(QStringLiteral("DELETE FROM Data WHERE DataID = ?"), {dataId}, &removed))
        return false;
    if (!transaction.Commit())
        return false;
    return removed == 1;
}

bool DeleteTimeSignalMeasurement(DbConnection &connection, qint32 dataId)
{
    return DeleteOneRow(connection, QStringLiteral("DELETE FROM TimeSignalData WHERE DataID = ?"), dataId);
}

bool DeleteEnvelopeMeasurement(DbConnection &connection, qint32 dataId)
{
    return DeleteOneRow(connection, QStringLiteral("DELETE FROM EnvelopeData WHERE DataID = ?"), dataId);
}
