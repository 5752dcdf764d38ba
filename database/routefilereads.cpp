/*
 * Supplies the collector route files with stored data: the newest spectrum and envelope totals,
 * counts that tell whether a row exists, and the manual-entry points of a route. The short
 * functions run one bound statement and keep nullopt for a failed read, so that "no rows" and "no
 * answer" stay different. ReadManualRoutePoints has two paths to the same kind of list: one kept
 * statement with all joins or, when KeptStatement::Of gives nothing, ReadRouteTree followed by
 * separate reads for each point. A change to the filter, the order or the defaults must be made in
 * both paths.
 */
#include "database/routefilereads.h"

#include "database/measurementcommon.h"
#include "database/hierarchykeys.h"
#include "database/manualentry.h"
#include "database/manualvalues.h"
#include "database/measurementdates.h"
#include "database/routestore.h"
#include "database/sqlitestatements.h"

std::optional<DbRows> ReadNewestRouteSpectrum(DbConnection &db, qint32 directionId)
{
    // Sorting by date downwards and keeping one row gives the newest. Without the FlagByte
    // condition a later record of another kind would take its place.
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
    // The point key goes in first because its question mark comes first; SqlDateEquals adds the
    // values of the date condition behind it. Building the condition in its own statement makes
    // sure the list is complete before it is passed to SelectValue.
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
    // Asked once a record of an unload: the first row straight from the
    // kept statement, without a result table.
    static const QString sql = QStringLiteral("SELECT COUNT(*) FROM Direction WHERE DirectionID = ?");
    // COUNT yields a row even when nothing matches, so a missing direction gives 0. The value
    // stays empty only when the lambda is not called, and that is how a failed read shows.
    std::optional<QVariant> count;
    MeasurementFirstRow(db, sql, {directionId}, [&count](const MeasurementRowAt &row) { count = row.Raw(0); });
    return count;
}

std::optional<DbRows> ReadRoutePointKind(DbConnection &db, qint32 pointId)
{
    return db.Select(QStringLiteral("SELECT FlagByte, BEARTYPE1 FROM Point WHERE PointID = ?"), {pointId});
}

std::optional<QVector<ManualRoutePointRow>> ReadManualRoutePoints(DbConnection &db, qint32 routeId)
{
    // The route's levels joined in route order, the point's own machine and
    // plant beside them, its newest value from the index on PointID and MeasDate.
    static const QString sql = QStringLiteral(
        "SELECT RPoint.PointID, Point.FlagKey, RPoint.RPSpBoolean, PointPlant.PlantID, PointMachine.MachineID, "
        "PointPlant.Name, PointMachine.Name, Point.Name, Point.BearType1, "
        "(SELECT MEValue FROM MEData WHERE MEData.PointID = RPoint.PointID ORDER BY MeasDate DESC, DataID DESC LIMIT 1) "
        "FROM RPlant INNER JOIN Plant ON Plant.PlantID = RPlant.PlantID "
        "INNER JOIN RMachine ON RMachine.RFID = RPlant.RFID "
        "INNER JOIN Machine ON Machine.MachineID = RMachine.MachineID "
        "INNER JOIN RPoint ON RPoint.RMID = RMachine.RMID "
        "INNER JOIN Point ON Point.PointID = RPoint.PointID "
        "LEFT JOIN Machine AS PointMachine ON PointMachine.MachineID = Point.MachineID "
        "LEFT JOIN Plant AS PointPlant ON PointPlant.PlantID = PointMachine.PlantID "
        "WHERE RPlant.RRID = ? "
        "ORDER BY RPlant.RFIndex, RPlant.RFID, RMachine.RMIndex, RMachine.RMID, RPoint.RPIndex, RPoint.RPID");
    QVector<ManualRoutePointRow> rows;
    if (const auto statement = KeptStatement::Of(db, sql, {routeId})) {
        while (statement->Next()) {
            // Columns are read by position, so a change to the SELECT list must be followed in the
            // numbers below. A null flag counts as not included, as it does in ReadRouteTree.
            const QVariant included = statement->Value(2);
            if (PointKindFromFlagKey(statement->Value(1)) != PointKind::ManualEntry || included.isNull()
                || included.toInt() == 0)
                continue;
            ManualRoutePointRow r;
            r.PointID = statement->Value(0).toInt();
            // Machine and plant come from left joins and are null when they are gone. The keys and
            // all three names then keep their defaults, the point's own name too, but the point is
            // still listed.
            if (!statement->IsNull(3) && !statement->IsNull(4)) {
                r.PlantID = statement->Value(3).toInt();
                r.MachineID = statement->Value(4).toInt();
                r.PlantName = statement->Value(5).toString();
                r.MachineName = statement->Value(6).toString();
                r.PointName = statement->Value(7).toString();
            }
            const QVariant unit = statement->Value(8);
            r.Unit = unit.isNull() ? QString() : unit.toString();
            const QVariant last = statement->Value(9);
            r.LastValue = last.isNull() ? -1.0f : last.toFloat();
            rows << r;
        }
        // Next ends the loop after the last row and also on an error, so Failed decides whether
        // the list is complete. A partly filled list is dropped.
        if (!statement->Failed()) {
            db.ClearError();
            return rows;
        }
        statement->Fail();
        return std::nullopt;
    }
    const auto tree = ReadRouteTree(db, RouteTreeScope::Route, routeId);
    if (!tree)
        return std::nullopt;
    // The nested loops restore the route order, because the tree sorts machines by parent key and
    // not by the place of their plant. With plants in the order 9, 4 the machine list starts with
    // those of 4, yet the points of 9 are added first here.
    for (const RouteTreeRow &plant : tree->Plants)
        for (const RouteTreeRow &machine : tree->Machines) {
            if (machine.ParentKey != plant.Key)
                continue;
            for (const RouteTreeRow &point : tree->Points) {
                if (point.ParentKey != machine.Key || point.PointKind != PointKind::ManualEntry || !point.Included)
                    continue;
                ManualRoutePointRow r;
                r.PointID = point.HierarchyKey;
                PointNames names;
                // A point whose names or settings cannot be read is still added; its two keys then
                // stay 0 or its unit stays empty.
                if (GetPointNames(db, r.PointID, names)) {
                    r.PlantID = names.PlantID;
                    r.MachineID = names.MachineID;
                }
                r.PlantName = names.PlantName;
                r.MachineName = names.MachineName;
                r.PointName = names.PointName;
                ManualPointSettings settings;
                if (ReadManualPointSettings(db, r.PointID, settings))
                    r.Unit = settings.UnitStr;
                r.LastValue = ReadLastManualValue(db, r.PointID);
                rows << r;
            }
        }
    return rows;
}
