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

bool StoreRow(DbConnection &db, const QString &table, qint64 existing, const DbValues &values)
{
    if (existing > 0)
        return MeasurementUpdateById(db, table, values, existing);
    return MeasurementInsert(db, table, values);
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

// Machine look-up and note step; false when the machine could not be found.
bool AppendNoteOfRecord(DbConnection &db, qint32 directionId, MeasurementRecord &record)
{
    const auto machine = MachineOfDirection(db, directionId);
    if (!machine || *machine == 0) {
        // No machine: the direction is gone; nothing to append the note to.
        if (record.Destination.trimmed().isEmpty())
            record.Destination.clear();
        return false;
    }
    if (NoteAppender())
        NoteAppender()(db, *machine, record.MeasDate, record.Destination);
    else
        AppendMachineNote(db, *machine, record.MeasDate, record.Destination);
    return true;
}

QString RtfEscaped(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
            out += QLatin1Char('\\');
            out += c;
        } else if (c == QLatin1Char('\n')) {
            out += QStringLiteral("\\par ");
        } else if (c == QLatin1Char('\r')) {
            continue;
        } else if (u < 0x80) {
            out += c;
        } else {
            out += QStringLiteral("\\u%1?").arg(static_cast<qint16>(u));
        }
    }
    return out;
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

void AppendMachineNote(DbConnection &db, qint32 machineId, double date, QString &text)
{
    if (text.trimmed().isEmpty())
        text.clear();
    if (machineId == 0 || !std::isfinite(date))
        return;
    const double day = std::floor(date);
    const auto rows = MeasurementSelect(db, 
        QStringLiteral("SELECT rowid, Notes FROM NotePad WHERE MachineID = ? AND NoteDate = ?"), {machineId, day});
    if (!rows)
        return;
    const QByteArray line = RtfEscaped(text).toLatin1();
    if (rows->IsEmpty()) {
        const QByteArray notes = text.isEmpty() ? QByteArray("") : "{\\rtf1\\ansi\\deff0 " + line + "}";
        db.Insert(QStringLiteral("NotePad"), {{QStringLiteral("MachineID"), machineId},
                                              {QStringLiteral("NoteDate"), day},
                                              {QStringLiteral("Notes"), notes}});
        return;
    }
    if (text.isEmpty())
        return;
    QByteArray notes = rows->rows.at(0).value(1).toByteArray();
    const qint64 rowId = rows->rows.at(0).value(0).toLongLong();
    const int close = notes.lastIndexOf('}');
    if (notes.startsWith("{\\rtf") && close > 0)
        notes.insert(close, "\\par " + line);
    else if (notes.isEmpty())
        notes = "{\\rtf1\\ansi\\deff0 " + line + "}";
    else
        notes += "\r\n" + text.toUtf8();
    db.Update(QStringLiteral("NotePad"), {{QStringLiteral("Notes"), notes}, {QStringLiteral("NoteDate"), day}},
              QStringLiteral("rowid = ?"), {rowId});
}

bool SaveSpectrumData(DbConnection &db, qint32 directionId, MeasurementRecord &record)
{
    if (!UsableMeasDate(record.MeasDate) || record.FlagByte < 0 || record.FlagByte > 255)
        return false;
    const qint64 existing = FindRowToReplace(db, QStringLiteral("Data"), directionId, record.MeasDate, record.FlagByte);
    bool ok = existing >= 0;
    if (record.FlagByte != MeasurementKind::Ordinary && record.FlagByte != MeasurementKind::CoastDown)
        return ok;
    const bool write = !(record.FlagByte == MeasurementKind::Ordinary
                         && (IsZeroOrNaN(record.TotalRMSD) || IsZeroOrNaN(record.TotalRMSV)
                             || IsZeroOrNaN(record.TotalRMSA)));
    if (write && ok) {
        NormaliseBC(record);
        DbValues values = CommonColumns(directionId, record, QStringLiteral("Specdata"));
        const QString unit = record.Unit.trimmed().isEmpty() ? UnitTextByCode(record.UnitCode) : record.Unit;
        values << qMakePair(QStringLiteral("FlagLong"), QVariant(ShaftSpeedSource::Measured))
               << qMakePair(QStringLiteral("Unit"), TextOrNull(unit))
               << qMakePair(QStringLiteral("FlagByte"), QVariant(record.FlagByte == 0 ? 0 : 1));
        ok = StoreRow(db, QStringLiteral("Data"), existing, values);
    }
    const DbError storeError = db.LastError();
    if (!AppendNoteOfRecord(db, directionId, record))
        ok = false;
    if (storeError.IsSet())
        db.SetError(storeError.number, storeError.description);
    return ok;
}

bool SaveTimeSignalData(DbConnection &db, qint32 directionId, MeasurementRecord &record)
{
    if (!UsableMeasDate(record.MeasDate))
        return false;
    const qint64 existing = FindRowToReplace(db, QStringLiteral("TimeSignalData"), directionId, record.MeasDate, {});
    if (existing < 0)
        return false;
    NormaliseBC(record);
    return StoreRow(db, QStringLiteral("TimeSignalData"), existing,
                    CommonColumns(directionId, record, QStringLiteral("TimeSignalData")));
}

bool SaveEnvelopeData(DbConnection &db, qint32 directionId, MeasurementRecord &record)
{
    if (!UsableMeasDate(record.MeasDate))
        return false;
    const qint64 existing = FindRowToReplace(db, QStringLiteral("EnvelopeData"), directionId, record.MeasDate, {});
    bool ok = existing >= 0;
    if (ok) {
        NormaliseBC(record);
        DbValues values = CommonColumns(directionId, record, QStringLiteral("EnvelopeData"));
        values << qMakePair(QStringLiteral("Unit"), QVariant(StoredEnvelopeUnit()))
               << qMakePair(QStringLiteral("FlagLong"), QVariant(ShaftSpeedSource::Measured));
        ok = StoreRow(db, QStringLiteral("EnvelopeData"), existing, values);
    }
    const DbError storeError = db.LastError();
    if (!AppendNoteOfRecord(db, directionId, record))
        ok = false;
    if (storeError.IsSet())
        db.SetError(storeError.number, storeError.description);
    return ok;
}
