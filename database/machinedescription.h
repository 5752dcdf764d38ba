#pragma once

#include "common/writeoutcome.h"
#include "database/dbresult.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class DbConnection;

// The long description of a machine: one RTF document per machine in table
// `MachDesc` (at most one row per machine, the bytes kept whole in
// `Description`), in the measurement database and, for the machines of the
// machine-template library, in the template file ("Template.tp8").

struct MachineDescription
{
    QByteArray Description; // RTF, or " " for a machine that had none
    QString MachineName;
};

// The description and name of machine `machineId`. A machine without a
// `MachDesc` row gets one holding " " (in one transaction with the look-up)
// and reads as " " (on a database that takes no writes it reads as " " and
// nothing is written). MachineID 0: an empty description and name, nothing
// read. A machine that does not exist is an error (NoCurrentRecord) naming
// it; a row that cannot be made is an error naming the machine and the file.
DbResult<MachineDescription> ReadMachineDescription(DbConnection &db, qint32 machineId);

// Replaces the machine's description, or adds its row; look-up and write in
// one transaction. Refused: MachineID 0 or a machine that does not exist
// (nothing stored). Failed: the database refused the write.
WriteOutcome SaveMachineDescription(DbConnection &db, qint32 machineId, const QByteArray &description);

// The description and name of machine `machineId` in the template file at
// `templatePath`, opened for this read only. Found is false (and Reason says
// why, naming the file) when the file cannot be opened, is no template file,
// or lacks the machine's `Machine` or `MachDesc` row. A null description
// reads as " ".
struct TemplateMachineDescription
{
    bool Found = false;
    QByteArray Description;
    QString MachineName;
    QString Reason;
};
TemplateMachineDescription ReadTemplateMachineDescription(const QString &templatePath, qint32 machineId);

// Writes the description of machine `machineId` into the template file at
// `templatePath` (update or insert, one transaction); the file is closed
// again. Refused: the file is no template file or does not hold the machine.
// Failed: the file cannot be opened or written. Each reason names the file.
WriteOutcome SaveTemplateMachineDescription(const QString &templatePath, qint32 machineId,
                                            const QByteArray &description);
