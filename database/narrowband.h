#pragma once

#include "database/dbresult.h"
#include "database/spectrumstore.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <array>
#include <vector>

class DbConnection;

// The narrow-band definitions of the directions (table NarrowBand) and the
// measurement keys the band computations read.
//
// A direction holds no rows (its bands were never saved) or 32 slots: slot n
// is its n-th row by ID. A save never changes the keys of rows that exist;
// a direction that holds 1 to 31 rows (made by hand or by an older program)
// reads its missing slots as empty and gets them inserted by the next save.
// Rows past the 32nd are never read for the slots nor written.

constexpr int BandSlotCount = 32;

// SpeedCalcID: how a band's centre follows the machine.
namespace BandSpeedCalc {
constexpr qint16 Empty = -1;     // no definition in the slot
constexpr qint16 Calculated = 0; // located anew on each spectrum at a nearby peak
constexpr qint16 Defined = 1;    // the nominal centre unchanged
constexpr qint16 Measured = 2;   // scaled by the speed measured with the spectrum
} // namespace BandSpeedCalc

// One slot: a row of NarrowBand.
struct NarrowBandDefinition
{
    qint32 ID = 0;          // 0 for a slot without a row
    qint32 DirectionID = 0;
    QString BandName = QStringLiteral("-");
    float Multiply = 0;
    float Value = 0;        // AlarmState of the band as the band tree shows it; never written by a save
    float Gap = 0;          // half width, Hz
    float Warning = 0;      // levels in the direction's metric alarm unit; 0 not set
    float Danger = 0;
    qint16 SpeedCalcID = BandSpeedCalc::Empty;
    qint16 SpeedTypeID = -1; // BandSpeedType: row of the BandReferenceTable, 0 none matched, -1 none
    bool BandEnable = false;

    bool operator==(const NarrowBandDefinition &) const = default;
};
using NarrowBandSlots = std::array<NarrowBandDefinition, BandSlotCount>;

// Every row of the direction in ascending ID (more than 32 when a direction
// holds more), or the database's error.
DbResult<std::vector<NarrowBandDefinition>> ReadNarrowBands(DbConnection &db, qint32 directionId);

// The rows of every direction of point `pointId`, each direction's in
// ascending ID as ReadNarrowBands gives them, in one statement, without the
// columns the band list does not show (ID and Value read as 0); a direction
// without bands is not in it.
DbResult<QHash<qint32, std::vector<NarrowBandDefinition>>> ReadPointNarrowBands(DbConnection &db, qint32 pointId);

// The 32 slots of the direction: its first 32 rows by ID, the missing slots
// empty (ID 0).
DbResult<NarrowBandSlots> ReadNarrowBandSlots(DbConnection &db, qint32 directionId);

// Writes `bandSlots` into each direction of `directionIds` (ID, DirectionID and
// Value of the slots are ignored): rows that exist are overwritten in place in
// slot order, missing slots are inserted, so that each direction ends with 32
// rows. One transaction: when one write fails nothing is stored and the
// connection's LastError tells why.
bool SaveNarrowBands(DbConnection &db, const QList<qint32> &directionIds, const NarrowBandSlots &bandSlots);

// Deletes the band row `bandId`: true when exactly one row went.
bool DeleteBand(DbConnection &db, qint32 bandId);

// The directions of a point as the band list and the copy to all directions
// take them: in the route's order (RDIndex, RDID, only directions the route
// collects) when `routeKey` is not 0, else in TreeOrder, DirectionID.
struct BandDirectionEntry
{
    qint32 DirectionID = 0;
    QString Name;
};
DbResult<QList<BandDirectionEntry>> ReadBandDirections(DbConnection &db, qint32 pointId, qint32 routeKey);

// The enabled bands of every direction of machine `machineId` as tree rows
// "B" + ID under "D" + DirectionID, by direction and ID; the picture by the
// band's stored Value as an AlarmState: 1 -> 79, 2 -> 77, 3 -> 78, else 76.
struct BandTreeRow
{
    QString Key, ParentKey, Text;
    int Picture = 76;
};
DbResult<QList<BandTreeRow>> ReadTreeBands(DbConnection &db, qint32 machineId);

// The newest ordinary spectrum (FlagByte 0, UnitCode 0..8) of the direction;
// 0 when there is none.
DbResult<qint32> GetLatestDataID(DbConnection &db, qint32 directionId);
// A baseline spectrum (FlagByte 0, BaseLine 255) of the direction; 0 when none.
DbResult<qint32> GetBaselineDataID(DbConnection &db, qint32 directionId);

// What the band trend reads of each spectrum besides its lines.
struct BandSpectrumRow
{
    qint32 DataID = 0;
    double MeasDate = 0;
    double TransDate = 0;
    bool Baseline = false;  // BaseLine not 0
    float MeasSpeed = 0;    // Hz
    float SavedSpeed = -1;  // Hz; -1 when none is stored
};

// The ordinary spectra (FlagByte 0, UnitCode 0..8) of the direction, newest
// first, at most `limit` (0 or less: all); with `baselinesOnly` only those
// whose BaseLine is not 0. Rows of the same date keep the database's order.
DbResult<std::vector<BandSpectrumRow>> ReadBandSpectrumRows(DbConnection &db, qint32 directionId, qint32 limit,
                                                            bool baselinesOnly);

// The newest ordinary spectrum of every direction of point `pointId` with its
// lines, by DirectionID, in one statement: the row ReadBandSpectrumRows
// (limit 1) finds, decoded as ReadSpectrumData decodes it (LabelDetails not
// read; the highest line searched, as a HighestLine of 0 asks). A direction
// without one, or whose lines cannot be read, is not in it.
struct NewestBandSpectrum
{
    BandSpectrumRow Row;
    StoredSpectrum Spectrum;
};
DbResult<QHash<qint32, NewestBandSpectrum>> ReadPointNewestBandSpectra(DbConnection &db, qint32 pointId);
