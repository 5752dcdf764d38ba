#pragma once

#include "database/measurementrecords.h"

#include <functional>
#include <optional>
#include <vector>

class DbConnection;
struct StoredSpectrum;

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
// reader above gives it from a default header (without its MachineRecord and
// PointBearingRows): headers[i] for dataIds[i],
// nullopt where that row does not exist. False (every header nullopt) when the
// statement cannot be run.
bool ReadSpectrumHeaders(DbConnection &db, const std::vector<qint32> &dataIds, bool metric,
                         std::vector<std::optional<SpectrumHeader>> &headers);
bool ReadEnvelopeHeaders(DbConnection &db, const std::vector<qint32> &dataIds, quint8 envelopeInDb, bool metric,
                         std::vector<std::optional<SpectrumHeader>> &headers);

// Where ReadNewestSpectraWithHeaders puts a row: its header is assigned to
// *Header (into the storage that header holds) and its lines are built in the
// storage of *Spectrum, whose HighestLine the caller sets (0 asks for the
// search of the highest line).
struct NewestSpectrumPlace
{
    SpectrumHeader *Header = nullptr;
    StoredSpectrum *Spectrum = nullptr;
};
// What ReadNewestSpectraWithHeaders found for a row.
struct NewestSpectrumRead
{
    qint32 DataID = 0;
    // False where ReadSpectrumHeaders gives no header (the direction lacks its
    // point, machine or plant); *Header is then untouched.
    bool HeaderRead = false;
    // False where ReadSpectrumData would answer false.
    bool LinesRead = false;
};

// The `limit` newest ordinary spectra of `directionId`, the rows and order of
// ReadNewestSpectrumKeys, each with its header as ReadSpectrumHeaders gives it
// and its lines as ReadSpectraData builds them, all of one state of the file.
// On an SQLite file the direction's hierarchy and gear points are read once
// and the rows' header columns and blobs together in one statement. Row i
// (0 the newest) goes where placeOf(i) says; read[i] tells what was found.
// False when a statement failed (`read` then empty, some places may have been
// written).
bool ReadNewestSpectraWithHeaders(DbConnection &db, qint32 directionId, int limit, bool metric,
                                  const std::function<NewestSpectrumPlace(size_t index)> &placeOf,
                                  std::vector<NewestSpectrumRead> &read);

// Machine row `machineId` into `speeds` (false and untouched when missing).
bool ReadMachineSpeeds(DbConnection &db, qint32 machineId, MachineSpeedRecord &speeds);
