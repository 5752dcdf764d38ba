#pragma once

#include "alarms/diagnosis/diagnosisrecord.h"

#include <QString>
#include <QtGlobal>

class DbConnection;

// Where a diagnosis run writes its progress: one line at a time (the window
// appends it to its message box on a new line), and a chance for the user
// interface to process pending events between directions (while the
// directions are read, once some milliseconds have passed since the last).
class DiagnosisProgress
{
public:
    virtual ~DiagnosisProgress() = default;
    virtual void AppendLine(const QString &line) = 0;
    virtual void ProcessEvents() {}
};

// Diagnoses machine `machineId` for one DataChoice into `results` (one record
// per direction ListMachineDirections gives under CurrentFilter's route,
// every record made afresh). True when the run reached its end; false for
// machine 0, a machine without measured directions or a database failure,
// and, for the baseline and previous choices, at the first direction whose
// measurement cannot be read (the records after it stay empty). Each spectrum
// is read once. Nothing is written to the database.
bool DiagnoseMachine(DbConnection &db, qint32 machineId, DiagnosisResults &results, DiagnosisProgress &progress,
                     quint8 choice);
