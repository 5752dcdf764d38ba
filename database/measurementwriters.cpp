#include "database/measurementwriters.h"
#include "common/messages.h"

#include "common/units.h"
#include "database/connection.h"
#include "database/measurementcommon.h"
#include "database/measurementdates.h"
#include "database/schemadefinition.h"
#include "database/transactionstate.h"

#include <array>
#include <cmath>
#include <optional>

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
    return WriteOutcome::Refused(GetMessageText(QStringLiteral("The measurement has no date."), 14354));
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

// The size of a text column of the measurement tables (0: none known).
int TextColumnSize(const QString &table, const QString &column)
{
    if (const TableDef *def = FindTable(MeasurementBaseTables(), table)) {
        for (const ColumnDef &c : def->columns) {
            if (c.name.compare(column, Qt::CaseInsensitive) == 0)
                return c.type == ColumnType::Text ? c.size : 0;
        }
    }
    return 0;
}

// A text that does not fit its column is cut to the column, and the row is
// stored with it: files made elsewhere carry longer unit labels than the
// measurement tables hold ("Exported CoastDown" in 10 characters), and such a
// label never refuses its measurement. The cut falls between characters.
QString FitToColumn(const QString &text, int size)
{
    if (size <= 0 || text.size() <= size)
        return text;
    qsizetype end = size;
    if (text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end);
}

// The statement that finds the row to replace in `table`, made once: with the
// FlagByte condition when `kind` is set.
QString RowToReplaceText(const QString &table, bool kind)
{
    QVariantList scratch;
    QString sql = QStringLiteral("SELECT DataID FROM %1 WHERE DirectionID = ?").arg(table);
    if (kind)
        sql += QStringLiteral(" AND FlagByte = ?");
    return sql + QStringLiteral(" AND") + BoundDateEquals(QStringLiteral("MeasDate"), 0, scratch);
}

// Finds the row to replace with the statement `sql` of RowToReplaceText: 0
// when there is none, -1 when the look-up failed.
qint64 FindRowToReplace(DbConnection &db, const QString &sql, qint32 directionId, const double measDate,
                        const std::optional<qint32> &kind, const KnownBeforeWrite &known)
{
    if (known.NoRowToReplace)
        return 0;
    QVariantList values{directionId};
    if (kind)
        values << *kind;
    AppendDateEqualsBounds(measDate, values);
    qint64 existing = 0;
    db.ClearError();
    if (!MeasurementFirstRow(db, sql, values, [&existing](const MeasurementRowAt &row) {
            existing = row.Raw(0).toLongLong();
        }))
        return db.LastError().IsSet() ? -1 : 0;
    return existing;
}

void NormaliseBC(MeasurementRecord &record)
{
    if (std::isnan(record.BC) || (record.BC == -1.0f && !record.KeepNotMeasured))
        record.BC = 0.0f;
}

// The columns every measurement table shares, in the order of CommonValues;
// `blobColumn` holds the values. UnitCode is column kUnitCodeColumn.
constexpr qsizetype kUnitCodeColumn = 5;
QStringList CommonColumns(const QString &blobColumn)
{
    return {QStringLiteral("DirectionID"), QStringLiteral("MeasDate"),     QStringLiteral("TransDate"),
            QStringLiteral("BC"),          QStringLiteral("MeasSpeed"),    QStringLiteral("UnitCode"),
            QStringLiteral("AverageCode"), QStringLiteral("BandWidth"),    QStringLiteral("NoLines"),
            QStringLiteral("ValuePeakMaxV"), QStringLiteral("FreqPeakMaxV"), QStringLiteral("TotalRMSD"),
            QStringLiteral("TotalRMSV"),   QStringLiteral("TotalRMSA"),    QStringLiteral("TotalPeakD"),
            QStringLiteral("TotalPeakV"),  QStringLiteral("TotalPeakA"),   blobColumn,
            QStringLiteral("Sensitivity")};
}

// The values of CommonColumns; room is made for `extra` more.
QVariantList CommonValues(qint32 directionId, const MeasurementRecord &r, qsizetype extra)
{
    QVariantList values;
    values.reserve(19 + extra);
    values << directionId << (std::isfinite(r.MeasDate) ? QVariant(r.MeasDate) : QVariant())
           << (std::isfinite(r.TransDate) ? QVariant(r.TransDate) : QVariant()) << SingleValue(r.BC)
           << SingleValue(r.MeasSpeed) << r.UnitCode << r.AverageCode << SingleValue(r.BandWidth) << r.NoLines
           << SingleValue(r.ValuePeakMaxV) << SingleValue(r.FreqPeakMaxV) << SingleValue(r.TotalRMSD)
           << SingleValue(r.TotalRMSV) << SingleValue(r.TotalRMSA) << SingleValue(r.TotalPeakD)
           << SingleValue(r.TotalPeakV) << SingleValue(r.TotalPeakA)
           << (!r.SpecData.isNull() ? QVariant(r.SpecData)
                                     : (r.KeepNotMeasured ? QVariant(QMetaType(QMetaType::QByteArray))
                                                          : QVariant(QByteArray(""))))
           << SingleValue(r.Sensitivity);
    return values;
}

// The statements of one measurement table: the look-up of the row to replace,
// its INSERT and its UPDATE.
struct MeasurementTableStatements
{
    QString FindRow;
    MeasurementRowStatements Row;
};

// The three measurement tables the writers store into.
enum class MeasurementTable { Spectra, TimeSignals, Envelopes };

// The columns of one measurement table's statements: the shared ones (without
// UnitCode where the record leaves it), the table's own, and PointID for
// records that name their point.
QStringList TableColumns(MeasurementTable table, bool withUnitCode, bool withPoint)
{
    QStringList columns;
    switch (table) {
    case MeasurementTable::Spectra:
        columns = CommonColumns(QStringLiteral("Specdata"))
            << QStringLiteral("FlagLong") << QStringLiteral("Unit") << QStringLiteral("FlagByte");
        break;
    case MeasurementTable::TimeSignals:
        columns = CommonColumns(QStringLiteral("TimeSignalData"));
        break;
    case MeasurementTable::Envelopes:
        columns = CommonColumns(QStringLiteral("EnvelopeData")) << QStringLiteral("Unit") << QStringLiteral("FlagLong");
        break;
    }
    if (!withUnitCode)
        columns.removeAt(kUnitCodeColumn);
    if (withPoint)
        columns << QStringLiteral("PointID");
    return columns;
}

QString TableName(MeasurementTable table)
{
    switch (table) {
    case MeasurementTable::Spectra:
        return QStringLiteral("Data");
    case MeasurementTable::TimeSignals:
        return QStringLiteral("TimeSignalData");
    default:
        return QStringLiteral("EnvelopeData");
    }
}

// The statements of `table` for the columns `record` writes, made once each.
const MeasurementTableStatements &StatementsOf(MeasurementTable table, const MeasurementRecord &record)
{
    static std::array<std::optional<MeasurementTableStatements>, 12> made;
    const bool withUnitCode = record.WriteUnitCode, withPoint = record.PointID.has_value();
    std::optional<MeasurementTableStatements> &statements =
        made[size_t(4 * int(table) + 2 * int(withUnitCode) + int(withPoint))];
    if (!statements)
        statements.emplace(MeasurementTableStatements{
            RowToReplaceText(TableName(table), table == MeasurementTable::Spectra),
            MeasurementRowStatements(TableName(table), TableColumns(table, withUnitCode, withPoint))});
    return *statements;
}

// The record's values of the columns of StatementsOf: `values` holds the
// shared and the table's own ones.
void FinishValues(QVariantList &values, const MeasurementRecord &record)
{
    if (!record.WriteUnitCode)
        values.removeAt(kUnitCodeColumn);
    if (record.PointID)
        values << QVariant(*record.PointID);
}

WriteOutcome StoreRow(DbConnection &db, const MeasurementRowStatements &row, qint64 existing,
                      const QVariantList &values)
{
    const bool stored = existing > 0 ? row.UpdateById(db, values, existing) : row.Insert(db, values);
    return stored ? WriteOutcome::Written() : WriteOutcomeOfDbError(db.LastError());
}

} // namespace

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

namespace {

// The machine of a direction (0 when it has none) and whether that machine
// has its note of `day`, in one statement (SQLite files only); nullopt when
// the statement failed or the connection is another.
struct MachineDayNote
{
    qint32 Machine = 0;
    bool HasNote = false;
};
std::optional<MachineDayNote> MachineWithDayNote(DbConnection &db, qint32 directionId, double day)
{
    if (!db.IsSqlite())
        return std::nullopt;
    static const QString sql = QStringLiteral(
        "SELECT Point.MachineID, (SELECT COUNT(*) FROM NotePad WHERE NotePad.MachineID = Point.MachineID AND "
        "NotePad.NoteDate = ?) FROM Direction INNER JOIN Point ON Point.PointID = Direction.PointID INNER JOIN "
        "Machine ON Machine.MachineID = Point.MachineID WHERE Direction.DirectionID = ?");
    MachineDayNote found;
    db.ClearError();
    if (!MeasurementFirstRow(db, sql, {day, directionId}, [&found](const MeasurementRowAt &row) {
            found.Machine = row.Long(0).value_or(0);
            found.HasNote = row.Long(1).value_or(0) > 0;
        })
        && db.LastError().IsSet())
        return std::nullopt;
    return found;
}

// Machine look-up and note step. Failed when the machine cannot be looked up
// or the record's direction has none (it is gone): the note has nowhere to go.
WriteOutcome AppendNoteOfRecord(DbConnection &db, qint32 directionId, MeasurementRecord &record,
                                const KnownBeforeWrite &lookedUp)
{
    std::optional<qint32> machine;
    if (!NoteAppender() && record.Destination.trimmed().isEmpty()) {
        if (lookedUp.DayNoteThere) {
            record.Destination.clear();
            return WriteOutcome::Refused(GetMessageText(QStringLiteral("The note line is blank: nothing to add."), 14355));
        }
        // A blank line only makes sure of the day's note: most records of an
        // import find it there, and then the machine look-up answers it.
        if (const auto known = MachineWithDayNote(db, directionId, NoteDay(record.MeasDate))) {
            if (known->Machine != 0 && known->HasNote) {
                record.Destination.clear();
                return WriteOutcome::Refused(GetMessageText(QStringLiteral("The note line is blank: nothing to add."), 14355));
            }
            machine = known->Machine;
        }
    }
    if (!machine)
        machine = MachineOfDirection(db, directionId);
    if (!machine || *machine == 0) {
        if (record.Destination.trimmed().isEmpty())
            record.Destination.clear();
        if (!machine)
            return WriteOutcome::Failed(db.LastError().description);
        return WriteOutcome::Failed(GetMessageText(QStringLiteral("Direction %1 belongs to no machine."), 14671).arg(directionId));
    }
    if (NoteAppender())
        return NoteAppender()(db, *machine, record.MeasDate, record.Destination);
    return AppendMachineNote(db, *machine, record.MeasDate, record.Destination);
}

QString StoredWithoutNoteText()
{
    return GetMessageText(QStringLiteral("The measurement was stored but its note was not: "), 14432);
}

// The outcome of a writer with a note step: the measurement's own outcome,
// unless it was stored and the note failed, which makes the whole save
// Failed (said to have stored the measurement only when no transaction of
// the caller's is open, which the failure rolls back). A note refused for having nothing to add changes nothing. The
// connection keeps the store's database error rather than the note's.
WriteOutcome WithNoteStep(DbConnection &db, qint32 directionId, MeasurementRecord &record, const WriteOutcome &stored,
                          const KnownBeforeWrite &known)
{
    const DbError storeError = db.LastError();
    const WriteOutcome note = AppendNoteOfRecord(db, directionId, record, known);
    if (storeError.IsSet())
        db.SetError(storeError.number, storeError.description);
    if (stored.IsWritten() && note.IsFailed()) {
        // Inside a caller's transaction the failure rolls the measurement
        // back too: the message may not say it was stored. A transaction the
        // failure has spoilt (a full disk) is rolled back already.
        if (db.InTransaction() || TransactionLost(db))
            return WriteOutcome::Failed(GetMessageText(QStringLiteral("Its note could not be stored: %1"), 14672).arg(note.Reason));
        return WriteOutcome::Failed(StoredWithoutNoteText() + note.Reason);
    }
    return stored;
}


} // namespace

bool StoredWithoutNote(const WriteOutcome &outcome)
{
    return outcome.IsFailed() && outcome.Reason.startsWith(StoredWithoutNoteText());
}

QString StoredEnvelopeUnit()
{
    return QStringLiteral("gE");
}

void SetMachineNoteAppender(MachineNoteAppender appender)
{
    NoteAppender() = std::move(appender);
}


bool SpectrumSaveIsOneStatement(const KnownBeforeWrite &known)
{
    return known.NoRowToReplace && known.DayNoteThere && !NoteAppender();
}

WriteOutcome SaveSpectrumData(DbConnection &db, qint32 directionId, MeasurementRecord &record, KnownBeforeWrite known)
{
    if (!UsableMeasDate(record.MeasDate))
        return NoDate();
    if (record.FlagByte != MeasurementKind::Ordinary && record.FlagByte != MeasurementKind::CoastDown)
        return WriteOutcome::Refused(
            GetMessageText(QStringLiteral("Records of kind %1 are not stored with the spectra."), 14673).arg(record.FlagByte));
    const MeasurementTableStatements &statements = StatementsOf(MeasurementTable::Spectra, record);
    const qint64 existing =
        FindRowToReplace(db, statements.FindRow, directionId, record.MeasDate, record.FlagByte, known);
    WriteOutcome stored;
    if (existing < 0) {
        stored = WriteOutcomeOfDbError(db.LastError());
    } else if (record.FlagByte == MeasurementKind::Ordinary && !record.KeepZeroOverall
               && (IsZeroOrNaN(record.TotalRMSD) || IsZeroOrNaN(record.TotalRMSV) || IsZeroOrNaN(record.TotalRMSA))) {
        stored = WriteOutcome::Refused(GetMessageText(QStringLiteral("A spectrum whose overall value is 0 is not stored."), 14356));
    } else {
        NormaliseBC(record);
        QVariantList values = CommonValues(directionId, record, 4);
        static const int unitSize = TextColumnSize(QStringLiteral("Data"), QStringLiteral("Unit"));
        const QString unit = record.Unit.trimmed().isEmpty() ? UnitTextByCode(record.UnitCode) : record.Unit;
        values << QVariant(record.FlagLong) << TextOrNull(FitToColumn(unit, unitSize))
               << QVariant(record.FlagByte);
        FinishValues(values, record);
        stored = StoreRow(db, statements.Row, existing, values);
    }
    return WithNoteStep(db, directionId, record, stored, known);
}

WriteOutcome SaveTimeSignalData(DbConnection &db, qint32 directionId, MeasurementRecord &record, KnownBeforeWrite known)
{
    if (!UsableMeasDate(record.MeasDate))
        return NoDate();
    const MeasurementTableStatements &statements = StatementsOf(MeasurementTable::TimeSignals, record);
    const qint64 existing = FindRowToReplace(db, statements.FindRow, directionId, record.MeasDate, {}, known);
    if (existing < 0)
        return WriteOutcomeOfDbError(db.LastError());
    NormaliseBC(record);
    QVariantList values = CommonValues(directionId, record, 1);
    FinishValues(values, record);
    return StoreRow(db, statements.Row, existing, values);
}

WriteOutcome SaveEnvelopeData(DbConnection &db, qint32 directionId, MeasurementRecord &record, KnownBeforeWrite known)
{
    if (!UsableMeasDate(record.MeasDate))
        return NoDate();
    const MeasurementTableStatements &statements = StatementsOf(MeasurementTable::Envelopes, record);
    const qint64 existing = FindRowToReplace(db, statements.FindRow, directionId, record.MeasDate, {}, known);
    WriteOutcome stored;
    if (existing < 0) {
        stored = WriteOutcomeOfDbError(db.LastError());
    } else {
        NormaliseBC(record);
        QVariantList values = CommonValues(directionId, record, 3);
        const QString unit = record.EnvelopeUnit.trimmed().isEmpty() ? StoredEnvelopeUnit() : record.EnvelopeUnit;
        values << QVariant(unit) << QVariant(record.FlagLong);
        FinishValues(values, record);
        stored = StoreRow(db, statements.Row, existing, values);
    }
    return WithNoteStep(db, directionId, record, stored, known);
}
