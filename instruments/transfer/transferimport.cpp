/*
 * Moves single records of a transfer file into the database and settles where a record dropped on
 * the tree belongs. Both imports take the same path: read the record through the file handle,
 * write it inside a transaction, commit, and then delete it from the file. The order matters,
 * because a failure before the commit leaves the file untouched, and a failure after it leaves the
 * record in both places rather than in neither. Each early return fills Stored with a reason that
 * the window can show as it is.
 */
#include "instruments/transfer/transferimport.h"
#include "common/messages.h"

#include "database/connection.h"
#include "database/hierarchytransaction.h"
#include "database/machinenotes.h"
#include "database/measurementwriters.h"
#include "database/transferfile.h"

#include <QDir>

namespace {

QString FileName(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

WriteOutcome NotInFile(qint32 recordId, const QString &path)
{
    return WriteOutcome::Refused(
        GetMessageText(QStringLiteral("Record %1 cannot be read from the transfer file %2."), 14738).arg(recordId).arg(FileName(path)));
}

// The same outcome, its reason prefixed with what was being stored.
WriteOutcome Named(const WriteOutcome &outcome, const QString &what)
{
    WriteOutcome named = outcome;
    named.Reason = outcome.Reason.isEmpty() ? what : what + QLatin1Char(' ') + outcome.Reason;
    return named;
}

// Call it after the commit. A failed deletion does not change Stored: the record is in the
// database, and RemoveFailure alone tells that the file still holds it.
void RemoveFromFile(TransferImportResult &result, qint32 recordId, TransferFileHandle &file)
{
    const QString &path = file.Path();
    QString why;
    result.RemovedFromFile = file.Delete(recordId, &why);
    // The path and the reason are put in by one arg call, so a percent sign with a digit in the
    // path is not taken for the next placeholder.
    if (!result.RemovedFromFile)
        result.RemoveFailure = QStringLiteral("Record %1 was stored but could not be removed from the transfer file %2: %3")
                                   .arg(recordId)
                                   .arg(FileName(path), why);
}

} // namespace

TransferImportResult ImportSpectrumFromFile(DbConnection &db, const QString &path, qint32 recordId,
                                            qint32 directionId, double transDate)
{
    // This handle lives for the one import; a caller with several records to import passes its own
    // handle to the other overload.
    TransferFileHandle file(path);
    return ImportSpectrumFromFile(db, file, recordId, directionId, transDate);
}

TransferImportResult ImportSpectrumFromFile(DbConnection &db, TransferFileHandle &file, qint32 recordId,
                                            qint32 directionId, double transDate)
{
    const QString &path = file.Path();
    TransferImportResult result;
    MeasurementRecord record;
    if (!file.Read(recordId, record)) {
        result.Stored = NotInFile(recordId, path);
        return result;
    }
    // Set before the record is copied for the time signal below, so that the copy starts with the
    // same TransDate.
    record.TransDate = transDate;
    const QString what =
        QStringLiteral("Record %1 of the transfer file %2 was not stored.").arg(recordId).arg(FileName(path));
    {
        // The block ends the transaction's life before the file is touched.
        HierarchyTransaction transaction(db);
        const WriteOutcome spectrum = SaveSpectrumData(db, directionId, record);
        if (!spectrum.IsWritten()) {
            transaction.Rollback();
            result.Stored = Named(spectrum, what);
            return result;
        }
        MeasurementRecord signal = record;
        // A spectrum without a time signal in the file is normal: the answer is false and the
        // spectrum is committed alone.
        if (file.FindTimeSignal(record.MeasDate, signal, recordId)) {
            const WriteOutcome stored = SaveTimeSignalData(db, directionId, signal);
            // The spectrum row is already written at this point, so the rollback takes it back
            // together with the signal.
            if (!stored.IsWritten()) {
                transaction.Rollback();
                result.Stored = Named(stored, what + GetMessageText(QStringLiteral(" Its time signal could not be stored:"), 14739));
                return result;
            }
        }
        if (!transaction.Commit()) {
            result.Stored = Named(WriteOutcome::Failed(db.LastError().description), what);
            return result;
        }
    }
    result.Stored = WriteOutcome::Written();
    // Set here and not in the note import, so notes do not add to the window's count.
    result.Counted = true;
    RemoveFromFile(result, recordId, file);
    return result;
}

TransferImportResult ImportNoteFromFile(DbConnection &db, const QString &path, qint32 recordId, qint32 machineId)
{
    TransferFileHandle file(path);
    return ImportNoteFromFile(db, file, recordId, machineId);
}

TransferImportResult ImportNoteFromFile(DbConnection &db, TransferFileHandle &file, qint32 recordId, qint32 machineId)
{
    const QString &path = file.Path();
    TransferImportResult result;
    MeasurementRecord record;
    if (!file.Read(recordId, record)) {
        result.Stored = NotInFile(recordId, path);
        return result;
    }
    const QString what =
        QStringLiteral("The note of record %1 of the transfer file %2 was not stored.").arg(recordId).arg(FileName(path));
    std::optional<QString> text = TransferNoteRtf(record);
    // Checked before a transaction is opened, so a damaged note needs no rollback.
    if (!text) {
        result.Stored = Named(WriteOutcome::Refused(GetMessageText(QStringLiteral("Its text is damaged (an odd number of bytes)."), 14371)), what);
        return result;
    }
    {
        HierarchyTransaction transaction(db);
        const WriteOutcome note = AppendMachineNote(db, machineId, record.MeasDate, *text);
        if (!note.IsWritten()) {
            transaction.Rollback();
            result.Stored = Named(note, what);
            return result;
        }
        if (!transaction.Commit()) {
            result.Stored = Named(WriteOutcome::Failed(db.LastError().description), what);
            return result;
        }
    }
    result.Stored = WriteOutcome::Written();
    RemoveFromFile(result, recordId, file);
    return result;
}

std::optional<QString> TransferNoteRtf(const MeasurementRecord &record)
{
    // A blob of 7 bytes would end in half a character and gives nullopt; an empty blob has an even
    // size and passes.
    if (record.SpecData.size() % 2 != 0)
        return std::nullopt;
    return TransferNoteText(record);
}

int SelectionAfterRemoval(int position, int remaining)
{
    // Removing the last of 5 records gives position 5, remaining 4, chosen 4 and so index 3, the
    // new last row. Removing the first of 3 gives index 0, the row that moved up. Removing the
    // second of 2 gives chosen 2 with 1 remaining, so -1.
    const int chosen = position > 2 ? position - 1 : position;
    return chosen >= 1 && chosen <= remaining ? chosen - 1 : -1;
}

TransferPlacement PlaceTransferRecord(const QString &listKey, const QString &nodeKey, const QString &parentKey,
                                      const QString &grandParentKey)
{
    const auto keyOf = [](const QString &key, QChar letter) -> qint32 {
        // For the letter M, "M12" gives 12, while "M", "D12", "M0" and "M1x" give 0, which stands
        // for no usable key.
        if (key.size() < 2 || key.at(0) != letter)
            return 0;
        bool ok = false;
        const qint32 id = key.mid(1).toInt(&ok);
        return ok && id > 0 ? id : 0;
    };
    if (listKey.isEmpty() || nodeKey.isEmpty())
        return {};
    const QChar letter = listKey.at(0);
    const QChar node = nodeKey.at(0);
    TransferPlacement placement;
    if (letter == QLatin1Char('K') || letter == QLatin1Char('R')) {
        if (node == QLatin1Char('D'))
            placement = {TransferPlacement::Spectrum, keyOf(nodeKey, QLatin1Char('D'))};
    } else if (letter == QLatin1Char('B') || letter == QLatin1Char('A')) {
        if (node == QLatin1Char('M'))
            placement = {TransferPlacement::Note, keyOf(nodeKey, QLatin1Char('M'))};
        else if (node == QLatin1Char('S'))
            placement = {TransferPlacement::Note, keyOf(parentKey, QLatin1Char('M'))};
        else if (node == QLatin1Char('D'))
            placement = {TransferPlacement::Note, keyOf(grandParentKey, QLatin1Char('M'))};
    }
    // A node of the right kind whose key cannot be read also ends as None, so callers need to test
    // Target alone.
    return placement.Key != 0 ? placement : TransferPlacement{};
}
