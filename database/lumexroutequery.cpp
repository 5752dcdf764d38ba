/*
 * Builds the flat list of a route's included directions in two stages. One joined query delivers
 * names, settings and alarm levels in route order; then a separate read per direction adds the
 * overall values of its newest spectrum. The list is complete or not returned at all: a failure in
 * either stage ends the call with the connection's error.
 */
#include "database/lumexroutequery.h"

#include "database/connection.h"
#include "database/routefilereads.h"

DbResult<QVector<LumexRouteDirectionRow>> ReadLumexRouteDirections(DbConnection &db, qint32 rrid)
{
    // The route tables chain downwards by their own keys (RFID, RMID, RPID), and each level joins
    // its master table for the name; the settings come from Direction, not from the route's copy.
    // Inner joins drop a route entry whose master row is gone. True is stored as -1, hence the
    // comparison. The keys in the ORDER BY settle equal index values.
    const auto rows = db.Select(
        QStringLiteral(
            "SELECT Plant.Name AS PlantName, Machine.Name AS MachineName, Point.Name AS PointName, "
            "Direction.Name AS DirectionName, Direction.RSampleNos, Direction.RTransdID, Direction.RFmax, "
            "Direction.RResolution, Direction.RCollectBC, Direction.RCollectEnv_FRange, Direction.RCollectTime, "
            "Direction.OverallW, Direction.OverallD, Direction.NARROWAL1, Direction.NARROWAL2, Direction.NARROWAL3, "
            "Direction.AlarmUnit, Direction.AlarmAverage, RDirection.DirectionID FROM ((((((RPlant INNER JOIN "
            "Plant ON RPlant.PlantID = Plant.PlantID) INNER JOIN RMachine ON RPlant.RFID = RMachine.RFID) INNER "
            "JOIN Machine ON RMachine.MachineID = Machine.MachineID) INNER JOIN RPoint ON RMachine.RMID = "
            "RPoint.RMID) INNER JOIN Point ON RPoint.PointID = Point.PointID) INNER JOIN RDirection ON RPoint.RPID = "
            "RDirection.RPID) INNER JOIN Direction ON RDirection.DirectionID = Direction.DirectionID WHERE "
            "RPlant.RRID = ? AND RDirection.RDSpBoolean = -1 ORDER BY RPlant.RFIndex, RPlant.RFID, RMachine.RMIndex, "
            "RMachine.RMID, RPoint.RPIndex, RPoint.RPID, RDirection.RDIndex, RDirection.RDID"),
        {rrid});
    // A route with no included directions is not a failure: it gives an empty list.
    if (!rows)
        return FailureOf(db);
    QVector<LumexRouteDirectionRow> result;
    result.reserve(rows->Count());
    for (qsizetype i = 0; i < rows->Count(); ++i) {
        auto value = [&](const char *column) { return rows->Value(i, QLatin1String(column)); };
        LumexRouteDirectionRow r;
        r.PlantName = value("PlantName").toString();
        r.MachineName = value("MachineName").toString();
        r.PointName = value("PointName").toString();
        r.DirectionName = value("DirectionName").toString();
        r.DirectionID = value("DirectionID").toInt();
        r.RSampleNos = value("RSampleNos");
        r.RTransdID = value("RTransdID");
        r.RFmax = value("RFmax");
        r.RResolution = value("RResolution");
        r.RCollectBC = value("RCollectBC");
        r.RCollectEnv_FRange = value("RCollectEnv_FRange");
        r.RCollectTime = value("RCollectTime");
        r.OverallW = value("OverallW");
        r.OverallD = value("OverallD");
        r.NarrowAL1 = value("NARROWAL1");
        r.NarrowAL2 = value("NARROWAL2");
        r.NarrowAL3 = value("NARROWAL3");
        r.AlarmUnit = value("AlarmUnit");
        r.AlarmAverage = value("AlarmAverage");
        // Runs once per row, so a route of 200 directions costs 201 reads.
        const auto newest = ReadNewestRouteSpectrum(db, r.DirectionID);
        if (!newest)
            return FailureOf(db);
        // Without a spectrum the totals stay 0, and a null total also converts to 0, so
        // HasSpectrum is what tells a missing spectrum from a zero reading. The direction is
        // listed either way.
        if (!newest->IsEmpty()) {
            auto total = [&](const char *column) { return newest->Value(0, QLatin1String(column)).toFloat(); };
            r.HasSpectrum = true;
            r.TotalRMSA = total("TotalRMSA");
            r.TotalPeakA = total("TotalPeakA");
            r.TotalRMSV = total("TotalRMSV");
            r.TotalPeakV = total("TotalPeakV");
            r.TotalRMSD = total("TotalRMSD");
            r.TotalPeakD = total("TotalPeakD");
        }
        result << r;
    }
    return result;
}
