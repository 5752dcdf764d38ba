#pragma once

#include "database/dbresult.h"

#include <QChar>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include <functional>

class DbConnection;

// Routes and filters: a `Route` row with its own copy of the part of the
// hierarchy it covers (RPlant, RMachine, RPoint, RDirection), each route row
// referring to its parent route row and to the hierarchy row it stands for,
// ordered by its index column, then its key.
//
// Every write is one transaction (nested inside a caller's own, see
// database/hierarchytransaction.h): a failure part-way leaves nothing of it
// behind and sets the connection's LastError(). Keys come from the rows the
// database inserted. Names and values are bound, never spliced into SQL.

namespace RouteKind {
constexpr qint32 Filter = 0;
constexpr qint32 Route = 1;
constexpr qint32 ReadOnlyRoute = 2; // read, never written, not offered as a filter
} // namespace RouteKind

// Longest name a route or filter keeps (RRName).
constexpr int RouteNameLength = 255;

// Adds a route (kind RouteKind::Route) or filter (RouteKind::Filter) named
// `name` exactly as typed. Returns the rows added (1); a name that is blank or
// longer than RouteNameLength is refused with 0 (LastError ZeroLengthText or
// FieldTooSmall) and nothing is stored. `newKey` receives the new RRID.
DbResult<qint64> InsertRoute(DbConnection &connection, const QString &name, qint32 kind, qint32 *newKey = nullptr);

// Gives route `rrid` a new name; the rows changed (0 when there is no such
// route). Blank and over-long names are refused as by InsertRoute.
DbResult<qint64> RenameRoute(DbConnection &connection, qint32 rrid, const QString &name);

// Deletes the route row with everything under it, children first. True when
// the row itself went (exactly one row); false when there was none or a
// statement failed (LastError set; nothing deleted then).
bool DeleteRoute(DbConnection &connection, qint32 rrid);
bool DeleteRoutePlant(DbConnection &connection, qint32 rfid);
bool DeleteRouteMachine(DbConnection &connection, qint32 rmid);
bool DeleteRoutePoint(DbConnection &connection, qint32 rpid);
bool DeleteRouteDirection(DbConnection &connection, qint32 rdid);

// What AddMachineToRoute did.
enum class RouteAddition {
    Added,   // the machine with its points and directions is in the route
    Already, // the machine was in the route already (under any plant row): nothing written
    Failed,  // a statement failed: nothing written (LastError says why)
};

// Adds machine `machineId` of plant `plantId` to route `rrid`: the route
// plant of that plant (reused when there is one, else new with index
// 1000000), a route machine (index 1000000), one route point per point of
// every kind in TreeOrder, PointID order and one route direction per
// direction of each point in TreeOrder, DirectionID order, all included.
// `rfid` receives the route plant's key when the machine was added and is
// left alone otherwise; `rmid`, when given, the new route machine's key.
RouteAddition AddMachineToRoute(DbConnection &connection, qint32 rrid, qint32 machineId, qint32 plantId,
                                qint32 &rfid, qint32 *rmid = nullptr);

// Adds every machine of plant `plantId` that the route does not hold yet, in
// TreeOrder, MachineID order, in one transaction. `rfid` receives the route
// plant when a machine was added. False when a statement failed (nothing
// added); a plant without machines adds nothing and gives true.
bool AddPlantToRoute(DbConnection &connection, qint32 rrid, qint32 plantId, qint32 &rfid);

// Included flags: excluded stores 0, included true. The rows changed.
DbResult<qint64> SetRouteDirectionIncluded(DbConnection &connection, qint32 rdid, bool excluded);
DbResult<qint64> SetRoutePointIncluded(DbConnection &connection, qint32 rpid, bool excluded);
// Every route row of hierarchy direction `directionId`, in every route and filter.
DbResult<qint64> SetDirectionIncludedInRoutes(DbConnection &connection, qint32 directionId, bool excluded);

// Numbers the route rows of one level 1..n in the order given: `letter` "F"
// RPlant, "M" RMachine, "S" "H" "T" "Z" RPoint, "D" RDirection. One
// transaction; false for another letter or a failed statement (nothing changed).
bool SaveRouteOrder(DbConnection &connection, QChar letter, const QVector<qint32> &keysInOrder);

// ---------------------------------------------------------------- reads

struct RouteListRow
{
    qint32 RRID = 0;
    QString Name;
    qint32 Kind = 0; // RRDir
};

// The route list modes: 1 the filter chooser (filters and routes of kind 1),
// 3 routes (kinds 1 and 2), 4 filters. In RRID order; another mode gives none.
namespace RouteListMode {
constexpr int FilterChooser = 1;
constexpr int Routes = 3;
constexpr int Filters = 4;
} // namespace RouteListMode
DbResult<QVector<RouteListRow>> ReadRouteList(DbConnection &connection, int mode);

// One row of a route tree level.
struct RouteTreeRow
{
    qint32 Key = 0;          // RFID, RMID, RPID or RDID
    qint32 ParentKey = 0;    // RRID, RFID, RMID or RPID
    qint32 HierarchyKey = 0; // PlantID, MachineID, PointID or DirectionID
    QString Name;            // of the hierarchy row
    int PointKind = 0;       // points: from Point.FlagKey (database/hierarchykeys.h)
    bool Included = false;   // points and directions: flag not 0 (null excluded)
    bool Triaxial = false;   // directions: Direction.Triaxial not 0 (null single)
    int TriaxialNo = 0;      // directions: null reads 0
};

// The rows of a route, each level in route order (by index, then key) within
// its parent, rows of one parent in a run. `directionsByKey` orders each
// point's directions by DirectionID instead (the instrument form).
struct RouteTreeRows
{
    QVector<RouteTreeRow> Plants, Machines, Points, Directions;
};
enum class RouteTreeScope {
    Route,   // key RRID: plants, machines, points, directions
    Plant,   // key RFID: that plant's machines, points, directions
    Machine, // key RMID: that machine's points and directions
};
// Four queries whatever the size of the route. When one fails, `readSoFar`
// (when given) gets the levels read before it, the failed level and those
// below it empty.
DbResult<RouteTreeRows> ReadRouteTree(DbConnection &connection, RouteTreeScope scope, qint32 key,
                                      bool directionsByKey = false, RouteTreeRows *readSoFar = nullptr);

// The day (date serial of its midnight) of the latest `Data` row of every
// machine of every plant that route `rrid` holds; 0 for a key of 0 or less,
// when there is none or when the read fails.
double LastRouteMeasurementDate(DbConnection &connection, qint32 rrid);

// Direction rows of a triaxial group: the keys first, first + 1, first + 2
// where first = DirectionID - TriaxialNo; empty when the direction is
// missing or single.
DbResult<QVector<qint32>> TriaxialGroupMembers(DbConnection &connection, qint32 directionId);

// True when some route or filter holds hierarchy direction `directionId`.
DbResult<bool> DirectionInAnyRoute(DbConnection &connection, qint32 directionId);

// Direction.Triaxial of a direction is not 0 (false when missing).
DbResult<bool> DirectionIsTriaxial(DbConnection &connection, qint32 directionId);

// Every DirectionID of the machine that holds `directionId`, in the
// database's order; empty when the direction, its point or machine is gone.
DbResult<QVector<qint32>> MachineDirectionsOf(DbConnection &connection, qint32 directionId);

struct DirectionSettingsRecord; // database/hierarchyrecords.h

// Copies every field of the collection part (the fields SaveDirectionSettings
// writes with its collection part) from `from` to `to`; the rest of `to`
// stays. What Apply of a collection settings window gives every direction
// of the machine, whatever instrument the window shows.
void CopyCollectionPart(DirectionSettingsRecord &to, const DirectionSettingsRecord &from);

// What SaveMachineCollectionSettings did.
enum class MachineCollectionWrite {
    Written,   // every direction of the machine was written
    NoMachine, // the direction, its point or its machine is gone: nothing written
    Failed,    // a read or write failed: nothing changed (LastError says why)
};
// Writes the collection part to every direction of the machine that holds
// `directionId`: each direction's own stored settings are read, `apply`
// changes the fields the caller edits, and the collection part is written
// back (SaveDirectionSettings), so fields `apply` leaves alone keep each
// direction's values. One transaction. `failedDirection` receives the key
// whose read or write failed.
MachineCollectionWrite SaveMachineCollectionSettings(DbConnection &connection, qint32 directionId,
                                                     const std::function<void(DirectionSettingsRecord &)> &apply,
                                                     qint32 *failedDirection = nullptr);

// The collection settings the members of a triaxial group share.
struct TriaxialGroupCollection
{
    quint8 FreqRange = 0, SpSync = 0, TachoSpeed = 0, MeasureRPM = 0, SpWindow = 0, SpHiPass = 0,
           SpAverageType = 0, Resolution = 0;
    qint16 SampleNos = 1;       // 256 is stored as 255
    bool Envelope = false;      // NarrowAL6 and NarrowAL3 are written only with it
    float NarrowAL6 = 255;
    qint16 NarrowAL3 = 1;       // 256 is stored as 255
};
// Writes the shared columns (and REVIV_Transducer 3) into every member row of
// the triaxial group of `directionId` that exists; nothing for a missing or
// single direction. One transaction; false when a write failed.
bool SaveTriaxialGroupCollection(DbConnection &connection, qint32 directionId, const TriaxialGroupCollection &group);
