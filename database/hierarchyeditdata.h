#pragma once

#include "database/dbresult.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

class DbConnection;

// What the hierarchy editor reads and writes beside the hierarchy records:
// the manual values of a manual-entry, temperature or speed point, the
// machine note, and the counts it shows before a delete. Every routine works
// on the connection its caller passes; values are always bound. Readers give
// the value or the database's error, never an empty value for a failure.
//
// Tree levels are named by the letters of the tree keys: 'R' the root,
// 'I' a plant, 'M' a machine, 'S', 'H', 'T', 'Z' the points, 'D' a direction.

// ---------------------------------------------------------------- manual values

// One MEData row of a point. MeasDate is a day serial.
struct ManualValueRow
{
    qint32 DataID = 0;
    double MeasDate = 0;
    double MEValue = 0;
    bool BaseLine = false;
};

// Reading, writing and deleting them: database/manualvalues.h and
// database/manualentry.h.

// ---------------------------------------------------------------- machine note

struct MachineNote
{
    QString Note;        // Machine.Note as shown (the stored default "0" is empty)
    QString MachineName;
    QString PlantName;
    // Machine.Note as stored; none when the column is null, empty when the
    // machine has no row.
    std::optional<QString> StoredNote = QString();
};

// The machine's note and names. A machine without row gives " " for all
// three; a machine key of 0 gives three empty texts.
DbResult<MachineNote> ReadMachineNote(DbConnection &connection, qint32 machineId);

// Stores `text` as the machine's note, one blank for an empty text. True when
// exactly one row changed; false with LastError set when the database refused
// it, without an error when the machine has no row.
bool SaveMachineNote(DbConnection &connection, qint32 machineId, const QString &text);

// ---------------------------------------------------------------- delete counts

// Rows directly below the row of `letter`/`key` in the database (machines of a
// plant, points of a machine, directions of a point; 0 for a direction), never
// what a tree happens to have loaded. A letter that names no level is an
// error (ValidationRule).
DbResult<qint64> CountChildRows(DbConnection &connection, QChar letter, qint32 key);

// Measurements that a delete of the row would take with it: spectra and
// coast-down records (`Data`), time signals, envelope spectra, and the manual
// values (`MEData`) of every point below. A direction counts its whole
// triaxial group, as a delete of it takes the group.
DbResult<qint64> CountMeasurementsBelow(DbConnection &connection, QChar letter, qint32 key);

// Whether the row of a tree node still exists (another user of a shared
// database may have removed it). The root always exists.
DbResult<bool> HierarchyRowExists(DbConnection &connection, QChar letter, qint32 key);
