#include "database/routefilereads.h"

#include "database/measurementdates.h"
#include "database/sqlitestatements.h"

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
    static const QString sql = QStringLiteral("SELECT COUNT(*) FROM Direction WHERE DirectionID = ?");
    // A route unload asks this for every record: the statement is kept.
    if (auto kept = KeptStatement::Of(db, sql, {directionId})) {
        if (kept->Next())
            return QVariant(kept->Integer(0));
        kept->Fail();
    }
    return db.SelectValue(sql, {directionId});
}

std::optional<DbRows> ReadRoutePointKind(DbConnection &db, qint32 pointId)
{
    return db.Select(QStringLiteral("SELECT FlagByte, BEARTYPE1 FROM Point WHERE PointID = ?"), {pointId});
}
