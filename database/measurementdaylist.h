#pragma once

#include "database/dbresult.h"
#include "database/hierarchyeditdata.h"

#include <QString>
#include <QVector>
#include <QtGlobal>

#include <optional>

class DbConnection;

// The statements of a machine's measurements on one day (the day list of the
// measurement list window). `day` is a day serial; the day runs from `day`
// (included) to `day` + 1 (excluded), bound as GetSQLDate gives it
// (measurementdates.h). No blob column is read.

struct DaySpectrum
{
    qint32 DirectionID = 0;
    qint32 DataID = 0;
    double MeasDate = 0;
};

// The ordinary spectra (Data, FlagByte 0) of the machine on the day, in tree
// order (Point.TreeOrder, PointID, Direction.TreeOrder, DirectionID) and, within
// one direction, oldest first: the later of two spectra of a direction comes
// last (and so ends up as the baseline when the whole day is marked).
DbResult<QVector<DaySpectrum>> ReadDaySpectra(DbConnection &db, qint32 machineId, double day);

// The first envelope spectrum (any FlagByte) of the direction of the machine on
// the day, oldest first; std::nullopt inside when there is none.
DbResult<std::optional<qint32>> ReadDayEnvelope(DbConnection &db, qint32 machineId, qint32 directionId, double day);

struct DayManualPoint
{
    qint32 PointID = 0;
    QString FlagKey; // PointKind, trimmed
};

// The machine's points with at least one manual value on the day, each once,
// in tree order (Point.TreeOrder, PointID).
DbResult<QVector<DayManualPoint>> ReadDayManualPoints(DbConnection &db, qint32 machineId, double day);

// The newest manual value of the point on the day (its stored value, in Hz for
// a speed point); std::nullopt inside when it has none.
DbResult<std::optional<ManualValueRow>> ReadDayManualValue(DbConnection &db, qint32 pointId, double day);
