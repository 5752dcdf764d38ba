#include "database/routefilereads.h"

#include "database/measurementcommon.h"
#include "database/measurementdates.h"

std::optional<DbRows> ReadNewestRouteSpectrum(DbConnection &db, qint32 directionId)
{
    return db.Select(
        QStringLiteral("SELECT MeasDate, MeasSpeed, BC, TotalRMSA, TotalRMSV, TotalRMSD, TotalPeakA, TotalPeakV, "
                       "TotalPeakD FROM Data WHERE DirectionID = ? AND FlagByte = 0 ORDER BY MeasDate DESC LIMIT 1"),
        {directionId});
}

std::optional<DbRows> ReadNewestRouteEnvelope(DbConnection &db, qint32 directionId)
{
    return db.Select(
        QStringLiteral("SELECT TotalRMSA FROM EnvelopeData WHERE DirectionID = ? ORDER BY MeasDate DESC LIMIT 1"),
        {directionId});
}

std::optional<qint32> CountManualValuesAt(DbConnection &db, qint32 pointId, double measDate)
{
    QVariantList values{pointId};
    const QString condition = SqlDateEquals(QStringLiteral("MeasDate"), measDate, values);
    const auto existing = db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM MEData WHERE PointID = ? AND ") + condition,
                                         values);
    if (!existing)
        return std::nullopt;
    return existing->toInt();
}

std::optional<QVariant> CountDirectionRow(DbConnection &db, qint32 directionId)
{
    const auto rows = MeasurementSelect(db, QStringLiteral("SELECT COUNT(*) FROM Direction WHERE DirectionID = ?"),
                                        {directionId});
    if (!rows || rows->rows.isEmpty() || rows->rows.first().isEmpty())
        return std::nullopt;
    return rows->rows.first().first();
}

std::optional<DbRows> ReadRoutePointKind(DbConnection &db, qint32 pointId)
{
    return db.Select(QStringLiteral("SELECT FlagByte, BEARTYPE1 FROM Point WHERE PointID = ?"), {pointId});
}
