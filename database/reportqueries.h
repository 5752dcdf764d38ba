#pragma once

#include "database/dbresult.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

class DbConnection;

// The reads and the one write of the report windows: the transfer batches,
// the machines not measured since a day, the newest spectrum date of a
// direction. Every value is bound; a failed statement answers the database's
// error, never an empty list.

// One ordinary spectrum (FlagByte 0) of a transfer batch, with its path.
struct TransferBatchRow
{
    qint32 DataID = 0;
    double TransDate = 0;
    QString PlantName, MachineName, PointName, DirectionName;
};

// The spectra whose TransDate equals `transDate` within 1e-10 day, in
// hierarchy order: plant, machine, point and direction each by TreeOrder,
// then by key. Coast-down records (FlagByte other than 0) are left out.
DbResult<QList<TransferBatchRow>> ReadTransferBatch(DbConnection &db, double transDate);

// Takes a batch off the transfer report's list: the TransDate of each of its
// Data rows becomes its negative (the measurements stay), in one
// transaction. The number of rows changed (0 when the batch holds none, for
// instance because it was erased already); a failure rolls back and answers
// the database's error.
DbResult<qint64> EraseTransferBatch(DbConnection &db, double transDate);

// A machine of the unmeasured search.
struct UnmeasuredMachine
{
    qint32 PlantID = 0, MachineID = 0;
    QString PlantName, MachineName;
    bool Measured = false; // false: no Data row at all
    double NewestMeasDate = 0;
};

// The machines whose newest Data row (any kind, coast-down records included)
// is not later than `chosenDate`, or that have none, in tree order (plant and
// machine TreeOrder, then key) or, with `routeKey` not 0, in the order of
// that route or filter (its plants' RFIndex, then its machines' RMIndex) and
// only its machines. Plants without machines do not appear. One grouped
// statement.
DbResult<QList<UnmeasuredMachine>> ReadUnmeasuredMachines(DbConnection &db, qint32 routeKey, double chosenDate);

// The MeasDate of the newest spectrum (FlagByte 0, UnitCode up to 9) of
// `directionId`; 0 when it has none.
DbResult<double> ReadNewestSpectrumDate(DbConnection &db, qint32 directionId);

// A machine of the spreadsheet machine reports, with its plant's name.
struct ReportMachine
{
    qint32 MachineID = 0;
    QString PlantName, MachineName;
};

// Every machine of the database in tree order (plant and machine TreeOrder,
// then key). Plants without machines do not appear.
DbResult<QList<ReportMachine>> ReadReportMachines(DbConnection &db);

// One machine; nothing when it does not exist.
DbResult<std::optional<ReportMachine>> ReadReportMachine(DbConnection &db, qint32 machineId);

// The number of rows of the table Direction.
DbResult<qint64> CountDirections(DbConnection &db);

// A direction of a machine and whether any Data row (a spectrum or a
// coast-down record) is stored for it.
struct ReportDirection
{
    qint32 DirectionID = 0;
    bool Measured = false;
};

// The directions of `machineId` in tree order (point TreeOrder and key, then
// direction TreeOrder and key), each with its measured test (one EXISTS per
// direction in the same statement).
DbResult<QList<ReportDirection>> ReadMachineReportDirections(DbConnection &db, qint32 machineId);
