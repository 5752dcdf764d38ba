#pragma once

#include "database/dbresult.h"
#include "database/measurementrecords.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <array>

class DbConnection;

// What the automatic diagnosis reads of the measurement database. Every
// statement binds its keys; nothing here writes.

// One measured direction of a machine.
struct DirectionListEntry
{
    QString MachineName;
    QString PointName;
    qint32 DirectionID = 0;
    qint32 PointID = 0;
    QString DirectionName;
};

// The directions of machine `machineId` that hold at least one Data row (any
// kind, any unit). Without a route (`routeKey` 0) in tree order (Point
// TreeOrder, PointID, Direction TreeOrder, DirectionID); with a route only the
// directions it collects (RDSpBoolean not 0), in route order (RPIndex, RPID,
// RDIndex, RDID). Under ODBC the joins become comma joins and the route is
// kept. An empty list for machine 0 or a machine without measurements.
DbResult<QList<DirectionListEntry>> ListMachineDirections(DbConnection &db, qint32 machineId, qint32 routeKey);

// One stored spectrum as the diagnosis judges it: the header of the spectrum
// (names, keys, the direction's six levels as stored, the overall value by
// SelectOverallValue in the direction's alarm unit, AlarmUnit 9 for a raw
// sensor row, the point's shaft speed, the speed source with the machine's
// speed option applied, the point's kinematics with the machine's gear points)
// and the speed saved with it.
struct DiagnosisDetails
{
    SpectrumHeader Header;
    float SavedSpeed = 0; // Hz; 0 when none is stored
};

// Data row `dataId` in metric or imperial units. False when the row does not
// exist (0 included) or cannot be read; `details` is then untouched.
bool ReadDiagnosisDetails(DbConnection &db, qint32 dataId, bool metric, DiagnosisDetails &details);

// The ordinary spectrum (FlagByte 0, UnitCode 0..8) measured just before the
// newest one of the direction; 0 when it has fewer than two.
DbResult<qint32> GetPreviousDataID(DbConnection &db, qint32 directionId);

// The newest `count` overall values of the direction's ordinary spectra
// (FlagByte 0, UnitCode 0..8), oldest first, each with its MeasDate, DataID
// and the value SelectOverallValue gives in the direction's alarm unit and
// detection (metric or imperial by `metric`).
DbResult<QList<TrendPoint>> GetOverallHistory(DbConnection &db, qint32 directionId, qint32 count, bool metric);

// One of the machine's five speed multipliers.
struct MultiplierSpeed
{
    QString Label;     // LblMult, empty when the speed is 0
    float Speed = 0;   // Hz: the reference frequency the multiplier names x MultCoef
    QString SpeedText; // the speed with three decimals
};
// All five; labels empty and speeds 0 when the machine cannot be read.
std::array<MultiplierSpeed, 5> GetMultiplierSpeeds(DbConnection &db, qint32 machineId);
