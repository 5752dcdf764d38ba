#pragma once

#include "common/writeoutcome.h"

#include <QString>
#include <QtGlobal>

#include <optional>

class DbConnection;
class TransferFileHandle;
struct MeasurementRecord;

// Bringing one record of a transfer file (database/transferfile.h) into the
// open measurement database. Each import is one transaction: the record (a
// spectrum with its time signal, or a note line) is stored whole or not at
// all, and it leaves the file only once it is stored.

// What an import did.
struct TransferImportResult
{
    // Written: the record is stored. Refused or Failed: nothing of it is
    // stored and it stays in the file; Reason names the record and the file.
    WriteOutcome Stored;
    // A spectrum or coast-down record was stored (the window counts these).
    bool Counted = false;
    // The record is gone from the file (only ever after it was stored).
    bool RemovedFromFile = false;
    // Stored but still in the file: why it could not be removed (names the
    // record and the file); empty otherwise.
    QString RemoveFailure;
};

// Imports the spectrum or coast-down record `recordId` of the file at `path`
// onto direction `directionId`, with TransDate `transDate` (a date serial).
// SaveSpectrumData writes it (a stored row of the same direction, kind and
// MeasDate is replaced; the Destination is appended to the machine's note of
// the day); its time signal in the file (FindTransferFileTimeSignal) is
// written with it by SaveTimeSignalData. When either is not written the
// transaction is rolled back and the record stays in the file. Once both are
// stored, the spectrum record is deleted from the file; the time-signal
// record always stays.
TransferImportResult ImportSpectrumFromFile(DbConnection &db, const QString &path, qint32 recordId,
                                            qint32 directionId, double transDate);
// The same through the file as the window holds it (database/transferfile.h):
// nothing of the file is read again that the handle holds.
TransferImportResult ImportSpectrumFromFile(DbConnection &db, TransferFileHandle &file, qint32 recordId,
                                            qint32 directionId, double transDate);

// Imports the note record `recordId` (kind 2 or 3) of the file at `path`: its
// text is appended to machine `machineId`'s note of the day of its MeasDate
// (AppendMachineNote); only when that was written is the record deleted from
// the file. A note whose text has an odd number of bytes is refused.
TransferImportResult ImportNoteFromFile(DbConnection &db, const QString &path, qint32 recordId, qint32 machineId);
TransferImportResult ImportNoteFromFile(DbConnection &db, TransferFileHandle &file, qint32 recordId, qint32 machineId);

// The RTF text of a note record: its Specdata as 16-bit characters, low byte
// first; nullopt when the blob has an odd number of bytes (a damaged note).
std::optional<QString> TransferNoteRtf(const MeasurementRecord &record);

// The selection after the record at 1-based `position` was removed from a
// list that now holds `remaining` records: position - 1 when position is
// above 2, otherwise position; as a 0-based index, or -1 when no record
// stands there.
int SelectionAfterRemoval(int position, int remaining);

// Where a listed record goes when it is placed on a tree node.
struct TransferPlacement
{
    enum Kind { None, Spectrum, Note };
    Kind Target = None;
    qint32 Key = 0; // DirectionID (Spectrum) or MachineID (Note)
};

// The placement rule: letter "K" or "R" on a direction node "D" imports onto
// that direction; "B" or "A" on a machine "M" goes to that machine, on a point
// "S" to the machine of its parent node, on a direction "D" to the machine of
// its parent's parent. Anything else goes nowhere. Keys are tree node keys.
TransferPlacement PlaceTransferRecord(const QString &listKey, const QString &nodeKey, const QString &parentKey,
                                      const QString &grandParentKey);
