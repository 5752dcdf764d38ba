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
    if (db.IsSqlite()) {
        text += QStringLiteral(" LIMIT ?");
        values << limit;
    }
    const auto rows = MeasurementSelect(db, Adapted(db, text), values);
    if (!rows)
        return std::nullopt;
    std::vector<qint32> keys;
    for (qsizetype r = 0; r < rows->rows.size() && int(keys.size()) < limit; ++r) {
        if (const auto key = MeasurementRowAt(*rows, r).Long(0))
            keys.push_back(*key);
    }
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
