#include "database/measurementwriters.h"

#include "common/units.h"
#include "database/connection.h"
#include "database/measurementcommon.h"

#include <cmath>

namespace {

MachineNoteAppender &NoteAppender()
{
    static MachineNoteAppender appender;
    return appender;
}

// A measurement without a date (0, negative or not a number) cannot be found
// again by its date: it is refused rather than stored.
bool UsableMeasDate(double date)
{
    return std::isfinite(date) && date > 0.0;
}

WriteOutcome NoDate()
{
    return WriteOutcome::Refused(QStringLiteral("The measurement has no date."));
}

bool IsZeroOrNaN(float v)
{
    return std::isnan(v) || v == 0.0f;
}

QVariant SingleValue(float v)
{
    return std::isfinite(v) ? QVariant(static_cast<double>(v)) : QVariant();
}

QVariant TextOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// Finds the row to replace: 0 when there is none, -1 when the look-up failed.
qint64 FindRowToReplace(DbConnection &db, const QString &table, qint32 directionId, const double measDate,
                        const std::optional<qint32> &kind)
{
    QVariantList values{directionId};
    QString sql = QStringLiteral("SELECT DataID FROM %1 WHERE DirectionID = ?").arg(table);
    if (kind) {
        sql += QStringLiteral(" AND FlagByte = ?");
        values << *kind;
    }
    sql += QStringLiteral(" AND") + BoundDateEquals(QStringLiteral("MeasDate"), measDate, values);
    const auto rows = MeasurementSelect(db, sql, values);
    if (!rows)
        return -1;
    if (rows->IsEmpty())
        return 0;
    return rows->rows.at(0).value(0).toLongLong();
}

void NormaliseBC(MeasurementRecord &record)
{
    if (std::isnan(record.BC) || record.BC == -1.0f)
        record.BC = 0.0f;
}

DbValues CommonColumns(qint32 directionId, const MeasurementRecord &r, const QString &blobColumn)
{
    return DbValues{
        {QStringLiteral("DirectionID"), directionId},
        {QStringLiteral("MeasDate"), std::isfinite(r.MeasDate) ? QVariant(r.MeasDate) : QVariant()},
        {QStringLiteral("TransDate"), std::isfinite(r.TransDate) ? QVariant(r.TransDate) : QVariant()},
        {QStringLiteral("BC"), SingleValue(r.BC)},
        {QStringLiteral("MeasSpeed"), SingleValue(r.MeasSpeed)},
        {QStringLiteral("UnitCode"), r.UnitCode},
        {QStringLiteral("AverageCode"), r.AverageCode},
        {QStringLiteral("BandWidth"), SingleValue(r.BandWidth)},
        {QStringLiteral("NoLines"), r.NoLines},
        {QStringLiteral("ValuePeakMaxV"), SingleValue(r.ValuePeakMaxV)},
        {QStringLiteral("FreqPeakMaxV"), SingleValue(r.FreqPeakMaxV)},
        {QStringLiteral("TotalRMSD"), SingleValue(r.TotalRMSD)},
        {QStringLiteral("TotalRMSV"), SingleValue(r.TotalRMSV)},
        {QStringLiteral("TotalRMSA"), SingleValue(r.TotalRMSA)},
        {QStringLiteral("TotalPeakD"), SingleValue(r.TotalPeakD)},
        {QStringLiteral("TotalPeakV"), SingleValue(r.TotalPeakV)},
        {QStringLiteral("TotalPeakA"), SingleValue(r.TotalPeakA)},
        {blobColumn, r.SpecData.isNull() ? QVariant(QByteArray("")) : QVariant(r.SpecData)},
        {QStringLiteral("Sensitivity"), SingleValue(r.Sensitivity)},
    };
}

WriteOutcome StoreRow(DbConnection &db, const QString &table, qint64 existing, const DbValues &values)
{
    const bool stored = existing > 0 ? MeasurementUpdateById(db, table, values, existing)
                                     : MeasurementInsert(db, table, values);
    return stored ? WriteOutcome::Written() : WriteOutcomeOfDbError(db.LastError());
}

// The machine of a direction: 0 when the direction has none, nullopt on failure.
std::optional<qint32> MachineOfDirection(DbConnection &db, qint32 directionId)
{
    const QString sql = Adapted(db, QStringLiteral(
        "SELECT Point.MachineID, Direction.DirectionID FROM Direction INNER JOIN Point ON Point.PointID = "
        "Direction.PointID INNER JOIN Machine ON Machine.MachineID = Point.MachineID WHERE Direction.DirectionID = ?"));
    const auto rows = MeasurementSelect(db, sql, {directionId});
    if (!rows)
        return std::nullopt;
    if (rows->IsEmpty())
        return 0;
    return rows->rows.at(0).value(0).toInt();
}

// Machine look-up and note step. Failed when the machine cannot be looked up
// or the record's direction has none (it is gone): the note has nowhere to go.
WriteOutcome AppendNoteOfRecord(DbConnection &db, qint32 directionId, MeasurementRecord &record)
{
    const auto machine = MachineOfDirection(db, directionId);
    if (!machine || *machine == 0) {
        if (record.Destination.trimmed().isEmpty())
            record.Destination.clear();
        if (!machine)
            return WriteOutcome::Failed(db.LastError().description);
        return WriteOutcome::Failed(QStringLiteral("Direction %1 belongs to no machine.").arg(directionId));
    }
    if (NoteAppender())
        return NoteAppender()(db, *machine, record.MeasDate, record.Destination);
    return AppendMachineNote(db, *machine, record.MeasDate, record.Destination);
}

// The outcome of a writer with a note step: the measurement's own outcome,
// unless it was stored and the note failed, which makes the whole save
// Failed (said to have stored the measurement only when no transaction of
// the caller's is open, which the failure rolls back). A note refused for having nothing to add changes nothing. The
// connection keeps the store's database error rather than the note's.
WriteOutcome WithNoteStep(DbConnection &db, qint32 directionId, MeasurementRecord &record, const WriteOutcome &stored)
{
    const DbError storeError = db.LastError();
    const WriteOutcome note = AppendNoteOfRecord(db, directionId, record);
    if (storeError.IsSet())
        db.SetError(storeError.number, storeError.description);
    if (stored.IsWritten() && note.IsFailed()) {
        // Inside a caller's transaction the failure rolls the measurement
        // back too: the message may not say it was stored.
        if (db.InTransaction())
            return WriteOutcome::Failed(QStringLiteral("Its note could not be stored: %1").arg(note.Reason));
        return WriteOutcome::Failed(QStringLiteral("The measurement was stored but its note was not: %1").arg(note.Reason));
    }
    return stored;
}


} // namespace

QString StoredEnvelopeUnit()
{
    return QStringLiteral("gE");
}

void SetMachineNoteAppender(MachineNoteAppender appender)
{
    NoteAppender() = std::move(appender);
}


WriteOutcome SaveSpectrumData(DbConnection &db, qint32 directionId, MeasurementRecord &record)
{
    if (!UsableMeasDate(record.MeasDate))
        return NoDate();
    if (record.FlagByte != MeasurementKind::Ordinary && record.FlagByte != MeasurementKind::CoastDown)
        return WriteOutcome::Refused(
            QStringLiteral("Records of kind %1 are not stored with the spectra.").arg(record.FlagByte));
    const qint64 existing = FindRowToReplace(db, QStringLiteral("Data"), directionId, record.MeasDate, record.FlagByte);
    WriteOutcome stored;
    if (existing < 0) {
        stored = WriteOutcomeOfDbError(db.LastError());
    } else if (record.FlagByte == MeasurementKind::Ordinary
               && (IsZeroOrNaN(record.TotalRMSD) || IsZeroOrNaN(record.TotalRMSV) || IsZeroOrNaN(record.TotalRMSA))) {
        stored = WriteOutcome::Refused(QStringLiteral("A spectrum whose overall value is 0 is not stored."));
    } else {
        NormaliseBC(record);
        DbValues values = CommonColumns(directionId, record, QStringLiteral("Specdata"));
        const QString unit = record.Unit.trimmed().isEmpty() ? UnitTextByCode(record.UnitCode) : record.Unit;
        values << qMakePair(QStringLiteral("FlagLong"), QVariant(ShaftSpeedSource::Measured))
               << qMakePair(QStringLiteral("Unit"), TextOrNull(unit))
               << qMakePair(QStringLiteral("FlagByte"), QVariant(record.FlagByte));
        stored = StoreRow(db, QStringLiteral("Data"), existing, values);
    }
    return WithNoteStep(db, directionId, record, stored);
}

WriteOutcome SaveTimeSignalData(DbConnection &db, qint32 directionId, MeasurementRecord &record)
{
    if (!UsableMeasDate(record.MeasDate))
        return NoDate();
    const qint64 existing = FindRowToReplace(db, QStringLiteral("TimeSignalData"), directionId, record.MeasDate, {});
    if (existing < 0)
        return WriteOutcomeOfDbError(db.LastError());
    NormaliseBC(record);
    return StoreRow(db, QStringLiteral("TimeSignalData"), existing,
                    CommonColumns(directionId, record, QStringLiteral("TimeSignalData")));
}

WriteOutcome SaveEnvelopeData(DbConnection &db, qint32 directionId, MeasurementRecord &record)
{
    if (!UsableMeasDate(record.MeasDate))
        return NoDate();
    const qint64 existing = FindRowToReplace(db, QStringLiteral("EnvelopeData"), directionId, record.MeasDate, {});
    WriteOutcome stored;
    if (existing < 0) {
        stored = WriteOutcomeOfDbError(db.LastError());
    } else {
        NormaliseBC(record);
        DbValues values = CommonColumns(directionId, record, QStringLiteral("EnvelopeData"));
        values << qMakePair(QStringLiteral("Unit"), QVariant(StoredEnvelopeUnit()))
               << qMakePair(QStringLiteral("FlagLong"), QVariant(ShaftSpeedSource::Measured));
        stored = StoreRow(db, QStringLiteral("EnvelopeData"), existing, values);
    }
    return WithNoteStep(db, directionId, record, stored);
}
