#pragma once

#include "database/dbresult.h"

#include <optional>

class DbConnection;

// Look-ups of the spectrum window's outputs (its reports and the time-signal
// player) by direction and measurement date. The date matches within 1e-10 day
// (measurementdates.h); of several rows within it the nearest wins. A failed
// statement answers the database's error, never "no row".

// TotalRMSA of the direction's envelope measurement at `measDate`; nothing
// when the direction has none at that date.
DbResult<std::optional<float>> ReadEnvelopeTotalByDate(DbConnection &db, qint32 directionId, double measDate);

// The highest frequency (Hz, BandWidth x NoLines) of the direction's spectrum
// at `measDate`; nothing when there is none.
DbResult<std::optional<float>> ReadSpectrumSpanByDate(DbConnection &db, qint32 directionId, double measDate);
