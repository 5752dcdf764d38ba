/*
 * Changes and reads single settings of stored measurement rows, found by DataID, through a few
 * file-local helpers that take the table name as a parameter. The baseline setters work in two
 * steps: they clear the flags of a whole direction or point, then mark one row, so clearing has to
 * come first. Those steps are separate statements and no transaction is opened here; a caller that
 * needs both or neither must hold one. The setters differ in what their result means, so check
 * each before relying on it.
 */
#include "database/measurementsettings.h"

#include "database/byteflags.h"
#include "database/connection.h"
#include "database/measurementcommon.h"

namespace {

// Success needs both a statement that ran and a count of exactly one: an UPDATE that matches no
// row runs without error but leaves `changed` at 0, which gives false.
bool SetOne(DbConnection &db, const QString &table, const QString &column, const QVariant &value, qint32 dataId)
{
    qint64 changed = 0;
    return db.Update(table, {{column, value}}, QStringLiteral("DataID = ?"), {dataId}, &changed) && changed == 1;
}

// `sql` selects the SavedSpeed of one row by its DataID; callers pass a text
// kept for their table (the kept statement finds it again by its address).
float ReadSaved(DbConnection &db, const QString &sql, qint32 dataId)
{
    // The row callback is the only place that overwrites this start value, so -1 survives when no
    // row reaches it; a null column is mapped to the same -1.
    float saved = -1.0f;
    MeasurementFirstRow(db, sql, {dataId},
                        [&saved](const MeasurementRowAt &row) { saved = row.Single(0).value_or(-1.0f); });
    return saved;
}

bool ReadFlag(DbConnection &db, const QString &table, qint32 dataId)
{
    // A failed read and a missing row both come out as "not a baseline"; callers cannot tell them
    // apart from a cleared flag.
    const auto rows = MeasurementSelect(db, QStringLiteral("SELECT DataID, BaseLine FROM %1 WHERE DataID = ?").arg(table), {dataId});
    return rows && !rows->IsEmpty() && MeasurementRow(*rows, 0).Flag(QStringLiteral("BaseLine"));
}

bool ClearFlags(DbConnection &db, const QString &table, const QString &keyColumn, qint32 key, qint64 *changed = nullptr)
{
    // The `<> 0` condition skips rows already cleared, and null ones too, since a comparison with
    // NULL is not true in SQL. `changed` therefore counts flags that were really set. Table and
    // column names are pasted into the text, so pass constants only; the key is bound.
    return db.Execute(QStringLiteral("UPDATE %1 SET BaseLine = 0 WHERE %2 = ? AND BaseLine <> 0").arg(table, keyColumn),
                      {key}, changed);
}

} // namespace

bool SetDataMeasSpeed(DbConnection &db, qint32 dataId, float speed)
{
    return SetOne(db, QStringLiteral("Data"), QStringLiteral("MeasSpeed"), double(speed), dataId);
}
bool SetEnvelopeMeasSpeed(DbConnection &db, qint32 dataId, float speed)
{
    return SetOne(db, QStringLiteral("EnvelopeData"), QStringLiteral("MeasSpeed"), double(speed), dataId);
}
// The source code is kept in FlagLong, which the measurement writers also fill from their record,
// so replacing the spectrum overwrites it.
bool SetDataSpeedSource(DbConnection &db, qint32 dataId, qint32 code)
{
    return SetOne(db, QStringLiteral("Data"), QStringLiteral("FlagLong"), code, dataId);
}
bool SetEnvelopeSpeedSource(DbConnection &db, qint32 dataId, qint32 code)
{
    return SetOne(db, QStringLiteral("EnvelopeData"), QStringLiteral("FlagLong"), code, dataId);
}
// SavedSpeed is not among the columns the measurement writers list, unlike MeasSpeed.
bool SetDataSavedSpeed(DbConnection &db, qint32 dataId, float speed)
{
    return SetOne(db, QStringLiteral("Data"), QStringLiteral("SavedSpeed"), double(speed), dataId);
}
bool SetEnvelopeSavedSpeed(DbConnection &db, qint32 dataId, float speed)
{
    return SetOne(db, QStringLiteral("EnvelopeData"), QStringLiteral("SavedSpeed"), double(speed), dataId);
}

float ReadSavedSpeed(DbConnection &db, qint32 dataId)
{
    // Static so that the text keeps one address for the life of the program, as ReadSaved asks.
    static const QString sql = QStringLiteral("SELECT SavedSpeed FROM Data WHERE DataID = ?");
    return ReadSaved(db, sql, dataId);
}
float ReadEnvelopeSavedSpeed(DbConnection &db, qint32 dataId)
{
    static const QString sql = QStringLiteral("SELECT SavedSpeed FROM EnvelopeData WHERE DataID = ?");
    return ReadSaved(db, sql, dataId);
}

bool ReadDataBaseline(DbConnection &db, qint32 dataId)
{
    return ReadFlag(db, QStringLiteral("Data"), dataId);
}
bool ReadEnvelopeBaseline(DbConnection &db, qint32 dataId)
{
    return ReadFlag(db, QStringLiteral("EnvelopeData"), dataId);
}
bool ReadMEBaseline(DbConnection &db, qint32 dataId)
{
    return ReadFlag(db, QStringLiteral("MEData"), dataId);
}

// With `set` false the result is false even when both clears succeed, so false alone does not mean
// a failure.
bool SetDataBaseline(DbConnection &db, qint32 dataId, qint32 directionId, bool set)
{
    if (!ClearFlags(db, QStringLiteral("Data"), QStringLiteral("DirectionID"), directionId))
        return false;
    if (!ClearFlags(db, QStringLiteral("TimeSignalData"), QStringLiteral("DirectionID"), directionId))
        return false;
    if (!set)
        return false;
    const auto rows = MeasurementSelect(db, QStringLiteral("SELECT DataID, MeasDate FROM Data WHERE DataID = ?"), {dataId});
    if (!rows)
        return false;
    // A missing spectrum still counts as a completed step: the direction is then left with no
    // baseline.
    if (rows->IsEmpty())
        return true;
    if (!db.Update(QStringLiteral("Data"), {{QStringLiteral("BaseLine"), ByteFlag(true)}}, QStringLiteral("DataID = ?"), {dataId}))
        return false;
    // Without a date no time signal can be paired with the spectrum, so only the spectrum is
    // marked.
    const auto date = MeasurementRow(*rows, 0).Double(QStringLiteral("MeasDate"));
    if (!date)
        return true;
    // The time signal recorded with the spectrum: same direction, same instant.
    QVariantList values{directionId};
    const auto signal = MeasurementSelect(db, QStringLiteral("SELECT DataID FROM TimeSignalData WHERE DirectionID = ? AND")
                                      + BoundDateEquals(QStringLiteral("MeasDate"), *date, values),
                                  values);
    // Only the first match is marked, which keeps one baseline time signal per direction even if
    // several share the date. Finding none leaves the result true.
    if (signal && !signal->IsEmpty())
        db.Update(QStringLiteral("TimeSignalData"), {{QStringLiteral("BaseLine"), ByteFlag(true)}}, QStringLiteral("DataID = ?"),
                  {signal->rows.at(0).value(0)});
    return true;
}

bool SetEnvelopeBaseline(DbConnection &db, qint32 dataId, qint32 directionId, bool set)
{
    qint64 changed = 0;
    if (!ClearFlags(db, QStringLiteral("EnvelopeData"), QStringLiteral("DirectionID"), directionId, &changed))
        return false;
    // Clearing alone succeeds only if exactly one flag was set: a direction with no baseline gives
    // 0 and so false, and one with two flagged rows gives 2 and also false, though both are
    // cleared.
    if (!set)
        return changed == 1;
    return SetOne(db, QStringLiteral("EnvelopeData"), QStringLiteral("BaseLine"), ByteFlag(true), dataId);
}

bool SetMEBaseline(DbConnection &db, qint32 dataId, qint32 pointId, bool set)
{
    if (!ClearFlags(db, QStringLiteral("MEData"), QStringLiteral("PointID"), pointId))
        return false;
    if (!set)
        return false;
    // No row count is requested here, unlike in SetEnvelopeBaseline, so a `dataId` that matches
    // nothing still returns true once the statement has run.
    return db.Update(QStringLiteral("MEData"), {{QStringLiteral("BaseLine"), ByteFlag(true)}}, QStringLiteral("DataID = ?"),
                     {dataId});
}

bool ReadDataSensitivity(DbConnection &db, qint32 dataId, QString &unitName, float &sensitivity)
{
    const auto rows = MeasurementSelect(db, QStringLiteral("SELECT DataID, Sensitivity, Unit FROM Data WHERE DataID = ?"), {dataId});
    if (!rows || rows->IsEmpty())
        return false;
    const MeasurementRow row(*rows, 0);
    unitName = row.Text(QStringLiteral("Unit")).value_or(QString());
    sensitivity = row.Single(QStringLiteral("Sensitivity")).value_or(0.0f);
    return true;
}

bool SaveDataSensitivity(DbConnection &db, qint32 dataId, const QString &unitName, float sensitivity)
{
    // A server's Unit column is NOT NULL and takes an empty text: the name goes
    // as given. The file's column refuses an empty text, as Access's did, and
    // holds no name as Null.
    // (A null QString is bound as Null: an empty name goes as an empty text.)
    const bool emptyAsNull = unitName.isEmpty() && db.IsSqlite();
    const QVariant unit = emptyAsNull ? QVariant() : QVariant(unitName.isEmpty() ? QStringLiteral("") : unitName);
    qint64 changed = 0;
    // Both columns go in one UPDATE, so the name and the sensitivity never get out of step with
    // each other.
    return db.Update(QStringLiteral("Data"),
                     {{QStringLiteral("Unit"), unit},
                      {QStringLiteral("Sensitivity"), double(sensitivity)}},
                     QStringLiteral("DataID = ?"), {dataId}, &changed)
        && changed == 1;
}
