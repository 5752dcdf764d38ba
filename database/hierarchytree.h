#pragma once

#include <QHash>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include <optional>

class DbConnection;

// The reads behind the hierarchy trees and lists, level by level. Each routine
// returns the rows of one level in display order, each with its stored alarm
// state, or std::nullopt when its
// query failed (the connection's LastError() tells why). The windows' helper
// (database/ui/hierarchytreewidget.h) turns them into nodes.
//
// Route mode: a route key (RRID) other than 0 reads the route's own copy of
// the hierarchy (RPlant, RMachine, RPoint, RDirection) in its order indexes;
// 0 reads the whole database in TreeOrder, then key.

// The tree date filter: when Enabled, the plant list of a route and the
// machine lists keep only what has spectrum rows (`Data`) measured on Day
// (a day serial, midnight of that day).
struct TreeDateFilterState
{
    bool Enabled = false;
    double Day = 0;
};

// The program-wide tree date filter. Off at start; the route-filter dialog
// sets it on OK, switching the current database turns it off. The tree fills
// read it each time they run.
inline TreeDateFilterState TreeDateFilter;

// The route or filter the trees show is CurrentFilter (common/mainwindowstate.h),
// read with TreeDateFilter by every tree fill. Both go back to no filter, day
// filter off and day 0 at every opening of a measurement database.
void ResetTreeFilters();

// One node of a tree level.
struct HierarchyNodeRow
{
    QString Key;       // TreeNodeKey of the row
    QString ParentKey; // TreeNodeKey of the node it goes under
    QString Text;      // the row's Name
    int Picture = 0;   // picture without alarm state
    qint32 Id = 0;     // the row's key
    qint32 ParentId = 0;
    int AlarmState = 0;   // the row's stored FlagAlarm (null counts as 0)
    int TriaxialNo = -1;  // directions of a triaxial group: their TriaxialNo
};

// Plants: whole database in TreeOrder, PlantID; a route in RFIndex, RFID, and
// with the date filter on only plants with a `Data` row on the day (each
// listed once). Parent "R".
std::optional<QVector<HierarchyNodeRow>> ReadTreePlants(DbConnection &connection, qint32 routeKey,
                                                        const TreeDateFilterState &dateFilter);

// Machines of one plant (parent "I" + PlantID). With the date filter on, only
// machines for which MachineHasDataOnDay answers true (also with route 0); a
// failing test keeps the machine.
std::optional<QVector<HierarchyNodeRow>> ReadTreeMachines(DbConnection &connection, qint32 plantKey, qint32 routeKey,
                                                          const TreeDateFilterState &dateFilter);

// True when the machine has a spectrum row on `day` and some route holds the
// machine (the test joins RMachine of any route). std::nullopt on failure.
std::optional<bool> MachineHasDataOnDay(DbConnection &connection, qint32 machineKey, double day);

// Points of one machine with the letter and picture of their kind (parent
// "M" + MachineID), each followed by its directions (parent "S" + PointID; in
// route mode only those whose RDSpBoolean is not 0). Directions of a point
// that is not a vibration point are left out, as the tree has no "S" node for
// them. Two queries per machine.
std::optional<QVector<HierarchyNodeRow>> ReadTreePoints(DbConnection &connection, qint32 machineKey, qint32 routeKey);

// Directions of one point, in TreeOrder, DirectionID (whole database).
std::optional<QVector<HierarchyNodeRow>> ReadTreeDirections(DbConnection &connection, qint32 pointKey);

// A row of the direction selection list.
struct DirectionListRow
{
    QString Key;   // "D" + DirectionID, or "H" + PointID for every non-vibration point
    QString Text;  // machine\point\direction, or machine\point
    QString Order; // "1" for directions, the point's TreeOrder as text
    int Picture = 0; // 25 or 53
    QString PointKind; // the point's FlagKey (trimmed) for "H" rows; empty for directions
    QChar Letter;      // 'D' or 'H', as in Key
    qint32 Id = 0;     // the number in Key
};

// The directions of a machine that have at least one spectrum, each once (in
// route mode only those of the route with RDSpBoolean not 0, in route order),
// then the machine's points whose FlagKey is not "0" (route or not). A
// machine key of 0 gives no rows. A direction query that fails leaves the
// directions out (the points are still listed).
std::optional<QVector<DirectionListRow>> ReadDirectionListRows(DbConnection &connection, qint32 machineKey,
                                                               qint32 routeKey);
// The same rows without their Key and Text (left empty; Letter and Id say
// which row it is), for lists that show no names; std::nullopt when the
// direction query failed.
std::optional<QVector<DirectionListRow>> ReadDirectionListEntries(DbConnection &connection, qint32 machineKey,
                                                                  qint32 routeKey);

// The point rows alone of ReadDirectionListEntries (in the order the query
// gives them, before the list's sort); std::nullopt when the query failed.
std::optional<QVector<DirectionListRow>> ReadDirectionListPointEntries(DbConnection &connection, qint32 machineKey);

// True when a direction of the point has Triaxial neither null nor 0; false
// also when the query fails.
bool PointHasTriaxial(DbConnection &connection, qint32 pointKey);

// Stores the shown order of siblings: the row of keys[k] of the table that
// `letter` names gets TreeOrder k + 1. One transaction; false when the letter
// names no table or a statement failed (nothing is changed then).
bool SaveSiblingOrder(DbConnection &connection, QChar letter, const QVector<qint32> &keysInOrder);

// Stored alarm state of rows: key -> FlagAlarm (null counts as 0) of the table
// that `letter` names; for "D" also TriaxialNo of triaxial rows in
// `triaxialNo` (-1 for single directions). Keys without a row are missing
// from the result. Reads in chunks of a few hundred keys.
struct AlarmStateRow
{
    int State = 0;
    int TriaxialNo = -1;
};
std::optional<QHash<qint32, AlarmStateRow>> ReadAlarmStates(DbConnection &connection, QChar letter,
                                                           const QVector<qint32> &keys);

// A point of a machine for the gear dialog's list.
struct MachinePointName
{
    qint32 PointID = 0;
    QString Name;
};
// Points of every kind of one machine, in the database's order.
std::optional<QVector<MachinePointName>> ReadMachinePointNames(DbConnection &connection, qint32 machineKey);
