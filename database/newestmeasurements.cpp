/*
 * Both readers pass their own SELECT to one shared helper, which binds the direction, caps the
 * number of rows and collects the first column as keys. The order comes from the ORDER BY in each
 * reader's text, so the helper relies on it to make the first rows the newest.
 */
#include "database/newestmeasurements.h"

#include "database/connection.h"
#include "database/measurementcommon.h"

namespace {

std::optional<std::vector<qint32>> NewestKeys(DbConnection &db, const QString &sql, qint32 directionId, int limit)
{
    if (limit <= 0)
        return std::vector<qint32>();
    QString text = sql;
    QVariantList values{directionId};
    // LIMIT is appended last because it has to follow the ORDER BY that ends the passed text; its
    // value is bound second, after the direction.
    if (db.IsSqlite()) {
        text += QStringLiteral(" LIMIT ?");
        values << limit;
    }
    // The rows are taken from the engine as they come (a kept statement on an
    // SQLite file), not gathered into a copy first.
    std::vector<qint32> keys;
    const bool ran = MeasurementEachRow(db, Adapted(db, text), values, [&](const MeasurementRowAt &row) {
        // Without LIMIT in the statement the cap is kept here: with a limit of 2 and five rows,
        // the last three are passed over.
        if (int(keys.size()) >= limit)
            return;
        if (const auto key = row.Long(0))
            keys.push_back(*key);
    });
    if (!ran)
        return std::nullopt;
    return keys;
}

} // namespace

std::optional<std::vector<qint32>> ReadNewestSpectrumKeys(DbConnection &db, qint32 directionId, int limit)
{
    return NewestKeys(db,
                      QStringLiteral("SELECT DataID FROM Data WHERE DirectionID = ? AND FlagByte = 0 AND UnitCode <= 8 "
                                     "ORDER BY MeasDate DESC"),
                      directionId, limit);
}

std::optional<std::vector<qint32>> ReadNewestEnvelopeKeys(DbConnection &db, qint32 directionId, int limit)
{
    return NewestKeys(db,
                      QStringLiteral("SELECT DataID FROM EnvelopeData WHERE DirectionID = ? AND FlagByte = 0 "
                                     "ORDER BY MeasDate DESC"),
                      directionId, limit);
}
