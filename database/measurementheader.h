#pragma once

#include "database/measurementrecords.h"

#include <optional>
#include <vector>

class DbConnection;

// The header of a stored spectrum or envelope spectrum: names and keys of its
// place in the hierarchy, the direction's alarm levels, the six totals and the
// overall value to display (SelectOverallValue in the direction's alarm unit and
// detection, metric or imperial by `metric`), the speeds, and the point's
// kinematics with the machine's gear points and the points they mesh with.
//
// Fields whose column is null keep what the header held on entry. False when
// the row does not exist or the statement cannot be run; the header is then
// untouched.

// Data row `dataId`. For a machine whose speed is not calculated (FlagLogic set)
// a stored speed source other than 2 (measured) or 4 (saved) comes back as 3
// (defined). A row stored in the raw sensor unit (UnitCode 9) gets AlarmUnit 9.
bool ReadSpectrumHeader(DbConnection &db, qint32 dataId, bool metric, SpectrumHeader &header);

// EnvelopeData row `dataId`. envelopeInDb 1 gives the four overall and
// bearing-condition levels (those that are set) and the acceleration totals in dB. The speed source comes as stored; MeasSpeed is
// taken from the row only when the header's is exactly 0; NarrowAL1/2 are kept.
bool ReadEnvelopeHeader(DbConnection &db, qint32 dataId, quint8 envelopeInDb, bool metric, SpectrumHeader &header);

// The headers of the rows `dataIds` in one statement, each as the one-row
// reader above gives it from a default header: headers[i] for dataIds[i],
// nullopt where that row does not exist. False (every header nullopt) when the
// statement cannot be run.
bool ReadSpectrumHeaders(DbConnection &db, const std::vector<qint32> &dataIds, bool metric,
                         std::vector<std::optional<SpectrumHeader>> &headers);
bool ReadEnvelopeHeaders(DbConnection &db, const std::vector<qint32> &dataIds, quint8 envelopeInDb, bool metric,
                         std::vector<std::optional<SpectrumHeader>> &headers);

// Machine row `machineId` into `speeds` (false and untouched when missing).
bool ReadMachineSpeeds(DbConnection &db, qint32 machineId, MachineSpeedRecord &speeds);
