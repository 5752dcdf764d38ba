/*
 * Builds a machine's list of plots from two queries: first its directions that have measurements,
 * then its points with a flag key set. Each entry pairs a key, a letter followed by the database
 * id, with a backslash-joined path for display. Both parts follow the tree order, with the ids
 * settling ties, so the list comes out the same way each time.
 */
#include "trend/machineplots.h"

#include "database/connection.h"

std::vector<MachinePlotEntry> ReadMachinePlotEntries(DbConnection &db, qint32 machineId)
{
    std::vector<MachinePlotEntry> entries;
    if (machineId == 0)
        return entries;
    const QString sep = QStringLiteral("\\");
    // EXISTS keeps a direction to one row however many measurements it has; a join to Data would
    // repeat it for each of them.
    const auto directions = db.Select(
        QStringLiteral("SELECT d.DirectionID, m.Name AS MName, p.Name AS PName, d.Name AS DName "
                       "FROM (Direction d INNER JOIN Point p ON d.PointID = p.PointID) "
                       "INNER JOIN Machine m ON p.MachineID = m.MachineID "
                       "WHERE m.MachineID = ? AND EXISTS (SELECT 1 FROM Data x WHERE x.DirectionID = d.DirectionID) "
                       "ORDER BY p.TreeOrder, p.PointID, d.TreeOrder, d.DirectionID"),
        {machineId});
    // A failed query adds nothing, and the points are still read.
    if (directions) {
        // The leading letter keeps ids of the two tables apart: direction 12 is "D12" and point 12
        // is "H12".
        for (qsizetype r = 0; r < directions->Count(); ++r)
            entries.push_back({QStringLiteral("D") + directions->Value(r, QStringLiteral("DirectionID")).toString(),
                               directions->Value(r, QStringLiteral("MName")).toString() + sep +
                                   directions->Value(r, QStringLiteral("PName")).toString() + sep +
                                   directions->Value(r, QStringLiteral("DName")).toString()});
    }
    const auto points = db.Select(
        QStringLiteral("SELECT p.PointID, m.Name AS MName, p.Name AS PName FROM Point p "
                       "INNER JOIN Machine m ON p.MachineID = m.MachineID "
                       "WHERE m.MachineID = ? AND p.FlagKey IS NOT NULL AND p.FlagKey <> '0' "
                       "ORDER BY p.TreeOrder, p.PointID"),
        {machineId});
    if (points) {
        for (qsizetype r = 0; r < points->Count(); ++r)
            entries.push_back({QStringLiteral("H") + points->Value(r, QStringLiteral("PointID")).toString(),
                               points->Value(r, QStringLiteral("MName")).toString() + sep +
                                   points->Value(r, QStringLiteral("PName")).toString()});
    }
    return entries;
}
