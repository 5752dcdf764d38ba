/*
 * Reassigns a measurement, and its companion recorded at the same time, by changing the
 * DirectionID of their rows. All lookups that decide what moves come first; the updates then run
 * inside one transaction, so either every row moves or none does.
 */
#include "database/measurementmove.h"

#include "database/connection.h"
#include "database/hierarchytransaction.h"
#include "database/measurementcommon.h"

namespace {

struct MovedRow
{
    QString table;
    qint32 dataId = 0;
    bool baseline = false;
};

// The row of `table` with `dataId`: its direction, date and baseline mark.
std::optional<DbRows> ReadRow(DbConnection &db, const QString &table, qint32 dataId)
{
    // A table name cannot be bound as a parameter, so it is inserted as text; MoveMeasurement
    // passes only its own fixed names.
    return db.Select(QStringLiteral("SELECT DirectionID, MeasDate, BaseLine FROM %1 WHERE DataID = ?").arg(table),
                     {dataId});
}

} // namespace

bool MoveMeasurement(DbConnection &db, const QString &kind, qint32 dataId, qint32 destinationDirection)
{
    QString table, companion;
    if (kind == QLatin1String("SP") || kind == QLatin1String("SV") || kind == QLatin1String("RP")) {
        table = QStringLiteral("Data");
        companion = QStringLiteral("TimeSignalData");
    } else if (kind == QLatin1String("TS")) {
        table = QStringLiteral("TimeSignalData");
        companion = QStringLiteral("Data");
    } else if (kind == QLatin1String("EN")) {
        // The companion stays empty here, which skips the search for a second row.
        table = QStringLiteral("EnvelopeData");
    } else {
        return false;
    }
    const std::optional<DbRows> row = ReadRow(db, table, dataId);
    if (!row || row->IsEmpty())
        return false;
    auto destination =
        db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM Direction WHERE DirectionID = ?"), {destinationDirection});
    if (!destination || destination->toLongLong() == 0)
        return false;
    const qint32 source = row->rows[0][0].toInt();
    if (source == destinationDirection)
        return true;

    QVector<MovedRow> moved{{table, dataId, row->rows[0][2].toInt() != 0}};
    if (!companion.isEmpty() && !row->rows[0][1].isNull()) {
        // The source direction must be the first value, since its placeholder precedes those of
        // the date condition.
        QVariantList values{source};
        const QString where = QStringLiteral("DirectionID = ? AND") + BoundDateEquals(QStringLiteral("MeasDate"),
                                                                                    row->rows[0][1].toDouble(), values);
        // If several rows match the date, only the one with the lowest DataID moves along.
        auto other = db.Select(QStringLiteral("SELECT DataID, BaseLine FROM %1 WHERE %2 ORDER BY DataID LIMIT 1")
                                   .arg(companion, where),
                               values);
        if (!other)
            return false;
        if (!other->IsEmpty())
            moved.append({companion, other->rows[0][0].toInt(), other->rows[0][1].toInt() != 0});
    }

    // Each return before Commit leaves the transaction uncommitted, so an update already made for
    // the first row does not stay.
    HierarchyTransaction transaction(db);
    for (const MovedRow &m : std::as_const(moved)) {
        DbValues values{{QStringLiteral("DirectionID"), destinationDirection}};
        if (m.baseline) {
            // The check is made per table, so a spectrum may lose its mark while its time signal
            // keeps its own.
            auto marked = db.SelectValue(
                QStringLiteral("SELECT COUNT(*) FROM %1 WHERE DirectionID = ? AND BaseLine <> 0").arg(m.table),
                {destinationDirection});
            if (!marked)
                return false;
            if (marked->toLongLong() > 0)
                values << qMakePair(QStringLiteral("BaseLine"), QVariant(0));
        }
        qint64 changed = 0;
        // A row deleted since it was read gives no error but changes 0 rows, which must also count
        // as failure.
        if (!db.Update(m.table, values, QStringLiteral("DataID = ?"), {m.dataId}, &changed) || changed != 1)
            return false;
    }
    return transaction.Commit();
}
