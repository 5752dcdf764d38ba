#pragma once

#include "database/connection.h"

#include <QString>
#include <QVector>

#include <optional>

// Reads of the collector route files' writers and readers.

// The newest ordinary spectrum (kind 0) of a direction: MeasDate, MeasSpeed, BC
// and the six totals, at most one row; nullopt when the read fails.
std::optional<DbRows> ReadNewestRouteSpectrum(DbConnection &db, qint32 directionId);

// TotalRMSA of the newest envelope spectrum of a direction, at most one row;
// nullopt when the read fails.
std::optional<DbRows> ReadNewestRouteEnvelope(DbConnection &db, qint32 directionId);

// How many values the point holds on the day and time `measDate` (day serial,
// matched as SqlDateEquals does); nullopt when the read fails.
std::optional<qint32> CountManualValuesAt(DbConnection &db, qint32 pointId, double measDate);

// COUNT(*) of the direction's row (0 or 1); nullopt when the read fails.
std::optional<QVariant> CountDirectionRow(DbConnection &db, qint32 directionId);

// FlagByte and BEARTYPE1 of a point, at most one row; nullopt when the read fails.
std::optional<DbRows> ReadRoutePointKind(DbConnection &db, qint32 pointId);

// An included manual-entry point of a route with what the manual route file
// writes of it.
struct ManualRoutePointRow
{
    qint32 PointID = 0;
    // The point's own machine and plant (not the route's), their keys and the
    // three names; all empty and 0 when the machine or plant is gone.
    qint32 PlantID = 0, MachineID = 0;
    QString PlantName, MachineName, PointName;
    QString Unit;          // BearType1 as stored (null: empty)
    float LastValue = -1;  // MEValue of the newest value (MeasDate, then DataID); -1: none or null
};

// The included manual-entry points of route `routeId` in route order: plant
// by plant (RFIndex, then RFID), machine by machine (RMIndex, RMID), point by
// point (RPIndex, RPID); rows whose plant, machine or point is gone are left
// out. On an SQLite file one statement; elsewhere the route tree, then each
// point's names, unit and newest value. nullopt when the route's rows cannot
// be read.
std::optional<QVector<ManualRoutePointRow>> ReadManualRoutePoints(DbConnection &db, qint32 routeId);
