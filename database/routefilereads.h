#pragma once

#include "database/connection.h"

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
