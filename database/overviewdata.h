#pragma once

#include "database/dbresult.h"

#include <QString>
#include <QVector>
#include <QtGlobal>

class DbConnection;

// What the list view reads beyond the hierarchy tree fills: the measurement
// days of a machine.

// True when the machine has an ordinary spectrum (Data, FlagByte 0) or a
// manual value (MEData) in the day [day, day + 1) (GetSQLDate).
DbResult<bool> HasSpectra(DbConnection &db, qint32 machineId, double day);

// The note days of the machine on which it has measurements (HasSpectra),
// newest first, at most `limit`: the dated rows of the list view's day list.
// A limit below 1 examines the newest note day only (it is listed when it
// has measurements). Days without measurements are skipped.
DbResult<QVector<double>> ReadMeasuredNoteDays(DbConnection &db, qint32 machineId, qint32 limit);
