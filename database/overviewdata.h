#pragma once

#include "database/dbresult.h"

#include <QString>
#include <QVector>
#include <QtGlobal>

class DbConnection;

// What the overview windows (the quick view, the list view) read beyond the
// hierarchy tree fills: the narrow bands hung under a machine's directions and
// the measurement days of a machine.

// An enabled narrow band of a machine, as a node under its direction.
struct BandNodeRow
{
    qint32 ID = 0;          // NarrowBand.ID
    qint32 DirectionID = 0;
    QString BandName;
    int Picture = 76;       // 79 for Value 1, 77 for 2, 78 for 3, 76 otherwise
};

// The enabled bands (BandEnable not 0) of every direction of the machine, in
// ID order. An unknown machine gives none.
DbResult<QVector<BandNodeRow>> ReadEnabledBandNodes(DbConnection &db, qint32 machineId);

// The picture of a band node by the band's stored state (NarrowBand.Value).
int BandNodePicture(double value);

// True when the machine has an ordinary spectrum (Data, FlagByte 0) or a
// manual value (MEData) in the day [day, day + 1) (GetSQLDate).
DbResult<bool> HasSpectra(DbConnection &db, qint32 machineId, double day);

// The note days of the machine on which it has measurements (HasSpectra),
// newest first, at most `limit`: the dated rows of the list view's day list.
// A limit below 1 examines the newest note day only (it is listed when it
// has measurements). Days without measurements are skipped.
DbResult<QVector<double>> ReadMeasuredNoteDays(DbConnection &db, qint32 machineId, qint32 limit);
