#pragma once

#include "database/dbresult.h"

#include <QString>
#include <QVariant>
#include <QVector>
#include <QtGlobal>

class DbConnection;

// One included direction of a route as the Lumex route load reads it: the
// names of its place, its collection settings, its alarm levels and the
// overall values of its newest ordinary spectrum. Settings columns keep their
// QVariant so that an empty column can be told from a value.
struct LumexRouteDirectionRow
{
    QString PlantName, MachineName, PointName, DirectionName;
    qint32 DirectionID = 0;
    QVariant RSampleNos, RTransdID, RFmax, RResolution;
    QVariant RCollectBC, RCollectEnv_FRange, RCollectTime;
    QVariant OverallW, OverallD, NarrowAL1, NarrowAL2, NarrowAL3;
    QVariant AlarmUnit, AlarmAverage;
    // The newest spectrum of kind 0 (false: the direction has none).
    bool HasSpectrum = false;
    float TotalRMSA = 0, TotalPeakA = 0, TotalRMSV = 0, TotalPeakV = 0, TotalRMSD = 0, TotalPeakD = 0;
};

// The included directions (RDSpBoolean true) of route `rrid` in route order
// (plant, machine, point, direction index, then key), each with its newest
// spectrum's overall values.
DbResult<QVector<LumexRouteDirectionRow>> ReadLumexRouteDirections(DbConnection &db, qint32 rrid);
