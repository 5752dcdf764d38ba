#pragma once

#include <QtGlobal>

#include <optional>
#include <vector>

class DbConnection;

// The keys of a direction's newest ordinary measurements (kind 0), newest first,
// at most `limit` of them (the order of equal dates is the database's).
//
// Spectra: Data rows in a vibration unit (UnitCode 0..8); coast-down records and
// rows in the raw sensor unit are never among them. Envelope spectra:
// EnvelopeData rows. Nothing (and the connection's LastError set) when the
// statement fails; an empty list when the direction has no such row.
std::optional<std::vector<qint32>> ReadNewestSpectrumKeys(DbConnection &db, qint32 directionId, int limit);
std::optional<std::vector<qint32>> ReadNewestEnvelopeKeys(DbConnection &db, qint32 directionId, int limit);
