/*
 * Reads the manual values, settings and names of points from the Point, MEData, Machine and Plant
 * tables and turns them into scaled readings with an alarm state per value. The queries and the
 * row helpers are tied together by column order alone: each helper picks its values by offset from
 * a `first` column. The one-point readers come in pairs, where the Checked form does the work and
 * the plain form folds a database error into false. ReadMachineManualValues runs the same helpers
 * over a whole machine, points first and values second, because the values need the factors and
 * limits gathered with the points.
 */
#include "database/manualvalues.h"

#include "database/connection.h"
#include "database/measurementcommon.h"
#include "database/measurementdates.h"
#include "database/sqldialect.h"
#include "database/sqlitestatements.h"

#include <functional>

namespace {

// Null and text that is not a number both come out as 0, so a limit column left null reads as a
// limit that is not set.
float SingleOf(const QVariant &v)
{
    return v.isNull() ? 0.0f : v.toFloat();
}

// The settings columns of a Point row, in the order ManualSettingsOfRow reads them.
const QString kManualSettingsColumns = QStringLiteral(
    "Point.BearType1, Point.CoefFTF1, Point.CoefBSF1, Point.CoefBPFO1, Point.CoefBPFI1, Point.CoefFTF2, "
    "Point.CoefBSF2, Point.FlagKey, Point.Z1, Point.Z2ID");

// The settings of a row whose columns from `first` on are kManualSettingsColumns.
ManualPointSettings ManualSettingsOfRow(const QVector<QVariant> &r, int first)
{
    // The offsets follow kManualSettingsColumns, where each warning limit comes before its danger
    // limit; a column moved there without its offset here would swap settings silently. The
    // struct's defaults do not survive a row that was read: a null CoefFTF2 gives RangeHI 0, not
    // 100, and a null unit gives an empty text.
    ManualPointSettings s;
    s.UnitStr = r.value(first).isNull() ? QString() : r.value(first).toString();
    s.AHiW = SingleOf(r.value(first + 1));
    s.AHiD = SingleOf(r.value(first + 2));
    s.ALoW = SingleOf(r.value(first + 3));
    s.ALoD = SingleOf(r.value(first + 4));
    s.RangeHI = SingleOf(r.value(first + 5));
    s.RangeLO = SingleOf(r.value(first + 6));
    s.FlagKey = r.value(first + 7).toString().trimmed();
    const float z1 = SingleOf(r.value(first + 8));
    // A null Z1 arrives here as 0 and so becomes 0.98 too; the bounds 0.8 and 1.0 themselves are
    // kept.
    s.Z1 = (z1 < 0.8f || z1 > 1.0f) ? 0.98f : z1;
    s.Z2ID = quint8(r.value(first + 9).toInt());
    return s;
}

// The factor of the RPM rule: values of a speed point in "RPM" are stored in Hz.
float ManualRpmScale(const ManualPointSettings &settings)
{
    // FlagKey was trimmed when read but the unit was not, and the comparison is case-sensitive, so
    // "rpm" or "RPM " leaves the factor at 1.
    return settings.FlagKey == QLatin1String("3") && settings.UnitStr == QLatin1String("RPM") ? 60.0f : 1.0f;
}

// The unit, range and limits of `settings` into `r`, scaled.
void TakeManualSettings(const ManualPointSettings &settings, float scale, ManualValueReading &r)
{
    // With a factor of 60 a stored range of 0 to 50 goes out as 0 to 3000. A limit of 0 stays 0
    // under either factor, so "not set" survives the scaling.
    r.UnitStr = settings.UnitStr;
    r.RangeHI = settings.RangeHI * scale;
    r.RangeLO = settings.RangeLO * scale;
    r.DangerHI = settings.AHiD * scale;
    r.AlertHI = settings.AHiW * scale;
    r.DangerLO = settings.ALoD * scale;
    r.AlertLO = settings.ALoW * scale;
}

// A value row whose columns from `first` on are DataID, MeasDate, MEValue and
// BaseLine, its value scaled.
ManualValueRow ManualValueOfRow(const QVector<QVariant> &row, int first, float scale)
{
    ManualValueRow v;
    v.DataID = row.value(first).toInt();
    v.MeasDate = row.value(first + 1).toDouble();
    // The product is taken in float, as TakeManualSettings does for the limits, and only then
    // widened. A value stored equal to a limit therefore stays equal to it after scaling: 25 and
    // 25 both become 1500.
    v.MEValue = double(SingleOf(row.value(first + 2)) * scale);
    v.BaseLine = row.value(first + 3).toInt() != 0;
    return v;
}

// The names of a row whose columns from `first` on are the plant, machine and
// point names and the plant's and machine's keys.
void TakePointNames(const QVector<QVariant> &r, int first, PointNames &names)
{
    names.PlantName = r.value(first).toString();
    names.MachineName = r.value(first + 1).toString();
    names.PointName = r.value(first + 2).toString();
    names.PlantID = r.value(first + 3).toInt();
    names.MachineID = r.value(first + 4).toInt();
}

// Runs a kept statement and hands each row, its `columns` values as QtSql
// gives them, to `take`; false when the connection keeps no statements or the run failed.
bool ManualEachRow(DbConnection &db, const QString &sql, const QVariantList &values, int columns,
                   const std::function<void(const QVector<QVariant> &row)> &take)
{
    auto statement = KeptStatement::Of(db, sql, values);
    if (!statement)
        return false;
    // One buffer serves all rows and is overwritten by the next one, so `take` must copy what it
    // wants to keep. `columns` has to match the select list of `sql`.
    QVector<QVariant> row(columns);
    while (statement->Next()) {
        for (int c = 0; c < columns; ++c)
            row[c] = statement->Value(c);
        take(row);
    }
    // The loop ends the same way after the last row and after an error, and only this check tells
    // them apart. Rows may already have gone to `take` when the answer is false, so the caller has
    // to drop what it collected.
    return !statement->Failed();
}

} // namespace

bool ReadManualPointSettings(DbConnection &db, qint32 pointId, ManualPointSettings &settings)
{
    return ReadManualPointSettingsChecked(db, pointId, settings).ValueOr(false);
}

DbResult<bool> ReadManualPointSettingsChecked(DbConnection &db, qint32 pointId, ManualPointSettings &settings)
{
    // Reset before the query, so that a refused read or a missing row leaves the defaults rather
    // than the caller's earlier settings.
    settings = ManualPointSettings();
    static const QString sql = QStringLiteral("SELECT ") + kManualSettingsColumns
        + QStringLiteral(" FROM Point WHERE PointID = ?");
    const auto rows = MeasurementSelect(db, sql, {pointId});
    if (!rows)
        return FailureOf(db);
    if (rows->IsEmpty())
        return false;
    settings = ManualSettingsOfRow(rows->rows.first(), 0);
    return true;
}

bool ReadManualValues(DbConnection &db, qint32 pointId, qint32 &count, ManualValueReading &reading)
{
    const DbResult<bool> read = ReadManualValuesChecked(db, pointId, count, reading);
    // `count` is already 0 on both ways to false, so a caller of this form cannot tell an error
    // from a point without values.
    return read && *read;
}

DbResult<bool> ReadManualValuesChecked(DbConnection &db, qint32 pointId, qint32 &count, ManualValueReading &reading)
{
    // `count` is both input and output: the number asked for is kept here before the total
    // overwrites it. Zero or a negative number asks for every row.
    const qint32 wanted = count;
    // A few newest values of an SQLite file come from the index on PointID and
    // MeasDate, counted apart; elsewhere every row is read and counted.
    const bool limited = wanted > 0 && db.IsSqlite();
    QString sql = QStringLiteral("SELECT DataID, MeasDate, MEValue, BaseLine FROM MEData WHERE PointID = ? ORDER BY "
                                 "MeasDate DESC, DataID DESC");
    QVariantList values{pointId};
    if (limited) {
        sql += QStringLiteral(" LIMIT ?");
        values << wanted;
    }
    const auto rows = MeasurementSelect(db, sql, values);
    if (!rows) {
        count = 0;
        return FailureOf(db);
    }
    if (rows->IsEmpty()) {
        count = 0;
        return false;
    }
    // This is the total only when no LIMIT was applied. With 1 value asked for out of 40, an
    // SQLite read has one row here and needs the COUNT below to report 40.
    count = qint32(rows->Count());
    if (limited) {
        const auto total = MeasurementSelect(db, QStringLiteral("SELECT COUNT(*) FROM MEData WHERE PointID = ?"),
                                             {pointId});
        if (!total || total->IsEmpty()) {
            count = 0;
            return FailureOf(db);
        }
        count = total->rows.first().value(0).toInt();
    }
    ManualPointSettings settings;
    const bool haveSettings = ReadManualPointSettings(db, pointId, settings);
    const float scale = haveSettings ? ManualRpmScale(settings) : 1.0f;

    // Working on a copy keeps the caller's unit, range and limits when there are no settings, and
    // leaves `reading` untouched until everything has succeeded.
    ManualValueReading r = reading;
    if (haveSettings)
        TakeManualSettings(settings, scale, r);
    const ManualAlarmLimits limits = haveSettings ? r.Limits() : ManualAlarmLimits();
    // Outside SQLite the result holds all rows, so the cut to the number asked for happens here.
    // The newest-first order of the query makes the first `n` rows the right ones.
    const qsizetype n = wanted > 0 ? std::min<qsizetype>(wanted, rows->Count()) : rows->Count();
    r.Rows.clear();
    r.States.clear();
    for (qsizetype i = 0; i < n; ++i) {
        const ManualValueRow v = ManualValueOfRow(rows->rows.at(i), 0, scale);
        r.Rows << v;
        // Value and limits carry the same factor at this point. States is filled in step with
        // Rows, so the same index belongs to the same value in both lists.
        r.States << quint8(ManualLimitState(float(v.MEValue), limits));
    }
    reading = r;
    return true;
}

bool GetPointNames(DbConnection &db, qint32 pointId, PointNames &names)
{
    return GetPointNamesChecked(db, pointId, names).ValueOr(false);
}

DbResult<bool> GetPointNamesChecked(DbConnection &db, qint32 pointId, PointNames &names)
{
    const auto rows = MeasurementSelect(db,
        AdaptSqlDialect(QStringLiteral("SELECT Plant.Name AS PlantName, Machine.Name AS MachineName, Point.Name AS "
                                       "PointName, Plant.PlantID, Machine.MachineID FROM Plant INNER JOIN Machine ON "
                                       "Plant.PlantID = Machine.PlantID INNER JOIN Point ON Machine.MachineID = "
                                       "Point.MachineID WHERE Point.PointID = ?"),
                        db),
        {pointId});
    // The names are emptied before error and missing row are told apart, so neither case leaves
    // the names of an earlier point behind. The two keys are not touched.
    if (!rows || rows->IsEmpty()) {
        names.PlantName.clear();
        names.MachineName.clear();
        names.PointName.clear();
        if (!rows)
            return FailureOf(db);
        return false;
    }
    TakePointNames(rows->rows.first(), 0, names);
    return true;
}

std::optional<QHash<qint32, MachineManualPoint>> ReadMachineManualValues(DbConnection &db, qint32 machineId,
                                                                         std::optional<double> day)
{
    // The value query below ends its inner select with LIMIT, which not every server accepts.
    if (!db.IsSqlite())
        return std::nullopt;
    QHash<qint32, MachineManualPoint> points;
    QHash<qint32, float> scales;
    static const QString pointsSql =
        QStringLiteral("SELECT Point.PointID, Plant.Name, Machine.Name, Point.Name, Plant.PlantID, Machine.MachineID, ")
        + kManualSettingsColumns
        + QStringLiteral(" FROM Plant INNER JOIN Machine ON Plant.PlantID = Machine.PlantID INNER JOIN Point ON "
                         "Machine.MachineID = Point.MachineID WHERE Machine.MachineID = ?");
    // The 16 columns are the point's key, the five names and keys at offset 1, and the ten
    // settings at offset 6. Adding a column means changing the count and the offsets together.
    const bool pointsRead = ManualEachRow(db, pointsSql, {machineId}, 16, [&](const QVector<QVariant> &row) {
        const qint32 id = row.value(0).toInt();
        // A repeated PointID keeps its first row.
        if (points.contains(id))
            return;
        MachineManualPoint &point = points[id];
        TakePointNames(row, 1, point.Names);
        const ManualPointSettings settings = ManualSettingsOfRow(row, 6);
        scales.insert(id, ManualRpmScale(settings));
        TakeManualSettings(settings, scales.value(id), point.Reading);
    });
    if (!pointsRead)
        return std::nullopt;
    // Each point's newest value (of the day), chosen as the one-point reads choose it.
    QVariantList values;
    // The inner select yields one DataID per point. For a point without a matching value it yields
    // null, which joins to nothing, so that point gets no row here and keeps its empty reading. Of
    // two values with the same MeasDate, DataID 7 and 9, the one with 9 is taken.
    QString sql = QStringLiteral("SELECT MEData.DataID, MEData.MeasDate, MEData.MEValue, MEData.BaseLine, "
                                 "Point.PointID FROM Point INNER JOIN MEData ON MEData.DataID = (SELECT "
                                 "Newest.DataID FROM MEData AS Newest WHERE Newest.PointID = Point.PointID ");
    if (day)
        sql += QStringLiteral("AND ") + GetSQLDate(QStringLiteral("Newest.MeasDate"), *day, values);
    sql += QStringLiteral(" ORDER BY Newest.MeasDate DESC, Newest.DataID DESC LIMIT 1) WHERE Point.MachineID = ?");
    // Bound last because its placeholder stands behind those of the day condition.
    values << machineId;
    const bool valuesRead = ManualEachRow(db, sql, values, 5, [&](const QVector<QVariant> &row) {
        // This query does not join Plant and Machine, so it can return a point that the first one
        // left out; such a row is skipped.
        const auto it = points.find(row.value(4).toInt());
        if (it == points.end())
            return;
        if (day) {
            // The factor is 1 here: a speed stored as 25 stays 25 even though the limits in
            // Reading may already be in RPM. Rows and States stay empty.
            it->DayValue = ManualValueOfRow(row, 0, 1.0f);
            return;
        }
        const ManualValueRow v = ManualValueOfRow(row, 0, scales.value(it.key()));
        it->Reading.Rows = {v};
        it->Reading.States = {quint8(ManualLimitState(float(v.MEValue), it->Reading.Limits()))};
    });
    if (!valuesRead)
        return std::nullopt;
    return points;
}
